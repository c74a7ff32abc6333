/*
 * Plugs the cost-centre chart into the inherited ledger by naming its table and columns, and adds
 * a menu entry and one more validation step.
 */
#pragma once
// The ledger grouped by cost centre; account detail rows when "Relacionar Conta Contábil" is on.
#include "reports/nRukDPRazao.h"

class TnRukDPRazaoCentroCusto : public TnRukDPRazao {
    Q_OBJECT
public:
    explicit TnRukDPRazaoCentroCusto(QObject* owner = nullptr);

    QString GetTabelaPlano() override { return QStringLiteral("CENTROCUSTO"); }
    QString GetCampoTipoPlano() override { return QStringLiteral("TIPOCENTROCUSTO"); }
    QString GetCampoDescricaoPlano() override { return QStringLiteral("DESCRCENTROCUSTO"); }
    QString GetCampoClassificacaoPlano() override { return QStringLiteral("CLASSIFCENTROCUSTO"); }
    QString GetCodigoLocal() override { return QStringLiteral("CodigoCentroCusto"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Runs the base validation first and reads pRelacionarConta last, so the flag is set only when
    // the base check returns.
    void ValidarDado() override;
};
