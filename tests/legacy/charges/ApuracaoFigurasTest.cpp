// Figures checked by hand, stored month by month through the company's monthly computation: a rate
// period and a partial write-off, the last month of an item, several periods in that month and an
// account without a charge limit.
#include "legacy/charges/ApuracaoFixture.h"

#include <gtest/gtest.h>

namespace {

// Tests that run the computation for company 1 in 2026 and compare the stored rows with
// hand-worked figures. With the item below, a whole month costs 10000 × 20 % / 12 = 166.67, the
// base of the figures expected here.
class ApuracaoFiguras : public ApuracaoTest {
protected:
    // The base SetUp has to run first: exercicio only updates the company's settings row, and an
    // UPDATE that matches no row changes nothing and raises no error.
    void SetUp() override {
        ApuracaoTest::SetUp();
        exercicio(1, QDate(2026, 1, 1), QDate(2026, 12, 31));
    }
    // Runs January up to the given month in ascending order, because a later month depends on the
    // charges stored for the earlier ones. The argument must stay within 1 to 12, as a thirteenth
    // month gives an invalid QDate.
    void apurar(int meses) {
        for (int m = 1; m <= meses; ++m)
            apurarMes(1, QDate(2026, m, 1));
    }
    // Company 1, code 10 and the 20 % rate come from the defaults of Item, so the tests can look
    // the rows up under item 10.
    static Item item(const QDate& aquisicao, double acumulado = 0, int conta = 1101) {
        Item i;
        i.aquisicao = aquisicao;
        i.valor = 10000;
        i.quantidade = 10;
        i.acumulado = acumulado;
        i.conta = conta;
        return i;
    }
};

TEST_F(ApuracaoFiguras, ARatePeriodIsChargedForItsDaysAndAWriteOffFromTheNextDay) {
    itemRow(item(QDate(2026, 1, 15)));
    percentual(1, 10, QDate(2026, 3, 1), QDate(2026, 3, 15), 30);
    // Writes off 4 of 10 units and 4000 of 10000, the same share by quantity and by value. The
    // 6000 left costs 100.00 a month, while the day of the write-off itself is still charged on
    // the full value.
    baixa(1, 10, 1, QDate(2026, 4, 10), 4000, 4, 1);
    apurar(4);
    // 166.67 × 17 / 31; a whole month; 250.00 × 15 / 31 and 166.67 × 16 / 31; 166.67 × 10 / 30 and 100.00 × 20 / 30.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, QDate(2026, 1, 15), QDate(2026, 1, 31), 1101, 91.40},
                                                                       {0, QDate(2026, 2, 1), QDate(2026, 2, 28), 1101, 166.67},
                                                                       {0, QDate(2026, 3, 1), QDate(2026, 3, 15), 1101, 120.97},
                                                                       {0, QDate(2026, 3, 16), QDate(2026, 3, 31), 1101, 86.02},
                                                                       {0, QDate(2026, 4, 1), QDate(2026, 4, 10), 1101, 55.56},
                                                                       {0, QDate(2026, 4, 11), QDate(2026, 4, 30), 1101, 66.67}}));
}

TEST_F(ApuracaoFiguras, TheLastMonthTakesWhatIsLeftAndNothingFollows) {
    // 20 % from 20/03/2021: fully depreciated on 20/03/2026, with 9,600.00 carried.
    itemRow(item(QDate(2021, 3, 20), 9600));
    // April is run as well, although the item ended in March, to prove that a later run adds no
    // row.
    apurar(4);
    // January and February bring the accumulated charge to 9600 + 333.34 = 9933.34. March
    // therefore takes the remaining 66.66, not the 107.53 that its 20 days would cost.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, QDate(2026, 1, 1), QDate(2026, 1, 31), 1101, 166.67},
                                                                       {0, QDate(2026, 2, 1), QDate(2026, 2, 28), 1101, 166.67},
                                                                       {0, QDate(2026, 3, 1), QDate(2026, 3, 20), 1101, 66.66}}));
}

TEST_F(ApuracaoFiguras, InTheLastMonthEveryPeriodEndsAtTheDateAndTheyAddUpToItsDays) {
    // Nothing carried and a rate period on the 1st to the 10th: the 20 days are 166.67 × 20 / 31 = 107.53,
    // not the 20 days for the first period and 10 more for the second.
    itemRow(item(QDate(2021, 3, 20)));
    // The rate equals the item's own, so the period only splits March into two rows and leaves the
    // monthly charge at 166.67.
    percentual(1, 10, QDate(2026, 3, 1), QDate(2026, 3, 10), 20);
    apurarMes(1, QDate(2026, 3, 1));
    const std::vector<Linha> marco = encargos(QStringLiteral("CTB"), 10);
    // Stops the test here if the split is missing, since the next lines index both rows.
    ASSERT_EQ(marco.size(), 2u);
    EXPECT_EQ(marco[0].final_, QDate(2026, 3, 10));
    EXPECT_EQ(marco[1].final_, QDate(2026, 3, 20));
    // Ten days alone round to 53.76, and two such halves make 107.52. The total for the 20 days
    // must still be 107.53, so the periods may not lose a cent by being rounded separately.
    EXPECT_EQ(centavos(QStringLiteral("CTB"), 10, QDate(2026, 3, 1)), 10753);
}

TEST_F(ApuracaoFiguras, AnAccountWithoutALimitIsChargedInFull) {
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOENCARGO) "
                       "VALUES (1, 1105, '1.1.05', 'SEM LIMITE', 0)"));
    // The account was inserted by direct SQL after SetUp had refreshed the account control, so it
    // is refreshed again before the computation needs 1105.
    ControleContaCtb().Refresh();
    itemRow(item(QDate(2025, 6, 1), 0, 1105));
    apurar(2);
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, QDate(2026, 1, 1), QDate(2026, 1, 31), 1105, 166.67},
                                                                       {0, QDate(2026, 2, 1), QDate(2026, 2, 28), 1105, 166.67}}));
    // The item computation alone, as the write-off calls it with the account's empty limit.
    TnDMPowerParam* p = qobject_cast<TnDMPowerParam*>(CriarDM(QStringLiteral("TnRukDPApurarEncObjRuk"), nullptr, QStringLiteral("Apuracao")));
    // qobject_cast gives null if the created object is of another type, and the assertion ends the
    // test before the pointer is used.
    ASSERT_NE(p, nullptr);
    p->LimparParamsINI();
    // Asks for March of this one item without storing it. The accumulated 333.34 is the two months
    // computed above, 2 × 166.67, and no parameter for a limit is set.
    for (const auto& [alias, valor] : std::initializer_list<std::pair<const char*, const char*>>{{"pIndividual", "1"},
                                                                                                 {"pGravarEncargo", "0"},
                                                                                                 {"pCodigoEmpresa", "1"},
                                                                                                 {"pDataInicial", "01/03/2026"},
                                                                                                 {"pDataFinal", "31/03/2026"},
                                                                                                 {"pCodigoPatrimonioObjCtb", "10"},
                                                                                                 {"pContaCtb", "1105"},
                                                                                                 {"pValorPatrimonio", "10000"},
                                                                                                 {"pQuantidade", "10"},
                                                                                                 {"pPercentEncargo", "20"},
                                                                                                 {"pDataAquisicao", "01/06/2025"},
                                                                                                 {"pValorEncargoTotal", "333.34"}})
        p->Param(QString::fromLatin1(alias)).SetAsString(QString::fromLatin1(valor));
    p->Executar();
    TnClientDataSet& ds = *p->DataSetAs<TnClientDataSet>(QStringLiteral("cdsEncargo"));
    ASSERT_EQ(ds.RecordCount(), 1);
    // The charge has to come back already rounded to cents: an unrounded 166.666… would fail this
    // comparison.
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Encargo")).AsFloat(), 166.67);
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10).size(), 2u);  // computed only
}

}  // namespace
