#pragma once
// The transfer operations per asset, through which a transfer is chosen to be cancelled.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKCONTROLETRANSF : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKCONTROLETRANSF(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;CODIGOCONTROLEOPERACAO"); }
};
