// The older model's batch posting of one company-month (N item rows over ten accounts, one charge
// row each) beside the bare insert of the entries it stores (SQLite's C API prepared insert,
// PostgreSQL's COPY, as in BulkWriterBench), with charges posted per item and per account.
//
//   build/bench/bench_ContabilizacaoAntigaBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bench/bench_ContabilizacaoAntigaBench
//
// Contabilizar: TnRukDPContabilizacao in writing mode (clearing, selection, entry building, checks,
// numbering, the repository's bulk write) over empty entry tables; Bare: the rows it stored,
// inserted by the bare loop. The ratios to Bare and from 1,000 to 10,000 items are printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "db/BulkWriter.h"
#include "legacy/posting/nRukDPContabilizacao.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

// The SQL literals in gerar and the bare statements' establishment are written as a plain 1, so
// changing this constant alone would leave the setup rows under another company than the one
// posted.
constexpr int kEmpresa = 1;
// Item i belongs to account 1101 + i % kContas. Above 100 accounts the numbering from 1101 would
// run into 1201, the credit account of the charge rule.
constexpr int kContas = 10;
const QDate kMes(2021, 12, 1);

// The native handle is a variant that stores the driver's pointer; constData gives the address of
// that stored pointer, hence the cast to T* and the dereference. T must be the exact pointer type
// of the open backend (sqlite3* or PGconn*), as nothing checks it here.
template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

// Fills a new database with n items, each with one account row and one charge row for kMes, all in
// one transaction. The same index i links the three tables, so the item, account and charge loops
// must keep the same range and the same formulas for account and value.
void gerar(Connection& c, int n, bool porItem) {
    Transacao tx(c);
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'BENCH')"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'MATRIZ')"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, TIPOCONTABILIZACAO) VALUES (1, :pT)"),
                        {{QStringLiteral("pT"), porItem ? 2 : 1}});
    for (int h = 10; h <= 15; ++h)
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, :pH, 'H')"),
                            {{QStringLiteral("pH"), h}});
    // 3101 and 1201 are the debit and credit accounts that each charge rule below names.
    for (int conta : {3101, 1201, 1301, 1401, 3201, 3301})
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA) VALUES (1, :pC, :pCl, 'CONTA')"),
            {{QStringLiteral("pC"), conta}, {QStringLiteral("pCl"), QString::number(conta)}});
    for (int k = 0; k < kContas; ++k) {
        const int conta = 1101 + k;
        c.ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, CONTAIMOB) VALUES (1, :pC, :pCl, 'IMOB', '1')"),
            {{QStringLiteral("pC"), conta}, {QStringLiteral("pCl"), QStringLiteral("1.1.%1").arg(conta)}});
        c.ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO TABELACTBRUK (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, CONTACTBDEBENC, CODIGOHISTCTBDEBENC, COMPLHISTCTBDEBENC, "
                "CONTACTBCREDENC, CODIGOHISTCTBCREDENC, COMPLHISTCTBCREDENC) VALUES (1, :pC, 1, 3101, 10, 'Encargo [COMPET]', 1201, 11, "
                "'Encargo [DESCRCONTACTB]')"),
            {{QStringLiteral("pC"), conta}});
    }
    // Values are appended by position, so the calls in each loop must follow the column list given
    // to the writer, and fimLinha closes the row.
    BulkWriter obj(c, QStringLiteral("PATRIMONIOOBJ"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("DATALCTORUK"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("DESCRPATRIMONIO")});
    // Values run from 1000 to 5999 and repeat every 5000 items: item 1 is worth 1001, item 4999 is
    // worth 5999 and item 5000 is back at 1000.
    for (int i = 1; i <= n; ++i) {
        obj.inteiro(kEmpresa).inteiro(i).data(QDate(2021, 1, 10)).inteiro(1).numero(1000 + i % 5000).texto(QStringLiteral("ITEM %1").arg(i));
        obj.fimLinha();
    }
    obj.flush();
    BulkWriter ctb(
        c, QStringLiteral("PATRIMONIOOBJCTB"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"),
         QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("NUMEROITEM"), QStringLiteral("DATALCTORUK"),
         QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("PERCENTENCARGO"), QStringLiteral("VALORENCARGOACUM")});
    // With n a multiple of ten each account gets n / 10 items: item 1 goes to 1102, item 9 to 1110
    // and item 10 to 1101.
    for (int i = 1; i <= n; ++i) {
        ctb.inteiro(kEmpresa)
            .inteiro(i)
            .inteiro(i)
            .inteiro(1)
            .inteiro(1101 + i % kContas)
            .inteiro(i)
            .data(QDate(2021, 1, 10))
            .inteiro(1)
            .numero(1000 + i % 5000)
            .numero(10)
            .numero(0);
        ctb.fimLinha();
    }
    ctb.flush();
    BulkWriter enc(c, QStringLiteral("PATRIMONIOENCCTB"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CONTACTB"),
                    QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"), QStringLiteral("VALORENCARGO"),
                    QStringLiteral("VALORPATRIMONIO"), QStringLiteral("QUANTIDADE"), QStringLiteral("CODIGOESTAB")});
    // The charge is one twelfth of the 10 percent stored in PERCENTENCARGO, rounded to cents: item
    // 1 gives 1001 * 0.1 / 12 = 8.34. Account and value repeat the expressions of the loop above,
    // so that the charge agrees with its item.
    for (int i = 1; i <= n; ++i) {
        enc.inteiro(kEmpresa)
            .inteiro(i)
            .inteiro(1101 + i % kContas)
            .data(kMes)
            .data(FimDoMes(kMes))
            .numero(RoundValor((1000 + i % 5000) * 0.1 / 12, 2))
            .numero(1000 + i % 5000)
            .inteiro(1)
            .inteiro(1);
        enc.fimLinha();
    }
    enc.flush();
    tx.commit();
    // A loaded server keeps statistics (autovacuum); the freshly copied rows have none yet.
    if (c.isPostgres())
        c.ExecutarSQLDireto(QStringLiteral("ANALYZE"));
    ControleEstab().Refresh();
}

// Runs the posting for establishment 1 from 01/12/2021 to 31/12/2021. It takes no connection, so
// the process finds the database itself and the benchmark's one must already be set up. Used both
// for the untimed first run and inside the timed loop.
void contabilizar() {
    TnRukDPContabilizacao p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(kEmpresa);
    p.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
    p.Param(QStringLiteral("pDataInicial")).SetAsString(kMes.toString(QStringLiteral("dd/MM/yyyy")));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(FimDoMes(kMes).toString(QStringLiteral("dd/MM/yyyy")));
    p.Param(QStringLiteral("pEncargo")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
    p.Param(QStringLiteral("pGravarLctoCtb")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pConferencia")).SetAsString(QStringLiteral("0"));
    // The return value alone is not enough: the success message must be there too, otherwise a run
    // that posted nothing useful would be reported as a fast one.
    if (!p.Processar() || !p.TextoMensagens().contains(QStringLiteral("Contabilização com sucesso.")))
        throw nException(QStringLiteral("A contabilização sintética falhou:\n") + p.TextoMensagens());
}

// One stored entry, already converted so that the bare loops do little more than send it. A 0 in
// deb or cred stands for NULL. lerLinhas fills it by position, so the order of the fields matters.
struct Lcto {
    qint64 chave, deb, cred, transacao;
    int historico, usuario;
    QByteArray data, dataHora, origem;
    QString complemento;
    double valor;
};

// Needs the entries of a finished run, so it must come before esvaziar. Establishment, entry type
// and origin code are not read, because the bare statements write them as constants.
std::vector<Lcto> lerLinhas(Connection& c) {
    std::vector<Lcto> l;
    auto a = c.ExecutarSQL(
        QStringLiteral("SELECT CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                       "CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO, TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB"));
    // The indexes follow the SELECT list while the braces follow Lcto, and the two orders differ:
    // TRANSCTB is r[10] but the fourth field. A NULL account becomes 0 through toLongLong.
    for (const QVariantList& r : a->rows())
        l.push_back({r[0].toLongLong(), r[2].toLongLong(), r[3].toLongLong(), r[10].toLongLong(), r[4].toInt(), r[8].toInt(),
                     r[1].toDate().toString(Qt::ISODate).toLatin1(),
                     r[9].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(), r[7].toString().toLatin1(), r[5].toString(),
                     r[6].toDouble()});
    return l;
}

// Inserts the rows through one prepared statement, inside the transaction the caller has opened;
// without it SQLite would commit each row on its own.
void bareSqlite(Connection& c, const std::vector<Lcto>& l) {
    sqlite3* db = handle<sqlite3*>(c);
    sqlite3_stmt* st = nullptr;
    // Constants take no parameter number, so the twelve parameters do not line up with the fifteen
    // columns: parameter 3 is DATALCTOCTB, the fourth column.
    sqlite3_prepare_v2(db,
                       "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                       "COMPLHIST, VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO, CODIGOORIGEM, TRANSCTB) "
                       "VALUES (?,?,1,?,?,?,?,?,?,'LN',?,?,?,'IM',?)",
                       -1, &st, nullptr);
    for (const Lcto& r : l) {
        sqlite3_bind_int(st, 1, kEmpresa);
        sqlite3_bind_int64(st, 2, r.chave);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because the
        // rows in l outlive every step.
        sqlite3_bind_text(st, 3, r.data.constData(), int(r.data.size()), SQLITE_STATIC);
        // sqlite3_reset keeps the bindings, so a missing account has to be bound to NULL
        // explicitly, or the row would take the account of the one before.
        if (r.deb)
            sqlite3_bind_int64(st, 4, r.deb);
        else
            sqlite3_bind_null(st, 4);
        if (r.cred)
            sqlite3_bind_int64(st, 5, r.cred);
        else
            sqlite3_bind_null(st, 5);
        sqlite3_bind_int(st, 6, r.historico);
        // The length is in bytes, not characters: 7 UTF-16 units are passed as 14.
        sqlite3_bind_text16(st, 7, r.complemento.utf16(), int(r.complemento.size() * 2), SQLITE_STATIC);
        sqlite3_bind_double(st, 8, r.valor);
        sqlite3_bind_text(st, 9, r.origem.constData(), int(r.origem.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 10, r.usuario);
        sqlite3_bind_text(st, 11, r.dataHora.constData(), int(r.dataHora.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 12, r.transacao);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The four helpers below write one COPY text field at p, end it with a tab and return the place
// for the next one. 24 characters are enough for any qint64, which needs at most 20 with its sign.
char* inteiro(char* p, qint64 v) {
    p = std::to_chars(p, p + 24, v).ptr;
    *p++ = '\t';
    return p;
}
// to_chars without a format gives the shortest text that reads back as the same double, 8.34 for
// instance, with a point whatever the locale.
char* numero(char* p, double v) {
    p = std::to_chars(p, p + 32, v).ptr;
    *p++ = '\t';
    return p;
}
// Copies the bytes unescaped, so b must hold no tab, newline or backslash, which COPY's text
// format reads as syntax.
char* bytes(char* p, const QByteArray& b) {
    memcpy(p, b.constData(), size_t(b.size()));
    p += b.size();
    *p++ = '\t';
    return p;
}
// \N is the NULL mark of COPY's text format; an empty field would be an empty string instead.
char* nulo(char* p) {
    *p++ = '\\';
    *p++ = 'N';
    *p++ = '\t';
    return p;
}

// Sends the rows as one COPY inside the caller's transaction. The connection takes no other
// command between the COPY and the end of the result loop.
void barePg(Connection& c, const std::vector<Lcto>& l) {
    PGconn* pg = handle<PGconn*>(c);
    PQclear(PQexec(pg,
                   "COPY LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, "
                   "VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO, CODIGOORIGEM, TRANSCTB) FROM STDIN"));
    // Reused for each row; the helpers do not check bounds, so a whole row must fit.
    char buf[2048];
    for (const Lcto& r : l) {
        char* p = buf;
        p = inteiro(p, kEmpresa);
        p = inteiro(p, r.chave);
        p = inteiro(p, 1);
        p = bytes(p, r.data);
        // Fields go out in the order of the COPY column list, constants included.
        p = r.deb ? inteiro(p, r.deb) : nulo(p);
        p = r.cred ? inteiro(p, r.cred) : nulo(p);
        p = inteiro(p, r.historico);
        p = bytes(p, r.complemento.toUtf8());
        p = numero(p, r.valor);
        p = bytes(p, QByteArrayLiteral("LN"));
        p = bytes(p, r.origem);
        p = inteiro(p, r.usuario);
        p = bytes(p, r.dataHora);
        p = bytes(p, QByteArrayLiteral("IM"));
        p = inteiro(p, r.transacao);
        // The last field's tab becomes the end of the row; left in place, it would announce one
        // more column.
        p[-1] = '\n';
        PQputCopyData(pg, buf, int(p - buf));
    }
    PQputCopyEnd(pg, nullptr);
    // Errors the server finds in the rows surface here, not at PQputCopyData. Reading until null
    // also frees the connection for the caller's commit.
    while (PGresult* res = PQgetResult(pg)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            throw nException(QString::fromUtf8(PQresultErrorMessage(res)));
        PQclear(res);
    }
}

// Removes only what a posting writes and keeps items, charges and rules, so that the next
// iteration can post the same month again.
void esvaziar(Connection& c) {
    Transacao tx(c);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOGER"));
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOCTB"));
    tx.commit();
}

// Built on first use and shared by the benchmarks and main. The position of a name is the modo
// passed to registrar: 0 is Bare, 1 is Contabilizar.
bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Contabilizar"}, {.tamanho = "itens", .grupo = "por", .linhas = "lançamentos"});
    return t;
}

// Generates the company, posts it once untimed and keeps the stored rows, then times either their
// bare insert or a new posting. Both variants share this setup, so Bare writes exactly as many
// entries as that first run stored.
template <bool pg, bool porItem, bool bare>
void BM_ContabilizacaoAntiga(benchmark::State& state) {
    if (bench::semPg(state, pg))
        return;
    const int n = int(state.range(0));
    bench::BancoBench banco(pg);
    Connection& c = banco.conn();
    gerar(c, n, porItem);
    contabilizar();
    const std::vector<Lcto> linhas = lerLinhas(c);
    const QString por = porItem ? QStringLiteral("item") : QStringLiteral("conta");
    const int modo = bare ? 0 : 1;
    for (auto _ : state) {
        // The emptying stays out of both clocks: the library's is paused, and the stopwatch for
        // the table starts only afterwards.
        state.PauseTiming();
        esvaziar(c);
        state.ResumeTiming();
        const bench::Cronometro cr;
        if (bare) {
            // The commit is part of the measured time, since it belongs to the cost of storing the
            // rows.
            Transacao tx(c);
            pg ? barePg(c, linhas) : bareSqlite(c, linhas);
            tx.commit();
        } else {
            contabilizar();
        }
        tabela().registrar(pg, modo, n, cr.real(), -1, por);
    }
    tabela().linhas(pg, modo, n, qint64(linhas.size()), por);
    state.counters["lancamentos"] = double(linhas.size());
}

}  // namespace

// The flags go in the order database, per item, bare, and nome must say the same, as nothing ties
// them together. Real time is used because PostgreSQL works in its own server process, which this
// process's CPU time would not show.
#define RUK_BENCH_ANT(pg, item, bare, nome)            \
    BENCHMARK(BM_ContabilizacaoAntiga<pg, item, bare>) \
        ->Name(nome)                                   \
        ->Arg(1000)                                    \
        ->Arg(10000)                                   \
        ->Unit(benchmark::kMillisecond)                \
        ->Iterations(3)                                \
        ->UseRealTime()
RUK_BENCH_ANT(false, true, true, "SQLite/Item/Bare");
RUK_BENCH_ANT(false, true, false, "SQLite/Item/Contabilizar");
RUK_BENCH_ANT(false, false, true, "SQLite/Conta/Bare");
RUK_BENCH_ANT(false, false, false, "SQLite/Conta/Contabilizar");
RUK_BENCH_ANT(true, true, true, "PostgreSQL/Item/Bare");
RUK_BENCH_ANT(true, true, false, "PostgreSQL/Item/Contabilizar");
RUK_BENCH_ANT(true, false, true, "PostgreSQL/Conta/Bare");
RUK_BENCH_ANT(true, false, false, "PostgreSQL/Conta/Contabilizar");

// The macros above register their benchmarks during static initialisation, so all are known before
// main starts.
int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
