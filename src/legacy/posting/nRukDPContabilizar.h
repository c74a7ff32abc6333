#pragma once
// The older model's posting screen: posts the charges, revaluations, sales and losses of a company
// and period, per establishment, to the suite's import file or straight into the accounting tables,
// through the current model's destinations. The events come from the batch run
// (TnRukDPContabilizacao); the whole run is one transaction, and nothing is delivered while any
// event failed.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>

class TnClientDataSet;

class TnRukDPContabilizar : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPContabilizar(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;

    // 1 when the kind with that value is ticked in pContabilizar, else 0.
    int VerificarOpcao(const QString& valor) const;

private:
    void CarregarData();
    // Letters R, E, V, P of the ticked kinds (the charge write-offs B are not asked about).
    QString LetrasPerguntadas() const;
    bool ValidarPeriodoContabilizado(int estab);

    int FEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    QHash<int, bool> FRespostas;
};
