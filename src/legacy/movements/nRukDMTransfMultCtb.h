#pragma once
// The dialog of a multiple transfer between accounts: the available quantity and value of one item
// row distributed over target accounts, one row each, with the running remainders. It writes
// nothing; the transfer reads its rows and remainders once it closed with 1.
#include "core/DM.h"

#include <functional>
#include <vector>

class TnClientDataSet;

class TnRukDMTransfMultCtb : public TnDM {
    Q_OBJECT
public:
    explicit TnRukDMTransfMultCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetQuantidade(int v) { FQuantidade = v; }
    void SetValorPatrimonio(double v) { FValorPatrimonio = v; }
    void SetValidar(int v) { FValidar = v; }
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    double CodigoPatrimonioObjCtb() const { return FCodigoPatrimonioObjCtb; }
    int Quantidade() const { return FQuantidade; }
    double ValorPatrimonio() const { return FValorPatrimonio; }

    TnClientDataSet& nClientDataSet() const { return *m_contas; }
    TnClientDataSet& cdsResumo() const { return *m_resumo; }
    TnClientDataSet& cdsDadosObj() const { return *m_cabecalho; }

    // The item row into the header (its whole quantity and value) and the remainders row.
    void CarregarCabecalho();
    void AdicionarConta(double conta, int quantidade, double valor);
    // Remainders recomputed into cdsResumo.
    Q_INVOKABLE void Recalcular();
    int QuantidadeRestante() const;
    double ValorRestante() const;
    // The confirmation's checks, in order; throws the first failure.
    void ValidaDadosOnCloseQuery() const;
    // The same for a screen: the first failure's text, empty when the rows may be confirmed.
    Q_INVOKABLE QString Validar() const;

    struct Linha {
        double conta = 0;
        int quantidade = 0;
        double valor = 0;
    };
    std::vector<Linha> Linhas() const;

    // Modally, through the shower installed for this class; 1 when confirmed and the checks passed.
    // Without a shower it counts as cancelled (nobody to type the targets).
    int ExibirModal();
    using Exibidor = std::function<int(TnRukDMTransfMultCtb&)>;
    static void SetExibidor(Exibidor e);

private:
    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    int FValidar = 0;
    TnClientDataSet* m_contas;
    TnClientDataSet* m_resumo;
    TnClientDataSet* m_cabecalho;
};
