/*
 * Offers the managerial entries as an action of the asset module that has neither a menu item nor
 * rights control.
 */
#include "structure/nRukDMLctoRukGer.h"

#include "menu/Action.h"
#include "registry/Registry.h"

void TnRukDMLctoRukGer::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TnDMLctoGer::GerarPrincAction(actions, handler, modulos);
    // The base has already run, so without the module only the action below is left out.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMLctoRukGer"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Lançamentos Gerenciais");
    a.onExecute = handler;
    a.index = 0;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.modulo = Modulo::Patrimonio;
}

static const nClassRegistrar<TnRukDMLctoRukGer> reg("TnRukDMLctoRukGer");
