/*
 * Cancels an account transfer, starting from the item row that was transferred away. ValidarDado
 * copies the parameters into the fields, Executar asks for confirmation, and CancelarTransfCtb
 * does the database work before the data modules are refreshed. The created rows, their date and
 * the span of their charges are read first, because later checks and deletions depend on them.
 * Checks, deletions and the repair of the origin row then share one transaction, so a refusal
 * comes before the first delete.
 */
#include "legacy/movements/nRukDPCancTransfRukObjCtb.h"

#include "base/ControleApuracao.h"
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

const QString kCaption = QStringLiteral("Cancelar Transferência do Item por Conta Contábil");
// Selects one item row by company and row code; the parameter names must match those bound in
// Executar.
const QString kCondItem = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
const QString kCancelado = QStringLiteral("Processo cancelado pelo usuário!");
// The rows a transfer between accounts created from the row; a partial write-off's rest (entry 2)
// is not one of them.
const QString kSqlDerivados = QStringLiteral(
    "select CODIGOPATRIMONIOOBJCTB ,DATALCTORUK from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtbOri and TIPOENTRADA = 3 order by CODIGOPATRIMONIOOBJCTB");

}  // namespace

// Declares the two inputs, company first and then the item row, which is required because the
// whole cancellation starts from it.
TnRukDPCancTransfRukObjCtb::TnRukDPCancTransfRukObjCtb(QObject* owner) : TnDMPowerParam(owner) {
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

void TnRukDPCancTransfRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Gerar may add no action for the given modules, so the count is compared before the last
    // action is marked. Without the comparison the separator would land on an action of another
    // class, or the index would be -1 on an empty list.
    const int antes = actions.count();
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPCancTransfRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\05 Transferências\)"), kCaption, 4, true);
    if (actions.count() > antes)
        actions.at(actions.count() - 1).separador = true;
}

qint64 TnRukDPCancTransfRukObjCtb::Item() const { return std::llround(FCodigoPatrimonioObjCtb); }

// Without a screen nobody can answer, so the run goes on as if confirmed. With one, only button 0,
// "Sim", counts as consent; every other result is a refusal.
bool TnRukDPCancTransfRukObjCtb::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void TnRukDPCancTransfRukObjCtb::ValidarDado() {
    // The base validation runs first, so the fields are filled only if it does not throw.
    TnDMPowerParam::ValidarDado();
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetCodigoPatrimonioObjCtb(Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsFloat());
}

void TnRukDPCancTransfRukObjCtb::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    // Two lookups, from the item row to its object and from the object to its description, serve
    // only to name the item in the question. If no description is found, the question simply ends
    // without a name.
    const QVariant objeto = c.PegarValorCampo(
        QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"), kCondItem,
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())}});
    const QString descricao = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJ = :pO"),
                                                {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pO"), ValorGrande(objeto)}})
                                  .toString();
    if (!Perguntar(QStringLiteral("Deseja realmente realizar o cancelamento da transferência do item ") + descricao))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    // Reached only after consent. Everything that can fail in it throws, so the refresh below is
    // skipped when the cancellation did not go through.
    CancelarTransfCtb();
    // The item rows and both kinds of allocation rows may have changed, hence the refresh of the
    // classes for all three, limited to this company.
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto",
                               "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

void TnRukDPCancTransfRukObjCtb::CancelarTransfCtb() {
    Connection& c = conexao();
    // Both queries on the created rows bind this same set, so they look at the same origin row and
    // company.
    const SqlParams origem{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                           {QStringLiteral("pCodigoPatrimonioObjCtbOri"), ValorGrande(Item())}};
    std::vector<qint64> derivados;
    QDate dataTransf;
    {
        auto ds = c.ExecutarSQL(kSqlDerivados, origem);
        for (; !ds->Eof(); ds->Next()) {
            // The rows come ordered by code, so the date is that of the lowest one: with created
            // rows 210 and 215, the date of 210 is used for the computation check, the write-off
            // and the end of credit.
            if (derivados.empty())
                dataTransf = ds->Value(1).toDate();
            derivados.push_back(ds->Value(0).toLongLong());
        }
    }
    // A row that created nothing through a transfer ends here; typically the user picked the
    // destination row instead of the origin.
    if (derivados.empty())
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                      QStringLiteral("Não foram encontradas transferências para este Item. É necessário informar o Item de origem da "
                                     "transferência, por favor verifique."));
    // The charges of the rows to go, and the span they cover.
    QDate primeiroEncargo, ultimoEncargo;
    {
        // An aggregate without grouping returns one row even when nothing matches, with both
        // values null. The dates then stay invalid, and an invalid primeiroEncargo is what means
        // "no charges" from here on.
        auto ds = c.ExecutarSQL(
            QStringLiteral("select min(E.DATAINICIAL) ,max(E.DATAFINAL) from PATRIMONIOOBJCTB P join PATRIMONIOENCCTB E on "
                           "P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where "
                           "P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtbOri and "
                           "P.TIPOENTRADA = 3"),
            origem);
        if (!ds->Eof()) {
            primeiroEncargo = ds->Value(0).toDate();
            ultimoEncargo = ds->Value(1).toDate();
        }
    }
    // Asked before the transaction opens, so none is held while the user decides.
    if (primeiroEncargo.isValid()
        && !Perguntar(QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?")))
        throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"), kCancelado);
    try {
        // Nothing is committed until the last created row is gone, so the origin's write-off
        // cannot be removed while the created rows remain.
        Transacao t(c);
        // All created rows are tested before any is deleted. With 210 free and 215 the origin of
        // another row, the cancellation stops with both still in place.
        for (qint64 d : derivados)
            if (ExclusaoObjCtb::TemSucessores(c, FCodigoEmpresa, d))
                throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                              QStringLiteral("Os itens a serem excluídos dão origem a outros itens. Cancele a transferência dos outros itens "
                                             "antes de cancelar este!"));
        // Charges of computed months are never deleted here: the computation is undone first.
        if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, dataTransf, true)
            || (primeiroEncargo.isValid() && ControleApuracao().TemAlgumaApuracao(FCodigoEmpresa, primeiroEncargo, ultimoEncargo)))
            throw nException(QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência"));
        // Only the origin's write-off of type 3 on the transfer date goes; its write-offs of other
        // types or dates stay.
        c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJBAIXA where CodigoEmpresa = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = "
                                           ":pCodigoPatrimonioObjCtb and DATABAIXA = :pDataLctoRuk and TIPOBAIXA = 3"),
                            {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                             {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(Item())},
                             {QStringLiteral("pDataLctoRuk"), Data(dataTransf)}});
        // Has to follow the delete above, so that whatever it reads from the write-offs no longer
        // includes the cancelled one.
        AtualizaBaixaObjCtb(c, FCodigoEmpresa, Item());
        ExclusaoObjCtb::RestaurarFimCredito(c, FCodigoEmpresa, Item(), dataTransf);
        // Works through the codes collected before the transaction, not a new query, so exactly
        // the rows that passed the successor check are removed.
        for (qint64 d : derivados)
            ExclusaoObjCtb::Excluir(c, FCodigoEmpresa, d);
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
    Msg(TipoMsg::Sucesso, QStringLiteral("A transferência do item número lançamento: ") + Codigo(FCodigoPatrimonioObjCtb)
                              + QStringLiteral(" foi cancelada com sucesso!"));
}

static const nClassRegistrar<TnRukDPCancTransfRukObjCtb> reg("TnRukDPCancTransfRukObjCtb");
