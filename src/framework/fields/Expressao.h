#pragma once
// The expressions of field and parameter definitions:
//   IF(c, a, b)  VAZIO(x)  IGUAL(a, b)  DIFERENTE(a, b)  IN(x, [..])  AND([..])  OR([..])  NOT(x)
//   EXTERNO("NAME", [args])  TRUE  FALSE  numbers  "texts"  [lists]  and field or parameter names.
// Function names and literals compare without case; names are handed to the resolver as written.
// An expression is parsed once and evaluated many times. IF, AND and OR evaluate only what they need.
//
// Values: IGUAL compares as numbers when both sides are numbers or numeric texts ("1" equals 1 and
// "1,0"), as dates when one side is a date, otherwise as trimmed texts (letter case counts). A value
// is true when it is a true logical, a non-zero number, a valid date, a non-empty list, or a text
// other than blank, a zero number, "F", "FALSE", "N", "NAO" and "NÃO" (without case). VAZIO is true for
// null, blank text, an invalid date and an empty list. Arguments of EXTERNO go as text (ParaTexto).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class TnExpressao {
public:
    // Gives the value of a field or parameter; nullopt when the name is unknown (an error).
    using Resolver = std::function<std::optional<QVariant>(const QString& nome)>;

    TnExpressao() = default;
    // Parses; throws nException naming the position on a malformed text. A blank text is an empty
    // expression, which evaluates to an invalid QVariant.
    explicit TnExpressao(const QString& texto);

    const QString& Texto() const { return m_texto; }
    bool Vazia() const { return !m_raiz; }
    // The field and parameter names the expression reads, upper case, in order of first use.
    const QStringList& Nomes() const { return m_nomes; }

    QVariant Avaliar(const Resolver& resolver) const;
    bool AvaliarLogico(const Resolver& resolver) const { return ParaLogico(Avaliar(resolver)); }

    // A resolver over fixed values, names without case.
    static Resolver ResolverDeValores(const QVariantHash& valores);

    static bool ParaLogico(const QVariant& v);
    // Text of a value as EXTERNO passes it: null is empty, a logical "1"/"0", a number in its shortest
    // form with a decimal comma, a date "dd/mm/yyyy" (with " hh:mm:ss" when it has a time), a list its
    // items joined by ';'.
    static QString ParaTexto(const QVariant& v);
    static bool EhVazio(const QVariant& v);
    static bool Iguais(const QVariant& a, const QVariant& b);

    struct No;

private:
    QString m_texto;
    std::shared_ptr<const No> m_raiz;
    QStringList m_nomes;
};
