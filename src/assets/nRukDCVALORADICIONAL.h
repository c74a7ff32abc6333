#pragma once
// The query of the kinds of additional values, the look-up of the values grid.
#include "dm/DMClientDataSet.h"

class TnRukDCVALORADICIONAL : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCVALORADICIONAL(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOVALORADICIONAL"); }
};
