#pragma once
// The module's two user rights: posting outside the users' posting window, in the asset module
// ("DireitoLctoRuk") and towards accounting ("DireitoLctoCtb").
#include "core/DM.h"

class TnRukDMDireitoUsuario : public TnDM {
    Q_OBJECT
public:
    using TnDM::TnDM;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
};
