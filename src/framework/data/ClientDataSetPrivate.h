#pragma once
// Rows and the store that the clones of a cursor share. Internal to data/.
#include "data/ClientDataSet.h"

#include <QSet>
#include <QVariant>
#include <memory>
#include <vector>

namespace detail {

struct TnRow : std::enable_shared_from_this<TnRow> {
    QVariantList values;
    std::unique_ptr<QVariantList> old;  // values before the pending change (change log on)
    TnUpdateStatus status = TnUpdateStatus::usUnmodified;
    bool purged = false;  // gone: removed without log, or an undone insert
    bool visivel() const { return !purged && status != TnUpdateStatus::usDeleted; }
    bool pendente() const { return !purged && status != TnUpdateStatus::usUnmodified; }
};
using TnRowPtr = std::shared_ptr<TnRow>;

// One undoable change, kept while the log is on: the row's whole state before it.
struct Journal {
    TnRowPtr row;
    QVariantList values;
    std::unique_ptr<QVariantList> old;
    TnUpdateStatus status;
    bool purged;
};

struct TnStore {
    std::vector<TnFieldDef> defs;
    std::vector<TnRowPtr> rows;  // natural order, with deleted and purged rows until compacted
    quint64 version = 0;
    bool logChanges = true;
    int changeCount = 0;
    size_t lixo = 0;  // purged rows still in `rows`
    std::vector<Journal> journal;

    void registrar(const TnRowPtr& r) {
        if (!logChanges)
            return;
        journal.push_back({r, r->values, r->old ? std::make_unique<QVariantList>(*r->old) : nullptr, r->status, r->purged});
    }
    // Runs a change of a row keeping changeCount right.
    template <typename F>
    void mudar(TnRow& r, F&& f) {
        const bool antes = r.pendente();
        const bool antesPurged = r.purged;
        f();
        changeCount += int(r.pendente()) - int(antes);
        if (r.purged && !antesPurged)
            ++lixo;
        else if (!r.purged && antesPurged)
            --lixo;
    }
};

}  // namespace detail

// The state of a data set read in packets.
struct TnClientDataSet::Pacotes {
    int registros = 0;
    QStringList chave;  // the fields that make a row unique
    QString ordemCampo;  // SetOrdemBanco; empty: the query's own order
    bool ordemDesc = false;
    QString filtro;  // SetFiltroBanco
    SqlParams filtroParams;

    // Of the open query.
    bool ativo = false;
    QString base;  // the query without its ORDER BY
    struct Coluna {
        QString nome;
        bool desc = false;
    };
    std::vector<Coluna> ordem;  // the database's order, the key last
    bool todosLidos = true;
    QVariantList ultimo;  // the order values of the last row read, as the database gave them
    QSet<QString> lidas;  // the keys of the rows in memory, so a row read again is not repeated
    std::vector<int> camposChave;
};

namespace detail {

// Nulls first; numbers by value whatever their storage; texts ordinal (or without case).
int compararValores(const QVariant& a, const QVariant& b, bool ci);

}  // namespace detail
