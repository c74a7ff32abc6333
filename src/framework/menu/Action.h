#pragma once
// Menu actions, as data: each registered class declares its own in GerarPrincAction, and the GUI
// draws them. An action named "act" + class name opens that class.
#include "core/DM.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

// Delphi shortcut codes (virtual key + 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) and texts in any
// modifier order ("Shift+Ctrl+I") become one text, modifiers first in the order Ctrl, Alt, Shift
// ("Ctrl+Shift+F5"), as QKeySequence reads it. The Enter key is written "Return" (the main key).
// Empty when the code or text names no key.
QString nAtalhoTexto(int codigoDelphi);
QString nAtalhoTexto(const QString& texto);

class TnAction {
public:
    explicit TnAction(const QString& nomeClasse = {});
    virtual ~TnAction() = default;

    QString name;  // "act" + class name
    QString nomeClasse;  // the class it opens
    QString category;  // menu path, "\"-separated ("01 Cadastros\Bem"); a trailing "\" is allowed
    QString caption;
    QString hint;
    int index = 0;  // order inside its menu group; -1 for actions that sit on a form, not a menu
    int imageIndex = -1;
    QString selecao;  // PegarVerificaSelecao of the class: ";"-list of the selection fields
    bool separador = false;  // separator before the item
    bool criarMenu = true;  // CriarMenu: whether a menu item is made
    bool controlaDireito = true;  // SetControlaDireito: the user needs the right to run it
    int tag = 0;
    bool flagAdicional = true;  // the further yes/no flag of the suite; no meaning here
    int modulo = 0;  // module the action belongs to (12 this program, 4 fiscal)
    int tipoAcao = 0;  // 10: custom query, run by the runner of that type
    ActionHandler onExecute;

    const QString& shortcut() const { return m_atalho; }
    int shortcutCodigo() const { return m_atalhoCodigo; }  // the Delphi code when given as one, else 0
    void SetShortCut(int codigoDelphi);
    void SetShortCut(const QString& texto);
    void SetControlaDireito(bool v) { controlaDireito = v; }
    void SetCriarMenu(bool v) { criarMenu = v; }

    // The category's groups, without empty parts.
    QStringList caminho() const;
    // Category and caption as one path ("01 Cadastros\Bem\Bens"), accelerator marks removed.
    QString menuPath() const;
    QString captionLimpo() const;

    // Runs the handler; without one, the menu's default (rights check, then open the class).
    void Execute();

private:
    QString m_atalho;
    int m_atalhoCodigo = 0;
};

// An action that opens another class with values of the current row: a register filtered by
// master/detail fields, or a process with its parameters filled. The GUI runs it; the data is here.
class TnActionAbrir : public TnAction {
public:
    enum class Tipo { Cadastro, Processo };
    explicit TnActionAbrir(const QString& nome, Tipo tipo, const QString& classeAbrir);

    Tipo tipo;
    QString classeAbrir;  // "TnRukDPRukTabelaCtb"
    QStringList camposMestre;  // fields of the current row ("CodigoEmpresa;ContaCtb")
    QStringList camposDetalhe;  // fields (register) or parameter aliases (process) they fill, in the same order
    QString mestre;  // the data set the row comes from (empty: the form's own)
    QString estilo;  // style class of the web button ("btn-grid-green")
    QString dadosAdicionais;  // "custom"
    bool modal = false;
    bool registrarLog = true;
    bool criarHTTP = false;
    // The pairs taken from the row when the action ran, for the class it opens to read (acao()).
    QList<QPair<QString, QVariant>> valoresAbertura;

    // Sets the ";"-lists of master and detail names; they pair by position.
    void SetCampos(const QString& mestre, const QString& detalhe);
    // The detail name -> value pairs for the current row (its field names are matched without case).
    // A master field the row does not have raises an nException.
    QList<QPair<QString, QVariant>> valores(const QVariantMap& linhaAtual) const;
};

// Owns its actions; names are found without case. Several modules may give the same name.
class TnActionList {
public:
    TnAction& Add(std::unique_ptr<TnAction> action);
    // A new action for the class, named "act" + class name.
    TnAction& NovaAction(const QString& nomeClasse);
    TnAction* Find(const QString& name) const;
    TnAction* Find(const QString& name, int modulo) const;
    int count() const { return int(m_actions.size()); }
    TnAction& at(int i) const { return *m_actions.at(std::size_t(i)); }
    void clear() { m_actions.clear(); }

    auto begin() const { return m_actions.begin(); }
    auto end() const { return m_actions.end(); }

private:
    std::vector<std::unique_ptr<TnAction>> m_actions;
};
