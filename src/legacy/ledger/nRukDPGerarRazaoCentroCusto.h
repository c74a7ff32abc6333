#pragma once
// The older model's ledger by cost centre: the item rows' allocations (PATRIMONIOOBJCCUSTO) and
// charges (PATRIMONIOENCCCUSTO); optionally related to the items' ledger accounts.
#include "legacy/ledger/nRukDPGerarRazao.h"

class TnRukDPGerarRazaoCentroCusto : public TnRukDPGerarRazao {
    Q_OBJECT
public:
    explicit TnRukDPGerarRazaoCentroCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetCampoChave() const override { return QStringLiteral("CODIGOCENTROCUSTO"); }
    QString GetTabelaEnc() const override { return QStringLiteral("PATRIMONIOENCCCUSTO"); }
    QString GetTabelaAlocacao() const override { return QStringLiteral("PATRIMONIOOBJCCUSTO"); }
    QStringList GetRegistro() const override;
    QString GetParamCodigo() const override { return QStringLiteral("pCentroCusto"); }
};
