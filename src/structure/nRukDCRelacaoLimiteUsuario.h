#pragma once
// Query of the users' posting window of every configured company.
#include "dm/DMClientDataSet.h"

class TnRukDCRelacaoLimiteUsuario : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRelacaoLimiteUsuario(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 2; }
    void AntesConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
};
