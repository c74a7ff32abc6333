#pragma once
// The register of the older model's items: an item row (PATRIMONIOOBJCTB) edited together with its
// object row (PATRIMONIOOBJ) as one data set. Inserting an item creates its object, saving it keeps the
// object in line, deleting the object's last item deletes the object, and deleting an item deletes
// what hangs on it (allocations, write-off records, rate periods, charges) in the same transaction.
// After a save outside computed periods it opens the item's cost-centre and location allocations.
#include "dm/DMClientDataSet.h"

#include <QDate>
#include <QVariant>

class TnRukDMObjetoCCustoLFisico;

// The values of one write of an object row.
struct TRecDadosRukObj {
    int CodigoEmpresa = 0;
    double CodigoPatrimonioObj = 0;
    QVariant CodigoPatrimonioObjOrig;
    int TipoPatrimonio = 1;
    QDate DataLctoRuk;
    int Quantidade = 0;
    double ValorPatrimonio = 0;
    int DACONCredito = 1;
    double DACONBASECALCULO = 0;
    QString NumeroChapa;
    QDate DataGarantia;  // invalid: none
    QString DescrPatrimonio;
    QDate DataInicialCred, DataFinalCred;  // invalid: none
};

class TnRukDMPatrimonioObjCtb : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMPatrimonioObjCtb(QObject* owner = nullptr);

    void Refresh() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    void ConfigurarAutoValor() override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"); }
    void ValidarDado() override;
    // The next object code is read from the database again.
    void LimparChaveConfig();

    // ---- the object row
    double InserirObjetoRuk(const TRecDadosRukObj& r);
    int AlterarObjetoRuk(const TRecDadosRukObj& r);
    int ExcluirObjetoRuk(int codigoEmpresa, double codigoPatrimonioObj);
    void SetCodigoRukObj(double codigo) { FCodigoRukObj = codigo; }
    // The next object code of the company: from the database the first time, then counted on.
    double GetCodigoObj(int codigoEmpresa);

    // ---- the allocation registers of the current item
    void ExibirDMCentroCusto();
    void ExibirDMLocalFisico();
    void ExibirDMAuxiliar(const QString& classe);
    // Whether the company posts charges per item (read once per company).
    bool GetContabilizaPorItem();
    // "Vendido em: 10/04/2026" and the like for a closed item, else empty.
    QString MontarTextoAux();
    // Whether the last save opens the allocation registers (not in computed periods).
    bool MostrarDMAux() const { return FMostrarDMAux; }

    // ---- the suggestions on entering a field (the screen fires them; Ctrl+Enter recomputes)
    void DoNumeroItemEnter(TnField& f);
    void DoNumeroAdicaoEnter(TnField& f);
    void DoNumeroAdicaoExit(TnField& f);
    void DoPercentEncargoEnter(TnField& f);
    void DoValorEncargoAcumEnter(TnField& f);
    void DoDataLctoRukExit(TnField& f);
    void DoDaconBaseCalculoEnter(TnField& f);
    void DoDataInicialCredEnter(TnField& f);
    void DoDataFinalCredEnter(TnField& f);
    void actRecalcularCampo(const QString& campo);

private:
    TRecDadosRukObj dadosObjeto() const;
    void valoresAutomaticos();
    void ValidarAlteracao();
    void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    void nClientDataSetAfterPost(TnClientDataSet& ds);
    void antesDeGravar(TnClientDataSet& ds, TnUpdateKind kind);
    void depoisDeGravar(TnClientDataSet& ds, TnUpdateKind kind);
    void excluirDependentes(int empresa, qint64 item);
    int tipoEncargo();
    bool usaGarantia();
    QDate inicioExercicio();
    void sugerir(TnField& f, const QVariant& v);

    QString FChaveConfigObj;
    double FCodigoRukObj = 0;
    int FEmpresaContabiliza = -1;
    bool FContabilizaPorItem = false;
    bool FMostrarDMAux = true;
    QString FLblInfo;
    QPointer<TnFrmVisual> m_form;
    // The object of the item row being deleted, for the object's own delete after it.
    int m_empresaExcluida = 0;
    double m_objetoExcluido = 0;
};
