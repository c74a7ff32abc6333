#pragma once
// Undoes one transfer operation of an asset, once no later movement or posted period depends on it.
#include "process/DMPower.h"

class TnRukDPCancelarTransferenciaRukBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancelarTransferenciaRukBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    void DataModuleCreate();
};
