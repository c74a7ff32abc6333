// The older model's write-off (partial, by quantity) and account transfer (total) of N item rows,
// each entered 24 computed months before the movement, beside the bare insert of the rows they
// write (the new item row, the write-off row and one cost-centre allocation per item).
//
//   build/bin/bench_MovimentosAntigosBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_MovimentosAntigosBench
//
// BaixaTotal: the total sale of each item, which computes no charge (the cost of the process
// itself). Each movement runs as the job runner runs it: its validation and run, one transaction per item.
// The ratios to Bare and from 1,000 to 10,000 items are printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "base/ControleApuracao.h"
#include "core/Exceptions.h"
#include "db/BulkWriter.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace {

const QDate kEntrada(2023, 1, 1);
const QDate kMovimento(2025, 1, 15);

void preparar(Connection& c, int n) {
    Transacao tx(c);
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'BENCH')"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'MATRIZ')"));
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CONTROLEENCARGO, UTILCENTROCUSTO, "
                       "UTILLOCALFISICO) VALUES (1, '2023-01-01', '2025-12-31', '1', '1', '0')"));
    for (int conta : {1101, 1105})
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOENCARGO, LIMITEENCARGO, "
                           "CONTAIMOB, TIPOCONTA, TAXAENCARGO) VALUES (1, :pC, :pCl, 'IMOBILIZADO', 0, 100, 1, 2, 10)"),
            {{QStringLiteral("pC"), conta}, {QStringLiteral("pCl"), QStringLiteral("1.%1").arg(conta)}});
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) "
                       "VALUES (1, 101, '1.01', 'ADMINISTRACAO', '2')"));
    BulkWriter obj(c, QStringLiteral("PATRIMONIOOBJ"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("DATALCTORUK"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("DESCRPATRIMONIO")});
    BulkWriter ctb(
        c, QStringLiteral("PATRIMONIOOBJCTB"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"),
         QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("NUMEROITEM"), QStringLiteral("NUMEROADICAO"),
         QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("PERCENTENCARGO"),
         QStringLiteral("VALORENCARGOACUM"), QStringLiteral("BAIXADO"), QStringLiteral("TIPOENTRADA")});
    BulkWriter cc(c, QStringLiteral("PATRIMONIOOBJCCUSTO"),
                  {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                   QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO")});
    BulkWriter enc(c, QStringLiteral("PATRIMONIOENCCTB"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CONTACTB"),
                    QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"), QStringLiteral("VALORENCARGO")});
    for (int i = 1; i <= n; ++i) {
        obj.inteiro(1).inteiro(i).data(kEntrada).inteiro(10).numero(12000).texto(QStringLiteral("ITEM %1").arg(i)).fimLinha();
        ctb.inteiro(1)
            .inteiro(i)
            .inteiro(i)
            .inteiro(1)
            .inteiro(1101)
            .inteiro(i)
            .inteiro(0)
            .data(kEntrada)
            .inteiro(10)
            .numero(12000)
            .numero(10)
            .numero(0)
            .texto(QStringLiteral("0"))
            .inteiro(1)
            .fimLinha();
        cc.inteiro(1).inteiro(i).inteiro(101).data(kEntrada).inteiro(10).numero(12000).fimLinha();
        for (int m = 0; m < 24; ++m)
            enc.inteiro(1)
                .inteiro(i)
                .inteiro(1101)
                .data(kEntrada.addMonths(m))
                .data(kEntrada.addMonths(m + 1).addDays(-1))
                .numero(100)
                .fimLinha();
    }
    obj.flush();
    ctb.flush();
    cc.flush();
    enc.flush();
    for (int m = 0; m < 24; ++m)
        ControleApuracao().InserirPeriodoApuradoBD(1, kEntrada.addMonths(m), kEntrada.addMonths(m + 1).addDays(-1));
    tx.commit();
    ControleEstab().Refresh();
    ControleContaCtb().Refresh();
}

// The rows a movement of one item writes, as the bare loop writes them.
void bare(Connection& c, int n) {
    Transacao tx(c);
    BulkWriter ctb(c, QStringLiteral("PATRIMONIOOBJCTB"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"),
                    QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"),
                    QStringLiteral("VALORPATRIMONIO"), QStringLiteral("VALORENCARGOACUM"), QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"),
                    QStringLiteral("TIPOENTRADA")});
    BulkWriter bx(
        c, QStringLiteral("PATRIMONIOOBJBAIXA"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("SEQ"), QStringLiteral("CODIGOESTAB"),
         QStringLiteral("CONTACTB"), QStringLiteral("TIPOBAIXA"), QStringLiteral("DATABAIXA"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("VALORPATRIMONIO"), QStringLiteral("QUANTIDADEBAIXA"), QStringLiteral("VALORBAIXA"), QStringLiteral("CODIGOUSUARIO"),
         QStringLiteral("DATAHORAUSUARIO"), QStringLiteral("ORIGEMDADO"), QStringLiteral("BAIXA")});
    BulkWriter cc(c, QStringLiteral("PATRIMONIOOBJCCUSTO"),
                  {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                   QStringLiteral("DATALCTORUK"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO")});
    const QDateTime agora = QDateTime::currentDateTime();
    for (int i = 1; i <= n; ++i) {
        ctb.inteiro(1)
            .inteiro(n + i)
            .inteiro(i)
            .inteiro(1)
            .inteiro(1101)
            .data(kMovimento)
            .inteiro(6)
            .numero(7200)
            .numero(1500)
            .inteiro(i)
            .inteiro(2)
            .fimLinha();
        bx.inteiro(1)
            .inteiro(i)
            .inteiro(1)
            .inteiro(1)
            .inteiro(1101)
            .inteiro(1)
            .data(kMovimento)
            .inteiro(10)
            .numero(12000)
            .inteiro(4)
            .numero(4800)
            .inteiro(1)
            .dataHora(agora)
            .inteiro(1)
            .inteiro(2)
            .fimLinha();
        cc.inteiro(1).inteiro(n + i).inteiro(101).data(kMovimento).inteiro(6).numero(7200).fimLinha();
    }
    ctb.flush();
    bx.flush();
    cc.flush();
    tx.commit();
}

enum Modo { Bare = 0, Baixa = 1, Transferencia = 2, BaixaTotal = 3 };

bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "Baixa", "Transferencia", "BaixaTotal"}, {.tamanho = "itens"});
    return t;
}

void movimentar(int modo, int n) {
    const QString classe = modo != Transferencia ? QStringLiteral("TnRukDPBaixarRukObjCtb") : QStringLiteral("TnRukDPTransfRukObjCtb");
    for (int i = 1; i <= n; ++i) {
        std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
        auto* p = qobject_cast<TnDMPowerParam*>(dm.get());
        if (!p)
            throw nException(classe + QStringLiteral(" não disponível."));
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(i);
        if (modo != Transferencia) {
            p->Param(QStringLiteral("pBaixa")).SetAsString(modo == Baixa ? QStringLiteral("2") : QStringLiteral("1"));
            p->nkxPowerParamParamChange(*p->nkxPowerParam(), p->Param(QStringLiteral("pBaixa")));
            p->Param(QStringLiteral("pDataBaixa")).SetAsDate(kMovimento);
            p->Param(QStringLiteral("pQuantidade")).SetAsInteger(4);
        } else {
            p->Param(QStringLiteral("pDataTransf")).SetAsDate(kMovimento);
            p->Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
            p->Param(QStringLiteral("pContaCtb")).SetAsInteger(1105);
        }
        if (!p->Processar())
            throw nException(p->TextoMensagens());
    }
}

template <bool pg, int modo>
void BM_Movimentos(benchmark::State& state) {
    if (bench::semPg(state, pg))
        return;
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench::BancoBench banco(pg);
        Connection& c = banco.conn();
        Sessao::atual().setUsuario({1, QStringLiteral("ADMIN"), true});
        preparar(c, n);
        state.ResumeTiming();
        const bench::Cronometro cr;
        try {
            if (modo == Bare)
                bare(c, n);
            else
                movimentar(modo, n);
        } catch (const nException& e) {
            state.SkipWithError(e.what());
            return;
        }
        tabela().registrar(pg, modo, n, cr.real());
        // the shared charge computation holds statements of this connection
        DestruirDM(QStringLiteral("TnRukDPApurarEncObjRuk"));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

#define RUK_BENCH_MOV(pg, modo, nome) \
    BENCHMARK(BM_Movimentos<pg, modo>)->Name(nome)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
RUK_BENCH_MOV(false, Bare, "SQLite/Bare");
RUK_BENCH_MOV(false, Baixa, "SQLite/Baixa");
RUK_BENCH_MOV(false, Transferencia, "SQLite/Transferencia");
RUK_BENCH_MOV(false, BaixaTotal, "SQLite/BaixaTotal");
RUK_BENCH_MOV(true, Bare, "PostgreSQL/Bare");
RUK_BENCH_MOV(true, Baixa, "PostgreSQL/Baixa");
RUK_BENCH_MOV(true, Transferencia, "PostgreSQL/Transferencia");
RUK_BENCH_MOV(true, BaixaTotal, "PostgreSQL/BaixaTotal");

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tabela().imprimir();
    return 0;
}
