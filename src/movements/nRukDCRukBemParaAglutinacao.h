#pragma once
// The assets that may be merged: active, with an open allocation and no depreciation. One row per
// open allocation; the merge's grid looks its rows up by company and asset.
#include "dm/DMClientDataSet.h"

class TnRukDCRukBemParaAglutinacao : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRukBemParaAglutinacao(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM"); }
};
