/*
 * Sets up the cost-centre variant of the transfer listing by handing the base its caption and the
 * CODIGOCENTROCUSTO dictionary entry, leaves the run to the base, and registers the class by name
 * through a static object.
 */
#include "reports/nRukDPRelacBensTransfCentroCusto.h"

#include "registry/Registry.h"

TnRukDPRelacBensTransfCentroCusto::TnRukDPRelacBensTransfCentroCusto(QObject* owner) : TnRukDPRelacBensTransf(owner) {
    CriarParametros(QStringLiteral("Relação de Bens Transferidos - Centro de Custo"), QStringLiteral("CODIGOCENTROCUSTO"));
}

void TnRukDPRelacBensTransfCentroCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Relação de Bens Transferidos - Centro de Custo"));
}

void TnRukDPRelacBensTransfCentroCusto::Executar() { TnRukDPRelacBensTransf::Executar(); }

static const nClassRegistrar<TnRukDPRelacBensTransfCentroCusto> reg("TnRukDPRelacBensTransfCentroCusto");
