#pragma once
// The asset register ("Cadastro Bem", RUKBEM): numbering of assets and additions per company, the
// field states that a movement, a merge or a posted period freeze, the validation before saving,
// the deletion guards, and what a save triggers (renumbering of additions, the purchase document).
#include "dm/DMClientDataSet.h"

#include <QDate>

class TnRukDMRUKBEM : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRUKBEM(QObject* owner = nullptr);

    void Refresh() override;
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

private:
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
};
