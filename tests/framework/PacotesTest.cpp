// A client data set read in packets, on the database under test: the packets together give every
// row once in the database's order, whatever the order column holds (nulls, repeated values, case);
// a search and a refresh reach rows not read yet; writing on a partly read set repeats and loses no row.
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "db/SQLDataSet.h"
#include "support/DbFixture.h"

namespace {

constexpr int kLinhas = 23;
constexpr int kPacote = 5;

Schema esquemaItens() {
    Schema s;
    s.tabela(QStringLiteral("ITEMPACOTE"))
        .col(QStringLiteral("CODIGO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("GRUPO"), TipoColuna::Integer)
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 40)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .col(QStringLiteral("DATA"), TipoColuna::Date)
        .chave({QStringLiteral("CODIGO")});
    return s;
}

const QString kSql = QStringLiteral("SELECT t.CODIGO, t.GRUPO, t.NOME, t.VALOR, t.DATA FROM ITEMPACOTE t ORDER BY t.GRUPO, t.CODIGO");

class Pacotes : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaItens();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // Groups repeat, names repeat and change case, a third of the values and dates are null.
        for (int i = 1; i <= kLinhas; ++i)
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ITEMPACOTE (CODIGO, GRUPO, NOME, VALOR, DATA) VALUES (:c, :g, :n, :v, :d)"),
                                   {{QStringLiteral("c"), i},
                                    {QStringLiteral("g"), i % 4 == 0 ? QVariant() : QVariant(i % 3)},
                                    {QStringLiteral("n"), (i % 2 ? QStringLiteral("item %1") : QStringLiteral("Item %1")).arg(i % 7)},
                                    {QStringLiteral("v"), i % 3 == 0 ? QVariant() : QVariant(double(i % 5) * 10.5)},
                                    {QStringLiteral("d"), i % 3 == 1 ? QVariant() : QVariant(QDate(2024, 1 + i % 12, 1))}});
    }
    void abrir(TnClientDataSet& ds, const QString& sql = kSql) {
        ds.SetPacote(kPacote, QStringLiteral("CODIGO"));
        ds.AbrirSQL(db(), sql);
    }
    // The keys as the database orders the whole table.
    QList<int> ordemDoBanco(const QString& ordem, const QString& onde = {}) {
        const auto rs = db().ExecutarSQL(QStringLiteral("SELECT CODIGO FROM ITEMPACOTE %1 ORDER BY %2")
                                             .arg(onde.isEmpty() ? QString() : QStringLiteral("WHERE ") + onde, ordem));
        QList<int> out;
        for (const auto& r : rs->rows())
            out << r.at(0).toInt();
        return out;
    }
    static QList<int> percorrer(TnClientDataSet& ds) {
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        return out;
    }
};

TEST_F(Pacotes, OpensOnTheFirstPacketAndReadsOnAsTheCursorMoves) {
    TnClientDataSet ds;
    QList<int> lidas;
    QObject::connect(&ds, &TnClientDataSet::linhasLidas, [&](int n) { lidas << n; });
    abrir(ds);
    EXPECT_TRUE(ds.LendoEmPacotes());
    EXPECT_EQ(ds.RecordCount(), kPacote);
    EXPECT_FALSE(ds.TodosLidos());
    ds.SetRecNo(kPacote);
    ds.Next();  // past the last row read: the next packet
    EXPECT_EQ(ds.RecNo(), kPacote + 1);
    EXPECT_EQ(ds.RecordCount(), 2 * kPacote);
    EXPECT_EQ(lidas, QList<int>{kPacote});
    ds.MoveBy(kPacote + 2);
    EXPECT_EQ(ds.RecNo(), 2 * kPacote + 3);
    ds.Last();
    EXPECT_TRUE(ds.TodosLidos());
    EXPECT_EQ(ds.RecordCount(), kLinhas);
    EXPECT_EQ(ds.RecNo(), kLinhas);
    // Without packets the same query reads everything at once.
    TnClientDataSet inteiro;
    inteiro.AbrirSQL(db(), kSql);
    EXPECT_FALSE(inteiro.LendoEmPacotes());
    EXPECT_EQ(inteiro.RecordCount(), kLinhas);
}

struct CasoOrdem {
    const char* nome;
    const char* campo;  // empty: the query's own order
    bool desc;
    const char* ordemSql;  // the same order over the whole table
};

class OrdemPacotes : public Pacotes, public ::testing::WithParamInterface<CasoOrdem> {};

TEST_P(OrdemPacotes, PacketsGiveEveryRowOnceInTheDatabasesOrder) {
    const CasoOrdem& c = GetParam();
    TnClientDataSet ds;
    abrir(ds);
    if (*c.campo)
        ds.SetOrdemBanco(QString::fromLatin1(c.campo), c.desc);
    EXPECT_EQ(ds.RecordCount(), kPacote);
    EXPECT_EQ(percorrer(ds), ordemDoBanco(QString::fromLatin1(c.ordemSql)));
    EXPECT_TRUE(ds.TodosLidos());
}

INSTANTIATE_TEST_SUITE_P(Ordens, OrdemPacotes,
                         ::testing::Values(CasoOrdem{"DaConsulta", "", false, "GRUPO, CODIGO"},
                                           CasoOrdem{"TextoRepetido", "NOME", false, "NOME, CODIGO"},
                                           CasoOrdem{"TextoDescendente", "NOME", true, "NOME DESC, CODIGO"},
                                           CasoOrdem{"ValorComNulos", "VALOR", false, "VALOR, CODIGO"},
                                           CasoOrdem{"ValorComNulosDescendente", "VALOR", true, "VALOR DESC, CODIGO"},
                                           CasoOrdem{"DataComNulos", "DATA", false, "DATA, CODIGO"},
                                           CasoOrdem{"ChaveDescendente", "CODIGO", true, "CODIGO DESC"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Pacotes, LocateReadsUpToARowNotReadYet) {
    TnClientDataSet ds;
    abrir(ds);
    const QList<int> ordem = ordemDoBanco(QStringLiteral("GRUPO, CODIGO"));
    const int alvo = ordem.at(17);
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGO"), alvo));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGO")).AsInteger(), alvo);
    EXPECT_EQ(ds.RecNo(), 18);
    EXPECT_EQ(ds.RecordCount(), 18);  // up to it, not the rest
    EXPECT_FALSE(ds.TodosLidos());
    // A text in another case, by its start; then a value no row holds reads nothing.
    const int antes = ds.RecordCount();
    EXPECT_FALSE(ds.Locate(QStringLiteral("NOME"), QStringLiteral("NADA"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(ds.RecordCount(), antes);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGO")).AsInteger(), alvo);  // did not move
    ASSERT_TRUE(ds.Locate(QStringLiteral("GRUPO;NOME"), {QVariant(), QStringLiteral("ITEM 6")}, loCaseInsensitive));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("GRUPO")).IsNull());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString().toUpper(), QStringLiteral("ITEM 6"));
    // Among the rows read only: a row past them is not found.
    TnClientDataSet outro;
    abrir(outro);
    EXPECT_FALSE(outro.Locate(QStringLiteral("CODIGO"), ordem.last(), loSomenteLidos));
    EXPECT_EQ(outro.RecordCount(), kPacote);
}

TEST_F(Pacotes, ReadsUpToATextAsShownForTextsAndWholeNumbers) {
    TnClientDataSet ds;
    abrir(ds);
    ds.SetOrdemBanco(QStringLiteral("CODIGO"), false);
    ASSERT_TRUE(ds.LerAtePrefixo(QStringLiteral("CODIGO"), QStringLiteral("12")));
    EXPECT_EQ(ds.RecordCount(), 12);
    // Only rows not read yet: 2 was read, 20 is the next whose text starts with "2".
    ASSERT_TRUE(ds.LerAtePrefixo(QStringLiteral("CODIGO"), QStringLiteral("2")));
    EXPECT_EQ(ds.RecordCount(), 20);
    ds.SetOrdemBanco(QStringLiteral("NOME"), false);
    const QList<int> porNome = ordemDoBanco(QStringLiteral("NOME, CODIGO"));
    ASSERT_TRUE(ds.LerAtePrefixo(QStringLiteral("NOME"), QStringLiteral("  iTeM 5")));
    // The row read last is the first one of that name after the first packet.
    ds.SetRecNo(ds.RecordCount());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString().toUpper(), QStringLiteral("ITEM 5"));
    EXPECT_LT(ds.RecordCount(), kLinhas);
    EXPECT_FALSE(ds.LerAtePrefixo(QStringLiteral("NOME"), QStringLiteral("zzz")));
    EXPECT_EQ(percorrer(ds), porNome);
}

TEST_F(Pacotes, WritingOnAPartlyReadSetNeitherRepeatsNorLosesRows) {
    TnClientDataSet ds;
    TnProvider prov(db(), QStringLiteral("ITEMPACOTE"), QStringLiteral("CODIGO"));
    prov.SetOnLine(true);
    ds.SetProvider(&prov);
    abrir(ds);
    ds.SetOrdemBanco(QStringLiteral("NOME"), false);
    // Edit the second row so that it sorts past the rows read, delete the third, add one.
    ds.SetRecNo(2);
    const int editado = ds.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("zzz alterado"));
    ds.Post();
    ds.SetRecNo(3);
    ds.Delete();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGO")).SetAsInteger(100);
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("novo"));
    ds.Post();
    EXPECT_EQ(db().ExecutarSQL(QStringLiteral("SELECT NOME FROM ITEMPACOTE WHERE CODIGO = :c"), {{QStringLiteral("c"), editado}})
                  ->rows()
                  .at(0)
                  .at(0)
                  .toString(),
              QStringLiteral("zzz alterado"));
    EXPECT_FALSE(ds.TodosLidos());
    QList<int> lidos = percorrer(ds);
    std::sort(lidos.begin(), lidos.end());
    EXPECT_EQ(lidos, ordemDoBanco(QStringLiteral("CODIGO")));  // the edited and the new row once, the deleted gone
    EXPECT_EQ(lidos.size(), kLinhas);
}

TEST_F(Pacotes, RefreshKeepsARowBeyondTheFirstPacket) {
    TnClientDataSet ds;
    abrir(ds);
    ds.SetRecNo(13);
    const int codigo = ds.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    db().ExecutarSQLDireto(QStringLiteral("UPDATE ITEMPACOTE SET NOME = 'lido de novo' WHERE CODIGO = :c"), {{QStringLiteral("c"), codigo}});
    ds.Refresh();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGO")).AsInteger(), codigo);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("lido de novo"));
    EXPECT_EQ(ds.RecordCount(), 13);
}

TEST_F(Pacotes, DatabaseFilterAndOrderApplyToEveryPacket) {
    TnClientDataSet ds;
    abrir(ds);
    ds.SetFiltroBanco(QStringLiteral("(GRUPO IS NULL OR GRUPO NOT IN (:g0))"), {{QStringLiteral("g0"), 1}});
    EXPECT_EQ(ds.FiltroBanco(), QStringLiteral("(GRUPO IS NULL OR GRUPO NOT IN (:g0))"));
    ds.SetOrdemBanco(QStringLiteral("DATA"), true);
    EXPECT_EQ(ds.OrdemBanco(), QStringLiteral("DATA"));
    EXPECT_EQ(percorrer(ds), ordemDoBanco(QStringLiteral("DATA DESC, CODIGO"), QStringLiteral("GRUPO IS NULL OR GRUPO <> 1")));
    ds.SetFiltroBanco({});
    EXPECT_EQ(percorrer(ds).size(), kLinhas);
}

TEST_F(Pacotes, OnlyDataFieldsOrderInTheDatabase) {
    TnClientDataSet ds;
    ds.setObjectName(QStringLiteral("itens"));
    ds.AddCalcField(QStringLiteral("EXTRA"), TnFieldType::String, 10);
    abrir(ds);
    try {
        ds.SetOrdemBanco(QStringLiteral("EXTRA"), false);
        FAIL() << "ordered by a calculated field";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo EXTRA não pode ordenar o conjunto de dados itens no banco."));
    }
    EXPECT_EQ(ds.OrdemBanco(), QString());
    EXPECT_EQ(ds.RecordCount(), kPacote);
}

TEST_F(Pacotes, AnOrderThePacketsCannotFollowReadsEverything) {
    TnClientDataSet ds;
    abrir(ds, QStringLiteral("SELECT CODIGO, NOME FROM ITEMPACOTE ORDER BY UPPER(NOME)"));
    EXPECT_FALSE(ds.LendoEmPacotes());
    EXPECT_EQ(ds.RecordCount(), kLinhas);
}

}  // namespace
