/*
 * Declares the group module with its dataset handlers, the mask look-ups they share and the little
 * state kept between calls. That state is of two kinds: the masks cached with the company they
 * were read for, and the key of a row on its way to being deleted.
 */
#pragma once
// The asset groups ("Grupo/Família", RUKGRUPO): a per-company chart like the locations', keyed by a
// code drawn from a generator shared by all companies; analytic groups carry detail fields.
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"

class TnClassification;

class TnRukDMRukGrupo : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukGrupo(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override { TnDMClientDataSet::ConfigurarCampo(campo); }
    QString ChavePrimaria() override { return QStringLiteral("CodigoGrupo"); }
    void ValidarDado() override;

    // Published handlers.
    void DataModuleCreate();
    void nClientDataSetBeforePost(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetAfterOpen(TnClientDataSet& ds);
    void nClientDataSetBeforeClose(TnClientDataSet& ds);
    void nClientDataSetCLASSIFICACAOSetText(TnField& campo, const QString& texto);
    void nClientDataSetAfterRefresh(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void nClientDataSetAfterDelete(TnClientDataSet& ds);
    void ClassifContaDoKeyUp(TnTeclaSolta& tecla);

    QString GetMask(int grupo);
    QVariant GetMascGrupos();
    void PegarConfigEmpresa();

    TnClassification& nClassification() const { return *m_classification; }

private:
    // Created with this module as its owner, so it must not be deleted by hand.
    TnClassification* m_classification;
    // The key handler found on the form by DepoisConfigurar; empty when the form had none or there
    // was no form.
    TnTeclaHandler FClassifOnKeyUp;
    QVariant FMascGrupos;
    // The company that FMascGrupos was read for; it means something only while m_temCache is true.
    QString m_empresaCache;
    bool m_temCache = false;
    // Filled before a delete and read after it: company code, then group code.
    QVariantList m_chaveExcluida;
};
