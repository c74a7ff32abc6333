/*
 * Moves what an asset still holds on a date to another branch, account, cost centre or location,
 * and can undo such a move. Screen parameters become an info object, verificar checks it and gives
 * the source allocations, and the transfer closes each source the day before and opens a new row
 * that points back to it. One operation number binds the transfer rows together and is later the
 * key for cancelling. Both directions do their checks before writing, then change the rows and
 * rebuild charges and credits before a single commit.
 */
#include "base/RukServicosTransferencia.h"

#include "base/ControleApuracao.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/PowerParam.h"

#include <QHash>
#include <QSet>

namespace {

// A disabled item offers nothing: its value belongs to a choice the screen no longer shows. The
// cost centre and the location are read whatever their state: the transfer refuses one the
// company does not use instead of dropping it.
QString texto(const TnkxPowerParam& params, const char* alias, bool mesmoDesabilitado = false) {
    const TnkxParamItem* item = params.FindParam(QString::fromLatin1(alias));
    return item && (mesmoDesabilitado || item->Habilitado()) ? item->AsString().trimmed() : QString();
}

// Empty or unreadable text gives 0, which the checks further on take as "not informed".
qint64 numero(const TnkxPowerParam& params, const char* alias, bool mesmoDesabilitado = false) {
    return StrToInt64Def(texto(params, alias, mesmoDesabilitado), 0);
}

// A source row as the transfer moves it: what is still live on the date.
struct Origem {
    qint64 codigo = 0;
    int estab = 0;
    qint64 conta = 0, centroCusto = 0, localFisico = 0;
    QDate inicial;
    double quantidade = 0, valor = 0;
    // Stays null when the source has no such value or its VALOR is 0, as no proportion can then be
    // worked out.
    QVariant valorSocietario;
};

// Sums per allocation row of the asset from a movement table (value, quantity).
QHash<qint64, QPair<double, double>> movido(const QString& tabela, qint64 codigoBem) {
    QHash<qint64, QPair<double, double>> r;
    // Without the table nothing can have been moved, so the caller gets an empty map and subtracts
    // nothing.
    if (!ConexaoSessao().tableExists(tabela))
        return r;
    auto ds = ConexaoSessao().ExecutarSQL(QStringLiteral("SELECT M.CODIGOBEMCONTACONTABIL, SUM(M.VALOR), SUM(M.QUANTIDADE) FROM %1 M "
                                                         "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = M.CODIGOBEMCONTACONTABIL "
                                                         "WHERE A.CODIGOBEM = :pCodigoBem GROUP BY M.CODIGOBEMCONTACONTABIL")
                                              .arg(tabela),
                                          {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    for (ds->First(); !ds->Eof(); ds->Next())
        r.insert(ds->Value(0).toLongLong(), {ds->Value(1).toDouble(), ds->Value(2).toDouble()});
    return r;
}

// The rows in force on the date that still hold some value, oldest first.
QList<Origem> origens(qint64 codigoBem, const QDate& data) {
    // These sums carry no date limit. They hold for the date only because verificar has already
    // refused assets with movements after it, so that check must stay ahead of this call.
    const auto baixado = movido(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), codigoBem);
    const auto transferido = movido(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), codigoBem);
    // Both ends of the period are inclusive: a row whose DATAFINAL is the transfer date itself is
    // still in force.
    auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, "
                       "DATAINICIAL, QUANTIDADE, VALOR, VALORSOCIETARIO FROM RUKBEMCONTACONTABIL "
                       "WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL <= :pData "
                       "AND (DATAFINAL IS NULL OR DATAFINAL >= :pData) "
                       "ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pData"), data}});
    QList<Origem> r;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        Origem o;
        o.codigo = ds->Value(0).toLongLong();
        o.estab = ds->Value(1).toInt();
        o.conta = ds->Value(2).toLongLong();
        o.centroCusto = ds->Value(3).toLongLong();
        o.localFisico = ds->Value(4).toLongLong();
        o.inicial = ds->Value(5).toDate();
        // A row without movements yields a pair of zeros. In each pair the first number is the
        // value and the second the quantity.
        const auto b = baixado.value(o.codigo), t = transferido.value(o.codigo);
        o.quantidade = ds->Value(6).toDouble() - b.second - t.second;
        o.valor = RoundValor(ds->Value(7).toDouble() - b.first - t.first);
        // The corporate value shrinks in the same proportion as VALOR. With VALOR 1000, 200
        // written off and 100 transferred, 700 is left; a VALORSOCIETARIO of 1200 then gives 1200
        // * 700 / 1000 = 840.
        if (!ds->Value(8).isNull() && ds->Value(7).toDouble() != 0)
            o.valorSocietario = RoundValor(ds->Value(8).toDouble() * o.valor / ds->Value(7).toDouble());
        // The remaining value alone decides: a row with quantity left but no value is not moved.
        if (o.valor > 0)
            r.append(o);
    }
    return r;
}

// Answers true when the table does not exist, so an installation without that register skips the
// check instead of failing it.
bool existeCom(const QString& tabela, const QString& coluna, const QString& condicao, const SqlParams& p) {
    return !ConexaoSessao().tableExists(tabela) || ConexaoSessao().PegarTemRegistro(tabela, coluna, condicao, p);
}

// Write-offs and transfers dated after the date would refer to rows this transfer closes.
bool movimentoPosterior(qint64 codigoBem, const QDate& data) {
    const QString cond = QStringLiteral(
        "%1 > :pData AND CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL "
        "WHERE CODIGOBEM = :pCodigoBem)");
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pData"), data}};
    // One condition serves both tables, with the name of the date column filled in. The comparison
    // is strict, so movements on the transfer date itself do not count as later.
    for (const auto& [tabela, coluna] : {std::pair{QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("DATABAIXA")},
                                         std::pair{QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), QStringLiteral("DATATRANSF")}})
        if (ConexaoSessao().tableExists(tabela) && ConexaoSessao().PegarTemRegistro(tabela, QStringLiteral("1"), cond.arg(coluna), p))
            return true;
    return false;
}

// Checks that depend on the source rows: their start dates and the periods already closed for the
// branches involved.
void validar(const ITransferenciaInfo& info, const QList<Origem>& lista) {
    const QDate data = info.DataTransferencia();
    const int empresa = info.CodigoEmpresa();
    // A source is closed on the day before the transfer. One starting on 10/03 and moved on 10/03
    // would end on 09/03, before its own start, so equal dates are refused too.
    for (const Origem& o : lista)
        if (o.inicial >= data)
            throw nException(
                QStringLiteral("Não é possível transferir, a data da transferência deve ser posterior a %1, início da alocação atual do bem.")
                    .arg(o.inicial.toString(QStringLiteral("dd/MM/yyyy"))));
    // The charges and credits of the whole month are rebuilt, so any posting of that month blocks it.
    QSet<int> estabs{info.CodigoEstab()};
    for (const Origem& o : lista)
        estabs.insert(o.estab);
    // The company has to be set before the loop, because the query below receives only the branch
    // and a date.
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    // The last day of the previous month: a transfer on 15/03/2024 gives 29/02/2024, so a posting
    // on 01/03 already counts as after it.
    const QDate vespera = QDate(data.year(), data.month(), 1).addDays(-1);
    for (int estab : estabs)
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, vespera))
            throw nException(QStringLiteral("Não é possível transferir, existem períodos contabilizados a partir do mês da transferência!"));
    if (ControleApuracao().ProcurarApuracao(empresa, data, true) || ControleApuracao().CarregarPosterior(empresa, data))
        throw nException(QStringLiteral("Não é possível transferir, existem períodos apurados a partir da data da transferência!"));
}

}  // namespace

// Only converts and refuses nothing: missing or malformed numbers arrive as 0, and it is verificar
// that decides what is acceptable.
ITransferenciaInfoPtr TTransferenciaFactory::nkxPowerParamToTransferenciaInfo(const TnkxPowerParam& params) {
    auto info = std::make_shared<TTransferenciaInfo>();
    info->FCodigoEmpresa = int(numero(params, "pCodigoEmpresa"));
    nConversao::paraData(texto(params, "pDataTransferencia"), &info->FDataTransferencia);
    info->FCodigoEstab = int(numero(params, "pCodigoEstab"));
    info->FContaCtb = numero(params, "pContaCTB");
    info->FCodigoCentroCusto = numero(params, "pCodigoCentroCusto", true);
    info->FCodigoLocalFisico = numero(params, "pCodigoLocalFisico", true);
    info->FRelacionarDocumento = texto(params, "pRelacionarDoc") == QLatin1String("1");
    return info;
}

QString TnRukServicosTransferencia::MensagemContaInvalida() {
    return QStringLiteral("Conta contábil inválida!") + QStringLiteral("\n\r")
           + QStringLiteral("A conta contábil informada deve ser do tipo analítica!");
}

// An account missing from the company's plan gives a null type and counts as not analytic. Of the
// types found, only '1' is rejected.
bool TnRukServicosTransferencia::ContaAnalitica(int codigoEmpresa, qint64 contaCtb) {
    const QVariant tipo = ConexaoSessao().PegarValorCampo(
        QStringLiteral("PLANOESPEC"), QStringLiteral("TIPOCONTA"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pContaCtb"), ValorGrande(contaCtb)}});
    return !tipo.isNull() && tipo.toString().trimmed() != QLatin1String("1");
}

namespace {

// The checks before any write; gives the rows to move.
QList<Origem> verificar(qint64 codigoBem, const ITransferenciaInfo& info) {
    const QDate data = info.DataTransferencia();
    const int empresa = info.CodigoEmpresa();
    // Comes first because the later checks bind this date in their queries and do arithmetic with
    // it.
    if (!data.isValid())
        throw nException(QStringLiteral("Informe uma data de transferência válida."));
    TnRukServicos::VerificaSeBemPertenceEmpresa(codigoBem, empresa);
    if (TnRukServicos::BemAglutinado(codigoBem))
        throw nException(QStringLiteral("Não é possível transferir, o bem foi aglutinado a outro."));
    const SqlParams pEstab{{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pEstab"), info.CodigoEstab()}};
    // The test for a positive code stands apart from the lookup, since existeCom would accept a 0
    // where the ESTAB table is absent.
    if (info.CodigoEstab() <= 0
        || !existeCom(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"),
                      QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab"), pEstab))
        throw nException(QStringLiteral("A filial destino %1 não está cadastrada na empresa %2.").arg(info.CodigoEstab()).arg(empresa));
    // Account 0 is allowed and means that each source keeps its own account. Cost centre and
    // location have no such fallback: what is informed goes to the new row as it is.
    if (info.ContaCtb() != 0 && !TnRukServicosTransferencia::ContaAnalitica(empresa, info.ContaCtb()))
        throw nException(TnRukServicosTransferencia::MensagemContaInvalida());
    // The new allocation follows the allocations' rule, so the audit never refuses it.
    const bool usaCentro = TnRukServicos::AlocacaoUsaCentroCusto(empresa), usaLocal = TnRukServicos::AlocacaoUsaLocalFisico(empresa);
    // For cost centre and location alike, the code and the company's setting must agree both ways:
    // a code where none is used is refused, and so is a missing code where one is required.
    if (!usaCentro && info.CodigoCentroCusto() != 0)
        throw nException(QStringLiteral("A empresa não utiliza centro de custo: o centro de custo destino %1 não pode ser informado.")
                             .arg(info.CodigoCentroCusto()));
    if (usaCentro && info.CodigoCentroCusto() == 0)
        throw nException(QStringLiteral("Informe o centro de custo destino: a empresa utiliza centro de custo."));
    if (!usaLocal && info.CodigoLocalFisico() != 0)
        throw nException(QStringLiteral("A empresa não utiliza local físico: o local físico destino %1 não pode ser informado.")
                             .arg(info.CodigoLocalFisico()));
    if (usaLocal && info.CodigoLocalFisico() == 0)
        throw nException(QStringLiteral("Informe o local físico destino: a empresa utiliza local físico."));
    // A code of 0 gets here only when the company does not use cost centres, so there is nothing
    // to look up.
    if (info.CodigoCentroCusto() != 0
        && !existeCom(QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"),
                      QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCodigo AND TIPOCENTROCUSTO <> '1'"),
                      {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pCodigo"), ValorGrande(info.CodigoCentroCusto())}}))
        throw nException(QStringLiteral("Centro de custo destino %1 inválido: informe um centro de custo analítico da empresa.")
                             .arg(info.CodigoCentroCusto()));
    if (info.CodigoLocalFisico() != 0
        && !existeCom(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                      QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOLOCALFISICO = :pCodigo AND TIPOLOCALFISICO <> 1"),
                      {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pCodigo"), ValorGrande(info.CodigoLocalFisico())}}))
        throw nException(
            QStringLiteral("Local físico destino %1 inválido: informe um local físico analítico da empresa.").arg(info.CodigoLocalFisico()));
    // Has to precede origens, whose sums take in movements of any date.
    if (movimentoPosterior(codigoBem, data))
        throw nException(QStringLiteral("Não é possível transferir, o bem possui baixas ou transferências em datas posteriores à informada."));
    const QList<Origem> lista = origens(codigoBem, data);
    // Empty when no allocation covers the date or when write-offs and earlier transfers have used
    // up the value of those that do.
    if (lista.isEmpty())
        throw nException(QStringLiteral("Não é possível transferir, o bem não possui alocação vigente com saldo na data informada."));
    validar(info, lista);
    return lista;
}

}  // namespace

// Runs the same checks without writing and drops the resulting list. Passing here reserves
// nothing: the transfer itself checks again.
void TnRukServicosTransferencia::ValidarTransferencia(qint64 codigoBem, const ITransferenciaInfo& info) { verificar(codigoBem, info); }

// Gives the operation number that CancelarTransferencia expects. An exception at any step leaves
// before the commit.
qint64 TnRukServicosTransferencia::EFetuarTranferencia(qint64 codigoBem, const ITransferenciaInfo& info) {
    // The rows are read before the transaction opens, so they may change in between; the update of
    // each source below catches that by requiring exactly one affected row.
    const QList<Origem> lista = verificar(codigoBem, info);
    const QDate data = info.DataTransferencia();
    Connection& c = ConexaoSessao();
    Transacao t(c);
    // One number covers the whole transfer, however many sources it moves, and ties their transfer
    // rows to this header row.
    const qint64 operacao = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOCONTROLEOPERACAO"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (:pOperacao, :pData)"),
                        {{QStringLiteral("pOperacao"), ValorGrande(operacao)}, {QStringLiteral("pData"), data}});
    // Sources are moved one by one and never merged. For 15/03, a source ends on 14/03 and its new
    // row starts on 15/03, so no day is counted twice or left out.
    for (const Origem& o : lista) {
        const qint64 conta = info.ContaCtb() != 0 ? info.ContaCtb() : o.conta;
        // The source keeps its VALOR: the charge calculation takes the moved part from the transfer row.
        // Closed only while still in force, so a transfer another session committed meanwhile is not repeated.
        if (c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :pFinal WHERE CODIGOBEMCONTACONTABIL = :pCodigo "
                                               "AND (DATAFINAL IS NULL OR DATAFINAL >= :pData)"),
                                {{QStringLiteral("pFinal"), data.addDays(-1)},
                                 {QStringLiteral("pCodigo"), ValorGrande(o.codigo)},
                                 {QStringLiteral("pData"), data}})
            != 1)
            throw nException(QStringLiteral("A alocação do bem foi alterada por outro usuário; refaça a transferência."));
        // The origin code is the only link from the new row to its source, and the cancellation
        // finds the rows to delete through it.
        InsertRukBemContaContabil destino;
        destino.SetCodigoOrigem(o.codigo)
            .SetCodigoEmpresa(info.CodigoEmpresa())
            .SetCodigoBem(codigoBem)
            .SetCodigoEstab(info.CodigoEstab())
            .SetContaCtb(conta)
            .SetCodigoCentroCusto(info.CodigoCentroCusto())
            .SetCodigoLocalFisico(info.CodigoLocalFisico())
            .SetDataInicial(data)
            .SetQuantidade(o.quantidade)
            .SetValor(o.valor);
        // Set only when the source had the value, so a missing one is not turned into 0.
        if (!o.valorSocietario.isNull())
            destino.SetValorSocietario(o.valorSocietario.toDouble());
        destino.ExecSQL();
        const qint64 chave = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOTRANSFBEMCONTACONTABIL"));
        // The row is recorded against the source, with the amounts moved. That empties the source
        // for later readings: VALOR 1000 with 300 written off moves 700, and movido then leaves
        // 1000 - 300 - 700 = 0. An unused cost centre or location is stored as NULL, not 0.
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOCONTROLETRANSF, "
                           "CODIGOBEMCONTACONTABIL, DATATRANSF, QUANTIDADE, VALOR, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO) "
                           "VALUES (:pChave, :pOperacao, :pOrigem, :pData, :pQuantidade, :pValor, :pConta, :pCentro, :pLocal)"),
            {{QStringLiteral("pChave"), ValorGrande(chave)},
             {QStringLiteral("pOperacao"), ValorGrande(operacao)},
             {QStringLiteral("pOrigem"), ValorGrande(o.codigo)},
             {QStringLiteral("pData"), data},
             {QStringLiteral("pQuantidade"), o.quantidade},
             {QStringLiteral("pValor"), o.valor},
             {QStringLiteral("pConta"), ValorGrande(conta)},
             {QStringLiteral("pCentro"), info.CodigoCentroCusto() != 0 ? ValorGrande(info.CodigoCentroCusto()) : QVariant()},
             {QStringLiteral("pLocal"), info.CodigoLocalFisico() != 0 ? ValorGrande(info.CodigoLocalFisico()) : QVariant()}});
    }
    // Runs after the allocations are in place, since it works on the asset from the transfer date,
    // and before the commit, so a failure here leaves the transfer uncommitted too.
    TnRukServicos::RegerarEncargos(codigoBem, data);
    TnRukServicosDACON::RegerarCreditosDaconBem(codigoBem, data);
    t.commit();
    return operacao;
}

// Undoes a transfer only if it is the latest movement of the asset and nothing was built on its
// new rows. Each refusal comes before the transaction, so a refused cancellation has written
// nothing.
void TnRukServicosTransferencia::CancelarTransferencia(qint64 codigoBem, qint64 codigoControleTransf) {
    Connection& c = ConexaoSessao();
    // Used both for an operation number with no transfer rows and for one that belongs to another
    // asset.
    const QString naoCorresponde = QStringLiteral(
        "O código da transferência selecionado não corresponde a uma transferência do Bem Selecionado!");
    const SqlParams chave{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
                          {QStringLiteral("pOperacao"), ValorGrande(codigoControleTransf)}};
    // The left join keeps transfer rows whose allocation no longer exists. They come back with a
    // null asset and are refused in the loop, where an inner join would have hidden them.
    auto linhas = c.ExecutarSQL(QStringLiteral("SELECT T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, A.CODIGOBEM, A.CODIGOESTAB, A.CODIGOEMPRESA "
                                               "FROM RUKTRANSFBEMCONTACONTABIL T LEFT JOIN RUKBEMCONTACONTABIL A "
                                               "ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                                               "WHERE T.CODIGOCONTROLETRANSF = :pOperacao ORDER BY T.CODIGOTRANSFBEMCONTACONTABIL"),
                                {{QStringLiteral("pOperacao"), ValorGrande(codigoControleTransf)}});
    if (linhas->IsEmpty())
        throw nException(naoCorresponde);
    QDate data;
    QSet<int> estabs;
    QList<qint64> origensMovidas;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        if (linhas->Value(2).isNull() || linhas->Value(2).toLongLong() != codigoBem)
            throw nException(naoCorresponde);
        // The first row's date stands for the whole operation, because the transfer writes the
        // same date on each of its rows.
        if (!data.isValid())
            data = linhas->Value(1).toDate();
        estabs.insert(linhas->Value(3).toInt());
        // Kept for reopening these sources once the transfer rows are gone.
        origensMovidas << linhas->Value(0).toLongLong();
    }
    if (TnRukServicos::BemAglutinado(codigoBem))
        throw nException(QStringLiteral("Não é possível cancelar a transferência de um bem aglutinado!"));

    // The rows this transfer created: one per source, starting on its date.
    QList<qint64> destinos;
    // The transfer row does not hold the key of the row it created, so new rows are recognised by
    // asset, start date and an origin among this operation's sources.
    auto novas = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, CODIGOESTAB, CODIGOORIGEM FROM RUKBEMCONTACONTABIL "
                       "WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL = :pData AND CODIGOORIGEM IN "
                       "(SELECT CODIGOBEMCONTACONTABIL FROM RUKTRANSFBEMCONTACONTABIL WHERE CODIGOCONTROLETRANSF = :pOperacao)"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
         {QStringLiteral("pOperacao"), ValorGrande(codigoControleTransf)},
         {QStringLiteral("pData"), data}});
    for (novas->First(); !novas->Eof(); novas->Next()) {
        destinos << novas->Value(0).toLongLong();
        estabs.insert(novas->Value(1).toInt());
    }
    // Later movements worked on what this transfer moved; undoing it would leave them pointing nowhere.
    SqlParams p = chave;
    p.set(QStringLiteral("pData"), data);
    const QString doBem = QStringLiteral(
        " AND CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem)");
    // On the same date the operation number decides which came later. When cancelling operation 50
    // of 15/03, a write-off numbered 51 on that day blocks it, while number 49 does not.
    const bool posterior =
        (c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))
         && c.PegarTemRegistro(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("1"),
                               QStringLiteral("(DATABAIXA > :pData OR (DATABAIXA = :pData AND CODIGOCONTROLEBAIXA > :pOperacao))") + doBem, p))
        || c.PegarTemRegistro(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), QStringLiteral("1"),
                              QStringLiteral("(DATATRANSF > :pData OR (DATATRANSF = :pData AND CODIGOCONTROLETRANSF > :pOperacao))") + doBem, p);
    // Complements the date test: a movement on one of the new rows blocks the cancellation
    // whatever its own date or number.
    bool usado = false;
    if (!destinos.isEmpty()) {
        // Anything else built on the new rows: movements of them, rows made from them.
        const QString em = QStringLiteral(
            "CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL "
            "WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL = :pData AND CODIGOORIGEM IN "
            "(SELECT CODIGOBEMCONTACONTABIL FROM RUKTRANSFBEMCONTACONTABIL WHERE CODIGOCONTROLETRANSF = :pOperacao))");
        // Looks for write-offs of the new rows, transfers of them, and allocations that name one
        // of them as origin. Deleting the new rows would leave any of these without its parent.
        usado = (c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))
                 && c.PegarTemRegistro(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("1"), em, p))
                || c.PegarTemRegistro(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), QStringLiteral("1"), em, p)
                || c.PegarTemRegistro(
                    QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("1"),
                    QStringLiteral("CODIGOORIGEM <> 0 AND CODIGOORIGEM IN (")
                        + QStringLiteral(
                            "SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL = :pData "
                            "AND CODIGOORIGEM IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKTRANSFBEMCONTACONTABIL "
                            "WHERE CODIGOCONTROLETRANSF = :pOperacao))"),
                    p);
    }
    if (posterior || usado)
        throw nException(
            QStringLiteral("Não é possível cancelar a transferência pois existem baixas ou transferências do bem posteriores a ela!"));
    // Charges and credits of the whole month are rebuilt, in the source and in the destination.
    linhas->First();
    // The earlier loop left the cursor past the last row, hence the return to the first before the
    // company is read. That row can speak for the rest, as all were found to belong to the same
    // asset.
    ControleContabilizacaoRuk().SetCodigoEmpresa(linhas->Value(4).toInt());
    // As in the transfer, the whole month counts: 15/03/2024 gives 29/02/2024.
    const QDate vespera = InicioDoMes(data).addDays(-1);
    // The set holds source and destination branches, since the entries of both change when the
    // rows move back.
    for (int estab : estabs)
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, vespera))
            throw nException(QStringLiteral("Não é possível cancelar a transferência pois existem contabilizações a partir do mês da mesma!"));

    Transacao t(c);
    // The query for the new rows goes through these transfer rows, so the keys in destinos had to
    // be collected before this delete.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTRANSFBEMCONTACONTABIL WHERE CODIGOCONTROLETRANSF = :pOperacao"),
                        {{QStringLiteral("pOperacao"), ValorGrande(codigoControleTransf)}});
    // Without new rows there is no key to delete by, and the sources are still reopened.
    if (!destinos.isEmpty())
        ExcluirPorChaves(c, QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOBEMCONTACONTABIL"), destinos);
    // The sources were closed the day before the transfer; they were open before it.
    AtualizarPorChaves(c, QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("DATAFINAL = NULL"), QStringLiteral("CODIGOBEMCONTACONTABIL"),
                       origensMovidas, QStringLiteral("DATAFINAL = :pVespera"), {{QStringLiteral("pVespera"), data.addDays(-1)}});
    // Removes the document links made under this operation for this asset only; links from other
    // operations stay.
    if (c.tableExists(QStringLiteral("RUKBEMDOCUMENTOFISCAL")))
        c.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = :pCodigoBem AND CODIGOCONTROLEOPERACAO = :pOperacao"), chave);
    // The header goes after the rows that carry its number.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCONTROLEOPERACAO WHERE CODIGOCONTROLEOPERACAO = :pOperacao"),
                        {{QStringLiteral("pOperacao"), ValorGrande(codigoControleTransf)}});
    // Recalculates from the transfer date over the restored allocations, so it must follow the
    // deletes and the reopening. The commit comes last, as in the transfer.
    TnRukServicos::RegerarEncargos(codigoBem, data);
    TnRukServicosDACON::RegerarCreditosDaconBem(codigoBem, data);
    t.commit();
}
