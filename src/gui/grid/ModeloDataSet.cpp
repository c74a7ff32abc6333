/*
 * Shows a data set as a table through a second cursor of its own, so that painting any row leaves
 * the data set's current record alone. The data set's signals drive it: most lead to recarregar,
 * which rebuilds cursor, columns and row count, while linhasLidas appends a packet when it can.
 * Reads go through posicionar, which picks the cursor or, for the record being typed, the data set
 * itself. Rows are 0-based and record numbers 1-based, and bookmarks carry a position between the
 * two cursors. m_lendo and m_leituraSuspensa hold back further reading while the model changes or
 * the view scrolls sideways.
 */
#include "gui/grid/ModeloDataSet.h"
#include "report/Relatorio.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/CriarDataSet.h"
#include "fields/Definicao.h"
#include "fields/Dicionario.h"

#include <QBrush>
#include <QColor>
#include <QFont>

// The screens and paper read a field the same way.
QString TextoDoCampo(const TnField& f) { return TextoExibicaoCampo(f); }
QString RotuloDoCampo(const TnField& f) { return RotuloExibicaoCampo(f); }

// Builds the function that data() and texto() ask before their own answer; an invalid QVariant
// means the default applies. With nothing to style it returns an empty function, so the callers
// skip the step altogether.
TnModeloDataSet::Estilo EstiloDasLinhas(TnEstiloGrade estilo, std::function<int(const TnClientDataSet&)> cor, TnEstiloDeLinha estiloLinha) {
    if (!estilo && !cor && !estiloLinha)
        return {};
    return [estilo = std::move(estilo), cor = std::move(cor), estiloLinha = std::move(estiloLinha)](const TnClientDataSet& linha,
                                                                                                    const TnField& campo, int role) -> QVariant {
        if (role != Qt::DisplayRole && role != Qt::FontRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return {};
        TnEstiloCelula e;
        if (estilo) {
            // A cell style wins over a line style: when estilo is given, estiloLinha is not
            // consulted, even for cells that estilo leaves plain. A line style has no text of its
            // own, hence the exception for DisplayRole.
            e = estilo(linha, campo.FieldName());
        } else if (estiloLinha && role != Qt::DisplayRole) {
            const TnEstiloLinha l = estiloLinha(linha);
            e.negrito = l.negrito || l.tipo != TnEstiloLinha::Tipo::Detalhe;
            e.corFonte = l.corFonte;
            // A negative colour means none. A total line without a background gets the light grey
            // 0xE2E2E2, that is 226 for red, green and blue; one with its own colour keeps it.
            e.corFundo = l.corFundo < 0 && l.tipo == TnEstiloLinha::Tipo::Total ? 0xE2E2E2 : l.corFundo;
        }
        // The line colour function comes last and fills in only a font colour that the styles left
        // open.
        if (e.corFonte < 0 && cor && role == Qt::ForegroundRole)
            e.corFonte = cor(linha);
        switch (role) {
        case Qt::DisplayRole: return e.texto ? QVariant(*e.texto) : QVariant();
        case Qt::FontRole: {
            if (!e.negrito)
                return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        case Qt::ForegroundRole: return e.corFonte < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(e.corFonte))));
        case Qt::BackgroundRole: return e.corFundo < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(e.corFundo))));
        default: return {};
        }
    };
}

TnModeloDataSet::TnModeloDataSet(TnClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent) { setDataSet(ds); }

// Cut here because the QObject base, which would disconnect by itself, is destroyed after the
// members these slots use.
TnModeloDataSet::~TnModeloDataSet() {
    for (const auto& c : std::as_const(m_conexoes))
        disconnect(c);
}

// Accepts null, which leaves an empty model; the destroyed signal uses this to drop a data set
// that dies first. The old connections go before the new ones are made, so setting the same data
// set twice does not double its signals.
void TnModeloDataSet::setDataSet(TnClientDataSet* ds) {
    for (const auto& c : std::as_const(m_conexoes))
        disconnect(c);
    m_conexoes.clear();
    m_ds = ds;
    if (ds) {
        m_conexoes << connect(ds, &TnClientDataSet::dadosMudaram, this, &TnModeloDataSet::recarregar)
                   << connect(ds, &TnClientDataSet::estadoMudou, this, &TnModeloDataSet::recarregar)
                   << connect(ds, &TnClientDataSet::campoMudou, this, &TnModeloDataSet::campoMudou)
                   << connect(ds, &TnClientDataSet::linhasLidas, this, &TnModeloDataSet::linhasLidas)
                   << connect(ds, &TnClientDataSet::registroAtualMudou, this, [this] { emit linhaAtualMudou(linhaAtual()); })
                   << connect(ds, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    }
    recarregar();
}

void TnModeloDataSet::recarregar() {
    // Saved and put back instead of set to false, so a reload nested in another reading step does
    // not lift the outer block. Views react to the reset at once and could otherwise ask for a
    // packet halfway.
    const bool lendoAntes = m_lendo;
    m_lendo = true;
    beginResetModel();
    delete m_cursor;
    m_cursor = nullptr;
    m_colunas.clear();
    m_linhasCursor = 0;
    if (m_ds && m_ds->Active()) {
        m_cursor = new TnClientDataSet(this);
        ClonarComoExibido(*m_cursor, *m_ds);
        // Positions are taken from m_ds but are also used on the cursor's fields, so both must
        // hold the same fields in the same order.
        for (int i = 0; i < m_ds->FieldCount(); ++i)
            if (m_ds->Fields(i).Visible())
                m_colunas << i;
        try {
            if (!m_filtroTexto.isEmpty()) {
                m_cursor->SetFilter(m_filtroTexto);
                m_cursor->SetFiltered(true);
            }
            if (m_filtro) {
                m_cursor->OnFilterRecord = m_filtro;
                m_cursor->SetFiltered(true);
            }
            if (!m_ordemCampo.isEmpty()) {
                m_cursor->AddIndex(QStringLiteral("nOrdemGrade"), m_ordemCampo, ixCaseInsensitive | (m_ordemDesc ? ixDescending : 0));
                m_cursor->SetIndexName(QStringLiteral("nOrdemGrade"));
            }
        } catch (const nException&) {
            // an order or filter that no longer fits the fields: the view shows the data set as it is
            m_cursor->CloneCursor(*m_ds, false);
        }
        // Kept as a number rather than asked of the cursor each time: rowCount must not change
        // until the views have been told.
        m_linhasCursor = m_cursor->RecordCount();
    }
    endResetModel();
    m_lendo = lendoAntes;
    // The reset made the views lose their current row, so it is announced again, after the reset
    // has ended.
    emit linhaAtualMudou(linhaAtual());
}

void TnModeloDataSet::linhasLidas() {
    if (!m_cursor)
        return;
    // A packet goes at the end of the natural order; a view of its own order or filter is read again.
    if (m_cursor->IndexFieldCount() > 0 || m_cursor->Filtered() || (m_ds && m_ds->State() == TnDataSetState::dsInsert)) {
        recarregar();
        return;
    }
    // With 100 rows shown and 150 now in the cursor, rows 100 to 149 are announced. The count
    // moves between begin and end, as Qt requires of a model.
    const int total = m_cursor->RecordCount();
    if (total <= m_linhasCursor)
        return;
    const bool antes = m_lendo;
    m_lendo = true;
    beginInsertRows({}, m_linhasCursor, total - 1);
    m_linhasCursor = total;
    endInsertRows();
    m_lendo = antes;
}

// No packet is read while a record is being edited or inserted, nor from inside this model's own
// updates.
bool TnModeloDataSet::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_leituraSuspensa && !m_lendo && m_ds && m_cursor && !m_ds->TodosLidos() && !m_ds->IsEditing();
}

// Adds no rows itself: they enter through linhasLidas, connected to the data set's signal. A
// failure becomes a message, since the caller is a view that expects no exception.
void TnModeloDataSet::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        m_ds->LerPacote();
    } catch (const nException& e) {
        Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
    }
}

// A record being inserted is not in the cursor yet, so it is shown one past its last row: with 20
// rows it is row 20.
bool TnModeloDataSet::linhaInserida(int linha) const { return m_ds && m_ds->State() == TnDataSetState::dsInsert && linha == m_linhasCursor; }

// Leaves the cursor on the row asked about. A row below m_linhasCursor implies that m_cursor
// exists, because the count is 0 without one.
bool TnModeloDataSet::linhaEmEdicao(int linha) const {
    if (!m_ds || m_ds->State() != TnDataSetState::dsEdit || linha < 0 || linha >= m_linhasCursor)
        return false;
    const TnBookmark b = m_ds->GetBookmark();
    m_cursor->SetRecNo(linha + 1);
    return b && m_cursor->GetBookmark() == b;
}

// Gives the data set positioned on the row, or null when there is none. The record being typed
// comes from m_ds, which holds its unsaved values; the rest come from the cursor. The result holds
// until the next call that moves the cursor, linhaAtual included, so read the fields right away.
const TnClientDataSet* TnModeloDataSet::posicionar(int linha) const {
    if (!m_cursor)
        return nullptr;
    if (linhaInserida(linha) || linhaEmEdicao(linha))
        return m_ds.data();
    if (linha < 0 || linha >= m_linhasCursor)
        return nullptr;
    if (m_cursor->RecNo() != linha + 1)
        m_cursor->SetRecNo(linha + 1);
    return m_cursor;
}

// The whole row is repainted whichever field changed, because styles and calculated fields may
// depend on it.
void TnModeloDataSet::campoMudou(int) {
    const int l = linhaAtual();
    if (l >= 0 && !m_colunas.isEmpty())
        emit dataChanged(index(l, 0), index(l, int(m_colunas.size()) - 1));
}

int TnModeloDataSet::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_cursor)
        return 0;
    return m_linhasCursor + (m_ds && m_ds->State() == TnDataSetState::dsInsert ? 1 : 0);
}

int TnModeloDataSet::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_colunas.size()); }

// The field belongs to m_ds, so its value is that of the current record, not of a given row. Use
// it for names, types and rules, and posicionar for values.
TnField* TnModeloDataSet::campoDaColuna(int coluna) const {
    if (!m_ds || coluna < 0 || coluna >= m_colunas.size())
        return nullptr;
    return &m_ds->Fields(m_colunas.at(coluna));
}

int TnModeloDataSet::colunaDoCampo(const QString& nome) const {
    for (int c = 0; c < m_colunas.size(); ++c)
        if (campoDaColuna(c)->FieldName().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The same text that data() gives for DisplayRole, style included, so a search matches what is on
// the screen.
QString TnModeloDataSet::texto(int linha, int coluna) const {
    const TnClientDataSet* ds = posicionar(linha);
    if (!ds || coluna < 0 || coluna >= m_colunas.size())
        return {};
    const TnField& f = ds->Fields(m_colunas.at(coluna));
    if (m_estilo) {
        const QVariant v = m_estilo(*ds, f, Qt::DisplayRole);
        if (v.isValid())
            return v.toString();
    }
    return TextoDoCampo(f);
}

QVariant TnModeloDataSet::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TnClientDataSet* ds = posicionar(index.row());
    if (!ds)
        return {};
    const TnField& f = ds->Fields(m_colunas.at(index.column()));
    if (m_estilo) {
        const QVariant v = m_estilo(*ds, f, role);
        if (v.isValid())
            return v;
    }
    switch (role) {
    case Qt::DisplayRole: return TextoDoCampo(f);
    case Qt::EditRole: return f.IsNumeric() ? f.EditText() : f.AsString();
    case Qt::TextAlignmentRole: {
        // Numbers that stand for named values are shown as their names, so they read from the left
        // like text.
        if (!f.IsNumeric() || (f.definicao() && f.definicao()->TemNomesValores()))
            return {};
        // A number shown as a word (an operation's name) reads from the left.
        if (f.OnGetText) {
            // "-12,50" and "7" go to the right, "Entrada" to the left. An empty text says nothing
            // and keeps the right.
            const QString t = f.DisplayText().trimmed();
            if (!t.isEmpty() && !t.front().isDigit() && t.front() != u'-')
                return {};
        }
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    case Qt::ToolTipRole: return f.definicao() ? QVariant(f.definicao()->hint) : QVariant();
    default: return {};
    }
}

QVariant TnModeloDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const TnField* f = campoDaColuna(section);
    return f ? QVariant(RotuloDoCampo(*f)) : QVariant();
}

Qt::ItemFlags TnModeloDataSet::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TnField* f = campoDaColuna(index.column());
    // Calculated and other non-data fields have no stored value to write, so they stay closed even
    // when the model allows editing.
    if (!m_somenteLeitura && f && !f->ReadOnly() && f->FieldKind() == TnFieldKind::Data)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TnModeloDataSet::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The data set must be on the row before Edit, or the text would go into another record.
        // The row being inserted is already current and has no place in the cursor.
        if (!linhaInserida(index.row()))
            irParaLinha(index.row());
        if (!m_ds->IsEditing())
            m_ds->Edit();
        // Looked up only now, because a change of state runs recarregar, which rebuilds m_colunas.
        TnField* f = campoDaColuna(index.column());
        QString texto = value.toString();
        // Turns a typed label into its stored value; a text that is not a label goes through as
        // typed.
        if (const TnDefinicao* d = f->definicao(); d && d->TemNomesValores())
            texto = d->ValorDoRotulo(texto).value_or(texto);
        f->SetAsString(texto);
        return true;
    } catch (const nException& e) {
        Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
        return false;
    }
}

// A column that does not exist leaves the present order. With unread rows the database must sort,
// as ordering the rows at hand would put a wrong one on top; a calculated field is unknown to it
// and is sorted here over the rows read.
void TnModeloDataSet::sort(int column, Qt::SortOrder order) {
    const TnField* f = campoDaColuna(column);
    if (!f)
        return;
    if (!m_ds->TodosLidos() && f->FieldKind() == TnFieldKind::Data) {
        // Rows remain unread: the database orders them all, and the view shows its order.
        m_ordemCampo.clear();
        try {
            m_ds->SetOrdemBanco(f->FieldName(), order == Qt::DescendingOrder);
        } catch (const nException& e) {
            Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
        }
        recarregar();
        return;
    }
    m_ordemCampo = f->FieldName();
    m_ordemDesc = order == Qt::DescendingOrder;
    recarregar();
}

void TnModeloDataSet::setSomenteLeitura(bool v) {
    m_somenteLeitura = v;
    // The guard matters: on an empty model index(-1, -1) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Works together with setFiltroTexto: a row must pass both when both are set. An empty function
// removes this one.
void TnModeloDataSet::setFiltroLinhas(std::function<bool(TnClientDataSet&)> filtro) {
    m_filtro = std::move(filtro);
    recarregar();
}

void TnModeloDataSet::setFiltroTexto(const QString& filtro) {
    m_filtroTexto = filtro;
    recarregar();
}

// Moves the cursor although it is const. Gives the extra row during an insert, and -1 when the
// cursor does not hold the record, for example one left out by a filter.
int TnModeloDataSet::linhaAtual() const {
    if (!m_ds || !m_cursor || !m_ds->Active())
        return -1;
    if (m_ds->State() == TnDataSetState::dsInsert)
        return m_linhasCursor;
    const TnBookmark b = m_ds->GetBookmark();
    if (!b || !m_cursor->BookmarkValid(b))
        return -1;
    m_cursor->GotoBookmark(b);
    return m_cursor->RecNo() - 1;
}

// The extra row of an insert is out of range here and is ignored. When the data set is already on
// the record it is not moved, so choosing the current row has no effect on it; otherwise
// GotoBookmark may throw, and the callers handle that.
void TnModeloDataSet::irParaLinha(int linha) {
    if (!m_ds || !m_cursor || linha < 0 || linha >= m_linhasCursor)
        return;
    m_cursor->SetRecNo(linha + 1);
    const TnBookmark b = m_cursor->GetBookmark();
    if (b && m_ds->GetBookmark() != b)
        m_ds->GotoBookmark(b);
}

// Gives the first row from inicio on whose text starts with texto, ignoring case and outer spaces,
// or -1. It may read more rows into the data set on the way, though not during an edit.
int TnModeloDataSet::localizar(int coluna, const QString& texto, int inicio) const {
    if (texto.isEmpty())
        return -1;
    int de = qMax(0, inicio);
    for (;;) {
        const int n = rowCount();
        for (int l = de; l < n; ++l)
            if (this->texto(l, coluna).trimmed().startsWith(texto.trimmed(), Qt::CaseInsensitive))
                return l;
        // Rows remain unread: the database finds the next match and the rows up to it are read.
        const TnField* f = campoDaColuna(coluna);
        if (!f || !m_ds || m_ds->TodosLidos() || m_ds->IsEditing())
            return -1;
        try {
            if (!m_ds->LerAtePrefixo(f->FieldName(), texto))
                return -1;
        } catch (const nException& e) {
            Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Erro);
            return -1;
        }
        // The next pass skips the rows already compared: after 100 rows without a match and a read
        // up to 240, it looks at rows 100 to 239. If no row was added it stops, or the loop would
        // never end.
        de = n;
        if (rowCount() <= n)
            return -1;
    }
}
