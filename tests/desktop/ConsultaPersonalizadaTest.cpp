// A custom query as a person builds it on the demo company: the generator from the menu, assets and
// their allocations picked from its navigation bar, fields ticked, a filter and an order, "Mostrar
// SQL", the query saved under a name, then run from the menu entry it brought and saved as PDF.
#include "desktop/DesktopFixture.h"

#include "consulta/DPConfiguradorConsultaPersonalizada.h"
#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/consulta/TelaConfiguradorConsulta.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"
#include "gui/impressao/ImpressaoRelatorio.h"
#include "support/Pdf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using ConsultaPersonalizadaDesktop = DesktopTest;

// Drives the query generator through its named widgets, then checks the saved query from its own
// screen. The free functions serve the single test: one finds a navigation entry by caption, one
// ticks a field by the keys stored in its tree item, and one sends a mouse click and lets the
// events run. Each stage feeds the next: tables fill the field tree, ticked fields, filter and
// order shape the SQL, and saving brings the menu entry that the second half opens. The grid and
// the PDF are read from that second screen, not from the generator.
QTreeWidgetItem* itemNavBar(QTreeWidget& t, const QString& caption) {
    for (int g = 0; g < t.topLevelItemCount(); ++g)
        for (int i = 0; i < t.topLevelItem(g)->childCount(); ++i)
            if (t.topLevelItem(g)->child(i)->text(0) == caption)
                return t.topLevelItem(g)->child(i);
    return nullptr;
}

// Matches on the class and field names kept in the item's user data, not on the visible text, so a
// field name present in two tables still finds the right one. When nothing matches it records a
// non-fatal failure and the caller goes on.
void marcarCampo(QTreeWidget& t, const QString& classe, const QString& campo) {
    for (int g = 0; g < t.topLevelItemCount(); ++g)
        for (int i = 0; i < t.topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = t.topLevelItem(g)->child(i);
            if (item->data(0, Qt::UserRole).toString() == classe && item->data(0, Qt::UserRole + 1).toString() == campo) {
                item->setCheckState(0, Qt::Checked);
                QApplication::processEvents();
                // Leaves at once, so no tree item is touched after the screen has reacted to the
                // tick.
                return;
            }
        }
    ADD_FAILURE() << "campo " << campo.toStdString() << " não está na árvore";
}

// The ASSERT leaves only this function: a null widget marks the test as failed, but the caller
// still runs its next line.
void clicar(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

TEST_F(ConsultaPersonalizadaDesktop, BuiltFromTheMenuSavedAndRunFromItsOwnEntryThenPrinted) {
    clicarMenu({QStringLiteral("Consultas"), QStringLiteral("Consultas Personalizadas"), QStringLiteral("Gerador de Consultas")});
    QApplication::processEvents();
    auto* gerador = qobject_cast<TnTelaConfiguradorConsulta*>(telaAtual());
    ASSERT_NE(gerador, nullptr);

    auto* navBar = gerador->findChild<QTreeWidget*>(QStringLiteral("navBar"));
    // The order of inclusion decides the aliases checked in the SQL below: the first table becomes
    // T1 and the second is joined to it as T2.
    for (const char* cadastro : {"Cadastro Bem", "Conta Contabil"}) {
        QTreeWidgetItem* item = itemNavBar(*navBar, QString::fromUtf8(cadastro));
        ASSERT_NE(item, nullptr) << cadastro;
        navBar->setCurrentItem(item);
        clicar(gerador->findChild<QPushButton*>(QStringLiteral("btnIncluirTabela")));
    }
    auto* campos = gerador->findChild<QTreeWidget*>(QStringLiteral("arvCampos"));
    ASSERT_EQ(campos->topLevelItemCount(), 2);
    // NUMEROBEM is ticked first, and the result grid is later expected to show "Número Bem" as
    // column 0.
    for (const auto& [classe, campo] : {std::pair{"TnRukDMRUKBEM", "NUMEROBEM"}, std::pair{"TnRukDMRUKBEM", "DESCRISAO"},
                                        std::pair{"TnRukDMRUKBEMCONTACONTABIL", "CONTACTB"}, std::pair{"TnRukDMRUKBEMCONTACONTABIL", "VALOR"}})
        marcarCampo(*campos, QString::fromLatin1(classe), QString::fromLatin1(campo));

    auto* campoFiltro = gerador->findChild<QComboBox*>(QStringLiteral("cbCampoFiltro"));
    // findText gives -1 for an unknown caption, which would leave the combo with no selection; the
    // assertion after it catches that before a filter is added.
    campoFiltro->setCurrentIndex(campoFiltro->findText(QStringLiteral("Conta Contabil.Valor")));
    ASSERT_GE(campoFiltro->currentIndex(), 0);
    auto* operador = gerador->findChild<QComboBox*>(QStringLiteral("cbOperador"));
    operador->setCurrentIndex(operador->findText(QStringLiteral(">")));
    // Typed with a decimal comma, as the user would; the SQL text must show the same value as 0.5.
    QTest::keyClicks(gerador->findChild<QLineEdit*>(QStringLiteral("edValorFiltro")), QStringLiteral("0,5"));
    clicar(gerador->findChild<QPushButton*>(QStringLiteral("btnIncluirFiltro")));
    auto* campoOrdem = gerador->findChild<QComboBox*>(QStringLiteral("cbCampoOrdem"));
    campoOrdem->setCurrentIndex(campoOrdem->findText(QStringLiteral("Cadastro Bem.Número Bem")));
    clicar(gerador->findChild<QPushButton*>(QStringLiteral("btnIncluirOrdem")));

    auto* barra = gerador->findChild<QToolBar*>(QStringLiteral("tbConfigurador"));
    clicar(barra->widgetForAction(gerador->findChild<QAction*>(QStringLiteral("actMostrarSQL"))));
    const QString sql = gerador->findChild<QPlainTextEdit*>(QStringLiteral("edSQL"))->toPlainText();
    EXPECT_TRUE(sql.contains(QStringLiteral("FROM RUKBEM T1 LEFT JOIN RUKBEMCONTACONTABIL T2 ON"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("T2.VALOR > :pFiltro1"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(":PFILTRO1 = 0.5"))) << sql.toStdString();
    foto(QStringLiteral("custom-query-generator"));

    // QTest types ASCII only; the accents go in as the input method would put them.
    auto* nome = gerador->findChild<QLineEdit*>(QStringLiteral("edNomeConsulta"));
    QTest::keyClicks(nome, QStringLiteral("Bens e aloca"));
    nome->insert(QStringLiteral("ções"));
    clicar(barra->widgetForAction(gerador->findChild<QAction*>(QStringLiteral("actGravar"))));
    EXPECT_EQ(gerador->findChild<QLabel*>(QStringLiteral("lbSituacao"))->text(), QStringLiteral("Consulta \"Bens e alocações\" gravada."));
    // A count of exactly one needs the table to be empty before the save, and shows that saving
    // wrote a single record.
    EXPECT_EQ(contar(QStringLiteral("RUK_CONSULTAPERSONALIZADA")), 1);

    // The saved query's own entry, beside the generator.
    clicarMenu({QStringLiteral("Consultas"), QStringLiteral("Consultas Personalizadas"), QStringLiteral("Bens e alocações")});
    QApplication::processEvents();
    auto* tela = qobject_cast<TnTelaPowerParam*>(telaAtual());
    ASSERT_NE(tela, nullptr);
    QToolBar* processo = tela->findChild<QToolBar*>(QStringLiteral("tbProcesso"));
    clicar(processo->widgetForAction(tela->actExecutar()));
    ASSERT_FALSE(tela->processo()->TemErro()) << tela->processo()->TextoMensagens().toStdString();
    // value(0) gives a null pointer on an empty list, so a result without grids fails at the
    // assertion instead of reading past the end.
    auto* grade = tela->resultado()->grades().value(0);
    ASSERT_NE(grade, nullptr);
    const int linhas = grade->model()->rowCount();
    EXPECT_GT(linhas, 0);
    EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número Bem"));
    foto(QStringLiteral("custom-query-result"));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("consulta.pdf"));
    // Replaces the file dialog with a fixed answer. The lambda holds a reference to the local
    // path, so it must be cleared before this test ends; otherwise a later save would call it with
    // a dead reference.
    ImpressaoGui::SetEscolherArquivo([&](QWidget*, const QString&, const QString&) { return arquivo; });
    tela->findChild<QAction*>(QStringLiteral("actSalvarPdf"))->trigger();
    ImpressaoGui::SetEscolherArquivo({});
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = textoPdf(arquivo);
    // One text from each layer of the print: the query's name, a column of the first table and a
    // column of the second.
    for (const char* esperado : {"Bens e alocações", "Número Bem", "Conta Contábil"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << texto.toStdString();
}

}  // namespace
