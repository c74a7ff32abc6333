// The company settings the older model reads by name through the establishment settings.
#include "base/ConfiguracaoRuk.h"
#include "legacy/charges/PatrimonioFixture.h"

namespace {

using ConfiguracaoEstabRuk = PatrimonioTest;

// Company 1 must give the same answers under establishments 0, 1 and 5, so the establishment
// argument may not change the result. The setting names are written in mixed and in upper case,
// which holds the lookup to ignoring case.
TEST_F(ConfiguracaoEstabRuk, SettingsOfTheCompanyWhateverTheEstablishment) {
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE CFGEMPRESARUK SET TIPOCONTABILIZACAO = 2, INICIOUTILCENTROCUSTO = :pD WHERE CODIGOEMPRESA = 1"),
        {{QStringLiteral("pD"), QDate(2024, 4, 1)}});
    // Comes after the direct UPDATE so that the reads below see the new values.
    AtualizarConfiguracaoRuk();
    for (int estab : {0, 1, 5}) {
        SCOPED_TRACE(estab);
        EXPECT_EQ(ControleEstab().AsInteger(1, estab, QStringLiteral("ControleEncargo")), 1);
        EXPECT_EQ(ControleEstab().AsInteger(1, estab, QStringLiteral("TIPOCONTABILIZACAO")), 2);
        EXPECT_EQ(ControleEstab().AsDate(1, estab, QStringLiteral("InicioUtilCentroCusto")), QDate(2024, 4, 1));
        EXPECT_FALSE(ControleEstab().AsDate(1, estab, QStringLiteral("InicioUtilLocalFisico")).isValid());
    }
    // A company without a row: nothing configured.
    EXPECT_EQ(ControleEstab().AsInteger(2, 0, QStringLiteral("CONTROLEENCARGO")), 1);
    // Company 1 gave 2 here; 1 is the default for a company without a row.
    EXPECT_EQ(ControleEstab().AsInteger(2, 0, QStringLiteral("TIPOCONTABILIZACAO")), 1);
    EXPECT_FALSE(ControleEstab().AsDate(2, 0, QStringLiteral("INICIOUTILCENTROCUSTO")).isValid());
}

}  // namespace
