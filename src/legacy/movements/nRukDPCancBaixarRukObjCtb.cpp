/*
 * Cancels the write-offs an item row received on one date. The lookup, the date button and the
 * exit handler help fill in the item and date; ValidarDado copies them into fields and checks the
 * user's limit and the computed periods. Executar confirms and calls CancelarBaixa, which owns the
 * transaction and either deletes the date's rows directly or, for a partial write-off, leaves that
 * to CalcelarBaixaParc. Both routes then bring the item's write-off state and credit end up to
 * date.
 */
#include "legacy/movements/nRukDPCancBaixarRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EscolhaData.h"
#include "legacy/movements/ExclusaoObjCtb.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Cancelar Baixa do Item");
// Base condition for the item's rows. The write-off queries append DATABAIXA = :pDataBaixa, so
// their parameters must carry that third key as well.
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
const QString kCancelado = QStringLiteral("Processo cancelado pelo usuário!");

}  // namespace

// Declares company, item and write-off date, in that order of position. The item gets a lookup and
// the date gets a button, both of which depend on the company and item controls already on the
// form.
TnRukDPCancBaixarRukObjCtb::TnRukDPCancBaixarRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    AddParamEmpresa(p).posicao = 0;
    TnkxParamItem& item = p.Add(QStringLiteral("pCodigoPatrimonioObjCtb"), {});
    item.dicionario = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
    item.requerido = true;
    item.posicao = 1;
    item.controle = TnkxControle::LinkEdit;
    item.lookup.modulo = QStringLiteral("TnRukDCPatrimonioObjCtb");
    // The looked-up module is keyed by company and item together, while just the item's code is
    // returned to the parameter.
    item.lookup.camposChave = QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB");
    item.lookup.campoResultado = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
    TnkxParamItem& data = p.Add(QStringLiteral("pDataBaixa"), QStringLiteral("Data da Baixa"));
    data.dicionario = QStringLiteral("DICDATA");
    data.controle = TnkxControle::Data;
    data.requerido = true;
    data.posicao = 2;
    // The lambda captures this, so the action must not outlive the process object.
    p.AddAction(QStringLiteral("pDataBaixa"), [this] { nSpeedBaixaButtonClick(); });
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPCancBaixarRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPCancBaixarRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\07 Baixas\)"), kCaption, 1, true);
}

void TnRukDPCancBaixarRukObjCtb::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    ConfigurarConsulta();
}

void TnRukDPCancBaixarRukObjCtb::ConfigurarConsulta() {
    // The restriction is installed as a callback instead of being computed here, because the
    // company may still change between the configuration of the form and the opening of the
    // lookup.
    Param(QStringLiteral("pCodigoPatrimonioObjCtb")).lookup.depoisCriarFiltro = [this](TnFrmConGridInativo& form) {
        DepoisCriarFiltroCodigoPatrimonioObjCtb(form);
    };
}

void TnRukDPCancBaixarRukObjCtb::DepoisCriarFiltroCodigoPatrimonioObjCtb(TnFrmConGridInativo& form) {
    form.SetSomenteInativos(true);
    form.SetFiltroString(QStringLiteral("1"));
    // The company as its control holds it when the lookup opens.
    form.Restringir(QStringLiteral("CODIGOEMPRESA"), EscolhaData::EmpresaDoControle(*this));
}

// Works from the controls instead of the fields, which are not filled until ValidarDado runs. The
// column given after the list, DATABAIXA, is the one whose value ends up in pDataBaixa.
void TnRukDPCancBaixarRukObjCtb::nSpeedBaixaButtonClick() {
    using EscolhaData::Coluna;
    try {
        EscolhaData::Escolher(
            *this,
            QStringLiteral("select CODIGOPATRIMONIOOBJCTB ,SEQ ,DATABAIXA ,QUANTIDADE ,VALORPATRIMONIO from PATRIMONIOOBJBAIXA where "
                           "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
            {{QStringLiteral("pCodigoEmpresa"), EscolhaData::EmpresaDoControle(*this)},
             {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(EscolhaData::ItemDoControle(*this))}},
            {Coluna{QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("Número lançamento")},
             Coluna{QStringLiteral("SEQ"), QStringLiteral("Sequência")}, Coluna{QStringLiteral("DATABAIXA"), QStringLiteral("Data Baixa")},
             Coluna{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
             Coluna{QStringLiteral("VALORPATRIMONIO"), QStringLiteral("Valor do Item")}},
            QStringLiteral("DATABAIXA"), QStringLiteral("Baixas"), QStringLiteral("pDataBaixa"));
    } catch (const nException& e) {
        // A failure while listing is shown in a dialog and ends here, leaving the form open with
        // its current values.
        sessao().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
    }
}

// Rounds instead of truncating, so a code held as 1233.9999999 still addresses row 1234.
qint64 TnRukDPCancBaixarRukObjCtb::Item() const { return std::llround(FCodigoPatrimonioObjCtb); }

bool TnRukDPCancBaixarRukObjCtb::Perguntar(const QString& texto) {
    // Without a screen (the job runner) the run goes on.
    if (!TemTela())
        return true;
    // Compares with the index of the first button, so "Sim" gives true and "Não" gives false.
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Suggests a write-off date from the text of the company and item controls. Either one being blank
// or not numeric ends the method without touching the date, since the user may not have reached
// that control yet.
void TnRukDPCancBaixarRukObjCtb::nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamExit(sender, item);
    qint64 empresa = 0;
    if (!nConversao::paraInt64(Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(), &empresa))
        return;
    bool ok = false;
    // ok turns false for empty text too, which tells a missing item apart from a typed 0.
    const double codigo = Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsString().trimmed().toDouble(&ok);
    if (!ok)
        return;
    // The latest write-off of the item is the one to cancel first.
    const QDate ultima = UltimaBaixa(conexao(), int(empresa), std::llround(codigo));
    // An invalid date means that no write-off was found; the date parameter then keeps what it
    // had.
    if (ultima.isValid())
        Param(QStringLiteral("pDataBaixa")).SetAsDate(ultima);
}

void TnRukDPCancBaixarRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Dropped first and set again on the last line, so a check that throws leaves the process
    // unvalidated.
    FValidado = false;
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetCodigoPatrimonioObjCtb(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
    SetDataBaixa(Param(QStringLiteral("pDataBaixa")).AsDate());
    // A one-day period: the write-off date is both start and end. Any text returned is the reason
    // for refusal and is added to the message.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataBaixa, FDataBaixa, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data de baixa inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    // A computed period already reflects the write-off, so its computation has to be deleted
    // before the write-off can go.
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataBaixa, true))
        throw EnParam(QStringLiteral("pDataBaixa"),
                      QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a baixa do item"));
    FValidado = true;
}

void TnRukDPCancBaixarRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    // Runs the checks if they have not just succeeded. Clearing the flag afterwards makes each run
    // need its own validation, as the parameters may have changed in between.
    if (!FValidado)
        ValidarDado();
    FValidado = false;
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    const QVariant objeto = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem, chave);
    // A null object code is taken as an unknown item and refused here, before the user is asked
    // about something that does not exist.
    if (objeto.isNull())
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Código do item inexistente!"));
    const QString descricao = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                                {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), ValorGrande(objeto)}})
                                  .toString();
    if (!Perguntar(QStringLiteral("Deseja realmente realizar o cancelamento da baixa do item: ") + descricao))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    CancelarBaixa();
}

// Removes the write-offs of FDataBaixa and repairs the item afterwards. CalcelarBaixaParc opens no
// transaction of its own, so its deletions belong to the one opened here and are committed with
// the rest.
void TnRukDPCancBaixarRukObjCtb::CancelarBaixa() {
    Connection& c = conexao();
    const QString item = Codigo(FCodigoPatrimonioObjCtb);
    SqlParams doDia{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                    {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                    {QStringLiteral("pDataBaixa"), Data(FDataBaixa)}};
    try {
        Transacao t(c);
        const QString doDiaCond = kCondItem + QStringLiteral(" and DATABAIXA = :pDataBaixa");
        // A transfer's or a merge's write-off lives on in the rows they created: only their own
        // cancellations undo it with them.
        if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("CODIGOEMPRESA"),
                               doDiaCond + QStringLiteral(" and TIPOBAIXA in (3, 4)"), doDia))
            throw EnParam(
                QStringLiteral("pDataBaixa"),
                QStringLiteral("Esta baixa foi feita por uma transferência ou aglutinação. Cancele a transferência ou a aglutinação do item."));
        // One row with BAIXA = 2 on the date sends the whole date down the partial route, which
        // also has a rest row to remove.
        const bool parcial = c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("CODIGOEMPRESA"),
                                                doDiaCond + QStringLiteral(" and BAIXA = 2"), doDia);
        // Holds the deleted write-offs on the full route, and the result of Excluir for the rest
        // row on the partial one.
        int n = 0;
        if (!parcial)
            n = c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJBAIXA where ") + doDiaCond, doDia);
        else
            n = CalcelarBaixaParc();
        // On a date without write-offs neither type query finds a row, the plain delete removes 0
        // rows, and the run is refused here.
        if (n < 1) {
            Msg(TipoMsg::Aviso, QStringLiteral("Não havia baixa para o item número lançamento: ") + item + QStringLiteral(" nesta data!"));
            throw EnParam(QStringLiteral("pDataBaixa"), QStringLiteral("Não existe baixa nesta data!"));
        }
        // The write-off wrote no allocation of the item itself (the rest's went with its row), so
        // the item's allocations of the day, a transfer's among them, stay.
        Msg(TipoMsg::Sucesso, QStringLiteral("A baixa do item número lançamento: ") + item + QStringLiteral(" foi cancelada com sucesso!"));
        // Follows the deletion, so that what it reads of the item's write-offs no longer includes
        // the cancelled ones. On the full route this is the first such call; the partial route has
        // already made one.
        AtualizaBaixaObjCtb(c, FCodigoEmpresa, Item());
        AtualizaItemAnterior();
        for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb"})
            AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
}

// Finds the row that kept the remaining quantity, checks that it can go, then deletes the item's
// write-off and that row. Say item 100 had 4 of its 10 units written off on 10 March and row 101
// took the other 6: the query looks for origin 100, entry type 2 and date 10 March, and finds 101.
int TnRukDPCancBaixarRukObjCtb::CalcelarBaixaParc() {
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    SqlParams doDia = chave;
    doDia.set(QStringLiteral("pDataBaixa"), Data(FDataBaixa));
    // The rest row this write-off created: entry 2 from the item, dated on the write-off.
    const QVariant resto = c.PegarValorCampo(
        QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb "
                       "and TIPOENTRADA = 2 and DATALCTORUK = :pDataBaixa"),
        doDia);
    // Nothing is found when the user enters the rest row instead of the item it came from, hence
    // the hint about the origin in the message.
    if (resto.isNull() || resto.toLongLong() == 0)
        throw EnParam(
            QStringLiteral("pCodigoPatrimonioObjCtb"),
            QStringLiteral(
                "Não foram encontradas baixas parciais para este Item. É necessário informar o Item de origem da baixa, por favor verifique."));
    const qint64 codigoResto = resto.toLongLong();
    const SqlParams doResto{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                            {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(codigoResto)}};
    // Rows created out of the rest row would lose their origin, so the cancellations must run from
    // the newest write-off backwards.
    if (ExclusaoObjCtb::TemSucessores(c, FCodigoEmpresa, codigoResto))
        throw EnParam(
            QStringLiteral("pCodigoPatrimonioObjCtb"),
            QStringLiteral("Os itens a serem excluídos dão origem a outros itens. Cancele a baixa dos outros itens antes de cancelar este!"));
    // The question appears just when the rest row has charges, since the left side is tested
    // first. A refusal throws before the first delete; without a screen the answer counts as yes
    // and the charges go too.
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("CODIGOEMPRESA"), kCondItem, doResto)
        && !Perguntar(QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?")))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    // Only this write-off's rows: an earlier one of another date stays.
    c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJBAIXA where ") + kCondItem + QStringLiteral(" and DATABAIXA = :pDataBaixa"),
                        doDia);
    AtualizaBaixaObjCtb(c, FCodigoEmpresa, Item());
    // Comes after the write-off delete and the item's update. The result goes back to
    // CancelarBaixa, where a value below 1 is treated as no write-off found and stops the commit.
    const int n = ExclusaoObjCtb::Excluir(c, FCodigoEmpresa, codigoResto);
    Msg(TipoMsg::Sucesso,
        QStringLiteral("A baixa parcial do item: ") + Codigo(FCodigoPatrimonioObjCtb) + QStringLiteral(" foi cancelada com sucesso!"));
    return n;
}

// Passes the date of the cancelled write-off, which is what lets a credit that ended for another
// reason be told apart and left alone.
void TnRukDPCancBaixarRukObjCtb::AtualizaItemAnterior() {
    // Only the restored row, and only where the write-off ended its credit.
    ExclusaoObjCtb::RestaurarFimCredito(conexao(), FCodigoEmpresa, Item(), FDataBaixa);
}

static const nClassRegistrar<TnRukDPCancBaixarRukObjCtb> reg("TnRukDPCancBaixarRukObjCtb");
