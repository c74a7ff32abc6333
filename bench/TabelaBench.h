#pragma once
// What every benchmark prints at the end: the best time of each case's runs, its ratio to the
// baseline modes measured in the same run, and how it grows with the size. Also the clocks and the
// memory figures the benchmarks read.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sys/resource.h>
#include <tuple>
#include <utility>
#include <vector>

namespace bench {

inline double cpuAgora() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall time and this process's CPU time since construction. On SQLite all the work is in this
// process, so the CPU ratio holds on a busy machine too.
class Cronometro {
public:
    double real() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_t0).count(); }
    double cpu() const { return cpuAgora() - m_c0; }

private:
    std::chrono::steady_clock::time_point m_t0 = std::chrono::steady_clock::now();
    double m_c0 = cpuAgora();
};

// PostgreSQL cases run only against the server RUK_BENCH_PG names.
inline bool semPg(benchmark::State& state, bool pg) {
    if (pg && qEnvironmentVariable("RUK_BENCH_PG").isEmpty()) {
        state.SkipWithError("RUK_BENCH_PG não definido");
        return true;
    }
    return false;
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), -1 when unreadable.
inline long kbStatus(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(qsizetype(std::strlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline long picoRusageKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Sets the peak back to the current resident set, so the next peak is the next case's own.
inline void zerarPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

class TabelaBench {
public:
    struct Opcoes {
        const char* tamanho = "bens";  // what N counts
        const char* grupo = nullptr;  // a variant printed beside the mode ("por": item, conta), if any
        const char* linhas = nullptr;  // a row count printed per case ("lançamentos"), if any
        std::vector<int> bases = {0};  // the modes the others are divided by
    };

    explicit TabelaBench(std::vector<const char*> modos) : TabelaBench(std::move(modos), Opcoes()) {}
    TabelaBench(std::vector<const char*> modos, Opcoes opcoes) : m_modos(std::move(modos)), m_op(std::move(opcoes)) {}

    // Keeps the best of the runs of one case; cpu < 0 leaves the CPU columns out.
    void registrar(bool pg, int modo, int n, double real, double cpu = -1, const QString& grupo = {}) {
        Tempo& t = m_tempos[{pg, grupo, modo, n}];
        t.real = std::min(t.real, real);
        if (cpu >= 0) {
            t.cpu = std::min(t.cpu, cpu);
            m_comCpu = true;
        }
    }
    void registrar(bool pg, int modo, int n, const Cronometro& c, const QString& grupo = {}) {
        registrar(pg, modo, n, c.real(), c.cpu(), grupo);
    }
    void linhas(bool pg, int modo, int n, qint64 linhas, const QString& grupo = {}) { m_tempos[{pg, grupo, modo, n}].linhas = linhas; }

    void imprimir() const {
        if (m_tempos.empty())
            return;
        std::printf("\n%-11s ", "banco");
        if (m_op.grupo)
            std::printf("%-6s ", m_op.grupo);
        std::printf("%-15s %8s ", "modo", m_op.tamanho);
        if (m_op.linhas)
            std::printf("%12s ", m_op.linhas);
        cabecalho("real s");
        if (m_comCpu)
            cabecalho("CPU s");
        std::printf("\n");
        for (const auto& [chave, t] : m_tempos) {
            const auto& [pg, grupo, modo, n] = chave;
            std::printf("%-11s ", pg ? "PostgreSQL" : "SQLite");
            if (m_op.grupo)
                std::printf("%-6s ", grupo.toUtf8().constData());
            std::printf("%-15s %8d ", modo < int(m_modos.size()) ? m_modos[size_t(modo)] : "?", n);
            if (m_op.linhas)
                std::printf("%12lld ", static_cast<long long>(t.linhas));
            colunas(chave, t.real, &Tempo::real);
            if (m_comCpu)
                colunas(chave, t.cpu, &Tempo::cpu);
            std::printf("\n");
        }
        std::printf("(x Base: a razão ao tempo da base no mesmo tamanho; escala: a razão ao menor tamanho medido, com a razão dos tamanhos)\n");
        if (m_comCpu)
            std::printf("(CPU: só este processo; no PostgreSQL o trabalho do servidor aparece só no tempo real)\n");
    }

private:
    struct Tempo {
        double real = 1e300, cpu = 1e300;
        qint64 linhas = 0;
    };
    using Chave = std::tuple<bool, QString, int, int>;

    void cabecalho(const char* tempo) const {
        std::printf("%9s ", tempo);
        for (int b : m_op.bases)
            std::printf("%8s ", (QByteArrayLiteral("x ") + m_modos[size_t(b)]).left(8).constData());
        std::printf("%14s ", "escala");
    }

    void colunas(const Chave& chave, double valor, double Tempo::*campo) const {
        const auto& [pg, grupo, modo, n] = chave;
        std::printf("%9.3f ", valor);
        for (int b : m_op.bases) {
            const auto base = m_tempos.find({pg, grupo, b, n});
            std::printf("%8s ",
                        b != modo && base != m_tempos.end() ? QByteArray::number(valor / (base->second.*campo), 'f', 2).constData() : "-");
        }
        // The smallest size of the same case: linear growth shows the same two figures.
        const auto menor = m_tempos.lower_bound({pg, grupo, modo, 0});
        const int n0 = std::get<3>(menor->first);
        std::printf("%14s ", n0 != n ? (QByteArray::number(valor / (menor->second.*campo), 'f', 2) + " (x"
                                        + QByteArray::number(double(n) / n0, 'g', 3) + ")")
                                           .constData()
                                     : "-");
    }

    std::vector<const char*> m_modos;
    Opcoes m_op;
    std::map<Chave, Tempo> m_tempos;
    bool m_comCpu = false;
};

// A bench's main: the benchmarks the command line picks, then the table of their ratios.
inline int executar(int argc, char** argv, TabelaBench& t) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    t.imprimir();
    return 0;
}

}  // namespace bench
