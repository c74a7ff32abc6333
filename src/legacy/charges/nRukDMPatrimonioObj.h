#pragma once
// Register of the older model's objects (PATRIMONIOOBJ): description, kind, acquisition, quantity,
// value, tag plate, warranty and DACON data. An object with item rows cannot be deleted.
#include "dm/DMClientDataSet.h"

class TnRukDMPatrimonioObj : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObj(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJ"); }
    void ValidarDado() override;

    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
};
