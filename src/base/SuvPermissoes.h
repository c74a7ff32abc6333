#pragma once
// Builds a module's rights tree: the actions that registered classes declare for the modules and
// that need a right (SetControlaDireito true); actions without the rights flag are left out.
#include "core/DM.h"

class TnActionList;

class TnSuvPermissoes {
public:
    static void nSuvDoGerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos);
};
