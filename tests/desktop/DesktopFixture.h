#pragma once
// The desktop program as a person meets it: the four deliverables loaded, a fresh database with the
// demo company, a logged-in administrator with company 1 and establishment 1 active, and the real main
// window of the launcher at 1280×700. Tests drive it with QTest events: the menu bar, then the screens.
#include "gui/FrmMain.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TnFormPesquisa;
class TnPainelParametros;
class TnTelaCadastro;
enum class BotaoForm;
class TnFrmResultado;
class TnTelaFormResultado;
class TnTelaPowerParam;

class DesktopTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TnFrmMain& janela() { return *m_janela; }
    // Clicks through the menu bar as a person would: each part is a shown menu title, the last one the
    // item's caption ("Cadastros", "Bem", "Cadastro Bem"). Fails the test when a level is missing.
    void clicarMenu(const QStringList& caminho);
    // Triggers a menu item by its action name ("actTnRukDMRUKBEM"), as a keyboard shortcut would.
    void acionar(const QString& nomeAcao);
    // The screen in the current tab.
    QWidget* telaAtual() const;
    // Finds a child widget of the current screen by object name.
    template <class W>
    W* naTela(const QString& nome) const {
        QWidget* t = telaAtual();
        return t ? t->findChild<W*>(nome) : nullptr;
    }
    // Saves a picture of the window (or a widget) under the test's temp folder and RUK_SALVAR_TELAS.
    void foto(const QString& nome, QWidget* w = nullptr);

    // A process screen in the current tab (on its own or inside a frame).
    TnTelaPowerParam* telaProcesso() const;
    // A register screen in the current tab (on its own or inside a frame).
    TnTelaCadastro* telaCadastro() const;
    // The shown menu titles down to the action with this object name, wherever the menus put it.
    static bool caminhoDaAcao(const QList<QAction*>& acoes, const QString& nome, QStringList& caminho);
    // Clicks a register screen's tool button; a missing or disabled one fails the test (false).
    static bool clicarBotao(TnTelaCadastro& tela, BotaoForm b);
    // Clicks into a register screen's control, selects what it holds and types; a missing or
    // disabled control fails the test (false).
    static bool digitar(TnTelaCadastro& tela, const char* campo, const QString& texto);
    // Key by key, accented letters included (keyClicks takes only ASCII).
    static void teclar(QWidget* w, const QString& texto);
    // Types into a parameter's control as a person does (a list entry by its text, a date as
    // dd/MM/yyyy section by section), then leaves it with Tab.
    static void digitar(TnTelaPowerParam& tela, const QString& alias, const QString& texto);
    // Executar as the button does; true when the run succeeded.
    static bool executar(TnTelaPowerParam& tela);
    // Picks, in a parameter's combo box, the item whose data is `valor`; a missing one fails the test.
    static void escolher(TnPainelParametros& painel, const char* alias, const QString& valor);
    // Every line of the screen's message tree, one per line.
    static QString mensagens(TnTelaPowerParam& tela);
    // Clicks the search button of a parameter and hands the lookup to `naPesquisa` while it is open;
    // a lookup it leaves open is cancelled. False when the button is missing or disabled, or no
    // lookup opened.
    static bool pesquisar(TnTelaPowerParam& tela, const QString& alias, const std::function<void(TnFormPesquisa&)>& naPesquisa);

    // Result forms a run shows: called while the form is on screen (the desktop shows it modally);
    // by default each one is pictured and its tab captions kept in resultados.
    std::function<void(TnTelaFormResultado&)> aoExibirResultado;
    QList<QStringList> resultados;

    DialogosRoteirizados dialogos;  // no answer queued: any question fails the test

private:
    std::unique_ptr<TnFrmMain> m_janela;
};
