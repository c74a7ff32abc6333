// The asset register on its real screen, offscreen: the detail tabs of an asset with an allocation,
// a purchase document and a 48-month PIS/COFINS credit rule, the group tab that comes and goes with
// the asset's group, the situation label and the tool buttons.
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/GradeDados.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/BemCompleto.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Checks that the asset screen's tabs and rows follow the current asset, and that saving a credit
// rule on the screen produces its instalments. Both tests write their assets first, then build the
// register module, wrap it in a screen and make the screen its parent, so that destroying the
// screen destroys the module too. Detail screens are found by tab title, and the instalments sit
// one level deeper, under the credit screen. The text helper joins the tab titles so that titles
// and order are compared in one go.
QString abas(const QTabWidget& t) {
    QStringList l;
    for (int i = 0; i < t.count(); ++i)
        l << t.tabText(i);
    return l.join(QStringLiteral(" | "));
}

// A missing screen gives -1, which keeps "no such tab" apart from "a tab with no rows", which
// gives 0.
int linhas(TnTelaCadastro* t) { return t ? t->grade()->modelo()->rowCount() : -1; }

class BemTelaGui : public EmpresaSessaoTest {
protected:
    void SetUp() override { EmpresaSessaoTest::SetUp(); }
    // The Ruk settings and the session are shared beyond one test, so both are reset here;
    // otherwise the group control switched on by one test would carry over to the next.
    void TearDown() override {
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Switches group control on and creates group 1 with a single detail, "Número de série". The
    // settings are cleared last, so that the next reader picks up the new state; call this before
    // building the register.
    void usarGrupos() {
        ligarControleGrupo();
        criarGrupo(1, QStringLiteral("Máquinas"), {QStringLiteral("Número de série|DICTEXTO")});
        ControleRuk().Limpar();
    }
    QTemporaryDir m_fotos;
};

TEST_F(BemTelaGui, AssetWithDocumentAndCreditRuleShowsEveryTabOnItsRows) {
    usarGrupos();
    // The lathe has the document, the credit rule and group 1; the table has none of them, so
    // moving between the two shows what the tabs do.
    const BemCompleto torno = criarBemCompleto(1, QStringLiteral("Torno CNC"), true, 1);
    const BemCompleto mesa = criarBemCompleto(2, QStringLiteral("Mesa de reunião"), false);
    auto* dm = new TnRukDMRUKBEM;
    // A QPointer turns null when its object is deleted, which is how the end of the test sees that
    // the screen took the module with it.
    QPointer<TnDM> vivo(dm);
    auto tela = std::make_unique<TnTelaCadastro>(*dm, nullptr);
    // From here the screen owns the module, so dm must not be deleted by hand.
    dm->setParent(tela.get());
    tela->show();
    QApplication::processEvents();
    ASSERT_TRUE(dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(torno.codigoBem)}));

    QStringList esperadas{QStringLiteral("Bem"),
                          QStringLiteral("Conta Contábil (&2)"),
                          QStringLiteral("Configuração (&3)"),
                          QStringLiteral("Crédito Pis/Cofins (&4)"),
                          QStringLiteral("Documentos Fiscais (&5)"),
                          QStringLiteral("Detalhes do Grupo/Família (&6)")};
    // The configuration tab depends on its class being registered, so it is expected only then.
    if (!nClasseRegistrada(QStringLiteral("TnRukDMRUKCFGBEM")))
        esperadas.removeAll(QStringLiteral("Configuração (&3)"));
    EXPECT_EQ(abas(*tela->paginas()), esperadas.join(QStringLiteral(" | ")));
    EXPECT_EQ(linhas(tela->telaDetalhe(QStringLiteral("Conta Contábil"))), 1);
    EXPECT_EQ(linhas(tela->telaDetalhe(QStringLiteral("Documentos Fiscais"))), 1);
    TnTelaCadastro* creditos = tela->telaDetalhe(QStringLiteral("Crédito Pis/Cofins"));
    ASSERT_NE(creditos, nullptr);
    EXPECT_EQ(linhas(creditos), 1);
    // Asked of the credit screen and not of the main one, because the instalments are a detail of
    // a detail.
    TnTelaCadastro* parcelas = creditos->telaDetalhe(QStringLiteral("Detalhamento dos Créditos"));
    ASSERT_NE(parcelas, nullptr);
    EXPECT_EQ(linhas(parcelas), 48);
    TnTelaCadastro* grupo = tela->telaDetalhe(QStringLiteral("Detalhes do Grupo/Família"));
    ASSERT_NE(grupo, nullptr);
    // isVisibleTo asks whether the grid would show if its page did, so the answer does not depend
    // on which tab is in front. The group page shows its fields without a grid.
    EXPECT_FALSE(grupo->grade()->isVisibleTo(grupo));
    // DETALHE1 is the control for the group's first detail, the serial number created in
    // usarGrupos.
    EXPECT_NE(grupo->controle(QStringLiteral("DETALHE1")), nullptr);

    for (const char* b : {"Duplicar Bem", "Encargos do Bem", "Baixas do Bem", "Transferências do Bem"})
        EXPECT_NE(tela->botao(QString::fromUtf8(b)), nullptr) << b;
    auto* situacao = tela->findChild<QLabel*>(QStringLiteral("FLblInfo"));
    ASSERT_NE(situacao, nullptr);
    EXPECT_TRUE(situacao->text().isEmpty());  // an active asset

    const int indice = tela->paginas()->indexOf(creditos);
    // Both levels of tabs are brought forward, so the picture shows the instalments.
    tela->paginas()->setCurrentIndex(indice);
    creditos->paginas()->setCurrentWidget(parcelas);
    SalvarFoto(*tela, QDir(m_fotos.path()), QStringLiteral("asset-register"), {1200, 820});

    // Another asset: its own (empty) rows, and no group tab without a group.
    ASSERT_TRUE(dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(mesa.codigoBem)}));
    EXPECT_EQ(linhas(tela->telaDetalhe(QStringLiteral("Conta Contábil"))), 0);
    // The credit screen found earlier stays in use and now shows the new asset's rows, while the
    // group screen can no longer be found; grupo is not used past this point.
    EXPECT_EQ(linhas(creditos), 0);
    EXPECT_EQ(tela->telaDetalhe(QStringLiteral("Detalhes do Grupo/Família")), nullptr);
    EXPECT_FALSE(abas(*tela->paginas()).contains(QStringLiteral("Detalhes do Grupo/Família (&6)")));

    // A query whose library is not loaded says so.
    if (!nClasseRegistrada(QStringLiteral("TnRukDPConsultaEncargosBem"))) {
        tela->botao(QStringLiteral("Encargos do Bem"))->trigger();
        ASSERT_FALSE(dialogos.mensagens().isEmpty());
        EXPECT_EQ(dialogos.mensagens().last(), QStringLiteral("Consulta dos Encargos do bem não disponível."));
    }

    // Collected before the screen goes, since afterwards the register can no longer be asked for
    // its details.
    QList<QPointer<TnDMClientDataSet>> detalhes = dm->DetalhesBem();
    ASSERT_FALSE(detalhes.isEmpty());
    tela.reset();  // the screen takes the register and its details with it
    EXPECT_TRUE(vivo.isNull());
    for (const auto& d : detalhes)
        EXPECT_TRUE(d.isNull());
}

// The demonstration's step: a 48-month rule typed on the credit tab shows its instalments under it.
TEST_F(BemTelaGui, TypingA48MonthRuleOnTheCreditTabShowsItsInstalments) {
    const BemCompleto bem = criarBemCompleto(1, QStringLiteral("Torno CNC"), false);
    // The asset is created without its extra rows, so its allocation is written here, before the
    // register is built and reads it.
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem.codigoBem)
        .SetCodigoEstab(1)
        .SetContaCtb(10)
        .SetDataInicial(QDate(2024, 3, 10))
        .SetQuantidade(1)
        .SetValor(12000)
        .ExecSQL();
    auto* dm = new TnRukDMRUKBEM;
    auto tela = std::make_unique<TnTelaCadastro>(*dm, nullptr);
    dm->setParent(tela.get());
    tela->show();
    QApplication::processEvents();
    TnTelaCadastro* creditos = tela->telaDetalhe(QStringLiteral("Crédito Pis/Cofins"));
    ASSERT_NE(creditos, nullptr);
    TnTelaCadastro* parcelas = creditos->telaDetalhe(QStringLiteral("Detalhamento dos Créditos"));
    ASSERT_NE(parcelas, nullptr);
    EXPECT_EQ(linhas(parcelas), 0);

    ASSERT_TRUE(creditos->incluir());
    TnDMClientDataSet& regras = creditos->modulo();
    TnClientDataSet& ds = regras.nClientDataSet();
    ds.FieldByName(QStringLiteral("TIPODACONCREDITO")).SetAsInteger(4);
    // Values written straight to the dataset do not move the focus, so the enter and leave calls
    // are made by hand. The type and the start date must be in place before DATAFINAL is entered,
    // because its suggestion is worked out from them.
    regras.CampoEntrar(QStringLiteral("DATAINICIAL"));
    ds.FieldByName(QStringLiteral("DATAINICIAL")).SetAsDate(QDate(2024, 3, 1));
    regras.CampoSair(QStringLiteral("DATAINICIAL"));
    regras.CampoEntrar(QStringLiteral("DATAFINAL"));  // suggested from the type
    regras.CampoSair(QStringLiteral("DATAFINAL"));
    for (const char* c : {"VALOROPERACAO", "BASECALCULO"})
        ds.FieldByName(QString::fromLatin1(c)).SetAsFloat(12000);
    for (const char* c : {"CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"})
        ds.FieldByName(QString::fromLatin1(c)).SetAsInteger(50);
    // The fields were filled behind the controls, so the screen is brought up to date before it
    // saves.
    creditos->atualizar();
    ASSERT_TRUE(creditos->gravar()) << dialogos.mensagens().join(u'\n').toStdString();
    // 48 months from 1 March 2024 reach 1 March 2028, and the rule ends the day before: 29
    // February, as 2028 is a leap year.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DATAFINAL")).AsDate(), QDate(2028, 2, 29));
    EXPECT_EQ(linhas(parcelas), 48);
    // Counted in the table as well, to prove that the 48 rows were stored for this asset and are
    // not just on the screen.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKCREDITODACON"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem.codigoBem)}})
                  .toInt(),
              48);
}

}  // namespace
