// The older model's transfer tree and merged-items queries on movements the real processes made:
// item 10 moved twice between accounts (10 -> A on 16/04, A -> B on 20/05), item 20 moved between
// cost centres (101 -> 102) and back and forth between locations (201 -> 202 -> 201), item 20 partly
// written off (its rest row is no transfer), items 30 and 40 merged on 17/04. The trees' rows and
// levels, the cycle guard, the filters, the grid of a node and the printed tree; the merges with
// their merged items by period and filter.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPAglutinarRukObjCtb.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPConsultaAglutinado.h"
#include "legacy/movements/nRukDPConsultaTransCCtb.h"
#include "legacy/movements/nRukDPConsultaTransCCusto.h"
#include "legacy/movements/nRukDPConsultaTransLFisico.h"
#include "legacy/movements/nRukDPTransfRukObjCCusto.h"
#include "legacy/movements/nRukDPTransfRukObjCtb.h"
#include "legacy/movements/nRukDPTransfRukObjLFisico.h"
#include "report/Relatorio.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kSemTransferencias = QStringLiteral("Não existem transferências no período selecionado.");

struct No {
    qint64 codigo;
    int nivel;
    bool operator==(const No& o) const { return codigo == o.codigo && nivel == o.nivel; }
    friend void PrintTo(const No& n, std::ostream* os) { *os << n.codigo << "@" << n.nivel; }
};

class ConsultasAntigas : public MovimentoTest {
public:
    void SetUp() override {
        MovimentoTest::SetUp();
        alocacoes(1, true, true);
        itemRow(padrao());
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
        Item b = padrao(20);
        b.aquisicao = QDate(2024, 2, 1);
        b.valor = 5000;
        b.quantidade = 5;
        itemRow(b);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 20, 101, QDate(2024, 2, 1), 5000, 5);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 20, 201, QDate(2024, 2, 1), 5000, 5);
        for (qint64 codigo : {30, 40}) {
            Item m = padrao(codigo);
            m.aquisicao = QDate(2024, 3, 1);
            m.valor = 1000;
            m.quantidade = 1;
            itemRow(m);
            alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, codigo, 101, QDate(2024, 3, 1), 1000, 1);
            alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, codigo, 201, QDate(2024, 3, 1), 1000, 1);
        }
        transferirLocal(2, 102, QDate(2024, 4, 10));
        transferirLocal(1, 202, QDate(2024, 4, 10));
        transferirLocal(1, 201, QDate(2024, 5, 10));
        primeira = transferirConta(10, 1105, QDate(2024, 4, 16));
        segunda = transferirConta(primeira, 1101, QDate(2024, 5, 20));
        resto = baixarParcial(20, QDate(2024, 6, 10));
        aglutinado = aglutinar();
    }

    // tipo 2 cost centre, 1 location: the whole of item 20 to `alvo`.
    void transferirLocal(int tipo, qint64 alvo, const QDate& dia) {
        std::unique_ptr<TnRukDPTransfRukObjBase> t;
        if (tipo == 2)
            t = std::make_unique<TnRukDPTransfRukObjCCusto>();
        else
            t = std::make_unique<TnRukDPTransfRukObjLFisico>();
        t->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        t->Param(QStringLiteral("pTipoTransf")).SetAsInteger(1);
        t->nkxPowerParamParamChange(*t->nkxPowerParam(), t->Param(QStringLiteral("pTipoTransf")));
        t->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(20);
        t->Param(QStringLiteral("pDataTransf")).SetAsDate(dia);
        t->Param(tipo == 2 ? QStringLiteral("pCodigoCentroCusto") : QStringLiteral("pCodigoLocalFisico")).SetAsInteger(alvo);
        ASSERT_TRUE(t->Processar()) << erros(*t).join(u'\n').toStdString();
    }
    // The whole row to `conta`; the new row's code.
    qint64 transferirConta(qint64 item, int conta, const QDate& dia) {
        TnRukDPTransfRukObjCtb t;
        t.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        t.Param(QStringLiteral("pTipoTransf")).SetAsInteger(1);
        t.nkxPowerParamParamChange(*t.nkxPowerParam(), t.Param(QStringLiteral("pTipoTransf")));
        t.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        t.Param(QStringLiteral("pDataTransf")).SetAsDate(dia);
        t.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        t.Param(QStringLiteral("pContaCtb")).SetAsInteger(conta);
        EXPECT_TRUE(t.Processar()) << erros(t).join(u'\n').toStdString();
        const auto f = filhos(item);
        return f.empty() ? 0 : f.back().codigo;
    }
    qint64 baixarParcial(qint64 item, const QDate& dia) {
        TnRukDPBaixarRukObjCtb b;
        b.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        b.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        b.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
        b.nkxPowerParamParamChange(*b.nkxPowerParam(), b.Param(QStringLiteral("pBaixa")));
        b.Param(QStringLiteral("pDataBaixa")).SetAsDate(dia);
        b.Param(QStringLiteral("pQuantidade")).SetAsInteger(1);
        EXPECT_TRUE(b.Processar()) << erros(b).join(u'\n').toStdString();
        const auto f = filhos(item);
        return f.empty() ? 0 : f.back().codigo;
    }
    // Items 30 and 40 into a new row on account 1105.
    qint64 aglutinar() {
        TnRukDPAglutinarRukObjCtb a;
        a.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        a.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        a.Param(QStringLiteral("pDataLctoRuk")).SetAsDate(QDate(2024, 4, 17));
        a.Param(QStringLiteral("pContaCtb")).SetAsInteger(1105);
        a.Param(QStringLiteral("pCodigoCentroCusto")).SetAsInteger(102);
        a.Param(QStringLiteral("pCodigoLocalFisico")).SetAsInteger(202);
        a.Param(QStringLiteral("pDataGarantia")).SetAsDate(QDate(2026, 4, 17));
        a.Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("CONJUNTO"));
        EXPECT_TRUE(a.Processar()) << erros(a).join(u'\n').toStdString();
        a.IncluirItem(30);
        a.IncluirItem(40);
        EXPECT_TRUE(a.Gravar()) << erros(a).join(u'\n').toStdString();
        return a.CodigoNovoItem();
    }

    // Runs a query over the period with the filters given (alias, text).
    template <typename Q>
    std::unique_ptr<Q> consultar(const QDate& ini, const QDate& fim, const QList<QPair<QString, QString>>& filtros = {}) {
        auto q = std::make_unique<Q>();
        q->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        q->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        q->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        for (const auto& [alias, texto] : filtros)
            q->Param(alias).SetAsString(texto);
        EXPECT_TRUE(q->Processar()) << erros(*q).join(u'\n').toStdString();
        return q;
    }
    static std::vector<No> nos(const TnRukDPConsultaTransferencia& q) {
        TnClientDataSet c;
        c.CloneCursor(q.cdsArvore(), true);
        std::vector<No> r;
        for (c.First(); !c.Eof(); c.Next())
            r.push_back({qint64(c.FieldByName(QStringLiteral("CodigoObjeto")).AsFloat()), c.FieldByName(QStringLiteral("Nivel")).AsInteger()});
        return r;
    }
    // The grid rows the chosen node shows, as (code, ItemAdicDescr, ContaCtb).
    static QStringList grade(TnRukDPConsultaTransferencia& q, double codigo) {
        q.DoChange(codigo);
        QStringList r;
        TnClientDataSet& g = q.cdsGrade();
        for (g.First(); !g.Eof(); g.Next())
            r << g.FieldByName(QStringLiteral("ItemAdicDescr")).AsString() + u'|' + g.FieldByName(QStringLiteral("ContaCtb")).AsString();
        return r;
    }

    qint64 numeroItem(qint64 item) {
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT NUMEROITEM FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
        return ds->Eof() ? -1 : ds->Value(0).toLongLong();
    }

    qint64 primeira = 0, segunda = 0, resto = 0, aglutinado = 0;
};

const QDate kInicio(2024, 1, 1);
const QDate kFim(2024, 12, 31);

// The account tree: the second transfer's row under the first one's, under the first item, also
// when only the second lies in the period; the rest of the partial write-off is no transfer; the
// account filter applies to the transfer rows, not to the ancestors they bring.
struct CasoConta {
    const char* nome;
    QDate ini, fim;
    QList<QPair<QString, QString>> filtros;
    int nos;  // 0 none, 2 the first transfer, 3 both
};
class ArvoreConta : public ConsultasAntigas, public ::testing::WithParamInterface<CasoConta> {};

TEST_P(ArvoreConta, RowsAndLevels) {
    const CasoConta& c = GetParam();
    ASSERT_GT(segunda, 0);
    if (c.nos == 0)
        dialogos.Responder(QStringLiteral("Ok"));
    auto q = consultar<TnRukDPConsultaTransCCtb>(c.ini, c.fim, c.filtros);
    std::vector<No> esperado;
    if (c.nos >= 2)
        esperado = {{10, 1}, {primeira, 2}};
    if (c.nos == 3)
        esperado.push_back({segunda, 3});
    EXPECT_EQ(nos(*q), esperado);
    if (c.nos == 0) {
        ASSERT_EQ(dialogos.perguntas().size(), 1u);
        EXPECT_EQ(dialogos.perguntas()[0].texto, kSemTransferencias);
        EXPECT_EQ(q->cdsGrade().RecordCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArvoreConta,
    ::testing::Values(CasoConta{"Ano", kInicio, kFim, {}, 3}, CasoConta{"SoASegunda", QDate(2024, 5, 1), kFim, {}, 3},
                      CasoConta{"SoAPrimeira", kInicio, QDate(2024, 4, 30), {}, 2},
                      CasoConta{"ContaDaPrimeira", kInicio, kFim, {{QStringLiteral("pContaCtb"), QStringLiteral("1105")}}, 2},
                      CasoConta{"Estab", kInicio, kFim, {{QStringLiteral("pCodigoEstab"), QStringLiteral("1")}}, 3},
                      CasoConta{"OutroFornecedor", kInicio, kFim, {{QStringLiteral("pCodigoPessoa"), QStringLiteral("999")}}, 0},
                      CasoConta{"SemMovimento", QDate(2024, 7, 1), kFim, {}, 0}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(ConsultasAntigas, TheGridShowsTheChosenNodesRow) {
    auto q = consultar<TnRukDPConsultaTransCCtb>(kInicio, kFim);
    // the first node is chosen after the run
    EXPECT_EQ(q->cdsGrade().RecordCount(), 1);
    EXPECT_EQ(grade(*q, double(primeira)),
              QStringList{QStringLiteral("%1 - %2 - 0 - Objeto 10|1105-VEICULOS").arg(primeira).arg(numeroItem(primeira))});
    EXPECT_EQ(grade(*q, 10), QStringList{QStringLiteral("10 - 10 - 0 - Objeto 10|1101-IMOBILIZADO")});
    // a node without an object (0) shows no row
    EXPECT_EQ(grade(*q, 0), QStringList{});
    q->cdsGrade().CancelRange();
    EXPECT_EQ(q->cdsGrade().RecordCount(), 3);
}

// The printed tree: one row per node in tree order with its level.
TEST_F(ConsultasAntigas, ThePrintedResultIsTheTreeInOrder) {
    auto q = consultar<TnRukDPConsultaTransCCtb>(kInicio, kFim);
    const QStringList linhas = TnRelatorio::DoProcesso(*q).Csv().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 4) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("Nível;Filial;Conta Contábil;Nro Lcto - Ítem - Adição - Descrição;Data;Taxa Encargo;"
                                        "Valor Patrimônio;Quantidade"));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("1;"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("2;"))) << linhas[2].toStdString();
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("3;"))) << linhas[3].toStdString();
    EXPECT_TRUE(linhas[3].contains(QStringLiteral("1101-IMOBILIZADO"))) << linhas[3].toStdString();
}

// The cost-centre tree follows the ORIG codes: the centre moved to hangs under the one it came from.
TEST_F(ConsultasAntigas, TheCostCentreTreeFollowsTheOrigins) {
    auto q = consultar<TnRukDPConsultaTransCCusto>(kInicio, kFim);
    const std::vector<No> esperado{{101, 1}, {102, 2}};
    EXPECT_EQ(nos(*q), esperado);
    // the root's row is its first allocation, the moved-to centre's the transfer into it
    EXPECT_EQ(grade(*q, 101), QStringList{QStringLiteral("101 - 10 - 0 - Objeto 10|101-CENTRO 101")});
    EXPECT_EQ(grade(*q, 102), QStringList{QStringLiteral("102 - 20 - 0 - Objeto 20|102-CENTRO 102")});
}

// Item 20 went 201 -> 202 and back: each location is listed once, the climb stops where it would
// go round, and the filter on the moved-to code keeps only that transfer's row and its origin.
struct CasoLocal {
    const char* nome;
    QList<QPair<QString, QString>> filtros;
    std::vector<No> esperado;
};
class ArvoreLocal : public ConsultasAntigas, public ::testing::WithParamInterface<CasoLocal> {};

TEST_P(ArvoreLocal, EachCodeOnceWithoutGoingRound) {
    auto q = consultar<TnRukDPConsultaTransLFisico>(kInicio, kFim, GetParam().filtros);
    EXPECT_EQ(nos(*q), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArvoreLocal,
    ::testing::Values(CasoLocal{"IdaEVolta", {}, {{201, 1}, {202, 2}}},
                      CasoLocal{"SoAIda", {{QStringLiteral("pCODIGOLOCALFISICO"), QStringLiteral("202")}}, {{201, 1}, {202, 2}}},
                      CasoLocal{"SoAVolta", {{QStringLiteral("pCODIGOLOCALFISICO"), QStringLiteral("201")}}, {{202, 1}, {201, 2}}}),
    [](const auto& i) { return std::string(i.param.nome); });

// Rows whose origins name each other (as no movement writes them, but a damaged table may hold):
// the climb ends, each row once.
TEST_F(ConsultasAntigas, AnOriginCycleInTheTableEnds) {
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOPATRIMONIOOBJCTBORI = :pS WHERE CODIGOEMPRESA = 1 AND "
                                          "CODIGOPATRIMONIOOBJCTB = 10"),
                           {{QStringLiteral("pS"), QVariant::fromValue<qlonglong>(segunda)}});
    auto q = consultar<TnRukDPConsultaTransCCtb>(kInicio, kFim);
    const std::vector<No> r = nos(*q);
    ASSERT_EQ(r.size(), 3u);
    QSet<qint64> codigos;
    for (const No& n : r)
        codigos.insert(n.codigo);
    EXPECT_EQ(codigos, (QSet<qint64>{10, primeira, segunda}));
    EXPECT_EQ(r[0].nivel, 1);
}

// The merges of the period, each once, with the items merged into it when those were entered in
// the period; the filters apply to the merge in the upper grid and to the items in the lower one.
struct CasoAglutinado {
    const char* nome;
    QDate ini, fim;
    QList<QPair<QString, QString>> filtros;
    bool listado;
    QList<qint64> itens;
};
class ConsultaAglutinado : public ConsultasAntigas, public ::testing::WithParamInterface<CasoAglutinado> {};

TEST_P(ConsultaAglutinado, MergesAndTheirItems) {
    const CasoAglutinado& c = GetParam();
    ASSERT_GT(aglutinado, 0);
    auto q = consultar<TnRukDPConsultaAglutinado>(c.ini, c.fim, c.filtros);
    TnClientDataSet& m = q->cdsAglutinacao();
    ASSERT_EQ(m.RecordCount(), c.listado ? 1 : 0);
    QList<qint64> itens;
    TnClientDataSet& d = q->cdsDetalhe();
    for (d.First(); !d.Eof(); d.Next()) {
        EXPECT_EQ(qint64(d.FieldByName(QStringLiteral("CodigoRuk")).AsFloat()), aglutinado);
        itens << qint64(d.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat());
    }
    EXPECT_EQ(itens, c.itens);
    if (!c.listado)
        return;
    m.First();
    EXPECT_EQ(m.FieldByName(QStringLiteral("ItemAdicDescr")).AsString(),
              QStringLiteral("%1 / %2 / 0 / CONJUNTO").arg(aglutinado).arg(numeroItem(aglutinado)));
    EXPECT_EQ(m.FieldByName(QStringLiteral("ContaCtb")).AsString(), QStringLiteral("1105-VEICULOS"));
    EXPECT_EQ(m.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(), 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaAglutinado,
    ::testing::Values(CasoAglutinado{"Ano", kInicio, kFim, {}, true, {30, 40}},
                      CasoAglutinado{"ItensAntesDoPeriodo", QDate(2024, 4, 1), kFim, {}, true, {}},
                      CasoAglutinado{"AglutinacaoDepoisDoPeriodo", kInicio, QDate(2024, 3, 31), {}, false, {}},
                      CasoAglutinado{"ContaDaAglutinacao", kInicio, kFim, {{QStringLiteral("pContaCtb"), QStringLiteral("1105")}}, true, {}},
                      CasoAglutinado{"ContaDosItens", kInicio, kFim, {{QStringLiteral("pContaCtb"), QStringLiteral("1101")}}, false, {}},
                      CasoAglutinado{"Estab", kInicio, kFim, {{QStringLiteral("pCodigoEstab"), QStringLiteral("1")}}, true, {30, 40}},
                      CasoAglutinado{"OutroFornecedor", kInicio, kFim, {{QStringLiteral("pCodigoPessoa"), QStringLiteral("999")}}, false, {}}),
    [](const auto& i) { return std::string(i.param.nome); });

// Printed, the merged items follow their merge.
TEST_F(ConsultasAntigas, ThePrintedMergesCarryTheirItems) {
    auto q = consultar<TnRukDPConsultaAglutinado>(kInicio, kFim);
    const TnRelatorio r = TnRelatorio::DoProcesso(*q);
    ASSERT_EQ(r.secoes.size(), 1);
    ASSERT_EQ(r.secoes[0].linhas.size(), 3);
    EXPECT_EQ(r.secoes[0].linhas[0].nivel, 0);
    EXPECT_EQ(r.secoes[0].linhas[1].nivel, 1);
    EXPECT_EQ(r.secoes[0].linhas[2].nivel, 1);
    EXPECT_TRUE(r.secoes[0].linhas[1].celulas.join(u'|').contains(QStringLiteral("30 / 30 / 0 / Objeto 30")));
}

}  // namespace
