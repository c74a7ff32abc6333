#pragma once
// The transfer of an asset's allocations to another establishment, account, cost centre or location.
#include <QDate>
#include <QString>
#include <memory>

class TnkxPowerParam;

// What a transfer asks for. A zero account keeps each moved row's account; a zero cost centre or
// location means the destination has none.
class ITransferenciaInfo {
public:
    virtual ~ITransferenciaInfo() = default;
    virtual int CodigoEmpresa() const = 0;
    virtual QDate DataTransferencia() const = 0;
    virtual int CodigoEstab() const = 0;
    virtual qint64 ContaCtb() const = 0;
    virtual qint64 CodigoCentroCusto() const = 0;
    virtual qint64 CodigoLocalFisico() const = 0;
    virtual bool RelacionarDocumento() const = 0;
};
using ITransferenciaInfoPtr = std::shared_ptr<ITransferenciaInfo>;

class TTransferenciaInfo : public ITransferenciaInfo {
public:
    int FCodigoEmpresa = 0;
    QDate FDataTransferencia;
    int FCodigoEstab = 0;
    qint64 FContaCtb = 0, FCodigoCentroCusto = 0, FCodigoLocalFisico = 0;
    bool FRelacionarDocumento = false;

    int CodigoEmpresa() const override { return FCodigoEmpresa; }
    QDate DataTransferencia() const override { return FDataTransferencia; }
    int CodigoEstab() const override { return FCodigoEstab; }
    qint64 ContaCtb() const override { return FContaCtb; }
    qint64 CodigoCentroCusto() const override { return FCodigoCentroCusto; }
    qint64 CodigoLocalFisico() const override { return FCodigoLocalFisico; }
    bool RelacionarDocumento() const override { return FRelacionarDocumento; }
};

class TTransferenciaFactory {
public:
    // Reads pCodigoEmpresa, pDataTransferencia, pCodigoEstab, pContaCTB, pCodigoCentroCusto,
    // pCodigoLocalFisico and pRelacionarDoc; a missing, disabled or non-numeric item reads as 0
    // (a missing or bad date as invalid).
    static ITransferenciaInfoPtr nkxPowerParamToTransferenciaInfo(const TnkxPowerParam& params);
};

class TnRukServicosTransferencia {
public:
    // Moves every allocation row of the asset in force on the transfer date and not yet wholly
    // written off or transferred: the row ends the day before, a new row (CODIGOORIGEM = the
    // source row) starts on the date with the live quantity and value, and a RUKTRANSFBEMCONTACONTABIL
    // row of one new RUKCONTROLEOPERACAO records the move. Charges and credit instalments are then
    // rebuilt from the transfer's month. Inside the caller's transaction (as a savepoint); raises
    // before writing anything when the request cannot be carried out. Gives the operation code.
    static qint64 EFetuarTranferencia(qint64 codigoBem, const ITransferenciaInfo& info);

    // Undoes the transfer operation of the asset inside the caller's transaction: the rows it created
    // and its RUKTRANSFBEMCONTACONTABIL and RUKCONTROLEOPERACAO rows go, the source rows reopen, and
    // charges and credit instalments are rebuilt from its date. Raises, writing nothing, when the
    // operation is not a transfer of the asset, when later movements use what it moved, or when a
    // posting of its month exists in the source or destination establishment.
    static void CancelarTransferencia(qint64 codigoBem, qint64 codigoControleTransf);

    // The checks EFetuarTranferencia runs before it writes; raises the first that fails.
    static void ValidarTransferencia(qint64 codigoBem, const ITransferenciaInfo& info);

    // The account message of the transfer screen and the service.
    static QString MensagemContaInvalida();
    // A chart-of-accounts row of the company for the account that is analytic.
    static bool ContaAnalitica(int codigoEmpresa, qint64 contaCtb);
};
