#pragma once
// The audit of a company's asset data: checks that read the tables (never write) and list what
// would make the posting run or the charges wrong. Each check gives its description and a list of
// findings; a finding names the register where it is put right, describes it and carries the key
// values that open that register on it ("CodigoBem", or "CodigoEmpresa" and "ContaCtb").
// Tables that are not in the database (their library not loaded) give no findings.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class IItemAuditoria {
public:
    virtual ~IItemAuditoria() = default;
    virtual QString NomeCadastro() const = 0;
    virtual QString Descricao() const = 0;
    // Field name -> value, in the order the fields are filled.
    virtual QList<QPair<QString, QVariant>> Chaves() const = 0;
};
using IItemAuditoriaPtr = std::shared_ptr<const IItemAuditoria>;

class TItemAuditoria : public IItemAuditoria {
public:
    TItemAuditoria(QString cadastro, QString descricao, QList<QPair<QString, QVariant>> chaves)
        : m_cadastro(std::move(cadastro)), m_descricao(std::move(descricao)), m_chaves(std::move(chaves)) {}
    QString NomeCadastro() const override { return m_cadastro; }
    QString Descricao() const override { return m_descricao; }
    QList<QPair<QString, QVariant>> Chaves() const override { return m_chaves; }

private:
    QString m_cadastro, m_descricao;
    QList<QPair<QString, QVariant>> m_chaves;
};

class IAuditor {
public:
    virtual ~IAuditor() = default;
    virtual QString Descricao() const = 0;
    // Reads through the session's connection; findings ordered by asset (or account).
    virtual QList<IItemAuditoriaPtr> Auditar() = 0;
};
using IAuditorPtr = std::unique_ptr<IAuditor>;

// The checks of one company. What each one checks is written in ARCHITECTURE.md ("Audit of the asset data").
class TnRukFactoryAuditoria {
public:
    static IAuditorPtr AuditorValoresAlocadosCentroCusto(int codigoEmpresa);
    static IAuditorPtr AuditorValoresAlocadosLocalFisico(int codigoEmpresa);
    static IAuditorPtr AuditorSaldoAnterior(int codigoEmpresa);
    static IAuditorPtr AuditorContasPorBem(int codigoEmpresa);
    static IAuditorPtr AuditorDocumentosFiscaisCompra(int codigoEmpresa);
    static IAuditorPtr AuditorContasContabeisEncargo(int codigoEmpresa);

    // The checks the posting run makes. They read the company's assets with their allocations, and
    // with their configurations, once for all of them (on the first Auditar of any); a query that
    // reading shows to find nothing is not run. Each gives exactly the findings of its own check
    // above. `centroCusto` null without `comCentroCusto`.
    struct AuditoresContabilizacao {
        IAuditorPtr saldoAnterior, contasPorBem, contasContabeisEncargo, centroCusto;
    };
    static AuditoresContabilizacao AuditoresDaContabilizacao(int codigoEmpresa, bool comCentroCusto);
};
