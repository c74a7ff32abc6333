/*
 * Offers the tax calendar in the menu through the suite's shared helper; running it performs the
 * base step and then writes one informational message. The constructor turns on display of the
 * message tree that receives it.
 */
#include "suite/nSuvDPSuvanAgenda.h"

#include "registry/Registry.h"
#include "suite/SuiteCadastro.h"

namespace {
const nClassRegistrar<TnSuvDPSuvanAgenda> reg("TnSuvDPSuvanAgenda");
}

TnSuvDPSuvanAgenda::TnSuvDPSuvanAgenda(QObject* owner) : TnDMPowerParam(owner) { SetMsgTreeExibir(true); }

void TnSuvDPSuvanAgenda::GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) {
    Suite::GerarAcaoSuite(acoes, handler, modulos, QStringLiteral("TnSuvDPSuvanAgenda"), QStringLiteral("Agenda Tributária"), 20);
}

void TnSuvDPSuvanAgenda::Executar() {
    TnDMPowerParam::Executar();
    MsgTree(TipoMsg::Informacao, QStringLiteral("A Agenda Tributária pertence a outro módulo da suíte, que não faz parte deste programa."));
}
