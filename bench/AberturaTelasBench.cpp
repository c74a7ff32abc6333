// Opening the asset register and the asset query over N assets through their real screens,
// offscreen: the time until the grid holds and paints its first rows, and the peak resident memory
// (VmHWM), beside reading the first packet bare.
//
//   build/bin/bench_AberturaTelasBench [sqlite|pg] [N ...]            (default 100000 500000)
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_AberturaTelasBench pg 500000
//
// Bare: the register's first packet (its columns, 500 rows by key) through SQLite's C API or libpq,
// every value read; Cadastro / Consulta: the screen created from its class name as the menu creates
// it, shown and painted (grab); TodasCadastro / TodasConsulta: the same screens reading every row at
// open, as they did before packets (once: they are the slow ones). Each open runs in a program of
// its own on the database the bench made: memory is that program's peak (VmHWM: Qt, the connection
// and the screen) and its growth over the resident set before the open.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "base/ConfiguracaoRuk.h"
#include "core/Exceptions.h"
#include "dm/DMClientDataSet.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

const char* const kPrimeiroPacote =
    "SELECT CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, TIPOPATRIMONIO, DATAINCORPORACAO, QUANTIDADE, VALOR, CODIGOGRUPO, "
    "CHAVELCTOFISENT, NUMEROCHAPEIRA, DATAGARANTIA, TIPOLANCAMENTOCONTABIL, DESCRISAO, SITUACAO, DATASITUACAO, BEMAGLUTINADO, "
    "DATAFINALDEPRFISCAL, DATAFINALDEPRSOCIETARIA FROM RUKBEM ORDER BY CODIGOBEM LIMIT 500";

template <class T>
T handle(Connection& c) {
    return *static_cast<const T*>(c.nativeHandle().constData());
}

int bareSqlite(Connection& c) {
    sqlite3* db = handle<sqlite3*>(c);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, kPrimeiroPacote, -1, &st, nullptr) != SQLITE_OK)
        throw nException(QString::fromUtf8(sqlite3_errmsg(db)));
    int linhas = 0;
    double soma = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        for (int i = 0; i < n; ++i)
            if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                soma += sqlite3_column_bytes(st, i);
            else
                soma += sqlite3_column_double(st, i);
    }
    sqlite3_finalize(st);
    return linhas + (soma < 0 ? 1 : 0);
}

int barePg(Connection& c) {
    PGresult* r = PQexec(handle<PGconn*>(c), kPrimeiroPacote);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        throw nException(erro);
    }
    const int linhas = PQntuples(r), n = PQnfields(r);
    double soma = 0;
    for (int l = 0; l < linhas; ++l)
        for (int i = 0; i < n; ++i)
            if (!PQgetisnull(r, l, i))
                soma += PQgetlength(r, l, i);
    PQclear(r);
    return linhas + (soma < 0 ? 1 : 0);
}

enum Modo { Bare = 0, Cadastro, Consulta, TodasCadastro, TodasConsulta };
const char* const kModos[] = {"Bare", "Cadastro", "Consulta", "TodasCadastro", "TodasConsulta"};

struct Medida {
    double segundos = 1e300;
    long picoKb = 0, acimaKb = 0;
    int linhas = 0;
};

// Opens the screen of `classe`, shows and paints it; the rows its grid holds.
int abrirTela(const char* classe, bool todas) {
    auto* dm = qobject_cast<TnDMClientDataSet*>(CriarDMNovo(QString::fromLatin1(classe)));
    if (!dm)
        throw nException(QStringLiteral("Classe %1 não registrada.").arg(QString::fromLatin1(classe)));
    if (todas)
        dm->Definicao().pacoteRegistros = 0;
    QWidget* tela = Telas::criarTela(dm, nullptr);
    tela->resize(1280, 800);
    tela->show();
    const QPixmap foto = tela->grab();
    QApplication::processEvents();
    const auto* grade = tela->findChild<TnGradeDados*>();
    const int linhas = grade ? grade->modelo()->rowCount() : -1;
    delete tela;
    QApplication::processEvents();
    return foto.isNull() ? -1 : linhas;
}

// One open in this process, as a fresh program would do it: what it prints is read by the parent.
int medirAqui(Modo modo, const QString& url) {
    const auto conn = Connection::open(url);
    Sessao::atual().setConexao(conn.get());
    DialogosExecutorJobs dialogos;
    Sessao::atual().setDialogs(&dialogos);
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
    ControleRuk().Limpar();
    const long antes = bench::kbStatus("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    int linhas = 0;
    switch (modo) {
    case Bare: linhas = conn->isPostgres() ? barePg(*conn) : bareSqlite(*conn); break;
    case Cadastro: linhas = abrirTela("TnRukDMRUKBEM", false); break;
    case Consulta: linhas = abrirTela("TnRukDCRUKBEM", false); break;
    case TodasCadastro: linhas = abrirTela("TnRukDMRUKBEM", true); break;
    case TodasConsulta: linhas = abrirTela("TnRukDCRUKBEM", true); break;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("medida %.6f %ld %ld %d\n", s, bench::kbStatus("VmHWM:"), antes, linhas);
    Sessao::atual().setDialogs(nullptr);
    Sessao::atual().reiniciar();
    return 0;
}

// Each open runs in a program of its own, so its peak is its own and not the data generation's.
Medida medir(const QString& programa, const QString& url, Modo modo, int vezes) {
    Medida m;
    for (int i = 0; i < vezes; ++i) {
        QProcess p;
        p.start(programa, {QStringLiteral("--medir"), QString::number(int(modo)), url});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            throw nException(
                QStringLiteral("A medida %1 falhou: %2").arg(QString::fromLatin1(kModos[modo]), QString::fromUtf8(p.readAllStandardError())));
        const QList<QByteArray> linhas = p.readAllStandardOutput().split('\n');
        for (const QByteArray& l : linhas) {
            if (!l.startsWith("medida "))
                continue;
            const QList<QByteArray> v = l.split(' ');
            m.segundos = std::min(m.segundos, v.value(1).toDouble());
            m.picoKb = std::max(m.picoKb, v.value(2).toLong());
            m.acimaKb = std::max(m.acimaKb, v.value(2).toLong() - v.value(3).toLong());
            m.linhas = v.value(4).toInt();
        }
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--medir")
        return medirAqui(Modo(QByteArray(argv[2]).toInt()), QString::fromUtf8(argv[3]));
    QList<int> tamanhos;
    QList<bool> bancos;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "sqlite" || a == "pg")
            bancos << (a == "pg");
        else
            tamanhos << a.toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {100000, 500000};
    if (bancos.isEmpty()) {
        bancos << false;
        if (!qEnvironmentVariable("RUK_BENCH_PG").isEmpty())
            bancos << true;
    }
    const QString programa = QCoreApplication::applicationFilePath();
    std::map<std::tuple<bool, int, int>, Medida> medidas;
    for (bool pg : bancos)
        for (int n : std::as_const(tamanhos)) {
            bench::BancoBench banco(pg);
            Connection& c = banco.conn();
            bench::gerarEmpresa(c, n, 1, {.estabs = 2, .mesEncargos = QDate()});
            if (pg)
                c.ExecutarSQLDireto(QStringLiteral("ANALYZE"));
            for (Modo modo : {Bare, Cadastro, Consulta, TodasCadastro, TodasConsulta}) {
                const bool lento = modo == TodasCadastro || modo == TodasConsulta;
                medidas[{pg, n, modo}] = medir(programa, banco.url(), modo, lento ? 1 : 3);
                std::fprintf(stderr, "%s %d %s feito\n", pg ? "PostgreSQL" : "SQLite", n, kModos[modo]);
            }
        }
    bench::TabelaBench tabela({kModos[0], kModos[1], kModos[2], kModos[3], kModos[4]},
                              {.tamanho = "bens", .grupo = nullptr, .linhas = "linhas", .bases = {0}});
    for (const auto& [chave, m] : medidas) {
        const auto& [pg, n, modo] = chave;
        tabela.registrar(pg, modo, n, m.segundos);
        tabela.linhas(pg, modo, n, m.linhas);
    }
    tabela.imprimir();
    std::printf("(cada abertura num programa próprio, melhor de 3; os modos Todas uma vez)\n");
    std::printf("\n%-11s %-15s %8s %9s %9s\n", "banco", "modo", "bens", "pico MB", "+MB");
    for (const auto& [chave, m] : medidas) {
        const auto& [pg, n, modo] = chave;
        std::printf("%-11s %-15s %8d %9.0f %9.0f\n", pg ? "PostgreSQL" : "SQLite", kModos[modo], n, double(m.picoKb) / 1024.0,
                    double(m.acimaKb) / 1024.0);
    }
    std::printf("(pico: VmHWM do programa que abriu a tela, Qt e a conexão incluídos; +MB: acima do residente antes da abertura)\n");
    return 0;
}
