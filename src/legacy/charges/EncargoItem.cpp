#include "legacy/charges/EncargoItem.h"

#include "core/Utils.h"

#include <algorithm>
#include <cmath>

namespace EncargoItem {

namespace {

// Day arithmetic rather than building dates from their parts: every run computes these for every
// item and month.
QDate inicioMes(const QDate& d) { return d.addDays(1 - d.day()); }

// A floating expression taken at four decimals.
Currency a4(double v) { return Currency::fromDouble(v); }

}  // namespace

int MesesDepreciacao(Currency percentAnual, double percentualPrimeiro) {
    // 100 / (p / 12) = 1200 / p, in whole numbers of the fixed point so that 20 % gives exactly 60.
    int meses = 0;
    if (percentAnual.raw() != 0)
        meses = int(qint64(1200) * Currency::Escala / percentAnual.raw());
    if (meses == 0)
        meses = int(std::trunc(Dividir(100.0, percentualPrimeiro)));
    return meses;
}

QDate DataDepreciacaoTotal(const QDate& aquisicao, int meses) {
    const QDate base = aquisicao.isValid() ? aquisicao : QDate(1899, 12, 30);
    return base.addMonths(meses);
}

int DiasDoMes(const QDate& d) { return std::max(30, d.daysInMonth()); }

int DiasDoPeriodo(const QDate& inicial, const QDate& final_) {
    const int dia = inicial.day();
    const int diasDoMes = inicial.daysInMonth();
    const int d = std::max(30, diasDoMes);
    const bool ateFim = final_ == inicial.addDays(diasDoMes - dia);
    if (ateFim && dia == 1)
        return d;
    if (ateFim)
        return d - dia + 1;
    return int(inicial.daysTo(final_)) + 1;
}

std::optional<double> Calcular(const Item& item, const QDate& limite, Periodo& periodo, Mes& mes) {
    const bool porData = item.terminaPorData();
    if (porData && periodo.dataInicial > limite)
        return std::nullopt;
    const QDate inicio = inicioMes(periodo.dataInicial);
    if (mes.inicio != inicio)
        mes = Mes{inicio, {}, {}};
    const Currency valor = periodo.valorPatrimonio;
    if (valor.raw() == 0)
        return 0.0;
    const int d = DiasDoMes(periodo.dataInicial);
    // The monthly percentage: the item's rate, or the rate period's.
    const double mensal = periodo.taxaMensal ? *periodo.taxaMensal : periodo.percentual;
    Currency encargo;
    if (porData && inicio == inicioMes(limite)) {
        // The last month: the days up to the full-depreciation date at the unrounded monthly charge,
        // rounded once over the month's periods so that they add up to the charge of those days.
        if (periodo.dataFinal > limite)
            periodo.dataFinal = limite;
        const int k = int(periodo.dataInicial.daysTo(periodo.dataFinal)) + 1;
        const double taxa = periodo.taxaMensal ? item.percentEncargo.toDouble() / 12.0 : periodo.percentual;
        const Currency c4 = a4(valor.toDouble() * taxa) / 100;
        const Currency antes = mes.semArredondar;
        mes.semArredondar = antes + c4 * k / d;
        encargo = a4(RoundValor(mes.semArredondar.toDouble(), 2) - RoundValor(antes.toDouble(), 2));
    } else {
        const Currency mensalEmReais = a4(RoundValor(a4(valor.toDouble() * mensal / 100.0).toDouble(), 2));
        encargo = a4(RoundValor((mensalEmReais * DiasDoPeriodo(periodo.dataInicial, periodo.dataFinal) / d).toDouble(), 2));
    }
    Currency base = item.valorPatrimonio - item.valorBaixaTotal;
    if (item.limiteEncargo != Currency(100))
        base = a4(base.toDouble() * item.limiteEncargo.toDouble() / 100.0);
    const Currency resto = base - item.valorEncargoAcum - item.valorEncTotal - mes.cobrado;
    if (resto < encargo)
        encargo = resto;
    if (encargo < Currency(0))
        encargo = Currency(0);
    const double r = RoundValor(encargo.toDouble(), 2);
    mes.cobrado = mes.cobrado + a4(r);
    return r;
}

std::optional<double> Calcular(const Item& item, const QDate& limite, Periodo& periodo) {
    Mes mes;
    return Calcular(item, limite, periodo, mes);
}

}  // namespace EncargoItem
