// nRuk: the program. With a command it is the job runner (no display needed); without one it opens
// the desktop program. The choice is made before any application object exists.
#include "app/Environment.h"
#include "app/LinhaComando.h"
#include "gui/FrmMain.h"
#include "gui/Projeto.h"
#include "launcher/app/ComandosPrograma.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

QStringList argumentos(int argc, char** argv) {
    QStringList a;
    for (int i = 0; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    return a;
}

// Judges by the environment alone and opens no connection. QT_QPA_PLATFORM counts as a display
// too, since a platform chosen there, such as offscreen, needs neither of the other two variables.
bool temTela() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// Takes both spellings, the value as the next argument or after an equals sign, and returns the
// first match. For --saida=a.pdf, mid(8) leaves a.pdf. An option that is absent, or stands last
// with nothing after it, gives an empty string.
QString valorDe(const QStringList& args, const QString& opcao) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == opcao && i + 1 < args.size())
            return args.at(i + 1);
        if (args.at(i).startsWith(opcao + u'='))
            return args.at(i).mid(opcao.size() + 1);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    LinhaComando::registrarComandosPadrao();
    LinhaComando::registrarComandosPrograma();
    // Copied before an application object exists, because Qt's constructors take the options they
    // know out of argc and argv.
    const QStringList args = argumentos(argc, argv);
    const bool ajuda = args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))
                       || args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    if (!LinhaComando::comandoDosArgumentos(args).isEmpty() || ajuda) {
        // A PDF is painted with fonts, which need the GUI application; without a display it paints offscreen.
        std::unique_ptr<QCoreApplication> app;
        if (valorDe(args, QStringLiteral("--saida")).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            // Qt picks its platform plugin while the application object is constructed, so the
            // variable has to be set before that.
            if (!temTela())
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication::setApplicationName(QStringLiteral("nRuk"));
        QCoreApplication::setApplicationVersion(Ambiente::versao());
        QTextStream out(stdout), err(stderr);
        return LinhaComando::executar(args, out, err);
    }

    // Checked first because QApplication ends the process when it cannot reach a display; here the
    // user gets an explanation and an exit code.
    if (!temTela()) {
        QTextStream err(stderr);
        err << QStringLiteral(
                   "Não há tela disponível (DISPLAY vazio). Para abrir o programa sem monitor, use o servidor X virtual:\n"
                   "  xvfb-run -a %1 [--db URL]\n"
                   "Sem janela, use um comando: %1 --help\n")
                   .arg(args.value(0, QStringLiteral("nRuk")));
        return LinhaComando::ErroUso;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nRuk"));
    QCoreApplication::setApplicationVersion(Ambiente::versao());
    OpcoesProjeto opcoes;
    opcoes.urlBanco = valorDe(args, QStringLiteral("--db"));
    opcoes.usuario = valorDe(args, QStringLiteral("--user"));
    // Each occurrence adds the argument after it. Stopping one short of the end keeps i + 1 in
    // range, so a trailing --pacote adds nothing.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--pacote"))
            opcoes.pacotesExtras << args.at(i + 1);
    TnFrmMain* menu = nullptr;
    // Both class names must match the strings under which nRukSSplash.cpp and nRukSMenu.cpp
    // register their factories.
    return ExecutarProjeto(QStringLiteral("RUK - Zelmor"), QStringLiteral("TnRukSSplash"), QStringLiteral("TnRukSMenu"), &menu, QString(),
                           opcoes);
}
