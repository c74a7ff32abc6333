/*
 * Checks formulas of calculation-base rules in three steps: registration of variables, validation
 * and evaluation. Each table row goes first to the register, which gets no posting type, and then
 * to the validator, which does. Formulas that parse are evaluated twice, by name through a
 * callback and by position through an array, and both must give the same value. Separate tests
 * cover registering and unregistering, the variable data set and the posting type argument.
 */
#include "base/RegraBaseCalculo.h"
#include "data/ClientDataSet.h"

#include <gtest/gtest.h>
#include <QHash>
#include <ostream>
#include <vector>

namespace {

// The verdicts differ in where a formula stops: Sintaxe can't even be built, VariavelDesconhecida
// is built but fails the register, and LivroErrado passes the register and is refused by the
// validator alone.
enum class Veredito { Valida, VariavelDesconhecida, LivroErrado, Sintaxe };

struct CasoFormula {
    const char* nome;
    const char* formula;
    const char* tipo;
    Veredito veredito;
    double valor;  // with VLRBEM=1000, VLRENC=10, VLRENCSOC=12, VLRCREDPIS=1.65, zero elsewhere
    const char* naMensagem;  // a piece of the refusal's message
};

// GoogleTest finds this through the argument's namespace and prints it for a failing row instead
// of the struct's raw bytes.
void PrintTo(const CasoFormula& c, std::ostream* os) { *os << c.nome << ": " << c.formula << " [" << c.tipo << "]"; }

// Refused rows still carry a value if they parse: VLRENC + VLRXYZ gives 10, the unknown name
// counting as zero. Grouping shows in the result: 100 - 30 - 20 is 50 from the left but 90 from
// the right, and 100 / 5 / 2 is 10, not 40.
const CasoFormula kCasos[] = {
    {"variavel", "VLRENC", "LF", Veredito::Valida, 10, ""},
    {"minusculas", "vlrenc * 2", "LF", Veredito::Valida, 20, ""},
    {"precedencia", "VLRBEM + VLRENC * 2", "LF", Veredito::Valida, 1020, ""},
    {"parenteses", "(VLRBEM + VLRENC) * 2", "LF", Veredito::Valida, 2020, ""},
    {"sinais_tipograficos", "VLRBEM × 3 ÷ 4", "LF", Veredito::Valida, 750, ""},
    {"decimal_com_virgula", "VLRBEM * 0,5", "LF", Veredito::Valida, 500, ""},
    {"decimal_com_ponto", "VLRBEM * 0.25", "LF", Veredito::Valida, 250, ""},
    {"menos_unario", "-VLRENC + 15", "LF", Veredito::Valida, 5, ""},
    {"subtracao_a_esquerda", "100 - 30 - 20", "LF", Veredito::Valida, 50, ""},
    {"variavel_repetida", "VLRENC * VLRENC - VLRENC", "LF", Veredito::Valida, 90, ""},
    {"divisao_a_esquerda", "100 / 5 / 2", "LF", Veredito::Valida, 10, ""},
    {"divisao_por_zero_da_zero", "VLRBEM / VLRVENDA", "LF", Veredito::Valida, 0, ""},
    {"divisao_por_zero_literal", "VLRBEM / (VLRENC - 10)", "LF", Veredito::Valida, 0, ""},
    {"societaria_no_societario", "VLRENCSOC", "LS", Veredito::Valida, 12, ""},
    {"valor_justo_no_societario", "VLRENCJUS + VLRJUSBEM", "LS", Veredito::Valida, 0, ""},
    {"credito_serve_aos_dois", "VLRCREDPIS", "LS", Veredito::Valida, 1.65, ""},
    {"docadic_serve_aos_dois", "VLRDOCADIC01 + VLRENC", "LF", Veredito::Valida, 10, ""},
    {"desconhecida", "VLRENC + VLRXYZ", "LF", Veredito::VariavelDesconhecida, 10, "VLRXYZ"},
    {"societaria_no_fiscal", "VLRENCSOC", "LF", Veredito::LivroErrado, 12, "VLRENCSOC"},
    {"socbem_no_fiscal", "VLRSOCBEM", "LF", Veredito::LivroErrado, 0, "VLRSOCBEM"},
    {"fiscal_no_societario", "VLRENCSOC + VLRENC", "LS", Veredito::LivroErrado, 22, "VLRENC"},
    {"vazia", "   ", "LF", Veredito::Sintaxe, 0, "vazia"},
    {"operador_pendente", "VLRENC +", "LF", Veredito::Sintaxe, 0, "posição"},
    {"parentese_aberto", "(VLRENC + 1", "LF", Veredito::Sintaxe, 0, "parêntese"},
    {"parentese_sobrando", "VLRENC)", "LF", Veredito::Sintaxe, 0, "\")\""},
    {"texto_sql", "VLRENC; DROP TABLE RUKBEM", "LF", Veredito::Sintaxe, 0, "\";\""},
    {"aspas", "'1'", "LF", Veredito::Sintaxe, 0, "posição 1"},
    {"dois_valores", "VLRENC VLRBEM", "LF", Veredito::Sintaxe, 0, "VLRBEM"},
};

class FormulaRegra : public ::testing::TestWithParam<CasoFormula> {};

TEST_P(FormulaRegra, VereditoEValor) {
    const CasoFormula& c = GetParam();
    const QString formula = QString::fromUtf8(c.formula);
    TnDMRegraBaseCalculo regra;
    regra.RegistrarRUK();
    const auto validador = TFactoryValidador::NovoValidadorRegraCTBRuk();

    // With no posting type to go by, a formula of the wrong book is accepted here: VLRENCSOC under
    // LF is true on this line and refused below.
    EXPECT_EQ(regra.ValidarFormulaRUK(formula), c.veredito == Veredito::Valida || c.veredito == Veredito::LivroErrado);
    if (c.veredito == Veredito::Valida) {
        EXPECT_NO_THROW(validador->ValidarFormula(formula, QString::fromUtf8(c.tipo)));
    } else {
        // EXPECT_THROW would discard the exception, and its message has to be read to see that it
        // names the culprit.
        try {
            validador->ValidarFormula(formula, QString::fromUtf8(c.tipo));
            ADD_FAILURE() << "aceita";
        } catch (const ERegraInvalida& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.naMensagem))) << e.message().toStdString();
        }
    }
    if (c.veredito != Veredito::Sintaxe) {
        const QHash<QString, double> valores = {{"VLRBEM", 1000}, {"VLRENC", 10}, {"VLRENCSOC", 12}, {"VLRCREDPIS", 1.65}};
        const TnFormulaRegra f(formula);
        // Names without a value return nullopt and count as zero, so VLRBEM / VLRVENDA becomes
        // 1000 / 0, which the evaluator turns into 0.
        EXPECT_DOUBLE_EQ(f.Avaliar([&](const QString& n) -> std::optional<double> {
            if (valores.contains(n))
                return valores.value(n);
            return std::nullopt;
        }),
                         c.valor);
        // By position, each variable's value in the order the formula names them.
        std::vector<double> porPosicao;
        // QHash gives 0 for a missing key, which matches the nullopt of the evaluation by name.
        for (const QString& v : f.variaveis())
            porPosicao.push_back(valores.value(v));
        EXPECT_DOUBLE_EQ(f.Avaliar(porPosicao.data()), c.valor);
    } else {
        // The braces matter: with parentheses the statement would declare a variable called
        // formula instead of building one from the text.
        EXPECT_THROW(TnFormulaRegra{formula}, ERegraInvalida);
    }
}

// The row's nome becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, FormulaRegra, ::testing::ValuesIn(kCasos), [](const auto& info) { return std::string(info.param.nome); });

TEST(RegraBaseCalculo, SemRegistroNadaValeEDepoisDeDesregistrarTambem) {
    TnDMRegraBaseCalculo regra;
    EXPECT_FALSE(regra.ValidarFormulaRUK(QStringLiteral("VLRENC")));
    regra.RegistrarRUK();
    EXPECT_TRUE(regra.ValidarFormulaRUK(QStringLiteral("VLRENC")));
    // This call undoes RegistrarRUK, although the suffixes of the two names differ.
    regra.UnRegistrarFIS();
    EXPECT_FALSE(regra.ValidarFormulaRUK(QStringLiteral("VLRENC")));
}

TEST(RegraBaseCalculo, DataSetTemUmCampoPorVariavel) {
    TnDMRegraBaseCalculo regra;
    regra.RegistrarRUK();
    const QStringList nomes = regra.cdsVariaveis().FieldNames();
    // Naming the variables one by one lets a failure tell which is absent; the comparison after
    // the loop then fixes the full list and its order.
    for (const char* v : {"VLRBEM", "VLRCONTBEM", "VLRSOCBEM", "VLRJUSBEM", "VLRENC", "VLRENCSOC", "VLRENCJUS", "VLRVENDA", "VLRENCVENDAJUS",
                          "VLRPERDASOC", "VLRENCDEVOLJUS", "VLRENTTRANSFENCSOC", "VLRSAITRANSFENCJUS", "VLRBASECALCULO", "VLRQUOTA",
                          "VLRCREDPIS", "VLRCREDCOFINS", "VLRAGLUTINACAOBAIXA", "VLRAGLUTINACAO"})
        EXPECT_TRUE(nomes.contains(QString::fromLatin1(v))) << v;
    EXPECT_EQ(nomes, VariaveisRegraRuk());
}

TEST(RegraBaseCalculo, TipoDeLancamentoDesconhecidoERecusado) {
    const auto validador = TFactoryValidador::NovoValidadorRegraCTBRuk();
    EXPECT_THROW(validador->ValidarFormula(QStringLiteral("VLRENC"), QStringLiteral("XX")), ERegraInvalida);
    // The same formula passes under lowercase lf, so the refusal above comes from the type alone,
    // and case doesn't count.
    EXPECT_NO_THROW(validador->ValidarFormula(QStringLiteral("VLRENC"), QStringLiteral("lf")));
}

}  // namespace
