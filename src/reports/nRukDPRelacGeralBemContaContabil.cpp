/*
 * Provides the ledger-account variant of the general asset listing. The constructor gives the base
 * its variant, title and code column, and both the menu action and the run are handed on to the
 * base class.
 */
#include "reports/nRukDPRelacGeralBemContaContabil.h"

#include "registry/Registry.h"

TnRukDPRelacGeralBemContaContabil::TnRukDPRelacGeralBemContaContabil(QObject* owner) : TnRukDPRelacGeralBem(owner) {
    CriarParametros(Variante::Conta, QStringLiteral("Relação Geral de Bens Conta Contábil"), QStringLiteral("CONTACTB"));
}

void TnRukDPRelacGeralBemContaContabil::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Relação Geral de Bens Conta Contábil"), 10);
}

void TnRukDPRelacGeralBemContaContabil::Executar() { TnRukDPRelacGeralBem::Executar(); }

// Registers at static initialisation under the class name written as text, so a rename has to be
// made here too.
static const nClassRegistrar<TnRukDPRelacGeralBemContaContabil> reg("TnRukDPRelacGeralBemContaContabil");
