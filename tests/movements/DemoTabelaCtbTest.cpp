// The demonstration company carries posting rules for its fixed-asset accounts.
#include "movements/TabelaCtbFixture.h"
#include "launcher/app/Demo.h"
#include "support/Snapshot.h"

namespace {

// Loads the demonstration company into the test database and checks the posting rules it brings,
// then loads it a second time to see that nothing moves. The company code is looked up by name,
// and the checks read the tables through the fixture's helpers.
class DemoTabelaCtb : public TabelaCtbTest {};

TEST_F(DemoTabelaCtb, ContasDoImobilizadoTemEncargoNosDoisLivrosESegundaCargaNaoMudaNada) {
    CarregarEmpresaDemo(db());
    const int e = db().PegarValorCampo(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NOMEEMPRESA = :n"),
                                       {{QStringLiteral("n"), QStringLiteral("Empresa Demonstração Ltda")}})
                      .toInt();
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB")), 5);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKTABELACTB"), QStringLiteral("DESCRISAO"), QStringLiteral("CONTACTB = 10")).toString(),
              QStringLiteral("Móveis e Utensílios"));
    // Account 10 has one pair for LF over VLRENC and another for LS over VLRENCSOC, the signs 1
    // and -1 cancelling out in each.
    EXPECT_EQ(linhas(e, 10), (QStringList{QStringLiteral("1:LF:1:VLRENC"), QStringLiteral("2:LF:-1:VLRENC"), QStringLiteral("3:LS:1:VLRENCSOC"),
                                          QStringLiteral("4:LS:-1:VLRENCSOC")}));
    // Every table's accounts are in the company's chart, and every table is fixed-asset.
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTO"),
                     QStringLiteral("NOT EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = "
                                    "RUKTABELACTBLCTO.CODIGOEMPRESA AND P.CONTACTB = RUKTABELACTBLCTO.CONTACTBLCTO)")),
              0);
    // Counting violations gives 0 on an empty table too, so this relies on the count of 5 above.
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"),
                     QStringLiteral("NOT EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = "
                                    "RUKTABELACTB.CODIGOEMPRESA AND P.CONTACTB = RUKTABELACTB.CONTACTB AND P.CONTAIMOB = '1')")),
              0);
    // Taken after the first load, so only the second can cause a difference.
    const Snapshot antes = Snapshot::tomar(db());
    CarregarEmpresaDemo(db());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(dialogos.perguntas().empty());
}

}  // namespace
