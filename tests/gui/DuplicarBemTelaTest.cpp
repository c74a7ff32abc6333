// The grid dialogs of the asset duplication on the desktop: captions, read-only columns, the
// yes/no list, OK keeping the edits and Cancel dropping the pending one.
#include "assets/RukServicoDuplicarBem.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "gui/QtDialogs.h"
#include "gui/grid/ModeloDataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `agir` on the grid dialog once it shows, then presses `botao`.
void quandoAbrir(const std::function<void(QDialog&, QTableView&)>& agir, const char* botao) {
    // The timer fires once an event loop runs, and the dialog's own loop provides it; quandoAbrir
    // therefore has to be called before Exibir. The function object is captured by value because
    // this function has returned by then.
    QTimer::singleShot(0, [agir, botao] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            // Other top-level widgets are passed over, including a grid dialog that exists but is
            // not on screen.
            if (!dlg || w->objectName() != u"TnFrmDlgGrade" || !w->isVisible())
                continue;
            // The action runs while the dialog is still open; the button is pressed afterwards and
            // ends it.
            agir(*dlg, *dlg->findChild<QTableView*>(QStringLiteral("grade")));
            dlg->findChild<QPushButton*>(QString::fromLatin1(botao))->click();
            return;
        }
    });
}

// The forms ask through the session's dialogs: the desktop's for these tests.
struct ComQtDialogs {
    // The session holds a bare pointer to this member. The destructor sets it back to null, so the
    // session does not keep the address of a destroyed object.
    QtDialogs dialogos;
    ComQtDialogs() { Sessao::atual().setDialogs(&dialogos); }
    ~ComQtDialogs() { Sessao::atual().setDialogs(nullptr); }
};

// Adds an asset and its first addition under the same number 15, told apart by ADICAO 0 and 1.
// DUPLICAR is left unset, so its default can be checked.
void preencher(TnClientDataSet& ds) {
    for (int adicao : {0, 1}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(adicao == 0 ? QStringLiteral("Torno") : QStringLiteral("Motor do torno"));
        ds.FieldByName(QStringLiteral("NUMEROBEM")).SetAsInteger(15);
        ds.FieldByName(QStringLiteral("ADICAO")).SetAsInteger(adicao);
        ds.Post();
    }
}

TEST(DuplicarBemTela, AdditionsDialogShowsTheColumnsAndKeepsTheMarksOnOk) {
    ComQtDialogs qt;
    TnRukFrmDuplicarAdicoes form;
    TnClientDataSet& ds = form.MTEhAdicoes();
    preencher(ds);
    // Marked by default, as every new row of the table.
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_EQ(ds.FieldByName(QStringLiteral("DUPLICAR")).AsString(), QStringLiteral("1"));

    QStringList cabecalhos;
    // Starts true so that the later EXPECT_FALSE passes only if the code inside the dialog has
    // run.
    bool numeroEditavel = true;
    QString listaDuplicar;
    quandoAbrir(
        [&](QDialog& dlg, QTableView& grade) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Adições"));
            auto* modelo = grade.model();
            for (int c = 0; c < modelo->columnCount(); ++c)
                cabecalhos << modelo->headerData(c, Qt::Horizontal).toString();
            const int colNumero = int(cabecalhos.indexOf(QStringLiteral("Número do Bem")));
            // The caption ends in a space, and indexOf compares whole strings: without it the
            // result would be -1.
            const int colDuplicar = int(cabecalhos.indexOf(QStringLiteral("Duplicar ")));
            numeroEditavel = modelo->flags(modelo->index(0, colNumero)) & Qt::ItemIsEditable;
            // The cell shows the label "Sim" while the field stores "1".
            EXPECT_EQ(modelo->index(0, colDuplicar).data().toString(), QStringLiteral("Sim"));
            // The mark is edited with the list of the dictionary's labels.
            const QModelIndex marca = modelo->index(1, colDuplicar);
            // Opens the cell's editor; the view's delegate creates it inside the grid, where
            // findChild reaches it.
            grade.edit(marca);
            auto* combo = grade.findChild<QComboBox*>();
            // A failure here leaves this lambda alone, so the button is still pressed and the
            // dialog does not stay open.
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->count(); ++i)
                listaDuplicar += combo->itemText(i) + u';';
            combo->setCurrentText(QStringLiteral("Não"));
            // Writes the combo's choice through the delegate, as a finished edit would. Moving the
            // focus and processing events then lets the editor close before OK is pressed.
            grade.itemDelegate()->setModelData(combo, modelo, marca);
            grade.setFocus();
            QApplication::processEvents();
        },
        "btnOK");
    // Blocks until the dialog closes, so the variables filled inside it are read from the next
    // line on.
    EXPECT_TRUE(form.Exibir());
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("Descrição do Bem"), QStringLiteral("Número do Bem"), QStringLiteral("Adição"),
                                       QStringLiteral("Duplicar ")}));
    EXPECT_FALSE(numeroEditavel);
    EXPECT_EQ(listaDuplicar, QStringLiteral("Sim;Não;"));
    // The addition was row 1 of the grid, and "Não" must have been stored as "0".
    ASSERT_TRUE(ds.Locate(QStringLiteral("ADICAO"), 1));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DUPLICAR")).AsString(), QStringLiteral("0"));
}

TEST(DuplicarBemTela, NewAssetsDialogHidesThePlateWithoutControlAndCancelSaysNo) {
    ComQtDialogs qt;
    TnRukFrmDuplicarBem form;
    TnClientDataSet& ds = form.cdsBem();
    ds.Append();
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Torno"));
    // Stored as a floating-point number, yet the grid has to show "16" with no decimals.
    ds.FieldByName(QStringLiteral("NUMEROBEM")).SetAsFloat(16);
    ds.FieldByName(QStringLiteral("ADICAO")).SetAsInteger(0);
    ds.Post();
    QStringList cabecalhos;
    quandoAbrir(
        [&](QDialog& dlg, QTableView& grade) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Novos Bens Criados"));
            for (int c = 0; c < grade.model()->columnCount(); ++c)
                cabecalhos << grade.model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(grade.model()->index(0, 1).data().toString(), QStringLiteral("16"));
        },
        "btnCancelar");
    // With false the plate column is left out, leaving three captions; the cancel button makes the
    // call return false.
    EXPECT_FALSE(form.Exibir(false));
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("Descrição"), QStringLiteral("Número"), QStringLiteral("Adição")}));
}

}  // namespace
