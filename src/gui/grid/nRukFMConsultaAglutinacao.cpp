/*
 * Stacks the parameter screen, a grid of merged assets and a grid of their sources in one vertical
 * splitter. Both grids are read-only and come from the same helper, over data sets fetched from
 * the process by name. The lower grid follows the current row of the upper one through
 * SeguirLinhaAtual, and a double click above is passed to the process.
 */
#include "gui/grid/nRukFMConsultaAglutinacao.h"

#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"
#include "process/DMPower.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A null process gives a null data set, so the grids can be built without one.
TnClientDataSet* dataSet(TnDMPowerParam* p, const char* nome) { return p ? p->DataSetAs<TnClientDataSet>(QString::fromLatin1(nome)) : nullptr; }

// Editing is shut off twice, in the view's triggers and in the model, and whole rows are selected.
// Columns follow their contents, so the user cannot drag their widths.
TnGradeDados* grade(TnClientDataSet* ds, const QString& nome, QWidget* pai) {
    auto* g = new TnGradeDados(ds, pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->modelo()->setSomenteLeitura(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

}  // namespace

TnRukFMConsultaAglutinacao::TnRukFMConsultaAglutinacao(TnDMPowerParam* processo, QWidget* parent) : QWidget(parent), m_processo(processo) {
    setObjectName(QStringLiteral("TnRukFMConsultaAglutinacao"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    m_bens = grade(dataSet(processo, "cdsBemAglutinado"), QStringLiteral("nDBGridBemAglutinado"), divisor);
    // The label and its grid share one container, so the splitter moves them as a single pane.
    auto* baixo = new QWidget(divisor);
    auto* lb = new QVBoxLayout(baixo);
    lb->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(QStringLiteral("Bens Aglutinados"), baixo);
    m_label->setObjectName(QStringLiteral("lblInformacaoItensAglutinados"));
    m_label->setStyleSheet(QStringLiteral("color: blue;"));
    m_itens = grade(dataSet(processo, "cdsItensBemAglutinado"), QStringLiteral("nDBGridItensBemAglutinado"), baixo);
    // The sources are drawn blue.
    m_itens->modelo()->setEstilo([](const TnClientDataSet&, const TnField&, int role) -> QVariant {
        // An invalid QVariant for the other roles leaves font, background and text to the model's
        // own handling.
        return role == Qt::ForegroundRole ? QVariant(QBrush(QColor(0, 0, 255))) : QVariant();
    });
    lb->addWidget(m_label);
    lb->addWidget(m_itens, 1);
    // These calls settle the order of the panes, which the stretch factor indexes below refer to:
    // 0 parameters, 1 merged assets, 2 sources.
    divisor->addWidget(m_tela);
    divisor->addWidget(m_bens);
    divisor->addWidget(baixo);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    divisor->setStretchFactor(2, 3);
    l->addWidget(divisor, 1);
    setWindowTitle(m_tela->windowTitle());
    resize(1000, 700);
    connect(m_bens, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_processo)
            QMetaObject::invokeMethod(m_processo, "DGGridDBClick");
    });
    // The grid reads through its own cursor, which does not follow the master link: the sources
    // shown are filtered on the current merged asset instead.
    if (TnClientDataSet* bens = dataSet(m_processo, "cdsBemAglutinado"))
        SeguirLinhaAtual(*m_itens, bens, {QStringLiteral("CODIGOBEM")}, {QStringLiteral("CODIGOBEMAGLUTINADO")});
}

namespace {
const Telas::RegistroFormulario<TnRukFMConsultaAglutinacao> registro(QStringLiteral("TnRukFMConsultaAglutinacao"));
}  // namespace
