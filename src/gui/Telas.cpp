/*
 * Chooses and builds the screen for a module and connects form models to toolbars. Other code
 * first registers a general screen factory, a lookup search and result forms by class name;
 * criarTela and pesquisar then consult those registrations. What is not registered yields a
 * fallback screen or a plain false, not an error. Errors raised by button clicks are caught here
 * and shown through mostrarMensagem.
 */
#include "gui/Telas.h"

#include "core/DM.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "gui/FrmPowerParam.h"
#include "process/DMPower.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QToolBar>

#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace Telas {

namespace {
Fabrica& fabrica() {
    static Fabrica f;
    return f;
}
Pesquisa& pesquisa() {
    static Pesquisa p;
    return p;
}
// Built on first use, so a static RegistroFormulario in another file can register before main
// whatever the initialization order. The table is complete before that object's constructor ends,
// so it is also destroyed later and is still there for the removal.
QHash<QString, FabricaFormulario>& formularios() {
    static QHash<QString, FabricaFormulario> f;
    return f;
}
}  // namespace

// Names are stored in upper case, and the other lookups do the same. Registering a name again
// replaces the earlier form.
void registrarFormulario(const QString& classe, FabricaFormulario f) { formularios().insert(classe.toUpper(), std::move(f)); }
void removerFormulario(const QString& classe) { formularios().remove(classe.toUpper()); }
bool temFormulario(const QString& classe) { return !classe.isEmpty() && formularios().contains(classe.toUpper()); }

void registrarFabrica(Fabrica f) { fabrica() = std::move(f); }
bool temFabrica() { return bool(fabrica()); }
void registrarPesquisa(Pesquisa p) { pesquisa() = std::move(p); }

bool podePesquisar(const TnkxLookup& lookup) { return pesquisa() && !lookup.modulo.isEmpty() && nClasseRegistrada(lookup.modulo); }

// When no search is possible, `valor` stays as it is; the check also keeps an empty std::function
// from being called, which would throw.
bool pesquisar(const TnkxLookup& lookup, QString& valor, QWidget* parent) { return podePesquisar(lookup) && pesquisa()(lookup, valor, parent); }

QString textoSemTela(const QString& classe) { return QStringLiteral("Tela não disponível para %1").arg(classe); }

QWidget* criarTela(TnDM* dm, QWidget* parent) {
    QWidget* tela = nullptr;
    // Processes are tested first, so they never reach the general factory; without a registered
    // form they get the parameter screen.
    if (auto* processo = qobject_cast<TnDMPowerParam*>(dm)) {
        const QString forma = processo->GetFormClass();
        tela = temFormulario(forma) ? formularios().value(forma.toUpper())(processo, parent) : new TnTelaPowerParam(processo, parent);
    } else if ((dm->PegarTipoObjeto() == 1 || dm->PegarTipoObjeto() == 2) && fabrica()) {
        tela = fabrica()(dm, parent);
    }
    // Also reached when the general factory returned null, so the caller gets a widget in each
    // case.
    if (!tela) {
        tela = new QWidget(parent);
        tela->setObjectName(QStringLiteral("TelaNaoDisponivel"));
        auto* l = new QVBoxLayout(tela);
        auto* rotulo = new QLabel(textoSemTela(dm->nomeClasse()), tela);
        rotulo->setAlignment(Qt::AlignCenter);
        l->addWidget(rotulo);
    }
    // A module without an owner becomes the screen's child and is deleted with it; one that has an
    // owner keeps it.
    if (!dm->parent())
        dm->setParent(tela);
    return tela;
}

void mostrarMensagem(const QString& texto, QWidget* parent) {
    try {
        Sessao::atual().dialogs().nShowMessageTipo(texto, TipoDialogo::Erro);
    } catch (const nException&) {
        // Used when the session's dialogs raise an nException, so a message about an error does
        // not itself become another one.
        QMessageBox::critical(parent, QStringLiteral("Controle Patrimonial"), texto);
    }
}

void adicionarBotoes(QToolBar* barra, const TnFrmVisual& form, QWidget* dono) {
    for (const auto& b : form.toolButtons()) {
        if (!b->visivel)
            continue;
        QAction* a = barra->addAction(b->caption);
        a->setToolTip(b->hint);
        a->setEnabled(b->habilitado);
        if (!b->atalho.isEmpty())
            a->setShortcut(QKeySequence(b->atalho));
        // The handlers keep plain pointers to the button and its menu entries, so the form model
        // and its menu must remain in place while the actions can fire. With `dono` as context,
        // the connections end when it is destroyed.
        TnToolButton* botao = b.get();
        if (!botao->menu.empty()) {
            auto* menu = new QMenu(dono);
            for (const TnItemMenu& item : botao->menu) {
                const TnItemMenu* entrada = &item;
                QObject::connect(menu->addAction(item.caption), &QAction::triggered, dono, [dono, entrada] {
                    // An exception must not escape from a slot into Qt's event loop, so it ends
                    // here as a message.
                    try {
                        entrada->Click();
                    } catch (const nException& e) {
                        mostrarMensagem(e.message(), dono);
                    }
                });
            }
            a->setMenu(menu);
            if (auto* w = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
                w->setPopupMode(QToolButton::InstantPopup);
        }
        QObject::connect(a, &QAction::triggered, dono, [dono, botao] {
            try {
                botao->Click();
            } catch (const nException& e) {
                mostrarMensagem(e.message(), dono);
            }
        });
    }
}

}  // namespace Telas
