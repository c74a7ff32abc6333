#pragma once
// Synthetic data shared by the benchmarks: a database of its own (a temporary SQLite file, or a
// schema of its own on RUK_BENCH_PG's server, dropped after), converted to the program's schema,
// bound to the session; and a company of N assets with mixed depreciation methods, two
// allocations each and 60-month schedules, optionally with one month's charges stored and the
// company, establishments, chart and posting tables the posting run needs.
#include "core/Sessao.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <utility>

namespace bench {

class BancoBench {
public:
    explicit BancoBench(bool pg) {
        if (pg) {
            const QString base = qEnvironmentVariable("RUK_BENCH_PG");
            m_schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            Connection::open(base)->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA ") + m_schema);
            m_url = base + (base.contains(u'?') ? QStringLiteral("&schema=") : QStringLiteral("?schema=")) + m_schema;
            m_conn = Connection::open(m_url);
        } else {
            m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("bench.db"));
            m_conn = Connection::open(m_url);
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
    // For another process on the same database.
    const QString& url() const { return m_url; }

private:
    QTemporaryDir m_dir;
    QString m_schema;
    QString m_url;
    std::unique_ptr<Connection> m_conn;
};

struct OpcoesEmpresa {
    int estabs = 3;  // allocations go to establishments 1..estabs in turn
    QDate mesEncargos;  // when valid, that month's fiscal and corporate charge rows are stored too
};

struct EmpresaSintetica {
    int empresa = 1;
    QList<qint64> bens;
    qint64 linhasPorBem = 240;  // 2 views × 60 months × 2 allocations
};

// N assets acquired over 2021, values 1,000.00 to 50,000.00, split 60/40 over two allocations in
// different accounts and cost centres; each has a fiscal configuration of 20 % a year (60 months)
// and a corporate one of 60 months by straight line, declining balances, increasing balances or
// produced units in turn. Every configuration charges account 3101.
inline EmpresaSintetica gerarEmpresa(Connection& c, int n, int empresa = 1, const OpcoesEmpresa& opcoes = {}) {
    EmpresaSintetica e;
    e.empresa = empresa;
    Transacao tx(c);
    BlocoDeChaves chavesBem(c, QStringLiteral("GEN_CODIGOBEM"), n);
    BlocoDeChaves chavesAloc(c, QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"), 2 * n);
    BlocoDeChaves chavesCfg(c, QStringLiteral("GEN_CODIGOCFGBEM"), 2 * n);
    BulkWriter bens(
        c, QStringLiteral("RUKBEM"),
        {QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NUMEROBEM"), QStringLiteral("ADICAO"),
         QStringLiteral("DATAAQUISICAO"), QStringLiteral("DATAINCORPORACAO"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"),
         QStringLiteral("TIPOLANCAMENTOCONTABIL"), QStringLiteral("DESCRISAO"), QStringLiteral("SITUACAO"), QStringLiteral("BEMAGLUTINADO")});
    BulkWriter alocs(c, QStringLiteral("RUKBEMCONTACONTABIL"),
                     {QStringLiteral("CODIGOBEMCONTACONTABIL"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"),
                      QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                      QStringLiteral("DATAINICIAL"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("VALORSOCIETARIO")});
    BulkWriter cfgs(
        c, QStringLiteral("RUKCFGBEM"),
        {QStringLiteral("CODIGOCFGBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"), QStringLiteral("TIPODEPRECIACAO"),
         QStringLiteral("TIPOCONFIGURACAO"), QStringLiteral("DATAINICIAL"), QStringLiteral("VALORSOCIETARIO"), QStringLiteral("VALORRESIDUAL"),
         QStringLiteral("PERCENTUALENCARGO"), QStringLiteral("VIDAUTIL"), QStringLiteral("PRODUCAOMENSALUNIDADES"),
         QStringLiteral("PRODUCAOTOTALUNIDADES"), QStringLiteral("ENCARGOACUMULADO"), QStringLiteral("CONTACTBENCARGO")});
    const bool comEncargos = opcoes.mesEncargos.isValid();
    const QDate encIni(opcoes.mesEncargos.year(), opcoes.mesEncargos.month(), 1);
    const QDate encFim = encIni.addMonths(1).addDays(-1);
    BlocoDeChaves chavesEnc(c, QStringLiteral("GEN_CODIGOENCCONTACONTABIL"), comEncargos ? 4 * n : 1);
    BulkWriter encs(
        c, QStringLiteral("RUKENCCONTACONTABIL"),
        {QStringLiteral("CODIGOENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB"),
         QStringLiteral("CONTACTB"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"),
         QStringLiteral("VALOR"), QStringLiteral("TIPOENCARGO"), QStringLiteral("TIPODEPRECIACAO"), QStringLiteral("TIPOCONFIGURACAO")});
    const int metodos[] = {2, 3, 5, 4};
    for (int i = 0; i < n; ++i) {
        const qint64 bem = chavesBem.proxima();
        e.bens.append(bem);
        const QDate aquisicao = QDate(2021, 1, 1).addDays(i % 365);
        const double valor = 1000.0 + double((i * 7919) % 49001);
        const double a1 = std::round(valor * 60.0) / 100.0, a2 = valor - a1;
        bens.inteiro(bem)
            .inteiro(empresa)
            .inteiro(i + 1)
            .inteiro(0)
            .data(aquisicao)
            .data(aquisicao)
            .numero(1)
            .numero(valor)
            .inteiro(1)
            .texto(QStringLiteral("Bem sintético %1").arg(i + 1))
            .inteiro(0)
            .texto(QStringLiteral("0"));
        bens.fimLinha();
        int conta = 0;
        for (double parte : {a1, a2}) {
            const int estab = 1 + i % opcoes.estabs;
            alocs.inteiro(chavesAloc.proxima())
                .inteiro(empresa)
                .inteiro(bem)
                .inteiro(estab)
                .inteiro(100 + conta)
                .inteiro(10 + conta)
                .data(aquisicao)
                .numero(1)
                .numero(parte)
                .numero(parte);
            alocs.fimLinha();
            // The month's charge of each view on this allocation (20 % a year fiscal, 60 months corporate).
            if (comEncargos && aquisicao <= encFim)
                for (auto [depreciacao, valorEnc] : {std::pair{1, std::round(parte * 20.0 / 12.0) / 100.0},
                                                     std::pair{metodos[i % 4], std::round(parte * 100.0 / 60.0) / 100.0}}) {
                    encs.inteiro(chavesEnc.proxima())
                        .inteiro(bem)
                        .inteiro(empresa)
                        .inteiro(estab)
                        .inteiro(100 + conta)
                        .inteiro(10 + conta)
                        .data(encIni)
                        .data(encFim)
                        .numero(valorEnc)
                        .inteiro(1)
                        .inteiro(depreciacao)
                        .inteiro(1);
                    encs.fimLinha();
                }
            ++conta;
        }
        cfgs.inteiro(chavesCfg.proxima())
            .inteiro(empresa)
            .inteiro(bem)
            .inteiro(1)
            .inteiro(1)
            .data(aquisicao)
            .nulo()
            .numero(0)
            .numero(20)
            .nulo()
            .nulo()
            .nulo()
            .numero(0)
            .inteiro(3101);
        cfgs.fimLinha();
        const int metodo = metodos[i % 4];
        cfgs.inteiro(chavesCfg.proxima())
            .inteiro(empresa)
            .inteiro(bem)
            .inteiro(metodo)
            .inteiro(1)
            .data(aquisicao)
            .numero(valor)
            .numero(0)
            .nulo();
        if (metodo == 4)
            cfgs.nulo().numero(500).numero(30000);
        else
            cfgs.inteiro(60).nulo().nulo();
        cfgs.numero(0).inteiro(3101);
        cfgs.fimLinha();
    }
    bens.flush();
    alocs.flush();
    cfgs.flush();
    encs.flush();
    tx.commit();
    return e;
}

// What the posting run needs around the assets of gerarEmpresa: the company with cost centres and
// management shares, posting per item (tipoContabilizacao 2) or per account (1); establishments
// 1..estabs using accounting; an analytic chart (100/101 the asset accounts, 1201 accumulated
// depreciation, 2101 suppliers, 3101 depreciation expense) and cost centres 10/11; and a posting
// table per asset account: the fiscal charge (debit 3101, credit 1201) and the acquisition (debit
// the asset account, credit 2101). So every audit the run makes passes.
inline void prepararContabilizacao(Connection& c, int empresa, int estabs, int tipoContabilizacao) {
    Transacao tx(c);
    auto sql = [&c](const char* texto, const SqlParams& p) { c.ExecutarSQLDireto(QString::fromLatin1(texto), p); };
    const QString e = QStringLiteral("pEmpresa");
    sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pEmpresa, :pNome)",
        {{e, empresa}, {QStringLiteral("pNome"), QStringLiteral("Empresa sintética")}});
    sql("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILIZARATEIOGERENCIAL, UTILLOCALFISICO, TIPOCONTABILIZACAO) "
        "VALUES (:pEmpresa, '1', '1', '0', :pTipo)",
        {{e, empresa}, {QStringLiteral("pTipo"), tipoContabilizacao}});
    for (int estab = 1; estab <= estabs; ++estab)
        sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, USACONTABILIDADE) VALUES (:pEmpresa, :pEstab, :pNome, '1')",
            {{e, empresa}, {QStringLiteral("pEstab"), estab}, {QStringLiteral("pNome"), QStringLiteral("Filial %1").arg(estab)}});
    for (auto [conta, descricao] : {std::pair{100, "Máquinas"}, std::pair{101, "Veículos"}, std::pair{1201, "Depreciação acumulada"},
                                    std::pair{2101, "Fornecedores"}, std::pair{3101, "Despesa de depreciação"}})
        sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (:pEmpresa, :pConta, :pClassif, "
            ":pDescr, '2')",
            {{e, empresa},
             {QStringLiteral("pConta"), conta},
             {QStringLiteral("pClassif"), QString::number(conta)},
             {QStringLiteral("pDescr"), QString::fromUtf8(descricao)}});
    for (int centro : {10, 11})
        sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) "
            "VALUES (:pEmpresa, :pCentro, :pClassif, :pDescr, '2')",
            {{e, empresa},
             {QStringLiteral("pCentro"), centro},
             {QStringLiteral("pClassif"), QString::number(centro)},
             {QStringLiteral("pDescr"), QStringLiteral("Centro %1").arg(centro)}});
    struct Linha {
        int seq, natureza;
        qint64 contaLcto;
        const char* complemento;
        const char* regra;
    };
    for (qint64 conta : {100, 101}) {
        sql("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (:pEmpresa, :pConta, :pDescr)",
            {{e, empresa}, {QStringLiteral("pConta"), conta}, {QStringLiteral("pDescr"), QStringLiteral("Tabela %1").arg(conta)}});
        const Linha linhas[] = {{1, 1, 3101, "Depreciação [COMPET] [DESCRBEM]", "VLRENC"},
                                {2, -1, 1201, "Depreciação [COMPET] [DESCRBEM]", "VLRENC"},
                                {3, 1, conta, "Aquisição [NUMEROBEM]/[ADICAOBEM] [DESCRBEM]", "VLRBEM"},
                                {4, -1, 2101, "Aquisição [NUMEROBEM]/[ADICAOBEM] [DESCRBEM]", "VLRBEM"}};
        for (const Linha& l : linhas)
            sql("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                "COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (:pEmpresa, :pConta, :pSeq, 'LF', :pNatureza, :pContaLcto, 10, :pCompl, :pRegra)",
                {{e, empresa},
                 {QStringLiteral("pConta"), conta},
                 {QStringLiteral("pSeq"), l.seq},
                 {QStringLiteral("pNatureza"), l.natureza},
                 {QStringLiteral("pContaLcto"), l.contaLcto},
                 {QStringLiteral("pCompl"), QString::fromUtf8(l.complemento)},
                 {QStringLiteral("pRegra"), QString::fromLatin1(l.regra)}});
    }
    tx.commit();
}

}  // namespace bench
