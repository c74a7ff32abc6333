#pragma once
// The job runner's registrations: a named job runs a process class with stored parameter values on
// a schedule the job runner reads. The module inserts or updates its default jobs after every
// conversion of the database.
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

struct JobCadastro {
    QString nome;
    QString classe;
    QString descricao;
    QString parametrosTexto;  // one ALIAS=VALOR per line
    QString agenda;  // the schedule text the job runner reads; empty: run on request
    int modulo = 0;
    QStringList parametros() const { return parametrosTexto.split(u'\n', Qt::SkipEmptyParts); }
};

QList<JobCadastro> JobsCadastrados(Connection& conn);
std::optional<JobCadastro> JobCadastrado(Connection& conn, const QString& nome);

class TnInserirOuAtualizarJobCadastroPadrao {
public:
    // The module's default jobs: inserted when missing; an existing one keeps the parameters and the
    // schedule its users gave it.
    static void Executar(Connection& conn);
    static QList<JobCadastro> JobsPadrao();
};
