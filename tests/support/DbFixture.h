#pragma once
// A fresh converted database per test: SQLite in a temporary file, or, when RUK_TEST_PG holds a
// connection string, a schema of its own on that PostgreSQL server.
#include "db/Connection.h"
#include "db/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testdb {
bool usandoPostgres();
QString nomeBanco();  // "SQLite" or "PostgreSQL", for messages
}  // namespace testdb

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The schema converted before each test; the global one unless a test says otherwise.
    virtual const Schema& esquema() { return Schema::global(); }

    Connection& db() { return *m_conn; }
    const QString& url() const { return m_url; }
    // Another session on the same database.
    std::unique_ptr<Connection> outraConexao() const { return Connection::open(m_url); }
    int contar(const QString& tabela, const QString& condicao = {});
    // The first column of the first row as a whole number, 0 when there is none.
    qint64 primeiro(const QString& sql, const SqlParams& params = {});

private:
    QTemporaryDir m_dir;
    QString m_url;
    QString m_schemaPg;
    std::unique_ptr<Connection> m_conn;
};
