#pragma once
// Query of the physical-location chart, paired with its register; its lookup form shows the chart.
#include "dm/DMClientDataSet.h"

class TnRukFCLocalFisico;

class TnRukDCLocalFisico : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCLocalFisico(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"); }
    // The stored row, with its display column rebuilt.
    void SincroCopiarDados(TnClientDataSet& origem) override;

    // The lookup form class, created by this module itself (not through the registry).
    static QString GetFormClass() { return QStringLiteral("TnRukFCLocalFisico"); }
    TnRukFCLocalFisico* CriarForm(QObject* owner);

    // Classification, two blanks, '.' for an analytic or a blank for a synthetic row, two blanks, description.
    static QString TextoExibicao(const QString& classificacao, int tipo, const QString& descricao);
};
