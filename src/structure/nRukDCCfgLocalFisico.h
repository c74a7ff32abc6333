/*
 * Declares the read side of the mask configuration; the company code alone identifies a row, as in
 * the table's own key.
 */
#pragma once
// Query of the location masks.
#include "dm/DMClientDataSet.h"

class TnRukDCCfgLocalFisico : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCCfgLocalFisico(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
};
