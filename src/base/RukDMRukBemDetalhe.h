#pragma once
// Base of the asset's detail registers (allocations, configurations, credit rules, documents): the
// current asset handed over by the asset register, its company, and the running totals of what the
// detail has allocated of the asset.
#include "dm/DMClientDataSet.h"

#include <QDate>

// The asset register's current row as it hands it to its details (the values on screen, which may
// not be stored yet).
struct TnBemAtual {
    qint64 codigoBem = 0;
    int codigoEmpresa = 0;
    qint64 numeroBem = 0;
    int adicao = 0;
    QDate dataAquisicao;
    int quantidade = 0;
    double valor = 0;
};

class TnRukDMRukBemDetalhe : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukBemDetalhe(QObject* owner = nullptr);

    // Publishes the asset as the shared SQL parameter "CODIGOBEM", loads its data and (re)opens the
    // detail on it.
    void PrepararDetalhe(qint64 codigoBem);
    // The register's way: the row's values, the shared parameter "CODIGOBEM", then
    // AtualizarParametro, CarregarInfoLancamentoBem and Refresh (Abrir the first time).
    void PrepararDetalhe(const TnBemAtual& bem);
    // Parameters of its own a detail takes from the asset before it is re-read.
    virtual void AtualizarParametro() {}
    // Reads the asset's data by key; the totals are the subclasses'.
    virtual void CarregarInfoLancamentoBem();
    void CarregarInfoLancamentoBemBanco();
    // The detail is complete for the asset.
    virtual bool PodeFecharCadastro() { return true; }
    // The close question of the subclass; `podeFechar` comes in true.
    virtual void onCloseQueryEvent(bool& podeFechar) { Q_UNUSED(podeFechar); }
    // Closing is allowed when the detail is complete, or when the close question lets it close.
    bool PodeFechar();

    // A new row belongs to the current asset and its company.
    void ConfigurarAutoValor() override;
    void ValidarDado() override;

    // The title the asset screen shows over this detail.
    const QString& TituloDetalhe() const { return m_tituloDetalhe; }
    void SetTituloDetalhe(const QString& t) { m_tituloDetalhe = t; }

    qint64 CodigoBem() const { return FCodigoBem; }
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    qint64 NumeroBem() const { return FNumeroBem; }
    int Adicao() const { return FAdicao; }
    QDate DataAquisicao() const { return FDataAquisicao; }
    int QuantidadeBem() const { return FQuantidadeBem; }
    double ValorBem() const { return FValorBem; }
    double ValorTotal() const { return FValorTotal; }
    int QuantidadeTotal() const { return FQuantidadeTotal; }

protected:
    qint64 FCodigoBem = 0;
    int FCodigoEmpresa = 0;
    qint64 FNumeroBem = 0;
    int FAdicao = 0;
    QDate FDataAquisicao;
    int FQuantidadeBem = 0;
    double FValorBem = 0;
    double FValorTotal = 0;
    int FQuantidadeTotal = 0;

private:
    // An empty CODIGOBEM and CODIGOEMPRESA take the current asset's and company's.
    void preencherBemEEmpresa();
    QString m_tituloDetalhe;
};
