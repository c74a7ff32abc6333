/*
 * Adds two user rights to the action list, provided the asset module is among the modules held.
 * Both come from one small table and differ only in name and category.
 */
#include "structure/nRukDMDireitoUsuario.h"

#include "base/ControleUsuario.h"
#include "menu/Action.h"
#include "registry/Registry.h"

#include <memory>

void TnRukDMDireitoUsuario::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TnDM::GerarPrincAction(actions, handler, modulos);
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    const struct {
        QString nome, categoria;
    } direitos[] = {{DireitoUsuario::LctoRuk(), QStringLiteral("03 Lançamento Patrimonial")},
                    {DireitoUsuario::LctoCtb(), QStringLiteral("03 Lançamento Contábil")}};
    for (const auto& d : direitos) {
        // No handler is set: the entry takes part in rights control but makes no menu item. The
        // list takes ownership at the move, so fill everything in before Add.
        auto a = std::make_unique<TnAction>();
        a->name = d.nome;
        a->category = d.categoria;
        a->caption = QStringLiteral("Usuário pode Lançar fora do Período Definido");
        a->SetCriarMenu(false);
        a->SetControlaDireito(true);
        a->tag = 3;
        a->modulo = Modulo::Patrimonio;
        actions.Add(std::move(a));
    }
}

static const nClassRegistrar<TnRukDMDireitoUsuario> reg("TnRukDMDireitoUsuario");
