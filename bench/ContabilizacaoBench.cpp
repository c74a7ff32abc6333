// The posting run of one company-month (N assets over 2 establishments, two allocations each)
// beside the bare insert of the same entries, shares and rule links (SQLite's C API prepared
// insert, PostgreSQL's COPY, as in BulkWriterBench), per item and per account.
//
//   build/bin/bench_ContabilizacaoBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_ContabilizacaoBench
//   build/bin/bench_ContabilizacaoBench --benchmark_filter='Item/.*/(10|20)000$'   # N = 10,000 and 2N
//   build/bin/bench_ContabilizacaoBench --benchmark_filter=Memoria/500000          # peak RSS of the large company
//
// Contabilizar: the whole process as the job runner runs it (validation, audit, clearing,
// generation, delivery to the tables, posted periods) over empty entry tables; Recontabilizar: the
// same over the entries of an earlier run, so the clearing removes them first; GerarGravar: the
// service's generation of both establishments and the repository's write alone; AposVacuum: the
// run over entry tables emptied and vacuumed with their figures refreshed (empty), as autovacuum
// leaves them after a clearing (PostgreSQL); Bare: the rows the run stored, inserted by the bare loop; BareExcluir: those rows
// deleted by one plain DELETE per table, what the clearing inside Recontabilizar is measured against;
// RecontabilizarDez / RecontabilizarTodos: the run again after a tenth of the assets (every asset) got
// a new description, which each of their entries carries, so that many entries change. The ratios to Bare and from
// N to 2N assets are printed at the end; Memoria prints the peak resident set before and after a 100,000- or 500,000-asset run.
#include "DadosSinteticos.h"
#include "ParametrosContabilizacao.h"
#include "TabelaBench.h"

#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "core/Exceptions.h"
#include "movements/nRukDPContabilizarBem.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

constexpr int kEmpresa = 1;
constexpr int kEstabs = 2;
// December: every asset of 2021 is charged and a twelfth of them is acquired.
const QDate kMes(2021, 12, 1);

template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

// ---- the stored rows, for the bare loop

struct Lcto {
    qint64 chave, deb, cred;
    int estab, historico, usuario;
    QByteArray data, dataHora, tipo, origem;
    QString complemento;
    double valor;
};
struct Rateio {
    qint64 chave, centro;
    int seq, natureza;
    double valor;
};
struct Ligacao {
    qint64 chave, conta;
    int seq;
    QByteArray periodo;
    qint64 bem;  // 0: none
    double valor;
};
struct Linhas {
    std::vector<Lcto> lctos;
    std::vector<Rateio> rateios;
    std::vector<Ligacao> ligacoes;
    qint64 total() const { return qint64(lctos.size() + rateios.size() + ligacoes.size()); }
};

QByteArray iso(const QVariant& v) { return v.toDate().toString(Qt::ISODate).toLatin1(); }

Linhas lerLinhas(Connection& c) {
    Linhas l;
    auto a = c.ExecutarSQL(
        QStringLiteral("SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, "
                       "VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO FROM LCTOCTB ORDER BY CHAVELCTOCTB"));
    for (const QVariantList& r : a->rows())
        l.lctos.push_back({r[0].toLongLong(), r[3].toLongLong(), r[4].toLongLong(), r[1].toInt(), r[5].toInt(), r[10].toInt(), iso(r[2]),
                           r[11].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(), r[8].toString().toLatin1(),
                           r[9].toString().toLatin1(), r[6].toString(), r[7].toDouble()});
    auto b = c.ExecutarSQL(
        QStringLiteral("SELECT CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER "
                       "ORDER BY CHAVELCTOCTB, SEQ"));
    for (const QVariantList& r : b->rows())
        l.rateios.push_back({r[0].toLongLong(), r[3].toLongLong(), r[1].toInt(), r[2].toInt(), r[4].toDouble()});
    auto d = c.ExecutarSQL(
        QStringLiteral("SELECT CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR FROM RUKTABELACTBLCTOCTB ORDER BY CHAVELCTOCTB"));
    for (const QVariantList& r : d->rows())
        l.ligacoes.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toInt(), iso(r[3]), r[4].toLongLong(), r[5].toDouble()});
    return l;
}

void passo(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE)
        throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(st);
}

void bareSqlite(Connection& c, const Linhas& l) {
    sqlite3* db = handle<sqlite3*>(c);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
        "COMPLHIST, VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &st, nullptr);
    for (const Lcto& r : l.lctos) {
        sqlite3_bind_int(st, 1, kEmpresa);
        sqlite3_bind_int64(st, 2, r.chave);
        sqlite3_bind_int(st, 3, r.estab);
        sqlite3_bind_text(st, 4, r.data.constData(), int(r.data.size()), SQLITE_STATIC);
        if (r.deb)
            sqlite3_bind_int64(st, 5, r.deb);
        else
            sqlite3_bind_null(st, 5);
        if (r.cred)
            sqlite3_bind_int64(st, 6, r.cred);
        else
            sqlite3_bind_null(st, 6);
        sqlite3_bind_int(st, 7, r.historico);
        sqlite3_bind_text16(st, 8, r.complemento.utf16(), int(r.complemento.size() * 2), SQLITE_STATIC);
        sqlite3_bind_double(st, 9, r.valor);
        sqlite3_bind_text(st, 10, r.tipo.constData(), int(r.tipo.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 11, r.origem.constData(), int(r.origem.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 12, r.usuario);
        sqlite3_bind_text(st, 13, r.dataHora.constData(), int(r.dataHora.size()), SQLITE_STATIC);
        passo(db, st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
                       "VALUES (?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const Rateio& r : l.rateios) {
        sqlite3_bind_int(st, 1, kEmpresa);
        sqlite3_bind_int64(st, 2, r.chave);
        sqlite3_bind_int(st, 3, r.seq);
        sqlite3_bind_int(st, 4, r.natureza);
        sqlite3_bind_int64(st, 5, r.centro);
        sqlite3_bind_double(st, 6, r.valor);
        passo(db, st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO RUKTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR) "
                       "VALUES (?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const Ligacao& r : l.ligacoes) {
        sqlite3_bind_int(st, 1, kEmpresa);
        sqlite3_bind_int64(st, 2, r.chave);
        sqlite3_bind_int64(st, 3, r.conta);
        sqlite3_bind_int(st, 4, r.seq);
        sqlite3_bind_text(st, 5, r.periodo.constData(), int(r.periodo.size()), SQLITE_STATIC);
        if (r.bem)
            sqlite3_bind_int64(st, 6, r.bem);
        else
            sqlite3_bind_null(st, 6);
        sqlite3_bind_double(st, 7, r.valor);
        passo(db, st);
    }
    sqlite3_finalize(st);
}

// One COPY per table, a row per PQputCopyData, as BulkWriterBench's bare loop.
template <class R, class F>
void copiar(PGconn* pg, const char* comando, const std::vector<R>& linhas, F escrever) {
    PQclear(PQexec(pg, comando));
    char buf[2048];
    for (const R& r : linhas) {
        char* p = escrever(buf, r);
        PQputCopyData(pg, buf, int(p - buf));
    }
    PQputCopyEnd(pg, nullptr);
    while (PGresult* res = PQgetResult(pg)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            throw nException(QString::fromUtf8(PQresultErrorMessage(res)));
        PQclear(res);
    }
}

char* inteiro(char* p, qint64 v) {
    p = std::to_chars(p, p + 24, v).ptr;
    *p++ = '\t';
    return p;
}
char* numero(char* p, double v) {
    p = std::to_chars(p, p + 32, v).ptr;
    *p++ = '\t';
    return p;
}
char* bytes(char* p, const QByteArray& b) {
    memcpy(p, b.constData(), size_t(b.size()));
    p += b.size();
    *p++ = '\t';
    return p;
}
char* nulo(char* p) {
    *p++ = '\\';
    *p++ = 'N';
    *p++ = '\t';
    return p;
}
char* texto(char* p, const QString& s) {
    const QByteArray u = s.toUtf8();
    for (char ch : u) {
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
    *p++ = '\t';
    return p;
}

void barePg(Connection& c, const Linhas& l) {
    PGconn* pg = handle<PGconn*>(c);
    copiar(pg,
           "COPY LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, "
           "VALORLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, CODIGOUSUARIO, DATAHORAUSUARIO) FROM STDIN",
           l.lctos, [](char* p, const Lcto& r) {
               p = inteiro(p, kEmpresa);
               p = inteiro(p, r.chave);
               p = inteiro(p, r.estab);
               p = bytes(p, r.data);
               p = r.deb ? inteiro(p, r.deb) : nulo(p);
               p = r.cred ? inteiro(p, r.cred) : nulo(p);
               p = inteiro(p, r.historico);
               p = texto(p, r.complemento);
               p = numero(p, r.valor);
               p = bytes(p, r.tipo);
               p = bytes(p, r.origem);
               p = inteiro(p, r.usuario);
               p = bytes(p, r.dataHora);
               p[-1] = '\n';
               return p;
           });
    copiar(pg, "COPY LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) FROM STDIN", l.rateios,
           [](char* p, const Rateio& r) {
               p = inteiro(p, kEmpresa);
               p = inteiro(p, r.chave);
               p = inteiro(p, r.seq);
               p = inteiro(p, r.natureza);
               p = inteiro(p, r.centro);
               p = numero(p, r.valor);
               p[-1] = '\n';
               return p;
           });
    copiar(pg, "COPY RUKTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR) FROM STDIN", l.ligacoes,
           [](char* p, const Ligacao& r) {
               p = inteiro(p, kEmpresa);
               p = inteiro(p, r.chave);
               p = inteiro(p, r.conta);
               p = inteiro(p, r.seq);
               p = bytes(p, r.periodo);
               p = r.bem ? inteiro(p, r.bem) : bytes(p, QByteArrayLiteral("\\N"));
               p = numero(p, r.valor);
               p[-1] = '\n';
               return p;
           });
}

// ---- the run

void esvaziar(Connection& c) {
    Transacao tx(c);
    for (const char* t : {"RUKTABELACTBLCTOCTB", "LCTOGER", "LCTOCTB", "RUKPERIODOCONTABILIZADO"})
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    tx.commit();
}

// The posting run of the month for both establishments, as `nRuk run TnRukDPContabilizarBem` runs it.
void contabilizar() {
    TnRukDPContabilizarBem p;
    bench::parametrosContabilizacao(p, kEmpresa, kMes);
    DialogosExecutorJobs dialogos;
    dialogos.SetMsgTreeLista(p.GetMsgTreeLista());
    Sessao::atual().setDialogs(&dialogos);
    const bool ok = p.Processar();
    Sessao::atual().setDialogs(nullptr);
    // A finding of the audit would post less than the rules give: the figure would mean nothing.
    if (!ok || p.TextoMensagens().contains(QStringLiteral("problemas")))
        throw nException(QStringLiteral("A contabilização sintética falhou:\n") + p.TextoMensagens());
}

// Generation of the month of both establishments and the write alone, without the process around.
void gerarGravar(Connection& c, bool porItem) {
    Transacao tx(c);
    TGrupoLancamento grupo;
    auto servico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
    for (int estab = 1; estab <= kEstabs; ++estab)
        servico->GerarLancamentosPeriodo(grupo, kEmpresa, estab, kMes, QStringLiteral("LN;LF;LS"), porItem);
    TnRukRespositorioContabilizacao::GravarGrupoLancamentos(grupo);
    tx.commit();
}

struct Base {
    explicit Base(bool pg, int n, bool porItem) : banco(pg) {
        Connection& c = banco.conn();
        bench::gerarEmpresa(c, n, kEmpresa, {.estabs = kEstabs, .mesEncargos = kMes});
        bench::prepararContabilizacao(c, kEmpresa, kEstabs, porItem ? 2 : 1);
        ControleRuk().Limpar();
        ControleEstab().Refresh();
        Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;
    }
    ~Base() { Sessao::atual().nDMPersonalizacao().ehExecutorJobs = false; }
    bench::BancoBench banco;
};

enum Modo {
    Bare = 0,
    Contabilizar = 1,
    Recontabilizar = 2,
    GerarGravar = 3,
    AposVacuum = 4,
    BareExcluir = 5,
    RecontabilizarDez = 6,
    RecontabilizarTodos = 7
};
bench::TabelaBench& tabela() {
    static bench::TabelaBench t(
        {"Bare", "Contabilizar", "Recontabilizar", "GerarGravar", "AposVacuum", "BareExcluir", "RecontabDez", "RecontabTodos"},
        {.grupo = "por", .linhas = "lançamentos"});
    return t;
}

using bench::semPg;

template <bool pg, bool porItem, int modo>
void BM_Contabilizacao(benchmark::State& state) {
    if (semPg(state, pg))
        return;
    const int n = int(state.range(0));
    Base base(pg, n, porItem);
    Connection& c = base.banco.conn();
    contabilizar();
    const Linhas linhas = lerLinhas(c);
    const QString por = porItem ? QStringLiteral("item") : QStringLiteral("conta");
    for (auto _ : state) {
        state.PauseTiming();
        if (modo == BareExcluir) {
            // The month's rows are there, as the run writes them (and with the figures it leaves: a bare
            // COPY into tables autovacuum found empty would walk the wrong index for every share).
            if (c.PegarValorCampo(QStringLiteral("LCTOCTB"), QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toLongLong() == 0) {
                esvaziar(c);
                contabilizar();
            }
        } else if (modo == RecontabilizarDez || modo == RecontabilizarTodos) {
            static int versao = 0;
            c.ExecutarSQLDireto(
                QStringLiteral("UPDATE RUKBEM SET DESCRISAO = :pDescr WHERE CODIGOEMPRESA = :pEmpresa")
                    + (modo == RecontabilizarDez ? QStringLiteral(" AND CODIGOBEM % 10 = 0") : QString()),
                {{QStringLiteral("pDescr"), QStringLiteral("Bem alterado %1").arg(++versao)}, {QStringLiteral("pEmpresa"), kEmpresa}});
        } else if (modo != Recontabilizar)
            esvaziar(c);
        // What autovacuum does after a clearing: the tables' figures say empty.
        if (modo == AposVacuum)
            c.ExecutarSQLDireto(pg ? QStringLiteral("VACUUM ANALYZE LCTOCTB, LCTOGER, RUKTABELACTBLCTOCTB") : QStringLiteral("VACUUM"));
        state.ResumeTiming();
        const bench::Cronometro cr;
        switch (modo) {
        case Bare: {
            Transacao tx(c);
            if (pg)
                barePg(c, linhas);
            else
                bareSqlite(c, linhas);
            tx.commit();
            break;
        }
        case GerarGravar: gerarGravar(c, porItem); break;
        case BareExcluir: {
            Transacao tx(c);
            for (const char* t : {"RUKTABELACTBLCTOCTB", "LCTOGER", "LCTOCTB"})
                c.ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE CODIGOEMPRESA = :pEmpresa").arg(QLatin1String(t)),
                                    {{QStringLiteral("pEmpresa"), kEmpresa}});
            tx.commit();
            break;
        }
        default: contabilizar(); break;
        }
        tabela().registrar(pg, modo, n, cr, por);
    }
    tabela().linhas(pg, modo, n, qint64(linhas.lctos.size()), por);
    state.SetItemsProcessed(state.iterations() * linhas.total());
    state.counters["lancamentos"] = double(linhas.lctos.size());
    state.counters["linhas"] = double(linhas.total());
}

// ---- memory

using bench::kbStatus;
using bench::picoRusageKb;
using bench::zerarPico;

template <bool pg>
void BM_Memoria(benchmark::State& state) {
    if (semPg(state, pg))
        return;
    const int n = int(state.range(0));
    Base base(pg, n, true);
    Connection& c = base.banco.conn();
    for (auto _ : state) {
        zerarPico();
        const long antes = kbStatus("VmRSS:"), picoAntes = kbStatus("VmHWM:"), rusageAntes = picoRusageKb();
        const auto t0 = std::chrono::steady_clock::now();
        contabilizar();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        malloc_trim(0);  // what the run freed goes back, so "depois" shows what it kept
        const long depois = kbStatus("VmRSS:"), picoDepois = kbStatus("VmHWM:"), rusageDepois = picoRusageKb();
        state.PauseTiming();
        const qint64 lctos = c.PegarValorCampo(QStringLiteral("LCTOCTB"), QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toLongLong();
        std::printf(
            "\n%s, %d bens, %lld lançamentos em %.2f s\n"
            "  RSS antes %ld kB, pico antes %ld kB (getrusage %ld kB)\n"
            "  RSS depois %ld kB, pico durante %ld kB (getrusage %ld kB)\n"
            "  pico acima do RSS inicial: %ld kB = %.0f bytes por lançamento\n",
            pg ? "PostgreSQL" : "SQLite", n, static_cast<long long>(lctos), s, antes, picoAntes, rusageAntes, depois, picoDepois, rusageDepois,
            picoDepois - antes, lctos ? double(picoDepois - antes) * 1024.0 / double(lctos) : 0.0);
        state.counters["lancamentos"] = double(lctos);
        state.counters["pico_kB"] = double(picoDepois - antes);
        esvaziar(c);
        state.ResumeTiming();
    }
}

}  // namespace

// N and 2N of the two sizes measured: the run's growth beside the bare insert's.
#define RUK_BENCH_CTB(pg, item, modo, nome)      \
    BENCHMARK(BM_Contabilizacao<pg, item, modo>) \
        ->Name(nome)                             \
        ->Arg(10000)                             \
        ->Arg(20000)                             \
        ->Arg(50000)                             \
        ->Arg(100000)                            \
        ->Unit(benchmark::kMillisecond)          \
        ->Iterations(3)                          \
        ->UseRealTime()
RUK_BENCH_CTB(false, true, Bare, "SQLite/Item/Bare");
RUK_BENCH_CTB(false, true, Contabilizar, "SQLite/Item/Contabilizar");
RUK_BENCH_CTB(false, true, Recontabilizar, "SQLite/Item/Recontabilizar");
RUK_BENCH_CTB(false, true, RecontabilizarDez, "SQLite/Item/RecontabilizarDez");
RUK_BENCH_CTB(false, true, RecontabilizarTodos, "SQLite/Item/RecontabilizarTodos");
RUK_BENCH_CTB(false, true, BareExcluir, "SQLite/Item/BareExcluir");
RUK_BENCH_CTB(false, true, GerarGravar, "SQLite/Item/GerarGravar");
RUK_BENCH_CTB(false, false, Bare, "SQLite/Conta/Bare");
RUK_BENCH_CTB(false, false, Contabilizar, "SQLite/Conta/Contabilizar");
RUK_BENCH_CTB(false, false, GerarGravar, "SQLite/Conta/GerarGravar");
RUK_BENCH_CTB(true, true, Bare, "PostgreSQL/Item/Bare");
RUK_BENCH_CTB(true, true, Contabilizar, "PostgreSQL/Item/Contabilizar");
RUK_BENCH_CTB(true, true, Recontabilizar, "PostgreSQL/Item/Recontabilizar");
RUK_BENCH_CTB(true, true, RecontabilizarDez, "PostgreSQL/Item/RecontabilizarDez");
RUK_BENCH_CTB(true, true, RecontabilizarTodos, "PostgreSQL/Item/RecontabilizarTodos");
RUK_BENCH_CTB(true, true, BareExcluir, "PostgreSQL/Item/BareExcluir");
RUK_BENCH_CTB(true, true, GerarGravar, "PostgreSQL/Item/GerarGravar");
RUK_BENCH_CTB(true, true, AposVacuum, "PostgreSQL/Item/AposVacuum");
RUK_BENCH_CTB(true, false, Bare, "PostgreSQL/Conta/Bare");
RUK_BENCH_CTB(true, false, Contabilizar, "PostgreSQL/Conta/Contabilizar");
RUK_BENCH_CTB(true, false, GerarGravar, "PostgreSQL/Conta/GerarGravar");
BENCHMARK(BM_Memoria<false>)->Name("SQLite/Memoria")->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Memoria<true>)->Name("PostgreSQL/Memoria")->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
