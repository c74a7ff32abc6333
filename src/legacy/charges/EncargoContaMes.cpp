/*
 * Computes one month's charge by cutting the month into rows of constant value and rate and
 * pricing each through EncargoItem. Calcular sends a single row when nothing changes within the
 * month; otherwise it builds one row per day, applies write-offs and rate periods to the days, and
 * lets agrupar merge equal neighbours. cobrar then adds up the rows in date order, handing the
 * same Mes to each so that the limit takes account of what earlier rows charged.
 */
#include "legacy/charges/EncargoContaMes.h"

#include "core/Utils.h"
#include "legacy/charges/EncargoItem.h"

#include <algorithm>
#include <optional>

namespace EncargoContaMes {

namespace {

// A row of cdsEncargo: a day, the whole month, or days merged into a period.
struct Linha {
    QDate inicial, final_;
    double valor = 0;
    int quantidade = 0;
    // A row carries either this or percentual, not both: the item's own monthly rate, or a twelfth
    // of a rate period's percentage.
    std::optional<double> taxa;  // TaxaMensal
    std::optional<double> percentual;  // Percentual
};

Currency a4(double v) { return Currency::fromDouble(v); }

// The rows AgruparDados keeps: consecutive days of equal value, quantity and percentage merged into
// the first, which ends on the last of them.
std::vector<Linha> agrupar(const std::vector<Linha>& dias) {
    std::vector<Linha> r;
    for (const Linha& d : dias) {
        if (!r.empty()) {
            Linha& aberto = r.back();
            // Compared at four decimals, so floating-point noise does not split a run. A missing
            // percentage counts as 0, and taxa needs no comparison because it is the same on each
            // day that has it.
            if (a4(d.valor) == a4(aberto.valor) && d.quantidade == aberto.quantidade
                && a4(d.percentual.value_or(0)) == a4(aberto.percentual.value_or(0))) {
                aberto.final_ = d.inicial;
                continue;
            }
        }
        r.push_back(d);
    }
    return r;
}

}  // namespace

namespace {

bool daBaixa(const Entrada& e, const Baixa& b) { return b.data.isValid() && e.dataInicial <= b.data && b.data <= e.dataFinal; }

// As the computation's query selects them: covering the first day, or starting within the month.
bool doPercentual(const Entrada& e, const Percentual& p) {
    const bool cobreInicio = p.inicial.isValid() && p.final_.isValid() && p.inicial <= e.dataInicial && e.dataInicial <= p.final_;
    const bool comecaNoMes = p.inicial.isValid() && e.dataInicial <= p.inicial && p.inicial <= e.dataFinal;
    return cobreInicio || comecaNoMes;
}

double cobrar(const Entrada& e, const Linha* linhas, size_t n) {
    EncargoItem::Item item;
    item.percentEncargo = e.percentEncargo;
    item.valorPatrimonio = e.valorPatrimonio;
    item.valorBaixaTotal = e.valorBaixaTotal;
    item.valorEncargoAcum = e.valorEncargoAcum;
    item.valorEncTotal = e.valorEncTotal;
    item.limiteEncargo = e.limiteEncargo;
    item.dataAquisicao = e.dataAquisicao;
    item.controleEncargo = e.controleEncargo;
    const double percentualPrimeiro = n == 0 ? 0.0 : linhas[0].percentual.value_or(0);
    // The same item asks again month after month: its full-depreciation date once.
    thread_local struct {
        QDate aquisicao, fim;
        qint64 taxa = -1;
        double primeiro = -1;
    } ultimo;
    if (ultimo.aquisicao != item.dataAquisicao || ultimo.taxa != item.percentEncargo.raw() || ultimo.primeiro != percentualPrimeiro) {
        ultimo.aquisicao = item.dataAquisicao;
        ultimo.taxa = item.percentEncargo.raw();
        ultimo.primeiro = percentualPrimeiro;
        ultimo.fim = EncargoItem::DataDepreciacaoTotal(item.dataAquisicao,
                                                       EncargoItem::MesesDepreciacao(item.percentEncargo, percentualPrimeiro));
    }
    const QDate fim = ultimo.fim;
    // Lives for the whole loop: it holds the amount already charged and the unrounded running
    // total of the last month, and a fresh one per row could exceed the remaining balance.
    EncargoItem::Mes mes;
    double soma = 0;
    for (size_t k = 0; k < n; ++k) {
        const Linha& l = linhas[k];
        EncargoItem::Periodo p;
        p.dataInicial = l.inicial;
        p.dataFinal = l.final_;
        p.valorPatrimonio = a4(l.valor);
        p.taxaMensal = l.taxa;
        p.percentual = l.percentual.value_or(0);
        // No value comes back for a row that starts after the full-depreciation date when the item
        // ends by date; it adds nothing.
        if (const std::optional<double> r = EncargoItem::Calcular(item, fim, p, mes))
            soma += *r;
    }
    return soma;
}

}  // namespace

double Calcular(const Entrada& e, const std::vector<Baixa>& todasBaixas, const std::vector<Percentual>& todosPercentuais) {
    if (!e.dataInicial.isValid() || !e.dataFinal.isValid())
        return 0;
    double valor = RoundValor((e.valorPatrimonio - e.valorBaixaTotal).toDouble(), 2);
    int quantidade = e.quantidade - e.quantidadeBaixas;
    // Cut at six decimals: 20 % a year gives 1.666666 a month.
    const double taxa = TruncateValor(e.percentEncargo.toDouble() / 12.0, 6);
    const double limite = e.limiteConta;
    const int diaInicial = e.dataInicial.day();
    const int diasDoMes = e.dataInicial.daysInMonth();
    // The rows are laid over the calendar month, whatever day dataInicial falls on: from 10 March,
    // primeiro is 1 March and ultimo 31 March.
    const QDate primeiro = diaInicial == 1 ? e.dataInicial : e.dataInicial.addDays(1 - diaInicial);
    const int ultimoDia = std::min(e.dataFinal.daysInMonth(), diasDoMes);
    const QDate ultimo = primeiro.addDays(ultimoDia - 1);
    const QDate aquisicao = e.dataAquisicao.isValid() ? e.dataAquisicao : QDate(1899, 12, 30);
    if (aquisicao > ultimo)
        return 0;

    const bool adquiridoNoMes = primeiro <= aquisicao;  // not after the month's end, as just seen
    const bool comBaixa = std::any_of(todasBaixas.begin(), todasBaixas.end(), [&e](const Baixa& b) { return daBaixa(e, b); });
    const bool comPercentual = std::any_of(todosPercentuais.begin(), todosPercentuais.end(),
                                           [&e](const Percentual& p) { return doPercentual(e, p); });
    // With none of the three, each day would carry the same figures and agrupar would return this
    // one row.
    if (!adquiridoNoMes && !comBaixa && !comPercentual) {
        // The whole month in one row, the common case: nothing to build.
        const Linha mes{primeiro, ultimo, RoundValor(valor * limite / 100.0, 2), quantidade, taxa, std::nullopt};
        return cobrar(e, &mes, 1);
    }

    std::vector<const Baixa*> baixas;
    for (const Baixa& b : todasBaixas)
        if (daBaixa(e, b))
            baixas.push_back(&b);
    std::vector<const Percentual*> percentuais;
    for (const Percentual& p : todosPercentuais)
        if (doPercentual(e, p))
            percentuais.push_back(&p);
    std::vector<Linha> dias;
    dias.reserve(31);
    bool encerrado = false;  // a write-off whose rest continues in a new item row
    // Days before the acquisition get no row: an item bought on the 12th starts at day 12, one
    // from an earlier month at day 1.
    const int inicio = aquisicao < e.dataInicial ? 1 : aquisicao.day();
    for (int n = inicio; n <= ultimoDia; ++n) {
        const QDate dia = primeiro.addDays(n - 1);
        // a write-off counts from the day after it
        for (const Baixa* b : baixas) {
            // With 1200.00 and a write-off of 200.00 on the 10th, days 1 to 10 keep 1200.00 and
            // the rest have 1000.00. One dated on the month's last day matches no day here.
            if (b->data != dia.addDays(-1))
                continue;
            valor -= RoundValor(b->valor, 2);
            quantidade -= b->quantidade;
            if (b->baixa == 2)
                encerrado = true;
        }
        // Set again on each later day, since a further write-off would otherwise take the value
        // below zero.
        if (encerrado)
            valor = 0;
        std::optional<double> percentual;
        for (const Percentual* p : percentuais)
            if (p->inicial <= dia && dia <= p->final_) {
                // The first period that covers the day wins, so the start order of the list
                // matters where periods overlap.
                percentual = TruncateValor(p->percentual / 12.0, 6);
                break;
            }
        dias.push_back(
            {dia, dia, RoundValor(valor * limite / 100.0, 2), quantidade, percentual ? std::nullopt : std::optional(taxa), percentual});
    }
    const std::vector<Linha> linhas = agrupar(dias);
    return cobrar(e, linhas.data(), linhas.size());
}

}  // namespace EncargoContaMes
