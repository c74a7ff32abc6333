#pragma once
// Many-row writes at the database's own speed, inside the caller's transaction: rows appended to one
// table (SQLite's C API, one prepared insert re-bound per row; PostgreSQL's COPY FROM STDIN in text
// form), keys drawn from a generator in blocks, and deletes and updates by lists of keys sent as a
// few statements instead of one per key. All of it goes through the connection's fault injection.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;
class SqlParams;

class BulkWriter {
public:
    // The columns are declared once; every row gives one value per column, in that order. A batch of
    // `linhasPorLote` rows is one write: on PostgreSQL one COPY, sent when the batch is full or at
    // flush(). Throws nException outside a transaction.
    BulkWriter(Connection& conn, const QString& tabela, const QStringList& colunas, int linhasPorLote = 20000);
    // Rows not flushed are dropped (a failure is unwinding, or flush() was forgotten).
    ~BulkWriter();
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    BulkWriter& nulo();
    BulkWriter& inteiro(qint64 v);
    BulkWriter& numero(double v);  // throws nException for NaN and infinities
    BulkWriter& texto(const QString& v);  // a null QString is written as NULL
    BulkWriter& data(const QDate& v);  // "yyyy-MM-dd"; invalid is NULL
    BulkWriter& dataHora(const QDateTime& v);  // "yyyy-MM-dd HH:mm:ss[.zzz]"; invalid is NULL
    BulkWriter& valor(const QVariant& v);  // by the value's type
    // Ends the row; a full batch is written. Errors are EDatabaseError naming the row (1 = the first
    // row of this writer); the caller's transaction must then be rolled back.
    void fimLinha();
    // Writes what is pending. Every row is in the table once this returns.
    void flush();

    qint64 linhas() const;  // rows ended so far
    const QString& tabela() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

// Keys from a named generator drawn a block at a time: one sequence call per block.
class BlocoDeChaves {
public:
    BlocoDeChaves(Connection& conn, const QString& gerador, int tamanhoBloco = 1000);
    qint64 proxima();

private:
    Connection& m_conn;
    QString m_gerador;
    int m_tamanho;
    std::vector<qint64> m_chaves;
    size_t m_pos = 0;
};

// Statements over sets of keys of one column: one statement on PostgreSQL (the keys as one array
// parameter), IN lists of at most 1,000 bound keys on SQLite. `condicao` (optional) is ANDed with
// the key test and takes named `params`; `atribuicoes` is the SET list. Give the rows affected.
int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QList<qint64>& chaves, const QString& condicao,
                     const SqlParams& params);
int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QList<qint64>& chaves);
int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QStringList& chaves);
int AtualizarPorChaves(Connection& conn, const QString& tabela, const QString& atribuicoes, const QString& coluna, const QList<qint64>& chaves,
                       const QString& condicao, const SqlParams& params);
int AtualizarPorChaves(Connection& conn, const QString& tabela, const QString& atribuicoes, const QString& coluna, const QStringList& chaves,
                       const QString& condicao, const SqlParams& params);

// Refreshes the planner's figures for a table after a bulk write or delete inside the transaction
// (PostgreSQL's ANALYZE, which counts the transaction's own rows). Without it a table emptied and
// vacuumed keeps "empty" figures, and the cached probe of a foreign key into it may walk another
// index with a filter for every row checked. Nothing on SQLite, whose plans do not follow figures
// unless the database was analysed.
void AtualizarEstatisticas(Connection& conn, const QString& tabela);

// Rows of one table changed in place by their key, many at a time, inside the caller's transaction.
// Each row gives its key and the columns that change; the others keep their values. SQLite re-binds
// one prepared UPDATE per set of columns changed; PostgreSQL copies a batch of rows into a temporary
// table of its own and changes them all by one UPDATE ... FROM. The keys are integers.
class AtualizacaoEmLote {
public:
    AtualizacaoEmLote(Connection& conn, const QString& tabela, const QStringList& chaves, const QStringList& colunas, int linhasPorLote = 20000);
    // Rows not flushed are dropped, as BulkWriter's.
    ~AtualizacaoEmLote();
    AtualizacaoEmLote(const AtualizacaoEmLote&) = delete;
    AtualizacaoEmLote& operator=(const AtualizacaoEmLote&) = delete;

    // The row's key values, in the order of `chaves`.
    AtualizacaoEmLote& chave(qint64 v);
    // A new value for the column at that position of `colunas`.
    AtualizacaoEmLote& nulo(int coluna);
    AtualizacaoEmLote& inteiro(int coluna, qint64 v);
    AtualizacaoEmLote& numero(int coluna, double v);  // throws nException for NaN and infinities
    AtualizacaoEmLote& texto(int coluna, const QString& v);  // a null QString is written as NULL
    AtualizacaoEmLote& data(int coluna, const QDate& v);  // invalid is NULL
    AtualizacaoEmLote& dataHora(int coluna, const QDateTime& v);  // invalid is NULL
    // Ends the row (a row that changes nothing is dropped); a full batch is written.
    void fimLinha();
    // Writes what is pending: every row given is changed once this returns.
    void flush();

    qint64 linhas() const;  // rows ended that change something

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};
