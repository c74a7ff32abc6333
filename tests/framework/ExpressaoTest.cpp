// The expressions of the form and parameter definitions, evaluated over fake fields and fake
// EXTERNO functions that record the text arguments they receive.
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "fields/Expressao.h"
#include "fields/FieldExpressionFunctions.h"

#include <QDate>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Fake module functions, in the way the real ones read their text arguments.
class FuncoesFalsas : public ::testing::Test {
protected:
    // Every call to a fake function, in order, with its name and arguments. Tests use it to check
    // what was passed and also that nothing was called.
    QList<QPair<QString, QStringList>> chamadas;

    // Wraps f so that each call is recorded before f runs. The name and f are copied into the
    // lambda, but it also holds this, so the registration must not outlive the fixture.
    void registrar(const QString& nome, std::function<QVariant(const QStringList&)> f) {
        FieldExpressionFunctions::RegisterFunction(nome, [this, nome, f](const QStringList& args) {
            chamadas.append({nome, args});
            return f(args);
        });
        // Remembered so that TearDown can remove exactly what was registered here.
        nomes.append(nome);
    }

    void SetUp() override {
        using F = FieldExpressionFunctions;
        // Company 1 with a classification starting with '2' gets a fixed mask; otherwise the
        // classification comes back unchanged. Reading with value(1) gives an empty text when the
        // argument is absent.
        registrar(QStringLiteral("PEGARMASCARACFGLOCALFISICO"), [](const QStringList& a) -> QVariant {
            return F::ArgInt(a, 0) == 1 && a.value(1).startsWith(QLatin1Char('2')) ? QStringLiteral("9.99.999") : a.value(1);
        });
        // Registered in mixed case while the expressions write it in capitals, so the group mask
        // case also checks that names ignore case.
        registrar(QStringLiteral("PegarMascaraCfgGrupo"),
                  [](const QStringList& a) -> QVariant { return F::ArgInt(a, 0) == 1 ? QStringLiteral("9.99") : QString(); });
        registrar(QStringLiteral("VALIDARMODULOAUTORIZADO"), [](const QStringList&) -> QVariant { return true; });
        // Only company 1 counts as registered; company 2 is used for the opposite case.
        registrar(QStringLiteral("PATRIMONIOOBJCTBTEMREGISTRO"), [](const QStringList& a) -> QVariant { return F::ArgInt(a, 0) == 1; });
        // Only the combination 10, 2, 1 has a configuration. Asset 11 is used when the expression
        // must get past this check.
        registrar(QStringLiteral("POSSUICFGTIPODEPRECIACAO"),
                  [](const QStringList& a) -> QVariant { return F::ArgInt64(a, 0) == 10 && F::ArgInt(a, 1) == 2 && F::ArgInt(a, 2) == 1; });
        // The asset's acquisition date is 15/01/2024.
        registrar(QStringLiteral("PEGAVALORRUKBEM"), [](const QStringList& a) -> QVariant {
            // The date is the third argument. A blank one reads as an invalid date and must give
            // false, and the acquisition day itself does not count as later.
            return a.value(0) == QLatin1String("DATAAQUISICAO") && F::ArgDate(a, 2).isValid() && F::ArgDate(a, 2) > QDate(2024, 1, 15);
        });
        // The half makes the decimal comma visible when the result is turned into text: "1500,5".
        registrar(QStringLiteral("PEGARVALORRUKBEMCONTACONTABIL"),
                  [](const QStringList& a) -> QVariant { return F::ArgInt64(a, 0) == 10 ? 1500.5 : 0.0; });
        // An argument that is missing or not a number reads as 0, so it fails this check just as
        // an explicit zero does.
        registrar(QStringLiteral("VALIDARPARAMETROSINSERCAO"),
                  [](const QStringList& a) -> QVariant { return F::ArgInt(a, 0) != 0 && F::ArgInt(a, 1) != 0; });
    }

    // The registry is shared by the whole program and these lambdas point to this fixture, so they
    // are removed before it is destroyed.
    void TearDown() override {
        for (const QString& n : nomes)
            FieldExpressionFunctions::UnRegisterFunction(n);
    }

    // Parses and evaluates in one go, with the field values taken from the hash.
    QVariant avaliar(const QString& texto, const QVariantHash& valores) {
        return TnExpressao(texto).Avaliar(TnExpressao::ResolverDeValores(valores));
    }

private:
    QStringList nomes;
};

// One expression with the field values it sees and the result expected as text, so that texts,
// numbers and logicals fit in one table.
struct Caso {
    const char* nome;
    const char* expressao;
    QVariantHash valores;
    const char* esperado;  // the result as text: logicals "1"/"0"
};

// Shows the expression beside the case name, so a failure can be read without looking up the row.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome << ": " << c.expressao; }

// FuncoesFalsas already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ExpressaoCasos : public FuncoesFalsas, public ::testing::WithParamInterface<Caso> {};

// Each case gets a fresh fixture, and with it newly registered functions and an empty call record.
TEST_P(ExpressaoCasos, Evaluates) {
    const Caso& c = GetParam();
    const QVariant r = avaliar(QString::fromUtf8(c.expressao), c.valores);
    EXPECT_EQ(TnExpressao::ParaTexto(r), QString::fromUtf8(c.esperado));
}

// Keys are stored exactly as written. Several cases spell them differently from the expression, so
// it is the resolver that has to ignore case.
QVariantHash v(std::initializer_list<std::pair<const char*, QVariant>> pares) {
    QVariantHash h;
    for (const auto& [k, val] : pares)
        h.insert(QString::fromUtf8(k), val);
    return h;
}

// The expressions are macros because they must remain string literals for the const char* member
// of Caso. This one takes the first mask unless it is empty, and otherwise the second.
#define MASC "IF( VAZIO(MASCGRUPO1) , MASCGRUPO2 , MASCGRUPO1 )"
// The emptiness test guards the call: with no classification the function is not called and the
// result is an empty text.
#define MASC_LOCAL "IF( NOT(VAZIO(CLASSIFLOCALFISICO)), EXTERNO(\"PEGARMASCARACFGLOCALFISICO\" ,[CODIGOEMPRESA, CLASSIFLOCALFISICO]) , \"\")"
#define MASC_GRUPO "IF( NOT(VAZIO(CLASSIFICACAO)), EXTERNO(\"PEGARMASCARACFGGRUPO\" ,[CODIGOEMPRESA, CLASSIFICACAO]) , \"\")"
// True when the company is not registered or the initial date is empty, so only a registered
// company with a date gives 0.
#define OBJ_CTB "OR([ NOT( EXTERNO( \"PATRIMONIOOBJCTBTEMREGISTRO\" , [ CODIGOEMPRESA ] )), VAZIO (DATAINICIALEXERC) ]) "
// True only when the asset has no such configuration and the initial date is later than the
// acquisition date. With asset 11 and 01/03/2024 both parts hold; with asset 10 the first part is
// already false.
#define CFG_DEPREC                                                                                   \
    "AND([NOT(EXTERNO(\"POSSUICFGTIPODEPRECIACAO\",[CODIGOBEM,TIPODEPRECIACAO,TIPOCONFIGURACAO])), " \
    "EXTERNO(\"PEGAVALORRUKBEM\",[\"DATAAQUISICAO\",CODIGOBEM,DATAINICIAL])])"
// The branches are the numbers 1 and 0 rather than logicals; as text the two look the same.
#define PRODUCAO "IF( IGUAL( PRODUCAOMENSALINFORMADA , PRODUCAOMENSALINFORMADAOLD ) , 1 , 0 )"

// Comparisons go by amount when both sides read as numbers: "1", " 1 " and 1 are equal, and so are
// "2,5" and 2.5. Other texts ignore outer blanks but not case, so "LISTA " equals LISTA and
// "lista" does not. A null differs from 1 and is in no list, yet two nulls are equal, which gives
// 1 in ProductionBothNull. An empty AND is true and an empty OR is false. A doubled quote inside a
// text stands for one quote.
INSTANTIATE_TEST_SUITE_P(
    Expressao, ExpressaoCasos,
    ::testing::Values(
        Caso{"MaskOneFilledWins", MASC, v({{"MASCGRUPO1", "9.99"}, {"MASCGRUPO2", "9.9"}}), "9.99"},
        Caso{"MaskOneBlankKeepsOwn", MASC, v({{"MASCGRUPO1", "  "}, {"MASCGRUPO2", "9.9"}}), "9.9"},
        Caso{"MaskOneNullKeepsOwn", MASC, v({{"MASCGRUPO1", QVariant()}, {"MASCGRUPO2", "9.9"}}), "9.9"},
        Caso{"LocationMaskFromFunction", MASC_LOCAL, v({{"CODIGOEMPRESA", 1}, {"CLASSIFLOCALFISICO", "2.01"}}), "9.99.999"},
        Caso{"LocationMaskWithoutConfigIsClassification", MASC_LOCAL, v({{"CODIGOEMPRESA", 2}, {"CLASSIFLOCALFISICO", "3.1"}}), "3.1"},
        Caso{"LocationMaskEmptyClassification", MASC_LOCAL, v({{"CODIGOEMPRESA", 1}, {"CLASSIFLOCALFISICO", ""}}), ""},
        Caso{"GroupMaskNamesWithoutCase", MASC_GRUPO, v({{"CodigoEmpresa", 1}, {"Classificacao", "1.2"}}), "9.99"},
        Caso{"ModuleAuthorised", "EXTERNO( \"VALIDARMODULOAUTORIZADO\" , [])", {}, "1"},
        Caso{"OlderModelRegisteredAndDateFilled", OBJ_CTB, v({{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", QDate(2024, 1, 1)}}), "0"},
        Caso{"OlderModelRegisteredDateNull", OBJ_CTB, v({{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", QDate()}}), "1"},
        Caso{"OlderModelRegisteredDateNullVariant", OBJ_CTB,
             v({{"CODIGOEMPRESA", "1"}, {"DATAINICIALEXERC", QVariant(QMetaType(QMetaType::QDate))}}), "1"},
        Caso{"OlderModelNotRegistered", OBJ_CTB, v({{"CODIGOEMPRESA", 2}, {"DATAINICIALEXERC", QDate(2024, 1, 1)}}), "1"},
        Caso{"EqualNumberTextOne", "IGUAL ( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", "1"}}), "1"},
        Caso{"EqualNumberTextZero", "IGUAL ( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", "0"}}), "0"},
        Caso{"EqualNumberTextPadded", "IGUAL ( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", " 1 "}}), "1"},
        Caso{"EqualNumberNull", "IGUAL ( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", QVariant()}}), "0"},
        Caso{"DifferentOfOne", "DIFERENTE( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", "1"}}), "0"},
        Caso{"DifferentOfZero", "DIFERENTE( UTILCENTROCUSTO , 1 )", v({{"UTILCENTROCUSTO", "0"}}), "1"},
        Caso{"DifferentOfNull", "DIFERENTE( UTILLOCALFISICO , 1 )", v({{"UTILLOCALFISICO", QVariant()}}), "1"},
        Caso{"EqualQuotedOne", "IGUAL ( UTILCENTROCUSTO , \"1\" )", v({{"UTILCENTROCUSTO", "1"}}), "1"},
        Caso{"EqualQuotedOneIntegerField", "IGUAL ( UTILCENTROCUSTO , \"1\" )", v({{"UTILCENTROCUSTO", 1}}), "1"},
        Caso{"EqualTextsTrimmed", "IGUAL ( TIPO , \"LISTA\" )", v({{"TIPO", "LISTA "}}), "1"},
        Caso{"EqualTextsCaseCounts", "IGUAL ( TIPO , \"LISTA\" )", v({{"TIPO", "lista"}}), "0"},
        Caso{"InListInteger", "IN( TIPODEPRECIACAO, [2,3,4,5] )", v({{"TIPODEPRECIACAO", 3}}), "1"},
        Caso{"InListText", "IN( TIPODEPRECIACAO, [2,3,4,5] )", v({{"TIPODEPRECIACAO", "5"}}), "1"},
        Caso{"NotInList", "IN( TIPODEPRECIACAO, [2,3,4,5] )", v({{"TIPODEPRECIACAO", 1}}), "0"},
        Caso{"NullNotInList", "IN( TIPODEPRECIACAO, [2,3,4,5] )", v({{"TIPODEPRECIACAO", QVariant()}}), "0"},
        Caso{"InSingleItemList", "IN( PFORMADEPRECIACAO, [1] )", v({{"pFormaDepreciacao", "1"}}), "1"},
        Caso{"InTwoItems", "IN( PTIPOENCARGO, [2,3] )", v({{"pTipoEncargo", "1"}}), "0"},
        Caso{"ConfigExistsDisables", CFG_DEPREC,
             v({{"CODIGOBEM", 10}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", QDate(2024, 3, 1)}}), "0"},
        Caso{"NoConfigAndLaterDateEnables", CFG_DEPREC,
             v({{"CODIGOBEM", 11}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", QDate(2024, 3, 1)}}), "1"},
        Caso{"NoConfigAndEarlierDateDisables", CFG_DEPREC,
             v({{"CODIGOBEM", 11}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", QDate(2024, 1, 1)}}), "0"},
        Caso{"NoConfigAndNoDateDisables", CFG_DEPREC,
             v({{"CODIGOBEM", 11}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", QVariant()}}), "0"},
        Caso{"ProductionUnchanged", PRODUCAO, v({{"PRODUCAOMENSALINFORMADA", 100}, {"PRODUCAOMENSALINFORMADAOLD", 100.0}}), "1"},
        Caso{"ProductionUnchangedText", PRODUCAO, v({{"PRODUCAOMENSALINFORMADA", "100"}, {"PRODUCAOMENSALINFORMADAOLD", 100}}), "1"},
        Caso{"ProductionChanged", PRODUCAO, v({{"PRODUCAOMENSALINFORMADA", 100}, {"PRODUCAOMENSALINFORMADAOLD", 90}}), "0"},
        Caso{"ProductionBothNull", PRODUCAO, v({{"PRODUCAOMENSALINFORMADA", QVariant()}, {"PRODUCAOMENSALINFORMADAOLD", QVariant()}}), "1"},
        Caso{"ParameterNameWithoutCase", "IGUAL ( PTIPOPROCESSO, 1)", v({{"pTipoProcesso", "1"}}), "1"},
        Caso{"ParameterOtherValue", "IGUAL ( PTIPOPROCESSO, 1)", v({{"pTipoProcesso", "2"}}), "0"},
        Caso{"PostingFileOff", "DIFERENTE (PTIPOCONTABILIZAR, 0)", v({{"pTipoContabilizar", "0"}}), "0"},
        Caso{"PostingFileOn", "DIFERENTE (PTIPOCONTABILIZAR, 0)", v({{"pTipoContabilizar", "2"}}), "1"}, Caso{"LiteralFalse", "FALSE", {}, "0"},
        Caso{"LiteralFalseLowerCase", " false ", {}, "0"}, Caso{"LiteralTrue", "TRUE", {}, "1"},
        Caso{"AllocationValue", "EXTERNO(\"PEGARVALORRUKBEMCONTACONTABIL\" , [CODIGOBEM, CODIGOEMPRESA])",
             v({{"CODIGOBEM", 10}, {"CODIGOEMPRESA", 1}}), "1500,5"},
        Caso{"InsertionParamsBothSet", "EXTERNO(\"VALIDARPARAMETROSINSERCAO\", [PTIPOPROCESSO, PINCLUIRAPROVEITAMENTO])",
             v({{"pTipoProcesso", "1"}, {"pIncluirAproveitamento", "1"}}), "1"},
        Caso{"InsertionParamsOneZero", "EXTERNO(\"VALIDARPARAMETROSINSERCAO\", [PTIPOPROCESSO, PINCLUIRAPROVEITAMENTO])",
             v({{"pTipoProcesso", "1"}, {"pIncluirAproveitamento", "0"}}), "0"},
        Caso{"ChangedAssetFlag", "IF( DIFERENTE( CODIGOBEM , CODIGOBEMANTERIOR ), \"1\", \"0\")",
             v({{"CODIGOBEM", 5}, {"CODIGOBEMANTERIOR", 6}}), "1"},
        Caso{"UnchangedAssetFlag", "IF( DIFERENTE( CODIGOBEM , CODIGOBEMANTERIOR ), \"1\", \"0\")",
             v({{"CODIGOBEM", 5}, {"CODIGOBEMANTERIOR", "5"}}), "0"},
        Caso{"FunctionNamesWithoutCase", "if(vazio(X), igual(1, 1.0), not(true))", v({{"X", ""}}), "1"},
        Caso{"DecimalCommaTextEqualsNumber", "IGUAL(VALOR, 2.5)", v({{"VALOR", "2,5"}}), "1"},
        Caso{"AndOrWithoutList", "AND(OR(FALSE, A), NOT(B))", v({{"A", "S"}, {"B", "N"}}), "1"}, Caso{"EmptyAndIsTrue", "AND([])", {}, "1"},
        Caso{"EmptyOrIsFalse", "OR([])", {}, "0"}, Caso{"QuotedQuoteInText", "\"a \"\"b\"\"\"", {}, "a \"b\""},
        Caso{"NegativeNumber", "IN(SALDO, [-1, 0])", v({{"SALDO", -1}}), "1"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FuncoesFalsas, ParsedOnceEvaluatedManyTimes) {
    // The expression is const and reused, so evaluating it must leave nothing behind that affects
    // the next round.
    const TnExpressao e(QStringLiteral("IGUAL ( UTILCENTROCUSTO , 1 )"));
    // Nomes comes from the parsed text alone, before any value is known, and keeps the spelling of
    // the expression.
    EXPECT_EQ(e.Nomes(), QStringList{QStringLiteral("UTILCENTROCUSTO")});
    for (int i = 0; i < 3; ++i) {
        const QVariant r = e.Avaliar(TnExpressao::ResolverDeValores(v({{"UtilCentroCusto", QString::number(i)}})));
        // A comparison yields a real logical, not the text "1" that the case table shows. i runs
        // over 0, 1 and 2, so only the middle round is true.
        EXPECT_EQ(r.typeId(), QMetaType::Bool);
        EXPECT_EQ(r.toBool(), i == 1);
    }
    const TnExpressao f(QString::fromUtf8(CFG_DEPREC));
    // CODIGOBEM is used twice in the expression but listed once, in order of first use. The quoted
    // DATAAQUISICAO and the function names are not fields and stay out.
    EXPECT_EQ(f.Nomes(), (QStringList{QStringLiteral("CODIGOBEM"), QStringLiteral("TIPODEPRECIACAO"), QStringLiteral("TIPOCONFIGURACAO"),
                                      QStringLiteral("DATAINICIAL")}));
}

TEST_F(FuncoesFalsas, ArgumentsReachFunctionsAsText) {
    // Asset 11 has no configuration, so the first part of the AND is true and the second function
    // is called as well; that is why two calls are expected.
    avaliar(QString::fromUtf8(CFG_DEPREC),
            v({{"CODIGOBEM", 11}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", QVariant()}, {"DATAINICIAL", QDate(2024, 3, 1)}}));
    ASSERT_EQ(chamadas.size(), 2);
    // The null type arrives as an empty text in its own place, so the arguments after a null do
    // not shift.
    EXPECT_EQ(chamadas[0].second, (QStringList{QStringLiteral("11"), QStringLiteral("2"), QString()}));
    // Dates are passed as day/month/year, the form that ArgDate reads back.
    EXPECT_EQ(chamadas[1].second, (QStringList{QStringLiteral("DATAAQUISICAO"), QStringLiteral("11"), QStringLiteral("01/03/2024")}));

    // Drops the two calls above so that the next count starts from zero.
    chamadas.clear();
    avaliar(QStringLiteral("EXTERNO(\"PEGARVALORRUKBEMCONTACONTABIL\", [VALOR, ATIVO, DATAHORA])"),
            v({{"VALOR", 1234.5}, {"ATIVO", true}, {"DATAHORA", QDateTime(QDate(2024, 3, 1), QTime(8, 5, 0))}}));
    ASSERT_EQ(chamadas.size(), 1);
    // Numbers use a decimal comma without a thousands separator, a logical true is "1", and a date
    // with time keeps its seconds.
    EXPECT_EQ(chamadas[0].second, (QStringList{QStringLiteral("1234,5"), QStringLiteral("1"), QStringLiteral("01/03/2024 08:05:00")}));
}

TEST_F(FuncoesFalsas, OnlyTheNeededBranchIsEvaluated) {
    // The untaken branch names a field that does not exist and calls a function: neither happens.
    const QVariant r = avaliar(QString::fromUtf8(MASC_LOCAL), v({{"CODIGOEMPRESA", 1}, {"CLASSIFLOCALFISICO", " "}}));
    // A classification of one blank counts as empty, so the other branch supplies the result.
    EXPECT_EQ(TnExpressao::ParaTexto(r), QString());
    EXPECT_TRUE(chamadas.isEmpty());
    // No values are given, so reaching NAOEXISTE would be an error; the condition is false and the
    // result is the 1 of the last argument.
    EXPECT_FALSE(TnExpressao(QStringLiteral("IF(FALSE, NAOEXISTE, 1)")).Avaliar({}).isNull());
    // AND stops at its first false item and OR at its first true one, so the order of the items
    // decides which fields and functions are touched.
    EXPECT_FALSE(TnExpressao(QStringLiteral("AND([FALSE, NAOEXISTE])")).AvaliarLogico({}));
    EXPECT_TRUE(TnExpressao(QStringLiteral("OR([TRUE, EXTERNO(\"VALIDARMODULOAUTORIZADO\", [])])")).AvaliarLogico({}));
    // Checked a second time because the OR above holds a function call that must have been
    // skipped.
    EXPECT_TRUE(chamadas.isEmpty());
}

TEST_F(FuncoesFalsas, UnknownNamesAndFunctionsAreClearErrors) {
    try {
        // A name that the values do not contain is an error, unlike a known field whose value is
        // null, which is simply empty.
        avaliar(QStringLiteral("IGUAL(XPTO, 1)"), v({{"OUTRO", 1}}));
        FAIL() << "sem exceção";
    } catch (const nException& e) {
        // The message quotes the missing name and the whole expression, so a definition can be
        // corrected from the message alone.
        EXPECT_EQ(e.message(), QStringLiteral("Campo ou parâmetro \"XPTO\" não encontrado na expressão \"IGUAL(XPTO, 1)\"."));
    }
    try {
        avaliar(QStringLiteral("EXTERNO(\"NAOEXISTE\", [])"), {});
        FAIL() << "sem exceção";
    } catch (const nException& e) {
        // A function missing from the registry is reported by name in place of giving an empty
        // result.
        EXPECT_EQ(e.message(), QStringLiteral("Função externa \"NAOEXISTE\" não registrada."));
    }
}

TEST(Expressao, EmptyTextIsAnEmptyExpression) {
    // A text of blanks is accepted without an exception, so a definition that leaves its
    // expression out needs no special handling.
    const TnExpressao e(QStringLiteral("   "));
    EXPECT_TRUE(e.Vazia());
    // The result is an invalid QVariant, which tells "no expression" apart from an expression
    // giving an empty text. As a logical it reads as false, so a caller that wants true by default
    // has to ask Vazia first.
    EXPECT_FALSE(e.Avaliar({}).isValid());
    EXPECT_FALSE(e.AvaliarLogico({}));
}

// mensagem holds only the middle of the error, with its position; the test adds the surrounding
// text and the expression.
struct CasoErro {
    const char* nome;
    const char* texto;
    const char* mensagem;
};

void PrintTo(const CasoErro& c, std::ostream* os) { *os << c.nome << ": " << c.texto; }

class ExpressaoMalFormada : public ::testing::TestWithParam<CasoErro> {};

// The exception must come from the constructor: a malformed expression is refused when it is
// parsed, before any value is asked for.
TEST_P(ExpressaoMalFormada, NamesThePosition) {
    const CasoErro& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto);
    try {
        TnExpressao e(texto);
        FAIL() << "sem exceção";
    } catch (const nException& e) {
        // Passing both texts to one arg call replaces the markers in a single pass, so a '%'
        // sequence inside the expression would not be taken for a marker.
        EXPECT_EQ(e.message(), QStringLiteral("Erro na expressão \"%1\": %2.").arg(texto, QString::fromUtf8(c.mensagem)));
    }
}

// Positions count from 1. "IGUAL(A, 1" has 10 characters, so its end is reported at 11, and the
// ';' of "IGUAL(A; 1)" is the 8th. A wrong number of arguments is reported where the function name
// starts, and an unclosed text where its quote opens.
INSTANTIATE_TEST_SUITE_P(
    Expressao, ExpressaoMalFormada,
    ::testing::Values(CasoErro{"MissingCloseParen", "IGUAL(A, 1", "esperado ',' ou ')', encontrado fim da expressão na posição 11"},
                      CasoErro{"MissingCloseBracket", "IN(X, [1, 2)", "esperado ',' ou ']', encontrado \")\" na posição 12"},
                      CasoErro{"WrongArity", "NOT(A, B)", "a função NOT espera 1 argumento(s) e recebeu 2 na posição 1"},
                      CasoErro{"WrongArityIf", "IF(A)", "a função IF espera 2 a 3 argumento(s) e recebeu 1 na posição 1"},
                      CasoErro{"UnknownFunction", "IGUAL(FOO(1), 2)", "função desconhecida \"FOO\" na posição 7"},
                      CasoErro{"UnclosedText", "IGUAL(A, \"x)", "texto sem aspas de fechamento na posição 10"},
                      CasoErro{"StrayCharacter", "IGUAL(A; 1)", "caractere inesperado ';' na posição 8"},
                      CasoErro{"TrailingText", "IGUAL(A, 1) B", "texto inesperado \"B\" após o fim da expressão na posição 13"},
                      CasoErro{"MissingValue", "IGUAL(, 1)", "esperado um valor, encontrado \",\" na posição 7"},
                      CasoErro{"DanglingComma", "AND([A, ])", "esperado um valor, encontrado \"]\" na posição 9"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Expressao, ValueRules) {
    // Nulls, blank texts and invalid dates are empty, including a typed null such as an Int
    // without a value. Zero is a value, both as a number and as text, so a field filled with 0 is
    // not taken for a missing one.
    EXPECT_TRUE(TnExpressao::EhVazio(QVariant()));
    EXPECT_TRUE(TnExpressao::EhVazio(QStringLiteral("   ")));
    EXPECT_TRUE(TnExpressao::EhVazio(QDate()));
    EXPECT_TRUE(TnExpressao::EhVazio(QVariant(QMetaType(QMetaType::Int))));
    EXPECT_FALSE(TnExpressao::EhVazio(0));
    EXPECT_FALSE(TnExpressao::EhVazio(QStringLiteral("0")));

    EXPECT_TRUE(TnExpressao::ParaLogico(QStringLiteral("1")));
    EXPECT_TRUE(TnExpressao::ParaLogico(QStringLiteral("Sim")));
    // "0,0" is read as a number with a decimal comma, so it is false like 0, even though it is not
    // the text "0".
    EXPECT_FALSE(TnExpressao::ParaLogico(QStringLiteral("0,0")));
    EXPECT_FALSE(TnExpressao::ParaLogico(QStringLiteral("Não")));
    EXPECT_FALSE(TnExpressao::ParaLogico(QStringLiteral("false")));
    EXPECT_FALSE(TnExpressao::ParaLogico(QStringLiteral(" ")));

    // A date equals its day/month/year text, the same form used for function arguments.
    EXPECT_TRUE(TnExpressao::Iguais(QDate(2024, 3, 1), QStringLiteral("01/03/2024")));
    // A null is not zero, so a field left blank does not compare equal to a 0 in an expression.
    EXPECT_FALSE(TnExpressao::Iguais(QVariant(), 0));
    // In binary 0.1 + 0.2 comes out slightly above 0.3, so an exact comparison would fail;
    // equality has to allow for rounding.
    EXPECT_TRUE(TnExpressao::Iguais(0.1 + 0.2, QStringLiteral("0,3")));
}

TEST(FieldExpressionFunctionsRegistry, LaterRegistrationWinsAndNamesIgnoreCase) {
    using F = FieldExpressionFunctions;
    // The two spellings name the same function, so the second registration takes the place of the
    // first and the call gives 2.
    F::RegisterFunction(QStringLiteral("TesteDuplicado"), [](const QStringList&) { return QVariant(1); });
    F::RegisterFunction(QStringLiteral("TESTEDUPLICADO"), [](const QStringList&) { return QVariant(2); });
    EXPECT_TRUE(F::IsRegistered(QStringLiteral("testeduplicado")));
    EXPECT_EQ(F::Call(QStringLiteral("testeDuplicado"), {}).toInt(), 2);
    // One removal is enough: the function registered first does not come back.
    F::UnRegisterFunction(QStringLiteral("testeduplicado"));
    EXPECT_FALSE(F::IsRegistered(QStringLiteral("TESTEDUPLICADO")));
    // Calling a name that is gone throws instead of returning an empty value.
    EXPECT_THROW(F::Call(QStringLiteral("TESTEDUPLICADO"), {}), nException);
}

TEST(FieldExpressionFunctionsRegistry, ArgumentHelpersReadNonNumericAsZero) {
    using F = FieldExpressionFunctions;
    // Four arguments with the indexes 0 to 3: a whole number, a plain word, a decimal with comma
    // and a date.
    const QStringList a{QStringLiteral("12"), QStringLiteral("abc"), QStringLiteral("2,5"), QStringLiteral("01/03/2024")};
    EXPECT_EQ(F::ArgInt(a, 0), 12);
    EXPECT_EQ(F::ArgInt(a, 1), 0);
    // Index 9 is past the end and reads as 0, so functions can ask for optional arguments without
    // checking the size first.
    EXPECT_EQ(F::ArgInt(a, 9), 0);
    EXPECT_DOUBLE_EQ(F::ArgFloat(a, 2), 2.5);
    EXPECT_DOUBLE_EQ(F::ArgFloat(a, 1), 0);
    EXPECT_EQ(F::ArgDate(a, 3), QDate(2024, 3, 1));
    // A text that is not a date gives an invalid QDate, which the caller has to test with isValid
    // before comparing.
    EXPECT_FALSE(F::ArgDate(a, 1).isValid());
}

}  // namespace
