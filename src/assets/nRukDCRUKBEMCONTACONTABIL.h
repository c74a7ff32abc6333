#pragma once
// The query of allocation rows of assets to accounts; paired with the allocation register.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKBEMCONTACONTABIL : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKBEMCONTACONTABIL(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEMCONTACONTABIL"); }
};
