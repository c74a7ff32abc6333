#pragma once
// The open result of a query run through the connection: its rows in memory, a cursor over them,
// and the statement kept so that Refresh re-runs it with new values.
#include "db/SqlParams.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// What the database says of a result column: its value type, the declared type name (SQLite) or
// the server's type ("SMALLINT", "NUMERIC", "TEXT"), length of texts or precision of numerics,
// and the scale of numerics (-1 unknown).
struct SQLColumnInfo {
    QMetaType type;
    QByteArray declType;
    int size = -1;
    int scale = -1;
};

class SQLDataSet {
public:
    SQLDataSet(Connection& conn, QString sql, SqlParams params);

    void Refresh(const SqlParams& params);
    void Refresh() { Refresh(m_params); }

    const QStringList& columns() const { return m_columns; }
    const QList<SQLColumnInfo>& columnInfo() const { return m_info; }
    int FieldCount() const { return int(m_columns.size()); }
    int FieldIndex(const QString& name) const;  // -1 when absent; case-insensitive
    // The same for a loop that reads the column by position: throws when the column does not exist.
    int IndiceColuna(const QString& name) const;
    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }

    void First() { m_pos = 0; }
    void Next() {
        if (m_pos < m_rows.size())
            ++m_pos;
    }
    bool Eof() const { return m_pos >= m_rows.size(); }
    int RecNo() const { return int(m_pos); }
    void SetRecNo(int row) { m_pos = row; }

    // Value of a column in the current row; throws when the column does not exist.
    QVariant Value(const QString& column) const;
    QVariant Value(int column) const;
    QVariant ValueAt(int row, int column) const { return m_rows.at(row).at(column); }
    const QList<QVariantList>& rows() const { return m_rows; }

    const QString& sql() const { return m_sql; }

private:
    friend class Connection;

    Connection& m_conn;
    QString m_sql;
    SqlParams m_params;
    QStringList m_columns;
    QList<SQLColumnInfo> m_info;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};
