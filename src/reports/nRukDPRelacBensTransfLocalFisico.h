/*
 * Supplies the base listing with the allocation column CODIGOLOCALFISICO through four overrides;
 * the tables and the key are the same ones the cost-centre variant names, so the column alone
 * decides which kind of allocation these getters select.
 */
#pragma once
// The transferred assets with their physical locations before and after each transfer.
#include "reports/nRukDPRelacBensTransf.h"

class TnRukDPRelacBensTransfLocalFisico : public TnRukDPRelacBensTransf {
    Q_OBJECT
public:
    explicit TnRukDPRelacBensTransfLocalFisico(QObject* owner = nullptr);

    QString GetCampoCodigoLocal() override { return QStringLiteral("CODIGOLOCALFISICO"); }
    QString GetTabelaTransf() override { return QStringLiteral("RUKTRANSFBEMCONTACONTABIL"); }
    QString GetTabelaAlocacao() override { return QStringLiteral("RUKBEMCONTACONTABIL"); }
    QString GetCampoChave() override { return QStringLiteral("CODIGOBEMCONTACONTABIL"); }

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;
};
