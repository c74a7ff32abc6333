#pragma once
// The query of the item rows' allocation rows in PATRIMONIOOBJCCUSTO.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObjCCusto : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOCENTROCUSTO;DATALCTORUK"); }
};
