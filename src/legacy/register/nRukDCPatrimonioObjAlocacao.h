#pragma once
// The query of the item rows' allocation rows, one table per kind (PATRIMONIOOBJCCUSTO,
// PATRIMONIOOBJLFISICO). Not registered: its two variants are.
#include "dm/DMClientDataSet.h"

class TnRukDCPatrimonioObjAlocacao : public TnDMClientDataSet {
    Q_OBJECT
public:
    // The registered class, the table, its allocation column ("CODIGOCENTROCUSTO") with the
    // caption of both, the paired register and the menu index.
    struct Variante {
        QString classe, tabela, campo, caption, cadastro;
        int indice = 0;
    };
    TnRukDCPatrimonioObjAlocacao(const Variante& v, QObject* owner);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 2; }
    QString ChavePrimaria() override;

private:
    Variante m_v;
};
