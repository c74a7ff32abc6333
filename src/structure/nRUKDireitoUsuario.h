#pragma once
// The module's entry in the rights screen's per-module table: the rights tree of module 12.
#include "core/DM.h"

class TnActionList;

void nRUKDoGerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos);
