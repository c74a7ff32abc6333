#pragma once
// The menu action of an older-model register: built only for the program's own module.
#include "base/RukAcoes.h"

namespace AcoesPatrimonio {

inline void Gerar(TnDM& dm, const QString& classe, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos,
                  const QString& categoria, const QString& caption, int indice, bool controlaDireito) {
    RukAcoes::Gerar(dm, actions, handler, modulos, {{Modulo::Patrimonio, {categoria, caption, indice, -1, true, {}, controlaDireito}}}, classe);
}

}  // namespace AcoesPatrimonio
