/*
 * Sets up the listing of assets used for a split, and registers the class by name. The constructor
 * holds the SQL and the field rules, and GerarPrincAction registers one action under one of two
 * modules. The query itself has no company filter; PegarVerificaSelecao names the company field as
 * the selection to check.
 */
#include "movements/nRukDMDesmembrarBem.h"

#include "base/RukAcoes.h"
#include "registry/Registry.h"

TnRukDMDesmembrarBem::TnRukDMDesmembrarBem(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOBEM,t_t.CODIGOEMPRESA,t_t.NUMEROBEM,t_t.ADICAO,t_t.QUANTIDADE,t_t.VALOR,t_t.DESCRISAO "
        "from RUKBEM t_t ORDER BY T_T.CODIGOBEM");
    d.caption = QStringLiteral("Desmembramento");
    d.ordem = QStringLiteral("CODIGOBEM");
    d.podeAlterarChave = false;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOBEM"));
    codigo.label = QStringLiteral("Código Bem");
    codigo.requerido = true;
    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    // The company is hidden yet required, so a row still has to carry it although the person does
    // not see it.
    empresa.visivel = false;
    empresa.requerido = true;
    empresa.controle = TnDefinicao::Controle::LinkEdit;
    empresa.mensagemRestricao = QStringLiteral("Código da empresa inválido!");
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRISAO"));
    descricao.label = QStringLiteral("Descrição");
    descricao.requerido = true;
    descricao.tamanho = 300;
    TnDefinicao& quantidade = d.campo(QStringLiteral("QUANTIDADE"));
    quantidade.label = QStringLiteral("Quantidade");
    quantidade.requerido = true;
    TnDefinicao& valor = d.campo(QStringLiteral("VALOR"));
    valor.label = QStringLiteral("Valor");
    valor.requerido = true;
}

void TnRukDMDesmembrarBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // The same action data serves both branches. With modules 4 and 12 both in the set, the first
    // branch wins and the action is registered under 12 only; without 12, it is offered under 4.
    const RukAcoes::Acao acao{QStringLiteral("Utilitários\\108 Desmembramento"), QStringLiteral("Pela Quantidade"), 10, -1, false, {}, false};
    // One action, whichever of the two modules asks.
    if (modulos.contains(12))
        RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
    else
        RukAcoes::Gerar(*this, actions, handler, modulos, {{4, acao}});
}

static const nClassRegistrar<TnRukDMDesmembrarBem> reg("TnRukDMDesmembrarBem");
