/*
 * Turns a filter text into a tree once and then judges rows against that tree. The Parser keeps
 * one token of look-ahead and descends by binding strength: OR, AND, NOT, comparison, operand.
 * Field names are resolved while parsing, and the tree keeps just their positions, so evaluation
 * needs no field object, only a list of values in the same column order. Literals are converted at
 * parse time too, which leaves the work per row to lookups and comparisons.
 */
#include "data/Filter.h"

#include "core/Exceptions.h"
#include "data/ClientDataSetPrivate.h"
#include "data/Field.h"

#include <map>
#include <vector>

struct TnFilterExpr::Node {
    enum Kind { Or, And, Not, Cmp, IsNull, Field, Literal } kind;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    bool negar = false;  // IS NOT NULL
    // Position in the row's value list, taken from the field's Index() while parsing; it stays -1
    // in the other kinds of node.
    int field = -1;
    QVariant value;
    // Operands: two or more for Or and And, two for Cmp, one for Not and IsNull, none for Field
    // and Literal.
    std::vector<std::unique_ptr<Node>> kids;

    explicit Node(Kind k) : kind(k) {}

    QVariant eval(const QVariantList& row, bool ci) const {
        switch (kind) {
        // The row must have its values in the order the fields had at parse time; at() gives no
        // default for a list that is too short.
        case Field: return row.at(field);
        case Literal: return value;
        // Or stops at the first true operand and And at the first false one, so later operands may
        // not be evaluated.
        case Or:
            for (const auto& k : kids)
                if (verdade(k->eval(row, ci)))
                    return true;
            return false;
        case And:
            for (const auto& k : kids)
                if (!verdade(k->eval(row, ci)))
                    return false;
            return true;
        case Not: return !verdade(kids[0]->eval(row, ci));
        // With IS NOT NULL on a null value this is true != true, so false.
        case IsNull: return kids[0]->eval(row, ci).isNull() != negar;
        case Cmp: {
            const QVariant a = kids[0]->eval(row, ci);
            const QVariant b = kids[1]->eval(row, ci);
            // Nulls are settled before compararValores is called. Two nulls are equal, a null and
            // a value are different, and the ordering operators give false: for a null column, <>
            // 5 is true and < 5 is false.
            if (a.isNull() || b.isNull()) {
                if (op == Eq)
                    return a.isNull() && b.isNull();
                if (op == Ne)
                    return a.isNull() != b.isNull();
                return false;
            }
            const int c = detail::compararValores(a, b, ci);
            switch (op) {
            case Eq: return c == 0;
            case Ne: return c != 0;
            case Lt: return c < 0;
            case Gt: return c > 0;
            case Le: return c <= 0;
            case Ge: return c >= 0;
            }
        }
        }
        return false;
    }
    // Gives the truth of an operand used without a comparison. A null is false, so NOT over it is
    // true.
    static bool verdade(const QVariant& v) {
        if (v.isNull())
            return false;
        // Text is true when not empty, so 'false' and '0' count as true here, where QVariant's own
        // toBool() would make them false.
        if (v.metaType().id() == QMetaType::QString)
            return !v.toString().isEmpty();
        return v.toBool();
    }
};

namespace {

// pos is the zero-based start of the token. text holds the content already cleaned: a quoted text
// without its quotes, a bracketed name without its brackets.
struct Token {
    enum Kind { Fim, Ident, Numero, Texto, Op, AbreP, FechaP } kind = Fim;
    QString text;
    int pos = 0;
};

class Parser {
public:
    // Loads the first token, which the parse methods expect to find in m_tok. Text and resolver
    // are kept by reference and must outlive the parser.
    Parser(const QString& s, const TnFilterExpr::Resolver& r) : m_s(s), m_resolver(r) { avancar(); }

    std::unique_ptr<TnFilterExpr::Node> parseAll() {
        auto n = parseOr();
        // Anything left after a whole expression is an error: "A = 1 B" stops at B and reports
        // position 7.
        if (m_tok.kind != Token::Fim)
            erro();
        return n;
    }

private:
    using NodeP = std::unique_ptr<TnFilterExpr::Node>;
    using N = TnFilterExpr::Node;

    // Reports the start of the current token, counted from 1. For an unclosed quote that is the
    // opening quote, because avancar() sets pos before it scans.
    [[noreturn]] void erro() const {
        throw nException(QStringLiteral("Expressão de filtro inválida na posição %1: %2").arg(m_tok.pos + 1).arg(m_s));
    }
    bool palavra(const char* w) const { return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    // Replaces m_tok with the next token and leaves m_i just after it. At the end of the text the
    // token stays Fim, however often this is called.
    void avancar() {
        int i = m_i;
        while (i < m_s.size() && m_s[i].isSpace())
            ++i;
        m_tok = Token{};
        m_tok.pos = i;
        if (i >= m_s.size()) {
            m_i = i;
            return;
        }
        const QChar c = m_s[i];
        if (c == u'(' || c == u')') {
            m_tok.kind = c == u'(' ? Token::AbreP : Token::FechaP;
            m_i = i + 1;
            return;
        }
        // Either quote may open a text and the same one must close it. A doubled quote stands for
        // one: 'a''b' gives a'b, and "a'b" needs no doubling.
        if (c == u'\'' || c == u'"') {
            QString out;
            ++i;
            for (;;) {
                if (i >= m_s.size())
                    erro();
                if (m_s[i] == c) {
                    if (i + 1 < m_s.size() && m_s[i + 1] == c) {
                        out += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += m_s[i++];
            }
            m_tok.kind = Token::Texto;
            m_tok.text = out;
            m_i = i;
            return;
        }
        // Brackets allow names with spaces or signs; the name ends at the first closing bracket,
        // which has no escape.
        if (c == u'[') {
            const int fim = int(m_s.indexOf(u']', i));
            if (fim < 0)
                erro();
            m_tok.kind = Token::Ident;
            m_tok.text = m_s.mid(i + 1, fim - i - 1).trimmed();
            m_i = fim + 1;
            return;
        }
        // A minus sign belongs to the number, since the language has no arithmetic. Extra dots are
        // collected here, and 1.2.3 is refused later, when the conversion fails.
        if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < m_s.size() && m_s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < m_s.size() && (m_s[j].isDigit() || m_s[j] == u'.'))
                ++j;
            m_tok.kind = Token::Numero;
            m_tok.text = m_s.mid(i, j - i);
            m_i = j;
            return;
        }
        // Dots are part of a name, so a qualified name reaches the resolver as one piece.
        if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == u'_' || m_s[j] == u'.'))
                ++j;
            m_tok.kind = Token::Ident;
            m_tok.text = m_s.mid(i, j - i);
            m_i = j;
            return;
        }
        // The two-character operators come first; otherwise "<=" would be read as "<" followed by
        // a stray "=".
        static const char* ops[] = {"<>", "<=", ">=", "!=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (QStringView(m_s).mid(i).startsWith(o)) {
                m_tok.kind = Token::Op;
                m_tok.text = o;
                m_i = i + int(o.size());
                return;
            }
        }
        erro();
    }

    // A chain such as A or B or C becomes one node with three operands. Without the keyword the
    // operand is returned as it is, with no node around it.
    NodeP parseOr() {
        NodeP l = parseAnd();
        if (!palavra("or"))
            return l;
        auto n = std::make_unique<N>(N::Or);
        n->kids.push_back(std::move(l));
        while (palavra("or")) {
            avancar();
            n->kids.push_back(parseAnd());
        }
        return n;
    }
    NodeP parseAnd() {
        NodeP l = parseNot();
        if (!palavra("and"))
            return l;
        auto n = std::make_unique<N>(N::And);
        n->kids.push_back(std::move(l));
        while (palavra("and")) {
            avancar();
            n->kids.push_back(parseNot());
        }
        return n;
    }
    // NOT takes in the whole comparison after it, so NOT A = 1 negates A = 1. The recursion
    // accepts repeated NOTs.
    NodeP parseNot() {
        if (palavra("not")) {
            avancar();
            auto n = std::make_unique<N>(N::Not);
            n->kids.push_back(parseNot());
            return n;
        }
        return parseCmp();
    }
    NodeP parseCmp() {
        NodeP l = parseOperand();
        if (palavra("is")) {
            avancar();
            auto n = std::make_unique<N>(N::IsNull);
            if (palavra("not")) {
                n->negar = true;
                avancar();
            }
            if (!palavra("null"))
                erro();
            avancar();
            n->kids.push_back(std::move(l));
            return n;
        }
        // An operand alone is a valid condition, such as a boolean field, and is judged by
        // verdade().
        if (m_tok.kind != Token::Op)
            return l;
        auto n = std::make_unique<N>(N::Cmp);
        const QString o = m_tok.text;
        n->op = o == u"=" ? N::Eq : (o == u"<>" || o == u"!=") ? N::Ne : o == u"<" ? N::Lt : o == u">" ? N::Gt : o == u"<=" ? N::Le : N::Ge;
        avancar();
        NodeP r = parseOperand();
        // Called both ways round, so that 5 < A has its literal converted just as A > 5 does.
        tiparLiteral(*l, *r);
        tiparLiteral(*r, *l);
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }
    // A literal compared with a field takes the field's type, once, at parse time.
    void tiparLiteral(const N& campo, N& lit) {
        // Works only on a field and literal pair. A null literal is left alone, so the null rules
        // of eval() still apply to it.
        if (campo.kind != N::Field || lit.kind != N::Literal || lit.value.isNull())
            return;
        const TnField* f = m_porIndice.at(campo.field);
        try {
            lit.value = f->converter(lit.value);
        } catch (const nException&) {
            // left as written: it compares as text
        }
    }
    NodeP parseOperand() {
        if (m_tok.kind == Token::AbreP) {
            avancar();
            NodeP n = parseOr();
            if (m_tok.kind != Token::FechaP)
                erro();
            avancar();
            return n;
        }
        // Starts as a literal and becomes a Field node only for a resolved name. NULL, TRUE and
        // FALSE are tested before the resolver is asked.
        auto n = std::make_unique<N>(N::Literal);
        // A dot makes a double, otherwise the number is a 64-bit integer; one too large for that
        // is an error instead of wrapping round.
        if (m_tok.kind == Token::Numero) {
            bool ok = false;
            if (m_tok.text.contains(u'.'))
                n->value = m_tok.text.toDouble(&ok);
            else
                n->value = m_tok.text.toLongLong(&ok);
            if (!ok)
                erro();
        } else if (m_tok.kind == Token::Texto) {
            n->value = m_tok.text;
        } else if (palavra("null")) {
            n->value = QVariant();
        } else if (palavra("true") || palavra("false")) {
            n->value = palavra("true");
        } else if (m_tok.kind == Token::Ident) {
            const TnField* f = m_resolver(m_tok.text);
            if (!f)
                throw nException(QStringLiteral("Campo não encontrado no filtro: %1").arg(m_tok.text));
            n->kind = N::Field;
            n->field = f->Index();
            m_porIndice[f->Index()] = f;
        } else {
            erro();
        }
        avancar();
        return n;
    }

    const QString& m_s;
    const TnFilterExpr::Resolver& m_resolver;
    int m_i = 0;
    Token m_tok;
    // Lets tiparLiteral() get from a node's index back to its field; parseOperand() fills it for
    // each Field node, so at() finds the entry.
    std::map<int, const TnField*> m_porIndice;
};

}  // namespace

// Defined here because destroying the unique_ptr needs the full Node type, which the header only
// declares.
TnFilterExpr::TnFilterExpr() = default;
TnFilterExpr::~TnFilterExpr() = default;

std::unique_ptr<TnFilterExpr> TnFilterExpr::parse(const QString& text, const Resolver& campo) {
    std::unique_ptr<TnFilterExpr> e(new TnFilterExpr);
    Parser p(text, campo);
    e->m_root = p.parseAll();
    return e;
}

// The outermost result goes through verdade() as well, since the root may be a bare field or
// literal.
bool TnFilterExpr::avaliar(const QVariantList& values, bool ci) const { return Node::verdade(m_root->eval(values, ci)); }
