#pragma once
// Register of an item row's charge percentages by period (PATRIMONIOOBJPERC): each period's annual
// percentage takes the place of the item's rate in the charge computation. Periods touching a
// computed month cannot be saved or deleted, nor dated before the item was registered.
#include "base/RukDMObjetoCabecalho.h"

class TnRukDMPatrimonioObjPerc : public TnRukDMObjetoCabecalho {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObjPerc(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL"); }
    void ValidarDado() override;

    void nClientDataSetBeforeDelete(TnClientDataSet& ds);

    // The field definitions the register and its query share.
    static void DefinirCampos(TnFormDefinicao& d);
};
