/*
 * Gives the form framework a list of operations with their dates, ordered by code, and offers it
 * under the registers menu.
 */
#include "movements/nRukDMRukControleOperacao.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDMRukControleOperacao::TnRukDMRukControleOperacao(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("SELECT CODIGOCONTROLEOPERACAO, DATAOPERACAO FROM RUKCONTROLEOPERACAO ORDER BY CODIGOCONTROLEOPERACAO");
    d.caption = QStringLiteral("Controle Operação");
    // The code identifies the operation, so it cannot be edited once the row exists.
    d.podeAlterarChave = false;
}

void TnRukDMRukControleOperacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Cadastros", "Controle Operação", -1, false, false});
}

static const nClassRegistrar<TnRukDMRukControleOperacao> reg("TnRukDMRukControleOperacao");
