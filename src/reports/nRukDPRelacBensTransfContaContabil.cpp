/*
 * Sets up the ledger-account variant of the transfer listing by handing the base its caption and
 * the CONTACTB dictionary entry, leaves the run to the base, and registers the class by name
 * through a static object.
 */
#include "reports/nRukDPRelacBensTransfContaContabil.h"

#include "registry/Registry.h"

TnRukDPRelacBensTransfContaContabil::TnRukDPRelacBensTransfContaContabil(QObject* owner) : TnRukDPRelacBensTransf(owner) {
    CriarParametros(QStringLiteral("Relação de Bens Transferidos - Conta Contábil"), QStringLiteral("CONTACTB"));
}

void TnRukDPRelacBensTransfContaContabil::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Relação de Bens Transferidos - Conta Contábil"));
}

void TnRukDPRelacBensTransfContaContabil::Executar() { TnRukDPRelacBensTransf::Executar(); }

static const nClassRegistrar<TnRukDPRelacBensTransfContaContabil> reg("TnRukDPRelacBensTransfContaContabil");
