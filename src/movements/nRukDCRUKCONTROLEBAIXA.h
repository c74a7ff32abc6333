#pragma once
// The write-off operations, one row per written-off allocation row: the lookup of the write-off
// cancellation.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKCONTROLEBAIXA : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKCONTROLEBAIXA(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
};
