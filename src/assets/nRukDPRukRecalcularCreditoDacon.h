#pragma once
// Rebuilds an asset's credit instalments from a date, refusing when a posting lies after it.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPRukRecalcularCreditoDacon : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPRukRecalcularCreditoDacon(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Its own action needs no right; it rewrites an asset's credits, so that register's right covers it.
    QString AcaoDoDireito() const override { return QStringLiteral("actTnRukDMRUKBEM"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

private:
    void DataModuleCreate();
    QDate FData;
    int FCodigoEmpresa = 0;
    qint64 FCodigoBem = 0;
};

// The recalculation both roads share: refuses when the company has a posting after the date, then
// rebuilds the asset's instalments from it, in one transaction.
void RecalcularCreditosDacon(int codigoEmpresa, qint64 codigoBem, const QDate& data);
