#pragma once
// The transfer of an older-model item row to other accounts: total, partial (the rest stays on the
// origin's account) or over several accounts typed in a dialog. New rows (entry 3) carry the moved
// quantity and value, their share by value of the accumulated charge plus the charge up to the
// transfer, and the origin's allocation as the person splits it; the origin is then written off
// completely by transfer (write-off code 5), all in one transaction.
#include "process/DMPower.h"

#include <QDate>
#include <QVariant>
#include <vector>

class TnMsgNode;
class Connection;

class TnRukDPTransfRukObjCtb : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPTransfRukObjCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    int TipoTransf() const { return FTipoTransf; }

private:
    struct Parte {
        bool destino = true;  // on a target account (else the rest on the origin's)
        double conta = 0;
        int quantidade = 0;
        double valor = 0;
        double acumulado = 0;
    };
    void CarregarValoresDisponiveis();
    void ChecarDestino(double conta, const QString& alias) const;
    bool Perguntar(const QString& texto);
    void Transferir(std::vector<Parte> partes);
    qint64 InserirItem(Connection& c, const Parte& p, const QVariantList& origem);
    void AlocarObj(int tipo, qint64 novo, int quantidade, double valor);
    void MensagemObjInserido(qint64 novo, double conta, int quantidade, double valor);
    qint64 Origem() const;

    int FTipoTransf = 1;
    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    int FCodigoEstab = 0;
    double FContaCtb = 0;
    QDate FDataTransf;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;
    double FContaOrigem = 0;
    int FEstabOrigem = 0;
    TnMsgNode* FNodeItem = nullptr;
};
