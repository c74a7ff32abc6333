/*
 * Wires the location variant into the menu and the class registry, one position after the
 * cost-centre variant; the parameters, validation and cancelling come from the base class, which
 * receives only the caption, position and class name.
 */
#include "legacy/movements/nRukDPCancTransfRukObjLFisico.h"

#include "registry/Registry.h"

namespace {
const QString kCaption = QStringLiteral("Cancelar Transferência do Item por Local Físico");
}

TnRukDPCancTransfRukObjLFisico::TnRukDPCancTransfRukObjLFisico(QObject* owner) : TnRukDPCancTransfRukObjBase(owner) { Declarar(kCaption); }

void TnRukDPCancTransfRukObjLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPCancTransfRukObjLFisico"), kCaption, 6, actions, handler, modulos);
}

static const nClassRegistrar<TnRukDPCancTransfRukObjLFisico> reg("TnRukDPCancTransfRukObjLFisico");
