#pragma once
// The stored produced units per configuration and month, for the custom-query builder. Only the
// produced-units process writes them, because each change must rebuild the asset's charges; the
// register's form therefore offers no insert, edit or delete.
#include "dm/DMClientDataSet.h"

class TnRukDMRUKCFGBEMUNIDADEPRODUZIDA : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKCFGBEMUNIDADEPRODUZIDA(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCFGBEMUNIDADEPRODUZIDA"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
};
