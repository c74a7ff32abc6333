/*
 * Stores the values for a statement's parameters and rewrites ":name" placeholders as "?" markers.
 * Names are upper-cased both when a value is set and when a statement is parsed, so the two sides
 * meet on the same key. The parser records which distinct name each marker stands for, and
 * valueFor takes that name with its distinct position to find the value, by name or by place.
 * m_names and m_values run in parallel for named parameters, while positional ones fill only
 * m_values.
 */
#include "db/SqlParams.h"

#include "core/Exceptions.h"

#include <QHash>

static QString normaliseName(QString name) {
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.toUpper();
}

SqlParams::SqlParams(std::initializer_list<std::pair<QString, QVariant>> named) {
    for (const auto& [name, value] : named)
        set(name, value);
}

SqlParams SqlParams::positional(QVariantList values) {
    SqlParams p;
    p.m_positional = true;
    p.m_values = std::move(values);
    return p;
}

SqlParams& SqlParams::set(const QString& name, const QVariant& value) {
    Q_ASSERT(!m_positional);
    const QString key = normaliseName(name);
    const qsizetype at = m_names.indexOf(key);
    // A name set twice keeps its slot and takes the new value, so m_names and m_values stay
    // aligned by index.
    if (at >= 0) {
        m_values[at] = value;
    } else {
        m_names.append(key);
        m_values.append(value);
    }
    return *this;
}

QVariant SqlParams::valueFor(const QString& name, int index, bool* found) const {
    // Positional values ignore the name: in ":a, :b, :a" the distinct positions are 0 and 1, so
    // two values serve three markers. found is written in both modes and must point to a bool.
    if (m_positional) {
        *found = index < m_values.size();
        return *found ? m_values.at(index) : QVariant();
    }
    const qsizetype at = m_names.indexOf(normaliseName(name));
    *found = at >= 0;
    return *found ? m_values.at(at) : QVariant();
}

static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

ParsedSql parseNamedPlaceholders(const QString& sql) {
    // For "x = :a AND y = :b OR z = :A" markerNames is A, B, A, distinctNames is A, B and
    // markerDistinct is 0, 1, 0.
    ParsedSql out;
    // Key-list statements carry a thousand names: a scan of the names seen would be quadratic.
    QHash<QString, int> vistos;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // copy the literal or quoted identifier whole; doubled quotes stay inside
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated literal leaves j at n; mid() stops at the end of the text and the
            // loop ends.
            out.text += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.text += sql.mid(i, j - i);
            // One step back, because the loop's ++i then lands on the line break, which is copied
            // like any other character.
            i = j - 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += sql.mid(i, j - i);
            i = j - 1;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            out.text += QStringLiteral("::");
            // Both colons are consumed here; otherwise the second one in "x::date" would begin a
            // placeholder named DATE.
            ++i;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_') && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            out.markerNames.append(name);
            const auto visto = vistos.constFind(name);
            if (visto != vistos.constEnd()) {
                out.markerDistinct.append(*visto);
            } else {
                out.markerDistinct.append(int(out.distinctNames.size()));
                vistos.insert(name, int(out.distinctNames.size()));
                out.distinctNames.append(name);
            }
            out.text += u'?';
            i = j - 1;
        } else if (c == u'?') {
            // Outside literals and comments a typed '?' would look the same as a generated marker
            // and shift every later value by one.
            throw nException(QStringLiteral("Marcador '?' não é aceito no comando SQL; use parâmetros com nome (:pNome)."));
        } else {
            out.text += c;
        }
    }
    return out;
}
