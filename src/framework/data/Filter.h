#pragma once
// The small filter language of the data sets: comparisons = <> < > <= >=, IS [NOT] NULL, AND, OR,
// NOT, parentheses; field names without case; numbers, 'texts' (or "texts") and dates as texts
// ('2024-01-31' or '31/01/2024'); NULL, TRUE and FALSE. A literal compared with a field takes the
// field's type. A comparison with a null value is false, except "= NULL" and "<> NULL".
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TnField;

class TnFilterExpr {
public:
    using Resolver = std::function<const TnField*(const QString&)>;
    // Throws nException with the position on a malformed text or an unknown field.
    static std::unique_ptr<TnFilterExpr> parse(const QString& text, const Resolver& campo);
    ~TnFilterExpr();
    bool avaliar(const QVariantList& values, bool ci) const;

    struct Node;

private:
    TnFilterExpr();
    std::unique_ptr<Node> m_root;
};
