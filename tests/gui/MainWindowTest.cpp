// The main window over sample classes: menus from the registered actions (paths, order, shortcuts,
// separators), the rights check, screens in tabs, the register-screen hook, toolbar and status bar.
#include "gui/Imagem.h"

#include "app/Inicio.h"
#include "gui/FrmMain.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "process/Dialogos.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"
#include "support/DbFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

namespace {

// Stands for a register module. It derives from TnDM and not from TnDMPowerParam, so its screen
// comes from the factory given to Telas::registrarFabrica; with no factory set, the tab holds a
// label saying so.
class TnTstDMBemTela : public TnDM {
public:
    explicit TnTstDMBemTela(QObject* owner) : TnDM(owner) {}
    int PegarTipoObjeto() override { return 1; }
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        // No action name is set here, yet the tests look this action up as actTnTstDMBemTela, so
        // NovaAction has to build that name from the class name.
        TnAction& a = acoes.NovaAction(QStringLiteral("TnTstDMBemTela"));
        // A backslash splits the category into nested menus. The leading number gives the order
        // and is dropped from the title, so this path shows as Cadastros, then Bem.
        a.category = QStringLiteral("01 Cadastros\\Bem");
        // The ampersand marks a mnemonic; the menu test expects the plain text "Bens".
        a.caption = QStringLiteral("&Bens");
        a.index = 1;
        // The modifiers are written in the opposite order to the one the test compares with.
        // QKeySequence treats both spellings as the same shortcut.
        a.SetShortCut(QStringLiteral("Shift+Ctrl+B"));
        a.onExecute = handler;
    }
};

// One class with two menu actions. Being a TnDMPowerParam, it opens in the parameter screen,
// without the screen factory.
class TnTstDPBaixaTela : public TnDMPowerParam {
public:
    explicit TnTstDPBaixaTela(QObject* owner) : TnDMPowerParam(owner) {
        nkxPowerParam()->Add(QStringLiteral("pData"), QStringLiteral("Data da baixa")).dicionario = QStringLiteral("DICDATA");
    }
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        // A true separador puts the line before its own action, so the menu reads Baixar Bem,
        // separator, Cancelar Baixa.
        for (const auto& [caption, indice, separador] :
             {std::tuple{QStringLiteral("Baixar Bem"), 2, false}, std::tuple{QStringLiteral("Cancelar Baixa"), 3, true}}) {
            TnAction& a = acoes.Add(std::make_unique<TnAction>(QStringLiteral("TnTstDPBaixaTela")));
            // Both actions share one class, so the names must differ for acao() to tell them
            // apart: index 2 gives actTnTstDPBaixaTela and index 3 gives the same name ending in
            // Canc. Rights are granted by this name as well.
            a.name = QStringLiteral("actTnTstDPBaixaTela") + (indice == 3 ? QStringLiteral("Canc") : QString());
            a.nomeClasse = QStringLiteral("TnTstDPBaixaTela");
            // The path ends in a backslash on purpose: the tests find this menu both with and
            // without it, so the ending must not create an extra unnamed level.
            a.category = QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\07 Baixas\\");
            a.caption = caption;
            a.index = indice;
            a.separador = separador;
            a.onExecute = handler;
        }
    }
};

// A class whose menu group sorts by its number: "100" after "99".
class TnTstDMOrdemTela : public TnDM {
public:
    explicit TnTstDMOrdemTela(QObject* owner) : TnDM(owner) {}
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        // The groups are added in the wrong order, and a text sort would keep them wrong because
        // "1" comes before "9". The expected order can come only from comparing 99 and 100 as
        // numbers.
        for (const char* grupo : {"100 Item", "99 Exercício Social"}) {
            TnAction& a = acoes.Add(std::make_unique<TnAction>(QStringLiteral("TnTstDMOrdemTela")));
            // The first three characters, trimmed, keep the two names distinct: "100 Item" gives
            // 100, and "99 Exercício Social" gives "99 " and then 99.
            a.name = QStringLiteral("actTnTstDMOrdemTela") + QString::fromUtf8(grupo).left(3).trimmed();
            a.category = QStringLiteral("15 Utilitários\\") + QString::fromUtf8(grupo);
            a.caption = QStringLiteral("Abrir");
            a.index = 1;
            a.SetControlaDireito(false);
            a.onExecute = handler;
        }
    }
};

// These constructors run during static initialisation, so the class names are registered before a
// fixture builds its menu from them.
const nClassRegistrar<TnTstDMBemTela> regBem("TnTstDMBemTela");
const nClassRegistrar<TnTstDPBaixaTela> regBaixa("TnTstDPBaixaTela");
const nClassRegistrar<TnTstDMOrdemTela> regOrdem("TnTstDMOrdemTela");

// The names must match the registrars above. The list order is not the menu order: Baixa comes
// second here, but its 999 puts its menu last.
const QStringList kClasses{QStringLiteral("TnTstDMBemTela"), QStringLiteral("TnTstDPBaixaTela"), QStringLiteral("TnTstDMOrdemTela")};

// Builds a logged-in session and a fresh window for each test. Sessao::atual() is shared by the
// whole process, so it is reset on the way in and on the way out.
class MainWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The status bar test expects these company and establishment names, accents included.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, :pNome)"),
                               {{QStringLiteral("pNome"), QStringLiteral("Indústria Ação Ltda")}});
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 2, :pNome)"),
                               {{QStringLiteral("pNome"), QStringLiteral("Filial São Paulo")}});
        // The user gets no rights here; the tests grant them to user 1 when they need them.
        Usuarios::criar(db(), 1, QStringLiteral("João"), QStringLiteral("x"), false);
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        // Scripted dialogs record the messages, where a real message box would wait for a click
        // and hang the test.
        Sessao::atual().setDialogs(&dialogos);
        Usuarios::entrar(Sessao::atual(), db(), QStringLiteral("João"), QStringLiteral("x"));
        Inicio::definirEmpresa(Sessao::atual(), 1, 2);
        janela = std::make_unique<TnFrmMain>(QStringLiteral("Controle Patrimonial"));
        // The module set is read from the session, so the menu is built after the login and the
        // choice of company.
        janela->construirMenu(Sessao::atual().nDMPersonalizacao().modulos, kClasses);
        janela->atualizarStatus();
        janela->show();
    }
    void TearDown() override {
        // The window goes first, while the session and the database that its screens may use still
        // exist.
        janela.reset();
        // The factory outlives a test. The one set by the register-screen test captures a local
        // variable by reference, so it must be replaced before another test can call it.
        Telas::registrarFabrica({});
        // The session was given the addresses of the connection and of the dialogs, so it lets go
        // of them before the database fixture is torn down.
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    QStringList titulos(const QList<QAction*>& acoes) const {
        QStringList out;
        for (QAction* a : acoes)
            out << (a->isSeparator() ? QStringLiteral("-----") : a->text());
        return out;
    }

    DialogosRoteirizados dialogos;
    std::unique_ptr<TnFrmMain> janela;
};

TEST_F(MainWindow, MenusFollowTheCategoryPathsOrderShortcutsAndSeparators) {
    EXPECT_EQ(titulos(janela->menuBar()->actions()),
              (QStringList{QStringLiteral("Sistema"), QStringLiteral("Cadastros"), QStringLiteral("Utilitários"),
                           QStringLiteral("Antigo Patrimonial")}));  // Sistema (Sair) first: always within reach
    QMenu* bem = janela->menu(QStringLiteral("01 Cadastros\\Bem"));
    ASSERT_NE(bem, nullptr);
    EXPECT_EQ(janela->menu(QStringLiteral("Cadastros\\Bem")), bem);  // by the shown path too
    EXPECT_EQ(bem->title(), QStringLiteral("Bem"));
    QAction* bens = janela->acao(QStringLiteral("actTnTstDMBemTela"));
    ASSERT_NE(bens, nullptr);
    EXPECT_EQ(bens->text(), QStringLiteral("Bens"));
    EXPECT_EQ(bens->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    QMenu* baixas = janela->menu(QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\07 Baixas\\"));
    ASSERT_NE(baixas, nullptr);
    EXPECT_EQ(titulos(baixas->actions()),
              (QStringList{QStringLiteral("Baixar Bem"), QStringLiteral("-----"), QStringLiteral("Cancelar Baixa")}));
    QMenu* utilitarios = janela->menu(QStringLiteral("15 Utilitários"));
    ASSERT_NE(utilitarios, nullptr);
    // These are the titles of the two submenus; the "Abrir" actions sit one level below.
    EXPECT_EQ(titulos(utilitarios->actions()), (QStringList{QStringLiteral("Exercício Social"), QStringLiteral("Item")}));
    salvarImagem(*janela, nomeDoTeste());
}

TEST_F(MainWindow, TheRightsCheckRefusesAUserWithoutTheRightAndOpensWithIt) {
    janela->acao(QStringLiteral("actTnTstDPBaixaTela"))->trigger();
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("Usuário sem direito de acesso a Baixar Bem.")});
    EXPECT_EQ(janela->abas()->count(), 0);

    // The grant must work on the next trigger, with no new login and no rebuilt menu.
    Direitos::conceder(db(), 1, QStringLiteral("actTnTstDPBaixaTela"));
    janela->acao(QStringLiteral("actTnTstDPBaixaTela"))->trigger();
    ASSERT_EQ(janela->abas()->count(), 1);
    EXPECT_EQ(janela->abas()->tabText(0), QStringLiteral("Baixar Bem"));
    EXPECT_NE(qobject_cast<TnTelaPowerParam*>(janela->abas()->widget(0)), nullptr);
    // A second screen opens beside the first.
    janela->actShowForm(QStringLiteral("actTnTstDPBaixaTela"));
    EXPECT_EQ(janela->abas()->count(), 2);
    salvarImagem(*janela, nomeDoTeste());
}

TEST_F(MainWindow, RegisterModulesUseTheRegisteredScreenOrSayThereIsNone) {
    Direitos::conceder(db(), 1, QStringLiteral("actTnTstDMBemTela"));
    janela->acao(QStringLiteral("actTnTstDMBemTela"))->trigger();
    ASSERT_EQ(janela->abas()->count(), 1);
    // No factory is registered at this point, so the tab holds the fallback label.
    QLabel* rotulo = janela->abas()->widget(0)->findChild<QLabel*>();
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), QStringLiteral("Tela não disponível para TnTstDMBemTela"));

    TnDM* recebido = nullptr;
    // The lambda does not take ownership of the module, so the parent check below proves that the
    // calling code hands it to the new screen.
    Telas::registrarFabrica([&recebido](TnDM* dm, QWidget* parent) {
        recebido = dm;
        auto* w = new QLabel(QStringLiteral("Cadastro de Bens"), parent);
        w->setObjectName(QStringLiteral("telaCadastro"));
        return w;
    });
    janela->acao(QStringLiteral("actTnTstDMBemTela"))->trigger();
    ASSERT_EQ(janela->abas()->count(), 2);
    EXPECT_EQ(janela->abas()->widget(1)->objectName(), QStringLiteral("telaCadastro"));
    ASSERT_NE(recebido, nullptr);
    EXPECT_EQ(recebido->nomeClasse(), QStringLiteral("TnTstDMBemTela"));
    EXPECT_EQ(recebido->parent(), janela->abas()->widget(1));  // the screen owns its module
    // Emits the signal that the tab's close button sends.
    janela->abas()->tabCloseRequested(1);
    EXPECT_EQ(janela->abas()->count(), 1);
    // The first tab still holds its module, hence one. A module left behind by the closed tab
    // would make it two.
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("TnTstDMBemTela")), 1);
    salvarImagem(*janela, nomeDoTeste());
}

TEST_F(MainWindow, ActionsAndMenusAreEnabledAndHiddenByClassAndCaption) {
    QAction* baixar = janela->acao(QStringLiteral("actTnTstDPBaixaTela"));
    QAction* cancelar = janela->acao(QStringLiteral("actTnTstDPBaixaTelaCanc"));
    // The caption narrows the change to one of the class's two actions.
    janela->EdEnabledAction(QStringLiteral("TnTstDPBaixaTela"), QStringLiteral("Cancelar Baixa"), false);
    EXPECT_TRUE(baixar->isEnabled());
    EXPECT_FALSE(cancelar->isEnabled());
    // The class name matches in lower case too, and an empty caption reaches both actions.
    janela->EdVisibleAction(QStringLiteral("tntstdpbaixatela"), {}, false);
    EXPECT_FALSE(baixar->isVisible());
    EXPECT_FALSE(cancelar->isVisible());
    // A menu is found by its shown title here and by its numbered name two steps below.
    janela->EdEnabledMenu(QStringLiteral("Baixas"), false);
    EXPECT_FALSE(janela->menu(QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\07 Baixas"))->menuAction()->isEnabled());
    janela->EdEnabledMenu(QStringLiteral("07 Baixas"), true);
    EXPECT_TRUE(janela->menu(QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\07 Baixas"))->menuAction()->isEnabled());
}

TEST_F(MainWindow, ToolbarButtonsRunTheActionAndTheStatusBarShowsTheSession) {
    Direitos::conceder(db(), 1, QStringLiteral("actTnTstDPBaixaTela"));
    QToolButton* b = janela->CriarToolButtonMain(QStringLiteral("TnTstDPBaixaTela"), QStringLiteral("Baixar"), true,
                                                 QStringLiteral("Baixa de bens"));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Baixa de bens"));
    b->click();
    EXPECT_EQ(janela->abas()->count(), 1);
    const QString status = janela->textoStatus();
    EXPECT_TRUE(status.contains(QStringLiteral("Usuário: João"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Empresa: 1 - Indústria Ação Ltda"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Estabelecimento: 2 - Filial São Paulo"))) << status.toStdString();
    // Only the label is checked, since the database name depends on where the tests run.
    EXPECT_TRUE(status.contains(QStringLiteral("Banco: "))) << status.toStdString();
    EXPECT_LE(janela->width(), 1366);
    EXPECT_LE(janela->height(), 768);
    salvarImagem(*janela, nomeDoTeste());
}

TEST_F(MainWindow, ShowFormModalOpensTheScreenInADialog) {
    // ShowFormModal blocks until the dialog closes, so the checks are queued first and run inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == u"dlgTnTstDPBaixaTela") {
                EXPECT_NE(d->findChild<TnTelaPowerParam*>(), nullptr);
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Baixar Bem"));
                // Ends the modal loop; without it the test would hang. The EXPECT checks above do
                // not return on failure, so this line is still reached.
                d->accept();
            }
    });
    EXPECT_EQ(janela->ShowFormModal(QStringLiteral("TnTstDPBaixaTela")), int(QDialog::Accepted));
}

}  // namespace
