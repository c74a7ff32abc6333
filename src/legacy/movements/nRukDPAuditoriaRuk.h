#pragma once
// "Auditoria Dados Patrimoniais" of the older model: for one company and establishment, the items
// without cost-centre or location allocations in a date range, and the items whose latest allocations
// do not add up to their value less their write-offs. Reads only; from a finding the item register
// opens on that one item.
#include "process/DMPower.h"

#include <QDate>
#include <QPointer>

class TnClientDataSet;
class TnDMClientDataSet;

class TnRukDPAuditoriaRuk : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPAuditoriaRuk(QObject* owner = nullptr);
    ~TnRukDPAuditoriaRuk() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa;CodigoEstab"); }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoEstab(int v) { FCodigoEstab = v; }
    void SetDataInicial(const QDate& v) { FDataInicial = v; }
    void SetDataFinal(const QDate& v) { FDataFinal = v; }
    void SetAuditoria(int v) { FAuditoria = v; }

    TnClientDataSet& cds() const { return *m_cds; }
    // The item register on the current finding (nothing on a title row).
    void AbrirCadastroItem();

private:
    void auditar();
    void semAlocacao(const QString& tabela, const QString& caption);
    void valoresDiferentes(const QString& tabela, const QString& caption);
    void adicionar(const QVariant& codigo, const QString& msg, const QVariant& valor1, const QVariant& valor2, const QString& titulo);

    TnClientDataSet* m_cds = nullptr;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    QDate FDataInicial, FDataFinal;
    int FAuditoria = 0;
    int FContador = 0;
    QPointer<TnDMClientDataSet> m_cadastro;
};
