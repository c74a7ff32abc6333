#pragma once
// The rights screen's per-module hooks (FOnGerarPrincActionMods): each module plugs in the operation
// that lists the actions its users may be granted. A hook lives in a plug-in, so the plug-in that set
// it takes it out when it unloads; a hook left behind would point into unloaded code.
#include "core/DM.h"

#include <QHash>

class TnActionList;

using GerarPrincActionModulo = void (*)(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos);

class TnGerarPrincActionMods {
public:
    void Set(int modulo, GerarPrincActionModulo hook, const void* dono = nullptr);
    // Takes the entry out only when it is still the one `dono` set.
    void Remover(int modulo, const void* dono = nullptr);
    GerarPrincActionModulo Hook(int modulo) const;
    // The rights of the module: its hook's actions for the set {modulo}; none without a hook.
    void Gerar(int modulo, TnActionList& actions, const ActionHandler& handler) const;

private:
    struct Entrada {
        GerarPrincActionModulo hook = nullptr;
        const void* dono = nullptr;
    };
    QHash<int, Entrada> m_entradas;
};

TnGerarPrincActionMods& FOnGerarPrincActionMods();
