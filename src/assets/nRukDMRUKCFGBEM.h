#pragma once
// Depreciation configurations of an asset (RUKCFGBEM): the "Configuração" tab of the asset register.
// The register enables only the fields the chosen method needs, suggests rate, corporate value,
// start date and accumulated charge, refuses overlapping or contradictory configurations, keeps the
// asset's posting type in step with its configurations and, after each save or delete, has the base
// package close earlier configurations, carry the corporate value and rebuild the charges.
#include "base/RukDMRukBemDetalhe.h"
#include "db/SqlParams.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <memory>

struct TnLabel;
class TConfiguracao;

class TnRukDMRUKCFGBEM : public TnRukDMRukBemDetalhe {
    Q_OBJECT
public:
    explicit TnRukDMRUKCFGBEM(QObject* owner = nullptr);
    ~TnRukDMRUKCFGBEM() override;
    // The fields' definitions, shared with the query.
    static void DefinirCampos(TnFormDefinicao& d);

    void Refresh() override;
    void DoFormDestroy() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM;CODIGOCFGBEM"); }
    void ValidarDado() override;
    QJsonObject PegarJsonConfigExtra() override;
    bool PodeFecharCadastro() override { return false; }
    void onCloseQueryEvent(bool& podeFechar) override;

    void nClientDataSetAfterInsert(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetAfterDelete(TnClientDataSet& ds);
    void nClientDataSetAfterScroll(TnClientDataSet& ds);
    void nClientDataSetBeforeEdit(TnClientDataSet& ds);
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetTIPODEPRECIACAODefIntChange(TnField& f);
    void nClientDataSetTIPOCONFIGURACAODefIntChange(TnField& f);
    void nClientDataSetDATAINICIALDefIntEnter(TnField& f);
    void nClientDataSetVALORSOCIETARIODefIntEnter(TnField& f);
    void nClientDataSetVALORRESIDUALDefIntEnter(TnField& f);
    void nClientDataSetPERCENTUALENCARGODefIntEnter(TnField& f);
    void nClientDataSetENCARGOACUMULADODefIntEnter(TnField& f);

    // The suggested annual rate: the charge rate of the asset's account in the chart; in the web
    // variant with a stored configuration, that configuration's rate.
    double GetPercentualEncargo(int codigoEmpresa, qint64 codigoBem, qint64 codigoCfgBem);
    // The ledger account of the asset's latest allocation; 0 when it has none.
    qint64 GetContaContabilBem(qint64 codigoBem);
    // The establishment of an allocation of the asset (without retroactive depreciation: one that
    // starts on or before the date); 0 when none.
    int PegarCodigoEstab(qint64 codigoBem, const QDate& data);
    // Rebuilds an asset's charges from {"CODIGOBEM": n, "DATAINICIAL": "yyyy-mm-dd"} in a transaction
    // of its own; gives an empty document.
    QJsonDocument RegerarEncargosJson(const QString& parametros);

    bool VerificarContabilizaItem();
    bool PossuiConfiguracaoFiscal();
    bool PossuiConfiguracaoSocietaria();
    bool EhPrimeiraCFGSocietaria();
    double ValorSocietarioParaAlocacoes();
    bool SoAlterouContaCtb();
    bool VerificarPeriodo();
    // "Novo Valor Residual em dd/mm/yyyy" for a stored row that a revaluation changed; else empty.
    QString PegarDescrisaoStatusIten();
    // The revaluation label's text as last refreshed (also without a screen).
    const QString& TextoInformacao() const { return m_textoInfo; }

private:
    TnField& campo(const char* nome) const { return nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    void DataModuleCreate();
    void DataModuleDestroy();
    bool web() const;
    int empresa() const;
    void ConfigurarHabilitadoRequerido(const char* nome);
    void ConfigurarCampoValoresSocietarios();
    void ConfigurarCamposUnidadeProduzida();
    void ConfigurarCampoPercentualEncargo();
    void ConfigurarCampoVidaUtil();
    void ConfigurarCampoTipoConfiguracao();
    void ConfigurarCampoValorResidual();
    void ConfigurarCampoContaContabilEncargo();
    void ConfigurarRegrasMetodo();
    void AplicarRegras(bool todas);
    void ConfigurarTodasRegras();
    bool metodoEmEscolha() const;
    bool LimparOuRestaurar();
    void RotularValorSocietario();
    void AtualizarLabel();
    void Sugerir(TnField& f, const QVariant& v);
    std::unique_ptr<TConfiguracao> ConfiguracaoTemporaria();
    void ValidarConfiguracaoTipoContabilizacao();
    void GravarTipoLancamentoContabil();
    void SalvarRegistro();
    bool VerificarCfgReavaliacao();
    bool TemCfg(const QString& condicao, const SqlParams& params);
    void Reavaliar();

    bool FEnabledRequiredFields = false;
    TnLabel* FLblInfo = nullptr;
    QPointer<TnFrmVisual> m_formLabel;  // owns FLblInfo
    QString m_textoInfo;
    bool m_configurando = false;
    QHash<QString, bool> m_estados;  // field -> enabled, as the rules of the current pass left it
    int m_novoTipoLancamento = 0;  // the posting type agreed before the post, written with the row
    qint64 m_bemExcluido = 0;
};
