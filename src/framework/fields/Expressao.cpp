/*
 * Turns the text of a definition's expression into a tree of nodes and computes values from that
 * tree. The constructor runs a Parser, which reads one token at a time and collects the names it
 * meets; Avaliar then walks the finished tree with an Avaliador, asking the resolver for names as
 * it reaches them. Syntax, function names and argument counts are checked while parsing, but
 * unknown fields and external functions show up only during evaluation. The static conversions at
 * the end decide what counts as true, empty or equal.
 */
#include "fields/Expressao.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "fields/FieldExpressionFunctions.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <vector>

// One node of the tree; tipo decides which other fields mean anything. funcao matters only when
// tipo is Funcao, and filhos holds list items or call arguments in written order. Each node owns
// its children, so dropping the root frees the whole tree.
struct TnExpressao::No {
    enum class Tipo { Literal, Nome, Lista, Funcao };
    enum class Funcao { If, Vazio, Igual, Diferente, In, And, Or, Not, Externo };

    Tipo tipo = Tipo::Literal;
    Funcao funcao = Funcao::If;
    QVariant valor;  // literal
    QString nome;  // name, or the function as written
    int posicao = 0;  // 1-based
    std::vector<std::unique_ptr<No>> filhos;
};

namespace {

using No = TnExpressao::No;

struct Token {
    enum class Tipo { Fim, Nome, Numero, Texto, AbreParen, FechaParen, AbreColchete, FechaColchete, Virgula };
    Tipo tipo = Tipo::Fim;
    QString texto;
    QVariant valor;
    int posicao = 0;
};

// Recursive descent with one token of lookahead: m_atual is the next token not yet used, and a
// method that accepts it must call avancar before returning. The constructor loads the first
// token, so a bad character at the start throws before ParseTudo runs.
class Parser {
public:
    explicit Parser(const QString& texto) : m_texto(texto) { avancar(); }

    // m_nomes must be set before expressao runs, because names are recorded through it. The check
    // after the root rejects leftovers: "A B" parses A, then stops at B with position 3.
    std::unique_ptr<No> ParseTudo(QStringList& nomes) {
        m_nomes = &nomes;
        auto raiz = expressao();
        if (m_atual.tipo != Token::Tipo::Fim)
            erro(QStringLiteral("texto inesperado \"%1\" após o fim da expressão").arg(m_atual.texto), m_atual.posicao);
        return raiz;
    }

private:
    const QString& m_texto;
    qsizetype m_i = 0;
    Token m_atual;
    QStringList* m_nomes = nullptr;

    [[noreturn]] void erro(const QString& motivo, int posicao) const {
        throw nException(QStringLiteral("Erro na expressão \"%1\": %2 na posição %3.").arg(m_texto, motivo).arg(posicao));
    }

    // Leaves m_i just past the token it read. At the end of the text it keeps producing Fim,
    // placed one past the last character.
    void avancar() {
        while (m_i < m_texto.size() && m_texto.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.posicao = int(m_i) + 1;
        if (m_i >= m_texto.size()) {
            t.tipo = Token::Tipo::Fim;
            m_atual = t;
            return;
        }
        const QChar c = m_texto.at(m_i);
        const auto simples = [&](Token::Tipo tipo) {
            t.tipo = tipo;
            t.texto = c;
            ++m_i;
        };
        if (c == QLatin1Char('(')) {
            simples(Token::Tipo::AbreParen);
        } else if (c == QLatin1Char(')')) {
            simples(Token::Tipo::FechaParen);
        } else if (c == QLatin1Char('[')) {
            simples(Token::Tipo::AbreColchete);
        } else if (c == QLatin1Char(']')) {
            simples(Token::Tipo::FechaColchete);
        } else if (c == QLatin1Char(',')) {
            simples(Token::Tipo::Virgula);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote doubled inside the text stands for itself.
            QString s;
            qsizetype j = m_i + 1;
            // For 'it''s' the doubled quote adds one quote and moves j by two, giving it's, and
            // the lone quote at the end stops the loop. The other kind of quote is an ordinary
            // character here, so "it's" needs no doubling.
            for (;;) {
                if (j >= m_texto.size())
                    erro(QStringLiteral("texto sem aspas de fechamento"), t.posicao);
                if (m_texto.at(j) == c) {
                    if (j + 1 < m_texto.size() && m_texto.at(j + 1) == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += m_texto.at(j++);
            }
            t.tipo = Token::Tipo::Texto;
            t.texto = m_texto.mid(m_i, j + 1 - m_i);
            t.valor = s;
            m_i = j + 1;
        } else if (c.isDigit()
                   || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_i + 1 < m_texto.size()
                       && (m_texto.at(m_i + 1).isDigit() || m_texto.at(m_i + 1) == QLatin1Char('.')))
                   || (c == QLatin1Char('.') && m_i + 1 < m_texto.size() && m_texto.at(m_i + 1).isDigit())) {
            // A sign belongs to the number after it, since the language has no operators: "-5" and
            // "+.5" are single tokens, while "-A" ends as an unexpected character. Only one
            // decimal point is taken, so "1.2.3" splits into 1.2 and .3 and the parser rejects the
            // second. A comma separates items, so "[1,5]" holds two numbers.
            qsizetype j = m_i + 1;
            bool ponto = c == QLatin1Char('.');
            while (j < m_texto.size() && (m_texto.at(j).isDigit() || (!ponto && m_texto.at(j) == QLatin1Char('.')))) {
                if (m_texto.at(j) == QLatin1Char('.'))
                    ponto = true;
                ++j;
            }
            t.tipo = Token::Tipo::Numero;
            t.texto = m_texto.mid(m_i, j - m_i);
            bool ok = false;
            // Whole numbers stay exact 64-bit integers; one that overflows leaves ok false and is
            // read as a double, the same path taken by numbers with a point.
            if (!ponto) {
                const qlonglong n = t.texto.toLongLong(&ok);
                if (ok)
                    t.valor = n;
            }
            if (!ok) {
                const double d = t.texto.toDouble(&ok);
                if (!ok)
                    erro(QStringLiteral("número inválido \"%1\"").arg(t.texto), t.posicao);
                t.valor = d;
            }
            m_i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_i + 1;
            while (j < m_texto.size() && (m_texto.at(j).isLetterOrNumber() || m_texto.at(j) == QLatin1Char('_')))
                ++j;
            t.tipo = Token::Tipo::Nome;
            t.texto = m_texto.mid(m_i, j - m_i);
            m_i = j;
        } else {
            erro(QStringLiteral("caractere inesperado '%1'").arg(c), t.posicao);
        }
        m_atual = t;
    }

    QString descreverAtual() const {
        return m_atual.tipo == Token::Tipo::Fim ? QStringLiteral("fim da expressão") : QStringLiteral("\"%1\"").arg(m_atual.texto);
    }

    void esperar(Token::Tipo tipo, const QString& oque) {
        if (m_atual.tipo != tipo)
            erro(QStringLiteral("esperado %1, encontrado %2").arg(oque, descreverAtual()), m_atual.posicao);
        avancar();
    }

    std::unique_ptr<No> expressao() {
        auto no = std::make_unique<No>();
        no->posicao = m_atual.posicao;
        switch (m_atual.tipo) {
        case Token::Tipo::Numero:
        case Token::Tipo::Texto:
            no->tipo = No::Tipo::Literal;
            no->valor = m_atual.valor;
            avancar();
            return no;
        case Token::Tipo::AbreColchete:
            avancar();
            no->tipo = No::Tipo::Lista;
            argumentos(*no, Token::Tipo::FechaColchete, QStringLiteral("']'"));
            return no;
        case Token::Tipo::Nome: break;
        default: erro(QStringLiteral("esperado um valor, encontrado %1").arg(descreverAtual()), m_atual.posicao);
        }

        const QString nome = m_atual.texto;
        avancar();
        // Only a following parenthesis makes a name a function, so a field called IF or IN can
        // still be read as a plain name. TRUE and FALSE become logicals and never reach the
        // resolver or m_nomes.
        if (m_atual.tipo != Token::Tipo::AbreParen) {
            const QString upper = nome.toUpper();
            if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
                no->tipo = No::Tipo::Literal;
                no->valor = upper == QLatin1String("TRUE");
            } else {
                no->tipo = No::Tipo::Nome;
                no->nome = nome;
                // Deduplicated in upper case: "Valor" and then "VALOR" leave one entry, while each
                // node keeps its own spelling for the resolver.
                if (!m_nomes->contains(upper))
                    m_nomes->append(upper);
            }
            return no;
        }
        avancar();
        no->tipo = No::Tipo::Funcao;
        no->nome = nome;
        const QString f = nome.toUpper();
        int minimo = 0, maximo = 0;  // maximo < 0: any number
        if (f == QLatin1String("IF")) {
            no->funcao = No::Funcao::If;
            minimo = 2, maximo = 3;
        } else if (f == QLatin1String("VAZIO")) {
            no->funcao = No::Funcao::Vazio;
            minimo = maximo = 1;
        } else if (f == QLatin1String("IGUAL")) {
            no->funcao = No::Funcao::Igual;
            minimo = maximo = 2;
        } else if (f == QLatin1String("DIFERENTE")) {
            no->funcao = No::Funcao::Diferente;
            minimo = maximo = 2;
        } else if (f == QLatin1String("IN")) {
            no->funcao = No::Funcao::In;
            minimo = 2, maximo = -1;
        } else if (f == QLatin1String("AND")) {
            no->funcao = No::Funcao::And;
            minimo = 1, maximo = -1;
        } else if (f == QLatin1String("OR")) {
            no->funcao = No::Funcao::Or;
            minimo = 1, maximo = -1;
        } else if (f == QLatin1String("NOT")) {
            no->funcao = No::Funcao::Not;
            minimo = maximo = 1;
        } else if (f == QLatin1String("EXTERNO")) {
            no->funcao = No::Funcao::Externo;
            minimo = 1, maximo = 2;
        } else {
            erro(QStringLiteral("função desconhecida \"%1\"").arg(nome), no->posicao);
        }
        argumentos(*no, Token::Tipo::FechaParen, QStringLiteral("')'"));
        const int n = int(no->filhos.size());
        // IF(A) has one child against a minimum of two, so it throws at the position of IF with "2
        // a 3" as the expected count.
        if (n < minimo || (maximo >= 0 && n > maximo)) {
            const QString esperado = maximo < 0         ? QStringLiteral("ao menos %1").arg(minimo)
                                     : minimo == maximo ? QString::number(minimo)
                                                        : QStringLiteral("%1 a %2").arg(minimo).arg(maximo);
            erro(QStringLiteral("a função %1 espera %2 argumento(s) e recebeu %3").arg(f, esperado).arg(n), no->posicao);
        }
        return no;
    }

    // Items up to the closing token, separated by commas; the opening token is already consumed.
    void argumentos(No& no, Token::Tipo fecha, const QString& nomeFecha) {
        // An empty list is accepted here; empty parentheses also pass but then fail the count
        // check, since every function needs at least one argument.
        if (m_atual.tipo == fecha) {
            avancar();
            return;
        }
        for (;;) {
            no.filhos.push_back(expressao());
            if (m_atual.tipo == Token::Tipo::Virgula) {
                avancar();
                continue;
            }
            esperar(fecha, QStringLiteral("',' ou %1").arg(nomeFecha));
            return;
        }
    }
};

// Computes values by walking the tree without changing it. It keeps references to the resolver and
// the text, so it must not outlive the call to Avaliar that creates it.
class Avaliador {
public:
    Avaliador(const TnExpressao::Resolver& resolver, const QString& texto) : m_resolver(resolver), m_texto(texto) {}

    QVariant valor(const No& no) const {
        switch (no.tipo) {
        case No::Tipo::Literal: return no.valor;
        case No::Tipo::Nome: {
            // An unset resolver knows no names. Only a missing optional is an error: a field that
            // exists but holds null returns its null value and evaluation goes on.
            std::optional<QVariant> v = m_resolver ? m_resolver(no.nome) : std::nullopt;
            if (!v)
                throw nException(QStringLiteral("Campo ou parâmetro \"%1\" não encontrado na expressão \"%2\".").arg(no.nome, m_texto));
            return *v;
        }
        case No::Tipo::Lista: {
            QVariantList l;
            for (const auto& f : no.filhos)
                l.append(valor(*f));
            return l;
        }
        case No::Tipo::Funcao: return funcao(no);
        }
        return {};
    }

private:
    const TnExpressao::Resolver& m_resolver;
    const QString& m_texto;

    // Calls `f` on each item of the arguments from `inicio`, lists opened one level, until it returns
    // true; the items are evaluated only as they are reached.
    template <typename F>
    bool algum(const No& no, size_t inicio, F f) const {
        // A list written in place is walked node by node, so an item after the deciding one is
        // never evaluated. A list that comes out of a name or a call is already computed and is
        // only unpacked. In both cases a list inside the list reaches f as one value.
        for (size_t i = inicio; i < no.filhos.size(); ++i) {
            const No& filho = *no.filhos[i];
            if (filho.tipo == No::Tipo::Lista) {
                for (const auto& item : filho.filhos)
                    if (f(valor(*item)))
                        return true;
                continue;
            }
            const QVariant v = valor(filho);
            if (v.typeId() == QMetaType::QVariantList) {
                for (const QVariant& item : v.toList())
                    if (f(item))
                        return true;
            } else if (f(v)) {
                return true;
            }
        }
        return false;
    }

    QVariant funcao(const No& no) const {
        const auto& a = no.filhos;
        switch (no.funcao) {
        case No::Funcao::If:
            // Only the chosen branch is evaluated, so an unknown name in the other one does not
            // throw. Without a third argument a false condition gives an invalid QVariant, which
            // VAZIO treats as empty.
            if (TnExpressao::ParaLogico(valor(*a[0])))
                return valor(*a[1]);
            return a.size() > 2 ? valor(*a[2]) : QVariant();
        case No::Funcao::Vazio: return TnExpressao::EhVazio(valor(*a[0]));
        case No::Funcao::Igual: return TnExpressao::Iguais(valor(*a[0]), valor(*a[1]));
        case No::Funcao::Diferente: return !TnExpressao::Iguais(valor(*a[0]), valor(*a[1]));
        case No::Funcao::Not: return !TnExpressao::ParaLogico(valor(*a[0]));
        // AND looks for a false item and inverts the answer: in AND(1, 0, A) the 0 stops the
        // search and A is never asked for. With no items nothing is found, so AND([]) is true and
        // OR([]) is false.
        case No::Funcao::And: return !algum(no, 0, [](const QVariant& v) { return !TnExpressao::ParaLogico(v); });
        case No::Funcao::Or: return algum(no, 0, [](const QVariant& v) { return TnExpressao::ParaLogico(v); });
        case No::Funcao::In: {
            // x is computed once, before the search, and compared by the rules of Iguais, so
            // IN("1", [2, 1]) is true.
            const QVariant x = valor(*a[0]);
            return algum(no, 1, [&x](const QVariant& v) { return TnExpressao::Iguais(x, v); });
        }
        case No::Funcao::Externo: {
            // The function name is itself an expression, so it may come from a field and is looked
            // up only now. A second argument that is not a list becomes a list of one; leaving it
            // out passes none.
            const QString nome = TnExpressao::ParaTexto(valor(*a[0])).trimmed();
            QStringList args;
            if (a.size() > 1) {
                const QVariant v = valor(*a[1]);
                if (v.typeId() == QMetaType::QVariantList) {
                    for (const QVariant& item : v.toList())
                        args.append(TnExpressao::ParaTexto(item));
                } else {
                    args.append(TnExpressao::ParaTexto(v));
                }
            }
            return FieldExpressionFunctions::Call(nome, args);
        }
        }
        return {};
    }
};

// Logicals count as numbers, which makes IGUAL(TRUE, 1) true and keeps a false value from being
// empty in EhVazio.
bool ehNumeroVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool ehDataVariant(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

bool comoNumero(const QVariant& v, double& n) {
    if (!v.isValid() || v.isNull())
        return false;
    if (ehNumeroVariant(v)) {
        n = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar)
        return TentarStrToFloat(v.toString(), n);
    return false;
}

QDate comoData(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return StrToDateDef(TnExpressao::ParaTexto(v));
}

}  // namespace

TnExpressao::TnExpressao(const QString& texto) : m_texto(texto) {
    if (texto.trimmed().isEmpty())
        return;
    Parser p(m_texto);
    m_raiz = p.ParseTudo(m_nomes);
}

QVariant TnExpressao::Avaliar(const Resolver& resolver) const {
    if (!m_raiz)
        return {};
    return Avaliador(resolver, m_texto).valor(*m_raiz);
}

// The returned function holds its own upper-cased copy of the values, so later changes to valores
// do not reach it. Keys that differ only in case collapse into one.
TnExpressao::Resolver TnExpressao::ResolverDeValores(const QVariantHash& valores) {
    QVariantHash porNome;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        porNome.insert(it.key().toUpper(), it.value());
    return [porNome](const QString& nome) -> std::optional<QVariant> {
        const auto it = porNome.constFind(nome.toUpper());
        if (it == porNome.cend())
            return std::nullopt;
        return *it;
    };
}

bool TnExpressao::ParaLogico(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (ehNumeroVariant(v))
        return v.toDouble() != 0;
    if (ehDataVariant(v))
        return comoData(v).isValid();
    if (v.typeId() == QMetaType::QVariantList)
        return !v.toList().isEmpty();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    // Numeric texts are judged by value before the word list, so "0" and "0,00" are false. After
    // trimming and upper-casing, " n " is false too, while "S" is true.
    double n = 0;
    if (TentarStrToFloat(t, n))
        return n != 0;
    const QString u = t.toUpper();
    return u != QLatin1String("F") && u != QLatin1String("FALSE") && u != QLatin1String("N") && u != QLatin1String("NAO")
           && u != QStringLiteral("NÃO");
}

QString TnExpressao::ParaTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(v.toDouble());
    case QMetaType::QDate: return FormatarData(v.toDate(), QStringLiteral("dd/mm/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return FormatarData(dt, dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    case QMetaType::QVariantList: {
        // Nested lists are flattened by the recursion: [1, [2, 3]] gives "1;2;3". A null item
        // leaves an empty piece, as in "1;;3".
        QStringList partes;
        for (const QVariant& item : v.toList())
            partes.append(ParaTexto(item));
        return partes.join(QLatin1Char(';'));
    }
    default: return v.toString();
    }
}

// Zero and a false logical are values, not absences, so neither is empty. Dates are tested before
// the text fallback, so an invalid one counts as empty.
bool TnExpressao::EhVazio(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    if (ehDataVariant(v))
        return !comoData(v).isValid();
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList().isEmpty();
    if (ehNumeroVariant(v))
        return false;
    return v.toString().trimmed().isEmpty();
}

// The order of the rules matters: "007" equals 7 because both read as numbers before any text
// comparison. The tolerance is 1e-9 up to magnitude 1 and then grows with the larger operand,
// reaching 0.001 at 1000000. Against a text or a number, null compares as blank text, so it equals
// "" but not 0.
bool TnExpressao::Iguais(const QVariant& a, const QVariant& b) {
    double na = 0, nb = 0;
    if (comoNumero(a, na) && comoNumero(b, nb))
        return std::fabs(na - nb) <= 1e-9 * std::max({1.0, std::fabs(na), std::fabs(nb)});
    if (ehDataVariant(a) || ehDataVariant(b))
        return comoData(a) == comoData(b);
    return ParaTexto(a).trimmed() == ParaTexto(b).trimmed();
}
