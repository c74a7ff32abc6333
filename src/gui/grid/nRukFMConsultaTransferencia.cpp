#include "gui/grid/nRukFMConsultaTransferencia.h"

#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TnRukFMConsultaTransferencia::TnRukFMConsultaTransferencia(TnDMPowerParam* processo, QWidget* parent) : QWidget(parent), m_processo(processo) {
    setObjectName(QStringLiteral("TnRukFMConsultaTransferencia"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    // The flat list of the tree is what prints; the screen shows the tree itself.
    if (m_tela->resultado())
        m_tela->resultado()->hide();
    m_abas = new QTabWidget(divisor);
    auto* aba = new QSplitter(Qt::Vertical, m_abas);
    aba->setObjectName(QStringLiteral("tabTransferencia"));
    m_arvore = new QTreeWidget(aba);
    m_arvore->setObjectName(QStringLiteral("nTreeView"));
    m_arvore->setHeaderHidden(true);
    m_arvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont negrito = m_arvore->font();
    negrito.setBold(true);
    m_arvore->setFont(negrito);
    m_arvore->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grade = new TnGradeDados(
        processo ? qobject_cast<TnClientDataSet*>(processo->nkxPowerParam()->DataSet(QStringLiteral("nClientDataSet"))) : nullptr, aba);
    m_grade->setObjectName(QStringLiteral("nDBGrid"));
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid takes no keyboard focus, so a click on it leaves the arrow keys working in the
    // tree.
    m_grade->setFocusPolicy(Qt::NoFocus);
    m_grade->modelo()->setSomenteLeitura(true);
    m_grade->setMinimumHeight(75);
    aba->addWidget(m_arvore);
    aba->addWidget(m_grade);
    aba->setStretchFactor(0, 4);
    aba->setStretchFactor(1, 1);
    m_abas->addTab(aba, QStringLiteral("Transferência"));
    divisor->addWidget(m_tela);
    divisor->addWidget(m_abas);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    // Room for the parameters and messages above the results.
    divisor->setSizes({440, 360});
    l->addWidget(divisor, 1);
    setWindowTitle(m_tela->windowTitle());
    resize(1000, 700);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("nPopupMenuTree"));
    // The current item is read when the entry is chosen, not when the menu is built, and may be
    // null on an empty tree; expandir() accepts that.
    m_menu->addAction(QStringLiteral("Expandir"), this, [this] { expandir(m_arvore->currentItem(), true); })
        ->setObjectName(QStringLiteral("miExpandir"));
    m_menu->addAction(QStringLiteral("Expandir Todos"), this, [this] { todos(true); })->setObjectName(QStringLiteral("miExpandirTodos"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Encolher"), this, [this] { expandir(m_arvore->currentItem(), false); })
        ->setObjectName(QStringLiteral("miEncolher"));
    m_menu->addAction(QStringLiteral("Encolher Todos"), this, [this] { todos(false); })->setObjectName(QStringLiteral("miEncolherTodos"));
    connect(m_arvore, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(m_arvore->viewport()->mapToGlobal(p)); });
    connect(m_arvore, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* no) { mudouNo(no); });
    connect(m_tela, &TnTelaPowerParam::executado, this, [this] { atualizar(); });
    // The filter reads m_codigo each time it is called. Until a node is chosen the code is 0, so
    // rows of real objects stay out.
    m_grade->modelo()->setFiltroLinhas(
        [this](TnClientDataSet& linha) { return linha.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat() == m_codigo; });
    // The last step, since filling the tree selects its first node and needs the signal
    // connections above in place.
    atualizar();
}

// The rows of the tree come depth first with their level: a node's parent is the last node of
// the level above.
void TnRukFMConsultaTransferencia::atualizar() {
    m_arvore->clear();
    // The old code is dropped before the early return, so a missing tree does not leave the former
    // node's code behind.
    m_codigo = 0;
    auto* arvore = m_processo ? m_processo->DataSetAs<TnClientDataSet>(QStringLiteral("cdsArvore")) : nullptr;
    if (!arvore)
        return;
    const bool estava = pronta();
    // With the flag down, mudouNo() ignores selection changes while the nodes are being made.
    setPronta(false);
    TnClientDataSet linhas;
    // The walk moves a separate cursor, so the process's own data set is not stepped through the
    // rows.
    linhas.CloneCursor(*arvore, true);
    QList<QTreeWidgetItem*> caminho;
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        // Levels below 1 count as 1, which makes such a row a root.
        const int nivel = std::max(1, linhas.FieldByName(QStringLiteral("Nivel")).AsInteger());
        // caminho holds the branch from the root to the last node. For levels 1, 2, 3, 2 it has
        // three nodes at the fourth row and is cut to one, so that row hangs under the first. This
        // relies on a row going at most one level deeper than the row before it.
        while (caminho.size() >= nivel)
            caminho.removeLast();
        auto* no = caminho.isEmpty() ? new QTreeWidgetItem(m_arvore) : new QTreeWidgetItem(caminho.last());
        no->setText(0, linhas.FieldByName(QStringLiteral("ItemAdicDescr")).AsString());
        no->setData(0, Qt::UserRole, linhas.FieldByName(QStringLiteral("CodigoObjeto")).AsFloat());
        caminho.append(no);
    }
    m_arvore->expandAll();
    // The flag returns before the first root is selected, so that selection passes through
    // mudouNo() and fills the grid. An empty tree has nothing to select, so mudouNo() is called
    // directly to set the code to 0.
    setPronta(estava);
    if (m_arvore->topLevelItemCount() > 0)
        m_arvore->setCurrentItem(m_arvore->topLevelItem(0));
    else
        mudouNo(nullptr);
}

bool TnRukFMConsultaTransferencia::pronta() const {
    // The answer stays false when the process is gone or offers no such method.
    bool p = false;
    if (m_processo)
        QMetaObject::invokeMethod(m_processo.data(), "ArvorePronta", Q_RETURN_ARG(bool, p));
    return p;
}

void TnRukFMConsultaTransferencia::setPronta(bool p) {
    if (m_processo)
        QMetaObject::invokeMethod(m_processo.data(), "SetArvorePronta", Q_ARG(bool, p));
}

void TnRukFMConsultaTransferencia::mudouNo(QTreeWidgetItem* no) {
    // A true answer also proves that the process exists, which is why m_processo is used below
    // without another test.
    if (!pronta())
        return;
    m_codigo = no ? no->data(0, Qt::UserRole).toDouble() : 0;
    QMetaObject::invokeMethod(m_processo.data(), "DoChange", Q_ARG(double, m_codigo));
    // The view reads through a cursor of its own: it is filtered on the node as well.
    m_grade->modelo()->setFiltroLinhas(
        [this](TnClientDataSet& linha) { return linha.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat() == m_codigo; });
}

void TnRukFMConsultaTransferencia::expandir(QTreeWidgetItem* no, bool abrir) {
    if (!no)
        return;
    // A list of pending nodes replaces recursion, so a deep branch uses no call stack. The order
    // of visits does not matter, as each node gets the same state.
    QList<QTreeWidgetItem*> pendentes{no};
    while (!pendentes.isEmpty()) {
        QTreeWidgetItem* i = pendentes.takeLast();
        i->setExpanded(abrir);
        for (int c = 0; c < i->childCount(); ++c)
            pendentes.append(i->child(c));
    }
}

// The whole tree changes at once; the grid keeps the node it shows.
void TnRukFMConsultaTransferencia::todos(bool abrir) {
    const bool estava = pronta();
    setPronta(false);
    // Painting is held back until the whole tree has changed.
    m_arvore->setUpdatesEnabled(false);
    if (abrir)
        m_arvore->expandAll();
    else
        m_arvore->collapseAll();
    m_arvore->setUpdatesEnabled(true);
    setPronta(estava);
}

namespace {
const Telas::RegistroFormulario<TnRukFMConsultaTransferencia> registro(QStringLiteral("TnRukFMConsultaTransferencia"));
}  // namespace
