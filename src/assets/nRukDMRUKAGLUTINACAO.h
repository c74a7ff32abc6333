#pragma once
// The merges: which asset was merged into which, read-only.
#include "dm/DMClientDataSet.h"

class TnRukDMRUKAGLUTINACAO : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKAGLUTINACAO(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override;
};
