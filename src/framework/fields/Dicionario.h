#pragma once
// The data dictionary: named definition templates (DICDATA, DICSIMNAO, CODIGOBEM, …) that a field's
// definition starts from. Names compare without case. The framework's own entries exist from the
// start; a subsystem registers more, and registering a name again replaces that entry.
#include "fields/Definicao.h"

#include <QStringList>
#include <optional>

class TnDicionario {
public:
    // Stores the template under `nome` (its `dicionario` is set to the name).
    static void Register(const QString& nome, TnDefinicao entrada);
    static void UnRegister(const QString& nome);
    static bool Existe(const QString& nome);
    static std::optional<TnDefinicao> Entrada(const QString& nome);
    // The definition of field `campo` started from the entry: a copy with the field's name and the
    // entry recorded in `dicionario`. Throws nException when the entry does not exist.
    static TnDefinicao NovaDefinicao(const QString& campo, const QString& entrada);
    static QStringList Nomes();
};
