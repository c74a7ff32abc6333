#pragma once
// The older model's error list: the origin key of each error read back as origin and item code.
#include "dm/DMListaErro.h"

class TnRukDMListaErro : public TnDMListaErro {
    Q_OBJECT
public:
    using TnDMListaErro::TnDMListaErro;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void nClientDataSetCalcFields(TnClientDataSet& ds) override;
};
