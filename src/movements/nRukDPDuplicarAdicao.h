#pragma once
// Copies one addition of an asset number onto other asset numbers of the company, keeping the
// addition number, and rebuilds the charges of every copy; all targets in one transaction.
#include "process/DMPower.h"

class TnRukDPDuplicarAdicao : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPDuplicarAdicao(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Its own action needs no right; the asset register opens it, so that register's right covers it.
    QString AcaoDoDireito() const override { return QStringLiteral("actTnRukDMRUKBEM"); }
    void Executar() override;
    // Copies the source addition onto the asset number `destino` inside the open transaction.
    void InserirAdicao(int empresa, int adicao, qint64 numeroOrigem, qint64 destino);
};
