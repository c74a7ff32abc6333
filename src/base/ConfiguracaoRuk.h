#pragma once
// The company configuration as the rest of the system reads it: one company's CFGEMPRESARUK row,
// cached. A company without a row reads as "nothing in use" with the table's defaults.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class Connection;

class TnUtilCFGRuk {
public:
    // Points the cache at a company; the row is read when the company changes or was never read.
    void SetCodigoEmpresa(int empresa);
    int CodigoEmpresa() const { return m_empresa; }
    // Reads the row again (after a save, or when another session may have changed it).
    void Refresh();
    // Forgets the company and the row (a new session, a new database).
    void Limpar();

    // The company has a configuration row.
    bool Configurado() const { return m_existe; }
    // A column of the row by name (without case); null when there is no row or no such column.
    QVariant Valor(const QString& coluna) const;

    QDate DataInicialExerc() const { return data(QStringLiteral("DATAINICIALEXERC")); }
    QDate DataFinalExerc() const { return data(QStringLiteral("DATAFINALEXERC")); }
    bool UsaNumeracaoAuto() const { return sim(QStringLiteral("USANUMERACAOAUTO")); }
    bool UsaControleChapeira() const { return sim(QStringLiteral("USACONTROLECHAPEIRA")); }
    bool UsaControleGarantia() const { return sim(QStringLiteral("USACONTROLEGARANTIA")); }
    bool UsaControleGrupo() const { return sim(QStringLiteral("USACONTROLEGRUPO")); }
    bool DepreciacaoRetroativa() const { return sim(QStringLiteral("DEPRECIACAORETROATIVA")); }
    bool UsaCentroCusto() const { return sim(QStringLiteral("UTILCENTROCUSTO")); }
    QDate InicioUtilCentroCusto() const { return data(QStringLiteral("INICIOUTILCENTROCUSTO")); }
    bool UtilizaRateioGerencial() const { return sim(QStringLiteral("UTILIZARATEIOGERENCIAL")); }
    bool UsaLocalFisico() const { return sim(QStringLiteral("UTILLOCALFISICO")); }
    QDate InicioUtilLocalFisico() const { return data(QStringLiteral("INICIOUTILLOCALFISICO")); }
    QDate DataInicialLctoUsu() const { return data(QStringLiteral("DATAINICIALLCTOUSU")); }
    QDate DataFinalLctoUsu() const { return data(QStringLiteral("DATAFINALLCTOUSU")); }
    // 1 per account, 2 per item; a missing row or value counts as 1.
    int TipoContabilizacao() const { return inteiro(QStringLiteral("TIPOCONTABILIZACAO"), 1); }
    bool ContabilizaItem() const { return TipoContabilizacao() == 2; }
    // 0 not posted, 1 per account, 2 per item (the table's default).
    int TipoContabilizacaoDacon() const { return inteiro(QStringLiteral("TIPOCONTABILIZACAODACON"), 2); }
    // 1 "Considerar Data Aquisição", 2 "Considerar Valor Residual".
    int ControleEncargo() const { return inteiro(QStringLiteral("CONTROLEENCARGO"), 1); }
    bool AlterarBsCalculoVlOperacao() const { return sim(QStringLiteral("ALTERARBSCALCULOVLOPERACAO")); }

private:
    void ler();
    bool sim(const QString& coluna) const { return Valor(coluna).toString().trimmed() == QLatin1String("1"); }
    QDate data(const QString& coluna) const;
    int inteiro(const QString& coluna, int padrao) const;

    int m_empresa = 0;
    bool m_lido = false;
    bool m_existe = false;
    QHash<QString, QVariant> m_valores;  // by upper-case column
};

// The shared cache (the session's connection is read at each load).
TnUtilCFGRuk& ControleRuk();
// Points the shared cache at the company, reads it again and tells whether the company is configured:
// a row with both fiscal-year dates.
bool ChecarConfiguracaoRuk(int empresa);
// Reloads what the caches hold, after a save of the configuration.
void AtualizarConfiguracaoRuk();

// The settings that the asset configurations and credit rules read for the company they work on.
class TnRukControleConfiguracao {
public:
    void SetCodigoEmpresa(int empresa) { m_cfg.SetCodigoEmpresa(empresa); }
    int CodigoEmpresa() const { return m_cfg.CodigoEmpresa(); }
    void Refresh() { m_cfg.Refresh(); }
    // "Depreciação com Data Retroativa".
    bool PermiteDepreciacaoRetroativa() const { return m_cfg.DepreciacaoRetroativa(); }
    // "Permite alteração de Valor Operação e Base de Cálculo".
    bool PermiteAlterarValorOperacao() const { return m_cfg.AlterarBsCalculoVlOperacao(); }

private:
    TnUtilCFGRuk m_cfg;
};

// Created on first use; a module that is done with it destroys it.
TnRukControleConfiguracao& ControleConfiguracaoRuk();
void ControleConfiguracaoRukDestroy();

// The client firm's integration is active. Off unless the program or RUK_OSTREL=1 turns it on.
bool EhOstrel();
void SetEhOstrel(bool ativo);
