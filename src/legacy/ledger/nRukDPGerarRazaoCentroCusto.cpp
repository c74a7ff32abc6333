/*
 * Supplies the cost-centre variant of the base ledger: the constructor builds the parameter screen
 * with the account relation offered, and GetRegistro names the chart used for lookups.
 */
#include "legacy/ledger/nRukDPGerarRazaoCentroCusto.h"

#include "registry/Registry.h"

TnRukDPGerarRazaoCentroCusto::TnRukDPGerarRazaoCentroCusto(QObject* owner) : TnRukDPGerarRazao(owner) {
    CriarParametros(QStringLiteral("Razão por Centro de Custo"), QStringLiteral("CODIGOCENTROCUSTO"), true);
}

void TnRukDPGerarRazaoCentroCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("Consultas"), QStringLiteral("Razão por Centro de Custo"), 0);
}

QStringList TnRukDPGerarRazaoCentroCusto::GetRegistro() const {
    // PegarValorPlano reads these by position: table, code, description, classification, type.
    return {QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("DESCRCENTROCUSTO"),
            QStringLiteral("CLASSIFCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO")};
}

static const nClassRegistrar<TnRukDPGerarRazaoCentroCusto> reg("TnRukDPGerarRazaoCentroCusto");
