#pragma once
// Managerial (cost-centre) shares of the older model's posting.
#include "dm/DMLctoGer.h"

class TnRukDMLctoRukGer : public TnDMLctoGer {
    Q_OBJECT
public:
    using TnDMLctoGer::TnDMLctoGer;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
};
