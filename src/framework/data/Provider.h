#pragma once
// Applies a client data set's rows to one database table through the connection, with bound
// parameters only. The table's key columns (";" list) make the WHERE of updates and deletes, from
// the values the row had when read. Columns of the data set that the table lacks (calculated,
// lookup, extra query columns) are not written.
//
// On line: each Post and Delete of the data set is written at once, inside the same call; when the
// database refuses, the exception comes out of Post/Delete and the data set stays in its state
// with the row not stored. In batches: ApplyUpdates writes the change log in one transaction.
//
// Update-error responses (OnUpdateError may change `response`; it starts as urFail):
//   urFail   the row counts as an error and stays in the change log;
//   urSkip   the row stays in the change log, not counted as an error;
//   urAbort  the whole batch is rolled back; ApplyUpdates returns the errors so far, this one included;
//   urMerge, urIgnore   the row is not written and leaves the change log as if applied;
//   urApply  the write is tried once more (the handler may have changed the values); a second
//            failure counts as an error.
// On line, urFail/urSkip/urAbort let the exception out of Post/Delete. AfterUpdateRecord runs inside
// the row's savepoint: when it throws, the row is not written and the error is the row's.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class TnClientDataSet;
class nException;

enum class TnUpdateKind { ukModify, ukInsert, ukDelete };
enum class TnUpdateResponse { urFail, urSkip, urAbort, urMerge, urApply, urIgnore };

class TnProvider : public QObject {
    Q_OBJECT
public:
    TnProvider(Connection& conn, QString tableName, const QString& keyFields, QObject* owner = nullptr);

    const QString& TableName() const { return m_tabela; }
    const QStringList& KeyFields() const { return m_chave; }
    bool OnLine() const { return m_onLine; }
    void SetOnLine(bool on) { m_onLine = on; }

    // The data set reads the row being applied through its fields (AsVariant new, OldValue old).
    // Setting `applied` means the handler wrote the row itself: the provider writes nothing.
    std::function<void(TnClientDataSet&, TnUpdateKind, bool& applied)> BeforeUpdateRecord;
    std::function<void(TnClientDataSet&, TnUpdateKind)> AfterUpdateRecord;
    std::function<void(TnClientDataSet&, const nException&, TnUpdateKind, TnUpdateResponse&)> OnUpdateError;

    // maxErrors < 0: no limit. Past the limit everything is rolled back and the log kept.
    int ApplyUpdates(TnClientDataSet& ds, int maxErrors = 0);
    // The texts of the errors of the last ApplyUpdates.
    const QStringList& Erros() const { return m_erros; }

    // Called by the data set when on line.
    void aplicarOnLine(TnClientDataSet& ds, TnUpdateKind kind);

private:
    void gravar(TnClientDataSet& ds, TnUpdateKind kind);
    void aplicarLinha(TnClientDataSet& ds, TnUpdateKind kind, bool comHandler, bool comDepois);
    const QStringList& colunas();

    Connection& m_conn;
    QString m_tabela;
    QStringList m_chave;
    bool m_onLine = false;
    QStringList m_colunas;
    QStringList m_erros;
};
