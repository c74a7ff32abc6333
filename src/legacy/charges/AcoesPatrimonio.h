#pragma once
// The menu action of an older-model register: built only for the program's own module.
#include "menu/Action.h"

namespace AcoesPatrimonio {

inline void Gerar(TnDM& dm, const QString& classe, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos,
                  const QString& categoria, const QString& caption, int indice, bool controlaDireito) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(classe);
    a.category = categoria;
    a.caption = caption;
    a.index = indice;
    a.SetControlaDireito(controlaDireito);
    a.selecao = dm.PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

}  // namespace AcoesPatrimonio
