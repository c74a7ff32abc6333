/*
 * Sets up the ledger by physical location: the constructor builds the parameter screen with the
 * end-date hint, and ValidarDado copies the account-detail switch into the flag inherited from the
 * base class.
 */
#include "reports/nRukDPRazaoLocalFisico.h"

#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPRazaoLocalFisico::TnRukDPRazaoLocalFisico(QObject* owner) : TnRukDPRazao(owner) {
    CriarParametros({QStringLiteral("Gerar Razão por Local Físico"), QStringLiteral("CODIGOLOCALFISICO"),
                     QStringLiteral("Selecione o tipo de encargo a ser exibido"), true, false});
    FDetalharConta = true;
}

void TnRukDPRazaoLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Consultas\\20 Razão"), QStringLiteral("Gerar Razão por Local Físico"));
}

void TnRukDPRazaoLocalFisico::ValidarDado() {
    TnRukDPRazao::ValidarDado();
    // Only the trimmed text 1 counts as on, so the constructor's true lasts just until the first
    // validation.
    FDetalharConta = Param(QStringLiteral("pRelacionarConta")).AsString().trimmed() == QLatin1String("1");
}

static const nClassRegistrar<TnRukDPRazaoLocalFisico> reg("TnRukDPRazaoLocalFisico");
