#pragma once
// Rebuilds the charges of chosen assets of a company from a month, all in one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPRecalculoEncargo : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPRecalculoEncargo(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

private:
    void VerificarPeriodosApurados();
    int FCodigoEmpresa = 0;
    QString FBens;
    QDate FPeriodoInicial;
};
