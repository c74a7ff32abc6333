#pragma once
// The runner of the asset module's saved queries (actions of type 10), with the module's builder.
#include "consulta/DPConsultaPersonalizada.h"

class TnRukDPConsultaPersonalizada : public TnDPConsultaPersonalizada {
    Q_OBJECT
public:
    explicit TnRukDPConsultaPersonalizada(QObject* owner = nullptr, TnAction* action = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void CreateContructor() override;
    void Executar() override;
};
