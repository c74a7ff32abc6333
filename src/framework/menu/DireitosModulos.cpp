/*
 * Keeps a hook per module that adds that module's actions to a list; Gerar does nothing for a
 * module without one.
 */
#include "menu/DireitosModulos.h"

void TnGerarPrincActionMods::Set(int modulo, GerarPrincActionModulo hook, const void* dono) { m_entradas.insert(modulo, Entrada{hook, dono}); }

// A null owner removes the entry whoever set it; otherwise the owner must match the stored one.
void TnGerarPrincActionMods::Remover(int modulo, const void* dono) {
    auto it = m_entradas.find(modulo);
    if (it != m_entradas.end() && (!dono || it->dono == dono))
        m_entradas.erase(it);
}

GerarPrincActionModulo TnGerarPrincActionMods::Hook(int modulo) const { return m_entradas.value(modulo).hook; }

void TnGerarPrincActionMods::Gerar(int modulo, TnActionList& actions, const ActionHandler& handler) const {
    if (GerarPrincActionModulo h = Hook(modulo))
        h(actions, handler, ModuleSet{modulo});
}

TnGerarPrincActionMods& FOnGerarPrincActionMods() {
    static TnGerarPrincActionMods t;
    return t;
}
