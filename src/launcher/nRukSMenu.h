#pragma once
// The program's main menu: its toolbar buttons, the menu groups that follow the active company's
// configuration, the road of the company configuration, and the status bar.
#include "gui/Formularios.h"
#include "gui/FrmMain.h"

#include <functional>

class TnRukSMenu : public TnFrmMenuZelmor {
    Q_OBJECT
public:
    explicit TnRukSMenu(const QString& titulo = {}, QWidget* parent = nullptr);

    void actShowForm(TnAction& sender) override;
    void ConfigurarVisualMenu() override;
    void CriarBtnToolBar() override;
    void FormClose(QCloseEvent* evento) override;
    void nStatusBarResize() override;

    // The width the third panel of the status bar takes: the bar's width less the others' and 2 pixels.
    static int LarguraTerceiroPainel(int larguraBarra, const QList<int>& larguraOutros);
    // What runs before the company selection is cancelled (clears the active company and asks for one).
    std::function<void()> aoCancelarSelecaoEmpresa;

private:
    void MostrarCfgEmpresaRuk(TnAction& sender);
    using TnFrmMain::actShowForm;
};

// Framework text of a refused company after its configuration screen.
QString nRukSCancelamentoSelecaoEmpresa();
