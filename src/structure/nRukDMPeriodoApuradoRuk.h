#pragma once
// Register of the older model's computed months (PERIODOAPURADORUK); rows come from the base
// package's computed-period control, the register only shows them.
#include "dm/DMClientDataSet.h"

class TnRukDMPeriodoApuradoRuk : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMPeriodoApuradoRuk(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;DATAINICIAL"); }
};
