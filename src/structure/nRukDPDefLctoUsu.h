#pragma once
// Sets the users' posting window of several companies at once.
#include "process/DMPower.h"

class TnRukDPDefLctoUsu : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPDefLctoUsu(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
};
