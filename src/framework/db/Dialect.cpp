/*
 * Builds SQL expression text for the spots where the two databases need a different spelling.
 * Callers pass SQL fragments and get a fragment back to place in their own statement; nothing is
 * run here and the fragments go in exactly as given.
 */
#include "db/Dialect.h"

QString Dialect::month(const QString& expr) const {
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(STRFTIME('%m', %1) AS INTEGER)").arg(expr);
}

QString Dialect::year(const QString& expr) const {
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(STRFTIME('%Y', %1) AS INTEGER)").arg(expr);
}

QString Dialect::day(const QString& expr) const {
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(STRFTIME('%d', %1) AS INTEGER)").arg(expr);
}

QString Dialect::concat(const QStringList& exprs) const {
    // COALESCE turns a null part into an empty text, because one null operand would make the whole
    // || chain null: A, null and B give AB.
    QStringList parts;
    for (const QString& e : exprs)
        parts << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(255)), '')").arg(e);
    return QStringLiteral("(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(")");
}

QString Dialect::castText(const QString& expr, int n) const {
    return isPostgres() ? QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(expr).arg(n)
                        : QStringLiteral("SUBSTR(CAST(%1 AS TEXT), 1, %2)").arg(expr).arg(n);
}

QString Dialect::roundMoney(const QString& expr) const { return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2)").arg(expr); }
