#pragma once
// The program's command-line face: sub-commands in a table that other folders extend
// (registrar), the global options (--db, --user, --pacote) and the commands any process needs. Headless:
// runs under QCoreApplication with no display.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class Connection;

namespace LinhaComando {

// Exit codes: 0 done, 1 the work reported an error, 2 the command line or the log-in was refused.
constexpr int Ok = 0;
constexpr int ErroProcesso = 1;
constexpr int ErroUso = 2;

class Contexto {
public:
    Contexto(QCommandLineParser& parser, QStringList argumentos, QTextStream& out, QTextStream& err);
    ~Contexto();  // the session back to a fresh one, then the connection closes

    QCommandLineParser& parser;
    QStringList argumentos;  // the positional arguments after the command's name
    QTextStream& out;
    QTextStream& err;

    // The database of --db (or the default), opened and converted once, bound to the session.
    Connection& conexao();
    // Logs in the user of --user, the password from RUK_PASSWORD or the terminal. Without --user:
    // refused when `obrigatorio` and the database has users; otherwise the session has no user.
    void entrar(bool obrigatorio);

private:
    std::unique_ptr<Connection> m_conn;
};

struct Comando {
    QString nome;
    QString ajuda;  // one line for --help
    QList<QCommandLineOption> opcoes;
    std::function<int(Contexto&)> executar;
};

// Adds or replaces the command of that name.
void registrar(Comando comando);
const Comando* encontrar(const QString& nome);
QStringList nomes();
// check, classes, convert, run, params, import, user: what the framework alone can do. The program
// adds its own commands (demo, jobs) above the subsystems.
void registrarComandosPadrao();

// --saida, for a command that runs a process with a result.
QCommandLineOption opcaoSaida();
// Runs a process by name with ALIAS=VALOR items under --empresa/--estab, as `run` does; the result
// goes where --saida says.
int executarProcesso(Contexto& ctx, const QString& classe, const QStringList& valores);

// The command named by the arguments (the first positional one; argv[0] excluded), empty when none.
// Read before any application object exists, to choose between the GUI and the job runner.
QString comandoDosArgumentos(const QStringList& args);

// Parses, loads the deliverables (and each --pacote library), runs the command and gives its exit code.
int executar(const QStringList& args, QTextStream& out, QTextStream& err);

// A password from the terminal without echo, or a line of standard input when it is not a terminal.
QString lerSenha(const QString& prompt, QTextStream& err);
bool entradaEhTerminal();

}  // namespace LinhaComando
