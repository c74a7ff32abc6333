#pragma once
// The engine behind "Incluir \ Alterar Crédito Pis e Cofins": lists one grid row per asset and
// credit rule (RUKCFGDACON), suggests the values of a new rule, validates the typed dates and saves
// the selected rows in one transaction, each asset's credits rebuilt.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TnClientDataSet;
class TnField;
class TnFraProgresso;

// The parameters as the screen gave them (dates invalid when empty; 999 = "Todos").
struct TParams {
    QDate DataInicial, DataFinal;
    QString CodigoBem;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    int TipoProcesso = 0;  // 0 inclusion, 1 alteration
    int Aproveitamento = 1;
    int TipoApuracao = 0;
    int Identificacao = 1;
    int Utilizacao = 1;
    int Origem = 0;
    QString CSTPIS, CSTCOFINS;
    int IncluirAproveitamento = 0;
    QDate DataFinalAProveitamento;
    int NovoAproveitamento = 1;
    bool Inclusao() const { return TipoProcesso == 0; }
};

// The grid's fields, bound once by name.
struct TMapCdsVisual {
    TnField* SELECIONADO = nullptr;
    TnField* CodigoBem = nullptr;
    TnField* SEQ = nullptr;
    TnField* NumeroBem = nullptr;
    TnField* Adicao = nullptr;
    TnField* DescricaoBem = nullptr;
    TnField* Aproveitamento = nullptr;
    TnField* DescricaoAproveitamento = nullptr;
    TnField* DataInicialCredito = nullptr;
    TnField* DataFinalCredito = nullptr;
    TnField* ValorOperacao = nullptr;
    TnField* ValorBsCalculo = nullptr;
    TnField* TipoApuracao = nullptr;
    TnField* DescricaoTipoApuracao = nullptr;
    TnField* Identificacao = nullptr;
    TnField* DescricaoIdentificacao = nullptr;
    TnField* Origem = nullptr;
    TnField* DescricaoOrigem = nullptr;
    TnField* Utilizacao = nullptr;
    TnField* DescricaoUtilizacao = nullptr;
    TnField* CSTPIS = nullptr;
    TnField* CSTCOFINS = nullptr;
    TnField* DataFinalAProveitamento = nullptr;
    TnField* DataAproveitamentoBanco = nullptr;
    TnField* DataInicialBanco = nullptr;
    TnField* DataFinalBanco = nullptr;
    TnField* ValorOpBanco = nullptr;
    TnField* ValorBsBanco = nullptr;
    TnField* TIPOALTERACAO = nullptr;
    TnField* DataFinalAproveitamentoAnterior = nullptr;
    void Mapear(TnClientDataSet& ds);
};

// One row per asset and rule of the selection.
struct TMapCdsBanco {
    TnField* CODIGOEMPRESA = nullptr;
    TnField* CODIGOBEM = nullptr;
    TnField* SEQ = nullptr;
    TnField* NUMEROBEM = nullptr;
    TnField* VALOR = nullptr;
    TnField* ADICAO = nullptr;
    TnField* DESCRISAO = nullptr;
    TnField* TIPODACONCREDITO = nullptr;
    TnField* DATAINICIAL = nullptr;
    TnField* DATAFINAL = nullptr;
    TnField* BASECALCULO = nullptr;
    TnField* TIPOAPURACAO = nullptr;
    TnField* IDENTIFICACAOBEM = nullptr;
    TnField* ORIGEMBEM = nullptr;
    TnField* UTILIZACAOBEM = nullptr;
    TnField* CDSITUATRIBUTCOFINS = nullptr;
    TnField* VALOROPERACAO = nullptr;
    TnField* DATAFINALAPROVEITAMENTO = nullptr;
    TnField* CDSITUATRIBUTPIS = nullptr;
};

// Each asset's last rule.
struct TMapRegistroAnterior {
    TnField* CODIGOBEM = nullptr;
    TnField* SEQ = nullptr;
    TnField* VALOROPERACAO = nullptr;
    TnField* BASECALCULO = nullptr;
    TnField* DATAFINALAPROVEITAMENTO = nullptr;
};

// Instalment sums per asset and rule.
struct TMapValorOpBs {
    TnField* CODIGOBEM = nullptr;
    TnField* SEQ = nullptr;
    TnField* VALOROPERACAO = nullptr;
    TnField* QUOTAMENSAL = nullptr;
};

class TnRukIncluirAlterarRegraApropriacaoCredito {
public:
    // The grid is emptied and filled by ListarDadosCds; it must outlive the engine.
    TnRukIncluirAlterarRegraApropriacaoCredito(TnClientDataSet& cdsVisual, const TParams& params, const TMapCdsVisual& mapVisual);
    ~TnRukIncluirAlterarRegraApropriacaoCredito();

    void ListarDadosCds();
    // Saves the selected rows in one transaction. Any failure undoes everything and raises
    // "Erro ao gravar os bens: …"; the grid then keeps its rows as they were.
    void SalvarAlteracoes(TnFraProgresso* progresso = nullptr);
    // The assets saved by the last SalvarAlteracoes (code, description), in grid order.
    const QList<QPair<qint64, QString>>& LstBens() const { return FLstBens; }

    // The checks of a grid row being posted (the current row).
    void ValidarData();
    void ValidarDataAproveitamento();
    void ValidarDataAproveitamentoSeqPosterior();
    void ValidarDataCredito();
    // Marks the current row changed (1) when a date or value differs from its loaded copy.
    void ValidarAlteracao();

    void ReplicarFieldDateTime(const QString& campo);
    void ReplicarFieldDouble(const QString& campo);

    // Suggestions for a new rule of the asset.
    QDate SugerirDataIncialCredito(qint64 codigoBem);
    QDate SugerirDataFinalCredito(qint64 codigoBem, int tipo, const QDate& inicio);
    int PegarIncrementoMesesDataFinalDacon(qint64 codigoBem, int tipo);
    int PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem);

    static QString GetAproveitamento(int codigo);
    static QString GetTipoApuracao(int codigo);
    static QString GetIdentificacao(int codigo);
    static QString GetOrigem(int codigo);
    static QString GetUtilizacao(int codigo);

    const QString& FiltroBem() const { return FFiltroBem; }

private:
    void CarregarDados();
    QString GetFiltroBem() const;
    QString GetSql() const;
    QString GetFiltros() const;
    void SugerirValoresSequenciaAnterior();
    void SugerirValoresBsCalcluloOperacao();
    bool IgnorarInclusao();
    void SetarDadosInclusao();
    void SetarDadosAlteracao();
    double SugerirValorOperacao();
    double SugerirBaseCalculo();
    bool LocalizarSoma(qint64 codigoBem, int seq);
    void ProcessarRegistro(TnFraProgresso* progresso, QList<QPair<qint64, QString>>& bens);
    void ValidarConfiguracaoFiscalBem(qint64 codigoBem);
    void ValidarSequenciaInclusao(qint64 codigoBem, int seq);
    void InserirDataFinalAProveitamento();
    bool ExisteSequenciaConfiguracao(qint64 codigoBem, int seq);
    void InserirConfiguracaoDACON();
    void MarcarGravado();
    template <typename F>
    void ReplicarField(const QString& campo, F copiar);

    TParams FParans;
    TnClientDataSet& FCdsVisual;
    TMapCdsVisual FMapVisual;
    TMapCdsBanco FMapBanco;
    TMapRegistroAnterior FMapSeqAnterior;
    TMapValorOpBs FMapValorOpBs;
    QString FFiltroBem;
    QList<QPair<qint64, QString>> FLstBens;
    std::unique_ptr<TnClientDataSet> FCurDadosBanco, FCurDadosAnterior, FCurDadosValorOpBsCalc;
};
