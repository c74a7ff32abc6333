#pragma once
// The units produced in one month by every active asset of a company depreciated by produced units
// (RUKCFGBEMUNIDADEPRODUZIDA): listed for the month, typed in the grid, and on saving written,
// changed or deleted, each changed asset's charges rebuilt from the month, all in one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;
class TnFraProgresso;

class TnRukDPCfgBemUnidadeProduzida : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPCfgBemUnidadeProduzida(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    // Save: a pending edit is posted, then every changed row is written and its asset rebuilt. A
    // failure undoes the whole save and raises "Não foi possível gravar as unidades produzidas: …"
    // with the typed values kept for another try.
    void actGravarExecute() override;
    void actCancelarExecute() override;

    // "Limpar valor": empties the current row's typed units, so that saving deletes the stored row.
    void actLimparValor();
    // The operation a changed row needs: 3 delete when emptied, else 2 update with a stored row, 1 insert.
    void SetarTipoAlteracao();

    TnClientDataSet& Dados() const { return *m_dados; }
    const QDate& Mes() const { return FMes; }
    // Changed rows are drawn green.
    static constexpr int CorAlterado = 0x008000;

private:
    void DataModuleCreate();
    void CarregarDados();
    void Carregar();
    void GravarAlteracoes();
    void VerificarContabilizacao() const;
    void SetCamposSomenteLeitura(bool somenteLeitura);
    bool ExisteAlteracao() const;
    void nClientDataSetBeforeInsert(TnClientDataSet& ds);
    void nClientDataSetAfterEdit(TnClientDataSet& ds);
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetAfterCancel(TnClientDataSet& ds);

    TnClientDataSet* m_dados = nullptr;
    TnFraProgresso* m_progresso = nullptr;
    bool m_carregando = false;
    int FCodigoEmpresa = 0;
    QDate FMes;
};
