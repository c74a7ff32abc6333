/*
 * Draws a query's result form as a dialog, building one tab per form tab and one read-only grid
 * per grid described there. The constructor creates the widgets once and keeps them under their
 * names; atualizar then applies what can change: tab visibility, data sets, widths and docked
 * heights. It runs at the end of construction and again on the form's mudou signal. Tabs are
 * paired with the form's by position, so their order must stay that of abas().
 */
#include "gui/grid/TelaFormResultado.h"

#include "core/Exceptions.h"
#include "forms/FrmResultado.h"
#include "gui/Telas.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TnTelaFormResultado::TnTelaFormResultado(TnFrmResultado& form, QWidget* parent) : QDialog(parent), m_form(&form) {
    setObjectName(QStringLiteral("TnTelaFormResultado"));
    // The ampersand marks a shortcut letter in a caption and would show as itself in a title bar;
    // the form's own caption is left as it is.
    setWindowTitle(QString(form.caption).remove(u'&'));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Telas::adicionarBotoes(m_barra, form, this);
    m_barra->setVisible(!m_barra->actions().isEmpty());
    l->addWidget(m_barra);
    m_abas = new QTabWidget(this);
    for (const auto& aba : form.abas()) {
        auto* pagina = new QWidget(m_abas);
        pagina->setObjectName(aba->nome);
        auto* lp = new QVBoxLayout(pagina);
        lp->setContentsMargins(0, 0, 0, 0);
        for (const auto& g : aba->grades) {
            auto* grade = new TnGradeDados(g->dataSet.data(), pagina);
            grade->setObjectName(g->nome);
            grade->horizontalHeader()->setVisible(g->titulos);
            grade->verticalHeader()->setVisible(g->indicador);
            grade->setShowGrid(g->linhasColuna || g->linhasLinha);
            grade->setSelectionBehavior(g->linhaInteira ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
            grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grade->modelo()->setSomenteLeitura(true);
            grade->modelo()->setEstilo(EstiloDasLinhas(g->estilo, g->corLinha));
            // A docked grid takes no share of spare height; atualizar gives it its exact height.
            if (g->rodape)
                grade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            lp->addWidget(grade, g->rodape ? 0 : 1);
            m_grades.append({g->nome, grade});
        }
        m_abas->addTab(pagina, aba->caption);
    }
    // These come after the form's own tabs, so the positions atualizar relies on do not shift.
    // Each banded grid needs a caption at the same index.
    if (auto* bandas = qobject_cast<TnFrmBandas*>(&form)) {
        const QStringList captions = bandas->captionsBandas();
        const QList<TnGerentecxGrid*> grades = bandas->gradesBandas();
        for (int i = 0; i < grades.size(); ++i) {
            auto* grade = new TnGradeBandas(*grades.at(i), m_abas);
            m_abas->addTab(grade, captions.at(i));
            m_gradesBandas.append({captions.at(i), grade});
        }
    }
    l->addWidget(m_abas, 1);
    resize(900, 560);
    connect(&form, &TnFrmResultado::mudou, this, &TnTelaFormResultado::atualizar);
    atualizar();
}

TnGradeDados* TnTelaFormResultado::grade(const QString& nome) const {
    for (const auto& [n, g] : m_grades)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

TnGradeBandas* TnTelaFormResultado::gradeBandas(const QString& caption) const {
    for (const auto& [c, g] : m_gradesBandas)
        if (c.compare(caption, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

void TnTelaFormResultado::atualizar() {
    if (!m_form)
        return;
    int i = 0;
    for (const auto& aba : m_form->abas())
        m_abas->setTabVisible(i++, aba->visivel);
    for (TnGradeResultado* g : m_form->grades()) {
        // The local variable hides the method of that name, hence the explicit this.
        TnGradeDados* grade = this->grade(g->nome);
        if (!grade)
            continue;
        // A fresh binding also re-reads which columns are visible.
        grade->modelo()->setDataSet(g->dataSet.data());
        if (g->autoAjuste)
            grade->ajustarColunas();
        if (g->rodape) {
            const int linhas = grade->modelo()->rowCount();
            // An empty grid keeps the height of one row. With 3 rows of 30 pixels and a 1-pixel
            // frame the height is 92, plus the header when titles show.
            grade->setFixedHeight(grade->verticalHeader()->defaultSectionSize() * qMax(linhas, 1) + 2 * grade->frameWidth()
                                  + (g->titulos ? grade->horizontalHeader()->height() : 0));
        }
    }
}

int TnTelaFormResultado::exibirModal(TnFrmResultado& form) {
    TnTelaFormResultado tela(form, QApplication::activeWindow());
    if (form.maximizado)
        tela.setWindowState(tela.windowState() | Qt::WindowMaximized);
    // Blocks until the dialog closes, so the form must outlive the call.
    return tela.exec();
}
