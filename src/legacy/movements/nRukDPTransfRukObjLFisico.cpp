/*
 * Describes the physical-location transfer to its base class: the constructor declares caption,
 * parameter and column, GerarPrincAction passes on the action's name and caption, and a static
 * registrar enters the class in the registry.
 */
#include "legacy/movements/nRukDPTransfRukObjLFisico.h"

#include "registry/Registry.h"

TnRukDPTransfRukObjLFisico::TnRukDPTransfRukObjLFisico(QObject* owner) : TnRukDPTransfRukObjBase(owner) {
    Declarar(QStringLiteral("Transferir Item por Local Físico"), "pCodigoLocalFisico", "CODIGOLOCALFISICO");
}

void TnRukDPTransfRukObjLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Gerar(QStringLiteral("TnRukDPTransfRukObjLFisico"), QStringLiteral("Item por Local Físico"), actions, handler, modulos);
}

static const nClassRegistrar<TnRukDPTransfRukObjLFisico> reg("TnRukDPTransfRukObjLFisico");
