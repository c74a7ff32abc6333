#pragma once
#include "base/CodigosBem.h"
// The write-off of an asset's open allocations (loss, sale or return), as the write-off process and
// the client firm's integration ask for it. Writes inside the caller's transaction (in a savepoint
// of its own), so a failure leaves nothing of the write-off behind.
#include <QDate>
#include <QString>
#include <memory>

class TnkxPowerParam;

// What is written off: kind (2 loss, 3 sale, 7 return), form (1 total, 2 part of the quantity),
// date, the quantity and value the process worked out, and the person's note.
class IBaixaInfo {
public:
    virtual ~IBaixaInfo() = default;
    virtual int GetTipoBaixa() const = 0;
    virtual int GetFormaBaixa() const = 0;
    virtual QDate GetDataBaixa() const = 0;
    virtual double GetQuantidade() const = 0;
    virtual double GetValor() const = 0;
    virtual QString GetSumaria() const = 0;
};

class TBaixaInfo final : public IBaixaInfo {
public:
    int TipoBaixa = TiposEncargo::BaixaPerda;
    int FormaBaixa = 1;
    QDate DataBaixa;
    double Quantidade = 0;
    double Valor = 0;
    QString Sumaria;

    int GetTipoBaixa() const override { return TipoBaixa; }
    int GetFormaBaixa() const override { return FormaBaixa; }
    QDate GetDataBaixa() const override { return DataBaixa; }
    double GetQuantidade() const override { return Quantidade; }
    double GetValor() const override { return Valor; }
    QString GetSumaria() const override { return Sumaria; }
};

class TBaixaFactory {
public:
    // From the write-off process's items: pTipoBaixa, pBaixa (1 when not a number), pDataBaixa,
    // pQuantidade, pValor, pSumaria.
    static std::unique_ptr<IBaixaInfo> nkxPowerParamToBaixaInfo(const TnkxPowerParam& params);
};

class TnRukServicosBaixa {
public:
    // Writes off the asset's open allocations as `info` says and gives the operation code
    // (RUKCONTROLEOPERACAO). One RUKBAIXABEMCONTACONTABIL row per allocation row touched, with what
    // is still live on it (its VALOR less earlier write-offs and transfers; the row's VALOR itself is
    // never lowered, the charge calculation subtracts the movements). A partial write-off takes the
    // quantity from the rows in order, at each row's unit value. Rows left with nothing are closed on
    // the date; a write-off of everything sets the asset's situation (1 loss, 2 sale, 7 return).
    // `chaveLctoFisSai` > 0 links the document of that output fiscal entry (LCTOFISSAI) to the asset.
    // Then the charges are rebuilt from the write-off's month. Raises, writing nothing, when the
    // description does not fit the asset.
    static qint64 EfetuarBaixa(qint64 codigoBem, const IBaixaInfo& info, qint64 chaveLctoFisSai);

    // Undoes the write-off operation of the asset inside the caller's transaction: its rows and its
    // RUKCONTROLEOPERACAO row go, the allocation rows it closed reopen, a total write-off's situation
    // goes back to in stock, its fiscal-document link goes (the document stays), and the charges are
    // rebuilt from its month. Raises, writing nothing, when the operation is not a write-off of the
    // asset or when later write-offs, transfers, a merge or a posting of its month depend on it.
    static void CancelarBaixa(qint64 codigoBem, qint64 codigoControleBaixa);

    // TIPODOCUMENTO of the fiscal-document link for a write-off kind: sale 1, loss 2, return 4.
    static int TipoDocumentoDaBaixa(int tipoBaixa);
    // SITUACAO of an asset written off entirely: loss 1, sale 2, return 7.
    static int SituacaoDaBaixa(int tipoBaixa);
};
