/*
 * Declares a data module keyed by the company code alone. Its two public handlers are not called
 * by the form directly: the constructor ties them to the dataset and to the first mask field.
 */
#pragma once
// The nine classification masks of a company's asset groups (RUKCFGGRUPO).
#include "dm/DMClientDataSet.h"

class TnRukDMRukCfgGrupo : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukCfgGrupo(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
    void ValidarDado() override;

    void nClientDataSetMASCGRUPO1DefIntExit(TnField& campo);
    void nClientDataSetAfterOpen(TnClientDataSet& ds);
};
