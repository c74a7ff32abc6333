/*
 * Leaves the transfer itself to the base class and answers through overrides which location type,
 * table and code column apply; the code column is the same one the constructor declares in the
 * source file.
 */
#pragma once
// The transfer of an older-model item row between physical locations (PATRIMONIOOBJLFISICO).
#include "legacy/movements/nRukDPTransfRukObjBase.h"

class TnRukDPTransfRukObjLFisico : public TnRukDPTransfRukObjBase {
    Q_OBJECT
public:
    explicit TnRukDPTransfRukObjLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int GetTipoLocal() const override { return 1; }
    QString GetNomeTabela() const override { return QStringLiteral("PATRIMONIOOBJLFISICO"); }
    QString GetNomeCampoCodigo() const override { return QStringLiteral("CODIGOLOCALFISICO"); }
};
