// The active-assets query of one company-month (N assets, two allocations each, that month's
// charges stored) beside reading the rows it reads, bare.
//
//   build/bin/bench_ConsultaBensAtivosBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_ConsultaBensAtivosBench
//
// Consulta: the whole process as the job runner runs it (validation, listings, the result rows);
// Ler: the allocation, configuration and charge rows it reads, through the connection's queries
// (every value touched); Bare: the same statements through SQLite's C API or libpq, every value
// read as text or number. The ratios to Bare and to Ler are printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "db/SQLDataSet.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"
#include "gridqueries/nRukDPConsultaBensAtivos.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

constexpr int kEmpresa = 1;
const QDate kMes(2022, 6, 1);

// The rows the query reads: allocations held with their assets, the configurations, the charges
// up to the month's end. Parameters: company, the month's last day.
const char* const kLeituras[] = {
    "SELECT B.CODIGOBEM, ALO.CODIGOBEMCONTACONTABIL, ALO.CODIGOESTAB, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, ALO.QUANTIDADE, "
    "ALO.VALOR, B.VALOR, ALO.CONTACTB, ALO.CODIGOCENTROCUSTO, ALO.CODIGOLOCALFISICO, B.NUMEROCHAPEIRA, B.SITUACAO "
    "FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM B ON B.CODIGOBEM = ALO.CODIGOBEM "
    "WHERE B.CODIGOEMPRESA = $1 AND ALO.DATAINICIAL <= $2 ORDER BY B.NUMEROBEM, B.ADICAO, ALO.CODIGOBEMCONTACONTABIL",
    "SELECT C.CODIGOBEM, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, C.VALORSOCIETARIO, C.PERCENTUALENCARGO FROM RUKCFGBEM C "
    "JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM WHERE B.CODIGOEMPRESA = $1 AND C.DATAINICIAL <= $2 ORDER BY C.CODIGOBEM, C.CODIGOCFGBEM",
    "SELECT ENC.CODIGOBEM, ENC.CODIGOESTAB, ENC.CONTACTB, ENC.CODIGOCENTROCUSTO, ENC.CODIGOLOCALFISICO, ENC.TIPODEPRECIACAO, "
    "ENC.TIPOCONFIGURACAO, ENC.TIPOENCARGO, ENC.DATAINICIAL, ENC.VALOR FROM RUKENCCONTACONTABIL ENC "
    "JOIN RUKBEM B ON B.CODIGOBEM = ENC.CODIGOBEM WHERE B.CODIGOEMPRESA = $1 AND ENC.DATAFINAL <= $2",
};

QDate fimMes() { return kMes.addMonths(1).addDays(-1); }

template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

// What reading touched, so the reads are not optimised away and the modes can be compared.
struct Soma {
    double numeros = 0;
    qint64 linhas = 0, bytes = 0;
};

Soma bareSqlite(Connection& c) {
    sqlite3* db = handle<sqlite3*>(c);
    const QByteArray data = fimMes().toString(Qt::ISODate).toLatin1();
    Soma s;
    for (const char* sql : kLeituras) {
        const QByteArray texto = QByteArray(sql).replace('$', '?');
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_bind_int(st, 1, kEmpresa);
        sqlite3_bind_text(st, 2, data.constData(), int(data.size()), SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++s.linhas;
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: s.numeros += double(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: s.numeros += sqlite3_column_double(st, i); break;
                case SQLITE_TEXT:
                    sqlite3_column_text(st, i);
                    s.bytes += sqlite3_column_bytes(st, i);
                    break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    return s;
}

Soma barePg(Connection& c) {
    PGconn* pg = handle<PGconn*>(c);
    const QByteArray empresa = QByteArray::number(kEmpresa), data = fimMes().toString(Qt::ISODate).toLatin1();
    const char* valores[] = {empresa.constData(), data.constData()};
    Soma s;
    for (const char* sql : kLeituras) {
        PGresult* r = PQexecParams(pg, sql, 2, nullptr, valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            throw nException(erro);
        }
        const int linhas = PQntuples(r), n = PQnfields(r);
        for (int l = 0; l < linhas; ++l) {
            ++s.linhas;
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r, l, i))
                    continue;
                const char* v = PQgetvalue(r, l, i);
                const Oid tipo = PQftype(r, i);
                if (tipo == 1700 || tipo == 701 || tipo == 20 || tipo == 21 || tipo == 23)  // numeric, float8, int8, int2, int4
                    s.numeros += std::strtod(v, nullptr);
                else
                    s.bytes += PQgetlength(r, l, i);
            }
        }
        PQclear(r);
    }
    return s;
}

Soma ler(Connection& c) {
    Soma s;
    const SqlParams p{{QStringLiteral("pEmpresa"), kEmpresa}, {QStringLiteral("pData"), fimMes()}};
    for (const char* sql : kLeituras) {
        const auto ds = c.ExecutarSQL(QString::fromLatin1(sql)
                                          .replace(QLatin1String("$1"), QLatin1String(":pEmpresa"))
                                          .replace(QLatin1String("$2"), QLatin1String(":pData")),
                                      p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ++s.linhas;
            for (int i = 0; i < ds->FieldCount(); ++i) {
                const QVariant v = ds->Value(i);
                if (v.typeId() == QMetaType::QString)
                    s.bytes += v.toString().size();
                else
                    s.numeros += v.toDouble();
            }
        }
    }
    return s;
}

// The query as `nRuk run TnRukDPConsultaBensAtivos` runs it, fiscal view, documents beside the rows.
int consultar() {
    TnRukDPConsultaBensAtivos p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(kEmpresa));
    p.Param(QStringLiteral("pPeriodo")).SetAsString(kMes.toString(QStringLiteral("MM/yyyy")));
    p.Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).SetAsString(QStringLiteral("0"));
    p.Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QStringLiteral("1"));
    DialogosExecutorJobs dialogos;
    dialogos.SetMsgTreeLista(p.GetMsgTreeLista());
    Sessao::atual().setDialogs(&dialogos);
    const bool ok = p.Processar();
    Sessao::atual().setDialogs(nullptr);
    if (!ok)
        throw nException(QStringLiteral("A consulta sintética falhou:\n") + p.TextoMensagens());
    return p.cdsDados().RecordCount();
}

enum Modo { Bare = 0, Ler = 1, Consulta = 2 };

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Ler", "Consulta"}, {.bases = {Bare, Ler}});
    return t;
}

template <bool pg, int modo>
void BM_ConsultaBensAtivos(benchmark::State& state) {
    if (bench::semPg(state, pg))
        return;
    bench::BancoBench banco(pg);
    Connection& c = banco.conn();
    const int n = int(state.range(0));
    bench::gerarEmpresa(c, n, kEmpresa, {.estabs = 2, .mesEncargos = kMes});
    bench::prepararContabilizacao(c, kEmpresa, 2, 2);
    ControleRuk().Limpar();
    ControleEstab().Refresh();
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;
    if (pg)
        c.ExecutarSQLDireto(QStringLiteral("ANALYZE"));
    // Every mode must see the rows of the others: the rows shown are the allocations read.
    const Soma lido = ler(c);
    const int linhas = consultar();
    if (linhas != 2 * n || (pg ? barePg(c) : bareSqlite(c)).linhas != lido.linhas)
        throw nException(QStringLiteral("Leituras diferentes: %1 linhas na consulta, %2 lidas").arg(linhas).arg(lido.linhas));
    for (auto _ : state) {
        const bench::Cronometro cr;
        switch (modo) {
        case Bare: benchmark::DoNotOptimize(pg ? barePg(c) : bareSqlite(c)); break;
        case Ler: benchmark::DoNotOptimize(ler(c)); break;
        default: benchmark::DoNotOptimize(consultar()); break;
        }
        tabela().registrar(pg, modo, n, cr);
    }
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = false;
    state.counters["linhas"] = double(lido.linhas);
}

}  // namespace

#define RUK_BENCH_CONSULTA(pg, modo, nome)     \
    BENCHMARK(BM_ConsultaBensAtivos<pg, modo>) \
        ->Name(nome)                           \
        ->Arg(5000)                            \
        ->Arg(10000)                           \
        ->Arg(50000)                           \
        ->Arg(100000)                          \
        ->Unit(benchmark::kMillisecond)        \
        ->Iterations(5)                        \
        ->UseRealTime()
RUK_BENCH_CONSULTA(false, Bare, "SQLite/Bare");
RUK_BENCH_CONSULTA(false, Ler, "SQLite/Ler");
RUK_BENCH_CONSULTA(false, Consulta, "SQLite/Consulta");
RUK_BENCH_CONSULTA(true, Bare, "PostgreSQL/Bare");
RUK_BENCH_CONSULTA(true, Ler, "PostgreSQL/Ler");
RUK_BENCH_CONSULTA(true, Consulta, "PostgreSQL/Consulta");

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
