// The in-memory data set: key search, ranges, filters and clones on a table of cases, the change
// log, events that refuse, master-detail, calculated and lookup fields, money rounding.
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/Currency.h"
#include "data/EnField.h"
#include "data/FieldMapper.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// ---------------------------------------------------------------------------------------------
struct CurrencyCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    double valor;  // from a double, exact in binary
    // The amount in units of 1/10000, as Currency stores it: 1.03125 is 10312.5 units and is
    // expected as 10312.
    qint64 rawEsperado;
};
// Makes GoogleTest print the case name on failure instead of the raw bytes of the struct.
void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class CurrencyFromDouble : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyFromDouble, RoundsHalvesToEven) { EXPECT_EQ(Currency::fromDouble(GetParam().valor).raw(), GetParam().rawEsperado); }

INSTANTIATE_TEST_SUITE_P(Edges, CurrencyFromDouble,
                         ::testing::Values(CurrencyCase{"HalfDownToEven", 1.03125, 10312},  // 10312.5
                                           CurrencyCase{"HalfUpToEven", 1.09375, 10938},  // 10937.5
                                           CurrencyCase{"NegativeHalf", -1.03125, -10312}, CurrencyCase{"NegativeHalfUp", -1.09375, -10938},
                                           CurrencyCase{"BelowHalf", 1.0312, 10312}, CurrencyCase{"Zero", 0.0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Currency, ProductsQuotientsAndFewerDecimalsRoundHalvesToEven) {
    const Currency meio = Currency::fromRaw(5000);  // 0.5
    // Raw values multiply to 12345 * 5000 = 61725000, and dividing by the scale of 10000 leaves
    // 6172.5, a tie that goes to the even 6172. With 12347 it is 6173.5, which goes up to 6174.
    EXPECT_EQ((Currency::fromRaw(12345) * meio).raw(), 6172);  // 0.61725 -> 0.6172
    EXPECT_EQ((Currency::fromRaw(12347) * meio).raw(), 6174);  // 0.61735 -> 0.6174
    // A negative tie mirrors the positive one, -6172.5 to -6172; rounding towards minus infinity
    // would give -6173.
    EXPECT_EQ((Currency::fromRaw(-12345) * meio).raw(), -6172);
    EXPECT_EQ((Currency(1) / Currency(3)).raw(), 3333);
    EXPECT_EQ((Currency(2) / Currency(3)).raw(), 6667);
    EXPECT_EQ((Currency::fromRaw(1) / 2).raw(), 0);  // 0.5 unit -> even 0
    EXPECT_EQ((Currency::fromRaw(3) / 2).raw(), 2);  // 1.5 -> 2
    // Two decimals are steps of 100 raw units: 10050 is 100.5 steps and goes to 100, 10150 is
    // 101.5 steps and goes to 102.
    EXPECT_EQ(Currency::fromRaw(10050).arredondar(2).raw(), 10000);  // 1.0050 -> 1.00
    EXPECT_EQ(Currency::fromRaw(10150).arredondar(2).raw(), 10200);  // 1.0150 -> 1.02
    EXPECT_EQ(Currency::fromRaw(-10250).arredondar(2).raw(), -10200);  // -1.0250 -> -1.02
    // One unit above the tie at 10250 is enough to round up: 102.51 steps become 103.
    EXPECT_EQ(Currency::fromRaw(10251).arredondar(2).raw(), 10300);
    // large values keep four decimals through the product
    EXPECT_EQ((Currency(900000000) * Currency::fromRaw(15000)).raw(), qint64(1350000000) * Currency::Escala);
    EXPECT_EQ(Currency::fromRaw(-123450).toString(), QStringLiteral("-12.3450"));
}

// ---------------------------------------------------------------------------------------------
// Assets of two companies: (empresa, bem, tipo, nome, valor, data).
std::unique_ptr<TnClientDataSet> bens() {
    auto ds = std::make_unique<TnClientDataSet>();
    // The name appears in the text of the exception for an unknown field, which a test below
    // compares in full.
    ds->setObjectName(QStringLiteral("cdsBens"));
    ds->FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::Integer);
    ds->FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::LargeInt);
    ds->FieldDefs().Add(QStringLiteral("TIPO"), TnFieldType::SmallInt);
    ds->FieldDefs().Add(QStringLiteral("NOME"), TnFieldType::String, 20);
    ds->FieldDefs().Add(QStringLiteral("VALOR"), TnFieldType::Currency);
    ds->FieldDefs().Add(QStringLiteral("DATA"), TnFieldType::Date);
    ds->CreateDataSet();
    struct R {
        int e;
        int b;
        int t;
        const char* n;
        double v;
        QDate d;
    };
    // The keys are out of order on purpose, so natural order differs from the order under an
    // index. "mesa" and "Mesa" differ only in case, and the last row has no date; the case tables
    // below rely on all of this.
    const R rows[] = {
        {2, 5, 1, "mesa", 10.5, {2024, 1, 10}}, {1, 7, 2, "Cadeira", 0, {2024, 2, 1}},  {1, 3, 2, "armário", 300, {2023, 12, 31}},
        {2, 1, 2, "Mesa", 7.25, {2024, 3, 5}},  {1, 5, 1, "balcão", 55, {2024, 1, 10}}, {1, 9, 1, "cofre", 1200, QDate()},
    };
    for (const R& r : rows) {
        ds->Append();
        // The lower-case spelling is deliberate: field names are found in any case.
        ds->FieldByName(QStringLiteral("codigoempresa")).SetAsInteger(r.e);
        ds->FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(r.b);
        ds->FieldByName(QStringLiteral("TIPO")).SetAsInteger(r.t);
        ds->FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(r.n));
        ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(r.v);
        // An invalid QDate leaves the field null, which is why row 1.9 is the one found by "data
        // is null".
        ds->FieldByName(QStringLiteral("DATA")).SetAsDate(r.d);
        ds->Post();
    }
    // Makes the six rows the starting point. Otherwise they would count as pending inserts:
    // ChangeCount would not start at 0 and CancelUpdates would take them away.
    ds->MergeChangeLog();
    ds->First();
    return ds;
}

// "empresa.bem" of the rows shown, in order.
QString mostrados(TnClientDataSet& ds) {
    QStringList out;
    // The walk below leaves the cursor past the last row, so the position is kept here and put
    // back afterwards; callers go on to check RecNo and the current fields.
    const auto marca = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << QStringLiteral("%1.%2")
                   .arg(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger())
                   .arg(ds.FieldByName(QStringLiteral("CODIGOBEM")).AsInteger());
    // When no row is shown there may be no position to go back to, so the bookmark is tested
    // first.
    if (ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
    return out.join(u' ');
}

struct VistaCase {
    const char* name;
    const char* indice;  // IndexFieldNames
    const char* filtro;  // Filter (Filtered when not empty)
    // The lists hold values for the leading index fields and may be shorter than the index: {2} on
    // a two-field index takes every row of company 2.
    QVariantList de, ate;  // SetRange when not empty
    // The keys in the form mostrados gives them, separated by spaces; empty when no row should
    // show.
    const char* esperado;
};
void PrintTo(const VistaCase& c, std::ostream* os) { *os << c.name; }

class Vista : public ::testing::TestWithParam<VistaCase> {};

TEST_P(Vista, ShowsTheExpectedRowsInOrder) {
    const VistaCase& c = GetParam();
    auto ds = bens();
    // The index is set before the range, because the range values are compared with the index
    // fields. An empty text leaves natural order.
    ds->SetIndexFieldNames(QString::fromUtf8(c.indice));
    if (*c.filtro) {
        ds->SetFilter(QString::fromUtf8(c.filtro));
        ds->SetFiltered(true);
    }
    if (!c.de.isEmpty())
        ds->SetRange(c.de, c.ate);
    EXPECT_EQ(mostrados(*ds), QString::fromUtf8(c.esperado));
    // The expected count is taken from the expected text. Splitting an empty text would give one
    // empty part, so SkipEmptyParts is what makes the empty range count as 0.
    EXPECT_EQ(ds->RecordCount(), int(QString::fromUtf8(c.esperado).split(u' ', Qt::SkipEmptyParts).size()));
    // a clone sees the same rows with its own settings copied
    TnClientDataSet clone;
    clone.CloneCursor(*ds);
    EXPECT_EQ(mostrados(clone), QString::fromUtf8(c.esperado));
}

// Ties keep natural order: under TIPO the rows of type 1 come as 2.5 1.5 1.9, as they were
// appended. Range bounds need not exist as rows: {1, 4} to {1, 8} finds 1.5 and 1.7. In the date
// filter '01/03/2024' is 1 March, since 1.7, dated 1 February, is included; 1.9 has a null date
// and satisfies neither comparison.
INSTANTIATE_TEST_SUITE_P(
    Casos, Vista,
    ::testing::Values(VistaCase{"NaturalOrder", "", "", {}, {}, "2.5 1.7 1.3 2.1 1.5 1.9"},
                      VistaCase{"TwoFieldIndex", "CODIGOEMPRESA;CODIGOBEM", "", {}, {}, "1.3 1.5 1.7 1.9 2.1 2.5"},
                      VistaCase{"IndexKeepsNaturalOrderOnTies", "TIPO", "", {}, {}, "2.5 1.5 1.9 1.7 1.3 2.1"},
                      VistaCase{"RangeOnFirstField", "CODIGOEMPRESA;CODIGOBEM", "", {2}, {2}, "2.1 2.5"},
                      VistaCase{"RangeOnBothFields", "CODIGOEMPRESA;CODIGOBEM", "", {1, 4}, {1, 8}, "1.5 1.7"},
                      VistaCase{"EmptyRange", "CODIGOEMPRESA;CODIGOBEM", "", {3}, {9}, ""},
                      VistaCase{"FilterAnd", "", "CODIGOEMPRESA = 1 and TIPO = 2", {}, {}, "1.7 1.3"},
                      VistaCase{"FilterOrParens", "CODIGOBEM", "(TIPO = 1 or VALOR > 1000) and not CODIGOEMPRESA = 2", {}, {}, "1.5 1.9"},
                      VistaCase{"FilterTextIsCaseSensitive", "", "NOME = 'mesa'", {}, {}, "2.5"},
                      VistaCase{"FilterDate", "", "DATA >= '2024-01-10' and DATA < '01/03/2024'", {}, {}, "2.5 1.7 1.5"},
                      VistaCase{"FilterIsNull", "", "data is null", {}, {}, "1.9"},
                      VistaCase{"FilterNumbersWithSpaces", "", " VALOR <> 0 and VALOR <= 55 ", {}, {}, "2.5 2.1 1.5"},
                      VistaCase{"FilterWithRange", "CODIGOEMPRESA;CODIGOBEM", "TIPO = 1", {1}, {1}, "1.5 1.9"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ClientDataSet, FieldsAreFoundByNameInAnyCaseAndAroundSpaces) {
    auto ds = bens();
    auto misto = std::make_unique<TnClientDataSet>();
    // Declared in mixed case, so that the declared name, and not just the one asked for, has to be
    // compared without regard to case.
    misto->FieldDefs().Add(QStringLiteral("NumeroBem"), TnFieldType::Integer);
    misto->CreateDataSet();
    struct Caso {
        TnClientDataSet* ds;
        const char* nome;
        int indice;
    };  // -1: absent
    // " VALOR " is found with its spaces trimmed, while "CODIGO" is only the beginning of two
    // names and must not match either of them.
    const Caso casos[] = {{ds.get(), "CODIGOBEM", 1},    {ds.get(), "codigobem", 1},    {ds.get(), "CodigoBem", 1},
                          {ds.get(), " VALOR ", 4},      {ds.get(), "CODIGO", -1},      {ds.get(), "", -1},
                          {misto.get(), "NumeroBem", 0}, {misto.get(), "NUMEROBEM", 0}, {misto.get(), "numerobem", 0}};
    for (const Caso& c : casos) {
        const QString nome = QString::fromLatin1(c.nome);
        TnField* f = c.ds->FindField(nome);
        EXPECT_EQ(f ? f->Index() : -1, c.indice) << c.nome;
    }
    // Asked again in the same spelling, the same field.
    EXPECT_EQ(&ds->FieldByName(QStringLiteral("codigobem")), &ds->FieldByName(QStringLiteral("CODIGOBEM")));
    // FindField answers null for an unknown name, whereas FieldByName throws; the message repeats
    // the name as it was asked for and adds the data set's object name.
    try {
        ds->FieldByName(QStringLiteral("Codigo"));
        ADD_FAILURE() << "sem exceção";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo Codigo não encontrado no conjunto de dados cdsBens."));
    }
}

TEST(ClientDataSet, FindKeyAndLocateMoveOnlyWhenFound) {
    auto ds = bens();
    ds->SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    ASSERT_TRUE(ds->FindKey({1, 7}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Cadeira"));
    EXPECT_FALSE(ds->FindKey({1, 8}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 7);  // did not move
    ASSERT_TRUE(ds->FindKey({QStringLiteral("2")}));  // partial key, value as text
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 1);
    // There is no row 1.6, so the cursor goes to the next key in index order, 1.7.
    ds->FindNearest({1, 6});
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 7);

    // Locate on fields outside the index, with and without case
    EXPECT_TRUE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("Mesa")));
    // "mesa" of row 2.5 comes earlier in natural order but differs in case, so the exact search
    // must stop at 2.1.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(), 2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 1);
    // Ignoring case has to cover accented letters as well: "ARMÁRIO" finds "armário".
    EXPECT_TRUE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("ARMÁRIO"), loCaseInsensitive));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 3);
    EXPECT_TRUE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("cof"), loPartialKey));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 9);
    // Both fields must match in the same row; "Mesa" exists, but with type 2.
    EXPECT_FALSE(ds->Locate(QStringLiteral("TIPO;NOME"), {1, QStringLiteral("Mesa")}));
    // a search after an edit of the searched field finds the new value
    ASSERT_TRUE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("cofre")));
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("cofre forte"));
    ds->Post();
    // "cofre" is now just the beginning of the stored value, which does not count without
    // loPartialKey. Whatever a search remembers about the column must therefore be renewed by
    // Post.
    EXPECT_FALSE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("cofre")));
    EXPECT_TRUE(ds->Locate(QStringLiteral("NOME"), QStringLiteral("cofre forte")));
    EXPECT_EQ(ds->Lookup(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"), {2, 5}, QStringLiteral("NOME")).toString(), QStringLiteral("mesa"));
}

TEST(ClientDataSet, PostKeepsTheIndexOrderAndTheCursorOnThePostedRow) {
    auto ds = bens();
    ds->SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds->FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(6);
    ds->Post();
    // RecNo counts from 1 in index order: 1.3, 1.5, then the new 1.6, although the row was
    // appended.
    EXPECT_EQ(ds->RecNo(), 3);
    ASSERT_TRUE(ds->FindKey({2, 5}));
    ds->Edit();
    // Changing a key field moves the row in the index: 2.5 becomes a second 1.5.
    ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 5);
    EXPECT_EQ(mostrados(*ds), QStringLiteral("1.3 1.5 1.5 1.6 1.7 1.9 2.1"));
    // The moved row stands after the 1.5 that was already there, and the cursor goes with it from
    // the end of the view to position 3.
    EXPECT_EQ(ds->RecNo(), 3);
}

TEST(ClientDataSet, ClonePostIsSeenByTheOriginalAndKeepsItsOwnIndex) {
    auto ds = bens();
    TnClientDataSet clone;
    clone.CloneCursor(*ds, true);
    // The index belongs to the clone alone; the original goes on in natural order, as the two
    // lists below show.
    clone.SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
    ASSERT_TRUE(clone.FindKey({9}));
    clone.Edit();
    clone.FieldByName(QStringLiteral("VALOR")).SetAsFloat(1300);
    clone.Post();
    clone.Append();
    clone.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(3);
    clone.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(2);
    clone.Post();
    // The row appended through the clone takes the last natural place here, while under the
    // clone's index it comes second, after code 1.
    EXPECT_EQ(mostrados(*ds), QStringLiteral("2.5 1.7 1.3 2.1 1.5 1.9 3.2"));
    EXPECT_EQ(mostrados(clone), QStringLiteral("2.1 3.2 1.3 2.5 1.5 1.7 1.9"));
    ASSERT_TRUE(ds->Locate(QStringLiteral("CODIGOBEM"), 9));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsCurrency(), Currency(1300));
    ds->Delete();
    // Seven rows less the one deleted through the original: rows are shared in both directions.
    EXPECT_EQ(clone.RecordCount(), 6);
    EXPECT_FALSE(clone.Locate(QStringLiteral("CODIGOBEM"), 9));

    // CloneCDS is a copy: changes do not cross
    std::unique_ptr<TnClientDataSet> copia(CloneCDS(*ds));
    // The copy is a data set of its own, handed over by pointer, so the unique_ptr has to free it.
    copia->First();
    copia->Delete();
    EXPECT_EQ(copia->RecordCount(), 5);
    EXPECT_EQ(ds->RecordCount(), 6);
}

TEST(ClientDataSet, DeletingWhileWalkingVisitsEveryRowOnce) {
    auto ds = bens();
    ds->SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
    int vistos = 0;
    ds->First();
    while (!ds->Eof()) {
        ++vistos;
        // Delete leaves the cursor on the row that follows, so Next is called just when nothing
        // was deleted; calling it in both cases would skip a row.
        if (ds->FieldByName(QStringLiteral("TIPO")).AsInteger() == 1)
            ds->Delete();
        else
            ds->Next();
    }
    // The last row, 1.9, is deleted too, and that must raise Eof. Falling back to 1.7 would visit
    // it a second time and count 7.
    EXPECT_EQ(vistos, 6);
    EXPECT_EQ(mostrados(*ds), QStringLiteral("2.1 1.3 1.7"));
}

TEST(ClientDataSet, ChangeLogCancelsAndSavePointsRollBack) {
    auto ds = bens();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    // Holds just the keys in order, so it can still be compared after VALOR has changed.
    const QString antes = mostrados(*ds);
    ASSERT_TRUE(ds->FindKey({1, 3}));
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(1);
    ds->Post();
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::usModified);
    // The old value is the one from before the change, and it stays available after Post for as
    // long as the change is in the log.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).OldValue().toDouble(), 300.0);
    // Marks the log with one change in it; the deletion and the insertion that follow come after
    // the mark.
    const int marca = ds->SavePoint();
    ASSERT_TRUE(ds->FindKey({2, 1}));
    ds->Delete();
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(4);
    ds->FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(4);
    ds->Post();
    // One modified, one deleted and one inserted row.
    EXPECT_EQ(ds->ChangeCount(), 3);

    // Undoes what came after the mark: the deleted row 2.1 returns and the new 4.4 goes, while the
    // earlier edit of 1.3 stays.
    ds->SetSavePoint(marca);
    EXPECT_EQ(ds->ChangeCount(), 1);
    EXPECT_EQ(mostrados(*ds), antes);
    ASSERT_TRUE(ds->FindKey({1, 3}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 1.0);

    // Goes back to the merged starting point, past the save point, so the first edit is undone as
    // well.
    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ASSERT_TRUE(ds->FindKey({1, 3}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 300.0);

    // Without the log the deletion of 1.3 leaves no trace, so CancelUpdates has nothing to bring
    // back and five of the six rows remain.
    ds->SetLogChanges(false);
    ds->Delete();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->CancelUpdates();
    EXPECT_EQ(ds->RecordCount(), 5);
}

// A Before* event that throws stops the operation and leaves rows, state and position alone.
struct RecusaCase {
    const char* name;
    // A pointer to member, so that one test body can install and remove whichever event the case
    // names.
    TnClientDataSet::Event TnClientDataSet::*evento;
    std::function<void(TnClientDataSet&)> operacao;
    // The state right after the exception: browse when the operation never started, edit or insert
    // when it was Post that was refused and the row is still open.
    TnDataSetState estadoDepois;
};
void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.name; }

class Recusa : public ::testing::TestWithParam<RecusaCase> {};

TEST_P(Recusa, LeavesNothingChanged) {
    const RecusaCase& c = GetParam();
    auto ds = bens();
    ds->SetRecNo(3);
    const QString antes = mostrados(*ds);
    // The position must be set before the handler goes in, because under the BeforeScroll case a
    // later move would itself throw.
    ds->SetRecNo(3);
    (*ds).*(c.evento) = [](TnClientDataSet&) { throw nException(QStringLiteral("recusado")); };
    EXPECT_THROW(c.operacao(*ds), nException);
    EXPECT_EQ(ds->State(), c.estadoDepois);
    // Closes the row that a refused Post left open. The event is still installed at this point, so
    // cancelling must not depend on it.
    ds->Cancel();
    // Also holds for the refused insert: cancelling it returns to the row that was current before.
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(ds->ChangeCount(), 0);
    (*ds).*(c.evento) = nullptr;
    // The walk scrolls, so the handler had to be removed first; otherwise the BeforeScroll case
    // would throw here.
    EXPECT_EQ(mostrados(*ds), antes);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 300.0);
}

INSTANTIATE_TEST_SUITE_P(
    Eventos, Recusa,
    ::testing::Values(
        RecusaCase{"BeforeInsert", &TnClientDataSet::BeforeInsert, [](TnClientDataSet& d) { d.Append(); }, TnDataSetState::dsBrowse},
        RecusaCase{"BeforeEdit", &TnClientDataSet::BeforeEdit, [](TnClientDataSet& d) { d.Edit(); }, TnDataSetState::dsBrowse},
        RecusaCase{"BeforeDelete", &TnClientDataSet::BeforeDelete, [](TnClientDataSet& d) { d.Delete(); }, TnDataSetState::dsBrowse},
        RecusaCase{"BeforeScroll", &TnClientDataSet::BeforeScroll, [](TnClientDataSet& d) { d.Next(); }, TnDataSetState::dsBrowse},
        RecusaCase{"BeforePostOfEdit", &TnClientDataSet::BeforePost,
                   [](TnClientDataSet& d) {
                       // The row is really changed before Post, so the test can tell whether
                       // Cancel discards the new value and row 1.3 shows 300 again.
                       d.Edit();
                       d.FieldByName(QStringLiteral("VALOR")).SetAsFloat(1);
                       d.Post();
                   },
                   TnDataSetState::dsEdit},
        RecusaCase{"BeforePostOfInsert", &TnClientDataSet::BeforePost,
                   [](TnClientDataSet& d) {
                       d.Insert();
                       d.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(99);
                       d.Post();
                   },
                   TnDataSetState::dsInsert}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ClientDataSet, FieldRulesRefuseWithEnFieldAndKeepTheOldValue) {
    auto ds = bens();
    TnField& nome = ds->FieldByName(QStringLiteral("NOME"));
    // Runs before the new value is accepted; throwing here keeps the old value and reaches the
    // caller of SetAsString.
    nome.OnValidate = [](TnField& f) {
        if (f.AsString().isEmpty())
            throw EnField(&f, QStringLiteral("Informe o nome."));
    };
    int mudancas = 0;
    nome.OnChange = [&](TnField&) { ++mudancas; };
    ds->Edit();
    try {
        nome.SetAsString(QString());
        FAIL() << "esperava EnField";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName(), QStringLiteral("NOME"));
        EXPECT_EQ(e.message(), QStringLiteral("Informe o nome."));
    }
    EXPECT_EQ(nome.AsString(), QStringLiteral("mesa"));
    // From here on the stored text is in capitals, but the refused assignment below must still
    // leave the old lower-case "mesa".
    nome.SetUpperCase(true);
    try {
        nome.SetAsString(QStringLiteral("mesa redonda de reuniões grande"));  // typed text is checked whole
        ADD_FAILURE() << "esperava EnField";
    } catch (const EnField& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo NOME aceita no máximo 20 caracteres."));
    }
    EXPECT_EQ(nome.AsString(), QStringLiteral("mesa"));
    nome.SetAsVariant(QStringLiteral("mesa redonda de reuniões grande"));
    EXPECT_EQ(nome.AsString(), QStringLiteral("MESA REDONDA DE REUN"));  // a value the rules assign is cut to size 20
    // Just the accepted assignment counts: the two refused ones never reached OnChange.
    EXPECT_EQ(mudancas, 1);
    ds->Cancel();

    TnField& valor = ds->FieldByName(QStringLiteral("VALOR"));
    valor.SetValidChars(QStringLiteral("0123456789.,"));
    ds->Edit();
    // The letter is not among the valid characters, so the text is refused by the field before it
    // can become a number.
    EXPECT_THROW(valor.SetAsString(QStringLiteral("12a")), EnField);
    // The point separates thousands and the comma decimals, so the text is 1234.5.
    valor.SetAsString(QStringLiteral("1.234,5"));
    EXPECT_EQ(valor.AsFloat(), 1234.5);
    // In the pattern the comma stands for thousands and the point for decimals; the shown text has
    // them the other way round, as 1.234,50.
    valor.SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(valor.DisplayText(), QStringLiteral("1.234,50"));
    ds->FieldByName(QStringLiteral("TIPO")).SetRequired(true);
    // Clearing a required field is allowed; the rule is applied at Post, which throws and leaves
    // the row open for correction.
    ds->FieldByName(QStringLiteral("TIPO")).Clear();
    EXPECT_THROW(ds->Post(), EnField);
    EXPECT_EQ(ds->State(), TnDataSetState::dsEdit);
    ds->Cancel();
    EXPECT_THROW(valor.SetAsFloat(1), nException);  // browse state
}

TEST(ClientDataSet, DetailFollowsTheMasterAndTakesItsKeyOnInsert) {
    TnClientDataSet mestre;
    mestre.FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Integer);
    mestre.CreateDataSet();
    for (int b : {10, 20, 30}) {
        mestre.Append();
        mestre.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(b);
        mestre.Post();
    }
    TnClientDataSet detalhe;
    detalhe.FieldDefs().Add(QStringLiteral("CODIGOBEMAGLUTINADO"), TnFieldType::Integer);
    detalhe.FieldDefs().Add(QStringLiteral("SEQ"), TnFieldType::Integer);
    detalhe.CreateDataSet();
    // The rows are out of order, and 40 has no master row: it must stay hidden while the link is
    // active and come back when it is removed.
    for (auto [b, s] : {std::pair{20, 2}, {10, 1}, {20, 1}, {40, 1}}) {
        detalhe.Append();
        detalhe.FieldByName(QStringLiteral("CODIGOBEMAGLUTINADO")).SetAsInteger(b);
        detalhe.FieldByName(QStringLiteral("SEQ")).SetAsInteger(s);
        detalhe.Post();
    }
    // The link compares the master's field with the leading field of this index, so the index is
    // set first. The two names differ, CODIGOBEM and CODIGOBEMAGLUTINADO; the position in the
    // index is what pairs them.
    detalhe.SetIndexFieldNames(QStringLiteral("CODIGOBEMAGLUTINADO;SEQ"));
    detalhe.SetMasterSource(&mestre, QStringLiteral("CODIGOBEM"));
    // Walks the detail alone, so the master's position decides which rows it sees.
    auto seqs = [&] {
        QStringList s;
        for (detalhe.First(); !detalhe.Eof(); detalhe.Next())
            s << detalhe.FieldByName(QStringLiteral("SEQ")).AsString();
        return s.join(u',');
    };
    mestre.First();
    EXPECT_EQ(seqs(), QStringLiteral("1"));
    mestre.Next();
    // Master 20 has two rows, appended as 2 and 1; the second index field puts them in order.
    EXPECT_EQ(seqs(), QStringLiteral("1,2"));
    mestre.Next();
    EXPECT_EQ(detalhe.RecordCount(), 0);
    detalhe.Append();
    detalhe.FieldByName(QStringLiteral("SEQ")).SetAsInteger(1);
    detalhe.Post();
    // The test never set this field: the new row took 30 from the current master row, and without
    // that it would fall outside its own view.
    EXPECT_EQ(detalhe.FieldByName(QStringLiteral("CODIGOBEMAGLUTINADO")).AsInteger(), 30);
    mestre.First();
    EXPECT_EQ(detalhe.RecordCount(), 1);
    detalhe.SetMasterSource(nullptr, {});
    // Four original rows and the new one, including the row for 40.
    EXPECT_EQ(detalhe.RecordCount(), 5);
}

TEST(ClientDataSet, CalculatedAndLookupFieldsFollowTheRows) {
    TnClientDataSet empresas;
    empresas.FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::Integer);
    empresas.FieldDefs().Add(QStringLiteral("NOMEEMPRESA"), TnFieldType::String, 40);
    empresas.CreateDataSet();
    for (auto [c, n] : {std::pair{1, "Matriz"}, {2, "Filial"}}) {
        empresas.Append();
        empresas.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(c);
        empresas.FieldByName(QStringLiteral("NOMEEMPRESA")).SetAsString(QString::fromUtf8(n));
        empresas.Post();
    }
    TnClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("NUMEROBEM"), TnFieldType::String, 10);
    ds.FieldDefs().Add(QStringLiteral("DESCRISAO"), TnFieldType::String, 40);
    // Calculated and lookup fields are added before CreateDataSet, next to the stored ones, and
    // get their values from the handler and from the other data set.
    ds.AddCalcField(QStringLiteral("DESCRICAOCOMPLETA"), TnFieldType::String, 70);
    // The key field of this data set comes first, then the data set to search, its key field and
    // the field to bring back. For company 2 that gives "Filial".
    ds.AddLookupField(QStringLiteral("NOMEEMPRESA"), TnFieldType::String, 40, QStringLiteral("CODIGOEMPRESA"), empresas,
                      QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NOMEEMPRESA"));
    ds.OnCalcFields = [](TnClientDataSet& d) {
        // This state exists while the handler runs and lets it write the calculated field,
        // although the row itself may not be in edit; after Post the state must be browse again.
        EXPECT_EQ(d.State(), TnDataSetState::dsCalcFields);
        d.FieldByName(QStringLiteral("DESCRICAOCOMPLETA"))
            .SetAsString(d.FieldByName(QStringLiteral("NUMEROBEM")).AsString() + QStringLiteral(" - ")
                         + d.FieldByName(QStringLiteral("DESCRISAO")).AsString());
    };
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(2);
    ds.FieldByName(QStringLiteral("NUMEROBEM")).SetAsString(QStringLiteral("000123"));
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Torno"));
    ds.Post();
    EXPECT_EQ(ds.State(), TnDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRICAOCOMPLETA")).AsString(), QStringLiteral("000123 - Torno"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOMEEMPRESA")).AsString(), QStringLiteral("Filial"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NOMEEMPRESA")).IsLookup());

    // The members carry the names of the fields, because RUK_CAMPO takes one name and uses it for
    // both the pointer and the search.
    struct TMapBem {
        TnField* NUMEROBEM = nullptr;
        TnField* DESCRICAOCOMPLETA = nullptr;
        TnField* CODIGOBEM = nullptr;
    } m;
    FieldMapper::MapearFields(ds, {RUK_CAMPO(m, NUMEROBEM), RUK_CAMPO(m, DESCRICAOCOMPLETA)});
    EXPECT_EQ(m.NUMEROBEM->AsString(), QStringLiteral("000123"));
    try {
        // The member exists but the data set has no such field. The mapping throws at once and
        // names the field, rather than leaving a null pointer for later use.
        FieldMapper::MapearFields(ds, {RUK_CAMPO(m, CODIGOBEM)});
        FAIL();
    } catch (const nException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CODIGOBEM não encontrado"))) << e.what();
    }
}

TEST(ClientDataSet, FilterLiteralsRoundTripAndBadFiltersAreRefused) {
    auto ds = bens();
    // The three values go into a single arg call, which replaces the markers in one pass, so a
    // percent sign inside a value is not taken for another marker.
    ds->SetFilter(QStringLiteral("NOME = %1 and DATA = %2 and VALOR = %3")
                      .arg(ValorParaFiltro(QStringLiteral("armário")), ValorParaFiltro(QDate(2023, 12, 31)), ValorParaFiltro(300.0)));
    ds->SetFiltered(true);
    EXPECT_EQ(mostrados(*ds), QStringLiteral("1.3"));
    // A quote inside the text is doubled, so it does not end the literal.
    EXPECT_EQ(ValorParaFiltro(QStringLiteral("d'água")), QStringLiteral("'d''água'"));
    EXPECT_THROW(ds->SetFilter(QStringLiteral("CODIGOEMPRESA = ")), nException);
    // An unknown field is refused when the text is set, as is the cut-off expression above, not
    // when a row is first tested.
    EXPECT_THROW(ds->SetFilter(QStringLiteral("NAOEXISTE = 1")), nException);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 6);
    ds->OnFilterRecord = [](TnClientDataSet& d) { return d.FieldByName(QStringLiteral("VALOR")).AsFloat() > 100; };
    // Clears the text filter left from above, so that the handler alone decides which rows show.
    ds->SetFilter(QString());
    ds->SetFiltered(true);
    EXPECT_EQ(mostrados(*ds), QStringLiteral("1.3 1.9"));
    // The sum covers the rows shown, 300 + 1200; all six together would give 1572.75.
    EXPECT_EQ(ds->SomarCampoCurrency(QStringLiteral("VALOR")), Currency(1500));
}

// ---------------------------------------------------------------------------------------------
// Rows appended whole (TnAcrescimoLinhas) end as Append and Post leave them one by one: the rows
// and their order under each view, the current row, clones, the change log and its save points.
struct AcrescimoCase {
    const char* name;
    // Runs on both data sets before anything is appended: index, filter, range, log or events,
    // whatever the case is about.
    std::function<void(TnClientDataSet&)> preparar;
    bool umaNotificacao;  // straight into the rows: dadosMudaram once
    bool vistaVelha = false;  // a clone posts just before: this cursor's view is out of date
};
void PrintTo(const AcrescimoCase& c, std::ostream* os) { *os << c.name; }

// (empresa, bem, tipo, nome, valor, data) as the producer gives them: out of key order, keys equal
// to each other and to rows held, nulls, a text longer than its field, a value to round.
const QVariantList kNovas[] = {
    {1, 4, 1, QStringLiteral("nova"), 1.23456, QDate(2024, 5, 1)},
    {2, 5, 2, QStringLiteral("empata com 2.5"), 10.0, QDate(2024, 5, 2)},
    {1, 2, QVariant(), QStringLiteral("um nome bem mais longo que vinte"), 3.33335, QVariant()},
    {3, 1, 1, QVariant(), QVariant(), QDate(2020, 1, 1)},
    {1, 4, 2, QStringLiteral("repete 1.4"), 0.5, QDate(2024, 5, 3)},
};

// Every field of the rows shown, the current row and what the totals and the log count.
std::string retrato(TnClientDataSet& ds, bool contagens = true) {
    // Gives the whole state as one text, so two data sets can be compared in one step and a
    // difference shows as a readable line. Without `contagens` the position and totals are left
    // out, as they differ before and after a rollback.
    QStringList out;
    if (contagens)
        out << QStringLiteral("atual %1 de %2, %3 alterações, soma %4")
                   .arg(ds.RecNo())
                   .arg(ds.RecordCount())
                   .arg(ds.ChangeCount())
                   .arg(ds.SomarCampoCurrency(QStringLiteral("VALOR")).toString());
    // stored as each row was calculated when it went in
    if (contagens && ds.FindField(QStringLiteral("DOBRO")))
        out << QStringLiteral("dobro %1").arg(ds.SomarCampo(QStringLiteral("DOBRO")));
    const auto marca = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList linha;
        // Nulls are written as "-", so that a null and an empty text do not look alike.
        for (int i = 0; i < ds.FieldCount(); ++i)
            linha << (ds.Fields(i).IsNull() ? QStringLiteral("-") : ds.Fields(i).AsString());
        out << linha.join(u'|');
    }
    if (ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
    return out.join(u'\n').toStdString();
}

class Acrescimo : public ::testing::TestWithParam<AcrescimoCase> {};

TEST_P(Acrescimo, EndsAsAppendAndPostRowByRow) {
    const AcrescimoCase& c = GetParam();
    // Called twice, to give two data sets that start out identical: one takes the rows through
    // Append and Post, the other through TnAcrescimoLinhas.
    auto montar = [&] {
        auto ds = std::make_unique<TnClientDataSet>();
        ds->FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::Integer);
        ds->FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::LargeInt);
        ds->FieldDefs().Add(QStringLiteral("TIPO"), TnFieldType::SmallInt);
        ds->FieldDefs().Add(QStringLiteral("NOME"), TnFieldType::String, 20);
        ds->FieldDefs().Add(QStringLiteral("VALOR"), TnFieldType::Currency);
        ds->FieldDefs().Add(QStringLiteral("DATA"), TnFieldType::Date);
        ds->AddCalcField(QStringLiteral("DOBRO"), TnFieldType::Float);
        ds->OnCalcFields = [](TnClientDataSet& d) {
            d.FieldByName(QStringLiteral("DOBRO")).SetAsFloat(2 * d.FieldByName(QStringLiteral("VALOR")).AsFloat());
        };
        ds->CreateDataSet();
        ds->FieldByName(QStringLiteral("NOME")).SetUpperCase(true);
        // The third new row brings no TIPO, so it must end with 9 on both paths.
        ds->FieldByName(QStringLiteral("TIPO")).SetDefaultValue(9);
        auto held = bens();
        CopyDataCDS(*held, *ds);
        // The copied rows become the starting point, so the change log counts just what the test
        // does afterwards.
        ds->MergeChangeLog();
        ds->SetRecNo(2);
        c.preparar(*ds);
        return ds;
    };
    auto porLinha = montar();
    auto inteiras = montar();
    TnClientDataSet clonePorLinha, cloneInteiras;
    // The clones are opened before the rows are added, so they show whether an open cursor follows
    // the additions.
    clonePorLinha.CloneCursor(*porLinha);
    cloneInteiras.CloneCursor(*inteiras);
    const std::string antes = retrato(*inteiras, false);
    // Checks the premise of the comparison: both start with the same rows in the same order.
    EXPECT_EQ(retrato(*porLinha, false), antes);
    // Taken before the clones edit anything, so going back to it also undoes the edit made in the
    // stale view case.
    const int marca = inteiras->SavePoint();
    const int linhasAntes = inteiras->RecordCount();
    if (c.vistaVelha)
        for (TnClientDataSet* clone : {&clonePorLinha, &cloneInteiras}) {
            // Under the index by CODIGOBEM the last row is 1.9. Changing its code to 6 through the
            // clone moves it, and the original has to bring its order up to date before the new
            // rows are merged in.
            clone->Last();
            clone->Edit();
            clone->FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(6);
            clone->Post();
        }

    for (const QVariantList& v : kNovas) {
        porLinha->Append();
        for (int i = 0; i < v.size(); ++i)
            if (!v[i].isNull())
                porLinha->Fields(i).SetAsVariant(v[i]);
        porLinha->Post();
    }
    int notificacoes = 0;
    // Connected after the clones have posted, so that their changes are not counted.
    QObject::connect(inteiras.get(), &TnClientDataSet::dadosMudaram, [&] { ++notificacoes; });
    {
        TnAcrescimoLinhas a(*inteiras);
        for (const QVariantList& v : kNovas) {
            for (int i = 0; i < v.size(); ++i)
                if (!v[i].isNull())
                    a.Valor(i, v[i]);
            // Closes one row; the values given next belong to the following one.
            a.Gravar();
        }
        if (c.umaNotificacao) {
            // the rows join at the end
            EXPECT_EQ(inteiras->RecordCount(), linhasAntes);
            EXPECT_EQ(notificacoes, 0);
        }
        // The step that makes the rows visible on the direct path, with one signal for all five.
        a.Concluir();
        // Counts the rows handed over, even those a filter or a range keeps out of the view.
        EXPECT_EQ(a.Linhas(), int(std::size(kNovas)));
    }
    if (c.umaNotificacao) {
        EXPECT_EQ(notificacoes, 1);
    }
    EXPECT_EQ(inteiras->State(), TnDataSetState::dsBrowse);
    // The comparison includes the current row, the change count and the sums, not just the rows.
    EXPECT_EQ(retrato(*inteiras), retrato(*porLinha));
    EXPECT_EQ(retrato(cloneInteiras), retrato(clonePorLinha));
    // a search outside the index sees the new rows
    EXPECT_EQ(inteiras->Lookup(QStringLiteral("NOME"), {QStringLiteral("REPETE 1.4")}, QStringLiteral("CODIGOBEM")),
              porLinha->Lookup(QStringLiteral("NOME"), {QStringLiteral("REPETE 1.4")}, QStringLiteral("CODIGOBEM")));
    // With the log off there is nothing to go back to, so the rollback is checked for the other
    // cases.
    if (inteiras->LogChanges()) {
        inteiras->SetSavePoint(marca);
        inteiras->SetRecNo(2);
        EXPECT_EQ(retrato(*inteiras, false), antes);
        EXPECT_EQ(inteiras->ChangeCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vistas, Acrescimo,
    ::testing::Values(AcrescimoCase{"NaturalOrder", [](TnClientDataSet&) {}, true},
                      AcrescimoCase{"TwoFieldIndex", [](TnClientDataSet& d) { d.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM")); },
                                    true},
                      AcrescimoCase{"IndexWithTies", [](TnClientDataSet& d) { d.SetIndexFieldNames(QStringLiteral("TIPO")); }, true},
                      AcrescimoCase{"DescendingIndex",
                                    [](TnClientDataSet& d) {
                                        // Sorts by company and name from high to low, ignoring
                                        // case, so the new rows have to be merged in the opposite
                                        // direction.
                                        d.AddIndex(QStringLiteral("desc"), QStringLiteral("CODIGOEMPRESA;NOME"),
                                                   ixDescending | ixCaseInsensitive);
                                        d.SetIndexName(QStringLiteral("desc"));
                                    },
                                    true},
                      AcrescimoCase{"Filtered",
                                    [](TnClientDataSet& d) {
                                        // Of the five new rows just 1.4 "nova" and 3.1 enter the
                                        // view; the one without TIPO gets 9 and stays out.
                                        d.SetFilter(QStringLiteral("TIPO = 1 or VALOR is null"));
                                        d.SetFiltered(true);
                                    },
                                    true},
                      AcrescimoCase{"Range",
                                    [](TnClientDataSet& d) {
                                        d.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
                                        // Both new 1.4 rows fall inside the range; 1.2, 2.5 and
                                        // 3.1 are added but not shown.
                                        d.SetRange({1, 3}, {1, 9});
                                    },
                                    true},
                      AcrescimoCase{"WithoutLog", [](TnClientDataSet& d) { d.SetLogChanges(false); }, true},
                      AcrescimoCase{"StaleView", [](TnClientDataSet& d) { d.SetIndexFieldNames(QStringLiteral("CODIGOBEM")); }, true, true},
                      AcrescimoCase{"RowEventsGoThroughPost",
                                    [](TnClientDataSet& d) {
                                        d.SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
                                        // A handler on Post may read the row just posted, so the
                                        // rows must go in one at a time; the single signal is
                                        // therefore not expected here.
                                        d.AfterPost = [](TnClientDataSet& x) { x.FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(); };
                                    },
                                    false},
                      AcrescimoCase{"FieldRulesGoThroughPost",
                                    [](TnClientDataSet& d) {
                                        // Setting NOME changes TIPO in the same row. NOME comes
                                        // after TIPO, so the given 1 of the first new row ends as
                                        // 7, while the row with no name keeps its 1.
                                        d.FieldByName(QStringLiteral("NOME")).OnChange = [](TnField& f) {
                                            f.DataSet().FieldByName(QStringLiteral("TIPO")).SetAsInteger(7);
                                        };
                                    },
                                    false}),
    [](const auto& i) { return std::string(i.param.name); });

// A refused row is not appended, and neither is anything of it.
struct AcrescimoRecusaCase {
    const char* name;
    std::function<void(TnClientDataSet&)> preparar;
    QVariant valor;  // for VALOR
    // The complete text of the EnField, label included.
    const char* mensagem;
};
void PrintTo(const AcrescimoRecusaCase& c, std::ostream* os) { *os << c.name; }

class AcrescimoRecusa : public ::testing::TestWithParam<AcrescimoRecusaCase> {};

TEST_P(AcrescimoRecusa, RefusesWithTheFieldsTextAndAppendsNothing) {
    const AcrescimoRecusaCase& c = GetParam();
    auto ds = bens();
    ds->SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
    c.preparar(*ds);
    const std::string antes = retrato(*ds);
    int notificacoes = 0;
    QObject::connect(ds.get(), &TnClientDataSet::dadosMudaram, [&] { ++notificacoes; });
    try {
        // Created inside the try, so leaving by the exception destroys it before the checks below.
        // Concluir is never called, and the row must be gone without it.
        TnAcrescimoLinhas a(*ds);
        // The numbers are field positions: company, code, name and value. TIPO at 2 and DATA at 5
        // get nothing, which is what the required-field case needs.
        a.Valor(0, 1);
        a.Valor(1, 99);
        a.Valor(3, QStringLiteral("x"));
        a.Valor(4, c.valor);
        // The refusal may come from one of the Valor calls or from here; the test accepts both
        // places as long as the text is right.
        a.Gravar();
        FAIL() << "aceitou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(notificacoes, 0);
    EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);
    // Besides the rows, this compares position, count, changes and sum, so a half-added row would
    // show.
    EXPECT_EQ(retrato(*ds), antes);
}

INSTANTIATE_TEST_SUITE_P(Campos, AcrescimoRecusa,
                         ::testing::Values(AcrescimoRecusaCase{"Required",
                                                               [](TnClientDataSet& d) {
                                                                   d.FieldByName(QStringLiteral("DATA")).SetRequired(true);
                                                                   // The message uses the label "Data" and not the
                                                                   // field name DATA; the last case sets no label, and
                                                                   // there the name VALOR appears.
                                                                   d.FieldByName(QStringLiteral("DATA")).SetDisplayLabel(QStringLiteral("Data"));
                                                               },
                                                               1.5, "O campo Data deve ser informado."},
                                           AcrescimoRecusaCase{"ReadOnly",
                                                               [](TnClientDataSet& d) {
                                                                   // A read-only field refuses the value "x" that the
                                                                   // test gives for NOME, although a new row is being
                                                                   // filled.
                                                                   d.FieldByName(QStringLiteral("NOME")).SetReadOnly(true);
                                                                   d.FieldByName(QStringLiteral("NOME")).SetDisplayLabel(QStringLiteral("Nome"));
                                                               },
                                                               1.5, "O campo Nome não pode ser alterado."},
                                           AcrescimoRecusaCase{"NotANumber", [](TnClientDataSet&) {}, QStringLiteral("1,2x"),
                                                               "Valor inválido para o campo VALOR: \"1,2x\"."}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
