#pragma once
// "Consulta de Créditos PIS e COFINS": the credit instalments of one month grouped by credit rule,
// a summary row per rule with credits (totals) and under it the detail row of every instalment.
// Only reads.
#include "process/DMPower.h"

#include <QDate>
#include <QList>
#include <QMap>

class Connection;
class TnClientDataSet;
class TnGerentecxGrid;
class TnkxPowerParam;

struct TRecorValoresTotaisConsultaDacon {
    double Valor = 0, QuotaMensal = 0, TotalApropriado = 0, SaldoApropriar = 0, BaseCalculo = 0, CreditoPIS = 0, CreditoCofins = 0;
};

// One instalment of the month with its asset's credit configuration.
struct TCreditoDaconPeriodo {
    int CodigoEmpresa = 0, CodigoEstab = 0;
    qint64 CodigoBem = 0;
    double NumeroBem = 0;
    int Adicao = 0;
    QString Descricao;
    QDate DataAquisicao;
    int TipoDaconCredito = 0;
    double ValorOperacao = 0, BaseCalculo = 0;
    QVariant ContaCtb;
    double QuotaMensal = 0, TotalApropriado = 0, CreditoPIS = 0, CreditoCofins = 0;
    int ParcelasApropriadas = 0;
    QVariant CSTPIS, CSTCOFINS;
};

class TnRukDPConsultaCreditosDACON : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaCreditosDACON(QObject* owner = nullptr);
    ~TnRukDPConsultaCreditosDACON() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetFormClass() override { return QStringLiteral("TnFrmPowerParamCxGrid"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCxGrid() override;
    QStringList PegarRelatorios() override { return {QStringLiteral("nRukRRCreditosDacon")}; }
    void ValidarDado() override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_cdsDados; }
    TnClientDataSet& cdsDadosDetalhe() const { return *m_cdsDetalhe; }
    TnGerentecxGrid& Gerente() const { return *m_gerente; }
    const QMap<int, bool>& ListaRegra() const { return FListaRegra; }
    void AbrirCadastroBem();

    static QString TextoResumoRegra(int regra);
    // The company's instalments of the month (establishment, account, rule and CST selections as
    // typed; the CST selection holds either code), by rule, establishment, account and asset.
    static QList<TCreditoDaconPeriodo> CreditosDaconPeriodo(Connection& c, int empresa, const QString& estab, const QDate& periodo,
                                                            const QString& conta, const QString& regras, const QString& cst);

private:
    void ZerarRegras();

    TnClientDataSet* m_cdsDados;
    TnClientDataSet* m_cdsDetalhe;
    TnGerentecxGrid* m_gerente;
    QMap<int, bool> FListaRegra;
    QMap<int, TRecorValoresTotaisConsultaDacon> FListaTotaisRegra;
    int m_empresa = 0;
    QDate m_periodo;
};
