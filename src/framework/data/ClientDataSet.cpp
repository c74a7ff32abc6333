/*
 * Implements an in-memory table with a cursor, plus helpers that copy, clear and format its data.
 * Rows sit in a store that several cursors may share, while a cursor has its own position and its
 * own sorted and filtered view of pointers to them. A load puts rows in the store; an edit works
 * on a buffer that Post writes to the row, after the provider when that is on line. Post, Delete
 * and the change log operations raise the store's version, which ensureView compares with the one
 * its view was built from, so views are rebuilt late, on the next read. Code that reads m_view or
 * m_pos must therefore call ensureView first.
 */
#include "data/ClientDataSet.h"

#include "core/Exceptions.h"
#include "data/ClientDataSetPrivate.h"
#include "data/EnField.h"
#include "data/Filter.h"
#include "data/Provider.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

#include <algorithm>

using detail::KeyPart;
using detail::TnRow;
using detail::TnRowPtr;
using detail::TnStore;

namespace {

// valorCampo returns a reference, so the case without a row needs a null that outlives the call.
const QVariant kNulo;

// Names are trimmed and empty parts dropped: "A; B;;" gives A and B. Callers that pair names with
// values compare the sizes after this cleaning.
QStringList dividirCampos(const QString& s) {
    QStringList out;
    for (const QString& p : s.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Gives the metatype a value must already have to be stored as it comes. acrescentarLinhas
// compares it with the type read and sends the others through the field's converter; -1 equals no
// metatype, so those fields are converted for every non-null value.
int tipoArmazenado(TnFieldType t) {
    switch (t) {
    case TnFieldType::SmallInt:
    case TnFieldType::Integer: return QMetaType::Int;
    case TnFieldType::LargeInt: return QMetaType::LongLong;
    case TnFieldType::Float:
    case TnFieldType::BCD: return QMetaType::Double;
    case TnFieldType::Currency: return -1;  // always rounded
    case TnFieldType::String: return -1;  // size and upper case
    case TnFieldType::Memo: return QMetaType::QString;
    case TnFieldType::Date: return QMetaType::QDate;
    case TnFieldType::DateTime: return QMetaType::QDateTime;
    case TnFieldType::Boolean: return QMetaType::Bool;
    }
    return -1;
}

// Restores the state and the redirected reads when a calculation ends, even by an exception.
struct EstadoCalculo {
    // References to the cursor's own members beside copies of their values on entry. Since the
    // copies are put back, and not fixed values, a calculation started inside another returns to
    // the outer one's state.
    TnDataSetState& estado;
    TnDataSetState antes;
    QVariantList*& over;
    QVariantList* overAntes;
    ~EstadoCalculo() {
        estado = antes;
        over = overAntes;
    }
};

}  // namespace

TnClientDataSet::TnClientDataSet(QObject* owner) : QObject(owner) {}
TnClientDataSet::~TnClientDataSet() = default;

// ---------------------------------------------------------------------------------------------
// structure

TnFieldDef& TnClientDataSet::AddCalcField(const QString& name, TnFieldType type, int size) {
    TnFieldDef& d = m_fieldDefs.Add(name, type, size);
    // The definition counts from the next time the structure is built: the store holds its own
    // copy, so adding a field to an open data set changes nothing until it is created or opened
    // again.
    d.kind = TnFieldKind::Calculated;
    return d;
}

// keyFields and lookupKeyFields are paired by position. The lookup data set is kept by address and
// must stay alive as long as this one calculates; while it is closed, Lookup hands back an empty
// value.
TnFieldDef& TnClientDataSet::AddLookupField(const QString& name, TnFieldType type, int size, const QString& keyFields,
                                            TnClientDataSet& lookupDataSet, const QString& lookupKeyFields, const QString& resultField) {
    TnFieldDef& d = m_fieldDefs.Add(name, type, size);
    d.kind = TnFieldKind::Lookup;
    d.keyFields = keyFields;
    d.lookupDataSet = &lookupDataSet;
    d.lookupKeyFields = lookupKeyFields;
    d.lookupResultField = resultField;
    return d;
}

void TnClientDataSet::CreateDataSet() {
    if (Active())
        Close();
    std::vector<TnFieldDef> defs = m_fieldDefs.items();
    if (defs.empty() && m_store)
        defs = m_store->defs;
    if (defs.empty())
        throw nException(QStringLiteral("O conjunto de dados %1 não tem definição de campos.").arg(objectName()));
    // The definitions were copied above, so a field added by this handler is not part of the table
    // being created.
    if (BeforeOpen)
        BeforeOpen(*this);
    criar(defs);
    m_state = TnDataSetState::dsBrowse;
    // Without rows the position is -1 and both end flags are set; the other methods keep to the
    // same convention.
    m_pos = -1;
    m_eof = m_bof = true;
    if (AfterOpen)
        AfterOpen(*this);
    emit dadosMudaram();
}

// Builds a new store and leaves the old one untouched, so clones that share the old one keep its
// rows and no longer follow this cursor. The names are checked first, and a duplicate throws with
// the old store still in place.
void TnClientDataSet::criar(const std::vector<TnFieldDef>& defs) {
    // Case is ignored because the field map is keyed by the upper-case name: Total and TOTAL would
    // land on one entry.
    for (size_t i = 0; i < defs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (defs[i].name.compare(defs[j].name, Qt::CaseInsensitive) == 0)
                throw nException(QStringLiteral("Campo %1 definido duas vezes.").arg(defs[i].name));
    m_store = std::make_shared<TnStore>();
    m_store->defs = defs;
    m_store->logChanges = m_logPendente;
    construirCampos();
}

// Ties fields, index and filter to the store's definitions, for a new store as for a clone's
// shared one. The fields must come first, since resolverIndice and SetFilter find them by name.
void TnClientDataSet::construirCampos() {
    const auto& defs = m_store->defs;
    bool igual = m_fields.size() == defs.size();
    for (size_t i = 0; igual && i < defs.size(); ++i)
        igual = m_fields[i]->FieldName().compare(defs[i].name, Qt::CaseInsensitive) == 0 && m_fields[i]->DataType() == defs[i].type
                && m_fields[i]->FieldKind() == defs[i].kind;
    if (!igual) {
        // Same structure keeps the fields, so references kept by the rules stay good.
        m_fields.clear();
        m_fieldByName.clear();
        for (size_t i = 0; i < defs.size(); ++i) {
            // The position in the definitions becomes the field's Index, which is also its slot in
            // the values of a row and in the edit buffer.
            m_fields.push_back(std::make_unique<TnField>(*this, int(i), defs[i]));
            m_fieldByName.insert(defs[i].name.toUpper(), m_fields.back().get());
        }
    }
    // Lets calcular return at once in tables that hold nothing but data fields.
    m_temCalculo = std::any_of(defs.begin(), defs.end(), [](const TnFieldDef& d) { return d.kind != TnFieldKind::Data; });
    // The secondary indexes hold plain pointers to rows of the store used before, so they cannot
    // outlive the change.
    m_secundarios.clear();
    resolverIndice();
    m_filterExpr.reset();
    // The filter was parsed against the former fields, so its text is parsed again. A filter set
    // while there was no store was kept as text and gets its first parse here.
    if (!m_filter.trimmed().isEmpty())
        SetFilter(m_filter);
    invalidateView();
}

TnField* TnClientDataSet::FindField(const QString& name) const {
    // Most callers already spell the name as stored: found without building a folded copy.
    if (const auto it = m_fieldByName.constFind(name); it != m_fieldByName.constEnd())
        return *it;
    // Second try with the name trimmed and folded, so " codigo " finds CODIGO. An unknown name
    // gives a null pointer, which FieldByName turns into an exception.
    return m_fieldByName.value(name.trimmed().toUpper());
}

TnField& TnClientDataSet::FieldByName(const QString& name) const {
    TnField* f = FindField(name);
    if (!f)
        throw nException(QStringLiteral("Campo %1 não encontrado no conjunto de dados %2.").arg(name, objectName()));
    return *f;
}

QStringList TnClientDataSet::FieldNames() const {
    QStringList out;
    for (const auto& f : m_fields)
        out << f->FieldName();
    return out;
}

void TnClientDataSet::exigirAtivo() const {
    if (!Active())
        throw nException(QStringLiteral("O conjunto de dados %1 não está aberto.").arg(objectName()));
}

// ---------------------------------------------------------------------------------------------
// open / close

void TnClientDataSet::Open() {
    if (Active())
        return;
    // The connection, text and parameters of the last AbrirSQL survive Close, so opening again
    // repeats that query. Without them the table is created empty from its definitions.
    if (m_conn && !m_sql.isEmpty()) {
        AbrirSQL(*m_conn, m_sql, m_sqlParams);
        return;
    }
    CreateDataSet();
    First();
}

void TnClientDataSet::Close() {
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // A pending edit is dropped here, not posted. BeforeClose has already run, so that handler
    // still found the rows and the buffer.
    m_state = TnDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow.reset();
    m_state = TnDataSetState::dsInactive;
    if (m_pacotes)
        m_pacotes->ativo = false;
    // Gives up this cursor's share; the rows live on while a clone holds the store. The view goes
    // with it because its pointers do not keep rows alive.
    m_store.reset();
    m_view.clear();
    m_secundarios.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    if (AfterClose)
        AfterClose(*this);
    emit dadosMudaram();
}

void TnClientDataSet::EmptyDataSet() {
    exigirAtivo();
    if (IsEditing())
        Cancel();
    // The rows leave the shared store for every clone too, and nothing is logged: a later
    // ApplyUpdates finds no deletions to send.
    m_store->rows.clear();
    m_store->journal.clear();
    m_store->changeCount = 0;
    m_store->lixo = 0;
    // The views still point to the rows just removed. The new version makes this cursor and its
    // clones rebuild before they read through those pointers.
    ++m_store->version;
    m_pos = -1;
    m_eof = m_bof = true;
    emit dadosMudaram();
}

// Keeps the query for Open and Refresh, loads the rows in packets or all at once, and stands on
// the first row. When Open calls this, the arguments are the members themselves, so the
// assignments below must not be preceded by clearing them.
void TnClientDataSet::AbrirSQL(Connection& conn, const QString& sql, const SqlParams& params) {
    if (Active())
        Close();
    m_conn = &conn;
    m_sql = sql;
    m_sqlParams = params;
    if (BeforeOpen)
        BeforeOpen(*this);
    if (prepararPacotes()) {
        abrirPrimeiroPacote(true);
    } else {
        const auto rs = conn.ExecutarSQL(sql, params);
        carregarResultado(*rs, true);
    }
    m_state = TnDataSetState::dsBrowse;
    // With no position there is no earlier row for rebuildView to look for. The first row is then
    // set directly and not through First, which would run the scroll handlers.
    m_pos = -1;
    ensureView();
    m_pos = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    calcularAtual();
    if (AfterOpen)
        AfterOpen(*this);
    emit dadosMudaram();
}

// With recriarCampos the definitions come from the result's columns; without it a refresh keeps
// the store's definitions, so the field objects and the references to them survive.
void TnClientDataSet::carregarResultado(SQLDataSet& rs, bool recriarCampos) {
    std::vector<TnFieldDef> defs;
    if (!recriarCampos && m_store) {
        defs = m_store->defs;
    } else {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const SQLColumnInfo& c = rs.columnInfo().at(i);
            TnFieldDef d;
            d.name = rs.columns().at(i).toUpper();
            switch (c.type.id()) {
            case QMetaType::Bool: d.type = TnFieldType::Boolean; break;
            case QMetaType::Short:
            // The declared type decides, as a SMALLINT column may arrive in a wider integer.
            case QMetaType::Int: d.type = c.declType == "SMALLINT" ? TnFieldType::SmallInt : TnFieldType::Integer; break;
            case QMetaType::LongLong: d.type = c.declType == "SMALLINT" ? TnFieldType::SmallInt : TnFieldType::LargeInt; break;
            case QMetaType::Double:
                if (c.declType == "NUMERIC" && c.scale >= 0) {
                    // NUMERIC without decimals becomes a 64-bit integer up to 18 digits, which
                    // always fit; the limit of a signed 64-bit value has 19. So NUMERIC(18,0) is
                    // LargeInt, while NUMERIC(20,0) and NUMERIC(15,2) are BCD, the latter with
                    // size 2.
                    d.type = c.scale == 0 && c.size > 0 && c.size <= 18 ? TnFieldType::LargeInt : TnFieldType::BCD;
                    d.size = c.scale;
                } else {
                    d.type = TnFieldType::Float;
                }
                break;
            case QMetaType::QDate: d.type = TnFieldType::Date; break;
            case QMetaType::QDateTime: d.type = TnFieldType::DateTime; break;
            default:
                if (c.declType == "TEXT") {
                    d.type = TnFieldType::Memo;
                } else {
                    d.type = TnFieldType::String;
                    d.size = c.size > 0 ? c.size : 0;
                }
            }
            defs.push_back(d);
        }
        // Calculated and lookup fields are not in the result and go after its columns. One named
        // like a column makes criar throw for the duplicate.
        for (const TnFieldDef& d : m_fieldDefs.items())
            if (d.kind != TnFieldKind::Data)
                defs.push_back(d);
    }
    // The flag is taken from the store about to be replaced and left in m_logPendente, where criar
    // reads it for the new one.
    const bool log = m_store ? m_store->logChanges : m_logPendente;
    m_logPendente = log;
    criar(defs);
    acrescentarLinhas(rs);
}

// Adds the rows of a result to those already held, for a first load as for a later packet. Fields
// are matched to columns by name, once before the loop, so the order of the columns does not
// matter.
void TnClientDataSet::acrescentarLinhas(SQLDataSet& rs) {
    const std::vector<TnFieldDef>& defs = m_store->defs;
    const int nCols = rs.FieldCount();
    const int nCampos = int(defs.size());
    std::vector<int> colunaDe(static_cast<size_t>(nCampos), -1);
    for (int f = 0; f < nCampos; ++f)
        if (defs[size_t(f)].kind == TnFieldKind::Data)
            colunaDe[size_t(f)] = rs.FieldIndex(defs[size_t(f)].name);
    std::vector<int> tipo(static_cast<size_t>(nCampos));
    for (int f = 0; f < nCampos; ++f)
        tipo[size_t(f)] = tipoArmazenado(defs[size_t(f)].type);
    auto& rows = m_store->rows;
    const size_t inicio = rows.size();
    rows.reserve(inicio + size_t(rs.RecordCount()));
    const bool pulaLidas = LendoEmPacotes() && !m_pacotes->lidas.isEmpty();
    for (const QVariantList& src : rs.rows()) {
        auto r = std::make_shared<TnRow>();
        r->values.resize(nCampos);
        for (int f = 0; f < nCampos; ++f) {
            const int c = colunaDe[size_t(f)];
            // A field without a column in this result stays null; calculated and lookup fields are
            // filled further down.
            if (c < 0 || c >= nCols)
                continue;
            const QVariant& v = src.at(c);
            if (v.isNull())
                continue;
            // A value of the right type is stored without conversion, such as an int for an
            // Integer field. Currency and String go through the converter even then, for rounding,
            // size and case.
            r->values[f] = v.metaType().id() == tipo[size_t(f)] ? v : m_fields[size_t(f)]->converter(v);
        }
        // A row this data set already holds (read before, or written here) is not repeated.
        if (pulaLidas && m_pacotes->lidas.contains(chavePacote(*r)))
            continue;
        rows.push_back(std::move(r));
    }
    // Calculated after the rows are in, and for the new ones alone: with 100 rows held and 50
    // added, from index 100 to 149.
    if (m_temCalculo)
        for (size_t i = inicio; i < rows.size(); ++i)
            calcular(rows[i]->values);
}

// Reads the data again and tries to return to the same row. A pending edit is posted first, and
// the key is saved before the store is replaced, because the row pointer means nothing afterwards.
void TnClientDataSet::Refresh() {
    exigirAtivo();
    CheckBrowseMode();
    if (LendoEmPacotes()) {
        // From the first packet again, then back to the row by its key (read up to it).
        QStringList campos;
        QVariantList chave;
        if (TnRow* r = atual())
            for (int f : m_pacotes->camposChave) {
                campos << m_fields[size_t(f)]->FieldName();
                chave << r->values[f];
            }
        abrirPrimeiroPacote(false);
        m_pos = -1;
        ensureView();
        m_pos = m_view.empty() ? -1 : 0;
        m_eof = m_bof = m_view.empty();
        calcularAtual();
        // Locate may read further packets to reach the row. If the row is gone, the cursor stays
        // on the first one.
        if (!campos.isEmpty())
            Locate(campos.join(u';'), chave);
    } else if (m_conn && !m_sql.isEmpty()) {
        QVariantList chave;
        if (TnRow* r = atual())
            for (const KeyPart& p : m_keyParts)
                chave << r->values[p.field];
        // Taken before the reload as the way back when no index gives a key.
        const int recNo = RecNo();
        const auto rs = m_conn->ExecutarSQL(m_sql, m_sqlParams);
        carregarResultado(*rs, false);
        ensureView();
        m_pos = m_view.empty() ? -1 : 0;
        m_eof = m_bof = m_view.empty();
        if (!chave.isEmpty()) {
            // The nearest key and not an exact one: when the row has vanished, the cursor lands on
            // the one that follows it in the index.
            FindNearest(chave);
        } else if (recNo > 0 && !m_view.empty()) {
            // Same position, or the last row if there are fewer now: record 10 with 7 rows left
            // gives min(10, 7) - 1 = 6, the seventh row.
            m_pos = std::min(recNo, int(m_view.size())) - 1;
            m_bof = m_pos == 0;
        }
        calcularAtual();
    } else {
        invalidateView();
    }
    if (AfterRefresh)
        AfterRefresh(*this);
    emit dadosMudaram();
}

// ---------------------------------------------------------------------------------------------
// values

const QVariant& TnClientDataSet::valorCampo(int field) const {
    // A row lent through m_over comes before everything else: one being calculated, filtered or
    // deleted on line. Then comes the edit buffer, and last the stored row. The reference is good
    // until the buffer or the row changes.
    if (m_over)
        return (*m_over)[field];
    if (m_state == TnDataSetState::dsInsert || m_state == TnDataSetState::dsEdit)
        return m_buffer[field];
    const TnRow* r = atual();
    return r ? r->values[field] : kNulo;
}

QVariant TnClientDataSet::valorAntigo(int field) const {
    // For a lent or a browsed row these are the values before its first logged change, or the
    // present ones if it has none. During an edit they are the values the row had when that edit
    // began, and an insertion has none.
    if (m_overRow)
        return m_overRow->old ? (*m_overRow->old)[field] : m_overRow->values[field];
    if (m_state == TnDataSetState::dsInsert)
        return {};
    if (m_state == TnDataSetState::dsEdit && m_editRow)
        return m_editRow->values[field];
    const TnRow* r = atual();
    if (!r)
        return {};
    return r->old ? (*r->old)[field] : r->values[field];
}

void TnClientDataSet::gravarCampo(TnField& f, const QVariant& v) {
    const int i = f.Index();
    // Writes during a calculation, or on a row lent with m_overRow, go straight into that row
    // without validation or events. m_over must be set whenever m_overRow is. A filter handler has
    // m_over alone, so its writes fall through to the edit check below.
    if (m_state == TnDataSetState::dsCalcFields || m_overRow) {
        if (m_state == TnDataSetState::dsCalcFields && f.FieldKind() == TnFieldKind::Data)
            throw nException(QStringLiteral("O campo %1 não é calculado e não pode ser alterado no cálculo.").arg(f.FieldName()));
        (*m_over)[i] = f.converter(v);
        return;
    }
    if (!IsEditing())
        throw nException(QStringLiteral("O conjunto de dados %1 não está em edição ou inserção.").arg(objectName()));
    if (f.ReadOnly())
        throw EnField(&f, QStringLiteral("O campo %1 não pode ser alterado.").arg(f.DisplayLabel()));
    QVariant novo = f.converter(v);
    if (!f.OnValidate) {
        m_buffer[i] = std::move(novo);
    } else {
        QVariant antes = m_buffer[i];
        // The new value goes in before the handler runs, because OnValidate reads it through the
        // field. If the handler throws, the former value returns and neither m_modified nor
        // OnChange is touched.
        m_buffer[i] = std::move(novo);
        try {
            f.OnValidate(f);
        } catch (...) {
            m_buffer[i] = antes;
            throw;
        }
    }
    m_modified = true;
    if (f.OnChange)
        f.OnChange(f);
    emit campoMudou(i);
}

// Fills the calculated and lookup slots of one list of values, be it a stored row or the edit
// buffer. Fields read and write that list through m_over meanwhile, and the guard puts state and
// redirection back at the end.
void TnClientDataSet::calcular(QVariantList& values) const {
    if (!m_temCalculo)
        return;
    auto* self = const_cast<TnClientDataSet*>(this);
    // Must be built before the two assignments that follow, since it copies the values to restore.
    EstadoCalculo guarda{self->m_state, m_state, m_over, m_over};
    self->m_state = TnDataSetState::dsCalcFields;
    m_over = &values;
    // Lookups are filled here and OnCalcFields runs afterwards, so the handler can use their
    // results. A lookup keyed on a calculated field does not see the value the handler is about to
    // give it.
    for (const auto& f : m_fields) {
        if (f->FieldKind() == TnFieldKind::Calculated) {
            values[f->Index()] = QVariant();
        } else if (f->FieldKind() == TnFieldKind::Lookup && f->LookupDataSet()) {
            QVariantList chave;
            for (const QString& k : dividirCampos(f->KeyFields()))
                chave << values[FieldByName(k).Index()];
            const QVariant r = f->LookupDataSet()->Lookup(f->LookupKeyFields(), chave, f->LookupResultField());
            values[f->Index()] = f->converter(r);
        }
    }
    if (OnCalcFields)
        OnCalcFields(*self);
}

// Calculates the current row again after a move, so it picks up changes made in lookup data sets
// since the load. The results go into the shared row without raising the version, and no view is
// rebuilt for them.
void TnClientDataSet::calcularAtual() const {
    if (!m_temCalculo || m_state != TnDataSetState::dsBrowse)
        return;
    if (TnRow* r = atual())
        calcular(r->values);
}

// ---------------------------------------------------------------------------------------------
// view

detail::TnRow* TnClientDataSet::atual() const {
    // ensureView may move or clear the position, so the bounds are checked after it.
    ensureView();
    if (m_pos < 0 || m_pos >= int(m_view.size()))
        return nullptr;
    return m_view[size_t(m_pos)];
}

// An empty list means there is no master row to follow; the detail then shows no rows.
QVariantList TnClientDataSet::chaveMestre() const {
    QVariantList out;
    if (!m_master || !m_master->Active() || m_master->IsEmpty())
        return out;
    for (const QString& mf : m_masterFieldList)
        out << m_master->FieldByName(mf).AsVariant();
    return out;
}

void TnClientDataSet::ensureView() const {
    if (!m_store) {
        m_view.clear();
        m_pos = -1;
        return;
    }
    // Dirty marks changes to this cursor's own index, range, filter or link; the version marks
    // changes to the rows by whichever cursor made them.
    bool sujo = m_viewDirty || m_viewVersion != m_store->version;
    bool mestreMudou = false;
    if (m_master && !m_detailFields.empty()) {
        const QVariantList k = chaveMestre();
        // The detail follows its master by asking for the key at each read, not by a signal. When
        // the master goes from key 7 to 8, the list [8] differs from the [7] last used and the
        // view is rebuilt.
        if (k != m_masterKeyUsed || k.size() != m_masterKeyUsed.size()) {
            sujo = true;
            mestreMudou = true;
        }
    }
    if (sujo) {
        rebuildView();
        // A new master key starts on the first detail row. In other rebuilds rebuildView keeps the
        // cursor on its row where it can.
        if (mestreMudou) {
            m_pos = m_view.empty() ? -1 : 0;
            m_bof = true;
            m_eof = m_view.empty();
        }
    }
}

// Negative when a comes before b in the view. Without key parts all rows compare equal, and the
// store's order stands.
int TnClientDataSet::compararLinhas(const TnRow& a, const TnRow& b) const {
    for (const KeyPart& p : m_keyParts) {
        int c = detail::compararValores(a.values[p.field], b.values[p.field], p.ci);
        if (c != 0)
            return p.desc ? -c : c;
    }
    return 0;
}

// Compares as many key parts as the key has values, so a short key matches by prefix: with an
// index on A;B, the key [5] is equal to every row whose A is 5.
int TnClientDataSet::compararChave(const TnRow& row, const QVariantList& key, int n) const {
    for (int i = 0; i < n && i < int(m_keyParts.size()); ++i) {
        const KeyPart& p = m_keyParts[size_t(i)];
        int c = detail::compararValores(row.values[p.field], key[i], p.ci);
        if (c != 0)
            return p.desc ? -c : c;
    }
    return 0;
}

// Decides whether a single row belongs in the view. rebuildView has often settled the link and the
// range by binary search before, but Post asks about one row alone and needs all the conditions.
bool TnClientDataSet::passa(const TnRow& row) const {
    if (m_master && !m_detailFields.empty()) {
        if (m_masterKeyUsed.isEmpty())
            return false;
        for (size_t i = 0; i < m_detailFields.size(); ++i)
            if (detail::compararValores(row.values[m_detailFields[i]], m_masterKeyUsed[int(i)], false) != 0)
                return false;
    }
    if (m_rangeOn && !m_keyParts.empty()) {
        if (compararChave(row, m_rangeStart, int(m_rangeStart.size())) < 0 || compararChave(row, m_rangeEnd, int(m_rangeEnd.size())) > 0)
            return false;
    }
    if (m_filtered) {
        if (m_filterExpr && !m_filterExpr->avaliar(row.values, m_filterCi))
            return false;
        if (OnFilterRecord) {
            QVariantList* antes = m_over;
            const TnRow* antesRow = m_overRow;
            // Lends the row to the handler, so field reads return it before they reach atual() and
            // do not enter the view again while it is being built. The former values are put back,
            // also on an exception, because a filter may run while another row is lent.
            m_over = const_cast<QVariantList*>(&row.values);
            m_overRow = nullptr;
            bool ok = false;
            try {
                ok = OnFilterRecord(*const_cast<TnClientDataSet*>(this));
            } catch (...) {
                m_over = antes;
                m_overRow = antesRow;
                throw;
            }
            m_over = antes;
            m_overRow = antesRow;
            if (!ok)
                return false;
        }
    }
    return true;
}

// Builds the view from the store: drops the rows that are not visible, sorts, narrows by master
// key and range, and then applies what is left of the tests row by row.
void TnClientDataSet::rebuildView() const {
    // Used further down to find the row by address and never read through, as the row may no
    // longer exist.
    const TnRow* manter = (m_pos >= 0 && m_pos < int(m_view.size())) ? m_view[size_t(m_pos)] : nullptr;
    if (m_master && !m_detailFields.empty())
        m_masterKeyUsed = chaveMestre();
    std::vector<TnRow*> todos;
    todos.reserve(m_store->rows.size());
    for (const auto& r : m_store->rows)
        if (r->visivel())
            todos.push_back(r.get());
    // Rows read or appended in the index's order (listings, their clones) need no sort.
    const auto menor = [this](const TnRow* a, const TnRow* b) { return compararLinhas(*a, *b) < 0; };
    if (!m_keyParts.empty() && !std::is_sorted(todos.begin(), todos.end(), menor))
        std::stable_sort(todos.begin(), todos.end(), menor);
    auto ini = todos.begin();
    auto fim = todos.end();
    // The master link and the range are key prefixes of the index: found by binary search.
    const bool mestrePorIndice = [&] {
        // The link can be searched in the index only if the detail fields are its leading fields
        // in the same order. Otherwise passa checks the link on each row.
        if (!m_master || m_detailFields.empty() || m_keyParts.size() < m_detailFields.size())
            return false;
        for (size_t i = 0; i < m_detailFields.size(); ++i)
            if (m_keyParts[i].field != m_detailFields[i])
                return false;
        return true;
    }();
    auto estreitar = [&](const QVariantList& de, const QVariantList& ate) {
        // Both ends are included, and short keys work as prefixes. In the keys 1, 3, 3, 5, 8 a
        // range from 3 to 5 starts at position 1 and stops before 4, leaving 3, 3, 5. The rows
        // must already be sorted by the index.
        ini = std::lower_bound(ini, fim, de, [&](const TnRow* r, const QVariantList& k) { return compararChave(*r, k, int(k.size())) < 0; });
        fim = std::upper_bound(ini, fim, ate, [&](const QVariantList& k, const TnRow* r) { return compararChave(*r, k, int(k.size())) > 0; });
    };
    if (mestrePorIndice) {
        if (m_masterKeyUsed.isEmpty())
            fim = ini;
        else
            estreitar(m_masterKeyUsed, m_masterKeyUsed);
    }
    // The range is compared from the first index field on, so under a master link its values have
    // to begin with those of the link fields.
    if (m_rangeOn && !m_keyParts.empty())
        estreitar(m_rangeStart, m_rangeEnd);
    m_view.clear();
    m_view.reserve(size_t(fim - ini));
    const bool filtrar = m_filtered || (m_master && !m_detailFields.empty() && !mestrePorIndice);
    for (auto it = ini; it != fim; ++it)
        if (!filtrar || passa(**it))
            m_view.push_back(*it);
    m_viewVersion = m_store->version;
    m_viewDirty = false;
    // Makes the secondary indexes stale, since they store positions in the view.
    ++m_viewGen;
    int pos = -1;
    if (manter) {
        const auto it = std::find(m_view.begin(), m_view.end(), manter);
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    }
    // The row has left the view, so the cursor keeps its place as far as it exists: position 4 in
    // a view that shrinks to 3 rows becomes 2, and -1 becomes 0.
    if (pos < 0)
        pos = m_view.empty() ? -1 : std::clamp(m_pos, 0, int(m_view.size()) - 1);
    m_pos = pos;
    if (m_view.empty())
        m_eof = m_bof = true;
}

// Finds the place for a row that is not in the view, which must be sorted. A tie goes after its
// equals: among 1, 2, 2, 3 a new 2 goes to position 3.
int TnClientDataSet::posicaoInsercao(const TnRow& row) const {
    // Rows appended in the index's order (the listings' usual case) go last without a search.
    if (m_view.empty() || compararLinhas(*m_view.back(), row) <= 0)
        return int(m_view.size());
    const auto it = std::upper_bound(m_view.begin(), m_view.end(), &row,
                                     [this](const TnRow* a, const TnRow* b) { return compararLinhas(*a, *b) < 0; });
    return int(it - m_view.begin());
}

// Turns the index and master field names into field positions. They depend on the store's fields,
// so this runs again whenever the fields, the index or the master change.
void TnClientDataSet::resolverIndice() {
    m_keyParts.clear();
    m_detailFields.clear();
    // A closed data set keeps just the names. construirCampos comes back here on opening, and an
    // unknown name throws then.
    if (!m_store)
        return;
    auto parte = [&](const QString& nome, bool desc, bool ci) {
        TnField* f = FindField(nome);
        if (!f)
            throw nException(QStringLiteral("Campo do índice não encontrado: %1").arg(nome));
        m_keyParts.push_back({f->Index(), desc, ci});
    };
    const QString nome = m_indexName.trimmed();
    // These two names stand for no index of their own. SetIndexName has cleared the field list, so
    // the rows keep the store's order.
    if (!nome.isEmpty() && nome.compare(QLatin1String("DEFAULT_ORDER"), Qt::CaseInsensitive) != 0
        && nome.compare(QLatin1String("CHANGEINDEX"), Qt::CaseInsensitive) != 0) {
        const auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                                     [&](const TnIndexDef& d) { return d.name.compare(nome, Qt::CaseInsensitive) == 0; });
        if (it == m_indexDefs.end())
            throw nException(QStringLiteral("Índice %1 não encontrado no conjunto de dados %2.").arg(nome, objectName()));
        const QStringList desc = dividirCampos(it->descFields);
        // Direction may differ by field: fields "A;B" with descFields "B" sort A upwards and B
        // downwards, while ixDescending turns all of them.
        for (const QString& c : dividirCampos(it->fields))
            parte(c, (it->options & ixDescending) || desc.contains(c, Qt::CaseInsensitive), it->options & ixCaseInsensitive);
    } else {
        for (const QString& c : dividirCampos(m_indexFieldNames))
            parte(c, false, false);
    }
    if (m_master) {
        const int n = int(m_masterFieldList.size());
        // With enough index fields the pairing goes by position, not by name: an index on
        // PEDIDO;ITEM under the master field ID links PEDIDO to ID.
        if (int(m_keyParts.size()) >= n) {
            for (int i = 0; i < n; ++i)
                m_detailFields.push_back(m_keyParts[size_t(i)].field);
        } else {
            // With too few index fields, the detail fields are those named like the master's. If
            // there is no index at all they become one, so the link can still be found by binary
            // search.
            for (const QString& c : m_masterFieldList) {
                TnField* f = FindField(c);
                if (!f)
                    throw nException(QStringLiteral("Campo de ligação %1 não encontrado no conjunto de dados %2.").arg(c, objectName()));
                m_detailFields.push_back(f->Index());
            }
            if (m_keyParts.empty())
                for (int f : m_detailFields)
                    m_keyParts.push_back({f, false, false});
        }
    }
    m_secundarios.clear();
    invalidateView();
}

// ---------------------------------------------------------------------------------------------
// navigation

void TnClientDataSet::doScroll(const std::function<void()>& move) {
    // Frame shared by the moves. A pending edit is posted first, and if that throws the cursor has
    // not moved. The row is calculated before AfterScroll, so the handler reads finished values.
    exigirAtivo();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    // Comes after BeforeScroll because that handler may change rows, and the move itself works on
    // m_view directly.
    ensureView();
    move();
    calcularAtual();
    if (AfterScroll)
        AfterScroll(*this);
    emit registroAtualMudou();
}

// Limits the position to the view and clears both end flags; a caller that means to stand at an
// end sets its flag afterwards.
void TnClientDataSet::mudarPara(int pos) {
    ensureView();
    if (m_view.empty()) {
        m_pos = -1;
        m_eof = m_bof = true;
        return;
    }
    m_pos = std::clamp(pos, 0, int(m_view.size()) - 1);
    m_eof = m_bof = false;
}

void TnClientDataSet::First() {
    doScroll([this] {
        mudarPara(0);
        m_bof = true;
        m_eof = m_view.empty();
    });
}

void TnClientDataSet::Last() {
    doScroll([this] {
        // The last row is not known until the remaining packets are in.
        if (LendoEmPacotes()) {
            LerTodos();
            ensureView();
        }
        mudarPara(int(m_view.size()) - 1);
        m_eof = true;
        m_bof = m_view.empty();
    });
}

void TnClientDataSet::Next() {
    doScroll([this] {
        // At the end of the rows read, another packet is asked for before the end is declared.
        if (m_pos + 1 >= int(m_view.size()) && LerPacote() > 0)
            ensureView();
        if (m_pos + 1 < int(m_view.size())) {
            ++m_pos;
            m_eof = false;
        } else {
            // The cursor stays on the last row and just the flag changes: in a view of 3 rows,
            // Next from position 2 leaves position 2 with Eof true, which is what ends a reading
            // loop.
            m_eof = true;
        }
        m_bof = m_view.empty();
    });
}

void TnClientDataSet::Prior() {
    doScroll([this] {
        if (m_pos > 0) {
            --m_pos;
            m_bof = false;
        } else {
            m_bof = true;
        }
        m_eof = m_view.empty();
    });
}

// Returns how far the cursor really went. From record 9 of 10 with nothing left to read, MoveBy(5)
// aims at position 13, stops at 9, sets Eof and returns 1.
int TnClientDataSet::MoveBy(int distance) {
    const int antes = RecNo();
    doScroll([&] {
        const int alvo = m_pos + distance;
        while (alvo >= int(m_view.size()) && LerPacote() > 0)
            ensureView();
        mudarPara(alvo);
        if (alvo >= int(m_view.size()))
            m_eof = true;
        if (alvo < 0)
            m_bof = true;
    });
    return RecNo() - antes;
}

bool TnClientDataSet::Eof() const {
    ensureView();
    return m_eof || m_view.empty();
}

bool TnClientDataSet::Bof() const {
    ensureView();
    return m_bof || m_view.empty();
}

// Counted from 1, with 0 when there is no current row.
int TnClientDataSet::RecNo() const {
    ensureView();
    return m_pos < 0 ? 0 : m_pos + 1;
}

void TnClientDataSet::SetRecNo(int recNo) {
    doScroll([&] {
        while (recNo > int(m_view.size()) && LerPacote() > 0)
            ensureView();
        mudarPara(recNo - 1);
    });
}

// Counts the rows of the view, so after link, range and filter, and of packets just the rows read
// so far.
int TnClientDataSet::RecordCount() const {
    if (!m_store)
        return 0;
    ensureView();
    return int(m_view.size());
}

// A bookmark is a shared pointer to the row itself. It survives sorting and rebuilding, and keeps
// the row in memory even after deletion, which is why BookmarkValid asks visivel first.
TnBookmark TnClientDataSet::GetBookmark() const {
    TnRow* r = atual();
    return r ? r->shared_from_this() : TnBookmark();
}

bool TnClientDataSet::BookmarkValid(const TnBookmark& b) const {
    if (!b || !b->visivel() || !m_store)
        return false;
    ensureView();
    return std::find(m_view.begin(), m_view.end(), b.get()) != m_view.end();
}

void TnClientDataSet::GotoBookmark(const TnBookmark& b) {
    if (!b)
        return;
    ensureView();
    int pos = -1;
    if (!m_keyParts.empty()) {
        // Goes to the first row with an equal key and walks through the ties until the address
        // matches, as the key alone does not identify the row.
        auto it = std::lower_bound(m_view.begin(), m_view.end(), b.get(),
                                   [this](const TnRow* a, const TnRow* k) { return compararLinhas(*a, *k) < 0; });
        for (; it != m_view.end() && compararLinhas(**it, *b) == 0; ++it)
            if (*it == b.get()) {
                pos = int(it - m_view.begin());
                break;
            }
    }
    // Without an index, or if the row was not among the equal keys, the whole view is searched.
    if (pos < 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), b.get());
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    }
    if (pos < 0)
        throw nException(QStringLiteral("Registro não encontrado no conjunto de dados %1.").arg(objectName()));
    doScroll([&] { mudarPara(pos); });
}

// ---------------------------------------------------------------------------------------------
// editing

void TnClientDataSet::CheckBrowseMode() {
    // Moves, searches and reloads keep what was typed by posting it. If Post refuses, its
    // exception stops the caller and the edit stays open.
    if (IsEditing())
        Post();
}

void TnClientDataSet::Append() { iniciarInsercao(true); }
void TnClientDataSet::Insert() { iniciarInsercao(false); }

// Prepares a buffer and nothing else; no row enters the store until Post, so giving up costs no
// more than dropping the buffer.
void TnClientDataSet::iniciarInsercao(bool append) {
    exigirAtivo();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    // Read after BeforeInsert, which may have moved the cursor. Post looks this address up in the
    // store and appends if it is no longer there.
    m_insertBefore = append ? nullptr : atual();
    m_insertAppend = append;
    m_buffer = QVariantList(qsizetype(m_fields.size()));
    for (const auto& f : m_fields)
        if (!f->DefaultValue().isNull())
            m_buffer[f->Index()] = f->converter(f->DefaultValue());
    // Comes after the defaults so that the link wins over them. Without the master's key the new
    // row would fail passa and not show among the details.
    if (m_master && !m_detailFields.empty()) {
        ensureView();
        for (size_t i = 0; i < m_detailFields.size() && int(i) < m_masterKeyUsed.size(); ++i)
            m_buffer[m_detailFields[i]] = m_fields[size_t(m_detailFields[i])]->converter(m_masterKeyUsed[int(i)]);
    }
    m_editRow.reset();
    m_state = TnDataSetState::dsInsert;
    m_modified = false;
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            // A failing OnNewRecord takes the data set back to browsing with no trace of the
            // insertion.
            m_state = TnDataSetState::dsBrowse;
            m_buffer.clear();
            throw;
        }
    }
    if (AfterInsert)
        AfterInsert(*this);
    emit estadoMudou();
}

void TnClientDataSet::Edit() {
    exigirAtivo();
    if (IsEditing())
        return;
    TnRow* r = atual();
    // Editing an empty view starts an insertion.
    if (!r) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // Shared ownership, as a clone could remove the row from the store while it is being edited
    // here.
    m_editRow = r->shared_from_this();
    // The edit works on a copy, so clones go on seeing the old values until Post.
    m_buffer = r->values;
    m_state = TnDataSetState::dsEdit;
    m_modified = false;
    if (AfterEdit)
        AfterEdit(*this);
    emit estadoMudou();
}

void TnClientDataSet::Cancel() {
    if (!IsEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    m_state = TnDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow.reset();
    m_modified = false;
    if (AfterCancel)
        AfterCancel(*this);
    emit estadoMudou();
}

// Checks and calculates the buffer, sends it to the provider when on line, writes the store and
// then mends this cursor's view. The steps up to the provider leave the store alone, so an
// exception there leaves the edit open and the row as it was.
void TnClientDataSet::Post() {
    if (!IsEditing())
        return;
    if (BeforePost)
        BeforePost(*this);
    for (const auto& f : m_fields)
        if (f->FieldKind() == TnFieldKind::Data && f->Required() && m_buffer[f->Index()].isNull())
            throw EnField(f.get(), QStringLiteral("O campo %1 deve ser informado.").arg(f->DisplayLabel()));
    // After BeforePost and before the provider, so both the database and the row get results based
    // on the final values.
    calcular(m_buffer);
    const bool inserindo = m_state == TnDataSetState::dsInsert;
    const bool onLine = m_provider && m_provider->OnLine();
    if (onLine)
        m_provider->aplicarOnLine(*this, inserindo ? TnUpdateKind::ukInsert : TnUpdateKind::ukModify);

    TnStore& st = *m_store;
    ensureView();
    const bool vistaEmDia = !m_viewDirty && m_viewVersion == st.version;
    // A change already written on line is not logged, or ApplyUpdates would send it again.
    const bool log = st.logChanges && !onLine;
    TnRowPtr row;
    std::vector<int> mudados;
    if (inserindo) {
        row = std::make_shared<TnRow>();
        // The row enters the store as purged, thus invisible, and is registered in that state
        // before it gets its values. Going back to an earlier save point returns it to being
        // invisible.
        row->purged = true;
        ++st.lixo;
        auto pos = st.rows.end();
        if (!m_insertAppend && m_insertBefore) {
            const auto it = std::find_if(st.rows.begin(), st.rows.end(), [&](const TnRowPtr& r) { return r.get() == m_insertBefore; });
            if (it != st.rows.end())
                pos = it;
        }
        st.rows.insert(pos, row);
        if (log)
            st.registrar(row);
        st.mudar(*row, [&] {
            row->values = std::move(m_buffer);
            row->purged = false;
            row->status = log ? TnUpdateStatus::usInserted : TnUpdateStatus::usUnmodified;
        });
    } else {
        row = m_editRow;
        // Collects the fields that really changed. Null is compared apart, so going from null to a
        // zero or an empty text counts as a change too.
        for (int i = 0; i < int(m_fields.size()); ++i)
            if (detail::compararValores(row->values[i], m_buffer[i], false) != 0 || row->values[i].isNull() != m_buffer[i].isNull())
                mudados.push_back(i);
        if (log && !mudados.empty())
            st.registrar(row);
        st.mudar(*row, [&] {
            if (log && !mudados.empty() && row->status == TnUpdateStatus::usUnmodified) {
                // The original is copied at the first change and kept through later ones: 10
                // changed to 12 and then to 15 leaves 10 in old. An inserted row gets no copy and
                // remains inserted.
                row->old = std::make_unique<QVariantList>(row->values);
                row->status = TnUpdateStatus::usModified;
            }
            row->values = std::move(m_buffer);
        });
    }
    ++st.version;
    // A later packet may bring this row from the database, and acrescentarLinhas skips the keys
    // listed here.
    if (LendoEmPacotes())
        m_pacotes->lidas.insert(chavePacote(*row));
    m_buffer.clear();
    m_editRow.reset();
    m_state = TnDataSetState::dsBrowse;
    m_modified = false;

    // This cursor keeps its view in step without a rebuild; the other cursors rebuild.
    if (vistaEmDia) {
        // Tells whether the change can move the row or take it out of the view: any change under a
        // filter, otherwise one in a key or link field. The range needs no test of its own, as it
        // works on key fields.
        auto chaveMudou = [&] {
            if (m_filtered)
                return true;
            for (int i : mudados) {
                for (const KeyPart& p : m_keyParts)
                    if (p.field == i)
                        return true;
                for (int d : m_detailFields)
                    if (d == i)
                        return true;
            }
            return false;
        };
        if (inserindo) {
            if (passa(*row)) {
                int ins;
                // An index decides the place. Without one, Append goes to the end and Insert takes
                // the cursor's position.
                if (!m_keyParts.empty())
                    ins = posicaoInsercao(*row);
                else if (m_insertAppend || m_pos < 0)
                    ins = int(m_view.size());
                else
                    ins = m_pos;
                m_view.insert(m_view.begin() + ins, row.get());
                m_pos = ins;
            }
            ++m_viewGen;
        } else if (chaveMudou()) {
            const int p = m_pos;
            if (p >= 0 && p < int(m_view.size()) && m_view[size_t(p)] == row.get()) {
                // The row is taken out before its new place is sought, because the search needs
                // the remaining rows in order.
                m_view.erase(m_view.begin() + p);
                if (passa(*row)) {
                    const int ins = m_keyParts.empty() ? p : posicaoInsercao(*row);
                    m_view.insert(m_view.begin() + ins, row.get());
                    m_pos = ins;
                } else {
                    // The row no longer belongs here, so the cursor stays at the position, now on
                    // the following row, or on the last one.
                    m_pos = m_view.empty() ? -1 : std::min(p, int(m_view.size()) - 1);
                }
                ++m_viewGen;
            } else {
                m_viewDirty = true;
            }
        } else {
            // The view's order holds, so its generation does not change and the secondary indexes
            // stay in use. Those sorted by a changed field are dropped, as their order may now be
            // wrong.
            for (auto it = m_secundarios.begin(); it != m_secundarios.end();) {
                const bool afeta = std::any_of(it->second.parts.begin(), it->second.parts.end(), [&](const KeyPart& k) {
                    return std::find(mudados.begin(), mudados.end(), k.field) != mudados.end();
                });
                it = afeta ? m_secundarios.erase(it) : std::next(it);
            }
        }
        // Takes over the new version so that the next read does not rebuild; the other cursors
        // still hold the old number and will.
        if (!m_viewDirty)
            m_viewVersion = st.version;
    } else {
        m_viewDirty = true;
    }
    if (!m_viewDirty && (m_pos < 0 || m_view[size_t(m_pos)] != row.get())) {
        // the row left the view: stay where it was
    } else if (m_viewDirty) {
        // After a full rebuild the cursor is placed on the row just written, wherever it was
        // sorted to.
        rebuildView();
        const auto it = std::find(m_view.begin(), m_view.end(), row.get());
        if (it != m_view.end())
            m_pos = int(it - m_view.begin());
    }
    m_eof = m_bof = m_view.empty();
    if (AfterPost)
        AfterPost(*this);
    emit estadoMudou();
    emit dadosMudaram();
}

void TnClientDataSet::Delete() {
    exigirAtivo();
    // A row being inserted is not in the store yet, so deleting it amounts to cancelling.
    if (m_state == TnDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // The pending changes are dropped and the stored row itself is deleted.
    if (m_state == TnDataSetState::dsEdit) {
        m_state = TnDataSetState::dsBrowse;
        m_buffer.clear();
        m_editRow.reset();
    }
    TnRow* r = atual();
    if (!r)
        throw nException(QStringLiteral("Não há registro para excluir no conjunto de dados %1.").arg(objectName()));
    if (BeforeDelete)
        BeforeDelete(*this);
    // Keeps the row alive to the end of the method, past its removal from the view and the store.
    const TnRowPtr row = r->shared_from_this();
    const bool onLine = m_provider && m_provider->OnLine();
    if (onLine) {
        // The provider reads the fields of the row being deleted through these two. If it throws,
        // they are cleared and the row stays.
        m_overRow = row.get();
        m_over = &row->values;
        try {
            m_provider->aplicarOnLine(*this, TnUpdateKind::ukDelete);
        } catch (...) {
            m_overRow = nullptr;
            m_over = nullptr;
            throw;
        }
        m_overRow = nullptr;
        m_over = nullptr;
    }
    if (BeforeScroll)
        BeforeScroll(*this);
    TnStore& st = *m_store;
    const bool vistaEmDia = !m_viewDirty && m_viewVersion == st.version;
    const bool log = st.logChanges && !onLine;
    if (log)
        st.registrar(row);
    st.mudar(*row, [&] {
        // A row known to the database stays in the store marked as deleted, so ApplyUpdates can
        // send the deletion. One inserted since, or deleted without logging, has nothing to send
        // and is purged.
        if (log && row->status != TnUpdateStatus::usInserted)
            row->status = TnUpdateStatus::usDeleted;
        else
            row->purged = true;
    });
    ++st.version;
    if (vistaEmDia && m_pos >= 0 && m_view[size_t(m_pos)] == row.get()) {
        m_view.erase(m_view.begin() + m_pos);
        m_viewVersion = st.version;
        ++m_viewGen;
    } else {
        rebuildView();
    }
    // The position now holds the following row. If the last one was deleted, the cursor steps back
    // and Eof is set: with 3 rows, deleting position 2 leaves position 1 at the end, so a loop
    // that deletes until Eof stops.
    if (m_pos >= int(m_view.size())) {
        m_pos = int(m_view.size()) - 1;
        m_eof = true;
    } else {
        m_eof = m_view.empty();
    }
    m_bof = m_view.empty();
    compactar();
    calcularAtual();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
    emit dadosMudaram();
}

void TnClientDataSet::compactar() {
    TnStore& st = *m_store;
    // Journal entries refer to rows and may bring purged ones back, so nothing is dropped while
    // there are any. Otherwise it takes 64 purged rows that make up at least half of the store: of
    // 1000 rows, 500 are enough and 499 are not.
    if (!st.journal.empty() || st.lixo < 64 || st.lixo * 2 < st.rows.size())
        return;
    // Purged rows are in no view that is up to date, so dropping them moves nothing anyone sees.
    std::erase_if(st.rows, [](const TnRowPtr& r) { return r->purged; });
    st.lixo = 0;
}

// ---------------------------------------------------------------------------------------------
// indexes and search

void TnClientDataSet::SetIndexFieldNames(const QString& fields) {
    if (IsEditing())
        Post();
    m_indexFieldNames = fields;
    // A field list and an index name exclude each other; setting one clears the other.
    m_indexName.clear();
    resolverIndice();
    emit dadosMudaram();
}

void TnClientDataSet::SetIndexName(const QString& name) {
    if (IsEditing())
        Post();
    m_indexName = name;
    m_indexFieldNames.clear();
    resolverIndice();
    emit dadosMudaram();
}

void TnClientDataSet::AddIndex(const QString& name, const QString& fields, int options, const QString& descFields) {
    // A definition of the same name is replaced. The index in use was resolved earlier and does
    // not change until SetIndexName or a new opening resolves it again.
    DeleteIndex(name);
    m_indexDefs.push_back({name, fields, options, descFields});
}

void TnClientDataSet::DeleteIndex(const QString& name) {
    std::erase_if(m_indexDefs, [&](const TnIndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

// Brings search values to the types of the fields, so they compare like with like. A value that
// cannot be converted is passed on as given, and values beyond the key parts are ignored.
QVariantList TnClientDataSet::converterChave(const QVariantList& values, const std::vector<KeyPart>& parts) const {
    QVariantList out;
    for (int i = 0; i < values.size() && i < int(parts.size()); ++i) {
        try {
            out << m_fields[size_t(parts[size_t(i)].field)]->converter(values[i]);
        } catch (const nException&) {
            out << values[i];
        }
    }
    return out;
}

// Returns the first position whose key is not before the one sought, possibly one past the end. In
// the keys 10, 20, 30: 20 gives 1 and exact, 25 gives 2 and 40 gives 3, both not exact.
int TnClientDataSet::buscarChave(const QVariantList& values, bool* exata) {
    exigirAtivo();
    CheckBrowseMode();
    if (m_keyParts.empty())
        throw nException(QStringLiteral("O conjunto de dados %1 não tem índice para a busca.").arg(objectName()));
    const QVariantList k = converterChave(values, m_keyParts);
    ensureView();
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), k,
                                     [&](const TnRow* r, const QVariantList& key) { return compararChave(*r, key, int(key.size())) < 0; });
    *exata = it != m_view.end() && compararChave(**it, k, int(k.size())) == 0;
    return int(it - m_view.begin());
}

bool TnClientDataSet::FindKey(const QVariantList& values) {
    bool exata = false;
    const int pos = buscarChave(values, &exata);
    if (!exata)
        return false;
    doScroll([&] { mudarPara(pos); });
    return true;
}

void TnClientDataSet::FindNearest(const QVariantList& values) {
    bool exata = false;
    const int pos = buscarChave(values, &exata);
    doScroll([&] {
        mudarPara(pos);
        // The key lies beyond the last row, so the cursor stands on that row with Eof set.
        if (pos >= int(m_view.size()))
            m_eof = true;
    });
}

// Gives the view sorted by other fields, for searches the main index cannot serve. The lists are
// kept by field and case mode, such as "3i;5s;", and sorted again when the view's generation has
// changed. The reference lasts until m_secundarios is cleared or its entry erased.
const TnClientDataSet::Secundario& TnClientDataSet::secundario(const std::vector<KeyPart>& parts) const {
    QString nome;
    for (const KeyPart& p : parts)
        nome += QStringLiteral("%1%2;").arg(p.field).arg(p.ci ? u'i' : u's');
    ensureView();
    Secundario& s = m_secundarios[nome];
    if (s.gen != m_viewGen || s.parts.size() != parts.size()) {
        s.parts = parts;
        s.entries.clear();
        s.entries.reserve(m_view.size());
        for (size_t i = 0; i < m_view.size(); ++i)
            s.entries.emplace_back(m_view[i], int(i));
        // Stable, so rows with equal keys keep the view's order and a search finds the one that
        // comes first there.
        std::stable_sort(s.entries.begin(), s.entries.end(), [&](const auto& a, const auto& b) {
            for (const KeyPart& p : parts) {
                const int c = detail::compararValores(a.first->values[p.field], b.first->values[p.field], p.ci);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        s.gen = m_viewGen;
    }
    return s;
}

namespace {

// Finds the first entry equal to key (partial: the last text value is a prefix) in a sorted list.
template <typename It, typename Get>
It buscar(It ini, It fim, const std::vector<KeyPart>& parts, const QVariantList& key, bool parcial, Get row) {
    // The list must be sorted by these same parts and directions, or the binary search misses
    // rows.
    auto cmp = [&](const TnRow& r) {
        for (size_t i = 0; i < parts.size(); ++i) {
            const int c = detail::compararValores(r.values[parts[i].field], key[int(i)], parts[i].ci);
            if (c != 0)
                return parts[i].desc ? -c : c;
        }
        return 0;
    };
    // The key is already inside cmp; the 0 merely fills the value argument that lower_bound
    // requires.
    const auto it = std::lower_bound(ini, fim, 0, [&](const auto& e, int) { return cmp(*row(e)) < 0; });
    if (it == fim)
        return fim;
    if (cmp(*row(*it)) == 0)
        return it;
    // In ascending order the search stops at the first text not below the prefix: "MAR" among ANA,
    // MARIA and PEDRO stops at MARIA, which begins with it. The parts before the last must be
    // equal in full.
    if (parcial && key.last().metaType().id() == QMetaType::QString) {
        const size_t n = parts.size() - 1;
        for (size_t i = 0; i < n; ++i)
            if (detail::compararValores(row(*it)->values[parts[i].field], key[int(i)], parts[i].ci) != 0)
                return fim;
        const QString v = row(*it)->values[parts[n].field].toString();
        if (v.startsWith(key.last().toString(), parts[n].ci ? Qt::CaseInsensitive : Qt::CaseSensitive))
            return it;
    }
    return fim;
}

}  // namespace

// Searches by any fields, through the index or a secondary one, and moves the cursor only on
// success. A pending edit is posted even if nothing is found.
bool TnClientDataSet::Locate(const QString& fields, const QVariantList& values, int options) {
    exigirAtivo();
    CheckBrowseMode();
    const QStringList nomes = dividirCampos(fields);
    if (nomes.isEmpty() || nomes.size() != values.size())
        throw nException(QStringLiteral("Locate: campos e valores não correspondem (%1).").arg(fields));
    const bool ci = options & loCaseInsensitive;
    const bool parcial = options & loPartialKey;
    std::vector<KeyPart> parts;
    for (const QString& n : nomes)
        parts.push_back({FieldByName(n).Index(), false, ci});
    const QVariantList k = converterChave(values, parts);
    ensureView();
    // The index serves when the fields asked for are its first ones, in the same order and with
    // the same case rule.
    bool peloIndice = parts.size() <= m_keyParts.size();
    for (size_t i = 0; peloIndice && i < parts.size(); ++i)
        peloIndice = m_keyParts[i].field == parts[i].field && m_keyParts[i].ci == ci;
    int pos = -1;
    if (peloIndice) {
        // Copied from the index with its directions, since the view is sorted by them.
        std::vector<KeyPart> pp(m_keyParts.begin(), m_keyParts.begin() + qsizetype(parts.size()));
        const auto it = buscar(m_view.begin(), m_view.end(), pp, k, parcial, [](TnRow* r) { return r; });
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    } else {
        const Secundario& s = secundario(parts);
        const auto it = buscar(s.entries.begin(), s.entries.end(), parts, k, parcial, [](const auto& e) { return e.first; });
        if (it != s.entries.end())
            pos = it->second;
    }
    if (pos < 0) {
        // Read in packets: the first match is looked for in the database and the rows up to it read.
        if ((options & loSomenteLidos) || TodosLidos() || !localizarNoBanco(nomes, k, options))
            return false;
        // Searches again now that the rows are in memory. The added option keeps this second call
        // from going to the database once more.
        return Locate(fields, values, options | loSomenteLidos);
    }
    doScroll([&] { mudarPara(pos); });
    return true;
}

// Reads values from the first matching row without moving the cursor or posting an edit, so
// calcular can use it on another data set. It sees the view, so filter and range apply. A closed
// data set, mismatched lists or no match give an empty value.
QVariant TnClientDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
    if (!Active())
        return {};
    const QStringList nomes = dividirCampos(keyFields);
    if (nomes.size() != values.size())
        return {};
    std::vector<KeyPart> parts;
    for (const QString& n : nomes)
        parts.push_back({FieldByName(n).Index(), false, false});
    const QVariantList k = converterChave(values, parts);
    const Secundario& s = secundario(parts);
    const auto it = buscar(s.entries.begin(), s.entries.end(), parts, k, false, [](const auto& e) { return e.first; });
    if (it == s.entries.end())
        return {};
    const QStringList res = dividirCampos(resultFields);
    // A single result field returns its value directly, several return a list in the order asked
    // for.
    if (res.size() == 1)
        return it->first->values[FieldByName(res[0]).Index()];
    QVariantList out;
    for (const QString& r : res)
        out << it->first->values[FieldByName(r).Index()];
    return out;
}

void TnClientDataSet::SetRange(const QVariantList& start, const QVariantList& end) {
    exigirAtivo();
    CheckBrowseMode();
    if (m_keyParts.empty())
        throw nException(QStringLiteral("O conjunto de dados %1 não tem índice para a faixa.").arg(objectName()));
    // Either end may have fewer values than the index has fields and then counts as a prefix. The
    // values are held by position and compared with whichever index is active.
    m_rangeStart = converterChave(start, m_keyParts);
    m_rangeEnd = converterChave(end, m_keyParts);
    m_rangeOn = true;
    invalidateView();
    First();
    emit dadosMudaram();
}

void TnClientDataSet::CancelRange() {
    m_rangeOn = false;
    invalidateView();
    // A range can be cancelled on a closed data set, where First would throw.
    if (Active())
        First();
    emit dadosMudaram();
}

// ---------------------------------------------------------------------------------------------
// filters

void TnClientDataSet::SetFilter(const QString& f) {
    // Parsed before anything is assigned, so an invalid expression throws and the former filter
    // stays in force. Without a store the text alone is kept and parsed on opening.
    std::unique_ptr<TnFilterExpr> e;
    if (!f.trimmed().isEmpty() && m_store)
        e = TnFilterExpr::parse(f, [this](const QString& n) -> const TnField* { return FindField(n); });
    m_filter = f;
    m_filterExpr = std::move(e);
    invalidateView();
    if (m_filtered && Active())
        First();
    emit dadosMudaram();
}

void TnClientDataSet::SetFiltered(bool f) {
    if (f == m_filtered)
        return;
    if (IsEditing())
        Post();
    m_filtered = f;
    invalidateView();
    if (Active())
        First();
    emit dadosMudaram();
}

// ---------------------------------------------------------------------------------------------
// clones, master-detail

void TnClientDataSet::CloneCursor(TnClientDataSet& source, bool reset) {
    source.exigirAtivo();
    if (Active())
        Close();
    // Shares the rows instead of copying them: a change posted in one cursor shows in the other,
    // while position, index, filter and range belong to each. CloneCDS is the one that makes an
    // independent copy.
    m_store = source.m_store;
    if (!reset) {
        m_indexDefs = source.m_indexDefs;
        m_indexFieldNames = source.m_indexFieldNames;
        m_indexName = source.m_indexName;
        m_filter = source.m_filter;
        m_filtered = source.m_filtered;
        m_filterCi = source.m_filterCi;
        m_rangeOn = source.m_rangeOn;
        m_rangeStart = source.m_rangeStart;
        m_rangeEnd = source.m_rangeEnd;
    } else {
        m_indexFieldNames.clear();
        m_indexName.clear();
        m_filter.clear();
        m_filtered = false;
        m_rangeOn = false;
    }
    construirCampos();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Paired by position, which holds because both sets of fields come from the same
        // definitions.
        const TnField& s = *source.m_fields[i];
        TnField& d = *m_fields[i];
        d.SetDisplayLabel(s.DisplayLabel());
        d.SetDisplayFormat(s.DisplayFormat());
        d.SetEditFormat(s.EditFormat());
        d.SetDisplayWidth(s.DisplayWidth());
        d.SetVisible(s.Visible());
        d.SetRequired(s.Required());
        d.SetReadOnly(s.ReadOnly());
    }
    // Set after construirCampos, so that SetFilter, called from there, finds the data set inactive
    // and does not move the cursor yet.
    m_state = TnDataSetState::dsBrowse;
    m_pos = -1;
    First();
}

// The master is kept by address and read at each ensureView, so it must outlive the link. A null
// master removes it.
void TnClientDataSet::SetMasterSource(TnClientDataSet* master, const QString& masterFields) {
    m_master = master;
    m_masterFields = masterFields;
    m_masterFieldList = dividirCampos(masterFields);
    m_masterKeyUsed.clear();
    if (!master)
        m_masterFieldList.clear();
    resolverIndice();
}

// ---------------------------------------------------------------------------------------------
// change log

bool TnClientDataSet::LogChanges() const { return m_store ? m_store->logChanges : m_logPendente; }

void TnClientDataSet::SetLogChanges(bool on) {
    // Remembered for the next store, as the flag itself lives in the present one.
    m_logPendente = on;
    if (m_store) {
        m_store->logChanges = on;
        // Without the journal, earlier save points no longer work. The status and original values
        // of rows already changed are kept.
        if (!on)
            m_store->journal.clear();
    }
}

int TnClientDataSet::ChangeCount() const { return m_store ? m_store->changeCount : 0; }

TnUpdateStatus TnClientDataSet::UpdateStatus() const {
    if (m_state == TnDataSetState::dsInsert)
        return TnUpdateStatus::usInserted;
    // While the provider handles a row, that row's status counts and not the one under the cursor.
    const TnRow* r = m_overRow ? m_overRow : atual();
    return r ? r->status : TnUpdateStatus::usUnmodified;
}

namespace {
void desfazer(TnStore& st, TnRow& r) {
    st.mudar(r, [&] {
        switch (r.status) {
        case TnUpdateStatus::usInserted: r.purged = true; break;
        case TnUpdateStatus::usModified:
        case TnUpdateStatus::usDeleted:
            // A row that was deleted without being changed first has no copy, as its values are
            // still the original ones.
            if (r.old)
                r.values = std::move(*r.old);
            r.status = TnUpdateStatus::usUnmodified;
            break;
        case TnUpdateStatus::usUnmodified: break;
        }
        r.old.reset();
    });
}
}  // namespace

void TnClientDataSet::CancelUpdates() {
    exigirAtivo();
    Cancel();
    // Runs over the store and not the view, so that deleted and filtered rows are restored too.
    for (const auto& r : m_store->rows)
        if (!r->purged)
            desfazer(*m_store, *r);
    // The journal describes states that no longer apply. It has to be empty before compactar,
    // which does nothing otherwise.
    m_store->journal.clear();
    ++m_store->version;
    compactar();
    aposMudarLinhas();
}

void TnClientDataSet::RevertRecord() {
    exigirAtivo();
    Cancel();
    if (TnRow* r = atual()) {
        desfazer(*m_store, *r);
        // The journal is shared by all rows, so reverting a single one makes every earlier save
        // point unusable.
        m_store->journal.clear();
        ++m_store->version;
        aposMudarLinhas();
    }
}

// Accepts the changes as the new original state without writing them to the database: deleted rows
// are purged, the others lose status and old values.
void TnClientDataSet::MergeChangeLog() {
    exigirAtivo();
    CheckBrowseMode();
    TnStore& st = *m_store;
    for (const auto& r : st.rows) {
        if (r->purged || r->status == TnUpdateStatus::usUnmodified)
            continue;
        st.mudar(*r, [&] {
            if (r->status == TnUpdateStatus::usDeleted)
                r->purged = true;
            r->status = TnUpdateStatus::usUnmodified;
            r->old.reset();
        });
    }
    st.journal.clear();
    ++st.version;
    compactar();
}

// A save point is simply the length of the journal at that moment.
int TnClientDataSet::SavePoint() const { return m_store ? int(m_store->journal.size()) : 0; }

void TnClientDataSet::SetSavePoint(int mark) {
    exigirAtivo();
    Cancel();
    TnStore& st = *m_store;
    if (mark < 0 || mark > int(st.journal.size()))
        throw nException(QStringLiteral("Ponto de salvamento inválido no conjunto de dados %1.").arg(objectName()));
    // Undone from the newest entry backwards, so a row changed several times ends in its oldest
    // state after the mark. With 5 entries and mark 2, the entries at 4, 3 and 2 are undone in
    // that order.
    while (int(st.journal.size()) > mark) {
        detail::Journal e = std::move(st.journal.back());
        st.journal.pop_back();
        TnRow& r = *e.row;
        st.mudar(r, [&] {
            r.values = std::move(e.values);
            r.old = std::move(e.old);
            r.status = e.status;
            r.purged = e.purged;
        });
    }
    ++st.version;
    aposMudarLinhas();
}

void TnClientDataSet::aposMudarLinhas() {
    invalidateView();
    ensureView();
    m_eof = m_bof = m_view.empty();
    calcularAtual();
    emit dadosMudaram();
}

int TnClientDataSet::ApplyUpdates(int maxErrors) {
    exigirAtivo();
    CheckBrowseMode();
    if (!m_provider)
        throw nException(QStringLiteral("O conjunto de dados %1 não tem provedor para gravar as alterações.").arg(objectName()));
    return m_provider->ApplyUpdates(*this, maxErrors);
}

// ---------------------------------------------------------------------------------------------
// totals and helpers

double TnClientDataSet::SomarCampo(const QString& field) const {
    // The totals cover the view, so filter, range and master link limit them; a null adds zero.
    const int i = FieldByName(field).Index();
    ensureView();
    double s = 0;
    for (const TnRow* r : m_view)
        s += r->values[i].toDouble();
    return s;
}

Currency TnClientDataSet::SomarCampoCurrency(const QString& field) const {
    const int i = FieldByName(field).Index();
    ensureView();
    Currency s;
    // Each value becomes Currency before it is added, whereas SomarCampo adds doubles.
    for (const TnRow* r : m_view)
        if (!r->values[i].isNull())
            s += Currency::fromDouble(r->values[i].toDouble());
    return s;
}

void LimparCDS(TnClientDataSet& ds) {
    // EmptyDataSet demands an open data set. Opening one that has a query runs it, and the rows
    // read are then discarded.
    if (!ds.Active())
        ds.Open();
    ds.EmptyDataSet();
}

void EmptyDataSetCDS(TnClientDataSet& ds) { LimparCDS(ds); }

// Makes a copy with a store of its own, so later edits on either side do not reach the other. With
// a null owner the caller has to delete the result.
TnClientDataSet* CloneCDS(TnClientDataSet& src, QObject* owner) {
    auto* dst = new TnClientDataSet(owner);
    dst->setObjectName(src.objectName());
    CopyDataCDS(src, *dst);
    // Needed before SetIndexName, which throws for an index that is not defined.
    dst->m_indexDefs = src.m_indexDefs;
    if (!src.IndexName().isEmpty())
        dst->SetIndexName(src.IndexName());
    else
        dst->SetIndexFieldNames(src.IndexFieldNames());
    for (int i = 0; i < src.FieldCount(); ++i) {
        const TnField& s = src.Fields(i);
        TnField& d = dst->Fields(i);
        d.SetDisplayLabel(s.DisplayLabel());
        d.SetDisplayFormat(s.DisplayFormat());
        d.SetEditFormat(s.EditFormat());
        d.SetDisplayWidth(s.DisplayWidth());
        d.SetVisible(s.Visible());
        d.SetRequired(s.Required());
        d.SetReadOnly(s.ReadOnly());
        d.setDefinicao(s.definicao());
    }
    dst->First();
    return dst;
}

void CopyDataCDS(TnClientDataSet& src, TnClientDataSet& dst) {
    src.exigirAtivo();
    src.CheckBrowseMode();
    // A target without structure takes over the source's definitions and log setting; one that has
    // a structure keeps it and receives the fields of the same name.
    if (!dst.m_store || dst.m_store->defs.empty()) {
        dst.m_fieldDefs.items() = src.m_store->defs;
        dst.m_logPendente = src.LogChanges();
        dst.CreateDataSet();
    } else if (!dst.Active()) {
        dst.Open();
    }
    dst.EmptyDataSet();
    std::vector<int> de(dst.m_fields.size(), -1);
    for (size_t i = 0; i < dst.m_fields.size(); ++i)
        if (TnField* f = src.FindField(dst.m_fields[i]->FieldName()))
            de[i] = f->Index();
    auto& rows = dst.m_store->rows;
    rows.reserve(src.m_store->rows.size());
    // Copies from the store, so the source's filter, range and order do not apply; deleted rows
    // are left out. Target fields that the source lacks stay null.
    for (const auto& r : src.m_store->rows) {
        if (!r->visivel())
            continue;
        auto n = std::make_shared<TnRow>();
        n->values.resize(qsizetype(dst.m_fields.size()));
        for (size_t i = 0; i < de.size(); ++i)
            if (de[i] >= 0 && !r->values[de[i]].isNull())
                n->values[qsizetype(i)] = dst.m_fields[i]->converter(r->values[de[i]]);
        rows.push_back(std::move(n));
    }
    // The rows went into the store directly, so the version must be raised for the views to notice
    // them.
    ++dst.m_store->version;
    if (dst.m_temCalculo)
        for (auto& r : rows)
            dst.calcular(r->values);
    dst.First();
}

// Writes a value as a literal for a filter expression: null as NULL, booleans as 1 or 0, dates and
// texts in single quotes.
QString ValorParaFiltro(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double:
    // Fifteen digits give 0.1 back as 0.1; seventeen would show 0.10000000000000001.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return QStringLiteral("'%1'").arg(v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: return QStringLiteral("'%1'").arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default: {
        QString s = v.toString();
        // A quote inside the text is doubled so that it does not end the literal: d'água becomes
        // 'd''água'.
        s.replace(QLatin1String("'"), QLatin1String("''"));
        return QStringLiteral("'%1'").arg(s);
    }
    }
}
