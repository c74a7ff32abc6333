/*
 * Reads asset balances, charges and movements for one depreciation view by building SQL text and
 * running it on the connection given to the reader. The public calls supply a date condition or a
 * row-to-kind rule, and the private helpers add the view's configuration, the selections and the
 * grouping. Balances and accumulated charges come back as a hash keyed by place, while period
 * charges and movements come back as lists in date order. The table aliases tie the pieces
 * together: the shared fragments expect RUKBEM under the name PB, and the row readers expect the
 * same column names from each query.
 */
#include "reports/SaldosBemVisao.h"

#include "base/CodigosBem.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"

#include <algorithm>
#include <functional>

namespace saldosbem {

// Compares the exact text, accents and case included, so pass one of the TipoMov constants. Any
// other text counts as not an entry.
bool TipoMov::Entrada(const QString& tipo) { return tipo == Compra || tipo == TransfDestino; }

namespace {

// Goes through a double and rounds to two places at once, so that binary residue does not build up
// when amounts are added. A null column reads as 0.
Currency dinheiro(const QVariant& v) { return Currency::fromDouble(v.toDouble()).arredondar(2); }

// Every query here must return these four columns under these names, since together they form the
// key of a place.
Local local(const SQLDataSet& q) {
    return Local{q.Value(QStringLiteral("CODIGOEMPRESA")).toInt(), q.Value(QStringLiteral("CODIGOESTAB")).toInt(),
                 q.Value(QStringLiteral("CODIGOBEM")).toLongLong(), q.Value(QStringLiteral("CONTACTB")).toLongLong()};
}

// An allocation row's value in the view: its own value in the fiscal view, the view's first
// configuration's value in the others (as the ledger takes it).
const QString kValor = QStringLiteral("CASE CF.TIPODEPRECIACAO WHEN 1 THEN COALESCE(%1.VALOR, 0) ELSE COALESCE(CF.VALORSOCIETARIO, 0) END");

}  // namespace

// Fiscal and corporate share VidaUtil, so this value alone does not tell them apart; the
// comparison of TIPODEPRECIACAO with 1, built by comparacao(), does that. Use the two together in
// each query.
int Leitor::tipoConfiguracao() const { return m_visao == Visao::ValorJusto ? TiposConfiguracao::ValorJusto : TiposConfiguracao::VidaUtil; }

// Builds the selection part of a WHERE clause, to be placed after an existing condition. Company
// and asset number are tested on PB, but establishment and account on the given alias, because an
// asset can have rows in several places and the selection must test the row being reported.
QString Leitor::filtros(const QString& alias, bool comNumero) const {
    QString f = FilterInterval(QStringLiteral("PB.CODIGOEMPRESA"), m_filtros.empresas)
                + FilterInterval(alias + QStringLiteral(".CODIGOESTAB"), m_filtros.estabs)
                + FilterInterval(alias + QStringLiteral(".CONTACTB"), m_filtros.contas);
    if (comNumero)
        f += FilterInterval(QStringLiteral("PB.NUMEROBEM"), m_filtros.numerosBem);
    return f;
}

// The view's first configuration of the asset; an asset without one is not in the view.
QString Leitor::joinConfiguracao(const QString& alias) const {
    // Taking the lowest configuration code keeps the join to one row per asset. With
    // configurations 12 and 15 in the same view, only 12 is joined; without the subquery an
    // allocation of 1,000.00 would be summed twice. The subquery must repeat the same view
    // conditions as the outer join, or the minimum could belong to another view and the asset
    // would drop out.
    return QStringLiteral(
               " JOIN RUKCFGBEM CF ON CF.CODIGOBEM = %1.CODIGOBEM AND CF.TIPODEPRECIACAO %2 1 AND CF.TIPOCONFIGURACAO = :pTipoConfiguracao "
               "AND CF.CODIGOCFGBEM = (SELECT MIN(M.CODIGOCFGBEM) FROM RUKCFGBEM M WHERE M.CODIGOBEM = %1.CODIGOBEM "
               "AND M.TIPODEPRECIACAO %2 1 AND M.TIPOCONFIGURACAO = :pTipoConfiguracao) ")
        .arg(alias, comparacao());
}

// Shared by the opening and the closing, which differ only in the condition appended to the WHERE
// clause. That condition may use the aliases PB, ALO and TRA and the date parameters bound below.
// The transfer is a LEFT JOIN so that allocations never transferred stay in, with null TRA columns
// for the condition to test.
QHash<Local, Currency> Leitor::valores(const QString& condicao, const QDate& inicio, const QDate& fim) const {
    const QString sql = QStringLiteral(
                            "SELECT PB.CODIGOEMPRESA, ALO.CODIGOESTAB, ALO.CODIGOBEM, ALO.CONTACTB, SUM(%1) VALOR "
                            "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM PB ON ALO.CODIGOBEM = PB.CODIGOBEM %2 "
                            "JOIN PLANOESPEC PLA ON PLA.CODIGOEMPRESA = ALO.CODIGOEMPRESA AND PLA.CONTACTB = ALO.CONTACTB "
                            "LEFT JOIN RUKTRANSFBEMCONTACONTABIL TRA ON ALO.CODIGOBEMCONTACONTABIL = TRA.CODIGOBEMCONTACONTABIL "
                            "WHERE ALO.CODIGOEMPRESA = PB.CODIGOEMPRESA %3 %4 "
                            "GROUP BY PB.CODIGOEMPRESA, ALO.CODIGOESTAB, ALO.CODIGOBEM, ALO.CONTACTB")
                            .arg(kValor.arg(QStringLiteral("ALO")), joinConfiguracao(QStringLiteral("PB")), filtros(QStringLiteral("ALO")),
                                 condicao);
    // All the dates are bound whichever condition is used, so the opening and the closing can each
    // name just the ones they need.
    const auto q = m_conn.ExecutarSQL(sql, {{QStringLiteral("pTipoConfiguracao"), tipoConfiguracao()},
                                            {QStringLiteral("pDataInicial"), inicio},
                                            {QStringLiteral("pDataAnterior"), inicio.addDays(-1)},
                                            {QStringLiteral("pDataFinal"), fim}});
    // A place that no row matches is absent from the result, not present with zero, so callers
    // must allow for a missing key.
    QHash<Local, Currency> out;
    for (q->First(); !q->Eof(); q->Next())
        out[local(*q)] += dinheiro(q->Value(QStringLiteral("VALOR")));
    return out;
}

// Opening: held the day before the start (a row starting on the start date comes in as a movement;
// a row transferred from the start on is still held).
QHash<Local, Currency> Leitor::ValoresAbertura(const QDate& inicio) const {
    // The status test uses the day before the start. With a start of 1 February it compares
    // against 31 January, so an asset whose status changed on 1 February still counts in the
    // opening, and one changed on 31 January does not. The second date only fills pDataFinal,
    // which this condition does not use.
    return valores(
        QStringLiteral("AND PB.DATAINCORPORACAO < :pDataInicial AND (PB.SITUACAO NOT IN (1, 2, 3, 7) OR PB.DATASITUACAO > :pDataAnterior) "
                       "AND (TRA.CODIGOTRANSFBEMCONTACONTABIL IS NULL OR TRA.DATATRANSF >= :pDataInicial) "
                       "AND ALO.DATAINICIAL < :pDataInicial "),
        inicio, inicio);
}

// Closing: held on the end date and not transferred by then.
QHash<Local, Currency> Leitor::ValoresFechamento(const QDate& fim) const {
    // The end date is treated differently by column. For a closing on 31 January, an allocation
    // whose DATAFINAL is 31 January still counts, but one transferred that day, or an asset that
    // took one of the listed statuses that day, does not.
    return valores(
        QStringLiteral("AND PB.DATAINCORPORACAO <= :pDataFinal AND (PB.SITUACAO NOT IN (1, 2, 3, 7) OR PB.DATASITUACAO > :pDataFinal) "
                       "AND (TRA.CODIGOTRANSFBEMCONTACONTABIL IS NULL OR TRA.DATATRANSF > :pDataFinal) "
                       "AND ALO.DATAINICIAL <= :pDataFinal AND (ALO.DATAFINAL IS NULL OR ALO.DATAFINAL >= :pDataFinal) "),
        fim, fim);
}

// The condition is an operator with :pData, placed straight after ENC.DATAFINAL. Charge rows carry
// their own depreciation and configuration types, so the view is tested on them directly, without
// joinConfiguracao. For one place, 100.00 of type 1, 20.00 of type 5 and 30.00 of type 2 give
// 90.00.
QHash<Local, Currency> Leitor::encargos(const QString& condicao, const QDate& data) const {
    const QString sql = QStringLiteral(
                            "SELECT PB.CODIGOEMPRESA, ENC.CODIGOESTAB, ENC.CODIGOBEM, ENC.CONTACTB, "
                            "SUM(ENC.VALOR * CASE WHEN ENC.TIPOENCARGO IN (1, 5, 6) THEN 1 ELSE -1 END) VALOR "
                            "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM PB ON PB.CODIGOBEM = ENC.CODIGOBEM "
                            "JOIN PLANOESPEC PLA ON PLA.CODIGOEMPRESA = PB.CODIGOEMPRESA AND PLA.CONTACTB = ENC.CONTACTB "
                            "WHERE ENC.DATAFINAL %1 AND ENC.TIPODEPRECIACAO %2 1 AND ENC.TIPOCONFIGURACAO = :pTipoConfiguracao %3 "
                            "GROUP BY PB.CODIGOEMPRESA, ENC.CODIGOESTAB, ENC.CODIGOBEM, ENC.CONTACTB")
                            .arg(condicao, comparacao(), filtros(QStringLiteral("ENC")));
    const auto q = m_conn.ExecutarSQL(sql, {{QStringLiteral("pTipoConfiguracao"), tipoConfiguracao()}, {QStringLiteral("pData"), data}});
    QHash<Local, Currency> out;
    for (q->First(); !q->Eof(); q->Next())
        out[local(*q)] += dinheiro(q->Value(QStringLiteral("VALOR")));
    return out;
}

// Strictly before the start, so a charge ending on the start date belongs to EncargosPeriodo. For
// a start not after the end, this and EncargosPeriodo together cover the same charge rows as
// EncargosAte, none of them twice.
QHash<Local, Currency> Leitor::EncargosAntes(const QDate& inicio) const { return encargos(QStringLiteral("< :pData"), inicio); }
QHash<Local, Currency> Leitor::EncargosAte(const QDate& fim) const { return encargos(QStringLiteral("<= :pData"), fim); }

// Grouping by end date as well means a place appears once for each date on which its charges end.
// Both limits are included. Places sharing a date come in no set order.
QList<Encargo> Leitor::EncargosPeriodo(const QDate& inicio, const QDate& fim) const {
    const QString sql = QStringLiteral(
                            "SELECT PB.CODIGOEMPRESA, ENC.CODIGOESTAB, ENC.CODIGOBEM, ENC.CONTACTB, ENC.DATAFINAL, "
                            "SUM(ENC.VALOR * CASE WHEN ENC.TIPOENCARGO IN (1, 5, 6) THEN 1 ELSE -1 END) VALOR "
                            "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM PB ON PB.CODIGOBEM = ENC.CODIGOBEM "
                            "JOIN PLANOESPEC PLA ON PLA.CODIGOEMPRESA = PB.CODIGOEMPRESA AND PLA.CONTACTB = ENC.CONTACTB "
                            "WHERE ENC.DATAFINAL BETWEEN :pDataInicial AND :pDataFinal AND ENC.TIPODEPRECIACAO %1 1 "
                            "AND ENC.TIPOCONFIGURACAO = :pTipoConfiguracao %2 "
                            "GROUP BY PB.CODIGOEMPRESA, ENC.CODIGOESTAB, ENC.CODIGOBEM, ENC.CONTACTB, ENC.DATAFINAL "
                            "ORDER BY ENC.DATAFINAL")
                            .arg(comparacao(), filtros(QStringLiteral("ENC")));
    const auto q = m_conn.ExecutarSQL(sql, {{QStringLiteral("pTipoConfiguracao"), tipoConfiguracao()},
                                            {QStringLiteral("pDataInicial"), inicio},
                                            {QStringLiteral("pDataFinal"), fim}});
    QList<Encargo> out;
    for (q->First(); !q->Eof(); q->Next())
        out << Encargo{local(*q), q->Value(QStringLiteral("DATAFINAL")).toDate(), dinheiro(q->Value(QStringLiteral("VALOR")))};
    return out;
}

// Runs one query for purchases, one for write-offs and two for transfers, gathers the rows in one
// list and sorts it at the end. Purchases are selected by DATAINCORPORACAO, as the opening and
// closing balances are, but dated by DATAAQUISICAO.
QList<Movimento> Leitor::Movimentos(const QDate& inicio, const QDate& fim) const {
    const SqlParams params{{QStringLiteral("pTipoConfiguracao"), tipoConfiguracao()},
                           {QStringLiteral("pDataInicial"), inicio},
                           {QStringLiteral("pDataFinal"), fim}};
    QList<Movimento> out;
    // Runs one query and appends its rows; the function passed in decides each row's kind. Besides
    // the place columns, the query must name DATA, VALOR and ALOCACAO, and it shares the
    // parameters bound above.
    const auto ler = [&](const QString& sql, const std::function<QString(const SQLDataSet&)>& tipo) {
        const auto q = m_conn.ExecutarSQL(sql, params);
        for (q->First(); !q->Eof(); q->Next())
            out << Movimento{local(*q), tipo(*q), q->Value(QStringLiteral("DATA")).toDate(), dinheiro(q->Value(QStringLiteral("VALOR"))),
                             q->Value(QStringLiteral("ALOCACAO")).toLongLong()};
    };
    // Serves the queries whose reported place is always ALO. The transfer query writes its own
    // join because its reported side changes.
    const QString comum = QStringLiteral("JOIN PLANOESPEC PLA ON PLA.CODIGOEMPRESA = ALO.CODIGOEMPRESA AND PLA.CONTACTB = ALO.CONTACTB ");
    // A row that a transfer created on the acquisition day comes in as a transfer, not a purchase.
    ler(QStringLiteral(
            "SELECT PB.CODIGOEMPRESA, ALO.CODIGOESTAB, ALO.CODIGOBEM, ALO.CONTACTB, PB.DATAAQUISICAO DATA, %1 VALOR, "
            "ALO.CODIGOBEMCONTACONTABIL ALOCACAO "
            "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM PB ON ALO.CODIGOBEM = PB.CODIGOBEM AND ALO.DATAINICIAL = PB.DATAAQUISICAO %2 %3 "
            "WHERE ALO.CODIGOEMPRESA = PB.CODIGOEMPRESA AND ALO.CODIGOORIGEM IS NULL "
            "AND PB.DATAINCORPORACAO BETWEEN :pDataInicial AND :pDataFinal %4")
            .arg(kValor.arg(QStringLiteral("ALO")), joinConfiguracao(QStringLiteral("PB")), comum, filtros(QStringLiteral("ALO"))),
        [](const SQLDataSet&) { return TipoMov::Compra; });
    // One row per write-off row, at the written-off allocation's value.
    ler(QStringLiteral(
            "SELECT PB.CODIGOEMPRESA, ALO.CODIGOESTAB, ALO.CODIGOBEM, ALO.CONTACTB, BXA.DATABAIXA DATA, %1 VALOR, BXA.TIPOBAIXA, "
            "ALO.CODIGOBEMCONTACONTABIL ALOCACAO "
            "FROM RUKBAIXABEMCONTACONTABIL BXA JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = BXA.CODIGOBEMCONTACONTABIL "
            "JOIN RUKBEM PB ON PB.CODIGOBEM = ALO.CODIGOBEM %2 %3 "
            "WHERE ALO.CODIGOEMPRESA = PB.CODIGOEMPRESA AND BXA.DATABAIXA BETWEEN :pDataInicial AND :pDataFinal "
            "AND BXA.TIPOBAIXA IN (2, 3, 7) %4")
            .arg(kValor.arg(QStringLiteral("ALO")), joinConfiguracao(QStringLiteral("ALO")), comum, filtros(QStringLiteral("ALO"))),
        [](const SQLDataSet& q) {
            // The query lets through only types 2, 3 and 7, so the default takes the one that is
            // neither loss nor sale. A type added to that list needs its own case here, or it will
            // be reported as a return.
            switch (q.Value(QStringLiteral("TIPOBAIXA")).toInt()) {
            case TiposEncargo::BaixaPerda: return TipoMov::Perda;
            case TiposEncargo::BaixaVenda: return TipoMov::Venda;
            default: return TipoMov::Devolucao;
            }
        });
    // Both sides of a transfer, once per allocation it created, valued at the destination's value.
    for (const bool entrada : {false, true}) {
        // The side gives the place, account and selections of the row, while the value is DEST's
        // on both passes. A move of 1,000.00 from establishment 1 to 2 gives 1,000.00 out of 1 and
        // 1,000.00 into 2; if only establishment 2 is selected, just the second appears.
        const QString lado = entrada ? QStringLiteral("DEST") : QStringLiteral("ALO");
        ler(QStringLiteral("SELECT PB.CODIGOEMPRESA, %1.CODIGOESTAB, %1.CODIGOBEM, %1.CONTACTB, TRA.DATATRANSF DATA, %2 VALOR, "
                           "%1.CODIGOBEMCONTACONTABIL ALOCACAO "
                           "FROM RUKTRANSFBEMCONTACONTABIL TRA "
                           "JOIN RUKBEMCONTACONTABIL ALO ON ALO.CODIGOBEMCONTACONTABIL = TRA.CODIGOBEMCONTACONTABIL "
                           "JOIN RUKBEMCONTACONTABIL DEST ON DEST.CODIGOORIGEM = TRA.CODIGOBEMCONTACONTABIL "
                           "JOIN RUKBEM PB ON PB.CODIGOBEM = ALO.CODIGOBEM %3 "
                           "JOIN PLANOESPEC PLA ON PLA.CODIGOEMPRESA = %1.CODIGOEMPRESA AND PLA.CONTACTB = %1.CONTACTB "
                           "WHERE ALO.CODIGOEMPRESA = PB.CODIGOEMPRESA AND TRA.DATATRANSF BETWEEN :pDataInicial AND :pDataFinal "
                           "AND (DEST.CONTACTB <> ALO.CONTACTB OR DEST.CODIGOESTAB <> ALO.CODIGOESTAB) %4")
                .arg(lado, kValor.arg(QStringLiteral("DEST")), joinConfiguracao(QStringLiteral("ALO")), filtros(lado)),
            [entrada](const SQLDataSet&) { return entrada ? TipoMov::TransfDestino : TipoMov::TransfOrigem; });
    }
    // The sort must be stable: on the same date, rows keep the order in which they were read, so
    // purchases come before write-offs, and transfers out before transfers in.
    std::stable_sort(out.begin(), out.end(), [](const Movimento& a, const Movimento& b) { return a.data < b.data; });
    return out;
}

}  // namespace saldosbem
