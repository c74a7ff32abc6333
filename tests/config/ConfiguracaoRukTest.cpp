// The configuration cache of the base package over CFGEMPRESARUK: a company without a row, the
// check after the configuration screen, the reload, and the settings object.
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "support/DbFixture.h"
#include "support/TabelasProvisorias.h"

namespace {

// Checks the shared configuration cache and the settings object against CFGEMPRESARUK rows written
// straight to the table, so that a remembered value can be told from one read again. The object
// behind ControleRuk() holds one selected company; SetCodigoEmpresa changes it, and
// AtualizarConfiguracaoRuk makes later reads see the table's current contents. Both objects are
// reached through global functions and would carry over between tests, so the fixture clears or
// destroys them around every test. The last fixture repeats the check on a schema without the
// table.
class ConfiguracaoRuk : public DbTest {
protected:
    // The base fixture runs first because the session borrows its connection, and the cache is
    // cleared last so that its next read goes through that connection.
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        ControleRuk().Limpar();
    }
    // Reverse order of SetUp: the shared objects and the session let go of the connection before
    // the base fixture takes the database down.
    void TearDown() override {
        ControleRuk().Limpar();
        ControleConfiguracaoRukDestroy();
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // Flags are all '1' and both numeric codes are 2, the opposite of what a company without a row
    // reports for them, so a default cannot pass for a stored value. Only the company and the two
    // dates vary.
    void gravar(int empresa, const QVariant& inicio, const QVariant& fim) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, USACONTROLEGRUPO, "
                                              "USACONTROLECHAPEIRA, USACONTROLEGARANTIA, USANUMERACAOAUTO, UTILCENTROCUSTO, UTILLOCALFISICO, "
                                              "DEPRECIACAORETROATIVA, ALTERARBSCALCULOVLOPERACAO, TIPOCONTABILIZACAO, CONTROLEENCARGO) "
                                              "VALUES (:e, :i, :f, '1', '1', '1', '1', '1', '1', '1', '1', 2, '2')"),
                               {{QStringLiteral("e"), empresa}, {QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}});
    }
};

TEST_F(ConfiguracaoRuk, CompanyWithoutARowReadsAsNothingInUse) {
    TnUtilCFGRuk& cfg = ControleRuk();
    cfg.SetCodigoEmpresa(5);
    EXPECT_EQ(cfg.CodigoEmpresa(), 5);
    EXPECT_FALSE(cfg.Configurado());
    EXPECT_FALSE(cfg.UsaCentroCusto());
    EXPECT_FALSE(cfg.UsaLocalFisico());
    EXPECT_FALSE(cfg.UsaControleGrupo());
    EXPECT_FALSE(cfg.UsaControleChapeira());
    EXPECT_FALSE(cfg.UsaNumeracaoAuto());
    // Numeric settings fall back to a code, not to zero. Type 1 goes with ContabilizaItem being
    // false; the stored type 2 in the next test makes it true.
    EXPECT_EQ(cfg.TipoContabilizacao(), 1);
    EXPECT_FALSE(cfg.ContabilizaItem());
    EXPECT_EQ(cfg.TipoContabilizacaoDacon(), 2);
    EXPECT_EQ(cfg.ControleEncargo(), 1);
    EXPECT_FALSE(cfg.DataInicialExerc().isValid());
    // Reading by column name has no default: a missing row gives a null variant.
    EXPECT_TRUE(cfg.Valor(QStringLiteral("UTILCENTROCUSTO")).isNull());
    EXPECT_FALSE(ChecarConfiguracaoRuk(5));
}

TEST_F(ConfiguracaoRuk, RowIsReadOncePerCompanyUntilRefreshed) {
    gravar(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    TnUtilCFGRuk& cfg = ControleRuk();
    cfg.SetCodigoEmpresa(1);
    EXPECT_TRUE(cfg.Configurado());
    EXPECT_TRUE(cfg.UsaCentroCusto());
    EXPECT_TRUE(cfg.UsaLocalFisico());
    EXPECT_TRUE(cfg.UsaControleGrupo());
    EXPECT_TRUE(cfg.UsaControleChapeira());
    EXPECT_TRUE(cfg.UsaControleGarantia());
    EXPECT_TRUE(cfg.UsaNumeracaoAuto());
    EXPECT_TRUE(cfg.ContabilizaItem());
    EXPECT_EQ(cfg.ControleEncargo(), 2);
    EXPECT_EQ(cfg.DataInicialExerc(), QDate(2024, 1, 1));
    EXPECT_EQ(cfg.DataFinalExerc(), QDate(2024, 12, 31));
    // The column name is found whatever its case.
    EXPECT_EQ(cfg.Valor(QStringLiteral("usacontrolegrupo")).toString(), QStringLiteral("1"));

    db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1"));
    cfg.SetCodigoEmpresa(1);
    EXPECT_TRUE(cfg.UsaCentroCusto());  // the cache
    // The refresh keeps company 1 selected, so the next read needs no new SetCodigoEmpresa.
    AtualizarConfiguracaoRuk();
    EXPECT_FALSE(cfg.UsaCentroCusto());
    cfg.SetCodigoEmpresa(2);
    EXPECT_FALSE(cfg.Configurado());
}

TEST_F(ConfiguracaoRuk, ConfiguredMeansARowWithBothFiscalYearDates) {
    gravar(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    gravar(2, QDate(2024, 1, 1), QVariant());
    EXPECT_TRUE(ChecarConfiguracaoRuk(1));
    EXPECT_FALSE(ChecarConfiguracaoRuk(2));
    EXPECT_EQ(ControleRuk().CodigoEmpresa(), 2);  // the check points the shared cache at the company
    // Code 0, which has no row here, counts as not configured.
    EXPECT_FALSE(ChecarConfiguracaoRuk(0));
}

TEST_F(ConfiguracaoRuk, SettingsObjectReadsItsOwnCompany) {
    gravar(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    TnRukControleConfiguracao& c = ControleConfiguracaoRuk();
    c.SetCodigoEmpresa(1);
    ControleRuk().SetCodigoEmpresa(3);  // another reader elsewhere does not move it
    EXPECT_TRUE(c.PermiteDepreciacaoRetroativa());
    EXPECT_TRUE(c.PermiteAlterarValorOperacao());
    db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET DEPRECIACAORETROATIVA = '0' WHERE CODIGOEMPRESA = 1"));
    // One refresh reaches the settings object too, although it keeps its own company.
    AtualizarConfiguracaoRuk();
    EXPECT_FALSE(c.PermiteDepreciacaoRetroativa());
    ControleConfiguracaoRukDestroy();
    EXPECT_EQ(ControleConfiguracaoRuk().CodigoEmpresa(), 0);  // a fresh one
}

TEST_F(ConfiguracaoRuk, ClientIntegrationIsOffUnlessTurnedOn) {
    EXPECT_FALSE(EhOstrel());
    SetEhOstrel(true);
    EXPECT_TRUE(EhOstrel());
    SetEhOstrel(false);
    EXPECT_FALSE(EhOstrel());
}

// Without the configuration library's table no company is configured.
class ConfiguracaoRukSemTabela : public ConfiguracaoRuk {
protected:
    // Returned by reference, so the schema is static and outlives the call.
    const Schema& esquema() override {
        static const Schema s = esquemaSem({QStringLiteral("CFGEMPRESARUK")});
        return s;
    }
};

TEST_F(ConfiguracaoRukSemTabela, NoCompanyIsConfigured) {
    EXPECT_FALSE(ChecarConfiguracaoRuk(1));
    // The check above left company 1 selected; reading a flag without the table gives false, not
    // an error.
    EXPECT_FALSE(ControleRuk().UsaCentroCusto());
}

}  // namespace
