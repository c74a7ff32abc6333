#pragma once
// In-memory table: typed fields, rows, states, events, indexes with key search, ranges, text
// filters, clones sharing rows, master-detail, calculated and lookup fields and a change log that a
// provider applies to one database table. Nested data-set fields are not supported.
//
// Rows live in a store shared by the clones of a cursor. Each cursor keeps its own view: the rows
// it shows, in its index order, inside its range, master link and filter. The cursor that changes
// a row updates its view in place; the other cursors rebuild theirs when they next read.
#include "data/Currency.h"
#include "data/Field.h"
#include "db/SqlParams.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Connection;
class SQLDataSet;
class TnProvider;
class TnFilterExpr;

enum class TnDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum class TnUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TnIndexOption { ixDescending = 1, ixCaseInsensitive = 2 };
// loSomenteLidos: a data set read in packets looks only among the rows already read.
enum TnLocateOption { loCaseInsensitive = 1, loPartialKey = 2, loSomenteLidos = 4 };

struct TnIndexDef {
    QString name;
    QString fields;  // "A;B"
    int options = 0;  // TnIndexOption flags, for every field
    QString descFields;  // fields descending when the whole index is not
};

namespace detail {
struct TnRow;
struct TnStore;
struct KeyPart {
    int field;
    bool desc;
    bool ci;
};
}  // namespace detail

// A position that survives index, range and filter changes; invalid once its row is deleted.
using TnBookmark = std::shared_ptr<detail::TnRow>;

class TnClientDataSet : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(TnClientDataSet&)>;

    explicit TnClientDataSet(QObject* owner = nullptr);
    ~TnClientDataSet() override;

    // ---- structure
    TnFieldDefs& FieldDefs() { return m_fieldDefs; }
    // Calculated and lookup fields, declared before the data set is created or opened.
    TnFieldDef& AddCalcField(const QString& name, TnFieldType type, int size = 0);
    TnFieldDef& AddLookupField(const QString& name, TnFieldType type, int size, const QString& keyFields, TnClientDataSet& lookupDataSet,
                               const QString& lookupKeyFields, const QString& resultField);
    void CreateDataSet();  // empty, from FieldDefs; opens the data set
    int FieldCount() const { return int(m_fields.size()); }
    TnField& Fields(int i) const { return *m_fields.at(size_t(i)); }
    TnField* FindField(const QString& name) const;  // case-insensitive, nullptr when absent
    TnField& FieldByName(const QString& name) const;  // throws when absent
    QStringList FieldNames() const;

    // ---- open / close
    void Open();  // creates from FieldDefs when there is no structure yet
    void Close();
    bool Active() const { return m_state != TnDataSetState::dsInactive; }
    void SetActive(bool a) { a ? Open() : Close(); }
    TnDataSetState State() const { return m_state; }
    bool IsEditing() const { return m_state == TnDataSetState::dsEdit || m_state == TnDataSetState::dsInsert; }
    void EmptyDataSet();  // every row goes, change log included
    // Runs the query and makes its result the data set's rows, with fields typed from its columns
    // (calculated and lookup fields declared before are kept). The change log starts empty.
    void AbrirSQL(Connection& conn, const QString& sql, const SqlParams& params = {});
    // Re-runs the query of AbrirSQL; keeps the fields and, where it can, the current row.
    void Refresh();
    void SetParams(const SqlParams& p) { m_sqlParams = p; }

    // ---- packets
    // With registros > 0, AbrirSQL reads the query's rows that many at a time, in the database's
    // order: the query's own ORDER BY (plain columns) then `chave`, the fields that make a row unique.
    // The next packet is read when the cursor moves past the last row read (Next, MoveBy, SetRecNo;
    // Last reads them all) or by LerPacote; Locate looks in the database for a row not yet read and
    // reads up to it. RecordCount counts the rows read. Each packet is a query of its own that starts
    // after the last row read, so no cursor stays open while rows are written. 0 (the default): every
    // row at once. Taken at the next open.
    void SetPacote(int registros, const QString& chave);
    int PacoteRegistros() const;
    bool LendoEmPacotes() const;  // open and read in packets
    bool TodosLidos() const;  // every row of the query is in memory
    int LerPacote();  // the rows it added
    void LerTodos();
    // Packets only: the rows ordered by `campo` in the database (then the key), read again from the first.
    void SetOrdemBanco(const QString& campo, bool descendente);
    QString OrdemBanco() const;  // the order field, empty for the query's own
    // Packets only: an SQL condition over the query's columns, its values bound by `params`;
    // the rows are read again from the first. An empty condition reads all rows.
    void SetFiltroBanco(const QString& condicao, const SqlParams& params = {});
    QString FiltroBanco() const;
    // Packets only: reads up to the first row not yet read whose `campo` shows a text starting
    // with `prefixo` (no case), for texts and whole numbers; false when there is none.
    bool LerAtePrefixo(const QString& campo, const QString& prefixo);

    // ---- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();  // posts a pending edit
    bool Modified() const { return m_modified; }

    // ---- navigation
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;
    int RecNo() const;  // 1-based, 0 when empty
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    TnBookmark GetBookmark() const;
    void GotoBookmark(const TnBookmark& b);
    bool BookmarkValid(const TnBookmark& b) const;

    void DisableControls() { ++m_disableCount; }
    void EnableControls() {
        if (m_disableCount > 0)
            --m_disableCount;
    }
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- indexes
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& fields);  // "" back to natural order
    void AddIndex(const QString& name, const QString& fields, int options = 0, const QString& descFields = {});
    void DeleteIndex(const QString& name);
    std::vector<TnIndexDef>& IndexDefs() { return m_indexDefs; }
    const QString& IndexName() const { return m_indexName; }
    // "DEFAULT_ORDER" and "CHANGEINDEX" are built in and keep the natural order.
    void SetIndexName(const QString& name);
    int IndexFieldCount() const { return int(m_keyParts.size()); }

    // Key search on the current index, by the first values.size() index fields.
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);  // the first row with key >= values
    // Any field list: on the current index when it starts with those fields, else on a sorted
    // copy kept until the rows change.
    bool Locate(const QString& fields, const QVariantList& values, int options = 0);
    bool Locate(const QString& field, const QVariant& value, int options = 0) { return Locate(field, QVariantList{value}, options); }
    // The result field of the first row matching, without moving; null when none.
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

    // Range on the current index (either list may be shorter than the index).
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();
    bool RangeActive() const { return m_rangeOn; }

    // ---- filters
    const QString& Filter() const { return m_filter; }
    void SetFilter(const QString& f);  // throws on a malformed expression
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool f);
    bool FilterCaseInsensitive() const { return m_filterCi; }
    void SetFilterCaseInsensitive(bool f) {
        m_filterCi = f;
        invalidateView();
    }
    std::function<bool(TnClientDataSet&)> OnFilterRecord;  // reads the row through the fields

    // ---- clones and copies
    // This cursor shows source's rows; reset=false copies its index, range and filter.
    void CloneCursor(TnClientDataSet& source, bool reset = false);
    // ---- master-detail: this data set shows the rows whose first index fields (or, without an
    // index, the fields of the same names) equal the master's current `masterFields`.
    void SetMasterSource(TnClientDataSet* master, const QString& masterFields);
    TnClientDataSet* MasterSource() const { return m_master; }
    const QString& MasterFields() const { return m_masterFields; }

    // ---- change log
    bool LogChanges() const;
    void SetLogChanges(bool on);
    int ChangeCount() const;
    TnUpdateStatus UpdateStatus() const;  // of the current row
    void CancelUpdates();  // rows back to their state at the last merge or apply
    void MergeChangeLog();  // pending changes become the stored state
    void RevertRecord();  // the current row's pending change is undone
    // Save points: SavePoint() marks the change log; SetSavePoint(mark) undoes every change made
    // after it. Merge, cancel and apply forget the marks.
    int SavePoint() const;
    void SetSavePoint(int mark);
    void RestoreSavePoint(int mark) { SetSavePoint(mark); }

    void SetProvider(TnProvider* p) { m_provider = p; }
    TnProvider* Provider() const { return m_provider; }
    // Applies the change log through the provider; returns the number of rows that failed.
    int ApplyUpdates(int maxErrors = 0);

    // ---- totals
    double SomarCampo(const QString& field) const;  // over the rows shown
    Currency SomarCampoCurrency(const QString& field) const;

    // ---- events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel,
        AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, AfterRefresh, OnCalcFields, OnNewRecord;

signals:
    // For views over the data set. dadosMudaram: rows, order, filter or structure changed (re-read all);
    // estadoMudou: browse/edit/insert changed; campoMudou: a field of the current row took a value
    // (after its change handlers); registroAtualMudou: another row became current.
    void dadosMudaram();
    void estadoMudou();
    void campoMudou(int campo);
    void registroAtualMudou();
    // A packet added `linhas` rows at the end of the natural order.
    void linhasLidas(int linhas);

public:
    // Internal: used by TnField and TnProvider.
    const QVariant& valorCampo(int field) const;
    QVariant valorAntigo(int field) const;
    void gravarCampo(TnField& f, const QVariant& v);

private:
    friend class TnProvider;
    friend class TnAcrescimoLinhas;
    friend void CopyDataCDS(TnClientDataSet& src, TnClientDataSet& dst);
    friend TnClientDataSet* CloneCDS(TnClientDataSet& src, QObject* owner);

    void criar(const std::vector<TnFieldDef>& defs);
    void construirCampos();
    void exigirAtivo() const;
    void ensureView() const;
    void rebuildView() const;
    void invalidateView() { m_viewDirty = true; }
    bool passa(const detail::TnRow& row) const;  // range, master and filter
    int compararChave(const detail::TnRow& row, const QVariantList& key, int n) const;
    int compararLinhas(const detail::TnRow& a, const detail::TnRow& b) const;
    int posicaoInsercao(const detail::TnRow& row) const;
    // Position of the first row whose key is >= values on the current index; `exata` when equal.
    int buscarChave(const QVariantList& values, bool* exata);
    void resolverIndice();
    QVariantList chaveMestre() const;
    QVariantList converterChave(const QVariantList& values, const std::vector<detail::KeyPart>& parts) const;
    detail::TnRow* atual() const;
    void mudarPara(int pos);
    void calcular(QVariantList& values) const;
    void calcularAtual() const;
    void doScroll(const std::function<void()>& move);
    void iniciarInsercao(bool append);
    void aposMudarLinhas();
    void compactar();
    void carregarResultado(SQLDataSet& rs, bool recriarCampos);
    void acrescentarLinhas(SQLDataSet& rs);
    // Packets (ClientDataSetPacotes.cpp).
    bool prepararPacotes();
    void abrirPrimeiroPacote(bool recriarCampos);
    void reabrirPacotes();  // from the first packet, the current row its first
    QString sqlPacote(const QString& condicao) const;
    QString condicaoOrdem(const QVariantList& valores, bool depois, const QString& prefixo, SqlParams& params) const;
    SqlParams parametrosPacote() const;
    void guardarUltimo(const SQLDataSet& rs);
    int lerPacotes(const QString& ate, const SqlParams& params, bool limitar);
    QString chavePacote(const detail::TnRow& r) const;
    bool localizarNoBanco(const QStringList& nomes, const QVariantList& valores, int options);
    bool lerAteAlvo(const QString& condicao, const SqlParams& params);

    std::shared_ptr<detail::TnStore> m_store;
    TnFieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<TnField>> m_fields;
    QHash<QString, TnField*> m_fieldByName;
    bool m_temCalculo = false;

    TnDataSetState m_state = TnDataSetState::dsInactive;
    QVariantList m_buffer;
    std::shared_ptr<detail::TnRow> m_editRow;
    bool m_insertAppend = false;
    bool m_modified = false;
    mutable QVariantList* m_over = nullptr;  // reads redirected (calculation, provider)
    mutable const detail::TnRow* m_overRow = nullptr;
    TnDataSetState m_stateBeforeCalc = TnDataSetState::dsInactive;

    mutable std::vector<detail::TnRow*> m_view;
    mutable quint64 m_viewVersion = ~quint64(0);
    mutable bool m_viewDirty = true;
    mutable QVariantList m_masterKeyUsed;
    mutable detail::TnRow* m_lastRow = nullptr;  // to find the row again after a rebuild
    mutable int m_pos = -1;
    mutable bool m_eof = true, m_bof = true;
    mutable quint64 m_viewGen = 0;
    struct Secundario {
        std::vector<detail::KeyPart> parts;
        std::vector<std::pair<detail::TnRow*, int>> entries;  // sorted by parts; row and view position
        quint64 gen = 0;
    };
    mutable std::map<QString, Secundario> m_secundarios;
    const Secundario& secundario(const std::vector<detail::KeyPart>& parts) const;

    QString m_indexFieldNames, m_indexName;
    std::vector<TnIndexDef> m_indexDefs;
    std::vector<detail::KeyPart> m_keyParts;

    bool m_rangeOn = false;
    QVariantList m_rangeStart, m_rangeEnd;

    QString m_filter;
    bool m_filtered = false;
    bool m_filterCi = false;
    std::unique_ptr<TnFilterExpr> m_filterExpr;

    TnClientDataSet* m_master = nullptr;
    QString m_masterFields;
    QStringList m_masterFieldList;
    std::vector<int> m_detailFields;

    int m_disableCount = 0;
    bool m_logPendente = true;
    detail::TnRow* m_insertBefore = nullptr;
    TnProvider* m_provider = nullptr;
    struct Pacotes;
    std::unique_ptr<Pacotes> m_pacotes;
    Connection* m_conn = nullptr;
    QString m_sql;
    SqlParams m_sqlParams;
};

// Rows filled whole by a producer (a listing writing its result): the values go by field position,
// converted to the field's kind as a field write converts them, straight into a row of their own,
// without the edit buffer, the per-field state checks, hooks and signals. The rows join the data set
// at Concluir (or when the appender goes): the views take them in their index order, behind equal
// keys, as Post would have placed them one by one; clones, aggregates and lookups see them from then;
// dadosMudaram is emitted once. The current row is the last one appended that the view shows.
// Until then the data set shows the rows it had. A data set whose rows need more than that (row
// events, field rules, master-detail, an on-line provider) gets every row through Append and Post.
class TnAcrescimoLinhas {
public:
    explicit TnAcrescimoLinhas(TnClientDataSet& ds);  // posts a pending edit first
    ~TnAcrescimoLinhas();  // Concluir
    TnAcrescimoLinhas(const TnAcrescimoLinhas&) = delete;
    TnAcrescimoLinhas& operator=(const TnAcrescimoLinhas&) = delete;

    void Valor(int campo, const QVariant& v);
    void Valor(const TnField& campo, const QVariant& v) { Valor(campo.Index(), v); }
    // The row filled goes in (a required field left null refuses it, the row kept to be completed);
    // the next starts from the fields' defaults.
    void Gravar();
    // The rows written join the data set; a row begun and not written is dropped.
    void Concluir();
    int Linhas() const { return m_linhas; }

private:
    TnClientDataSet& m_ds;
    bool m_direto = false;  // straight into rows; otherwise through Append and Post
    bool m_emLinha = false;
    bool m_concluido = false;
    int m_linhas = 0;
    QVariantList m_padrao, m_valores;
    std::vector<int> m_requeridos;
    std::vector<std::shared_ptr<detail::TnRow>> m_novas;
};

// The data sets of the rules' helpers.
void LimparCDS(TnClientDataSet& ds);  // empties a data set, opening it first when closed
void EmptyDataSetCDS(TnClientDataSet& ds);  // same
// An independent copy of structure, field settings and rows (all rows, in natural order).
TnClientDataSet* CloneCDS(TnClientDataSet& src, QObject* owner = nullptr);
// dst gets copies of src's rows; fields are matched by name. A dst without structure takes src's.
void CopyDataCDS(TnClientDataSet& src, TnClientDataSet& dst);
// A value as a literal of the filter language: numbers with '.', texts quoted, dates 'yyyy-mm-dd'.
QString ValorParaFiltro(const QVariant& v);
