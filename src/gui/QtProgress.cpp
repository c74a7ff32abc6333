/*
 * Runs a progress dialog that exists from iniciar to finalizar. Outside that span m_dlg is null,
 * and the other methods skip the dialog or report no cancellation. Each step ends in pump, which
 * lets Qt repaint and take the click on "Cancelar" while the caller's work holds the thread.
 */
#include "gui/QtProgress.h"

#include <QApplication>
#include <QElapsedTimer>

QtProgress::~QtProgress() { finalizar(); }

void QtProgress::iniciar(const QString& texto, int total) {
    // A second start without an end would otherwise leave the earlier dialog behind.
    finalizar();
    m_texto = texto;
    m_valor = 0;
    m_dlg = new QProgressDialog(texto, m_permiteCancelar ? QStringLiteral("Cancelar") : QString(), 0, total,
                                m_parent ? m_parent.data() : QApplication::activeWindow());
    m_dlg->setObjectName(QStringLiteral("nFraProgresso"));
    m_dlg->setWindowTitle(QApplication::applicationDisplayName());
    m_dlg->setMinimumDuration(300);
    // Without these two the dialog would reset and hide itself on reaching the total; it must stay
    // until finalizar.
    m_dlg->setAutoClose(false);
    m_dlg->setAutoReset(false);
    m_dlg->setValue(0);
    pump();
}

void QtProgress::avancar(int passos) {
    if (!m_dlg)
        return;
    m_valor += passos;
    // A total of 0 shows Qt's busy bar, which has no position to set. Otherwise steps beyond the
    // total stop at it: 12 of 10 shows 10.
    if (m_dlg->maximum() > 0)
        m_dlg->setValue(qMin(m_valor, m_dlg->maximum()));
    pump();
}

void QtProgress::setTexto(const QString& texto) {
    m_texto = texto;
    if (m_dlg)
        m_dlg->setLabelText(texto);
    pump();
}

void QtProgress::setTextoParcial(const QString& texto) {
    // The main text stays in m_texto, so each partial text replaces the previous one on the second
    // line.
    if (m_dlg)
        m_dlg->setLabelText(m_texto.isEmpty() ? texto : m_texto + QStringLiteral("\n") + texto);
    pump();
}

void QtProgress::finalizar() {
    if (m_dlg) {
        m_dlg->close();
        // Deleting the dialog also nulls the QPointer, so calling this again does nothing.
        delete m_dlg.data();
    }
}

bool QtProgress::cancelado() const { return m_dlg && m_dlg->wasCanceled(); }

void QtProgress::pump() {
    // Processing events on every row would cost more than the work itself: at most every 50 ms.
    static QElapsedTimer relogio;
    // The clock is static and thus shared by all instances; the first call, with the clock not yet
    // started, processes events at once.
    if (!relogio.isValid() || relogio.elapsed() > 50) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        relogio.restart();
    }
}
