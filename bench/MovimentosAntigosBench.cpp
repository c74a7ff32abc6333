// The older model's write-off (partial, by quantity, and total) and account transfer (total) of N
// item rows, each entered 24 computed months before the movement, beside the bare work of the rows
// they write.
//
//   build/bin/bench_MovimentosAntigosBench
//   RUK_BENCH_PG=postgresql://postgres@127.0.0.1:5432/postgres build/bin/bench_MovimentosAntigosBench
//
// Three movements, each a group of the table: Baixa, the partial sale of 4 of each item's 10 units;
// Transf, the total transfer to account 1105; Total, the total sale, which computes no charge. Each
// movement is one batch of all the items, as a caller of the batch runs it: every row checked, the
// charges computed in memory, one transaction. Beside each, two bare runs of the same rows with the
// same columns: Bare inserts them alone (the new item row, its cost-centre allocation, the write-off
// row; the total sale only the write-off row), BareAtualiza inserts them and also closes the origin
// rows by key, as the movement does (BAIXADO, and DATAFINALCRED where the credit ends on the date),
// one UPDATE per key list. A movement both inserts and updates, so BareAtualiza is its bare work; the
// ratio to Bare alone is printed beside it. The ratios and the growth from 1,000 to 10,000 items are
// printed at the end.
#include "DadosSinteticos.h"
#include "TabelaBench.h"

#include "base/ControleApuracao.h"
#include "core/Exceptions.h"
#include "db/BulkWriter.h"
#include "process/DMPower.h"
#include "legacy/movements/MovimentosComum.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPTransfRukObjCtb.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"
#include "suite/ControleEstab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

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

enum Grupo { GBaixa = 0, GTransf = 1, GTotal = 2 };
const char* const kGrupos[] = {"Baixa", "Transf", "Total"};
enum Modo { Bare = 0, BareAtualiza = 1, Movimento = 2 };

// The rows a movement of n items writes, with the columns it writes, as a bare loop writes them: per
// item the new item row (entry 2 for the rest of the partial sale, entry 3 on the transfer's target
// account), its cost-centre allocation and the write-off row; the total sale writes the write-off row
// alone. With `atualizar` the origin rows are closed too, one statement per key list.
void bare(Connection& c, int n, int grupo, bool atualizar) {
    Transacao tx(c);
    const bool parcial = grupo == GBaixa;
    const bool transf = grupo == GTransf;
    QStringList colunasItem = MovimentosComum::ColunasItemComDacon();
    if (transf)
        colunasItem.removeLast();  // the transfer leaves the DACON base empty
    BulkWriter ctb(c, QStringLiteral("PATRIMONIOOBJCTB"), colunasItem);
    BulkWriter bx(
        c, QStringLiteral("PATRIMONIOOBJBAIXA"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("SEQ"), QStringLiteral("TIPOBAIXA"),
         QStringLiteral("DATABAIXA"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALORPATRIMONIO"), QStringLiteral("SUMARIABAIXA"),
         QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORAUSUARIO"), QStringLiteral("ORIGEMDADO"), QStringLiteral("QUANTIDADEBAIXA"),
         QStringLiteral("VALORBAIXA"), QStringLiteral("BAIXA"), QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB")});
    BulkWriter cc(c, QStringLiteral("PATRIMONIOOBJCCUSTO"),
                  {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                   QStringLiteral("DATALCTORUK"), QStringLiteral("CODIGOPESSOA"), QStringLiteral("NUMERONF"), QStringLiteral("QUANTIDADE"),
                   QStringLiteral("VALORPATRIMONIO"), QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORAUSUARIO")});
    const QDateTime agora = QDateTime::currentDateTime();
    const QString sumaria = transf ? QStringLiteral("Baixa realizada por transferência de conta contábil.") : QString();
    const int quantidade = parcial ? 6 : 10;
    const double valor = parcial ? 7200 : 12000;
    for (int i = 1; i <= n; ++i) {
        if (grupo != GTotal) {
            ctb.inteiro(1)
                .inteiro(n + i)
                .inteiro(i)
                .inteiro(1)
                .inteiro(transf ? 1105 : 1101)
                .inteiro(i)
                .inteiro(0)
                .data(kMovimento)
                .nulo()
                .nulo()
                .inteiro(quantidade)
                .numero(valor)
                .numero(10)
                .numero(parcial ? 1440 : 2400)
                .inteiro(1)
                .dataHora(agora)
                .inteiro(1)
                .inteiro(i)
                .texto(QStringLiteral("0"))
                .inteiro(parcial ? 2 : 3)
                .nulo()
                .data(transf ? kMovimento : QDate());
            if (parcial)
                ctb.numero(0);
            ctb.fimLinha();
            cc.inteiro(1)
                .inteiro(n + i)
                .inteiro(101)
                .data(kMovimento)
                .nulo()
                .nulo()
                .inteiro(quantidade)
                .numero(valor)
                .inteiro(1)
                .dataHora(agora)
                .fimLinha();
        }
        bx.inteiro(1)
            .inteiro(i)
            .inteiro(1)
            .inteiro(transf ? 3 : 1)
            .data(kMovimento)
            .inteiro(10)
            .numero(12000)
            .texto(sumaria)
            .inteiro(1)
            .dataHora(agora)
            .inteiro(1)
            .inteiro(parcial ? 4 : 10)
            .numero(parcial ? 4800 : 12000)
            .inteiro(parcial ? 2 : 1)
            .inteiro(1)
            .inteiro(1101)
            .fimLinha();
    }
    ctb.flush();
    cc.flush();
    bx.flush();
    if (atualizar) {
        QList<qint64> chaves;
        chaves.reserve(n);
        for (int i = 1; i <= n; ++i)
            chaves.append(i);
        const QString cond = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa");
        if (parcial)
            AtualizarPorChaves(c, QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("BAIXADO = :pBaixado"),
                               QStringLiteral("CODIGOPATRIMONIOOBJCTB"), chaves, cond,
                               {{QStringLiteral("pBaixado"), QStringLiteral("1")}, {QStringLiteral("pCodigoEmpresa"), 1}});
        else
            AtualizarPorChaves(c, QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("BAIXADO = :pBaixado ,DATAFINALCRED = :pData"),
                               QStringLiteral("CODIGOPATRIMONIOOBJCTB"), chaves, cond,
                               {{QStringLiteral("pBaixado"), QStringLiteral("1")},
                                {QStringLiteral("pData"), kMovimento},
                                {QStringLiteral("pCodigoEmpresa"), 1}});
    }
    tx.commit();
}

// Each movement against the bare work of its rows, in its own group.
bench::TabelaBench& tabela() {
    static bench::TabelaBench t({"Bare", "BareAtualiza", "Movimento"}, {.tamanho = "itens", .grupo = "mov", .bases = {Bare, BareAtualiza}});
    return t;
}

// One batch of all n items, as a caller of the batch runs it.
void movimentar(int grupo, int n) {
    if (grupo == GTransf) {
        std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPTransfRukObjCtb")));
        auto* p = qobject_cast<TnRukDPTransfRukObjCtb*>(dm.get());
        if (!p)
            throw nException(QStringLiteral("TnRukDPTransfRukObjCtb não disponível."));
        std::vector<TnRukDPTransfRukObjCtb::Pedido> pedidos(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            TnRukDPTransfRukObjCtb::Pedido& x = pedidos[size_t(i - 1)];
            x.item = i;
            x.tipoTransf = 1;
            x.data = kMovimento;
            x.codigoEstab = 1;
            x.conta = 1105;
        }
        p->TransferirLote(1, std::move(pedidos));
        return;
    }
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
    auto* p = qobject_cast<TnRukDPBaixarRukObjCtb*>(dm.get());
    if (!p)
        throw nException(QStringLiteral("TnRukDPBaixarRukObjCtb não disponível."));
    std::vector<TnRukDPBaixarRukObjCtb::Pedido> pedidos(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        TnRukDPBaixarRukObjCtb::Pedido& x = pedidos[size_t(i - 1)];
        x.item = i;
        x.tipoBaixa = grupo == GBaixa ? 2 : 1;
        x.baixa = grupo == GBaixa ? 2 : 1;
        x.data = kMovimento;
        x.quantidade = 4;
    }
    p->BaixarLote(1, std::move(pedidos));
}

template <bool pg, int grupo, int modo>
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
            if (modo == Movimento)
                movimentar(grupo, n);
            else
                bare(c, n, grupo, modo == BareAtualiza);
        } catch (const nException& e) {
            state.SkipWithError(e.what());
            return;
        }
        tabela().registrar(pg, modo, n, cr, QString::fromLatin1(kGrupos[grupo]));
        // the shared charge computation holds statements of this connection
        DestruirDM(QStringLiteral("TnRukDPApurarEncObjRuk"));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

#define RUK_BENCH_MOV(pg, grupo, modo, nome) \
    BENCHMARK(BM_Movimentos<pg, grupo, modo>)->Name(nome)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
#define RUK_BENCH_GRUPO(pg, banco, grupo, nome)                             \
    RUK_BENCH_MOV(pg, grupo, Bare, banco "/" nome "/Bare");                 \
    RUK_BENCH_MOV(pg, grupo, BareAtualiza, banco "/" nome "/BareAtualiza"); \
    RUK_BENCH_MOV(pg, grupo, Movimento, banco "/" nome "/Movimento")
RUK_BENCH_GRUPO(false, "SQLite", GBaixa, "Baixa");
RUK_BENCH_GRUPO(false, "SQLite", GTransf, "Transf");
RUK_BENCH_GRUPO(false, "SQLite", GTotal, "Total");
RUK_BENCH_GRUPO(true, "PostgreSQL", GBaixa, "Baixa");
RUK_BENCH_GRUPO(true, "PostgreSQL", GTransf, "Transf");
RUK_BENCH_GRUPO(true, "PostgreSQL", GTotal, "Total");

int main(int argc, char** argv) { return bench::executar(argc, argv, tabela()); }
