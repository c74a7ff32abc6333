#pragma once
// What the read-only grids over the movement tables share: the definition of a grid with labels and
// lists, and their one action of module 12 without a menu item.
#include "base/RukAcoes.h"
#include "dm/DMClientDataSet.h"

#include <initializer_list>
#include <utility>

namespace RukConsultaFina {

struct Rotulo {
    const char* campo;
    const char* label;
    QString nomesValores = {};
};

inline void Definir(TnDMClientDataSet& dm, const QString& sql, const char* caption, std::initializer_list<Rotulo> rotulos) {
    TnFormDefinicao& d = dm.Definicao();
    d.sql = sql;
    d.caption = QString::fromUtf8(caption);
    d.tipoForm = TipoForm::ConGrid;
    d.logChanges = false;
    d.podeAlterarChave = false;
    for (const Rotulo& r : rotulos) {
        TnDefinicao& c = d.campo(QString::fromLatin1(r.campo));
        c.label = QString::fromUtf8(r.label);
        if (!r.nomesValores.isEmpty()) {
            c.controle = TnDefinicao::Controle::Combo;
            c.nomesValores = r.nomesValores;
        }
    }
}

inline void Acao(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const char* categoria,
                 const char* caption, int indice) {
    RukAcoes::Gerar(dm, actions, handler, modulos,
                    {{12, {QString::fromUtf8(categoria), QString::fromUtf8(caption), indice, -1, false, {}, false}}});
}

}  // namespace RukConsultaFina
