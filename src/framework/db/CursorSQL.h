#pragma once
// A query read forward once, a block of rows at a time, for the long reads of the processes: its
// rows never live in memory whole and are not turned into QVariant rows. SQLite steps its own
// prepared statement; PostgreSQL declares a server cursor (inside the caller's transaction, or
// WITH HOLD outside one) and fetches `linhasPorBloco` rows at a time. Several cursors may be open
// on one connection at once, and other statements may run between their rows.
#include "db/SqlParams.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Connection;

class CursorSQL {
public:
    // Runs the query (named ":p" parameters as everywhere). Errors are the connection's EDatabaseError.
    CursorSQL(Connection& conn, const QString& sql, const SqlParams& params = {}, int linhasPorBloco = 5000);
    ~CursorSQL();
    CursorSQL(const CursorSQL&) = delete;
    CursorSQL& operator=(const CursorSQL&) = delete;

    // Runs the same query again with other values, from its first row: SQLite keeps the statement it
    // prepared, PostgreSQL declares the cursor again. For a query read once per batch.
    void reabrir(const SqlParams& params);

    // Moves to the next row (the first, on the first call); false once the rows are over.
    bool proxima();

    int colunas() const;
    // The column of that name (any case); throws nException when there is none.
    int indice(const QString& nome) const;

    // Values of the current row. A null reads as 0, an empty text or an invalid date.
    bool nulo(int coluna) const;
    qint64 inteiro(int coluna) const;
    double numero(int coluna) const;
    QString texto(int coluna) const;
    QDate data(int coluna) const;  // from "yyyy-MM-dd"
    // Null, integer, real or text, by what the database gave.
    QVariant valor(int coluna) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};
