#pragma once
// The monthly charge of an item row per physical location: allocations in PATRIMONIOOBJLFISICO, charges in PATRIMONIOENCLFISICO.
#include "legacy/charges/nRukDPApurarEncObjBase.h"

class TnRukDPApurarEncObjLFisico : public TnRukDPApurarEncObjBase {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncObjLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetSQL_Insert() override;
    QString GetSQL_Delete() override;
    QString GetSQL_Alocacao() override;
    QString GetSQL_AlocacaoAnterior() override;
    // The company's start of location use; invalid: no limit.
    QDate PegarDataValidaCfg() override;
    void InserirEncargos() override;
};
