/*
 * Keeps one shared table of named functions and runs them with text arguments. Registration,
 * removal, lookup and listing all work on that table under one mutex, with names trimmed and
 * upper-cased into keys. The Arg helpers let a registered function read its text arguments as
 * numbers or dates.
 */
#include "fields/FieldExpressionFunctions.h"

#include "core/Exceptions.h"
#include "core/Utils.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Entrada {
    QString nome;
    FieldExpressionFunctions::Funcao funcao;
};

struct Registro {
    QMutex mutex;
    QHash<QString, Entrada> funcoes;  // by upper-case name
};

// Created on first use, so a function can be registered even during static initialisation.
Registro& registro() {
    static Registro r;
    return r;
}

}  // namespace

void FieldExpressionFunctions::RegisterFunction(const QString& nome, Funcao funcao) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    r.funcoes.insert(nome.trimmed().toUpper(), {nome.trimmed(), std::move(funcao)});
}

void FieldExpressionFunctions::UnRegisterFunction(const QString& nome) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    r.funcoes.remove(nome.trimmed().toUpper());
}

bool FieldExpressionFunctions::IsRegistered(const QString& nome) {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    return r.funcoes.contains(nome.trimmed().toUpper());
}

// The function is copied while the lock is held, so replacing or unregistering the name meanwhile
// does not disturb the call.
QVariant FieldExpressionFunctions::Call(const QString& nome, const QStringList& args) {
    Funcao f;
    {
        Registro& r = registro();
        QMutexLocker lock(&r.mutex);
        const auto it = r.funcoes.constFind(nome.trimmed().toUpper());
        if (it != r.funcoes.cend())
            f = it->funcao;
    }
    // Called outside the lock: a function may itself evaluate expressions.
    if (!f)
        throw nException(QStringLiteral("Função externa \"%1\" não registrada.").arg(nome));
    return f(args);
}

QStringList FieldExpressionFunctions::Nomes() {
    Registro& r = registro();
    QMutexLocker lock(&r.mutex);
    QStringList nomes;
    for (auto it = r.funcoes.cbegin(); it != r.funcoes.cend(); ++it)
        nomes.append(it->nome);
    // The hash has no useful order, so the names are sorted.
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}

// For an index out of range value(i) gives an empty text, which converts to the default.
int FieldExpressionFunctions::ArgInt(const QStringList& args, int i) { return StrToIntDef(args.value(i), 0); }

qint64 FieldExpressionFunctions::ArgInt64(const QStringList& args, int i) { return StrToInt64Def(args.value(i), 0); }

double FieldExpressionFunctions::ArgFloat(const QStringList& args, int i) { return StrToFloatDef(args.value(i), 0); }

QDate FieldExpressionFunctions::ArgDate(const QStringList& args, int i) { return StrToDateDef(args.value(i)); }
