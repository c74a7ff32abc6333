#include "structure/nRUKDireitoUsuario.h"

#include "base/SuvPermissoes.h"
#include "menu/DireitosModulos.h"

void nRUKDoGerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TnSuvPermissoes::nSuvDoGerarPrincAction(actions, handler, modulos);
}

namespace {
// Set while the library is loaded; taken out again on unload, since the entry points into it.
struct Registro {
    Registro() { FOnGerarPrincActionMods().Set(Modulo::Patrimonio, &nRUKDoGerarPrincAction, this); }
    ~Registro() { FOnGerarPrincActionMods().Remover(Modulo::Patrimonio, this); }
};
const Registro registro;
}  // namespace
