/*
 * Turns the asset charges of one establishment and month into debit entries added to the caller's
 * group. A fixed table of three views drives it: for each view the caller asked for, one query
 * sums the charges per allocation, and each sum that does not round to zero becomes an entry. The
 * account lookups sit in that same query as subselects, so no further statement is run per row.
 * Nothing is written to the database here; the entries stay in the group for the caller.
 */
#include "base/ServicoContabilizacaoOstrel.h"

#include "base/Lancamento.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"

namespace {

QDate inicioMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// Going through the first day of the next month gives the right last day for any month length: 10
// February 2024 becomes 1 February, then 1 March, then 29 February.
QDate fimMes(const QDate& d) { return inicioMes(d).addMonths(1).addDays(-1); }

struct Visao {
    const char* valor;
    const char* condicao;  // over the charge row E (and the configuration row C)
    const char* contaArea;  // column of RUKINFOCTBADICOSTREL
};
// A charge row meets at most one of these conditions: configuration type 1 splits into
// depreciation type 1 and the rest, and type 2 stands alone, so no charge is summed in two views.
const Visao kVisoes[] = {
    {"VLRENC", "%1.TIPODEPRECIACAO = 1 AND %1.TIPOCONFIGURACAO = 1", "CONTACTBENCFISCAL"},
    {"VLRENCSOC", "%1.TIPODEPRECIACAO <> 1 AND %1.TIPOCONFIGURACAO = 1", "CONTACTBENCSOCIETARIO"},
    {"VLRENCJUS", "%1.TIPOCONFIGURACAO = 2", "CONTACTBENCJUSTO"},
};

}  // namespace

void TnRukServicoContabilizacaoOstrel::GerarLancamentosComFiltro(TGrupoLancamento& grupo, int empresa, int estab, const QDate& periodo,
                                                                 const QString& tipoLancamento, const QString& contas,
                                                                 const QString& contasExcluidas, int, const QStringList& valores, bool,
                                                                 Progress* progresso, int, int) {
    Connection& c = Sessao::atual().nDMConexao();
    const QDate ini = inicioMes(periodo), fim = fimMes(periodo);
    // Both selections are parsed into codes and ranges before any SQL is built.
    const QString incluir = FilterInterval(QStringLiteral("A.CONTACTB"), contas);
    const QString excluir = contasExcluidas.trimmed().isEmpty()
                                ? QString()
                                : QStringLiteral(" AND NOT (")
                                      + FilterInterval(QStringLiteral("A.CONTACTB"), contasExcluidas, TipoFiltro::Numerico, false)
                                      + QStringLiteral(") ");
    // Without the table the subselect becomes a plain NULL, and every entry takes its account from
    // the asset's configuration.
    const bool temArea = c.tableExists(QStringLiteral("RUKINFOCTBADICOSTREL"));
    for (const Visao& v : kVisoes) {
        if (!valores.contains(QString::fromLatin1(v.valor), Qt::CaseInsensitive))
            continue;
        const QString area = temArea ? QStringLiteral(
                                           "(SELECT I.%1 FROM RUKINFOCTBADICOSTREL I WHERE I.CODIGOEMPRESA = A.CODIGOEMPRESA "
                                           "AND I.CODIGOLOCALFISICO = A.CODIGOLOCALFISICO)")
                                           .arg(QString::fromLatin1(v.contaArea))
                                     : QStringLiteral("NULL");
        // The charge account of the configuration of the view in force at the month's end.
        const QString cfg = QStringLiteral(
                                "(SELECT C.CONTACTBENCARGO FROM RUKCFGBEM C WHERE C.CODIGOBEM = A.CODIGOBEM AND %1 "
                                "AND C.DATAINICIAL <= :pFinal ORDER BY C.DATAINICIAL DESC LIMIT 1)")
                                .arg(QString::fromLatin1(v.condicao).arg(QStringLiteral("C")));
        // COALESCE lets a null cost centre or location match a 0, since null = null is not true in
        // SQL. The dates pick allocations that overlap the month. The three placeholders are
        // filled in one arg() call, so text put in for one is not searched for the next.
        const auto ds = c.ExecutarSQL(
            (QStringLiteral("SELECT A.CODIGOBEM, A.CODIGOCENTROCUSTO, %1 AS CONTAAREA, %2 AS CONTACFG, SUM(E.VALOR) AS VALOR "
                            "FROM RUKENCCONTACONTABIL E JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = E.CODIGOBEM "
                            "AND A.CODIGOESTAB = E.CODIGOESTAB AND A.CONTACTB = E.CONTACTB "
                            "AND COALESCE(A.CODIGOCENTROCUSTO, 0) = COALESCE(E.CODIGOCENTROCUSTO, 0) "
                            "AND COALESCE(A.CODIGOLOCALFISICO, 0) = COALESCE(E.CODIGOLOCALFISICO, 0) "
                            "AND A.DATAINICIAL <= :pFinal AND (A.DATAFINAL IS NULL OR A.DATAFINAL >= :pInicial) "
                            "WHERE E.CODIGOEMPRESA = :pEmpresa AND E.CODIGOESTAB = :pEstab AND E.TIPOENCARGO = 1 "
                            "AND E.DATAINICIAL BETWEEN :pInicial AND :pFinal AND %3")
             + incluir + excluir
             + QStringLiteral("GROUP BY A.CODIGOEMPRESA, A.CODIGOBEM, A.CODIGOBEMCONTACONTABIL, A.CODIGOCENTROCUSTO, A.CODIGOLOCALFISICO "
                              "ORDER BY A.CODIGOBEM, A.CODIGOBEMCONTACONTABIL"))
                .arg(area, cfg, QString::fromLatin1(v.condicao).arg(QStringLiteral("E"))),
            {{QStringLiteral("pEmpresa"), empresa},
             {QStringLiteral("pEstab"), estab},
             {QStringLiteral("pInicial"), ini},
             {QStringLiteral("pFinal"), fim}});
        if (progresso)
            progresso->setTextoParcial(QStringLiteral("Gerando Lançamentos Contábeis..."));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // Rounded before the test, so a sum that rounds to zero adds no entry and the cost
            // centre share below carries exactly the entry's value.
            const double valor = RoundValor(ds->Value(QStringLiteral("VALOR")).toDouble());
            if (valor == 0)
                continue;
            const QVariant contaArea = ds->Value(QStringLiteral("CONTAAREA"));
            TnRukLancamento& l = grupo.NovoLancamento();
            l.CodigoEmpresa = empresa;
            l.CodigoEstab = estab;
            // The entry is dated at the month's end while its period holds the first day: for 10
            // March these are 31 March and 1 March.
            l.Data = fim;
            l.Periodo = ini;
            // Only a null area account falls back to the configuration; with both null the debit
            // is 0.
            l.ContaDebito = (contaArea.isNull() ? ds->Value(QStringLiteral("CONTACFG")) : contaArea).toLongLong();
            l.Valor = valor;
            l.TipoLancamento = tipoLancamento;
            if (const qint64 centro = ds->Value(QStringLiteral("CODIGOCENTROCUSTO")).toLongLong(); centro != 0)
                l.Rateios.append({centro, 1, valor});
        }
    }
}
