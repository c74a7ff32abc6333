#pragma once
// The write-off rows per allocation row (RUKBAIXABEMCONTACONTABIL), for the custom queries.
#include "dm/DMClientDataSet.h"

class TnRukDMRukBaixaBemContaContabil : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukBaixaBemContaContabil(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBAIXABEMCONTACONTABIL"); }
};
