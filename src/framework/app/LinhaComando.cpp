/*
 * Turns an argument list into the exit code of one command. executar parses the options of the
 * whole command table at once, picks the command by the first positional argument and calls its
 * function with a Contexto, which opens the database and logs in only when asked. Commands write
 * to two text streams and return a code; exceptions become codes in executar. The current Sessao
 * carries connection, user, company, dialogs and progress between the steps, so each is set before
 * the work that reads it. registrarComandosPadrao must run before executar for the built-in
 * commands to be found.
 */
#include "app/LinhaComando.h"

#include "app/Importacao.h"
#include "db/ErrosBanco.h"

#include "app/Environment.h"
#include "app/Inicio.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "fields/Dicionario.h"
#include "fields/Definicao.h"
#include "menu/Menu.h"
#include "process/ChecagemParametros.h"
#include "process/DMPower.h"
#include "process/Dialogos.h"
#include "registry/Pacotes.h"
#include "registry/Registry.h"
#include "report/Relatorio.h"
#include "session/Usuarios.h"

#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace LinhaComando {

namespace {

// A refused log-in: an exit of the command line, not of the work.
class ErroEntrada : public nException {
public:
    using nException::nException;
};

// The list is a function-local static, so it is built on first use and registrar may be called
// during static initialisation, whatever the order of the source files.
QList<Comando>& tabela() {
    static QList<Comando> t;
    return t;
}

QCommandLineOption opcaoDb() {
    return {QStringLiteral("db"), QStringLiteral("Banco de dados (sqlite:CAMINHO ou postgresql://usuario@servidor:porta/banco)."),
            QStringLiteral("url")};
}
QCommandLineOption opcaoUsuario() {
    return {QStringLiteral("user"), QStringLiteral("Usuário; a senha vem de RUK_PASSWORD ou do terminal."), QStringLiteral("nome")};
}
QCommandLineOption opcaoPacote() {
    return {QStringLiteral("pacote"), QStringLiteral("Carrega também esta biblioteca de classes."), QStringLiteral("arquivo")};
}
QCommandLineOption opcaoVerbose() {
    return {QStringLiteral("verbose"), QStringLiteral("Mostra sob cada erro do banco de dados o texto do próprio servidor.")};
}
}  // namespace

QCommandLineOption opcaoSaida() {
    return {QStringLiteral("saida"),
            QStringLiteral("Grava o resultado de um relatório ou consulta: ARQUIVO.pdf, ARQUIVO.csv ou - (CSV na saída padrão)."),
            QStringLiteral("arquivo")};
}

namespace {
QList<QCommandLineOption> opcoesGlobais() { return {opcaoDb(), opcaoUsuario(), opcaoPacote(), opcaoVerbose()}; }

// The parser is flat: an option belongs to the whole program, and one command's options parse
// under another too. Options whose list of names is already present are left out, so several
// commands can declare the same one; the first declaration supplies the description and the value
// name.
QList<QCommandLineOption> todasOpcoes() {
    QList<QCommandLineOption> out = opcoesGlobais();
    for (const Comando& c : tabela())
        for (const QCommandLineOption& o : c.opcoes)
            if (std::none_of(out.begin(), out.end(), [&](const QCommandLineOption& x) { return x.names() == o.names(); }))
                out << o;
    return out;
}

// ---------------------------------------------------------------- commands

int convert(Contexto& ctx) {
    // Opens the connection itself instead of through ctx.conexao(), because Inicio::abrirBanco
    // throws away the conversion result whose counts are printed below. The connection is not put
    // in the session and no log-in is asked for.
    auto conn = Connection::open(ctx.parser.isSet(QStringLiteral("db")) ? ctx.parser.value(QStringLiteral("db")) : Ambiente::urlBancoPadrao());
    const ConversaoResultado r = Conversao::converter(*conn);
    ctx.out << QStringLiteral("Banco de dados %1 convertido: versão %2 do esquema (%3 tabelas criadas, %4 colunas adicionadas).\n")
                   .arg(conn->url().display())
                   .arg(r.versao)
                   .arg(r.tabelasCriadas)
                   .arg(r.colunasAdicionadas);
    if (r.tabelasReconstruidas)
        ctx.out << QStringLiteral("%1 tabelas reconstruídas na forma declarada.\n").arg(r.tabelasReconstruidas);
    for (const QString& a : r.avisos)
        ctx.err << a << '\n';
    return Ok;
}

int classes(Contexto& ctx) {
    // The log-in is optional here. Without --user this command does not open the database, and the
    // menu is built from whatever modules the session already holds.
    if (ctx.parser.isSet(QStringLiteral("user")))
        ctx.entrar(true);
    MenuModelo menu;
    menu.construir(Sessao::atual().nDMPersonalizacao().modulos);
    QMap<QString, QStringList> caminhos;  // class name (upper) -> menu paths
    // Several actions may lead to one class, hence a list of paths for each name. An action
    // without a class name of its own gets the one derived from its action name. Keys are upper
    // case on both sides, so the spelling in the menu need not match the registration.
    for (const auto& a : menu.acoes())
        if (a->criarMenu && a->index >= 0)
            caminhos[(a->nomeClasse.isEmpty() ? Menu::nomeClasseDaAcao(a->name) : a->nomeClasse).toUpper()] << a->menuPath();
    for (const QString& c : nClassesRegistradas()) {
        const QStringList p = caminhos.value(c.toUpper());
        ctx.out << c;
        if (!p.isEmpty())
            ctx.out << '\t' << p.join(QStringLiteral("; "));
        ctx.out << '\n';
    }
    for (const QString& e : menu.erros())
        ctx.err << e << '\n';
    return Ok;
}

// Callers use the result as a truth value (`if (const int r = ...) return r;`), so Ok has to stay
// 0. Text, numbers too large for an int, 0 and negatives are all refused: 0 is kept to mean "no
// establishment". The output is written even on failure and must not be used then.
int inteiroDaOpcao(Contexto& ctx, const QString& nome, int* out) {
    bool ok = false;
    *out = ctx.parser.value(nome).toInt(&ok);
    if (!ok || *out <= 0) {
        ctx.err << QStringLiteral("Valor inválido para --%1: %2\n").arg(nome, ctx.parser.value(nome));
        return ErroUso;
    }
    return Ok;
}

// A single company or establishment item given on the command line must agree with its option.
int conferirComOpcao(Contexto& ctx, const TnkxPowerParam& params, const QString& alias, const QString& opcao, int valor,
                     const QStringList& dados) {
    const TnkxParamItem* item = params.FindParam(alias);
    // Only an item typed on the command line is compared. One left out is not in `dados`, and
    // PreencherEmpresaSessao deals with it later.
    if (!item || !dados.contains(item->alias().toUpper()))
        return Ok;
    const ChecagemParametros::TipoParametro t = ChecagemParametros::TipoDoItem(*item);
    qint64 n = 0;
    // With --empresa 3, pCodigoEmpresa=3 passes and pCodigoEmpresa=5 is a usage error. A multiple
    // selection is not compared, as it has no single code to hold against the option.
    if (!(t.empresa || t.estab) || t.multiplo || !nConversao::paraInt64(item->AsString(), &n) || n == valor)
        return Ok;  // what is not a code is the parameter check's to refuse
    ctx.err << QStringLiteral("O parâmetro %1 (%2) não confere com --%3 %4.\n").arg(item->alias()).arg(n).arg(opcao).arg(valor);
    return ErroUso;
}

// A report's or query's result: to the file --saida names (PDF by the framework's layout, CSV as the
// grids export it), to standard output for "-", or a line saying how to keep it.
int gravarResultado(Contexto& ctx, TnDMPowerParam& processo, const QString& saida) {
    const QList<TnClientDataSet*> resultado = DataSetsResultado(processo);
    // A process without result data sets is normal when nothing was asked for, but an explicit
    // --saida that cannot be honoured is reported, although the process itself has already run.
    if (resultado.isEmpty()) {
        if (saida.isEmpty())
            return Ok;
        ctx.err << QStringLiteral("O processo %1 não tem resultado para gravar em --saida.\n").arg(processo.ClasseParams());
        return ErroUso;
    }
    const TnRelatorio relatorio = TnRelatorio::DoProcesso(processo);
    if (saida.isEmpty()) {
        ctx.out << QStringLiteral("Resultado: %1 linhas; use --saida ARQUIVO.pdf|.csv para gravá-lo.\n").arg(relatorio.linhas());
        return Ok;
    }
    if (saida == QLatin1String("-")) {
        ctx.out << relatorio.Csv();
        return Ok;
    }
    QString erro;
    // executarProcesso has let through only names ending in .pdf or .csv, so whatever is not a PDF
    // here is a CSV. A new format needs a change in both places.
    const bool pdf = saida.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!(pdf ? Impressao::GravarPdf(relatorio, saida, &erro) : relatorio.GravarCsv(saida, &erro))) {
        ctx.err << erro << '\n';
        return ErroProcesso;
    }
    ctx.out << QStringLiteral("Resultado: %1 linhas gravadas em %2\n").arg(relatorio.linhas()).arg(saida);
    return Ok;
}

}  // namespace

// Checks run from cheap to costly: class name and option syntax first, then the database and the
// log-in, then the company, the rights, the parameters and the output name, and only then
// Processar. A mistake on the command line therefore ends the run before the process does its
// work. Ok is returned only if the process ends without error and its result, if asked for, was
// written.
int executarProcesso(Contexto& ctx, const QString& classe, const QStringList& valores) {
    if (!nClasseRegistrada(classe)) {
        ctx.err << QStringLiteral("Classe não registrada: %1\n").arg(classe);
        return ErroUso;
    }
    if (!ctx.parser.isSet(QStringLiteral("empresa"))) {
        ctx.err << QStringLiteral("Informe a empresa com --empresa N.\n");
        return ErroUso;
    }
    int empresa = 0, estab = 0;
    if (const int r = inteiroDaOpcao(ctx, QStringLiteral("empresa"), &empresa))
        return r;
    if (ctx.parser.isSet(QStringLiteral("estab")))
        if (const int r = inteiroDaOpcao(ctx, QStringLiteral("estab"), &estab))
            return r;

    Connection& conn = ctx.conexao();
    ctx.entrar(true);
    // The look-up follows entrar, so a refused log-in ends the run before any company is read.
    if (!Inicio::empresaExiste(conn, empresa, estab)) {
        ctx.err << (estab ? QStringLiteral("Estabelecimento %1 da empresa %2 não cadastrado.\n").arg(estab).arg(empresa)
                          : QStringLiteral("Empresa %1 não cadastrada.\n").arg(empresa));
        return ErroUso;
    }
    Sessao& sessao = Sessao::atual();
    // Set before CriarDMNovo, so that the process already sees the job-runner mode and the active
    // company while it is being created.
    sessao.nDMPersonalizacao().ehExecutorJobs = true;
    Inicio::definirEmpresa(sessao, empresa, estab);

    // The program's action list, which the rights look-ups read.
    MenuModelo menu;
    menu.construir(sessao.nDMPersonalizacao().modulos);
    // The session-wide list points into the local `menu`. `limpar` is declared after `menu` and so
    // is destroyed before it, which clears the pointer on every way out, early returns and
    // exceptions included. `dm` comes later still, so the process is destroyed while the list is
    // in place.
    SetActionListPrincipal(&menu.acoes());
    struct Limpar {
        ~Limpar() { SetActionListPrincipal(nullptr); }
    } limpar;

    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    // A registered class may be something other than a process, a register for instance; the cast
    // then gives null and `dm` still frees the object.
    auto* processo = qobject_cast<TnDMPowerParam*>(dm.get());
    if (!processo) {
        ctx.err << QStringLiteral("A classe %1 não é um processo.\n").arg(classe);
        return ErroUso;
    }
    // The rights of the class as its screen would need them, menu action or not.
    Direitos::VerificarDireitoDaClasse(*processo, processo->AcaoDoDireito(), processo->nkxPowerParam()->caption);
    // Installed before the parameters are typed, because the events fired by Digitar and Sair may
    // already open a dialog or report progress.
    DialogosExecutorJobs dialogos;
    dialogos.SetMsgTreeLista(processo->GetMsgTreeLista());
    ProgressoExecutorJobs progresso;
    sessao.setDialogs(&dialogos);
    sessao.setProgress(&progresso);

    TnkxPowerParam& params = *processo->nkxPowerParam();
    QStringList dados;
    for (const QString& par : valores) {
        // Splits at the first '=', so the value may hold more of them: "pTexto=A=B" sets pTexto to
        // "A=B". "pTexto=" is accepted and types an empty value, while "=5" (position 0) and
        // "pTexto" (position -1) are refused.
        const qsizetype eq = par.indexOf(u'=');
        if (eq <= 0) {
            ctx.err << QStringLiteral("Parâmetro sem ALIAS=VALOR: %1\n").arg(par);
            return ErroUso;
        }
        TnkxParamItem* item = params.FindParam(par.left(eq).trimmed());
        if (!item) {
            ctx.err << QStringLiteral("O processo %1 não tem o parâmetro %2.\n").arg(classe, par.left(eq).trimmed());
            return ErroUso;
        }
        // As the screen does: typed, then left, so that the process's events run.
        item->Digitar(par.mid(eq + 1));
        item->Sair();
        // The item's own alias is noted, not the text typed, in upper case as conferirComOpcao
        // looks it up. Parameters are applied in command-line order, so the events of one run
        // before the next is typed.
        dados << item->alias().toUpper();
    }
    // One run is for the company of --empresa: the item that stands for it may repeat it, never name
    // another (the session, its caches and locks are that company's).
    if (const int r = conferirComOpcao(ctx, params, QStringLiteral("pCodigoEmpresa"), QStringLiteral("empresa"), empresa, dados))
        return r;
    // Without --estab there is nothing to compare with, and an establishment given as a parameter
    // is left alone.
    if (estab > 0)
        if (const int r = conferirComOpcao(ctx, params, QStringLiteral("pCodigoEstab"), QStringLiteral("estab"), estab, dados))
            return r;
    // The session's company and establishment, as a screen fills them when it opens.
    processo->PreencherEmpresaSessao(dados);

    const QString saida = ctx.parser.isSet(QStringLiteral("saida")) ? ctx.parser.value(QStringLiteral("saida")) : QString();
    const bool saidaPadrao = saida == QLatin1String("-");
    // Judged before Processar, so a mistyped extension is refused before the process changes
    // anything, not after a long run.
    if (!saida.isEmpty() && !saidaPadrao && !saida.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        && !saida.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        ctx.err << QStringLiteral("Use em --saida um arquivo .pdf ou .csv, ou - para a saída padrão.\n");
        return ErroUso;
    }
    processo->Processar();
    // With the result on standard output, the messages go to the error stream.
    (saidaPadrao ? ctx.err : ctx.out) << processo->TextoMensagens();
    ctx.out.flush();
    ctx.err.flush();
    sessao.setDialogs(nullptr);
    sessao.setProgress(nullptr);
    // The messages are already out at this point; a process that ended in error gets no result
    // file.
    if (processo->TemErro())
        return ErroProcesso;
    return gravarResultado(ctx, *processo, saida);
}

namespace {

// What a parameter takes, in words a person writing a `run` line needs.
QString tipoDoParametro(const TnkxParamItem& item) {
    // The control type decides when it is specific; otherwise the dictionary name is searched, and
    // the order of the tests matters. CODIGOMES is described as a month because MES is tested
    // before CODIGO, and a CODIGO item with multiple selection is described as a selection, not as
    // a single code.
    const QString dic = item.dicionario.toUpper();
    switch (item.controle) {
    case TnkxControle::Data: return QStringLiteral("data dd/mm/aaaa");
    case TnkxControle::MesAno: return QStringLiteral("mês mm/aaaa");
    case TnkxControle::Valor: return QStringLiteral("valor");
    case TnkxControle::Inteiro: return QStringLiteral("inteiro");
    case TnkxControle::SimNao: return QStringLiteral("S/N");
    case TnkxControle::CheckList:
    case TnkxControle::CheckListHorizontal: return QStringLiteral("lista de valores separados por ;");
    case TnkxControle::ArquivoSalvar: return QStringLiteral("arquivo");
    case TnkxControle::Diretorio: return QStringLiteral("pasta");
    default: break;
    }
    if (dic.contains(QLatin1String("DATA")))
        return QStringLiteral("data dd/mm/aaaa");
    if (dic.contains(QLatin1String("MES")) || dic.contains(QLatin1String("COMPET")))
        return QStringLiteral("mês mm/aaaa");
    if (item.selecaoMultipla)
        return QStringLiteral("seleção (1;3;5-9)");
    if (dic.startsWith(QLatin1String("CODIGO")))
        return QStringLiteral("código");
    return QStringLiteral("texto");
}

int params(Contexto& ctx) {
    if (ctx.argumentos.size() != 1) {
        ctx.err << QStringLiteral("Uso: nRuk params CLASSE\n");
        return ErroUso;
    }
    const QString classe = ctx.argumentos.first();
    if (!nClasseRegistrada(classe)) {
        ctx.err << QStringLiteral("Classe não registrada: %1\n").arg(classe);
        return ErroUso;
    }
    // Called for its effect: it opens the database and places the connection in the session before
    // the process is created. No log-in is asked for, since only the description of the parameters
    // is printed.
    ctx.conexao();
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    auto* processo = qobject_cast<TnDMPowerParam*>(dm.get());
    if (!processo) {
        ctx.err << QStringLiteral("A classe %1 não é um processo.\n").arg(classe);
        return ErroUso;
    }
    ctx.out << QStringLiteral("%1 - %2\n").arg(nNomeClasseRegistrada(classe), processo->nkxPowerParam()->caption);
    ctx.out << QStringLiteral("alias\ttítulo\ttipo\tpadrão\tvalores\n");
    for (TnkxParamItem* item : processo->nkxPowerParam()->ItensOrdenados()) {
        if (item->Oculto())
            continue;
        QStringList valores;
        // A file item's list is its dialog's filter, not values.
        const bool arquivo = item->controle == TnkxControle::ArquivoSalvar || item->controle == TnkxControle::Diretorio;
        // The value is printed before its name, because the value is what goes into ALIAS=VALOR.
        // The dictionary text "Sim=1;Não=0" is turned round in the same way and comes out as
        // "1=Sim; 0=Não".
        if (!arquivo)
            for (const auto& [nome, valor] : item->ListaNomeValor())
                valores << QStringLiteral("%1=%2").arg(valor, nome);
        // Without a list of its own the item takes its dictionary entry's (Sim=1;Não=0).
        if (!arquivo && valores.isEmpty() && !item->dicionario.isEmpty())
            if (const auto entrada = TnDicionario::Entrada(item->dicionario); entrada && entrada->TemNomesValores())
                for (const QString& par : entrada->nomesValores.split(u';', Qt::SkipEmptyParts))
                    valores << par.section(u'=', 1).trimmed() + u'=' + par.section(u'=', 0, 0).trimmed();
        ctx.out << QStringLiteral("%1\t%2\t%3%4\t%5\t%6\n")
                       .arg(item->alias(), item->Rotulo(), tipoDoParametro(*item), item->requerido ? QStringLiteral(", obrigatório") : QString(),
                            item->padrao.trimmed(), valores.join(QStringLiteral("; ")));
    }
    return Ok;
}

int run(Contexto& ctx) {
    if (ctx.argumentos.isEmpty()) {
        ctx.err << QStringLiteral("Uso: nRuk run CLASSE --empresa N [--estab N] [--param ALIAS=VALOR]...\n");
        return ErroUso;
    }
    return executarProcesso(ctx, ctx.argumentos.first(), ctx.parser.values(QStringLiteral("param")));
}

int user(Contexto& ctx) {
    if (ctx.argumentos.size() != 2 || ctx.argumentos.first() != QLatin1String("add")) {
        ctx.err << QStringLiteral("Uso: nRuk user add NOME (a senha vem do terminal ou da entrada padrão)\n");
        return ErroUso;
    }
    Connection& conn = ctx.conexao();
    // While USUARIO is empty nobody could log in, so the first user is added without a log-in and
    // becomes administrator even without --administrador. From the second user on, an
    // administrator has to log in.
    const bool primeiro = Inicio::precisaAdministrador(conn);
    if (!primeiro) {
        ctx.entrar(true);
        if (!Sessao::atual().usuario().administrador) {
            ctx.err << QStringLiteral("Somente um administrador pode cadastrar usuários.\n");
            return ErroUso;
        }
    }
    // With piped input each password takes one line. If --user is given and RUK_PASSWORD is empty,
    // entrar has already consumed the first line and the new user's password is the second. The
    // confirmation is asked only at a terminal, where typing is not shown.
    const QString senha = lerSenha(QStringLiteral("Senha: "), ctx.err);
    if (entradaEhTerminal() && lerSenha(QStringLiteral("Confirme a senha: "), ctx.err) != senha) {
        ctx.err << QStringLiteral("As senhas não conferem.\n");
        return ErroUso;
    }
    const bool admin = primeiro || ctx.parser.isSet(QStringLiteral("administrador"));
    // Calls Usuarios::criar directly, because Inicio::criarAdministrador refuses once any user
    // exists.
    const Usuario u = Usuarios::criar(conn, Inicio::proximoCodigoUsuario(conn), ctx.argumentos.at(1), senha, admin);
    ctx.out << QStringLiteral("Usuário %1 cadastrado com o código %2%3.\n")
                   .arg(u.nome)
                   .arg(u.codigo)
                   .arg(admin ? QStringLiteral(" (administrador)") : QString());
    return Ok;
}

int importar(Contexto& ctx) {
    if (ctx.argumentos.size() != 1 || !ctx.parser.isSet(QStringLiteral("file"))) {
        ctx.err << QStringLiteral("Uso: nRuk import CLASSE --file LINHAS.csv [--codificacao windows-1252]\n");
        return ErroUso;
    }
    ctx.entrar(true);
    // The register's rights, as its screen would need them.
    if (nClasseRegistrada(ctx.argumentos.first())) {
        // This instance serves only the rights check and is gone at the end of the block;
        // ExecutarImportacao creates its own from the name. An unregistered class skips the block
        // and is refused there with an nException.
        std::unique_ptr<TnDM> cadastro(CriarDMNovo(ctx.argumentos.first()));
        Direitos::VerificarDireitoDaClasse(*cadastro);
    }
    // The callback writes each progress line to the output and flushes it at once, so a person or
    // program reading the stream can follow a long import.
    ProgressoExecutorJobs progresso(true, [&](const QString& linha) {
        ctx.out << linha << '\n';
        ctx.out.flush();
    });
    Sessao::atual().setProgress(&progresso);
    // Declared after `progresso` and so destroyed before it: the session lets go of the pointer
    // while the object still exists, also when ExecutarImportacao throws.
    struct Soltar {
        ~Soltar() { Sessao::atual().setProgress(nullptr); }
    } soltar;
    // Without --codificacao the parser gives an empty string, which selects the default encoding.
    // A result above 0 means that the whole file was rolled back, not just the refused rows.
    const int recusadas = ExecutarImportacao(ctx.conexao(), ctx.argumentos.first(), ctx.parser.value(QStringLiteral("file")), ctx.err,
                                             ctx.parser.value(QStringLiteral("codificacao")));
    if (recusadas > 0) {
        ctx.err << QStringLiteral("Nenhuma linha foi gravada: %1 linha(s) recusada(s).\n").arg(recusadas);
        return ErroProcesso;
    }
    ctx.out << QStringLiteral("Importação concluída.\n");
    return Ok;
}

}  // namespace

// ---------------------------------------------------------------- context

Contexto::Contexto(QCommandLineParser& p, QStringList args, QTextStream& o, QTextStream& e)
    : parser(p), argumentos(std::move(args)), out(o), err(e) {}

// The order matters: the session holds a plain pointer to the connection, so it is reset before
// the connection is destroyed.
Contexto::~Contexto() {
    Sessao::atual().reiniciar();
    m_conn.reset();
}

Connection& Contexto::conexao() {
    // Opened and converted on the first call; later calls return the same connection. Without --db
    // the value is empty and abrirBanco takes the default database.
    if (!m_conn) {
        m_conn = Inicio::abrirBanco(parser.value(QStringLiteral("db")));
        Sessao::atual().setConexao(m_conn.get());
    }
    return *m_conn;
}

void Contexto::entrar(bool obrigatorio) {
    Connection& conn = conexao();
    if (!parser.isSet(QStringLiteral("user"))) {
        // A database without users lets the command go on with nobody logged in, even when the
        // log-in is mandatory. With `obrigatorio` false, a missing --user is accepted in any case.
        if (obrigatorio && !Inicio::precisaAdministrador(conn))
            throw ErroEntrada(QStringLiteral("Informe o usuário com --user."));
        return;
    }
    // The environment comes first, so jobs can run unattended; an unset or empty variable falls
    // back to reading a line.
    QString senha = qEnvironmentVariable("RUK_PASSWORD");
    if (senha.isEmpty())
        senha = lerSenha(QStringLiteral("Senha de %1: ").arg(parser.value(QStringLiteral("user"))), err);
    try {
        Usuarios::entrar(Sessao::atual(), conn, parser.value(QStringLiteral("user")), senha);
    } catch (const EDatabaseError&) {
        // Passed on unchanged, so that a database fault is not reported as a refused log-in. Other
        // nExceptions become ErroEntrada, which executar answers with ErroUso instead of
        // ErroProcesso.
        throw;
    } catch (const nException& e) {
        throw ErroEntrada(e.message());
    }
}

// ---------------------------------------------------------------- table

void registrar(Comando comando) {
    // A name already present is replaced in its place, so a program can redefine a standard
    // command without changing the order of the help, and registering twice adds no duplicate.
    for (Comando& c : tabela())
        if (c.nome == comando.nome) {
            c = std::move(comando);
            return;
        }
    tabela().append(std::move(comando));
}

// The name must match exactly, case included. The pointer refers to the element inside the table,
// so it should not be kept across a call to registrar.
const Comando* encontrar(const QString& nome) {
    for (const Comando& c : tabela())
        if (c.nome == nome)
            return &c;
    return nullptr;
}

QStringList nomes() {
    QStringList out;
    for (const Comando& c : tabela())
        out << c.nome;
    return out;
}

void registrarComandosPadrao() {
    // `check` and `convert` share one function, so `check` also converts the database. The order
    // of these calls is the order shown in the help.
    registrar({QStringLiteral("check"), QStringLiteral("converte e verifica o banco de dados"), {}, convert});
    registrar({QStringLiteral("convert"), QStringLiteral("converte o banco de dados para o esquema atual"), {}, convert});
    registrar({QStringLiteral("classes"), QStringLiteral("lista as classes registradas e os seus caminhos de menu"), {}, classes});
    registrar({QStringLiteral("run"),
               QStringLiteral("CLASSE --empresa N [--estab N] [--param ALIAS=VALOR]...: executa um processo sem janela"),
               {QCommandLineOption(QStringLiteral("empresa"), QStringLiteral("Empresa ativa."), QStringLiteral("N")),
                QCommandLineOption(QStringLiteral("estab"), QStringLiteral("Estabelecimento ativo."), QStringLiteral("N")),
                QCommandLineOption(QStringLiteral("param"), QStringLiteral("Valor de um parâmetro do processo."), QStringLiteral("ALIAS=VALOR")),
                opcaoSaida()},
               run});
    registrar({QStringLiteral("params"),
               QStringLiteral("CLASSE: lista os parâmetros de um processo (alias, título, tipo, padrão, valores)"),
               {},
               params});
    registrar(
        {QStringLiteral("import"),
         QStringLiteral("CLASSE --file LINHAS.csv [--codificacao windows-1252]: grava as linhas num cadastro como na tela (modo de importação), "
                        "todas ou nenhuma"),
         {QCommandLineOption(QStringLiteral("file"), QStringLiteral("Arquivo CSV com as linhas."), QStringLiteral("ARQUIVO")),
          QCommandLineOption(QStringLiteral("codificacao"),
                             QStringLiteral("Codificação do arquivo: utf-8 (padrão) ou windows-1252 (planilhas)."), QStringLiteral("NOME"))},
         importar});
    registrar({QStringLiteral("user"),
               QStringLiteral("add NOME: cadastra um usuário (a senha vem do terminal ou da entrada padrão)"),
               {QCommandLineOption(QStringLiteral("administrador"), QStringLiteral("O usuário novo é administrador."))},
               user});
}

// Finds the command without a full parse. In "nRuk --db sqlite:x run C", --db takes a value, so
// "sqlite:x" is skipped and "run" is returned; in "--db=sqlite:x" the value is in the same
// argument and nothing is skipped. The scan starts at 1 because args[0] is the program.
QString comandoDosArgumentos(const QStringList& args) {
    QStringList comValor;
    for (const QCommandLineOption& o : todasOpcoes())
        if (!o.valueName().isEmpty())
            comValor << o.names();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // After "--" nothing is an option any more, so the next argument is the command whatever
        // it looks like; value() gives an empty string when there is none.
        if (a == QLatin1String("--"))
            return args.value(i + 1);
        if (a.startsWith(u'-')) {
            const QString nome = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
            if (!nome.contains(u'=') && comValor.contains(nome))
                ++i;  // its value
            continue;
        }
        return a;
    }
    return {};
}

int executar(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Controle Patrimonial. Sem comando, abre o programa.\n\nComandos:\n") + [] {
        QString t;
        for (const Comando& c : tabela())
            t += QStringLiteral("  %1 %2\n").arg(c.nome, c.ajuda);
        return t;
    }());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(todasOpcoes());
    parser.addPositionalArgument(QStringLiteral("comando"), nomes().join(QStringLiteral(", ")));
    // parse() reports errors by its result, whereas process() would print and end the application
    // itself. That is why help and version are answered by hand below, through the caller's
    // streams.
    if (!parser.parse(args)) {
        err << parser.errorText() << '\n';
        return ErroUso;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return Ok;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QStringLiteral("nRuk %1\n").arg(Ambiente::versao());
        return Ok;
    }
    setMostrarDetalheErros(parser.isSet(QStringLiteral("verbose")));
    QStringList posicionais = parser.positionalArguments();
    // takeFirst removes the command name, so the command's `argumentos` hold only what follows it.
    // With no positional argument at all, `check` runs.
    const QString nome = posicionais.isEmpty() ? QStringLiteral("check") : posicionais.takeFirst();
    const Comando* comando = encontrar(nome);
    if (!comando) {
        err << QStringLiteral("Comando desconhecido: %1\n").arg(nome);
        return ErroUso;
    }

    // The deliverables stay loaded for the whole run; the loader unloads them after the context ends.
    CarregadorPacotes pacotes;
    for (const QString& aviso : pacotes.carregar())
        err << aviso << '\n';
    QStringList extras;
    // Made absolute, so a relative name counts from the current directory and not from wherever
    // the library loader would search.
    for (const QString& p : parser.values(QStringLiteral("pacote")))
        extras << QFileInfo(p).absoluteFilePath();
    for (const QString& aviso : pacotes.carregar(extras))
        err << aviso << '\n';

    try {
        // The context lives inside the try block, so by the time a handler below prints, the
        // session has been reset and the connection closed.
        Contexto ctx(parser, posicionais, out, err);
        const int r = comando->executar(ctx);
        out.flush();
        return r;
    } catch (const EAbort&) {
        // An abort ends the command without text of its own; only the exit code tells.
        return ErroProcesso;
    } catch (const ErroEntrada& e) {
        // This handler must stay above the one for nException, its base class. The first match
        // wins, and a refused log-in would otherwise return ErroProcesso.
        err << e.message() << '\n';
        return ErroUso;
    } catch (const nException& e) {
        err << e.message() << '\n';
        return ErroProcesso;
    }
}

bool entradaEhTerminal() {
#ifdef Q_OS_UNIX
    // Only Unix can answer yes. Elsewhere lerSenha shows no prompt and reads a plain line, and
    // `user add` asks for no confirmation.
    return isatty(STDIN_FILENO) != 0;
#else
    return false;
#endif
}

QString lerSenha(const QString& prompt, QTextStream& err) {
    std::string linha;
#ifdef Q_OS_UNIX
    if (entradaEhTerminal()) {
        // The prompt goes to the error stream, which keeps standard output clean for a CSV written
        // with `--saida -`. It is flushed because the read that follows waits for the person.
        err << prompt;
        err.flush();
        termios antes{};
        tcgetattr(STDIN_FILENO, &antes);
        termios semEco = antes;
        // Only echo is switched off and line editing goes on working. The saved settings are put
        // back right after the read, and the line break is written by hand because the Enter key
        // was not echoed either.
        semEco.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &semEco);
        std::getline(std::cin, linha);
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        err << '\n';
        err.flush();
        return QString::fromStdString(linha);
    }
#endif
    Q_UNUSED(prompt);
    std::getline(std::cin, linha);
    // getline removes only '\n', so a line ending in CR LF would leave a '\r' in the password and
    // the log-in would fail. At end of input the result is an empty string.
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return QString::fromStdString(linha);
}

}  // namespace LinhaComando
