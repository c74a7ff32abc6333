#pragma once
// Transfers many assets of a company to the same destination, one transfer per asset.
#include "process/DMPower.h"

#include <memory>

class TnClientDataSet;

class TnRukDPTransferirRukBemLote : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPTransferirRukBemLote(QObject* owner = nullptr);
    ~TnRukDPTransferirRukBemLote() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    void DataModuleCreate();
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;

private:
    int FCodigoEmpresa = 0;
    QString FBens;
    std::unique_ptr<TnClientDataSet> FBensTransferir;  // during a run only
};
