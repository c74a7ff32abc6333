#pragma once
// Merges several assets without depreciation of one company into one new asset: the person gives
// the new asset's data as parameters, lists the sources in the grid and saves. In one transaction
// the new asset gets its allocation, fiscal configuration and credit rule, each source is linked
// (RUKAGLUTINACAO), marked merged (situation 3) with its credit rules ended the month before, its
// purchase documents pass to the new asset, and the new asset's charges and credits are built.
#include "process/DMPower.h"

#include <QDate>
#include <QPointer>

class TnClientDataSet;
class TnRukDCRukBemParaAglutinacao;

class TnRukDPAglutinarBem : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPAglutinarBem(QObject* owner = nullptr);
    ~TnRukDPAglutinarBem() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;

    // The grid's tool buttons: the eligible assets ticked in a dialog, and the current row taken out.
    void actIncluirBem();
    void actExcluirBem();
    // One source as the grid would post it (the row checks run); raises what the checks raise.
    void IncluirBem(qint64 codigoBem);

    TnClientDataSet& cdsBemAglutinacao() const { return *m_grade; }
    qint64 CodigoBemAglutinado() const { return FCodigoBemAglutinado; }
    double ValorTotal() const { return FValorTotal; }
    double ValorTotalOperacao() const { return FValorTotalOperacao; }
    double ValorTotalBsCalculo() const { return FValorTotalBsCalculo; }

    // The new asset's credit end for a merge on `data` (rate: the fiscal rate just written).
    static QDate GetDataFinalDacon(int tipoDaconCredito, const QDate& data, double percentualEncargo);
    // The IN conditions over the codes, at most `porLista` per list, joined with OR.
    static QString CondicaoBens(const QList<qint64>& bens, int porLista = 1000);

private:
    void DataModuleCreate();
    void AplicarControles();
    void LerParametros();
    void Verificar() const;
    TnRukDCRukBemParaAglutinacao& ConsultaBens();
    // The asset's description when it may be merged into the new asset; raises otherwise.
    QString VerificaEstabelecimentoBem(qint64 codigoBem);
    void cdsBemAglutinacaoBeforePost(TnClientDataSet& ds);
    void ValidarInformacoesAglutinacao();
    QList<qint64> BensSelecionados() const;
    void CalcularTotal(const QList<qint64>& bens);
    void InserirNovoBem();
    void InserirContaContabil();
    void InserirConfiguracao();
    void InserirAglutinacoes(const QList<qint64>& bens);
    void AtualizarDataModules();

    TnClientDataSet* m_grade = nullptr;
    QPointer<TnRukDCRukBemParaAglutinacao> FDMConsultaBens;
    qint64 FCodigoBemAglutinado = 0;
    double FValorTotal = 0, FValorTotalOperacao = 0, FValorTotalBsCalculo = 0;
    double FPercentualEncargo = 0;

    // The parameters the run validated; what Save writes.
    struct Dados {
        int empresa = 0;
        QDate data;
        int estab = 0;
        qint64 conta = 0;
        qint64 centroCusto = 0;
        qint64 localFisico = 0;
        int tipoDacon = 1;
        QString chapeira;
        QDate garantia;
        int identificacao = 0, origem = 0, utilizacao = 0;
        int cstPis = 0, cstCofins = 0;
        QString descricao;
        bool usaCentroCusto = false, usaLocalFisico = false;
    } F;
    bool m_validado = false;
};
