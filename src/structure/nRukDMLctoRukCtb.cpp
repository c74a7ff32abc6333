/*
 * Offers the accounting entries as an action of the asset module, without menu item or rights
 * control, and supplies the establishment configuration reader.
 */
#include "structure/nRukDMLctoRukCtb.h"

#include "base/LeitorConfigEstab.h"
#include "menu/Action.h"
#include "registry/Registry.h"

void TnRukDMLctoRukCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TnDMLctoCtb::GerarPrincAction(actions, handler, modulos);
    // The base call comes first, so leaving here drops only this class's own action.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMLctoRukCtb"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Lançamentos Contábeis");
    a.onExecute = handler;
    a.index = 0;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.modulo = Modulo::Patrimonio;
}

ILeitorConfigEstab* TnRukDMLctoRukCtb::GetControleEstabProp() {
    // The base's return value is dropped; callers get the address of an existing reader.
    TnDMLctoCtb::GetControleEstabProp();
    return &LeitorConfigEstab();
}

static const nClassRegistrar<TnRukDMLctoRukCtb> reg("TnRukDMLctoRukCtb");
