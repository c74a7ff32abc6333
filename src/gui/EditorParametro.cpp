/*
 * Turns a set of process parameters into a form and keeps the two in step. nTipoEditor picks the
 * kind of control, TnEditorParametro builds it and converts between it and the item's text, and
 * TnPainelParametros stacks an editor for each visible item. Typing emits digitado and leaving a
 * field emits saiu; the panel hands both to the item inside tratar, which then refreshes all
 * editors, as one item's event may change others. Flags in both classes keep these refreshes from
 * coming back as new input.
 */
#include "gui/EditorParametro.h"

#include "app/Inicio.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "dm/DMClientDataSet.h"
#include "fields/Dicionario.h"
#include "gui/Teclado.h"
#include "gui/Telas.h"
#include "process/EnParam.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands for no date, as QDateEdit has no empty state: the editors use it as their minimum, show
// it as a blank and read it back as empty text. The day itself can therefore not be entered as a
// value.
const QDate kDataVazia(1900, 1, 1);

std::optional<TnDefinicao> entradaDicionario(const TnkxParamItem& item) {
    if (item.dicionario.isEmpty())
        return std::nullopt;
    return TnDicionario::Entrada(item.dicionario);
}

// The item's own list wins over the dictionary's, and one made only of blanks counts as missing.
QString listaNomeValor(const TnkxParamItem& item) {
    if (!item.nomeValor.trimmed().isEmpty())
        return item.nomeValor;
    if (auto d = entradaDicionario(item))
        return d->nomesValores;
    return {};
}

// A pick list over code and name rows; a multiple pick gives the ticked codes joined by ';'.
bool escolher(QWidget* parent, const QString& titulo, const QList<QPair<int, QString>>& linhas, bool multiplo, QString& valor) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("DlgEscolha"));
    dlg.setWindowTitle(titulo);
    auto* l = new QVBoxLayout(&dlg);
    auto* lista = new QListWidget(&dlg);
    // The value "3;7" gives 3 and 7 as the codes to tick; a single pick looks only at the first.
    const QStringList atuais = valor.split(u';', Qt::SkipEmptyParts);
    for (const auto& [codigo, nome] : linhas) {
        auto* it = new QListWidgetItem(QStringLiteral("%1 - %2").arg(codigo).arg(nome), lista);
        it->setData(Qt::UserRole, codigo);
        if (multiplo) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(atuais.contains(QString::number(codigo)) ? Qt::Checked : Qt::Unchecked);
        } else if (atuais.value(0).trimmed() == QString::number(codigo)) {
            lista->setCurrentItem(it);
        }
    }
    l->addWidget(lista);
    auto* botoes = new QDialogButtonBox(&dlg);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // In a multiple pick the ticks decide, so a double click there does not close the dialog.
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &dlg, [&dlg, multiplo] {
        if (!multiplo)
            dlg.accept();
    });
    l->addWidget(botoes);
    dlg.resize(420, 360);
    // On cancel valor keeps what it had. An accepted multiple pick with nothing ticked is
    // different: it empties valor and still returns true.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    QStringList escolhidos;
    // The codes are gathered in list order, not in the order they were typed or ticked: "7;3"
    // comes back as "3;7" when 3 is listed first. A code that is not in the list is lost on OK.
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* it = lista->item(i);
        if (multiplo ? it->checkState() == Qt::Checked : it == lista->currentItem())
            escolhidos << it->data(Qt::UserRole).toString();
    }
    valor = escolhidos.join(u';');
    return true;
}

// The company a set's establishment item belongs to: its company item, else the session's.
int empresaDoConjunto(const TnkxPowerParam& params) {
    // The first company item holding a number above zero wins. An empty one is passed over, so
    // establishments can be looked up before a company has been entered.
    for (TnkxParamItem* i : params.ItensOrdenados())
        if (i->dicionario.compare(QLatin1String("CODIGOEMPRESA"), Qt::CaseInsensitive) == 0 && i->AsInteger() > 0)
            return i->AsInteger();
    return Sessao::atual().codigoEmpresa();
}

}  // namespace

// Decides in falling priority: the item's explicit control, the company and establishment entries,
// the item's own lookup, the dictionary's control, the dictionary's data type, the item's list of
// names and values, and plain text last. A dictionary entry of type Currency with a Combo control
// thus gives Combo, because its control is asked before its type.
TnTipoEditor nTipoEditor(const TnkxParamItem& item) {
    using C = TnkxControle;
    switch (item.controle) {
    case C::Edit:
    // A declared text box still becomes a code editor when the item has a lookup, which gives it
    // the search button and the name beside it.
    case C::ScrollBox: return item.lookup.vazio() ? TnTipoEditor::Texto : TnTipoEditor::Codigo;
    case C::ComboBox: return TnTipoEditor::Combo;
    case C::CheckList: return TnTipoEditor::CheckList;
    case C::CheckListHorizontal: return TnTipoEditor::CheckListHorizontal;
    case C::Memo: return TnTipoEditor::Memo;
    case C::Data: return TnTipoEditor::Data;
    case C::MesAno: return TnTipoEditor::MesAno;
    case C::Valor: return TnTipoEditor::Valor;
    case C::Inteiro: return TnTipoEditor::Inteiro;
    case C::SimNao: return TnTipoEditor::SimNao;
    case C::LinkEdit:
    case C::BotaoBusca: return TnTipoEditor::Codigo;
    case C::ArquivoSalvar: return TnTipoEditor::ArquivoSalvar;
    case C::Diretorio: return TnTipoEditor::Diretorio;
    // Nothing was declared, so the choice goes on to the dictionary below.
    case C::Padrao: break;
    }
    const QString dic = item.dicionario.toUpper();
    if (dic == QLatin1String("CODIGOEMPRESA"))
        return TnTipoEditor::Empresa;
    if (dic == QLatin1String("CODIGOESTAB"))
        return TnTipoEditor::Estab;
    if (!item.lookup.vazio())
        return TnTipoEditor::Codigo;
    if (const auto d = entradaDicionario(item)) {
        using K = TnDefinicao::Controle;
        using T = TnDefinicao::TipoDado;
        switch (d->controle) {
        case K::Data: return TnTipoEditor::Data;
        case K::MesAno: return TnTipoEditor::MesAno;
        case K::Combo: return TnTipoEditor::Combo;
        case K::CheckBox: return TnTipoEditor::SimNao;
        case K::CheckList: return TnTipoEditor::CheckList;
        case K::CheckListHorizontal: return TnTipoEditor::CheckListHorizontal;
        case K::Memo: return TnTipoEditor::Memo;
        case K::LinkEdit:
        case K::Lookup: return TnTipoEditor::Codigo;
        case K::Diretorio: return TnTipoEditor::Diretorio;
        case K::SalvarArquivo:
        case K::AbrirArquivo: return TnTipoEditor::ArquivoSalvar;
        // A control that has no editor of its own leaves the choice to the data type.
        default: break;
        }
        switch (d->tipo) {
        case T::Float:
        case T::Currency:
        case T::Decimal: return TnTipoEditor::Valor;
        case T::SmallInt:
        case T::Integer:
        case T::LargeInt: return TnTipoEditor::Inteiro;
        case T::Date:
        case T::DateTime: return TnTipoEditor::Data;
        default: break;
        }
    }
    // Only the item's own list counts here. A list in the dictionary gives a combo only when the
    // entry's control says so.
    if (!item.nomeValor.trimmed().isEmpty())
        return TnTipoEditor::Combo;
    return TnTipoEditor::Texto;
}

// Rewrites pairs of name and pattern in Qt's form: "Texto|*.txt;*.csv|Tudo (*.*)|*.*" becomes
// "Texto (*.txt *.csv);;Tudo (*.*)". A name that already has a bracket is kept as it stands and
// its pattern is not added. A last name without a pattern is ignored.
QString nFiltroQt(const QString& filtro) {
    const QStringList partes = filtro.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        const QString nome = partes.at(i).trimmed();
        const QString padrao = partes.at(i + 1).trimmed().replace(u';', u' ');
        out << (nome.contains(u'(') ? nome : QStringLiteral("%1 (%2)").arg(nome, padrao));
    }
    return out.join(QStringLiteral(";;"));
}

// ---------------------------------------------------------------- editor

TnEditorParametro::TnEditorParametro(TnkxParamItem& item, QWidget* parent) : QWidget(parent), m_item(item), m_tipo(nTipoEditor(item)) {
    setObjectName(QStringLiteral("ed") + item.alias());
    // Parsed once, and before construir, which fills combos and check lists from it. An entry
    // named Filter is a pattern for the file dialog and not a choice, so it is left out here;
    // acionarBotao reads it from the raw text.
    m_lista = [&] {
        QList<QPair<QString, QString>> out;
        for (const TnNomeValor& nv : TnDefinicao::ParseNomesValores(listaNomeValor(item)))
            if (nv.nome.compare(QLatin1String("Filter"), Qt::CaseInsensitive) != 0)
                out.append({nv.nome, nv.valor});
        return out;
    }();
    construir();
    setToolTip(item.hint);
    // Comes last, as it needs the control that construir made, and the name label if there is one.
    setTexto(item.TextoControle());
}

void TnEditorParametro::construir() {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Makes the side button with only a face and a hint. What a click does is settled in
    // acionarBotao by m_tipo, so a new kind of button needs a case in both places.
    const auto botao = [&](const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btn") + m_item.alias());
        b->setText(texto);
        b->setToolTip(dica);
        connect(b, &QToolButton::clicked, this, [this] { acionarBotao(); });
        m_botao = b;
        return b;
    };
    switch (m_tipo) {
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat(m_tipo == TnTipoEditor::Data ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/yyyy"));
        d->setCalendarPopup(m_tipo == TnTipoEditor::Data);
        d->setMinimumDate(kDataVazia);
        d->setSpecialValueText(QStringLiteral(" "));  // the minimum stands for an empty date
        d->setMaximumWidth(130);
        connect(d, &QDateEdit::dateChanged, this, [this] { mudou(); });
        m_controle = d;
        break;
    }
    case TnTipoEditor::Combo: {
        auto* c = new QComboBox(this);
        // A blank first row lets the user choose nothing. It is also where setTexto goes for a
        // value the list does not have.
        c->addItem(QString(), QString());
        for (const auto& [nome, valor] : m_lista)
            c->addItem(nome, valor);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { mudou(); });
        m_controle = c;
        break;
    }
    case TnTipoEditor::CheckList: {
        auto* lw = new QListWidget(this);
        for (const auto& [nome, valor] : m_lista) {
            auto* it = new QListWidgetItem(nome, lw);
            it->setData(Qt::UserRole, valor);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        // Room for six rows at most: three entries give 3 * 22 + 6 = 72 pixels, ten give 6 * 22 +
        // 6 = 138.
        lw->setMaximumHeight(qMin(int(m_lista.size()), 6) * 22 + 6);
        connect(lw, &QListWidget::itemChanged, this, [this] { mudou(); });
        m_controle = lw;
        break;
    }
    case TnTipoEditor::CheckListHorizontal: {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (const auto& [nome, valor] : m_lista) {
            auto* cb = new QCheckBox(nome, w);
            // The box shows the name, so its value travels along as a property, which valoresLista
            // and setTexto read back.
            cb->setProperty("valor", valor);
            connect(cb, &QCheckBox::toggled, this, [this] { mudou(); });
            h->addWidget(cb);
        }
        h->addStretch();
        m_controle = w;
        break;
    }
    case TnTipoEditor::SimNao: {
        auto* cb = new QCheckBox(this);
        connect(cb, &QCheckBox::toggled, this, [this] { mudou(); });
        m_controle = cb;
        break;
    }
    case TnTipoEditor::Memo: {
        auto* m = new QPlainTextEdit(this);
        m->setMaximumHeight(90);
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
            // The limit holds for pasted text too.
            if (m_item.tamanhoMaximo > 0 && m->toPlainText().size() > m_item.tamanhoMaximo) {
                // Without the blocker setPlainText would emit textChanged and run this handler
                // inside itself. It also puts the cursor at the start, hence the move to the end,
                // where the person was most likely typing or pasting.
                const QSignalBlocker b(m);
                m->setPlainText(m->toPlainText().left(m_item.tamanhoMaximo));
                m->moveCursor(QTextCursor::End);
            }
            mudou();
        });
        m_controle = m;
        break;
    }
    // Text, numbers, codes, companies, establishments, files and folders share one line edit.
    // texto and setTexto cast to QLineEdit in their own default cases, so a kind with another
    // control needs a case in all three.
    default: {
        auto* e = new QLineEdit(this);
        if (m_item.tamanhoMaximo > 0)
            e->setMaxLength(m_item.tamanhoMaximo);
        if (m_tipo == TnTipoEditor::Inteiro)
            e->setValidator(new QIntValidator(e));
        if (m_tipo == TnTipoEditor::Valor || m_tipo == TnTipoEditor::Inteiro)
            e->setAlignment(Qt::AlignRight);
        if (m_tipo == TnTipoEditor::Valor || m_tipo == TnTipoEditor::Inteiro || m_tipo == TnTipoEditor::Empresa || m_tipo == TnTipoEditor::Codigo
            || (m_tipo == TnTipoEditor::Estab && !m_item.selecaoMultipla))
            e->setMaximumWidth(160);
        // textEdited fires for typing but not for setText, so a value set by code is not reported
        // as input.
        connect(e, &QLineEdit::textEdited, this, [this] { mudou(); });
        m_controle = e;
        break;
    }
    }
    m_controle->setObjectName(QStringLiteral("ctl") + m_item.alias());
    // The control's own key and focus events pass through eventFilter, which is where leaving the
    // field is noticed.
    m_controle->installEventFilter(this);
    l->addWidget(m_controle, 1);
    switch (m_tipo) {
    case TnTipoEditor::ArquivoSalvar: botao(QStringLiteral("..."), QStringLiteral("Escolher o arquivo")); break;
    case TnTipoEditor::Diretorio: botao(QStringLiteral("..."), QStringLiteral("Escolher a pasta")); break;
    case TnTipoEditor::Empresa: botao(QStringLiteral("..."), QStringLiteral("Pesquisar empresa")); break;
    case TnTipoEditor::Estab: botao(QStringLiteral("..."), QStringLiteral("Pesquisar estabelecimento")); break;
    case TnTipoEditor::Data:
        // A process may offer a list to pick the date from (the movements of an item).
        if (m_item.dono().TemAction(m_item.alias()))
            botao(QStringLiteral("..."), QStringLiteral("Escolher na lista"));
        break;
    case TnTipoEditor::Codigo: {
        QWidget* b = botao(QStringLiteral("..."), QStringLiteral("Pesquisar"));
        // With nothing to search and no action to run, the button stays in view but disabled.
        b->setEnabled(Telas::podePesquisar(lookupAtual()) || m_item.dono().TemAction(m_item.alias()));
        break;
    }
    default: break;
    }
    if (m_botao)
        l->addWidget(m_botao);
    // A multiple selection has no single name to show, so no label is made; m_nome then stays null
    // and atualizarNome returns at once.
    const bool comNome = m_tipo == TnTipoEditor::Empresa || m_tipo == TnTipoEditor::Estab || m_tipo == TnTipoEditor::Codigo;
    if (comNome && !m_item.selecaoMultipla) {
        m_nome = new QLabel(this);
        m_nome->setObjectName(QStringLiteral("nome") + m_item.alias());
        m_nome->setMinimumWidth(0);
        // The label's text has no say in the width, so a long name is cut off and does not push
        // the row wider.
        m_nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(m_nome, 2);
    } else if (m_tipo != TnTipoEditor::Memo && m_tipo != TnTipoEditor::CheckList) {
        l->addStretch(0);
    }
    // Focus given to the editor as a whole goes on to the control inside it.
    setFocusProxy(m_controle);
}

TnkxLookup TnEditorParametro::lookupAtual() const {
    // The item's own lookup is used as it stands; only an empty one is filled from the dictionary
    // entry.
    TnkxLookup lookup = m_item.lookup;
    // The entry's result field is the name shown beside the code; the search gives the code (the
    // last key field).
    if (lookup.vazio())
        if (const auto d = entradaDicionario(m_item)) {
            lookup.modulo = d->lookup.modulo;
            lookup.camposChave = d->lookup.chaves;
            lookup.filtro = d->lookup.filtro;
        }
    return lookup;
}

// Serves both check lists: the rows of a list widget or, for the horizontal kind, the boxes inside
// the plain widget. The values come out in display order, not in the order they were ticked.
QStringList TnEditorParametro::valoresLista() const {
    QStringList out;
    if (auto* lw = qobject_cast<QListWidget*>(m_controle)) {
        for (int i = 0; i < lw->count(); ++i)
            if (lw->item(i)->checkState() == Qt::Checked)
                out << lw->item(i)->data(Qt::UserRole).toString();
    } else {
        for (QCheckBox* cb : m_controle->findChildren<QCheckBox*>())
            if (cb->isChecked())
                out << cb->property("valor").toString();
    }
    return out;
}

// Reads the control in the text form the item uses. setTexto goes the other way, and the two have
// to agree kind by kind.
QString TnEditorParametro::texto() const {
    switch (m_tipo) {
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
        const QDate d = static_cast<QDateEdit*>(m_controle)->date();
        if (d <= kDataVazia)
            return {};
        return d.toString(m_tipo == TnTipoEditor::Data ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/yyyy"));
    }
    // The row's data and not its label; the blank row carries an empty string.
    case TnTipoEditor::Combo: return static_cast<QComboBox*>(m_controle)->currentData().toString();
    case TnTipoEditor::CheckList:
    case TnTipoEditor::CheckListHorizontal: return valoresLista().join(u';');
    case TnTipoEditor::SimNao: {
        const bool marcado = static_cast<QCheckBox*>(m_controle)->isChecked();
        // With two or more pairs the first value stands for ticked and the second for unticked:
        // values 1 and 0, in that order, give 1 for a ticked box. With fewer, S and N are used.
        if (m_lista.size() >= 2)
            return marcado ? m_lista.at(0).second : m_lista.at(1).second;
        return marcado ? QStringLiteral("S") : QStringLiteral("N");
    }
    case TnTipoEditor::Memo: return static_cast<QPlainTextEdit*>(m_controle)->toPlainText();
    default: return static_cast<QLineEdit*>(m_controle)->text();
    }
}

void TnEditorParametro::setTexto(const QString& texto) {
    // Keeps the text as it was given and not as the control shows it, so that atualizarDoItem can
    // tell later whether the item has changed.
    m_conhecido = texto;
    m_carregando = true;
    // Loading a value must not pass for typing: the blocker silences the control's own signals,
    // and m_carregando makes mudou ignore any that still arrive.
    const QSignalBlocker bloqueio(m_controle);
    switch (m_tipo) {
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
        QDate d;
        // Text that is not a date shows as the empty date.
        static_cast<QDateEdit*>(m_controle)->setDate(nConversao::paraData(texto, &d) ? d : kDataVazia);
        break;
    }
    case TnTipoEditor::Combo: {
        auto* c = static_cast<QComboBox*>(m_controle);
        const int i = c->findData(texto.trimmed());
        c->setCurrentIndex(i < 0 ? 0 : i);
        break;
    }
    case TnTipoEditor::CheckList:
    case TnTipoEditor::CheckListHorizontal: {
        const QStringList marcados = texto.split(u';', Qt::SkipEmptyParts);
        // A value also counts when one space stands before it: "1; 2" splits into "1" and " 2",
        // and both are ticked. With two spaces it would not match, as the pieces are not trimmed.
        const auto marcado = [&](const QString& v) { return marcados.contains(v) || marcados.contains(QStringLiteral(" ") + v); };
        if (auto* lw = qobject_cast<QListWidget*>(m_controle)) {
            for (int i = 0; i < lw->count(); ++i)
                lw->item(i)->setCheckState(marcado(lw->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
        } else {
            for (QCheckBox* cb : m_controle->findChildren<QCheckBox*>()) {
                // Blocking the outer widget does not silence its children, so each box is blocked
                // by itself.
                const QSignalBlocker b(cb);
                cb->setChecked(marcado(cb->property("valor").toString()));
            }
        }
        break;
    }
    case TnTipoEditor::SimNao: {
        const QString t = texto.trimmed();
        // With a list, only its first value ticks the box and anything else leaves it clear.
        // Without one, S, SIM, 1, TRUE and T do, in capitals or not.
        const bool sim = m_lista.size() >= 2 ? t == m_lista.at(0).second
                                             : QStringList{QStringLiteral("S"), QStringLiteral("SIM"), QStringLiteral("1"),
                                                           QStringLiteral("TRUE"), QStringLiteral("T")}
                                                   .contains(t.toUpper());
        static_cast<QCheckBox*>(m_controle)->setChecked(sim);
        break;
    }
    case TnTipoEditor::Memo: static_cast<QPlainTextEdit*>(m_controle)->setPlainText(texto); break;
    default: static_cast<QLineEdit*>(m_controle)->setText(texto); break;
    }
    m_carregando = false;
    atualizarNome();
}

void TnEditorParametro::atualizarNome() {
    if (!m_nome)
        return;
    const QString codigo = texto().trimmed();
    // A company's name depends on no other company, hence the 0. Other codes are looked up under
    // the set's company, so it has to be part of the key.
    const int empresa = m_tipo == TnTipoEditor::Empresa ? 0 : empresaDoConjunto(m_item.dono());
    const QString chave = QStringLiteral("%1|%2").arg(codigo).arg(empresa);
    // The key "12|3" is code 12 under company 3. While it stays the same the name is not looked up
    // again, which matters because atualizarEstados calls this for every editor after each event.
    if (chave == m_chaveNome)
        return;
    // Stored before the lookup, so a name that could not be read is not tried again until the code
    // or the company changes.
    m_chaveNome = chave;
    QString nome;
    try {
        nome = codigo.isEmpty() ? QString() : nomeDoCodigo(codigo);
    } catch (const nException&) {
        // a name that cannot be read is not shown
    }
    m_nome->setText(nome);
    m_nome->setToolTip(nome);
}

// Takes companies and establishments from the lists of Inicio, and any other name from a data
// module's lookup. The result is empty when there is no connection, when a company or
// establishment code is not a number, or when part of the lookup cannot be settled.
QString TnEditorParametro::nomeDoCodigo(const QString& codigo) const {
    Connection* conn = Sessao::atual().conexao();
    if (!conn)
        return {};
    qint64 numero = 0;
    if (m_tipo == TnTipoEditor::Empresa || m_tipo == TnTipoEditor::Estab) {
        if (!nConversao::paraInt64(codigo, &numero))
            return {};
        if (m_tipo == TnTipoEditor::Empresa) {
            for (const auto& e : Inicio::empresas(*conn))
                if (e.codigo == numero)
                    return e.nome;
        } else {
            for (const auto& e : Inicio::estabs(*conn, empresaDoConjunto(m_item.dono())))
                if (e.codigo == numero)
                    return e.nome;
        }
        return {};
    }
    // The name comes from the dictionary entry's lookup: the item's own, else the entry named
    // after the field the item's search returns.
    std::optional<TnDefinicao> d = entradaDicionario(m_item);
    if ((!d || !d->lookup.Ativo() || d->lookup.campoResultado.isEmpty()) && !m_item.lookup.campoResultado.isEmpty())
        d = TnDicionario::Entrada(m_item.lookup.campoResultado);
    // The class is checked here so that PrepararDM is not asked for a data module that is not
    // registered.
    if (!d || !d->lookup.Ativo() || d->lookup.campoResultado.isEmpty() || !nClasseRegistrada(d->lookup.modulo))
        return {};
    const QStringList chaves = d->lookup.ListaChaves();
    if (chaves.isEmpty())
        return {};
    // The key before the code is the company (or another item of the set named like it).
    QVariantList valores;
    // Stops one short of the end, as the last key is the code itself. With the keys
    // CODIGOEMPRESA;CODIGOCENTROCUSTO only the first is filled here: from another item of that
    // dictionary name if it has a value, else from empresaDoConjunto. If several items bear the
    // name, the last in order counts. Any other key without a value ends the search with no name.
    for (qsizetype i = 0; i + 1 < chaves.size(); ++i) {
        const QString& k = chaves.at(i);
        TnkxParamItem* outro = nullptr;
        for (TnkxParamItem* it : m_item.dono().ItensOrdenados())
            if (it != &m_item && it->dicionario.compare(k, Qt::CaseInsensitive) == 0 && !it->Vazio())
                outro = it;
        if (outro)
            valores << outro->AsString().trimmed();
        else if (k.compare(QLatin1String("CODIGOEMPRESA"), Qt::CaseInsensitive) == 0)
            valores << empresaDoConjunto(m_item.dono());
        else
            return {};
    }
    // Added last because the values are matched to the keys by position.
    valores << codigo;
    auto* dm = qobject_cast<TnDMClientDataSet*>(PrepararDM(d->lookup.modulo, QStringLiteral("Lookup")));
    if (!dm)
        return {};
    if (!dm->Aberto())
        dm->Abrir();
    return dm->nClientDataSet().Lookup(chaves.join(u';'), valores, d->lookup.campoResultado).toString();
}

void TnEditorParametro::atualizarDoItem() {
    // Compared with the text last known and not with what the control shows now, so input under
    // way is not overwritten while the item itself is unchanged.
    if (m_item.TextoControle() != m_conhecido)
        setTexto(m_item.TextoControle());
}

void TnEditorParametro::focar() {
    m_controle->setFocus(Qt::OtherFocusReason);
    // The text is selected so that typing replaces it. Other kinds of control only take the focus.
    if (auto* e = qobject_cast<QLineEdit*>(m_controle))
        e->selectAll();
}

void TnEditorParametro::mudou() {
    if (!m_carregando)
        emit digitado(this);
}

bool TnEditorParametro::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_controle && ev->type() == QEvent::KeyPress && (m_tipo == TnTipoEditor::Data || m_tipo == TnTipoEditor::MesAno)) {
        // An empty date shows no sections to type into: the first digit starts one from today's,
        // typed over from its first section; Ctrl+Delete (or Ctrl+Backspace) empties it.
        auto* d = static_cast<QDateEdit*>(m_controle);
        auto* tecla = static_cast<QKeyEvent*>(ev);
        const bool vazia = d->date() <= kDataVazia;
        if (vazia && !tecla->text().isEmpty() && tecla->text().at(0).isDigit()) {
            // The date comes first, because the blank has no section to select. The key is not
            // consumed here: the same digit goes on to QDateEdit and is typed over the selected
            // day or month.
            d->setDate(QDate::currentDate());
            d->setSelectedSection(m_tipo == TnTipoEditor::Data ? QDateTimeEdit::DaySection : QDateTimeEdit::MonthSection);
        } else if (!vazia && (tecla->key() == Qt::Key_Delete || tecla->key() == Qt::Key_Backspace)
                   && tecla->modifiers().testFlag(Qt::ControlModifier)) {
            d->setDate(kDataVazia);
            // Consumed, or QDateEdit would go on to apply the deletion to the blank it has just
            // been given.
            return true;
        }
    }
    if (obj == m_controle && ev->type() == QEvent::FocusOut) {
        if (m_tipo == TnTipoEditor::Valor) {
            // Brazilian format once the person leaves the field: 1.234,56.
            double v = 0;
            auto* e = static_cast<QLineEdit*>(m_controle);
            // Empty or unreadable text stays as it was typed. A value read as 1234.5 is written as
            // 1.234,50; leaving the field again finds the same text and reports nothing.
            if (!e->text().trimmed().isEmpty() && nConversao::paraDouble(e->text(), &v)) {
                const QString f = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
                if (f != e->text()) {
                    e->setText(f);
                    // setText does not emit textEdited, so the change is announced by hand, and
                    // before saiu, so that the item has the new text when its exit event runs.
                    mudou();
                }
            }
        }
        emit saiu(this);
    }
    return QWidget::eventFilter(obj, ev);
}

// valor goes in as the current text and comes out as the choice, and escolheu tells whether to
// take it. The cases that run an action of the process return early, because the action works on
// the item itself and the editor only has to read it again.
void TnEditorParametro::acionarBotao() {
    QString valor = texto();
    bool escolheu = false;
    switch (m_tipo) {
    case TnTipoEditor::ArquivoSalvar: {
        QString filtro = listaNomeValor(m_item);
        const qsizetype i = filtro.indexOf(QLatin1String("Filter="), 0, Qt::CaseInsensitive);
        // Skips the 7 characters of "Filter=" and takes the text up to the next ';' or the end:
        // "Filter=Texto|*.txt" gives "Texto|*.txt". Without such an entry the dialog gets an empty
        // filter.
        filtro = i >= 0 ? filtro.mid(i + 7).section(u';', 0, 0) : QString();
        const QString f = QFileDialog::getSaveFileName(this, m_item.Rotulo(), valor, nFiltroQt(filtro));
        // The dialog gives an empty path when it is cancelled, and the current value then stays.
        escolheu = !f.isEmpty();
        valor = f;
        break;
    }
    case TnTipoEditor::Diretorio: {
        const QString d = QFileDialog::getExistingDirectory(this, m_item.Rotulo(), valor);
        escolheu = !d.isEmpty();
        valor = d;
        break;
    }
    case TnTipoEditor::Empresa:
    case TnTipoEditor::Estab: {
        Connection* conn = Sessao::atual().conexao();
        if (!conn)
            return;
        QList<QPair<int, QString>> linhas;
        try {
            if (m_tipo == TnTipoEditor::Empresa)
                for (const auto& e : Inicio::empresas(*conn))
                    linhas.append({e.codigo, e.nome});
            else
                for (const auto& e : Inicio::estabs(*conn, empresaDoConjunto(m_item.dono())))
                    linhas.append({e.codigo, e.nome});
        } catch (const nException& e) {
            Telas::mostrarMensagem(e.message(), this);
            return;
        }
        // Several codes can be picked only for an establishment item that allows it; a company is
        // a single pick.
        escolheu = escolher(this, m_item.Rotulo(), linhas, m_tipo == TnTipoEditor::Estab && m_item.selecaoMultipla, valor);
        break;
    }
    case TnTipoEditor::Data:
        m_item.dono().ExecutarAction(m_item.alias());
        atualizarDoItem();
        return;
    case TnTipoEditor::Codigo:
        // An action the process offers for this item takes the place of the general search.
        if (m_item.dono().TemAction(m_item.alias())) {
            m_item.dono().ExecutarAction(m_item.alias());
            atualizarDoItem();
            return;
        }
        escolheu = Telas::pesquisar(lookupAtual(), valor, this);
        break;
    default: break;
    }
    if (escolheu) {
        // A choice counts as typing and leaving in one, so the item's change and exit events both
        // run. setTexto itself reports nothing, hence the two signals.
        setTexto(valor);
        emit digitado(this);
        emit saiu(this);
    }
}

// ---------------------------------------------------------------- panel

TnPainelParametros::TnPainelParametros(TnkxPowerParam& params, QWidget* parent)
    : QScrollArea(parent), m_params(params), m_enter(new TnEnterAvanca(this)) {
    setObjectName(QStringLiteral("ScrollBoxParametros"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (TnkxParamItem* item : params.ItensOrdenados()) {
        // A hidden item gets no editor at all, so it cannot be found by alias and is not
        // refreshed.
        if (item->Oculto())
            continue;
        auto* ed = new TnEditorParametro(*item, corpo);
        auto* rot = new QLabel(item->Rotulo(), corpo);
        rot->setBuddy(ed->controle());
        rot->setToolTip(item->hint);
        form->addRow(rot, ed);
        m_editores << ed;
        m_rotulos.insert(ed, rot);
        // Installed on the inner control, because that is the widget that has the focus and
        // receives the keys.
        m_enter->instalar(ed->controle());
        connect(ed, &TnEditorParametro::digitado, this, &TnPainelParametros::aoDigitar);
        connect(ed, &TnEditorParametro::saiu, this, &TnPainelParametros::aoSair);
    }
    setWidget(corpo);
    atualizarEstados();
}

// The alias matches in capitals or not. The result is null for an unknown alias and also for a
// hidden item.
TnEditorParametro* TnPainelParametros::editor(const QString& alias) const {
    for (TnEditorParametro* ed : m_editores)
        if (ed->item().alias().compare(alias, Qt::CaseInsensitive) == 0)
            return ed;
    return nullptr;
}

// For an unknown alias the map is asked for a null key it does not hold and gives back null, so
// callers have to check.
QLabel* TnPainelParametros::rotulo(const QString& alias) const { return m_rotulos.value(editor(alias)); }

// Runs one event of an item and deals with what it throws. Refreshing the editors, showing a
// message and moving the focus can raise further events, as a lost focus emits saiu; those are
// dropped while m_emEvento is set, or one error could set off the next.
void TnPainelParametros::tratar(const std::function<void()>& evento) {
    if (m_emEvento)
        return;
    m_emEvento = true;
    // An EnParam gives a message and the item to go to, another nException only a message, and an
    // EAbort neither, so it ends the event in silence.
    QString alias, texto;
    try {
        evento();
    } catch (const EnParam& e) {
        alias = e.alias();
        texto = e.message();
    } catch (const EAbort&) {
    } catch (const nException& e) {
        texto = e.message();
    }
    // Done after an error too, since the event may have changed items before it threw. The focus
    // is moved last, because the message box takes it while it is open.
    atualizarEstados();
    if (!texto.isEmpty())
        Telas::mostrarMensagem(texto, this);
    if (!alias.isEmpty())
        focar(alias);
    m_emEvento = false;
}

void TnPainelParametros::aoDigitar(TnEditorParametro* ed) {
    tratar([ed] {
        // The item gets the text first. If it refuses it by throwing, confirmado is not reached.
        ed->item().Digitar(ed->texto());
        ed->confirmado();
    });
}

void TnPainelParametros::aoSair(TnEditorParametro* ed) {
    tratar([ed] {
        // The text is set once more before Sair, so the exit event works with what the field holds
        // now.
        ed->item().SetTextoControle(ed->texto());
        ed->confirmado();
        ed->item().Sair();
    });
}

void TnPainelParametros::confirmarTodos() {
    // Hands over what an editor holds and its item does not have yet, for a caller that acts while
    // a field is still being edited. Disabled items are passed over. Each editor gets its own
    // tratar, so an error in one is shown and the others still follow.
    for (TnEditorParametro* ed : m_editores)
        if (ed->item().Habilitado() && ed->texto() != ed->item().AsString())
            tratar([ed] {
                ed->item().Digitar(ed->texto());
                ed->confirmado();
            });
}

void TnPainelParametros::atualizarEstados() {
    for (TnEditorParametro* ed : m_editores) {
        const TnkxParamItem& item = ed->item();
        // The value is refreshed before the name, because the name is looked up from the code in
        // the control.
        ed->atualizarDoItem();
        ed->atualizarNome();  // an establishment's name follows its company
        ed->setEnabled(item.Habilitado());
        QLabel* rot = m_rotulos.value(ed);
        QFont f = rot->font();
        f.setBold(item.Requerido());  // required items show in bold
        rot->setFont(f);
    }
}

bool TnPainelParametros::focar(const QString& alias) {
    TnEditorParametro* ed = editor(alias);
    if (!ed)
        return false;
    // The editor is scrolled into view before it takes the focus, as a long form may have it out
    // of sight.
    ensureWidgetVisible(ed);
    ed->focar();
    return true;
}
