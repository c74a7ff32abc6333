// The charge rebuild of a whole company beside the bare insert of the same charge rows (SQLite's C
// API prepared insert, PostgreSQL's COPY, as in BulkWriterBench), in one transaction each.
//
//   build/bin/bench_EncargosBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_EncargosBench
//
// Regerar: the schedules built into an empty charge table; Substituir: rebuilt over the stored
// ones (the delete included); Bare: the rows of that schedule inserted by the bare loop; Fisico: the
// same loop into a table of the same columns with only an integer key (SQLite's rowid) and the
// (CODIGOBEM, DATAINICIAL) index, the physical floor. The ratios to Bare and Fisico and from 1,000
// to 10,000 assets are printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "base/Encargos.h"
#include "core/Exceptions.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// One stored charge row in memory. The dates are kept as ten-byte ISO text (yyyy-MM-dd), so both
// bare loops copy them as they are and spend no timed work on date formatting.
struct Linha {
    qint64 codigo, bem;
    int empresa, estab;
    qint64 conta, centro;
    QByteArray inicial, final_;
    double valor;
    int tipo, depreciacao, configuracao;
};

// T must be the driver's own pointer type, sqlite3* or PGconn*, matching the open database: the
// cast is unchecked. constData() points to the place where the handle is stored, hence the extra
// dereference.
template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

// The SELECT order, the indices r[0] to r[11] and the member order of Linha must stay in step,
// since each row is built by position. CODIGOLOCALFISICO is not read; the bare loops write it as
// null.
std::vector<Linha> lerLinhas(Connection& c) {
    std::vector<Linha> l;
    auto ds = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
                       "DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO FROM RUKENCCONTACONTABIL"));
    l.reserve(ds->RecordCount());
    for (const QVariantList& r : ds->rows())
        l.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toInt(), r[3].toInt(), r[4].toLongLong(), r[5].toLongLong(),
                     r[6].toDate().toString(Qt::ISODate).toLatin1(), r[7].toDate().toString(Qt::ISODate).toLatin1(), r[8].toDouble(),
                     r[9].toInt(), r[10].toInt(), r[11].toInt()});
    return l;
}

// The floor table: the charge table's columns, one key, one index.
const char kFisico[] = "RUK_BENCH_FISICO";

// The columns are copied from the global schema, so the floor table follows any change to the
// charge table's columns. Only the keys and indexes differ.
void criarFisico(Connection& c) {
    const TabelaDef* real = Schema::global().find(QStringLiteral("RUKENCCONTACONTABIL"));
    Schema s;
    TabelaDef& t = s.tabela(QString::fromLatin1(kFisico));
    for (const ColunaDef& col : real->colunas()) {
        t.col(col.nome, col.tipo, col.tamanho, col.decimais);
        // Takes no column name: it qualifies the column just added, so it must directly follow
        // col().
        if (col.notNull)
            t.notNull();
    }
    t.chave({QStringLiteral("CODIGOENCCONTACONTABIL")})
        .chaveRowid(QStringLiteral("CODIGOENCCONTACONTABIL"))
        .indice(QStringLiteral("IX_RUK_BENCH_FISICO"), {QStringLiteral("CODIGOBEM"), QStringLiteral("DATAINICIAL")});
    Conversao::converter(c, s);
}

// Thirteen columns in the order both bare loops fill them. A change here needs the same change in
// the SQLite placeholders and bind numbers and in the COPY field order.
const char kColunas[] =
    " (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, "
    "DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO)";

// Expects the caller's open transaction; without one, SQLite would commit after every row.
void bareSqlite(Connection& c, const std::vector<Linha>& linhas, const char* tabela) {
    sqlite3* db = handle<sqlite3*>(c);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("INSERT INTO ") + tabela + kColunas + " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (const Linha& l : linhas) {
        sqlite3_bind_int64(st, 1, l.codigo);
        sqlite3_bind_int64(st, 2, l.bem);
        sqlite3_bind_int(st, 3, l.empresa);
        sqlite3_bind_int(st, 4, l.estab);
        sqlite3_bind_int64(st, 5, l.conta);
        sqlite3_bind_int64(st, 6, l.centro);
        sqlite3_bind_null(st, 7);
        // SQLITE_STATIC makes SQLite use the bytes without copying them, so linhas must stay
        // unchanged until the row has been stepped.
        sqlite3_bind_text(st, 8, l.inicial.constData(), 10, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, l.final_.constData(), 10, SQLITE_STATIC);
        sqlite3_bind_double(st, 10, l.valor);
        sqlite3_bind_int(st, 11, l.tipo);
        sqlite3_bind_int(st, 12, l.depreciacao);
        sqlite3_bind_int(st, 13, l.configuracao);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
        // A stepped statement must be reset before it can be bound again. Bindings survive the
        // reset, but the next row overwrites all thirteen.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Writes COPY's text format, with tabs between fields, \N for null and a newline per row, on c's
// own connection, so the rows belong to the caller's transaction.
void barePg(Connection& c, const std::vector<Linha>& linhas, const char* tabela) {
    PGconn* pg = handle<PGconn*>(c);
    PQclear(PQexec(pg, (QByteArray("COPY ") + tabela + kColunas + " FROM STDIN").constData()));
    // Room for the longest row: nine integers of up to 20 characters plus tab (189), the null (3),
    // two dates (22) and the value (at most 33) make 247 bytes.
    char buf[512];
    for (const Linha& l : linhas) {
        char* p = buf;
        auto inteiro = [&p](qint64 v) {
            p = std::to_chars(p, p + 24, v).ptr;
            *p++ = '\t';
        };
        inteiro(l.codigo);
        inteiro(l.bem);
        inteiro(l.empresa);
        inteiro(l.estab);
        inteiro(l.conta);
        inteiro(l.centro);
        *p++ = '\\';
        *p++ = 'N';
        *p++ = '\t';
        memcpy(p, l.inicial.constData(), 10);
        p += 10;
        *p++ = '\t';
        memcpy(p, l.final_.constData(), 10);
        p += 10;
        *p++ = '\t';
        // Gives the shortest text that reads back as the same double, with a decimal point
        // whatever the locale.
        p = std::to_chars(p, p + 32, l.valor).ptr;
        *p++ = '\t';
        inteiro(l.tipo);
        inteiro(l.depreciacao);
        inteiro(l.configuracao);
        // The last inteiro() left a tab, which becomes the row's end: "1\t2\t1\t" turns into
        // "1\t2\t1\n".
        p[-1] = '\n';
        PQputCopyData(pg, buf, int(p - buf));
    }
    PQputCopyEnd(pg, nullptr);
    // The server's verdict on the rows arrives here, and results must be read until null before
    // the connection takes another command.
    while (PGresult* r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            throw nException(QString::fromUtf8(PQresultErrorMessage(r)));
        PQclear(r);
    }
}

// The values index the name list in tabela(), so both must keep the same order.
enum Modo { Bare = 0, Fisico = 1, Regerar = 2, Substituir = 3 };

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Fisico", "Regerar", "Substituir"}, {.bases = {Bare, Fisico}});
    return t;
}

void limpar(Connection& c) {
    Transacao tx(c);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKENCCONTACONTABIL"));
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM ") + QString::fromLatin1(kFisico));
    tx.commit();
}

// Regerar receives no connection; BancoBench has already bound c to the session.
void regerar(Connection& c, const QList<qint64>& bens) {
    Transacao tx(c);
    TnMotorEncargos::Regerar(bens, QDate());
    tx.commit();
}

template <bool pg, int modo>
void BM_Encargos(benchmark::State& state) {
    // Comes before BancoBench, whose constructor would connect to the server.
    if (bench::semPg(state, pg))
        return;
    bench::BancoBench banco(pg);
    Connection& c = banco.conn();
    const int n = int(state.range(0));
    const bench::EmpresaSintetica empresa = bench::gerarEmpresa(c, n);
    criarFisico(c);
    // Untimed first build: it supplies the rows for the bare loops and the stored schedule that
    // the first Substituir iteration replaces.
    regerar(c, empresa.bens);
    const std::vector<Linha> linhas = lerLinhas(c);
    for (auto _ : state) {
        state.PauseTiming();
        // Bare reinserts the same keys, so rows left from the previous iteration would collide;
        // Regerar needs an empty table by definition.
        if (modo != Substituir)
            limpar(c);
        state.ResumeTiming();
        const bench::Cronometro cr;
        if (modo == Bare || modo == Fisico) {
            // This name hides the function tabela() inside the block only; the call after it
            // reaches the function again.
            const char* tabela = modo == Bare ? "RUKENCCONTACONTABIL" : kFisico;
            Transacao tx(c);
            if (pg)
                barePg(c, linhas, tabela);
            else
                bareSqlite(c, linhas, tabela);
            // The commit is inside the measured span, as it is in regerar().
            tx.commit();
        } else {
            regerar(c, empresa.bens);
        }
        tabela().registrar(pg, modo, n, cr);
    }
    // Counts charge rows, while n counts assets: at 240 rows per asset, 1,000 assets are 240,000
    // items per iteration.
    state.SetItemsProcessed(state.iterations() * qint64(linhas.size()));
    state.counters["linhas"] = double(linhas.size());
}

}  // namespace

// Real time is used because PostgreSQL works in another process, whose effort this process's CPU
// time would not show.
#define RUK_BENCH_ENCARGOS(pg, modo, nome) \
    BENCHMARK(BM_Encargos<pg, modo>)->Name(nome)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()
RUK_BENCH_ENCARGOS(false, Bare, "SQLite/Bare");
RUK_BENCH_ENCARGOS(false, Fisico, "SQLite/Fisico");
RUK_BENCH_ENCARGOS(false, Regerar, "SQLite/Regerar");
RUK_BENCH_ENCARGOS(false, Substituir, "SQLite/Substituir");
RUK_BENCH_ENCARGOS(true, Bare, "PostgreSQL/Bare");
RUK_BENCH_ENCARGOS(true, Fisico, "PostgreSQL/Fisico");
RUK_BENCH_ENCARGOS(true, Regerar, "PostgreSQL/Regerar");
RUK_BENCH_ENCARGOS(true, Substituir, "PostgreSQL/Substituir");

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
