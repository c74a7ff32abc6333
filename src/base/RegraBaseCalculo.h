#pragma once
// Value rules of the posting lines: a small formula language over named value variables
// (numbers, variables, + - * / and the signs × ÷, parentheses), parsed into a tree once and
// evaluated many times. Nothing of a formula ever reaches SQL.
#include "core/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TnClientDataSet;

// A formula that does not fit: bad syntax, an unknown variable or a variable of the other book.
class ERegraInvalida : public nException {
public:
    using nException::nException;
};

// The book a value variable belongs to.
enum class LivroVariavel { Ambos, Fiscal, Societario };

// The program's value variables, in the order the dictionary lists them.
const QStringList& VariaveisRegraRuk();
// Whether a name is a value variable (letter case ignored); names containing DOCADIC are the
// additional document values and always are.
bool EhVariavelRegraRuk(const QString& nome);
// Names with SOC or JUS are the corporate book's; the credit, merge and DOCADIC values serve both.
LivroVariavel LivroDaVariavel(const QString& nome);

// A parsed formula. Parsing raises ERegraInvalida on bad syntax; names are not checked here.
class TnFormulaRegra {
public:
    struct No;
    explicit TnFormulaRegra(const QString& texto);
    ~TnFormulaRegra();
    TnFormulaRegra(TnFormulaRegra&&) noexcept;
    TnFormulaRegra& operator=(TnFormulaRegra&&) noexcept;

    const QString& texto() const { return m_texto; }
    // The variable names, upper case, in the order they first appear.
    const QStringList& variaveis() const { return m_variaveis; }
    // The value with each variable's value from the resolver (a variable it does not know is 0);
    // a division by zero gives 0.
    using Resolvedor = std::function<std::optional<double>(const QString& nome)>;
    double Avaliar(const Resolvedor& valor) const;
    // The same with the values given by position, valores[i] being that of variaveis()[i]: the
    // posting run evaluates every rule for every item and looks no name up.
    double Avaliar(const double* valores) const;

private:
    QString m_texto;
    QStringList m_variaveis;
    std::unique_ptr<No> m_raiz;
};

// The rule module: the value variables as a data set (one field per variable) and the check of a
// formula over them.
class TnDMRegraBaseCalculo : public QObject {
    Q_OBJECT
public:
    explicit TnDMRegraBaseCalculo(QObject* owner = nullptr);
    ~TnDMRegraBaseCalculo() override;

    void RegistrarRUK();
    void UnRegistrarFIS();
    bool Registrado() const { return m_registrado; }
    // True when the formula parses and names only registered variables; false when not registered.
    bool ValidarFormulaRUK(const QString& formula) const;
    // One field per variable, named after it; empty until RegistrarRUK.
    TnClientDataSet& cdsVariaveis() const { return *m_variaveis; }

private:
    TnClientDataSet* m_variaveis;
    bool m_registrado = false;
};

// Checks that a formula fits a line's entry type ('LF' fiscal, 'LS' corporate).
class TValidadorRegraContabil {
public:
    virtual ~TValidadorRegraContabil() = default;
    // Raises ERegraInvalida naming the offending variable, or telling the syntax fault.
    virtual void ValidarFormula(const QString& formula, const QString& tipoLancamento) const;
};

class TFactoryValidador {
public:
    static std::unique_ptr<TValidadorRegraContabil> NovoValidadorRegraCTBRuk();
};
