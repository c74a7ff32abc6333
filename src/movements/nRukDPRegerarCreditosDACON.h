#pragma once
// "Recálculo Créditos": rebuilds, from a month on, the credit instalments of the chosen assets'
// rules still running after that month, all assets in one transaction.
#include "process/DMPower.h"

#include <QDate>
#include <QList>

class TnRukDPRegerarCreditosDACON : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPRegerarCreditosDACON(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Does not run the inherited validation: the month and the posted periods only.
    void ValidarDado() override;
    void Executar() override;

    const QDate& Data() const { return FData; }

private:
    void DataModuleCreate();
    QDate FData;
    QList<qint64> FBens;
};
