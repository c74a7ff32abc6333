/*
 * Declares a query module whose key joins company and table code, so the same CONTACTB can appear
 * under two companies and still identify two different rows.
 */
#pragma once
// The query of the accounting tables.
#include "dm/DMClientDataSet.h"

class TnRukDCRUKTABELACTB : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRUKTABELACTB(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB"); }
};
