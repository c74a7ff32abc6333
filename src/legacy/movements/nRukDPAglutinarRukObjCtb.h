#pragma once
// The merge of older-model item rows into one new item: the screen's parameters give the new
// item, the list its sources. Saving creates the object, its item row (entry 4) worth the sources'
// available values with their accumulated charges up to the day before, its allocations, writes
// every source off by merge that day (write-off code 6) and links it (PATRIMONIOOBJGRUPO), all in
// one transaction.
#include "process/DMPower.h"

#include <QDate>

class TnClientDataSet;

class TnRukDPAglutinarRukObjCtb : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPAglutinarRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa;CodigoEstab"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    // The tool buttons: the current line taken out; every item of an account chosen in a list.
    void actDeletarObjeto();
    void actAdicionarObjetos();

    TnClientDataSet& nClientDataSet() const { return *m_lista; }
    TnClientDataSet& cdsResumo() const { return *m_resumo; }

    // One source as the grid would post it: its available value, refused with computed charges.
    void IncluirItem(qint64 codigo);
    // Every item row of an account entered up to the merge date, without computed charges and
    // not written off completely by then, each once; after the question.
    void AdicionarItensDaConta(qint64 conta);
    void CalcularResumo();
    qint64 CodigoNovoItem() const { return FCodigoNovo; }

private:
    void LerParametros();
    void ChecarEncargo(qint64 codigo);
    double Disponivel(qint64 codigo) const;
    bool Perguntar(const QString& texto);

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    QDate FDataLctoRuk;
    double FContaCtb = 0;
    int FCodigoCentroCusto = 0;
    int FCodigoLocalFisico = 0;
    int FDacon = 1;
    QDate FDataGarantia;
    QString FDescricao;
    qint64 FCodigoNovo = 0;
    TnClientDataSet* m_lista;
    TnClientDataSet* m_resumo;
};
