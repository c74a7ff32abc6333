// The module's expression functions on their cases, on data in the tables they read, and their
// neutral answers while those tables are not in the database.
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "fields/Expressao.h"
#include "fields/FieldExpressionFunctions.h"
#include "structure/nRukFieldExpressions.h"
#include "support/DbFixture.h"
#include "support/TabelasProvisorias.h"

#include <ostream>

namespace {

void inserir(Connection& c, const QString& sql, const SqlParams& p) { c.ExecutarSQLDireto(sql, p); }

// The functions under test receive just a name and text arguments, so they reach the data through
// the session. The fixture binds the session to the test database and seeds each table with rows
// chosen so that a wrong lookup gives a visibly different number.
class FieldExpressions : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaComProvisorias();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        semear();
    }
    void TearDown() override {
        // Reset while the database is still up, so the session does not keep a pointer to a
        // connection being taken down.
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }

    void semear() {
        Connection& c = db();
        // Masks 1 and 3 alone are filled for company 1. Company 7 in the cases has no row at all,
        // which separates a missing configuration from an empty mask.
        inserir(c, QStringLiteral("INSERT INTO RUKCFGGRUPO (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO3) VALUES (1, :m1, :m3)"),
                {{QStringLiteral("m1"), QStringLiteral("9.99")}, {QStringLiteral("m3"), QStringLiteral("9.99.999")}});
        // Both companies get the same location masks and differ just in the flag, so the different
        // answers for 1 and 2 can come from nothing but the flag.
        for (int e : {1, 2}) {
            inserir(c, QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILLOCALFISICO) VALUES (:e, :u)"),
                    {{QStringLiteral("e"), e}, {QStringLiteral("u"), e == 1 ? QStringLiteral("1") : QStringLiteral("0")}});
            inserir(c, QStringLiteral("INSERT INTO CFGLOCALFISICO (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2) VALUES (:e, :m1, :m2)"),
                    {{QStringLiteral("e"), e}, {QStringLiteral("m1"), QStringLiteral("9.9")}, {QStringLiteral("m2"), QStringLiteral("9.9.99")}});
        }
        inserir(c, QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ) VALUES (1, 1)"), {});
        // Asset 10 has a configuration for depreciation type 1 and configuration type 2. Asking
        // for types 1 and 1 must therefore say no, which shows that both types are compared.
        inserir(c,
                QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL) "
                               "VALUES (1, 1, 10, 1, 2, '2024-03-15')"),
                {});
        const QVariant semData;
        // Assets 20 to 22 are worth 1, 2 and 3, far from the amounts in their rules, so an answer
        // taken from the asset instead of its rule would stand out. Assets 11, 21 and 22 have no
        // acquisition date.
        for (auto [bem, data, valor] :
             {std::tuple{10, QVariant(QDate(2024, 3, 15)), 5000.0}, std::tuple{11, semData, 800.0},
              std::tuple{20, QVariant(QDate(2023, 1, 1)), 1.0}, std::tuple{21, semData, 2.0}, std::tuple{22, semData, 3.0}})
            inserir(c, QStringLiteral("INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, DATAAQUISICAO, VALOR) VALUES (:b, 1, :d, :v)"),
                    {{QStringLiteral("b"), bem}, {QStringLiteral("d"), data}, {QStringLiteral("v"), valor}});
        // Sequence 2 is inserted before sequence 1 on purpose: the expected 700 belongs to
        // sequence 1, so a lookup that relied on insertion order would return 300 and fail.
        for (auto [seq, valor] : {std::pair{2, 300.0}, std::pair{1, 700.0}})
            inserir(c,
                    QStringLiteral("INSERT INTO RUKBEMCONTACONTABIL (CODIGOEMPRESA, CODIGOBEM, CODIGOBEMCONTACONTABIL, VALOR) "
                                   "VALUES (1, 10, :s, :v)"),
                    {{QStringLiteral("s"), seq}, {QStringLiteral("v"), valor}});
        // Asset 20: an older rule and a latest one with instalments; 21: one rule, no instalments;
        // 22: a rule with a base of 0.
        const auto regra = [&c](int bem, int seq, double op, double base, const QVariant& fim) {
            inserir(c,
                    QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, VALOROPERACAO, BASECALCULO, DATAFINALAPROVEITAMENTO) "
                                   "VALUES (:b, :s, :o, :c, :f)"),
                    {{QStringLiteral("b"), bem},
                     {QStringLiteral("s"), seq},
                     {QStringLiteral("o"), op},
                     {QStringLiteral("c"), base},
                     {QStringLiteral("f"), fim}});
        };
        const auto parcela = [&c](int bem, int seq, int n, double op, double quota) {
            inserir(c,
                    QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, VALOROPERACAO, QUOTAMENSAL) "
                                   "VALUES (:b, :s, 1, :n, :o, :q)"),
                    {{QStringLiteral("b"), bem},
                     {QStringLiteral("s"), seq},
                     {QStringLiteral("n"), n},
                     {QStringLiteral("o"), op},
                     {QStringLiteral("q"), quota}});
        };
        // Two rules for one asset: the later sequence must win. Rule 1 and its instalment of 999
        // are there to spoil the result if the older rule is picked or if instalments are summed
        // without regard to the sequence.
        regra(20, 1, 500, 400, QDate(2023, 6, 30));
        regra(20, 2, 1200, 1000, QDate(2024, 1, 31));
        parcela(20, 1, 1, 999, 999);
        // With rule 2, the operation value is 1200 - (120 + 180) = 900 and the base is 1000 - (100
        // + 150) = 750, the figures the cases expect for asset 20.
        parcela(20, 2, 1, 120, 100);
        parcela(20, 2, 2, 180, 150);
        // Without instalments the two functions part ways: the operation value stays at the full
        // 1200, while the base answers 0 and not 1000.
        regra(21, 1, 1200, 1000, semData);
        // A base of 0 makes the operation value 0 as well, although 1200 - 300 would leave 900.
        regra(22, 1, 1200, 0, semData);
        parcela(22, 1, 1, 300, 0);
    }
};

TEST_F(FieldExpressions, EveryFunctionIsRegisteredByName) {
    // Fixes the number of functions, so adding or removing one means changing this line too.
    // ASSERT stops the test here, before the loop could pass over a wrong list.
    ASSERT_EQ(TnRukFieldExpressions::NomesFuncoes().size(), 11);
    for (const QString& nome : TnRukFieldExpressions::NomesFuncoes())
        EXPECT_TRUE(FieldExpressionFunctions::IsRegistered(nome)) << nome.toStdString();
}

// The arguments are text, as expressions pass them, and the type held by esperado decides how the
// result is compared.
struct CasoFuncao {
    const char* nome;
    const char* funcao;
    QStringList args;
    QVariant esperado;
};
void PrintTo(const CasoFuncao& c, std::ostream* os) { *os << c.nome; }

// FieldExpressions already derives from the GoogleTest base class, so the parameter comes in
// through WithParamInterface; TestWithParam would add a second copy of that base. Each case runs
// on freshly seeded data.
class CasosFuncao : public FieldExpressions, public ::testing::WithParamInterface<CasoFuncao> {};

TEST_P(CasosFuncao, GivesItsResult) {
    const CasoFuncao& c = GetParam();
    const QVariant r = FieldExpressionFunctions::Call(QString::fromLatin1(c.funcao), c.args);
    if (c.esperado.metaType().id() == QMetaType::Double) {
        EXPECT_DOUBLE_EQ(r.toDouble(), c.esperado.toDouble());
    } else if (c.esperado.metaType().id() == QMetaType::Bool) {
        EXPECT_EQ(r.toBool(), c.esperado.toBool());
        // toBool also accepts numbers and text, so the type is checked separately to make sure the
        // function really returns a boolean.
        EXPECT_EQ(r.metaType().id(), QMetaType::Bool);
    } else if (c.esperado.isNull()) {
        EXPECT_TRUE(r.isNull()) << r.toString().toStdString();
    } else {
        EXPECT_EQ(r, c.esperado) << r.toString().toStdString();
    }
}

// Builds the argument list from plain literals, which keeps the case table below short.
const QStringList S(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CasosFuncao,
    ::testing::Values(CasoFuncao{"itens_antigos_da_empresa", "PATRIMONIOOBJCTBTEMREGISTRO", S({"1"}), true},
                      CasoFuncao{"sem_itens_antigos", "PATRIMONIOOBJCTBTEMREGISTRO", S({"2"}), false},
                      CasoFuncao{"empresa_nao_numerica_e_0", "PATRIMONIOOBJCTBTEMREGISTRO", S({"x"}), false},
                      CasoFuncao{"mascara_grupo_3", "PEGARMASCARACFGGRUPO", S({"1", "3.01"}), QStringLiteral("9.99.999")},
                      CasoFuncao{"mascara_grupo_0_vazia", "PEGARMASCARACFGGRUPO", S({"1", "0.01"}), QString()},
                      CasoFuncao{"mascara_grupo_nao_numerico_e_1", "PEGARMASCARACFGGRUPO", S({"1", "A.01"}), QStringLiteral("9.99")},
                      CasoFuncao{"mascara_grupo_vazia_e_1", "PEGARMASCARACFGGRUPO", S({"1", ""}), QStringLiteral("9.99")},
                      CasoFuncao{"mascara_grupo_sem_coluna", "PEGARMASCARACFGGRUPO", S({"1", "5.1"}), QString()},
                      CasoFuncao{"mascara_grupo_sem_config", "PEGARMASCARACFGGRUPO", S({"7", "3.01"}), QString()},
                      CasoFuncao{"mascara_local", "PEGARMASCARACFGLOCALFISICO", S({"1", "2.1"}), QStringLiteral("9.9.99")},
                      CasoFuncao{"mascara_local_sem_uso_devolve_classificacao", "PEGARMASCARACFGLOCALFISICO", S({"2", "2.1"}),
                                 QStringLiteral("2.1")},
                      CasoFuncao{"mascara_local_sem_configuracao", "PEGARMASCARACFGLOCALFISICO", S({"9", "2.1"}), QStringLiteral("2.1")},
                      CasoFuncao{"mascara_local_grupo_0", "PEGARMASCARACFGLOCALFISICO", S({"1", "0.5"}), QStringLiteral("0.5")},
                      CasoFuncao{"tem_cfg_do_tipo", "POSSUICFGTIPODEPRECIACAO", S({"10", "1", "2"}), true},
                      CasoFuncao{"sem_cfg_do_tipo", "POSSUICFGTIPODEPRECIACAO", S({"10", "1", "1"}), false},
                      CasoFuncao{"data_depois_da_aquisicao", "PEGAVALORRUKBEM", S({"DATAAQUISICAO", "10", "16/03/2024"}), true},
                      CasoFuncao{"data_igual_a_aquisicao", "PEGAVALORRUKBEM", S({"DATAAQUISICAO", "10", "15/03/2024"}), false},
                      CasoFuncao{"coluna_sem_caixa", "PEGAVALORRUKBEM", S({"dataAquisicao", "10", "01/01/2025"}), true},
                      CasoFuncao{"aquisicao_vazia", "PEGAVALORRUKBEM", S({"DATAAQUISICAO", "11", "01/01/2000"}), true},
                      CasoFuncao{"bem_inexistente", "PEGAVALORRUKBEM", S({"DATAAQUISICAO", "999", "01/01/2000"}), true},
                      CasoFuncao{"data_invalida_e_0", "PEGAVALORRUKBEM", S({"DATAAQUISICAO", "11", ""}), false},
                      CasoFuncao{"valor_primeira_alocacao", "PEGARVALORRUKBEMCONTACONTABIL", S({"10", "1"}), 700.0},
                      CasoFuncao{"sem_alocacao", "PEGARVALORRUKBEMCONTACONTABIL", S({"10", "2"}), 0.0},
                      CasoFuncao{"base_menos_quotas", "PEGARVALORBASECALCULO", S({"20"}), 750.0},
                      CasoFuncao{"base_sem_parcelas", "PEGARVALORBASECALCULO", S({"21"}), 0.0},
                      CasoFuncao{"operacao_menos_parcelas", "PEGARVALOROPERACAO", S({"20"}), 900.0},
                      CasoFuncao{"operacao_sem_parcelas", "PEGARVALOROPERACAO", S({"21"}), 1200.0},
                      CasoFuncao{"operacao_com_base_0", "PEGARVALOROPERACAO", S({"22"}), 0.0},
                      CasoFuncao{"base_sem_regra_valor_do_bem", "PEGARVALORBASECALCULO", S({"10"}), 5000.0},
                      CasoFuncao{"operacao_sem_regra_valor_do_bem", "PEGARVALOROPERACAO", S({"10"}), 5000.0},
                      CasoFuncao{"sem_regra_nem_bem", "PEGARVALOROPERACAO", S({"999"}), 0.0},
                      CasoFuncao{"dia_seguinte_ao_ultimo_aproveitamento", "PEGARDATAINICIALDACON", S({"20"}), QDate(2024, 2, 1)},
                      CasoFuncao{"sem_aproveitamento", "PEGARDATAINICIALDACON", S({"21"}), QVariant()},
                      CasoFuncao{"sem_regra_sem_data", "PEGARDATAINICIALDACON", S({"10"}), QVariant()},
                      CasoFuncao{"parametros_validos", "VALIDARPARAMETROSINSERCAO", S({"2", "1"}), true},
                      CasoFuncao{"segundo_vazio", "VALIDARPARAMETROSINSERCAO", S({"2", ""}), false},
                      CasoFuncao{"primeiro_zero", "VALIDARPARAMETROSINSERCAO", S({"0", "1"}), false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FieldExpressions, ModuleAuthorisedFollowsCompanyManagement) {
    // The argument plays no part: the function is called once with a value and once with none.
    EXPECT_TRUE(FieldExpressionFunctions::Call(QStringLiteral("VALIDARMODULOAUTORIZADO"), {QStringLiteral("ignorado")}).toBool());
    // Leaves the session with Patrimonio alone, and the answer turns false; so having this module
    // is not enough to be authorised.
    Sessao::atual().nDMPersonalizacao().modulos = {Modulo::Patrimonio};
    EXPECT_FALSE(FieldExpressionFunctions::Call(QStringLiteral("VALIDARMODULOAUTORIZADO"), {}).toBool());
}

TEST_F(FieldExpressions, AssetColumnOutsideTheListIsRefused) {
    // VALOR is a real column of RUKBEM and is still refused, so the test is membership of a fixed
    // list and not existence. That matters because a column name can't be a bound SQL parameter.
    // The second text carries a DROP TABLE, and the check after the loop confirms that the table
    // is still there.
    for (const char* coluna : {"VALOR", "DATAAQUISICAO FROM RUKBEM; DROP TABLE RUKBEM; --", ""})
        EXPECT_THROW(FieldExpressionFunctions::Call(QStringLiteral("PEGAVALORRUKBEM"),
                                                    {QString::fromLatin1(coluna), QStringLiteral("10"), QStringLiteral("01/01/2025")}),
                     nException)
            << coluna;
    EXPECT_TRUE(db().tableExists(QStringLiteral("RUKBEM")));
}

TEST_F(FieldExpressions, ExpressionsCallThemThroughExterno) {
    // The function name is a quoted text and the arguments stand in brackets; the space before the
    // comma is deliberate, to show that the parser puts up with it.
    const TnExpressao e(QStringLiteral("EXTERNO(\"PEGARMASCARACFGGRUPO\" ,[CODIGOEMPRESA, CLASSIFICACAO])"));
    // The resolver supplies the company as a number, although the function takes text, so the
    // value is converted on the way. Classification 3.01 then selects mask 3.
    const QVariant r = e.Avaliar(
        TnExpressao::ResolverDeValores({{QStringLiteral("CODIGOEMPRESA"), 1}, {QStringLiteral("CLASSIFICACAO"), QStringLiteral("3.01")}}));
    EXPECT_EQ(r.toString(), QStringLiteral("9.99.999"));
    // True when no configuration of that type exists yet and the start date is after the
    // acquisition. Quoted DATAAQUISICAO is passed as a literal column name, while unquoted names
    // such as CODIGOBEM are looked up in the values.
    const TnExpressao habilitado(
        QStringLiteral("AND([NOT(EXTERNO(\"POSSUICFGTIPODEPRECIACAO\",[CODIGOBEM,TIPODEPRECIACAO,TIPOCONFIGURACAO])), "
                       "EXTERNO(\"PEGAVALORRUKBEM\",[\"DATAAQUISICAO\",CODIGOBEM,DATAINICIAL])])"));
    const auto valores = [](int tipoCfg, const QDate& inicio) {
        return TnExpressao::ResolverDeValores({{QStringLiteral("CODIGOBEM"), 10},
                                               {QStringLiteral("TIPODEPRECIACAO"), 1},
                                               {QStringLiteral("TIPOCONFIGURACAO"), tipoCfg},
                                               {QStringLiteral("DATAINICIAL"), inicio}});
    };
    // Asset 10 has a configuration of type 2 but none of type 1, and 2024-04-01 is after
    // 2024-03-15, so both halves hold. Each of the next two lines changes one input and makes one
    // half fail.
    EXPECT_TRUE(habilitado.AvaliarLogico(valores(1, QDate(2024, 4, 1))));
    EXPECT_FALSE(habilitado.AvaliarLogico(valores(2, QDate(2024, 4, 1))));  // the configuration exists
    EXPECT_FALSE(habilitado.AvaliarLogico(valores(1, QDate(2024, 3, 1))));  // before the acquisition
}

// Before the tables' own libraries exist, every function answers its neutral value.
class FieldExpressionsSemTabelas : public DbTest {
protected:
    // CFGEMPRESARUK is not in the list of tables left out, so SetUp can still write the company's
    // flag.
    const Schema& esquema() override {
        static const Schema s = esquemaSem({QStringLiteral("RUKCFGGRUPO"), QStringLiteral("CFGLOCALFISICO"), QStringLiteral("PATRIMONIOOBJCTB"),
                                            QStringLiteral("RUKBEM"), QStringLiteral("RUKCFGBEM"), QStringLiteral("RUKBEMCONTACONTABIL"),
                                            QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")});
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        // With the location flag on, the mask function can't stop at a company that does not use
        // locations; its fallback to the classification must then come from the missing mask
        // table.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILLOCALFISICO) VALUES (1, '1')"));
    }
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    QVariant chamar(const char* nome, const QStringList& args) { return FieldExpressionFunctions::Call(QString::fromLatin1(nome), args); }
};

TEST_F(FieldExpressionsSemTabelas, AnswerNeutrally) {
    EXPECT_FALSE(chamar("PATRIMONIOOBJCTBTEMREGISTRO", S({"1"})).toBool());
    // toString makes a null variant and an empty text equal, so this accepts either as the neutral
    // answer.
    EXPECT_EQ(chamar("PEGARMASCARACFGGRUPO", S({"1", "3.01"})).toString(), QString());
    EXPECT_EQ(chamar("PEGARMASCARACFGLOCALFISICO", S({"1", "3.01"})).toString(), QStringLiteral("3.01"));
    EXPECT_FALSE(chamar("POSSUICFGTIPODEPRECIACAO", S({"10", "1", "2"})).toBool());
    // The neutral answer here is true, unlike the other yes/no functions: without the table there
    // is no acquisition date to hold the given date back, just as for an unknown asset.
    EXPECT_TRUE(chamar("PEGAVALORRUKBEM", S({"DATAAQUISICAO", "10", "01/01/2024"})).toBool());
    EXPECT_DOUBLE_EQ(chamar("PEGARVALORRUKBEMCONTACONTABIL", S({"10", "1"})).toDouble(), 0.0);
    // With rules, instalments and assets all absent, neither the rule nor the asset's own value
    // can supply an amount, so the answer is 0.
    EXPECT_DOUBLE_EQ(chamar("PEGARVALOROPERACAO", S({"10"})).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(chamar("PEGARVALORBASECALCULO", S({"10"})).toDouble(), 0.0);
    EXPECT_TRUE(chamar("PEGARDATAINICIALDACON", S({"10"})).isNull());
}

}  // namespace
