#pragma once
// Retires the ledger accounts of one group of the chart: lists the group's accounts, proposes for
// each account the older model's items use an analytic account of the same description outside
// the group, and on saving moves every use of each old account to its new one in the tables of
// both models, deleting from the chart each replaced account no table uses any more; afterwards it
// offers to delete the rest of the group, again only when nothing uses it.
#include "menu/Action.h"
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPTrocarContaCtbPatrimonio : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPTrocarContaCtbPatrimonio(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    TnClientDataSet& Contas() const { return *m_contas; }

    // The group as typed, checked: digits and dots, no trailing dot; raises otherwise.
    static QString Grupo(const QString& texto);
    // Where the company still uses the account (table.column), empty when nowhere.
    static QString UsoDaConta(int empresa, qint64 conta);

private:
    void CarregarPlanoEspec();
    qint64 PegarNovaConta(const QString& descricao, const QString& grupo);

    int FCodigoEmpresa = 0;
    TnClientDataSet* m_contas = nullptr;
    bool m_carregando = false;
};
