#pragma once
// The write-off of an older-model item row (PATRIMONIOOBJCTB): from its screen a total or partial
// sale or loss; run by name by the account transfer (code 5) and the merge (code 6), a total
// write-off inside the caller's transaction (a savepoint of its own). A partial write-off closes the
// row and carries the rest, with its share of the charge up to the date, in a new row (entry 2).
// One row or many go through the same batch: the rows and what their checks need are read in a few
// statements, and everything is written through the bulk writer in one transaction level.
#include "legacy/movements/MovimentosComum.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <vector>

class Connection;

class TnRukDPBaixarRukObjCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPBaixarRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetTipoBaixa(int v) { FTipoBaixa = v; }
    void SetDataBaixa(const QDate& v) { FDataBaixa = v; }
    void SetQuantidade(int v) { FQuantidade = v; }
    void SetValorPatrimonio(double v) { FValorPatrimonio = v; }
    void SetSumaria(const QString& v) { FSumaria = v; }
    void SetQuantidadeDisponivel(int v) { FQuantidadeDisponivel = v; }
    void SetValorPatrimonioDisponivel(double v) { FValorPatrimonioDisponivel = v; }
    int TipoBaixa() const { return FTipoBaixa; }
    // The row a partial write-off created (0 before one).
    double CodigoNovoItem() const { return FCodigoNovo; }

    // One row of a batch, as the parameters give it.
    struct Pedido {
        qint64 item = 0;
        int tipoBaixa = 1;  // the internal code: 1 and 3 total sale and loss, 2 and 4 partial, 5 transfer, 6 merge
        int baixa = 1;  // pBaixa: 1 total, 2 partial by quantity, 3 partial by value
        QDate data;
        int quantidade = 0;
        double valor = 0;
        QString sumaria;
    };
    // Writes off rows of one company in one transaction level of its own (a savepoint inside the
    // caller's): every check of the screen applied to each row in turn, questions answered by rule
    // without a screen, then all rows written. A refused row refuses the batch: nothing is written.
    void BaixarLote(int codigoEmpresa, std::vector<Pedido> pedidos);
    // The rows the partial write-offs of the last batch created, in its order (0 for a total one).
    const std::vector<qint64>& NovosItens() const { return FNovos; }

    // The columns of Origem::coluna; the item's description only when asked for.
    enum ColunaOrigem {
        oItem,
        oQuantidade,
        oValor,
        oData,
        oBaixado,
        oObj,
        oEstab,
        oConta,
        oNumItem,
        oNumAdicao,
        oPessoa,
        oNF,
        oPerc,
        oAcum,
        oIniCred,
        oFimCred,
        oDacon,
        oDescr
    };
    // What a batch reads of an item row before its checks.
    struct Origem {
        bool existe = false;
        QVariantList coluna;  // ColunaOrigem
        int quantidadeDisponivel = 0;  // as read: less the quantity written off
        double valorDisponivel = 0;
        double somaValorBaixas = 0;
        int seq = 0, baixas = 0, parciais = 0;
        QDate ultimaBaixa;
        std::vector<MovimentosComum::LinhaAlocacao> alocacao[3];  // by kind, where the company keeps it: [2] cost centres, [1] locations
        QDate alocadoAte[3];
        // filled by the write
        qint64 novo = 0;
        int quantidadeBaixa = 0;
        double valorBaixa = 0;
    };
    using Lidas = QHash<qint64, Origem>;
    // The rows of `chaves` with their write-offs summed and their allocations in force, in a few
    // statements. A caller that needs them for its own checks (the transfer, before it writes off its
    // origins) reads them here once and hands them to the batch.
    static Lidas LerOrigens(Connection& c, int codigoEmpresa, const QList<qint64>& chaves, bool comDescricao = false);
    // The batch over rows the caller read with LerOrigens, unchanged since.
    void BaixarLote(int codigoEmpresa, std::vector<Pedido> pedidos, const Lidas& lidas);

private:
    Pedido LerParametros();
    // Checks the rows (read here unless `lidas` is given); a partial that takes all becomes total after the question.
    std::vector<Origem> Validar(Connection& c, int codigoEmpresa, std::vector<Pedido>& pedidos, const Lidas* lidas = nullptr);
    void Lote(int codigoEmpresa, std::vector<Pedido>& pedidos, const Lidas* lidas);
    void Gravar(Connection& c, int codigoEmpresa, const std::vector<Pedido>& pedidos, std::vector<Origem>& origens);
    bool Perguntar(const QString& texto);

    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    int FTipoBaixa = 1;
    int FBaixa = 1;
    QDate FDataBaixa;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    QString FSumaria;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;
    double FCodigoNovo = 0;
    bool FValidado = false;  // ValidarDado ran for the coming Executar
    Pedido FPedido;  // what it validated
    std::vector<qint64> FNovos;
};
