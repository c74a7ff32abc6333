#pragma once
// The deemed cost: from a month on, a new residual value for the asset's corporate depreciation,
// with its new useful life or production estimate. Starts a new corporate configuration, records the
// change in RUKREAVALIACAO, revalues the allocations and has the charges rebuilt from the month.
#include "base/Encargos.h"
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCustoAtribuido : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCustoAtribuido(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) override;

    // The smallest corporate useful-life method of the asset shown in pCodigoBem (0: none), which
    // also enables and requires the life or the production items.
    void PegarTipoDepreciacaoSocietaria();
    int TipoDepreciacaoSocietaria() const { return FTipoDepreciacaoSocietaria; }

private:
    void GerarConfiguracao(int codigoEmpresa);
    void GerarRegistroReavaliacao();
    void GerarReavaliacaoAlocacoes();

    qint64 FCodigoBem = 0;
    QDate FData;
    double FValorResidual = 0;
    int FVidaUtil = 0;
    int FProducaoMensal = 0;
    int FProducaoTotal = 0;
    int FTipoDepreciacaoSocietaria = 0;
    double FValorSocietario = 0;
    double FEncargosAteData = 0;
    IBemPtr FBem;
    // During the run.
    qint64 FCodigoCfgAberta = 0;
    double FValorSocietarioCfgAberta = 0;
    qint64 FCodigoCfgNova = 0;
};
