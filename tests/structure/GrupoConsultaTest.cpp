// The groups' query: classification, marker and description in one column, kept right when the
// register stores a row.
#include "fields/Definicao.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "structure/EstruturaFixture.h"
#include "structure/nRukDCRukGrupo.h"
#include "structure/nRukDMRukGrupo.h"

namespace {

// Reads the groups' query first over rows written straight to the table, then again after the
// register changes one of them. The fixture stores a title (type 1) and a row below it (type 2)
// for company 1, so both forms of the combined description appear. The query stays open while the
// register posts, so a changed text can only have come from the query following the register. The
// menu test needs no rows and runs without the fixture.
class GrupoConsulta : public EstruturaTest {
protected:
    void SetUp() override {
        EstruturaTest::SetUp();
        mascarasGrupo(1, {QStringLiteral("9.99")});
        for (auto [codigo, tipo, classif, descr] : {std::tuple{1, 1, "1", "Veículos"}, std::tuple{2, 2, "1.01", "Caminhões"}})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKGRUPO (CODIGOEMPRESA, CODIGOGRUPO, TIPO, CLASSIFICACAO, DESCRICAO) "
                                                  "VALUES (1, :g, :t, :c, :d)"),
                                   {{QStringLiteral("g"), codigo},
                                    {QStringLiteral("t"), tipo},
                                    {QStringLiteral("c"), QString::fromUtf8(classif)},
                                    {QStringLiteral("d"), QString::fromUtf8(descr)}});
    }
    void TearDown() override {
        // CriarDM hands the test an instance that the test does not delete, so it is destroyed
        // here, also after a failed assertion, and before the base fixture takes down what it set
        // up.
        DestruirDMDefinitivo(QStringLiteral("TnRukDCRukGrupo"));
        EstruturaTest::TearDown();
    }
};

TEST_F(GrupoConsulta, RowsShowTheMarkerAndTheTypeLetterAndFollowTheRegister) {
    auto* consulta = qobject_cast<TnRukDCRukGrupo*>(CriarDM(QStringLiteral("nRukDCRukGrupo")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    consulta->AntesConfigurar(nullptr);
    TnClientDataSet& q = consulta->nClientDataSet();
    ASSERT_EQ(q.RecordCount(), 2);
    struct Linha {
        int grupo;
        const char* texto;
        const char* tipo;
    };
    for (const Linha& l : {Linha{1, "1   Veículos", "S"}, Linha{2, "1.01 . Caminhões", ""}}) {
        SCOPED_TRACE(l.grupo);
        ASSERT_TRUE(q.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"), {1, l.grupo}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QString::fromUtf8(l.texto));
        // What the grid shows for the type: the label of its value.
        const TnField& tipo = q.FieldByName(QStringLiteral("TIPO"));
        ASSERT_NE(tipo.definicao(), nullptr);
        // The "?" keeps a value without a label apart from a blank label: type 2 must have a label
        // that trims to nothing, and a missing one would fail here.
        EXPECT_EQ(tipo.definicao()->RotuloDoValor(tipo.AsString()).value_or(QStringLiteral("?")).trimmed(), QString::fromUtf8(l.tipo));
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).DisplayLabel(), QStringLiteral("Classificação / Descrição"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO")).DisplayLabel(), QStringLiteral("S/A"));
    EXPECT_FALSE(q.FieldByName(QStringLiteral("CLASSIFICACAO")).Visible());
    EXPECT_FALSE(q.FieldByName(QStringLiteral("CODIGOEMPRESA")).Visible());

    // q is neither closed nor reopened from here on. The Locate further down goes back to row 2 in
    // the same dataset.
    TnRukDMRukGrupo dm;
    dm.Abrir();
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"), {1, 2}));
    dm.nClientDataSet().Edit();
    dm.nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Carretas"));
    dm.nClientDataSet().Post();
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"), {1, 2}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("1.01  .  Carretas"));
}

TEST(GrupoConsultaMenu, OneActionForTheAssetOrTheFiscalModuleWithoutMenuItem) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDCRukGrupo")));
    ASSERT_TRUE(dm);
    TnActionList acoes;
    dm->GerarPrincAction(acoes, {}, {12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDCRukGrupo"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\30 Grupos"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Grupo/Família"));
    EXPECT_FALSE(acoes.at(0).criarMenu);
    EXPECT_FALSE(acoes.at(0).controlaDireito);
    // Module 4 gets a fresh list, so its count of one does not include the action produced for
    // module 12.
    TnActionList fiscal;
    dm->GerarPrincAction(fiscal, {}, {4});
    EXPECT_EQ(fiscal.count(), 1);
}

}  // namespace
