// The audit the posting run makes before it posts, on the company of ContabilizacaoBench (N assets,
// two allocations and two configurations each, a clean chart, cost centres and posting tables, so
// nothing is found), beside one bare read of the rows it judges.
//
//   build/bin/bench_AuditoriaBench --benchmark_filter='SQLite/.*/(10000|20000)$'
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_AuditoriaBench
//
// Bare: the company's assets with their allocations and their configurations, each read once through
// the connection's forward read; Contabilizacao: the posting run's validation under the job runner,
// which is its audit (the checks it makes, into the shared instance's result sets); SaldoAnterior, ContasPorBem, ContasEncargo, CentroCusto:
// each of those checks alone.
#include "DadosSinteticos.h"
#include "ParametrosContabilizacao.h"
#include "TabelaBench.h"

#include "base/Auditoria.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "movements/nRukDPContabilizarBem.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmpresa = 1;
constexpr int kEstabs = 2;
const QDate kMes(2021, 12, 1);

struct Base {
    explicit Base(bool pg, int n) : banco(pg) {
        Connection& c = banco.conn();
        bench::gerarEmpresa(c, n, kEmpresa, {.estabs = kEstabs, .mesEncargos = kMes});
        bench::prepararContabilizacao(c, kEmpresa, kEstabs, 2);
        if (pg)
            c.ExecutarSQLDireto(QStringLiteral("ANALYZE"));
        ControleRuk().Limpar();
        ControleEstab().Refresh();
        Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;
    }
    ~Base() { Sessao::atual().nDMPersonalizacao().ehExecutorJobs = false; }
    bench::BancoBench banco;
};

enum Modo { Bare = 0, Contabilizacao = 1, SaldoAnterior = 2, ContasPorBem = 3, ContasCtbEncargo = 4, CentroCusto = 5 };

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Contabilizacao", "SaldoAnterior", "ContasPorBem", "ContasEncargo", "CentroCusto"});
    return t;
}

qint64 bare(Connection& c) {
    qint64 linhas = 0;
    const SqlParams p{{QStringLiteral("pEmpresa"), kEmpresa}};
    const auto contar = [&linhas](const QVariantList&) { ++linhas; };
    c.PercorrerSQL(QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.VALOR, B.SITUACAO, A.CODIGOBEMCONTACONTABIL, "
                                  "A.CODIGOESTAB, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, A.DATAINICIAL, A.DATAFINAL "
                                  "FROM RUKBEM B JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = B.CODIGOBEM WHERE B.CODIGOEMPRESA = :pEmpresa"),
                   p, contar);
    c.PercorrerSQL(QStringLiteral("SELECT C.CODIGOBEM, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, C.DATAINICIAL, C.DATAFINAL, C.VALORSOCIETARIO, "
                                  "C.VALORRESIDUAL, C.ENCARGOACUMULADO, C.CONTACTBENCARGO FROM RUKCFGBEM C WHERE C.CODIGOEMPRESA = :pEmpresa"),
                   p, contar);
    return linhas;
}

// The posting run's validation, which is its audit (and the date and asset checks around it).
void auditarContabilizacao() {
    TnRukDPContabilizarBem p;
    bench::parametrosContabilizacao(p, kEmpresa, kMes);
    DialogosExecutorJobs dialogos;
    dialogos.SetMsgTreeLista(p.GetMsgTreeLista());
    Sessao::atual().setDialogs(&dialogos);
    p.ValidarDado();
    Sessao::atual().setDialogs(nullptr);
    // Clean data: a finding would mean the figure measured something else.
    if (p.TextoMensagens().contains(QStringLiteral("problemas")))
        throw nException(QStringLiteral("A auditoria sintética encontrou problemas:\n") + p.TextoMensagens());
}

void auditar(IAuditorPtr auditor) {
    if (!auditor->Auditar().isEmpty())
        throw nException(QStringLiteral("A auditoria sintética encontrou problemas."));
}

using bench::semPg;

template <bool pg, int modo>
void BM_Auditoria(benchmark::State& state) {
    if (semPg(state, pg))
        return;
    const int n = int(state.range(0));
    Base base(pg, n);
    Connection& c = base.banco.conn();
    qint64 linhas = 0;
    for (auto _ : state) {
        const bench::Cronometro cr;
        switch (modo) {
        case Bare: linhas = bare(c); break;
        case Contabilizacao: auditarContabilizacao(); break;
        case SaldoAnterior: auditar(TnRukFactoryAuditoria::AuditorSaldoAnterior(kEmpresa)); break;
        case ContasPorBem: auditar(TnRukFactoryAuditoria::AuditorContasPorBem(kEmpresa)); break;
        case ContasCtbEncargo: auditar(TnRukFactoryAuditoria::AuditorContasContabeisEncargo(kEmpresa)); break;
        case CentroCusto: auditar(TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(kEmpresa)); break;
        default: break;
        }
        tabela().registrar(pg, modo, n, cr);
    }
    if (modo == Bare)
        state.counters["linhas"] = double(linhas);
}

}  // namespace

#define RUK_BENCH_AUD(pg, modo, nome)   \
    BENCHMARK(BM_Auditoria<pg, modo>)   \
        ->Name(nome)                    \
        ->Arg(10000)                    \
        ->Arg(20000)                    \
        ->Arg(100000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Iterations(3)                 \
        ->UseRealTime()

RUK_BENCH_AUD(false, Bare, "SQLite/Bare");
RUK_BENCH_AUD(false, Contabilizacao, "SQLite/Contabilizacao");
RUK_BENCH_AUD(false, SaldoAnterior, "SQLite/SaldoAnterior");
RUK_BENCH_AUD(false, ContasPorBem, "SQLite/ContasPorBem");
RUK_BENCH_AUD(false, ContasCtbEncargo, "SQLite/ContasEncargo");
RUK_BENCH_AUD(false, CentroCusto, "SQLite/CentroCusto");
RUK_BENCH_AUD(true, Bare, "PostgreSQL/Bare");
RUK_BENCH_AUD(true, Contabilizacao, "PostgreSQL/Contabilizacao");
RUK_BENCH_AUD(true, SaldoAnterior, "PostgreSQL/SaldoAnterior");
RUK_BENCH_AUD(true, ContasPorBem, "PostgreSQL/ContasPorBem");
RUK_BENCH_AUD(true, ContasCtbEncargo, "PostgreSQL/ContasEncargo");
RUK_BENCH_AUD(true, CentroCusto, "PostgreSQL/CentroCusto");

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
