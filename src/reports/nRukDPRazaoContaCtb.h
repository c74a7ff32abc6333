/*
 * Plugs the chart of accounts into the inherited ledger by naming its table and columns, and
 * overrides the run to pick up the balances-only choice.
 */
#pragma once
// The ledger grouped by ledger account; never with account detail rows, optionally balances only.
#include "reports/nRukDPRazao.h"

class TnRukDPRazaoContaCtb : public TnRukDPRazao {
    Q_OBJECT
public:
    explicit TnRukDPRazaoContaCtb(QObject* owner = nullptr);

    QString GetTabelaPlano() override { return QStringLiteral("PLANOESPEC"); }
    QString GetCampoTipoPlano() override { return QStringLiteral("TIPOCONTA"); }
    QString GetCampoDescricaoPlano() override { return QStringLiteral("DESCRCONTA"); }
    QString GetCampoClassificacaoPlano() override { return QStringLiteral("CLASSIFCONTA"); }
    QString GetCodigoLocal() override { return QStringLiteral("ContaCtb"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // This class does not set FDetalharConta itself, whose initial value in the base is false.
    void Executar() override;
};
