/*
 * Supplies the base listing with the allocation column CODIGOCENTROCUSTO, the transfer and
 * allocation tables and the key CODIGOBEMCONTACONTABIL through four overrides, while the
 * constructor, the menu action and the run rely on the base's protected helpers and its Executar.
 */
#pragma once
// The transferred assets with their cost centres before and after each transfer.
#include "reports/nRukDPRelacBensTransf.h"

class TnRukDPRelacBensTransfCentroCusto : public TnRukDPRelacBensTransf {
    Q_OBJECT
public:
    explicit TnRukDPRelacBensTransfCentroCusto(QObject* owner = nullptr);

    QString GetCampoCodigoLocal() override { return QStringLiteral("CODIGOCENTROCUSTO"); }
    QString GetTabelaTransf() override { return QStringLiteral("RUKTRANSFBEMCONTACONTABIL"); }
    QString GetTabelaAlocacao() override { return QStringLiteral("RUKBEMCONTACONTABIL"); }
    QString GetCampoChave() override { return QStringLiteral("CODIGOBEMCONTACONTABIL"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
