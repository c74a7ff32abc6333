#pragma once
// Two sessions on one test database, each in its own thread with its own connection (a QtSql
// connection belongs to the thread that opened it). The second starts while the first holds its
// transaction. On PostgreSQL they really run at once; on SQLite writers take turns on the lock, and
// the first gives up waiting after `espera` so the pair never deadlocks.
#include "db/Connection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class Encontro {
public:
    // Called by the first session while it holds its transaction: lets the second start and waits
    // until it ends or `espera` passes.
    void segurar();

private:
    friend struct DuasSessoes;
    void liberarSegunda();
    void segundaTerminou();
    void esperarLiberacao();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_liberada = false, m_terminou = false;
    bool m_durante = false, m_terminouAntes = false;
    Connection* m_primeira = nullptr;
    std::chrono::milliseconds m_espera{0};
};

struct DuasSessoes {
    QString erroPrimeira, erroSegunda;  // the exceptions' texts, empty when they ran through
    bool segundaDuranteTransacao = false;  // the first held a transaction when the second was let go
    bool segundaTerminouAntes = false;  // the second ended while the first held it (not on SQLite writers)
    bool ok() const { return erroPrimeira.isEmpty() && erroSegunda.isEmpty(); }

    static DuasSessoes rodar(const QString& url, const std::function<void(Connection&, Encontro&)>& primeira,
                             const std::function<void(Connection&)>& segunda, std::chrono::milliseconds espera = std::chrono::milliseconds(400));
};
