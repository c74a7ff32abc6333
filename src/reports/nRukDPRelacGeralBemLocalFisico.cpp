/*
 * Provides the physical-location variant of the general asset listing. The constructor gives the
 * base its variant, title and code column, and both the menu action and the run are handed on to
 * the base class.
 */
#include "reports/nRukDPRelacGeralBemLocalFisico.h"

#include "registry/Registry.h"

TnRukDPRelacGeralBemLocalFisico::TnRukDPRelacGeralBemLocalFisico(QObject* owner) : TnRukDPRelacGeralBem(owner) {
    CriarParametros(Variante::LocalFisico, QStringLiteral("Relação Geral de Bens Local Físico"), QStringLiteral("CODIGOLOCALFISICO"));
}

void TnRukDPRelacGeralBemLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Relação Geral de Bens Local Físico"), 30);
}

void TnRukDPRelacGeralBemLocalFisico::Executar() { TnRukDPRelacGeralBem::Executar(); }

// Registers at static initialisation under the class name written as text, so a rename has to be
// made here too.
static const nClassRegistrar<TnRukDPRelacGeralBemLocalFisico> reg("TnRukDPRelacGeralBemLocalFisico");
