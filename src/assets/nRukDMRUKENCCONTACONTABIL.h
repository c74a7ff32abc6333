#pragma once
// The stored charges of every asset, read-only (the custom queries reach it by name).
#include "dm/DMClientDataSet.h"

class TnRukDMRUKENCCONTACONTABIL : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKENCCONTACONTABIL(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override;
};
