// PIS/COFINS credits: the instalments the credit service builds from an asset's rules, the rule
// register's end-date suggestion and its refusals against posted periods.
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"
#include "support/TabelasProvisorias.h"

#include <ostream>

namespace {

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

struct Parcela {
    int seq = 0, estab = 0, parcela = 0;
    QDate periodo;
    double operacao = 0, quota = 0, pis = 0, cofins = 0;
    int cstPis = 0, cstCofins = 0;
};

struct Regra {
    int seq = 1;
    int tipo = 2;
    QDate inicial, final_, aproveitamento;
    double operacao = 1000, base = 1000;
    int cstPis = 50, cstCofins = 51;
};

class CreditoDacon : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaComProvisorias();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
        ControleRuk().Limpar();
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(QDate(2024, 1, 10))
                  .SetDataIncorporacao(QDate(2024, 1, 10))
                  .SetQuantidade(1)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Torno"))
                  .ExecSQL();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    void alocar(int estab, const QDate& inicial, const QDate& final_ = {}) {
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(estab)
            .SetContaCtb(10)
            .SetDataInicial(inicial)
            .SetDataFinal(final_)
            .SetQuantidade(1)
            .SetValor(1000)
            .ExecSQL();
    }
    void gravar(const Regra& r) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, "
                           "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, DATAFINALAPROVEITAMENTO) VALUES (:pBem, :pSeq, :pTipo, :pIni, :pFim, "
                           ":pOp, :pBase, :pCstPis, :pCstCofins, :pAprov)"),
            {{QStringLiteral("pBem"), grande(bem)}, {QStringLiteral("pSeq"), r.seq}, {QStringLiteral("pTipo"), r.tipo},
             {QStringLiteral("pIni"), r.inicial.isValid() ? QVariant(r.inicial) : QVariant()},
             {QStringLiteral("pFim"), r.final_.isValid() ? QVariant(r.final_) : QVariant()},
             {QStringLiteral("pOp"), r.operacao}, {QStringLiteral("pBase"), r.base}, {QStringLiteral("pCstPis"), r.cstPis},
             {QStringLiteral("pCstCofins"), r.cstCofins},
             {QStringLiteral("pAprov"), r.aproveitamento.isValid() ? QVariant(r.aproveitamento) : QVariant()}});
    }
    void taxaFiscal(double taxa) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, PERCENTUALENCARGO) "
                                              "VALUES (:pBem, 1, 1, :pTaxa)"),
                               {{QStringLiteral("pBem"), grande(bem)}, {QStringLiteral("pTaxa"), taxa}});
    }
    std::vector<Parcela> parcelas() {
        std::vector<Parcela> l;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT * FROM RUKCREDITODACON WHERE CODIGOBEM = :pBem ORDER BY SEQ, PARCELA"),
                                   {{QStringLiteral("pBem"), grande(bem)}});
        for (ds->First(); !ds->Eof(); ds->Next()) {
            auto v = [&](const char* c) { return ds->Value(QString::fromLatin1(c)); };
            l.push_back({v("SEQ").toInt(), v("CODIGOESTAB").toInt(), v("PARCELA").toInt(), v("PERIODO").toDate(),
                         v("VALOROPERACAO").toDouble(), v("QUOTAMENSAL").toDouble(), v("VALORPIS").toDouble(),
                         v("VALORCOFINS").toDouble(), v("CDSITUATRIBUTPIS").toInt(), v("CDSITUATRIBUTCOFINS").toInt()});
        }
        return l;
    }
    static double soma(const std::vector<Parcela>& l, double Parcela::*campo) {
        double s = 0;
        for (const Parcela& p : l)
            s += p.*campo;
        return s;
    }

    DialogosRoteirizados dialogos;
    qint64 bem = 0;
};

// Instalment shapes by rule type and span.
struct CasoParcelas {
    const char* nome;
    int tipo;
    QDate inicial, final_, aproveitamento;
    double base;
    double taxa;  // fiscal annual rate, 0: no fiscal configuration
    int quantidade;
    double primeira, ultima;
};

void PrintTo(const CasoParcelas& c, std::ostream* os) { *os << c.nome; }

class ParcelasPorTipo : public CreditoDacon, public ::testing::WithParamInterface<CasoParcelas> {};

TEST_P(ParcelasPorTipo, InstalmentsPerMonthSumToTheBaseWithTheLastTakingTheRest) {
    const CasoParcelas& c = GetParam();
    alocar(1, QDate(2024, 1, 10));
    if (c.taxa > 0)
        taxaFiscal(c.taxa);
    Regra r;
    r.tipo = c.tipo;
    r.inicial = c.inicial;
    r.final_ = c.final_;
    r.aproveitamento = c.aproveitamento;
    r.base = c.base;
    r.operacao = c.base;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(int(l.size()), c.quantidade);
    if (l.empty())
        return;
    EXPECT_DOUBLE_EQ(l.front().quota, c.primeira);
    EXPECT_DOUBLE_EQ(l.back().quota, c.ultima);
    for (int i = 0; i < int(l.size()); ++i) {
        EXPECT_EQ(l[i].parcela, i + 1);
        EXPECT_EQ(l[i].periodo, QDate(c.inicial.year(), c.inicial.month(), 1).addMonths(i));
    }
    if (!c.aproveitamento.isValid()) {
        EXPECT_NEAR(soma(l, &Parcela::quota), c.base, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ParcelasPorTipo,
    ::testing::Values(
        CasoParcelas{"DozeMeses", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1000, 0, 12, 83.33, 83.37},
        CasoParcelas{"VinteQuatroMesesComecandoNoMeio", 3, QDate(2024, 1, 15), QDate(2025, 12, 31), {}, 1000, 0, 24, 41.67, 41.59},
        CasoParcelas{"SeisMeses", 8, QDate(2024, 3, 1), QDate(2024, 8, 31), {}, 100, 0, 6, 16.67, 16.65},
        CasoParcelas{"IntegralNumMes", 5, QDate(2024, 2, 5), QDate(2024, 2, 29), {}, 1000, 0, 1, 1000, 1000},
        CasoParcelas{"CortadaPeloAproveitamento", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 6, 15), 1000, 0, 6, 83.33, 83.33},
        CasoParcelas{"AproveitamentoNoUltimoMes", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 1000, 0, 12, 83.33, 83.37},
        CasoParcelas{"NaoUtilizaNaoTemParcelas", 1, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1000, 0, 0, 0, 0},
        CasoParcelas{"SemDatasNaoTemParcelas", 2, {}, {}, {}, 1000, 0, 0, 0, 0},
        CasoParcelas{"DepreciacaoPelaTaxaFiscal", 6, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1200, 10, 12, 10, 1090},
        CasoParcelas{"AmortizacaoQueEsgotaABase", 7, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 120, 200, 12, 20, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CreditoDacon, TwelveMonthRuleCarriesPisCofinsOperationValueAndCodes) {
    alocar(3, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    r.operacao = 1200.10;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(l[i].quota, 83.33) << i;
        EXPECT_DOUBLE_EQ(l[i].pis, 1.37) << i;     // 83.33 x 1.65 % = 1.3749
        EXPECT_DOUBLE_EQ(l[i].cofins, 6.33) << i;  // 83.33 x 7.6 % = 6.3331
        EXPECT_DOUBLE_EQ(l[i].operacao, 100.01) << i;
    }
    EXPECT_DOUBLE_EQ(l[11].quota, 83.37);
    EXPECT_DOUBLE_EQ(l[11].pis, 1.38);     // 1.3756
    EXPECT_DOUBLE_EQ(l[11].cofins, 6.34);  // 6.3361
    EXPECT_NEAR(l[11].operacao, 99.99, 0.001);
    EXPECT_NEAR(soma(l, &Parcela::operacao), 1200.10, 0.001);
    for (const Parcela& p : l) {
        EXPECT_EQ(p.estab, 3);
        EXPECT_EQ(p.cstPis, 50);
        EXPECT_EQ(p.cstCofins, 51);
    }
    EXPECT_DOUBLE_EQ(TAliquotasDacon::Pis, 1.65);
    EXPECT_DOUBLE_EQ(TAliquotasDacon::Cofins, 7.6);
}

TEST_F(CreditoDacon, InstalmentsFollowTheAllocationInForceInTheirMonth) {
    alocar(1, QDate(2024, 1, 10), QDate(2024, 4, 14));
    alocar(2, QDate(2024, 4, 15));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_EQ(p.estab, p.parcela <= 3 ? 1 : 2) << p.parcela;
}

TEST_F(CreditoDacon, RegeneratingFromAMonthKeepsEarlierInstalmentsAndRebuildsTheRest) {
    alocar(1, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET BASECALCULO = :pBase WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBase"), 2400.0}, {QStringLiteral("pBem"), grande(bem)}});
    TnRukServicosDACON::RegerarCreditosDaconBem(bem, QDate(2024, 7, 20));
    std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_DOUBLE_EQ(p.quota, p.parcela <= 6 ? 83.33 : 200.0) << p.parcela;
    // From an empty date everything is rebuilt.
    TnRukServicosDACON::RegerarCreditosDaconBem(bem, {});
    l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_DOUBLE_EQ(p.quota, 200.0) << p.parcela;
}

TEST_F(CreditoDacon, ClearingRemovesTheChosenRuleFromTheDateOnly) {
    alocar(1, QDate(2024, 1, 10));
    Regra primeira;
    primeira.inicial = QDate(2024, 1, 1);
    primeira.final_ = QDate(2024, 12, 31);
    primeira.aproveitamento = QDate(2024, 6, 30);
    gravar(primeira);
    Regra segunda;
    segunda.seq = 2;
    segunda.inicial = QDate(2024, 7, 1);
    segunda.final_ = QDate(2025, 6, 30);
    gravar(segunda);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    ASSERT_EQ(parcelas().size(), 18u);
    TnRukServicosDACON::LimparCreditosDaconBem(bem, QDate(2025, 1, 1), 2);
    std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l.back().seq, 2);
    EXPECT_EQ(l.back().periodo, QDate(2024, 12, 1));
    TnRukServicosDACON::LimparCreditosDaconBem(bem, {}, 0);
    EXPECT_TRUE(parcelas().empty());
}

TEST_F(CreditoDacon, CodeChangeTouchesOnlyTheChosenKindMonthsAndAssets) {
    alocar(1, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    r.cstPis = 50;
    r.cstCofins = 50;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    TAlteracaoCSTPisCofins a;
    a.Tipo = 0;
    a.CodigoEmpresa = 1;
    a.Inicial = QDate(2024, 3, 15);
    a.Final = QDate(2024, 5, 31);
    a.CstAtual = 50;
    a.CstNova = 53;
    a.Bens = QString::number(bem);
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 3);
    for (const Parcela& p : parcelas()) {
        EXPECT_EQ(p.cstPis, p.parcela >= 3 && p.parcela <= 5 ? 53 : 50) << p.parcela;
        EXPECT_EQ(p.cstCofins, 50);
    }
    a.Tipo = 2;
    a.Bens = QStringLiteral("%1-%2").arg(bem + 1).arg(bem + 5);
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 0);
    a.Bens.clear();
    a.CodigoEmpresa = 2;
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 0);
    a.CodigoEmpresa = 1;
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 3);  // COFINS of March to May
}

}  // namespace
