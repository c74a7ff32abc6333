#pragma once
// Moves one company from the older item model into the current asset model, once, at the end of a
// chosen year: checks that the older model's computation reaches exactly the conversion date and
// that the company was not converted before, asks, and runs the converter and the follow-up
// updates in one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPConverterEstrutura : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPConverterEstrutura(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    // 31 December of the chosen year (2010 when the text is no number).
    QDate DataConversao() const;
    bool PossuiRegistrosHistorico(int empresa) const;

private:
    void ValidarPeriodosApurados();
    void ValidarConversao();
    void ConfirmarOperacao();
    int FCodigoEmpresa = 0;
};
