#pragma once
// The older model's ledger by physical location: allocations PATRIMONIOOBJLFISICO, charges
// PATRIMONIOENCLFISICO; optionally related to the items' ledger accounts.
#include "legacy/ledger/nRukDPGerarRazao.h"

class TnRukDPGerarRazaoLocalFisico : public TnRukDPGerarRazao {
    Q_OBJECT
public:
    explicit TnRukDPGerarRazaoLocalFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetCampoChave() const override { return QStringLiteral("CODIGOLOCALFISICO"); }
    QString GetTabelaEnc() const override { return QStringLiteral("PATRIMONIOENCLFISICO"); }
    QString GetTabelaAlocacao() const override { return QStringLiteral("PATRIMONIOOBJLFISICO"); }
    QStringList GetRegistro() const override;
    QString GetParamCodigo() const override { return QStringLiteral("pLocalFisico"); }
};
