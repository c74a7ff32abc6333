#pragma once
// Clears the computed charges of a range of months for a set of companies so that they can be
// computed again. Only the latest computed months can be cleared; each company in its own
// transaction, a refused or failing one left as it was.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPLimparApuracaoEncargos : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPLimparApuracaoEncargos(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    void SetCompetInicial(const QDate& d) { FCompetInicial = d; }
    void SetCompetFinal(const QDate& d) { FCompetFinal = d; }

private:
    void PrepararSQL();
    void LimparEmpresa(int codigoEmpresa);

    QString sqlDeletarEncCtb, sqlDeletarEncCCusto, sqlDeletarEncLFisico;
    QDate FCompetInicial;
    QDate FCompetFinal;
};
