/*
 * Parses value formulas into an expression tree, evaluates them, and decides which variable names
 * exist and which book each belongs to. Constructing a formula runs a recursive descent parser
 * that also collects the distinct names it meets. Both evaluators walk that same tree, one asking
 * a resolver by name and the other reading an array by position. The parser accepts any name, so
 * the rule module and the validator compare the collected names with the catalogue afterwards. The
 * module approves nothing until RegistrarRUK has run.
 */
#include "base/RegraBaseCalculo.h"

#include "data/ClientDataSet.h"

#include <QHash>
#include <cmath>

namespace {

// Entries must stay unique and upper case: each one becomes a field of cdsVariaveis, and lookups
// upper-case the name asked for before comparing exactly.
QStringList criarVariaveis() {
    return {
        // asset and charge
        "VLRBEM",
        "VLRCONTBEM",
        "VLRSOCBEM",
        "VLRJUSBEM",
        "VLRENC",
        "VLRENCSOC",
        "VLRENCJUS",
        // sale
        "VLRVENDA",
        "VLRVENDASOC",
        "VLRVENDAJUS",
        "VLRENCVENDA",
        "VLRENCVENDASOC",
        "VLRENCVENDAJUS",
        // loss
        "VLRPERDA",
        "VLRPERDASOC",
        "VLRPERDAJUS",
        "VLRENCPERDA",
        "VLRENCPERDASOC",
        "VLRENCPERDAJUS",
        // return
        "VLRDEVOL",
        "VLRDEVOLSOC",
        "VLRDEVOLJUS",
        "VLRENCDEVOL",
        "VLRENCDEVOLSOC",
        "VLRENCDEVOLJUS",
        // transfer in and out
        "VLRENTTRANSF",
        "VLRENTTRANSFSOC",
        "VLRENTTRANSFJUS",
        "VLRENTTRANSFENC",
        "VLRENTTRANSFENCSOC",
        "VLRENTTRANSFENCJUS",
        "VLRSAITRANSF",
        "VLRSAITRANSFSOC",
        "VLRSAITRANSFJUS",
        "VLRSAITRANSFENC",
        "VLRSAITRANSFENCSOC",
        "VLRSAITRANSFENCJUS",
        // PIS/COFINS credit
        "VLRBASECALCULO",
        "VLRQUOTA",
        "VLRCREDPIS",
        "VLRCREDCOFINS",
        // merge
        "VLRAGLUTINACAOBAIXA",
        "VLRAGLUTINACAO",
        // additional document values, as a whole
        "VLRDOCADIC",
    };
}

// None of these names contains SOC or JUS, so without this list LivroDaVariavel would call them
// Fiscal and an LS line could not use them.
const QStringList& ambos() {
    static const QStringList l = {"VLRBASECALCULO", "VLRQUOTA", "VLRCREDPIS", "VLRCREDCOFINS", "VLRAGLUTINACAOBAIXA", "VLRAGLUTINACAO"};
    return l;
}

// posicao counts from 0 and the message from 1, so a fault at index 2 is reported as position 3.
QString erroSintaxe(const QString& formula, const QString& motivo, int posicao) {
    return QStringLiteral("Fórmula \"%1\" inválida: %2 na posição %3.").arg(formula, motivo).arg(posicao + 1);
}

}  // namespace

const QStringList& VariaveisRegraRuk() {
    static const QStringList v = criarVariaveis();
    return v;
}

bool EhVariavelRegraRuk(const QString& nome) {
    const QString n = nome.toUpper();
    // Any name containing DOCADIC passes without being listed, for example VLRDOCADIC7.
    return n.contains(QLatin1String("DOCADIC")) || VariaveisRegraRuk().contains(n);
}

LivroVariavel LivroDaVariavel(const QString& nome) {
    const QString n = nome.toUpper();
    // This test has to come before the SOC and JUS one: VLRDOCADICSOC serves both books and would
    // otherwise be taken as corporate.
    if (n.contains(QLatin1String("DOCADIC")) || ambos().contains(n))
        return LivroVariavel::Ambos;
    // VLRSOCBEM and VLRJUSBEM carry the mark inside the name.
    if (n.contains(QLatin1String("SOC")) || n.contains(QLatin1String("JUS")))
        return LivroVariavel::Societario;
    return LivroVariavel::Fiscal;
}

// ---- the formula tree

struct TnFormulaRegra::No {
    // Numero and Variavel are leaves, Negativo uses only a, and the four operations use a as the
    // left operand and b as the right.
    enum Tipo { Numero, Variavel, Negativo, Soma, Subtracao, Produto, Divisao } tipo;
    double numero = 0;
    QString nome;
    int indice = 0;  // of the name in the formula's variables
    std::unique_ptr<No> a, b;
};

namespace {

using No = TnFormulaRegra::No;

class Parser {
public:
    Parser(const QString& texto, QStringList& variaveis) : m_t(texto), m_vars(variaveis) {}

    std::unique_ptr<No> tudo() {
        pular();
        if (m_p >= m_t.size())
            throw ERegraInvalida(QStringLiteral("A fórmula está vazia."));
        auto raiz = expressao();
        pular();
        // expressao stops at the first character it cannot use, so leftover text is caught here.
        // In "2 3" it returns after the 2 and the 3 is reported at position 3.
        if (m_p < m_t.size())
            throw ERegraInvalida(erroSintaxe(m_t, QStringLiteral("\"%1\" inesperado").arg(m_t.at(m_p)), int(m_p)));
        return raiz;
    }

private:
    void pular() {
        while (m_p < m_t.size() && m_t.at(m_p).isSpace())
            ++m_p;
    }
    // Skips blanks before looking and gives a null QChar at the end of the text, which fator reads
    // as a missing value.
    QChar atual() {
        pular();
        return m_p < m_t.size() ? m_t.at(m_p) : QChar();
    }
    static std::unique_ptr<No> binario(No::Tipo t, std::unique_ptr<No> a, std::unique_ptr<No> b) {
        auto n = std::make_unique<No>();
        n->tipo = t;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }
    // Each new operator wraps the tree built so far as its left operand, so 10 - 4 - 3 becomes (10
    // - 4) - 3 and gives 3.
    std::unique_ptr<No> expressao() {
        auto e = termo();
        for (;;) {
            const QChar c = atual();
            if (c == u'+' || c == u'-') {
                ++m_p;
                e = binario(c == u'+' ? No::Soma : No::Subtracao, std::move(e), termo());
            } else {
                return e;
            }
        }
    }
    // Products bind tighter because expressao takes a whole termo as operand: 2 + 3 * 4 gives 14.
    // Equal operators group from the left, so 12 / 3 * 2 gives 8.
    std::unique_ptr<No> termo() {
        auto e = fator();
        for (;;) {
            const QChar c = atual();
            if (c == u'*' || c == u'/' || c == u'×' || c == u'÷') {
                ++m_p;
                e = binario(c == u'*' || c == u'×' ? No::Produto : No::Divisao, std::move(e), fator());
            } else {
                return e;
            }
        }
    }
    std::unique_ptr<No> fator() {
        const QChar c = atual();
        if (c.isNull())
            throw ERegraInvalida(erroSintaxe(m_t, QStringLiteral("falta um valor"), int(m_t.size())));
        // A sign applies to the next factor only and may repeat: 2 * -3 gives -6 and --5 gives 5.
        if (c == u'+' || c == u'-') {
            ++m_p;
            auto f = fator();
            if (c == u'+')
                return f;
            auto n = std::make_unique<No>();
            n->tipo = No::Negativo;
            n->a = std::move(f);
            return n;
        }
        if (c == u'(') {
            // The index of the opening parenthesis is kept so that the error points at it and not
            // at the end of the text; "(1+2" is reported at position 1.
            const qsizetype abre = m_p++;
            auto e = expressao();
            if (atual() != u')')
                throw ERegraInvalida(erroSintaxe(m_t, QStringLiteral("parêntese aberto não fechado"), int(abre)));
            ++m_p;
            return e;
        }
        if (c.isDigit())
            return numero();
        if (c.isLetter() || c == u'_')
            return variavel();
        throw ERegraInvalida(erroSintaxe(m_t, QStringLiteral("\"%1\" inesperado").arg(c), int(m_p)));
    }
    std::unique_ptr<No> numero() {
        const qsizetype ini = m_p;
        while (m_p < m_t.size() && m_t.at(m_p).isDigit())
            ++m_p;
        // The separator is consumed only when a digit follows, and only once. "1,5" and "1.5" are
        // the same number, but "1.234,56" stops after 1.234 and tudo reports the comma at position
        // 6.
        if (m_p + 1 < m_t.size() && (m_t.at(m_p) == u'.' || m_t.at(m_p) == u',') && m_t.at(m_p + 1).isDigit()) {
            ++m_p;
            while (m_p < m_t.size() && m_t.at(m_p).isDigit())
                ++m_p;
        }
        auto n = std::make_unique<No>();
        n->tipo = No::Numero;
        n->numero = m_t.mid(ini, m_p - ini).replace(u',', u'.').toDouble();
        return n;
    }
    std::unique_ptr<No> variavel() {
        const qsizetype ini = m_p;
        while (m_p < m_t.size() && (m_t.at(m_p).isLetterOrNumber() || m_t.at(m_p) == u'_'))
            ++m_p;
        auto n = std::make_unique<No>();
        n->tipo = No::Variavel;
        n->nome = m_t.mid(ini, m_p - ini).toUpper();
        // A repeated name reuses its first index: VLRBEM - VLRENC + vlrbem yields the indices 0,
        // 1, 0 and two variables. The positional evaluator depends on this numbering.
        n->indice = int(m_vars.indexOf(n->nome));
        if (n->indice < 0) {
            n->indice = int(m_vars.size());
            m_vars.append(n->nome);
        }
        return n;
    }

    // References to the formula's own members: names are appended straight to its variable list,
    // and both must outlive the parser.
    const QString& m_t;
    QStringList& m_vars;
    qsizetype m_p = 0;
};

double avaliar(const No& n, const TnFormulaRegra::Resolvedor& valor) {
    switch (n.tipo) {
    case No::Numero: return n.numero;
    // An empty resolver counts as one that knows no name, so the variable is worth 0.
    case No::Variavel: return valor ? valor(n.nome).value_or(0.0) : 0.0;
    case No::Negativo: return -avaliar(*n.a, valor);
    case No::Soma: return avaliar(*n.a, valor) + avaliar(*n.b, valor);
    case No::Subtracao: return avaliar(*n.a, valor) - avaliar(*n.b, valor);
    case No::Produto: return avaliar(*n.a, valor) * avaliar(*n.b, valor);
    case No::Divisao: {
        // The divisor is worked out first, and when it is zero the dividend is not evaluated. Only
        // this quotient becomes 0, so 5 + 8 / 0 gives 5.
        const double d = avaliar(*n.b, valor);
        return d == 0.0 ? 0.0 : avaliar(*n.a, valor) / d;  // the house rule for a zero divisor
    }
    }
    return 0.0;
}

// Must follow the same arithmetic as the resolver version. valores needs an element for each name
// in variaveis(), because indice goes straight into it; a formula of numbers alone never reads it.
double avaliar(const No& n, const double* valores) {
    switch (n.tipo) {
    case No::Numero: return n.numero;
    case No::Variavel: return valores[n.indice];
    case No::Negativo: return -avaliar(*n.a, valores);
    case No::Soma: return avaliar(*n.a, valores) + avaliar(*n.b, valores);
    case No::Subtracao: return avaliar(*n.a, valores) - avaliar(*n.b, valores);
    case No::Produto: return avaliar(*n.a, valores) * avaliar(*n.b, valores);
    case No::Divisao: {
        const double d = avaliar(*n.b, valores);
        return d == 0.0 ? 0.0 : avaliar(*n.a, valores) / d;
    }
    }
    return 0.0;
}

}  // namespace

// A syntax error leaves the constructor by exception, so a constructed formula has a tree.
TnFormulaRegra::TnFormulaRegra(const QString& texto) : m_texto(texto) {
    Parser p(m_texto, m_variaveis);
    m_raiz = p.tudo();
}

// Defined here because the header only declares No, and unique_ptr needs the complete type to
// delete the tree. A formula that has been moved from has no tree left and must not be evaluated.
TnFormulaRegra::~TnFormulaRegra() = default;
TnFormulaRegra::TnFormulaRegra(TnFormulaRegra&&) noexcept = default;
TnFormulaRegra& TnFormulaRegra::operator=(TnFormulaRegra&&) noexcept = default;

double TnFormulaRegra::Avaliar(const Resolvedor& valor) const {
    const double v = avaliar(*m_raiz, valor);
    // Zero divisors are already handled in the tree, so this catches overflow and a NaN or
    // infinity supplied by the resolver. The whole result then becomes 0.
    return std::isfinite(v) ? v : 0.0;
}

double TnFormulaRegra::Avaliar(const double* valores) const {
    const double v = avaliar(*m_raiz, valores);
    return std::isfinite(v) ? v : 0.0;
}

// ---- the rule module

TnDMRegraBaseCalculo::TnDMRegraBaseCalculo(QObject* owner) : QObject(owner), m_variaveis(new TnClientDataSet(this)) {
    m_variaveis->setObjectName(QStringLiteral("cdsVariaveis"));
}

TnDMRegraBaseCalculo::~TnDMRegraBaseCalculo() = default;

void TnDMRegraBaseCalculo::RegistrarRUK() {
    // A second call keeps the open data set and whatever it holds.
    if (m_registrado)
        return;
    m_variaveis->Close();
    m_variaveis->FieldDefs().Clear();
    for (const QString& v : VariaveisRegraRuk())
        m_variaveis->FieldDefs().Add(v, TnFieldType::Float);
    m_variaveis->CreateDataSet();
    // Set last, so a failure while creating the data set leaves the module unregistered.
    m_registrado = true;
}

// Undoes RegistrarRUK; from here on ValidarFormulaRUK answers false until the variables are
// registered again.
void TnDMRegraBaseCalculo::UnRegistrarFIS() {
    m_variaveis->Close();
    m_variaveis->FieldDefs().Clear();
    m_registrado = false;
}

// Checks syntax and names but not the book: VLRBEM + VLRSOCBEM passes here, while ValidarFormula
// refuses it for LF and for LS. An empty formula gives false, since the parser raises on it.
bool TnDMRegraBaseCalculo::ValidarFormulaRUK(const QString& formula) const {
    if (!m_registrado)
        return false;
    try {
        const TnFormulaRegra f(formula);
        for (const QString& v : f.variaveis())
            if (!EhVariavelRegraRuk(v))
                return false;
        return true;
    } catch (const ERegraInvalida&) {
        return false;
    }
}

// ---- the validator

void TValidadorRegraContabil::ValidarFormula(const QString& formula, const QString& tipoLancamento) const {
    // Blanks and letter case are ignored, so " lf " is accepted. The entry type is checked before
    // the formula is parsed and is therefore reported first.
    const QString tipo = tipoLancamento.trimmed().toUpper();
    if (tipo != QLatin1String("LF") && tipo != QLatin1String("LS"))
        throw ERegraInvalida(QStringLiteral("Tipo de lançamento \"%1\" inválido para a regra contábil.").arg(tipoLancamento.trimmed()));
    const TnFormulaRegra f(formula);
    // Names are tested in order of first appearance and the first misfit is raised. With LF,
    // VLRBEM * VLRJUSBEM passes VLRBEM and then fails on VLRJUSBEM; a name of book Ambos passes
    // for either type.
    for (const QString& v : f.variaveis()) {
        if (!EhVariavelRegraRuk(v))
            throw ERegraInvalida(QStringLiteral("A variável \"%1\" não existe.").arg(v));
        const LivroVariavel livro = LivroDaVariavel(v);
        if (tipo == QLatin1String("LF") && livro == LivroVariavel::Societario)
            throw ERegraInvalida(
                QStringLiteral("A variável \"%1\" é do lançamento societário e não pode ser usada no lançamento fiscal.").arg(v));
        if (tipo == QLatin1String("LS") && livro == LivroVariavel::Fiscal)
            throw ERegraInvalida(
                QStringLiteral("A variável \"%1\" é do lançamento fiscal e não pode ser usada no lançamento societário.").arg(v));
    }
}

std::unique_ptr<TValidadorRegraContabil> TFactoryValidador::NovoValidadorRegraCTBRuk() { return std::make_unique<TValidadorRegraContabil>(); }
