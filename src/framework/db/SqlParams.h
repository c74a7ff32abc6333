#pragma once
// Values for a statement's parameters: by name (case-insensitive, with or without the colon)
// or by position, where each parameter name takes the value at the place where it first appears.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

class SqlParams {
public:
    SqlParams() = default;
    SqlParams(std::initializer_list<std::pair<QString, QVariant>> named);
    static SqlParams positional(QVariantList values);

    SqlParams& set(const QString& name, const QVariant& value);
    bool isPositional() const { return m_positional; }
    bool isEmpty() const { return m_names.isEmpty() && m_values.isEmpty(); }
    // The value for the parameter name that appears at distinct position `index` of the statement.
    QVariant valueFor(const QString& name, int index, bool* found) const;
    QStringList names() const { return m_names; }
    QVariantList values() const { return m_values; }

private:
    bool m_positional = false;
    QStringList m_names;  // upper case, without colon
    QVariantList m_values;
};

// A statement with its ":name" placeholders turned into "?" markers.
struct ParsedSql {
    QString text;  // with '?' markers
    QStringList markerNames;  // one per marker, upper case
    QStringList distinctNames;  // in order of first appearance
    QList<int> markerDistinct;  // per marker, its name's index in distinctNames
};

// Skips string literals, quoted identifiers, comments and "::" casts.
ParsedSql parseNamedPlaceholders(const QString& sql);
