#pragma once
// "Consulta de Encargos": the month's depreciation charges of one view totalled over a chart
// (accounts, cost centres or physical locations), a row per chart level holding charges, and for
// cost centres and locations optionally the accounts under each row. Only reads.
#include "process/DMPower.h"

#include <QDate>
#include <memory>

class Connection;
class TnClientDataSet;
class TnGerentecxGrid;

class TnRukDPConsultaEncargos : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaEncargos(QObject* owner = nullptr);
    ~TnRukDPConsultaEncargos() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetFormClass() override { return QStringLiteral("TnFrmPowerParamCxGrid"); }
    void ConfigurarCxGrid() override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cdsDados; }
    TnClientDataSet& cdsContas() const { return *m_cdsContas; }
    TnGerentecxGrid& Gerente() const { return *m_gerente; }
    int TipoEncargo() const { return FTipoEncargo; }
    int TipoDepreciacao() const { return FTipoDepreciacao; }
    int TipoConfiguracao() const { return FTipoConfiguracao; }

    // The chart the charges are totalled over.
    struct Plano {
        QString tabela, codigo, classificacao, descricao, tipo;
    };
    static Plano PlanoDoTipo(int tipoEncargo);
    // The month's charges (TIPOENCARGO 1) of the view per chart element, and per account when asked:
    // CodigoAlocacao, CLASSIF, Valor, contactb, DESCRISAOCONTA, DESCRISAO, TIPO.
    struct Selecao {
        QDate data;
        int empresa = 0;
        QString estab, elementos;
        int tipoConfiguracao = 1, tipoDepreciacao = 0;
        bool relacionarConta = false;
    };
    static std::unique_ptr<TnClientDataSet> ListaEncargosPeriodo(Connection& c, int tipoEncargo, const Selecao& s);

private:
    void EscreverPlano(const TnClientDataSet& lista);

    TnClientDataSet* m_cdsDados;
    TnClientDataSet* m_cdsContas;
    TnGerentecxGrid* m_gerente;
    int FTipoEncargo = 1;
    int FTipoDepreciacao = 0;
    int FTipoConfiguracao = 1;
    Selecao m_selecao;
};
