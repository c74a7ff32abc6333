/*
 * Shows the result data sets of a process, as one grid or as tabs of grids and frames with save
 * and cancel buttons. The constructor makes the widgets once; atualizar() then binds the grids and
 * sets their editing, sorting, style and buttons from what the process says at that moment. Both
 * take the data sets from dataSets() and depend on its order, because a grid finds its data by
 * position. acionar() closes pending edits before it calls the process, then refreshes the grids
 * and emits acionado.
 */
#include "gui/grid/TelaResultado.h"

#include "core/Exceptions.h"
#include "forms/FrameResultado.h"
#include "gui/QtDialogs.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TnModeloDataSet::Estilo EstiloCorLinha(std::function<int(const TnClientDataSet&)> cor) { return EstiloDasLinhas({}, std::move(cor)); }

TnTelaResultado::TnTelaResultado(TnDMPowerParamGrid& processo, QWidget* parent) : QWidget(parent), m_processo(processo) {
    setObjectName(QStringLiteral("TnTelaResultado"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tab = qobject_cast<TnDMPowerParamTab*>(&processo);
    const QList<TnClientDataSet*> ds = dataSets();
    // A tab process with no tabs falls through to the single grid too. The tab widget and both
    // buttons then stay null, which is why atualizar() tests the buttons before using them.
    if (tab && !tab->Tabs().isEmpty()) {
        m_tabs = new QTabWidget(this);
        for (int i = 0; i < tab->Tabs().size(); ++i) {
            // A tab holding a frame draws it; the others a grid over the tab's data set.
            if (TnFrameResultado* frame = tab->FrameTab(i)) {
                auto* f = new TnTelaFrame(*frame, m_tabs);
                m_tabs->addTab(f, tab->Tabs().at(i).caption);
                m_frames << f;
                continue;
            }
            auto* g = new TnGradeDados(ds.value(i), m_tabs);
            m_tabs->addTab(g, tab->Tabs().at(i).caption);
            m_grades << g;
            // Frame tabs add no entry to m_grades, so the tab position is kept apart. With grid,
            // frame, grid the list is 0, 2, and the second grid still reads the third data set.
            m_indices << i;
        }
        layout->addWidget(m_tabs, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch(1);
        m_gravar = new QPushButton(QStringLiteral("Gravar"), this);
        m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        botoes->addWidget(m_gravar);
        botoes->addWidget(m_cancelar);
        layout->addLayout(botoes);
        connect(m_gravar, &QPushButton::clicked, this, [this] { acionar(true); });
        connect(m_cancelar, &QPushButton::clicked, this, [this] { acionar(false); });
    } else {
        auto* g = new TnGradeDados(ds.value(0), this);
        layout->addWidget(g, 1);
        m_grades << g;
        m_indices << 0;
    }
    for (TnGradeDados* g : std::as_const(m_grades))
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g](const QModelIndex& indice) {
            const auto& acao = m_processo.duploCliqueGrade();
            TnClientDataSet* d = g->modelo()->dataSet();
            // With an editable grid a double click starts the cell editor, so the action is left
            // to read-only grids.
            if (!acao || !d || !m_processo.DBGridReadOnly())
                return;
            try {
                // The data set is moved to the clicked row first, since the action receives the
                // data set and not the row.
                g->modelo()->irParaLinha(indice.row());
                acao(*d);
            } catch (const nException& e) {
                QtDialogs(this).nShowMessageTipo(e.message(), TipoDialogo::Erro);
            }
        });
    atualizar();
}

QList<TnClientDataSet*> TnTelaResultado::dataSets() const {
    QList<TnClientDataSet*> out;
    auto* principal = qobject_cast<TnClientDataSet*>(m_processo.nClientDataSet());
    if (principal)
        out << principal;
    // The main data set may itself be a direct child of the process; skipping it here keeps it
    // from taking a second position and shifting the tabs after it.
    for (TnClientDataSet* d : m_processo.findChildren<TnClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        if (d != principal)
            out << d;
    return out;
}

void TnTelaResultado::atualizar() {
    const QList<TnClientDataSet*> ds = dataSets();
    for (int i = 0; i < m_grades.size(); ++i) {
        TnGradeDados* g = m_grades.at(i);
        // value() gives null for a position past the end, so a tab whose data set does not exist
        // yet is bound to nothing until a later call finds one.
        TnClientDataSet* d = ds.value(m_indices.at(i));
        if (g->modelo()->dataSet() != d)
            g->modelo()->setDataSet(d);
        const bool somenteLeitura = m_processo.DBGridReadOnly();
        g->modelo()->setSomenteLeitura(somenteLeitura);
        g->setEditTriggers(somenteLeitura
                               ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        g->setSortingEnabled(m_processo.DBGridOrdenar());
        g->modelo()->setEstilo(EstiloDasLinhas(m_processo.estiloCelula(), m_processo.corLinha(), m_processo.estiloLinha()));
        // The process's auto-sized field takes the width the other columns leave.
        g->setCampoDescricao(m_processo.AutoSizeField());
        g->ajustarColunas();
    }
    // A query offers neither: the buttons show only for what the process can save or throw away.
    if (auto* tab = qobject_cast<TnDMPowerParamTab*>(&m_processo)) {
        if (m_gravar)
            m_gravar->setVisible(tab->ActionGravar());
        if (m_cancelar)
            m_cancelar->setVisible(tab->ActionCancelar());
    }
}

void TnTelaResultado::acionar(bool gravar) {
    auto* tab = qobject_cast<TnDMPowerParamTab*>(&m_processo);
    if (!tab)
        return;
    // A cell being edited is part of what is saved, and of what is thrown away.
    for (TnClientDataSet* d : dataSets()) {
        // One failed Post or Cancel stops the whole operation: the process is not called and
        // acionado is not emitted. Data sets handled earlier in the loop stay posted or cancelled.
        try {
            if (d->Active() && d->IsEditing())
                gravar ? d->Post() : d->Cancel();
        } catch (const nException& e) {
            QtDialogs(this).nShowMessageTipo(e.message(), TipoDialogo::Erro);
            return;
        }
    }
    const bool ok = gravar ? tab->Gravar() : tab->Cancelar();
    atualizar();
    emit acionado(ok);
}
