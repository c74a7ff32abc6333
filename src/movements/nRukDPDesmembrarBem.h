#pragma once
// The split of one asset by quantity: the person lowers the asset's row to the share it keeps and
// adds one row per new part; saving writes every part as a new addition of the same asset number,
// with the asset's rows shared out by value, and reduces the asset, all in one transaction.
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <memory>

class SQLDataSet;
class TnClientDataSet;
class TnField;
class TnFrmVisual;

// The charge rows of the asset being split, one field reference per column.
struct TMapEncargo {
    TnField* CodigoChave = nullptr;
    TnField* CodigoEstab = nullptr;
    TnField* CodigoEmpresa = nullptr;
    TnField* ContaCTB = nullptr;
    TnField* CodigoCentroCusto = nullptr;
    TnField* CodigoLocalFisico = nullptr;
    TnField* DataInicial = nullptr;
    TnField* DataFinal = nullptr;
    TnField* Valor = nullptr;
    TnField* TipoEncargo = nullptr;
    TnField* TipoDepreciacao = nullptr;
    TnField* TipoConfiguracao = nullptr;
};

// The credit instalments of the asset being split; what the new parts took of each is kept with
// the other shares (Parte).
struct TnMapperDaconCredito {
    TnField* CODIGOBEM = nullptr;
    TnField* SEQ = nullptr;
    TnField* CODIGOESTAB = nullptr;
    TnField* PARCELA = nullptr;
    TnField* PERIODO = nullptr;
    TnField* QUOTAMENSAL = nullptr;
    TnField* VALORPIS = nullptr;
    TnField* VALORCOFINS = nullptr;
    TnField* CDSITUATRIBUTPIS = nullptr;
    TnField* CDSITUATRIBUTCOFINS = nullptr;
    TnField* VALOROPERACAO = nullptr;
};

class TnRukDPDesmembrarBem : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPDesmembrarBem(QObject* owner = nullptr);
    ~TnRukDPDesmembrarBem() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    // "Excluir Bem": the first row (the asset itself) stays; a row being typed is only cancelled.
    void actLimparValor();
    // A key pressed in the grid; Enter on the value of the last row appends a new one.
    void nDBGridKeyDown(int tecla, const QString& colunaSelecionada);

    TnClientDataSet& Dados() const { return *nClientDataSetGrade; }
    TnClientDataSet& Totais() const { return *cdsTotal; }
    bool ExcluirHabilitado() const { return m_excluirHabilitado; }

    static constexpr const char* kValorOriginal = "Valor do Bem Original";
    static constexpr const char* kTotalBens = "Total dos Bens";

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void VerificarParams();
    void VerificarBem();
    void LimparCDSs();
    void InserirItemOriginal();
    void InserirTotais();
    void AtualizarTotal(double delta);
    void ValidarCampos(TnClientDataSet& ds);
    void VerificarTotais();
    void VerificarTabelas();
    void GravarProporcoes();
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void DestruirCursores();

    // The rows of the split, inside its transaction.
    void CarregarDACON();
    void CarregarEncargosBem();
    int PegarProximaAdicaoBem();
    void InserirNovoBem();
    void InserirNovo();
    void InserirConfiguracoesProp();
    void InserirEncargosProp();
    void InserirCfgBemProp();
    void InserirCreditosDacon();
    void InserirDocumentosFiscais();
    void InserirDetalhamentoGrupo();
    void RecalcularUltimoEncargo(qint64 codigoBem);
    void AtualizarBemOriginal();

    // A new part's share of an amount, rounded to the cent, kept under `chave` so that the asset
    // being split takes exactly what the parts left (Resto).
    double Parte(const QString& chave, double valor);
    double Resto(const QString& chave, double valor) const;
    double Proporcao() const;
    // Each view's running total of charges (its first configuration's accumulated charge, then its
    // rows in date order) is shared by the part's share of the view's depreciable base, so that
    // every asset's charges end exactly on its own base.
    void MontarFluxos();
    void CalcularFluxosParte();
    double ParteFluxo(const QString& chave, double valor);

    TnClientDataSet* nClientDataSetGrade = nullptr;
    TnClientDataSet* cdsTotal = nullptr;
    int FCodigoEmpresa = 0;
    qint64 FCodigoBem = 0;
    qint64 FCodigoBemNovo = 0;
    QDate FDataUltimoEncargo;
    bool FGravarContaContabil = false;
    int FRukBemAdicao = 0;
    bool m_excluirHabilitado = false;
    bool m_gravado = false;
    QPointer<TnFrmVisual> m_form;
    std::unique_ptr<SQLDataSet> cdsBem, cdsBemConta, cdsBemConfig, cdsBemTransf, cdsBemBaixa, cdsBemGrupo, cdsDacon;
    std::unique_ptr<TnClientDataSet> cdsDaconCredito, curEncContaC;
    std::unique_ptr<TnMapperDaconCredito> FMapperCredito;
    std::unique_ptr<TMapEncargo> FEncargo;
    QHash<QString, double> m_extraido;
    struct EventoFluxo {
        QString chave;
        QDate data;
        int ordem = 0;
        double valor = 0;  // signed as the view's running total counts it
        int sinal = 1;
    };
    QHash<int, QList<EventoFluxo>> m_fluxos;
    QHash<QString, double> m_parteFluxo;
};
