/*
 * Sets up the physical-location variant of the transfer listing by handing the base its caption
 * and the CODIGOLOCALFISICO dictionary entry, leaves the run to the base, and registers the class
 * by name through a static object.
 */
#include "reports/nRukDPRelacBensTransfLocalFisico.h"

#include "registry/Registry.h"

TnRukDPRelacBensTransfLocalFisico::TnRukDPRelacBensTransfLocalFisico(QObject* owner) : TnRukDPRelacBensTransf(owner) {
    CriarParametros(QStringLiteral("Relação de Bens Transferidos - Local Físico"), QStringLiteral("CODIGOLOCALFISICO"));
}

void TnRukDPRelacBensTransfLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Relação de Bens Transferidos - Local Físico"));
}

void TnRukDPRelacBensTransfLocalFisico::Executar() { TnRukDPRelacBensTransf::Executar(); }

static const nClassRegistrar<TnRukDPRelacBensTransfLocalFisico> reg("TnRukDPRelacBensTransfLocalFisico");
