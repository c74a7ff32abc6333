/*
 * Provides the main window and keeps its menu in step with the active company. A static
 * initialiser registers the class by name before main runs, so that the launcher can ask for it by
 * string. Three tables tie action classes to a submenu, and ConfigurarVisualMenu switches each
 * group by the settings of the company held in the session. MostrarCfgEmpresaRuk leads back there
 * when the company passes its configuration check, and otherwise runs the callback that clears the
 * company and asks for another.
 */
#include "launcher/nRukSMenu.h"

#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "gui/Projeto.h"
#include "menu/Action.h"
#include "registry/Registry.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>

namespace {

struct GrupoMenu {
    QStringList classes;
    QString submenu;
};

// Built on the first call and kept for the life of the program, which is why a reference can be
// returned.
const QList<GrupoMenu>& gruposCentroCusto() {
    static const QList<GrupoMenu> g{
        {{QStringLiteral("TnLuxDMCentroCusto"), QStringLiteral("TnLuxDMCfgCentroCusto"), QStringLiteral("TnRukDPTransfRukObjCCusto"),
          QStringLiteral("TnRukDPCancTransfRukObjCCusto"), QStringLiteral("TnRukDMPatrimonioObjCCusto")},
         QStringLiteral("Centro de Custos")}};
    return g;
}

const QList<GrupoMenu>& gruposLocalFisico() {
    static const QList<GrupoMenu> g{
        {{QStringLiteral("TnRukDMLocalFisico"), QStringLiteral("TnRukDPTransfRukObjLFisico"), QStringLiteral("TnRukDPCancTransfRukObjLFisico"),
          QStringLiteral("TnRukDMPatrimonioObjLFisico"), QStringLiteral("TnRukDPAlterarClassifPlanoLocalFisico")},
         QStringLiteral("Local Físico")}};
    return g;
}

const QList<GrupoMenu>& gruposGrupos() {
    static const QList<GrupoMenu> g{
        {{QStringLiteral("TnRukDMRukGrupo"), QStringLiteral("TnRukDMRukGrupoDetalhe"), QStringLiteral("TnRukDMRukCFGGrupo")},
         QStringLiteral("Grupos")}};
    return g;
}

const bool registrado = [] {
    Formularios::registrarMenu(QStringLiteral("TnRukSMenu"), [](const QString& titulo) { return new TnRukSMenu(titulo); });
    return true;
}();

}  // namespace

QString nRukSCancelamentoSelecaoEmpresa() {
    return QStringLiteral("Seleção de empresa cancelada: a empresa ativa não está configurada no Controle Patrimonial.");
}

TnRukSMenu::TnRukSMenu(const QString& titulo, QWidget* parent) : TnFrmMenuZelmor(titulo, parent) {
    setWindowTitle(QStringLiteral("Controle Patrimonial - Zelmor"));
    aoCancelarSelecaoEmpresa = [this] {
        Sessao& s = Sessao::atual();
        // Cleared before the dialog opens, so that without a connection, or when the dialog is
        // dismissed, no company stays active.
        s.SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QString());
        s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), QString());
        s.SetExternalVar(QStringLiteral("gCodigoEstab"), QString());
        if (Connection* conn = s.conexao()) {
            TnDlgEmpresa dlg(*conn, this);
            if (dlg.exec() == QDialog::Accepted) {
                s.SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QString::number(dlg.empresa()));
                s.SetExternalVar(QStringLiteral("gCodigoEmpresa"), QString::number(dlg.empresa()));
                s.SetExternalVar(QStringLiteral("gCodigoEstab"), QString::number(dlg.estab()));
            }
        }
        atualizarStatus();
    };
}

// Only the company configuration takes a road of its own, because its result decides whether the
// company may stay active; the other actions go to the base menu.
void TnRukSMenu::actShowForm(TnAction& sender) {
    if (sender.name.compare(QLatin1String("actTnRukDMCfgEmpresaRuk"), Qt::CaseInsensitive) == 0) {
        MostrarCfgEmpresaRuk(sender);
        return;
    }
    TnFrmMenuZelmor::actShowForm(sender);
}

// Leaving the form without accepting changes nothing. After an accepted form the company is
// checked again: if it passes, the menu is rebuilt; if not, the callback runs and an exception
// ends the action, whether or not another company was picked.
void TnRukSMenu::MostrarCfgEmpresaRuk(TnAction& sender) {
    Q_UNUSED(sender);
    if (ShowFormModal(QStringLiteral("TnRukDMCfgEmpresaRuk")) != QDialog::Accepted)
        return;
    const int empresa = Sessao::atual().codigoEmpresaAtiva();
    if (ChecarConfiguracaoRuk(empresa)) {
        ConfigurarVisualMenu();
        return;
    }
    if (aoCancelarSelecaoEmpresa)
        aoCancelarSelecaoEmpresa();
    throw nException(nRukSCancelamentoSelecaoEmpresa());
}

void TnRukSMenu::ConfigurarVisualMenu() {
    TnFrmMenuZelmor::ConfigurarVisualMenu();
    TnUtilCFGRuk& cfg = ControleRuk();
    // Has to come before the Usa questions below, which answer for the company set here.
    cfg.SetCodigoEmpresa(Sessao::atual().codigoEmpresaAtiva());
    // The flag is passed on both when true and when false, so a group disabled for one company
    // comes back with the next one that uses it.
    const auto aplicar = [this](const QList<GrupoMenu>& grupos, bool usa) {
        for (const GrupoMenu& g : grupos) {
            for (const QString& classe : g.classes)
                EdEnabledAction(classe, {}, usa);
            EdEnabledMenu(g.submenu, usa);
        }
    };
    aplicar(gruposCentroCusto(), cfg.UsaCentroCusto());
    aplicar(gruposLocalFisico(), cfg.UsaLocalFisico());
    aplicar(gruposGrupos(), cfg.UsaControleGrupo());
    EdVisibleAction(QStringLiteral("TnLuxDMCfgPlanoEspec"), {}, false);
}

void TnRukSMenu::CriarBtnToolBar() {
    TnFrmMenuZelmor::CriarBtnToolBar();
    CriarToolButtonMain(QStringLiteral("TnRukDMRukBem"), QStringLiteral("Cadastro de Bens"), false, QStringLiteral("Bens"));
    CriarToolButtonMain(QStringLiteral("TnRukDPContabilizarBem"), QStringLiteral("Contabilização"), false, QStringLiteral("Contabilização"));
    CriarToolButtonMain(QStringLiteral("TnSuvDPSuvanAgenda"), QStringLiteral("Agenda Tributária"), true, QStringLiteral("Agenda Tributária"));
}

void TnRukSMenu::FormClose(QCloseEvent* evento) {
    // The asset register's shared instance outlives its screens; it goes with the menu.
    if (TnDM* bens = FindGlobalDataModule(QStringLiteral("nRukDMRukBem")))
        DestruirDMDefinitivo(bens);
    TnFrmMenuZelmor::FormClose(evento);
}

// With a bar of 800 and other panels of 100, 150 and 50, the result is 800 - 300 - 2 = 498. A bar
// too narrow for the others gives 0 rather than a negative width.
int TnRukSMenu::LarguraTerceiroPainel(int larguraBarra, const QList<int>& larguraOutros) {
    int soma = 0;
    for (int w : larguraOutros)
        soma += w;
    return qMax(0, larguraBarra - soma - 2);
}

void TnRukSMenu::nStatusBarResize() {
    TnFrmMenuZelmor::nStatusBarResize();
    // Panel 2 is left out of the sum, since its old width would otherwise reduce its new one. The
    // code relies on the base having created at least three panels.
    QList<int> outros;
    for (int i = 0; i < QuantidadePaineis(); ++i)
        if (i != 2)
            outros << PainelStatus(i)->width();
    PainelStatus(2)->setFixedWidth(LarguraTerceiroPainel(statusBar()->width(), outros));
}
