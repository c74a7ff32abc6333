/*
 * Builds the cost centre variant: its constructor declares the screen items with the target alias
 * the base expects for kind 2, and the menu action and the registration use the same class name.
 */
#include "legacy/movements/nRukDPTransfRukObjCCusto.h"

#include "registry/Registry.h"

TnRukDPTransfRukObjCCusto::TnRukDPTransfRukObjCCusto(QObject* owner) : TnRukDPTransfRukObjBase(owner) {
    Declarar(QStringLiteral("Transferir Item por Centro de Custo"), "pCodigoCentroCusto", "CODIGOCENTROCUSTO");
}

void TnRukDPTransfRukObjCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPTransfRukObjCCusto"), QStringLiteral("Item por Centro Custo"), actions, handler, modulos);
}

static const nClassRegistrar<TnRukDPTransfRukObjCCusto> reg("TnRukDPTransfRukObjCCusto");
