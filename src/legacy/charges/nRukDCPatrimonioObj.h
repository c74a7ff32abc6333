#pragma once
// Query of the older model's objects (PATRIMONIOOBJ), paired with their register.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObj : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObj(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJ"); }
};
