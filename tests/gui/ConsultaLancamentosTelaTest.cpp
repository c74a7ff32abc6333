// The posting reconciliation on its screen, over the demo company: the entry list beside the three
// tabs, the tabs following the selected entry, and under each tab the manager total, the entry's
// difference and the run's debit and credit totals with their counts and difference.
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "forms/FrameResultado.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"
#include "gui/grid/TelaResultado.h"
#include "movements/nRukDPConsultaLancamentosContabeis.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Runs the posting reconciliation for one month of the demo company through its parameter screen
// and compares the labels and grids drawn with figures the test works out from the run's data
// sets. The screen is first read before the run, then after it, when the totals are summed again
// over a second cursor, and last after a click on the list's second row. That click moves the
// run's own entry data set, and the tabs and per-entry values are expected to follow it. The test
// therefore keeps its own walks on cloned cursors and leaves the run's current row to the screen.
class ConsultaLancamentosTela : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CarregarEmpresaDemo(db());
    }
    // The sign is dropped before formatting, so -1234.5 gives "1.234,50"; differences are compared
    // by size, not by direction.
    static QString dinheiro(double v) { return FormatFloat(QStringLiteral("#,##0.00"), std::fabs(v)); }
    QTemporaryDir fotos;
};

TEST_F(ConsultaLancamentosTela, TheValuesUnderEachTabShowTheRunsTotalsAndFollowTheSelectedEntry) {
    // May of the demo year: the three demo assets are charged, one entry pair per allocation and view.
    const QString maio = QStringLiteral("05/%1").arg(QDate::currentDate().year());
    // Declared before the screen, which keeps working on it through a pointer, so it is destroyed
    // after the screen.
    TnRukDPConsultaLancamentosContabeis p;
    p.Param(QStringLiteral("pPeriodoInicial")).SetAsString(maio);
    p.Param(QStringLiteral("pPeriodoFinal")).SetAsString(maio);
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pTipoLancamento")).SetAsString(QStringLiteral("LN;LF;LS"));
    TnTelaPowerParam tela(&p);
    tela.resize(1200, 800);
    tela.show();
    ASSERT_NE(tela.resultado(), nullptr);
    ASSERT_EQ(tela.resultado()->frames().size(), 1);
    // isVisibleTo tells whether the button would show inside this screen, whatever the state of
    // the window itself.
    EXPECT_FALSE(tela.resultado()->botaoGravar()->isVisibleTo(&tela));
    EXPECT_FALSE(tela.resultado()->botaoCancelar()->isVisibleTo(&tela));
    TnTelaFrame& frame = *tela.resultado()->frames().first();
    QStringList abas;
    for (int i = 0; i < frame.paginas()->count(); ++i)
        abas << frame.paginas()->tabText(i);
    // The ampersands mark the shortcut letters; tabText returns them as part of the caption.
    EXPECT_EQ(abas, (QStringList{QStringLiteral("Lançamento &Contábil"), QStringLiteral("&Bens Relacionados"),
                                 QStringLiteral("Lançamentos &Gerenciais")}));
    // Before any run every value reads zero.
    EXPECT_EQ(frame.valor(QStringLiteral("TotalDebContabil"))->text(), QStringLiteral("0,00"));

    bool ok = false;
    // Connected before the run is triggered. ok starts false, so a run that ends without emitting
    // executado fails as well.
    QObject::connect(&tela, &TnTelaPowerParam::executado, [&ok](bool s) { ok = s; });
    tela.actExecutar()->trigger();
    ASSERT_TRUE(ok) << p.TextoMensagens().toStdString();
    QApplication::processEvents();

    // The run's totals, summed here over the listed entries.
    TnClientDataSet todos;
    // The clone has its own position, so summing to the end leaves the selected entry of the run
    // where it was.
    todos.CloneCursor(p.cdsDados(), true);
    // Two entries are the least that will do, because the second row is clicked later.
    ASSERT_GE(todos.RecordCount(), 2);
    double debito = 0, credito = 0;
    int debitos = 0, creditos = 0;
    for (todos.First(); !todos.Eof(); todos.Next()) {
        const double v = todos.FieldByName(QStringLiteral("Valor")).AsFloat();
        // An entry counts on the side whose account is filled. One of 100,00 with both accounts
        // adds 100,00 and one count to debit and to credit alike.
        if (todos.FieldByName(QStringLiteral("ContaCtbDebito")).AsFloat() != 0)
            debito += v, ++debitos;
        if (todos.FieldByName(QStringLiteral("ContaCtbCredito")).AsFloat() != 0)
            credito += v, ++creditos;
    }
    // Labels read zero before a run, so a zero total would also match a screen that had not been
    // updated.
    ASSERT_GT(debito, 0);
    for (const char* aba : {"Contabil", "Bem", "Ger"}) {
        SCOPED_TRACE(aba);
        // The name is joined from two parts: "TotalDeb" and "Contabil" give "TotalDebContabil".
        // The lambda returns a value, which rules out ASSERT macros, so a missing label is
        // reported and then read as empty text.
        const auto valor = [&](const char* nome) {
            QLabel* l = frame.valor(QString::fromLatin1(nome) + QString::fromLatin1(aba));
            EXPECT_NE(l, nullptr);
            return l ? l->text() : QString();
        };
        EXPECT_EQ(valor("TotalDeb"), dinheiro(debito));
        EXPECT_EQ(valor("TotalCred"), dinheiro(credito));
        EXPECT_EQ(valor("TotalDiferencas"), dinheiro(debito - credito));
        EXPECT_EQ(valor("TotalLancDeb"), QString::number(debitos));
        EXPECT_EQ(valor("TotalLancCred"), QString::number(creditos));
    }
    EXPECT_TRUE(frame.valor(QStringLiteral("TotalDebContabil"))->isVisibleTo(&tela));
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("TotalLancDebContabilTexto"))->text(), QStringLiteral("Qnt. Débitos:"));

    // Choosing the second entry in the list: the tabs and the entry's values follow it.
    TnGradeDados* lista = frame.grade(QStringLiteral("Dados"));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->modelo()->rowCount(), todos.RecordCount());
    // Item views take mouse events on their viewport, so the click goes there, at the centre of
    // row 1.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 0)).center());
    QApplication::processEvents();
    const double chave = p.cdsDados().FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat();
    todos.First();
    todos.Next();
    // Compares the row reached by the click with the clone's second row; the values read from the
    // clone below depend on both being the same entry.
    ASSERT_EQ(chave, todos.FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat());
    const double valorEntrada = todos.FieldByName(QStringLiteral("Valor")).AsFloat();
    TnGradeDados* contabil = frame.grade(QStringLiteral("Contabil"));
    ASSERT_EQ(contabil->modelo()->rowCount(), 1);
    EXPECT_EQ(contabil->modelo()->data(contabil->modelo()->index(0, contabil->modelo()->colunaDoCampo(QStringLiteral("Valor")))).toString(),
              FormatFloat(QStringLiteral("###,###,##0.00"), valorEntrada));
    // The first share of the entry is its manager total.
    TnClientDataSet partes;
    partes.CloneCursor(p.cdsDadoGer(), true);
    double gerencial = 0;
    int suas = 0;
    // The key is tested first, so suas counts this entry's shares alone and the first one supplies
    // the amount. Shares of 60 and 40 give gerencial 60 and suas 2.
    for (partes.First(); !partes.Eof(); partes.Next())
        if (partes.FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat() == chave && suas++ == 0)
            gerencial = std::fabs(partes.FieldByName(QStringLiteral("Valor")).AsFloat());
    EXPECT_EQ(frame.grade(QStringLiteral("Gerencial"))->modelo()->rowCount(), suas);
    for (const char* aba : {"Contabil", "Bem", "Ger"}) {
        SCOPED_TRACE(aba);
        // With an entry of 100 and a first share of 60, the tabs show 60,00 here and 40,00 as the
        // difference.
        EXPECT_EQ(frame.valor(QStringLiteral("TotalGerencial") + QString::fromLatin1(aba))->text(), dinheiro(gerencial));
        EXPECT_EQ(frame.valor(QStringLiteral("TotalDiferenca") + QString::fromLatin1(aba))->text(),
                  dinheiro(std::fabs(valorEntrada) - gerencial));
    }
    frame.mostrarPagina(QStringLiteral("TabGerencial"));
    SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("consulta-lancamentos-contabeis"), {1200, 800});
}

}  // namespace
