/*
 * Answers the base listing's questions about grouping with the physical-location table, its
 * classification and description columns, and the wording for the allocation. The base class holds
 * the listing itself; the overrides here only return fixed names.
 */
#pragma once
// The general asset listing grouped by physical locations.
#include "reports/nRukDPRelacGeralBem.h"

class TnRukDPRelacGeralBemLocalFisico : public TnRukDPRelacGeralBem {
    Q_OBJECT
public:
    explicit TnRukDPRelacGeralBemLocalFisico(QObject* owner = nullptr);

    // The constructor passes this same column name to CriarParametros, so change both together.
    QString GetCampoCodigoLocal() override { return QStringLiteral("CODIGOLOCALFISICO"); }
    QString GetTabelaConta() override { return QStringLiteral("LOCALFISICO"); }
    QString GetClassifConta() override { return QStringLiteral("CLASSIFLOCALFISICO"); }
    QString GetDescrConta() override { return QStringLiteral("DESCRLOCALFISICO"); }
    QString GetDescAlocacao() override { return QStringLiteral("Local Físico"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
