#pragma once
// Query of the asset groups and families, paired with the group register: each row shows its
// classification, a point for analytic groups and the description in one column.
#include "dm/DMClientDataSet.h"

class TnRukDCRukGrupo : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDCRukGrupo(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOGRUPO"); }
    void AntesConfigurar(TnFrmVisual* form) override;
    // The stored row, with its display column rebuilt (two blanks around the marker).
    void SincroCopiarDados(TnClientDataSet& origem) override;
};
