/*
 * Answers the base listing's questions about grouping with the cost-centre table, its
 * classification and description columns, and the wording for the allocation. The base class holds
 * the listing itself; the overrides here only return fixed names.
 */
#pragma once
// The general asset listing grouped by cost centres.
#include "reports/nRukDPRelacGeralBem.h"

class TnRukDPRelacGeralBemCentroCusto : public TnRukDPRelacGeralBem {
    Q_OBJECT
public:
    explicit TnRukDPRelacGeralBemCentroCusto(QObject* owner = nullptr);

    // The constructor passes this same column name to CriarParametros, so change both together.
    QString GetCampoCodigoLocal() override { return QStringLiteral("CODIGOCENTROCUSTO"); }
    QString GetTabelaConta() override { return QStringLiteral("CENTROCUSTO"); }
    QString GetClassifConta() override { return QStringLiteral("CLASSIFCENTROCUSTO"); }
    QString GetDescrConta() override { return QStringLiteral("DESCRCENTROCUSTO"); }
    QString GetDescAlocacao() override { return QStringLiteral("Centro de Custo"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
