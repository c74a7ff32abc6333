#pragma once
// The older model's crossed charge balance: the entries of one chart as rows, every analytic entry
// broken down by the codes of a second chart (accounts by cost centre or location, cost centres or
// locations by account), with the charges held before the period (SaldoAnterior), the charges of
// the period (Movimento) and their sum (SaldoAtual), in total and on request per establishment.
// The figures come from the ledger's walk, so they agree with the ledgers and the balances.
#include "process/DMPower.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TnClientDataSet;

class TnRukDPGerarSaldoEncCtbGer : public TnDMPowerParamInterno {
    Q_OBJECT
public:
    explicit TnRukDPGerarSaldoEncCtbGer(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& Resultado() const { return *m_cds; }
    // The classification of a breakdown row: one level below `classif`, last level 1 shaped by the
    // group's mask (masks[0] is MASCGRUPO1); "000" when no mask part applies.
    static QString ArrumarClassif(const QString& classif, const QStringList& mascaras);

private:
    TnClientDataSet* m_cds = nullptr;
    int FCodigoEmpresa = 0;
    QString FCodigoPatrimonio, FCodigoEstab, FContaCtb, FCentroCusto, FLocalFisico;
    QDate FDataInicial, FDataFinal;
    int FRelacionarEstab = 0;
    bool FTotalizarSintetica = true;
    bool FListarZero = false;
    int FTipoPlano = 1;
};
