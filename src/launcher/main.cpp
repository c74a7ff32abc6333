// nRuk: the program. For now the command-line face: version and database check.
#include "app/Environment.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "registry/Pacotes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nRuk"));
    QCoreApplication::setApplicationVersion(Ambiente::versao());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Controle Patrimonial"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Banco de dados (sqlite:CAMINHO ou postgresql://usuario@servidor:porta/banco)."),
                                QStringLiteral("url"), Ambiente::urlBancoPadrao());
    parser.addOption(dbOption);
    parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("check: converte e verifica o banco de dados."));
    parser.process(app);

    QTextStream out(stdout), err(stderr);
    // The deliverables stay loaded for the whole run; the loader unloads them on the way out.
    CarregadorPacotes pacotes;
    for (const QString& aviso : pacotes.carregar())
        err << aviso << '\n';
    const QStringList args = parser.positionalArguments();
    const QString comando = args.value(0, QStringLiteral("check"));
    try {
        if (comando == QLatin1String("check")) {
            auto conn = Connection::open(parser.value(dbOption));
            const ConversaoResultado r = Conversao::converter(*conn);
            out << QStringLiteral("Banco de dados %1 convertido: versão %2 do esquema (%3 tabelas criadas, %4 colunas adicionadas).\n")
                       .arg(conn->url().display())
                       .arg(r.versao)
                       .arg(r.tabelasCriadas)
                       .arg(r.colunasAdicionadas);
            return 0;
        }
        err << QStringLiteral("Comando desconhecido: %1\n").arg(comando);
        return 2;
    } catch (const nException& e) {
        err << e.message() << '\n';
        return 1;
    }
}
