#pragma once
// "Consulta do Histórico de Conversão": which item of the older model became which asset, per
// company (and establishments), ordered by asset number and addition. From a row the asset
// register opens on the asset, or the older item register on the converted item. Reads only.
#include "process/DMPower.h"

class TnClientDataSet;

class TnRukDPConsultaHistoricoConversao : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPConsultaHistoricoConversao(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void Executar() override;

    TnClientDataSet& cdsHistorico() const { return *m_cds; }
    // The module's pop-up menu: "Abrir Cadastro do Bem" and "Abrir Cadastro Antigo do Bem".
    struct ItemMenu {
        QString caption;
        QString atalho;
        std::function<void()> handler;
    };
    const QList<ItemMenu>& nPopupMenu() const { return m_popup; }

    void DGGridDBClick() { AbrirCadastrodoBemClick(); }
    void AbrirCadastrodoBemClick();
    // Shows the older item register modally on the converted item alone.
    void AbrirCadastroAntigodoBemClick();

private:
    void CarregarHistorico();
    TnClientDataSet* m_cds;
    QList<ItemMenu> m_popup;
};
