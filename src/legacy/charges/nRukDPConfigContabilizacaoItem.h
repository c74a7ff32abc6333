#pragma once
// "Configurar Contabilização Itens": the charge account of each item row of the older model, listed
// by establishment, typed line by line or set on every listed line at once, and saved (the changed
// lines only) in one transaction. Used when the company posts charges per item.
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPConfigContabilizacaoItem : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConfigContabilizacaoItem(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    // The load: a title row per establishment, then its item rows.
    void Executar() override;
    // Asks, then writes every changed line; the screen reloads whatever happened.
    void actGravarExecute() override;
    void actCancelarExecute() override;
    // "Configurar Todos": `conta` on every listed line (0 changes nothing); nothing is saved yet.
    void ConfigurarTodos(qint64 conta);

    TnClientDataSet& cds() const { return *m_cds; }

private:
    void carregar();
    void cdsBeforePost(TnClientDataSet& ds);

    TnClientDataSet* m_cds = nullptr;
    int FCodigoEmpresa = 0;
    bool FCarregando = false;
};
