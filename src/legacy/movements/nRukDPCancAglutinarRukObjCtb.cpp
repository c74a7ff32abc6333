/*
 * Cancels the merge that produced one item row, within a single company. ValidarDado turns the two
 * parameters into fields, refuses a row that is not a merge result or already has charges, and
 * takes the merge date from the row itself. Executar validates if that has not been done, asks for
 * confirmation and hands over to CancelarAglutinacao, which makes its checks and deletions in one
 * transaction. The fields carry the company, item and date between these steps, so
 * CancelarAglutinacao relies on a completed ValidarDado.
 */
#include "legacy/movements/nRukDPCancAglutinarRukObjCtb.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/ExclusaoObjCtb.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Cancelar Aglutinação do Item");
// Shared by the lookups and deletes on the item's tables. The placeholder names must match the
// keys of the SqlParams passed with it, and callers may append further conditions with "and".
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");

}  // namespace

// Declares just the company and the item. The merge date is no parameter, because ValidarDado
// reads it from the merged row.
TnRukDPCancAglutinarRukObjCtb::TnRukDPCancAglutinarRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    AddParamEmpresa(p).posicao = 0;
    TnkxParamItem& item = p.Add(QStringLiteral("pCodigoPatrimonioObjCtb"), {});
    item.dicionario = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
    item.requerido = true;
    item.posicao = 1;
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPCancAglutinarRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPCancAglutinarRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\06 Aglutinações\)"), kCaption, 1, true);
}

// The code is kept as a double, so it is rounded to the nearest integer before it serves as a key:
// 1233.9999999 gives 1234, where a plain cast would cut it to 1233.
qint64 TnRukDPCancAglutinarRukObjCtb::Item() const { return std::llround(FCodigoPatrimonioObjCtb); }

// Yields true without a screen, so an unattended run proceeds as if confirmed. With one, it is
// true for the first button, "Sim" at index 0; "Não" at index 1 gives false.
bool TnRukDPCancAglutinarRukObjCtb::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void TnRukDPCancAglutinarRukObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Cleared before the checks, so that an exception from one of them cannot leave an earlier
    // success standing.
    FValidado = false;
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    qint64 item = 0;
    // Text that is no integer becomes code 0 and goes through the same group check as other codes.
    if (!nConversao::paraInt64(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).GetAsString().trimmed(), &item))
        item = 0;
    SetCodigoPatrimonioObjCtb(double(item));
    Connection& c = conexao();
    // Built after the setters, since Item() reads the field they fill.
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    if (!c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJGRUPO"), QStringLiteral("CODIGOEMPRESA"), kCondItem, chave))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Este item não é aglutinado! Processo cancelado!"));
    // Charges computed on the merged row would lose the row they belong to, so their computation
    // has to be removed first.
    if (c.PegarTemRegistro(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("CODIGOEMPRESA"), kCondItem, chave))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                      QStringLiteral("Já foi efetuada a apuração para este item. Exclua a apuração para poder cancelar a aglutinação do item"));
    // This date drives the rest of the process: the user limit below, the search for later
    // allocations, and the day before it on which the sources were written off.
    SetDataLctoRuk(c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATALCTORUK"), kCondItem, chave).toDate());
    // The same date is passed as both ends of the period. A non-empty result means refusal, and
    // its text is appended to the message.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataLctoRuk, FDataLctoRuk, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    FValidado = true;
}

void TnRukDPCancAglutinarRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    // A validation that has already succeeded is not repeated. The flag is cleared right after, so
    // a second run on the same object reads and checks the parameters again.
    if (!FValidado)
        ValidarDado();
    FValidado = false;
    Connection& c = conexao();
    const QVariant objeto = c.PegarValorCampo(
        QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem,
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
    const QString descricao = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                                {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), ValorGrande(objeto)}})
                                  .toString();
    // Declining raises an exception before anything has been deleted.
    if (!Perguntar(QStringLiteral("Deseja realmente realizar o cancelamento da aglutinação do item: ") + descricao))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), QStringLiteral("Processo cancelado pelo usuário!"));
    CancelarAglutinacao();
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

void TnRukDPCancAglutinarRukObjCtb::CancelarAglutinacao() {
    Connection& c = conexao();
    const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}};
    // A merge dated 1 March 2023 gives 28 February 2023, so the period checked further down can
    // lie in the month before the merge.
    const QDate vespera = FDataLctoRuk.addDays(-1);
    try {
        Transacao t(c);
        // A merged row later written off, transferred or moved: those movements are undone first.
        SqlParams depois = chave;
        // The comparison using this date is strict, which leaves out the allocations the merged
        // row got on its own entry. For a row dated 10 March, one of 10 March is accepted and one
        // of 11 March blocks the cancellation.
        depois.set(QStringLiteral("pData"), Data(FDataLctoRuk));
        bool movido = ExclusaoObjCtb::TemSucessores(c, FCodigoEmpresa, Item());
        // Once movido is true the short circuit skips the remaining queries, so a single later
        // movement of either kind is enough to refuse.
        for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"})
            movido = movido
                     || c.PegarTemRegistro(QString::fromLatin1(tabela), QStringLiteral("CODIGOEMPRESA"),
                                           kCondItem + QStringLiteral(" and DATALCTORUK > :pData"), depois);
        if (movido)
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                          QStringLiteral("O item aglutinado foi baixado ou transferido depois da aglutinação. Cancele esses movimentos antes de "
                                         "cancelar a aglutinação!"));
        // The sources' write-offs were dated the day before.
        if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, vespera, true))
            throw EnParam(
                QStringLiteral("pCodigoPatrimonioObjCtb"),
                QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a aglutinação do item"));
        // The sources are gathered first, and the inner block closes off the result set before
        // other statements run on the connection. This has to happen before Excluir, because the
        // links being read go with the merged row.
        std::vector<qint64> fontes;
        {
            auto ds = c.ExecutarSQL(QStringLiteral("select CODIGOPATRIMONIOOBJCTBORI from PATRIMONIOOBJGRUPO where ") + kCondItem, chave);
            for (; !ds->Eof(); ds->Next())
                fontes.push_back(ds->Value(0).toLongLong());
        }
        // The order matters for each source: its write-off is deleted, then its write-off state is
        // updated, then the end of its credit is restored for the write-off date.
        for (qint64 f : fontes) {
            // Only the merge's own write-off: another of the same day stays.
            c.ExecutarSQLDireto(
                QStringLiteral("delete from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = "
                               ":pCodigoPatrimonioObjCtb and DATABAIXA = :pDataBaixa and TIPOBAIXA = 4"),
                {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                 {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(f)},
                 {QStringLiteral("pDataBaixa"), Data(vespera)}});
            AtualizaBaixaObjCtb(c, FCodigoEmpresa, f);
            ExclusaoObjCtb::RestaurarFimCredito(c, FCodigoEmpresa, f, vespera);
        }
        // Read before Excluir, which removes the row that holds the object's code.
        const QVariant objeto = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem, chave);
        ExclusaoObjCtb::Excluir(c, FCodigoEmpresa, Item());
        const SqlParams doObjeto{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                 {QStringLiteral("pCodigoPatrimonioObj"), ValorGrande(objeto)}};
        // The object goes when no row of the company points to it any longer. If merged row 50
        // belonged to object 7 and row 51 still does, object 7 stays. A null code skips the step.
        if (!objeto.isNull()
            && !c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                                   QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj"), doObjeto))
            c.ExecutarSQLDireto(
                QStringLiteral(
                    "delete from PATRIMONIOOBJ where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj"),
                doObjeto);
        // Last step of the block, so an exception from any step above leaves without committing.
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
    Msg(TipoMsg::Sucesso, QStringLiteral("Aglutinação do item: ") + Codigo(FCodigoPatrimonioObjCtb) + QStringLiteral(" cancelada com sucesso!"));
}

static const nClassRegistrar<TnRukDPCancAglutinarRukObjCtb> reg("TnRukDPCancAglutinarRukObjCtb");
