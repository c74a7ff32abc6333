#pragma once
// The residual-value changes with their asset: the lookup of the deemed-cost cancellation.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKREAVALIACAO : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKREAVALIACAO(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOREAVALIACAO"); }
};
