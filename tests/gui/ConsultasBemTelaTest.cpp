// The screens of the per-asset charges query and of the produced units, offscreen: the result form
// that the query shows (tabs, coloured rows, totals docked below, the recalculation button) and the
// produced-units grid inside the parameter screen, whose failed save shows its error.
#include "assets/nRukDPCfgBemUnidadeProduzida.h"
#include "assets/nRukDPConsultaEncargosBem.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "forms/FrmResultado.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFormResultado.h"
#include "gui/grid/TelaResultado.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"

#include <QAction>
#include <QBrush>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Checks two parameter-driven queries against a single asset that the fixture inserts. In the
// first test the stored charges are inserted directly, and the result form is examined inside a
// display hook that the run calls while it is still going on. In the second the grid sits inside
// the parameter screen, where a value is typed and saved while a recalculation hook throws. Both
// hooks are static, so they outlast the test that installs them and the fixture clears them
// afterwards.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

class TelasConsultaBem : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // The result of ExecSQL is kept as the asset's key; the inserts below bind it as CODIGOBEM
        // and the query takes it as its parameter.
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(QDate(2025, 1, 10))
                  .SetDataIncorporacao(QDate(2025, 1, 10))
                  .SetQuantidade(1)
                  .SetValor(300)
                  .SetDescrisao(QStringLiteral("Prensa hidráulica"))
                  .ExecSQL();
    }
    // The display hook refers to local variables of the test body, so leaving it installed would
    // let a later run call into dead objects. The hooks and the session are reset before the base
    // fixture takes its own part down.
    void TearDown() override {
        TnFrmResultado::SetExibidor({});
        TnRukServicos::SetRegerarEncargos({});
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Stores one charge covering a whole month. mes has to be the first day: 2025-02-01 plus one
    // month less one day gives 2025-02-28 as the end date.
    void encargo(int tipo, const QDate& mes, double valor) {
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, "
                "DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) VALUES (:k, :b, 1, 1, 10, :i, :f, :v, :t, 1, 1)"),
            {{QStringLiteral("k"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOENCCONTACONTABIL")))},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("i"), mes},
             {QStringLiteral("f"), mes.addMonths(1).addDays(-1)},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo}});
    }
    QTemporaryDir fotos;
    qint64 bem = 0;
};

TEST_F(TelasConsultaBem, TheChargesFormShowsTheTabsWithChargesColouredRowsAndTotals) {
    // Two rows of type 1 and one of type 2, in two different months, give the three rows and the
    // two captions expected in the grid.
    encargo(1, QDate(2025, 1, 1), 100);
    encargo(1, QDate(2025, 2, 1), 100);
    encargo(2, QDate(2025, 2, 1), 50);
    // Counts the calls of the hook. Without it, a run that showed no form would skip the checks
    // inside and still pass.
    int mostrada = 0;
    // Returns nothing because ASSERT macros leave by a plain return; the hook that must return a
    // number wraps it further down.
    const auto verificar = [&](TnFrmResultado& form) {
        TnTelaFormResultado tela(form);
        tela.show();
        ++mostrada;
        QTabWidget* abas = tela.abas();
        // The three tabs exist even when two are hidden, so the tab indexes stay fixed and
        // visibility is asked separately.
        ASSERT_EQ(abas->count(), 3);
        EXPECT_EQ(abas->tabText(0), QStringLiteral("&Fiscal"));
        EXPECT_TRUE(abas->isTabVisible(0));
        EXPECT_FALSE(abas->isTabVisible(1));  // no corporate configuration
        EXPECT_FALSE(abas->isTabVisible(2));  // no fair-value charges
        TnGradeDados* detalhe = tela.grade(QStringLiteral("nDBGridFiscal"));
        ASSERT_NE(detalhe, nullptr);
        TnModeloDataSet* m = detalhe->modelo();
        ASSERT_EQ(m->rowCount(), 3);
        const int tipo = m->colunaDoCampo(QStringLiteral("DescrTipoEncargo"));
        EXPECT_EQ(m->headerData(tipo, Qt::Horizontal).toString(), QStringLiteral("Tipo do Encargo"));
        // A column missing from the model is answered with -1.
        EXPECT_EQ(m->colunaDoCampo(QStringLiteral("CodigoCentroCusto")), -1);  // the company does not use cost centres
        QStringList cores;
        // Joins caption and text colour row by row, so one comparison covers both and their order.
        // A cell without a foreground yields a default brush, whose colour is black, and so reads
        // #000000.
        for (int r = 0; r < m->rowCount(); ++r)
            cores << m->data(m->index(r, tipo)).toString() + QStringLiteral("=")
                         + m->data(m->index(r, tipo), Qt::ForegroundRole).value<QBrush>().color().name();
        EXPECT_EQ(cores, (QStringList{QStringLiteral("Encargo do Mês=#000000"), QStringLiteral("Encargo do Mês=#000000"),
                                      QStringLiteral("Baixa por Perda=#ff0000")}));
        TnGradeDados* total = tela.grade(QStringLiteral("nDBGridTotFiscal"));
        ASSERT_NE(total, nullptr);
        EXPECT_FALSE(total->horizontalHeader()->isVisible());
        QStringList totais;
        // Column 0 holds the caption and column 1 the formatted amount; the three lines agree with
        // each other, 300,00 less 150,00 leaving 150,00.
        for (int r = 0; r < total->modelo()->rowCount(); ++r)
            totais << total->modelo()->texto(r, 0) + QStringLiteral(" ") + total->modelo()->texto(r, 1);
        EXPECT_EQ(totais, (QStringList{QStringLiteral("Total Encargos do Bem 300,00"), QStringLiteral("Total Apropriado 150,00"),
                                       QStringLiteral("Saldo a Apropriar 150,00")}));
        // The size is asserted before first() is called, which needs a list that is not empty.
        ASSERT_EQ(tela.barra()->actions().size(), 1);
        EXPECT_EQ(tela.barra()->actions().first()->text(), QStringLiteral("Recalcular Encargos"));
        EXPECT_EQ(tela.barra()->actions().first()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("charges-query"));
    };
    // Installed before Processar, because the form is shown from within the run. The hook's 1
    // stands in for the result of a person closing the form.
    TnFrmResultado::SetExibidor([&](TnFrmResultado& form) {
        verificar(form);
        return 1;
    });
    TnRukDPConsultaEncargosBem p;
    p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(bem));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(mostrada, 1);
    ASSERT_NE(p.Form(), nullptr);  // made by the run, since a screen can show it
    EXPECT_TRUE(p.Form()->maximizado);
}

TEST_F(TelasConsultaBem, ProducedUnitsGridShowsChangedRowsGreenAndAFailedSaveInTheMessages) {
    // The configuration starts in January 2025, ahead of the 03/2025 asked for below, and yields
    // the single row of the grid.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                                          "DATAINICIAL, VALORSOCIETARIO, PRODUCAOMENSALUNIDADES, PRODUCAOTOTALUNIDADES) "
                                          "VALUES (1, 1, :b, 4, 1, '2025-01-01', 300, 10, 100)"),
                           {{QStringLiteral("b"), grande(bem)}});
    // The exception comes out of the recalculation that saving sets off, so the save fails after
    // it has begun and its text can be followed into the messages.
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) { throw nException(QStringLiteral("falha simulada")); });
    TnRukDPCfgBemUnidadeProduzida p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pPeriodo")).SetAsString(QStringLiteral("03/2025"));
    TnTelaPowerParam tela(&p);
    ASSERT_NE(tela.resultado(), nullptr);
    ASSERT_TRUE(tela.executar()) << p.TextoMensagens().toStdString();
    ASSERT_EQ(tela.resultado()->grades().size(), 1);
    TnModeloDataSet* m = tela.resultado()->grades().first()->modelo();
    ASSERT_EQ(m->rowCount(), 1);
    // The informed production is the column open to typing; the description next to it must refuse
    // edits.
    const int informada = m->colunaDoCampo(QStringLiteral("producaoMensalInformada"));
    EXPECT_TRUE(m->flags(m->index(0, informada)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, m->colunaDoCampo(QStringLiteral("descricao")))) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->setData(m->index(0, informada), QStringLiteral("12")));
    // Posts the row still being edited, so the colour read next belongs to a posted change and not
    // to a pending edit.
    p.Dados().CheckBrowseMode();
    // fromRgb takes the number as red, green and blue and makes the colour opaque: 0x008000 is
    // green at 128 with the other two at 0.
    EXPECT_EQ(m->data(m->index(0, informada), Qt::ForegroundRole).value<QBrush>().color(), QColor::fromRgb(0x008000));
    bool limpar = false;
    // Searches the whole widget tree by caption, so the check does not depend on which widget
    // holds the action.
    for (QAction* a : tela.findChildren<QAction*>())
        limpar = limpar || a->text() == QStringLiteral("Limpar valor");
    EXPECT_TRUE(limpar);

    // click() runs its slots before returning, so the messages can be read on the next lines.
    tela.resultado()->botaoGravar()->click();
    QStringList linhas;
    for (int i = 0; i < tela.msgTree()->topLevelItemCount(); ++i)
        linhas << tela.msgTree()->topLevelItem(i)->text(0);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Não foi possível gravar as unidades produzidas: falha simulada")))
        << linhas.join(u'|').toStdString();
    // A failed save must leave no row behind, even though the error arose after saving had
    // started.
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA")), 0);
    SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("produced-units"));
}

}  // namespace
