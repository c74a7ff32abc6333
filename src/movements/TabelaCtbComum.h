#pragma once
// What the posting-rule modules share: their menu actions and the history-complement placeholders.
#include "core/DM.h"

#include <QList>
#include <QPair>
#include <QString>

namespace TabelaCtb {

struct Acao {
    const char* categoria;
    const char* caption;
    int indice = 0;
    bool criarMenu = false;
    bool controlaDireito = false;
};
// One action per module of `ofertados` that `modulos` holds; an index of -1 keeps the default.
void GerarAcoes(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const Acao& acao,
                const QList<int>& ofertados = {12});

// The placeholders of COMPLHISTCTB (without brackets) and their labels, in the order offered.
const QList<QPair<QString, QString>>& VariaveisComplemento();

inline const char* kCategoria = "01 Cadastros\\02 Contabilização";

}  // namespace TabelaCtb
