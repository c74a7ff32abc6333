// The PIS/COFINS credits query on a small company checked by hand (March 2025): a summary row per
// rule with its totals, the instalments under it, the filters and the CST texts.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "reports/RazaoFixture.h"
#include "gridqueries/nRukDPConsultaCreditosDACON.h"

#include <gtest/gtest.h>

namespace {

// SetUp stores three assets with one credit rule each: assets 1 and 3 share rule 2, asset 2 has
// rule 6. rodar runs the query, which fills a summary per rule and a detail row per asset, and
// linhas reads either of the two datasets.
class ConsultaCreditosDACON : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        bem(1, dia(10, 1), 1200);
        alocacao(11, 1, Plano{1, 100, 10, 7}, dia(10, 1), 1200);
        bem(2, dia(1, 3), 600);
        alocacao(21, 2, Plano{2, 200, 20, 8}, dia(1, 3), 600);
        bem(3, dia(1, 3), 240);
        alocacao(31, 3, Plano{1, 100, 10, 7}, dia(1, 3), 240);
        // The operation value of 1300 and the base of 1200 differ so that the balance shows which
        // one it starts from: 1200 - 300 = 900, where the operation value would give 1000.
        regra(1, 2, 1300, 1200);
        // Three instalments of 100 fall in January, February and March. The March row shows a
        // quota of 100, the total of 300 and three instalments taken.
        for (int m : {1, 2, 3})
            parcela(1, 1, m, QDate(2025, m, 1), 100, 1.65, 7.60, 1, 50);
        regra(2, 6, 600, 600);
        parcela(2, 2, 1, dia(1, 3), 10, 0.17, 0.76, 51, 51);
        regra(3, 2, 240, 240);
        parcela(3, 1, 1, dia(1, 3), 20, 0.33, 1.52, 1, 50);
    }
    // The sequence is fixed at 1 here and in parcela, which is what ties an instalment to its
    // rule. An asset can therefore have just one rule in these tests.
    void regra(qint64 bem, int tipo, double operacao, double base) {
        sql(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, VALOROPERACAO, BASECALCULO) "
                           "VALUES (:b, 1, :t, :d, :o, :c)"),
            {{QStringLiteral("b"), bem},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("d"), dia(1, 1)},
             {QStringLiteral("o"), operacao},
             {QStringLiteral("c"), base}});
    }
    void parcela(qint64 bem, int estab, int numero, const QDate& periodo, double quota, double pis, double cofins, int cstPis, int cstCofins) {
        sql(QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS, VALORCOFINS, "
                           "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:b, 1, :e, :n, :p, :q, :pis, :cof, :cp, :cc)"),
            {{QStringLiteral("b"), bem},
             {QStringLiteral("e"), estab},
             {QStringLiteral("n"), numero},
             {QStringLiteral("p"), periodo},
             {QStringLiteral("q"), quota},
             {QStringLiteral("pis"), pis},
             {QStringLiteral("cof"), cofins},
             {QStringLiteral("cp"), cstPis},
             {QStringLiteral("cc"), cstCofins}});
    }
    bool rodar(TnRukDPConsultaCreditosDACON& p, const QString& periodo = QStringLiteral("03/2025"),
               const QList<QPair<QString, QString>>& extras = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pPeriodo")).SetAsString(periodo);
        // Typed after the company and the period, so that an extra replaces an earlier value of
        // the same parameter.
        for (const auto& [alias, valor] : extras)
            p.Param(alias).Digitar(valor);
        return p.Processar();
    }
    // "rule description value quota total balance base pis cofins" per row.
    static QStringList linhas(TnClientDataSet& r) {
        QStringList out;
        const auto n = [&](const char* c) { return QString::number(r.FieldByName(QString::fromLatin1(c)).AsFloat(), 'f', 2); };
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(r.FieldByName(QStringLiteral("TipoDaconCredito")).AsInteger())
                       .arg(r.FieldByName(QStringLiteral("Descricao")).AsString(), n("Valor"), n("QuotaMensal"), n("TotalApropriado"),
                            n("SaldoApropriar"), n("BaseCalculo"), n("CreditoPIS"), n("CreditoCofins"));
        return out;
    }
};

// Rule 2 adds up assets 1 and 3: value 1300 + 240 = 1540, quota 100 + 20 = 120, total 300 + 20 =
// 320, balance 900 + 220 = 1120, PIS 1.65 + 0.33 = 1.98 and COFINS 7.60 + 1.52 = 9.12. Rule 6 has
// asset 2 alone, so its summary repeats the detail's figures.
TEST_F(ConsultaCreditosDACON, ResumoPorRegraComAsParcelasDebaixo) {
    TnRukDPConsultaCreditosDACON p;
    ASSERT_TRUE(rodar(p)) << p.TextoMensagens().toStdString();
    EXPECT_EQ(linhas(p.cdsDados()), (QStringList{QStringLiteral("2 Regra 1/12 Avos 1540.00 120.00 320.00 1120.00 1440.00 1.98 9.12"),
                                                 QStringLiteral("6 Depreciação 600.00 10.00 10.00 590.00 600.00 0.17 0.76")}));
    p.cdsDados().First();
    EXPECT_EQ(p.cdsDados().FieldByName(QStringLiteral("TipoItemGrid")).AsInteger(), 1);
    // The balance is the base less the appropriated total, whatever the operation's value.
    EXPECT_EQ(linhas(p.cdsDadosDetalhe()), (QStringList{QStringLiteral("2 Bem 1 1300.00 100.00 300.00 900.00 1200.00 1.65 7.60"),
                                                        QStringLiteral("2 Bem 3 240.00 20.00 20.00 220.00 240.00 0.33 1.52"),
                                                        QStringLiteral("6 Bem 2 600.00 10.00 10.00 590.00 600.00 0.17 0.76")}));
    TnClientDataSet& d = p.cdsDadosDetalhe();
    d.First();
    EXPECT_EQ(d.FieldByName(QStringLiteral("ParcelasApropriadas")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(d.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), 100);
    // The code is stored as the number 1 and displayed with two digits.
    EXPECT_EQ(d.FieldByName(QStringLiteral("CSTPIS")).DisplayText(), QStringLiteral("01"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CSTCOFINS")).DisplayText(), QStringLiteral("50"));
    TnNivelDetalhe* nivel = p.Gerente().Detalhe(QStringLiteral("ViewnDatasourceDetalhe"));
    ASSERT_NE(nivel, nullptr);
    // The level is keyed by rule: key 2 brings assets 1 and 3, key 6 only asset 2.
    EXPECT_EQ(p.Gerente().LinhasDetalhe(*nivel, {2}).size(), 2);
    EXPECT_EQ(p.Gerente().LinhasDetalhe(*nivel, {6}).size(), 1);
    // The grid's sum runs over the summary rows: 1.98 + 0.17 = 2.15.
    EXPECT_DOUBLE_EQ(p.Gerente().Soma(QStringLiteral("CreditoPIS")), 2.15);
}

// The last instalment is from March, so April has none. That is a successful run with no rows, not
// a refusal, and the rules themselves do not appear without an instalment.
TEST_F(ConsultaCreditosDACON, MesSemCreditosDeixaAsDuasGradesVazias) {
    TnRukDPConsultaCreditosDACON p;
    ASSERT_TRUE(rodar(p, QStringLiteral("04/2025"))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.cdsDados().IsEmpty());
    EXPECT_TRUE(p.cdsDadosDetalhe().IsEmpty());
}

// One filter typed on top of company 1 and March 2025, with the detail rows that must remain, in
// order. The name becomes the test's suffix, so it must be unique and limited to letters, digits
// and underscores.
struct Filtro {
    const char* nome;
    const char* alias;
    const char* valor;
    QStringList bens;  // "rule asset" of the detail rows
};

class ConsultaCreditosDACONFiltro : public ConsultaCreditosDACON, public ::testing::WithParamInterface<Filtro> {};

// The detail rows are compared rather than the summary because they show which assets a filter let
// through; the summary would only show changed sums.
TEST_P(ConsultaCreditosDACONFiltro, FiltraAsParcelas) {
    const Filtro& f = GetParam();
    TnRukDPConsultaCreditosDACON p;
    ASSERT_TRUE(rodar(p, QStringLiteral("03/2025"), {{QString::fromLatin1(f.alias), QString::fromLatin1(f.valor)}}))
        << p.TextoMensagens().toStdString();
    QStringList bens;
    TnClientDataSet& d = p.cdsDadosDetalhe();
    for (d.First(); !d.Eof(); d.Next())
        bens << QStringLiteral("%1 %2")
                    .arg(d.FieldByName(QStringLiteral("TipoDaconCredito")).AsInteger())
                    .arg(qint64(d.FieldByName(QStringLiteral("CodigoBem")).AsFloat()));
    EXPECT_EQ(bens, f.bens);
}

// One CST parameter serves both taxes: 50 stands only in the COFINS code of assets 1 and 3 and
// still finds them, while asset 2 has 51 in both codes. Account 100 belongs to assets 1 and 3,
// establishment 2 to asset 2.
INSTANTIATE_TEST_SUITE_P(Filtros, ConsultaCreditosDACONFiltro,
                         ::testing::Values(Filtro{"Conta", "pContaCtb", "100", {"2 1", "2 3"}}, Filtro{"Filial", "pCodigoEstab", "2", {"6 2"}},
                                           Filtro{"Regra", "pTipoDaconCredito", "6", {"6 2"}},
                                           Filtro{"CstCofins", "pCSTPISCOFINS", "50", {"2 1", "2 3"}},
                                           Filtro{"CstPis", "pCSTPISCOFINS", "51", {"6 2"}}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A selection that is not a list of codes stops the run, names its parameter and leaves the detail
// empty. The period is tried on a second query, so its message cannot come from the first refusal.
TEST_F(ConsultaCreditosDACON, RecusaSelecaoInvalida) {
    TnRukDPConsultaCreditosDACON p;
    EXPECT_FALSE(rodar(p, QStringLiteral("03/2025"), {{QStringLiteral("pCSTPISCOFINS"), QStringLiteral("50 or 1=1")}}));
    EXPECT_EQ(p.AliasErro(), QStringLiteral("pCSTPISCOFINS"));
    EXPECT_TRUE(p.cdsDadosDetalhe().IsEmpty());
    TnRukDPConsultaCreditosDACON q;
    EXPECT_FALSE(rodar(q, QStringLiteral("maio")));
    EXPECT_TRUE(q.TextoMensagens().contains(QStringLiteral("'maio' não é uma data válida."))) << q.TextoMensagens().toStdString();
}

}  // namespace
