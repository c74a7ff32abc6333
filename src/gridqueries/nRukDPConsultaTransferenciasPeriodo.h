#pragma once
// "Consulta de Transferências por Período": the company's transfers between two dates, one row per
// transferred allocation with the establishment, account, cost centre and location before and after
// the transfer, and the asset's value. Only reads.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;
class TnGerentecxGrid;

class TnRukDPConsultaTransferenciasPeriodo : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransferenciasPeriodo(QObject* owner = nullptr);
    ~TnRukDPConsultaTransferenciasPeriodo() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnFrmPowerParamCxGrid"); }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCxGrid() override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cds; }
    TnGerentecxGrid& Gerente() const { return *m_gerente; }
    TnActionList& AcoesDados() { return m_acoes; }
    void AbrirCadastroBem();
    // The statement with its selections, for the validated parameters (values are bound).
    QString SQLTransferencias() const;

private:
    TnClientDataSet* m_cds;
    TnGerentecxGrid* m_gerente;
    TnActionList m_acoes;
    int m_empresa = 0;
    QDate m_inicial, m_final;
    QString m_estab, m_conta, m_centro, m_local;
};
