// The audit's screen offscreen: the process opens in its own form, the first run builds one tab per
// audit, a rerun binds the same tabs again, the ticked audits choose the visible tabs, title rows are
// drawn apart, and "Abrir" opens the register behind a finding (the main window on that very row).
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "dm/DMClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmMain.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/nRukFPAuditoriaPatrimonial.h"
#include "menu/Menu.h"
#include "movements/AuditoriaFixture.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "support/Fotos.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

namespace {

// Checks what the audit screen shows and which register each finding leads to, on data altered so
// that there are findings. SetUp puts a recorder in place of the menu's opening handler, so
// triggering an action on the form leaves a class name and key values in abertos instead of
// opening a screen. Tabs exist only after the parameter screen has run, so the tests of the audit
// form call executar() before they touch a grid. The last test leaves that form aside and sends an
// opening action to a real main window.
struct Aberto {
    QString classe;
    QList<QPair<QString, QVariant>> valores;
};

class AuditoriaTela : public AuditoriaTest {
protected:
    // The base setup goes first because the statements after it change rows that must already be
    // there.
    void SetUp() override {
        AuditoriaTest::SetUp();
        // Asset 2 has no cost centre; account 1101's table posts to a synthetic account too.
        sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = NULL WHERE CODIGOBEM = 2"));
        linha(1101, 2, QStringLiteral("LF"), 1100);
        // The handler captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty one. ASSERT_NE inside the lambda leaves just the lambda: an action of another
        // type fails the test and is not recorded.
        Menu::SetAbrirAcao([this](TnAction& a) {
            auto* abrir = dynamic_cast<TnActionAbrir*>(&a);
            ASSERT_NE(abrir, nullptr);
            // Class and values are copied, so a later opening that reuses the same action cannot
            // change what was recorded.
            abertos.append({abrir->classeAbrir, abrir->valoresAbertura});
        });
    }
    void TearDown() override {
        Menu::SetAbrirAcao({});
        AuditoriaTest::TearDown();
    }
    // The audit's screen as the main window opens it, company 1 and every audit ticked.
    std::unique_ptr<QWidget> abrirTela() {
        TnDM* dm = CriarDMNovo(QStringLiteral("TnRukDPAuditoriaPatrimonial"));
        auto* p = qobject_cast<TnDMPowerParam*>(dm);
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
        // returns void.
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        // Audit keys are joined with semicolons; these six give the six tabs, in the same order.
        p->Param(QStringLiteral("pAuditoria")).SetAsString(QStringLiteral("2;3;5;6;7;8"));
        return std::unique_ptr<QWidget>(Telas::criarTela(dm, nullptr));
    }
    // Brings the grid's tab to the front before choosing the row, since the form has a single
    // opening action for all its tabs. Rows count from 0. A failed ASSERT here returns from the
    // helper, not from the calling test.
    static void selecionar(TnRukFPAuditoriaPatrimonial& f, const QString& chave, int linha) {
        TnGradeDados* g = f.grade(chave);
        ASSERT_NE(g, nullptr);
        f.abas()->setCurrentWidget(g);
        g->setCurrentIndex(g->modelo()->index(linha, 0));
    }
    QList<Aberto> abertos;
};

TEST_F(AuditoriaTela, FirstRunBuildsATabPerAuditAndASecondRunRebindsThem) {
    const auto tela = abrirTela();
    auto* form = qobject_cast<TnRukFPAuditoriaPatrimonial*>(tela.get());
    ASSERT_NE(form, nullptr);
    // No tab is built until the first run.
    EXPECT_EQ(form->abas()->count(), 0);
    ASSERT_TRUE(form->telaParametros()->executar());

    QStringList titulos, nomes;
    for (int i = 0; i < form->abas()->count(); ++i) {
        titulos << form->abas()->tabText(i);
        nomes << form->abas()->widget(i)->objectName();
        EXPECT_TRUE(form->abas()->isTabVisible(i));
    }
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Alocação Por Centro de Custo"), QStringLiteral("Alocação Por Local Físico"),
                                    QStringLiteral("Saldos Anteriores"), QStringLiteral("Contas Contábeis Débito Encargo no Bem"),
                                    QStringLiteral("Documentos Fiscais Compra"), QStringLiteral("Contas Contábeis dos Lançamentos")}));
    // Object names are the titles without accents and spaces: "Alocação Por Centro de Custo"
    // becomes "AlocacaoPorCentrodeCusto".
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("AlocacaoPorCentrodeCusto"), QStringLiteral("AlocacaoPorLocalFisico"),
                                  QStringLiteral("SaldosAnteriores"), QStringLiteral("ContasContabeisDebitoEncargonoBem"),
                                  QStringLiteral("DocumentosFiscaisCompra"), QStringLiteral("ContasContabeisdosLancamentos")}));

    TnGradeDados* cc = form->grade(QStringLiteral("cdsCentroCusto"));
    ASSERT_NE(cc, nullptr);
    const TnModeloDataSet& m = *cc->modelo();
    // Row 0 is the title and row 1 the finding for asset 2, whose cost centre SetUp cleared.
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 2);  // keys and the title flag stay hidden
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cadastro"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição da Auditoria"));
    EXPECT_TRUE(m.data(m.index(0, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.data(m.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));
    // An invalid value leaves the view's own background, so an ordinary row is not painted at all.
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("Alocação"));
    EXPECT_EQ(form->grade(QStringLiteral("cdsSaldoAnterior"))->modelo()->rowCount(), 0);  // an empty set still has its tab

    QTemporaryDir fotos;
    SalvarFoto(*form, QDir(fotos.path()), QStringLiteral("audit"), {1100, 700});

    // A rerun that built or appended instead of binding again would give 12 tabs or 4 rows here.
    // Comparing with the pointer kept in cc also proves that the grid is the same object, not a
    // replacement.
    ASSERT_TRUE(form->telaParametros()->executar());
    EXPECT_EQ(form->abas()->count(), 6);
    EXPECT_EQ(form->grade(QStringLiteral("cdsCentroCusto")), cc);
    EXPECT_EQ(cc->modelo()->rowCount(), 2);
}

TEST_F(AuditoriaTela, OnlyTheTickedAuditsKeepTheirTabs) {
    const auto tela = abrirTela();
    auto* form = qobject_cast<TnRukFPAuditoriaPatrimonial*>(tela.get());
    ASSERT_NE(form, nullptr);
    // Goes through the parameter's editor, as typing would, and replaces the full list set by
    // abrirTela before the run reads it.
    TnEditorParametro* auditoria = form->telaParametros()->painel()->editor(QStringLiteral("pAuditoria"));
    ASSERT_NE(auditoria, nullptr);
    auditoria->setTexto(QStringLiteral("5;8"));
    ASSERT_TRUE(form->telaParametros()->executar());
    QStringList visiveis;
    // Unticked audits keep their place in the tab widget but hidden, so visibility has to be asked
    // tab by tab. Key 5 leaves "Saldos Anteriores" and key 8 "Contas Contábeis dos Lançamentos".
    for (int i = 0; i < form->abas()->count(); ++i)
        if (form->abas()->isTabVisible(i))
            visiveis << form->abas()->tabText(i);
    EXPECT_EQ(visiveis, (QStringList{QStringLiteral("Saldos Anteriores"), QStringLiteral("Contas Contábeis dos Lançamentos")}));
    // The current tab must be the first visible one, although two hidden tabs stand before it.
    EXPECT_EQ(form->abas()->currentWidget(), form->grade(QStringLiteral("cdsSaldoAnterior")));
}

TEST_F(AuditoriaTela, AbrirOpensTheRegisterBehindTheFindingAndNothingOnATitle) {
    const auto tela = abrirTela();
    auto* form = qobject_cast<TnRukFPAuditoriaPatrimonial*>(tela.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->telaParametros()->executar());

    selecionar(*form, QStringLiteral("cdsCentroCusto"), 0);
    form->actAbrir()->trigger();
    EXPECT_TRUE(abertos.isEmpty());  // the title row names no asset

    selecionar(*form, QStringLiteral("cdsCentroCusto"), 1);
    form->actAbrir()->trigger();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos.at(0).classe, QStringLiteral("TnRukDMRukBem"));
    // An asset is identified by its key alone, so one value is passed: 2, the asset without a cost
    // centre.
    ASSERT_EQ(abertos.at(0).valores.size(), 1);
    EXPECT_EQ(abertos.at(0).valores.at(0).first, QStringLiteral("CodigoBem"));
    EXPECT_EQ(abertos.at(0).valores.at(0).second.toLongLong(), 2);

    selecionar(*form, QStringLiteral("cdsContasCtbEncargo"), 1);
    TnGradeDados* g = form->grade(QStringLiteral("cdsContasCtbEncargo"));
    // Emitting the grid's signal takes the double-click path, which must open the register just as
    // the action does.
    emit g->doubleClicked(g->currentIndex());
    // abertos keeps growing through the test, so this opening is the second entry, at index 1.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos.at(1).classe, QStringLiteral("TnRukDMRUKTABELACTB"));
    // This finding leads to the account's table, whose key has two parts in this order: company 1,
    // account 1101.
    ASSERT_EQ(abertos.at(1).valores.size(), 2);
    EXPECT_EQ(abertos.at(1).valores.at(0).second.toInt(), 1);
    EXPECT_EQ(abertos.at(1).valores.at(1).second.toLongLong(), 1101);
}

TEST_F(AuditoriaTela, TheMainWindowOpensARegisterOpeningActionOnItsRow) {
    TnActionAbrir abrir(QStringLiteral("nActRukBem"), TnActionAbrir::Tipo::Cadastro, QStringLiteral("TnRukDMRukBem"));
    TnFrmMain janela;  // goes first: its screens hold the action
    janela.construirMenu({Modulo::Patrimonio}, {QStringLiteral("TnRukDMRUKBEM")});
    abrir.SetControlaDireito(false);
    abrir.SetCampos(QStringLiteral("CodigoBem"), QStringLiteral("CodigoBem"));
    // The row spells the field CODIGOBEM while the action names it CodigoBem, so the two must
    // match whatever the letter case for asset 2 to be found.
    abrir.valoresAbertura = abrir.valores({{QStringLiteral("CODIGOBEM"), grande(2)}});
    // Runs after the window is built, so the action reaches the window and not the recorder set in
    // SetUp.
    Menu::ExecutarAction(abrir);
    ASSERT_EQ(janela.abas()->count(), 1);
    auto* cadastro = janela.abas()->widget(0)->findChild<TnDMClientDataSet*>();
    ASSERT_NE(cadastro, nullptr);
    // Opening the register is not enough: it must also stand on asset 2.
    EXPECT_EQ(cadastro->nClientDataSet().FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), 2);
}

}  // namespace
