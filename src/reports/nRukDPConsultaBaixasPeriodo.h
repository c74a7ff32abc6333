#pragma once
// "Consulta de Baixas por Período": the write-offs (loss, sale, return) of one company whose
// operation date lies in a period, one row per operation, allocation and write-off type, with the
// asset's value in the chosen view, the written-off charges and the residual value; a detail set
// with the allocation rows written off and a one-row total. Reads only.
#include "db/SqlParams.h"
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;
class SQLDataSet;

class TnRukDPConsultaBaixasPeriodo : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaBaixasPeriodo(QObject* owner = nullptr);
    ~TnRukDPConsultaBaixasPeriodo() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsBaixas() const { return *m_cds; }
    TnClientDataSet& cdsDetalhe() const { return *m_cdsDet; }
    TnClientDataSet& cdsTotal() const { return *m_cdsTotal; }
    // "Cadastro Bem": the asset register as a detail of the current row.
    TnActionAbrir& nActCadastroBem() { return m_actCadastroBem; }

    // Opens the asset register on the current row's asset (double click and "Abrir Cadastro").
    void DGGridDBClick();
    void actAbrirCadastro() { DGGridDBClick(); }

private:
    // Enables the cost-centre and location items as the company's configuration says.
    void AtivarFiltros(int codigoEmpresa);
    void LimparCDSs();
    QString MontarFiltro(SqlParams& params) const;
    QString GetSQLDetAlocacoesBaixas(SqlParams& params) const;
    void IncluirBaixa(const SQLDataSet& baixa);
    void IncluirBaixaDet(const SQLDataSet& det);
    QString GetDescAlocacao(int tipo, const QVariant& codigo) const;
    QString CondicaoVisao(const QString& prefixo = {}) const;
    void LancarTotal();

    TnClientDataSet* m_cds;
    TnClientDataSet* m_cdsDet;
    TnClientDataSet* m_cdsTotal;
    TnActionAbrir m_actCadastroBem;

    int FCodigoEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    QString FCodigoEstab, FContaContabil, FCentroCusto, FLocalFisico;
    int FFormaDepreciacao = 1;
    int FTipoConfiguracao = 1;
    bool FUsaCentroCusto = false, FUsaLocalFisico = false;
    double FTotal = 0;
};
