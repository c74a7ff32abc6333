// The charges query on a small company checked by hand (March 2025): the month's charges of each
// view totalled up the chart, the accounts under cost centres, refusals.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "reports/RazaoFixture.h"
#include "gridqueries/nRukDPConsultaEncargos.h"

#include <gtest/gtest.h>

namespace {

// Loads a small set of charges for two assets, runs the charges query on them and compares its
// rows, flattened to text, with totals worked out by hand. SetUp writes the chart parents and the
// charge rows, rodar fills the parameters and processes, and linhas turns the result into
// comparable strings. The parameterised suites repeat this for each view and for each refused
// value. Related accounts come in a second data set, which stays empty unless the listing is by
// cost centre.
class ConsultaEncargos : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // Accounts 1 and 12 are the parents that the totals climb to. The charges below sit on
        // accounts 100 and 200, listed as 1.2.1 and 1.2.2.
        sql(QStringLiteral(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, 1, '1', 'Ativo', '1')"));
        sql(QStringLiteral(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, 12, '1.2', 'Imobilizado', '1')"));
        bem(1, dia(1, 1), 1200);
        bem(2, dia(1, 1), 600);
        const Plano p1{1, 100, 10, 7};
        encargo(1, p1, dia(31, 3), 10, 1);
        encargo(2, Plano{2, 200, 20, 8}, dia(31, 3), 5, 1);
        // Asset 2 is charged on both accounts but stays in cost centre 20 and location 8, so a
        // total by centre or location joins 5 and 1.5 while a total by account keeps them apart.
        encargo(2, Plano{1, 100, 20, 8}, dia(31, 3), 1.5, 1);
        // The last two arguments put this charge and the next in the other two views; the 8 and
        // the 7 must not leak into the fiscal totals.
        encargo(1, p1, dia(31, 3), 8, 1, 2, 1);
        encargo(1, p1, dia(31, 3), 7, 1, 3, 2);
        // Another month and another charge type stay out.
        encargo(1, p1, dia(28, 2), 99, 1);
        encargo(1, p1, dia(31, 3), 50, 2);
    }
    // The extras go in after the defaults, so a case can replace the company or the period as well
    // as add a filter. The result is returned unchecked because the refusal cases need it to be
    // false.
    bool rodar(TnRukDPConsultaEncargos& p, const QList<QPair<QString, QString>>& extras = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pPeriodo")).SetAsString(QStringLiteral("03/2025"));
        for (const auto& [alias, valor] : extras)
            p.Param(alias).Digitar(valor);
        return p.Processar();
    }
    // "<S or -> code classification total" per chart row.
    static QStringList linhas(TnRukDPConsultaEncargos& p) {
        QStringList out;
        TnClientDataSet& r = p.cdsDados();
        // Walks the query's own cursor and leaves it at the end.
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.FieldByName(QStringLiteral("TipoConta")).AsString().isEmpty() ? QStringLiteral("-") : QStringLiteral("S"))
                       .arg(qint64(r.FieldByName(QStringLiteral("CodigoAlocacao")).AsFloat()))
                       .arg(r.FieldByName(QStringLiteral("Classificacao")).AsString())
                       .arg(r.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
        return out;
    }
};

// One view: the value typed into pTipoDepreciacao, the two codes the process must derive from it,
// and the rows expected in chart order.
struct Visao {
    const char* nome;
    const char* tipo;
    int depreciacao, configuracao;
    QStringList esperado;
};

class ConsultaEncargosVisao : public ConsultaEncargos, public ::testing::WithParamInterface<Visao> {};

// pTipoEncargo is left alone, which lists by account.
TEST_P(ConsultaEncargosVisao, TotaisPorContaSobemOPlano) {
    const Visao& v = GetParam();
    TnRukDPConsultaEncargos p;
    ASSERT_TRUE(rodar(p, {{QStringLiteral("pTipoDepreciacao"), QString::fromLatin1(v.tipo)}})) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.TipoDepreciacao(), v.depreciacao);
    EXPECT_EQ(p.TipoConfiguracao(), v.configuracao);
    EXPECT_EQ(linhas(p), v.esperado);
    EXPECT_TRUE(p.cdsContas().IsEmpty());
}

// Fiscal: account 100 gets 10 + 1.5 = 11.50 and account 200 gets 5.00, so 12 and 1 above them both
// show 16.50. The other two views have one charge each, so the same value repeats up the chart and
// account 200 has no row.
INSTANTIATE_TEST_SUITE_P(
    Visoes, ConsultaEncargosVisao,
    ::testing::Values(Visao{"Fiscal", "0", 0, 1, {"S 1 1 16.50", "S 12 1.2 16.50", "- 100 1.2.1 11.50", "- 200 1.2.2 5.00"}},
                      Visao{"Societario", "1", 1, 1, {"S 1 1 8.00", "S 12 1.2 8.00", "- 100 1.2.1 8.00"}},
                      Visao{"ValorJusto", "2", 1, 2, {"S 1 1 7.00", "S 12 1.2 7.00", "- 100 1.2.1 7.00"}}),
    [](const auto& i) { return std::string(i.param.nome); });

// Type 2 lists by cost centre, with no chart parents above the rows.
TEST_F(ConsultaEncargos, CentroCustoComContasRelacionadas) {
    TnRukDPConsultaEncargos p;
    ASSERT_TRUE(rodar(p, {{QStringLiteral("pTipoEncargo"), QStringLiteral("2")}, {QStringLiteral("pRelacionarConta"), QStringLiteral("1")}}))
        << p.TextoMensagens().toStdString();
    // Centre 20 adds both charges of asset 2: 5 + 1.5 = 6.50.
    EXPECT_EQ(linhas(p), (QStringList{QStringLiteral("- 10 01 10.00"), QStringLiteral("- 20 02 6.50")}));
    QStringList contas;
    TnClientDataSet& c = p.cdsContas();
    for (c.First(); !c.Eof(); c.Next())
        contas << QStringLiteral("%1 %2 %3 %4")
                      .arg(qint64(c.FieldByName(QStringLiteral("CODIGOALOCACAO")).AsFloat()))
                      .arg(qint64(c.FieldByName(QStringLiteral("CONTACTB")).AsFloat()))
                      .arg(c.FieldByName(QStringLiteral("DESCRICAOALOCACAO")).AsString())
                      .arg(c.FieldByName(QStringLiteral("VALOR")).AsFloat(), 0, 'f', 2);
    // Sorted here so that the test does not depend on the order of the related accounts.
    contas.sort();
    EXPECT_EQ(contas, (QStringList{QStringLiteral("10 100 Máquinas 10.00"), QStringLiteral("20 100 Máquinas 1.50"),
                                   QStringLiteral("20 200 Veículos 5.00")}));
    // The accounts of cost centre 20 sit under its row.
    TnNivelDetalhe* nivel = p.Gerente().Detalhe(QStringLiteral("ViewnDSConta"));
    // Must stop the test here, as the next line dereferences the pointer.
    ASSERT_NE(nivel, nullptr);
    EXPECT_EQ(p.Gerente().LinhasDetalhe(*nivel, {20.0, QStringLiteral("02"), 2}).size(), 2);
}

// Asking for related accounts has no effect when the listing is already by account. Establishment
// 2 holds just the charge of 5, so the parents drop from 16.50 to 5.00.
TEST_F(ConsultaEncargos, PorContaNaoRelacionaContas) {
    TnRukDPConsultaEncargos p;
    ASSERT_TRUE(rodar(p, {{QStringLiteral("pRelacionarConta"), QStringLiteral("1")}, {QStringLiteral("pCodigoEstab"), QStringLiteral("2")}}))
        << p.TextoMensagens().toStdString();
    EXPECT_EQ(linhas(p), (QStringList{QStringLiteral("S 1 1 5.00"), QStringLiteral("S 12 1.2 5.00"), QStringLiteral("- 200 1.2.2 5.00")}));
    EXPECT_TRUE(p.cdsContas().IsEmpty());
}

TEST_F(ConsultaEncargos, LocalFisicoFiltrado) {
    TnRukDPConsultaEncargos p;
    ASSERT_TRUE(rodar(p, {{QStringLiteral("pTipoEncargo"), QStringLiteral("3")},
                          {QStringLiteral("pCodigoLocalFisico"), QStringLiteral("8")},
                          {QStringLiteral("pRelacionarConta"), QStringLiteral("0")}}))
        << p.TextoMensagens().toStdString();
    // Location 8 takes charges from both establishments, 5 + 1.5; the 10 in location 7 is filtered
    // out.
    EXPECT_EQ(linhas(p), QStringList{QStringLiteral("- 8 1.2 6.50")});
    EXPECT_TRUE(p.cdsContas().IsEmpty());
}

// One bad value and the parameter it is typed into; the same alias must come back from AliasErro.
struct Recusa {
    const char* nome;
    const char* alias;
    const char* valor;
};

class ConsultaEncargosRecusa : public ConsultaEncargos, public ::testing::WithParamInterface<Recusa> {};

// A single parameter is wrong while the others keep rodar's valid defaults, so the reported alias
// can only be due to that value.
TEST_P(ConsultaEncargosRecusa, RecusaSemListar) {
    const Recusa& c = GetParam();
    TnRukDPConsultaEncargos p;
    EXPECT_FALSE(rodar(p, {{QString::fromLatin1(c.alias), QString::fromLatin1(c.valor)}}));
    EXPECT_EQ(p.AliasErro(), QString::fromLatin1(c.alias)) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.cdsDados().IsEmpty());
}

// Type 4 lies past the types 2 and 3 used above, and the period has a month 31. The establishment
// and account cases hold text that is not a code.
INSTANTIATE_TEST_SUITE_P(Parametros, ConsultaEncargosRecusa,
                         ::testing::Values(Recusa{"Tipo", "pTipoEncargo", "4"}, Recusa{"Visao", "pTipoDepreciacao", "x"},
                                           Recusa{"Empresa", "pCodigoEmpresa", "0"}, Recusa{"Periodo", "pPeriodo", "31/31/2025"},
                                           Recusa{"Filial", "pCodigoEstab", "1); DELETE FROM RUKBEM; --"}, Recusa{"Conta", "pContaCtb", "abc"}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
