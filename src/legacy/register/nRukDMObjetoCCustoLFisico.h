#pragma once
// The allocation registers of an item row of the older model (PATRIMONIOOBJCCUSTO, PATRIMONIOOBJLFISICO):
// all rows of an item with the same date together describe its split from that date on, so their
// quantities and values may not pass the item's. Opened from the menu they show every row of the
// company; opened for one item (by the item register) only that item's rows, and the form closes by
// itself once the rows of a date add up to the item. Not registered: its two variants are.
#include "base/RukDMObjetoCabecalho.h"

#include <QDate>

class TnRukDMObjetoCCustoLFisico : public TnRukDMObjetoCabecalho {
    Q_OBJECT
public:
    // `tabela`, the allocation column ("CODIGOCENTROCUSTO"), its caption and the analytic test.
    struct Variante {
        QString classe, tabela, campo, caption, colunaTipo, mensagemAnalitico, consulta;
        int indice = 0, imagem = 0;
    };
    TnRukDMObjetoCCustoLFisico(const Variante& v, QObject* owner);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarAutoValor() override;
    QString ChavePrimaria() override;
    void ValidarDado() override;

    // ---- the item header: opened for one item, or from the menu (all rows)
    void SetAcessoMenu(bool a) { FAcessoMenu = a; }
    bool AcessoMenu() const { return FAcessoMenu; }
    void SetCodigoEmpresa(int e) { FCodigoEmpresa = e; }
    void SetCodigoPatrimonioObjCtb(qint64 i) { FCodigoPatrimonioObjCtb = i; }
    void SetDataLctoRuk(const QDate& d) { FDataLctoRuk = d; }
    // For one item: its rows only; from the menu: every row.
    void FiltrarDados();

    // Totals of quantity and value of the current row's company, item and date, less the row itself.
    int GetQuantidadeLanc();
    double GetValorRukLanc();
    // Whether the stored rows of the current row's date add up to the item's quantity and value.
    bool VerificarValores();
    // The form may close: true unless, opened for one item, the totals differ and the answer is not "Sim".
    bool DoFormCloseQuery();
    // After a save for one item: true when the totals now add up (the form closes by itself).
    bool VerificarCloseForm();
    // The last save for one item completed the split of its date.
    bool Completo() const { return FFechar; }
    // The suggestions on entering "Quantidade" and "ValorPatrimonio": what the item has left.
    void DoQuantidadeEnter(TnField& f);
    void DoValorPatrimonioEnter(TnField& f);

private:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void calcular(int& quantidade, double& valor);
    // The item row's quantity and value.
    bool item(int empresa, qint64 codigo, int& quantidade, double& valor);

    Variante m_v;
    bool FAcessoMenu = true;
    bool FCloseAutomatico = false;
    bool FFechar = false;
    int FCodigoEmpresa = 0;
    qint64 FCodigoPatrimonioObjCtb = 0;
    QDate FDataLctoRuk;
};
