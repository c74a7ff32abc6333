// The CIAP reference update: refused for a company that was never converted; otherwise each CIAP
// entry naming a converted item of the older model names the asset made from it.
#include "base/RukServicos.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "movements/nRukDPAtualizarCIAP.h"
#include "process/PowerParam.h"
#include "support/Varredura.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

// The process p is a member, so it outlives rodar: tests read its messages after a run, and a
// second run in the same test reuses the same object.
class AtualizarCIAP : public EmpresaSessaoTest {
protected:
    void exec(const char* sql) { db().ExecutarSQLDireto(QString::fromUtf8(sql)); }
    // CIAP entry key → the asset it names (0: none).
    QMap<qint64, qint64> referencias() {
        QMap<qint64, qint64> m;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOBEM, CODIGOBEM FROM LCTOBEM ORDER BY CHAVELCTOBEM"));
        // A NULL CODIGOBEM converts to 0. The map is keyed by CHAVELCTOBEM alone, so test entries
        // need distinct keys even across companies, or a later row would replace an earlier one.
        for (const QVariantList& r : ds->rows())
            m.insert(r[0].toLongLong(), r[1].toLongLong());
        return m;
    }
    // Only the company is set; the return value is the process's own success flag, and the
    // messages stay in p.
    bool rodar(int empresa) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(empresa);
        return p.Processar();
    }
    TnRukDPAtualizarCIAP p;
};

TEST_F(AtualizarCIAP, CIAPEntriesOfConvertedItemsNameTheirAssets) {
    // Company 1: items 500 and 501 became assets 70 and 71; item 502 was not converted. Company 2
    // also has an item 500, converted into asset 80, which company 1's update leaves alone.
    exec(
        "INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, DATA, CODIGOBEM) "
        "VALUES (1, 1, 1, 500, '2024-01-01', 70), (2, 1, 2, 501, '2024-01-01', 71), (3, 2, 1, 500, '2024-01-01', 80)");
    // Five entries cover the outcomes: two converted items in different establishments, an item
    // without history, an entry with no item at all, and another company's entry.
    exec(
        "INSERT INTO LCTOBEM (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM, DESCRBEM, CODIGOPATRIMONIOOBJCTB) VALUES "
        "(1, 1, 1, 'Torno', 500), (1, 2, 2, 'Prensa', 501), (1, 1, 3, 'Serra', 502), (1, 1, 4, 'Mesa', NULL), (2, 1, 5, 'Torno', 500)");
    ASSERT_TRUE(rodar(1)) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("[OK] Atualização efetuada com sucesso!")));
    // Entry 1 names item 500 and gets 70, not company 2's 80, so the lookup matches the company as
    // well as the item. Entry 5 stays at 0 although its item has a history row, because its
    // company was not the one updated.
    const QMap<qint64, qint64> esperado{{1, 70}, {2, 71}, {3, 0}, {4, 0}, {5, 0}};
    EXPECT_EQ(referencias(), esperado);
    // Running it again changes nothing.
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(rodar(1));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(AtualizarCIAP, AFaultAtAnyWriteLeavesEveryReferenceAsItWas) {
    exec(
        "INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, DATA, CODIGOBEM) "
        "VALUES (1, 1, 1, 500, '2024-01-01', 70), (2, 1, 2, 501, '2024-01-01', 71)");
    exec(
        "INSERT INTO LCTOBEM (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM, DESCRBEM, CODIGOPATRIMONIOOBJCTB) VALUES "
        "(1, 1, 1, 'Torno', 500), (1, 2, 2, 'Prensa', 501)");
    // Two convertible entries give the sweep more than one reference to lose, so a half-done
    // update would show.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    const bool ok = rodar(1);
                    if (!ok) {
                        // Exactly one error per failed run. Since p is reused, this would also
                        // fail if messages of an earlier run piled up in it.
                        EXPECT_EQ(p.TextoMensagens().count(QStringLiteral("[ERRO]")), 1) << p.TextoMensagens().toStdString();
                    }
                    return !ok;
                }).passou());
}

TEST_F(AtualizarCIAP, ACompanyWithoutConversionHistoryIsRefusedBeforeAnythingRuns) {
    // The history table is deliberately not empty: its one row is for company 2, so the check has
    // to look at the company and not merely at whether any conversion exists.
    exec(
        "INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, DATA, CODIGOBEM) "
        "VALUES (1, 2, 1, 500, '2024-01-01', 80)");
    // Item 500 matches that history row by number, so an update that ignored the company would
    // change this entry and the snapshot comparison would catch it.
    exec("INSERT INTO LCTOBEM (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM, DESCRBEM, CODIGOPATRIMONIOOBJCTB) VALUES (1, 1, 1, 'Torno', 500)");
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(rodar(1));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("[ERRO] A empresa selecionada não foi convertida!")))
        << p.TextoMensagens().toStdString();
    EXPECT_FALSE(p.TextoMensagens().contains(QStringLiteral("sucesso")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(AtualizarCIAP, MenuEntriesAndParameter) {
    TnActionList acoes;
    // Two modules are passed and two actions come back, alike in category, caption and index.
    p.GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 2);
    for (int i = 0; i < 2; ++i) {
        // As "\115" would be an octal escape for the letter M, the backslash has to stay doubled.
        EXPECT_EQ(acoes.at(i).category, QStringLiteral("05 Utilitários\\115 CIAP"));
        EXPECT_EQ(acoes.at(i).caption, QStringLiteral("Atualização Referência Bens no CIAP - Fiscal/Patrimonial"));
        EXPECT_EQ(acoes.at(i).index, 100);
    }
    EXPECT_EQ(p.nkxPowerParam()->caption, QStringLiteral("Atualização da Referência dos Bens no CIAP - Fiscal - Patrimonial"));
    const TnkxParamItem& empresa = p.Param(QStringLiteral("pCodigoEmpresa"));
    EXPECT_TRUE(empresa.requerido);
    EXPECT_EQ(empresa.hint, QStringLiteral("Informe a empresa a atualizar, a mesma já deve estar convertida"));
    EXPECT_TRUE(p.MsgTreeExibir());
}

}  // namespace
