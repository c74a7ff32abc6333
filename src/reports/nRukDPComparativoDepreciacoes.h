#pragma once
// "Comparativo Depreciações": per asset, the value, the accumulated depreciation and the residual value
// in the fiscal, corporate and fair-value views side by side, with the residual differences between
// each pair, for a company and a range of periods. The chosen comparison decides which column groups
// show; the screen is the banded form TnRukFMComparativoDepreciacoes. Only reads.
#include "menu/Action.h"
#include "process/DMPower.h"
#include "reports/nRukComparativoDepreciacao.h"

class TnClientDataSet;
class TnFraProgresso;
class TnGerentecxGrid;

class TnRukDPComparativoDepreciacoes : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPComparativoDepreciacoes(QObject* owner = nullptr);
    ~TnRukDPComparativoDepreciacoes() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMComparativoDepreciacoes"); }
    void AntesConfigurar(TnFrmVisual* form) override;
    void ConfigurarCxGrid() override;
    void Executar() override;

    TnClientDataSet& nClientDataSetResultado() const { return *m_cds; }
    TnGerentecxGrid& Gerente() const { return *m_gerente; }
    const TnParametroConf& Params() const { return FParams; }

    // Rebuilds the bands of a grid over the result for the fields visible now (the form's
    // "Reconfigurar Bandas" runs it on its grid).
    Q_INVOKABLE void ConfigurarGridFields(QObject* gerente);

private:
    void CarregarParametros();
    void CarregarDadosConsulta();
    void AtualizaProgresso(const QString& texto);
    void ExecutarActionConfigurarGrid();

    TnClientDataSet* m_cds;
    TnGerentecxGrid* m_gerente;
    TnParametroConf FParams;
    TnFraProgresso* m_progresso = nullptr;
};
