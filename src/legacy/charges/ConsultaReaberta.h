#pragma once
// A query a computation keeps between runs: opened on first use, re-run with new values later, and
// opened again when the session's connection is another one.
#include "db/Connection.h"

#include <memory>

class ConsultaReaberta {
public:
    explicit ConsultaReaberta(QString sql = {}) : m_sql(std::move(sql)) {}
    void SetSQL(const QString& sql) {
        if (sql != m_sql)
            m_ds.reset();
        m_sql = sql;
    }
    const QString& sql() const { return m_sql; }

    SQLDataSet& Abrir(Connection& c, const SqlParams& p) {
        if (!m_ds || m_conexao != &c) {
            m_ds = c.ExecutarSQL(m_sql, p);
            m_conexao = &c;
        } else {
            m_ds->Refresh(p);
        }
        m_ds->First();
        return *m_ds;
    }
    SQLDataSet* dados() const { return m_ds.get(); }

private:
    QString m_sql;
    std::unique_ptr<SQLDataSet> m_ds;
    const Connection* m_conexao = nullptr;
};
