/*
 * Lets the user compose a query by picking tables, ticking fields and adding filters and orders,
 * then view its SQL and save it under a name. The query object held by the form model is the
 * single source of truth: the handlers change that object and leave the lists alone. Its alterada
 * signal then queues one redraw, in which atualizarEscolhas rebuilds the lists from the query.
 * Handlers that change, show or save the query run inside tentar, which turns an nException into a
 * status line and a message. Saving also passes the typed name to the process and reads the
 * outcome back from it.
 */
#include "gui/consulta/TelaConfiguradorConsulta.h"

#include "consulta/DPConfiguradorConsultaPersonalizada.h"
#include "core/Exceptions.h"
#include "gui/Telas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data roles: kClasse holds the table's class in both trees, and kCampo holds the field name
// on the field items of m_campos. Group headings in the navigation tree carry neither.
constexpr int kClasse = Qt::UserRole;
constexpr int kCampo = Qt::UserRole + 1;

QPushButton* botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

}  // namespace

// Runs f and reports an nException in both the status line and a message box; exceptions of other
// types pass through. What f had left to do after the throw is skipped, and handlers use this to
// keep the user's input when the query refuses it.
template <class F>
void TnTelaConfiguradorConsulta::tentar(F f) {
    try {
        f();
    } catch (const nException& e) {
        situacao(e.message(), true);
        Telas::mostrarMensagem(e.message(), this);
    }
}

TnTelaConfiguradorConsulta::TnTelaConfiguradorConsulta(TnDPConfiguradorConsultaPersonalizada* processo, QWidget* parent)
    : QWidget(parent), m_processo(processo), m_form(new TnFrmConfiguradorConsultaPersonalizada(this)) {
    setObjectName(QStringLiteral("TnFrmConfiguradorConsultaPersonalizada"));
    // The process opens its screen and both configuration hooks run before any control exists. The
    // model is therefore complete when its caption is read here and when its navigation groups and
    // query are drawn at the end of the constructor.
    processo->AbrirTela();
    processo->AntesConfigurar(m_form);
    processo->DepoisConfigurar(m_form);
    setWindowTitle(m_form->caption);

    auto* l = new QVBoxLayout(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tbConfigurador"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* mostrar = m_barra->addAction(QStringLiteral("Mostrar SQL"));
    mostrar->setObjectName(QStringLiteral("actMostrarSQL"));
    QAction* acaoGravar = m_barra->addAction(QStringLiteral("Gravar Consulta"));
    acaoGravar->setObjectName(QStringLiteral("actGravar"));
    connect(mostrar, &QAction::triggered, this, [this] { mostrarSQL(); });
    connect(acaoGravar, &QAction::triggered, this, [this] { gravar(); });
    l->addWidget(m_barra);

    auto* linhaNome = new QHBoxLayout;
    linhaNome->addWidget(new QLabel(QStringLiteral("Nome da Consulta"), this));
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(QStringLiteral("edNomeConsulta"));
    m_nome->setMaxLength(100);
    linhaNome->addWidget(m_nome, 1);
    l->addLayout(linhaNome);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    auto* esquerda = new QWidget(divisor);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    m_navBar = new QTreeWidget(esquerda);
    m_navBar->setObjectName(QStringLiteral("navBar"));
    m_navBar->setHeaderLabel(QStringLiteral("Cadastros disponíveis"));
    le->addWidget(m_navBar, 1);
    auto* incluir = botao(QStringLiteral("Incluir Cadastro"), QStringLiteral("btnIncluirTabela"), esquerda);
    le->addWidget(incluir);
    connect(incluir, &QPushButton::clicked, this, [this] { incluirTabela(); });
    connect(m_navBar, &QTreeWidget::itemDoubleClicked, this, [this] { incluirTabela(); });

    // Fields take most of the height; filters and order sit side by side under them, the SQL last.
    auto* direita = new QSplitter(Qt::Vertical, divisor);
    auto* caixaCampos = new QGroupBox(QStringLiteral("Campos"), direita);
    auto* lc = new QVBoxLayout(caixaCampos);
    m_campos = new QTreeWidget(caixaCampos);
    m_campos->setObjectName(QStringLiteral("arvCampos"));
    m_campos->setHeaderLabel(QStringLiteral("Cadastros da consulta e seus campos"));
    lc->addWidget(m_campos, 1);
    auto* excluir = botao(QStringLiteral("Excluir Cadastro"), QStringLiteral("btnExcluirTabela"), caixaCampos);
    lc->addWidget(excluir, 0, Qt::AlignLeft);
    connect(excluir, &QPushButton::clicked, this, [this] { excluirTabela(); });
    // itemChanged also fires when atualizarEscolhas sets texts and ticks; without the
    // m_atualizando test a redraw would be taken for the user's clicks and change the query. Items
    // without a parent are tables, which have no tick to store.
    connect(m_campos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_atualizando || !item->parent())
            return;
        const QString classe = item->data(0, kClasse).toString();
        const QString campo = item->data(0, kCampo).toString();
        const bool marcado = item->checkState(0) == Qt::Checked;
        // The tick is read before the call and the query decides. If it throws, no redraw is
        // started from here.
        tentar([&] {
            if (marcado)
                m_form->Consulta().IncluirCampo(classe, campo);
            else
                m_form->Consulta().ExcluirCampo(classe, campo);
        });
    });
    auto* meio = new QWidget(direita);
    auto* lm = new QHBoxLayout(meio);
    lm->setContentsMargins(0, 0, 0, 0);
    auto* caixaFiltros = new QGroupBox(QStringLiteral("Filtros"), meio);
    auto* lf = new QVBoxLayout(caixaFiltros);
    auto* linhaFiltro = new QHBoxLayout;
    m_campoFiltro = new QComboBox(caixaFiltros);
    m_campoFiltro->setObjectName(QStringLiteral("cbCampoFiltro"));
    // Wide enough for "Cadastro.Campo" without pushing the window wider.
    m_campoFiltro->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_campoFiltro->setMinimumContentsLength(20);
    m_operador = new QComboBox(caixaFiltros);
    m_operador->setObjectName(QStringLiteral("cbOperador"));
    // The texts must come in the order of the TnOperadorFiltro values, because incluirFiltro
    // converts the chosen index straight into that enum.
    m_operador->addItems(TnConsultaPersonalizada::TextosOperadores());
    m_valorFiltro = new QLineEdit(caixaFiltros);
    m_valorFiltro->setObjectName(QStringLiteral("edValorFiltro"));
    // Measured in the field's own font, so a date with a few more characters fits at any font
    // size.
    m_valorFiltro->setMinimumWidth(m_valorFiltro->fontMetrics().horizontalAdvance(QStringLiteral("31/12/2026 000")));
    auto* btnFiltro = botao(QStringLiteral("Incluir Filtro"), QStringLiteral("btnIncluirFiltro"), caixaFiltros);
    connect(btnFiltro, &QPushButton::clicked, this, [this] { incluirFiltro(); });
    linhaFiltro->addWidget(m_campoFiltro, 2);
    linhaFiltro->addWidget(m_operador, 1);
    linhaFiltro->addWidget(m_valorFiltro, 2);
    linhaFiltro->addWidget(btnFiltro);
    lf->addLayout(linhaFiltro);
    m_filtros = new QListWidget(caixaFiltros);
    m_filtros->setObjectName(QStringLiteral("lstFiltros"));
    lf->addWidget(m_filtros, 1);
    auto* excluirFiltro = botao(QStringLiteral("Excluir Filtro"), QStringLiteral("btnExcluirFiltro"), caixaFiltros);
    // The row number is used as the filter's index in the query. This holds because
    // atualizarEscolhas adds one row per filter, in the query's order; sorting or grouping the
    // list would delete the wrong one.
    connect(excluirFiltro, &QPushButton::clicked, this,
            [this] { tentar([this] { m_form->Consulta().ExcluirFiltro(m_filtros->currentRow()); }); });
    lf->addWidget(excluirFiltro, 0, Qt::AlignLeft);
    lm->addWidget(caixaFiltros, 3);

    auto* caixaOrdem = new QGroupBox(QStringLiteral("Ordem"), meio);
    auto* lo = new QVBoxLayout(caixaOrdem);
    auto* linhaOrdem = new QHBoxLayout;
    m_campoOrdem = new QComboBox(caixaOrdem);
    m_campoOrdem->setObjectName(QStringLiteral("cbCampoOrdem"));
    m_campoOrdem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_campoOrdem->setMinimumContentsLength(16);
    m_decrescente = new QCheckBox(QStringLiteral("Decrescente"), caixaOrdem);
    m_decrescente->setObjectName(QStringLiteral("chkDecrescente"));
    auto* btnOrdem = botao(QStringLiteral("Incluir Ordem"), QStringLiteral("btnIncluirOrdem"), caixaOrdem);
    connect(btnOrdem, &QPushButton::clicked, this, [this] { incluirOrdem(); });
    linhaOrdem->addWidget(m_campoOrdem, 2);
    linhaOrdem->addWidget(m_decrescente);
    linhaOrdem->addWidget(btnOrdem);
    lo->addLayout(linhaOrdem);
    m_ordens = new QListWidget(caixaOrdem);
    m_ordens->setObjectName(QStringLiteral("lstOrdem"));
    lo->addWidget(m_ordens, 1);
    auto* excluirOrdem = botao(QStringLiteral("Excluir Ordem"), QStringLiteral("btnExcluirOrdem"), caixaOrdem);
    // As with the filters, row and index in the query must stay equal.
    connect(excluirOrdem, &QPushButton::clicked, this, [this] { tentar([this] { m_form->Consulta().ExcluirOrdem(m_ordens->currentRow()); }); });
    lo->addWidget(excluirOrdem, 0, Qt::AlignLeft);
    lm->addWidget(caixaOrdem, 2);

    auto* caixaSql = new QGroupBox(QStringLiteral("SQL"), direita);
    auto* ls = new QVBoxLayout(caixaSql);
    m_sql = new QPlainTextEdit(caixaSql);
    m_sql->setObjectName(QStringLiteral("edSQL"));
    m_sql->setReadOnly(true);
    ls->addWidget(m_sql);
    direita->setStretchFactor(0, 5);
    direita->setStretchFactor(1, 3);
    direita->setStretchFactor(2, 2);

    divisor->addWidget(esquerda);
    divisor->addWidget(direita);
    // Factor 0 keeps the navigation tree at its width when the window grows; the extra width goes
    // to the right side.
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    m_navBar->setMinimumWidth(m_navBar->fontMetrics().horizontalAdvance(QStringLiteral("Unidades Produzidas por Bem")) + 60);
    l->addWidget(divisor, 1);
    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("lbSituacao"));
    m_situacao->setWordWrap(true);
    l->addWidget(m_situacao);

    // Connected after the hooks in the constructor have run, so anything they signalled is not
    // seen here. The direct calls to desenharNavBar and atualizarEscolhas below make up for that
    // with the first drawing.
    connect(m_form, &TnFrmConfiguradorConsultaPersonalizada::navBarMudou, this, [this] { desenharNavBar(); });
    connect(m_form, &TnFrmConfiguradorConsultaPersonalizada::sqlMudou, this, [this] { m_sql->setPlainText(m_form->SQL()); });
    // Drawn again after the event that changed the query: a ticked field's item must outlive its own signal.
    connect(&m_form->Consulta(), &TnConsultaPersonalizada::alterada, this, [this] {
        // Changes that arrive while a redraw is waiting are covered by it: three alterada signals
        // during one click give one rebuild, which reads the final state.
        if (m_redesenhar)
            return;
        m_redesenhar = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the rebuild, so a change signalled from then on queues a redraw
                // of its own instead of being lost.
                m_redesenhar = false;
                atualizarEscolhas();
            },
            Qt::QueuedConnection);
    });
    desenharNavBar();
    atualizarEscolhas();
    resize(1000, 700);
}

// Rebuilds the navigation tree from the model's groups: a bold heading for each group, with its
// items as children. The depth matters, since incluirTabela tells headings from tables by whether
// the item has a parent.
void TnTelaConfiguradorConsulta::desenharNavBar() {
    m_navBar->clear();
    for (const auto& g : m_form->navBar()) {
        auto* grupo = new QTreeWidgetItem(m_navBar, {g.titulo});
        QFont f = grupo->font(0);
        f.setBold(true);
        grupo->setFont(0, f);
        // Enabled without the selectable flag: a heading can be opened and closed but not selected
        // as a table.
        grupo->setFlags(Qt::ItemIsEnabled);
        for (const auto& item : g.itens) {
            auto* i = new QTreeWidgetItem(grupo, {item.caption});
            i->setData(0, kClasse, item.classe);
        }
        grupo->setExpanded(true);
    }
}

// Rebuilds the field tree, both field lists, the filters and the orders from the query. Nothing of
// the earlier view is kept, so the current items are lost and the field lists fall back to their
// first entry. It destroys the items of m_campos and so must not run inside one of their signals,
// which is why the constructor queues it.
void TnTelaConfiguradorConsulta::atualizarEscolhas() {
    // Raised for the whole rebuild, so that the itemChanged handler ignores the ticks set below.
    // An early return added to this method would have to lower it again, or later ticks by the
    // user would be ignored.
    m_atualizando = true;
    TnConsultaPersonalizada& c = m_form->Consulta();
    m_campos->clear();
    m_campoFiltro->clear();
    m_campoOrdem->clear();
    for (const QString& classe : c.tabelas()) {
        const TnTabelaConsulta& t = c.Tabela(classe);
        auto* topo = new QTreeWidgetItem(m_campos, {t.caption});
        topo->setData(0, kClasse, t.classe);
        // Every field of the table's catalogue is listed, chosen or not; the tick alone shows
        // which ones are in the query.
        for (const TnCampoCatalogo& campo : t.campos) {
            auto* i = new QTreeWidgetItem(topo, {campo.rotulo});
            i->setData(0, kClasse, t.classe);
            i->setData(0, kCampo, campo.nome);
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            bool marcado = false;
            // Class and field must both match, since two tables may have a field of the same name.
            // If CODIGO is chosen in the first table only, the CODIGO of the second stays
            // unticked.
            for (const TnCampoEscolhido& e : c.campos())
                marcado = marcado || (e.classe == t.classe && e.campo == campo.nome);
            i->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
            const QString texto = t.caption + u'.' + campo.rotulo;
            // The user reads "caption.label", while the code gets the pair of class and field
            // name. incluirFiltro and incluirOrdem expect exactly these two entries in this order.
            const QVariant chave = QStringList{t.classe, campo.nome};
            m_campoFiltro->addItem(texto, chave);
            m_campoOrdem->addItem(texto, chave);
        }
        topo->setExpanded(true);
    }
    m_filtros->clear();
    for (const TnFiltroConsulta& f : c.filtros()) {
        QString texto = c.RotuloCampo(f.classe, f.campo) + u' ' + TnConsultaPersonalizada::TextoOperador(f.operador);
        // Vazio and NaoVazio compare with no value, so a value stored with them is left out of the
        // text. For the other operators the value follows in quotes: 10 is shown as "10", and an
        // empty value as "".
        if (f.operador != TnOperadorFiltro::Vazio && f.operador != TnOperadorFiltro::NaoVazio)
            texto += QStringLiteral(" \"") + f.valor + u'"';
        m_filtros->addItem(texto);
    }
    m_ordens->clear();
    for (const TnOrdemConsulta& o : c.ordens())
        m_ordens->addItem(c.RotuloCampo(o.classe, o.campo) + (o.descendente ? QStringLiteral(" (decrescente)") : QString()));
    m_atualizando = false;
}

void TnTelaConfiguradorConsulta::incluirTabela() {
    QTreeWidgetItem* i = m_navBar->currentItem();
    // A double click on a group heading arrives here too; it has no parent and no class, so it is
    // ignored.
    if (!i || !i->parent())
        return;
    const QString classe = i->data(0, kClasse).toString();
    tentar([&] { m_form->Consulta().IncluirTabela(classe); });
}

void TnTelaConfiguradorConsulta::excluirTabela() {
    QTreeWidgetItem* i = m_campos->currentItem();
    if (!i)
        return;
    // Field items carry their table's class as well, so the button removes the whole table even
    // when one of its fields is the current item.
    const QString classe = i->data(0, kClasse).toString();
    tentar([&] { m_form->Consulta().ExcluirTabela(classe); });
}

void TnTelaConfiguradorConsulta::incluirFiltro() {
    const QStringList chave = m_campoFiltro->currentData().toStringList();
    // With no table in the query the list is empty, currentData() is invalid and the key has 0
    // entries instead of 2; there is then no field to filter on.
    if (chave.size() != 2)
        return;
    TnFiltroConsulta f;
    f.classe = chave.at(0);
    f.campo = chave.at(1);
    f.operador = TnOperadorFiltro(m_operador->currentIndex());
    f.valor = m_valorFiltro->text();
    tentar([&] {
        m_form->Consulta().IncluirFiltro(f);
        // Reached only when the query took the filter; after a refusal the typed value stays in
        // place to be corrected.
        m_valorFiltro->clear();
    });
}

void TnTelaConfiguradorConsulta::incluirOrdem() {
    const QStringList chave = m_campoOrdem->currentData().toStringList();
    // The same test as in incluirFiltro: an empty field list gives no key and the click does
    // nothing.
    if (chave.size() != 2)
        return;
    tentar([&] { m_form->Consulta().IncluirOrdem(chave.at(0), chave.at(1), m_decrescente->isChecked()); });
}

void TnTelaConfiguradorConsulta::mostrarSQL() {
    tentar([this] {
        m_form->MostrarSQL();
        // The text itself reaches the SQL box through sqlMudou. This line clears an earlier
        // message, and is skipped when MostrarSQL throws so that the new error stays visible.
        situacao({}, false);
    });
}

void TnTelaConfiguradorConsulta::gravar() {
    tentar([this] {
        // The name must be in the process's parameter before Gravar runs, as the form model is not
        // given it here. If Digitar throws, Gravar is not called.
        m_processo->Param(QStringLiteral("pNomeConsulta")).Digitar(m_nome->text());
        m_form->Gravar();
    });
    // Failures can also come back as messages in the process, without an exception, so the outcome
    // is read from it. Errors are tested before the saved code. With neither, the status line
    // keeps what it had.
    if (m_processo->TemErro())
        situacao(m_processo->TextoMensagens().trimmed(), true);
    else if (m_processo->CodigoGravado())
        situacao(QStringLiteral("Consulta \"%1\" gravada.").arg(m_nome->text().trimmed()), false);
}

void TnTelaConfiguradorConsulta::situacao(const QString& texto, bool erro) {
    m_situacao->setText(texto);
    // An empty style sheet removes the red of an earlier error and returns the label to its normal
    // colour.
    m_situacao->setStyleSheet(erro ? QStringLiteral("color: #b00000;") : QString());
}

namespace {
// Ties the form's registration to the life of one constant: the constructor adds the factory at
// program start and the destructor removes it at the end. Both must use the same form name, or the
// removal would miss the entry.
struct Registro {
    Registro() {
        Telas::registrarFormulario(QStringLiteral("TnFrmConfiguradorConsultaPersonalizada"), [](TnDMPowerParam* p, QWidget* parent) -> QWidget* {
            auto* gerador = qobject_cast<TnDPConfiguradorConsultaPersonalizada*>(p);
            // The factory gets the general parameter type. A process of another class fails the
            // cast and gets nullptr instead of a screen.
            return gerador ? new TnTelaConfiguradorConsulta(gerador, parent) : nullptr;
        });
    }
    ~Registro() { Telas::removerFormulario(QStringLiteral("TnFrmConfiguradorConsultaPersonalizada")); }
};
const Registro registro;
}  // namespace
