// The root of the older model's charge computations: parameters into fields, the merging of day
// rows into periods, the percentages of the month and the charge of every period as the company's
// charge control says.
#include "base/ConfiguracaoRuk.h"
#include "core/Utils.h"
#include "legacy/charges/PatrimonioFixture.h"
#include "legacy/charges/nRukDPApurarEncargoBase.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

// A computation as a concrete class builds it: one row per day, the item's value changing on the
// days `valores` names, the month's percentage rows in place of the rate.
class ApuracaoTeste : public TnRukDPApurarEncargoBase {
public:
    ApuracaoTeste() {
        for (const char* a : {"pDataInicial", "pDataFinal", "pCodigoEmpresa", "pCodigoPatrimonioObjCtb", "pContaCtb", "pValorPatrimonio",
                              "pQuantidade", "pValorEncargoAcum", "pPercentEncargo", "pLimiteEncargo", "pDataAquisicao", "pValorBaixaTotal",
                              "pValorEncargoTotal", "pQuantidadeBaixas", "pIndividual", "pGravarEncargo"})
            nkxPowerParam()->Add(QString::fromLatin1(a));
    }
    void set(const char* alias, const QString& v) { Param(QString::fromLatin1(alias)).SetAsString(v); }

    struct Dia {
        double valor;
        int quantidade;
        QVariant codigo;
    };
    std::map<int, Dia> valores{{1, {0, 1, {}}}};  // from the day on
    QStringList chamadas;

    void PrepararSQLs() override { chamadas << QStringLiteral("preparar"); }
    void ExcluirEncargoBD() override { chamadas << QStringLiteral("excluir"); }
    void InserirEncargos() override { chamadas << QStringLiteral("inserir"); }
    void Executar() override {
        TnRukDPApurarEncargoBase::Executar();
        CarregarPercentual();
        const double taxa = TruncateValor(FPercentEncargo.toDouble() / 12, 6);
        for (QDate d = FDataInicial; d.isValid() && d <= FDataFinal; d = d.addDays(1)) {
            const Dia& v = std::prev(valores.upper_bound(d.day()))->second;
            QVariant percentual;
            TnClientDataSet& perc = *curPercentual();
            for (perc.First(); !perc.Eof(); perc.Next())
                if (perc.FieldByName(QStringLiteral("DATAINICIAL")).AsDate() <= d && d <= perc.FieldByName(QStringLiteral("DATAFINAL")).AsDate())
                    percentual = perc.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat() / 12;
            AdicionarDia(d, v.codigo, v.valor, v.quantidade, percentual.isNull() ? QVariant(taxa) : QVariant(), percentual);
        }
        AgruparDados();
        CalcularEncargo();
        if (FGravarEncargo)
            GravarEncargoBD();
    }
    // What a test reads of the state.
    bool gravar() const { return FGravarEncargo; }
    bool individual() const { return FIndividual; }
    int empresa() const { return FCodigoEmpresa; }
    double item() const { return FCodigoObjRukCtb; }
    QDate aquisicao() const { return FDataAquisicao; }
    Currency valor() const { return FValorPatrimonio; }
    Currency limite() const { return FLimiteEncargo; }
    int quantidade() const { return FQuantidade; }
    void agrupar() { AgruparDados(); }
    void dia(const QDate& d, double valor, int qtd, const QVariant& codigo, const QVariant& taxa, const QVariant& perc) {
        AdicionarDia(d, codigo, valor, qtd, taxa, perc);
    }
};

struct Periodo {
    QDate inicial, final_;
    double valor;
    double encargo;
};

std::vector<Periodo> periodos(const TnClientDataSet& ds) {
    std::vector<Periodo> r;
    TnClientDataSet& c = const_cast<TnClientDataSet&>(ds);
    for (c.First(); !c.Eof(); c.Next())
        r.push_back({c.FieldByName(QStringLiteral("DataInicial")).AsDate(), c.FieldByName(QStringLiteral("DataFinal")).AsDate(),
                     c.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(), c.FieldByName(QStringLiteral("Encargo")).AsFloat()});
    return r;
}

void PrintTo(const Periodo& p, std::ostream* os) {
    *os << p.inicial.toString(Qt::ISODate).toStdString() << ".." << p.final_.toString(Qt::ISODate).toStdString() << " " << p.valor << " → "
        << p.encargo;
}

bool operator==(const Periodo& a, const Periodo& b) {
    return a.inicial == b.inicial && a.final_ == b.final_ && a.valor == b.valor && std::abs(a.encargo - b.encargo) < 0.0001;
}

// ---- without a database

TEST(ApurarEncargoBaseParametros, TextsThatDoNotConvertGiveTheDefaults) {
    ApuracaoTeste p;
    p.ValidarDado();  // nothing given
    EXPECT_FALSE(p.gravar());  // storing deletes later months: only an explicit 1 stores
    EXPECT_TRUE(p.individual());
    EXPECT_EQ(p.empresa(), 0);
    EXPECT_FALSE(p.aquisicao().isValid());
    EXPECT_EQ(p.valor(), Currency(0));
    EXPECT_EQ(p.limite(), Currency(100));  // an account without a limit
    p.set("pGravarEncargo", QStringLiteral("sim"));
    p.ValidarDado();
    EXPECT_FALSE(p.gravar());
    p.set("pGravarEncargo", QStringLiteral("1"));
    p.ValidarDado();
    EXPECT_TRUE(p.gravar());
    p.set("pGravarEncargo", QStringLiteral("0"));
    p.set("pIndividual", QStringLiteral("x"));
    p.set("pCodigoEmpresa", QStringLiteral("3"));
    p.set("pCodigoPatrimonioObjCtb", QStringLiteral("1234567890"));
    p.set("pDataAquisicao", QStringLiteral("15/03/2021"));
    p.set("pValorPatrimonio", QStringLiteral("1.234,56785"));
    p.set("pLimiteEncargo", QStringLiteral("80"));
    p.set("pQuantidade", QStringLiteral("dois"));
    p.ValidarDado();
    EXPECT_FALSE(p.gravar());
    EXPECT_TRUE(p.individual());
    EXPECT_EQ(p.empresa(), 3);
    EXPECT_EQ(p.item(), 1234567890.0);
    EXPECT_EQ(p.aquisicao(), QDate(2021, 3, 15));
    EXPECT_EQ(p.valor().toString(), QStringLiteral("1234.5678"));  // four decimals, halves to even
    EXPECT_EQ(p.limite(), Currency(80));
    EXPECT_EQ(p.quantidade(), 0);
    p.set("pGravarEncargo", QStringLiteral("2"));
    p.ValidarDado();
    EXPECT_FALSE(p.gravar());
    EXPECT_EQ(p.chamadas, QStringList{QStringLiteral("preparar")});  // once, however many runs
}

TEST(ApurarEncargoBaseAgrupar, EqualConsecutiveDaysMergeInIndexOrder) {
    ApuracaoTeste p;
    TnClientDataSet& ds = p.cdsEncargo();
    const QVariant taxa = 1.666666;
    // Out of order, as a concrete class may add them: two allocations, a quantity change on the 5th,
    // values and percentages equal at four decimals.
    for (int d : {3, 1, 2})
        p.dia(QDate(2024, 3, d), 100.00004, 2, 7.0, taxa, {});
    p.dia(QDate(2024, 3, 4), 100.0, 2, 7.0, taxa, {});
    p.dia(QDate(2024, 3, 5), 100.0, 1, 7.0, taxa, {});
    p.dia(QDate(2024, 3, 1), 50.0, 1, 8.0, {}, 1.23451);
    p.dia(QDate(2024, 3, 2), 50.0, 1, 8.0, {}, 1.23449);
    p.dia(QDate(2024, 3, 3), 50.0, 1, 8.0, {}, 1.5);
    p.agrupar();
    ASSERT_EQ(ds.RecordCount(), 4);
    struct Esperado {
        int dia;
        double codigo;
        int ini, fim;
        int quantidade;
    };
    const Esperado esperados[] = {{1, 7, 1, 4, 2}, {5, 7, 5, 5, 1}, {1, 8, 1, 2, 1}, {3, 8, 3, 3, 1}};
    ds.First();
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.ini);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Dia")).AsInteger(), e.dia);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Codigo")).AsFloat(), e.codigo);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("DataInicial")).AsDate(), QDate(2024, 3, e.ini));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("DataFinal")).AsDate(), QDate(2024, 3, e.fim));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(), e.quantidade);
        ds.Next();
    }
    // A period keeps the opening row's values.
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(), 100.00004);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Percentual")).IsNull());
    p.agrupar();  // merging merged periods changes nothing
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(ApurarEncargoBaseAgrupar, AWholeMonthOfEqualDaysIsOnePeriodAndNothingStaysNothing) {
    ApuracaoTeste p;
    p.agrupar();
    EXPECT_EQ(p.cdsEncargo().RecordCount(), 0);
    for (QDate d(2024, 2, 1); d.month() == 2; d = d.addDays(1))
        p.dia(d, 10, 1, {}, 1.0, {});
    p.agrupar();
    ASSERT_EQ(p.cdsEncargo().RecordCount(), 1);
    EXPECT_EQ(p.cdsEncargo().FieldByName(QStringLiteral("DataFinal")).AsDate(), QDate(2024, 2, 29));
}

// ---- on the database

class ApurarEncargoBase : public PatrimonioTest {
protected:
    void SetUp() override {
        PatrimonioTest::SetUp();
        item(1, 10, QDate(2020, 1, 20));
        item(1, 11, QDate(2020, 1, 20));
    }
    // 12,000 at 20 % a year bought on 20/01/2020: 200.00 a month until 20/01/2025.
    static void mes(ApuracaoTeste& p, const QDate& primeiro, qint64 item = 10) {
        p.set("pCodigoEmpresa", QStringLiteral("1"));
        p.set("pCodigoPatrimonioObjCtb", QString::number(item));
        p.set("pDataInicial", primeiro.toString(QStringLiteral("dd/MM/yyyy")));
        p.set("pDataFinal", primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        p.set("pDataAquisicao", QStringLiteral("20/01/2020"));
        p.set("pValorPatrimonio", QStringLiteral("12000"));
        p.set("pPercentEncargo", QStringLiteral("20"));
        p.set("pLimiteEncargo", QStringLiteral("100"));
        p.set("pGravarEncargo", QStringLiteral("1"));
        p.valores = {{1, {12000, 1, {}}}};
    }
};

TEST_F(ApurarEncargoBase, AWriteOffInTheMonthSplitsItIntoTwoChargedPeriods) {
    ApuracaoTeste p;
    mes(p, QDate(2024, 3, 1));
    p.valores = {{1, {12000, 2, {}}}, {15, {6000, 1, {}}}};
    p.Executar();
    // 12,000 × 1.666666 % = 199.9999 → 200.00 × 14 / 31; 6,000 → 100.00 × 17 / 31.
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2024, 3, 1), QDate(2024, 3, 14), 12000, 90.32},
                                                              {QDate(2024, 3, 15), QDate(2024, 3, 31), 6000, 54.84}}));
    EXPECT_EQ(p.chamadas, (QStringList{QStringLiteral("preparar"), QStringLiteral("excluir"), QStringLiteral("inserir")}));

    // The same object serves the next item: the work table starts empty, and nothing is written
    // when asked so.
    p.chamadas.clear();
    mes(p, QDate(2024, 4, 1), 11);
    p.set("pGravarEncargo", QStringLiteral("0"));
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2024, 4, 1), QDate(2024, 4, 30), 12000, 200.0}}));
    EXPECT_TRUE(p.chamadas.isEmpty());
}

TEST_F(ApurarEncargoBase, TheCompanysChargeControlDecidesHowChargesEnd) {
    ApuracaoTeste p;
    // Control 1: the last month stops on the 20th; the month after has no period at all.
    mes(p, QDate(2025, 1, 1));
    p.set("pValorEncargoTotal", QStringLiteral("11000"));
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2025, 1, 1), QDate(2025, 1, 20), 12000, 129.03}}));
    mes(p, QDate(2025, 2, 1));
    p.Executar();
    EXPECT_EQ(p.cdsEncargo().RecordCount(), 0);

    // Control 2, changed through the configuration: no end date, only the cap by what is left.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET CONTROLEENCARGO = '2' WHERE CODIGOEMPRESA = 1"));
    AtualizarConfiguracaoRuk();
    mes(p, QDate(2025, 1, 1));
    p.set("pValorEncargoTotal", QStringLiteral("11000"));
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2025, 1, 1), QDate(2025, 1, 31), 12000, 200.0}}));
    mes(p, QDate(2025, 2, 1));
    p.set("pValorEncargoTotal", QStringLiteral("11900"));
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2025, 2, 1), QDate(2025, 2, 28), 12000, 100.0}}));

    // A company without a configuration row counts as control 1.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = 1"));
    AtualizarConfiguracaoRuk();
    p.Executar();
    EXPECT_EQ(p.cdsEncargo().RecordCount(), 0);
}

TEST_F(ApurarEncargoBase, PercentagesTouchingTheMonthTakeThePlaceOfTheRate) {
    percentual(1, 10, QDate(2024, 2, 20), QDate(2024, 3, 10), 24);  // starts before the month
    percentual(1, 10, QDate(2024, 3, 20), QDate(2024, 4, 30), 12);  // starts inside it
    percentual(1, 10, QDate(2024, 5, 1), QDate(2024, 5, 31), 36);  // after it
    percentual(1, 11, QDate(2024, 3, 1), QDate(2024, 3, 31), 48);  // another item
    ApuracaoTeste p;
    mes(p, QDate(2024, 3, 1));
    p.Executar();
    ASSERT_NE(p.curPercentual(), nullptr);
    EXPECT_EQ(p.curPercentual()->RecordCount(), 2);
    // 2 % and 1 % a month on 12,000 for their days (240.00 × 10 / 31, 120.00 × 12 / 31); the rate between them for 9.
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2024, 3, 1), QDate(2024, 3, 10), 12000, 77.42},
                                                              {QDate(2024, 3, 11), QDate(2024, 3, 19), 12000, 58.06},
                                                              {QDate(2024, 3, 20), QDate(2024, 3, 31), 12000, 46.45}}));

    // The next item re-runs the same query, with any filter left on it switched off.
    TnClientDataSet* antes = p.curPercentual();
    antes->SetFilter(QStringLiteral("PERCENTUAL > 100"));
    antes->SetFiltered(true);
    mes(p, QDate(2024, 3, 1), 11);
    p.Executar();
    EXPECT_EQ(p.curPercentual(), antes);
    EXPECT_FALSE(p.curPercentual()->Filtered());
    EXPECT_EQ(p.curPercentual()->RecordCount(), 1);
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 480.0}}));
}

TEST_F(ApurarEncargoBase, WithoutRateTheFirstPercentageGivesTheMonthsToFullDepreciation) {
    // 0 % a year, 6 % a year by percentage (0.5 a month): 200 months after 20/01/2020.
    percentual(1, 10, QDate(2024, 1, 1), QDate(2040, 12, 31), 6);
    ApuracaoTeste p;
    mes(p, QDate(2036, 9, 1));
    p.set("pPercentEncargo", QStringLiteral("0"));
    p.Executar();
    // The last month: the days up to the date at the period's own percentage, 60.00 × 20 / 30.
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2036, 9, 1), QDate(2036, 9, 20), 12000, 40.0}}));
    mes(p, QDate(2036, 10, 1));
    p.set("pPercentEncargo", QStringLiteral("0"));
    p.Executar();
    EXPECT_EQ(p.cdsEncargo().RecordCount(), 0);
    mes(p, QDate(2036, 8, 1));
    p.set("pPercentEncargo", QStringLiteral("0"));
    p.Executar();
    EXPECT_EQ(periodos(p.cdsEncargo()), (std::vector<Periodo>{{QDate(2036, 8, 1), QDate(2036, 8, 31), 12000, 60.0}}));
}

}  // namespace
