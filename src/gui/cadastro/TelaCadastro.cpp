/*
 * Builds and runs a record-editing screen from a module's field definitions and its form
 * description: a toolbar, a grid, tabbed pages of field controls, and nested screens of the same
 * class for the detail modules. Data flows both ways through the Controle records. atualizar()
 * redraws the controls from the data set after its signals, while typing marks a control as sujo
 * until gravarControle() writes its text into the field. Two flags keep these paths apart:
 * m_atualizando silences the handlers during a redraw, and m_saindo stops focus moves made by the
 * code from running the enter and exit rules. Actions that use the record write the pending
 * controls first, and errors end in tratarErro().
 */
#include "gui/cadastro/TelaCadastro.h"

#include "gui/cadastro/TelaModulo.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "gui/QtDialogs.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/grid/GradeDados.h"
#include "forms/GerentecxGrid.h"
#include "registry/Registry.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QWidgetAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Refusals of the rules, with the error icon.
void mostrarMensagem(QWidget* pai, const QString& texto) {
    // The session's own dialogs come first; an nException from them leads to a message box owned
    // by `pai`, so the refusal is still shown.
    try {
        Sessao::atual().dialogs().nShowMessageTipo(texto, TipoDialogo::Erro);
        return;
    } catch (const nException&) {
        // no dialogs bound to the session: the screen's own
    }
    QtDialogs(pai).nShowMessageTipo(texto, TipoDialogo::Erro);
}

// A Boolean field gets a check box whatever control its definition names, even when it has no
// definition at all.
bool ehCheck(const TnField& f) {
    const TnDefinicao* d = f.definicao();
    return (d && d->controle == TnDefinicao::Controle::CheckBox) || f.DataType() == TnFieldType::Boolean;
}

// Excluding check fields here lets criarControle() ask for a combo first. A true result also means
// that the definition exists, which the combo code relies on when it uses `d` without a test.
bool ehCombo(const TnField& f) {
    const TnDefinicao* d = f.definicao();
    return d && (d->TemNomesValores() || d->controle == TnDefinicao::Controle::Combo) && !ehCheck(f);
}

bool ehMemo(const TnField& f) {
    const TnDefinicao* d = f.definicao();
    return f.DataType() == TnFieldType::Memo || (d && d->controle == TnDefinicao::Controle::Memo);
}

bool ehPesquisa(const TnField& f) {
    const TnDefinicao* d = f.definicao();
    return d && d->lookup.Ativo();
}

}  // namespace

// A form handed in stays with its giver; without one the screen creates its own as a child object.
// m_moduloVivo is kept beside the reference so that the destructor can tell whether the module
// still exists.
TnTelaCadastro::TnTelaCadastro(TnDMClientDataSet& modulo, QWidget* parent, TnFrmCadastro* form)
    : QWidget(parent), m_modulo(modulo), m_moduloVivo(&modulo), m_form(form ? form : new TnFrmCadastro(this)), m_formProprio(!form) {
    setObjectName(QStringLiteral("TnTelaCadastro"));
    PrepararFormModulo(modulo, *m_form, *this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_barra);
    m_rotulos = new QWidget(this);
    new QHBoxLayout(m_rotulos);
    m_rotulos->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rotulos);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("DivisorCadastro"));
    divisor->setChildrenCollapsible(false);
    m_divisor = divisor;
    m_grade = new TnGradeDados(&modulo.nClientDataSet(), divisor);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSortingEnabled(true);
    m_grade->modelo()->setSomenteLeitura(true);
    // The form scrolls when the person gives the grid more room than the form's pages leave.
    auto* rolagemForm = new QScrollArea(divisor);
    rolagemForm->setObjectName(QStringLiteral("RolagemFormulario"));
    rolagemForm->setWidgetResizable(true);
    rolagemForm->setFrameShape(QFrame::NoFrame);
    m_paginas = new QTabWidget(rolagemForm);
    rolagemForm->setWidget(m_paginas);
    // Both widgets already have the splitter as parent; adding them in this order makes the grid
    // entry 0 and the form entry 1, which the stretch factors and the saved size count on.
    divisor->addWidget(m_grade);
    divisor->addWidget(rolagemForm);
    divisor->setStretchFactor(0, 1);
    divisor->setStretchFactor(1, 2);
    layout->addWidget(divisor, 1);
    m_grade->setVisible(!m_form->semGrade);
    // The split is made once the splitter has its height, and kept per person and screen when moved.
    divisor->installEventFilter(this);
    // The signal comes from dragging the handle, not from setSizes(). The flag also keeps sizes
    // from before the first split out of the person's settings.
    connect(divisor, &QSplitter::splitterMoved, this, [this] {
        if (m_divisaoAplicada && !m_form->semGrade)
            TnGerentecxGrid::GravarCfgUsuario(grupoCfg(), QStringLiteral("grade"), m_divisor->sizes().value(0));
    });

    // The order matters: the field controls come first, then their tabs are counted, so that
    // detail pages can be placed after them. The module's hook runs before the bar, column blocks,
    // labels and details are built, because those read the lists it may have filled in the form.
    construirFormulario();
    m_paginasProprias = m_paginas->count();
    modulo.DepoisConfigurar(m_form);
    construirBarra();
    construirBlocosColuna();
    construirRotulos();
    construirDetalhes();
    connect(m_form.data(), &TnFrmCadastro::paginasMudaram, this, &TnTelaCadastro::sincronizarPaginas);
    // A detail's module that goes away takes its screen with it.
    connect(&modulo, &QObject::destroyed, this, [this] {
        // The module is already being destroyed here, so the flag keeps later events from reading
        // its data set. Deletion waits for the event loop because this runs inside the module's
        // destructor.
        m_atualizando = true;
        hide();
        deleteLater();
    });

    TnClientDataSet& ds = modulo.nClientDataSet();
    // A change of state, data or current record leads to the same full redraw; atualizar() ignores
    // calls that arrive while it is at work.
    for (auto sinal : {&TnClientDataSet::estadoMudou, &TnClientDataSet::dadosMudaram, &TnClientDataSet::registroAtualMudou})
        connect(&ds, sinal, this, &TnTelaCadastro::atualizar);
    connect(&ds, &TnClientDataSet::campoMudou, this, &TnTelaCadastro::atualizar);
    connect(m_grade, &TnGradeDados::erro, this, [this](const QString& m) { mostrarMensagem(this, m); });
    resize(1000, 680);
    // The first redraw fills the controls, since the signals connected above report only later
    // changes.
    atualizar();
}

// Takes the screen apart in a fixed order: silence the signals, delete the detail screens, let the
// module end its form, then free the control records. The guarded pointers are tested because the
// form or the module may have gone first.
TnTelaCadastro::~TnTelaCadastro() {
    m_atualizando = true;  // the children die after this: their signals must find nothing to do
    if (m_form)
        disconnect(m_form, nullptr, this, nullptr);
    if (m_moduloVivo)
        disconnect(m_moduloVivo, nullptr, this, nullptr);
    // The detail screens go before the module frees the detail modules they show.
    for (const PaginaTela& p : std::as_const(m_telasDetalhe))
        delete p.tela.data();
    m_telasDetalhe.clear();
    // The module is told only if it still holds this form; another screen may have given it a
    // different one.
    if (m_moduloVivo && m_form && m_moduloVivo->Form() == m_form) {
        m_moduloVivo->DoFormDestroy();
        m_moduloVivo->SetForm(nullptr);
    }
    // The Controle records are plain heap objects owned by this list. Their widgets belong to the
    // Qt parents and are not deleted here.
    qDeleteAll(m_controles);
    m_controles.clear();
    m_porCampo.clear();
}

// Compares without "&" and by prefix, so the first live detail screen that fits is returned. An
// empty caption fits the first live one.
TnTelaCadastro* TnTelaCadastro::telaDetalhe(const QString& caption) const {
    const QString procurado = QString(caption).remove(u'&');
    // "Conta Contábil" finds "Conta Contábil (&2)".
    for (const PaginaTela& p : m_telasDetalhe)
        if (p.tela && QString(p.caption).remove(u'&').startsWith(procurado, Qt::CaseInsensitive))
            return p.tela.data();
    return nullptr;
}

// Unlike telaDetalhe(), this needs the whole caption, "&" included; only the case may differ. It
// finds the buttons added by the rules, not the five fixed actions.
QAction* TnTelaCadastro::botao(const QString& caption) const {
    for (const auto& [b, a] : m_botoes)
        if (b->caption.compare(caption, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// m_porCampo is keyed by the upper-case field name, so a lookup in it has to convert the name as
// done here.
QWidget* TnTelaCadastro::controle(const QString& campo) const {
    const Controle* c = m_porCampo.value(campo.toUpper());
    return c ? c->widget : nullptr;
}

QAction* TnTelaCadastro::acao(BotaoForm b) const { return m_acoes.value(b); }

// Finds the record behind a widget that received an event. The match is on the editor itself, so
// the button beside it gives nullptr.
TnTelaCadastro::Controle* TnTelaCadastro::controlePorWidget(QObject* w) {
    for (Controle* c : std::as_const(m_controles))
        if (c->widget == w)
            return c;
    return nullptr;
}

// Walks the fields in data set order and puts each stored field on the page its definition names,
// creating pages as they are first needed.
void TnTelaCadastro::construirFormulario() {
    TnClientDataSet& ds = m_modulo.nClientDataSet();
    QHash<QString, QFormLayout*> formularios;
    // An empty page name means "Dados", so fields without a page and fields that name "Dados"
    // share one tab.
    auto formulario = [&](const QString& pagina) {
        const QString nome = pagina.isEmpty() ? QStringLiteral("Dados") : pagina;
        if (QFormLayout* f = formularios.value(nome))
            return f;
        auto* rolagem = new QScrollArea(m_paginas);
        rolagem->setWidgetResizable(true);
        auto* conteudo = new QWidget(rolagem);
        auto* f = new QFormLayout(conteudo);
        f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rolagem->setWidget(conteudo);
        m_paginas->addTab(rolagem, nome);
        formularios.insert(nome, f);
        return f;
    };
    auto separador = [](QFormLayout* f, const QString& titulo) {
        auto* l = new QLabel(titulo);
        QFont fonte = l->font();
        fonte.setBold(true);
        l->setFont(fonte);
        l->setFrameShape(QFrame::NoFrame);
        f->addRow(l);
    };
    // Made before any field is read, so the default page is tab 0 even when the first field lies
    // on another page; its removal at the end relies on that index.
    formulario({});
    // Separators tied to no control head the default page; the others are placed right before
    // their field in the loop below.
    for (const auto& s : m_form->separadores())
        if (s->controle.isEmpty())
            separador(formulario({}), s->titulo);
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        // Fields of other kinds, such as calculated ones, get no control here and so cannot be
        // found by controle() or focar().
        if (f.FieldKind() != TnFieldKind::Data)
            continue;
        const QString pagina = f.definicao() ? f.definicao()->pagina : QString();
        QFormLayout* form = formulario(pagina);
        for (const auto& s : m_form->separadores())
            if (s->controle.compare(f.FieldName(), Qt::CaseInsensitive) == 0)
                separador(form, s->titulo);
        // The parent of the layout is the page's content widget, which becomes the parent of the
        // label and the editor.
        Controle& c = criarControle(f, form->parentWidget());
        form->addRow(c.rotulo, c.linha);
    }
    // The default page goes when every field lies on a named one.
    if (QFormLayout* padrao = formularios.value(QStringLiteral("Dados")); padrao && padrao->rowCount() == 0 && m_paginas->count() > 1)
        delete m_paginas->widget(0);
}

// Makes the editor that suits the field and records it in m_controles and m_porCampo. Combos and
// check boxes write to the field at once, while text editors only become dirty and are written on
// leaving or before an action. The record lives on the heap because the lambdas keep its address
// while the list grows.
TnTelaCadastro::Controle& TnTelaCadastro::criarControle(const TnField& f, QWidget* pagina) {
    auto* c = new Controle;
    c->campo = f.FieldName();
    const TnDefinicao* d = f.definicao();
    c->rotulo = new QLabel(f.DisplayLabel(), pagina);
    if (ehCombo(f)) {
        auto* combo = new QComboBox(pagina);
        // A pick list also takes text outside its items; other styles limit the person to the
        // listed values.
        combo->setEditable(d->estiloLista == TnDefinicao::EstiloLista::PickList);
        // The label is shown and the stored value travels as item data, which textoDoControle()
        // reads back.
        for (const TnNomeValor& nv : d->NomesValores())
            combo->addItem(nv.nome, nv.valor);
        connect(combo, &QComboBox::activated, this, [this, c] {
            if (m_atualizando)
                return;
            // Marked dirty before the edit starts: entering edit state can trigger atualizar(),
            // which redraws clean controls from the field and would undo the choice just made.
            c->sujo = true;
            if (garantirEdicao())
                gravarControle(*c);
        });
        c->widget = combo;
    } else if (ehCheck(f)) {
        auto* check = new QCheckBox(pagina);
        connect(check, &QCheckBox::clicked, this, [this, c] {
            if (m_atualizando)
                return;
            c->sujo = true;
            if (garantirEdicao())
                gravarControle(*c);
        });
        c->widget = check;
    } else if (ehMemo(f)) {
        auto* memo = new QPlainTextEdit(pagina);
        // Tab has to leave the memo, because Enter stays a line break there while it moves on in
        // the other editors.
        memo->setTabChangesFocus(true);
        memo->setMaximumHeight(memo->fontMetrics().height() * 5);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, c] {
            if (m_atualizando)
                return;
            // Dirty first, as for the combo. The text stays in the widget until the memo is left
            // or an action collects it.
            c->sujo = true;
            garantirEdicao();
        });
        c->widget = memo;
    } else {
        auto* edit = new QLineEdit(pagina);
        // A size of 0 or less sets no limit on the typing.
        if (f.DataType() == TnFieldType::String && f.Size() > 0)
            edit->setMaxLength(f.Size());
        if (f.DataType() == TnFieldType::Date)
            edit->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        if (f.IsNumeric())
            edit->setAlignment(Qt::AlignRight);
        // The definition's width wins; numbers and dates fall back to 14 characters and other text
        // to no limit. A width of 14 gives room for 16 average characters plus 12 pixels.
        const int largura = d && d->largura > 0 ? d->largura : (f.IsNumeric() || f.DataType() == TnFieldType::Date ? 14 : 0);
        if (largura > 0)
            edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (largura + 2) + 12);
        connect(edit, &QLineEdit::textEdited, this, [this, c] {
            if (m_atualizando)
                return;
            c->sujo = true;
            garantirEdicao();
        });
        c->widget = edit;
    }
    c->widget->setObjectName(f.FieldName());
    if (d && !d->hint.isEmpty()) {
        c->widget->setToolTip(d->hint);
        c->rotulo->setToolTip(d->hint);
    }
    // Sends the editor's focus and key events through eventFilter(), where the enter and exit
    // rules and the Enter key are handled.
    c->widget->installEventFilter(this);
    // The editor and a button beside it on one line, shown or hidden together.
    const auto comBotao = [&](const QString& nome, const QString& texto, const QString& dica) {
        // From here c->linha is the container and no longer the editor. Layout, visibility and
        // enabling work on c->linha, while values and focus work on c->widget.
        c->linha = new QWidget(pagina);
        auto* h = new QHBoxLayout(c->linha);
        h->setContentsMargins(0, 0, 0, 0);
        c->widget->setParent(c->linha);
        h->addWidget(c->widget);
        auto* botao = new QToolButton(c->linha);
        botao->setObjectName(nome + f.FieldName());
        botao->setText(texto);
        botao->setToolTip(dica);
        h->addWidget(botao);
        return std::pair{h, botao};
    };
    if (ehPesquisa(f)) {
        auto [h, botao] = comBotao(QStringLiteral("pesquisa_"), QStringLiteral("..."), QStringLiteral("Pesquisar"));
        c->resultado = new QLabel(c->linha);
        c->resultado->setObjectName(QStringLiteral("resultado_") + f.FieldName());
        h->addWidget(c->resultado, 1);
        // The button does not mark the control dirty; pesquisar() writes the chosen keys straight
        // into the fields.
        connect(botao, &QToolButton::clicked, this, [this, c] { pesquisar(*c); });
    } else if (f.DataType() == TnFieldType::Date && qobject_cast<QLineEdit*>(c->widget)) {
        // A date can be typed or picked from a calendar that opens on the date already typed.
        auto [h, botao] = comBotao(QStringLiteral("calendario_"), QStringLiteral("▾"), QStringLiteral("Calendário"));
        botao->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(botao);
        auto* calendario = new QCalendarWidget(menu);
        calendario->setObjectName(QStringLiteral("calendario"));
        calendario->setGridVisible(true);
        auto* acao = new QWidgetAction(menu);
        acao->setDefaultWidget(calendario);
        menu->addAction(acao);
        botao->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [c, calendario] {
            const QDate d = QDate::fromString(static_cast<QLineEdit*>(c->widget)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
            // Text that is not a full valid date, an empty one included, opens the calendar on
            // today.
            calendario->setSelectedDate(d.isValid() ? d : QDate::currentDate());
        });
        connect(calendario, &QCalendarWidget::clicked, this, [this, c, menu](const QDate& d) {
            menu->close();
            // Edit state comes before the text is set, since the redraw it can cause would put the
            // old date back into a clean control.
            if (m_atualizando || !garantirEdicao())
                return;
            static_cast<QLineEdit*>(c->widget)->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
            // setText() does not emit textEdited, so the mark is set by hand; without it
            // gravarControle() would return without writing.
            c->sujo = true;
            gravarControle(*c);
        });
        h->addStretch(1);
    } else {
        // With no button the editor is its own line, so the other methods can use c->linha without
        // asking which case it is.
        c->linha = c->widget;
    }
    m_controles << c;
    m_porCampo.insert(c->campo.toUpper(), c);
    return *c;
}

// Adds the five fixed actions from a table, then the buttons the rules put in the form. Both kinds
// are kept, in m_acoes and m_botoes, so that atualizar() can switch them.
void TnTelaCadastro::construirBarra() {
    struct Def {
        BotaoForm b;
        const char* caption;
        QKeySequence atalho;
        bool (TnTelaCadastro::*f)();
    };
    const Def defs[] = {{BotaoForm::Incluir, "Incluir", QKeySequence(Qt::Key_Insert), &TnTelaCadastro::incluir},
                        {BotaoForm::Alterar, "Alterar", QKeySequence(Qt::Key_F2), &TnTelaCadastro::alterar},
                        {BotaoForm::Gravar, "Gravar", QKeySequence(Qt::CTRL | Qt::Key_S), &TnTelaCadastro::gravar},
                        {BotaoForm::Cancelar, "Cancelar", QKeySequence(Qt::Key_Escape), &TnTelaCadastro::cancelar},
                        {BotaoForm::Excluir, "Excluir", QKeySequence(Qt::CTRL | Qt::Key_Delete), &TnTelaCadastro::excluir}};
    for (const Def& d : defs) {
        QAction* a = m_barra->addAction(QString::fromUtf8(d.caption));
        a->setShortcut(d.atalho);
        // The shortcut works while the focus is inside a widget that owns the action. Adding the
        // action to the screen as well makes it work from the field controls and not just from the
        // toolbar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // The member pointer is copied because the table ends with this method while the
        // connection lives on.
        const auto f = d.f;
        connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
        m_acoes.insert(d.b, a);
    }
    if (!m_form->toolButtons().empty())
        m_barra->addSeparator();
    for (const auto& b : m_form->toolButtons()) {
        QAction* a = m_barra->addAction(b->caption);
        a->setToolTip(b->hint.isEmpty() ? b->caption : b->hint);
        if (!b->atalho.isEmpty()) {
            a->setShortcut(QKeySequence(b->atalho));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        const TnToolButton* botao = b.get();
        connect(a, &QAction::triggered, this, [this, botao] {
            try {
                // Typed text is written first, so the rule sees what the person sees. A refused
                // value stops the click.
                if (gravarControles())
                    botao->Click();
            } catch (const std::exception& e) {
                tratarErro(e);
            }
            // Redraws after a failure too, because the rule may have changed captions, states or
            // fields before it raised the error.
            atualizar();
        });
        m_botoes.append({botao, a});
    }
}

// A block of columns: the fields it names leave their own rows and stand side by side under their
// column titles, on one row below the base field's, headed by the block's title.
void TnTelaCadastro::construirBlocosColuna() {
    // A block is skipped when its base field has no control or no longer lies in a form layout,
    // for instance because an earlier block took it.
    for (const auto& b : m_form->blocosColuna()) {
        Controle* base = m_porCampo.value(b->controleBase.toUpper());
        auto* formulario = base ? qobject_cast<QFormLayout*>(base->linha->parentWidget()->layout()) : nullptr;
        if (!formulario)
            continue;
        QWidget* pagina = base->linha->parentWidget();
        auto* bloco = new QWidget(pagina);
        bloco->setObjectName(QStringLiteral("bloco_") + base->campo);
        auto* grade = new QGridLayout(bloco);
        grade->setContentsMargins(0, 0, 0, 0);
        grade->setHorizontalSpacing(b->distanciaColunas);
        int coluna = 0;
        for (int i = 0; i < b->campos.size(); ++i) {
            Controle* c = m_porCampo.value(b->campos.at(i).toUpper());
            // Left out are unknown fields, the base itself and fields whose line has another
            // parent, that is, on another page or already moved into a block.
            if (!c || c == base || c->linha->parentWidget() != pagina)
                continue;
            // takeRow() removes the row but leaves the widgets alive; the two layout items now
            // belong to the caller and are deleted here.
            const QFormLayout::TakeRowResult r = formulario->takeRow(c->linha);
            delete r.labelItem;
            delete r.fieldItem;
            c->rotulo->setParent(bloco);
            c->linha->setParent(bloco);
            // Titles go by the position in the block's list, not by the grid column. With fields
            // A, B, C and no control for B, C stands in column 1 but keeps title 2.
            if (i < b->titulos.size())
                c->tituloColuna = b->titulos.at(i);
            // Stored as 0 or 1 for atualizar(), which lets a negative value mean that bold follows
            // the required mark.
            c->negritoColuna = b->titulosSemNegrito.contains(i) ? 0 : 1;
            grade->addWidget(c->rotulo, 0, coluna);
            grade->addWidget(c->linha, 1, coluna);
            ++coluna;
        }
        // No field was moved, so the empty block goes and no title row is added.
        if (coluna == 0) {
            delete bloco;
            continue;
        }
        // The unused column after the last field takes the spare width and keeps the fields
        // together on the left.
        grade->setColumnStretch(coluna, 1);
        auto* titulo = new QLabel(b->tituloLinha, pagina);
        QFont fonte = titulo->font();
        fonte.setBold(b->linhaNegrito);
        titulo->setFont(fonte);
        // The base's row is looked up only now, because rows taken from above it have shifted its
        // index.
        int linha = -1;
        QFormLayout::ItemRole papel;
        formulario->getWidgetPosition(base->linha, &linha, &papel);
        formulario->insertRow(linha + 1, titulo, bloco);
    }
}

// Places the form's labels either beside a field, through the panel they name, or in the strip
// under the toolbar. The strip is hidden when no label ended up there.
void TnTelaCadastro::construirRotulos() {
    auto* h = static_cast<QHBoxLayout*>(m_rotulos->layout());
    bool naLinha = false;
    for (const auto& l : m_form->labels()) {
        // A label on a panel bound to a field sits at the right of that field's line.
        const TnPainel* painel = nullptr;
        // There is no early exit, so the last panel wins if two names are equal but for case.
        for (const auto& p : m_form->paineis())
            if (!l->painel.isEmpty() && p->nome.compare(l->painel, Qt::CaseInsensitive) == 0)
                painel = p.get();
        Controle* alvo = painel && !painel->controle.isEmpty() ? m_porCampo.value(painel->controle.toUpper()) : nullptr;
        auto* formulario = alvo ? qobject_cast<QFormLayout*>(alvo->linha->parentWidget()->layout()) : nullptr;
        // Stays -1 when there is no panel, no bound field, or the field's line has left the form
        // layout. The last case covers fields in a column block and a second label for the same
        // field; those labels go to the strip.
        int linha = -1;
        QFormLayout::ItemRole papel;
        if (formulario)
            formulario->getWidgetPosition(alvo->linha, &linha, &papel);
        if (linha < 0) {
            auto* w = new QLabel(m_rotulos);
            w->setObjectName(l->nome);
            h->addWidget(w);
            m_labels.append({l.get(), w});
            naLinha = true;
            continue;
        }
        auto* caixa = new QWidget(alvo->linha->parentWidget());
        caixa->setObjectName(painel->nome);
        auto* hl = new QHBoxLayout(caixa);
        hl->setContentsMargins(0, 0, 0, 0);
        // The field's line is swapped for a box that holds both the line and the label. Removing
        // the widget empties its cell but keeps the row, so the index found above is still right
        // for setWidget().
        formulario->removeWidget(alvo->linha);
        alvo->linha->setParent(caixa);
        hl->addWidget(alvo->linha);
        hl->addStretch(1);
        auto* w = new QLabel(caixa);
        w->setObjectName(l->nome);
        if (l->largura > 0)
            w->setFixedWidth(l->largura);
        w->setContentsMargins(l->esquerda, l->topo, 0, 0);
        w->setAlignment((l->alinhamento == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        hl->addWidget(w);
        formulario->setWidget(linha, QFormLayout::FieldRole, caixa);
        // Qt hides a widget when its parent changes, so the line has to be shown again.
        alvo->linha->show();
        m_labels.append({l.get(), w});
    }
    h->addStretch(1);
    m_rotulos->setVisible(naLinha);
}

// Shows the form's pages first, then adds a tab for the remaining details, so these come after the
// pages.
void TnTelaCadastro::construirDetalhes() {
    sincronizarPaginas();
    // Details this module follows as their master and that no page shows.
    for (TnDMClientDataSet* d : m_modulo.Detalhes()) {
        bool naPagina = false;
        for (const auto& p : m_form->paginas())
            naPagina = naPagina || p->modulo == d;
        if (naPagina || d->PegarTipoObjeto() != 1)
            continue;
        // The module's class name stands in for a missing caption, so the tab has a text and
        // telaDetalhe() can find it.
        const QString caption = d->Definicao().caption.isEmpty() ? d->nomeClasse() : d->Definicao().caption;
        auto* tela = new TnTelaCadastro(*d, m_paginas);
        m_paginas->addTab(tela, caption);
        // The null page marks a screen that belongs to no form page, so sincronizarPaginas() finds
        // no match for it and leaves it alone.
        m_telasDetalhe.append({nullptr, d, tela, caption});
    }
}

// Brings the detail tabs in line with the form's pages, at the start and whenever the form signals
// a change. A screen is kept as long as its page is shown with the same module; otherwise it is
// deleted and, if still wanted, built anew.
void TnTelaCadastro::sincronizarPaginas() {
    // Detail pages start after the tabs made from the fields. With two of those, the first detail
    // goes to index 2 and the next to 3; hidden pages use up no position.
    int posicao = m_paginasProprias;
    for (const auto& p : m_form->paginas()) {
        auto* dm = qobject_cast<TnDMClientDataSet*>(p->modulo.data());
        auto it = std::find_if(m_telasDetalhe.begin(), m_telasDetalhe.end(), [&](const PaginaTela& t) { return t.pagina == p.get(); });
        // A page whose module is gone or is of another type counts as hidden.
        const bool mostrar = p->visivel && dm;
        if (it != m_telasDetalhe.end() && (!mostrar || it->modulo != p->modulo || !it->tela)) {
            delete it->tela.data();  // its module changed or the page went away
            m_telasDetalhe.erase(it);
            it = m_telasDetalhe.end();
        }
        if (!mostrar)
            continue;
        if (it == m_telasDetalhe.end()) {
            // Opening comes before the screen is built, so its first redraw already finds the
            // data.
            if (p->registradaNoForm && !dm->Aberto())
                dm->Abrir();
            auto* tela = new TnTelaCadastro(*dm, m_paginas, p->form.data());
            m_paginas->insertTab(posicao, tela, p->caption);
            m_telasDetalhe.append({p.get(), p->modulo, tela, p->caption});
            it = std::prev(m_telasDetalhe.end());
        }
        // The index is asked for again because earlier insertions and deletions may have moved a
        // screen that was kept.
        const int indice = m_paginas->indexOf(it->tela);
        m_paginas->setTabEnabled(indice, p->habilitado);
        m_paginas->setTabText(indice, p->caption);
        posicao = indice + 1;
    }
}

// Gives the text to store in the field, not the one on display: a combo yields the value behind
// its label, and a check box "1" or "0".
QString TnTelaCadastro::textoDoControle(const Controle& c) const {
    if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        // Searching by text also covers a label typed by hand in an editable combo. With an item
        // "Ativo" holding "A", typing "Ativo" gives "A", while unlisted text is returned as typed.
        const int i = combo->findText(combo->currentText());
        if (i >= 0)
            return combo->itemData(i).toString();
        return combo->isEditable() ? combo->currentText() : QString();
    }
    if (auto* check = qobject_cast<QCheckBox*>(c.widget))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c.widget))
        return memo->toPlainText();
    if (auto* edit = qobject_cast<QLineEdit*>(c.widget))
        return edit->text();
    return {};
}

// Copies the field into its control and, for a lookup field, reads the description shown beside
// it. Callers skip dirty controls, whose typed text would be lost here.
void TnTelaCadastro::mostrarValor(Controle& c) {
    const TnField* f = m_modulo.nClientDataSet().FindField(c.campo);
    if (!f)
        return;
    // Filling an editor must not look like typing, so its signals are held back until the method
    // returns.
    const QSignalBlocker bloqueio(c.widget);
    if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        const TnDefinicao* d = f->definicao();
        const auto rotulo = d ? d->RotuloDoValor(f->AsString()) : std::nullopt;
        const int i = rotulo ? combo->findText(*rotulo) : -1;
        // Index -1 clears the combo when the value has no label; an editable one then shows the
        // raw value instead.
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable())
            combo->setEditText(f->AsString());
    } else if (auto* check = qobject_cast<QCheckBox*>(c.widget)) {
        // Both "1" and "S", in either case, count as checked; null and any other value leave the
        // box empty.
        check->setChecked(!f->IsNull() && (f->AsString() == u"1" || f->AsString().compare(u"S", Qt::CaseInsensitive) == 0));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c.widget)) {
        // Setting the same text again would move the cursor to the start and drop the undo
        // history.
        if (memo->toPlainText() != f->AsString())
            memo->setPlainText(f->AsString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) {
        edit->setText(f->DisplayText());
    }
    if (c.resultado) {
        QString texto;
        const TnDefinicao* d = f->definicao();
        // `d` needs no test here: the result label is made only for fields whose definition has an
        // active lookup.
        if (!f->IsNull() && !d->lookup.campoResultado.isEmpty()) {
            try {
                if (auto* dm = qobject_cast<TnDMClientDataSet*>(PrepararDM(d->lookup.modulo))) {
                    if (!dm->Aberto())
                        dm->Abrir();
                    // The values follow the order of the local fields and must match the key list;
                    // keys K1 and K2 are passed as "K1;K2" with two values.
                    QVariantList valores;
                    TnClientDataSet& ds = m_modulo.nClientDataSet();
                    for (const QString& local : d->lookup.ListaCamposLocais())
                        valores << ds.FieldByName(local).AsVariant();
                    texto = dm->nClientDataSet().Lookup(d->lookup.ListaChaves().join(u';'), valores, d->lookup.campoResultado).toString();
                }
            } catch (const nException&) {
                // a lookup that cannot be read shows no description
            }
        }
        // Also set when nothing was found, so the description of the previous record does not stay
        // on screen.
        c.resultado->setText(texto);
    }
}

// Redraws the whole screen from the data set and the form's state: controls, actions, rule buttons
// and labels. It runs after almost any change, so it writes nothing into the record.
void TnTelaCadastro::atualizar() {
    if (m_atualizando)
        return;
    // Stops nested calls and handlers: hiding or disabling the focused editor moves the focus, and
    // eventFilter() must not take that as the person leaving it.
    m_atualizando = true;
    TnClientDataSet& ds = m_modulo.nClientDataSet();
    const bool ativo = ds.Active();
    const bool editando = ativo && ds.IsEditing();
    for (Controle* c : std::as_const(m_controles)) {
        const TnField* f = ds.FindField(c->campo);
        if (!f)
            continue;
        // The form's state can hide a visible field, lock an editable one or make one required,
        // but it cannot undo what the field itself demands. Settings it leaves empty change
        // nothing.
        const auto estado = m_form->estadoControle(c->campo);
        const bool visivel = f->Visible() && (!estado || estado->visivel.value_or(true));
        const bool habilitado = ativo && !f->ReadOnly()
                                && (!estado || (estado->habilitado.value_or(true) && !estado->somenteLeitura.value_or(false)));
        const bool requerido = f->Required() || (estado && estado->requerido.value_or(false));
        const QString rotulo = c->tituloColuna.isEmpty() ? f->DisplayLabel() : c->tituloColuna;
        c->rotulo->setText(requerido ? rotulo + QStringLiteral(" *") : rotulo);
        QFont fonte = c->rotulo->font();
        // Outside a column block, bold marks a required field; inside one, the block's own setting
        // decides.
        fonte.setBold(c->negritoColuna < 0 ? requerido : c->negritoColuna == 1);
        c->rotulo->setFont(fonte);
        c->rotulo->setVisible(visivel);
        c->linha->setVisible(visivel);
        c->linha->setEnabled(habilitado);
        // A dirty control keeps the text still waiting to be written.
        if (!c->sujo)
            mostrarValor(*c);
    }
    const bool vazio = !ativo || ds.IsEmpty();
    // The form can switch an action off, but cannot switch it on when the data set's state forbids
    // it.
    auto ligar = [&](BotaoForm b, bool v) {
        if (QAction* a = m_acoes.value(b))
            a->setEnabled(v && m_form->actionFormHabilitada(int(b)));
    };
    // Including works on an empty data set; altering and excluding need a record. Recording and
    // cancelling are open only during an edit.
    ligar(BotaoForm::Incluir, ativo && !editando);
    ligar(BotaoForm::Alterar, !editando && !vazio);
    ligar(BotaoForm::Excluir, !editando && !vazio);
    ligar(BotaoForm::Gravar, editando);
    ligar(BotaoForm::Cancelar, editando);
    for (const auto& [b, a] : std::as_const(m_botoes)) {
        a->setText(b->caption);
        a->setEnabled(b->habilitado);
        a->setVisible(b->visivel);
    }
    for (const auto& [l, w] : std::as_const(m_labels)) {
        w->setText(l->texto);
        w->setVisible(l->visivel);
        QFont fonte = w->font();
        fonte.setBold(l->negrito);
        // Zero or less leaves the font size as it is, since setPointSize() needs a positive
        // number. A size of 8 becomes 9 points.
        if (l->tamanhoFonte > 0)
            fonte.setPointSize(l->tamanhoFonte + 1);
        w->setFont(fonte);
        const int cor = l->cor;  // the rules give BGR as an integer
        // Red sits in the lowest byte: 0x0000FF gives rgb(255,0,0) and 0xFF0000 gives
        // rgb(0,0,255).
        w->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3);").arg(cor & 0xFF).arg((cor >> 8) & 0xFF).arg((cor >> 16) & 0xFF));
    }
    m_form->inserindo = ds.Active() && ds.State() == TnDataSetState::dsInsert;
    m_atualizando = false;
    // The focus moves only when the form's request differs from the last one handled; otherwise
    // each redraw would pull the person back to that field. The request is stored before focar(),
    // and the redraw flag is already down by then.
    if (m_form->foco() != m_focoPedido) {
        m_focoPedido = m_form->foco();
        if (!m_focoPedido.isEmpty())
            focar(m_focoPedido);
    }
}

// Typing starts the edit by itself: an empty data set gets a new record, otherwise the current one
// is edited. False means the data set refused and the person has seen the message.
bool TnTelaCadastro::garantirEdicao() {
    TnClientDataSet& ds = m_modulo.nClientDataSet();
    if (ds.IsEditing())
        return true;
    try {
        if (ds.IsEmpty())
            ds.Append();
        else
            ds.Edit();
        return true;
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
}

// Writes one dirty control into its field. On failure it stays dirty, so the typed text remains on
// screen and is tried again at the next exit or action.
bool TnTelaCadastro::gravarControle(Controle& c) {
    if (!c.sujo)
        return true;
    TnClientDataSet& ds = m_modulo.nClientDataSet();
    try {
        if (!garantirEdicao())
            return false;
        TnField& f = ds.FieldByName(c.campo);
        const QString texto = textoDoControle(c);
        // The text is compared with both forms of the value, because an editor shows the display
        // text, which can differ from the raw one. Unchanged text is not set again, so it starts
        // no change in the field.
        if (texto != f.DisplayText() && texto != f.AsString())
            f.SetAsString(texto);
        // Cleared before the redraw, so that the control shows the value as the field now formats
        // it.
        c.sujo = false;
        atualizar();
        return true;
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
}

// Stops at the first refusal. Controls before it are already in the record, and those after it
// stay dirty.
bool TnTelaCadastro::gravarControles() {
    for (Controle* c : std::as_const(m_controles))
        if (!gravarControle(*c))
            return false;
    return true;
}

// The common end of failed operations. EAbort is a silent stop: no message and no focus move.
void TnTelaCadastro::tratarErro(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e))
        return;
    const auto* n = dynamic_cast<const nException*>(&e);
    mostrarMensagem(this, n ? n->message() : QString::fromUtf8(e.what()));
    // An error that names a field leads the person back to it, after the message has been closed.
    if (const auto* ef = dynamic_cast<const EnField*>(&e))
        focar(ef->fieldName());
}

void TnTelaCadastro::focar(const QString& campo) {
    Controle* c = m_porCampo.value(campo.toUpper());
    if (!c)
        return;
    // The page has to be in front before the focus is set, because a widget on a hidden tab cannot
    // take it.
    for (int i = 0; i < m_paginas->count(); ++i)
        if (m_paginas->widget(i)->isAncestorOf(c->widget))
            m_paginas->setCurrentIndex(i);
    // The old value is restored rather than set to false, because this can run inside
    // eventFilter(), which still needs the guard.
    const bool antes = m_saindo;
    m_saindo = true;  // moving the focus back is not the person entering or leaving
    c->widget->setFocus(Qt::OtherFocusReason);
    m_saindo = antes;
}

// Runs the lookup dialog for a field and copies the chosen keys into the record. Cancelling leaves
// both the record and the typed text alone.
void TnTelaCadastro::pesquisar(Controle& c) {
    const TnField* f = m_modulo.nClientDataSet().FindField(c.campo);
    if (!f || !f->definicao())
        return;
    const TnLookup& lk = f->definicao()->lookup;
    try {
        auto* dm = qobject_cast<TnDMClientDataSet*>(PrepararDM(lk.modulo));
        if (!dm)
            throw nException(QStringLiteral("A pesquisa %1 não está disponível.").arg(lk.modulo));
        TnFormPesquisa dlg(*dm, lk.ListaChaves(), lk.filtro, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The edit starts only after a row was chosen, so looking without choosing does not change
        // the state.
        if (!garantirEdicao())
            return;
        const QStringList locais = lk.ListaCamposLocais();
        const QVariantList valores = dlg.valoresChave();
        // Local fields and keys are paired by position; the shorter list sets the limit.
        for (int i = 0; i < locais.size() && i < valores.size(); ++i)
            m_modulo.nClientDataSet().FieldByName(locais.at(i)).SetAsVariant(valores.at(i));
        // The text typed before the lookup is dropped, so it cannot overwrite the chosen key
        // later. The exit rule is then called by hand, because the value did not arrive by leaving
        // the editor.
        c.sujo = false;
        m_modulo.CampoSair(c.campo);
    } catch (const std::exception& e) {
        tratarErro(e);
    }
    atualizar();
}

// The settings group must come out the same when the split is saved and when it is read. The Qt
// class name serves modules that have no class name of their own.
QString TnTelaCadastro::grupoCfg() const {
    const QString nome = m_modulo.nomeClasse().isEmpty() ? QString::fromLatin1(m_modulo.metaObject()->className()) : m_modulo.nomeClasse();
    return QStringLiteral("Cadastro.") + nome;
}

// Sets the first split between grid and form, once. It is called on resize and show events until
// the splitter is tall enough.
void TnTelaCadastro::aplicarDivisao() {
    if (m_divisaoAplicada || m_form->semGrade || m_divisor->count() < 2)
        return;
    const int total = m_divisor->height() - m_divisor->handleWidth();
    const int linha = m_grade->verticalHeader()->defaultSectionSize();
    // Below eight rows of height the sizes would mean little, so the flag stays down and a later
    // resize tries again.
    if (total < 8 * linha)
        return;
    m_divisaoAplicada = true;
    // By default the grid shows several rows and the form keeps the larger part; what the person
    // chose last time wins, within what the window holds.
    const int cabecalho = m_grade->horizontalHeader()->sizeHint().height() + 2 * m_grade->frameWidth();
    bool ok = false;
    int grade = TnGerentecxGrid::LerCfgUsuario(grupoCfg(), QStringLiteral("grade")).toInt(&ok);
    // With rows of 24, a header of 30 and 600 in total, eight rows need 222 and two fifths are
    // 240, so the grid gets 240 and the form 360.
    if (!ok || grade <= 0)
        grade = qMax(cabecalho + 8 * linha, total * 2 / 5);
    // The grid keeps its header and two rows, and the form six row heights. In the same example
    // the limits are 78 and 456; the inner qMax keeps the upper limit from falling below the lower
    // one in a low window.
    grade = qBound(cabecalho + 2 * linha, grade, qMax(cabecalho + 2 * linha, total - 6 * linha));
    m_divisor->setSizes({grade, total - grade});
}

// Watches the splitter for its first usable size and the editors for focus and keys. Except for
// Enter, which is used up here, events go on to the base class and then to the widget.
bool TnTelaCadastro::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_divisor) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            aplicarDivisao();
        return QWidget::eventFilter(obj, e);
    }
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut && e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(obj, e);
    Controle* c = controlePorWidget(obj);
    if (!c || m_atualizando)
        return QWidget::eventFilter(obj, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A memo keeps Enter for its line breaks.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(obj)) {
            focusNextChild();  // Enter moves on, as Tab does
            return true;
        }
        return QWidget::eventFilter(obj, e);
    }
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // A message box or a popup taking the focus is not the person leaving the control.
    if (m_saindo || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return QWidget::eventFilter(obj, e);
    // Held while the rules run, since they may open a message box or move the focus, and those
    // focus events must not start further rules.
    m_saindo = true;
    try {
        if (e->type() == QEvent::FocusIn) {
            if (m_modulo.nClientDataSet().Active())
                m_modulo.CampoEntrar(c->campo);
        } else if (gravarControle(*c) && m_modulo.nClientDataSet().IsEditing()) {
            // A clean control also counts as written, so the exit rule runs during an edit even if
            // nothing was typed. Outside an edit it is skipped.
            m_modulo.CampoSair(c->campo);
            atualizar();
        }
    } catch (const std::exception& ex) {
        // Released on this path too; if it stayed set, later entries and exits would be ignored.
        m_saindo = false;
        tratarErro(ex);
        atualizar();
        return QWidget::eventFilter(obj, e);
    }
    m_saindo = false;
    return QWidget::eventFilter(obj, e);
}

// Starts a new record once the pending controls are written, then puts the focus on the first
// field that can be filled in.
bool TnTelaCadastro::incluir() {
    try {
        if (!gravarControles())
            return false;
        m_modulo.nClientDataSet().Append();
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
    // isHidden() is asked instead of isVisible(), because a field on a tab in the background is
    // not visible but still qualifies; focar() brings its tab forward.
    for (Controle* c : std::as_const(m_controles))
        if (c->linha->isEnabled() && !c->linha->isHidden()) {
            focar(c->campo);
            break;
        }
    return true;
}

// Only asks for the edit state; the data set's signals bring the redraw that switches the actions.
bool TnTelaCadastro::alterar() {
    try {
        m_modulo.nClientDataSet().Edit();
        return true;
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
}

bool TnTelaCadastro::gravar() {
    try {
        // A shortcut does not take the focus from the editor, so the last text typed may still be
        // only in the widget. Without this step Post() would miss it.
        if (!gravarControles())
            return false;
        m_modulo.nClientDataSet().Post();
        return true;
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
}

bool TnTelaCadastro::cancelar() {
    // The marks go before Cancel(), because redraws skip dirty controls: the abandoned text would
    // stay on screen and be written into a later edit.
    for (Controle* c : std::as_const(m_controles))
        c->sujo = false;
    try {
        m_modulo.nClientDataSet().Cancel();
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
    // Redraws explicitly, so the old values come back even if text was typed without any change of
    // state.
    atualizar();
    return true;
}

// Asks before deleting. False covers a missing record, an answer other than "Sim" and a refused
// deletion; only the last shows an error.
bool TnTelaCadastro::excluir() {
    TnClientDataSet& ds = m_modulo.nClientDataSet();
    if (!ds.Active() || ds.IsEmpty())
        return false;
    try {
        // The answer is compared with 0, the place of "Sim" in the list, so any other result keeps
        // the record.
        if (Sessao::atual().dialogs().nMessageDlg(QStringLiteral("Confirma a exclusão do registro?"), TipoDialogo::Confirmacao,
                                                  {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
            != 0)
            return false;
        ds.Delete();
        return true;
    } catch (const std::exception& e) {
        tratarErro(e);
        return false;
    }
}
