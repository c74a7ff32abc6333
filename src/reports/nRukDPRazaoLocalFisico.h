/*
 * Plugs the physical-location chart into the inherited ledger by naming its table and columns, and
 * adds a menu entry and one more validation step.
 */
#pragma once
// The ledger grouped by physical location; account detail rows when "Relacionar Conta Contábil" is on.
#include "reports/nRukDPRazao.h"

class TnRukDPRazaoLocalFisico : public TnRukDPRazao {
    Q_OBJECT
public:
    explicit TnRukDPRazaoLocalFisico(QObject* owner = nullptr);

    QString GetTabelaPlano() override { return QStringLiteral("localfisico"); }
    QString GetCampoTipoPlano() override { return QStringLiteral("TIPOLOCALFISICO"); }
    QString GetCampoDescricaoPlano() override { return QStringLiteral("DESCRLOCALFISICO"); }
    QString GetCampoClassificacaoPlano() override { return QStringLiteral("CLASSIFLOCALFISICO"); }
    QString GetCodigoLocal() override { return QStringLiteral("CodigoLocalFisico"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Calls the base validation before reading pRelacionarConta; an exception there leaves
    // FDetalharConta as it was.
    void ValidarDado() override;
};
