/*
 * Builds the desktop program around a test and works it with synthetic mouse and key events. A
 * global environment loads the packages once for the run; SetUp then prepares session, demo data,
 * login and company before it creates the window, because the menus are built from the session's
 * modules. The helpers find a screen in the current tab, act on its widgets and process pending
 * events so that the next read sees the outcome. A modal lookup is answered from a timer, and
 * result forms go to a display hook that returns without waiting for a person.
 */
#include "desktop/DesktopFixture.h"

#include "app/Inicio.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "forms/FrmResultado.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/Formularios.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/TelaFormResultado.h"
#include "registry/Pacotes.h"
#include "session/Usuarios.h"
#include "launcher/app/Demo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// The deliverables stay loaded for the whole run, as in the program: their tables join every conversion.
class Pacotes : public ::testing::Environment {
public:
    void SetUp() override {
        // Made here, not at static initialisation: the library folder is the program's, known once the application exists.
        m_carregador = std::make_unique<CarregadorPacotes>();
        const QStringList avisos = m_carregador->carregar();
        // A fatal failure in a global environment's SetUp keeps GoogleTest from running the tests,
        // so a single load warning stops the run here with its text.
        ASSERT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    }
    // Runs after the last test, when the fixtures have already destroyed their windows.
    void TearDown() override { m_carregador.reset(); }

private:
    std::unique_ptr<CarregadorPacotes> m_carregador;
};
// GoogleTest owns the environment and deletes it. The variable exists so that the registration
// runs at static initialisation, ahead of RUN_ALL_TESTS.
const auto* const pacotes = ::testing::AddGlobalTestEnvironment(new Pacotes);

QString pastaFotos() {
    const QString p = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("ruk-desktop"));
    // An existing folder counts as success for mkpath, so repeated calls do no harm.
    QDir().mkpath(p);
    return p;
}

// The QAction of a menu whose shown text (without accelerator marks) is `texto`.
QAction* acaoPorTexto(const QList<QAction*>& acoes, const QString& texto) {
    // The whole caption must match, with case ignored: "bem" finds "&Bem" but not "Cadastro Bem".
    // The first match in menu order wins, and `texto` itself must carry no accelerator mark.
    for (QAction* a : acoes)
        if (!a->isSeparator() && QString(a->text()).remove(u'&').trimmed().compare(texto, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}
}  // namespace

void DesktopTest::SetUp() {
    DbTest::SetUp();
    Sessao& s = Sessao::atual();
    // The session object is shared by the whole process, so what it held before is dropped ahead
    // of this test's connection and dialogs.
    s.reiniciar();
    s.setConexao(&db());
    s.setDialogs(&dialogos);
    ControleRuk().Limpar();
    CarregarEmpresaDemo(db());
    const Usuario adm = Inicio::criarAdministrador(db(), QStringLiteral("admin"), QStringLiteral("Senha#2026"), QStringLiteral("Senha#2026"));
    Usuarios::entrar(s, db(), adm.nome, QStringLiteral("Senha#2026"));
    // Company and login come before the window, whose menu and status bar are filled once below.
    Inicio::definirEmpresa(s, 1, 1);
    // The default handler, which a test may replace after SetUp. The captions are appended before
    // the picture is taken, so the first form is saved as "resultado1".
    aoExibirResultado = [this](TnTelaFormResultado& tela) {
        QStringList abas;
        for (int i = 0; i < tela.abas()->count(); ++i)
            abas << tela.abas()->tabText(i);
        resultados << abas;
        foto(QStringLiteral("resultado%1").arg(resultados.size()), &tela);
    };
    // The hook looks up aoExibirResultado at the time of the call, so a later replacement takes
    // effect. The screen lives on the stack and is gone when the hook returns Accepted; an empty
    // handler just shows it briefly.
    TnFrmResultado::SetExibidor([this](TnFrmResultado& form) {
        TnTelaFormResultado tela(form, m_janela.get());
        tela.resize(1280, 700);
        tela.show();
        QApplication::processEvents();
        if (aoExibirResultado)
            aoExibirResultado(tela);
        return int(QDialog::Accepted);
    });
    m_janela = Formularios::criarMenu(QStringLiteral("TnRukSMenu"), QStringLiteral("RUK - Zelmor"));
    m_janela->construirMenu(s.nDMPersonalizacao().modulos);
    m_janela->atualizarStatus();
    m_janela->resize(1280, 700);
    m_janela->show();
    // Clicks are aimed by widget geometry, so the tests start only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_janela.get()));
}

void DesktopTest::TearDown() {
    // The reverse of SetUp: the window goes while session and database still exist, the hook is
    // cleared because it captures this fixture, and the session drops its connection pointer
    // before the database is torn down.
    m_janela.reset();
    TnFrmResultado::SetExibidor({});
    ControleRuk().Limpar();
    Sessao::atual().reiniciar();
    DbTest::TearDown();
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on to its own checks.
void DesktopTest::clicarMenu(const QStringList& caminho) {
    ASSERT_FALSE(caminho.isEmpty());
    QMenuBar* barra = m_janela->menuBar();
    QAction* topo = acaoPorTexto(barra->actions(), caminho.front());
    ASSERT_NE(topo, nullptr) << "menu " << caminho.front().toStdString() << " não está na barra";
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(topo).center());
    QMenu* aberto = topo->menu();
    ASSERT_NE(aberto, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aberto));
    // For {"Cadastros", "Bem", "Cadastro Bem"} the first part was opened above, i = 1 opens the
    // "Bem" submenu and i = 2 clicks the final item.
    for (qsizetype i = 1; i < caminho.size(); ++i) {
        QAction* a = acaoPorTexto(aberto->actions(), caminho.at(i));
        ASSERT_NE(a, nullptr) << "item " << caminho.at(i).toStdString() << " não está no menu";
        ASSERT_TRUE(a->isEnabled()) << caminho.at(i).toStdString() << " desabilitado";
        if (i + 1 == caminho.size()) {
            QTest::mouseClick(aberto, Qt::LeftButton, {}, aberto->actionGeometry(a).center());
            break;
        }
        // A submenu opens when the pointer rests on its item, or at once with the Right key.
        QMenu* sub = a->menu();
        ASSERT_NE(sub, nullptr) << caminho.at(i).toStdString() << " não é um submenu";
        QTest::mouseMove(aberto, aberto->actionGeometry(a).center());
        // Hovering gets one second to open the submenu; after that the key is used, and the check
        // below grants one more second before it fails.
        if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000)) {
            aberto->setActiveAction(a);
            QTest::keyClick(aberto, Qt::Key_Right);
        }
        ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000)) << caminho.at(i).toStdString() << " não abriu";
        aberto = sub;
    }
    QApplication::processEvents();
}

// Goes past the menu bar, so the item needs no open menu, and its enabled state is not checked
// here.
void DesktopTest::acionar(const QString& nomeAcao) {
    QAction* a = m_janela->acao(nomeAcao);
    ASSERT_NE(a, nullptr) << nomeAcao.toStdString() << " não está no menu";
    a->trigger();
    QApplication::processEvents();
}

// Null while no tab is open; the screen finders below then return null too.
QWidget* DesktopTest::telaAtual() const { return m_janela->abas()->currentWidget(); }

void DesktopTest::foto(const QString& nome, QWidget* w) {
    QWidget* alvo = w ? w : m_janela.get();
    QApplication::processEvents();
    const QPixmap p = alvo->grab();
    EXPECT_FALSE(p.isNull());
    // Only set while a test is running, so pictures can't be taken outside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names contain slashes, which would read as folders: suite
    // "Relatorios/MenuAbreTela" becomes "Relatorios_MenuAbreTela".
    const QString arquivo = QString::fromLatin1(info->test_suite_name()).replace(u'/', u'_') + u'_'
                            + QString::fromLatin1(info->name()).replace(u'/', u'_') + u'_' + nome + QStringLiteral(".png");
    EXPECT_TRUE(p.save(QDir(pastaFotos()).filePath(arquivo)));
    // The optional second copy is named by `nome` alone, and its folder is not created here.
    const QString docs = qEnvironmentVariable("RUK_SALVAR_TELAS");
    if (!docs.isEmpty())
        p.save(QDir(docs).filePath(nome + QStringLiteral(".png")));
}

TnTelaPowerParam* DesktopTest::telaProcesso() const {
    QWidget* t = telaAtual();
    // The tab's own widget is tried first, then its descendants. Null means no tab or no such
    // screen, so callers must check.
    auto* tela = qobject_cast<TnTelaPowerParam*>(t);
    return tela ? tela : (t ? t->findChild<TnTelaPowerParam*>() : nullptr);
}

TnTelaCadastro* DesktopTest::telaCadastro() const {
    QWidget* t = telaAtual();
    auto* tela = qobject_cast<TnTelaCadastro*>(t);
    return tela ? tela : (t ? t->findChild<TnTelaCadastro*>() : nullptr);
}

// Depth-first search that appends to `caminho`. A menu's title is added before its items are
// searched and removed again when they hold no match, so a false result leaves the list as it was.
bool DesktopTest::caminhoDaAcao(const QList<QAction*>& acoes, const QString& nome, QStringList& caminho) {
    for (QAction* a : acoes) {
        const QString texto = QString(a->text()).remove(u'&').trimmed();
        if (a->objectName() == nome) {
            caminho << texto;
            return true;
        }
        if (QMenu* m = a->menu()) {
            caminho << texto;
            if (caminhoDaAcao(m->actions(), nome, caminho))
                return true;
            caminho.removeLast();
        }
    }
    return false;
}

bool DesktopTest::clicarBotao(TnTelaCadastro& tela, BotaoForm b) {
    QAction* a = tela.acao(b);
    if (!a || !a->isEnabled()) {
        ADD_FAILURE() << "botão " << int(b) << (a ? " desabilitado" : " inexistente");
        return false;
    }
    // The action may sit in one of several tool bars; widgetForAction gives null for those that
    // don't show it.
    for (QToolBar* barra : tela.findChildren<QToolBar*>())
        if (QWidget* w = barra->widgetForAction(a)) {
            QTest::mouseClick(w, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        }
    ADD_FAILURE() << "botão sem lugar na barra";
    return false;
}

bool DesktopTest::digitar(TnTelaCadastro& tela, const char* campo, const QString& texto) {
    QWidget* w = tela.controle(QString::fromLatin1(campo));
    if (!w || !w->isEnabled()) {
        ADD_FAILURE() << campo << (w ? " desabilitado" : " sem controle");
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton);
    // Selecting first makes the first key replace the old text. An empty `texto` sends no key, so
    // the old value stays.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->selectAll();
    QTest::keyClicks(w, texto);
    QApplication::processEvents();
    return true;
}

void DesktopTest::teclar(QWidget* w, const QString& texto) {
    for (const QChar ch : texto) {
        // ASCII goes out as a real key code. A letter such as "é" (code 233) is sent as text with
        // an unknown key instead.
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void DesktopTest::digitar(TnTelaPowerParam& tela, const QString& alias, const QString& texto) {
    TnEditorParametro* editor = tela.painel()->editor(alias);
    ASSERT_NE(editor, nullptr) << alias.toStdString();
    QWidget* c = editor->controle();
    // Combo boxes and date fields are tested first because they can hold a QLineEdit of their own,
    // which the last branch would otherwise pick up.
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->setFocus();
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        // Down from the first entry, as the keyboard moves through a closed list.
        QTest::keyClick(combo, Qt::Key_Home);
        // An entry at index 2 takes Home and two Downs. Down passes over disabled entries, which
        // the comparison afterwards would reveal.
        for (int k = 0; k < i; ++k)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), texto);
    } else if (auto* data = qobject_cast<QDateEdit*>(c)) {
        data->setFocus();
        // The empty date is the minimum, shown blank: a step up gives sections to type over.
        if (data->date() == data->minimumDate())
            QTest::keyClick(data, Qt::Key_Up);
        // Each section picked and typed over, as a click on it would.
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        // Year, month, then day, so that the day is typed against its final month: 31 is not
        // accepted while a 30-day month is showing.
        const std::pair<QDateTimeEdit::Section, QString> partes[] = {{QDateTimeEdit::YearSection, d.toString(QStringLiteral("yyyy"))},
                                                                     {QDateTimeEdit::MonthSection, d.toString(QStringLiteral("MM"))},
                                                                     {QDateTimeEdit::DaySection, d.toString(QStringLiteral("dd"))}};
        for (const auto& [secao, parte] : partes) {
            if (!(data->displayedSections() & secao))
                continue;  // a month-and-year field has no day to type
            data->setSelectedSection(secao);
            teclar(data, parte);
        }
        // Compares the hidden day as well, so a month-and-year field needs a text with the day it
        // keeps, such as 01.
        ASSERT_EQ(data->date(), d);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
        memo->setFocus();
        memo->selectAll();
        teclar(memo, texto);
    } else {
        auto* edit = qobject_cast<QLineEdit*>(c) ? qobject_cast<QLineEdit*>(c) : c->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << alias.toStdString();
        edit->setFocus();
        edit->selectAll();
        teclar(edit, texto);
    }
    // Sent to the focused widget, since the typing may have gone to an edit inside the control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

bool DesktopTest::executar(TnTelaPowerParam& tela) {
    // Starts as false, so a run that never emits the signal counts as failed. The signal has to
    // arrive before trigger returns.
    bool ok = false;
    const auto c = QObject::connect(&tela, &TnTelaPowerParam::executado, [&ok](bool s) { ok = s; });
    tela.actExecutar()->trigger();
    // The lambda refers to the local `ok` and must not outlive this call.
    QObject::disconnect(c);
    QApplication::processEvents();
    return ok;
}

QString DesktopTest::mensagens(TnTelaPowerParam& tela) {
    QStringList l;
    // Walks parents before their children and takes the first column.
    for (QTreeWidgetItemIterator it(tela.msgTree()); *it; ++it)
        l << (*it)->text(0);
    return l.join(u'\n');
}

bool DesktopTest::pesquisar(TnTelaPowerParam& tela, const QString& alias, const std::function<void(TnFormPesquisa&)>& naPesquisa) {
    TnEditorParametro* editor = tela.painel()->editor(alias);
    auto* botao = editor ? qobject_cast<QAbstractButton*>(editor->botao()) : nullptr;
    if (!botao || !botao->isEnabled())
        return false;
    bool abriu = false;
    int tentativas = 0;
    QTimer espera;
    espera.setInterval(20);
    // The click below doesn't return while the modal lookup is open, so this timer, started
    // beforehand, works it from inside the dialog's event loop.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<TnFormPesquisa*>(QApplication::activeModalWidget());
        if (!dlg) {
            // Some other window in the way: closed, so the click returns.
            if (++tentativas > 250)
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            return;
        }
        // Stopped before the callback, which may process events and would otherwise let another
        // tick enter here.
        espera.stop();
        abriu = true;
        naPesquisa(*dlg);
        // The callback may have closed the lookup itself by choosing a row.
        if (dlg->isVisible())
            dlg->reject();
    });
    espera.start();
    QTest::mouseClick(botao, Qt::LeftButton);
    espera.stop();
    QApplication::processEvents();
    return abriu;
}

void DesktopTest::escolher(TnPainelParametros& painel, const char* alias, const QString& valor) {
    TnEditorParametro* ed = painel.editor(QString::fromLatin1(alias));
    ASSERT_NE(ed, nullptr) << alias;
    auto* combo = qobject_cast<QComboBox*>(ed->controle());
    ASSERT_NE(combo, nullptr) << alias;
    // Matches the item's stored data, not its caption, and sets it without key events.
    const int i = combo->findData(valor);
    ASSERT_GE(i, 0) << alias;
    combo->setCurrentIndex(i);
}
