#pragma once
// "Gerar Percentuais de Encargo": one charge percentage for one period on many items of the older
// model at once. The search lists the open items of the chosen accounts, each marked to include or
// change (1), leave (2) or delete (3) its rate row of exactly that period; saving writes the rows
// through the rate register, whose rules apply, all in one transaction.
#include "process/DMPower.h"

#include "fields/Definicao.h"

#include <QDate>

class TnClientDataSet;

class TnRukDPAjustarPorcEncargo : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPAjustarPorcEncargo(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    // The search.
    void Executar() override;
    // Writes the marked rows; any refusal undoes the whole save.
    void actGravarExecute() override;
    // Every row to `status` (1, 2 or 3).
    void MudaStatus(int status);

    TnClientDataSet& cds() const { return *m_cds; }

private:
    void HabilitarFields();
    void DesabilitarFields();

    TnClientDataSet* m_cds = nullptr;
    QDate FDataInicial, FDataFinal;
    double FPercentual = 0;
    QString FCodigoEmpresa;
    bool FBuscando = false;
    TnDefinicao m_defGerar;
};
