#pragma once
// Re-masking of a company's location chart: new masks for some groups, every classification of those
// groups reshaped to its new mask in one transaction, refused as a whole when a level would change.
#include "process/DMPower.h"

class TnRukDPAlterarClassifPlanoLocalFisico : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAlterarClassifPlanoLocalFisico(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void Executar() override;

    void DataModuleCreate();
};
