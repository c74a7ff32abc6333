/*
 * Declares a data module that overrides just its menu action and object type; the query and
 * columns come from the constructor.
 */
#pragma once
// The residual-value changes of the configurations, read-only.
#include "dm/DMClientDataSet.h"

class TnRukDMRUKREAVALIACAO : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKREAVALIACAO(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
};
