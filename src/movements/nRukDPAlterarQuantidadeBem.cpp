/*
 * Changes the quantity of one asset and spreads the new figure over its accounting allocation
 * rows, refusing when the asset has been merged or has write-offs or transfers. ValidarDado stores
 * the asset, company and quantity in fields that Executar relies on, so it has to run first.
 * Executar then opens a message node, runs the movement checks, and writes both tables in one
 * transaction. The checks return nothing: they report under that node and raise the shared flag
 * FHaMovimentacao, which Executar reads to stop before any write.
 */
#include "movements/nRukDPAlterarQuantidadeBem.h"

#include "base/RukAcoes.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {
// Used for messages only; the updates bind the unrounded double.
QString formatar(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }
}  // namespace

TnRukDPAlterarQuantidadeBem::TnRukDPAlterarQuantidadeBem(QObject* owner) : TnDMPowerParam(owner) {
    nkxPowerParam()->caption = QStringLiteral("Alterar Quantidade do Bem");
    TnkxParamItem& empresa = AddParamEmpresa(*nkxPowerParam());
    empresa.requerido = true;
    TnkxParamItem& bem = nkxPowerParam()->Add(QStringLiteral("pCodigoBem"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    TnkxParamItem& quantidade = nkxPowerParam()->Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade"));
    quantidade.dicionario = QStringLiteral("DICVALOR");
    quantidade.requerido = true;
    SetProcessoGravacao(true);
    DataModuleCreate();
}

void TnRukDPAlterarQuantidadeBem::DataModuleCreate() { SetMsgTreeExibir(true); }

void TnRukDPAlterarQuantidadeBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("Utilitários\\105 Bem"), QStringLiteral("Alterar Quantidade do Bem"), 10, -1, true, {}, true};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

void TnRukDPAlterarQuantidadeBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    FHaMovimentacao = false;
}

// Checks the inputs and fills FCodigoBem, FCodigoEmpresa and FQuantidade. The user is asked only
// after the values have passed, and ValidarCodigoBem comes last because it queries with those
// fields.
void TnRukDPAlterarQuantidadeBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const double bem = Param(QStringLiteral("pCodigoBem")).AsFloatOuErro();
    const double empresa = Param(QStringLiteral("pCodigoEmpresa")).AsFloatOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(qint64(bem), int(empresa));
    FCodigoBem = qint64(bem);
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    // A text that is not a number, or a negative quantity, is refused rather than written as 0.
    TnkxParamItem& quantidade = Param(QStringLiteral("pQuantidade"));
    FQuantidade = quantidade.AsFloatOuErro();
    // Zero is accepted. EnParam carries the parameter item along with the message, so the error
    // stays tied to that input.
    if (FQuantidade < 0)
        throw EnParam(quantidade, QStringLiteral("Quantidade inválida"));
    // A run without a screen skips the question and goes on. With a screen, any answer other than
    // position 0 ("Sim") raises EAbort, so validation never completes normally.
    if (TemTela()
        && Sessao::atual().dialogs().nMessageDlg(QStringLiteral("Tem certeza que deseja alterar a quantidade do Bem? Lembre-se que o processo é "
                                                                "irreversivel sem um Backup da base."),
                                                 TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
               != 0) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Cancelado pelo Usuário."));
        throw EAbort();
    }
    ValidarCodigoBem();
}

// Requires a RUKBEM row that matches both the company and the asset, so a code belonging to
// another company is refused here.
void TnRukDPAlterarQuantidadeBem::ValidarCodigoBem() {
    if (!conexao().PegarTemRegistro(
            QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOBEM = :pCodigoBem"),
            {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}}))
        throw nException(QStringLiteral("Codigo do bem selecionado não corresponde com a empresa atual"));
}

// MontarNode must come before the checks: it creates the node their warnings hang from, and it can
// itself raise the flag when the asset is not found.
void TnRukDPAlterarQuantidadeBem::Executar() {
    TnDMPowerParam::Executar();
    MontarNode();
    VerificarMovimentacao();
    if (FHaMovimentacao) {
        // The checks only ever set the flag to true, so it is lowered here; otherwise a later run
        // on the same object would be refused even for an asset with no movements.
        FHaMovimentacao = false;
        MsgTree(TipoMsg::Erro, QStringLiteral("Não foi possível alterar a quantidade do bem"));
        return;
    }
    // One transaction covers the asset and its allocation rows, so a failure midway does not
    // commit a total that disagrees with its parts.
    Transacao t(conexao());
    AlterarQuantidade();
    t.commit();
}

// Opens the result tree with the asset's description and its quantity before the change. A missing
// row and a blank description take the same branch, which raises the flag so that Executar writes
// nothing.
void TnRukDPAlterarQuantidadeBem::MontarNode() {
    const auto bem = conexao().ExecutarSQL(QStringLiteral("SELECT DESCRISAO, QUANTIDADE FROM RUKBEM WHERE CODIGOBEM = :pCodigoBem"),
                                           {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
    const QString descricao = bem->IsEmpty() ? QString() : bem->Value(0).toString();
    if (descricao.isEmpty()) {
        FNodeMsgs = MsgTree(QStringLiteral("Codigo do bem não cadastrado"));
        FHaMovimentacao = true;
    } else {
        FNodeMsgs = MsgTree(TipoMsg::Sucesso, QString::number(FCodigoBem) + QStringLiteral(" - ") + descricao);
        MsgTree(QStringLiteral("Quantidade Atual: ") + formatar(bem->Value(1).toDouble()), FNodeMsgs);
    }
    if (FNodeMsgs)
        FNodeMsgs->Expandir();
}

// The allocation counts are queried only while nothing has blocked the change yet, so a merged
// asset gets the merge warning alone.
void TnRukDPAlterarQuantidadeBem::VerificarMovimentacao() {
    VerificarAglutinacao();
    if (!FHaMovimentacao)
        VerificarAlocacoes();
}

void TnRukDPAlterarQuantidadeBem::VerificarAglutinacao() {
    if (!TnRukServicos::BemAglutinado(FCodigoBem))
        return;
    MsgTree(TipoMsg::Aviso, QStringLiteral("Há movimento de aglutinação deste Bem"), FNodeMsgs);
    FHaMovimentacao = true;
}

// Write-offs and transfers refer to an allocation row, not to the asset, hence the join through
// RUKBEMCONTACONTABIL. The table name is inserted into the text because SQL cannot bind it; it
// comes only from the two literals below.
void TnRukDPAlterarQuantidadeBem::VerificarAlocacoes() {
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}};
    const auto contar = [&](const QString& tabela) {
        return conexao()
            .ExecutarSQL(
                QStringLiteral("SELECT COUNT(*) FROM %1 M JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = M.CODIGOBEMCONTACONTABIL "
                               "WHERE A.CODIGOBEM = :pCodigoBem")
                    .arg(tabela),
                p)
            ->Value(0)
            .toInt();
    };
    MontarMensagem(contar(QStringLiteral("RUKBAIXABEMCONTACONTABIL")), contar(QStringLiteral("RUKTRANSFBEMCONTACONTABIL")),
                   QStringLiteral("Conta Contábil"));
}

// Reports each kind separately, so an asset with 2 write-offs and 1 transfer gets both warnings.
// Zero counts leave the flag as it was.
void TnRukDPAlterarQuantidadeBem::MontarMensagem(int baixas, int transferencias, const QString& rotulo) {
    if (baixas > 0) {
        MsgTree(TipoMsg::Aviso,
                QStringLiteral("Há ") + QString::number(baixas) + QStringLiteral(" Baixa(s) de ") + rotulo + QStringLiteral(" deste bem"),
                FNodeMsgs);
        FHaMovimentacao = true;
    }
    if (transferencias > 0) {
        MsgTree(TipoMsg::Aviso,
                QStringLiteral("Há ") + QString::number(transferencias) + QStringLiteral(" Transferência(s) de ") + rotulo
                    + QStringLiteral(" deste bem"),
                FNodeMsgs);
        FHaMovimentacao = true;
    }
}

// Several allocation rows share the new quantity as they shared the old one, so their sum stays
// the asset's quantity.
void TnRukDPAlterarQuantidadeBem::AlterarQuantidade() {
    Connection& c = conexao();
    const SqlParams bem{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}};
    // Has to be read before the update below; afterwards it would return the new quantity and
    // every ratio would be 1, leaving the allocation rows unchanged.
    const double antiga =
        c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("QUANTIDADE"), QStringLiteral("CODIGOBEM = :pCodigoBem"), bem).toDouble();
    c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET QUANTIDADE = :pQuantidade WHERE CODIGOBEM = :pCodigoBem"),
                        {{QStringLiteral("pQuantidade"), FQuantidade}, {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
    const auto linhas = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, QUANTIDADE FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem"), bem);
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // A single row takes the whole new quantity, whatever it held. With several, each keeps
        // its proportion: going from 10 to 15, rows of 4 and 6 become 6 and 9. If the old quantity
        // was 0 there is no ratio to use and dividing by it is avoided by equal shares: 12 over 3
        // rows gives 4 each. The shares are not rounded, and an asset without rows skips the loop.
        double quantidade = FQuantidade;
        if (linhas->RecordCount() > 1)
            quantidade = antiga > 0 ? linhas->Value(1).toDouble() * FQuantidade / antiga : FQuantidade / linhas->RecordCount();
        c.ExecutarSQLDireto(
            QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET QUANTIDADE = :pQuantidade WHERE CODIGOBEMCONTACONTABIL = :pChave"),
            {{QStringLiteral("pQuantidade"), quantidade}, {QStringLiteral("pChave"), ValorGrande(linhas->Value(0).toLongLong())}});
    }
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade alterada com sucesso para ") + formatar(FQuantidade));
}

static const nClassRegistrar<TnRukDPAlterarQuantidadeBem> reg("TnRukDPAlterarQuantidadeBem");
