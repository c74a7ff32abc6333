#pragma once
// The transfer tree by ledger account: the rows a transfer between accounts created under the item row they came from; the rests of partial write-offs are left out.
#include "legacy/movements/nRukDPConsultaTransferencia.h"

class TnRukDPConsultaTransCCtb : public TnRukDPConsultaTransferencia {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransCCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeCampoCodigo() const override { return QStringLiteral("ContaCtb"); }
    QString GetSqlCarregarObjeto() const override;
    QString GetSqlTransferencia() const override;
    QString GetAliasItem() const override { return QStringLiteral("P"); }
};
