// The bulk writer, block-drawn keys and statements by key lists, on the database under test.
#include "core/Exceptions.h"
#include "db/BulkWriter.h"
#include "support/DbFixture.h"
#include "support/Varredura.h"

#include <QSet>
#include <thread>

namespace {

// Exercises bulk inserts, block-drawn keys, and updates and deletes by key against a real table
// with one column of every type under test. Rows come from a deterministic generator, so a test
// can rebuild the expected row from its number instead of remembering what it wrote. Writers work
// inside a transaction: values fill a row, fimLinha closes it, flush sends what is still pending,
// and the commit comes last. Other tests break that order on purpose, or make a write fail
// halfway, and check that the tables are left as they were.
Schema esquemaLote() {
    Schema s;
    s.tabela(QStringLiteral("LOTE"))
        .col(QStringLiteral("ID"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("GRANDE"), TipoColuna::BigInt)
        .col(QStringLiteral("PESO"), TipoColuna::Double)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 200)
        .col(QStringLiteral("OBS"), TipoColuna::Memo)
        .col(QStringLiteral("DATA"), TipoColuna::Date)
        .col(QStringLiteral("QUANDO"), TipoColuna::Timestamp)
        .chave({QStringLiteral("ID")});
    s.tabela(QStringLiteral("CODIGOS"))
        .col(QStringLiteral("CODIGO"), TipoColuna::Varchar, 40)
        .notNull()
        .col(QStringLiteral("SITUACAO"), TipoColuna::Integer)
        .chave({QStringLiteral("CODIGO")});
    s.gerador(QStringLiteral("GEN_LOTE"));
    return s;
}

// The order here is a contract: linha returns its values in the same order, and the tests address
// columns by position, with 0 for ID, 4 for NOME, 6 for DATA and 7 for QUANDO.
const QStringList kColunas = {QStringLiteral("ID"),   QStringLiteral("GRANDE"), QStringLiteral("PESO"), QStringLiteral("VALOR"),
                              QStringLiteral("NOME"), QStringLiteral("OBS"),    QStringLiteral("DATA"), QStringLiteral("QUANDO")};

// Index 9 is a null string and index 10 an empty one, which must stay distinct in the database.
// The text made of a backslash and N is PostgreSQL's null marker in COPY, so unescaped it would
// come back as null.
const QStringList kTextos = {QStringLiteral("simples"),
                             QStringLiteral("com\ttabulação"),
                             QStringLiteral("duas\nlinhas"),
                             QStringLiteral("cr\r\nlf"),
                             QStringLiteral("aspas ' simples e \" duplas"),
                             QStringLiteral("barra \\ invertida \\\\ dupla"),
                             QStringLiteral("\\N"),
                             QStringLiteral("\\t não é tab"),
                             QStringLiteral("Ação, Índice, São Paulo — ç ü ñ €"),
                             QString(),
                             QStringLiteral(""),
                             QStringLiteral("  espaços  "),
                             QStringLiteral("fim com barra\\"),
                             QStringLiteral("日本語 e 😀")};

// Row i, every column type, nulls on a pattern of their own per column.
QVariantList linha(int i) {
    // Gives null when the row number is a multiple of m. The divisors are different primes, so
    // nulls fall together in varying combinations: row 15 has neither PESO nor OBS, while row 14
    // lacks only GRANDE.
    auto nuloSe = [i](int m, QVariant v) { return i % m == 0 ? QVariant() : v; };
    // Steps of 37 days, wrapped at 73000, keep the dates between 1900 and 2099. Row 2 gets
    // 1900-03-16, 74 days after the start.
    const QDate data = QDate(1900, 1, 1).addDays(i * 37 % 73000);
    // Every third row has zero milliseconds, so times with and without a fraction are both
    // written. Row 2 gives 2024-01-03 02:02:14.002.
    const QDateTime quando(QDate(2024, 1, 1).addDays(i % 400), QTime(i % 24, i % 60, i * 7 % 60, i % 3 == 0 ? 0 : i % 1000));
    // The large integers start at 2^53 + 1 with alternating sign, so a detour through double would
    // change them. Odd rows divide by 3, which has no finite decimal form and needs full precision
    // to come back equal.
    return {QVariant(qlonglong(i)),
            nuloSe(7, QVariant(qlonglong(i % 2 ? -1 : 1) * (Q_INT64_C(9007199254740993) + i))),
            nuloSe(5, QVariant(i % 2 ? -i / 3.0 : i * 1e-7 + 0.1)),
            nuloSe(11, QVariant((i % 2 ? -1 : 1) * (i * 100 + 37) / 100.0)),
            QVariant(kTextos.at(i % kTextos.size())),
            nuloSe(3, QVariant(kTextos.at((i * 5 + 1) % kTextos.size()) + QString::number(i))),
            nuloSe(13, QVariant(data)),
            nuloSe(17, QVariant(quando))};
}

// Passes the values on in column order and then closes the row; the list must have exactly as many
// values as the writer has columns, or the writer throws.
void escrever(BulkWriter& w, const QVariantList& valores) {
    for (const QVariant& v : valores)
        w.valor(v);
    w.fimLinha();
}

class Lote : public DbTest {
protected:
    const Schema& esquema() override {
        // Built once and kept for the whole run, because the fixture hands out a reference that
        // has to outlive this call.
        static const Schema s = esquemaLote();
        return s;
    }
    void gravar(int de, int ate, int porLote = 1000) {
        // The transaction must exist before the writer, whose constructor refuses to run without
        // one. Declared first, it is also destroyed last.
        Transacao tx(db());
        BulkWriter w(db(), QStringLiteral("LOTE"), kColunas, porLote);
        for (int i = de; i <= ate; ++i)
            escrever(w, linha(i));
        // Sends the rows left over when the count is not a multiple of porLote; they have to be
        // out before the commit.
        w.flush();
        tx.commit();
    }
};

TEST_F(Lote, RowsOfEveryTypeComeBackIdentical) {
    constexpr int n = 3000;
    // Batches of 700 split the 3000 rows into four full ones and a last one of 200, so the short
    // final batch is covered too.
    gravar(1, n, 700);
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT %1 FROM LOTE ORDER BY ID").arg(kColunas.join(QStringLiteral(", "))));
    ASSERT_EQ(ds->RecordCount(), n);
    int erros = 0;
    // Stops after ten differences, so a systematic error does not flood the output with thousands
    // of lines.
    for (int i = 1; i <= n && erros < 10; ++i) {
        const QVariantList esperado = linha(i);
        const QVariantList& lido = ds->rows().at(i - 1);
        for (int c = 0; c < kColunas.size(); ++c) {
            // a null text is written as NULL
            const QVariant e = esperado.at(c).metaType().id() == QMetaType::QString && esperado.at(c).toString().isNull() ? QVariant()
                                                                                                                          : esperado.at(c);
            const QVariant& l = lido.at(c);
            // First only the nulls are compared: both sides must be null or neither. The values
            // are compared afterwards, and only when there is one.
            bool igual = e.isNull() ? l.isNull() : !l.isNull();
            if (igual && !e.isNull()) {
                // The expected value's type picks the comparison, since the database may return
                // another type for the same column. Doubles are compared exactly, with no
                // tolerance.
                switch (e.metaType().id()) {
                case QMetaType::LongLong: igual = l.toLongLong() == e.toLongLong(); break;
                case QMetaType::Double: igual = l.toDouble() == e.toDouble(); break;
                case QMetaType::QDate: igual = l.toDate() == e.toDate(); break;
                case QMetaType::QDateTime: igual = l.toDateTime() == e.toDateTime(); break;
                default: igual = l.toString() == e.toString();
                }
            }
            if (!igual) {
                ++erros;
                ADD_FAILURE() << "linha " << i << ", " << kColunas.at(c).toStdString() << ": escrito " << e.toString().toStdString() << ", lido "
                              << l.toString().toStdString();
            }
        }
    }
    // dates and times are stored the way bound parameters find them
    const QVariantList exemplo = linha(2);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LOTE"), QStringLiteral("COUNT(*)"), QStringLiteral("DATA = :pData AND QUANDO = :pQuando"),
                                   {{QStringLiteral("pData"), exemplo.at(6)}, {QStringLiteral("pQuando"), exemplo.at(7)}})
                  .toInt(),
              1);
    int vazios = 0;
    // A null QString compares equal to an empty one, so isNull is needed to count only the rows
    // written as empty text. Those are the rows where i % 14 is 10, 214 of the 3000.
    for (int i = 1; i <= n; ++i)
        vazios += linha(i).at(4).toString() == QLatin1String("") && !linha(i).at(4).toString().isNull();
    EXPECT_EQ(contar(QStringLiteral("LOTE"), QStringLiteral("NOME = ''")), vazios);
}

// Rows that repeat a few dates, in turn and with days far apart (multiples of 256 days among
// them), as a batch of month rows does: each row gets its own date back.
TEST_F(Lote, DatesRepeatedInTurnAndFarApartComeBackIdentical) {
    const QDate base(2021, 1, 31);
    // Three cycles of different length combine into 24 distinct dates. Row 7 gives 256 + 1024 + 1,
    // that is 1281 days after the base, and row 8 gives 512 + 1024 + 1.
    auto data = [&base](int i) { return base.addDays((i % 3) * 256 + (i / 5 % 4) * 1024 + (i / 7 % 2)); };
    constexpr int n = 600;
    {
        Transacao tx(db());
        BulkWriter w(db(), QStringLiteral("LOTE"), {QStringLiteral("ID"), QStringLiteral("DATA")}, 250);
        for (int i = 1; i <= n; ++i) {
            w.inteiro(i).data(data(i));
            w.fimLinha();
        }
        w.flush();
        tx.commit();
    }
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT ID, DATA FROM LOTE ORDER BY ID"));
    ASSERT_EQ(ds->RecordCount(), n);
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(ds->rows().at(i - 1).at(1).toDate(), data(i)) << "linha " << i;
}

TEST_F(Lote, FailureInTheMiddleLeavesNothingAfterTheCallerRollsBack) {
    gravar(5000, 5010);
    const Snapshot antes = Snapshot::tomar(db());
    try {
        // Declared inside the try block, so the exception destroys it before the handler runs and
        // the checks below see the connection after the rollback.
        Transacao tx(db());
        BulkWriter w(db(), QStringLiteral("LOTE"), kColunas, 1000);
        for (int i = 1; i <= 2500; ++i) {
            QVariantList v = linha(i);
            // Row 1700 is in the second batch of 1000, so the first batch has already been sent
            // when the key clashes. The message must count rows from the start of the writer, 1700
            // and not 700.
            if (i == 1700)
                v[0] = 5003;  // already there
            escrever(w, v);
        }
        w.flush();
        tx.commit();
        FAIL() << "a chave duplicada passou";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.classe(), EDatabaseError::ChaveDuplicada) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("LOTE (linha 1700)"))) << e.what();
    }
    EXPECT_FALSE(db().InTransaction());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Accents, wider characters and escapes in every order, in both columns of text: what comes back
// is what was written, and a text is found by the same text bound as a parameter.
TEST_F(Lote, TextsMixingEscapesAndWideCharactersComeBackIdentical) {
    const QStringList textos = {QStringLiteral("ção\tdepois\\barra\nfim\r"),
                                QStringLiteral("é😀\tà"),
                                QStringLiteral("€\\"),
                                QStringLiteral("ß"),
                                QStringLiteral("\t\t日"),
                                QStringLiteral("a😀b😀c"),
                                QString(500, QChar(0x00E7)),
                                QStringLiteral("Depreciação 12/2021 Máquina de café")};
    {
        Transacao tx(db());
        // Batches of 3 spread the eight texts over three sends, so rows of very different lengths
        // share a batch.
        BulkWriter w(db(), QStringLiteral("LOTE"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("OBS")}, 3);
        for (int i = 0; i < textos.size(); ++i) {
            // NOME holds 200 characters, so the text is cut for it; only the run of 500 is
            // affected. OBS receives it whole.
            w.inteiro(i + 1).texto(textos.at(i).left(200)).texto(textos.at(i));
            w.fimLinha();
        }
        w.flush();
        tx.commit();
    }
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT NOME, OBS FROM LOTE ORDER BY ID"));
    ASSERT_EQ(ds->RecordCount(), textos.size());
    for (int i = 0; i < textos.size(); ++i) {
        EXPECT_EQ(ds->rows().at(i).at(0).toString(), textos.at(i).left(200)) << i;
        EXPECT_EQ(ds->rows().at(i).at(1).toString(), textos.at(i)) << i;
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LOTE"), QStringLiteral("COUNT(*)"), QStringLiteral("OBS = :pTexto"),
                                       {{QStringLiteral("pTexto"), textos.at(i)}})
                      .toInt(),
                  1)
            << i;
    }
}

TEST_F(Lote, RefusesMisuse) {
    EXPECT_THROW(BulkWriter(db(), QStringLiteral("LOTE"), kColunas), nException);  // no transaction
    Transacao tx(db());
    // Table names go into the statement as text and cannot be bound, so anything that is not a
    // plain identifier must be refused.
    EXPECT_THROW(BulkWriter(db(), QStringLiteral("LOTE; DROP TABLE LOTE"), kColunas), nException);
    BulkWriter w(db(), QStringLiteral("LOTE"), {QStringLiteral("ID"), QStringLiteral("NOME")});
    w.inteiro(1);
    // The refused end of row keeps the value already given: the text below completes the same row,
    // and a third value is then one too many.
    EXPECT_THROW(w.fimLinha(), nException);
    w.texto(QStringLiteral("a"));
    EXPECT_THROW(w.nulo(), nException);
    w.fimLinha();
    EXPECT_THROW(w.inteiro(2).numero(std::nan("")), nException);
}

// A writing process made of bulk work: keys by blocks, rows by batches, deletes by key list.
void processoEmLote(Connection& c) {
    Transacao tx(c);
    // 2500 keys in blocks of 400 take seven draws, the last block being used only in part. The
    // sweep test below counts on this number.
    BlocoDeChaves chaves(c, QStringLiteral("GEN_LOTE"), 400);
    BulkWriter w(c, QStringLiteral("LOTE"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("DATA")}, 1000);
    QList<qint64> apagar;
    for (int i = 0; i < 2500; ++i) {
        const qint64 id = chaves.proxima();
        w.inteiro(id).texto(QStringLiteral("linha %1").arg(i)).data(QDate(2024, 1, 1).addDays(i));
        w.fimLinha();
        if (i % 2)
            apagar << id;
    }
    // The last 500 rows are still in the writer here. Without this flush the delete would miss
    // their keys, and those rows would be inserted afterwards.
    w.flush();
    ExcluirPorChaves(c, QStringLiteral("LOTE"), QStringLiteral("ID"), apagar);
    tx.commit();
}

TEST_F(Lote, SweepFailsEveryBatchDrawAndKeyStatementAndLeavesNothing) {
    // These keys lie far above the ones drawn from the generator, so the rows do not clash with
    // the process and must outlast it.
    gravar(1000000, 1000020);
    const auto r = varrer(db(), processoEmLote);
    EXPECT_TRUE(r.passou());
    // 7 block draws, 3 batches, and the 1,250 deletes as one array (PostgreSQL) or two IN lists
    EXPECT_EQ(r.escritas, 7 + 3 + (db().isPostgres() ? 1 : 2));
    // The 21 earlier rows plus the 1250 even ones that one complete run keeps; leftovers of a
    // failed attempt would raise the count.
    EXPECT_EQ(contar(QStringLiteral("LOTE")), 21 + 1250);
}

TEST_F(Lote, BlockDrawnKeysNeverCollideWithKeysDrawnOneByOneElsewhere) {
    QString erroA, erroB;
    // Each thread opens its own connection, so the two draw keys from the same generator in
    // separate sessions at the same time.
    std::thread a([&] {
        try {
            auto c = Connection::open(url());
            for (int t = 0; t < 10; ++t) {
                Transacao tx(*c);
                // A new allocator per transaction needs four blocks of 64 for 200 rows and leaves
                // 56 keys unused. Gaps are fine here; only repeated keys are not.
                BlocoDeChaves chaves(*c, QStringLiteral("GEN_LOTE"), 64);
                BulkWriter w(*c, QStringLiteral("LOTE"), {QStringLiteral("ID"), QStringLiteral("NOME")}, 50);
                for (int i = 0; i < 200; ++i) {
                    w.inteiro(chaves.proxima()).texto(QStringLiteral("bloco"));
                    w.fimLinha();
                }
                w.flush();
                tx.commit();
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the whole program, so the text is
            // kept and checked by the main thread after the joins.
            erroA = QString::fromUtf8(e.what());
        }
    });
    std::thread b([&] {
        try {
            auto c = Connection::open(url());
            for (int i = 0; i < 400; ++i)
                c->ExecutarSQLDireto(QStringLiteral("INSERT INTO LOTE (ID, NOME) VALUES (:pId, 'um a um')"),
                                     {{QStringLiteral("pId"), c->PegarProximaSequence(QStringLiteral("GEN_LOTE"))}});
        } catch (const std::exception& e) {
            erroB = QString::fromUtf8(e.what());
        }
    });
    a.join();
    b.join();
    EXPECT_TRUE(erroA.isEmpty()) << erroA.toStdString();
    EXPECT_TRUE(erroB.isEmpty()) << erroB.toStdString();
    // Ten transactions of 200 rows from one thread and 400 single inserts from the other.
    EXPECT_EQ(contar(QStringLiteral("LOTE")), 2400);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LOTE"), QStringLiteral("COUNT(DISTINCT ID)"), {}).toInt(), 2400);
}

TEST_F(Lote, DeletesAndUpdatesByKeyListsAreFewStatements) {
    gravar(1, 2600);
    QList<qint64> pares;
    for (qint64 i = 2; i <= 2600; i += 2)
        pares << i;
    pares << 999999;  // no such row
    db().contarEscritas();
    // The keys are 2 to 2600 in steps of two, plus one without a row. Above 100 there are 1250 of
    // them to update; the other 50 are left for the delete below.
    const int atualizadas = AtualizarPorChaves(db(), QStringLiteral("LOTE"), QStringLiteral("NOME = :pNome"), QStringLiteral("ID"), pares,
                                               QStringLiteral("ID > :pMinimo"),
                                               {{QStringLiteral("pNome"), QStringLiteral("par")}, {QStringLiteral("pMinimo"), 100}});
    const int apagadas = ExcluirPorChaves(db(), QStringLiteral("LOTE"), QStringLiteral("ID"), pares, QStringLiteral("ID <= :pMinimo"),
                                          {{QStringLiteral("pMinimo"), 100}});
    // With 1301 keys each call is one statement on PostgreSQL and two elsewhere, where the key
    // list is split.
    EXPECT_EQ(db().escritasContadas(), db().isPostgres() ? 2 : 2 * 2);
    db().desarmarFalha();
    EXPECT_EQ(atualizadas, 1250);
    EXPECT_EQ(apagadas, 50);
    EXPECT_EQ(contar(QStringLiteral("LOTE"), QStringLiteral("NOME = 'par'")), 1250);
    EXPECT_EQ(contar(QStringLiteral("LOTE")), 2550);
    EXPECT_EQ(ExcluirPorChaves(db(), QStringLiteral("LOTE"), QStringLiteral("ID"), QList<qint64>{}), 0);

    // These codes hold characters with a meaning in PostgreSQL array text, such as quotes,
    // backslashes, braces and commas, along with the bare word NULL. Each must match as plain
    // text.
    const QStringList codigos = {QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("{x,y}"), QStringLiteral("com espaço"),
                                 QStringLiteral("ção"),  QStringLiteral("NULL"), QStringLiteral("o'k")};
    for (const QString& c : codigos)
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CODIGOS (CODIGO, SITUACAO) VALUES (:pC, 0)"), {{QStringLiteral("pC"), c}});
    // This code is not in the list, so it must be the one row left after the update and the
    // delete.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CODIGOS (CODIGO, SITUACAO) VALUES ('fica', 0)"));
    EXPECT_EQ(AtualizarPorChaves(db(), QStringLiteral("CODIGOS"), QStringLiteral("SITUACAO = 1"), QStringLiteral("CODIGO"), codigos, {}, {}),
              codigos.size());
    EXPECT_EQ(contar(QStringLiteral("CODIGOS"), QStringLiteral("SITUACAO = 1")), codigos.size());
    EXPECT_EQ(ExcluirPorChaves(db(), QStringLiteral("CODIGOS"), QStringLiteral("CODIGO"), codigos), codigos.size());
    EXPECT_EQ(contar(QStringLiteral("CODIGOS")), 1);
}

// Row i changed in place: some columns (ID aside) take the values of row i + 7919, by a pattern of
// their own per row, so that every set of columns and every type, null included, is changed.
quint64 colunasMudadas(int i) { return quint64(i * 37 % 128); }

// Bit col - 1 of the mask decides whether a column is set. As 37 is odd, any 128 consecutive rows
// go through all 128 masks. Row 204 has mask 124, so GRANDE and PESO keep their values and the
// other five change; row 256 has mask 0 and changes nothing.
void atualizarEmLugar(Connection& c, int de, int ate, int porLote) {
    Transacao tx(c);
    // ID is the key and not one of the columns to set, so those are numbered from 0 at GRANDE.
    // This is why the calls below pass col - 1.
    AtualizacaoEmLote a(c, QStringLiteral("LOTE"), {QStringLiteral("ID")}, kColunas.mid(1), porLote);
    for (int i = de; i <= ate; ++i) {
        const QVariantList novo = linha(i + 7919);
        a.chave(i);
        for (int col = 1; col < kColunas.size(); ++col) {
            if (!(colunasMudadas(i) & (quint64(1) << (col - 1))))
                continue;
            const QVariant& v = novo.at(col);
            // In Qt 6 a variant holding a null QString does not itself count as null, so the
            // string is checked separately; otherwise it would go to texto instead of nulo.
            if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isNull()))
                a.nulo(col - 1);
            else if (v.metaType().id() == QMetaType::LongLong)
                a.inteiro(col - 1, v.toLongLong());
            else if (v.metaType().id() == QMetaType::Double)
                a.numero(col - 1, v.toDouble());
            else if (v.metaType().id() == QMetaType::QDate)
                a.data(col - 1, v.toDate());
            else if (v.metaType().id() == QMetaType::QDateTime)
                a.dataHora(col - 1, v.toDateTime());
            else
                a.texto(col - 1, v.toString());
        }
        a.fimLinha();
    }
    a.flush();
    tx.commit();
}

// A null string counts as null, as it does when written. If either side is null, the two match
// only when both are.
bool mesmoValor(const QVariant& e, const QVariant& l) {
    const bool nuloE = e.isNull() || (e.metaType().id() == QMetaType::QString && e.toString().isNull());
    if (nuloE || l.isNull())
        return nuloE == l.isNull();
    switch (e.metaType().id()) {
    case QMetaType::LongLong: return l.toLongLong() == e.toLongLong();
    case QMetaType::Double: return l.toDouble() == e.toDouble();
    case QMetaType::QDate: return l.toDate() == e.toDate();
    case QMetaType::QDateTime: return l.toDateTime() == e.toDateTime();
    default: return l.toString() == e.toString();
    }
}

TEST_F(Lote, InPlaceUpdatesChangeOnlyTheColumnsGivenOfEveryTypeAndLeaveTheOtherRows) {
    constexpr int n = 1500;
    gravar(1, n, 700);
    // Rows 200..1200 in batches of 97: many batches, each with many sets of columns.
    atualizarEmLugar(db(), 200, 1200, 97);
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT %1 FROM LOTE ORDER BY ID").arg(kColunas.join(QStringLiteral(", "))));
    ASSERT_EQ(ds->RecordCount(), n);
    int erros = 0;
    for (int i = 1; i <= n && erros < 10; ++i) {
        const QVariantList antigo = linha(i), novo = linha(i + 7919);
        for (int col = 0; col < kColunas.size(); ++col) {
            // Rows outside 200 to 1200, the ID column and columns whose bit is off must still hold
            // the old value, so updates that reach too far are caught as well.
            const bool mudou = i >= 200 && i <= 1200 && col > 0 && (colunasMudadas(i) & (quint64(1) << (col - 1)));
            const QVariant& e = mudou ? novo.at(col) : antigo.at(col);
            if (!mesmoValor(e, ds->rows().at(i - 1).at(col))) {
                ++erros;
                ADD_FAILURE() << "linha " << i << ", " << kColunas.at(col).toStdString() << ": esperado " << e.toString().toStdString()
                              << ", lido " << ds->rows().at(i - 1).at(col).toString().toStdString();
            }
        }
    }
    // Times changed in place are found by the same bound value as those written by the bulk writer.
    const QVariantList exemplo = linha(204 + 7919);
    // Makes sure the sample row really had QUANDO changed, bit 6 of its mask; without that the
    // query below would not be testing an update.
    ASSERT_TRUE(colunasMudadas(204) & (quint64(1) << 6));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LOTE"), QStringLiteral("COUNT(*)"), QStringLiteral("ID = 204 AND QUANDO = :pQuando"),
                                   {{QStringLiteral("pQuando"), exemplo.at(7)}})
                  .toInt(),
              1);
}

TEST_F(Lote, InPlaceUpdateFailingAtAnyWriteLeavesTheRowsAsTheyWere) {
    gravar(1, 300);
    // 300 rows in batches of 120 make three batches. A batch may take more than one statement,
    // hence a lower bound on the writes below instead of an exact count.
    const auto r = varrer(db(), [](Connection& c) { atualizarEmLugar(c, 1, 300, 120); });
    EXPECT_TRUE(r.passou());
    EXPECT_GE(r.escritas, 3);
}

TEST_F(Lote, InPlaceUpdateRefusesMisuse) {
    // No transaction is open yet, which alone makes the constructor throw; the cases after it run
    // inside one.
    EXPECT_THROW(AtualizacaoEmLote(db(), QStringLiteral("LOTE"), {QStringLiteral("ID")}, {QStringLiteral("NOME")}), nException);
    Transacao tx(db());
    EXPECT_THROW(AtualizacaoEmLote(db(), QStringLiteral("LOTE"), {QStringLiteral("ID")}, {QStringLiteral("NOME = 'x'")}), nException);
    EXPECT_THROW(AtualizacaoEmLote(db(), QStringLiteral("LOTE"), {}, {QStringLiteral("NOME")}), nException);
    AtualizacaoEmLote a(db(), QStringLiteral("LOTE"), {QStringLiteral("ID")}, {QStringLiteral("NOME"), QStringLiteral("PESO")});
    // Two columns are declared, so the valid indexes are 0 and 1.
    EXPECT_THROW(a.texto(2, QStringLiteral("x")), nException);
    EXPECT_THROW(a.numero(1, std::nan("")), nException);
    EXPECT_THROW(a.fimLinha(), nException);  // no key
    a.chave(1);
    // The single key column already has its value for this row.
    EXPECT_THROW(a.chave(2), nException);
    a.fimLinha();  // changes nothing: dropped
    // A row with a key but no column set is not counted as pending, so there is nothing to flush.
    EXPECT_EQ(a.linhas(), 0);
}

}  // namespace
