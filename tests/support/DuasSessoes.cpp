/*
 * Runs two callbacks in separate threads and uses Encontro to start the second at a chosen point
 * of the first. Its flags change under one mutex and only ever go from false to true, so repeated
 * signals do no harm.
 */
#include "support/DuasSessoes.h"

#include <thread>

void Encontro::segurar() {
    std::unique_lock lock(m_mutex);
    if (m_liberada)
        return;
    // Read before the second is let go, so it describes the first session at that very moment.
    m_durante = m_primeira && m_primeira->InTransaction();
    m_liberada = true;
    m_cv.notify_all();
    // Returns the predicate's value: true if the second ended in time, false if the wait ran out.
    m_terminouAntes = m_cv.wait_for(lock, m_espera, [this] { return m_terminou; });
}

void Encontro::liberarSegunda() {
    std::lock_guard lock(m_mutex);
    m_liberada = true;
    m_cv.notify_all();
}

void Encontro::segundaTerminou() {
    std::lock_guard lock(m_mutex);
    m_terminou = true;
    m_cv.notify_all();
}

void Encontro::esperarLiberacao() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_liberada; });
}

DuasSessoes DuasSessoes::rodar(const QString& url, const std::function<void(Connection&, Encontro&)>& primeira,
                               const std::function<void(Connection&)>& segunda, std::chrono::milliseconds espera) {
    DuasSessoes r;
    Encontro encontro;
    encontro.m_espera = espera;
    auto texto = [](const std::exception& e) { return QString::fromUtf8(e.what()); };

    std::thread t2([&] {
        try {
            auto conn = Connection::open(url);
            encontro.esperarLiberacao();
            try {
                segunda(*conn);
            } catch (...) {
                // Signalled on failure too, or the first would sit out the whole wait.
                encontro.segundaTerminou();
                throw;
            }
            encontro.segundaTerminou();
        } catch (const std::exception& e) {
            r.erroSegunda = texto(e);
            encontro.segundaTerminou();
        }
    });
    std::thread t1([&] {
        try {
            auto conn = Connection::open(url);
            encontro.m_primeira = conn.get();
            try {
                primeira(*conn, encontro);
            } catch (...) {
                // The connection is destroyed on leaving this block, so the pointer is cleared
                // first.
                encontro.m_primeira = nullptr;
                encontro.liberarSegunda();
                throw;
            }
            encontro.m_primeira = nullptr;
        } catch (const std::exception& e) {
            r.erroPrimeira = texto(e);
        }
        encontro.liberarSegunda();  // the first never held: the second runs after it
    });
    t1.join();
    t2.join();
    // Read only after both joins, when no thread can still write them.
    r.segundaDuranteTransacao = encontro.m_durante;
    r.segundaTerminouAntes = encontro.m_terminouAntes;
    return r;
}
