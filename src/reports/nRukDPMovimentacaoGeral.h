#pragma once
// "Movimentação Geral": for a date range and one depreciation view, one row per movement of an asset's
// allocation (purchase, write-off by loss, sale or return, transfer out or in) with its value, the
// balance before it, the depreciation of its span and the balance after it; places (asset,
// establishment, account) that only held a balance or were charged in the range get one row without
// movement. Fixed and intangible assets form two groups by two lists of accounts, each with its total.
// Figures are read as the ledger by account reads them, so the totals by account agree with it.
// Only reads.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;

// Row kinds of the result.
namespace TipoRegistroMovimentacao {
constexpr int Titulo = 0;
constexpr int Detalhe = 2;
constexpr int Total = 4;
constexpr int TotalGeral = 5;
}  // namespace TipoRegistroMovimentacao

class TnRukDPMovimentacaoGeral : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPMovimentacaoGeral(QObject* owner = nullptr);
    ~TnRukDPMovimentacaoGeral() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QStringList PegarRelatorios() override { return {QStringLiteral("nRukRRMovimentacaoGeral")}; }
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cds; }

private:
    void GerarGrupo(int tipoMov, const QString& contas);
    void InserirTotal(int tipoMov, int tipoRegistro, const QString& texto);

    TnClientDataSet* m_cds;
    QDate FDataInicial, FDataFinal;
    int FModelo = 0;
    int FFormaDeprec = 0;
    QString FCodigoEmpresa, FCodigoEstab, FContaCtbImo, FContaCtbInt;
    int m_sequencia = 0;
};
