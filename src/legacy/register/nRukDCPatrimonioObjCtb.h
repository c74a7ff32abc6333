#pragma once
// The query of the older model's items: the item rows with their object's description; closed rows
// (BAIXADO "1") are the grid's inactive rows.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObjCtb : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"); }
};
