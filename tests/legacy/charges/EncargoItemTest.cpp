// The charge of one period of an item row, without a database.
#include "legacy/charges/EncargoItem.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace EncargoItem;

Currency c(double v) { return Currency::fromDouble(v); }

TEST(EncargoItemMeses, RateGivesWholeMonthsAndThePercentageTakesOverWithoutOne) {
    EXPECT_EQ(MesesDepreciacao(c(20), 0), 60);  // 100 / 1.666666…
    EXPECT_EQ(MesesDepreciacao(c(10), 0), 120);
    EXPECT_EQ(MesesDepreciacao(c(7), 0), 171);  // 171.43
    EXPECT_EQ(MesesDepreciacao(c(0), 0), 0);
    EXPECT_EQ(MesesDepreciacao(c(0), 2.5), 40);  // a monthly percentage of the first period
    EXPECT_EQ(MesesDepreciacao(c(2400), 1), 100);  // above 1,200 % the rate gives no whole month
}

TEST(EncargoItemMeses, FullDepreciationDateKeepsTheDayOrTheMonthsLast) {
    EXPECT_EQ(DataDepreciacaoTotal(QDate(2020, 1, 15), 60), QDate(2025, 1, 15));
    EXPECT_EQ(DataDepreciacaoTotal(QDate(2023, 8, 31), 6), QDate(2024, 2, 29));
    EXPECT_EQ(DataDepreciacaoTotal(QDate(), 0), QDate(1899, 12, 30));
}

struct DiasCase {
    const char* name;
    QDate inicial, final_;
    int dias, doMes;
};

void PrintTo(const DiasCase& c, std::ostream* os) { *os << c.name; }

const DiasCase diasCases[] = {
    {"MesDe31Inteiro", QDate(2024, 1, 1), QDate(2024, 1, 31), 31, 31},
    {"FevereiroInteiro", QDate(2024, 2, 1), QDate(2024, 2, 29), 30, 30},
    {"FevereiroNaoBissextoInteiro", QDate(2023, 2, 1), QDate(2023, 2, 28), 30, 30},
    {"FevereiroDoDia10AoFim", QDate(2023, 2, 10), QDate(2023, 2, 28), 21, 30},
    {"MesDe30PrimeiraParte", QDate(2024, 4, 1), QDate(2024, 4, 14), 14, 30},
    {"MesDe30SegundaParte", QDate(2024, 4, 15), QDate(2024, 4, 30), 16, 30},
    {"MesDe31PrimeiraParte", QDate(2024, 3, 1), QDate(2024, 3, 9), 9, 31},
    {"MesDe31SegundaParte", QDate(2024, 3, 10), QDate(2024, 3, 31), 22, 31},
    {"UmDia", QDate(2024, 3, 10), QDate(2024, 3, 10), 1, 31},
};

class Dias : public ::testing::TestWithParam<DiasCase> {};

TEST_P(Dias, OfTheMonth) {
    const DiasCase& k = GetParam();
    EXPECT_EQ(DiasDoPeriodo(k.inicial, k.final_), k.dias);
    EXPECT_EQ(DiasDoMes(k.inicial), k.doMes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Dias, ::testing::ValuesIn(diasCases), [](const auto& i) { return std::string(i.param.name); });

// ---- the charge of a period

struct EncargoCase {
    const char* name;
    int controle;
    double percentAnual, valorItem, baixas, acumulado, anteriores, limite;
    QDate aquisicao;
    QDate inicial, final_;
    double valor;
    std::optional<double> taxa;
    double percentual;
    std::optional<double> esperado;  // empty: the period is dropped
    QDate finalEsperado;  // invalid: unchanged
};

void PrintTo(const EncargoCase& c, std::ostream* os) { *os << c.name; }

const QDate aq(2020, 1, 20);  // with 20 % a year, fully depreciated on 20/01/2025

const EncargoCase encargoCases[] = {
    // 12,000 at 20 %: 200.00 a month.
    {"MesInteiro", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 200.0, {}},
    {"FevereiroInteiroContaTrintaDeTrinta",
     1,
     20,
     12000,
     0,
     0,
     0,
     100,
     aq,
     QDate(2024, 2, 1),
     QDate(2024, 2, 29),
     12000,
     20.0 / 12,
     0,
     200.0,
     {}},
    {"FevereiroDoDia10", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2023, 2, 10), QDate(2023, 2, 28), 12000, 20.0 / 12, 0, 140.0, {}},
    // 1,000 at 10 %: 8.33 a month; 8.33 × 11 / 31 = 2.9558 → 2.96, and 8.33 × 20 / 31 = 5.3742 → 5.37.
    {"MetadeAteODia11", 1, 10, 1000, 0, 0, 0, 100, QDate(2020, 1, 1), QDate(2024, 3, 1), QDate(2024, 3, 11), 1000, 0.833333, 0, 2.96, {}},
    {"MetadeDoDia12", 1, 10, 1000, 0, 0, 0, 100, QDate(2020, 1, 1), QDate(2024, 3, 12), QDate(2024, 3, 31), 1000, 0.833333, 0, 5.37, {}},
    // A percentage row takes its days as a rate row does: 60.00 × 3 / 31.
    {"PercentualProporcionalAosDias", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2024, 3, 12), QDate(2024, 3, 14), 12000, {}, 0.5, 5.81, {}},
    {"PercentualMesInteiro", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, {}, 0.5, 60.0, {}},
    {"ValorZero", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 0, 20.0 / 12, 0, 0.0, {}},
    {"DepoisDaDepreciacaoTotalSai", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2025, 2, 1), QDate(2025, 2, 28), 12000, 20.0 / 12, 0, {}, {}},
    {"NoMesDaDepreciacaoTotalDepoisDoDiaSai",
     1,
     20,
     12000,
     0,
     0,
     0,
     100,
     aq,
     QDate(2025, 1, 21),
     QDate(2025, 1, 31),
     12000,
     20.0 / 12,
     0,
     {},
     {}},
    // Last month: 200 × 20 / 31 = 129.0323 → 129.03, and the period ends on the 20th.
    {"UltimoMesAteODia", 1, 20, 12000, 0, 0, 11000, 100, aq, QDate(2025, 1, 1), QDate(2025, 1, 31), 12000, 20.0 / 12, 0, 129.03,
     QDate(2025, 1, 20)},
    // A rate period in the last month charges its own rate up to the date: 360 × 20 / 31.
    {"UltimoMesPercentualTambem",
     1,
     20,
     12000,
     0,
     0,
     11000,
     100,
     aq,
     QDate(2025, 1, 1),
     QDate(2025, 1, 31),
     12000,
     {},
     3,
     232.26,
     QDate(2025, 1, 20)},
    {"UltimoMesLimitadoAoValor", 1, 20, 12000, 0, 2000, 9900, 100, aq, QDate(2025, 1, 1), QDate(2025, 1, 31), 12000, 20.0 / 12, 0, 100.0,
     QDate(2025, 1, 20)},
    // A period starting in the month is cut at the date too and counts only its days up to it: 200 × 11 / 31.
    {"UltimoMesComecandoNoMeioCortaNaData", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2025, 1, 10), QDate(2025, 1, 31), 12000, 20.0 / 12, 0, 70.97,
     QDate(2025, 1, 20)},
    {"UltimoMesAntesDaDataNaoPassaDoFim", 1, 20, 12000, 0, 0, 0, 100, aq, QDate(2025, 1, 1), QDate(2025, 1, 10), 12000, 20.0 / 12, 0, 64.52, {}},
    // Rate 0 and no percentage: fully depreciated on the acquisition date itself.
    {"TaxaZeroNoMesDaAquisicao", 1, 0, 500, 0, 0, 0, 100, QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 31), 500, 0.0, 0, 0.0,
     QDate(2024, 3, 1)},
    {"TaxaZeroComAnterioresAcimaDoValorNuncaNegativo", 1, 0, 500, 0, 300, 250, 100, QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 31),
     500, 0.0, 0, 0.0, QDate(2024, 3, 1)},
    {"TaxaZeroDepoisDaAquisicaoSai", 1, 0, 500, 0, 0, 0, 100, QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 31), 500, 0.0, 0, {}, {}},
    // The cap: what is left of the (limited) value less what was charged.
    {"TetoPeloResto", 1, 20, 12000, 0, 5000, 6900, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 100.0, {}},
    {"TetoComBaixas", 1, 20, 12000, 2000, 0, 9950, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 50.0, {}},
    {"TetoComLimite80", 1, 20, 12000, 0, 0, 9500, 80, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 100.0, {}},
    {"TetoNuncaNegativo", 1, 20, 12000, 0, 0, 12100, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 0.0, {}},
    {"Limite100NaoReduz", 1, 20, 12000, 0, 0, 11900, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, 20.0 / 12, 0, 100.0, {}},
    // The month before the last and percentage rows are capped as well.
    {"TetoNoMesAntesDoUltimo", 1, 20, 12000, 0, 0, 11900, 100, aq, QDate(2024, 12, 1), QDate(2024, 12, 31), 12000, 20.0 / 12, 0, 100.0, {}},
    {"PercentualComTeto", 1, 20, 12000, 0, 0, 11990, 100, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 12000, {}, 1, 10.0, {}},
    {"PercentualComTetoDoLimite", 1, 20, 12000, 0, 0, 5950, 50, aq, QDate(2024, 3, 1), QDate(2024, 3, 31), 6000, {}, 1, 50.0, {}},
    // Charge control 2: no end date, the cap alone.
    {"Controle2SemDataFinal", 2, 20, 12000, 0, 0, 0, 100, aq, QDate(2026, 3, 1), QDate(2026, 3, 31), 12000, 20.0 / 12, 0, 200.0, {}},
    {"Controle2NoUltimoMesSemCorte", 2, 20, 12000, 0, 0, 11000, 100, aq, QDate(2025, 1, 1), QDate(2025, 1, 31), 12000, 20.0 / 12, 0, 200.0, {}},
    {"Controle2TetoNoMesAntesDoUltimo",
     2,
     20,
     12000,
     0,
     0,
     11900,
     100,
     aq,
     QDate(2024, 12, 1),
     QDate(2024, 12, 31),
     12000,
     20.0 / 12,
     0,
     100.0,
     {}},
    {"Controle2Esgotado", 2, 20, 12000, 0, 0, 12000, 100, aq, QDate(2026, 3, 1), QDate(2026, 3, 31), 12000, 20.0 / 12, 0, 0.0, {}},
    // 50.50 at 1 % a month is 0.505: the month's charge rounds half away from zero before the days.
    {"MeioCentavo", 1, 12, 50.5, 0, 0, 0, 100, QDate(2020, 1, 1), QDate(2024, 3, 1), QDate(2024, 3, 31), 50.5, 1.0, 0, 0.51, {}},
};

class Encargo : public ::testing::TestWithParam<EncargoCase> {};

TEST_P(Encargo, DeUmPeriodo) {
    const EncargoCase& k = GetParam();
    Item item;
    item.controleEncargo = k.controle;
    item.percentEncargo = c(k.percentAnual);
    item.valorPatrimonio = c(k.valorItem);
    item.valorBaixaTotal = c(k.baixas);
    item.valorEncargoAcum = c(k.acumulado);
    item.valorEncTotal = c(k.anteriores);
    item.limiteEncargo = c(k.limite);
    item.dataAquisicao = k.aquisicao;
    const QDate limite = DataDepreciacaoTotal(k.aquisicao, MesesDepreciacao(item.percentEncargo, k.percentual));
    Periodo p{k.inicial, k.final_, c(k.valor), k.taxa, k.percentual};
    const std::optional<double> r = Calcular(item, limite, p);
    ASSERT_EQ(r.has_value(), k.esperado.has_value());
    if (r) {
        EXPECT_DOUBLE_EQ(*r, *k.esperado);
    }
    EXPECT_EQ(p.dataFinal, k.finalEsperado.isValid() ? k.finalEsperado : k.final_);
}

INSTANTIATE_TEST_SUITE_P(Casos, Encargo, ::testing::ValuesIn(encargoCases), [](const auto& i) { return std::string(i.param.name); });

// ---- several periods of one month

Item itemAnual(double valor, double acumulado, double anteriores, const QDate& aquisicao) {
    Item i;
    i.percentEncargo = c(20);
    i.valorPatrimonio = c(valor);
    i.valorEncargoAcum = c(acumulado);
    i.valorEncTotal = c(anteriores);
    i.limiteEncargo = c(100);
    i.dataAquisicao = aquisicao;
    return i;
}

struct Resultado {
    std::vector<double> encargos;
    std::vector<QDate> finais;
};

Resultado calcularMes(const Item& item, std::vector<Periodo> periodos) {
    const QDate limite = DataDepreciacaoTotal(item.dataAquisicao, MesesDepreciacao(item.percentEncargo, 0));
    Mes mes;
    Resultado r;
    for (Periodo& p : periodos) {
        const std::optional<double> e = Calcular(item, limite, p, mes);
        r.encargos.push_back(e.value_or(-1));
        r.finais.push_back(p.dataFinal);
    }
    return r;
}

TEST(EncargoItemMes, TheLastMonthChargesOnlyTheDaysUpToTheDateOverAllItsPeriods) {
    // 10,000.00 at 20 % from 20/03/2021: fully depreciated on 20/03/2026, a rate period on the 1st to the 10th.
    // The 20 days are 166.6667 × 20 / 31 = 107.53, shared 53.76 + 53.77; nothing after the 20th.
    const Item item = itemAnual(10000, 0, 0, QDate(2021, 3, 20));
    const Resultado r = calcularMes(item, {{QDate(2026, 3, 1), QDate(2026, 3, 10), c(10000), {}, 1.666666},
                                           {QDate(2026, 3, 11), QDate(2026, 3, 31), c(10000), 1.666666, 0}});
    EXPECT_EQ(r.encargos, (std::vector<double>{53.76, 53.77}));
    EXPECT_EQ(r.finais, (std::vector<QDate>{QDate(2026, 3, 10), QDate(2026, 3, 20)}));
}

TEST(EncargoItemMes, EveryPeriodIsCappedByWhatTheEarlierPeriodsOfTheMonthLeft) {
    // 100.00 left: a rate period of 30 % on the 1st to the 15th (120.97) takes it all, the rest nothing.
    const Item item = itemAnual(10000, 9000, 900, QDate(2022, 1, 15));
    const Resultado r = calcularMes(
        item, {{QDate(2026, 3, 1), QDate(2026, 3, 15), c(10000), {}, 2.5}, {QDate(2026, 3, 16), QDate(2026, 3, 31), c(10000), 1.666666, 0}});
    EXPECT_EQ(r.encargos, (std::vector<double>{100.0, 0.0}));
    // A new month starts with nothing charged yet.
    Mes mes;
    Periodo marco{QDate(2026, 3, 16), QDate(2026, 3, 31), c(10000), 1.666666, 0};
    Periodo abril{QDate(2026, 4, 1), QDate(2026, 4, 30), c(10000), 1.666666, 0};
    const QDate limite = DataDepreciacaoTotal(item.dataAquisicao, 60);
    Item quase = itemAnual(10000, 9000, 700, QDate(2022, 1, 15));
    EXPECT_DOUBLE_EQ(*Calcular(quase, limite, marco, mes), 86.02);
    quase.valorEncTotal = c(786.02);
    EXPECT_DOUBLE_EQ(*Calcular(quase, limite, abril, mes), 166.67);
}

}  // namespace
