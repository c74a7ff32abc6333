#pragma once
// The assets a merge made in a period, with their allocation and purchase data, and under each of
// them the source assets merged into it. Its screen is the two-grid form TnRukFMConsultaAglutinacao.
#include "db/SqlParams.h"
#include "process/DMPower.h"

class TnClientDataSet;
class SQLDataSet;

class TnRukDPConsultaAglutinacao : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPConsultaAglutinacao(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaAglutinacao"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    // Opens the asset register on the current merged asset.
    void actAbrirCadastro() { DGGridDBClick(); }
    Q_INVOKABLE void DGGridDBClick();

    TnClientDataSet& cdsBemAglutinado() const { return *m_bens; }
    TnClientDataSet& cdsItensBemAglutinado() const { return *m_itens; }
    void SetCodigoEmpresa(qint64 v) { FCodigoEmpresa = v; }
    void SetCodigoEstab(const QString& v) { FCodigoEstab = v; }
    void SetContaCtb(const QString& v) { FContaCtb = v; }

private:
    void ValidarData();
    SqlParams PegarParamsAglutinacao() const;
    void CarregarBemAglutinado();
    void CarregarItensBemAglutinado();
    void InserirLinha(TnClientDataSet& destino, const SQLDataSet& origem);

    TnClientDataSet* m_bens = nullptr;
    TnClientDataSet* m_itens = nullptr;
    qint64 FCodigoEmpresa = -1;
    QString FCodigoEstab;
    QString FContaCtb;
};
