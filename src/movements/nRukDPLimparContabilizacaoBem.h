#pragma once
// Clears what the posting run posted for a company's establishments over a month range: the entries,
// what the posting service keeps for them and the posted periods, then brings the assets'
// fully-depreciated situation up to date. One transaction for the whole run.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPLimparContabilizacaoBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPLimparContabilizacaoBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

private:
    void VerificarPeriodosPosteriores();

private:
    QDate FCompetInicial;
    QDate FCompetFinal;
};
