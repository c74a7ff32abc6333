// Rebuilding the charges of chosen assets from a month: every chosen asset of the company that is not
// merged, all in one transaction, refused when a posted period lies after the month.
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "movements/nRukDPRecalculoEncargo.h"
#include "support/Cadastros.h"
#include "support/SessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Runs the charge rebuild with the real rebuilding service replaced by a stub, so the tests see
// which assets were chosen, from what date, and whether a failed run is undone. SetUp seeds four
// assets and installs the stub; Processar then reaches it through TnRukServicos. The stub logs
// each call in refeitos and also writes to the asset's row, which gives the transaction something
// to roll back. Setting falhar before the run makes the stub throw for that asset.
class Recalculo : public DbSessaoTest {
protected:
    void SetUp() override {
        DbSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
        // company 1: assets 1, 2 and the merged 3; company 2: asset 4
        for (auto [bem, empresa, situacao] : {std::tuple{1, 1, 0}, std::tuple{2, 1, 0}, std::tuple{3, 1, 3}, std::tuple{4, 2, 0}})
            InsertRukBem()
                .SetCodigoBem(bem)
                .SetCodigoEmpresa(empresa)
                .SetNumeroBem(bem)
                .SetDataAquisicao(QDate(2025, 1, 10))
                .SetDataIncorporacao(QDate(2025, 1, 10))
                .SetQuantidade(1)
                .SetValor(1000)
                .SetDescrisao(QStringLiteral("Bem %1").arg(bem))
                .SetSituacao(situacao)
                .ExecSQL();
        TnRukServicos::SetRegerarEncargos([this](qint64 bem, const QDate& data) {
            // Throws before its own write, so what a rollback has to undo is the work done for
            // earlier assets.
            if (bem == falhar)
                throw nException(QStringLiteral("falha simulada"));
            db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET DATASITUACAO = :d WHERE CODIGOBEM = :b"),
                                   {{QStringLiteral("d"), data}, {QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}});
            // Reached only when the update did not throw. The list lives in memory, so a database
            // rollback does not shorten it.
            refeitos << QPair<qint64, QDate>(bem, data);
        });
    }
    void TearDown() override {
        // The stub captures this fixture and is held outside it; left installed, it would point to
        // a destroyed object once the test ends.
        TnRukServicos::SetRegerarEncargos({});
        DbSessaoTest::TearDown();
    }
    void parametros(TnRukDPRecalculoEncargo& p, const QString& bens) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigobem")).SetAsString(bens);
        // The month reaches the stub as its first day, 1 March 2025.
        p.Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("03/2025"));
    }
    QList<QPair<qint64, QDate>> refeitos;
    // No seeded asset has code 0, so by default nothing fails.
    qint64 falhar = 0;
};

TEST_F(Recalculo, RebuildsTheChosenAssetsOfTheCompanyFromTheMonthSkippingMerged) {
    TnRukDPRecalculoEncargo p;
    parametros(p, QStringLiteral("1-4"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    // Of the range 1-4, asset 3 drops out as merged and 4 as another company's. The list also
    // fixes the order, 1 before 2.
    const QList<QPair<qint64, QDate>> esperado = {{1, QDate(2025, 3, 1)}, {2, QDate(2025, 3, 1)}};
    EXPECT_EQ(refeitos, esperado);
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Bens recalculados: 2")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Operação concluída!")));
}

TEST_F(Recalculo, OnlyMergedAssetsChosenRebuildsNothingAndStillReportsSuccess) {
    TnRukDPRecalculoEncargo p;
    parametros(p, QStringLiteral("3"));
    // An empty outcome counts as success, with a count of 0 rather than an error.
    ASSERT_TRUE(p.Processar());
    EXPECT_TRUE(refeitos.isEmpty());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Bens recalculados: 0")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Operação concluída!")));
}

TEST_F(Recalculo, AFailingAssetUndoesTheWholeRunAndNamesTheAsset) {
    falhar = 2;
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPRecalculoEncargo p;
    // Asset 1 is updated before asset 2 throws, so the equal snapshots show that its new
    // DATASITUACAO was rolled back. The semicolon form lists single codes, unlike the range used
    // above.
    parametros(p, QStringLiteral("1;2"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Erro ao regerar encargos para o bem 2:falha simulada")))
        << p.TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Recalculo, AFaultAtAnyWriteLeavesNothingAndIsOneErrorLine) {
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    refeitos.clear();
                    TnRukDPRecalculoEncargo p;
                    parametros(p, QStringLiteral("1-4"));
                    const bool ok = p.Processar();
                    if (!ok) {
                        // The error may be reported only once, not again at each level that passes
                        // it on.
                        EXPECT_EQ(p.TextoMensagens().count(QStringLiteral("[ERRO]")), 1) << p.TextoMensagens().toStdString();
                    }
                    // True tells varrer that the run noticed the failure.
                    return !ok;
                }).passou());
}

TEST_F(Recalculo, PostedPeriodAfterTheMonthRefusesBeforeAnyRebuild) {
    // April 2025 lies after the starting month of March, which is enough to refuse the run. The
    // empty refeitos shows that the check comes before the first rebuild.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                                          "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
                           {{QStringLiteral("i"), QDate(2025, 4, 1)},
                            {QStringLiteral("f"), QDate(2025, 4, 30)},
                            {QStringLiteral("h"), QDateTime(QDate(2025, 5, 1), QTime(8, 0))}});
    TnRukDPRecalculoEncargo p;
    parametros(p, QStringLiteral("1"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!")));
    EXPECT_TRUE(refeitos.isEmpty());
}

TEST_F(Recalculo, ASelectionThatIsNotCodesIsRefused) {
    TnRukDPRecalculoEncargo p;
    // Neither a code, a range nor a list, so it must be turned down before any asset is rebuilt.
    parametros(p, QStringLiteral("1) OR (1=1"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(refeitos.isEmpty());
}

}  // namespace
