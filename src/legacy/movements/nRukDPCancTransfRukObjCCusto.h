/*
 * Gives the shared cancellation its cost-centre names: the allocation table, its code column, the
 * label and the charge table. The four must describe the same kind of allocation, since the base
 * class has no other source for them.
 */
#pragma once
// Undoes a transfer of an older-model item row between cost centres (PATRIMONIOOBJCCUSTO).
#include "legacy/movements/nRukDPCancTransfRukObjBase.h"

class TnRukDPCancTransfRukObjCCusto : public TnRukDPCancTransfRukObjBase {
    Q_OBJECT
public:
    explicit TnRukDPCancTransfRukObjCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeCampo() const override { return QStringLiteral("CODIGOCENTROCUSTO"); }
    QString GetNomeTabela() const override { return QStringLiteral("PATRIMONIOOBJCCUSTO"); }
    QString GetDisplayLabel() const override { return QStringLiteral("Centro de Custo"); }
    QString GetNomeTabelaEncargo() const override { return QStringLiteral("PATRIMONIOENCCCUSTO"); }
};
