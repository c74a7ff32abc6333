#pragma once
// Accounting entries of the older model's posting; its managerial shares go to TnRukDMLctoRukGer.
#include "dm/DMLctoCtb.h"

class TnRukDMLctoRukCtb : public TnDMLctoCtb {
    Q_OBJECT
public:
    using TnDMLctoCtb::TnDMLctoCtb;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    ILeitorConfigEstab* GetControleEstabProp() override;
    QString GetCadastroGerencial() override { return QStringLiteral("TnRukDMLctoRukGer"); }
};
