/*
 * Copies the posting lines of one accounting table onto another table of the same company.
 * DepoisConfigurar fills the parameters from the action that opened the process. Executar asks
 * ValidarDetalhe whether the target may be overwritten, and only then opens the write transaction
 * and leaves the copy to the posting service. The modules that show the lines are refreshed when
 * this object is destroyed, not at the end of the run.
 */
#include "movements/nRukDPRukTabelaCtb.h"

#include "base/ServicoContabilizacao.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "menu/Action.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <memory>

TnRukDPRukTabelaCtb::TnRukDPRukTabelaCtb(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Duplicar Configurações Tabela Contábil Patrimonial");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.requerido = true;
    empresa.posicao = 1;
    // This account is the target of the copy, read as destino in Executar; pCodigoTabelaOrigem
    // below is the source.
    TnkxParamItem& conta = p.Add(QStringLiteral("pCodigoContaCtb"), QStringLiteral("Conta Ctb"));
    conta.requerido = true;
    conta.dicionario = QStringLiteral("CONTACTB");
    conta.posicao = 2;
    TnkxParamItem& origem = p.Add(QStringLiteral("pCodigoTabelaOrigem"), QStringLiteral("Tabela Origem"));
    origem.requerido = true;
    origem.dicionario = QStringLiteral("CODIGOTABCTBRUK");
    origem.hint = QStringLiteral("Informe a Tabela de origem.");
    origem.posicao = 3;
    // The company's accounting tables are keyed by their account.
    origem.lookup = {QStringLiteral("nRukDCRUKTABELACTB"), QStringLiteral("CODIGOEMPRESA;CONTACTB"), QStringLiteral("DESCRISAO"), {}};
    DataModuleCreate();
}

// The refresh hangs on destruction, so it is also attempted when the run was cancelled or never
// started.
TnRukDPRukTabelaCtb::~TnRukDPRukTabelaCtb() { DataModuleDestroy(); }

void TnRukDPRukTabelaCtb::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPRukTabelaCtb::DataModuleDestroy() {
    if (sessao().nDMPersonalizacao().EhCloud() || !sessao().conexao())
        return;
    // A destructor is noexcept by default, so an exception that got out of it would end the
    // program.
    try {
        AtualizarDM(QStringLiteral("TnRukDMRUKTABELACTBLCTO"));
        AtualizarDM(QStringLiteral("TnRukDCRUKTABELACTBLCTO"));
    } catch (const nException&) {
        // a refresh that fails must not break the destruction
    }
}

void TnRukDPRukTabelaCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {TabelaCtb::kCategoria, "Duplicar Configurações Tabela Contábil Patrimonial", 45, false, false});
}

void TnRukDPRukTabelaCtb::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
    // The action's values go in after the inherited configuration, so that step cannot overwrite
    // them.
    PreencherDaAcao();
}

void TnRukDPRukTabelaCtb::PreencherDaAcao() {
    // When the process was opened by another kind of action, or by none, the cast gives null and
    // the items keep their current values.
    auto* abrir = dynamic_cast<TnActionAbrir*>(acao());
    if (!abrir)
        return;
    // Values are matched to items by alias; one that has no item here is skipped.
    for (const auto& [alias, valor] : abrir->valoresAbertura)
        if (TnkxParamItem* item = nkxPowerParam()->FindParam(alias))
            item->SetAsString(valor.toString());
}

bool TnRukDPRukTabelaCtb::ValidarDetalhe(int empresa, qint64 conta) {
    Connection& c = conexao();
    // The read-only transaction is closed on both paths, by the catch when the query throws and
    // after it otherwise.
    c.StartTransactionRO();
    bool temLinhas = false;
    try {
        temLinhas = c.PegarTemRegistro(QStringLiteral("RUKTABELACTBLCTO"), QStringLiteral("SEQ"),
                                       QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb"),
                                       {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pContaCtb"), conta}});
    } catch (...) {
        c.CommitRO();
        throw;
    }
    // Closed before the dialog, so it does not stay open while the person makes up their mind.
    c.CommitRO();
    if (!temLinhas)
        return true;
    // The copy goes on only for answer 0, the position of "Sim" in the button list.
    return sessao().dialogs().nMessageDlg(
               QStringLiteral("A tabela contábil já possui detalhamento de lançamentos, os mesmos serão substituídos, confirma duplicação?"),
               TipoDialogo::Aviso, {QStringLiteral("Sim"), QStringLiteral("Não")})
           == 0;
}

void TnRukDPRukTabelaCtb::Executar() {
    TnDMPowerParam::Executar();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    const qint64 origem = Param(QStringLiteral("pCodigoTabelaOrigem")).AsInt64();
    const qint64 destino = Param(QStringLiteral("pCodigoContaCtb")).AsInt64();
    // Ends without a message when the person declines, when there is no source, or when source and
    // target are the same. Copying account 1200 onto 1200 would have a table replace its own
    // lines.
    if (!ValidarDetalhe(empresa, destino) || origem == 0 || origem == destino)
        return;
    const auto servico = std::make_unique<TnRukServicoContabilizacao>();
    Connection& c = conexao();
    c.StartTransaction();
    try {
        servico->DuplicarLancamentosTabela(empresa, origem, destino);
        c.Commit();
    } catch (const nException& e) {
        // Undone before the error is passed on, so a copy that stopped halfway leaves no lines
        // behind.
        c.RollBack();
        throw nException(QStringLiteral("Erro ao duplicar configurações: ") + e.message());
    }
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Operação concluída!"));
}

static const nClassRegistrar<TnRukDPRukTabelaCtb> reg("TnRukDPRukTabelaCtb");
