#pragma once
// Additional values of the current fiscal document (DOCUMENTOVALORADICIONAL), a grid under the
// asset's document tab.
#include "dm/DMClientDataSet.h"

class TnRukDMDOCUMENTOVALORADICIONAL : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMDOCUMENTOVALORADICIONAL(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGODOCUMENTOFISCAL"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGODOCUMENTOFISCAL;CODIGOVALORADICIONAL"); }
    void ConfigurarAutoValor() override;
};
