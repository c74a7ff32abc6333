#pragma once
// The functions that expressions call through EXTERNO("NAME", [args]). A deliverable registers its
// functions by name when it is loaded. Names compare without case. Registering a name again replaces
// the earlier function: the deliverables that share a unit register the same functions, so the later
// one is as good as the first, and a test can put its own in place.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class FieldExpressionFunctions {
public:
    // Arguments arrive as text (the evaluated values converted to text); a function converts them
    // itself, with the helpers below or those of core/Utils.h.
    using Funcao = std::function<QVariant(const QStringList& args)>;

    static void RegisterFunction(const QString& nome, Funcao funcao);
    static void UnRegisterFunction(const QString& nome);
    static bool IsRegistered(const QString& nome);
    // Throws nException when no function has the name.
    static QVariant Call(const QString& nome, const QStringList& args);
    static QStringList Nomes();

    // Argument i converted; missing or not convertible gives 0 (an invalid date).
    static int ArgInt(const QStringList& args, int i);
    static qint64 ArgInt64(const QStringList& args, int i);
    static double ArgFloat(const QStringList& args, int i);
    static QDate ArgDate(const QStringList& args, int i);
};
