/*
 * Shows each patrimonial audit in a grid tab of its own and opens the register related to the
 * current row. The process runs actConfigurarCxGridExecute() by name after an audit; it creates or
 * rebinds the grids and shows the tabs of the ticked audits. The table m_abasDef ties everything
 * together: data set key, caption, audit code, kind of register and, once built, the grid.
 * nActAbrirCadastroExecute() goes back from the visible grid to its table entry to choose which of
 * two prepared actions to run.
 */
#include "gui/grid/nRukFPAuditoriaPatrimonial.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeDados.h"
#include "menu/Menu.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"

#include <QAction>
#include <algorithm>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kFlagTitulo = QStringLiteral("FlagTitulo");

// The two register actions differ only in name, target class and fields; everything else is set
// here so they stay alike.
TnActionAbrir acaoAbrir(const char* nome, const char* classe, const QString& campos) {
    TnActionAbrir a(QString::fromLatin1(nome), TnActionAbrir::Tipo::Cadastro, QString::fromLatin1(classe));
    a.category = QStringLiteral("Actions Zelmor");
    a.caption = QStringLiteral("Abrir");
    a.hint = QStringLiteral("Abrir cadastro relacionado");
    a.imageIndex = 88;
    a.SetShortCut(QStringLiteral("Ctrl+Return"));
    a.index = -1;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.dadosAdicionais = QStringLiteral("custom");
    a.registrarLog = true;
    a.modulo = 12;
    // The same field list serves both arguments, so the names in the audit row and in the register
    // have to match. Several fields are separated by semicolons, as in "CodigoEmpresa;ContaCtb".
    a.SetCampos(campos, campos);
    return a;
}

// Title rows stand out as the legacy grid drew them: bold Tahoma on clMoneyGreen.
QVariant estiloTitulo(const TnClientDataSet& linha, const TnField&, int role) {
    // FindField with a null test lets a data set without the flag column draw as ordinary rows.
    const TnField* flag = linha.FindField(kFlagTitulo);
    if (!flag || flag->AsInteger() != 1)
        return {};
    if (role == Qt::FontRole) {
        QFont f(QStringLiteral("Tahoma"));
        f.setBold(true);
        return f;
    }
    if (role == Qt::BackgroundRole)
        return QColor(192, 220, 192);
    return {};
}

}  // namespace

// Makes an object name from a caption. Decomposition splits an accented letter into its base
// letter and a mark, and the mark is then dropped with spaces and other signs: "Alocação Por
// Centro de Custo" becomes "AlocacaoPorCentrodeCusto". Captions that differ only in accents or
// spaces would give the same name and so share a tab.
QString TnRukFPAuditoriaPatrimonial::ConvertCaptionEmNome(const QString& caption) {
    QString nome;
    for (const QChar c : caption.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            nome += c;
        else if (c == u'_')
            nome += c;
    return nome;
}

// Each table entry holds the data set's key, the caption, the audit's code as the parameter
// "pAuditoria" lists it, and whether rows open the accounting table instead of the asset. The
// table's order is the order in which the tabs are created.
TnRukFPAuditoriaPatrimonial::TnRukFPAuditoriaPatrimonial(TnDMPowerParam* processo, QWidget* parent)
    : QWidget(parent), m_abasDef{{"cdsCentroCusto", "Alocação Por Centro de Custo", 2, false},
                                 {"cdsLocalFisico", "Alocação Por Local Físico", 3, false},
                                 {"cdsSaldoAnterior", "Saldos Anteriores", 5, false},
                                 {"cdsContasBem", "Contas Contábeis Débito Encargo no Bem", 6, false},
                                 {"cdsDocFiscalCompra", "Documentos Fiscais Compra", 7, false},
                                 {"cdsContasCtbEncargo", "Contas Contábeis dos Lançamentos", 8, true}},
      m_processo(processo), m_rukBem(acaoAbrir("nActRukBem", "TnRukDMRukBem", QStringLiteral("CodigoBem"))),
      m_rukTabelaCtb(acaoAbrir("nActRukTabelaCtb", "TnRukDMRUKTABELACTB", QStringLiteral("CodigoEmpresa;ContaCtb"))) {
    setObjectName(QStringLiteral("TnRukFPAuditoriaPatrimonial"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    m_tela = new TnTelaPowerParam(processo, divisor);
    m_abas = new QTabWidget(divisor);
    m_abas->setObjectName(QStringLiteral("abasAuditoria"));
    divisor->addWidget(m_tela);
    divisor->addWidget(m_abas);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    l->addWidget(divisor, 1);

    // "Abrir" joins "Executar" on the screen's bar; the shortcut belongs to the grids, because
    // Ctrl+Enter also runs the parameter screen.
    QToolBar* barra = m_tela->findChild<QToolBar*>(QStringLiteral("tbProcesso"));
    m_actAbrir = new QAction(QStringLiteral("Abrir"), this);
    m_actAbrir->setObjectName(QStringLiteral("nActAbrirCadastro"));
    m_actAbrir->setToolTip(QStringLiteral("Abrir cadastro relacionado"));
    m_actAbrir->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    m_actAbrir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_actAbrir, &QAction::triggered, this, [this] { nActAbrirCadastroExecute(); });
    // The shortcut's context covers this widget and its children, so adding the action to the tab
    // widget is what limits Ctrl+Return to the grids.
    m_abas->addAction(m_actAbrir);
    if (barra) {
        barra->addSeparator();
        barra->addAction(m_actAbrir);
        // The two register-opening actions sit on the bar hidden, as the form's definition has them.
        for (TnActionAbrir* a : {&m_rukBem, &m_rukTabelaCtb}) {
            QAction* oculta = barra->addAction(a->caption);
            oculta->setObjectName(a->name);
            oculta->setVisible(false);
        }
    }
    setWindowTitle(m_tela->windowTitle());
    resize(1000, 700);

    // The process runs the form's action by name after each audit; a form gone leaves it harmless.
    QPointer<TnRukFPAuditoriaPatrimonial> eu(this);
    processo->nkxPowerParam()->AddAction(QStringLiteral("actConfigurarCxGrid"), [eu] {
        if (eu)
            eu->actConfigurarCxGridExecute();
    });
}

// Nothing is unregistered from the process: the function left there holds a QPointer, which is
// null once this widget is gone.
TnRukFPAuditoriaPatrimonial::~TnRukFPAuditoriaPatrimonial() = default;

// Keys are compared without regard to case and an unknown key gives null. The grid is the one the
// latest configuration stored in the table.
TnGradeDados* TnRukFPAuditoriaPatrimonial::grade(const QString& chave) const {
    for (const Aba& a : m_abasDef)
        if (chave.compare(QLatin1String(a.chave), Qt::CaseInsensitive) == 0)
            return a.grade;
    return nullptr;
}

void TnRukFPAuditoriaPatrimonial::actConfigurarCxGridExecute() {
    TnkxPowerParam* params = m_processo->nkxPowerParam();
    // This runs after each audit, so it has to be repeatable: a tab made by an earlier run is
    // found by its object name and given the current data set, and only a missing one is created.
    for (Aba& a : m_abasDef) {
        auto* ds = qobject_cast<TnClientDataSet*>(params->DataSet(QString::fromLatin1(a.chave)));
        const QString caption = QString::fromUtf8(a.caption);
        const QString nome = ConvertCaptionEmNome(caption);
        TnGradeDados* g = nullptr;
        for (int i = 0; i < m_abas->count() && !g; ++i)
            if (m_abas->widget(i)->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                g = qobject_cast<TnGradeDados*>(m_abas->widget(i));
        if (g) {
            if (g->modelo()->dataSet() != ds)
                g->modelo()->setDataSet(ds);
        } else {
            g = new TnGradeDados(ds, m_abas);
            g->setObjectName(nome);
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
            g->modelo()->setSomenteLeitura(true);
            g->modelo()->setEstilo(&estiloTitulo);
            connect(g, &QAbstractItemView::doubleClicked, this, [this] { nActAbrirCadastroExecute(); });
            m_abas->addTab(g, caption);
        }
        // The stored pointer is what grade(), the visibility step below and the opening action use
        // to match a tab with its entry.
        a.grade = g;
    }
    // Several audits may be ticked: every ticked one keeps its tab (an empty set an empty tab).
    QStringList marcadas;
    // The parameter screen's own parameters sit as a nested set inside the outer one. If the set
    // or the parameter is missing, the list stays empty and every tab is shown.
    if (auto* p = qobject_cast<TnkxPowerParam*>(params->DataSet(QStringLiteral("nkxPowerParam"))))
        if (TnkxParamItem* item = p->FindParam(QStringLiteral("pAuditoria")))
            marcadas = item->ValoresMarcados();
    // Ticking 3 and 8, for example, leaves the tabs of cdsLocalFisico and cdsContasCtbEncargo;
    // hidden tabs keep their grids for the next run.
    for (const Aba& a : m_abasDef)
        m_abas->setTabVisible(m_abas->indexOf(a.grade), marcadas.isEmpty() || marcadas.contains(QString::number(a.codigo)));
    // If the current tab is hidden, the first visible one from the left becomes current. The
    // condition is tested before each step, so a current tab that is still visible is kept.
    for (int i = 0; i < m_abas->count() && !m_abas->isTabVisible(m_abas->currentIndex()); ++i)
        if (m_abas->isTabVisible(i))
            m_abas->setCurrentIndex(i);
}

void TnRukFPAuditoriaPatrimonial::nActAbrirCadastroExecute() {
    auto* g = qobject_cast<TnGradeDados*>(m_abas->currentWidget());
    // With no current grid the search matches nothing, so the method returns before g is used.
    const auto aba = std::find_if(m_abasDef.cbegin(), m_abasDef.cend(), [g](const Aba& a) { return g && a.grade == g; });
    if (aba == m_abasDef.cend())
        return;
    TnClientDataSet* ds = g->modelo()->dataSet();
    // The order matters: the title flag is read only once the data set is known to be open and to
    // have a row. Title rows stand for no record, so they open nothing.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->FieldByName(kFlagTitulo).AsInteger() == 1)
        return;
    TnActionAbrir& acao = aba->tabelaCtb ? m_rukTabelaCtb : m_rukBem;
    acao.mestre = QString::fromLatin1(aba->chave);
    // The action takes its opening values from a map of field names, so the whole current row is
    // copied and the action picks the fields it was set up with.
    QVariantMap linha;
    for (const QString& nome : ds->FieldNames())
        linha.insert(nome, ds->FieldByName(nome).AsVariant());
    // An EAbort ends the opening without a message, and its handler stands first so that the
    // general one does not show it. Other nException errors are shown to the user and go no
    // further.
    try {
        acao.valoresAbertura = acao.valores(linha);
        Menu::ExecutarAction(acao);
    } catch (const EAbort&) {
    } catch (const nException& e) {
        Telas::mostrarMensagem(e.message(), this);
    }
}

namespace {
// This object is constructed during static initialisation, which is when the screen class and its
// text name are handed to Telas; no other code here refers to it.
const Telas::RegistroFormulario<TnRukFPAuditoriaPatrimonial> registro(QStringLiteral("TnRukFPAuditoriaPatrimonial"));
}  // namespace
