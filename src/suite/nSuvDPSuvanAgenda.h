#pragma once
// The tax calendar is a module of the suite that this program does not hold; its process only says so.
#include "process/DMPower.h"

class TnSuvDPSuvanAgenda : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnSuvDPSuvanAgenda(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
