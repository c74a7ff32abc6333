/*
 * Supplies the base with kind 2, a table and its code column. The base picks its checks by the
 * first and builds its SQL from the other two, so the three must agree.
 */
#pragma once
// The transfer of an older-model item row between cost centres (PATRIMONIOOBJCCUSTO).
#include "legacy/movements/nRukDPTransfRukObjBase.h"

class TnRukDPTransfRukObjCCusto : public TnRukDPTransfRukObjBase {
    Q_OBJECT
public:
    explicit TnRukDPTransfRukObjCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int GetTipoLocal() const override { return 2; }
    QString GetNomeTabela() const override { return QStringLiteral("PATRIMONIOOBJCCUSTO"); }
    QString GetNomeCampoCodigo() const override { return QStringLiteral("CODIGOCENTROCUSTO"); }
};
