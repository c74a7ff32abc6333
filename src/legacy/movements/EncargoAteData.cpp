/*
 * Works out how much charge an item accumulates on a requested value up to a given date, for many
 * requests at once. The items are read in bulk, then the write-offs and rate periods of just those
 * that need a month-by-month run. Each such request is walked from its entry date or the start of
 * the fiscal year, whichever is later, feeding the running total back into the monthly computation
 * and cutting the last month to its days. The cut-off mode decides whether the date itself counts
 * and how a part month is prorated. A request that fails the checks keeps a result of zero.
 */
#include "legacy/movements/EncargoAteData.h"

#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "legacy/charges/EncargoContaMes.h"
#include "legacy/movements/MovimentosComum.h"
#include "suite/ControleContaCtb.h"
#include "suite/ControleEstab.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace EncargoAteData {

namespace {

// An account without a charge type takes charges, as the monthly computation reads it; a missing
// limit reads as 100 %.
const QString kSqlItens = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.PERCENTENCARGO ,P.VALORENCARGOACUM ,P.DATALCTORUK "
    ",coalesce(PE.LIMITEENCARGO, 100) LIMITEENCARGO from PATRIMONIOOBJCTB P join PLANOESPEC PE on P.CODIGOEMPRESA = PE.CODIGOEMPRESA and "
    "P.CONTACTB = PE.CONTACTB where P.CODIGOEMPRESA = :pCodigoEmpresa and %1 and coalesce(PE.TIPOENCARGO, 0) <> 1 ");
// The date and sequence order carries over into the per-item lists, which are filled in reading
// order and handed to the monthly computation as they are.
const QString kSqlBaixas = QStringLiteral(
    "select CODIGOPATRIMONIOOBJCTB ,DATABAIXA ,VALORBAIXA ,QUANTIDADEBAIXA ,BAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = "
    ":pCodigoEmpresa and %1 order by CODIGOPATRIMONIOOBJCTB ,DATABAIXA ,SEQ");
const QString kSqlPercentuais = QStringLiteral(
    "select CODIGOPATRIMONIOOBJCTB ,DATAINICIAL ,DATAFINAL ,PERCENTUAL from PATRIMONIOOBJPERC where CODIGOEMPRESA = :pCodigoEmpresa and "
    "%1 order by CODIGOPATRIMONIOOBJCTB ,DATAINICIAL");

// The rate is a yearly percentage spread over twelve months of 30 days. 3600.00 at 10 % is 1.00 a
// day, so 16 days give 16.00; 31 days are held at 30 and give 30.00, one full month.
double CalcularParcial(double valor, double taxa, int dias) { return RoundValor(valor * taxa / 100.0 / 12.0 / 30.0 * std::min(dias, 30), 2); }

// A number as the computation reads it from its item, where it was written with 15 digits: only a
// value on the edge of the fourth decimal can tell the difference, so only that one takes the trip.
Currency comoItem(double v) {
    // For 1.00005 the scaled value is about 10000.5, so the fraction sits on the rounding edge and
    // the text trip decides the fourth decimal. For 1.00007 the fraction is about 0.7 and the
    // direct conversion is enough.
    const double escalado = v * double(Currency::Escala);
    const double fracao = escalado - std::floor(escalado);
    if (std::abs(fracao - 0.5) > 1e-6)
        return Currency::fromDouble(v);
    return Currency::fromDouble(QLocale::c().toString(v, 'g', 15).toDouble());
}

struct Item {
    qint64 conta = 0;
    double valor = 0, taxa = 0, acumulado = 0, limite = 100;
    int quantidade = 0;
    QDate entrada;
};

}  // namespace

// Results are matched to requests by position: the vector starts at full size with zeros, and a
// skipped request leaves its zero in place.
std::vector<double> Calcular(Connection& c, int codigoEmpresa, const std::vector<Pedido>& pedidos, Corte corte) {
    std::vector<double> r(pedidos.size(), 0.0);
    QList<qint64> chaves;
    chaves.reserve(qsizetype(pedidos.size()));
    for (const Pedido& p : pedidos)
        chaves.append(p.item);
    QHash<qint64, Item> itens;
    itens.reserve(qsizetype(pedidos.size()));
    MovimentosComum::LerPorChaves(c, kSqlItens, QStringLiteral("P.CODIGOPATRIMONIOOBJCTB"), codigoEmpresa, chaves,
                                  [&itens](const QVariantList& l) {
                                      Item i;
                                      // The indexes follow the column order of kSqlItens, so the
                                      // select list and this reader must change together.
                                      i.conta = l[1].toLongLong();
                                      i.valor = l[2].toDouble();
                                      i.quantidade = int(l[3].toLongLong());
                                      i.taxa = l[4].toDouble();
                                      i.acumulado = l[5].toDouble();
                                      i.entrada = l[6].toDate();
                                      i.limite = l[7].toDouble();
                                      itens.insert(l[0].toLongLong(), i);
                                  });

    // Only the rows that reach the months need their write-offs and rate periods.
    auto precisaMeses = [&](const Pedido& p, const Item& i) {
        // These tests mirror the ones in the main loop and must stay in step with them. A request
        // dropped here but let through there would be computed without its write-offs and rate
        // periods.
        if (!p.data.isValid() || !i.entrada.isValid() || i.entrada >= p.data)
            return false;
        // The comparison is made in cents: with 1000.00 requested and 999.996 accumulated, the
        // remainder rounds to 0.00 and nothing is left to charge.
        if (RoundValor(p.valor, 2) <= 0 || RoundValor(p.valor - i.acumulado, 2) <= 0)
            return false;
        return !(corte == Corte::Baixa && i.entrada.year() == p.data.year() && i.entrada.month() == p.data.month());
    };
    QList<qint64> comMeses;
    for (const Pedido& p : pedidos)
        if (auto it = itens.constFind(p.item); it != itens.constEnd() && precisaMeses(p, *it))
            comMeses.append(p.item);
    QHash<qint64, std::vector<EncargoContaMes::Baixa>> baixas;
    QHash<qint64, std::vector<EncargoContaMes::Percentual>> percentuais;
    MovimentosComum::LerPorChaves(
        c, kSqlBaixas, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), codigoEmpresa, comMeses, [&baixas](const QVariantList& l) {
            baixas[l[0].toLongLong()].push_back({l[1].toDate(), l[2].toDouble(), int(l[3].toLongLong()), int(l[4].toLongLong())});
        });
    MovimentosComum::LerPorChaves(c, kSqlPercentuais, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), codigoEmpresa, comMeses,
                                  [&percentuais](const QVariantList& l) {
                                      percentuais[l[0].toLongLong()].push_back({l[1].toDate(), l[2].toDate(), l[3].toDouble()});
                                  });

    // Earlier fiscal years are in VALORENCARGOACUM already.
    const QDate exercicio = ConfiguracaoPatrimonio::Ler(codigoEmpresa).inicioExercicio;
    const int controle = ControleEstab().AsInteger(codigoEmpresa, 0, QStringLiteral("CONTROLEENCARGO"));
    struct Conta {
        bool cobra = true;
        double limite = 100;
    };
    // Account settings are kept for the length of the call, so requests sharing an account look
    // them up once.
    QHash<qint64, Conta> contas;
    // Empty lists that outlive the loop, so the references bound below stay valid for an item with
    // no rows.
    const std::vector<EncargoContaMes::Baixa> semBaixas;
    const std::vector<EncargoContaMes::Percentual> semPercentuais;

    for (size_t k = 0; k < pedidos.size(); ++k) {
        const Pedido& p = pedidos[k];
        const auto it = itens.constFind(p.item);
        if (it == itens.constEnd() || !p.data.isValid())
            continue;
        const Item& i = *it;
        if (!i.entrada.isValid() || i.entrada >= p.data)
            continue;
        if (RoundValor(p.valor, 2) <= 0 || RoundValor(p.valor - i.acumulado, 2) <= 0)
            continue;
        // Entered earlier in the month of the write-off: its own days.
        if (corte == Corte::Baixa && i.entrada.year() == p.data.year() && i.entrada.month() == p.data.month()) {
            // Both ends count: entered on the 10th and written off on the 25th makes 16 days.
            r[k] = CalcularParcial(p.valor, i.taxa, p.data.day() - i.entrada.day() + 1);
            continue;
        }
        auto ct = contas.find(i.conta);
        if (ct == contas.end()) {
            Conta nova;
            nova.cobra = ControleContaCtb().AsInteger(codigoEmpresa, i.conta, QStringLiteral("TipoEncargo")) != 1;
            const QVariant limite = ControleContaCtb().Valor(codigoEmpresa, i.conta, QStringLiteral("LimiteEncargo"));
            nova.limite = limite.isNull() ? 100.0 : limite.toDouble();
            ct = contas.insert(i.conta, nova);
        }
        // The computation of an account that takes no charge gives no row.
        if (!ct->cobra)
            continue;
        const auto b = baixas.constFind(p.item);
        const auto pc = percentuais.constFind(p.item);
        const std::vector<EncargoContaMes::Baixa>& bx = b != baixas.constEnd() ? *b : semBaixas;
        const std::vector<EncargoContaMes::Percentual>& pe = pc != percentuais.constEnd() ? *pc : semPercentuais;

        QDate inicio = i.entrada;
        if (exercicio.isValid() && exercicio > inicio)
            inicio = exercicio;
        // A write-off counts its own day; the other mode stops the day before. With a date of 1
        // March, the write-off still visits March for one day, while the other mode ends with
        // February.
        const QDate fim = corte == Corte::Baixa ? p.data : p.data.addDays(-1);
        // Filled once per request; inside the loop just the period and the running total change
        // from month to month.
        EncargoContaMes::Entrada e;
        e.valorPatrimonio = comoItem(p.valor);
        e.quantidade = i.quantidade;
        e.valorEncargoAcum = comoItem(i.acumulado);
        e.percentEncargo = comoItem(i.taxa);
        e.dataAquisicao = i.entrada;
        e.limiteEncargo = comoItem(i.limite);
        e.controleEncargo = controle;
        e.limiteConta = ct->limite;
        double total = 0;
        // The walk goes by calendar month from the first day, even when the charge starts later in
        // it. If the fiscal year begins after the end date, no month is visited and the total
        // stays zero.
        for (QDate mes = InicioDoMes(inicio), ultimo; mes <= fim; mes = ultimo.addDays(1)) {
            ultimo = mes.addDays(mes.daysInMonth() - 1);
            // Only the first month can begin after its first day; the period always runs to the
            // month's end, and the part month is cut down afterwards.
            e.dataInicial = std::max(mes, inicio);
            e.dataFinal = ultimo;
            // The months already summed count against the cap of the next.
            e.valorEncTotal = comoItem(total);
            double mesEncargo = EncargoContaMes::Calcular(e, bx, pe);
            if (ultimo > p.data) {
                // the month of the movement: its days up to the date
                mesEncargo = corte == Corte::Baixa ? RoundValor(p.data.day() / double(std::max(30, ultimo.day())) * mesEncargo, 2)
                                                   : Dividir(p.data.day(), ultimo.day()) * mesEncargo;
            }
            total += mesEncargo;
        }
        r[k] = RoundValor(total, 2);
    }
    return r;
}

double Calcular(Connection& c, int codigoEmpresa, qint64 codigoPatrimonioObjCtb, const QDate& data, double valor, Corte corte) {
    // One request gives exactly one result, so front() always has an element.
    return Calcular(c, codigoEmpresa, {Pedido{codigoPatrimonioObjCtb, data, valor}}, corte).front();
}

}  // namespace EncargoAteData
