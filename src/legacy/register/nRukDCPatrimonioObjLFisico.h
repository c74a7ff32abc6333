#pragma once
// The query of the item rows' allocation rows in PATRIMONIOOBJLFISICO.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObjLFisico : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOLOCALFISICO;DATALCTORUK"); }
};
