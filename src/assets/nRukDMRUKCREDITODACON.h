#pragma once
// The monthly credit instalments of a rule (RUKCREDITODACON), read only: the credit service writes
// them. The desktop tool button rebuilds the asset's instalments from a month.
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"

#include <memory>

class TnRukDMRUKCREDITODACON : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKCREDITODACON(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;SEQ;CODIGOESTAB;PARCELA"); }

    // The web client's button that opens the recalculation process on the row's asset.
    const TnActionAbrir& nActAbrirProcessoRecalcularCredito() const { return *m_actAbrirProcesso; }

    void RecalcularCreditos();
    // The month to recalculate from, asked in a parameter dialog; true when confirmed.
    bool nInputQueryData(QDate& data);

private:
    void DataModuleCreate();
    std::unique_ptr<TnActionAbrir> m_actAbrirProcesso;
};
