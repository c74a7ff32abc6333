/*
 * Turns the calls of a running process into calls on the session's Progress service, keeping its
 * own counters and a visible flag. Showing the frame or configuring the total starts the service,
 * steps advance it, and hiding finishes it once per showing. The partial bar is counted locally,
 * so the service hears only its texts.
 */
#include "process/FraProgresso.h"

#include "core/Progress.h"
#include "core/Sessao.h"

#include <QCoreApplication>

TnFraProgresso::TnFraProgresso(QObject* parent) : QObject(parent) {}

// When an exception unwinds the run, the service's progress still ends here.
TnFraProgresso::~TnFraProgresso() { Esconder(); }

Progress& TnFraProgresso::servico() const { return Sessao::atual().progress(); }

// Event handlers run inside this call, so they can re-enter the caller in the middle of a step.
void TnFraProgresso::processarEventos() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TnFraProgresso::MostrarSimples() { SetProgressoVisivel(1); }
void TnFraProgresso::MostrarMultiplo() { SetProgressoVisivel(2); }

void TnFraProgresso::MostrarTexto(const QString& texto) {
    m_visivel = true;
    m_total = 0;
    m_posicao = 0;
    servico().iniciar(texto, 0);
    processarEventos();
}

void TnFraProgresso::SetProgressoVisivel(int modo) {
    if (modo == 0) {
        Esconder();
        return;
    }
    // Modes 1 and 2 act alike. A frame already visible is not started again, which keeps the
    // position reached.
    if (!m_visivel) {
        m_visivel = true;
        servico().iniciar({}, m_circular ? 0 : m_total);
    }
    processarEventos();
}

void TnFraProgresso::ConfigurarProgressoTotal(int total, const QString& texto) {
    m_visivel = true;
    m_total = total;
    m_posicao = 0;
    // A circular bar is started with total 0, while Total() keeps the number given.
    servico().iniciar(texto, m_circular ? 0 : total);
    processarEventos();
}

void TnFraProgresso::IncProgressoTotal(int passo, const QString& texto) {
    if (!texto.isEmpty())
        servico().setTexto(texto);
    if (passo > 0) {
        m_posicao += passo;
        servico().avancar(passo);
    }
    processarEventos();
}

void TnFraProgresso::SetTextoTotal(const QString& texto) { servico().setTexto(texto); }

void TnFraProgresso::ConfigurarProgressoParcial(int total, const QString& texto) {
    m_totalParcial = total;
    m_posicaoParcial = 0;
    if (!texto.isEmpty())
        servico().setTextoParcial(texto);
}

void TnFraProgresso::IncProgressoParcial(int passo, const QString& texto) {
    m_posicaoParcial += passo;
    if (!texto.isEmpty())
        servico().setTextoParcial(texto);
    processarEventos();
}

void TnFraProgresso::SetTextoParcial(const QString& texto) { servico().setTextoParcial(texto); }

// Clears only the local counters; the service is not told.
void TnFraProgresso::LimparProgressos() {
    m_posicao = m_posicaoParcial = 0;
    m_total = m_totalParcial = 0;
}

void TnFraProgresso::Esconder() {
    if (!m_visivel)
        return;
    m_visivel = false;
    servico().finalizar();
}

bool TnFraProgresso::Cancelado() const { return servico().cancelado(); }
