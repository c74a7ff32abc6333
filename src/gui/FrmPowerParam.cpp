/*
 * Builds the screen of a process, runs the process and shows its messages. The constructor opens
 * the process, lets it configure the form model before and after the controls are made, and then
 * turns that model into toolbar buttons. executar commits the controls, calls Processar and
 * refreshes the panel, the optional result grid and the message tree, in that order. The process
 * is held through a QPointer, so running and showing messages first check that it still exists.
 */
#include "gui/FrmPowerParam.h"
#include "gui/impressao/ImpressaoRelatorio.h"

#include "core/Exceptions.h"
#include "forms/FormModels.h"
#include "gui/EditorParametro.h"
#include "gui/Telas.h"
#include "gui/grid/TelaResultado.h"
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// An unknown kind gives a null icon, which leaves the item with its text alone.
QIcon nIconeMensagem(int tipo) {
    QStyle* s = QApplication::style();
    switch (tipo) {
    case TipoMsg::Erro: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case TipoMsg::Aviso: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case TipoMsg::Ignorado: return s->standardIcon(QStyle::SP_DialogDiscardButton);
    case TipoMsg::Informacao: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case TipoMsg::Sucesso: return s->standardIcon(QStyle::SP_DialogApplyButton);
    default: return {};
    }
}

// An error in opening or configuring is shown and the building goes on, so the screen still
// appears with its panel and message tree. The title is the parameters' caption, else the action's
// caption, else the class name.
TnTelaPowerParam::TnTelaPowerParam(TnDMPowerParam* processo, QWidget* parent) : QWidget(parent), m_dm(processo) {
    setObjectName(QStringLiteral("TnTelaPowerParam"));
    try {
        m_dm->AbrirTela();
    } catch (const nException& e) {
        Telas::mostrarMensagem(QStringLiteral("Não foi possível recuperar os parâmetros: ") + e.message(), this);
    }
    const QString titulo = m_dm->nkxPowerParam()->caption.isEmpty() ? (m_dm->acao() ? m_dm->acao()->captionLimpo() : m_dm->nomeClasse())
                                                                    : m_dm->nkxPowerParam()->caption;
    setWindowTitle(titulo);

    // The process puts its own buttons and settings on the form model around the building.
    m_form = new TnFrmPowerParam(this);
    // The model needs its module and caption before AntesConfigurar, which receives it.
    m_form->modulo = m_dm;
    m_form->caption = titulo;
    try {
        m_dm->AntesConfigurar(m_form);
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
    }

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbProcesso"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_actExecutar = barra->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Executar"));
    m_actExecutar->setObjectName(QStringLiteral("actExecutar"));
    m_actExecutar->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    m_actExecutar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_actExecutar->setToolTip(QStringLiteral("Executar (F9)"));
    connect(m_actExecutar, &QAction::triggered, this, [this] { executar(); });
    l->addWidget(barra);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    // Made after AntesConfigurar, so parameter changes the process makes there are in place when
    // the panel is built from them.
    m_painel = new TnPainelParametros(*m_dm->nkxPowerParam(), divisor);
    m_tree = new QTreeWidget(divisor);
    m_tree->setObjectName(QStringLiteral("msgTree"));
    m_tree->setHeaderLabels({QStringLiteral("Mensagens")});
    m_tree->header()->setStretchLastSection(true);
    divisor->addWidget(m_painel);
    divisor->addWidget(m_tree);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    l->addWidget(divisor, 1);
    resize(760, 520);

    try {
        m_dm->DepoisConfigurar(m_form);
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
    }
    // A process with a result grid shows it between its parameters and its messages.
    if (auto* grade = qobject_cast<TnDMPowerParamGrid*>(m_dm.data())) {
        m_resultado = new TnTelaResultado(*grade, divisor);
        // Inserting at 1 moves the message tree to position 2. The stretch belongs to each widget
        // and not to the position, so the tree keeps its 2 and the shares become 3:4:2 for
        // parameters, grid and messages.
        divisor->insertWidget(1, m_resultado);
        divisor->setStretchFactor(1, 4);
        connect(m_resultado, &TnTelaResultado::acionado, this, [this] { mostrarMensagens(); });
    }
    // Comes after both configuring hooks, so buttons that either of them put on the model are
    // included.
    Telas::adicionarBotoes(barra, *m_form, this);
    if (m_resultado)
        ImpressaoGui::AdicionarAcoes(barra, *m_dm, this);
    // A process's own buttons may change its grid and messages.
    for (QAction* a : barra->actions()) {
        // A button with a drop-down menu also has its menu entries connected, one level deep.
        // Executar is left out because executar() already refreshes the grid and the messages. Qt
        // calls slots in the order they were connected, so this refresh runs after handlers
        // connected earlier.
        QList<QAction*> acoes{a};
        if (a->menu())
            acoes << a->menu()->actions();
        for (QAction* acao : acoes)
            if (acao != m_actExecutar)
                connect(acao, &QAction::triggered, this, [this] {
                    if (m_resultado)
                        m_resultado->atualizar();
                    mostrarMensagens();
                });
    }
}

bool TnTelaPowerParam::executar() {
    if (!m_dm)
        return false;
    // Values still being edited in a control must reach the parameters before Processar reads
    // them.
    m_painel->confirmarTodos();
    bool ok = false;
    try {
        ok = m_dm->Processar();
    } catch (const std::exception& e) {
        // Not an error of the rules (those end in the tree): the person still gets to see it.
        m_dm->MsgTree(TipoMsg::Erro, QString::fromUtf8(e.what()));
    }
    // The run may have changed parameters, grid and messages, so each is refreshed before the
    // focus moves to the item that stopped the run. The signal goes last, so its receivers find
    // the screen up to date; ok is still false if Processar threw.
    m_painel->atualizarEstados();
    if (m_resultado)
        m_resultado->atualizar();
    mostrarMensagens();
    if (!m_dm->AliasErro().isEmpty())
        m_painel->focar(m_dm->AliasErro());
    emit executado(ok);
    return ok;
}

// Adds the node and then its children, calling itself for each. The icon can differ from the kind:
// a warning with iconErro set shows the error icon, while UserRole still holds the warning kind. A
// branch with an error is opened even when the node does not ask for it, so the error is visible
// at once.
void TnTelaPowerParam::adicionar(const TnMsgNode& no, QTreeWidgetItem* pai) {
    auto* it = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(m_tree);
    it->setText(0, no.texto());
    it->setData(0, Qt::UserRole, no.tipo());
    it->setIcon(0, nIconeMensagem(no.iconErro() ? TipoMsg::Erro : no.tipo()));
    for (const auto& f : no.filhos())
        adicionar(*f, it);
    // Qt applies the expanded state only to an item that is already in a tree, which the creation
    // above ensures.
    it->setExpanded(no.expandido() || no.TemErro());
}

// Rebuilds the whole list on each call, so repeated calls do not pile up items. The tree's roots
// come first, then the lines of the flat list as further top-level items; when the process is gone
// the list stays empty.
void TnTelaPowerParam::mostrarMensagens() {
    m_tree->clear();
    if (!m_dm)
        return;
    const auto tree = m_dm->GetMsgTreeLista();
    for (int i = 0; i < tree->Count(); ++i)
        adicionar(tree->Raiz(i), nullptr);
    for (const TnMsgLista::Linha& linha : m_dm->MsgLista().linhas()) {
        auto* it = new QTreeWidgetItem(m_tree);
        it->setText(0, linha.texto);
        it->setData(0, Qt::UserRole, linha.tipo);
        it->setIcon(0, nIconeMensagem(linha.tipo));
    }
}
