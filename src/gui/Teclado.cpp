/*
 * Turns a plain Enter into a Tab in the controls passed to instalar, using one event filter for
 * them all.
 */
#include "gui/Teclado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

void TnEnterAvanca::instalar(QWidget* controle) {
    // Buttons are left out too, so Enter keeps its own meaning on them; null is ignored.
    if (!controle || qobject_cast<QPlainTextEdit*>(controle) || qobject_cast<QTextEdit*>(controle) || qobject_cast<QAbstractButton*>(controle))
        return;
    controle->installEventFilter(this);
}

bool TnEnterAvanca::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Enter with Ctrl, Alt or Shift goes through unchanged. The keypad flag is not tested, so
        // the keypad's Enter advances as well.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            // A Tab does what Tab does in that control: the focus chain of its window.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(obj, &tab);
            // Swallows the Enter, so neither the control nor a default button of the dialog reacts
            // to it.
            return true;
        }
    }
    return QObject::eventFilter(obj, ev);
}
