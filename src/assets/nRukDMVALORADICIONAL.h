/*
 * Declares the data module for VALORADICIONAL, whose key is the single column
 * CODIGOVALORADICIONAL, the one its query also orders by.
 */
#pragma once
// The kinds of additional values of fiscal documents (VALORADICIONAL).
#include "dm/DMClientDataSet.h"

class TnRukDMVALORADICIONAL : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMVALORADICIONAL(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOVALORADICIONAL"); }
};
