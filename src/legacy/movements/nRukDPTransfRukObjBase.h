#pragma once
// The transfer of an older-model item row to other locations or cost centres: new allocation rows
// dated the transfer, the whole row to one target ("Total") or split in the dialog ("Parcial
// Múltiplos"), each keeping the code in force before in its ORIG column. The variants give the kind.
#include "process/DMPower.h"

#include <QDate>

class TnRukDPTransfRukObjBase : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPTransfRukObjBase(QObject* owner = nullptr);
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) override;
    void ValidarDado() override;
    void Executar() override;

    virtual int GetTipoLocal() const = 0;  // 1 location, 2 cost centre
    virtual QString GetNomeTabela() const = 0;
    virtual QString GetNomeCampoCodigo() const = 0;

protected:
    // The variant's items, in the screen order; `alvo` is its target item.
    void Declarar(const QString& caption, const char* alvo, const char* dicionarioAlvo);
    void Gerar(const QString& classe, const QString& caption, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos);
    QString AliasAlvo() const;

private:
    void CarregarValoresDisponiveis();
    void SubstituirMesmaData();
    void TransfTotal();
    void TransfMult();
    void MensagemObjInserido(qint64 codigo, int quantidade, double valor);
    void ChecarAlvo(qint64 codigo, const QString& alias) const;
    bool Perguntar(const QString& texto);
    qint64 Item() const { return FCodigoPatrimonioObjCtb; }

    int FCodigoEmpresa = 0;
    qint64 FCodigoPatrimonioObjCtb = 0;
    int FTipoTransf = 1;
    QDate FDataTransf;
    qint64 FCodigoAlvo = 0;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;
    qint64 FCodigoAnterior = 0;
};
