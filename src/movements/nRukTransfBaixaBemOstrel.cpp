/*
 * Carries out the pending requests of the integration table MOVTO_IMOB_ZELMOR as write-offs or
 * transfers and marks those that were done. ValidarDado turns the filters into fields, and
 * SelecionarRequisicoes builds the query from them and ties FMap to the result's fields. Executar
 * walks the rows and hands each to Baixar or Transferir, which read the current row through FMap
 * and drive two separately created processes. The ids of the requests carried out gather in
 * FIntegrados and are marked by one update after the loop, before the commit.
 */
#include "movements/nRukTransfBaixaBemOstrel.h"

#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/Field.h"
#include "data/FieldMapper.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

// The registered class names of the two driven processes; Executar creates and destroys them by
// these names, so they must match the registrations.
const QString kBaixar = QStringLiteral("TnRukDPBaixarRukBem");
const QString kTransferir = QStringLiteral("TnRukDPTransferirRukBem");

// A blank or unreadable date gives an invalid QDate, which SelecionarRequisicoes takes as no limit
// on that side.
QDate dataOuZero(const TnkxParamItem& item) {
    QDate d;
    return nConversao::paraData(item.AsString().trimmed(), &d) ? d : QDate();
}

}  // namespace

TnRukTransfBaixaBemOstrel::TnRukTransfBaixaBemOstrel(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Transferências e Baixas do Patrimonial");
    TnkxParamItem& tipo = p.Add(QStringLiteral("pTipoRequisicao"), QStringLiteral("Tipo da Requisição"));
    tipo.controle = TnkxControle::CheckList;
    // These values are the TP_REQ codes themselves: the checked ones go into the query's filter,
    // and Executar runs a write-off for 2.
    tipo.nomeValor = QStringLiteral("Baixa=2;Transferência=1");
    tipo.requerido = true;
    p.Add(QStringLiteral("pCodigoEmpresa")).requerido = true;
    p.Add(QStringLiteral("pCodigoFilial")).dicionario = QStringLiteral("CodigoEstab");
    p.Add(QStringLiteral("pNumeroBem")).dicionario = QStringLiteral("CodigoBem");
    p.Add(QStringLiteral("pContaCtb"));
    p.Add(QStringLiteral("pDataInicial"));
    p.Add(QStringLiteral("pDataFinal"));
    DataModuleCreate();
}

TnRukTransfBaixaBemOstrel::~TnRukTransfBaixaBemOstrel() = default;

void TnRukTransfBaixaBemOstrel::DataModuleCreate() {
    SetProcessoGravacao(true);
    SetMsgTreeExibir(true);
}

void TnRukTransfBaixaBemOstrel::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // The action is offered only when module 12 is present and, besides that, one of the two
    // customisation tests holds.
    if (!modulos.contains(12) || !(EhOstrel() || Sessao::atual().nDMPersonalizacao().EhUsoInterno()))
        return;
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QStringLiteral("TnRukTransfBaixaBemOstrel") : nomeClasse());
    a.modulo = 12;
    a.category = QStringLiteral("01 Movimentos");
    a.caption = QStringLiteral("Transferências e Baixas do Patrimonial");
    a.index = 30;
    a.selecao = PegarVerificaSelecao();
    a.onExecute = handler;
}

void TnRukTransfBaixaBemOstrel::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FTiposRequisicao = Param(QStringLiteral("pTipoRequisicao")).AsString().trimmed();
    // Text that is blank or not a number becomes 0. For the establishment, asset and account, 0
    // means no filter; for the company it is refused below, since the query cannot do without one.
    FCodigoEmpresa = int(StrToInt64Def(Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(), 0));
    FCodigoFilial = int(StrToInt64Def(Param(QStringLiteral("pCodigoFilial")).AsString().trimmed(), 0));
    FCodigoBem = StrToInt64Def(Param(QStringLiteral("pNumeroBem")).AsString().trimmed(), 0);
    FContaCtb = StrToInt64Def(Param(QStringLiteral("pContaCtb")).AsString().trimmed(), 0);
    FDataInicial = dataOuZero(Param(QStringLiteral("pDataInicial")));
    FDataFinal = dataOuZero(Param(QStringLiteral("pDataFinal")));
    if (FCodigoEmpresa == 0)
        throw EnParam(Param(QStringLiteral("pCodigoEmpresa")), QStringLiteral("O Código da Empresa informado não é válido!"));
    // Parsed here so that a bad selection stops before the run.
    ParseSelecao(FTiposRequisicao);
}

void TnRukTransfBaixaBemOstrel::SelecionarRequisicoes() {
    // A request whose SIT is null counts as pending, because COALESCE turns it into 0. The asset
    // is found by its number and addition within the company, so a request without such an asset
    // is not selected at all.
    QString sql = QStringLiteral(
        "SELECT M.MOVIMOBZEL_ID, M.TP_REQ, M.DT, M.CD_UNID_DEST, M.CD_TPCENTATIV_DEST, M.CD_AREA_DEST, M.DESCR, B.CODIGOBEM "
        "FROM MOVTO_IMOB_ZELMOR M JOIN RUKBEM B ON B.NUMEROBEM = M.NRO_IMOB AND B.ADICAO = M.ADICAO_IMOB "
        "AND B.CODIGOEMPRESA = :pCodigoEmpresa WHERE COALESCE(M.SIT, 0) <> 1");
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}};
    sql += FilterInterval(QStringLiteral("M.TP_REQ"), FTiposRequisicao);
    // Each optional filter adds its condition and its parameter together, so the text and the
    // bound values stay in step. This one compares the destination unit of the request, not the
    // asset's present establishment.
    if (FCodigoFilial != 0) {
        sql += QStringLiteral(" AND M.CD_UNID_DEST = :pCodigoFilial");
        p.set(QStringLiteral("pCodigoFilial"), FCodigoFilial);
    }
    if (FDataInicial.isValid()) {
        sql += QStringLiteral(" AND M.DT >= :pDataInicial");
        p.set(QStringLiteral("pDataInicial"), FDataInicial);
    }
    // Before the next day: the whole last day counts, should DT carry a time.
    if (FDataFinal.isValid()) {
        sql += QStringLiteral(" AND M.DT < :pDataFinal");
        // With a last day of 31 March the limit becomes 1 April, so a request stamped 31 March
        // 17:40 is still selected.
        p.set(QStringLiteral("pDataFinal"), FDataFinal.addDays(1));
    }
    if (FContaCtb != 0) {
        sql += QStringLiteral(" AND M.NRO_CONTACTB = :pContaCtb");
        p.set(QStringLiteral("pContaCtb"), QVariant::fromValue<qlonglong>(FContaCtb));
    }
    if (FCodigoBem != 0) {
        sql += QStringLiteral(" AND B.CODIGOBEM = :pCodigoBem");
        p.set(QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(FCodigoBem));
    }
    FRequisicoes = std::make_unique<TnClientDataSet>();
    FRequisicoes->AbrirSQL(conexao(), sql, p);
    FMap = std::make_unique<TMapIntegracao>();
    // Done after the dataset is opened, since the map's members are tied to its fields. From then
    // on they give the values of whichever row the loop stands on.
    FieldMapper::MapearFields(*FRequisicoes, {RUK_CAMPO(*FMap, MOVIMOBZEL_ID), RUK_CAMPO(*FMap, TP_REQ), RUK_CAMPO(*FMap, CODIGOBEM),
                                              RUK_CAMPO(*FMap, DT), RUK_CAMPO(*FMap, CD_UNID_DEST), RUK_CAMPO(*FMap, CD_TPCENTATIV_DEST),
                                              RUK_CAMPO(*FMap, CD_AREA_DEST), RUK_CAMPO(*FMap, DESCR)});
}

// Writes off the asset of the current request. The process instance is reused from one request to
// the next, so each item used here is set again on every call.
void TnRukTransfBaixaBemOstrel::Baixar(TnDMPowerParam& baixa) {
    const QDate dia = FMap->DT->AsDate();
    baixa.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    baixa.Param(QStringLiteral("pCodigoBem")).SetAsInteger(FMap->CODIGOBEM->AsLargeInt());
    baixa.Param(QStringLiteral("pTipoBaixa")).SetAsInteger(2);
    // Dated at the start of the month: a request of 17 March is written off as of 1 March.
    baixa.Param(QStringLiteral("pDataBaixa")).SetAsDate(InicioDoMes(dia));
    // The fixed text has 24 characters and the description is cut to 75, so the summary is at most
    // 99 long.
    baixa.Param(QStringLiteral("pSumaria")).SetAsString(QStringLiteral("Baixa referente ao Bem: ") + FMap->DESCR->AsString().left(75));
    baixa.Param(QStringLiteral("pChaveLctoFisSai")).SetAsInteger(-1);
    baixa.Executar();
}

// Transfers the asset of the current request. It relies on Executar to notice a failure, because
// the driven process reports errors in the message tree and returns normally.
void TnRukTransfBaixaBemOstrel::Transferir(TnDMPowerParam& transferencia) {
    const QDate dia = FMap->DT->AsDate();
    transferencia.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    transferencia.Param(QStringLiteral("pCodigoBem")).SetAsInteger(FMap->CODIGOBEM->AsLargeInt());
    transferencia.Param(QStringLiteral("pDataTransferencia")).SetAsDate(InicioDoMes(dia));
    transferencia.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(FMap->CD_UNID_DEST->AsInteger());
    // The query brings no destination account, so the item is emptied and keeps no earlier value.
    transferencia.Param(QStringLiteral("pContaCTB")).SetAsString(QString());
    transferencia.Param(QStringLiteral("pCodigoCentroCusto")).SetAsString(FMap->CD_TPCENTATIV_DEST->AsString().trimmed());
    transferencia.Param(QStringLiteral("pCodigoLocalFisico")).SetAsString(FMap->CD_AREA_DEST->AsString().trimmed());
    // Overrides the 1 that the transfer process starts with, as the batch transfer also does.
    transferencia.Param(QStringLiteral("pRelacionarDoc")).SetAsString(QStringLiteral("0"));
    transferencia.Executar();
}

void TnRukTransfBaixaBemOstrel::Executar() {
    TnDMPowerParam::Executar();
    TnFraProgresso* progresso = CriarProgresso();
    progresso->SetProgressoVisivel(2);
    // Both processes are created once, before any request is read, and serve the whole loop.
    std::unique_ptr<TnDM> baixa(CriarDMNovo(kBaixar));
    std::unique_ptr<TnDM> transferencia(CriarDMNovo(kTransferir));
    struct Fim {
        TnRukTransfBaixaBemOstrel& p;
        std::unique_ptr<TnDM>& baixa;
        std::unique_ptr<TnDM>& transferencia;
        TnFraProgresso* progresso;
        ~Fim() {
            DestruirDM(kBaixar);
            DestruirDM(kTransferir);
            baixa.reset();
            transferencia.reset();
            p.FIntegrados.clear();
            // The map goes before the dataset, because its members refer to that dataset's fields.
            p.FMap.reset();
            p.FRequisicoes.reset();
            progresso->Esconder();
        }
    } fim{*this, baixa, transferencia, progresso};
    auto* dpBaixa = qobject_cast<TnDMPowerParam*>(baixa.get());
    auto* dpTransferencia = qobject_cast<TnDMPowerParam*>(transferencia.get());
    if (!dpBaixa || !dpTransferencia)
        throw nException(QStringLiteral("Baixa ou transferência de bem não disponível."));
    // All three processes share one message tree; the error count in the loop depends on it, since
    // that is where a driven process leaves its failures.
    dpBaixa->SetMsgTreeLista(GetMsgTreeLista());
    dpTransferencia->SetMsgTreeLista(GetMsgTreeLista());
    FIntegrados.clear();

    Connection& c = conexao();
    // Opened before the requests are read and committed after they are marked, so reading and
    // marking belong to the same transaction.
    Transacao t(c);
    SelecionarRequisicoes();
    progresso->ConfigurarProgressoTotal(FRequisicoes->RecordCount());
    bool falhou = false;
    for (FRequisicoes->First(); !FRequisicoes->Eof(); FRequisicoes->Next()) {
        const QString bem = FMap->CODIGOBEM->AsString();
        try {
            progresso->SetTextoTotal(QStringLiteral("Processando - Cód. Bem: ") + bem);
            // The driven processes report a failure in the shared tree and return normally; such a
            // request was not carried out and must stay pending.
            const int errosAntes = GetMsgTreeLista()->ContarTipo(TipoMsg::Erro);
            // Anything other than 2 goes to the transfer; the query has already limited the rows
            // to the checked request types.
            if (FMap->TP_REQ->AsInteger() == 2)
                Baixar(*dpBaixa);
            else
                Transferir(*dpTransferencia);
            // A higher count means the driven process failed. With 3 errors before and 4 after,
            // index 3 is the newest text, and throwing it sends this case through the same catch
            // as a real exception.
            if (GetMsgTreeLista()->ContarTipo(TipoMsg::Erro) > errosAntes)
                throw nException(GetMsgTreeLista()->Textos(TipoMsg::Erro).value(GetMsgTreeLista()->ContarTipo(TipoMsg::Erro) - 1));
            // Noted only after the check above, so a failed request keeps its SIT and is selected
            // again by the next run with the same filters.
            FIntegrados << FMap->MOVIMOBZEL_ID->AsString().trimmed();
            progresso->IncProgressoTotal();
        } catch (const nException& e) {
            // The line written below raises the error count as well, but the count is taken afresh
            // for each request, so an earlier failure is not charged to the next one.
            falhou = true;
            MsgErro(QStringLiteral("Encontrado Problema ao Fazer a Integração do Bem: ") + bem + QStringLiteral("! ")
                        + QStringLiteral(" Mensagem Original: "),
                    e);
        }
    }
    // One failure is enough for the warning, yet the requests that went through are still marked
    // below.
    if (falhou)
        MsgTree(TipoMsg::Aviso, QStringLiteral("Os Bens Relacionados acima não foram integrados! Favor verificar."));
    else
        MsgTree(TipoMsg::Sucesso, QStringLiteral("A integração foi realizada com sucesso!"));
    // When no request was carried out there are no keys to update by, and the step is skipped.
    if (!FIntegrados.isEmpty()) {
        try {
            AtualizarPorChaves(c, QStringLiteral("MOVTO_IMOB_ZELMOR"), QStringLiteral("SIT = 1"), QStringLiteral("MOVIMOBZEL_ID"), FIntegrados,
                               {}, {});
        } catch (const nException& e) {
            // Nothing of the run stays: the lines that reported it go with it.
            GetMsgTreeLista()->Limpar();
            MsgErro(QStringLiteral("Não foi possivel atualizar a tabela de integração! "), e);
            // Passed on so that the commit below is not reached; the guard still releases the
            // processes and datasets on the way out.
            throw;
        }
    }
    AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
    // Also reached when some requests failed, so those carried out are committed together with
    // their marks.
    t.commit();
}

static const nClassRegistrar<TnRukTransfBaixaBemOstrel> reg("TnRukTransfBaixaBemOstrel");
