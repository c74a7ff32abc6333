/*
 * Sets up the ledger by cost centre: the constructor builds the parameter screen without the
 * end-date hint, and ValidarDado copies the account-detail switch into the flag inherited from the
 * base class.
 */
#include "reports/nRukDPRazaoCentroCusto.h"

#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPRazaoCentroCusto::TnRukDPRazaoCentroCusto(QObject* owner) : TnRukDPRazao(owner) {
    CriarParametros({QStringLiteral("Gerar Razão por Centro de Custo"), QStringLiteral("CODIGOCENTROCUSTO"),
                     QStringLiteral("Selecione o tipo do encargo a ser exibido"), false, false});
    FDetalharConta = true;
}

void TnRukDPRazaoCentroCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Consultas\\20 Razão"), QStringLiteral("Gerar Razão por Centro de Custo"));
}

void TnRukDPRazaoCentroCusto::ValidarDado() {
    TnRukDPRazao::ValidarDado();
    // Only the trimmed text 1 turns the detail rows on; an empty or other value replaces the
    // constructor's true.
    FDetalharConta = Param(QStringLiteral("pRelacionarConta")).AsString().trimmed() == QLatin1String("1");
}

static const nClassRegistrar<TnRukDPRazaoCentroCusto> reg("TnRukDPRazaoCentroCusto");
