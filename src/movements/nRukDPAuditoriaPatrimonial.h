#pragma once
// The audit of the asset data: runs the chosen checks of the base package for one company, each into
// its own result set (a title row, then one row per finding), and hands the sets to its grid form.
// The posting run drives the shared instance of the context "Contabilizacao" through GerarAuditoria.
#include "process/DMPower.h"

#include <QHash>
#include <functional>
#include <memory>

class IAuditor;
class TnActionList;
class TnClientDataSet;

class TnRukDPAuditoriaPatrimonial : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPAuditoriaPatrimonial(QObject* owner = nullptr);
    ~TnRukDPAuditoriaPatrimonial() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFPAuditoriaPatrimonial"); }
    // Opened by another screen's action ("Auditoria dos Dados" of the posting run): its row's values
    // fill the items named after them ("CODIGOEMPRESA" fills pCodigoEmpresa).
    void AntesConfigurar(TnFrmVisual* form) override;
    void Executar() override;

    // One check into one result set: nothing without findings, else a title row (FlagTitulo 1, the
    // check's description) and one row per finding (FlagTitulo 2) whose keys fill the fields of their names.
    void GerarAuditoria(IAuditor& auditor, TnClientDataSet& resultado);

    // The audits by code, in the order they run.
    struct TInfoAuditoria {
        int codigo;
        const char* dataSet;  // "cdsCentroCusto"
        const char* caption;  // "Alocação Por Centro de Custo"
        const char* acao;  // "nActRukBemCentroCusto"
        std::function<std::unique_ptr<IAuditor>(int empresa)> auditor;
    };
    static const QList<TInfoAuditoria>& Auditorias();

    int GetCodigoEmpresa() const;
    TnClientDataSet& Resultado(const QString& nome) const;  // "cdsSaldoAnterior"
    // Every result set back to empty (a driver does it before each run, so old findings never count).
    void LimparResultados();
    // Some result set holds a row.
    bool PossuiProblemas() const;
    // The "Abrir" actions a result set offers: kept only in the web variant.
    TnActionList& AcoesResultado(const QString& nome) const;

    // The instance the posting run drives: the shared one of the context "Contabilizacao".
    static TnRukDPAuditoriaPatrimonial* InstanciaContabilizacao();

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    TnClientDataSet* criarResultado(const TInfoAuditoria& info);
    QHash<QString, TnClientDataSet*> m_resultados;  // by upper-case name; children of the process
    QHash<QString, std::shared_ptr<TnActionList>> m_acoes;
};
