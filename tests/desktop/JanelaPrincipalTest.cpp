// The real main window on the demo company: the session's company in the status bar, the menus drawn
// from the loaded deliverables, and a register opened from its menu action in a tab.
#include "desktop/DesktopFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>

namespace {

using JanelaPrincipal = DesktopTest;

TEST_F(JanelaPrincipal, OpensOnTheDemoCompanyAndAMenuActionOpensItsScreenInATab) {
    EXPECT_TRUE(janela().PainelStatus(1)->text().startsWith(QStringLiteral("Empresa: 1 - "))) << janela().PainelStatus(1)->text().toStdString();
    EXPECT_FALSE(janela().menuBar()->actions().isEmpty());
    acionar(QStringLiteral("actTnRukDMRUKBEM"));
    ASSERT_EQ(janela().abas()->count(), 1);
    EXPECT_NE(telaAtual(), nullptr);
    foto(QStringLiteral("cadastro-bem"));
}

}  // namespace

namespace {

TEST_F(JanelaPrincipal, TheMenuBarIsClickedThroughToTheAssetRegister) {
    clicarMenu({QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Cadastro Bem")});
    ASSERT_EQ(janela().abas()->count(), 1);
    EXPECT_EQ(janela().abas()->tabText(0), QStringLiteral("Cadastro Bem"));
}

}  // namespace
