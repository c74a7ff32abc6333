#pragma once
// The charge of one period of an item row of the older model, without any database: the months to
// full depreciation, the full-depreciation date, the days a period counts and the charge itself,
// in four-decimal fixed point with the stored charge rounded to cents.
#include "data/Currency.h"

#include <QDate>
#include <optional>

namespace EncargoItem {

// One item and month: what the computation knows of the item before the month.
struct Item {
    Currency percentEncargo;  // annual rate in percent
    Currency valorPatrimonio;  // the item's value
    Currency valorBaixaTotal;  // written off before the month
    Currency valorEncargoAcum;  // carried from closed fiscal years
    Currency valorEncTotal;  // charged before the month
    Currency limiteEncargo;  // the account's limit in percent of the value (100: none)
    QDate dataAquisicao;  // invalid: the zero date (30/12/1899)
    int controleEncargo = 1;  // 2: no end date, the cap alone ends the charges
    bool terminaPorData() const { return controleEncargo != 2; }
};

// One merged period of a month.
struct Periodo {
    QDate dataInicial, dataFinal;
    Currency valorPatrimonio;
    std::optional<double> taxaMensal;  // monthly rate in percent; empty for a percentage period
    double percentual = 0;  // the percentage row's monthly percentage (empty counts as 0)
};

// Whole months of 100 / (annual rate / 12); with no rate (or one above 1,200 %), those of
// 100 / `percentualPrimeiro`, the first period's percentage.
int MesesDepreciacao(Currency percentAnual, double percentualPrimeiro);
// The acquisition date advanced by `meses` calendar months (the target month's last day at most).
QDate DataDepreciacaoTotal(const QDate& aquisicao, int meses);
// Days the month of `d` counts: its own, but at least 30.
int DiasDoMes(const QDate& d);
// Days a period counts of its month (the whole month counts DiasDoMes).
int DiasDoPeriodo(const QDate& inicial, const QDate& final_);

// What the earlier periods of the same month charged: the cap of a period counts them, and the last
// month's periods share one rounding of the days up to the full-depreciation date.
struct Mes {
    QDate inicio;  // first day of the month these figures belong to
    Currency cobrado;  // the rounded charges of the earlier periods
    Currency semArredondar;  // the last month: their charges before rounding
};

// The charge of `periodo` rounded to cents, or empty when the period lies after the full-depreciation
// date `limite` and is dropped. A period of the last month is cut at `limite` and charged its days up
// to it. Every charge is capped by what is left of the limited value after the earlier months and the
// earlier periods of `mes` (which it then counts), and is never negative. Periods of one month are
// given in date order.
std::optional<double> Calcular(const Item& item, const QDate& limite, Periodo& periodo, Mes& mes);
// A period alone in its month.
std::optional<double> Calcular(const Item& item, const QDate& limite, Periodo& periodo);

}  // namespace EncargoItem
