#pragma once
// "Consulta dos Bens 100% Depreciados": the company's assets that became fully depreciated within
// a period in one view (fiscal, corporate, fair value), one row each, then a grand total row.
// A row's double click, "Abrir Cadastro" and "Cadastro Bem" open the asset register. Reads only.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <memory>

class TnClientDataSet;
class SQLDataSet;

// The lists of fully depreciated assets: which assets qualify in each view. Each gives the rows
// CodigoEstab, CodigoBem, ContaCTB, DATAAQUISICAO, DATAFINAL, DESCRCONTA, DESCRISAO, Valor.
namespace ListaBensDepreciados {
std::unique_ptr<SQLDataSet> Fiscal(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab,
                                   const QString& conta);
std::unique_ptr<SQLDataSet> Societario(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab,
                                       const QString& conta);
std::unique_ptr<SQLDataSet> Justo(const QDate& inicial, const QDate& final_, const QString& empresa, const QString& estab, const QString& conta);
}  // namespace ListaBensDepreciados

class TnRukDPConsultaBensDepreciados : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaBensDepreciados(QObject* owner = nullptr);
    ~TnRukDPConsultaBensDepreciados() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cds; }
    TnActionAbrir& nActCadastroBem() { return m_actCadastroBem; }

    void DGGridDBClick();
    void actAbrirCadastro() { DGGridDBClick(); }

    // How a cell of the current row is drawn: detail rows plainly, the total row bold on grey with
    // its description written across the first columns.
    struct EstiloCelula {
        bool padraoGrade = true;  // no rows: the grid's own drawing
        bool negrito = false;
        int fundo = -1;  // RGB; -1 the window colour
        bool destaque = false;  // selected in the focused grid: highlight colours
        bool limparTexto = false;  // the cell is cleared and the row's Descricao written over the band
        QString texto;
        int bandaInicio = 0, bandaFim = 0;
    };
    EstiloCelula DoDrawDataCellNovo(const QString& campo, bool selecionada, bool gradeComFoco) const;

private:
    TnClientDataSet* m_cds;
    TnActionAbrir m_actCadastroBem;
    QDate FDataInicial, FDataFinal;
    double FTotal = 0;
};
