#pragma once
// The query of assets: the company's assets with their situation, written-off and merged ones hidden
// or shown; paired with the asset register.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKBEM : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKBEM(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    int PegarTipoObjeto() override { return 2; }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM"); }

    void nClientDataSetCalcFields(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
};
