#pragma once
// The main window: menus drawn from the menu model (category paths, order, shortcuts, separators),
// the rights check of every action (Menu::ExecutarAction), the toolbar the launcher adds buttons to,
// the status bar, and the opened screens in tabs.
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
    // The submenu at a category path ("01 Cadastros\Bem"); null when there is none.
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
    // Opens the class's screen in a modal dialog; gives the dialog's result.
    int ShowFormModal(const QString& nomeClasse);
    // Opens the screen of what the action names in a new tab (the menu's opening hook).
    QWidget* abrir(TnAction& acao);
    QWidget* abrirClasse(const QString& nomeClasse, TnAction* acao = nullptr);

    // User, company, establishment and database from the session.
    void atualizarStatus();
    QString textoStatus() const;

    // "01 Cadastros" -> "Cadastros": the number only orders the menu.
    static QString tituloVisivel(const QString& grupo);

private:
    void executar(TnAction& acao);
    void preencher(QMenu* destino, const MenuNo& no, const QString& caminho);
    QList<QAction*> acoesDe(const QString& nomeClasse, const QString& caption) const;
    TnDM* criar(const QString& nomeClasse, TnAction* acao, QObject* dono);

    MenuModelo m_modelo;
    QHash<QString, QAction*> m_acoes;  // upper-case action name
    QHash<QString, QMenu*> m_menus;    // upper-case category path
    QToolBar* m_barra;
    QTabWidget* m_abas;
    QLabel* m_status[4];
};
