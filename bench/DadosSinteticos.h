#pragma once
// Synthetic data shared by the benchmarks: a database of its own (a temporary SQLite file, or a
// schema of its own on RUK_BENCH_PG's server, dropped after), converted to the program's schema,
// bound to the session; and a company of N assets with mixed depreciation methods, two
// allocations each and 60-month schedules.
#include "core/Sessao.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

namespace bench {

class BancoBench {
public:
    explicit BancoBench(bool pg) {
        if (pg) {
            const QString base = qEnvironmentVariable("RUK_BENCH_PG");
            m_schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            Connection::open(base)->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA ") + m_schema);
            m_conn = Connection::open(base + (base.contains(u'?') ? QStringLiteral("&schema=") : QStringLiteral("?schema=")) + m_schema);
        } else {
            m_conn = Connection::open(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("bench.db")));
        }
        Conversao::converter(*m_conn);
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(m_conn.get());
    }
    ~BancoBench() {
        Sessao::atual().reiniciar();
        m_conn.reset();
        if (!m_schema.isEmpty())
            Connection::open(qEnvironmentVariable("RUK_BENCH_PG"))->ExecutarSQLDireto(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    }
    Connection& conn() { return *m_conn; }

private:
    QTemporaryDir m_dir;
    QString m_schema;
    std::unique_ptr<Connection> m_conn;
};

struct EmpresaSintetica {
    int empresa = 1;
    QList<qint64> bens;
    qint64 linhasPorBem = 240;  // 2 views × 60 months × 2 allocations
};

// N assets acquired over 2021, values 1,000.00 to 50,000.00, split 60/40 over two allocations in
// different accounts and cost centres; each has a fiscal configuration of 20 % a year (60 months)
// and a corporate one of 60 months by straight line, declining balances, increasing balances or
// produced units in turn.
inline EmpresaSintetica gerarEmpresa(Connection& c, int n, int empresa = 1) {
    EmpresaSintetica e;
    e.empresa = empresa;
    Transacao tx(c);
    BlocoDeChaves chavesBem(c, QStringLiteral("GEN_CODIGOBEM"), n);
    BlocoDeChaves chavesAloc(c, QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"), 2 * n);
    BlocoDeChaves chavesCfg(c, QStringLiteral("GEN_CODIGOCFGBEM"), 2 * n);
    BulkWriter bens(c, QStringLiteral("RUKBEM"),
                    {QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NUMEROBEM"), QStringLiteral("ADICAO"),
                     QStringLiteral("DATAAQUISICAO"), QStringLiteral("DATAINCORPORACAO"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"),
                     QStringLiteral("TIPOLANCAMENTOCONTABIL"), QStringLiteral("DESCRISAO"), QStringLiteral("SITUACAO"),
                     QStringLiteral("BEMAGLUTINADO")});
    BulkWriter alocs(c, QStringLiteral("RUKBEMCONTACONTABIL"),
                     {QStringLiteral("CODIGOBEMCONTACONTABIL"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"),
                      QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                      QStringLiteral("DATAINICIAL"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("VALORSOCIETARIO")});
    BulkWriter cfgs(c, QStringLiteral("RUKCFGBEM"),
                    {QStringLiteral("CODIGOCFGBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"), QStringLiteral("TIPODEPRECIACAO"),
                     QStringLiteral("TIPOCONFIGURACAO"), QStringLiteral("DATAINICIAL"), QStringLiteral("VALORSOCIETARIO"),
                     QStringLiteral("VALORRESIDUAL"), QStringLiteral("PERCENTUALENCARGO"), QStringLiteral("VIDAUTIL"),
                     QStringLiteral("PRODUCAOMENSALUNIDADES"), QStringLiteral("PRODUCAOTOTALUNIDADES"), QStringLiteral("ENCARGOACUMULADO")});
    const int metodos[] = {2, 3, 5, 4};
    for (int i = 0; i < n; ++i) {
        const qint64 bem = chavesBem.proxima();
        e.bens.append(bem);
        const QDate aquisicao = QDate(2021, 1, 1).addDays(i % 365);
        const double valor = 1000.0 + double((i * 7919) % 49001);
        const double a1 = std::round(valor * 60.0) / 100.0, a2 = valor - a1;
        bens.inteiro(bem).inteiro(empresa).inteiro(i + 1).inteiro(0).data(aquisicao).data(aquisicao).numero(1).numero(valor).inteiro(1)
            .texto(QStringLiteral("Bem sintético %1").arg(i + 1)).inteiro(0).texto(QStringLiteral("0"));
        bens.fimLinha();
        int conta = 0;
        for (double parte : {a1, a2}) {
            alocs.inteiro(chavesAloc.proxima()).inteiro(empresa).inteiro(bem).inteiro(1 + i % 3).inteiro(100 + conta).inteiro(10 + conta)
                .data(aquisicao).numero(1).numero(parte).numero(parte);
            alocs.fimLinha();
            ++conta;
        }
        cfgs.inteiro(chavesCfg.proxima()).inteiro(empresa).inteiro(bem).inteiro(1).inteiro(1).data(aquisicao).nulo().numero(0).numero(20)
            .nulo().nulo().nulo().numero(0);
        cfgs.fimLinha();
        const int metodo = metodos[i % 4];
        cfgs.inteiro(chavesCfg.proxima()).inteiro(empresa).inteiro(bem).inteiro(metodo).inteiro(1).data(aquisicao).numero(valor).numero(0)
            .nulo();
        if (metodo == 4)
            cfgs.nulo().numero(500).numero(30000);
        else
            cfgs.inteiro(60).nulo().nulo();
        cfgs.numero(0);
        cfgs.fimLinha();
    }
    bens.flush();
    alocs.flush();
    cfgs.flush();
    tx.commit();
    return e;
}

}  // namespace bench
