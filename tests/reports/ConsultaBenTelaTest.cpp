// The full asset query on its screen, over the demo company: the frame's header and pages follow the
// asset typed in the parameter, each page shows its set with its caption, and a query offers
// neither "Gravar" nor "Cancelar".
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"
#include "gui/grid/TelaResultado.h"
#include "reports/nFrameConsultaBen.h"
#include "reports/nRukDPConsultaBen.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the asset query through its real screen over the demo company. An asset code is typed
// into the parameter editor and the execute action is triggered; then the header, pages and grids
// are compared with known texts or with counts read from the tables. The same screen serves two
// assets in turn, which shows that the pages are refilled and not just filled once. The helpers
// codigoBem and contar supply the expected side straight from the database.
class ConsultaBenTela : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CarregarEmpresaDemo(db());
    }
    // The parameter takes the internal code while the demo data is known by number, so the code is
    // looked up. A value that does not convert becomes 0, which the test rules out before going
    // on.
    qint64 codigoBem(int numero) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                             QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = :n AND ADICAO = 0"), {{QStringLiteral("n"), numero}})
            .toLongLong();
    }
    // The condition is joined to the SQL as text and only the asset code is bound. The default "1
    // = 1" keeps the statement valid when no condition is given.
    int contar(const QString& tabela, qint64 bem, const QString& condicao = QStringLiteral("1 = 1")) {
        return db()
            .PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b AND ") + condicao,
                             {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}})
            .toInt();
    }
    // Types the asset code into its parameter as a person does, then Executar.
    static bool consultar(TnTelaPowerParam& tela, qint64 bem) {
        QWidget* campo = tela.painel()->editor(QStringLiteral("pCodigoBem"))->controle();
        // The editor's control may be the line edit itself or a widget that contains one, so both
        // are tried. If neither fits, the function returns false and the test stops there.
        auto* edit = qobject_cast<QLineEdit*>(campo) ? qobject_cast<QLineEdit*>(campo) : campo->findChild<QLineEdit*>();
        if (!edit)
            return false;
        edit->setFocus();
        // The field still holds the previous code on the second query. Selecting it makes the
        // typed digits replace it; otherwise they would be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(bem));
        // Tab moves the focus away, so the field is left the way a person leaves it before the
        // query runs.
        QTest::keyClick(edit, Qt::Key_Tab);
        bool ok = false;
        // Connected before the trigger so that the signal is not missed. Without a signal ok stays
        // false and the query counts as failed.
        const auto c = QObject::connect(&tela, &TnTelaPowerParam::executado, [&ok](bool sucesso) { ok = sucesso; });
        tela.actExecutar()->trigger();
        // The lambda holds a reference to a local variable, so it must be disconnected before the
        // function returns. The result therefore has to arrive while trigger() is still running.
        QObject::disconnect(c);
        // Lets pending window events run, so that the checks see the pages after they have
        // settled.
        QApplication::processEvents();
        return ok;
    }
    // The directory is deleted together with the fixture object, so the pictures do not outlast
    // the test.
    QTemporaryDir fotos;
};

TEST_F(ConsultaBenTela, ThePagesFollowTheTypedAssetWithItsAllocationsAndCharges) {
    const qint64 cadeiras = codigoBem(1), computadores = codigoBem(3);
    ASSERT_GT(cadeiras, 0);
    ASSERT_GT(computadores, 0);
    TnRukDPConsultaBen p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    // The screen keeps working with the report it is given. As p is declared first, it is
    // destroyed after the screen.
    TnTelaPowerParam tela(&p);
    tela.resize(1100, 800);
    tela.show();
    ASSERT_NE(tela.resultado(), nullptr);
    ASSERT_EQ(tela.resultado()->frames().size(), 1);
    TnTelaFrame& frame = *tela.resultado()->frames().first();
    // A query: nothing to save or throw away.
    EXPECT_FALSE(tela.resultado()->botaoGravar()->isVisibleTo(&tela));
    // isVisibleTo asks whether the button would show with the screen, so a button hidden on
    // purpose is told apart from one whose window is not yet displayed.
    EXPECT_FALSE(tela.resultado()->botaoCancelar()->isVisibleTo(&tela));

    // The pages, with their captions, one per set.
    QStringList principais;
    for (int i = 0; i < frame.paginas()->count(); ++i)
        principais << frame.paginas()->tabText(i);
    // The ampersands mark the shortcut letters and are part of the text a tab returns, so they
    // belong in the expected captions.
    EXPECT_EQ(principais, (QStringList{QStringLiteral("&Configuração"), QStringLiteral("&Alocações"), QStringLiteral("&Encargo"),
                                       QStringLiteral("&Movimentação"), QStringLiteral("&Bens Aglutinados"), QStringLiteral("Créditos DAC&ON"),
                                       QStringLiteral("&Documentos Fiscais")}));
    QTabWidget* encargos = frame.controleDaPagina(QStringLiteral("TabEncargoFiscal"));
    ASSERT_NE(encargos, nullptr);
    EXPECT_EQ(encargos->tabText(1), QStringLiteral("Societário"));

    ASSERT_TRUE(consultar(tela, cadeiras)) << p.TextoMensagens().toStdString();
    EXPECT_EQ(frame.campoCabecalho(QStringLiteral("DescricaoBem"))->text(), QStringLiteral("Cadeiras de escritório"));
    EXPECT_EQ(frame.campoCabecalho(QStringLiteral("Valor"))->text(), QStringLiteral("4.500,00"));
    EXPECT_EQ(frame.situacao()->text(), QStringLiteral("Ativo"));
    // Its two allocations and its fiscal charges, as stored.
    TnGradeDados* alocacoes = frame.grade(QStringLiteral("nDBGridAlocacoes"));
    ASSERT_EQ(alocacoes->modelo()->rowCount(), 2);
    // The column is found by field name, so moving columns in the grid does not break the test.
    const int valor = alocacoes->modelo()->colunaDoCampo(QStringLiteral("Valor"));
    QStringList valores;
    for (int r = 0; r < 2; ++r)
        valores << alocacoes->modelo()->data(alocacoes->modelo()->index(r, valor)).toString();
    valores.sort();
    // The two allocations add up to the value in the header: 1800 + 2700 = 4500. They are sorted
    // first because their order in the grid does not matter here.
    EXPECT_EQ(valores, (QStringList{QStringLiteral("1.800,00"), QStringLiteral("2.700,00")}));
    // The expected count comes from the table, so the test follows the demo data. It must be above
    // zero, or an empty grid would match an empty table.
    const int fiscais = contar(QStringLiteral("RUKENCCONTACONTABIL"), cadeiras, QStringLiteral("TIPODEPRECIACAO = 1"));
    ASSERT_GT(fiscais, 0);
    TnGradeDados* fiscal = frame.grade(QStringLiteral("nDBGridEncargoFiscalConta"));
    EXPECT_EQ(fiscal->modelo()->rowCount(), fiscais);
    EXPECT_EQ(fiscal->modelo()->data(fiscal->modelo()->index(0, 0)).toString(), QStringLiteral("Encargo do Mês"));
    // Only the fiscal configuration: no straight-line page, no movements; the configuration page in front.
    EXPECT_TRUE(frame.paginaVisivel(QStringLiteral("TabConfiguracaoFiscal")));
    EXPECT_FALSE(frame.paginaVisivel(QStringLiteral("TabConfiguracaoLinhaReta")));
    EXPECT_FALSE(frame.paginaVisivel(QStringLiteral("TabMovimentacao")));
    EXPECT_EQ(frame.paginas()->currentWidget()->objectName(), QStringLiteral("TabConfiguracao"));
    // The page is opened first so that the picture shows the charges and not the configuration
    // page.
    frame.mostrarPagina(QStringLiteral("TabEncargoFiscal"));
    SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("consulta-completa-bem"), {1100, 800});

    // Another asset: the pages follow it.
    ASSERT_TRUE(consultar(tela, computadores)) << p.TextoMensagens().toStdString();
    EXPECT_EQ(frame.campoCabecalho(QStringLiteral("DescricaoBem"))->text(), QStringLiteral("Computadores desktop"));
    // The grid pointers from the first query are used again: a new query refills the same grids.
    EXPECT_EQ(alocacoes->modelo()->rowCount(), 2);
    EXPECT_EQ(fiscal->modelo()->rowCount(), contar(QStringLiteral("RUKENCCONTACONTABIL"), computadores, QStringLiteral("TIPODEPRECIACAO = 1")));
    TnGradeDados* societario = frame.grade(QStringLiteral("nDBGridEncargoSocConta"));
    // This counts every charge whose method is not the fiscal one. It equals the corporate grid
    // only while this asset has no charges that belong to the fair-value page.
    const int societarios = contar(QStringLiteral("RUKENCCONTACONTABIL"), computadores, QStringLiteral("TIPODEPRECIACAO <> 1"));
    ASSERT_GT(societarios, 0);
    EXPECT_EQ(societario->modelo()->rowCount(), societarios);
    EXPECT_TRUE(frame.paginaVisivel(QStringLiteral("TabConfiguracaoLinhaReta")));
    EXPECT_EQ(frame.grade(QStringLiteral("nDBGridConfiguracaoLinhaReta"))->modelo()->rowCount(), 1);
    // The page the person opens is the one the export takes.
    frame.mostrarPagina(QStringLiteral("TabEncargoSocietario"));
    // The addresses are compared, so the export has to return the very set behind the open page
    // and not a copy with equal rows.
    EXPECT_EQ(p.AtribuirDataSet(), &p.cds(QStringLiteral("cdsEncargoSocietario")));
    SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("consulta-completa-bem-societario"), {1100, 800});
}

}  // namespace
