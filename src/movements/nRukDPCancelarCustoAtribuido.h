#pragma once
// Undoes the latest deemed cost of an asset: its configuration, its change record and its allocation
// revaluation go, and the charges are rebuilt from its date, all in one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPCancelarCustoAtribuido : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancelarCustoAtribuido(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

private:
    qint64 FCodigoBem = 0;
    qint64 FCodigoReavaliacao = 0;
    QDate FDataReavaliacao;
};
