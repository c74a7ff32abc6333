#pragma once
// The ledger of the current asset model for one company, a date range, a choice of establishments
// and of elements of one chart, in one depreciation view: per establishment and chart element the
// opening balance, the movements and the closing balance, of cost values and of charges. Only reads.
// The variants name the chart (ledger accounts, cost centres, physical locations).
#include "db/SqlParams.h"
#include "process/DMPower.h"
#include "reports/nRukRazaoConsts.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <memory>

class SQLDataSet;
class TnClientDataSet;
class TnFraProgresso;

// Column positions of a ledger query row, bound once by name; -1 for a column the query lacks.
class TMapValores {
public:
    virtual ~TMapValores() = default;
    virtual void Mapear(const SQLDataSet& ds);
    QVariant valor(int coluna) const;

    int CODIGOESTAB = -1, CODIGOLOCAL = -1, DESCRICAO = -1, CLASSIFICACAO = -1, TIPOPLANO = -1, VALOR = -1, DATA = -1, CONTACTB = -1;

protected:
    const SQLDataSet* m_ds = nullptr;
};

class TMapEncargos : public TMapValores {
public:
    void Mapear(const SQLDataSet& ds) override;
    int TIPOENCARGO = -1;
};

// The cell style the ledger grid draws (DoDrawDataCell).
struct TnEstiloCelulaRazao {
    bool negrito = false;
    int corFonte = -1;  // 0xRRGGBB; -1 the grid's own
    int corFundo = -1;
    bool textoProprio = false;  // `texto` replaces the cell's text
    QString texto;
    bool alinharDireita = false;
};

class TnRukDPRazao : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPRazao(QObject* owner = nullptr);
    ~TnRukDPRazao() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    // The chart the variant groups by. The base names none: run by itself it refuses to start.
    virtual QString GetTabelaPlano();
    virtual QString GetCampoTipoPlano();
    virtual QString GetCampoDescricaoPlano();
    virtual QString GetCampoClassificacaoPlano();
    virtual QString GetCodigoLocal();

    int CodigoEmpresa() const { return FCodigoEmpresa; }
    const QString& CodigoEstab() const { return FCodigoEstab; }
    const QDate& DataInicial() const { return FDataInicial; }
    const QDate& DataFinal() const { return FDataFinal; }
    const QString& ParamTabela() const { return FParamTabela; }
    TTipoDepreciacao TipoDepreciacao() const { return FTipoDepreciacao; }
    qint16 TipoConfiguracao() const { return FTipoConfiguracao; }
    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoEstab(const QString& v) { FCodigoEstab = v; }
    void SetDataInicial(const QDate& v) { FDataInicial = v; }
    void SetDataFinal(const QDate& v) { FDataFinal = v; }
    void SetParamTabela(const QString& v) { FParamTabela = v; }

    TnClientDataSet& cdsRazao() const { return *m_cdsRazao; }
    bool DetalharConta() const { return FDetalharConta; }
    bool GerarSomenteSaldos() const { return FGerarSomenteSaldos; }

    // The charge type's operation code: 6→1, 1→2, 2→3, 3→4, 7→5, 4→6, 5→7, any other → 2.
    static int GetOperacao(int tipoEncargo);
    // The date the rows carry while the client integration is active (date-time value 0).
    static QDate DataZero() { return QDate(1899, 12, 30); }

    // How the grid draws a cell of the row where `linha` stands; `campo` names the column.
    // The row as grid and paper draw it: the cell style of the value column and the row kind.
    TnEstiloLinha EstiloDaLinha(const TnClientDataSet& linha) const;
    TnEstiloCelulaRazao DoDrawDataCell(const TnClientDataSet& linha, const QString& campo, bool selecionada = false,
                                       bool gradeComFoco = false) const;

    // The statements, as built from the validated parameters (values are bound, see Parametros).
    QString GetSQLAcrescimos();
    QString GetSQLBaixas();
    QString GetSQLTransfSaidas();
    QString GetSQLEntradaTransf();
    QString GetSQLEncargos();
    QString GetSQLSaldoAnterior();
    QString GetSQLSaldoAtual();
    QString GetSQLSaldoAnteriorEnc();
    QString GetSQLSaldoAtualEnc();

protected:
    // The variants' parameter screen: caption, the chart-element dictionary entry, the hint of the
    // depreciation-view item, whether the end date carries its hint, and the variant's own switch
    // (pListarSomenteSaldos for the accounts, pRelacionarConta for the others).
    struct TelaRazao {
        QString caption;
        QString dicionarioPlano;
        QString hintTipoEncargo;
        bool hintDataFinal = true;
        bool variantConta = false;
    };
    void CriarParametros(const TelaRazao& tela);
    // The variants' menu entry.
    void CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& categoria,
                     const QString& caption);

    bool FDetalharConta = false;
    bool FGerarSomenteSaldos = false;

    // Chart-element filter of the typed selection on alias.code column.
    QString FiltroParamTabelaParaAlias(const QString& alias);

private:
    void DataModuleCreate();
    void CriarCdsRazao();

    // Building blocks of the statements.
    QString PegarJoinPlano(const QString& alias);
    QString CamposPlano() const;
    QString AgrupamentoPlano() const;
    QString ComparacaoVisao() const;
    QString GetSQLSelectMinimaCfgBem(const QString& alias);
    QString JoinCfgBem(const QString& alias);
    QString FiltroEstab(const QString& alias) const;
    QString SqlTransferencias(bool entrada);
    QString SqlSaldoValores(bool atual);
    QString SqlSaldoEncargos(bool atual);
    SqlParams Parametros() const;

    // The steps: run a statement and hand each row on.
    void GerarValoresNormais();
    void GerarAcrescimos();
    void GerarBaixa();
    void GerarTransfSaidas();
    void GerarTransfEntradas();
    void GerarEncargos(std::unique_ptr<SQLDataSet> dados = {});
    void GerarMovimento(const QString& sql, TTipoOrigem origem, int operacao);
    void GerarSaldos();
    void GerarSaldo(const QString& sql, TTipoOrigem origem, int operacao);

    // Assembly.
    void InserirRegistroRazao(const TMapValores& map, TTipoOrigem origem, int operacao);
    void InserirRegistroSaldo(const TMapValores& map, TTipoOrigem origem, int operacao);
    void InserirSaldos();
    void GerarTitulos();
    void InserirTitulo(int tipo);
    QVariantList ChaveMestre(int estab, double local, int origem, int operacao, const QDate& data) const;
    QString TextoLocal(const TMapValores& map) const;
    QString GetApelidoEstab(int estab);
    QString GetDescricaoConta(double conta);
    QString BuscaDadosContaCTB(double conta);
    QString DescOrigemDetalhe(int origem, double conta);

    int FCodigoEmpresa = 0;
    QString FCodigoEstab;
    QDate FDataInicial;
    QDate FDataFinal;
    QString FParamTabela;
    TTipoDepreciacao FTipoDepreciacao = TTipoDepreciacao::tdFiscal;
    qint16 FTipoConfiguracao = 1;
    QString FiltroCodigoEstab;
    QString FiltroParamTabela;
    QString FiltroParamTabelaAlias;
    bool m_ostrel = false;

    TnClientDataSet* m_cdsRazao = nullptr;
    TnClientDataSet* CurSaldo = nullptr;  // lives only while balances are built
    // Their fields, resolved once: the rows are assembled through these.
    struct CamposRazao {
        TnField *Data = nullptr, *Origem = nullptr, *DescOrigem = nullptr, *Operacao = nullptr, *TipoRegistro = nullptr, *CodigoLocal = nullptr,
                *DescrLocal = nullptr, *CodigoEstab = nullptr, *ApelidoEstab = nullptr, *Valor = nullptr, *ContaCtb = nullptr,
                *DescrConta = nullptr;
    } m_r;
    struct CamposSaldo {
        TnField *CodigoLocal = nullptr, *DescrLocal = nullptr, *CodigoEstab = nullptr, *ApelidoEstab = nullptr, *ValorAnteriorNormal = nullptr,
                *ValorAnteriorEncargo = nullptr, *ValorAtualNormal = nullptr, *ValorAtualEncargo = nullptr, *ContaCtb = nullptr,
                *DescrConta = nullptr;
    } m_s;
    QHash<int, QString> m_apelidos;  // per run
    // Classification and description of each account read, once per run.
    QHash<qint64, QPair<QString, QString>> m_contas;
    const QPair<QString, QString>& contaPlano(qint64 conta);
};
