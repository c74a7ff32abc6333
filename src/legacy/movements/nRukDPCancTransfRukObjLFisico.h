/*
 * Gives the shared cancellation its location names: the allocation table, its code column, the
 * label and the charge table. Changing one without the others would mix locations with another
 * kind of allocation, as the base class takes all four from here.
 */
#pragma once
// Undoes a transfer of an older-model item row between locations (PATRIMONIOOBJLFISICO).
#include "legacy/movements/nRukDPCancTransfRukObjBase.h"

class TnRukDPCancTransfRukObjLFisico : public TnRukDPCancTransfRukObjBase {
    Q_OBJECT
public:
    explicit TnRukDPCancTransfRukObjLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeCampo() const override { return QStringLiteral("CODIGOLOCALFISICO"); }
    QString GetNomeTabela() const override { return QStringLiteral("PATRIMONIOOBJLFISICO"); }
    QString GetDisplayLabel() const override { return QStringLiteral("Local Físico"); }
    QString GetNomeTabelaEncargo() const override { return QStringLiteral("PATRIMONIOENCLFISICO"); }
};
