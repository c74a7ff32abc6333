// The main menu of the real window: at 1280 px every top menu, "Sistema" with Sair first, fits the bar
// without the overflow arrow; the reports that have no menu item of their own and the ledgers open
// their parameter screens in a tab when clicked through the menu bar.
#include "desktop/DesktopFixture.h"
#include "gui/FrmPowerParam.h"
#include "process/DMPower.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using MenuPrincipal = DesktopTest;

TEST_F(MenuPrincipal, AtTheWindowsWidthEveryTopMenuFitsWithSistemaFirst) {
    // The fit is only meaningful at the width SetUp asks for, so a window of another size ends the
    // test here.
    ASSERT_EQ(janela().width(), 1280);
    QMenuBar* barra = janela().menuBar();
    QApplication::processEvents();
    const QList<QAction*> topo = barra->actions();
    ASSERT_FALSE(topo.isEmpty());
    // Compared with the raw caption, so an accelerator mark in it would fail.
    EXPECT_EQ(topo.front()->text(), QStringLiteral("Sistema"));
    ASSERT_NE(topo.front()->menu(), nullptr);
    // Looks among the objects the menu owns, by object name and not by caption.
    EXPECT_NE(topo.front()->menu()->findChild<QAction*>(QStringLiteral("actSair")), nullptr);
    QStringList nomes;
    for (QAction* a : topo) {
        nomes << a->text();
        const QRect r = barra->actionGeometry(a);
        // The item's rectangle must lie wholly inside the bar; one cut off at the right edge
        // fails.
        EXPECT_TRUE(r.isValid() && barra->rect().contains(r)) << a->text().toStdString() << " is outside the bar";
    }
    // Qt's overflow arrow of the menu bar.
    const auto* seta = barra->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    // Passes when the button doesn't exist or is hidden. The captions are printed on failure to
    // show what had to fit.
    EXPECT_TRUE(!seta || !seta->isVisible()) << nomes.join(u' ').toStdString();
    // removeDuplicates returns how many captions it dropped, so 0 means that no two top menus
    // share a name. It changes the list, hence its place after the last use.
    EXPECT_EQ(nomes.removeDuplicates(), 0);
}

// The open menus on top of the window, as a person sees them (a menu is a window of its own).
void fotoComMenus(QWidget& janela, const QString& arquivo, const std::function<void(const QString&, QWidget*)>& salvar) {
    // Grabbing the window leaves out its open menus, so each visible one is painted over the
    // picture. With the window's corner at (100, 50) on screen and a menu at (110, 80), the menu
    // is drawn at (10, 30).
    QPixmap p = janela.grab();
    QPainter pintor(&p);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            pintor.drawPixmap(janela.mapFromGlobal(m->mapToGlobal(QPoint(0, 0))), m->grab());
    // The painter must let go of the pixmap before the label takes it.
    pintor.end();
    // `salvar` accepts a widget, so the finished picture is wrapped in a label of exactly its
    // size, which is never shown.
    QLabel quadro;
    quadro.setPixmap(p);
    quadro.resize(p.size());
    salvar(arquivo, &quadro);
}

TEST_F(MenuPrincipal, PictureOfTheMergedRegistersMenuOpen) {
    QMenuBar* barra = janela().menuBar();
    QAction* cadastros = nullptr;
    for (QAction* a : barra->actions())
        if (a->text() == u"Cadastros")
            cadastros = a;
    ASSERT_NE(cadastros, nullptr);
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(cadastros).center());
    QMenu* menu = cadastros->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList itens;
    // Separators become "-----" so that the joined text checks their position along with the
    // captions and their order.
    for (QAction* a : menu->actions())
        itens << (a->isSeparator() ? QStringLiteral("-----") : a->text());
    // "00 Cadastros\Bem" ahead of the groups of "01 Cadastros", apart from them.
    EXPECT_EQ(itens.join(u'|'), QStringLiteral("Bem|-----|Contabilização|Local Físico|Grupos|Documento Fiscal"));
    QAction* bem = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"Bem")
            bem = a;
    ASSERT_NE(bem, nullptr);
    // Opens the submenu by keyboard, without waiting for the hover delay; the wait below still
    // allows it a second.
    menu->setActiveAction(bem);
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([bem] { return bem->menu()->isVisible(); }, 1000));
    fotoComMenus(janela(), QStringLiteral("menu-cadastros"), [this](const QString& n, QWidget* w) { foto(n, w); });
    // Escape closes one level at a time, so the submenu goes first and then its parent.
    QTest::keyClick(bem->menu(), Qt::Key_Escape);
    QTest::keyClick(menu, Qt::Key_Escape);
}

// The actions declared without a menu item that the framework offers beside the asset register.
TEST_F(MenuPrincipal, TheCreditRulesAndTheUnitsPerAssetOpenFromBesideTheAssetRegister) {
    const QList<QStringList> caminhos{
        {QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Unidades Produzidas por Bem")},
        {QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Créditos PIS e COFINS"), QStringLiteral("Configuração Créditos")},
        {QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Créditos PIS e COFINS"),
         QStringLiteral("Detalhamento dos Créditos")},
        {QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Créditos PIS e COFINS"),
         QStringLiteral("Consulta Créditos Dacon")}};
    // The tabs pile up in one window: for the second path `antes` is 1, so the count must become 2
    // and the new caption stands at index 1.
    for (const QStringList& c : caminhos) {
        const int antes = janela().abas()->count();
        clicarMenu(c);
        ASSERT_EQ(janela().abas()->count(), antes + 1) << c.back().toStdString();
        EXPECT_EQ(janela().abas()->tabText(antes), c.back());
        // Reads the first label of the new screen to tell a real one from a placeholder. A screen
        // with no label passes.
        QLabel* rotulo = telaAtual()->findChild<QLabel*>();
        EXPECT_FALSE(rotulo && rotulo->text().startsWith(QStringLiteral("Tela não disponível"))) << c.back().toStdString();
        // The recorded messages add up over the loop, so one shown for an earlier path would still
        // be reported here.
        EXPECT_TRUE(dialogos.mensagens().isEmpty()) << dialogos.mensagens().join(u'\n').toStdString();
    }
    foto(QStringLiteral("creditos"));
}

struct Entrada {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* nome;
    QStringList caminho;
    // The class name that the opened screen's process has to report.
    const char* classe;
};
// GoogleTest finds this by argument type and prints the case's name on failure instead of the
// bytes of the struct.
void PrintTo(const Entrada& e, std::ostream* os) { *os << e.nome; }

// DesktopTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second copy of that base.
class MenuAbreTela : public DesktopTest, public ::testing::WithParamInterface<Entrada> {};

TEST_P(MenuAbreTela, ClickedThroughTheMenuBarItsParameterScreenOpensInATab) {
    const Entrada& e = GetParam();
    clicarMenu(e.caminho);
    // SetUp gives each case a new window, so the clicked item must account for its only tab.
    ASSERT_EQ(janela().abas()->count(), 1);
    EXPECT_EQ(janela().abas()->tabText(0), e.caminho.back());
    // The tab's widget itself must be the parameter screen. Unlike telaProcesso, this does not
    // accept one nested in a frame.
    auto* tela = qobject_cast<TnTelaPowerParam*>(telaAtual());
    ASSERT_NE(tela, nullptr);
    ASSERT_NE(tela->processo(), nullptr);
    // Ties the caption to the process behind it: a menu item wired to another report would open a
    // tab with the right title and fail here.
    EXPECT_EQ(tela->processo()->nomeClasse(), QString::fromLatin1(e.classe));
    ASSERT_NE(tela->actExecutar(), nullptr);
    EXPECT_TRUE(tela->actExecutar()->isEnabled());
    foto(QStringLiteral("tela"));
}

// The lambda at the end names the cases, giving for example
// "Relatorios/MenuAbreTela.ClickedThroughTheMenuBarItsParameterScreenOpensInATab/razao_conta".
INSTANTIATE_TEST_SUITE_P(
    Relatorios, MenuAbreTela,
    ::testing::Values(Entrada{"razao_conta",
                              {QStringLiteral("Consultas"), QStringLiteral("Razão"), QStringLiteral("Gerar Razão por Conta Contábil")},
                              "TnRukDPRazaoContaCtb"},
                      Entrada{"razao_centro_custo",
                              {QStringLiteral("Consultas"), QStringLiteral("Razão"), QStringLiteral("Gerar Razão por Centro de Custo")},
                              "TnRukDPRazaoCentroCusto"},
                      Entrada{"razao_local_fisico",
                              {QStringLiteral("Consultas"), QStringLiteral("Razão"), QStringLiteral("Gerar Razão por Local Físico")},
                              "TnRukDPRazaoLocalFisico"},
                      Entrada{"relacao_geral",
                              {QStringLiteral("Relatórios"), QStringLiteral("Relação Geral de Bens Conta Contábil")},
                              "TnRukDPRelacGeralBemContaContabil"},
                      Entrada{"bens_transferidos",
                              {QStringLiteral("Relatórios"), QStringLiteral("Relação de Bens Transferidos - Local Físico")},
                              "TnRukDPRelacBensTransfLocalFisico"},
                      Entrada{"recalcular_creditos",
                              {QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Créditos PIS e COFINS"),
                               QStringLiteral("Recalcular Créditos Dacon")},
                              "TnRukDPRukRecalcularCreditoDacon"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
