// The demonstration company: what a newcomer needs to register an asset, loaded once however often
// the loader runs.
#include "SuiteFixture.h"

#include "base/CargaDemo.h"
#include "core/Exceptions.h"
#include "launcher/app/Demo.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

namespace {

// Runs the demo loader on an empty or nearly empty database and looks at what it leaves behind.
// The tests compare snapshots of the database around a second run to show that it changes nothing,
// sweep faults over the writes, and check that no transaction stays open. The last two tests
// register a step of their own, which the loader calls with the company, the year and the
// connection for as long as the registrar object lives.
class DemoTest : public SuiteTest {};

TEST_F(DemoTest, LoadsACompanyReadyForAssetsAndASecondRunAddsNothing) {
    CarregarEmpresaDemo(db());
    EXPECT_EQ(contar(QStringLiteral("EMPRESA")), 1);
    EXPECT_EQ(contar(QStringLiteral("ESTAB")), 2);
    EXPECT_EQ(contar(QStringLiteral("CENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO = '2'")), 3);
    EXPECT_EQ(contar(QStringLiteral("PESSOA")), 2);
    // Counts checked with GE are lower limits, so the demo may gain rows there; those checked with
    // EQ are fixed, and a new demo row in such a table needs a change here.
    EXPECT_GE(contar(QStringLiteral("HISTORICOCTB")), 1);
    EXPECT_GE(contar(QStringLiteral("CODIGOCST"), QStringLiteral("TIPOCST = 'E'")), 1);
    EXPECT_GE(contar(QStringLiteral("CDMODELOSPED")), 1);
    EXPECT_EQ(contar(QStringLiteral("CFGPLANOESPEC")), 1);
    EXPECT_EQ(contar(QStringLiteral("CFGCENTROCUSTO")), 1);
    EXPECT_GE(contar(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB = '1' AND TIPOCONTA = '2' AND TAXAENCARGO > 0")), 3);

    // The loader opens the current calendar year, so the expected dates come from the clock and
    // not from constants.
    const int ano = QDate::currentDate().year();
    for (int estab : {1, 2}) {
        EXPECT_TRUE(ControleEstab().AsBoolean(1, estab, QStringLiteral("UsaContabilidade")));
        EXPECT_EQ(ControleEstab().AsDateTime(1, estab, QStringLiteral("DataInicialExerc")).date(), QDate(ano, 1, 1));
        EXPECT_EQ(ControleEstab().AsDateTime(1, estab, QStringLiteral("DataFinalExerc")).date(), QDate(ano, 12, 31));
    }
    EXPECT_TRUE(ControleEstab().AsBoolean(1, 1, QStringLiteral("UTILCENTROCUSTO")));
    EXPECT_TRUE(ControleEstab().AsBoolean(1, 1, QStringLiteral("UTILLOCALFISICO")));
    // Establishment 2 has cost centres switched off, so the demo shows both values of the setting.
    EXPECT_FALSE(ControleEstab().AsBoolean(1, 2, QStringLiteral("UTILCENTROCUSTO")));
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 10, QStringLiteral("TaxaEncargo")), 10.0);  // furniture
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 11, QStringLiteral("TaxaEncargo")), 20.0);  // vehicles
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 12, QStringLiteral("TaxaEncargo")), 20.0);  // computers
    EXPECT_EQ(ControleContaCtb().AsString(1, 20, QStringLiteral("DescrConta")),
              QStringLiteral("(-) Depreciação Acumulada de Móveis e Utensílios"));

    // The snapshot is taken after the settings have been read and just before the second load, so
    // a difference can only come from that load.
    const Snapshot primeira = Snapshot::tomar(db());
    CarregarEmpresaDemo(db());
    EXPECT_TRUE(semMudanca(primeira, Snapshot::tomar(db())));
    EXPECT_FALSE(db().InTransaction());
}

// `demo` is one transaction: a fault at any of its writes leaves an empty database.
TEST_F(DemoTest, AFaultAtAnyWriteLeavesNothing) {
    // The loader is handed over as a function so that the sweep can run it repeatedly on the
    // connection it chooses. The single company counted at the end shows that a complete load went
    // through as well.
    const auto r = varrer(db(), [](Connection& c) { CarregarEmpresaDemo(c); });
    EXPECT_TRUE(r.passou());
    EXPECT_EQ(contar(QStringLiteral("EMPRESA")), 1);
}

TEST_F(DemoTest, CompanyIsFoundByItsNameAndTakesTheNextFreeCodeBesideOthers) {
    // Code 1 is taken by a company with another name, so the demo must go to code 2 and leave
    // company 1 without establishments. The second load has to find company 2 by its name, or it
    // would add a third.
    sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Cliente Real')"));
    CarregarEmpresaDemo(db());
    EXPECT_EQ(contar(QStringLiteral("ESTAB"), QStringLiteral("CODIGOEMPRESA = 1")), 0);
    EXPECT_EQ(contar(QStringLiteral("ESTAB"), QStringLiteral("CODIGOEMPRESA = 2")), 2);
    const Snapshot primeira = Snapshot::tomar(db());
    CarregarEmpresaDemo(db());
    EXPECT_TRUE(semMudanca(primeira, Snapshot::tomar(db())));
}

TEST_F(DemoTest, LeavesTheSessionConnectionAsItFoundIt) {
    // The loader works on the connection it is given. With none in the session beforehand, one
    // left there afterwards would show up as a pointer that is not null.
    Sessao::atual().setConexao(nullptr);
    CarregarEmpresaDemo(db());
    EXPECT_EQ(Sessao::atual().conexao(), nullptr);
}

// A subsystem's own demo rows: its step runs inside the loader's transaction with the demo company,
// counts toward "wrote anything", and runs no more once its registrar (its library) is gone.
TEST_F(DemoTest, ASubsystemsStepJoinsTheLoadUntilItsRegistrarGoes) {
    int chamadas = 0, empresa = 0, ano = 0;
    bool emTransacao = false;
    {
        // The lambda writes to the locals by reference, so they are declared outside the block and
        // outlive the registrar. The end of the block ends the registration.
        const RegistroCargaDemo passo(QStringLiteral("teste"), [&](const CargaDemo::Contexto& ctx) {
            ++chamadas;
            empresa = ctx.empresa;
            ano = ctx.ano;
            emTransacao = ctx.conexao.InTransaction();
            const SqlParams p{{QStringLiteral("pEmpresa"), ctx.empresa}};
            // The step has to be repeatable by itself: it runs on every load, so it looks for its
            // own row first. It returns 0 when there is nothing to add and 1 for the row it
            // writes.
            if (ctx.conexao.PegarTemRegistro(QStringLiteral("HISTORICOCTB"), {},
                                             QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOHISTCTB = 99"), p))
                return 0;
            ctx.conexao.ExecutarSQLDireto(
                QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (:pEmpresa, 99, 'Passo')"), p);
            return 1;
        });
        EXPECT_TRUE(CarregarEmpresaDemo(db()));
        EXPECT_EQ(empresa, 1);
        EXPECT_EQ(ano, QDate::currentDate().year());
        EXPECT_TRUE(emTransacao);
        EXPECT_EQ(contar(QStringLiteral("HISTORICOCTB"), QStringLiteral("CODIGOHISTCTB = 99")), 1);
        // The step is called again but finds row 99 and returns 0, and the demo adds nothing
        // either, so the load reports false.
        EXPECT_FALSE(CarregarEmpresaDemo(db()));
    }
    CarregarEmpresaDemo(db());
    // There were three loads but only two calls: the third came after the registrar was gone.
    EXPECT_EQ(chamadas, 2);
}

TEST_F(DemoTest, AFailingStepLeavesNothing) {
    // The exception must leave the loader unchanged in type, and the company row must go with the
    // rest of the transaction.
    const RegistroCargaDemo passo(QStringLiteral("falha"),
                                  [](const CargaDemo::Contexto&) -> int { throw nException(QStringLiteral("Passo recusado")); });
    EXPECT_THROW(CarregarEmpresaDemo(db()), nException);
    EXPECT_EQ(contar(QStringLiteral("EMPRESA")), 0);
    EXPECT_FALSE(db().InTransaction());
}

}  // namespace
