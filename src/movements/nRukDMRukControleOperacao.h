/*
 * Declares a data module keyed by a single operation code; its query and caption are set in the
 * constructor, and the framework uses the overrides.
 */
#pragma once
// The write-off and transfer operations (RUKCONTROLEOPERACAO).
#include "dm/DMClientDataSet.h"

class TnRukDMRukControleOperacao : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukControleOperacao(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOCONTROLEOPERACAO"); }
};
