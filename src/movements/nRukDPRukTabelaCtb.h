#pragma once
// Copies one accounting table's posting lines onto another account's table of the same company.
#include "process/DMPower.h"

class TnRukDPRukTabelaCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPRukTabelaCtb(QObject* owner = nullptr);
    ~TnRukDPRukTabelaCtb() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Its own action needs no right; the accounting table register opens it, so that register's right covers it.
    QString AcaoDoDireito() const override { return QStringLiteral("actTnRukDMRUKTABELACTB"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    void DataModuleCreate();
    void DataModuleDestroy();
    // Whether the target may receive the copy: yes when it has no lines, else the person says.
    bool ValidarDetalhe(int empresa, qint64 conta);
    // The items the opening action took from the register's current row.
    void PreencherDaAcao();
};
