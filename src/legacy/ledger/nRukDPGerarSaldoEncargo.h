#pragma once
// The older model's charge balance over one chart (ledger accounts, cost centres or physical
// locations): per chart entry, in total and on request per establishment, the charges held before
// the period (TotalAnterior, carried-in charges included), the charges of the period
// (TotalPeriodo), their sum (TotalEncargo), what write-offs and transfers moved in the period
// (ValorEncargo, signed), the balance at its end (SaldoEncargo) and the value held (ValorAquisicao),
// with totals carried up to the synthetic entries. The figures are the ledger's (same walk), so the
// two agree. Only reads.
#include "legacy/ledger/MotorRazaoAntigo.h"
#include "process/DMPower.h"

#include <QDate>
#include <QString>

class TnClientDataSet;
class TnkxPowerParam;
class SQLDataSet;

class TnRukDPGerarSaldoEncargo : public TnDMPowerParamInterno {
    Q_OBJECT
public:
    explicit TnRukDPGerarSaldoEncargo(QObject* owner = nullptr);
    ~TnRukDPGerarSaldoEncargo() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    // The chart: the alias of its code filter, its table and columns (code, type, classification, description).
    virtual QString GetNomeParam() const;
    virtual QStringList GetColunasPlano() const;
    virtual MotorRazaoAntigo::Plano GetPlano() const;

    TnClientDataSet& Resultado() const { return *m_cds; }
    TnClientDataSet& cdsDetalhamento() const { return *m_det; }

protected:
    void CriarParametros(const QString& caption, const QString& dicionario, const QString& hintCodigo, bool relacConta);
    void CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption);
    // The chart's entries taken into the balance: code, type, classification, description.
    struct Entrada {
        qint64 codigo;
        int tipo;
        QString classif, descr;
    };
    virtual QList<Entrada> CriarEstrutura();

    int FCodigoEmpresa = 0;
    QString FCodigoPatrimonio, FCodigoEstab, FCodigo, FClassif;
    QDate FDataInicial, FDataFinal;
    int FRelacionarEstab = 0;
    bool FTotalizarSintetica = true;
    bool FListarMovimentoZero = false;
    bool FGerarDetalhe = false;

private:
    TnClientDataSet* m_cds = nullptr;
    TnClientDataSet* m_det = nullptr;
};

class TnRukDPGerarSaldoEncargoCtb : public TnRukDPGerarSaldoEncargo {
    Q_OBJECT
public:
    explicit TnRukDPGerarSaldoEncargoCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetNomeParam() const override { return QStringLiteral("pContaCtb"); }
    QStringList GetColunasPlano() const override;
    MotorRazaoAntigo::Plano GetPlano() const override { return MotorRazaoAntigo::PlanoConta(); }

protected:
    // Asset accounts and the synthetic accounts above them.
    QList<Entrada> CriarEstrutura() override;
};

class TnRukDPGerarSaldoEncargoCCusto : public TnRukDPGerarSaldoEncargo {
    Q_OBJECT
public:
    explicit TnRukDPGerarSaldoEncargoCCusto(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    QString GetNomeParam() const override { return QStringLiteral("pCCusto"); }
    QStringList GetColunasPlano() const override;
    MotorRazaoAntigo::Plano GetPlano() const override { return MotorRazaoAntigo::PlanoCentroCusto(); }
};

class TnRukDPGerarSaldoEncargoLFisico : public TnRukDPGerarSaldoEncargo {
    Q_OBJECT
public:
    explicit TnRukDPGerarSaldoEncargoLFisico(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    QString GetNomeParam() const override { return QStringLiteral("pLFisico"); }
    QStringList GetColunasPlano() const override;
    MotorRazaoAntigo::Plano GetPlano() const override { return MotorRazaoAntigo::PlanoLocalFisico(); }
};

namespace SaldoEncargoAntigo {
// Whether `classif` lies under `pai` in the chart: equal, or starting with it at a level boundary.
bool SobClassificacao(const QString& classif, const QString& pai);
// The run's input checks, shared with the crossed balance.
int LerEmpresa(const TnkxPowerParam& params);
QDate LerData(const QString& texto, const QString& mensagem);
}  // namespace SaldoEncargoAntigo
