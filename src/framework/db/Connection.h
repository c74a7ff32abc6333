#pragma once
// One connection per session over QSqlDatabase, with nested transactions (savepoints inside an
// outer transaction) and the data functions the rules call.
#include "db/Dialect.h"
#include "db/SQLDataSet.h"
#include "db/SqlParams.h"
#include "db/TravaEmpresa.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Where a database lives: "sqlite:PATH" or "postgresql://user@host:port/dbname[?schema=NAME]".
// The password is never part of the URL; it comes from RUK_PG_PASSWORD or PGPASSWORD.
struct DatabaseUrl {
    TipoBanco tipo = TipoBanco::SQLite;
    QString path;  // SQLite file
    QString user, host, dbname, schema;
    int port = 5432;

    static DatabaseUrl parse(const QString& url);  // throws nException on a malformed URL
    QString display() const;  // without secrets, for messages
};

// Kinds of literal ValorParaSQL writes.
enum class TipoValorSQL { Auto, Texto, Inteiro, Numero, Data, DataHora };

class Connection {
public:
    // Opens the database; throws nException with the driver's text when it cannot.
    static std::unique_ptr<Connection> open(const QString& url);
    static std::unique_ptr<Connection> open(const DatabaseUrl& url);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Dialect& dialect() const { return m_dialect; }
    TipoBanco PegarTipoCon() const { return m_dialect.tipo(); }
    bool isPostgres() const { return m_dialect.isPostgres(); }
    const DatabaseUrl& url() const { return m_url; }
    QSqlDatabase& database() { return m_db; }

    // The user written into CODIGOUSUARIO by the rules.
    int codigoUsuario() const { return m_codigoUsuario; }
    void setCodigoUsuario(int codigo) { m_codigoUsuario = codigo; }

    // Transactions. The outermost start begins a transaction; an inner start is a savepoint, an inner
    // commit releases it, an inner rollback returns to it and leaves the outer transaction alive.
    // Only the outermost commit makes anything durable. The level argument is accepted for the
    // rules' calls and has no other meaning.
    void StartTransaction(int nivel = 1, bool = true, bool = false);
    void Commit(int nivel = 1);
    void RollBack(int nivel = 1);
    void StartTransactionRO(int nivel = 1);
    void CommitRO(int nivel = 1);
    bool InTransaction() const { return !m_frames.empty(); }
    int transactionDepth() const { return int(m_frames.size()); }
    // The top frame as a scoped transaction remembers it: its depth (1 = outermost) and an identity
    // that no later frame reuses, so a frame ended and started again at the same depth is not it.
    struct Quadro {
        int nivel = 0;
        quint64 id = 0;
    };
    Quadro quadroAtual() const { return m_frames.empty() ? Quadro{} : Quadro{int(m_frames.size()), m_frames.back().id}; }
    bool quadroAberto(const Quadro& q) const {
        return q.nivel > 0 && q.nivel <= int(m_frames.size()) && m_frames[size_t(q.nivel - 1)].id == q.id;
    }

    // Runs a query and hands the caller its rows (DestruirSQL is the unique_ptr's reset).
    std::unique_ptr<SQLDataSet> ExecutarSQL(const QString& sql, const SqlParams& params = {});
    void RefreshSQL(SQLDataSet& ds, const SqlParams& params) { ds.Refresh(params); }
    // Runs a query and hands each row to `linha` as it is read, keeping none: for large reads that
    // are summed or copied once. The list passed is reused from row to row; `linha` runs no
    // statement on this connection (the query is still being read).
    void PercorrerSQL(const QString& sql, const SqlParams& params, const std::function<void(const QVariantList&)>& linha);
    // Runs a statement without result; gives the rows affected.
    int ExecutarSQLDireto(const QString& sql, const SqlParams& params = {});

    // First row's value of `columns` (a column, a list "A,B" or aggregate expressions) from `table`
    // (a table or a FROM clause) under `condition` (may be empty). Null when no row; with several
    // columns, a QVariantList.
    QVariant PegarValorCampo(const QString& table, const QString& columns, const QString& condition, const SqlParams& params = {});
    bool PegarTemRegistro(const QString& table, const QString& column, const QString& condition, const SqlParams& params = {});
    // Next code of `column` among the rows under `condition`: max + step, starting at step.
    // A positive `limite` is the highest code allowed; past it the call throws.
    qint64 PegarProximoCodigo(const QString& table, const QString& column, const QString& condition, qint64 limite = 0, int passo = 1,
                              const SqlParams& params = {});
    int UpDateValorCampo(const QString& table, const QString& column, const QVariant& value, const QString& condition,
                         const SqlParams& params = {});

    // Named generators: PostgreSQL sequences; on SQLite a generator table updated atomically.
    qint64 PegarProximaSequence(const QString& generator, int passo = 1);
    bool generatorExists(const QString& generator);

    // A value as a safe SQL literal.
    static QString ValorParaSQL(const QVariant& value, TipoValorSQL tipo = TipoValorSQL::Auto);

    // Catalogue.
    bool tableExists(const QString& table);
    QStringList tableColumns(const QString& table);  // upper case

    // Native handle of the driver (sqlite3* or PGconn*), for the bulk writer.
    QVariant nativeHandle() const;
    // Prepared statements are kept per SQL text; a change of schema must drop them.
    void clearStatementCache();

    // Fault injection for the reliability tests: compiled in, armed only by tests. A write is a
    // statement whose first keyword is INSERT, UPDATE, DELETE, MERGE, REPLACE, UPSERT, TRUNCATE, COPY,
    // CREATE, ALTER or DROP, or a query drawing a sequence; transaction control is none. The failing
    // statement is not run and throws the EDatabaseError of a real failure (on PostgreSQL the server
    // really fails, so the transaction is aborted as it would be). Disarmed, a statement pays one test.
    void armarFalhaNaEscrita(int k);  // the k-th write from now fails (1 = the next)
    void armarFalhaNaTabela(const QString& tabela);  // the first write naming the table or generator
    void contarEscritas();  // counts the writes, fails none
    void desarmarFalha();
    int escritasContadas() const;  // since the last arming
    bool falhaDisparou() const;
    static bool comandoDeEscrita(const QString& sql);
    // Writes that do not go through the statement functions (the bulk writer) announce themselves here.
    void antesDeEscrever(const QString& sql, const QString& action) {
        if (m_falha) [[unlikely]]
            checarFalha(sql, {}, action);
    }

private:
    explicit Connection(const DatabaseUrl& url);
    struct Frame {
        bool readOnly;
        QString savepoint;
        quint64 id;
    };

    QSqlQuery& prepared(const QString& sql, ParsedSql* parsedOut);
    QSqlQuery& run(const QString& sql, const SqlParams& params, const QString& action);
    void bindAll(QSqlQuery& q, const ParsedSql& parsed, const SqlParams& params);
    [[noreturn]] void raise(const QSqlError& error, const QString& sql, const QString& action, const SqlParams* params = nullptr) const;
    void execRaw(const QString& sql);
    void fill(SQLDataSet& ds);
    // SQLite queries are read straight from the library: the driver's row cache and its text
    // conversions cost more than the query itself on the large reads of the processes.
    struct SqliteCmd;
    void fillSqlite(SQLDataSet& ds);
    // Steps a bound SQLite query, reading each row into `row`; the columns' names and kinds first.
    void lerSqlite(SQLDataSet& ds, const std::function<void(QVariantList&)>& linha);
    SqliteCmd& sqliteCmd(const QString& sql, std::unique_ptr<SqliteCmd>& avulso);
    void finalizarSqlite();
    struct Falha;
    void checarFalha(const QString& sql, const SqlParams& params, const QString& action);

    DatabaseUrl m_url;
    Dialect m_dialect;
    QString m_name;
    QSqlDatabase m_db;
    int m_codigoUsuario = 0;
    std::vector<Frame> m_frames;
    int m_savepointSeq = 0;
    quint64 m_frameSeq = 0;
    struct Cached {
        std::unique_ptr<QSqlQuery> query;
        ParsedSql parsed;
    };
    std::unordered_map<QString, Cached> m_cache;
    std::unique_ptr<QSqlQuery> m_direct;
    std::unordered_map<QString, std::unique_ptr<SqliteCmd>> m_sqliteCache;
    std::unique_ptr<Falha> m_falha;
    EstadoTrava m_trava;

    friend class SQLDataSet;
    friend class TravaEmpresa;
    friend class GravacaoDaEmpresa;
};

// A write transaction for one scope: rolls back in its destructor unless committed. It acts on its
// own frame only: the destructor also undoes the levels an inner start left open above it, and
// commit refuses (throws) while such a level is open or when its frame was already ended.
class Transacao {
public:
    explicit Transacao(Connection& conn, bool readOnly = false);
    ~Transacao();
    void commit();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

private:
    Connection& m_conn;
    bool m_readOnly;
    bool m_done = false;
    Connection::Quadro m_quadro;
};
