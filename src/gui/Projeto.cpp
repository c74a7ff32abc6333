/*
 * Starts the program and holds the dialogs shown before the main window. ExecutarProjeto loads the
 * packages, opens the database, fills the session, asks for the log-in or the first administrator
 * and then the company, and only then makes the menu window and enters the event loop. The dialogs
 * work on the connection passed to them and close with Accepted only when their step is done;
 * leaving one of them ends the program with 0. The session refers to objects local to
 * ExecutarProjeto, so their order of declaration decides a correct shutdown.
 */
#include "gui/Projeto.h"

#include "gui/Formularios.h"

#include "app/Environment.h"
#include "app/Inicio.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "forms/FrmResultado.h"
#include "gui/FrmMain.h"
#include "gui/QtDialogs.h"
#include "gui/QtProgress.h"
#include "gui/Teclado.h"
#include "gui/grid/TelaFormResultado.h"
#include "registry/Pacotes.h"
#include "session/Usuarios.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplashScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Only the cancel side is connected here. Each dialog connects accepted itself, since two of them
// must first check the input and may stay open. The object names are the same whatever the caption
// says.
QDialogButtonBox* botoes(QDialog* dlg, const QString& ok) {
    auto* b = new QDialogButtonBox(dlg);
    b->addButton(ok, QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    b->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    QObject::connect(b, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return b;
}

// Stays empty until a dialog writes an error into it.
QLabel* rotuloMensagem(QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(QStringLiteral("lbMensagem"));
    l->setStyleSheet(QStringLiteral("color: #b00020"));
    l->setWordWrap(true);
    return l;
}

// The title is centred in the picture less its lowest 60 pixels, so in the upper 200 of 260, which
// leaves the bottom free for the version and the progress messages. The version ends 12 pixels
// from the right edge and 8 from the bottom.
QPixmap imagemSplash(const QString& titulo) {
    QPixmap p(520, 260);
    p.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter g(&p);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(22);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, titulo);
    f.setPointSize(10);
    f.setBold(false);
    g.setFont(f);
    g.drawText(p.rect().adjusted(0, 0, -12, -8), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("versão ") + Ambiente::versao());
    return p;
}

// --db of the program's command line.
QString urlDosArgumentos() {
    // Accepts "--db X" as well as "--db=X", and the first one found wins. Index 0 is the program
    // itself, and mid(5) cuts off the five characters of "--db=". A "--db" at the very end has no
    // value and is passed over, so the result is empty, as it is without the option.
    const QStringList a = QCoreApplication::arguments();
    for (qsizetype i = 1; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--db") && i + 1 < a.size())
            return a.at(i + 1);
        if (a.at(i).startsWith(QLatin1String("--db=")))
            return a.at(i).mid(5);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- log-in

TnDlgLogin::TnDlgLogin(Connection& conn, const QString& usuario, QWidget* parent) : QDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("TnDlgLogin"));
    setWindowTitle(QStringLiteral("Entrar"));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nome = new QLineEdit(usuario, this);
    m_nome->setObjectName(QStringLiteral("edNome"));
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("edSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário:"), m_nome);
    form->addRow(QStringLiteral("Senha:"), m_senha);
    l->addLayout(form);
    m_mensagem = rotuloMensagem(this);
    l->addWidget(m_mensagem);
    auto* b = botoes(this, QStringLiteral("Entrar"));
    connect(b, &QDialogButtonBox::accepted, this, &TnDlgLogin::entrar);
    l->addWidget(b);
    auto* enter = new TnEnterAvanca(this);
    // The password field is left out, so Enter there keeps QDialog's usual handling and presses
    // the default button.
    enter->instalar(m_nome);
    // With the name already filled in, the password is what remains to type.
    if (!usuario.isEmpty())
        m_senha->setFocus();
    resize(360, sizeHint().height());
}

// The dialog closes only when the log-in did not throw. After an error it stays open with the
// message, keeps the name and empties the password for another try.
void TnDlgLogin::entrar() {
    try {
        Usuarios::entrar(Sessao::atual(), m_conn, m_nome->text(), m_senha->text());
        accept();
    } catch (const nException& e) {
        m_mensagem->setText(e.message());
        m_senha->clear();
        m_senha->setFocus();
    }
}

// ---------------------------------------------------------------- first start

TnDlgPrimeiroAcesso::TnDlgPrimeiroAcesso(Connection& conn, QWidget* parent) : QDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("TnDlgPrimeiroAcesso"));
    setWindowTitle(QStringLiteral("Primeiro acesso"));
    auto* l = new QVBoxLayout(this);
    auto* texto = new QLabel(QStringLiteral("Nenhum usuário cadastrado. Informe o nome e a senha do administrador."), this);
    texto->setWordWrap(true);
    l->addWidget(texto);
    auto* form = new QFormLayout;
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(QStringLiteral("edNome"));
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("edSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    m_confirmacao = new QLineEdit(this);
    m_confirmacao->setObjectName(QStringLiteral("edConfirmacao"));
    m_confirmacao->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Administrador:"), m_nome);
    form->addRow(QStringLiteral("Senha:"), m_senha);
    form->addRow(QStringLiteral("Confirme a senha:"), m_confirmacao);
    l->addLayout(form);
    m_mensagem = rotuloMensagem(this);
    l->addWidget(m_mensagem);
    auto* b = botoes(this, QStringLiteral("Cadastrar"));
    connect(b, &QDialogButtonBox::accepted, this, &TnDlgPrimeiroAcesso::cadastrar);
    l->addWidget(b);
    auto* enter = new TnEnterAvanca(this);
    enter->instalar(m_nome);
    enter->instalar(m_senha);
    resize(420, sizeHint().height());
}

// Creates the administrator and logs in at once, so the caller finds the session filled just as
// after TnDlgLogin. The log-in uses the name from the returned record and not the typed text. On
// an error the fields keep their contents, so the user can correct a single one.
void TnDlgPrimeiroAcesso::cadastrar() {
    try {
        const Usuario u = Inicio::criarAdministrador(m_conn, m_nome->text(), m_senha->text(), m_confirmacao->text());
        Usuarios::entrar(Sessao::atual(), m_conn, u.nome, m_senha->text());
        accept();
    } catch (const nException& e) {
        m_mensagem->setText(e.message());
    }
}

// ---------------------------------------------------------------- company

TnDlgEmpresa::TnDlgEmpresa(Connection& conn, QWidget* parent) : QDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("TnDlgEmpresa"));
    setWindowTitle(QStringLiteral("Empresa e estabelecimento"));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_empresa = new QComboBox(this);
    m_empresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_estab = new QComboBox(this);
    m_estab->setObjectName(QStringLiteral("cbEstab"));
    form->addRow(QStringLiteral("Empresa:"), m_empresa);
    form->addRow(QStringLiteral("Estabelecimento:"), m_estab);
    l->addLayout(form);
    // The text shows code and name, while the item's data holds the code alone, which is what
    // empresa() reads back.
    const auto empresas = Inicio::empresas(conn);
    for (const auto& e : empresas)
        m_empresa->addItem(QStringLiteral("%1 - %2").arg(e.codigo).arg(e.nome), e.codigo);
    // With no company the dialog can still be accepted: the combos are disabled and both codes
    // come out as 0.
    if (empresas.isEmpty()) {
        auto* aviso = new QLabel(QStringLiteral("Nenhuma empresa cadastrada. Continue sem empresa e cadastre-a pelo menu."), this);
        aviso->setObjectName(QStringLiteral("lbSemEmpresa"));
        aviso->setWordWrap(true);
        l->addWidget(aviso);
        m_empresa->setEnabled(false);
        m_estab->setEnabled(false);
    }
    // Connected after the companies are added, so filling the list does not query the
    // establishments; the direct call then loads those of the first company.
    connect(m_empresa, &QComboBox::currentIndexChanged, this, &TnDlgEmpresa::carregarEstabs);
    carregarEstabs();
    auto* b = botoes(this, QStringLiteral("Continuar"));
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    l->addWidget(b);
    // Preselects the session's company. At index 2 the change signal loads that company's
    // establishments; at index 0 nothing changes and the list loaded above is already right.
    // findData gives -1 when the code is not in the list, and the first company then stays
    // selected.
    const int atual = m_empresa->findData(Sessao::atual().codigoEmpresa());
    if (atual >= 0)
        m_empresa->setCurrentIndex(atual);
    resize(460, sizeHint().height());
}

// Clearing first keeps establishments of the previous company from staying in the list. Without a
// company it stops there, so estab() gives 0.
void TnDlgEmpresa::carregarEstabs() {
    m_estab->clear();
    if (empresa() <= 0)
        return;
    for (const auto& e : Inicio::estabs(m_conn, empresa()))
        m_estab->addItem(QStringLiteral("%1 - %2").arg(e.codigo).arg(e.nome), e.codigo);
}

// An empty combo has no current data, and toInt() turns that into 0, which stands for "none".
int TnDlgEmpresa::empresa() const { return m_empresa->currentData().toInt(); }
int TnDlgEmpresa::estab() const { return m_estab->currentData().toInt(); }

// ---------------------------------------------------------------- start-up

int ExecutarProjeto(const QString& titulo, const QString& splashClass, const QString& menuClass, TnFrmMain** menuVar, const QString& loginClass,
                    const OpcoesProjeto& opcoes) {
    // Set before the first widget is made, so that widgets and conversions using the default
    // locale get Brazilian formats.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setApplicationDisplayName(titulo);

    const auto splash = Formularios::criarSplash(splashClass, imagemSplash(titulo));
    splash->show();
    // The event loop does not run yet, so without processEvents the splash would not repaint
    // between the long steps.
    const auto etapa = [&splash](const QString& t) {
        splash->showMessage(t, Qt::AlignLeft | Qt::AlignBottom, Qt::white);
        QApplication::processEvents();
    };

    // The deliverables go first: their tables and after-conversion hooks join the conversion.
    etapa(QStringLiteral("Carregando pacotes..."));
    CarregadorPacotes pacotes;
    QStringList avisos = pacotes.carregar();
    QStringList extras;
    // Relative paths are resolved against the current directory before they reach the loader.
    for (const QString& p : opcoes.pacotesExtras)
        extras << QFileInfo(p).absoluteFilePath();
    avisos += pacotes.carregar(extras);

    etapa(QStringLiteral("Convertendo o banco de dados..."));
    // Declared before the dialogs, the progress object, `fim` and the window. Locals are destroyed
    // in reverse order, so the connection outlives whatever uses it through the session.
    std::unique_ptr<Connection> conn;
    try {
        // The caller's option comes before the command line; if neither is given, the URL passed
        // on is empty.
        const QString url = !opcoes.urlBanco.isEmpty() ? opcoes.urlBanco : urlDosArgumentos();
        conn = Inicio::abrirBanco(url);
    } catch (const nException& e) {
        // Closed first, as a splash normally stays on top and could cover the message.
        splash->close();
        QMessageBox::critical(nullptr, titulo, QStringLiteral("Não foi possível abrir o banco de dados.\n") + e.message());
        return 1;
    }
    Sessao& sessao = Sessao::atual();
    // Must come before the setters below, so that they fill a session that starts afresh.
    sessao.reiniciar();
    sessao.setConexao(conn.get());
    QtDialogs dialogos;
    QtProgress progresso;
    sessao.setDialogs(&dialogos);
    sessao.setProgress(&progresso);
    // Query result forms are windows only in the desktop program; elsewhere their runs write messages.
    TnFrmResultado::SetExibidor(&TnTelaFormResultado::exibirModal);
    // Its destructor runs on each return after this point, including a cancelled dialog. It clears
    // the session while the connection, the dialogs and the progress object it points to still
    // exist.
    struct Fim {
        ~Fim() {
            TnFrmResultado::SetExibidor({});
            Sessao::atual().reiniciar();
        }
    } fim;
    // Out of the way before the first dialog opens.
    splash->close();

    if (Inicio::precisaAdministrador(*conn)) {
        TnDlgPrimeiroAcesso dlg(*conn);
        if (dlg.exec() != QDialog::Accepted)
            return 0;
    } else {
        TnDlgLogin dlg(*conn, opcoes.usuario);
        // The class name given by the project becomes the dialog's object name and does not choose
        // another dialog.
        if (!loginClass.isEmpty())
            dlg.setObjectName(loginClass);
        if (dlg.exec() != QDialog::Accepted)
            return 0;
    }
    {
        TnDlgEmpresa dlg(*conn);
        if (dlg.exec() != QDialog::Accepted)
            return 0;
        // Has to come before the window, whose status bar shows the session's company and
        // establishment.
        Inicio::definirEmpresa(sessao, dlg.empresa(), dlg.estab());
    }

    // Declared after `fim`, so at the end the window and its screens are destroyed first, while
    // the session still has its connection.
    const auto janela = Formularios::criarMenu(menuClass, titulo);
    TnFrmMain& main = *janela;
    // Set before the menus are built, so the window's hooks can already use the variable.
    if (menuVar)
        *menuVar = &main;
    // Called here and not in the window's constructor, because construirMenu calls virtual hooks,
    // and during a base constructor the overrides of a program's menu class would not run.
    main.construirMenu(sessao.nDMPersonalizacao().modulos);
    main.atualizarStatus();
    // Message dialogs had no parent until now; from here on they belong to the main window.
    dialogos.setParent(&main);
    for (const QString& a : avisos)
        main.statusBar()->showMessage(a, 10000);
    main.show();
    const int r = QApplication::exec();
    // Cleared before the return destroys the window, so the variable is not left pointing at a
    // deleted object.
    if (menuVar)
        *menuVar = nullptr;
    return r;
}
