/*
 * Sets up the ledger by ledger account: the constructor builds the parameter screen with the
 * balances-only switch, and Executar reads that switch before handing over to the base class.
 */
#include "reports/nRukDPRazaoContaCtb.h"

#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPRazaoContaCtb::TnRukDPRazaoContaCtb(QObject* owner) : TnRukDPRazao(owner) {
    CriarParametros({QStringLiteral("Gerar Razão por Conta Contábil"), QStringLiteral("CONTACTBIMOB"),
                     QStringLiteral("Selecione o tipo de encargo a ser exibido"), true, true});
}

void TnRukDPRazaoContaCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("02 Consultas\\20 Razão"), QStringLiteral("Gerar Razão por Conta Contábil"));
}

void TnRukDPRazaoContaCtb::Executar() {
    // Has to precede the base run, which would otherwise start with the previous run's flag.
    FGerarSomenteSaldos = Param(QStringLiteral("pListarSomenteSaldos")).AsString().trimmed() == QLatin1String("1");
    TnRukDPRazao::Executar();
}

static const nClassRegistrar<TnRukDPRazaoContaCtb> reg("TnRukDPRazaoContaCtb");
