#pragma once
// "Relacionamento do Bem com o Lançamento Societário": the corporate entries (type "LS") of one
// company, establishment and date range in an editable grid, where only the linked asset can be
// typed; saving writes the changed links into RUKRELACBEMLCTOCTB in one transaction.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;
class TnFraProgresso;

class TnRukDPRELACBEMLCTOCTB : public TnDMPowerParamcxGrid {
    Q_OBJECT
public:
    explicit TnRukDPRELACBEMLCTOCTB(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa;CodigoEstab"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCxGrid() override;
    void ValidarDado() override;
    // With pending links asks whether to save them; otherwise loads the entries.
    void Executar() override;
    // A row still in edit is only posted; otherwise every changed row is written.
    void actGravarExecute() override;
    void actCancelarExecute() override;
    // The form's close question: false keeps the form open.
    bool FormCloseQuery();

    TnClientDataSet& cdsLctoCtb() const { return *m_cds; }
    // Links typed and not yet saved (rows marked changed, or a row in edit).
    bool ExistemPendencias() const;
    // Green font of the changed rows.
    static constexpr int CorAlterado = 0x008000;

private:
    void DataModuleCreate();
    void CarregarLancamentos();
    void GravarAlteracoes();
    // 0 "Sim", 1 "Não", 2 "Cancelar".
    int PerguntarPendencias() const;
    void cdsLctoCtbBeforeInsert(TnClientDataSet& ds);
    void cdsLctoCtbBeforePost(TnClientDataSet& ds);
    void cdsLctoCtbBeforeDelete(TnClientDataSet& ds);

    TnClientDataSet* m_cds = nullptr;
    TnFraProgresso* m_progresso = nullptr;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    QDate FDataInicial;
    QDate FDataFinal;
    QString FSubConta;
    bool FManutencao = false;
    bool FCarregado = false;
};
