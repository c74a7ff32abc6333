#pragma once
// Undoes a transfer of an older-model item row to other accounts: the rows it created (entry 3
// from the row) go with their charges, allocations and rates, and so does the row's write-off of
// that day, which brings the row back to life.
#include "process/DMPower.h"

class TnRukDPCancTransfRukObjCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPCancTransfRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }

private:
    void CancelarTransfCtb();
    bool Perguntar(const QString& texto);
    qint64 Item() const;

    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
};
