#pragma once
// Moves the final date of the current fiscal year of several companies forward (company
// configuration, CFGEMPRESARUK) without closing the year; a company whose year already ends on or
// after the new date stays as it is.
#include "process/DMPower.h"

class TnRukDPAumentarPeriodoExercSocial : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAumentarPeriodoExercSocial(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
