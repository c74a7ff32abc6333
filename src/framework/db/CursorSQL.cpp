/*
 * Reads a query row by row through the native handle of the connection's driver, sqlite3 or libpq,
 * without building a full result set in the program. CursorSQL forwards its calls to an Impl
 * chosen by the connection's database: one steps a prepared SQLite statement, the other declares a
 * server-side PostgreSQL cursor and fetches it in blocks. Construction opens the query; proxima
 * must then return true before the column readers have a row to read. reabrir runs the same SQL
 * again with new parameters. The Connection is kept by pointer or reference, so it must outlive
 * the cursor.
 */
#include "db/CursorSQL.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/DataIso.h"
#include "db/ErrosBanco.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

// The cast from constData is untyped, so the variant's type name is compared first; a mismatch
// throws instead of reinterpreting another driver's pointer. T must be the pointer type that
// `tipo` names.
template <class T>
T handle(const Connection& conn, const char* tipo) {
    const QVariant h = conn.nativeHandle();
    if (!h.isValid() || qstrcmp(h.typeName(), tipo) != 0)
        throw nException(QStringLiteral("O driver do banco de dados não dá acesso direto à conexão (%1, %2).")
                             .arg(QLatin1String(tipo), QLatin1String(h.typeName())));
    return *static_cast<const T*>(h.constData());
}

// A parameter as the text both databases read back into the column's type.
QByteArray textoParametro(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime: {
        // Milliseconds are written when they are not zero: 10:30:00 stays "10:30:00", while 250 ms
        // more gives "10:30:00.250".
        const QDateTime dt = v.toDateTime();
        return (dt.time().msec() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .toLatin1();
    }
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged.
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    default: return v.toString().toUtf8();
    }
}

// A QVariant holding an invalid QDate or QDateTime is not null to isNull(), so both cursors test
// for it separately and send NULL rather than an empty text.
bool dataInvalida(const QVariant& v) {
    return (v.metaType().id() == QMetaType::QDate && !v.toDate().isValid())
           || (v.metaType().id() == QMetaType::QDateTime && !v.toDateTime().isValid());
}

// The "?" markers of a parsed statement as PostgreSQL's $1, $2…, outside literals and comments.
QByteArray comMarcadoresPg(const QString& texto) {
    QString out;
    out.reserve(texto.size() + 16);
    // Each marker takes its own number, even when a name repeats, matching the one value per
    // marker that declarar builds. "A = ? AND B = '?' AND C = ?" becomes "A = $1 AND B = '?' AND C
    // = $2".
    int n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto.at(i);
        if (ch == u'\'' || ch == u'"') {
            // The closing quote is the next equal one. A doubled quote needs no special case:
            // 'a''b' is copied as two adjacent literals. With no closing quote, the rest of the
            // text is copied as it is.
            const qsizetype fim = texto.indexOf(ch, i + 1);
            const qsizetype ate = fim < 0 ? texto.size() - 1 : fim;
            out += texto.mid(i, ate - i + 1);
            i = ate;
        } else if (ch == u'-' && i + 1 < texto.size() && texto.at(i + 1) == u'-') {
            const qsizetype fim = texto.indexOf(u'\n', i);
            const qsizetype ate = fim < 0 ? texto.size() - 1 : fim;
            out += texto.mid(i, ate - i + 1);
            i = ate;
        } else if (ch == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += ch;
        }
    }
    return out.toUtf8();
}

// Numbers the PostgreSQL cursors of the whole process. It is atomic because connections may be
// used from different threads, and as no number is reused, an old name cannot match a later
// cursor.
QAtomicInteger<quint64> g_cursores;

}  // namespace

// The contract both databases fulfil. The readers take a zero-based column that conferir has
// already checked and act on the current row, so they are valid only after proxima returned true.
// The derived constructors fill `nomes`; CursorSQL sets `conexao` and `sql` afterwards, so these
// two cannot be used during construction.
struct CursorSQL::Impl {
    virtual ~Impl() = default;
    virtual void reabrir(const SqlParams& params) = 0;
    virtual bool proxima() = 0;
    virtual bool nulo(int c) const = 0;
    virtual qint64 inteiro(int c) const = 0;
    virtual double numero(int c) const = 0;
    virtual QString texto(int c) const = 0;
    virtual QDate data(int c) const = 0;
    virtual QVariant valor(int c) const = 0;
    QStringList nomes;
    Connection* conexao = nullptr;
    QString sql;

    // Checks the column against the names read at opening; it does not check that there is a
    // current row.
    void conferir(int c) const {
        if (c < 0 || c >= nomes.size())
            throw nException(QStringLiteral("Coluna %1 fora do resultado da consulta.").arg(c));
    }
};

namespace {

// Owns one prepared statement from construction to destruction. reabrir rebinds it without
// preparing again, so the column names stay as first read.
class CursorSqlite : public CursorSQL::Impl {
public:
    CursorSqlite(Connection& conn, const QString& sql, const SqlParams& params) {
        // A refusal here leaves no destructor to run: the statement is finalized before it goes on.
        try {
            abrir(conn, sql, params);
        } catch (...) {
            // Finalizing a null statement does nothing, so this also serves a failure before or
            // during the prepare. The exception already carries its own copy of the database's
            // message.
            sqlite3_finalize(m_st);
            m_st = nullptr;
            throw;
        }
    }
    ~CursorSqlite() override { sqlite3_finalize(m_st); }

private:
    void abrir(Connection& conn, const QString& sql, const SqlParams& params) {
        sqlite3* db = handle<sqlite3*>(conn, "sqlite3*");
        m_sql = sql;
        m_parsed = parseNamedPlaceholders(sql);
        const QByteArray texto = m_parsed.text.toUtf8();
        // A text without any statement, such as a lone comment, prepares with SQLITE_OK and a null
        // pointer; the second test refuses it before it is bound or stepped.
        if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &m_st, nullptr) != SQLITE_OK || !m_st)
            falhar(db, sql, params);
        ligar(params);
        for (int i = 0, n = sqlite3_column_count(m_st); i < n; ++i)
            nomes << QString::fromUtf8(sqlite3_column_name(m_st, i)).remove(u'"');
    }

    // Binds one value per marker, in marker order. The parameters are kept first because a later
    // failure in proxima reports them.
    void ligar(const SqlParams& params) {
        m_params = params;
        for (int i = 0; i < m_parsed.markerNames.size(); ++i) {
            bool achou = false;
            const QVariant v = params.valueFor(m_parsed.markerNames.at(i), m_parsed.markerDistinct.at(i), &achou);
            if (!achou)
                throw nException(QStringLiteral("Parâmetro sem valor no comando SQL: :%1").arg(m_parsed.markerNames.at(i)));
            int rc;
            // Nulls and invalid dates are folded into UnknownType so that they share the NULL
            // case. SQLite numbers its parameters from 1, hence i + 1 in each bind.
            switch (v.isNull() || dataInvalida(v) ? QMetaType::UnknownType : v.metaType().id()) {
            case QMetaType::UnknownType: rc = sqlite3_bind_null(m_st, i + 1); break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(m_st, i + 1, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(m_st, i + 1, v.toDouble()); break;
            default: {
                const QByteArray t = textoParametro(v);
                // SQLITE_TRANSIENT makes SQLite copy the bytes; `t` is gone at the end of this
                // case, long before the statement is stepped.
                rc = sqlite3_bind_text(m_st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
            if (rc != SQLITE_OK)
                falhar(sqlite3_db_handle(m_st), m_sql, params);
        }
    }

public:
    void reabrir(const SqlParams& params) override {
        // The reset must come before the binding, since SQLite refuses to bind to a statement that
        // is still being stepped. Its result is ignored because it only repeats the error of the
        // last step.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        m_fim = false;
        ligar(params);
    }
    bool proxima() override {
        // Stepping a finished statement again may start the query over, so the end is remembered
        // and further calls keep answering false until reabrir.
        if (m_fim)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        // Set before the error is raised, so that a call after a failure also gives false instead
        // of stepping again.
        m_fim = true;
        if (rc != SQLITE_DONE)
            falhar(sqlite3_db_handle(m_st), m_sql, m_params);
        return false;
    }
    bool nulo(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    qint64 inteiro(int c) const override { return sqlite3_column_int64(m_st, c); }
    double numero(int c) const override { return sqlite3_column_double(m_st, c); }
    QString texto(int c) const override {
        // The text is requested before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then gives the size of the converted UTF-8.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, c)) : QString();
    }
    QDate data(int c) const override {
        // Only a value stored as text is read as a date; an integer, a real or NULL gives a null
        // QDate.
        if (sqlite3_column_type(m_st, c) != SQLITE_TEXT)
            return {};
        return DataIso(reinterpret_cast<const char*>(sqlite3_column_text(m_st, c)), sqlite3_column_bytes(m_st, c));
    }
    // The type comes from the value stored in this row, not from the column's declaration, so one
    // column may give different QVariant types from row to row.
    QVariant valor(int c) const override {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_st, c)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_st, c));
        case SQLITE_NULL: return {};
        default: return texto(c);
        }
    }

private:
    [[noreturn]] void falhar(sqlite3* db, const QString& sql, const SqlParams& params) const {
        const QSqlError e(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(db)));
        throw traduzirErroBanco(e, TipoBanco::SQLite, sql, QStringLiteral("consultar"), &params);
    }

    sqlite3_stmt* m_st = nullptr;
    bool m_fim = false;
    QString m_sql;
    ParsedSql m_parsed;
    SqlParams m_params;
};

// Holds one block of rows in m_res and asks the server for the next when it runs out, so memory is
// bounded by the block and not by the result. Every opening declares a cursor under a new name;
// liberar ends the previous one.
class CursorPg : public CursorSQL::Impl {
public:
    CursorPg(Connection& conn, const QString& sql, const SqlParams& params, int linhasPorBloco)
        : m_conn(conn), m_pg(handle<PGconn*>(conn, "pg_conn*")), m_sql(sql), m_parsed(parseNamedPlaceholders(sql)) {
        // At least one row per block: FETCH FORWARD 0 would give the current row again and a
        // negative count would move backwards.
        m_bloco = std::max(1, linhasPorBloco);
        declarar(params);
        // declarar has already fetched the first block, and a block without rows still describes
        // its columns, so the names are known even for an empty result.
        for (int i = 0, n = PQnfields(m_res); i < n; ++i)
            nomes << QString::fromUtf8(PQfname(m_res, i)).toUpper();
    }

    void reabrir(const SqlParams& params) override {
        liberar();
        declarar(params);
    }

    void declarar(const SqlParams& params) {
        m_params = params;
        // The increment gives the new value, so the first cursor of the process is ruk_cursor_1.
        m_nome = "ruk_cursor_" + QByteArray::number(++g_cursores);
        m_fetch = "FETCH FORWARD " + QByteArray::number(m_bloco) + " FROM " + m_nome;
        m_linhas = 0;
        m_linha = -1;
        m_fim = false;
        std::vector<QByteArray> textos;
        std::vector<const char*> valores;
        textos.reserve(size_t(m_parsed.markerNames.size()));
        for (int i = 0; i < m_parsed.markerNames.size(); ++i) {
            bool achou = false;
            const QVariant v = params.valueFor(m_parsed.markerNames.at(i), m_parsed.markerDistinct.at(i), &achou);
            if (!achou)
                throw nException(QStringLiteral("Parâmetro sem valor no comando SQL: :%1").arg(m_parsed.markerNames.at(i)));
            // A null keeps an empty entry here so that both lists grow together; the null pointer
            // in `valores` is what libpq sends as NULL. The other pointers refer to the bytes in
            // `textos`, which must live until PQexecParams returns.
            textos.push_back(v.isNull() || dataInvalida(v) ? QByteArray() : textoParametro(v));
            valores.push_back(v.isNull() || dataInvalida(v) ? nullptr : textos.back().constData());
        }
        // Outside a transaction the server keeps the result for the cursor (WITH HOLD) until it is closed.
        m_comHold = !m_conn.InTransaction();
        // A cursor is planned for its first rows unless told otherwise; these are always read to the
        // end, and a fast-start plan (an index walked in the ORDER BY's order, filtering every row)
        // would read the whole table to give one month.
        if (PGresult* s = PQexec(m_pg, "SET cursor_tuple_fraction = 1"); PQresultStatus(s) != PGRES_COMMAND_OK)
            falhar(s);
        else
            PQclear(s);
        const QByteArray declarar = "DECLARE " + m_nome + " NO SCROLL CURSOR " + (m_comHold ? "WITH HOLD " : "") + "FOR "
                                    + comMarcadoresPg(m_parsed.text);
        // With no parameter types given, the server infers them from the query; the values travel
        // as text.
        PGresult* r = PQexecParams(m_pg, declarar.constData(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falhar(r);
        PQclear(r);
        // Set only once the DECLARE succeeded, so liberar does not try to close a cursor that was
        // never created.
        m_aberto = true;
        // A refusal here leaves no destructor to run: the block and the cursor go before it goes on.
        try {
            buscar();
        } catch (...) {
            liberar();
            throw;
        }
    }

    ~CursorPg() override { liberar(); }

    // Frees the block and closes the cursor where that is possible. It can be called more than
    // once, and it raises nothing, as the destructor requires.
    void liberar() {
        if (m_res)
            PQclear(m_res);
        m_res = nullptr;
        if (!m_aberto)
            return;
        // Cleared before the early returns: whatever the connection's state, this cursor is given
        // up and not tried again.
        m_aberto = false;
        // A cursor of a transaction that ended, or of a savepoint rolled back, is gone: closing it then
        // would be an error that aborts the caller's transaction.
        const PGTransactionStatusType estado = PQtransactionStatus(m_pg);
        if (estado == PQTRANS_INERROR || estado == PQTRANS_ACTIVE || estado == PQTRANS_UNKNOWN)
            return;
        // A cursor without hold lives inside its transaction; an idle connection means that
        // transaction has ended and taken the cursor with it.
        if (estado == PQTRANS_IDLE && !m_comHold)
            return;
        const char* nome = m_nome.constData();
        // Inside a live transaction, a rollback to a savepoint may already have removed the
        // cursor. Asking pg_cursors first is harmless where a CLOSE of a missing name would abort
        // the transaction.
        PGresult* existe = PQexecParams(m_pg, "SELECT 1 FROM pg_cursors WHERE name = $1", 1, nullptr, &nome, nullptr, nullptr, 0);
        const bool aberto = PQresultStatus(existe) == PGRES_TUPLES_OK && PQntuples(existe) > 0;
        PQclear(existe);
        if (aberto)
            PQclear(PQexec(m_pg, ("CLOSE " + m_nome).constData()));
    }

    bool proxima() override {
        // m_linha starts at -1, so the first call lands on row 0 of the block fetched by declarar.
        // With blocks of 100, a result of 250 rows takes fetches of 100, 100 and 50, and the short
        // one ends it; 200 rows need a third, empty fetch.
        if (++m_linha < m_linhas)
            return true;
        if (m_fim)
            return false;
        buscar();
        // buscar leaves the position before the block; this call already consumes its first row.
        m_linha = 0;
        return m_linhas > 0;
    }
    bool nulo(int c) const override { return PQgetisnull(m_res, m_linha, c); }
    qint64 inteiro(int c) const override {
        const char* p = PQgetvalue(m_res, m_linha, c);
        const int n = PQgetlength(m_res, m_linha, c);
        qint64 v = 0;
        // Parsing stops at the first character that is not part of an integer, so "12.50" gives 12
        // here, cut and not rounded.
        if (std::from_chars(p, p + n, v).ec != std::errc())
            return qint64(numero(c));  // a NUMERIC read as an integer
        return v;
    }
    double numero(int c) const override {
        const char* p = PQgetvalue(m_res, m_linha, c);
        const int n = PQgetlength(m_res, m_linha, c);
        // Stays 0 when the text is not a number. from_chars takes the decimal point whatever the
        // locale.
        double v = 0;
        std::from_chars(p, p + n, v);
        return v;
    }
    QString texto(int c) const override {
        if (PQgetisnull(m_res, m_linha, c))
            return {};
        return QString::fromUtf8(PQgetvalue(m_res, m_linha, c), PQgetlength(m_res, m_linha, c));
    }
    QDate data(int c) const override {
        if (PQgetisnull(m_res, m_linha, c))
            return {};
        return DataIso(PQgetvalue(m_res, m_linha, c), PQgetlength(m_res, m_linha, c));
    }
    QVariant valor(int c) const override {
        if (PQgetisnull(m_res, m_linha, c))
            return {};
        // The column's type decides, by its OID. The integer widths all become qint64 and numeric
        // becomes a double; the rest, dates and booleans included, keep the server's text, so a
        // boolean arrives as "t" or "f".
        switch (PQftype(m_res, c)) {
        case 20:  // int8
        case 21:  // int2
        case 23: return QVariant(inteiro(c));  // int4
        case 700:  // float4
        case 701:  // float8
        case 1700: return QVariant(numero(c));  // numeric
        default: return texto(c);
        }
    }

private:
    void buscar() {
        if (m_res)
            PQclear(m_res);
        m_res = PQexec(m_pg, m_fetch.constData());
        if (PQresultStatus(m_res) != PGRES_TUPLES_OK) {
            PGresult* r = m_res;
            // falhar clears the result it is given, so the member lets go of it first; otherwise
            // liberar would free it a second time.
            m_res = nullptr;
            falhar(r);
        }
        m_linhas = PQntuples(m_res);
        m_linha = -1;
        // A short block is the last one: no round trip to learn that the rows are over.
        m_fim = m_linhas < m_bloco;
    }

    // Takes ownership of the result. The message and the SQLSTATE point into it, so they are
    // copied into the QSqlError before PQclear. Without a primary message in the result, the
    // connection's last error is used.
    [[noreturn]] void falhar(PGresult* r) {
        const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const char* texto = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const QSqlError e(QString(), QString::fromUtf8(texto ? texto : PQerrorMessage(m_pg)).trimmed(), QSqlError::StatementError,
                          QString::fromLatin1(estado ? estado : ""));
        if (r)
            PQclear(r);
        throw traduzirErroBanco(e, TipoBanco::PostgreSQL, m_sql, QStringLiteral("consultar"), &m_params);
    }

    Connection& m_conn;
    PGconn* m_pg;
    QString m_sql;
    ParsedSql m_parsed;
    SqlParams m_params;
    QByteArray m_nome, m_fetch;
    PGresult* m_res = nullptr;
    // m_linhas counts the rows of the current block and m_linha is the position inside it, with -1
    // before the first.
    int m_bloco = 1, m_linhas = 0, m_linha = -1;
    // m_comHold keeps how the cursor was declared, because the transaction may have ended by the
    // time liberar has to decide.
    bool m_fim = false, m_aberto = false, m_comHold = false;
};

}  // namespace

CursorSQL::CursorSQL(Connection& conn, const QString& sql, const SqlParams& params, int linhasPorBloco) {
    // A read is no write, but an armed connection still sees it (a sequence drawn by a query counts).
    conn.antesDeEscrever(sql, QStringLiteral("consultar"));
    if (conn.isPostgres())
        m = std::make_unique<CursorPg>(conn, sql, params, linhasPorBloco);
    else
        m = std::make_unique<CursorSqlite>(conn, sql, params);
    m->conexao = &conn;
    m->sql = sql;
}

// Defined here, where Impl is a complete type; its virtual destructor finalizes the statement or
// releases the server cursor.
CursorSQL::~CursorSQL() = default;

void CursorSQL::reabrir(const SqlParams& params) {
    // A new run counts as a new statement for an armed connection, just as in the constructor, and
    // is announced before the old rows are given up.
    m->conexao->antesDeEscrever(m->sql, QStringLiteral("consultar"));
    m->reabrir(params);
}
bool CursorSQL::proxima() { return m->proxima(); }
int CursorSQL::colunas() const { return int(m->nomes.size()); }

int CursorSQL::indice(const QString& nome) const {
    // PostgreSQL names are stored in upper case and are found at once. SQLite names keep the case
    // of the query, so a column "Total" is found by the loop below. Among repeated names the first
    // one wins.
    const int i = int(m->nomes.indexOf(nome.toUpper()));
    if (i < 0) {
        for (int k = 0; k < m->nomes.size(); ++k)
            if (m->nomes.at(k).compare(nome, Qt::CaseInsensitive) == 0)
                return k;
        throw nException(QStringLiteral("Campo %1 não encontrado na consulta.").arg(nome));
    }
    return i;
}

bool CursorSQL::nulo(int c) const {
    m->conferir(c);
    return m->nulo(c);
}
qint64 CursorSQL::inteiro(int c) const {
    m->conferir(c);
    // NULL becomes 0 here, before the database's reader tries to convert it; callers that must
    // tell the two apart ask nulo. numero does the same.
    return m->nulo(c) ? 0 : m->inteiro(c);
}
double CursorSQL::numero(int c) const {
    m->conferir(c);
    return m->nulo(c) ? 0 : m->numero(c);
}
QString CursorSQL::texto(int c) const {
    m->conferir(c);
    // No null test is needed here: both implementations give a null QString for NULL, and data and
    // valor likewise return an empty value.
    return m->texto(c);
}
QDate CursorSQL::data(int c) const {
    m->conferir(c);
    return m->data(c);
}
QVariant CursorSQL::valor(int c) const {
    m->conferir(c);
    return m->valor(c);
}
