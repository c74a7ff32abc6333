// The program's main menu: the configuration flags switch action groups and submenus, the company
// configuration's road, the toolbar, the close and the status bar.
#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "launcher/nRukSMenu.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/Fotos.h"
#include "support/SessaoFixture.h"
#include "gui/cadastro/TelaModulo.h"
#include "launcher/app/Demo.h"

#include <QDir>
#include <QTemporaryDir>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The menu with its modal screen stood in for: records what it was asked to show.
class MenuDeTeste : public TnRukSMenu {
public:
    // Replaces the modal loop, which would block the test. The class name that actShowForm
    // resolved is appended to the list, and the preset answer goes back as if the person had
    // closed the screen.
    int ShowFormModal(const QString& nomeClasse) override {
        mostrados << nomeClasse;
        return resposta;
    }
    // Grows with each call and is not cleared between them, so comparing the whole list also
    // proves how many screens were asked for.
    QStringList mostrados;
    // Accepted by default; a test sets Rejected before calling actShowForm to play a screen closed
    // without confirming.
    int resposta = QDialog::Accepted;
};

// One combination of the three switches. The flags stay as the texts "1" or "0" because that is
// how configurar writes them to the table; nome becomes part of the test's name, so it must be
// unique and use only letters, digits and underscores.
struct Flags {
    const char* nome;
    const char* cc;
    const char* lf;
    const char* grupo;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Flags; failures
// then show the case name rather than raw pointers.
void PrintTo(const Flags& f, std::ostream* os) { *os << f.nome; }

class LauncherMenu : public DbSessaoTest {
protected:
    // The session and the configuration are reached through global accessors, so each test starts
    // with company 1 active and the configuration cleared, whatever ran before it.
    void SetUp() override {
        DbSessaoTest::SetUp();
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
        ControleRuk().Limpar();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        DbSessaoTest::TearDown();
    }
    // Replaces the company's row: the delete lets a test call this again for the same company with
    // other flags. Only the table changes, so a test that already has a menu built calls
    // AtualizarConfiguracaoRuk afterwards.
    void configurar(int empresa, const QString& cc, const QString& lf, const QString& grupo) {
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = :e"), {{QStringLiteral("e"), empresa}});
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
                                              "UTILLOCALFISICO, USACONTROLEGRUPO, TIPOCONTABILIZACAO) VALUES (:e, :i, :f, :cc, :lf, :g, 1)"),
                               {{QStringLiteral("e"), empresa},
                                {QStringLiteral("i"), QDate(2026, 1, 1)},
                                {QStringLiteral("f"), QDate(2026, 12, 31)},
                                {QStringLiteral("cc"), cc},
                                {QStringLiteral("lf"), lf},
                                {QStringLiteral("g"), grupo}});
    }
    // An action that doesn't exist gives false just like a disabled one, so only a true result
    // proves that the action is there.
    static bool habilitada(const TnFrmMain& m, const QString& classe) {
        QAction* a = m.acao(QStringLiteral("act") + classe);
        return a && a->isEnabled();
    }
};

class LauncherFlags : public LauncherMenu, public ::testing::WithParamInterface<Flags> {};

TEST_P(LauncherFlags, ConfigurationSwitchesActionGroupsAndSubmenus) {
    const Flags& f = GetParam();
    configurar(1, QString::fromLatin1(f.cc), QString::fromLatin1(f.lf), QString::fromLatin1(f.grupo));
    MenuDeTeste menu;
    menu.construirMenu({Modulo::Patrimonio});
    // The expected states come from the same texts that went into the table; exactly "1" means on.
    const bool cc = QLatin1String(f.cc) == QLatin1String("1"), lf = QLatin1String(f.lf) == QLatin1String("1"),
               gr = QLatin1String(f.grupo) == QLatin1String("1");
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnLuxDMCentroCusto")), cc);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnLuxDMCfgCentroCusto")), cc);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnRukDMLocalFisico")), lf);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnRukDPAlterarClassifPlanoLocalFisico")), lf);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnRukDMRukGrupo")), gr);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnRukDMRukCfgGrupo")), gr);  // named "TnRukDMRukCFGGrupo" in the table
    // Submenus are looked up by their path of titles, joined by a single backslash. The assert
    // stops the test before the next line would dereference null.
    ASSERT_NE(menu.menu(QStringLiteral("01 Cadastros\\05 Local Físico")), nullptr);
    EXPECT_EQ(menu.menu(QStringLiteral("01 Cadastros\\05 Local Físico"))->menuAction()->isEnabled(), lf);
    ASSERT_NE(menu.menu(QStringLiteral("01 Cadastros\\30 Grupos")), nullptr);
    EXPECT_EQ(menu.menu(QStringLiteral("01 Cadastros\\30 Grupos"))->menuAction()->isEnabled(), gr);
    // Holds under every combination of flags: the action may be absent or present but hidden.
    QAction* cfgPlano = menu.acao(QStringLiteral("actTnLuxDMCfgPlanoEspec"));
    EXPECT_TRUE(!cfgPlano || !cfgPlano->isVisible());
}

// The last argument names each case after its nome, giving for instance
// Casos/LauncherFlags.ConfigurationSwitchesActionGroupsAndSubmenus/so_grupos.
INSTANTIATE_TEST_SUITE_P(Casos, LauncherFlags,
                         ::testing::Values(Flags{"so_centro_custo", "1", "0", "0"}, Flags{"so_local_fisico", "0", "1", "0"},
                                           Flags{"so_grupos", "0", "0", "1"}, Flags{"nenhum", "0", "0", "0"}, Flags{"todos", "1", "1", "1"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(LauncherMenu, ConfigurationActionInAnyCaseTakesItsRoadAndTheMenuFollows) {
    configurar(1, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    MenuDeTeste menu;
    menu.construirMenu({Modulo::Patrimonio});
    EXPECT_FALSE(habilitada(menu, QStringLiteral("TnRukDMLocalFisico")));
    configurar(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));  // what the screen saved
    AtualizarConfiguracaoRuk();
    TnAction acao;
    acao.name = QStringLiteral("ACTtnrukdmcfgempresaruk");
    menu.actShowForm(acao);
    // The oddly cased action name must still lead to the class in its proper spelling, and to one
    // screen only.
    EXPECT_EQ(menu.mostrados, QStringList{QStringLiteral("TnRukDMCfgEmpresaRuk")});
    EXPECT_TRUE(habilitada(menu, QStringLiteral("TnRukDMLocalFisico")));

    menu.resposta = QDialog::Rejected;  // not confirmed: nothing else happens
    configurar(1, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    AtualizarConfiguracaoRuk();
    menu.actShowForm(acao);
    // The table now says "0", yet the action stays enabled: without an accepted screen the menu
    // does not take up the new configuration.
    EXPECT_TRUE(habilitada(menu, QStringLiteral("TnRukDMLocalFisico")));
}

TEST_F(LauncherMenu, FailedCheckCancelsTheCompanyAndLeavesTheMenuAsItWas) {
    configurar(1, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QString());  // no active company: company 0
    MenuDeTeste menu;
    menu.construirMenu({Modulo::Patrimonio});
    // Kept as a reference, since the point is that the failed check changes nothing, not which
    // state the menu had.
    const bool antes = habilitada(menu, QStringLiteral("TnLuxDMCentroCusto"));
    int cancelamentos = 0;
    menu.aoCancelarSelecaoEmpresa = [&cancelamentos] { ++cancelamentos; };
    TnAction acao;
    acao.name = QStringLiteral("actTnRukDMCfgEmpresaRuk");
    try {
        menu.actShowForm(acao);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "a empresa 0 não está configurada";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), nRukSCancelamentoSelecaoEmpresa());
    }
    EXPECT_EQ(cancelamentos, 1);
    EXPECT_EQ(habilitada(menu, QStringLiteral("TnLuxDMCentroCusto")), antes);
}

TEST_F(LauncherMenu, ToolbarCaptionAndClose) {
    MenuDeTeste menu;
    menu.construirMenu({Modulo::Patrimonio});
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Controle Patrimonial - Zelmor"));
    QStringList textos;
    // A QToolBar also holds internal buttons of its own, such as the overflow one, so only those
    // named with "btn" are counted. The comparison below checks their order too.
    for (QToolButton* b : menu.barraPrincipal()->findChildren<QToolButton*>())
        if (b->objectName().startsWith(QLatin1String("btn")))
            textos << b->text();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Cadastro de Bens"), QStringLiteral("Contabilização"), QStringLiteral("Agenda Tributária")}));
    QCloseEvent fechar;
    menu.FormClose(&fechar);  // the asset register was never opened: nothing to destroy
    // A QCloseEvent starts out accepted, so this shows that FormClose did not refuse the close.
    EXPECT_TRUE(fechar.isAccepted());
}

TEST(LauncherStatusBar, ThirdPanelTakesTheFreeWidth) {
    // The free width is the total less the listed panels and 2 more: 600 - 100 - 80 - 2 = 418, and
    // with the extra 50 it is 368. When the panels exceed the total, as 180 in 100, the result
    // stops at 0 instead of going negative.
    EXPECT_EQ(TnRukSMenu::LarguraTerceiroPainel(600, {100, 80}), 418);
    EXPECT_EQ(TnRukSMenu::LarguraTerceiroPainel(600, {100, 80, 50}), 368);  // panels after the third count too
    EXPECT_EQ(TnRukSMenu::LarguraTerceiroPainel(100, {100, 80}), 0);
}

// Pictures of the main menu on the demonstration company and of the configuration screen.
TEST_F(LauncherMenu, PicturesOfTheMenuAndTheConfigurationScreen) {
    // Loaded before configurar, which then replaces any row the demo brought for company 1, so all
    // three groups appear switched on in the picture.
    CarregarEmpresaDemo(db());
    configurar(1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEstab"), QStringLiteral("1"));
    // The folder and its pictures are removed when the test ends.
    QTemporaryDir fotos;
    const auto salvar = [&fotos](QWidget& w, const QString& nome) { SalvarFoto(w, QDir(fotos.path()), nome, {1100, 640}); };
    MenuDeTeste menu;
    menu.construirMenu({Modulo::Patrimonio});
    menu.atualizarStatus();
    salvar(menu, QStringLiteral("main-window"));
    std::unique_ptr<TnDM> cfg(CriarDMNovo(QStringLiteral("TnRukDMCfgEmpresaRuk")));
    ASSERT_NE(cfg, nullptr);
    std::unique_ptr<QWidget> tela(CriarTelaModulo(cfg.get(), nullptr));
    ASSERT_NE(tela, nullptr);
    salvar(*tela, QStringLiteral("company-configuration"));
    // The screen was built on cfg's raw pointer, so it is destroyed first, while the data module
    // still exists.
    tela.reset();
}

}  // namespace
