// Rounding at the half-cent edges, month arithmetic, Brazilian formatting, conversions and the
// classification helpers of the charts.
#include "core/Exceptions.h"
#include "core/Utils.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// ---- Rounding ----

enum class Modo { Round, HalfEven, Truncate };

// One row of the rounding table. valor is written in decimal but arrives as the nearest double, so
// 2.675 reaches the helper slightly below the half cent, and the helper must still treat it as a
// tie.
struct CasoArredondamento {
    const char* nome;
    Modo modo;
    double valor;
    int decimais;
    double esperado;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const CasoArredondamento& c, std::ostream* os) { *os << c.nome; }

class Arredondamento : public ::testing::TestWithParam<CasoArredondamento> {};

// Each mode needs its own case in the switch: r starts at 0, and a mode without a case would
// compare that 0 with esperado.
TEST_P(Arredondamento, GivesTheDecimalResult) {
    const CasoArredondamento& c = GetParam();
    double r = 0;
    switch (c.modo) {
    // Ties go away from zero: 2.675 gives 2.68 and -2.675 gives -2.68, while 2.6749 is below the
    // half and gives 2.67.
    case Modo::Round: r = RoundValor(c.valor, c.decimais); break;
    // Ties go to the even last digit: 2.665 gives 2.66 and 2.675 gives 2.68. 2.6651 is past the
    // tie, so it rounds up to 2.67 as usual.
    case Modo::HalfEven: r = RoundHalfEven(c.valor, c.decimais); break;
    // Digits are cut towards zero, so -1.239 gives -1.23. The cut must tolerate binary noise: 0.29
    // * 100 is 28.999999999999996 as a double, and a plain cut of that product would give 0.28.
    case Modo::Truncate: r = TruncateValor(c.valor, c.decimais); break;
    }
    // Exact: the result must be the double nearest to the decimal answer.
    EXPECT_EQ(r, c.esperado) << c.nome;
}

// The lambda at the end turns nome into the test's suffix, so each name must be unique in the
// table and hold just letters, digits or underscores. Some inputs are computed on purpose: 1.45 *
// 1.5 stands for 2.175 and must give 2.18, and 0.1 + 0.2 must come back as the same double as the
// literal 0.3.
INSTANTIATE_TEST_SUITE_P(Utils, Arredondamento,
                         ::testing::Values(CasoArredondamento{"HalfCentUpDespiteBinary2675", Modo::Round, 2.675, 2, 2.68},
                                           CasoArredondamento{"HalfCentUpDespiteBinary1005", Modo::Round, 1.005, 2, 1.01},
                                           CasoArredondamento{"NegativeHalfAwayFromZero", Modo::Round, -0.005, 2, -0.01},
                                           CasoArredondamento{"NegativeHalfLarger", Modo::Round, -2.675, 2, -2.68},
                                           CasoArredondamento{"BelowHalfDown", Modo::Round, 2.6749, 2, 2.67},
                                           CasoArredondamento{"ProductAtHalfCent", Modo::Round, 1.45 * 1.5, 2, 2.18},
                                           CasoArredondamento{"SumThatIsNotExact", Modo::Round, 0.1 + 0.2, 2, 0.3},
                                           CasoArredondamento{"ZeroDecimals", Modo::Round, 2.5, 0, 3},
                                           CasoArredondamento{"LargeMoney", Modo::Round, 1234567.125, 2, 1234567.13},
                                           CasoArredondamento{"NegativeToZeroHasNoSign", Modo::Round, -0.004, 2, 0.0},
                                           CasoArredondamento{"FourDecimals", Modo::Round, 0.00005, 4, 0.0001},
                                           CasoArredondamento{"HalfEvenDown", Modo::HalfEven, 2.665, 2, 2.66},
                                           CasoArredondamento{"HalfEvenUp", Modo::HalfEven, 2.675, 2, 2.68},
                                           CasoArredondamento{"HalfEvenNegative", Modo::HalfEven, -0.125, 2, -0.12},
                                           CasoArredondamento{"HalfEvenNotHalf", Modo::HalfEven, 2.6651, 2, 2.67},
                                           CasoArredondamento{"HalfEvenWhole", Modo::HalfEven, 0.5, 0, 0},
                                           CasoArredondamento{"TruncateKeepsExactDecimal", Modo::Truncate, 0.29, 2, 0.29},
                                           CasoArredondamento{"TruncateCuts", Modo::Truncate, 1.23456789, 6, 1.234567},
                                           CasoArredondamento{"TruncateTowardsZero", Modo::Truncate, -1.239, 2, -1.23},
                                           CasoArredondamento{"TruncateMonthlyRate", Modo::Truncate, 10.0 / 12, 6, 0.833333}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Plain floating-point division would give an infinity here, which would then spread through later
// sums. The helper answers 0 whatever the sign of the dividend.
TEST(Utils, DividirGivesZeroForZeroDivisor) {
    EXPECT_EQ(Dividir(10, 0), 0.0);
    EXPECT_EQ(Dividir(-3, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Dividir(10, 4), 2.5);
}

// ---- Dates ----

QDate d(int dia, int mes, int ano) { return QDate(ano, mes, dia); }

// One row of month arithmetic. The dates are built with d(day, month, year), the reverse of
// QDate's own argument order, so a row reads like a Brazilian date.
struct CasoIncMes {
    const char* nome;
    QDate data;
    int meses;
    QDate esperado;
};

void PrintTo(const CasoIncMes& c, std::ostream* os) { *os << c.nome; }

class IncMesCasos : public ::testing::TestWithParam<CasoIncMes> {};

// The day is kept where the target month has it and otherwise becomes that month's last day. It
// must not spill into the following month.
TEST_P(IncMesCasos, ClampsTheDay) {
    const CasoIncMes& c = GetParam();
    EXPECT_EQ(IncMes(c.data, c.meses), c.esperado);
}

// 31 January plus one month gives 28 February in 2023 and 29 February in 2024. A negative count
// clamps in the same way, 31 March 2024 less one month giving 29 February, and twelve months from
// 29 February 2024 land on 28 February 2025.
INSTANTIATE_TEST_SUITE_P(Utils, IncMesCasos,
                         ::testing::Values(CasoIncMes{"JanuaryEndToFebruaryOfCommonYear", d(31, 1, 2023), 1, d(28, 2, 2023)},
                                           CasoIncMes{"JanuaryEndToFebruaryOfLeapYear", d(31, 1, 2024), 1, d(29, 2, 2024)},
                                           CasoIncMes{"AcrossTheYear", d(15, 11, 2023), 3, d(15, 2, 2024)},
                                           CasoIncMes{"Backwards", d(31, 3, 2024), -1, d(29, 2, 2024)},
                                           CasoIncMes{"TwelveMonths", d(29, 2, 2024), 12, d(28, 2, 2025)},
                                           CasoIncMes{"Zero", d(10, 5, 2024), 0, d(10, 5, 2024)}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The month end depends on the year: February 2024 ends on the 29th. December is checked because a
// month end worked out through the next month has to cross into another year.
TEST(Utils, MonthBoundaries) {
    EXPECT_EQ(FimDoMes(d(10, 2, 2024)), d(29, 2, 2024));
    EXPECT_EQ(FimDoMes(d(1, 12, 2023)), d(31, 12, 2023));
    EXPECT_EQ(InicioDoMes(d(31, 12, 2023)), d(1, 12, 2023));
    // An invalid date gives an invalid date back, so callers can test the result instead of the
    // input.
    EXPECT_FALSE(FimDoMes(QDate()).isValid());
}

// A month counts once its day is reached: 15 January to 14 February is 0, and one day more makes
// it 1.
TEST(Utils, MonthsBetweenCountsWholeMonthsInEitherOrder) {
    EXPECT_EQ(MonthsBetween(d(15, 1, 2024), d(14, 2, 2024)), 0);
    EXPECT_EQ(MonthsBetween(d(15, 1, 2024), d(15, 2, 2024)), 1);
    // 29 February is the last day of its month, so it completes the month begun on 31 January
    // although day 31 is not reached. This agrees with IncMes, which takes 31 January to the same
    // date.
    EXPECT_EQ(MonthsBetween(d(31, 1, 2024), d(29, 2, 2024)), 1);
    // The twelfth month would be complete on 1 January 2024, so the last day of December still
    // counts 11.
    EXPECT_EQ(MonthsBetween(d(1, 1, 2023), d(31, 12, 2023)), 11);
    // With the dates reversed the count stays positive, and on the next line an invalid date
    // counts as 0.
    EXPECT_EQ(MonthsBetween(d(1, 1, 2024), d(1, 1, 2023)), 12);
    EXPECT_EQ(MonthsBetween(d(1, 1, 2024), QDate()), 0);
}

// The range is split by calendar month. The first period starts on the given first day, the last
// one ends on the given last day, and the months between are whole.
TEST(Utils, GerarDataPeriodoCutsFirstAndLastMonth) {
    const auto p = GerarDataPeriodo(d(15, 11, 2023), d(10, 2, 2024));
    // ASSERT rather than EXPECT: the lines below index p up to 3, and a shorter result would be
    // read out of bounds.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].DataInicial, d(15, 11, 2023));
    EXPECT_EQ(p[0].DataFinal, d(30, 11, 2023));
    EXPECT_EQ(p[1].DataInicial, d(1, 12, 2023));
    EXPECT_EQ(p[1].DataFinal, d(31, 12, 2023));
    EXPECT_EQ(p[2].DataInicial, d(1, 1, 2024));
    EXPECT_EQ(p[2].DataFinal, d(31, 1, 2024));
    EXPECT_EQ(p[3].DataInicial, d(1, 2, 2024));
    EXPECT_EQ(p[3].DataFinal, d(10, 2, 2024));

    // A range of one day gives one period whose start and end are the same, so both ends are
    // inclusive.
    const auto um = GerarDataPeriodo(d(5, 3, 2024), d(5, 3, 2024));
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(um[0].DataInicial, d(5, 3, 2024));
    EXPECT_EQ(um[0].DataFinal, d(5, 3, 2024));
    // A range that ends before it starts gives no periods and raises nothing.
    EXPECT_TRUE(GerarDataPeriodo(d(2, 3, 2024), d(1, 3, 2024)).empty());
    // 1 January to 1 February touches two months. With 1 as the third argument this raises instead
    // of returning a shortened list.
    EXPECT_THROW(GerarDataPeriodo(d(1, 1, 2024), d(1, 2, 2024), 1), nException);
}

// ---- Formatting ----

struct CasoFormato {
    const char* nome;
    // The pattern has a comma for thousands and a dot for decimals. The output swaps them, so
    // "#,##0.00" turns 1234567.891 into 1.234.567,89.
    const char* padrao;
    double valor;
    const char* esperado;
};

// Pattern and value are printed along with the name, so a failure can be reproduced without
// looking the row up.
void PrintTo(const CasoFormato& c, std::ostream* os) { *os << c.nome << " " << c.padrao << " " << c.valor; }

class FormatFloatCasos : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(FormatFloatCasos, UsesBrazilianSeparators) {
    const CasoFormato& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.padrao), c.valor), QString::fromUtf8(c.esperado));
}

// A 0 forces a digit and a # drops it: 0.5 is "0,50" under "###,###,##0.00" but ",50" under
// "###,###,###.00". A comma in the whole part turns grouping on, even as the first character,
// while "0.00" leaves 1234,50 ungrouped. Whole digits beyond the pattern are kept, so 12345 under
// "0000" stays 12345, and -0.001 rounds to "0,00" without a sign.
INSTANTIATE_TEST_SUITE_P(
    Utils, FormatFloatCasos,
    ::testing::Values(CasoFormato{"Thousands", "#,##0.00", 1234567.891, "1.234.567,89"}, CasoFormato{"ThousandsSmall", "#,##0.00", 0.5, "0,50"},
                      CasoFormato{"ThousandsNegative", "#,##0.00", -1234.5, "-1.234,50"},
                      CasoFormato{"ThousandsHalfCent", "#,##0.00", 2.675, "2,68"}, CasoFormato{"ExactThousand", "#,##0.00", 1000, "1.000,00"},
                      CasoFormato{"NegativeRoundingToZero", "#,##0.00", -0.001, "0,00"},
                      CasoFormato{"HashesOnlyNoLeadingZero", "###,###,###.00", 0.5, ",50"},
                      CasoFormato{"HashesOnly", "###,###,###.00", 1234.5, "1.234,50"},
                      CasoFormato{"HashesWithZero", "###,###,##0.00", 0.5, "0,50"},
                      CasoFormato{"HashesWithZeroMillions", "###,###,##0.00", 12345678.9, "12.345.678,90"},
                      CasoFormato{"LeadingCommaPattern", ",0.00", 98765.4, "98.765,40"}, CasoFormato{"IntegerRounds", "#0", 2.5, "3"},
                      CasoFormato{"IntegerZero", "##0", 0, "0"}, CasoFormato{"IntegerNoThousands", "##0", 12345, "12345"},
                      CasoFormato{"ZeroFilled", "000", 7, "007"}, CasoFormato{"ZeroFilledWider", "0000", 12345, "12345"},
                      CasoFormato{"PlainDecimals", "0.00", 1234.5, "1234,50"}, CasoFormato{"OptionalDecimals", "0.##", 1.5, "1,5"},
                      CasoFormato{"OptionalDecimalsDropped", "0.##", 2, "2"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Utils, FormatarDataPatterns) {
    // Day 5, month 3, hour 14, minute 7 and second 9 all differ, so a pattern that mixes up two
    // parts cannot pass by chance.
    const QDateTime dt(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(FormatarData(dt, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatarData(dt, QStringLiteral("ddmmyyyy")), QStringLiteral("05032024"));
    EXPECT_EQ(FormatarData(dt, QStringLiteral("yyyymmdd")), QStringLiteral("20240305"));
    // Upper-case letters mean the same as lower-case ones, so MM is still the month.
    EXPECT_EQ(FormatarData(dt, QStringLiteral("MM/YYYY")), QStringLiteral("03/2024"));
    // mm is read by position: the first one is the month, 03, and the one right after hh is the
    // minutes, 07. The next pattern writes minutes as nn.
    EXPECT_EQ(FormatarData(dt, QStringLiteral("ddmmyyyyhhmmss")), QStringLiteral("05032024140709"));
    EXPECT_EQ(FormatarData(dt, QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_EQ(FormatarData(QDate(2024, 12, 31), QStringLiteral("dd/mm/yy")), QStringLiteral("31/12/24"));
    // An invalid date formats to an empty string, not to zeros in the shape of the pattern.
    EXPECT_EQ(FormatarData(QDate(), QStringLiteral("dd/mm/yyyy")), QString());
}

// The text has as many digits as the number needs and no thousands separator.
TEST(Utils, FloatToStrShortestWithComma) {
    EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatToStr(1234), QStringLiteral("1234"));
    // The sum is 0.30000000000000004 as a double. The text must hide that last-digit noise, so all
    // 17 significant digits cannot be printed.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FloatToStr(-0.25), QStringLiteral("-0,25"));
    // Twelve digits still come out in full, without an exponent.
    EXPECT_EQ(FloatToStr(123456789012.0), QStringLiteral("123456789012"));
}

// ---- Text ----

TEST(Utils, TextHelpers) {
    EXPECT_EQ(PreencherEsquerda(QStringLiteral("42"), 5, QLatin1Char('0')), QStringLiteral("00042"));
    // The default filler is a space: twelve of them bring ABC to width 15.
    EXPECT_EQ(PreencherEsquerda(QStringLiteral("ABC"), 15), QStringLiteral("            ABC"));
    // Text already longer than the width is returned whole. Cutting it would change the number.
    EXPECT_EQ(PreencherEsquerda(QStringLiteral("123456"), 3, QLatin1Char('0')), QStringLiteral("123456"));
    EXPECT_EQ(PreencherDireita(QStringLiteral("AB"), 4, QLatin1Char('*')), QStringLiteral("AB**"));

    EXPECT_EQ(StrToStrArray(QStringLiteral("1.01.001"), QStringLiteral(".")),
              (QStringList{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("001")}));
    // An empty piece between two separators is kept, so positions in the list still match
    // positions in the text.
    EXPECT_EQ(StrToStrArray(QStringLiteral("a;;b"), QStringLiteral(";")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // Empty text gives an empty list rather than a list with one empty piece. QtdNiveis likewise
    // counts 0 levels for it.
    EXPECT_TRUE(StrToStrArray(QString(), QStringLiteral(".")).isEmpty());

    // Lower-casing has to cover accented letters, Ã to ã here, and on the next line an accented É
    // must stay as a word's capital. Runs of spaces are kept as they are.
    EXPECT_EQ(Capitalize(QStringLiteral("JOÃO DA SILVA")), QStringLiteral("João Da Silva"));
    EXPECT_EQ(Capitalize(QStringLiteral("  maria   ÉRICA")), QStringLiteral("  Maria   Érica"));
    EXPECT_EQ(ContarQtdeChar(QStringLiteral("1.01.001"), QLatin1Char('.')), 2);
}

// ---- Conversions ----

TEST(Utils, ConversionsWithDefault) {
    // Spaces around the number are ignored.
    EXPECT_EQ(StrToIntDef(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(StrToIntDef(QStringLiteral("-7")), -7);
    EXPECT_EQ(StrToIntDef(QStringLiteral("abc")), 0);
    // A decimal is not cut down to its whole part: the text is refused as a whole and the default
    // comes back.
    EXPECT_EQ(StrToIntDef(QStringLiteral("1,5"), -1), -1);
    EXPECT_EQ(StrToIntDef(QString(), 3), 3);
    // The value is beyond the 32-bit maximum of 2147483647, so it counts as invalid and gives the
    // default instead of wrapping. The 64-bit version accepts the same text.
    EXPECT_EQ(StrToIntDef(QStringLiteral("99999999999")), 0);
    EXPECT_EQ(StrToInt64Def(QStringLiteral("99999999999")), 99999999999LL);

    // Comma and dot are both taken as the decimal separator.
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1234,56")), 1234.56);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1234.56")), 1234.56);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("-0,5")), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1.234,56"), -1), -1);  // thousands not accepted
    // Trailing letters refuse the whole text, where a C-style parse would stop at them and return
    // 12.
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("12abc")), 0);
    // C-style parsers read this word as a number. Here it is refused, so no NaN enters later sums.
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("nan")), 0);

    EXPECT_EQ(StrToDateDef(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDateDef(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    // A two-digit year is taken in this century: 24 becomes 2024.
    EXPECT_EQ(StrToDateDef(QStringLiteral("05/03/24")), QDate(2024, 3, 5));
    // Eight digits without separators are read as day, month and year.
    EXPECT_EQ(StrToDateDef(QStringLiteral("05032024")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDateDef(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
    // The time part is accepted and dropped.
    EXPECT_EQ(StrToDateDef(QStringLiteral("05/03/2024 10:00:00")), QDate(2024, 3, 5));
    // A day the month does not have is refused and not carried over into March. Without a default
    // the answer is an invalid date.
    EXPECT_FALSE(StrToDateDef(QStringLiteral("31/02/2024")).isValid());
    EXPECT_EQ(StrToDateDef(QStringLiteral("xx"), QDate(2000, 1, 1)), QDate(2000, 1, 1));
}

TEST(Utils, RaisingConversionsGiveTheRunTimeLibraryMessage) {
    // Runs the callable and returns the message of the nException it raises. When nothing is
    // raised, "<nenhuma>" comes back and the comparison fails with a readable text.
    const auto mensagem = [](auto f) -> QString {
        try {
            f();
        } catch (const nException& e) {
            return e.message();
        }
        return QStringLiteral("<nenhuma>");
    };
    EXPECT_EQ(mensagem([] { StrToIntOuErro(QStringLiteral("abc")); }), QStringLiteral("'abc' não é um valor inteiro válido"));
    EXPECT_EQ(mensagem([] { StrToInt64OuErro(QString()); }), QStringLiteral("'' não é um valor inteiro válido"));
    EXPECT_EQ(mensagem([] { StrToFloatOuErro(QStringLiteral("1,2,3")); }), QStringLiteral("'1,2,3' não é um valor numérico válido"));
    EXPECT_EQ(mensagem([] { StrToDateOuErro(QStringLiteral("32/01/2024")); }), QStringLiteral("'32/01/2024' não é uma data válida"));
    // With valid text the raising versions return the value, just as the versions with a default
    // do.
    EXPECT_EQ(StrToIntOuErro(QStringLiteral("12")), 12);
    EXPECT_DOUBLE_EQ(StrToFloatOuErro(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(StrToDateOuErro(QStringLiteral("01/01/2024")), QDate(2024, 1, 1));
}

// ---- Classifications ----

TEST(Utils, ClassificationLevels) {
    // Levels are the separators plus one, except that empty text has none.
    EXPECT_EQ(QtdNiveis(QStringLiteral("1.01.001")), 3);
    EXPECT_EQ(QtdNiveis(QStringLiteral("1")), 1);
    EXPECT_EQ(QtdNiveis(QString()), 0);
    EXPECT_EQ(RetirarUltimoNivelClassificacao(QStringLiteral("1.01.001")), QStringLiteral("1.01"));
    EXPECT_EQ(RetirarUltimoNivelClassificacao(QStringLiteral("1.01")), QStringLiteral("1"));
    // Removing the sole level gives an empty string, and the next line shows that empty stays
    // empty, so a walk up the parents ends there.
    EXPECT_EQ(RetirarUltimoNivelClassificacao(QStringLiteral("1")), QString());
    EXPECT_EQ(RetirarUltimoNivelClassificacao(QString()), QString());
}

// One row of mask shaping: mascara gives the width of each level, and texto may come with or
// without separators.
struct CasoClassif {
    const char* nome;
    const char* mascara;
    const char* texto;
    const char* esperado;
};

void PrintTo(const CasoClassif& c, std::ostream* os) { *os << c.nome << " " << c.mascara << " " << c.texto; }

class FormatarClassificacaoCasos : public ::testing::TestWithParam<CasoClassif> {};

TEST_P(FormatarClassificacaoCasos, ShapesToTheMask) {
    const CasoClassif& c = GetParam();
    EXPECT_EQ(FormatarClassificacao(QString::fromUtf8(c.mascara), QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado));
}

// Without dots the digits are poured into the mask from the left: 205001 becomes 2, 05, 001. With
// dots each level is padded to its own width, so 2.5.7 becomes 2.05.007. What does not fit is
// dropped: under 9.99 a third level goes away and 2.123 is cut to 2.12, a different account.
INSTANTIATE_TEST_SUITE_P(
    Utils, FormatarClassificacaoCasos,
    ::testing::Values(CasoClassif{"DigitsFillTheMask", "9.99.999", "205001", "2.05.001"},
                      CasoClassif{"PartialDigits", "9.99.999", "205", "2.05"}, CasoClassif{"ExtraDigitsDropped", "9.99", "20512", "2.05"},
                      CasoClassif{"LevelWidened", "9.999", "2.05", "2.005"}, CasoClassif{"LevelPaddedByLevel", "9.99.999", "2.5.7", "2.05.007"},
                      CasoClassif{"OneLevelTitle", "9.999", "2", "2"}, CasoClassif{"LevelBeyondMaskDropped", "9.99", "2.05.01", "2.05"},
                      CasoClassif{"LevelTooLongChangesValue", "9.99", "2.123", "2.12"},
                      CasoClassif{"AlreadyShaped", "9.99.999", "1.01.001", "1.01.001"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The first argument is the code of the key, the second the text with that key already in it, and
// the third the mask. The answer replaces the text.
TEST(Utils, ControlarDigitoClassificacaoFollowsTheMask) {
    const QString m = QStringLiteral("9.99.999");
    // The digit completes the first level, so its separator is added at once. On the next line the
    // second level has one of its two digits and gets none.
    EXPECT_EQ(ControlarDigitoClassificacao('2', QStringLiteral("2"), m), QStringLiteral("2."));
    EXPECT_EQ(ControlarDigitoClassificacao('0', QStringLiteral("2.0"), m), QStringLiteral("2.0"));
    EXPECT_EQ(ControlarDigitoClassificacao('5', QStringLiteral("2.05"), m), QStringLiteral("2.05."));
    // Missing separators are put back from the mask: 2057 becomes 2.05.7.
    EXPECT_EQ(ControlarDigitoClassificacao('7', QStringLiteral("2057"), m), QStringLiteral("2.05.7"));
    // A separator typed early closes the level, so the 5 is padded to 05. The next line shows that
    // a comma in the text works like a dot.
    EXPECT_EQ(ControlarDigitoClassificacao(190, QStringLiteral("2.5."), m), QStringLiteral("2.05."));
    EXPECT_EQ(ControlarDigitoClassificacao(188, QStringLiteral("2.5,"), m), QStringLiteral("2.05."));
    // A second separator in a row would open an empty level, so it is removed.
    EXPECT_EQ(ControlarDigitoClassificacao(190, QStringLiteral("2.."), m), QStringLiteral("2."));
    // A digit past the end of the mask is dropped, and the last level gets no separator after it.
    EXPECT_EQ(ControlarDigitoClassificacao('9', QStringLiteral("2.05.0019"), m), QStringLiteral("2.05.001"));
    EXPECT_EQ(ControlarDigitoClassificacao(96 + 1, QStringLiteral("2.05.001"), m), QStringLiteral("2.05.001"));
}

TEST(Utils, ValidarMascaraPlanoContas) {
    EXPECT_TRUE(ValidarMascaraPlanoContas(QStringLiteral("9.99.999")));
    EXPECT_TRUE(ValidarMascaraPlanoContas(QStringLiteral("9")));
    // Thirty characters is the longest mask accepted; the next line tries one more.
    EXPECT_TRUE(ValidarMascaraPlanoContas(QString(30, QLatin1Char('9'))));
    EXPECT_FALSE(ValidarMascaraPlanoContas(QString(31, QLatin1Char('9'))));
    // Each level needs at least one 9, so an empty one is refused in the middle here, and at the
    // end and at the start on the next two lines.
    EXPECT_FALSE(ValidarMascaraPlanoContas(QStringLiteral("9..99")));
    EXPECT_FALSE(ValidarMascaraPlanoContas(QStringLiteral("9.99.")));
    EXPECT_FALSE(ValidarMascaraPlanoContas(QStringLiteral(".9")));
    EXPECT_FALSE(ValidarMascaraPlanoContas(QStringLiteral("9.AA")));
    EXPECT_FALSE(ValidarMascaraPlanoContas(QString()));
}

}  // namespace
