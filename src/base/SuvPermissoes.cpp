/*
 * Asks registered classes, one throwaway instance at a time, for the menu actions they declare,
 * and copies those that need a right into the caller's list.
 */
#include "base/SuvPermissoes.h"

#include "core/Exceptions.h"
#include "menu/Action.h"
#include "registry/Registry.h"

#include <memory>

void TnSuvPermissoes::nSuvDoGerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    for (const QString& classe : nClassesRegistradas()) {
        TnActionList declaradas;
        try {
            std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
            if (!dm)
                continue;
            dm->GerarPrincAction(declaradas, handler, modulos);
        } catch (const nException&) {
            continue;  // a class that cannot be created declares no rights, as in the menu
        }
        for (const auto& a : declaradas) {
            // Find looks in the list being built, so a repeated name and modulo keeps its first
            // declaration.
            if (!a->controlaDireito || actions.Find(a->name, a->modulo))
                continue;
            actions.Add(std::make_unique<TnAction>(*a));
        }
    }
}
