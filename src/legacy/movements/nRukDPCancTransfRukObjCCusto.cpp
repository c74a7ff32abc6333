/*
 * Wires the cost-centre variant into the menu and the class registry; the parameters, validation
 * and cancelling come from the base class, which this variant only gives a caption, a menu
 * position and its class name.
 */
#include "legacy/movements/nRukDPCancTransfRukObjCCusto.h"

#include "registry/Registry.h"

namespace {
const QString kCaption = QStringLiteral("Cancelar Transferência do Item por Centro Custo");
}

TnRukDPCancTransfRukObjCCusto::TnRukDPCancTransfRukObjCCusto(QObject* owner) : TnRukDPCancTransfRukObjBase(owner) { Declarar(kCaption); }

void TnRukDPCancTransfRukObjCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPCancTransfRukObjCCusto"), kCaption, 5, actions, handler, modulos);
}

static const nClassRegistrar<TnRukDPCancTransfRukObjCCusto> reg("TnRukDPCancTransfRukObjCCusto");
