/*
 * Stacks a process's parameter screen over its banded grids in a vertical splitter. The process is
 * configured between the two, since each grid reads its manager's layout while being built. One
 * grid goes straight into the splitter, while several share a tab widget labelled with the
 * managers' names.
 */
#include "gui/grid/FrmPowerParamCxGrid.h"

#include "forms/GerentecxGrid.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/TelaResultado.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TnFrmPowerParamCxGrid::TnFrmPowerParamCxGrid(TnDMPowerParam* processo, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TnFrmPowerParamCxGrid"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    // The banded grids take the place of the plain result grid.
    if (m_tela->resultado())
        m_tela->resultado()->hide();
    divisor->addWidget(m_tela);
    const QList<TnGerentecxGrid*> gerentes = processo->findChildren<TnGerentecxGrid*>(Qt::FindDirectChildrenOnly);
    QTabWidget* abas = gerentes.size() > 1 ? new QTabWidget(divisor) : nullptr;
    // Must run before the loop below: a TnGradeBandas draws its manager's bands and columns in its
    // constructor.
    processo->nkxPowerParam()->ExecutarAction(QStringLiteral("actConfigurarCxGrid"));
    for (TnGerentecxGrid* g : gerentes) {
        auto* grade = new TnGradeBandas(*g, abas ? static_cast<QWidget*>(abas) : divisor);
        grade->setObjectName(g->nome());
        m_grades << grade;
        if (abas)
            abas->addTab(grade, g->nome());
        else
            divisor->addWidget(grade);
    }
    if (abas)
        divisor->addWidget(abas);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    l->addWidget(divisor, 1);
    setWindowTitle(m_tela->windowTitle());
    resize(1000, 700);
}

namespace {
// Constructed at program start, so the screen is registered under its name before anything asks
// for it.
const Telas::RegistroFormulario<TnFrmPowerParamCxGrid> registro(QStringLiteral("TnFrmPowerParamCxGrid"));
}  // namespace
