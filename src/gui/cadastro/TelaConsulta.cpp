/*
 * Joins a module's dataset to a grid, a search line and an order list, then opens the paired
 * register from the current row. The constructor prepares the module first, because the grid and
 * the order list are built from its dataset and definition. List entries are added in column
 * order, so one number serves as list index, sort column and search column. The inactive filter
 * runs once at the end of construction and again at each toggle of its check box. Opening the
 * register creates a second module and moves it to the row with the same key values.
 */
#include "gui/cadastro/TelaConsulta.h"

#include "gui/cadastro/TelaModulo.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "gui/QtDialogs.h"
#include "gui/cadastro/FiltroInativos.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/GradeDados.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QStringList lista(const QString& s) { return nListaInativos(s); }
}  // namespace

TnTelaConsulta::TnTelaConsulta(TnDMClientDataSet& modulo, QWidget* parent) : QWidget(parent), m_modulo(modulo), m_form(new TnFrmCadastro(this)) {
    setObjectName(QStringLiteral("TnTelaConsulta"));
    PrepararFormModulo(modulo, *m_form, *this);
    const TnFormDefinicao& def = modulo.Definicao();

    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("pesquisa"));
    barra->addWidget(m_pesquisa, 1);
    barra->addWidget(new QLabel(QStringLiteral("Ordem:"), this));
    m_ordem = new QComboBox(this);
    m_ordem->setObjectName(QStringLiteral("ordem"));
    barra->addWidget(m_ordem);
    // Either the form kind or a status field in the definition brings the check box. Otherwise
    // m_inativos stays nullptr, which aplicarFiltroInativos takes as "show all rows".
    if (def.tipoForm == TipoForm::ConGridInativo || !def.camposStatusInativo.isEmpty()) {
        m_inativos = new QCheckBox(QStringLiteral("Exibir inativos"), this);
        m_inativos->setObjectName(QStringLiteral("exibirInativos"));
        barra->addWidget(m_inativos);
        connect(m_inativos, &QCheckBox::toggled, this, &TnTelaConsulta::aplicarFiltroInativos);
    }
    layout->addLayout(barra);
    m_grade = new TnGradeDados(&modulo.nClientDataSet(), this);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->modelo()->setSomenteLeitura(true);
    m_grade->setSortingEnabled(true);
    layout->addWidget(m_grade, 1);

    TnModeloDataSet* modelo = m_grade->modelo();
    for (int c = 0; c < modelo->columnCount(); ++c)
        m_ordem->addItem(modelo->headerData(c, Qt::Horizontal).toString(), modelo->campoDaColuna(c)->FieldName());
    // The definition's order names a caption or fields; its first field is the starting choice.
    const QString ordemDef = lista(def.ordem).value(0);
    // The whole text is tried as a caption first, with case respected, then its first name as a
    // field, ignoring case. With a column captioned "Nome" on field NOME, the order "nome" fails
    // as a caption and is found as a field. No match gives -1: nothing is chosen and the grid is
    // not sorted.
    int inicial = m_ordem->findText(def.ordem);
    if (inicial < 0 && !ordemDef.isEmpty())
        inicial = m_ordem->findData(ordemDef.toUpper(), Qt::UserRole, Qt::MatchFixedString);
    m_ordem->setCurrentIndex(inicial);
    if (inicial >= 0)
        m_grade->sortByColumn(inicial, Qt::AscendingOrder);
    // activated fires on the user's choice and not on setCurrentIndex, so the header handler below
    // can update the list without sorting again.
    connect(m_ordem, &QComboBox::activated, this, [this](int i) { m_grade->sortByColumn(i, Qt::AscendingOrder); });
    connect(m_grade->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int coluna, Qt::SortOrder) {
        const QSignalBlocker b(m_ordem);
        m_ordem->setCurrentIndex(coluna);
    });
    connect(m_pesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // With no order chosen the index is -1 and the search uses column 0. A text that is not
        // found gives a negative row and leaves the current row where it was.
        const int coluna = qMax(0, m_ordem->currentIndex());
        const int l = m_grade->modelo()->localizar(coluna, t);
        if (l >= 0)
            m_grade->setCurrentIndex(m_grade->modelo()->index(l, coluna));
    });
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this] { abrirCadastro(); });
    connect(m_grade, &TnGradeDados::erro, this, [this](const QString& m) { QtDialogs(this).nShowMessageTipo(m, TipoDialogo::Erro); });
    // The box starts unchecked, so where it exists the inactive rows are hidden from the first
    // display.
    aplicarFiltroInativos();
    modulo.DepoisConfigurar(m_form);
    resize(900, 560);
}

void TnTelaConsulta::aplicarFiltroInativos() {
    const TnFormDefinicao& def = m_modulo.Definicao();
    const bool todos = !m_inativos || m_inativos->isChecked();
    try {
        nAplicarFiltroInativos(*m_grade->modelo(), m_modulo.nClientDataSet(), lista(def.camposStatusInativo), lista(def.valoresInativos),
                               todos ? ModoInativos::Todos : ModoInativos::Ativos);
    } catch (const nException& e) {
        QtDialogs(this).nShowMessageTipo(e.message(), TipoDialogo::Erro);
    }
}

QWidget* TnTelaConsulta::abrirCadastro() {
    const QString par = m_modulo.Definicao().cadCons;
    if (par.isEmpty() || !nClasseRegistrada(par) || m_grade->modelo()->linhaAtual() < 0)
        return nullptr;
    try {
        auto* cadastro = qobject_cast<TnDMClientDataSet*>(CriarDM(par));
        if (!cadastro || cadastro->PegarTipoObjeto() != 1)
            return nullptr;
        if (!cadastro->Aberto())
            cadastro->Abrir();
        // The row is found by the query's key, field by field in the register.
        TnClientDataSet& ds = m_modulo.nClientDataSet();
        QStringList chave = lista(m_modulo.ChavePrimaria());
        if (chave.isEmpty())
            chave = lista(cadastro->ChavePrimaria());
        QStringList campos;
        QVariantList valores;
        // A key field counts when both datasets have it, and name and value are added together so
        // the two lists stay paired. With EMPRESA = 1 and CODIGO = 25 the call is
        // Locate("EMPRESA;CODIGO", [1, 25]). With no common field there is no Locate and the
        // register stays on the row it opened at.
        for (const QString& c : std::as_const(chave))
            if (ds.FindField(c) && cadastro->nClientDataSet().FindField(c)) {
                campos << c;
                valores << ds.FieldByName(c).AsVariant();
            }
        if (!campos.isEmpty())
            cadastro->nClientDataSet().Locate(campos.join(u';'), valores);
        auto* tela = new TnTelaCadastro(*cadastro, this);
        // The window flag gives the register a window of its own although this screen is its
        // parent. Closing it deletes it, so a receiver of cadastroAberto must not keep the pointer
        // past that.
        tela->setWindowFlag(Qt::Window);
        tela->setAttribute(Qt::WA_DeleteOnClose);
        emit cadastroAberto(tela);
        tela->show();
        return tela;
    } catch (const nException& e) {
        QtDialogs(this).nShowMessageTipo(e.message(), TipoDialogo::Erro);
        return nullptr;
    }
}
