#pragma once
// "Nothing changed" checks: per table, the column names, the row count and an order-independent
// checksum of every row, with values normalised so that the same data gives the same picture on
// SQLite and on PostgreSQL.
#include "db/Connection.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <vector>

struct FotoTabela {
    QStringList colunas;  // upper case, sorted
    std::vector<QString> linhas;  // normalised rows, sorted
    QString soma;  // checksum of the sorted rows
    qint64 contagem() const { return qint64(linhas.size()); }
};

class Snapshot {
public:
    // `tabelas` empty: every table of the database (the connection's schema on PostgreSQL).
    static Snapshot tomar(Connection& conn, const QStringList& tabelas = {});
    static QStringList tabelasDoBanco(Connection& conn);  // upper case, sorted
    // One value as the snapshot writes it: "∅", "N:12", "N:1.5", "D:2024-01-31", "T:…", "S:text", "B:hex".
    static QString normalizar(const QVariant& v);

    // Empty when `depois` holds the same data; otherwise one line per differing table, with up to
    // `amostra` rows found only before and only after.
    QString diferencas(const Snapshot& depois, int amostra = 3) const;
    const std::map<QString, FotoTabela>& tabelas() const { return m_tabelas; }

private:
    std::map<QString, FotoTabela> m_tabelas;
};

::testing::AssertionResult semMudanca(const Snapshot& antes, const Snapshot& depois);
