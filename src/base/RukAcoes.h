#pragma once
// The menu actions of the asset registers: one action per module of the list that the requested
// module set holds, named "act" + class name (the module's own unless `classe` names another).
#include "core/DM.h"
#include "menu/Action.h"

#include <QList>

namespace RukAcoes {

struct Acao {
    QString categoria, caption;
    int indice = 0;
    int imagem = -1;
    bool criarMenu = false;
    QString atalho;
    bool controlaDireito = true;
};

inline void Gerar(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos,
                  const QList<QPair<int, Acao>>& porModulo, const QString& classe = {}) {
    const QString nome = !classe.isEmpty()           ? classe
                         : dm.nomeClasse().isEmpty() ? QString::fromLatin1(dm.metaObject()->className())
                                                     : dm.nomeClasse();
    for (const auto& [modulo, acao] : porModulo) {
        if (!modulos.contains(modulo))
            continue;
        TnAction& a = actions.NovaAction(nome);
        a.modulo = modulo;
        a.category = acao.categoria;
        a.caption = acao.caption;
        a.index = acao.indice;
        a.imageIndex = acao.imagem;
        a.SetCriarMenu(acao.criarMenu);
        if (!acao.atalho.isEmpty())
            a.SetShortCut(acao.atalho);
        a.SetControlaDireito(acao.controlaDireito);
        a.selecao = dm.PegarVerificaSelecao();
        a.onExecute = handler;
    }
}

}  // namespace RukAcoes
