#pragma once
// The depreciation configurations of an asset as the charge calculation sees them, the asset object
// with its allocations, configurations and charges, and the calculation's services.
#include "base/CodigosBem.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

// One depreciation configuration (a RUKCFGBEM row). TipoDepreciacao: 1 fiscal, 2 straight line,
// 3 declining balances, 4 produced units, 5 increasing balances. TipoConfiguracao: 1 useful life,
// 2 fair value. The configuration is in force from the month of DataInicial to the month of
// DataFinal (open when invalid).
class TConfiguracao {
public:
    virtual ~TConfiguracao() = default;
    qint64 CodigoCfgBem = 0;
    qint64 CodigoBem = 0;
    int TipoDepreciacao = TiposDepreciacao::Fiscal;
    int TipoConfiguracao = TiposConfiguracao::VidaUtil;
    QDate DataInicial;
    QDate DataFinal;
    QDate DataAquisicao;
    double PercentualEncargo = 0;
    int VidaUtil = 0;
    double ValorSocietario = 0;
    double ValorResidual = 0;
    double EncargoAcumulado = 0;
    double ProducaoTotalUnidades = 0;
    double ProducaoMensalUnidades = 0;
    qint64 ContaCtbEncargo = 0;
    // Units produced per month (first day of the month); a month missing takes the estimate.
    QMap<QDate, double> UnidadesProduzidas;

    bool Fiscal() const { return TipoDepreciacao == TiposDepreciacao::Fiscal; }
    // The charge of month `m` of the life (1: the first month counted) on base `base`, before the
    // cap and the rounding; `mes` is the month's first day.
    virtual double EncargoMes(int m, double base, const QDate& mes) const = 0;
};

class TConfiguracaoFiscal : public TConfiguracao {
public:
    TConfiguracaoFiscal(qint64 codigoCfgBem, qint64 codigoBem, double percentualEncargo, const QDate& dataInicial, const QDate& dataFinal,
                        qint64 contaCtbEncargo, double encargoAcumulado);
    double EncargoMes(int m, double base, const QDate& mes) const override;
};

class TConfiguracaoLinhaReta : public TConfiguracao {
public:
    TConfiguracaoLinhaReta(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial, const QDate& dataFinal,
                           double valorSocietario, qint64 contaCtbEncargo, double valorResidual, double encargoAcumulado, int tipoConfiguracao);
    double EncargoMes(int m, double base, const QDate& mes) const override;
};

class TConfiguracaoSaldoCrescente : public TConfiguracao {
public:
    TConfiguracaoSaldoCrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial, const QDate& dataFinal,
                                const QDate& dataAquisicao, double valorSocietario, qint64 contaCtbEncargo, double valorResidual,
                                double encargoAcumulado, int tipoConfiguracao);
    double EncargoMes(int m, double base, const QDate& mes) const override;
};

class TConfiguracaoSaldoDecrescente : public TConfiguracao {
public:
    TConfiguracaoSaldoDecrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial, const QDate& dataFinal,
                                  const QDate& dataAquisicao, double valorSocietario, qint64 contaCtbEncargo, double valorResidual,
                                  double encargoAcumulado, int tipoConfiguracao);
    double EncargoMes(int m, double base, const QDate& mes) const override;
};

class TConfiguracaoUnidadeProduzida : public TConfiguracao {
public:
    TConfiguracaoUnidadeProduzida(qint64 codigoCfgBem, qint64 codigoBem, double producaoTotalUnidades, double producaoMensalUnidades,
                                  const QDate& dataInicial, const QDate& dataFinal, double valorSocietario, qint64 contaCtbEncargo,
                                  const QMap<QDate, double>& unidades, double valorResidual, double encargoAcumulado, int tipoConfiguracao);
    double EncargoMes(int m, double base, const QDate& mes) const override;
};

using TConfiguracaoPtr = std::shared_ptr<TConfiguracao>;

// One allocation row of an asset (RUKBEMCONTACONTABIL).
struct TAlocacao {
    qint64 CodigoBemContaContabil = 0;
    qint64 CodigoOrigem = 0;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    qint64 ContaCtb = 0;
    qint64 CodigoCentroCusto = 0;
    qint64 CodigoLocalFisico = 0;
    QDate DataInicial, DataFinal;
    double Quantidade = 0, Valor = 0;
    QVariant ValorSocietario;  // empty when not filled
};

// One charge row (RUKENCCONTACONTABIL).
struct TEncargo {
    qint64 CodigoEncContaContabil = 0;
    qint64 CodigoBem = 0;
    int CodigoEmpresa = 0, CodigoEstab = 0;
    qint64 ContaCtb = 0, CodigoCentroCusto = 0, CodigoLocalFisico = 0;
    QDate DataInicial, DataFinal;
    double Valor = 0;
    int TipoEncargo = TiposEncargo::EncargoMes, TipoDepreciacao = TiposDepreciacao::Fiscal, TipoConfiguracao = TiposConfiguracao::VidaUtil;
};

// An asset as the services see it: allocations by start date (the current one last) and
// configurations by view and start date.
class IBem {
public:
    virtual ~IBem() = default;
    virtual qint64 CodigoBem() const = 0;
    virtual int CodigoEmpresa() const = 0;
    virtual qint64 NumeroBem() const = 0;
    virtual int Adicao() const = 0;
    virtual QString NumeroChapeira() const = 0;
    virtual QDate DataAquisicao() const = 0;
    virtual double Valor() const = 0;
    virtual int Situacao() const = 0;
    virtual const QList<TAlocacao>& Alocacoes() const = 0;
    virtual const QList<TConfiguracaoPtr>& Configuracoes() const = 0;
    // The charges of the configuration's view up to the date (inclusive), stored rows only.
    // Also counts the ENCARGOACUMULADO of the view's first configuration when it started by then,
    // because that amount stands for months no row was written for. Rows ending after the date
    // (the date's own month when it is not a month end) are not counted.
    virtual double EncargosConfiguracaoAte(const TConfiguracao& cfg, const QDate& data) const = 0;
};
using IBemPtr = std::shared_ptr<IBem>;

class TnRukRepositorioBem {
public:
    // Null when there is no such asset.
    static IBemPtr BemPeloCodigo(qint64 codigoBem);
};

// The configuration object of a RUKCFGBEM row's method (TIPODEPRECIACAO 1 to 5); null for another.
TConfiguracaoPtr CriarConfiguracao(int tipoDepreciacao);

// The charge calculation: the full schedule of charges (RUKENCCONTACONTABIL) of assets, from the
// month of `data` (invalid: from the start) to the end of each view, written inside the caller's
// transaction. Inputs are read for the whole set at once, rows go through the bulk writer; this
// is what TnRukServicos::RegerarEncargos runs unless a replacement is installed.
// `hoje` is the date the assets' situations are judged on (a schedule ending after it does not
// mark the asset yet); the engine reads no clock of its own.
class TnMotorEncargos {
public:
    static void Regerar(const QList<qint64>& bens, const QDate& data, const QDate& hoje);
    static void Regerar(const QList<qint64>& bens, const QDate& data) { Regerar(bens, data, QDate::currentDate()); }
};
