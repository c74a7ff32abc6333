/*
 * Declares the query of group details, whose rows are identified by the detail code alone, without
 * company or group.
 */
#pragma once
// Query of the groups' detail fields.
#include "dm/DMClientDataSet.h"

class TnRukDCRukGrupoDetalhe : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRukGrupoDetalhe(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGODETALHE"); }
};
