#pragma once
// Writers of one company take turns; writers of different companies never wait for each other and
// readers never wait. On PostgreSQL the turn is a transaction-level advisory lock keyed by the
// company, taken when the outermost write transaction begins (so every read that decides a write
// runs after it); on SQLite the database has a single writer anyway and BEGIN IMMEDIATE is the turn.
// A writer that has to wait says so through the session's Progress and gives up after espera().
#include <QString>
#include <vector>

class Connection;

// What a connection knows about its writers (the connection keeps one).
struct EstadoTrava {
    std::vector<int> empresas;  // companies declared by the open writer scopes, innermost last
    std::vector<int> travadas;  // companies locked in the open write transaction
};

class TravaEmpresa {
public:
    // How long a writer waits for another one: 60 s, or RUK_ESPERA_GRAVACAO seconds, or what a
    // program or test sets (a negative value goes back to the default).
    static int esperaMs();
    static void setEsperaMs(int ms);

    static QString textoAguardando(int empresa);  // empresa 0: the whole database (SQLite)
    static QString erroEspera(int empresa);

    // The connection's hooks. iniciar runs BEGIN (SQLite: BEGIN IMMEDIATE, waiting its turn);
    // aposIniciar locks the declared companies; encerrar forgets the locks with the transaction.
    static void iniciar(Connection& conn);
    static void aposIniciar(Connection& conn);
    static void encerrar(Connection& conn);
    // Locks `empresa` in the open write transaction; again for a company already locked is free.
    static void travar(Connection& conn, int empresa);
    // The conversion's turn, database-wide (PostgreSQL; waits as long as the other conversion runs).
    static void travarConversao(Connection& conn);
};

// A writer of `empresa` for one scope (a writing process's run, a register save, an import): the
// write transactions begun inside it take the company's turn; one already open takes it at once.
// Company 0 declares nothing. Nested scopes of the same company cost nothing.
class GravacaoDaEmpresa {
public:
    GravacaoDaEmpresa(Connection& conn, int empresa);
    ~GravacaoDaEmpresa();
    GravacaoDaEmpresa(const GravacaoDaEmpresa&) = delete;
    GravacaoDaEmpresa& operator=(const GravacaoDaEmpresa&) = delete;

private:
    Connection* m_conn = nullptr;
};
