#pragma once
// "Consulta de Aquisições por Período": the assets incorporated in a date range, one row per asset
// and initial allocation (with its purchase document and supplier when there is one), the asset's
// value in the chosen view, and a grand total row. Only reads; a row's double click (or "Abrir
// Cadastro") opens the asset register on that asset.
#include "db/SqlParams.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <memory>

class TnClientDataSet;
class SQLDataSet;
class TnActionAbrir;

// Column positions of the query, bound once by name (-1 for a column the query lacks).
struct TMapAquisicao {
    void Mapear(const SQLDataSet& ds);
    int CODIGOBEM = -1, NUMEROBEM = -1, ADICAO = -1, DESCRISAO = -1, DATAAQUISICAO = -1, NUMEROCHAPEIRA = -1, QUANTIDADE = -1, VALOR = -1,
        CODIGOESTAB = -1, CODIGOEMPRESA = -1, CONTACTB = -1, CODIGOCENTROCUSTO = -1, CODIGOLOCALFISICO = -1, DATAGARANTIA = -1, NUMERONF = -1,
        ESPECIENF = -1, SERIENF = -1, DATALCTO = -1, CODIGOPESSOA = -1, NOMEPESSOA = -1, INSCRFEDERAL = -1, PERCENTUALENCARGO = -1,
        CODIGOFAMILIA = -1, DESCRICAOFAMILIA = -1;
};

// The cell style the result grid draws.
struct TnEstiloCelulaAquisicao {
    bool negrito = false;
    int corFundo = -1;  // 0xRRGGBB; -1 the grid's own
    bool limpar = false;  // the cell's own text is not drawn
    QString texto;  // drawn across the row from 12 to 250 pixels (total row)
};

class TnRukDPConsultaAquisicaoPeriodo : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaAquisicaoPeriodo(QObject* owner = nullptr);
    ~TnRukDPConsultaAquisicaoPeriodo() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsAquisicao() const { return *m_cds; }
    // "Cadastro Bem": opens the asset register as a detail of the current row.
    TnActionAbrir& nActCadastroBem() const { return *m_actCadastroBem; }
    // Opens the asset register on the current row's asset.
    void DGGridDBClick();
    // How the grid draws a cell of the row where `linha` stands.
    TnEstiloCelulaAquisicao DoDrawDataCell(const TnClientDataSet& linha, const QString& campo) const;

    // The statement, as built from the validated parameters (values are bound).
    QString CarregarControleAquisicao() const;

    int CodigoEmpresa() const { return FCodigoEmpresa; }
    QDate DataInicial() const { return FDataInicial; }
    QDate DataFinal() const { return FDataFinal; }
    QString CodigoEstab() const { return FCodigoEstab; }
    QString ContaContabil() const { return FContaContabil; }
    QString CentroCusto() const { return FCentroCusto; }
    QString LocalFisico() const { return FLocalFisico; }
    QString CodigoGrupo() const { return FCodigoGrupo; }

private:
    QString MontarFiltro() const;
    QString MontarHavingGrupo() const;
    SqlParams Parametros() const;
    void IncluirAquisicao(const SQLDataSet& ds);
    QString DescricaoConta(qint64 conta);
    void HabilitarParametros();

    TnClientDataSet* m_cds = nullptr;
    std::unique_ptr<TnActionAbrir> m_actCadastroBem;
    int FCodigoEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    QString FCodigoEstab, FContaContabil, FCentroCusto, FLocalFisico, FCodigoGrupo;
    int FTipoDepreciacao = 0;
    int FTipoConfiguracao = 1;
    bool m_usaCentroCusto = false, m_usaLocalFisico = false;
    QList<QPair<int, QString>> m_filtroGrupo;  // detail code and value
    TMapAquisicao FAquisicao;
    std::unique_ptr<QHash<QString, double>> FTotalGeral;
    QHash<qint64, QString> m_contas;
};
