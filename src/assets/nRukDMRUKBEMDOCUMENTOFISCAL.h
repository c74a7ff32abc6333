/*
 * Declares the module that links fiscal documents to one asset, a row being keyed by the asset and
 * the document together. Handlers for the data set's scroll, open, field-change, reconcile and
 * update events sit beside form hooks that configure fields and build the type label, panel and
 * columns. A lookup returns a TDocumentoFiscal, and separate methods insert or delete the
 * asset-document relation. The module keeps a flag for an already existing document, read through
 * DocumentoFiscalJaExistente.
 */
#pragma once
// The asset's fiscal documents (the "Documentos Fiscais" tab): read through RUKBEMDOCUMENTOFISCALCOMP,
// written only through the fiscal-document service; the provider itself writes nothing.
#include "base/RukDMRukBemDetalhe.h"
#include "base/RukServicos.h"

#include <QPointer>

class TnRukDMDOCUMENTOVALORADICIONAL;
struct TnLabel;
struct TnPainel;

class TnRukDMRUKBEMDOCUMENTOFISCAL : public TnRukDMRukBemDetalhe {
    Q_OBJECT
public:
    explicit TnRukDMRUKBEMDOCUMENTOFISCAL(QObject* owner = nullptr);
    ~TnRukDMRUKBEMDOCUMENTOFISCAL() override;

    void DoFormDestroy() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    // The pair is the key, so one asset can hold several documents, but the same document only
    // once.
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;CODIGODOCUMENTOFISCAL"); }
    void ValidarDado() override;
    QString GetCampoParaDistanciaFrame() const { return QStringLiteral("CODIGOPESSOA"); }
    bool PodeFecharCadastro() override { return false; }
    TnDMClientDataSet* GetDetalhe() const;
    void onCloseQueryEvent(bool& podeFechar) override;

    void DataModuleDestroy();
    void nClientDataSetAfterScroll(TnClientDataSet& ds);
    void nClientDataSetBeforeOpen(TnClientDataSet& ds);
    void nClientDataSetCDMODELODefIntChange(TnField& f);
    void nClientDataSetSUBSERIENFChange(TnField& f);
    void nClientDataSetSUBSERIENFDefIntExit(TnField& f);
    void nClientDataSetReconcileError(TnClientDataSet& ds, const nException& e, TnUpdateKind kind, TnUpdateResponse& acao);
    void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ds, TnUpdateKind kind, bool& aplicado);

    // The document typed on the current row.
    TDocumentoFiscal DocumentoDaLinha() const;
    void CarregarInformacaoDocumento(const TDocumentoFiscal& documento);
    void InserirRelacaoBemDocumento(qint64 codigoDocumento);
    void DeletarRelacaoBemDocumento();
    static QString PegarDescrisaoTipoDocumento(int tipoDocumento);
    bool DocumentoFiscalJaExistente() const { return FDocumentoFiscalJaExistente; }

private:
    TnField& campo(const char* nome) const { return nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    bool web() const;
    // Looks the typed document up; a found one fills the row.
    TDocumentoFiscal procurarDocumento();
    void habilitarChaveEletronica();
    void atualizarLabelTipo();
    void ajustarValoresAdicionais();
    void criarLabelTipo(TnFrmVisual* form);
    void criarColunasDocumento(TnFrmVisual* form);

    // QPointer turns null by itself when the detail module is destroyed, so test it before use.
    // FPanel and FLblInfo are plain pointers without that reset and have to be cleared by hand.
    QPointer<TnRukDMDOCUMENTOVALORADICIONAL> FDMDetalhe;
    bool FDocumentoFiscalJaExistente = false;
    TnPainel* FPanel = nullptr;
    TnLabel* FLblInfo = nullptr;
};
