#pragma once
// Query of the charge percentages of the older model's item rows, paired with their register.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObjPerc : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCPatrimonioObjPerc(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL"); }
};
