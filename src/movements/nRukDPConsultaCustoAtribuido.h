#pragma once
// "Consulta Alteração Valor Residual": the residual-value changes (deemed cost) of a date range with
// the asset's latest establishment and account and the configurations that followed each change.
// A row's double click (or "Abrir Cadastro") opens the asset register on that asset. Reads only.
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPConsultaCustoAtribuido : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaCustoAtribuido(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;
    TnClientDataSet& cdsDados() const { return *m_cds; }
    // Opens the asset register on the current row's asset.
    void DGGridDBClick();

private:
    QDate DataInicial() const;
    QDate DataFinal() const;
    void CarregarDados();
    TnClientDataSet* m_cds;
};
