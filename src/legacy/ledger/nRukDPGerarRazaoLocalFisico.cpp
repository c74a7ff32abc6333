/*
 * Sets up the ledger by physical location on top of TnRukDPGerarRazao: the constructor hands the
 * shared parameter setup its caption and code column, GerarPrincAction supplies the action,
 * GetRegistro names the chart's table and columns, and the static registrar makes the class known
 * by name.
 */
#include "legacy/ledger/nRukDPGerarRazaoLocalFisico.h"

#include "registry/Registry.h"

TnRukDPGerarRazaoLocalFisico::TnRukDPGerarRazaoLocalFisico(QObject* owner) : TnRukDPGerarRazao(owner) {
    CriarParametros(QStringLiteral("Razão por Local Físico"), QStringLiteral("CODIGOLOCALFISICO"), true);
}

void TnRukDPGerarRazaoLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("04 Consultas"), QStringLiteral("Razão Local Físico"), 0);
}

QStringList TnRukDPGerarRazaoLocalFisico::GetRegistro() const {
    return {QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("DESCRLOCALFISICO"),
            QStringLiteral("CLASSIFLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO")};
}

static const nClassRegistrar<TnRukDPGerarRazaoLocalFisico> reg("TnRukDPGerarRazaoLocalFisico");
