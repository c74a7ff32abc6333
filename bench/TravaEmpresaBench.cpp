// Writers of different companies at once against one writer: the company's lock must not put
// companies in one queue. Each writer is a thread with its own connection (as each job runner has its
// own) doing what a writing process does per transaction: take its company's turn, draw the next
// number as max + 1, write a batch of rows, commit. "MesmaEmpresa" runs the same writers on one
// company, where they must take turns.
//
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_TravaEmpresaBench
//
// The table at the end shows, for N writers doing N times the work, Empresas near the time of one
// writer while the server has the cores, and MesmaEmpresa near N times it (one writer at a time).
#include "TabelaBench.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/TravaEmpresa.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

constexpr int kTransacoes = 40;  // per writer and iteration
constexpr int kLinhasPorTransacao = 50;

QString urlPg() { return qEnvironmentVariable("RUK_BENCH_PG"); }

QString urlEsquema() { return urlPg() + QStringLiteral("?schema=bench_trava"); }

void preparar() {
    static bool pronto = false;
    if (pronto)
        return;
    auto admin = Connection::open(urlPg());
    admin->ExecutarSQLDireto(QStringLiteral("DROP SCHEMA IF EXISTS bench_trava CASCADE"));
    admin->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA bench_trava"));
    auto c = Connection::open(urlEsquema());
    c->ExecutarSQLDireto(
        QStringLiteral("CREATE TABLE BENCHNOTA (EMPRESA INTEGER NOT NULL, NUMERO INTEGER NOT NULL, LINHA INTEGER NOT NULL, "
                       "VALOR NUMERIC(15,2), PRIMARY KEY (EMPRESA, NUMERO, LINHA))"));
    pronto = true;
}

void escritor(int empresa) {
    auto c = Connection::open(urlEsquema());
    const GravacaoDaEmpresa escrita(*c, empresa);
    for (int t = 0; t < kTransacoes; ++t) {
        Transacao tx(*c);
        const qint64 numero = c->PegarProximoCodigo(QStringLiteral("BENCHNOTA"), QStringLiteral("NUMERO"), QStringLiteral("EMPRESA = :pEmpresa"),
                                                    0, 1, {{QStringLiteral("pEmpresa"), empresa}});
        for (int l = 0; l < kLinhasPorTransacao; ++l)
            c->ExecutarSQLDireto(
                QStringLiteral("INSERT INTO BENCHNOTA (EMPRESA, NUMERO, LINHA, VALOR) VALUES (:pEmpresa, :pNumero, :pLinha, :pValor)"),
                {{QStringLiteral("pEmpresa"), empresa},
                 {QStringLiteral("pNumero"), numero},
                 {QStringLiteral("pLinha"), l},
                 {QStringLiteral("pValor"), 10.5 + l}});
        tx.commit();
    }
}

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Empresas", "MesmaEmpresa"}, {.tamanho = "escritores"});
    return t;
}

void rodar(benchmark::State& state, bool mesmaEmpresa) {
    if (urlPg().isEmpty()) {
        state.SkipWithError("RUK_BENCH_PG não definido");
        return;
    }
    preparar();
    const int n = int(state.range(0));
    for (auto _ : state) {
        const bench::Cronometro cr;
        std::vector<std::thread> ts;
        for (int i = 0; i < n; ++i)
            ts.emplace_back([i, mesmaEmpresa] { escritor(mesmaEmpresa ? 1 : i + 1); });
        for (auto& t : ts)
            t.join();
        tabela().registrar(true, mesmaEmpresa ? 1 : 0, n, cr.real());
    }
    state.SetItemsProcessed(state.iterations() * n * kTransacoes * kLinhasPorTransacao);
}

void Empresas(benchmark::State& state) { rodar(state, false); }
void MesmaEmpresa(benchmark::State& state) { rodar(state, true); }

BENCHMARK(Empresas)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MesmaEmpresa)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
