#pragma once
// The session: the connection, the logged-in user, the framework's external variables, the
// personalisation (module set, web and job-runner switches) and the services that stand for the person.
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

class Connection;
class Dialogs;
class Progress;

// Module numbers of the suite (TnPerModulo).
namespace Modulo {
constexpr int GestaoEmpresarial = 0;
constexpr int Fiscal = 4;
constexpr int Patrimonio = 12;
}  // namespace Modulo

struct Usuario {
    int codigo = 0;
    QString nome;
    bool administrador = false;
};

// nDMPersonalizacao: which modules this installation holds and how the program runs.
class Personalizacao {
public:
    QSet<int> modulos{Modulo::GestaoEmpresarial, Modulo::Fiscal, Modulo::Patrimonio};
    int moduloAtual = Modulo::Patrimonio;
    bool ehCloud = false;
    bool ehExecutorJobs = false;
    bool ehUsoInterno = false;

    bool PossuiModulo(int m) const { return modulos.contains(m); }
    int PegarModuloAtual() const { return moduloAtual; }
    bool EhCloud() const { return ehCloud; }
    bool EhExecutorJobs() const { return ehExecutorJobs; }
    bool EhUsoInterno() const { return ehUsoInterno; }
};

class Sessao {
public:
    static Sessao& atual();
    // Back to a fresh session (tests, log-out). Does not own the connection or the services.
    void reiniciar();

    Connection* conexao() const { return m_conexao; }
    void setConexao(Connection* c) { m_conexao = c; }
    Connection& nDMConexao() const;  // throws when there is no connection

    const Usuario& usuario() const { return m_usuario; }
    void setUsuario(const Usuario& u) { m_usuario = u; }

    // External variables such as gCodigoEmpresaAtiva, gCodigoEmpresa, gCodigoEstab: text, names without case.
    QString ExternalVar(const QString& nome) const { return m_vars.value(nome.toUpper()); }
    void SetExternalVar(const QString& nome, const QString& valor) { m_vars.insert(nome.toUpper(), valor); }
    int ExternalVarInt(const QString& nome) const;  // non-numeric is 0
    int codigoEmpresaAtiva() const { return ExternalVarInt(QStringLiteral("gCodigoEmpresaAtiva")); }
    int codigoEmpresa() const { return ExternalVarInt(QStringLiteral("gCodigoEmpresa")); }
    int codigoEstab() const { return ExternalVarInt(QStringLiteral("gCodigoEstab")); }

    Personalizacao& nDMPersonalizacao() { return m_personalizacao; }

    // Connection-wide SQL parameters that open data sets read by name (":CODIGOBEM").
    void SetParametroSQL(const QString& nome, const QVariant& valor) { m_parametrosSQL.insert(nome.toUpper(), valor); }
    QVariant ParametroSQL(const QString& nome) const { return m_parametrosSQL.value(nome.toUpper()); }
    bool TemParametroSQL(const QString& nome) const { return m_parametrosSQL.contains(nome.toUpper()); }

    Dialogs& dialogs() const;  // throws when none is bound
    void setDialogs(Dialogs* d) { m_dialogs = d; }
    Progress& progress() const;  // a silent one when none is bound
    void setProgress(Progress* p) { m_progress = p; }

private:
    Connection* m_conexao = nullptr;
    Usuario m_usuario;
    QHash<QString, QString> m_vars;
    Personalizacao m_personalizacao;
    QHash<QString, QVariant> m_parametrosSQL;
    Dialogs* m_dialogs = nullptr;
    Progress* m_progress = nullptr;
};
