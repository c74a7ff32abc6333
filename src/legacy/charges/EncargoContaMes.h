#pragma once
// One month's charge of an item row on its own account, in memory: the sum of what the charge
// computation by account (TnRukDPApurarEncObjRuk) leaves in cdsEncargo for that month, given the
// items it reads and the row's write-offs and rate periods, without any query. The movements that
// carry the charge up to a date for many rows read those rows once and compute every month here.
#include "data/Currency.h"

#include <QDate>
#include <vector>

namespace EncargoContaMes {

struct Baixa {
    QDate data;
    double valor = 0;
    int quantidade = 0;
    int baixa = 0;  // 2: the row was closed and its rest carried on
};

struct Percentual {
    QDate inicial, final_;  // invalid when the column is empty
    double percentual = 0;
};

// The computation's items, as it reads them from their texts.
struct Entrada {
    QDate dataInicial, dataFinal;  // one month
    Currency valorPatrimonio, valorBaixaTotal, valorEncargoAcum, valorEncTotal, percentEncargo;
    Currency limiteEncargo = Currency(100);  // pLimiteEncargo (empty: 100)
    int quantidade = 0, quantidadeBaixas = 0;
    QDate dataAquisicao;
    int controleEncargo = 1;  // the company's CONTROLEENCARGO
    double limiteConta = 100;  // the account's "LimiteEncargo" (empty: 100)
};

// `baixas` in date order and `percentuais` in start order, of the row and any dates: the month's
// are taken as the computation's own queries select them.
double Calcular(const Entrada& e, const std::vector<Baixa>& baixas, const std::vector<Percentual>& percentuais);

}  // namespace EncargoContaMes
