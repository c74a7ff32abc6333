/*
 * Shows the merges of a query in an upper grid and the items of the current merge in a lower one,
 * beneath the parameter screen. The parameter screen's own result grid is hidden, since the tab
 * takes its place. Both grids read data sets found by name in the process, and SeguirLinhaAtual
 * ties the lower to the current row of the upper.
 */
#include "gui/grid/nRukFMConsultaAglutinado.h"

#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFrame.h"
#include "gui/grid/TelaResultado.h"
#include "process/DMPower.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns null for a null process, which lets the constructor build its widgets either way.
TnClientDataSet* dataSet(TnDMPowerParam* p, const char* nome) { return p ? p->DataSetAs<TnClientDataSet>(QString::fromLatin1(nome)) : nullptr; }

// Both grids only display data: the view starts no editor and the model is set read-only as well.
// A click selects the whole row.
TnGradeDados* grade(TnClientDataSet* ds, const QString& nome, QWidget* pai) {
    auto* g = new TnGradeDados(ds, pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->modelo()->setSomenteLeitura(true);
    return g;
}

}  // namespace

TnRukFMConsultaAglutinado::TnRukFMConsultaAglutinado(TnDMPowerParam* processo, QWidget* parent) : QWidget(parent), m_processo(processo) {
    setObjectName(QStringLiteral("TnRukFMConsultaAglutinado"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    // The merges with their items under them are what prints; the screen shows them in two grids.
    if (m_tela->resultado())
        m_tela->resultado()->hide();
    auto* abas = new QTabWidget(divisor);
    auto* aba = new QSplitter(Qt::Vertical, abas);
    aba->setObjectName(QStringLiteral("tabAglutinacoes"));
    m_aglutinacao = grade(dataSet(processo, "nClientDataSet"), QStringLiteral("nDBGrid"), aba);
    auto* painel = new QWidget(aba);
    painel->setObjectName(QStringLiteral("nPanelDetalhe"));
    // The minimum keeps the title and some item rows in sight when the splitter is dragged down.
    painel->setMinimumHeight(250);
    auto* lp = new QVBoxLayout(painel);
    lp->setContentsMargins(0, 0, 0, 0);
    m_titulo = new QLabel(QStringLiteral("Itens Aglutinados"), painel);
    m_titulo->setObjectName(QStringLiteral("nFraGrupoSeparador"));
    // The label's own font is copied and made bold, so family and size stay as the style gives
    // them.
    QFont negrito = m_titulo->font();
    negrito.setBold(true);
    m_titulo->setFont(negrito);
    m_titulo->setStyleSheet(QStringLiteral("border-bottom: 1px solid palette(mid); padding: 2px;"));
    m_detalhe = grade(dataSet(processo, "cdsDetalhe"), QStringLiteral("nDBGridDetalhe"), painel);
    lp->addWidget(m_titulo);
    lp->addWidget(m_detalhe, 1);
    aba->addWidget(m_aglutinacao);
    aba->addWidget(painel);
    aba->setStretchFactor(0, 1);
    aba->setStretchFactor(1, 1);
    abas->addTab(aba, QStringLiteral("Aglutinações"));
    divisor->addWidget(m_tela);
    divisor->addWidget(abas);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    // Room for the parameters and messages above the results.
    divisor->setSizes({440, 360});
    l->addWidget(divisor, 1);
    setWindowTitle(m_tela->windowTitle());
    resize(1000, 760);
    // The lower grid reads through a cursor of its own: it is filtered on the current merge.
    SeguirLinhaAtual(*m_detalhe, dataSet(processo, "nClientDataSet"), {QStringLiteral("CodigoPatrimonioObjCtb")}, {QStringLiteral("CodigoRuk")});
}

namespace {
const Telas::RegistroFormulario<TnRukFMConsultaAglutinado> registro(QStringLiteral("TnRukFMConsultaAglutinado"));
}  // namespace
