// The establishment settings and the account attributes by name, and the analytic accounts under a
// synthetic one as a selection.
#include "SuiteFixture.h"

#include "core/Exceptions.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "launcher/app/Demo.h"
#include "suite/PegarContasAnaliticas.h"

#include <set>

namespace {

// Checks the readers of establishment settings and account attributes, and the builder of account
// selections, against rows that the tests write by plain SQL. ControlesTest puts one establishment
// (7/3) and one account (7/120) in the database, and its tests then ask for columns by name in
// mixed case. The two readers keep what they have read until Refresh, so a test that changes a row
// by SQL sees the new value only after that call. AnaliticasTest works on the demo company
// instead: it compares the selection text with a fixed one, then runs it as a filter and compares
// the accounts found with a separate walk over the chart.
class ControlesTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (7, 'Sete')"));
        // The year runs from April to March, so a reader that fell back on the calendar year would
        // be noticed. One flag is stored as '1' and another as '0', which gives the false case a
        // real row and not just the default of a missing one.
        sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL, USACONTABILIDADE, "
                           "DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, UTILLOCALFISICO) "
                           "VALUES (7, 3, 'Loja Três', :pApelido, '12.345.678/0003-90', '1', :pInicio, :pFim, '1', '0')"),
            {{QStringLiteral("pApelido"), QStringLiteral("Três Poços")},
             {QStringLiteral("pInicio"), QDate(2024, 4, 1)},
             {QStringLiteral("pFim"), QDate(2025, 3, 31)}});
        // The numbers differ from one another (type 1, rate 20, limit 80, TIPOCONTA '2'), so an
        // attribute read from the wrong column cannot pass by chance.
        sql(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, TIPOENCARGO, "
                           "TAXAENCARGO, LIMITEENCARGO) VALUES (7, 120, '1.2.03.002', :pDescr, '2', '1', 1, 20, 80)"),
            {{QStringLiteral("pDescr"), QStringLiteral("Veículos")}});
    }
};

struct ValorCase {
    const char* nome;
    const char* configuracao;
    int empresa;
    int estab;
    // The type held here chooses the reader method under test. A case for a missing value must
    // therefore hold a typed null such as QDate() or QString(); a QVariant with no type would go
    // to the text branch.
    QVariant esperado;  // bool, date or text
};
// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const ValorCase& c, std::ostream* os) { *os << c.nome; }

class ControleEstabTest : public ControlesTest, public ::testing::WithParamInterface<ValorCase> {};

TEST_P(ControleEstabTest, GivesTheStoredValueOrAClearDefault) {
    const ValorCase& c = GetParam();
    const QString nome = QString::fromUtf8(c.configuracao);
    TnDMControleEstab& ce = ControleEstab();
    // A null QDate inside a QVariant still reports QMetaType::QDate, so the cases without an
    // establishment reach the date branch too.
    switch (c.esperado.typeId()) {
    case QMetaType::Bool: EXPECT_EQ(ce.AsBoolean(c.empresa, c.estab, nome), c.esperado.toBool()); break;
    case QMetaType::QDate:
        EXPECT_EQ(ce.AsDateTime(c.empresa, c.estab, nome).date(), c.esperado.toDate());
        // Comparing the date part alone would accept a value with no date but with a time; the
        // default has to be a wholly null QDateTime.
        if (c.esperado.toDate().isNull()) {
            EXPECT_TRUE(ce.AsDateTime(c.empresa, c.estab, nome).isNull());
        }
        break;
    // QString compares null and empty as equal, so the case without an establishment accepts
    // either of them.
    default: EXPECT_EQ(ce.AsString(c.empresa, c.estab, nome), c.esperado.toString());
    }
}

// Establishment 4 and company 8 have no row, so those cases expect false, a null date or empty
// text and no exception. The case names become part of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ControleEstabTest,
                         ::testing::Values(ValorCase{"usa_contabilidade", "UsaContabilidade", 7, 3, true},
                                           ValorCase{"centro_custo", "UTILCENTROCUSTO", 7, 3, true},
                                           ValorCase{"local_fisico_minusculas", "utillocalfisico", 7, 3, false},
                                           ValorCase{"inicio_exercicio", "DataInicialExerc", 7, 3, QDate(2024, 4, 1)},
                                           ValorCase{"fim_exercicio", "DATAFINALEXERC", 7, 3, QDate(2025, 3, 31)},
                                           ValorCase{"apelido", "ApelidoEstab", 7, 3, QStringLiteral("Três Poços")},
                                           ValorCase{"cnpj", "INSCRFEDERAL", 7, 3, QStringLiteral("12.345.678/0003-90")},
                                           ValorCase{"sem_estab_logico", "UsaContabilidade", 7, 4, false},
                                           ValorCase{"sem_estab_data", "DataInicialExerc", 7, 4, QDate()},
                                           ValorCase{"sem_estab_texto", "ApelidoEstab", 7, 4, QString()},
                                           ValorCase{"sem_empresa", "UTILCENTROCUSTO", 8, 3, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The order of the steps is the test: the first read fills the cache, the UPDATE goes past it, the
// second read still gives true, and only the read after Refresh gives false. An unknown name
// raises, unlike a missing row, which gives a default.
TEST_F(ControlesTest, EstabSettingsAreCachedUntilRefreshAndUnknownNamesRaise) {
    EXPECT_TRUE(ControleEstab().AsBoolean(7, 3, QStringLiteral("UtilCentroCusto")));
    sql(QStringLiteral("UPDATE ESTAB SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 7"));
    EXPECT_TRUE(ControleEstab().AsBoolean(7, 3, QStringLiteral("UtilCentroCusto")));
    ControleEstab().Refresh();
    EXPECT_FALSE(ControleEstab().AsBoolean(7, 3, QStringLiteral("UtilCentroCusto")));
    EXPECT_THROW(ControleEstab().AsBoolean(7, 3, QStringLiteral("NaoExiste")), nException);
}

TEST_F(ControlesTest, EstabSettingsOfOtherModulesComeFromTheirReaders) {
    // The name is registered in upper case and asked for in mixed case. Company 7 with
    // establishment 0 gives 7 * 10 + 0 = 70, which shows that both arguments arrive, and in the
    // right order.
    TnDMControleEstab::RegistrarConfiguracao(QStringLiteral("CONTROLEENCARGO"),
                                             [](Connection&, int empresa, int estab) { return QVariant(empresa * 10 + estab); });
    EXPECT_EQ(ControleEstab().AsInteger(7, 0, QStringLiteral("ControleEncargo")), 70);
    // Registration is static and not tied to the fixture, so without this removal the name would
    // still be known to later tests in the same process.
    TnDMControleEstab::RemoverConfiguracao(QStringLiteral("CONTROLEENCARGO"));
    // The 70 read above may still be held, so the cache is emptied before the name is expected to
    // be unknown.
    ControleEstab().Refresh();
    EXPECT_THROW(ControleEstab().AsInteger(7, 0, QStringLiteral("ControleEncargo")), nException);
}

TEST_F(ControlesTest, AccountAttributesGiveStoredValuesAndZeroOrEmptyForAMissingAccount) {
    TnDMControleContaCtb& cc = ControleContaCtb();
    EXPECT_DOUBLE_EQ(cc.AsFloat(7, 120, QStringLiteral("TaxaEncargo")), 20.0);
    EXPECT_DOUBLE_EQ(cc.AsFloat(7, 120, QStringLiteral("LIMITEENCARGO")), 80.0);
    EXPECT_EQ(cc.AsInteger(7, 120, QStringLiteral("TipoEncargo")), 1);
    // The column is written as the text '2' and read here as a number; ContaImob below is also a
    // flag but is read as text.
    EXPECT_EQ(cc.AsInteger(7, 120, QStringLiteral("tipoconta")), 2);
    EXPECT_EQ(cc.AsString(7, 120, QStringLiteral("ContaImob")), QStringLiteral("1"));
    EXPECT_EQ(cc.AsString(7, 120, QStringLiteral("ClassifConta")), QStringLiteral("1.2.03.002"));
    EXPECT_EQ(cc.AsString(7, 120, QStringLiteral("DescrConta")), QStringLiteral("Veículos"));
    EXPECT_TRUE(cc.Existe(7, 120));

    EXPECT_FALSE(cc.Existe(7, 121));
    EXPECT_DOUBLE_EQ(cc.AsFloat(7, 121, QStringLiteral("TaxaEncargo")), 0.0);
    // Account 120 exists in company 7 only, so a zero here shows that the company is part of the
    // key.
    EXPECT_EQ(cc.AsInteger(8, 120, QStringLiteral("TipoEncargo")), 0);
    EXPECT_EQ(cc.AsString(7, 121, QStringLiteral("DescrConta")), QString());
    // The account exists, so the exception comes from the name: a misspelt attribute must not pass
    // for a zero.
    EXPECT_THROW(cc.AsFloat(7, 120, QStringLiteral("Saldo")), nException);

    // The statement needs no WHERE because the fixture holds a single account. The rate reads 20
    // until Refresh and 25 after it.
    sql(QStringLiteral("UPDATE PLANOESPEC SET TAXAENCARGO = 25"));
    EXPECT_DOUBLE_EQ(cc.AsFloat(7, 120, QStringLiteral("TaxaEncargo")), 20.0);
    cc.Refresh();
    EXPECT_DOUBLE_EQ(cc.AsFloat(7, 120, QStringLiteral("TaxaEncargo")), 25.0);
}

// --- analytic accounts under a synthetic one, on the demo chart with one more fixed-asset account
// whose code (16) leaves a gap after 14: 15 is a synthetic account of another branch.
struct AnaliticasCase {
    const char* nome;
    qint64 conta;
    // Runs of codes are written "first-last" and joined by ';', and a code alone stands by itself:
    // "10-14;16".
    const char* selecao;
};
void PrintTo(const AnaliticasCase& c, std::ostream* os) { *os << c.nome; }

class AnaliticasTest : public SuiteTest, public ::testing::WithParamInterface<AnaliticasCase> {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        // The demo chart goes in first, because the extra account belongs to its company 1 and
        // hangs under its classification 1.2.03.
        CarregarEmpresaDemo(db());
        sql(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) "
                           "VALUES (1, 16, '1.2.03.006', 'Instalações', '2', '1')"));
    }
    // The analytic accounts whose classification lies under the account's, read plainly.
    std::set<qint64> descendentes(qint64 conta) {
        const QString classif = db().PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA"),
                                                     QStringLiteral("CODIGOEMPRESA = 1 AND CONTACTB = :pConta"),
                                                     {{QStringLiteral("pConta"), conta}})
                                    .toString();
        std::set<qint64> r;
        const auto ds = db().ExecutarSQL(QStringLiteral("SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"));
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->Value(1).toString().startsWith(classif + u'.') && ds->Value(2).toString() != u"1")
                r.insert(ds->Value(0).toLongLong());
        return r;
    }
};

TEST_P(AnaliticasTest, SelectionPicksExactlyTheAnalyticAccountsUnderIt) {
    const AnaliticasCase& c = GetParam();
    const QString selecao = PegarContasAnaliticas(1, c.conta);
    EXPECT_EQ(selecao, QString::fromUtf8(c.selecao));
    // The filter text is joined straight onto a finished WHERE condition, so FilterInterval has to
    // supply its own leading connective.
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1")
                                     + FilterInterval(QStringLiteral("CONTACTB"), selecao));
    std::set<qint64> lidas;
    for (ds->First(); !ds->Eof(); ds->Next())
        lidas.insert(ds->Value(0).toLongLong());
    std::set<qint64> esperadas = descendentes(c.conta);
    // Account 999 is not in the chart, so both sets stay empty although the selection text is
    // "999"; only an account that exists is added to the expected set.
    if (esperadas.empty()
        && db().PegarTemRegistro(QStringLiteral("PLANOESPEC"), {}, QStringLiteral("CODIGOEMPRESA = 1 AND CONTACTB = :p"),
                                 {{QStringLiteral("p"), c.conta}}))
        esperadas.insert(c.conta);  // an analytic account is its own selection
    EXPECT_EQ(lidas, esperadas);
}

// For account 3 the codes are 10 to 14 and 16. Writing them as 10-16 would also take in 15, a
// synthetic account of another branch, so the run has to break there.
INSTANTIATE_TEST_SUITE_P(Casos, AnaliticasTest,
                         ::testing::Values(AnaliticasCase{"imobilizado_com_lacuna", 3, "10-14;16"},
                                           AnaliticasCase{"ativo_inteiro", 1, "10-14;16;20-24"},
                                           AnaliticasCase{"depreciacao_acumulada", 4, "20-24"}, AnaliticasCase{"despesas", 8, "30-31"},
                                           AnaliticasCase{"analitica", 11, "11"}, AnaliticasCase{"fora_do_plano", 999, "999"}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
