/*
 * Writes data set rows to one table, singly through aplicarOnLine() or as a batch through
 * ApplyUpdates(). Both take the company's write lock and pass each row to aplicarLinha(), which
 * runs the handlers around gravar(); that builds the INSERT, UPDATE or DELETE from the data set's
 * fields. In a batch the data set is pointed at one pending row after another, so the same field
 * reads serve both ways. The pending rows are marked as stored only after the batch has been
 * committed.
 */
#include "data/Provider.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/ClientDataSetPrivate.h"
#include "db/Connection.h"
#include "db/TravaEmpresa.h"

namespace {

// Booleans are bound as 1 or 0; other values pass unchanged.
QVariant paraBanco(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

// A null against a value counts as a change whatever the comparison would say of the two.
bool diferente(const QVariant& a, const QVariant& b) { return a.isNull() != b.isNull() || detail::compararValores(a, b, false) != 0; }

// The company whose writers a save waits for: the row's, else the session's.
int empresaDaLinha(TnClientDataSet& ds) {
    // A missing column, a null or a code of zero or less falls through to the session's company.
    if (const TnField* f = ds.FindField(QStringLiteral("CODIGOEMPRESA")))
        if (const int e = f->AsVariant().toInt(); e > 0)
            return e;
    return Sessao::atual().codigoEmpresa();
}

}  // namespace

// Table and keys are kept in upper case, the form gravar() uses for field names. Blank pieces are
// dropped: "a; b;" gives the keys A and B.
TnProvider::TnProvider(Connection& conn, QString tableName, const QString& keyFields, QObject* owner)
    : QObject(owner), m_conn(conn), m_tabela(std::move(tableName).toUpper()) {
    for (const QString& k : keyFields.split(u';', Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            m_chave << k.trimmed().toUpper();
}

// Read from the database at first use and kept as long as the provider lives. When nothing is
// found the list stays empty, so the next call asks again.
const QStringList& TnProvider::colunas() {
    if (m_colunas.isEmpty()) {
        m_colunas = m_conn.tableColumns(m_tabela);
        if (m_colunas.isEmpty())
            throw nException(QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(m_tabela));
    }
    return m_colunas;
}

// Takes the row from the data set's fields, so the data set must already stand on, or be
// redirected to, the row to write.
void TnProvider::gravar(TnClientDataSet& ds, TnUpdateKind kind) {
    const QStringList& cols = colunas();
    if (m_chave.isEmpty() && kind != TnUpdateKind::ukInsert)
        throw nException(QStringLiteral("A tabela %1 não tem chave definida para gravar.").arg(m_tabela));
    SqlParams params;
    QString where;
    // Builds the WHERE and binds its values together. OldValue() is used so that a row whose key
    // was edited is still found under its stored key. Keys A and B give "A = :pK0 AND B = :pK1".
    auto condicao = [&]() {
        QStringList partes;
        for (int i = 0; i < m_chave.size(); ++i) {
            const TnField& f = ds.FieldByName(m_chave[i]);
            partes << QStringLiteral("%1 = :pK%2").arg(m_chave[i]).arg(i);
            params.set(QStringLiteral("pK%1").arg(i), paraBanco(f.OldValue()));
        }
        return partes.join(QStringLiteral(" AND "));
    };
    int afetadas = 0;
    switch (kind) {
    case TnUpdateKind::ukInsert: {
        QStringList nomes, marcas;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TnField& f = ds.Fields(i);
            const QString nome = f.FieldName().toUpper();
            // Null fields are left out of the INSERT, so the database applies the column's default
            // to them.
            if (f.FieldKind() != TnFieldKind::Data || !cols.contains(nome) || f.IsNull())
                continue;
            nomes << nome;
            // Numbered by field position, so skipped fields leave gaps, such as :pC0 and :pC2; the
            // name and its value use the same number.
            marcas << QStringLiteral(":pC%1").arg(i);
            params.set(QStringLiteral("pC%1").arg(i), paraBanco(f.AsVariant()));
        }
        if (nomes.isEmpty())
            throw nException(QStringLiteral("Nenhum campo a gravar na tabela %1.").arg(m_tabela));
        m_conn.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            params);
        return;
    }
    case TnUpdateKind::ukModify: {
        QStringList sets;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TnField& f = ds.Fields(i);
            const QString nome = f.FieldName().toUpper();
            if (f.FieldKind() != TnFieldKind::Data || !cols.contains(nome) || !diferente(f.OldValue(), f.AsVariant()))
                continue;
            sets << QStringLiteral("%1 = :pC%2").arg(nome).arg(i);
            params.set(QStringLiteral("pC%1").arg(i), paraBanco(f.AsVariant()));
        }
        // With no changed column there is nothing to send, and returning here also avoids the
        // check below, which would take zero rows for a lost record.
        if (sets.isEmpty())
            return;
        where = condicao();
        afetadas = m_conn.ExecutarSQLDireto(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_tabela, sets.join(QStringLiteral(", ")), where),
                                            params);
        break;
    }
    case TnUpdateKind::ukDelete:
        where = condicao();
        afetadas = m_conn.ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tabela, where), params);
        break;
    }
    // Only updates and deletes get here, the insert having returned; zero means that no row has
    // the old key any more.
    if (afetadas == 0)
        throw nException(QStringLiteral("Registro não encontrado ou alterado por outro usuário (tabela %1).").arg(m_tabela));
}

// One row in a savepoint of its own; the handler may write it itself. The after-update handler runs
// inside the same savepoint, so its failure leaves nothing of the row written.
void TnProvider::aplicarLinha(TnClientDataSet& ds, TnUpdateKind kind, bool comHandler, bool comDepois) {
    Transacao t(m_conn);
    bool applied = false;
    if (comHandler && BeforeUpdateRecord)
        BeforeUpdateRecord(ds, kind, applied);
    if (!applied)
        gravar(ds, kind);
    if (comDepois && AfterUpdateRecord)
        AfterUpdateRecord(ds, kind);
    // Reached only when both handlers and the write have succeeded; an exception before this
    // leaves the savepoint uncommitted.
    t.commit();
}

void TnProvider::aplicarOnLine(TnClientDataSet& ds, TnUpdateKind kind) {
    const GravacaoDaEmpresa trava(m_conn, empresaDaLinha(ds));
    try {
        aplicarLinha(ds, kind, true, true);
    } catch (const nException& e) {
        TnUpdateResponse resp = TnUpdateResponse::urFail;
        // An EAbort is not offered to the handler: the response stays urFail and the exception
        // goes on to the caller.
        if (OnUpdateError && !dynamic_cast<const EAbort*>(&e))
            OnUpdateError(ds, e, kind, resp);
        if (resp == TnUpdateResponse::urMerge || resp == TnUpdateResponse::urIgnore)
            return;
        if (resp != TnUpdateResponse::urApply)
            throw;
        // The second try skips BeforeUpdateRecord but runs AfterUpdateRecord; if it fails, its
        // exception goes out without asking OnUpdateError again.
        aplicarLinha(ds, kind, false, true);
    }
}

int TnProvider::ApplyUpdates(TnClientDataSet& ds, int maxErrors) {
    m_erros.clear();
    detail::TnStore& st = *ds.m_store;
    std::vector<detail::TnRowPtr> pendentes;
    // Deletions go first, so that an inserted row may take over a unique key that a deleted row
    // still holds in the table.
    for (const auto& r : st.rows)
        if (r->pendente() && r->status == TnUpdateStatus::usDeleted)
            pendentes.push_back(r);
    for (const auto& r : st.rows)
        if (r->pendente() && r->status != TnUpdateStatus::usDeleted)
            pendentes.push_back(r);
    if (pendentes.empty())
        return 0;

    struct Redirecao {  // the data set reads the row being applied
        TnClientDataSet& ds;
        // Runs at the end of each turn of the loop, exceptions included, so the data set never
        // keeps reading a batch row afterwards.
        ~Redirecao() {
            ds.m_over = nullptr;
            ds.m_overRow = nullptr;
        }
    };
    std::vector<detail::TnRowPtr> aplicados;
    int erros = 0;
    bool abortar = false;
    // Taken once for the batch, before any redirection. Being declared ahead of tx, it is
    // destroyed after tx, so the lock outlasts the transaction's end.
    const GravacaoDaEmpresa trava(m_conn, empresaDaLinha(ds));
    Transacao tx(m_conn);
    for (const auto& row : pendentes) {
        Redirecao red{ds};
        ds.m_overRow = row.get();
        ds.m_over = &row->values;
        const TnUpdateKind kind = row->status == TnUpdateStatus::usDeleted    ? TnUpdateKind::ukDelete
                                  : row->status == TnUpdateStatus::usInserted ? TnUpdateKind::ukInsert
                                                                              : TnUpdateKind::ukModify;
        try {
            aplicarLinha(ds, kind, true, true);
            aplicados.push_back(row);
        } catch (const EAbort&) {
            throw;
        } catch (const nException& e) {
            TnUpdateResponse resp = TnUpdateResponse::urFail;
            if (OnUpdateError)
                OnUpdateError(ds, e, kind, resp);
            switch (resp) {
            case TnUpdateResponse::urFail:
                ++erros;
                m_erros << e.message();
                break;
            // In neither count nor list, so the row is left pending for the next call.
            case TnUpdateResponse::urSkip: break;
            case TnUpdateResponse::urAbort:
                ++erros;
                m_erros << e.message();
                abortar = true;
                break;
            case TnUpdateResponse::urMerge:
            case TnUpdateResponse::urIgnore: aplicados.push_back(row); break;
            case TnUpdateResponse::urApply:
                try {
                    // This retry calls neither handler, and a second failure is counted without
                    // asking OnUpdateError.
                    aplicarLinha(ds, kind, false, false);
                    aplicados.push_back(row);
                } catch (const nException& e2) {
                    ++erros;
                    m_erros << e2.message();
                }
                break;
            }
        }
        // With maxErrors 0 the first error stops the batch; with 2, two are tolerated and the
        // third stops it.
        if (abortar || (maxErrors >= 0 && erros > maxErrors))
            break;
    }
    if (abortar || (maxErrors >= 0 && erros > maxErrors))
        return erros;  // tx rolls back; the change log stays as it was
    tx.commit();
    // Done after the commit: rows marked earlier would no longer be pending if the commit failed.
    for (const auto& row : aplicados) {
        st.mudar(*row, [&] {
            // The deletion is noted in purged first, since the next assignment overwrites the
            // status that tells of it.
            if (row->status == TnUpdateStatus::usDeleted)
                row->purged = true;
            row->status = TnUpdateStatus::usUnmodified;
            row->old.reset();
        });
    }
    st.journal.clear();
    ++st.version;
    ds.compactar();
    ds.aposMudarLinhas();
    return erros;
}
