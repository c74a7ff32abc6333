// The real main window on the demo company, driven as a person does: a write-off typed on its screen
// and cancelled on the cancellation's screen, and the full asset query showing the typed asset's
// allocations and charges on its pages, following the next asset typed.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"
#include "gui/grid/TelaResultado.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Drives the main window through its menu actions, typing into process screens and clicking grids,
// tabs and toolbar buttons, then compares what the screens show with what the database holds. The
// tests follow one path: acionar opens a screen, digitar fills its parameters, executar runs it,
// and small SQL helpers read the result back independently of the screen. Assets are found by
// their number in company 1 of the demo data, because their keys are generated. A write-off is
// followed by its cancellation on the same asset, so the second half depends on the operation key
// the first one created.
class BaixaEConsultaBem : public DesktopTest {
protected:
    // Wraps the key as a 64-bit integer so that binding it does not narrow it.
    QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }
    // An asset's number is shared with its additions, so ADICAO = 0 picks the main record. A
    // number that is not found converts to 0, which callers can test for.
    qint64 codigoBem(int numero) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                             QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = :n AND ADICAO = 0"), {{QStringLiteral("n"), numero}})
            .toLongLong();
    }
    // Rows of `sql` (bound to the asset as :b).
    int contar(const QString& sql, qint64 bem) {
        const auto r = db().ExecutarSQL(sql, {{QStringLiteral("b"), grande(bem)}});
        return r->RecordCount();
    }
    // Write-off rows point to an asset's account allocations, not to the asset, hence the join.
    // The count is therefore per allocation written off: the demo vehicle gives 1.
    int baixas(qint64 bem) {
        return contar(QStringLiteral("SELECT W.CODIGOCONTROLEBAIXA FROM RUKBAIXABEMCONTACONTABIL W JOIN RUKBEMCONTACONTABIL A "
                                     "ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL WHERE A.CODIGOBEM = :b"),
                      bem);
    }
    // 0 before a write-off and 1 after it. A missing asset would also read as 0, so the key has to
    // be checked first.
    int situacao(qint64 bem) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO"), QStringLiteral("CODIGOBEM = :b"),
                             {{QStringLiteral("b"), grande(bem)}})
            .toInt();
    }
};

TEST_F(BaixaEConsultaBem, AWriteOffTypedOnItsScreenAndItsCancellation) {
    const qint64 veiculo = codigoBem(2);
    ASSERT_GT(veiculo, 0);
    ASSERT_EQ(baixas(veiculo), 0);
    // The year follows the clock: a run in 2025 types 15/06/2025.
    const QString data = QStringLiteral("15/06/%1").arg(QDate::currentDate().year());

    acionar(QStringLiteral("actTnRukDPBaixarRukBem"));
    TnTelaPowerParam* baixa = telaProcesso();
    ASSERT_NE(baixa, nullptr);
    digitar(*baixa, QStringLiteral("pCodigoEmpresa"), QStringLiteral("1"));
    digitar(*baixa, QStringLiteral("pCodigoBem"), QString::number(veiculo));
    digitar(*baixa, QStringLiteral("pTipoBaixa"), QStringLiteral("Perda"));
    digitar(*baixa, QStringLiteral("pDataBaixa"), data);
    digitar(*baixa, QStringLiteral("pSumaria"), QStringLiteral("Veículo perdido em acidente"));
    ASSERT_TRUE(executar(*baixa)) << mensagens(*baixa).toStdString();
    EXPECT_TRUE(mensagens(*baixa).contains(QStringLiteral("Baixa realizada com sucesso!"))) << mensagens(*baixa).toStdString();
    foto(QStringLiteral("baixar-bem"));
    // Must hold before the lookup below, which takes a single operation key from these rows.
    ASSERT_EQ(baixas(veiculo), 1);
    EXPECT_EQ(situacao(veiculo), 1);
    // The cancellation screen asks for the key of the write-off operation, which is generated
    // during the run. The join goes in as the table name, so the ordinary single-value lookup can
    // reach it from the asset.
    const qint64 operacao = db().PegarValorCampo(QStringLiteral("RUKBAIXABEMCONTACONTABIL W JOIN RUKBEMCONTACONTABIL A "
                                                                "ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL"),
                                                 QStringLiteral("W.CODIGOCONTROLEBAIXA"), QStringLiteral("A.CODIGOBEM = :b"),
                                                 {{QStringLiteral("b"), grande(veiculo)}})
                                .toLongLong();

    acionar(QStringLiteral("actTnRukDPCancelarBaixaRukBem"));
    TnTelaPowerParam* cancelar = telaProcesso();
    ASSERT_NE(cancelar, nullptr);
    // Proves the second action opened a screen of its own; otherwise the values would be typed
    // into the write-off again.
    ASSERT_NE(cancelar, baixa);
    digitar(*cancelar, QStringLiteral("pCodigoEmpresa"), QStringLiteral("1"));
    digitar(*cancelar, QStringLiteral("pCodigoBem"), QString::number(veiculo));
    digitar(*cancelar, QStringLiteral("pCodigoControleBaixa"), QString::number(operacao));
    ASSERT_TRUE(executar(*cancelar)) << mensagens(*cancelar).toStdString();
    EXPECT_TRUE(mensagens(*cancelar).contains(QStringLiteral("Baixa cancelada com sucesso!"))) << mensagens(*cancelar).toStdString();
    foto(QStringLiteral("cancelar-baixa"));
    // Cancelling removes the write-off rows and puts the asset's situation back to 0.
    EXPECT_EQ(baixas(veiculo), 0);
    EXPECT_EQ(situacao(veiculo), 0);
}

TEST_F(BaixaEConsultaBem, TheFullAssetQueryShowsTheTypedAssetsAllocationsAndCharges) {
    const qint64 cadeiras = codigoBem(1), computadores = codigoBem(3);
    acionar(QStringLiteral("actTnRukDPConsultaBen"));
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    ASSERT_NE(tela->resultado(), nullptr);
    ASSERT_EQ(tela->resultado()->frames().size(), 1);
    // A query has nothing to save. isVisibleTo asks whether the button would show within the
    // screen, so the answer does not depend on the window itself being visible.
    EXPECT_FALSE(tela->resultado()->botaoGravar()->isVisibleTo(tela));
    EXPECT_FALSE(tela->resultado()->botaoCancelar()->isVisibleTo(tela));
    TnTelaFrame& frame = *tela->resultado()->frames().first();
    // The company is a hidden item the session fills; until every screen does, as the session would.
    TnkxParamItem& empresa = tela->processo()->Param(QStringLiteral("pCodigoEmpresa"));
    // Filled only when blank, so a company supplied by the session is kept.
    if (empresa.AsString().trimmed().isEmpty())
        empresa.SetAsString(QStringLiteral("1"));

    struct Caso {
        qint64 bem;
        const char* descricao;
        bool linhaReta;
    };
    // Both assets go through the same open screen: the second pass would fail if the header, grids
    // or pages kept anything from the first. The pair also covers both states of the straight-line
    // page, hidden for the chairs and shown for the computers.
    for (const Caso& c : {Caso{cadeiras, "Cadeiras de escritório", false}, Caso{computadores, "Computadores desktop", true}}) {
        SCOPED_TRACE(c.descricao);
        digitar(*tela, QStringLiteral("pCodigoBem"), QString::number(c.bem));
        ASSERT_TRUE(executar(*tela)) << mensagens(*tela).toStdString();
        EXPECT_EQ(frame.campoCabecalho(QStringLiteral("DescricaoBem"))->text(), QString::fromUtf8(c.descricao));
        // The grid leaves out allocations without a positive value, so the expected count filters
        // them too.
        EXPECT_EQ(frame.grade(QStringLiteral("nDBGridAlocacoes"))->modelo()->rowCount(),
                  contar(QStringLiteral("SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b AND VALOR > 0"), c.bem));
        const int fiscais = contar(QStringLiteral("SELECT CODIGOENCCONTACONTABIL FROM RUKENCCONTACONTABIL WHERE CODIGOBEM = :b "
                                                  "AND TIPODEPRECIACAO = 1"),
                                   c.bem);
        // Without this, an empty grid would match an empty table and prove nothing.
        ASSERT_GT(fiscais, 0);
        EXPECT_EQ(frame.grade(QStringLiteral("nDBGridEncargoFiscalConta"))->modelo()->rowCount(), fiscais);
        EXPECT_EQ(frame.paginaVisivel(QStringLiteral("TabConfiguracaoLinhaReta")), c.linhaReta);
        // The person opens the allocations page.
        QTabWidget* paginas = frame.paginas();
        // The tab is found by object name, since its position can shift when other pages are
        // hidden. The click lands at the centre of its rectangle, in tab bar coordinates.
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->objectName() == u"TabAlocacoes")
                QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(i).center());
        EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("TabAlocacoes"));
        // The suffix is the asset's number, so the two passes do not share a picture name.
        foto(QStringLiteral("consulta-completa-%1").arg(c.linhaReta ? 3 : 1));
    }
}

TEST_F(BaixaEConsultaBem, DuplicarBemOnTheRegisterCopiesTheChosenAsset) {
    const qint64 veiculo = codigoBem(2);
    const int antes = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOEMPRESA = 1")).toInt();
    acionar(QStringLiteral("actTnRukDMRUKBEM"));
    auto* cadastro = qobject_cast<TnTelaCadastro*>(telaAtual());
    // The current screen may be the register itself or a container holding it, so both are tried.
    if (!cadastro && telaAtual())
        cadastro = telaAtual()->findChild<TnTelaCadastro*>();
    ASSERT_NE(cadastro, nullptr);
    // The person clicks the vehicle's row.
    TnGradeDados* grade = cadastro->grade();
    const int coluna = grade->modelo()->colunaDoCampo(QStringLiteral("NUMEROBEM"));
    ASSERT_GE(coluna, 0);
    // Searches the number column for the text "2" to get the row; a negative result means not
    // found and stops the test.
    const int linha = grade->modelo()->localizar(coluna, QStringLiteral("2"));
    ASSERT_GE(linha, 0);
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the two must be used together.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(linha, coluna)).center());
    QApplication::processEvents();
    // The duplication works on the dataset's current record, so the click must have moved it to
    // the vehicle.
    ASSERT_EQ(cadastro->modulo().nClientDataSet().FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), veiculo);

    // One copy, its addition kept, the new assets accepted as listed.
    dialogos.ResponderEntrada(QStringLiteral("1"));
    // The replies are queued before the button is pressed because the dialogs open while that
    // click is still being handled. Returning true accepts a grid with its rows unchanged.
    dialogos.ResponderGrade([](TnClientDataSet&) { return true; });
    dialogos.ResponderGrade([](TnClientDataSet&) { return true; });
    QAction* duplicar = cadastro->botao(QStringLiteral("Duplicar Bem"));
    ASSERT_NE(duplicar, nullptr);
    QWidget* botao = nullptr;
    // An action has no area to click; the toolbar that carries it supplies the button, and the
    // others return null.
    for (QToolBar* barra : cadastro->findChildren<QToolBar*>())
        if (QWidget* w = barra->widgetForAction(duplicar))
            botao = w;
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    // Zero left over shows that the quantity question and both grids were really asked.
    EXPECT_EQ(dialogos.respostasPendentes(), 0);
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("Novos bens criados com sucesso.")});
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOEMPRESA = 1")).toInt(),
              antes + 1);
    // The demo assets used here are 1 to 3, so the copy is expected under number 4 with the
    // vehicle's description.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("DESCRISAO"), QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 4"))
                  .toString(),
              QStringLiteral("Veículo utilitário"));
    foto(QStringLiteral("duplicar-bem"));
}

}  // namespace
