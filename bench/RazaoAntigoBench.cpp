// The older model's ledger and charge balance of a company with N item rows charged for 24 months,
// beside reading the same rows bare (the item rows, their allocations and write-offs and every
// charge row of the period, through the same data layer). The ledger sums the charges in the
// database and keeps in memory the item rows and the result: the charge history never comes over.
//
//   build/bin/bench_RazaoAntigoBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_RazaoAntigoBench
//
// The ratios to Bare, the result's rows and the charge rows read bare are printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "db/SQLDataSet.h"
#include "legacy/ledger/nRukDPGerarRazao.h"
#include "legacy/ledger/nRukDPGerarSaldoEncargo.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace {

// N item rows over 2 establishments and 4 accounts, acquired in 2022, each in one cost centre,
// charged every month of 2023 and 2024 in the account and cost-centre tables; one in ten sold in
// part in June 2024.
void gerar(Connection& c, int n) {
    // Everything below is loaded in one transaction, so the many inserts share a single commit.
    // With n = 10000 each of the two charge tables alone gets 240000 rows.
    Transacao tx(c);
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) "
                       "VALUES (1, 1100, '1.1', 'Imobilizado', '1', '1')"));
    // Creates accounts 1101 to 1104 under the parent 1100. The item loop picks its account with
    // 1101 + i % 4, so the two ranges must change together.
    for (int k = 1; k <= 4; ++k)
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) "
                                           "VALUES (1, :c, :cl, 'Conta', '2', '1')"),
                            {{QStringLiteral("c"), 1100 + k}, {QStringLiteral("cl"), QStringLiteral("1.1.0%1").arg(k)}});
    // The writers take values by position: every row in the loop below must append them in exactly
    // the column order listed here, then end with fimLinha.
    BulkWriter obj(
        c, QStringLiteral("PATRIMONIOOBJ"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("TIPOPATRIMONIO"), QStringLiteral("DATALCTORUK"),
         QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("DESCRPATRIMONIO")});
    BulkWriter item(c, QStringLiteral("PATRIMONIOOBJCTB"),
                    {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"),
                     QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"),
                     QStringLiteral("VALORPATRIMONIO"), QStringLiteral("PERCENTENCARGO"), QStringLiteral("VALORENCARGOACUM"),
                     QStringLiteral("TIPOENTRADA")});
    BulkWriter cc(c, QStringLiteral("PATRIMONIOOBJCCUSTO"),
                  {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                   QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO")});
    BulkWriter enc(c, QStringLiteral("PATRIMONIOENCCTB"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CONTACTB"),
                    QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"), QStringLiteral("VALORENCARGO")});
    // Here CONTACTB comes after the two dates, while in PATRIMONIOENCCTB it comes before them, so
    // the two charge rows in the loop are not interchangeable.
    BulkWriter encCC(c, QStringLiteral("PATRIMONIOENCCCUSTO"),
                     {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                      QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"), QStringLiteral("CONTACTB"), QStringLiteral("VALORENCARGO")});
    BulkWriter baixa(
        c, QStringLiteral("PATRIMONIOOBJBAIXA"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("SEQ"), QStringLiteral("CODIGOESTAB"),
         QStringLiteral("CONTACTB"), QStringLiteral("TIPOBAIXA"), QStringLiteral("DATABAIXA"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("VALORPATRIMONIO"), QStringLiteral("QUANTIDADEBAIXA"), QStringLiteral("VALORBAIXA"), QStringLiteral("CODIGOUSUARIO"),
         QStringLiteral("DATAHORAUSUARIO"), QStringLiteral("ORIGEMDADO")});
    for (int i = 1; i <= n; ++i) {
        // The month cycles through 1 to 12 (i = 11 gives December, i = 12 January), so every item
        // is acquired before its first charge in January 2023.
        const QDate aquisicao(2022, 1 + i % 12, 1);
        // Values run from 1000 to 50000 in steps of 1000: i = 49 gives 50000 and i = 50 starts
        // again at 1000.
        const double valor = 1000 + (i % 50) * 1000;
        const int estab = 1 + i % 2;
        // Because 4 is a multiple of 2, the account also fixes the establishment: even items fall
        // in establishment 1 with accounts 1101 and 1103, odd ones in establishment 2 with 1102
        // and 1104.
        const qint64 conta = 1101 + i % 4;
        obj.inteiro(1).inteiro(i).inteiro(1).data(aquisicao).inteiro(1).numero(valor).texto(QStringLiteral("Item %1").arg(i)).fimLinha();
        item.inteiro(1)
            .inteiro(i)
            .inteiro(i)
            .inteiro(estab)
            .inteiro(conta)
            .data(aquisicao)
            .inteiro(1)
            .numero(valor)
            .numero(10)
            .numero(0)
            .inteiro(1)
            .fimLinha();
        cc.inteiro(1).inteiro(i).inteiro(10 + i % 5).data(aquisicao).inteiro(1).numero(valor).fimLinha();
        // A twelfth of 10 percent a year, the rate written to PERCENTENCARGO, rounded to cents:
        // for 1000, 10000 / 12 = 833.33 rounds to 833, giving 8.33 a month.
        const double mes = std::round(valor * 10 / 12) / 100;
        for (QDate m(2023, 1, 1); m.year() <= 2024; m = m.addMonths(1)) {
            // Stepping to the next month and back one day finds the month's last day whatever its
            // length: 1 February 2024 gives 29 February.
            const QDate fim = m.addMonths(1).addDays(-1);
            // The same amount goes to the account table and to the cost-centre table, so the
            // totals by account and by cost centre agree.
            enc.inteiro(1).inteiro(i).inteiro(conta).data(m).data(fim).numero(mes).fimLinha();
            encCC.inteiro(1).inteiro(i).inteiro(10 + i % 5).data(m).data(fim).inteiro(conta).numero(mes).fimLinha();
        }
        // A quarter of the value is written off with a quantity of 0: item 10, worth 11000, loses
        // 2750. The charges above keep their full amount after the sale month.
        if (i % 10 == 0)
            baixa.inteiro(1)
                .inteiro(i)
                .inteiro(1)
                .inteiro(estab)
                .inteiro(conta)
                .inteiro(1)
                .data(QDate(2024, 6, 30))
                .inteiro(1)
                .numero(valor)
                .inteiro(0)
                .numero(valor / 4)
                .inteiro(1)
                .dataHora(QDateTime(QDate(2024, 6, 30), QTime(12, 0)))
                .inteiro(1)
                .fimLinha();
    }
    // Rows still held by the writers have to reach the database before the commit, or they would
    // not be part of this transaction.
    for (BulkWriter* w : {&obj, &item, &cc, &enc, &encCC, &baixa})
        w->flush();
    tx.commit();
}

// The values index the labels given to tabela(), so both lists must keep the same order. Bare has
// to stay 0, the mode the table divides by when no other base is set.
enum Modo { Bare = 0, Razao = 1, RazaoCentro = 2, Saldo = 3 };
// One table shared by all the cases and by main, built on first use, so each case adds its times
// to the same object that is printed at the end.
bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Razao", "RazaoCentro", "Saldo"}, {.tamanho = "itens", .linhas = "linhas"});
    return t;
}

// Reads the baseline rows and returns how many there were. For n = 1000 that is 1000 items, 1000
// allocations, 100 write-offs and 12000 charges, 14100 in all.
qint64 bare(Connection& c) {
    const SqlParams p{{QStringLiteral("pE"), 1}, {QStringLiteral("pI"), QDate(2024, 1, 1)}, {QStringLiteral("pF"), QDate(2024, 12, 31)}};
    qint64 linhas = 0;
    // Items, allocations and write-offs are read from the beginning up to the end of the period,
    // but charges only when they end inside it: 12 of each item's 24.
    for (const char* sql : {"SELECT * FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = :pE AND DATALCTORUK <= :pF",
                            "SELECT * FROM PATRIMONIOOBJCCUSTO WHERE CODIGOEMPRESA = :pE AND DATALCTORUK <= :pF",
                            "SELECT * FROM PATRIMONIOOBJBAIXA WHERE CODIGOEMPRESA = :pE AND DATABAIXA <= :pF",
                            "SELECT * FROM PATRIMONIOENCCTB WHERE CODIGOEMPRESA = :pE AND DATAFINAL <= :pF AND DATAFINAL >= :pI"})
        linhas += c.ExecutarSQL(QString::fromLatin1(sql), p)->RecordCount();
    return linhas;
}

// Builds the model by its class name, fills its parameters, runs it and returns the result's row
// count. A new model is created for each run, so its construction is part of the measured time.
qint64 rodar(const char* classe) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(classe)));
    // The cast is unchecked: the class named must derive from TnDMPowerParamGrid.
    auto& p = static_cast<TnDMPowerParamGrid&>(*dm);
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    // The same period as in bare(); if one changes the other must follow, or the ratios compare
    // different work.
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/01/2024"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2024"));
    p.ValidarDado();
    p.Executar();
    return static_cast<TnClientDataSet*>(p.nClientDataSet())->RecordCount();
}

template <bool pg, int modo>
void BM_RazaoAntigo(benchmark::State& state) {
    // Leaving before the database is opened means a skipped case records nothing and has no line
    // in the final table.
    if (bench::semPg(state, pg))
        return;
    bench::BancoBench banco(pg);
    Connection& c = banco.conn();
    const int n = int(state.range(0));
    // Loading stays outside the timed loop, so only the reading or the model run is measured.
    gerar(c, n);
    qint64 linhas = 0;
    for (auto _ : state) {
        const bench::Cronometro cr;
        switch (modo) {
        case Bare: linhas = bare(c); break;
        case Razao: linhas = rodar("TnRukDPGerarRazaoContaCtb"); break;
        case RazaoCentro: linhas = rodar("TnRukDPGerarRazaoCentroCusto"); break;
        default: linhas = rodar("TnRukDPGerarSaldoEncargoCtb"); break;
        }
        // Only wall time is passed, which leaves the CPU columns out. The table keeps the better
        // of the runs.
        tabela().registrar(pg, modo, n, cr.real());
    }
    // The count comes from the last run: rows read for Bare, rows of the result for the other
    // modes.
    tabela().linhas(pg, modo, n, linhas);
    state.counters["linhas"] = double(linhas);
}

}  // namespace

// A fixed iteration count spares the library's trial calls, each of which would load the data
// again. Real time is used because a PostgreSQL server works outside this process. The sizes 1000
// and 10000 let the table show growth against a factor of 10.
#define RUK_BENCH_RAZAO(pg, modo, nome) \
    BENCHMARK(BM_RazaoAntigo<pg, modo>)->Name(nome)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()
RUK_BENCH_RAZAO(false, Bare, "SQLite/Bare");
RUK_BENCH_RAZAO(false, Razao, "SQLite/Razao");
RUK_BENCH_RAZAO(false, RazaoCentro, "SQLite/RazaoCentro");
RUK_BENCH_RAZAO(false, Saldo, "SQLite/Saldo");
// These are registered even without a server; the choice to skip is made when they run.
RUK_BENCH_RAZAO(true, Bare, "PostgreSQL/Bare");
RUK_BENCH_RAZAO(true, Razao, "PostgreSQL/Razao");
RUK_BENCH_RAZAO(true, RazaoCentro, "PostgreSQL/RazaoCentro");
RUK_BENCH_RAZAO(true, Saldo, "PostgreSQL/Saldo");

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
