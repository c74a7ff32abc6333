/*
 * Provides the cost-centre variant of the general asset listing. The constructor gives the base
 * its variant, title and code column, and both the menu action and the run are handed on to the
 * base class.
 */
#include "reports/nRukDPRelacGeralBemCentroCusto.h"

#include "registry/Registry.h"

TnRukDPRelacGeralBemCentroCusto::TnRukDPRelacGeralBemCentroCusto(QObject* owner) : TnRukDPRelacGeralBem(owner) {
    CriarParametros(Variante::CentroCusto, QStringLiteral("Relação Geral de Bens Centro Custo"), QStringLiteral("CODIGOCENTROCUSTO"));
}

void TnRukDPRelacGeralBemCentroCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // The last argument sets the sibling listings apart: 10 for ledger accounts, 20 here, 30 for
    // physical locations.
    CriarAction(actions, handler, modulos, QStringLiteral("Relação Geral de Bens Centro Custo"), 20);
}

void TnRukDPRelacGeralBemCentroCusto::Executar() { TnRukDPRelacGeralBem::Executar(); }

static const nClassRegistrar<TnRukDPRelacGeralBemCentroCusto> reg("TnRukDPRelacGeralBemCentroCusto");
