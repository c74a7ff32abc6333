#pragma once
// The monthly charge of an item row per cost centre: allocations in PATRIMONIOOBJCCUSTO, charges in PATRIMONIOENCCCUSTO.
#include "legacy/charges/nRukDPApurarEncObjBase.h"

class TnRukDPApurarEncObjCCusto : public TnRukDPApurarEncObjBase {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncObjCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetSQL_Insert() override;
    QString GetSQL_Delete() override;
    QString GetSQL_Alocacao() override;
    QString GetSQL_AlocacaoAnterior() override;
    // The company's start of cost-centre use; invalid: no limit.
    QDate PegarDataValidaCfg() override;
    void InserirEncargos() override;
};
