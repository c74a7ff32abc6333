// The depreciation comparison and the general movement report as a person reaches them on the demo
// company: through the menu bar, typing the periods and choices, running, and printing the movement
// report through the framework's layout.
#include "desktop/DesktopFixture.h"

#include "data/ClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/nRukFMComparativoDepreciacoes.h"
#include "gui/impressao/ImpressaoRelatorio.h"
#include "process/DMPower.h"
#include "support/Pdf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using ComparativoMovimentacao = DesktopTest;

// Sets the date straight on the parameter's QDateEdit, with no key presses. The fatal assertions
// leave only this helper: the calling test carries on, and the alias in the message tells which
// parameter was missing.
void data(TnPainelParametros& painel, const char* alias, const QDate& d) {
    TnEditorParametro* ed = painel.editor(QString::fromLatin1(alias));
    ASSERT_NE(ed, nullptr) << alias;
    auto* edit = qobject_cast<QDateEdit*>(ed->controle());
    ASSERT_NE(edit, nullptr) << alias;
    edit->setDate(d);
}

// Clicks the button that the tool bar holds for the action instead of triggering the action, so
// the action has to be on the bar as it is for a person. Events are then processed before the
// caller looks at the result.
void clicarExecutar(TnTelaPowerParam& tela) {
    QToolBar* barra = tela.findChild<QToolBar*>(QStringLiteral("tbProcesso"));
    ASSERT_NE(barra, nullptr);
    QTest::mouseClick(barra->widgetForAction(tela.actExecutar()), Qt::LeftButton);
    QApplication::processEvents();
}

TEST_F(ComparativoMovimentacao, TheComparisonOpensFromConsultasAndShowsTheChosenComparisonsBands) {
    clicarMenu({QStringLiteral("Consultas"), QStringLiteral("Comparativo Depreciações")});
    // This menu entry opens a form of its own that holds both the parameter screen and the banded
    // grid, unlike the movement report, whose current screen is the parameter screen itself.
    auto* form = qobject_cast<TnRukFMComparativoDepreciacoes*>(telaAtual());
    ASSERT_NE(form, nullptr);
    TnTelaPowerParam& tela = *form->telaParametros();
    EXPECT_EQ(tela.painel()->editor(QStringLiteral("pCodigoEmpresa")), nullptr);  // the session's company
    data(*tela.painel(), "pPeriodoInicial", QDate(2026, 1, 1));
    data(*tela.painel(), "pPeriodoFinal", QDate(2026, 12, 1));
    escolher(*tela.painel(), "pFormaDepreciacao", QStringLiteral("5"));
    clicarExecutar(tela);
    // Checked before the grid, so a failed run shows the process's messages and not a list of
    // missing columns.
    ASSERT_FALSE(tela.processo()->TemErro()) << tela.processo()->TextoMensagens().toStdString();
    TnGradeBandas* grade = form->grade();
    ASSERT_NE(grade, nullptr);
    EXPECT_GT(grade->gerente().Registros().size(), 0);
    // "Comparativo Fiscal/Societário": the fiscal and corporate groups and their difference.
    EXPECT_NE(grade->colunaDoCampo(QStringLiteral("FiscalValor")), -1);
    EXPECT_NE(grade->colunaDoCampo(QStringLiteral("SocietarioResidual")), -1);
    EXPECT_NE(grade->colunaDoCampo(QStringLiteral("DifResidualFiscalSocietario")), -1);
    // Fair value belongs to another comparison: its column must be absent (-1) and its band must
    // take up no space in the grid.
    EXPECT_EQ(grade->colunaDoCampo(QStringLiteral("JustoValor")), -1);
    EXPECT_TRUE(grade->retangulosBanda(QStringLiteral("ValorJusto")).isEmpty());
    EXPECT_EQ(grade->captionBanda(QStringLiteral("FiscalSocietario")), QStringLiteral("Fiscal/Societário"));
    EXPECT_NE(tela.findChild<QAction*>(QStringLiteral("actSalvarPdf")), nullptr);
    foto(QStringLiteral("comparativo-depreciacoes"));
}

TEST_F(ComparativoMovimentacao, TheMovementReportOpensFromProcessosRunsAndPrintsItsGroups) {
    clicarMenu({QStringLiteral("Processos"), QStringLiteral("Movimentação Geral")});
    auto* tela = qobject_cast<TnTelaPowerParam*>(telaAtual());
    ASSERT_NE(tela, nullptr);
    escolher(*tela->painel(), "pModelo", QStringLiteral("1"));
    escolher(*tela->painel(), "pFormaDeprec", QStringLiteral("0"));
    data(*tela->painel(), "pDataInicial", QDate(2026, 1, 1));
    data(*tela->painel(), "pDataFinal", QDate(2026, 12, 31));
    escolher(*tela->painel(), "pListarTaxaEncargo", QStringLiteral("0"));
    escolher(*tela->painel(), "pOrdem", QStringLiteral("1"));
    clicarExecutar(*tela);
    ASSERT_FALSE(tela->processo()->TemErro()) << tela->processo()->TextoMensagens().toStdString();
    auto* ds = tela->processo()->DataSetAs<TnClientDataSet>(QStringLiteral("cdsDados"));
    ASSERT_NE(ds, nullptr);
    // One of each makes 4, the smallest result that passes; a report with no asset rows would stop
    // at 3 or fewer.
    EXPECT_GT(ds->RecordCount(), 3);  // title, rows, group total, general total
    foto(QStringLiteral("movimentacao-geral"));

    // The directory and the PDF are deleted when this object goes out of scope, so the text is
    // read within the test.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("movimentacao.pdf"));
    // Stands in for the file dialog, which would wait for a person. It holds a reference to the
    // local path, so it must be removed before the test ends.
    ImpressaoGui::SetEscolherArquivo([&](QWidget*, const QString&, const QString&) { return arquivo; });
    auto* salvar = tela->findChild<QAction*>(QStringLiteral("actSalvarPdf"));
    ASSERT_NE(salvar, nullptr);
    salvar->trigger();
    // Clears the replacement straight after use; left in place, it would refer to a string that no
    // longer exists.
    ImpressaoGui::SetEscolherArquivo({});
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = textoPdf(arquivo);
    // Each text is a separate non-fatal check, so one run reports all that are missing. fromUtf8
    // keeps the accented letters intact.
    for (const char* esperado :
         {"Movimentação Geral", "Empresa: 1 - Empresa Demonstração Ltda", "Imobilizado", "Total Imobilizado", "Total Geral"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << texto.toStdString();
}

}  // namespace
