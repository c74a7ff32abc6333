#pragma once
// "Configurações de Área": the client firm's charge accounts per company and physical location.
// Offered only while the client integration is active.
#include "dm/DMClientDataSet.h"

class TnRukDMRukInfoCtbAdicOstrel : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukInfoCtbAdicOstrel(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"); }
};
