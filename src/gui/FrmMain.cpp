/*
 * Turns the menu model into the window's menu bar, runs the actions the user clicks and shows the
 * opened screens in tabs. A click goes from the QAction through executar and the virtual
 * actShowForm to the action's Execute; the opening hook set in montarMenus leads to abrir and
 * abrirClasse, which make the module, its screen and a tab. m_acoes and m_menus index what
 * preencher created, and the methods that enable or hide items look them up there, so
 * construirMenu must run first. The window installs itself in program-wide hooks, which the
 * destructor takes back before the screens and the model go.
 */
#include "gui/FrmMain.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEvent>

#include "app/Inicio.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "dm/DMClientDataSet.h"
#include "gui/Telas.h"
#include "registry/Registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TnFrmMain::TnFrmMain(const QString& titulo, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TnFrmMain"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Controle Patrimonial") : titulo);
    m_barra = addToolBar(QStringLiteral("Principal"));
    m_barra->setObjectName(QStringLiteral("tbPrincipal"));
    m_barra->setMovable(false);
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("abas"));
    m_abas->setTabsClosable(true);
    m_abas->setDocumentMode(true);
    connect(m_abas, &QTabWidget::tabCloseRequested, this, [this](int i) {
        // removeTab takes the page out of the tabs but does not delete it, so the widget is
        // fetched while the index still points at it and deleted here.
        QWidget* w = m_abas->widget(i);
        m_abas->removeTab(i);
        delete w;
    });
    setCentralWidget(m_abas);
    const char* nomes[] = {"stUsuario", "stEmpresa", "stEstab", "stBanco"};
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QString::fromLatin1(nomes[i]));
        // The last panel alone gets stretch 1, so the database text takes the width the other
        // three leave over.
        statusBar()->addWidget(m_status[i], i == 3 ? 1 : 0);
    }
    // The status bar is a separate widget, so its size changes reach the window through
    // eventFilter.
    statusBar()->installEventFilter(this);
    // Fits a 1366×768 screen with the task bar.
    resize(1280, 700);
    // Must follow the loop above, as it writes into the four labels.
    atualizarStatus();
}

// The hooks capture this window, so they are cleared first; the action list is withdrawn only if
// it is still this window's own. The pages are deleted in the body because m_modelo is destroyed
// after the body but before QMainWindow deletes its remaining children. Deleting a page also
// removes its tab, so the loop ends.
TnFrmMain::~TnFrmMain() {
    Menu::SetAbrirAcao({});
    Menu::SetAoMudarMenu({});
    if (ActionListPrincipal() == &m_modelo.acoes())
        SetActionListPrincipal(nullptr);
    // Screens go first: their modules may still reach the menu's actions.
    while (m_abas->count() > 0)
        delete m_abas->widget(0);
}

QString TnFrmMain::tituloVisivel(const QString& grupo) { return Menu::nivel(grupo).titulo; }

// The two hooks come after the menus, so an override can already find its items with acao() and
// menu().
void TnFrmMain::construirMenu(const ModuleSet& modulos, const QStringList& classes) {
    montarMenus(modulos, classes);
    CriarBtnToolBar();
    ConfigurarVisualMenu();
}

// Can run on a window that already has menus, so it first drops what the last run made. The menus
// are collected before clear(), which empties the bar without deleting them; direct children are
// enough, as nested menus belong to their parent menu. The QActions from preencher belong to the
// window and need their own loop. deleteLater waits for the event loop, so an item whose click led
// here is not destroyed while its signal is still running.
void TnFrmMain::montarMenus(const ModuleSet& modulos, const QStringList& classes) {
    const QList<QMenu*> antigos = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    for (QMenu* m : antigos)
        m->deleteLater();
    for (QAction* a : std::as_const(m_acoes))
        a->deleteLater();
    // Emptied before the rebuild, so acao() and menu() cannot return an item that is about to be
    // deleted.
    m_acoes.clear();
    m_menus.clear();
    m_modelo.construir(modulos, classes);
    SetActionListPrincipal(&m_modelo.acoes());
    Menu::SetAbrirAcao([this](TnAction& a) { abrir(a); });
    // A new entry (a saved query) rebuilds the menus only; the tool bar stays as it is.
    Menu::SetAoMudarMenu([this, modulos, classes] {
        // The rebuilt items start enabled and visible, so ConfigurarVisualMenu has to set their
        // state again.
        montarMenus(modulos, classes);
        ConfigurarVisualMenu();
    });
    // First, so that Sair is reachable however many menus follow.
    QMenu* sistema = menuBar()->addMenu(QStringLiteral("Sistema"));
    sistema->setObjectName(QStringLiteral("mnuSistema"));
    QAction* sair = sistema->addAction(QStringLiteral("Sair"), this, &QWidget::close);
    sair->setObjectName(QStringLiteral("actSair"));
    sair->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    preencher(nullptr, m_modelo.raiz(), {});
}

// Adds the children of `no` to destino, or to the menu bar when destino is null, and calls itself
// for each group with the longer path. A group "Bem" under "Cadastros" gets the path
// "Cadastros\Bem", the object name "mnuCadastros\Bem" and an entry in m_menus under that path's
// key. A separator is drawn before its item, and only inside a submenu.
void TnFrmMain::preencher(QMenu* destino, const MenuNo& no, const QString& caminho) {
    // The model is merged and ordered; the top level is the menu bar.
    for (const auto& filho : no.filhos) {
        const MenuNo* f = filho.get();
        if (f->separador && destino)
            destino->addSeparator();
        if (f->ehGrupo()) {
            const QString c = caminho.isEmpty() ? f->titulo : caminho + u'\\' + f->titulo;
            QMenu* sub = destino ? destino->addMenu(f->titulo) : menuBar()->addMenu(f->titulo);
            sub->setObjectName(QStringLiteral("mnu") + c);
            m_menus.insert(Menu::chaveCaminho(c), sub);
            preencher(sub, *f, c);
            continue;
        }
        // The item's click handler keeps this raw pointer, so the model's action has to exist for
        // as long as the item can be clicked.
        TnAction* a = f->acao;
        auto* qa = new QAction(f->titulo, this);
        qa->setObjectName(a->name);
        qa->setToolTip(a->hint);
        qa->setStatusTip(a->hint);
        if (!a->shortcut().isEmpty())
            qa->setShortcut(QKeySequence(a->shortcut()));
        connect(qa, &QAction::triggered, this, [this, a] { executar(*a); });
        if (destino)
            destino->addAction(qa);
        else
            menuBar()->addAction(qa);
        // Stored in upper case, so that acao() finds the name however the caller writes it.
        m_acoes.insert(a->name.toUpper(), qa);
    }
}

QAction* TnFrmMain::acao(const QString& nomeAcao) const { return m_acoes.value(nomeAcao.toUpper()); }
QMenu* TnFrmMain::menu(const QString& caminho) const { return m_menus.value(Menu::chaveCaminho(caminho)); }

void TnFrmMain::actShowForm(TnAction& sender) { sender.Execute(); }

// closeEvent comes here, for Sair as well as for the window's own close button; an override that
// ignores the event keeps the window open.
void TnFrmMain::FormClose(QCloseEvent* evento) { evento->accept(); }

// It only watches: the event still goes on to the base, so the status bar handles its resize as
// usual.
bool TnFrmMain::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == statusBar() && evento->type() == QEvent::Resize)
        nStatusBarResize();
    return QMainWindow::eventFilter(objeto, evento);
}

// Ends the errors of a clicked action here: EAbort is dropped without a message, another
// nException is shown over the window. The call goes to the virtual actShowForm, so a program's
// own routing gets the same handling.
void TnFrmMain::executar(TnAction& acao) {
    try {
        actShowForm(acao);
    } catch (const EAbort&) {
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
    }
}

// An action with a non-zero type that has power information makes its module from that type;
// otherwise, and without an action, the class name decides.
TnDM* TnFrmMain::criar(const QString& nomeClasse, TnAction* acao, QObject* dono) {
    if (acao && acao->tipoAcao != 0 && PossuiActionPowerInfo(acao->tipoAcao))
        return CriarDMActionPower(acao->tipoAcao, acao, dono);
    return CriarDMNovo(nomeClasse, acao, dono);
}

// Errors are not caught here but left to the caller. A null acao is allowed: the casts then give
// null and the title comes from the screen.
QWidget* TnFrmMain::abrirClasse(const QString& nomeClasse, TnAction* acao) {
    TnDM* dm = criar(nomeClasse, acao, nullptr);
    QWidget* tela = Telas::criarTela(dm, m_abas);
    // A register-opening action opens its register on the row it was run from.
    auto* abrir = dynamic_cast<TnActionAbrir*>(acao);
    auto* cadastro = qobject_cast<TnDMClientDataSet*>(dm);
    // The row is looked for only in an open data set and with at least one field. Fields and
    // values are collected in the same order: the pairs A=1 and B=2 become "A;B" and the list (1,
    // 2).
    if (abrir && cadastro && abrir->tipo == TnActionAbrir::Tipo::Cadastro && !abrir->valoresAbertura.isEmpty()
        && cadastro->nClientDataSet().Active()) {
        QStringList campos;
        QVariantList valores;
        for (const auto& [campo, valor] : std::as_const(abrir->valoresAbertura)) {
            campos << campo;
            valores << valor;
        }
        cadastro->nClientDataSet().Locate(campos.join(u';'), valores);
    }
    const QString titulo = acao ? acao->captionLimpo() : (tela->windowTitle().isEmpty() ? nomeClasse : tela->windowTitle());
    m_abas->setCurrentIndex(m_abas->addTab(tela, titulo));
    return tela;
}

// An action without a class of its own opens the one its name holds: "actTnRukDMRUKBEM" gives
// TnRukDMRUKBEM.
QWidget* TnFrmMain::abrir(TnAction& acao) {
    return abrirClasse(acao.nomeClasse.isEmpty() ? Menu::nomeClasseDaAcao(acao.name) : acao.nomeClasse, &acao);
}

// The return keeps an action found in the model from opening its class a second time below. A name
// the model lacks still opens the class derived from it, with no action attached.
void TnFrmMain::actShowForm(const QString& nomeAcao) {
    if (TnAction* a = m_modelo.acoes().Find(nomeAcao)) {
        executar(*a);
        return;
    }
    try {
        abrirClasse(Menu::nomeClasseDaAcao(nomeAcao));
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
    }
}

// The dialog lives on the stack and is the parent of the button box, so both end with the call. An
// error while opening is shown and gives Rejected, the same as a cancel, so a caller needs to test
// only for Accepted.
int TnFrmMain::ShowFormModal(const QString& nomeClasse) {
    try {
        QDialog dlg(this);
        dlg.setObjectName(QStringLiteral("dlg") + nomeClasse);
        TnAction* a = m_modelo.acoes().Find(QStringLiteral("act") + nomeClasse);
        TnDM* dm = criar(nomeClasse, a, nullptr);
        auto* l = new QVBoxLayout(&dlg);
        QWidget* tela = Telas::criarTela(dm, &dlg);
        l->addWidget(tela);
        // OK confirms the screen (the caller may then act on what was saved); closing cancels.
        auto* botoes = new QDialogButtonBox(&dlg);
        botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        l->addWidget(botoes);
        dlg.setWindowTitle(a ? a->captionLimpo() : tela->windowTitle());
        // Each side is limited separately: a screen of 1500×600 opens at 1280×600.
        dlg.resize(tela->size().boundedTo(QSize(1280, 700)));
        return dlg.exec();
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
        return QDialog::Rejected;
    }
}

// The click looks the action up by name at that moment and holds no pointer to it, so the button
// still works after the menus are rebuilt.
QToolButton* TnFrmMain::CriarToolButtonMain(const QString& nomeClasse, const QString& caption, bool comTexto, const QString& hint) {
    auto* b = new QToolButton(m_barra);
    b->setObjectName(QStringLiteral("btn") + nomeClasse);
    b->setText(caption);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    // Without an image the caption is all a button has; comTexto keeps it beside the image.
    b->setToolButtonStyle(comTexto ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [this, nomeClasse] { actShowForm(QStringLiteral("act") + nomeClasse); });
    m_barra->addWidget(b);
    return b;
}

// Walks the model and not m_acoes, since class and caption are kept on the TnAction; actions
// without a menu item are skipped. '&' and outer blanks are taken from the wanted caption and case
// is ignored, so "&Bem " finds "bem".
QList<QAction*> TnFrmMain::acoesDe(const QString& nomeClasse, const QString& caption) const {
    QList<QAction*> out;
    for (const auto& a : const_cast<MenuModelo&>(m_modelo).acoes()) {
        const QString classe = a->nomeClasse.isEmpty() ? Menu::nomeClasseDaAcao(a->name) : a->nomeClasse;
        if (classe.compare(nomeClasse, Qt::CaseInsensitive) != 0)
            continue;
        if (!caption.isEmpty() && a->captionLimpo().compare(QString(caption).remove(u'&').trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (QAction* qa = acao(a->name))
            out << qa;
    }
    return out;
}

void TnFrmMain::EdEnabledAction(const QString& nomeClasse, const QString& caption, bool habilitado) {
    for (QAction* a : acoesDe(nomeClasse, caption))
        a->setEnabled(habilitado);
}

void TnFrmMain::EdVisibleAction(const QString& nomeClasse, const QString& caption, bool visivel) {
    for (QAction* a : acoesDe(nomeClasse, caption))
        a->setVisible(visivel);
}

// Compares the last part of each path, so "01 Cadastros" loses its number and then matches a
// top-level "Cadastros" as well as one nested in another menu. menuAction() is the entry that
// opens the submenu, so disabling it closes off the whole branch.
void TnFrmMain::EdEnabledMenu(const QString& caption, bool habilitado) {
    const QString c = Menu::nivel(caption).titulo;
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it)
        if (it.key().section(u'\\', -1).compare(c, Qt::CaseInsensitive) == 0)
            it.value()->menuAction()->setEnabled(habilitado);
}

// The texts start as "none" and are replaced when the session's codes are found in the lists, so a
// missing connection, a code of 0 or a failed query still leaves a readable bar. If the second
// query fails, the company already found stays.
void TnFrmMain::atualizarStatus() {
    Sessao& s = Sessao::atual();
    Connection* conn = s.conexao();
    QString empresa = QStringLiteral("Empresa: nenhuma"), estab = QStringLiteral("Estabelecimento: nenhum");
    if (conn && s.codigoEmpresa() > 0) {
        try {
            for (const auto& e : Inicio::empresas(*conn))
                if (e.codigo == s.codigoEmpresa())
                    empresa = QStringLiteral("Empresa: %1 - %2").arg(e.codigo).arg(e.nome);
            for (const auto& e : Inicio::estabs(*conn, s.codigoEmpresa()))
                if (e.codigo == s.codigoEstab())
                    estab = QStringLiteral("Estabelecimento: %1 - %2").arg(e.codigo).arg(e.nome);
        } catch (const nException&) {
        }
    }
    m_status[0]->setText(QStringLiteral("Usuário: %1").arg(s.usuario().nome.isEmpty() ? QStringLiteral("-") : s.usuario().nome));
    m_status[1]->setText(empresa);
    m_status[2]->setText(estab);
    m_status[3]->setText(QStringLiteral("Banco: %1").arg(conn ? conn->url().display() : QStringLiteral("-")));
}

QString TnFrmMain::textoStatus() const {
    QStringList t;
    for (QLabel* l : m_status)
        t << l->text();
    return t.join(QStringLiteral(" | "));
}
