#pragma once
// The main menu as a headless model: the actions of every registered class, grouped by their
// category path. The GUI draws it and sets the hook that opens a class.
#include "menu/Action.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Menu {
// The GUI's way of opening what an action names. Without one, the class's shared instance is created.
using AbrirAcao = std::function<void(TnAction&)>;
void SetAbrirAcao(AbrirAcao hook);

// The menu handler: checks the user's right when the action's rights flag is on, then opens it.
void ExecutarAction(TnAction& acao);
ActionHandler handlerPadrao();
// What the menus offer changed (a saved query brings its own entry): the program rebuilds them.
void SetAoMudarMenu(std::function<void()> hook);
void AvisarMenuMudou();
// "actTnRukDMRUKBEM" -> "TnRukDMRUKBEM".
QString nomeClasseDaAcao(const QString& actionName);

// A menu level as declared ("01 Cadastros", "99 -Exercício Social"): its leading number only orders
// it (-1 without one) and is not shown.
struct Nivel {
    int numero = -1;
    QString titulo;
};
Nivel nivel(const QString& declarado);
// A "\"-path with every level as shown, upper case: the key of a merged menu group.
QString chaveCaminho(const QString& caminho);

// The category of the web client's screens: the framework offers its actions without a menu
// item under its own reports menu.
QString categoriaWeb();  // "Ruk 2.0"
// The framework's reports menu, declared "02 Relatórios" so that it sits with the queries.
QString menuRelatorios();

// A place the framework offers for actions declared without a menu item that a person must still
// reach: the named actions appear under `caminho` as if declared there. The library holding the
// classes registers it (a static object) and it goes when the library unloads.
class OfertaRegistrar {
public:
    OfertaRegistrar(QString caminho, QStringList acoes);
    ~OfertaRegistrar();
    OfertaRegistrar(const OfertaRegistrar&) = delete;
    OfertaRegistrar& operator=(const OfertaRegistrar&) = delete;
};
}  // namespace Menu

struct MenuNo {
    QString titulo;  // shown: group title without its number, or the action's caption
    TnAction* acao = nullptr;  // null for a group
    int numero = -1;  // group: the smallest number of the levels merged into it
    int origem = -1;  // the number of the declared level it sits under; items of
        // different numbers are separated
    bool separador = false;  // a separator is drawn before it
    QStringList declarados;  // group: the declared levels merged into it ("00 Cadastros", "Cadastros")
    QString familia;  // an offered web report: the registered base its class is a variant of
    bool oferta = false;  // an item the framework offers (OfertaRegistrar), a group holding only such items
    std::vector<std::unique_ptr<MenuNo>> filhos;

    bool ehGrupo() const { return acao == nullptr; }
    // A child by its shown title or its declared level, without case.
    const MenuNo* filho(const QString& titulo) const;
};

// Levels with the same shown title under the same parent are one group, at every level; a group
// takes the smallest number of its levels. Under a group come first the items of the smallest
// declared number, a separator between items of different numbers (unnumbered last); within them
// groups (by number, then title) before actions (by index, then caption), and last, apart, the
// groups that hold only offered actions. An action appears once
// under a path. Actions without a menu item appear where the framework offers them (see
// OfertaRegistrar and categoriaWeb), abstract bases (caption ending in " Base") and processes
// whose every parameter is hidden (they are run from a screen that fills them) never.
class MenuModelo {
public:
    // Creates a fresh instance of each class (all registered ones when `classes` is empty), lets it
    // declare its actions for `modulos`, frees it and builds the tree. A class that fails is skipped
    // and noted in erros().
    void construir(const ModuleSet& modulos, const QStringList& classes = {});

    TnActionList& acoes() { return m_acoes; }
    const MenuNo& raiz() const { return m_raiz; }
    // The group at a "\"-path, declared ("01 Cadastros\Bem") or shown ("Cadastros\Bem"); null when there is none.
    const MenuNo* grupo(const QString& caminho) const;
    const QStringList& erros() const { return m_erros; }
    // The tree as indented text: "+ group", "- caption", "-----" for a separator.
    QString texto() const;
    // The shown paths of the items of an action ("Cadastros\Bem\Cadastro Bem"), without case.
    QStringList caminhosDe(const QString& nomeAcao) const;
    // Whether the action is an abstract base's (caption ending in " Base").
    static bool abstrata(const TnAction& acao);

private:
    // Where an action's item goes: its declared levels; empty for none.
    QStringList lugar(const TnAction& a) const;
    struct Classe {
        QString familia;  // the registered base it is a variant of, else itself
        bool parametrosOcultos = false;  // a process whose every parameter is hidden
    };
    void inserir(TnAction& a, const QStringList& niveis, const QString& familia, bool oferta);

    TnActionList m_acoes;
    // Actions of earlier builds: screens opened from them may still point at them.
    std::vector<std::unique_ptr<TnActionList>> m_anteriores;
    MenuNo m_raiz;
    QStringList m_erros;
    QHash<const TnAction*, Classe> m_classes;  // of the class that declared each action
};

// The program's action list, used by GetMenuAction and the rights check by name.
void SetActionListPrincipal(TnActionList* lista);
TnActionList* ActionListPrincipal();
// The menu path of an action ("01 Movimentos\Custo Atribuído"): from the program's list, else from
// the actions its class declares for the session's modules. Empty when the action is unknown.
QString GetMenuAction(const QString& actionName);
