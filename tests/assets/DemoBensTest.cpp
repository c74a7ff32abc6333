// The demonstration company gets a few assets with their allocations through the registers; loading
// it twice adds nothing.
#include "base/ConfiguracaoRuk.h"
#include "launcher/app/Demo.h"
#include "support/SessaoFixture.h"

namespace {

class DemoBens : public DbSessaoTest {
protected:
    void SetUp() override {
        DbSessaoTest::SetUp();
        // ControleRuk() is reached without the fixture's db(), so it is cleared on both sides of
        // each test to keep state from carrying over into the next.
        ControleRuk().Limpar();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        DbSessaoTest::TearDown();
    }
};

TEST_F(DemoBens, AssetsAndAllocationsOnceOnlyAndAllocatedInFull) {
    // The same totals are expected after both passes: the first shows that the rows are created,
    // the second that loading again leaves them alone.
    for (int vez = 0; vez < 2; ++vez) {
        CarregarEmpresaDemo(db());
        EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 3);
        EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), 5);
    }
    // Both loads must finish without putting a question to the user.
    EXPECT_TRUE(dialogos.perguntas().empty());
    // Every asset is allocated in full, on its acquisition date, to establishment 1 with cost
    // centre and location.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"),
                     QStringLiteral("VALOR <> (SELECT SUM(A.VALOR) FROM RUKBEMCONTACONTABIL A WHERE A.CODIGOBEM = RUKBEM.CODIGOBEM "
                                    "AND A.DATAINICIAL = RUKBEM.DATAAQUISICAO)")),
              0);
    // Matching 5 here, the table's full row count checked above, means no allocation misses any of
    // these conditions.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"),
                     QStringLiteral("CODIGOESTAB = 1 AND CODIGOCENTROCUSTO IS NOT NULL AND CODIGOLOCALFISICO IS NOT NULL "
                                    "AND VALORSOCIETARIO = VALOR")),
              5);
    // Counts offending rows, so zero is the passing result.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOGRUPO IS NULL OR DATAINCORPORACAO <> DATAAQUISICAO")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CONTACTB = 11")), 1);
}

TEST_F(DemoBens, AssetsComeConfiguredWithTheirSchedules) {
    CarregarEmpresaDemo(db());
    CarregarEmpresaDemo(db());
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("TIPODEPRECIACAO = 1")), 3);
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("TIPODEPRECIACAO = 2")), 1);
    // An asset without a single schedule row would be counted here.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM NOT IN (SELECT CODIGOBEM FROM RUKENCCONTACONTABIL)")), 0);
    // The computers: 9,000.00 over 36 months on two allocations.
    const QVariant soma = db().PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("SUM(VALOR), COUNT(*)"),
                                               QStringLiteral("TIPODEPRECIACAO = 2"));
    // The two aggregates come back as one list, sum first and count second. The tolerance is below
    // one cent, so a cent lost in rounding the instalments would fail.
    EXPECT_NEAR(soma.toList().value(0).toDouble(), 9000, 0.001);
    // 36 months times 2 allocations gives 72 rows; schedules duplicated by the second load would
    // give 144.
    EXPECT_EQ(soma.toList().value(1).toInt(), 72);
}

}  // namespace
