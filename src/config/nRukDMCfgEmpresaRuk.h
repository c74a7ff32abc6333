#pragma once
// The company configuration of the module (CFGEMPRESARUK): one row per company, edited from
// "10 Configurações" of this program or, under company management, of its configuration menu.
#include "dm/DMClientDataSet.h"

#include <QDate>
#include <functional>

class TnRukDMCfgEmpresaRuk : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMCfgEmpresaRuk(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarTabela(QObject* sender) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
    void ValidarDado() override;
    void ConfigurarAutoValor() override;

    // The suite's company-management module is in use.
    static bool IsUseOrq();
    // Open instances may be refreshed from outside (only under company management).
    bool PodeRefresh() const { return m_podeRefresh; }
    // The framework's current date; tests put a fixed one in place.
    QDate DataAtual() const;
    void SetDataAtual(std::function<QDate()> f) { m_dataAtual = std::move(f); }

    // Published handlers.
    void DataModuleCreate();
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetBeforeInsert(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nDataSetProviderUpdateError(TnClientDataSet& ds, const nException& e, TnUpdateKind kind, TnUpdateResponse& response);
    void nClientDataSetDATAINICIALEXERCDefIntEnter(TnField& f);
    void nClientDataSetDATAFINALEXERCDefIntEnter(TnField& f);
    void nClientDataSetINICIOUTILCENTROCUSTODefIntEnter(TnField& f);
    void nClientDataSetINICIOUTILLOCALFISICODefIntEnter(TnField& f);

private:
    void definirCampos();
    // A charge computation of the older model exists for the company in `tabela`: the user confirms
    // turning the control off, else the change is refused on the flag.
    void confirmarDesligar(const QString& campo, const QString& tabela, const QString& pergunta);
    void selecionarConteudo(const QString& campo);
    void reconfigurarModulos();

    bool m_podeRefresh = false;
    std::function<QDate()> m_dataAtual;
};
