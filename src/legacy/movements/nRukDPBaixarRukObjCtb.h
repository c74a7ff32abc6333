#pragma once
// The write-off of an older-model item row (PATRIMONIOOBJCTB): from its screen a total or partial
// sale or loss; run by name by the account transfer (code 5) and the merge (code 6), a total
// write-off inside the caller's transaction (a savepoint of its own). A partial write-off closes the
// row and carries the rest, with its share of the charge up to the date, in a new row (entry 2).
#include "process/DMPower.h"

#include <QDate>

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

private:
    void CarregarValoresDisponiveis();
    void BaixarTotal();
    void BaixarParcial();
    void InserirBaixa(qint64 estab, qint64 conta, int quantidadeBaixa, double valorBaixa, int baixa);
    void AtualizaItemProporcionalBaixa();
    bool Perguntar(const QString& texto);
    qint64 Item() const;
    int TipoBaixaGravado() const;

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
};
