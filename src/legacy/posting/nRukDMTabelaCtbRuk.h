#pragma once
// The older model's posting table: the register (one row per company, asset account and
// establishment, with the account, history and complement of every posting event) and the grid
// that lists the rows.
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"

class TnRukDMTabelaCtbRuk : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMTabelaCtbRuk(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB;CODIGOESTAB"); }
    void ConfigurarCampo(TnField& campo) override;
    void ValidarDado() override;

    // The charge events' fields follow the account: enabled and required when its items take charges.
    void ConfigurarEncargos();

private:
    QString m_ultimaChave;
};

class TnRukDCTabelaCtbRuk : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCTabelaCtbRuk(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CONTACTB;CODIGOESTAB"); }
};
