#pragma once
// The company's assets as the split lists them; an action without a menu item.
#include "dm/DMClientDataSet.h"

class TnRukDMDesmembrarBem : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMDesmembrarBem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    QString ChavePrimaria() override { return QStringLiteral("CodigoBem"); }
};
