#pragma once
// The main window: "Sistema" first, then the menus drawn from the menu model (merged category paths,
// order, shortcuts, separators), the rights check of every action (Menu::ExecutarAction), the
// toolbar the launcher adds buttons to, the status bar, and the opened screens in tabs.
#include "menu/Menu.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

class TnFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TnFrmMain(const QString& titulo = {}, QWidget* parent = nullptr);
    ~TnFrmMain() override;  // the menu hook and the program's action list go with the window

    // Builds the menus from the actions the classes declare for `modulos` (every registered class
    // when `classes` is empty), becomes the program's action list and the menu's way of opening.
    void construirMenu(const ModuleSet& modulos, const QStringList& classes = {});
    MenuModelo& menuModelo() { return m_modelo; }
    // The menu item of an action by its name ("actTnRukDMRUKBEM"); null when there is none.
    QAction* acao(const QString& nomeAcao) const;
    // The submenu at a category path, declared ("01 Cadastros\Bem") or shown ("Cadastros\Bem"); null when there is none.
    QMenu* menu(const QString& caminho) const;
    QToolBar* barraPrincipal() const { return m_barra; }
    QTabWidget* abas() const { return m_abas; }

    // A toolbar button that runs the class's menu action (or opens the class); `comTexto` shows the
    // caption beside the icon.
    QToolButton* CriarToolButtonMain(const QString& nomeClasse, const QString& caption, bool comTexto, const QString& hint);
    // By class name and caption (an empty caption: every action of the class).
    void EdEnabledAction(const QString& nomeClasse, const QString& caption, bool habilitado);
    void EdVisibleAction(const QString& nomeClasse, const QString& caption, bool visivel);
    // A submenu by its caption (with or without its order number), at any level.
    void EdEnabledMenu(const QString& caption, bool habilitado);

    // "actTnRukDMRUKBEM" opens TnRukDMRUKBEM: through its menu action (rights check) when it has one.
    void actShowForm(const QString& nomeAcao);
    // Every click of a menu action comes here: the base runs the action (rights check, then the class
    // named after "act" opens). A program's menu overrides it to route some actions its own way.
    virtual void actShowForm(TnAction& sender);
    // Opens the class's screen in a modal dialog; gives the dialog's result.
    virtual int ShowFormModal(const QString& nomeClasse);
    // Opens the screen of what the action names in a new tab (the menu's opening hook).
    QWidget* abrir(TnAction& acao);
    QWidget* abrirClasse(const QString& nomeClasse, TnAction* acao = nullptr);

    // User, company, establishment and database from the session.
    void atualizarStatus();
    QString textoStatus() const;

    // "01 Cadastros" -> "Cadastros", "99 -Exercício Social" -> "Exercício Social": the number only orders the menu.
    static QString tituloVisivel(const QString& grupo);

    // Hooks a program's menu overrides. After the menus are built: the toolbar buttons, then the
    // enabling of actions and submenus (called again whenever the menu must follow new settings).
    virtual void CriarBtnToolBar() {}
    virtual void ConfigurarVisualMenu() {}
    // The window is closing; the base lets it close.
    virtual void FormClose(QCloseEvent* evento);
    // The status bar changed size.
    virtual void nStatusBarResize() {}
    // The status bar's panels: user, company, establishment, database.
    int QuantidadePaineis() const { return 4; }
    QLabel* PainelStatus(int i) const { return m_status[i]; }

protected:
    void closeEvent(QCloseEvent* evento) override { FormClose(evento); }
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void executar(TnAction& acao);
    void montarMenus(const ModuleSet& modulos, const QStringList& classes);
    void preencher(QMenu* destino, const MenuNo& no, const QString& caminho);
    QList<QAction*> acoesDe(const QString& nomeClasse, const QString& caption) const;
    TnDM* criar(const QString& nomeClasse, TnAction* acao, QObject* dono);

    MenuModelo m_modelo;
    QHash<QString, QAction*> m_acoes;  // upper-case action name
    QHash<QString, QMenu*> m_menus;  // Menu::chaveCaminho of the shown path
    QToolBar* m_barra;
    QTabWidget* m_abas;
    QLabel* m_status[4];
};
