#pragma once
// Transfers one asset to another establishment, account, cost centre or location.
#include "base/Encargos.h"
#include "process/DMPower.h"

class TnRukDPTransferirRukBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPTransferirRukBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    void DataModuleCreate();
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;

    // Enables the cost-centre and location items by the destination establishment's settings;
    // the batch shares it.
    static void HabilitarPorFilial(TnkxPowerParam& params);

private:
    IBemPtr FBem;
    // Set by this process's own validation: a driver calls Executar without it and takes the
    // success line and the refreshes on itself.
    bool FRunProprio = false;
};
