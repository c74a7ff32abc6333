#pragma once
// The transfer of an older-model item row to other accounts: total, partial (the rest stays on the
// origin's account) or over several accounts typed in a dialog. New rows (entry 3) carry the moved
// quantity and value, their share by value of the accumulated charge plus the charge up to the
// transfer, and the origin's allocation as the person splits it; the origin is then written off
// completely by transfer (write-off code 5), all in one transaction. One row or many go through the
// same batch: rows read in a few statements, written through the bulk writer.
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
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

    // One row of a batch, as the parameters give it.
    struct Pedido {
        qint64 item = 0;
        int tipoTransf = 1;  // 1 total, 2 partial, 3 over the accounts of the split dialog
        QDate data;
        int codigoEstab = 0;  // of the rows on target accounts
        qint64 conta = 0;  // the target of kinds 1 and 2
        bool contaInformada = true;
        int quantidade = 0;
        double valor = 0;
        QVariant pessoa, notaFiscal;  // NULL when empty
    };
    // Transfers rows of one company in one transaction: every check of the screen applied to each
    // row in turn (questions answered by rule without a screen), then all rows written and their
    // origins written off in one batch. A refused row refuses the batch: nothing is written.
    void TransferirLote(int codigoEmpresa, std::vector<Pedido> pedidos);

    struct Origem;

private:
    struct Parte {
        bool destino = true;  // on a target account (else the rest on the origin's)
        double conta = 0;
        int quantidade = 0;
        double valor = 0;
        double acumulado = 0;
    };
    Pedido LerParametros();
    std::vector<Origem> Validar(Connection& c, int empresa, std::vector<Pedido>& pedidos);
    int TipoEncargo(int empresa, qint64 conta) const;  // as the chart says, looked up once per batch
    void ChecarDestino(int empresa, const Origem& o, const Pedido& p, double conta, const QString& alias) const;
    std::vector<Parte> Partes(int empresa, const Pedido& p, const Origem& o);
    void Gravar(Connection& c, int empresa, const std::vector<Pedido>& pedidos, std::vector<Origem>& origens,
                std::vector<std::vector<Parte>>& partes);
    bool Perguntar(const QString& texto);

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
    bool FValidado = false;
    Pedido FPedido;
    mutable QHash<qint64, QVariantList> FPlano;  // CONTAIMOB, TIPOCONTA, DESCRCONTA of the batch's accounts
    mutable QHash<qint64, int> FTipoEncargo;
    TnRukDPBaixarRukObjCtb::Lidas FLidas;  // the origins as read for the checks, handed to their write-off
};
