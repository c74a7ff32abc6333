#pragma once
// Points the CIAP entries of a converted company at the assets its older items became.
#include "process/DMPower.h"

class TnRukDPAtualizarCIAP : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAtualizarCIAP(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;
};
