#pragma once
// The physical-location chart of a company (LOCALFISICO): classifications shaped by the mask of their
// group, the hierarchy kept by the classification checker.
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"

#include <QPointer>

class TnClassification;

class TnRukDMLocalFisico : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMLocalFisico(QObject* owner = nullptr);

    void DoFormDestroy() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"); }
    void ValidarDado() override;

    // Published handlers.
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetAfterOpen(TnClientDataSet& ds);
    void nClientDataSetAfterClose(TnClientDataSet& ds);
    void nClientDataSetCLASSIFLOCALFISICOSetText(TnField& campo, const QString& texto);
    void nClientDataSetAfterRefresh(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetAfterDelete(TnClientDataSet& ds);
    void nClientDataSetBeforeOpen(TnClientDataSet& ds);
    // The key-up event of the classification edit.
    void ClassifContaDoKeyUp(TnTeclaSolta& tecla);

    QString GetMask(int grupo);
    QVariant GetMascGrupos();
    void PegarConfigEmpresa();
    bool GetUsaLocalFisico();

    TnClassification& nClassification() const { return *m_classification; }

private:
    // Writes a new row under the next free code, taking the following one when a concurrent session
    // stored the code first.
    void inserirComProximoCodigo(TnClientDataSet& ds);

    TnClassification* m_classification;
    QVariant FMascGrupos;
    bool FUsaLocalFisico = false;
    TnTeclaHandler FClassifOnKeyUp;
    QPointer<TnFrmVisual> m_formTeclas;
    QString m_empresaCache;
    bool m_temCache = false;
    QVariantList m_chaveExcluida;
};
