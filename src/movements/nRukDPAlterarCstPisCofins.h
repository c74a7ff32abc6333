#pragma once
// "Alterar CST Pis e Cofins": replaces one tax-situation code by another in the credit instalments
// of a period (PIS, COFINS or both), for the chosen assets or all of the company's.
#include "base/RukServicos.h"
#include "process/DMPower.h"

class TnRukDPAlterarCstPisCofins : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAlterarCstPisCofins(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override { TnDMPowerParam::DepoisConfigurar(form); }

    // The change as handed to the base package (kind, company, days, codes, assets).
    TAlteracaoCSTPisCofins RecAtualizacaoCST() const;

private:
    void DataModuleCreate();
};
