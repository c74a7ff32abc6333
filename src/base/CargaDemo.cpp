/*
 * Keeps named steps in one shared list and runs them in order, adding up the row counts they
 * return.
 */
#include "base/CargaDemo.h"

#include <utility>

namespace CargaDemo {

namespace {

struct Entrada {
    QString nome;
    Passo passo;
};

// Built on the first call, so a static object in another file can register before this file's own
// statics exist.
QList<Entrada>& passos() {
    static QList<Entrada> p;
    return p;
}

}  // namespace

void Registrar(const QString& nome, Passo passo) {
    for (Entrada& e : passos())
        if (e.nome == nome) {
            // Replaced in place, so the step keeps its turn.
            e.passo = std::move(passo);
            return;
        }
    passos().append({nome, std::move(passo)});
}

void Remover(const QString& nome) {
    passos().removeIf([&](const Entrada& e) { return e.nome == nome; });
}

int ExecutarPassos(const Contexto& ctx) {
    int escritos = 0;
    // A copy: a step may load a library that registers more.
    const QList<Entrada> lista = passos();
    for (const Entrada& e : lista)
        escritos += e.passo(ctx);
    return escritos;
}

}  // namespace CargaDemo
