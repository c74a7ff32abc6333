#pragma once
// "Consulta dos Bens Ativos": the assets held at the end of a month, one row per allocation in force,
// with value, month charge, accumulated charge and residual of one depreciation view, and their
// purchase documents (under the row, or the first one on the row). Only reads.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <memory>
#include <vector>

class Connection;
class TnClientDataSet;
class TnGerentecxGrid;

class TnRukDPConsultaBensAtivos : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaBensAtivos(QObject* owner = nullptr);
    ~TnRukDPConsultaBensAtivos() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetFormClass() override { return QStringLiteral("TnFrmPowerParamCxGrid"); }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCxGrid() override;
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cdsDados; }
    TnClientDataSet& cdsDocumentoFis() const { return *m_cdsDocumentoFis; }
    TnGerentecxGrid& Gerente() const { return *m_gerente; }
    // The actions of cdsDados' rows: "nActCadastroBem", kept only in the web variant.
    TnActionList& AcoesDados() { return m_acoesDados; }
    // Opens the asset register on the current row's asset.
    void AbrirCadastroBem();

    // The selections the listings take; the texts are parsed (FilterInterval) before any SQL is built.
    struct Selecao {
        QDate data;  // the month's last day
        int empresa = 0;
        QString estab, conta, centro, local;
        double numeroBem = 0;  // 0: every asset
    };
    // One row per allocation in force on the date of an asset held then (fields as the rows below use).
    static std::unique_ptr<TnClientDataSet> ListaBensAtivosPeriodo(Connection& c, const Selecao& s);
    // The purchase documents of those assets: CODIGOBEM, NUMERONF, NOMEPESSOA, by asset then number.
    static std::unique_ptr<TnClientDataSet> ListaDocumentoFisBensAtivosPeriodo(Connection& c, const Selecao& s);
    static QString TextoSituacao(int situacao);

private:
    struct Linha;  // one allocation row as read
    struct Documento;  // one purchase document of a listed asset
    struct Campos;  // the result fields the row loop writes, resolved once per run
    struct Saida;  // those fields and the rows being appended
    static std::vector<Linha> Linhas(Connection& c, const Selecao& s);
    static std::vector<Documento> Documentos(Connection& c, const Selecao& s);
    bool PassaFiltro(const Linha& l, int visao) const;
    // The row and, by the choice made, its asset's documents [doc, fim).
    void AdicionarLinhas(Saida& c, const Linha& l, const Documento* doc, const Documento* fim);
    void VisibilidadeColunas(int visao);
    void CaptionsBandas(const Selecao& s);
    int Visao() const;

    TnClientDataSet* m_cdsDados;
    TnClientDataSet* m_cdsDocumentoFis;
    TnGerentecxGrid* m_gerente;
    TnActionList m_acoesDados;
    double FPercentualEncargo = -1;
    bool FDetalhaDocumentosFiscais = true;
    Selecao m_selecao;
};
