/*
 * Puts the parameter screen above a banded grid and keeps the bands in step with the columns of
 * the latest run. Control goes both ways by action name: the screen registers
 * "ActReconfigurarBandas" with the process, and the action clears the bands and calls the process
 * back to lay them out. Both directions work on m_gerente, the grid manager that Configurar()
 * finds among the process's children, so that search comes before the grid is built and before the
 * first layout.
 */
#include "gui/grid/nRukFMComparativoDepreciacoes.h"

#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/TelaResultado.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

#include <QAction>
#include <QSplitter>
#include <QVBoxLayout>

TnRukFMComparativoDepreciacoes::TnRukFMComparativoDepreciacoes(TnDMPowerParam* processo, QWidget* parent)
    : QWidget(parent), m_processo(processo) {
    setObjectName(QStringLiteral("TnRukFMComparativoDepreciacoes"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    // The banded grid takes the place of the plain result grid.
    if (m_tela->resultado())
        m_tela->resultado()->hide();
    divisor->addWidget(m_tela);

    m_actReconfigurar = new QAction(QStringLiteral("Reconfigurar Bandas"), this);
    m_actReconfigurar->setObjectName(QStringLiteral("ActReconfigurarBandas"));
    m_actReconfigurar->setProperty("category", QStringLiteral("cxActions"));
    connect(m_actReconfigurar, &QAction::triggered, this, [this] { ActReconfigurarBandasExecute(); });

    // Configurar() has to come first, because it finds the manager the grid is built on.
    // ConfigurarGerente() comes last, as it starts a layout at once. Without a manager the lower
    // pane is left out.
    Configurar();
    if (m_gerente) {
        m_grade = new TnGradeBandas(*m_gerente, divisor);
        m_grade->setObjectName(QStringLiteral("cxGrid"));
        divisor->addWidget(m_grade);
    }
    ConfigurarGerente();
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    l->addWidget(divisor, 1);
    setWindowTitle(m_tela->windowTitle());
    resize(1200, 700);
}

// An empty function replaces the registered one, so the name no longer leads to this screen. The
// process may have been destroyed first, hence the test on the guarded pointer.
TnRukFMComparativoDepreciacoes::~TnRukFMComparativoDepreciacoes() {
    if (m_processo)
        m_processo->nkxPowerParam()->AddAction(QStringLiteral("ActReconfigurarBandas"), {});
}

// The grid over the process's data set; the layout the person changes is not saved.
void TnRukFMComparativoDepreciacoes::Configurar() {
    if (!m_processo)
        return;
    auto* ds = qobject_cast<TnClientDataSet*>(m_processo->nkxPowerParam()->DataSet(QStringLiteral("dataset")));
    // The first manager bound to "dataset" wins; if that data set is not found, the first direct
    // child manager is taken.
    for (TnGerentecxGrid* g : m_processo->findChildren<TnGerentecxGrid*>(Qt::FindDirectChildrenOnly))
        if (!ds || g->dataSet() == ds) {
            m_gerente = g;
            break;
        }
    if (m_gerente)
        m_gerente->SetGravarCfgGrid(false);
}

// The process runs the action by name after each run.
void TnRukFMComparativoDepreciacoes::ConfigurarGerente() {
    if (!m_processo)
        return;
    // The process keeps this function, so it holds a guarded pointer to the action and does
    // nothing once the action is gone.
    QPointer<QAction> acao(m_actReconfigurar);
    m_processo->nkxPowerParam()->AddAction(QStringLiteral("ActReconfigurarBandas"), [acao] {
        if (acao)
            acao->trigger();
    });
    m_processo->nkxPowerParam()->ExecutarAction(QStringLiteral("actConfigurarCxGrid"));
}

void TnRukFMComparativoDepreciacoes::ActReconfigurarBandasExecute() {
    if (!m_gerente || !m_processo)
        return;
    m_gerente->LimparBandas();
    // Columns are sized again from their titles and texts.
    for (const QString& campo : m_gerente->todasColunas())
        m_gerente->SetLargura(campo, 0);
    // The layout method is called by name through Qt's meta-object system, so this screen needs no
    // knowledge of the concrete process class. The process has to expose it as a slot or invokable
    // method taking a QObject*.
    QMetaObject::invokeMethod(m_processo, "ConfigurarGridFields", Q_ARG(QObject*, m_gerente));
}

namespace {
const Telas::RegistroFormulario<TnRukFMComparativoDepreciacoes> registro(QStringLiteral("TnRukFMComparativoDepreciacoes"));
}  // namespace
