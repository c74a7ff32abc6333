#pragma once
// "Gerador de Consultas" of the asset module: its menu entry and its catalogue of registers.
#include "consulta/DPConfiguradorConsultaPersonalizada.h"

class TnRukDPConfiguradorConsultaPersonalizada : public TnDPConfiguradorConsultaPersonalizada {
    Q_OBJECT
public:
    explicit TnRukDPConfiguradorConsultaPersonalizada(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ActMostrarSQLExecute() override;
    void Executar() override;

    TnFrmConfiguradorConsultaPersonalizada* AFormConfig = nullptr;

private:
    void SemAcao() {}
};
