// The bulk writer beside the bare loop of the same rows: SQLite's C API prepared insert re-bound per
// row, PostgreSQL's COPY FROM STDIN fed row by row. Later benchmarks take this bare loop as their
// "bare insert" baseline.
//
//   build/bin/bench_BulkWriterBench                      # SQLite, a temporary file
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_BulkWriterBench
//
// With RUK_BENCH_PG the PostgreSQL cases run too, in a schema of their own that is dropped after.
// The ratio of Writer to Bare for the same database and row count is printed at the end.
#include "TabelaBench.h"
#include "core/Exceptions.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// A charge-shaped row: 13 columns, a composite key and an index.
const char* kCriar =
    "CREATE TABLE BENCHCALC (EMPRESA INTEGER NOT NULL, BEM INTEGER NOT NULL, INCORPORACAO INTEGER NOT NULL, "
    "TIPO SMALLINT NOT NULL, ANO INTEGER NOT NULL, MES INTEGER NOT NULL, DATA DATE, VALORORIGINAL NUMERIC(15,2), "
    "VALORCORRIGIDO NUMERIC(15,2), TAXA DOUBLE PRECISION, DEPRECIACAO NUMERIC(15,2), ACUMULADA NUMERIC(15,2), OBS VARCHAR(60), "
    "PRIMARY KEY (EMPRESA, BEM, INCORPORACAO, TIPO, ANO, MES))";
const char* kIndice = "CREATE INDEX IDX_BENCHCALC_DATA ON BENCHCALC (EMPRESA, DATA)";
const QStringList kColunas = {QStringLiteral("EMPRESA"), QStringLiteral("BEM"),           QStringLiteral("INCORPORACAO"),
                              QStringLiteral("TIPO"),    QStringLiteral("ANO"),           QStringLiteral("MES"),
                              QStringLiteral("DATA"),    QStringLiteral("VALORORIGINAL"), QStringLiteral("VALORCORRIGIDO"),
                              QStringLiteral("TAXA"),    QStringLiteral("DEPRECIACAO"),   QStringLiteral("ACUMULADA"),
                              QStringLiteral("OBS")};

struct Linha {
    int empresa, bem, incorporacao, tipo, ano, mes;
    QDate data;
    double original, corrigido, taxa, depreciacao, acumulada;
    const QString* obs;
};

const QString kObs[] = {QStringLiteral("Depreciação normal"), QStringLiteral("linear"), QStringLiteral("acelerada\t2 turnos"),
                        QStringLiteral("")};

// Row i of the charge schedule: 120 months per asset.
inline Linha linha(qint64 i) {
    const int mesIdx = int(i % 120);
    const int bem = int(i / 120);
    const double original = 1000.0 + bem % 997;
    const double taxa = 0.1 / 12;
    return {1,
            bem,
            0,
            1,
            2015 + mesIdx / 12,
            mesIdx % 12 + 1,
            QDate(2015 + mesIdx / 12, mesIdx % 12 + 1, 28),
            original,
            original * 1.05,
            taxa,
            double(qRound64(original * taxa * 100)) / 100,
            double(qRound64(original * taxa * (mesIdx + 1) * 100)) / 100,
            &kObs[i % 4]};
}

int data(char* out, const QDate& d) {
    const int y = d.year(), m = d.month(), dd = d.day();
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + dd / 10);
    out[9] = char('0' + dd % 10);
    return 10;
}

class Banco {
public:
    explicit Banco(bool pg) {
        if (pg) {
            const QString base = qEnvironmentVariable("RUK_BENCH_PG");
            m_schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            Connection::open(base)->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA ") + m_schema);
            m_conn = Connection::open(base + (base.contains(u'?') ? QStringLiteral("&schema=") : QStringLiteral("?schema=")) + m_schema);
        } else {
            m_conn = Connection::open(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("bench.db")));
        }
    }
    ~Banco() {
        m_conn.reset();
        if (!m_schema.isEmpty())
            Connection::open(qEnvironmentVariable("RUK_BENCH_PG"))->ExecutarSQLDireto(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    }
    Connection& conn() { return *m_conn; }
    void recriar() {
        m_conn->ExecutarSQLDireto(QStringLiteral("DROP TABLE IF EXISTS BENCHCALC"));
        m_conn->ExecutarSQLDireto(QString::fromLatin1(kCriar));
        m_conn->ExecutarSQLDireto(QString::fromLatin1(kIndice));
        m_conn->clearStatementCache();
    }

private:
    QTemporaryDir m_dir;
    QString m_schema;
    std::unique_ptr<Connection> m_conn;
};

template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

void bareSqlite(Connection& c, qint64 n) {
    sqlite3* db = handle<sqlite3*>(c);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO BENCHCALC (EMPRESA, BEM, INCORPORACAO, TIPO, ANO, MES, DATA, VALORORIGINAL, VALORCORRIGIDO, "
                       "TAXA, DEPRECIACAO, ACUMULADA, OBS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    char d[16];
    for (qint64 i = 0; i < n; ++i) {
        const Linha l = linha(i);
        sqlite3_bind_int(st, 1, l.empresa);
        sqlite3_bind_int(st, 2, l.bem);
        sqlite3_bind_int(st, 3, l.incorporacao);
        sqlite3_bind_int(st, 4, l.tipo);
        sqlite3_bind_int(st, 5, l.ano);
        sqlite3_bind_int(st, 6, l.mes);
        sqlite3_bind_text(st, 7, d, data(d, l.data), SQLITE_STATIC);
        sqlite3_bind_double(st, 8, l.original);
        sqlite3_bind_double(st, 9, l.corrigido);
        sqlite3_bind_double(st, 10, l.taxa);
        sqlite3_bind_double(st, 11, l.depreciacao);
        sqlite3_bind_double(st, 12, l.acumulada);
        sqlite3_bind_text16(st, 13, l.obs->utf16(), int(l.obs->size() * 2), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void barePg(Connection& c, qint64 n) {
    PGconn* pg = handle<PGconn*>(c);
    PQclear(PQexec(pg,
                   "COPY BENCHCALC (EMPRESA, BEM, INCORPORACAO, TIPO, ANO, MES, DATA, VALORORIGINAL, VALORCORRIGIDO, TAXA, "
                   "DEPRECIACAO, ACUMULADA, OBS) FROM STDIN"));
    char buf[512];
    for (qint64 i = 0; i < n; ++i) {
        const Linha l = linha(i);
        char* p = buf;
        auto inteiro = [&p](int v) {
            p = std::to_chars(p, p + 24, v).ptr;
            *p++ = '\t';
        };
        auto numero = [&p](double v) {
            p = std::to_chars(p, p + 32, v).ptr;
            *p++ = '\t';
        };
        inteiro(l.empresa);
        inteiro(l.bem);
        inteiro(l.incorporacao);
        inteiro(l.tipo);
        inteiro(l.ano);
        inteiro(l.mes);
        p += data(p, l.data);
        *p++ = '\t';
        numero(l.original);
        numero(l.corrigido);
        numero(l.taxa);
        numero(l.depreciacao);
        numero(l.acumulada);
        const QByteArray obs = l.obs->toUtf8();
        for (char ch : obs) {
            if (ch == '\t') {
                *p++ = '\\';
                *p++ = 't';
            } else if (ch == '\n') {
                *p++ = '\\';
                *p++ = 'n';
            } else if (ch == '\\') {
                *p++ = '\\';
                *p++ = '\\';
            } else
                *p++ = ch;
        }
        *p++ = '\n';
        PQputCopyData(pg, buf, int(p - buf));
    }
    PQputCopyEnd(pg, nullptr);
    while (PGresult* r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            throw nException(QString::fromUtf8(PQresultErrorMessage(r)));
        PQclear(r);
    }
}

void writer(Connection& c, qint64 n) {
    BulkWriter w(c, QStringLiteral("BENCHCALC"), kColunas);
    for (qint64 i = 0; i < n; ++i) {
        const Linha l = linha(i);
        w.inteiro(l.empresa)
            .inteiro(l.bem)
            .inteiro(l.incorporacao)
            .inteiro(l.tipo)
            .inteiro(l.ano)
            .inteiro(l.mes)
            .data(l.data)
            .numero(l.original)
            .numero(l.corrigido)
            .numero(l.taxa)
            .numero(l.depreciacao)
            .numero(l.acumulada)
            .texto(*l.obs);
        w.fimLinha();
    }
    w.flush();
}

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Writer"}, {.tamanho = "linhas"});
    return t;
}

template <bool pg, bool comWriter>
void BM_Gravar(benchmark::State& state) {
    if (bench::semPg(state, pg))
        return;
    Banco banco(pg);
    const qint64 n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        banco.recriar();
        state.ResumeTiming();
        const bench::Cronometro cr;
        Transacao tx(banco.conn());
        if (comWriter)
            writer(banco.conn(), n);
        else if (pg)
            barePg(banco.conn(), n);
        else
            bareSqlite(banco.conn(), n);
        tx.commit();
        tabela().registrar(pg, comWriter ? 1 : 0, int(n), cr.real());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Gravar<false, false>)->Name("SQLite/Bare")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Gravar<false, true>)->Name("SQLite/Writer")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Gravar<true, false>)
    ->Name("PostgreSQL/Bare")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Gravar<true, true>)
    ->Name("PostgreSQL/Writer")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
