#pragma once
// The merges of older-model items in a period: the item rows a merge created, each once, and under
// each of them the item rows merged into it (the merge links of PATRIMONIOOBJGRUPO). The screen is
// TnRukFMConsultaAglutinado: the merges above, the merged items of the chosen one below. It only reads.
#include "process/DMPower.h"

#include <QDate>

class SQLDataSet;

class TnRukDPConsultaAglutinado : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConsultaAglutinado(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaAglutinado"); }
    void ValidarDado() override;
    void Executar() override;

    // The merges, one row per merged item row (the merge's result).
    TnClientDataSet& cdsAglutinacao() const { return *m_aglutinacao; }
    // The merged items, each under its merge by CodigoRuk.
    TnClientDataSet& cdsDetalhe() const { return *m_detalhe; }

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetDataInicial(const QDate& d) { FDataInicial = d; }
    void SetDataFinal(const QDate& d) { FDataFinal = d; }

private:
    QString GetFiltroParams() const;
    void LimparDados();
    void CarregarAglutinacao();
    void CarregarAglutinados();
    void Inserir(TnClientDataSet& destino, const SQLDataSet& ds, qint64 codigo, qint64 aglutinacao);

    TnClientDataSet* m_aglutinacao = nullptr;
    TnClientDataSet* m_detalhe = nullptr;
    int FCodigoEmpresa = 0;
    QDate FDataInicial;
    QDate FDataFinal;
};
