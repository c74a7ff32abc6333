/*
 * Answers the base listing's questions about grouping with the ledger-account table, its
 * classification and description columns, and the wording for the allocation. The base class holds
 * the listing itself; the overrides here only return fixed names.
 */
#pragma once
// The general asset listing grouped by ledger accounts.
#include "reports/nRukDPRelacGeralBem.h"

class TnRukDPRelacGeralBemContaContabil : public TnRukDPRelacGeralBem {
    Q_OBJECT
public:
    explicit TnRukDPRelacGeralBemContaContabil(QObject* owner = nullptr);

    // The constructor passes this same column name to CriarParametros, so change both together.
    QString GetCampoCodigoLocal() override { return QStringLiteral("CONTACTB"); }
    QString GetTabelaConta() override { return QStringLiteral("PLANOESPEC"); }
    QString GetClassifConta() override { return QStringLiteral("CLASSIFCONTA"); }
    QString GetDescrConta() override { return QStringLiteral("DESCRCONTA"); }
    QString GetDescAlocacao() override { return QStringLiteral("Conta Contábil"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
