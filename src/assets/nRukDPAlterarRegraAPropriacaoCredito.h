#pragma once
// "Incluir \ Alterar Crédito Pis e Cofins": PIS/COFINS credit rules for many assets at once. The
// parameters filter the assets, the grid shows one editable row per asset and rule, and saving
// turns the selected rows into new rules (inclusion) or closes the selected rules, optionally with
// a follow-up rule (alteration), each asset's credits rebuilt.
#include "assets/nRukIncluirAlterarRegraApropriacaoCredito.h"
#include "fields/Definicao.h"
#include "process/DMPower.h"

#include <functional>
#include <memory>

class TnClientDataSet;
class TnToolButton;

class TnRukDPAlterarRegraAPropriacaoCredito : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPAlterarRegraAPropriacaoCredito(QObject* owner = nullptr);
    ~TnRukDPAlterarRegraAPropriacaoCredito() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    // The screen's save (also behind "Gravar"): asks, saves the selected rows, lists the assets.
    void actGravarExecute() override { nActOperacaoDatasetSalvarExecute(); }

    void nActOperacaoDatasetSalvarExecute();
    void nActDatasetReplicarDataInicialCreditoExecute();
    void nActDatasetReplicarDataFinalCreditoExecute();
    void nActDatasetReplicarBsCalculoExecute();
    void nActDatasetReplicarVlrOperacaoExecute();
    void nActDatasetReplicarDataAproveitamentoExecute();
    void nActAbrirMenuOpcoesExecute();

    TnClientDataSet& cdsDadosDacon() const { return *m_dados; }
    const TParams& Parans() const { return FParans; }
    TnRukIncluirAlterarRegraApropriacaoCredito* Engine() const { return FInserirAlterarApropriacaoCredito.get(); }
    bool Manutencao() const { return FManutencao; }

    // Changed rows are drawn green, new inclusions in the highlight colour.
    static constexpr int CorAlterado = 0x008000;
    static constexpr int CorInclusao = 0x000080;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void cdsDadosDaconBeforeOpen();
    void DoBeforePostStyle(TnClientDataSet& ds);
    void ConfigurarCamposReadOnly();
    void ValidarOpcaoInclusao() const;
    void ValidarOpcaoAlteracao() const;
    void ExecutarMetodoCds(const std::function<void()>& metodo);
    void ListarMsgBens();

    TnClientDataSet* m_dados = nullptr;
    TParams FParans;
    TMapCdsVisual FMapVisual;
    std::unique_ptr<TnRukIncluirAlterarRegraApropriacaoCredito> FInserirAlterarApropriacaoCredito;
    bool FManutencao = true;
    TnToolButton* FToolButtonReplicar = nullptr;
    TnDefinicao m_defSelecionado;
};
