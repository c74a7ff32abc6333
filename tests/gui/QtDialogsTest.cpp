// The desktop dialogs show the caller's captions and give back the 0-based button pressed.
#include "gui/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses the button with `caption` on the message box that opens next, recording the captions it had.
void pressionarAoAbrir(const QString& caption, QStringList* vistos) {
    // The dialog call blocks its caller, so the press is scheduled beforehand; with a zero delay
    // the lambda runs once the dialog's own event loop turns. The caption is copied in, but
    // `vistos` is a bare pointer and must outlive the dialog.
    QTimer::singleShot(0, [caption, vistos] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* b : box->buttons()) {
                vistos->append(b->text());
                // The loop goes on after the click, so captions behind the pressed button are
                // recorded too.
                if (b->text() == caption)
                    b->click();
            }
            return;
        }
    });
}

TEST(QtDialogsTest, MessageDlgReturnsIndexOfCallersCaption) {
    QtDialogs dlg;
    struct Caso {
        QStringList botoes;
        QString pressionar;
        int esperado;
    };
    // The first two cases both expect 1 with the captions swapped: the result follows the caller's
    // order, not a fixed number per caption.
    const QList<Caso> casos = {{{QStringLiteral("Sim"), QStringLiteral("Não")}, QStringLiteral("Não"), 1},
                               {{QStringLiteral("Não"), QStringLiteral("Sim")}, QStringLiteral("Sim"), 1},
                               {{QStringLiteral("Sim"), QStringLiteral("Não")}, QStringLiteral("Sim"), 0},
                               {{QStringLiteral("Ok")}, QStringLiteral("Ok"), 0}};
    for (const Caso& c : casos) {
        QStringList vistos;
        pressionarAoAbrir(c.pressionar, &vistos);
        EXPECT_EQ(dlg.nMessageDlg(QStringLiteral("Confirma a operação?"), TipoDialogo::Confirmacao, c.botoes), c.esperado);
        // The box may arrange its buttons in its own order, so both lists are sorted before
        // comparing.
        std::sort(vistos.begin(), vistos.end());
        QStringList esperados = c.botoes;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(vistos, esperados);
    }
}

}  // namespace
