#pragma once
// The older model's item query: the items still active at the end of a period, or the items
// written off within it (one row per write-off), with value, charges and residual value, and the
// write-offs and latest allocations of the listed items in three detail data sets. The posting of
// sales and losses runs it by name in the written-off mode and reads `Encargos`.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class SqlParams;
class TnClientDataSet;

class TnRukDPConsultaItem : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConsultaItem(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    // Reads its parameters itself too: a caller by name calls Executar alone.
    void Executar() override;

    TnClientDataSet& Itens() const { return *m_itens; }
    TnClientDataSet& Baixas() const { return *m_baixa; }
    TnClientDataSet& CentrosCusto() const { return *m_ccusto; }
    TnClientDataSet& LocaisFisicos() const { return *m_lfisico; }

private:
    void LerParametros();
    // The company and the period, the values every statement of the query takes.
    SqlParams Periodo() const;
    QString Filtro(SqlParams& p) const;
    void CarregarAtivos();
    void CarregarBaixados();
    void CarregarDetalhes(bool baixados, const QString& filtro, const SqlParams& p);

    int FCodigoEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    bool FCarregando = false;
    TnClientDataSet* m_itens = nullptr;
    TnClientDataSet* m_baixa = nullptr;
    TnClientDataSet* m_ccusto = nullptr;
    TnClientDataSet* m_lfisico = nullptr;
};
