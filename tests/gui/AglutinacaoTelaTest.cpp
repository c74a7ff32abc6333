// The merge screens offscreen: the merge's parameters with its grid of sources, filled through the
// "Incluir Bem" dialog and saved with "Gravar", and the two-grid form of the merged-assets query.
#include "base/RukServicos.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"
#include "gui/grid/nRukFMConsultaAglutinacao.h"
#include "movements/nRukDPAglutinarBem.h"
#include "movements/nRukDPConsultaAglutinacao.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <memory>

namespace {

// Runs a merge of two seeded assets from parameters to stored rows, once through the widgets and
// once through the process object alone. The fixture seeds one company, establishment and account
// and two assets, and keeps the asset keys in fontes for the test that adds sources without a
// dialog. In both tests the process has to run before sources are added, and the confirmation's
// answer has to be set before saving. The second test then reads the stored merge back through the
// query's form, where one merged asset must bring up its two sources.
class TelasAglutinacao : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        Connection& c = db();
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')"));
        // Account 10 is shared: the allocations below post to it and both tests pass it as
        // pContaContabil.
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) "
                           "VALUES (1, 10, '1.1', 'Máquinas', '2', '1')"));
        // n = 1 gives "Bancada 1" worth 100, n = 2 gives "Bancada 2" worth 200. Both are acquired
        // on 10/01/2024, before the merge date of 15/03/2024 used by the tests.
        for (int n = 1; n <= 2; ++n) {
            const qint64 b = InsertRukBem()
                                 .SetCodigoEmpresa(1)
                                 .SetNumeroBem(n)
                                 .SetDataAquisicao(QDate(2024, 1, 10))
                                 .SetDataIncorporacao(QDate(2024, 1, 10))
                                 .SetQuantidade(1)
                                 .SetValor(100 * n)
                                 .SetDescrisao(QStringLiteral("Bancada %1").arg(n))
                                 .ExecSQL();
            // The allocation repeats the asset's full quantity and value, so the whole asset sits
            // on establishment 1 and account 10, the same pair the merge is given.
            InsertRukBemContaContabil()
                .SetCodigoEmpresa(1)
                .SetCodigoBem(b)
                .SetCodigoEstab(1)
                .SetContaCtb(10)
                .SetDataInicial(QDate(2024, 1, 10))
                .SetQuantidade(1)
                .SetValor(100 * n)
                .ExecSQL();
            InsertRukCFGBem()
                .SetCodigoEmpresa(1)
                .SetCodigoBem(b)
                .SetTipoDepreciacao(1)
                .SetDataInicial(QDate(2024, 1, 10))
                .SetPercentualEncargo(0)
                .ExecSQL();
            // Kept in insertion order, so fontes[0] is the key of "Bancada 1".
            fontes << b;
        }
        // Has to follow the inserts, so that the module reads the two assets just written. A null
        // module is skipped and does not stop the setup.
        if (TnDM* dc = CriarDM(QStringLiteral("TnRukDCRukBemParaAglutinacao")))
            dc->Refresh();
    }
    void TearDown() override {
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Compares the whole text, so an "&" shortcut mark in an action's text would prevent a match.
    // The first match wins, and nullptr means none was found.
    static QAction* acao(QWidget& tela, const QString& texto) {
        for (QAction* a : tela.findChildren<QAction*>())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
    // The condition "1 = 1" holds for any row, so the count covers the whole table.
    int contar(const QString& tabela) { return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toInt(); }
    QList<qint64> fontes;
};

TEST_F(TelasAglutinacao, TheMergeScreenListsTheTickedSourcesAndSavesThem) {
    TnRukDPAglutinarBem p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pDataAglutinacao")).SetAsString(QStringLiteral("15/03/2024"));
    p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pContaContabil")).SetAsString(QStringLiteral("10"));
    p.Param(QStringLiteral("pDescrisao")).SetAsString(QStringLiteral("Bancada dupla"));
    TnTelaPowerParam tela(&p);
    tela.show();
    ASSERT_NE(tela.resultado(), nullptr);
    ASSERT_TRUE(tela.executar()) << p.TextoMensagens().toStdString();
    ASSERT_EQ(tela.resultado()->grades().size(), 1);
    TnModeloDataSet* m = tela.resultado()->grades().first()->modelo();
    // The run opens the grid but adds no rows; they come from the dialog below.
    EXPECT_EQ(m->rowCount(), 0);

    // Both eligible assets are offered; the person ticks both.
    int oferecidos = 0;
    // Set before the action is triggered, because the dialog is answered from inside trigger().
    // The lambda changes oferecidos by reference, which is why the count can be checked right
    // after.
    dialogos.ResponderGrade([&](TnClientDataSet& ds) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ++oferecidos;
            // A dataset row takes a new value only between Edit and Post, so each tick is posted
            // before Next moves on.
            ds.Edit();
            ds.FieldByName(QStringLiteral("SELECIONAR")).SetAsString(QStringLiteral("1"));
            ds.Post();
        }
        return true;
    });
    QAction* incluir = acao(tela, QStringLiteral("Incluir Bem"));
    ASSERT_NE(incluir, nullptr);
    incluir->trigger();
    EXPECT_EQ(oferecidos, 2);
    ASSERT_EQ(m->rowCount(), 2);
    // The column is looked up by field name, so moving columns does not break this check; the row
    // order does matter.
    EXPECT_EQ(m->data(m->index(0, m->colunaDoCampo(QStringLiteral("Descrisao")))).toString(), QStringLiteral("Bancada 1"));

    ASSERT_TRUE(tela.resultado()->botaoGravar()->isEnabled());
    dialogos.Responder(QStringLiteral("Sim"));
    tela.resultado()->botaoGravar()->click();
    // The table holds one row per source, not one per merge: two sources, two rows.
    EXPECT_EQ(contar(QStringLiteral("RUKAGLUTINACAO")), 2);
    // A successful save empties the grid again.
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(dialogos.mensagens().contains(QStringLiteral("Aglutinção realizada com Sucesso!")));
}

TEST_F(TelasAglutinacao, TheQueryFormShowsTheSourcesOfTheCurrentMergedAsset) {
    {
        // The merge process lives in its own block and is gone before the query is created, so the
        // query is checked on what Gravar stored.
        TnRukDPAglutinarBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pDataAglutinacao")).SetAsString(QStringLiteral("15/03/2024"));
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pContaContabil")).SetAsString(QStringLiteral("10"));
        p.Param(QStringLiteral("pDescrisao")).SetAsString(QStringLiteral("Bancada dupla"));
        ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        for (qint64 b : fontes)
            p.IncluirBem(b);
        dialogos.Responder(QStringLiteral("Sim"));
        ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    }
    auto* processo = qobject_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TnRukDPConsultaAglutinacao")));
    ASSERT_NE(processo, nullptr);
    processo->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    // The period runs from 1 to 31 March, with the merge's 15/03/2024 inside it.
    processo->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
    processo->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
    // With no parent widget, the unique_ptr is what destroys the screen. The cast below proves
    // that this process gets its own form and not a general one.
    std::unique_ptr<QWidget> tela(Telas::criarTela(processo, nullptr));
    auto* form = qobject_cast<TnRukFMConsultaAglutinacao*>(tela.get());
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(form->lblInformacaoItensAglutinados()->text(), QStringLiteral("Bens Aglutinados"));
    EXPECT_NE(acao(*form, QStringLiteral("Abrir Cadastro")), nullptr);
    ASSERT_TRUE(form->telaParametros()->executar()) << processo->TextoMensagens().toStdString();
    // No row is selected by hand: the second grid must already follow the first grid's current
    // row.
    EXPECT_EQ(form->nDBGridBemAglutinado()->modelo()->rowCount(), 1);
    EXPECT_EQ(form->nDBGridItensBemAglutinado()->modelo()->rowCount(), 2);
}

}  // namespace
