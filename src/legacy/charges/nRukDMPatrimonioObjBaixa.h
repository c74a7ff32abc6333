#pragma once
// Register of the write-off rows of the older model's item rows (PATRIMONIOOBJBAIXA). Every row it
// writes carries the user and time of the change and whether it came from the screen or an import.
#include "dm/DMClientDataSet.h"

class TnRukDMPatrimonioObjBaixa : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObjBaixa(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void ConfigurarAutoValor() override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;SEQ"); }
    void ValidarDado() override;
};
