// The framework's printed report, offscreen: "Salvar PDF" on a ledger's result screen writes the
// ledger as a person files it, and a long result runs over numbered pages with the header on each.
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/impressao/ImpressaoRelatorio.h"
#include "reports/nRukDPRazaoContaCtb.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Pdf.h"
#include "launcher/app/Demo.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Shared by the printing tests. Each test gets its own temporary folder for the PDFs it writes,
// and any file chooser it installed is cleared when it ends.
class Impressao : public EmpresaSessaoTest {
protected:
    void TearDown() override {
        // The chooser is set through a static call, so it outlives the test that installed it. The
        // one used here holds references to that test's local variables, which would dangle if a
        // later test opened the dialog.
        ImpressaoGui::SetEscolherArquivo({});
        EmpresaSessaoTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(Impressao, SalvarPdfOnTheLedgerScreenWritesTheLedgerWithItsHeaderAndTotals) {
    CarregarEmpresaDemo(db());
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    TnRukDPRazaoContaCtb p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/01/2026"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2026"));
    TnTelaPowerParam tela(&p);
    tela.show();
    // Stops the test on failure, because the actions and the PDF below depend on a finished
    // result. The process's own messages then explain why.
    ASSERT_TRUE(tela.executar()) << p.TextoMensagens().toStdString();
    auto* salvar = tela.findChild<QAction*>(QStringLiteral("actSalvarPdf"));
    ASSERT_NE(salvar, nullptr);
    EXPECT_NE(tela.findChild<QAction*>(QStringLiteral("actImprimir")), nullptr);
    EXPECT_NE(tela.findChild<QAction*>(QStringLiteral("actExportarCsv")), nullptr);
    const QString arquivo = dir.filePath(QStringLiteral("razao.pdf"));
    QString titulo;
    // Stands in for the save dialog, which nobody could answer offscreen. It must be installed
    // before the action is triggered. It records the title it is given and hands back the fixed
    // path.
    ImpressaoGui::SetEscolherArquivo([&](QWidget*, const QString& t, const QString&) {
        titulo = t;
        return arquivo;
    });
    salvar->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Salvar PDF"));
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = textoPdf(arquivo);
    for (const char* esperado : {"Gerar Razão por Conta Contábil", "Empresa: 1 - Empresa Demonstração Ltda", "Data Inicial: 01/01/2026",
                                 "10 - 1.2.03.001 - Móveis e Utensílios", "Saldo Anterior", "412,50", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << texto.toStdString();
    EXPECT_EQ(paginasPdf(arquivo), 1);
}

TEST_F(Impressao, ALongResultRunsOverNumberedPagesEachWithTheHeaderAndColumnTitles) {
    TnClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("CODIGO"), TnFieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("VALOR"), TnFieldType::Float);
    ds.CreateDataSet();
    ds.FieldByName(QStringLiteral("CODIGO")).SetDisplayLabel(QStringLiteral("Código"));
    ds.FieldByName(QStringLiteral("VALOR")).SetDisplayLabel(QStringLiteral("Valor"));
    ds.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    for (int i = 1; i <= 250; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGO")).SetAsInteger(i);
        // Makes the amounts predictable: row 1 is 1000.50 and row 250 is 250 * 1000.5 = 250125.00,
        // the two values searched for at the end in their printed form.
        ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(i * 1000.5);
        ds.Post();
    }
    TnRelatorio r;
    r.nome = QStringLiteral("TesteLongo");
    r.titulo = QStringLiteral("Relação Longa");
    r.empresa = QStringLiteral("1 - Empresa Demonstração Ltda");
    r.parametros = {{QStringLiteral("Data Inicial"), QStringLiteral("01/01/2026")}};
    r.secoes << TnRelatorio::Secao(ds);
    const QString arquivo = dir.filePath(QStringLiteral("longo.pdf"));
    QString erro;
    ASSERT_TRUE(ImpressaoGui::GravarPdf(r, arquivo, &erro)) << erro.toStdString();
    const int paginas = paginasPdf(arquivo);
    // Three pages guarantee a middle page besides the first and last, so the counts below cover
    // more than the two ends.
    ASSERT_GE(paginas, 3);
    const QString texto = textoPdf(arquivo);
    // Equality catches both a page without the header and a page that prints it twice. The name
    // "TesteLongo" does not contain the title, so it cannot inflate the count.
    EXPECT_EQ(texto.count(QStringLiteral("Relação Longa")), paginas);
    EXPECT_EQ(texto.count(QStringLiteral("Código")), paginas);
    // One arg call replaces both %1 markers, so with 3 pages this looks for "Página 3 de 3", the
    // footer of the last page.
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("250.125,00")));  // the last row, whole
    EXPECT_TRUE(texto.contains(QStringLiteral("1.000,50")));
}

}  // namespace
