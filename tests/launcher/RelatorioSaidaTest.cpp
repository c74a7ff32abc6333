// Reports from the command line, as a controller's batch would file them: the demo company with a
// transfer and a sale in December, then each report written with --saida to CSV and to PDF.
#include "db/Connection.h"
#include "launcher/NRukJobFixture.h"
#include "support/Pdf.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs four reports against a demo company that has been given one transfer and one write-off, and
// compares the forms in which a result can leave the program. SetUp makes the two December
// movements through rodar, which turns a class name and its parameters into a command line for
// nRuk. The parameterised test then runs one report without --saida, to CSV, to standard output
// and to PDF, and carries the row count of the first run over to the check of the CSV. The two
// tests at the end use the plain job fixture and cover the refusal of a file type and the listing
// of parameters.
struct CasoRelatorio {
    const char* nome;
    const char* classe;
    QStringList params;
    const char* caption;  // the report's caption, in the PDF's header
    const char* periodo;  // a parameter value the header shows
    const char* linhaTitulo;  // a title row's text
    const char* total;  // the total row's amount
};

// Failures then show the case name, since GoogleTest would otherwise dump the struct's bytes.
void PrintTo(const CasoRelatorio& c, std::ostream* os) { *os << c.nome; }

class RelatorioSaida : public NRukJobTest, public ::testing::WithParamInterface<CasoRelatorio> {
protected:
    void SetUp() override {
        // The database must be ready before the demo load, and the demo load before the two
        // movements, which act on its items 2 and 3.
        NRukJobTest::SetUp();
        QString saida;
        ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
        // The demo company allocates to cost centres and locations: the transfer names both.
        const qint64 local = db().PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                                                  QStringLiteral("CODIGOEMPRESA = 1 AND CLASSIFLOCALFISICO = '1.01.002'"))
                                 .toLongLong();
        // The transfer's date is what the BensTransferidos case looks for: 15/12/2026 is not among
        // that report's own parameters and can only come from this movement.
        ASSERT_EQ(rodar({QStringLiteral("TnRukDPTransferirRukBem"), QStringLiteral("pCodigoBem=2"),
                         QStringLiteral("pDataTransferencia=15/12/2026"), QStringLiteral("pCodigoEstab=1"), QStringLiteral("pContaCTB=13"),
                         QStringLiteral("pCodigoCentroCusto=4"), QStringLiteral("pCodigoLocalFisico=%1").arg(local)},
                        &saida),
                  0)
            << saida.toStdString();
        // Item 3 leaves on 20/12/2026, inside the December range of BaixasPeriodo. Without this
        // write-off that report would lack the row whose text and amount the case expects.
        ASSERT_EQ(rodar({QStringLiteral("TnRukDPBaixarRukBem"), QStringLiteral("pCodigoBem=3"), QStringLiteral("pTipoBaixa=3"),
                         QStringLiteral("pDataBaixa=20/12/2026"), QStringLiteral("pSumaria=Venda"), QStringLiteral("pChaveLctoFisSai=-1")},
                        &saida),
                  0)
            << saida.toStdString();
    }
    // `run CLASS --empresa 1 --param ...` with the rest of the arguments after the params.
    int rodar(const QStringList& classeEParams, QString* saida, const QStringList& extras = {}) {
        // The first element of classeEParams is the class and the rest are parameters, so the list
        // must not be empty.
        QStringList args{QStringLiteral("run"), classeEParams.first(), QStringLiteral("--empresa"), QStringLiteral("1")};
        for (qsizetype i = 1; i < classeEParams.size(); ++i)
            args << QStringLiteral("--param") << classeEParams.at(i);
        // extras follow the parameters unchanged, which is how --saida and its target get through
        // without a --param in front.
        return nRuk(args + extras, saida);
    }
    // Owned by the fixture, so r.csv and r.pdf disappear with it when the test ends.
    QTemporaryDir dir;
};

TEST_P(RelatorioSaida, WritesTheResultAsCsvAndAsAPdfAPersonCanFile) {
    const CasoRelatorio& c = GetParam();
    const QStringList run = QStringList{QString::fromLatin1(c.classe)} + c.params;
    QString saida;
    ASSERT_EQ(rodar(run, &saida), 0) << saida.toStdString();
    // Without --saida the run prints only the number of rows and a hint. That number is the
    // reference for the CSV below.
    const auto m = QRegularExpression(QStringLiteral("Resultado: (\\d+) linhas; use --saida")).match(saida);
    ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
    const int linhas = m.captured(1).toInt();
    // Guards against an empty report, for which the comparison with the CSV would hold without
    // proving anything.
    ASSERT_GT(linhas, 0);

    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    ASSERT_EQ(rodar(run, &saida, {QStringLiteral("--saida"), csv}), 0) << saida.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // One header per section, then the rows; sections are split by a blank line.
    int cabecalhos = 1, linhasCsv = 0;
    for (const QString& l : texto.split(u'\n').mid(1))
        if (l.isEmpty())
            --cabecalhos;  // the next line is a header
        else if (cabecalhos < 1)
            ++cabecalhos;
        else
            ++linhasCsv;
    EXPECT_EQ(linhasCsv, linhas) << texto.toStdString();
    // Amounts are compared as text in Brazilian notation, such as 102.500,00, so the number format
    // is checked together with the value.
    EXPECT_TRUE(texto.contains(QString::fromUtf8(c.total))) << texto.toStdString();
    // The same rows on standard output.
    ASSERT_EQ(rodar(run, &saida, {QStringLiteral("--saida"), QStringLiteral("-")}), 0);
    // Only the first header line is compared, which is enough to show that the CSV text itself
    // went to standard output.
    EXPECT_TRUE(saida.contains(texto.left(texto.indexOf(u'\n')))) << saida.toStdString();

    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_EQ(rodar(run, &saida, {QStringLiteral("--saida"), pdf}), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("linhas gravadas em"))) << saida.toStdString();
    // The PDF is judged by its extracted text, so these checks say nothing about layout or
    // position.
    const QString lido = textoPdf(pdf);
    for (const char* esperado : {c.caption, "Empresa: 1 - Empresa Demonstração Ltda", c.periodo, c.linhaTitulo, c.total, "Página 1 de "})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << lido.toStdString();
    EXPECT_GE(paginasPdf(pdf), 1);
}

// The first two reports cover the whole of 2026, and the last two only December, where SetUp
// placed its movements. The name given to each case becomes part of the test name, so it may hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Relatorios, RelatorioSaida,
                         ::testing::Values(CasoRelatorio{"RazaoContaContabil",
                                                         "TnRukDPRazaoContaCtb",
                                                         {QStringLiteral("pDataInicial=01/01/2026"), QStringLiteral("pDataFinal=31/12/2026")},
                                                         "Gerar Razão por Conta Contábil",
                                                         "01/01/2026",
                                                         "1.2.03.001 - Móveis e Utensílios",
                                                         "412,50"},
                                           CasoRelatorio{"RelacaoGeral",
                                                         "TnRukDPRelacGeralBemContaContabil",
                                                         {QStringLiteral("pDataInicial=01/01/2026"), QStringLiteral("pDataFinal=31/12/2026"),
                                                          QStringLiteral("pDataAquisicaoInicial=01/01/2000"),
                                                          QStringLiteral("pDataAquisicaoFinal=31/12/2026")},
                                                         "Relação Geral de Bens Conta Contábil",
                                                         "31/12/2026",
                                                         "Filial 0001 - Matriz",
                                                         "102.500,00"},
                                           CasoRelatorio{"BaixasPeriodo",
                                                         "TnRukDPConsultaBaixasPeriodo",
                                                         {QStringLiteral("pDataInicial=01/12/2026"), QStringLiteral("pDataFinal=31/12/2026")},
                                                         "Consulta de Baixas por Período",
                                                         "01/12/2026",
                                                         "Computadores desktop",
                                                         "7.800,00"},
                                           CasoRelatorio{"BensTransferidos",
                                                         "TnRukDPRelacBensTransfContaContabil",
                                                         {QStringLiteral("pCodigoEmpresa=1"), QStringLiteral("pDataInicial=01/12/2026"),
                                                          QStringLiteral("pDataFinal=31/12/2026")},
                                                         "Relação de Bens Transferidos - Conta Contábil",
                                                         "15/12/2026",
                                                         "Veículo utilitário",
                                                         "98.000,00"}),
                         [](const ::testing::TestParamInfo<CasoRelatorio>& i) { return std::string(i.param.nome); });

// The command leaves out pDataInicial, although this process requires it. The complaint about the
// extension must therefore come without waiting for a complete set of parameters.
TEST_F(NRukJobTest, ASaidaThatIsNeitherPdfNorCsvIsRefusedBeforeTheRun) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0);
    EXPECT_EQ(nRuk({QStringLiteral("run"), QStringLiteral("TnRukDPRazaoContaCtb"), QStringLiteral("--empresa"), QStringLiteral("1"),
                    QStringLiteral("--saida"), QStringLiteral("r.txt")},
                   &saida),
              2);
    EXPECT_TRUE(saida.contains(QStringLiteral("Use em --saida um arquivo .pdf ou .csv"))) << saida.toStdString();
}

// No demo company is loaded here, so the listing has to work from the process alone. Its columns
// are separated by tabs, which the first expected text includes.
TEST_F(NRukJobTest, ParamsListsAProcesssParametersWithTheirValues) {
    QString saida;
    ASSERT_EQ(nRuk({QStringLiteral("params"), QStringLiteral("TnRukDPRazaoContaCtb")}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("pDataInicial\tData Inicial\tdata dd/mm/aaaa, obrigatório"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("0=Fiscal; 1=Societario; 2=Valor Justo"))) << saida.toStdString();
    // An unknown class exits with 2, like the refused file type above.
    EXPECT_EQ(nRuk({QStringLiteral("params"), QStringLiteral("TnNaoExiste")}, &saida), 2);
}

}  // namespace
