#pragma once
// The main menu as a headless model: the actions of every registered class, grouped by their
// category path. The GUI draws it and sets the hook that opens a class.
#include "menu/Action.h"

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
// "actTnRukDMRUKBEM" -> "TnRukDMRUKBEM".
QString nomeClasseDaAcao(const QString& actionName);
}  // namespace Menu

struct MenuNo {
    QString titulo;              // group title or the action's caption
    TnAction* acao = nullptr;    // null for a group
    std::vector<std::unique_ptr<MenuNo>> filhos;

    bool ehGrupo() const { return acao == nullptr; }
    const MenuNo* filho(const QString& titulo) const;  // without case
};

class MenuModelo {
public:
    // Creates a fresh instance of each class (all registered ones when `classes` is empty), lets it
    // declare its actions for `modulos`, frees it and builds the tree. A class that fails is skipped
    // and noted in erros().
    void construir(const ModuleSet& modulos, const QStringList& classes = {});

    TnActionList& acoes() { return m_acoes; }
    const MenuNo& raiz() const { return m_raiz; }
    // The group at a "\"-path ("01 Cadastros\Bem"); null when there is none.
    const MenuNo* grupo(const QString& caminho) const;
    const QStringList& erros() const { return m_erros; }
    // The tree as indented text: "+ group", "- caption", "-----" for a separator.
    QString texto() const;

private:
    TnActionList m_acoes;
    MenuNo m_raiz;
    QStringList m_erros;
};

// The program's action list, used by GetMenuAction and the rights check by name.
void SetActionListPrincipal(TnActionList* lista);
TnActionList* ActionListPrincipal();
// The menu path of an action ("01 Movimentos\Custo Atribuído"): from the program's list, else from
// the actions its class declares for the session's modules. Empty when the action is unknown.
QString GetMenuAction(const QString& actionName);
