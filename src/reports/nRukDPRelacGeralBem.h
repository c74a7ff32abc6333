#pragma once
// "Relação Geral de Bens": the assets a company holds at the end of a range (or of each month of
// it) with allocation, acquisition value, accumulated and period charges, residual value, monthly
// quota and depreciation parameters, grouped by establishment, optionally by the allocation's
// ledger account, and by the variant's chart. Only reads; the rows come out in report order
// (titles, asset rows, totals), told apart by TIPOREGISTRO.
#include "base/EncargosAlocacao.h"
#include "db/SqlParams.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <memory>

class TnClientDataSet;
class TnField;
struct LeitorRelacGeral;

// Row kinds of the listing (TIPOREGISTRO).
namespace TipoRegistroRelacGeral {
constexpr int TituloEstab = 0;
constexpr int TituloContaRel = 1;
constexpr int TituloAlocacao = 2;
constexpr int Bem = 3;  // asset rows and asset totals (EhTotalBem)
constexpr int TotalAlocacao = 4;
constexpr int TotalContaRel = 5;
constexpr int TotalEstab = 6;
constexpr int TotalPeriodo = 7;
}  // namespace TipoRegistroRelacGeral

// A running total of the listing: the last asset number added and four sums. Each asset counts
// once per total, however many rows (documents, allocations) it has in the group.
struct TotalRelacGeral {
    double numeroBem = 0;
    double valAquisicao = 0, valResidual = 0, encAcumulado = 0, encPeriodo = 0;
    QSet<qint64> bens;
    void Zerar() { *this = TotalRelacGeral(); }
};

class TnRukDPRelacGeralBem : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPRelacGeralBem(QObject* owner = nullptr);
    ~TnRukDPRelacGeralBem() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    // The variant's chart. The base names none: run by itself it refuses to start.
    virtual QString GetCampoCodigoLocal();
    virtual QString GetTabelaConta();
    virtual QString GetClassifConta();
    virtual QString GetDescrConta();
    virtual QString GetDescAlocacao();

    TnClientDataSet& cdsRelacao() const { return *m_cds; }

    // The statements of a period, as built from the validated parameters (values are bound).
    QString GetSQLDados();

    // The monthly quota of a straight-line life and of a fiscal annual rate, in money.
    static double CalcularQuotaMensalLinhaReta(double valor, int vidaUtilMeses);
    static double CalcularQuotaMensalFiscal(double valor, double taxaAnual);

    int CodigoEmpresa() const { return ACodigoEmpresa; }
    int FormaDeprec() const { return AFormaDeprec; }
    int TipoConfiguracao() const { return FTipoConfiguracao; }
    int Modelo() const { return FModelo; }
    bool MultiEstab() const { return AMultiEstab; }
    bool RelacionarContaCtb() const { return FRelacionarContaCtb; }

protected:
    // The variants' screen: caption, the allocation item's dictionary entry and the item layout.
    enum class Variante { Conta, CentroCusto, LocalFisico };
    void CriarParametros(Variante v, const QString& caption, const QString& dicionarioLocal);
    void CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption, int index);

private:
    void CriarCds();
    SqlParams Parametros() const;
    void PrepararCursor(TnClientDataSet& dados);
    void GerarPeriodo(TnClientDataSet& dados);
    void GerarDetalhado(TnClientDataSet& dados);
    void GerarSintetico(TnClientDataSet& dados);

    // Row building.
    void Inicializar(TnClientDataSet& dados);
    void InserirTitulo(TnClientDataSet& dados, const QString& texto, int tipo);
    void InserirTotal(TotalRelacGeral& total, const QString& texto, int tipo, bool totalBem = false);
    void InserirDetalhado(TnClientDataSet& dados);
    void InserirSintetico(TnClientDataSet& dados);
    void Somar(TotalRelacGeral& total, TnClientDataSet& dados);
    QString TextoTituloEstab(int estab);
    QString TextoTituloContaRel(TnClientDataSet& dados) const;
    QString TextoTituloAlocacao(TnClientDataSet& dados);
    QString TextoConta(TnClientDataSet& dados) const;
    QString TextoContaRel(TnClientDataSet& dados) const;
    double EncAcumulado(TnClientDataSet& dados) const;
    double EncPeriodo(TnClientDataSet& dados) const;
    // The row's share of the asset's value: its allocation's live value in the asset's.
    double ValorAquisicao() const;
    int VisaoLinha() const;
    double EncargoLinha(bool acumulado) const;

    // Totals of the groups that end at the current row.
    void TotalAlocacao();
    void TotalContaRel();
    void TotalEstab();
    void TotalBem();
    void TotalPeriodo();

    TnClientDataSet* m_cds = nullptr;
    const LeitorRelacGeral* m_f = nullptr;  // the period's field readers

    int ACodigoEmpresa = 0;
    QDate ADataInicial, ADataFinal;
    QDate ADataInicialAux, ADataFinalAux;
    QDate ADataAquisicaoInicial, ADataAquisicaoFinal;
    int AFormaDeprec = 0;
    int FTipoConfiguracao = 1;
    int FModelo = 0;
    bool FRelacionarContaCtb = false;
    bool FListarMesAMes = false;
    bool AMultiEstab = true;
    QString ARecuoContaRel;
    QString FiltroCodigoEstab;
    QString FiltroContaContabil;
    QString FiltroCodigoBem;
    QString FiltroCodigoLocal;

    // Charges per allocation row at the period's end, and each asset's live value over its rows.
    QHash<qint64, encargos::EncargoAlocacao> m_porAlocacao;
    QHash<qint64, double> m_vivoBem;
    QHash<int, QString> m_apelidos;

    TotalRelacGeral ATotalEstab, ATotalBem, ATotalConta, ATotalContaRel, ATotalPeriodo;
    int FOldEstab = 0;
    double FOldConta = 0, FOldContaRel = 0, FOldBem = 0;
    int FOldAdicao = -1;
    QString AOldDescEstab, AOldDescConta, AOldDescContaRel;
};
