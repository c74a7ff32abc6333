#pragma once
// Root of the older model's charge computations of one item row and one month. A concrete class
// fills the work table cdsEncargo with one row per day (its value, allocation code, quantity and
// rate or percentage), AgruparDados merges equal consecutive days into periods and CalcularEncargo
// charges each period, ending the charges at the full-depreciation date or capping them by the
// item's value as the company's charge control says. Not registered: only its concrete classes are.
#include "data/ClientDataSet.h"
#include "data/Currency.h"
#include "process/DMPower.h"

#include <QDate>
#include <memory>

class Connection;

class TnRukDPApurarEncargoBase : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncargoBase(QObject* owner = nullptr);
    ~TnRukDPApurarEncargoBase() override;

    // The framework's validation, then the parameters into the fields; refuses nothing.
    void ValidarDado() override;
    // The parameters into the fields (a caller may only fill the items and call Executar), then the
    // work table emptied. Concrete classes run this first.
    void Executar() override;

    // ---- the operations the concrete classes supply or keep, in their slot order
    virtual void PrepararSQLs() {}  // once, before the first use
    virtual void InserirEncargos() {}
    // ExcluirEncargoBD, then InserirEncargos: inside the caller's transaction, or in one of its own
    // when run alone from its screen.
    virtual void GravarEncargoBD();
    virtual void ExcluirEncargoBD() {}
    virtual void LimparCDSEncargo();
    virtual void CalcularEncargo();
    virtual void AgruparDados();

    // The item's percentage rows touching the month into curPercentual (one query, re-run later).
    void CarregarPercentual();

    TnClientDataSet& cdsEncargo() const { return *m_cdsEncargo; }
    TnClientDataSet* curPercentual() const { return m_curPercentual.get(); }
    static QString IndiceAgrupamento() { return QStringLiteral("CodigoEmpresa;CodigoPatrimonioObjCtb;Codigo;DataInicial"); }

protected:
    // Appends one day row to cdsEncargo (Encargo empty); `taxaMensal` or `percentual` may be null.
    void AdicionarDia(const QDate& data, const QVariant& codigo, double valorPatrimonio, int quantidade, const QVariant& taxaMensal,
                      const QVariant& percentual);
    // The same with the day number, last day and account given (a whole-month row is day 31).
    void AdicionarLinha(int dia, const QDate& data, const QDate& dataFinal, const QVariant& codigo, double contaCtb, double valorPatrimonio,
                        int quantidade, const QVariant& taxaMensal, const QVariant& percentual);

    bool FGravarEncargo = true;
    bool FIndividual = true;
    double FCodigoObjRukCtb = 0;
    int FCodigoEmpresa = 0;
    QDate FDataInicial;
    QDate FDataFinal;
    Currency FContaCtb;
    int FQuantidade = 0;
    int FQuantidadeBaixas = 0;
    QDate FDataAquisicao;
    Currency FLimiteEncargo;
    Currency FValorPatrimonio;
    Currency FValorBaixaTotal;
    Currency FValorEncargoAcum;
    Currency FValorEncTotal;
    Currency FPercentEncargo;

private:
    void lerParametros();
    void preparar();

    TnClientDataSet* m_cdsEncargo;  // owned as a child of the process
    std::unique_ptr<TnClientDataSet> m_curPercentual;
    const Connection* m_conexaoPercentual = nullptr;
    bool m_preparado = false;
};
