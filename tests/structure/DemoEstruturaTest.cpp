// The demonstration company gets the module's configuration, a location chart and groups when the
// libraries that own them are loaded; loading it twice adds nothing.
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "launcher/app/Demo.h"
#include "support/SessaoFixture.h"

namespace {

// ControleRuk is reached through a free function and is not part of the fixture, so it is cleared
// on both sides of a test to keep one company's configuration from leaking into the next.
class DemoEstrutura : public DbSessaoTest {
protected:
    void SetUp() override {
        DbSessaoTest::SetUp();
        ControleRuk().Limpar();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        DbSessaoTest::TearDown();
    }
};

TEST_F(DemoEstrutura, ConfigurationChartAndGroupsOnceOnly) {
    // Both passes expect the same counts, so a second load that inserted again would fail, for
    // instance with 12 locations instead of 6.
    for (int vez = 0; vez < 2; ++vez) {
        CarregarEmpresaDemo(db());
        EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK")), 1);
        EXPECT_EQ(contar(QStringLiteral("CFGLOCALFISICO")), 1);
        EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 6);
        EXPECT_EQ(contar(QStringLiteral("RUKCFGGRUPO")), 1);
        EXPECT_EQ(contar(QStringLiteral("RUKGRUPO")), 4);
    }
    // The company code is read back from the table instead of being assumed, then its
    // configuration is checked before ControleRuk is asked about locations.
    const int empresa = db().PegarValorCampo(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), {}).toInt();
    EXPECT_TRUE(ChecarConfiguracaoRuk(empresa));
    EXPECT_TRUE(ControleRuk().UsaLocalFisico());
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("CLASSIFLOCALFISICO"), QStringLiteral("DESCRLOCALFISICO = :d"),
                                   {{QStringLiteral("d"), QStringLiteral("Almoxarifado")}})
                  .toString(),
              QStringLiteral("1.01.002"));
}

}  // namespace
