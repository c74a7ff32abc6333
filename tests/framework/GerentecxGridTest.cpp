// The banded grid's manager on rows read from the database under test: groups in value order with
// their sums (a missing value first), sums following the filter, detail rows matched on the keys as the
// database gives them, the person's layout surviving a changed structure, never moving the current row.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "support/DbFixture.h"

#include <QTemporaryDir>

namespace {

// Builds three linked tables, fills them with a few rows whose sums and matches can be worked out
// by hand, and checks a grid manager over the data sets read back from them. The fixture opens the
// sets before a test body runs; the test then gives pointers to them to a grid it creates locally.
// Row results are record numbers counted from 1, so the expected lists depend on the ORDER BY of
// the queries. The layout folder is set by a static call rather than per grid, which lets one grid
// load what another saved.
Schema esquemaGrade() {
    Schema s;
    s.tabela(QStringLiteral("BEMGRADE"))
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("GRUPO"), TipoColuna::Varchar, 10)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .chave({QStringLiteral("CODIGOBEM")});
    s.tabela(QStringLiteral("DOCGRADE"))
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("SEQ"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("NUMERO"), TipoColuna::Varchar, 10)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")});
    s.tabela(QStringLiteral("ITEMGRADE"))
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("SEQ"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("ITEM"), TipoColuna::Varchar, 20)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ"), QStringLiteral("ITEM")});
    return s;
}

class GerentecxGridTest : public DbTest {
protected:
    const Schema& esquema() override {
        // The static local keeps the returned reference valid after the call and builds the schema
        // once.
        static const Schema s = esquemaGrade();
        return s;
    }
    void SetUp() override {
        // The base set-up comes first because the inserts and queries below already need db().
        DbTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The folder belongs to the fixture object, which is new for each test, so a layout saved
        // by one test cannot reach another.
        TnGerentecxGrid::SetPastaConfiguracao(pasta.path());
        const QString bem = QStringLiteral("INSERT INTO BEMGRADE (CODIGOBEM, GRUPO, VALOR) VALUES (:pB, :pG, :pV)");
        // Asset 3 gets a null GRUPO. MAQ adds up to 200.20 + 0.07 = 200.27, and all four rows to
        // 1,230.40.
        for (const auto& [b, g, v] : {std::tuple{1, QVariant("VEI"), 1000.10}, std::tuple{2, QVariant("MAQ"), 200.20},
                                      std::tuple{3, QVariant(), 30.03}, std::tuple{4, QVariant("MAQ"), 0.07}})
            db().ExecutarSQLDireto(bem, {{QStringLiteral("pB"), b}, {QStringLiteral("pG"), g}, {QStringLiteral("pV"), v}});
        const QString doc = QStringLiteral("INSERT INTO DOCGRADE (CODIGOBEM, SEQ, NUMERO) VALUES (:pB, :pS, :pN)");
        // Asset 1 has two documents, asset 4 has one, and assets 2 and 3 have none, which gives
        // the empty match its case.
        for (const auto& [b, s, n] : {std::tuple{1, 1, "NF-1"}, std::tuple{1, 2, "NF-2"}, std::tuple{4, 1, "NF-4"}})
            db().ExecutarSQLDireto(doc, {{QStringLiteral("pB"), b}, {QStringLiteral("pS"), s}, {QStringLiteral("pN"), QString::fromLatin1(n)}});
        const QString item = QStringLiteral("INSERT INTO ITEMGRADE (CODIGOBEM, SEQ, ITEM) VALUES (:pB, :pS, :pI)");
        // Roda goes in before Pneu, but the query sorts by ITEM, so Pneu is record 1 of itens and
        // Roda record 2.
        for (const auto& [b, s, i] : {std::tuple{1, 2, "Roda"}, std::tuple{1, 2, "Pneu"}, std::tuple{4, 1, "Motor"}})
            db().ExecutarSQLDireto(item, {{QStringLiteral("pB"), b}, {QStringLiteral("pS"), s}, {QStringLiteral("pI"), QString::fromLatin1(i)}});
        bens.AbrirSQL(db(), QStringLiteral("SELECT CODIGOBEM, GRUPO, VALOR FROM BEMGRADE ORDER BY CODIGOBEM"));
        docs.AbrirSQL(db(), QStringLiteral("SELECT CODIGOBEM, SEQ, NUMERO FROM DOCGRADE ORDER BY CODIGOBEM, SEQ"));
        itens.AbrirSQL(db(), QStringLiteral("SELECT CODIGOBEM, SEQ, ITEM FROM ITEMGRADE ORDER BY CODIGOBEM, SEQ, ITEM"));
        // The current row is parked away from the first one, so a grid that moved it and went back
        // to the top would be noticed.
        bens.SetRecNo(2);
    }
    QTemporaryDir pasta;
    TnClientDataSet bens, docs, itens;
};

TEST_F(GerentecxGridTest, GruposEmOrdemDeValorComSuasSomasEOFiltro) {
    TnGerentecxGrid g(QStringLiteral("Bens"), &bens);
    g.AdicionarSoma(QStringLiteral("VALOR"));
    // The name is in lower case while the column is GRUPO: field names are matched without regard
    // to case.
    g.SetAgrupamento(QStringLiteral("grupo"));
    QStringList grupos;
    // Each group is flattened to text:sum:count. The null group has no text, so its entry starts
    // with the colon, as in ":30,03:1".
    for (const TnGrupoGrid& gr : g.Grupos())
        grupos << QStringLiteral("%1:%2:%3")
                      .arg(gr.texto, TnGerentecxGrid::TextoSoma(gr.somas.value(QStringLiteral("VALOR"))))
                      .arg(gr.registros.size());
    EXPECT_EQ(grupos, QStringList({":30,03:1", "MAQ:200,27:2", "VEI:1.000,10:1"}));
    EXPECT_EQ(TnGerentecxGrid::TextoSoma(g.Soma(QStringLiteral("VALOR"))), QStringLiteral("1.230,40"));
    // The filter ignores case too. The records it leaves keep their data set numbers, 2 and 4, and
    // are not renumbered from 1.
    g.SetFiltroTexto(QStringLiteral("maq"));
    EXPECT_EQ(g.Registros(), QList<int>({2, 4}));
    EXPECT_EQ(TnGerentecxGrid::TextoSoma(g.Soma(QStringLiteral("VALOR"))), QStringLiteral("200,27"));
    ASSERT_EQ(g.Grupos().size(), 1);
    EXPECT_EQ(bens.RecNo(), 2);
}

TEST_F(GerentecxGridTest, DetalhesCasamAsChavesDoRegistroDeCima) {
    TnGerentecxGrid g(QStringLiteral("Bens"), &bens);
    g.AdicionarDetalhe(QStringLiteral("ViewnDatasourceDoc"), &docs, {QStringLiteral("CODIGOBEM")}, {QStringLiteral("codigobem")});
    // The last argument names the parent level, so items hang from documents and not from assets.
    // Two key fields are needed because SEQ starts again at 1 for each asset.
    g.AdicionarDetalhe(QStringLiteral("ViewnDatasourceItem"), &itens, {QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")},
                       {QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")}, QStringLiteral("viewndatasourcedoc"));
    TnNivelDetalhe* doc = g.Detalhe(QStringLiteral("VIEWNDATASOURCEDOC"));
    ASSERT_NE(doc, nullptr);
    // An unnamed parent stands for the main rows. The item level must not show up here, since it
    // was added under doc.
    EXPECT_EQ(g.Subniveis(QString()), QList<TnNivelDetalhe*>({doc}));
    ASSERT_EQ(g.Subniveis(doc->nome).size(), 1);
    TnNivelDetalhe& item = *g.Subniveis(doc->nome).first();
    // Values as read, and a typed value given by hand, find the same rows.
    EXPECT_EQ(g.LinhasDetalhe(*doc, TnGerentecxGrid::Valores(bens, 1, doc->camposMestre)), QList<int>({1, 2}));
    EXPECT_EQ(g.LinhasDetalhe(*doc, {QVariant(qlonglong(4))}), QList<int>({3}));
    EXPECT_TRUE(g.LinhasDetalhe(*doc, {2}).isEmpty());
    // Record 2 of docs is asset 1, SEQ 2, and the first two records of itens carry that pair.
    const QList<int> doisCampos = g.LinhasDetalhe(item, TnGerentecxGrid::Valores(docs, 2, item.camposMestre));
    EXPECT_EQ(doisCampos, QList<int>({1, 2}));
    EXPECT_EQ(TnGerentecxGrid::Textos(itens, doisCampos.at(0), {QStringLiteral("ITEM")}), QStringList({"Pneu"}));
    // Record 1 of docs is asset 1, SEQ 1. Items exist for asset 1 and for SEQ 1, but not for the
    // pair, so a match on one field alone would wrongly return rows.
    EXPECT_TRUE(g.LinhasDetalhe(item, TnGerentecxGrid::Valores(docs, 1, item.camposMestre)).isEmpty());
    EXPECT_EQ(bens.RecNo(), 2);
    EXPECT_EQ(docs.RecNo(), 1);
}

TEST_F(GerentecxGridTest, LayoutSobreviveAEstruturaMudadaEOcultasFicamNoLugar) {
    {
        TnGerentecxGrid g(QStringLiteral("Bens"), &bens);
        g.SetUsuario(QStringLiteral("ana"));
        g.SetColunaOculta(QStringLiteral("GRUPO"), true);
        // Only the shown columns are listed. They fill the places of shown columns in CODIGOBEM,
        // GRUPO, VALOR, that is the first and third, while the hidden GRUPO keeps the second.
        g.SetOrdemVisiveis({QStringLiteral("VALOR"), QStringLiteral("CODIGOBEM")});
        EXPECT_EQ(g.todasColunas(), QStringList({"VALOR", "GRUPO", "CODIGOBEM"}));
        g.SetOrdemVisiveis({QStringLiteral("VALOR")});  // not the shown columns: ignored
        EXPECT_EQ(g.colunas(), QStringList({"VALOR", "CODIGOBEM"}));
        g.SetLargura(QStringLiteral("VALOR"), 90);
        g.SetAgrupamento(QStringLiteral("GRUPO"));
        g.GravarCfg();
    }
    // The query lost GRUPO and gained DATA: the saved order keeps what still exists, new fields go last.
    TnClientDataSet outra;
    outra.AbrirSQL(db(), QStringLiteral("SELECT CODIGOBEM, VALOR, CODIGOBEM AS DATA FROM BEMGRADE"));
    TnGerentecxGrid g(QStringLiteral("Bens"), &outra);
    g.SetUsuario(QStringLiteral("ana"));
    // The user and the grid name are the same as when saving. The stored order VALOR, GRUPO,
    // CODIGOBEM loses GRUPO, and DATA is added at the end.
    g.CarregarCfg();
    EXPECT_EQ(g.colunas(), QStringList({"VALOR", "CODIGOBEM", "DATA"}));
    EXPECT_EQ(g.Largura(QStringLiteral("valor")), 90);
    EXPECT_TRUE(g.agrupamento().isEmpty());  // grouping is not allowed on this grid
    // The option is consulted while loading, so the layout has to be loaded again after it is
    // switched on. The stored grouping comes back even though outra has no GRUPO.
    g.opcoes.agrupar = true;
    g.CarregarCfg();
    EXPECT_EQ(g.agrupamento(), QStringLiteral("GRUPO"));
    EXPECT_TRUE(g.Grupos().isEmpty());  // by a field the data set no longer has
}

}  // namespace
