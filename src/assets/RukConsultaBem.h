#pragma once
// What the three per-asset queries share: the hidden asset parameter, their menu action, and the
// result form they show after a run (created by GetFormClass when a screen can show it).
#include "process/DMPower.h"

#include <QPointer>

class TnFrmResultado;

class TnRukDPConsultaBem : public TnDMPowerParam {
    Q_OBJECT
public:
    TnRukDPConsultaBem(const QString& caption, int indiceAcao, QObject* owner);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    // The result form: the one the process was configured with, else none.
    TnFrmResultado* Form() const { return m_form.data(); }
    // Creates the form of GetFormClass and configures it (AntesConfigurar, DepoisConfigurar).
    TnFrmResultado* CriarForm();

protected:
    // Before a run fills the data sets: the form is created when the desktop can show one, so that
    // the run sets its tabs.
    void PrepararForm();
    // Shows the form modally (once it has rows to show).
    void MostrarForm();

private:
    int m_indiceAcao;
    QPointer<TnFrmResultado> m_form;
};

// What the asset register's buttons do: the shared instance of the query, its form created when it
// has none, the asset set, the form maximised, then the run (which shows the form or a message).
void AbrirConsultaBem(const QString& classe, qint64 codigoBem);
