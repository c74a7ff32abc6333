/*
 * Declares a grid whose rows are identified by asset, branch and instalment together, since none
 * of the three is unique alone.
 */
#pragma once
// Query of the credit instalments.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKCREDITODACON : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKCREDITODACON(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;CODIGOESTAB;PARCELA"); }
};
