#pragma once
// The few places where SQLite and PostgreSQL differ. Everything else is the portable subset.
#include <QString>
#include <QStringList>

enum class TipoBanco { SQLite, PostgreSQL };

class Dialect {
public:
    explicit Dialect(TipoBanco tipo) : m_tipo(tipo) {}
    TipoBanco tipo() const { return m_tipo; }
    bool isPostgres() const { return m_tipo == TipoBanco::PostgreSQL; }

    // Expressions over a date column or value.
    QString month(const QString& expr) const;
    QString year(const QString& expr) const;
    QString day(const QString& expr) const;
    // Text concatenation of the given SQL expressions.
    QString concat(const QStringList& exprs) const;
    // Cast to text of at most n characters.
    QString castText(const QString& expr, int n) const;
    // Money sum as the rules write it: two decimals, computed by the database.
    QString roundMoney(const QString& expr) const;

    // Column type names for the schema conversion.
    QString smallIntType() const { return QStringLiteral("SMALLINT"); }
    QString integerType() const { return QStringLiteral("INTEGER"); }
    QString bigIntType() const { return QStringLiteral("BIGINT"); }
    QString doubleType() const { return isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE"); }
    QString blobType() const { return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }

private:
    TipoBanco m_tipo;
};
