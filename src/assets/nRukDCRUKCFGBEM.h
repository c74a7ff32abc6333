#pragma once
// The query of assets' depreciation configurations; paired with the configuration register.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKCFGBEM : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKCFGBEM(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCFGBEM"); }
};
