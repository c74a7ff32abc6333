/*
 * Adds three commands to the command table: one lists the registered jobs, one runs a job by name,
 * and one loads the demonstration company. A handler receives the context, writes its results to
 * out and usage errors to err, and returns the exit code. Both job commands read the jobs through
 * the context's connection, and run-job hands the class it finds to executarProcesso.
 */
#include "launcher/app/ComandosPrograma.h"

#include "app/LinhaComando.h"
#include "base/JobCadastro.h"
#include "db/Connection.h"
#include "launcher/app/Demo.h"

#include <optional>

namespace LinhaComando {

namespace {

// A job without a schedule shows a dash, so that column is not left blank between the tabs.
int jobs(Contexto& ctx) {
    for (const JobCadastro& j : JobsCadastrados(ctx.conexao()))
        ctx.out << QStringLiteral("%1\t%2\t%3\t%4\n").arg(j.nome, j.classe, j.agenda.isEmpty() ? QStringLiteral("-") : j.agenda, j.descricao);
    return Ok;
}

// Takes exactly one name; a missing name and an unknown job both end in ErroUso, before a process
// is started.
int runJob(Contexto& ctx) {
    if (ctx.argumentos.size() != 1) {
        ctx.err << QStringLiteral("Uso: nRuk run-job NOME --empresa N [--estab N] [--param ALIAS=VALOR]...\n");
        return ErroUso;
    }
    const std::optional<JobCadastro> job = JobCadastrado(ctx.conexao(), ctx.argumentos.first());
    if (!job) {
        ctx.err << QStringLiteral("Job não cadastrado: %1\n").arg(ctx.argumentos.first());
        return ErroUso;
    }
    // The job's stored values first; what the command line says wins.
    return executarProcesso(ctx, job->classe, job->parametros() + ctx.parser.values(QStringLiteral("param")));
}

// With --se-vazio, one company in EMPRESA is enough to leave the database alone. Finding the demo
// already loaded also returns Ok, so a script can repeat the command.
int demo(Contexto& ctx) {
    Connection& conn = ctx.conexao();
    if (ctx.parser.isSet(QStringLiteral("se-vazio")) && conn.PegarTemRegistro(QStringLiteral("EMPRESA"), {}, {})) {
        ctx.out << QStringLiteral("O banco já tem empresas; a empresa de demonstração não foi carregada.\n");
        return Ok;
    }
    ctx.entrar(true);
    if (CarregarEmpresaDemo(conn))
        ctx.out << QStringLiteral("Empresa de demonstração carregada.\n");
    else
        ctx.out << QStringLiteral("A empresa de demonstração já está carregada; nada foi acrescentado.\n");
    return Ok;
}

}  // namespace

void registrarComandosPrograma() {
    registrar({QStringLiteral("demo"),
               QStringLiteral("carrega a empresa de demonstração (rodar de novo não duplica nada)"),
               {QCommandLineOption(QStringLiteral("se-vazio"), QStringLiteral("Só quando o banco ainda não tem empresas."))},
               demo});
    const QList<QCommandLineOption> opcoesRun = {
        QCommandLineOption(QStringLiteral("empresa"), QStringLiteral("Empresa ativa."), QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("estab"), QStringLiteral("Estabelecimento ativo."), QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("param"), QStringLiteral("Valor de um parâmetro do processo."), QStringLiteral("ALIAS=VALOR")),
        opcaoSaida()};
    registrar({QStringLiteral("jobs"), QStringLiteral("lista os jobs cadastrados"), {}, jobs});
    registrar({QStringLiteral("run-job"), QStringLiteral("NOME --empresa N [--estab N] [--param ALIAS=VALOR]...: executa um job cadastrado"),
               opcoesRun, runJob});
}

}  // namespace LinhaComando
