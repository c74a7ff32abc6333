/*
 * Common part of the processes that cancel a transfer of an item between allocations, such as cost
 * centres or physical locations. A variant supplies the allocation table, its code column and
 * label, and the charge table, and calls Declarar and Gerar with its own caption. ValidarDado
 * stores the parameters in fields; Executar asks for confirmation, lets CancelarTransf delete the
 * allocation rows of the date, and then refreshes the modules. With the later rows gone, the item
 * is back on its previous allocation.
 */
#include "legacy/movements/nRukDPCancTransfRukObjBase.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EscolhaData.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>

using namespace MovimentosComum;

namespace {
const QString kCancelado = QStringLiteral("Processo cancelado pelo usuário!");
// Applied to PATRIMONIOOBJCTB and to both tables named by the variant, so a new variant's tables
// need these two columns.
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
}  // namespace

// Sets what does not depend on the variant. The parameters wait for Declarar, which needs the
// caption.
TnRukDPCancTransfRukObjBase::TnRukDPCancTransfRukObjBase(QObject* owner) : TnDMPowerParam(owner) {
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

// To be called once by a variant while it is being set up, because each call adds the parameters
// again. Without it, ValidarDado would look for parameters that were not declared.
void TnRukDPCancTransfRukObjBase::Declarar(const QString& caption) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    AddParamEmpresa(p).posicao = 0;
    TnkxParamItem& item = p.Add(QStringLiteral("pCodigoPatrimonioObjCtb"), {});
    item.dicionario = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
    item.requerido = true;
    item.posicao = 1;
    TnkxParamItem& data = p.Add(QStringLiteral("pDataLctoRuk"), QStringLiteral("Data da Transferência"));
    data.dicionario = QStringLiteral("DICDATA");
    data.controle = TnkxControle::Data;
    data.requerido = true;
    data.posicao = 2;
    // The list is built on the click and not here, so the table and column names are asked of the
    // variant at that moment.
    p.AddAction(QStringLiteral("pDataLctoRuk"), [this] { nSpeedTransfButtonClick(); });
}

// The menu folder is common to the variants; class name, caption and index are what keep their
// entries apart.
void TnRukDPCancTransfRukObjBase::Gerar(const QString& classe, const QString& caption, int indice, TnActionList& actions,
                                        const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, classe, actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\05 Transferências\)"), caption, indice, true);
}

// Every allocation row of the item, one per code and date: the entry's own rows are listed too,
// and the cancellation refuses them.
void TnRukDPCancTransfRukObjBase::nSpeedTransfButtonClick() {
    using EscolhaData::Coluna;
    // Identifiers cannot be bound as SQL parameters, so they are joined into the text, while
    // company and item are bound. Both are read from the controls, as the fields are still empty
    // before validation.
    try {
        // The table and column names come from the variant, never from input.
        EscolhaData::Escolher(
            *this,
            QStringLiteral("select CODIGOPATRIMONIOOBJCTB ,") + GetNomeCampo() + QStringLiteral(" ,DATALCTORUK ,QUANTIDADE from ")
                + GetNomeTabela()
                + QStringLiteral(" where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
            {{QStringLiteral("pCodigoEmpresa"), EscolhaData::EmpresaDoControle(*this)},
             {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(EscolhaData::ItemDoControle(*this))}},
            {Coluna{QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("Número lançamento")}, Coluna{GetNomeCampo(), GetDisplayLabel()},
             Coluna{QStringLiteral("DATALCTORUK"), QStringLiteral("Data Transferência")},
             Coluna{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")}},
            QStringLiteral("DATALCTORUK"), QStringLiteral("Transferências em ") + GetDisplayLabel(), QStringLiteral("pDataLctoRuk"));
    } catch (const nException& e) {
        // The error stops at this dialog, so a failed listing does not close the process.
        sessao().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
    }
}

// Nearest integer, not truncation: a stored 1233.9999999 stands for 1234.
qint64 TnRukDPCancTransfRukObjBase::Item() const { return std::llround(FCodigoPatrimonioObjCtb); }

// Without a screen each question counts as answered with yes, including the one about existing
// charges in CancelarTransf. On screen just index 0, "Sim", confirms.
bool TnRukDPCancTransfRukObjBase::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Fills the three fields that Executar and CancelarTransf work from. It does not look at the
// allocation rows; whether the date really holds a transfer is decided in CancelarTransf.
void TnRukDPCancTransfRukObjBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetCodigoPatrimonioObjCtb(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    SetDataLctoRuk(Param(QStringLiteral("pDataLctoRuk")).AsDate());
    // The transfer date is both ends of the checked period, and a non-empty answer is the reason
    // for refusing.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataLctoRuk, FDataLctoRuk, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
}

void TnRukDPCancTransfRukObjBase::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    // The object's code serves to fetch the description, so that the user can recognise the item
    // in the question.
    const QVariant objeto = c.PegarValorCampo(
        QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem,
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
    const QString descricao = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                                {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), ValorGrande(objeto)}})
                                  .toString();
    if (!Perguntar(QStringLiteral("Deseja realmente realizar o cancelamento da transferência do item: ") + descricao))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    CancelarTransf();
    // Modules of both kinds of allocation are refreshed whichever variant ran, so this base need
    // not know which one it is.
    for (const char* classe :
         {"TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto", "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

// Checks first that the date holds a transfer, then asks about charges, and opens the transaction
// after that, so no transaction is held while the user decides.
void TnRukDPCancTransfRukObjBase::CancelarTransf() {
    Connection& c = conexao();
    // The table names come from the variant, never from input.
    const QString tabela = GetNomeTabela();
    const SqlParams doDia{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                          {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                          {QStringLiteral("pDataLctoRuk"), Data(FDataLctoRuk)}};
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    // The rows of the item's first date are its entry, not a transfer: without them the row
    // would have no allocation at all.
    const bool temDoDia = c.PegarTemRegistro(tabela, QStringLiteral("CODIGOEMPRESA"),
                                             kCondItem + QStringLiteral(" and DATALCTORUK = :pDataLctoRuk"), doDia);
    // With an entry on 5 January and a transfer on 10 March, 10 March passes both tests. 5 January
    // fails this one, as nothing precedes it, and 11 March fails the one above, as it has no rows.
    const bool temAnterior = c.PegarTemRegistro(tabela, QStringLiteral("CODIGOEMPRESA"),
                                                kCondItem + QStringLiteral(" and DATALCTORUK < :pDataLctoRuk"), doDia);
    if (!temDoDia || !temAnterior)
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Não foram encontradas transferências deste item nesta data!"));
    // The condition has no date, so a charge of the item from any period brings up the question.
    // The charges themselves are not deleted here.
    if (c.PegarTemRegistro(GetNomeTabelaEncargo(), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), kCondItem, chave)
        && !Perguntar(QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?")))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    try {
        Transacao t(c);
        // The charges of a computed month were split by this allocation: the computation goes first.
        if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataLctoRuk, true)
            || ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataLctoRuk, false))
            throw EnParam(QStringLiteral("pDataLctoRuk"),
                          QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência"));
        // All rows of the date go together. A transfer that split 10 units into 6 and 4 over two
        // codes has two rows on that date, and removing one alone would leave the quantities
        // incomplete.
        c.ExecutarSQLDireto(
            QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") + kCondItem + QStringLiteral(" and DATALCTORUK = :pDataLctoRuk"),
            doDia);
        Msg(TipoMsg::Sucesso, QStringLiteral("A transferência do Item número lançamento: ") + Codigo(FCodigoPatrimonioObjCtb)
                                  + QStringLiteral(" foi cancelada com sucesso!"));
        // Ends the transaction once the delete has succeeded. The exception for a computed period
        // is raised before the delete, so in that case nothing has been changed.
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
}
