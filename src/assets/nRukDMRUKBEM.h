#pragma once
// The asset register ("Cadastro Bem", RUKBEM): numbering of assets and additions per company, the
// field states that a movement, a merge or a posted period freeze, the validation before saving,
// the deletion guards, and what a save triggers (renumbering of additions, the purchase document).
// On its screen: one tab per detail register (created by class name, so a detail whose library is
// not loaded has no tab), kept on the current asset; the group detail tab of the group service; the
// situation label; the per-asset queries and the duplications as tool buttons.
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"

#include <QDate>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

class TnRukDMRukBemDetalhe;

class TnRukDMRUKBEM : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKBEM(QObject* owner = nullptr);
    ~TnRukDMRUKBEM() override;

    void Refresh() override;
    void DoFormDestroy() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void AntesConfigurar(TnFrmVisual* form) override { TnDMClientDataSet::AntesConfigurar(form); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    void ConfigurarAutoValor() override;
    QString ChavePrimaria() override { return QStringLiteral("CodigoEmpresa;CODIGOBEM"); }
    void ValidarDado() override;
    QJsonObject PegarJsonConfigExtra() override;

    // Published handlers.
    void nClientDataSetAfterInsert(TnClientDataSet& ds);
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetAfterCancel(TnClientDataSet& ds);
    void nClientDataSetAfterScroll(TnClientDataSet& ds);
    void nClientDataSetBeforeScroll(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ds, TnUpdateKind kind);
    void nClientDataSetNUMEROBEMDefIntEnter(TnField& campo);
    void nClientDataSetNUMEROBEMDefIntExit(TnField& campo);
    void nClientDataSetADICAODefIntExit(TnField& campo);
    void nClientDataSetNUMEROCHAPEIRADefIntEnter(TnField& campo);
    void nClientDataSetTIPOPATRIMONIODefIntChange(TnField& campo);

    qint64 PegarProximoNumeroBem();
    int PegarNumeroDaAdicao();
    void VerificaADICAO();
    bool JaExisteAdicaoCadastrada();
    bool MudouNumeroBem();
    bool MudouValorAdicao();
    QDate DataParaVerificacaoDaContabilizacao();
    int PegarCodigoEstabBem();
    bool EstaInserindoOuAlterando();
    void CadastrarDocumentoFiscalPelaChave();
    void AtualizarNumeroBemAdicoes();
    // The fiscal-entry lookup's filter with the acquisition date appended.
    QString DoDepoisCriarFiltro(const QString& filtro);

    // The deletion guards, shared with the query module.
    static void ValidarExclusao(qint64 codigoBem, int codigoEmpresa, const QDate& dataVerificacao);
    static QDate DataVerificacao(qint64 codigoBem, const QDate& dataAquisicao);

    qint64 CodigoBemRenumerado() const { return FCodigoBem; }

    // ---- the screen
    // Creates the detail page of a class by caption and lists its module in FDetalhes; an unregistered
    // class makes no page. Gives the module, or nullptr.
    using TnDMClientDataSet::CriarDetalhe;
    TnDMClientDataSet* CriarDetalhe(TnFrmCadastro& form, const QString& classe, const QString& caption);
    // Hands the current asset to every detail and rebuilds the group tab (not in import mode, not
    // while already running).
    void PrepararDetalhes();
    static QString PegarDescrisaoStatusIten(int situacao, const QDate& data);
    void CriarLabelInformacaoBem(TnFrmVisual* form);
    void ConfigurarStatusIten();
    // Opens a per-asset query on the current asset (shared instance in context "Consulta").
    void ExibirConsulta(const QString& classe);
    void actDuplicarBem();
    void actDuplicarAdicao();
    static bool BemPossuiTransferencia(qint64 codigoBem);
    // A replacement of the asset duplication (tests); empty runs the duplication service.
    using Duplicador = std::function<void(qint64 codigoBem)>;
    static void SetDuplicarBem(Duplicador d);

    const QList<QPointer<TnDMClientDataSet>>& DetalhesBem() const { return FDetalhes; }
    TnPaginaDetalhe* TabGrupo() const { return FTabGrupo; }
    TnFrmCadastro* FormGrupo() const { return FFormGrupo.data(); }
    TnLabel* LblInfo() const { return FLblInfo; }
    bool EmManutencao() const { return FEmManutencao; }

    QString TITULO_CONTA, TITULO_CONFIGURACAO, TITULO_DACON, TITULO_DOCUMENTO, TITULO_GRUPO;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    bool web() const;
    void PrepararTabGrupo();
    void destruirDetalhes();
    TnField& campo(const QString& nome) const { return nClientDataSet().FieldByName(nome); }
    int empresa() const;
    void ValidarChapeira();
    void VerificaPeriodoContabilizado();
    void ValidarTrocaTipoLancamento();
    bool camposMovimentoBloqueados();

    qint64 FCodigoBem = 0;
    // What the row held before this save, read by the provider's after-update handler.
    bool m_eraInsercao = false;
    QVariant m_numeroAntigo, m_chaveFisAntiga;
    bool m_bloqueado = false;  // movement-dependent fields frozen, computed once per pass
    // The addition the register proposed for a new row and the number it was proposed for: it
    // follows the number when the person types another one.
    std::optional<std::pair<qint64, int>> m_adicaoProposta;

    QList<QPointer<TnDMClientDataSet>> FDetalhes;  // owned (children of this module)
    TnPaginaDetalhe* FTabGrupo = nullptr;  // a page of the form
    QPointer<TnFrmCadastro> FFormGrupo;  // owned; made by the group service
    TnLabel* FLblInfo = nullptr;
    TnPainel* FPanel = nullptr;
    QPointer<TnFrmVisual> m_formTela;  // the form FTabGrupo, FLblInfo and FPanel live on
    bool FEmManutencao = false;
};
