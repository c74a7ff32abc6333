/*
 * Opens a SQLite or PostgreSQL database through Qt SQL, runs SQL with named parameters on it and
 * hands rows back with typed columns. Queries on SQLite step the library's own statements on the
 * driver's handle; queries on PostgreSQL and direct commands on both databases go through run().
 * The two paths keep separate caches of prepared statements keyed by the SQL text, and both
 * consult the armed failure before sending anything. Transactions are a stack of frames: the
 * outermost is the real transaction, inner writable ones are savepoints, and Transacao ties one
 * frame to a scope. Statements must be released before the database closes, an order the
 * destructor keeps.
 */
#include "db/Connection.h"

#include "core/Exceptions.h"
#include "db/DataIso.h"
#include "db/ErrosBanco.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>
#include <cmath>
#include <sqlite3.h>

namespace {

// Gives each connection its own Qt connection name; adding a database under a name already in use
// would replace the earlier one. It is atomic so that threads can open connections at the same
// time.
QAtomicInt g_connectionSeq;
// Applies to m_cache and m_sqliteCache separately. A full cache is emptied whole instead of losing
// one entry: the 257th distinct text finds 256 entries, clears them and is stored alone.
constexpr int kStatementCacheLimit = 256;

// Accepts an ASCII letter or underscore followed by letters, digits and underscores. An empty text
// fails, and so does a dotted name such as A.B.
bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Returns the name in upper case, the form in which RUK_GERADOR is searched; the nextval() call
// lowers it again. `what` only names the kind of thing in the error message.
QString checkedIdentifier(const QString& name, const char* what) {
    if (!isIdentifier(name))
        throw nException(QStringLiteral("Nome de %1 inválido: \"%2\".").arg(QLatin1String(what), name));
    return name.toUpper();
}

// Dates are bound as ISO text, whose alphabetical order is also their order in time; SQLite has no
// date type and compares them as text. An invalid date or time becomes a null string, so it is
// written as NULL.
QVariant toBindValue(const QVariant& v) {
    if (v.isNull())
        return v;
    switch (v.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QVariant(QMetaType::fromType<QString>());
        // Milliseconds are written only when they are not zero: 10:15:30.250 keeps its fraction,
        // while 10:15:30.000 is stored as 10:15:30.
        return dt.time().msec() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: return v;
    }
}

// How SQLite text of a column is read back: by its declared type, or by its shape when the column
// is an expression.
enum class LeituraTexto : quint8 { Texto, Data, DataHora, Expressao };

// An empty declared type means an expression, or a column declared without a type. TIMESTAMP is
// tested as a prefix so that forms such as TIMESTAMP(3) also match, while DATE must match exactly.
LeituraTexto leituraTexto(const QByteArray& declType) {
    const QByteArray t = declType.toUpper();
    if (t == "DATE")
        return LeituraTexto::Data;
    if (t.startsWith("TIMESTAMP") || t == "DATETIME")
        return LeituraTexto::DataHora;
    return t.isEmpty() ? LeituraTexto::Expressao : LeituraTexto::Texto;
}

// Tries the accepted forms in turn and returns the text itself when none can read it, so an odd
// value in a TIMESTAMP column still reaches the caller instead of becoming null.
QVariant dataHoraTexto(const QString& s) {
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // As a last resort the first ten characters are read as a date at midnight, so a value with an
    // unreadable time part still gives its day.
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return dt.isValid() ? QVariant(dt) : QVariant(s);
}

// Text that does not parse as a date leaves the switch and is returned as a string, so one column
// can give both dates and strings.
QVariant sqliteText(const char* p, int n, LeituraTexto leitura) {
    switch (leitura) {
    case LeituraTexto::Data:
        if (const QDate d = DataIso(p, n); d.isValid())
            return d;
        break;
    case LeituraTexto::DataHora: return dataHoraTexto(QString::fromUtf8(p, n));
    case LeituraTexto::Expressao: {
        // An expression column (MAX(DATA), a CASE…): dates keep their ISO shape, so recognise it.
        static const QRegularExpression dtRe(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?$"));
        if (n == 10)
            if (const QDate d = DataIso(p, n); d.isValid())
                return d;
        // 19 is the length of "yyyy-MM-dd HH:mm:ss", and the test above uses the 10 of
        // "yyyy-MM-dd". Texts of other short lengths thus never reach the regular expression.
        if (n >= 19) {
            const QString s = QString::fromUtf8(p, n);
            if (dtRe.match(s).hasMatch())
                return dataHoraTexto(s);
            return s;
        }
        break;
    }
    case LeituraTexto::Texto: break;
    }
    return QString::fromUtf8(p, n);
}

// PostgreSQL describes a column by the driver's field and its type oid; on SQLite everything is
// worked out from the declared type, so `f` is not used there.
SQLColumnInfo columnInfo(const QSqlField& f, const QByteArray& declType, bool pg) {
    SQLColumnInfo c;
    if (pg) {
        c.type = f.metaType();
        switch (f.typeID()) {  // PostgreSQL type oids
        case 16: c.declType = "BOOLEAN"; break;
        case 21: c.declType = "SMALLINT"; break;
        case 25: c.declType = "TEXT"; break;
        case 1700: c.declType = "NUMERIC"; break;
        default: break;
        }
        c.size = f.length();
        // The driver's precision is kept as the scale for NUMERIC only; -1 stands for "no scale"
        // in the other types.
        c.scale = f.typeID() == 1700 ? f.precision() : -1;
        return c;
    }
    c.declType = declType.toUpper();
    const QByteArray t = c.declType;
    const qsizetype par = t.indexOf('(');
    const QByteArray base = (par < 0 ? t : t.left(par)).trimmed();
    // Reads the arguments in parentheses: NUMERIC(15,2) gives size 15 and scale 2, VARCHAR(40)
    // gives size 40 and leaves the scale as it was.
    if (par >= 0) {
        const QList<QByteArray> args = t.mid(par + 1, t.indexOf(')') - par - 1).split(',');
        c.size = args.value(0).trimmed().toInt();
        if (args.size() > 1)
            c.scale = args.at(1).trimmed().toInt();
    }
    // The order of the tests matters: BIGINT contains "INT" and must be caught before the general
    // integer test, or it would be reported as a 32-bit int. An expression starts as a string,
    // which fillSqlite() may correct from its values.
    if (base.isEmpty())
        c.type = QMetaType::fromType<QString>();
    else if (base == "BIGINT")
        c.type = QMetaType::fromType<qlonglong>();
    else if (base.contains("INT"))
        c.type = QMetaType::fromType<int>();
    else if (base == "NUMERIC" || base == "DECIMAL") {
        c.type = QMetaType::fromType<double>();
        // DECIMAL(15,2) and NUMERIC(15,2) both end as plain "NUMERIC", the same text the
        // PostgreSQL branch gives, since the arguments are already in size and scale.
        c.declType = "NUMERIC";
        // A precision without a scale means scale zero, so NUMERIC(10) gets 0, while a bare
        // NUMERIC stays without one.
        if (c.scale < 0 && par >= 0)
            c.scale = 0;
    } else if (base.contains("DOUB") || base.contains("REAL") || base.contains("FLOA"))
        c.type = QMetaType::fromType<double>();
    else if (base == "DATE")
        c.type = QMetaType::fromType<QDate>();
    else if (base.startsWith("TIMESTAMP") || base == "DATETIME")
        c.type = QMetaType::fromType<QDateTime>();
    else if (base.startsWith("BOOL"))
        c.type = QMetaType::fromType<bool>();
    else if (base == "BLOB" || base == "BYTEA")
        c.type = QMetaType::fromType<QByteArray>();
    else
        c.type = QMetaType::fromType<QString>();
    return c;
}

}  // namespace

// The address as the user gave it, a password in it masked: messages never show one.
static QString semSenha(const QString& text) {
    // Works on the raw text because it is needed when QUrl could not make sense of the address.
    // The first group keeps the scheme and the user, so "user:abc@" becomes "user:***@".
    static const QRegularExpression senha(QStringLiteral("^([A-Za-z]+://[^:@/]*):[^@/]*@"));
    QString s = text;
    s.replace(senha, QStringLiteral("\\1:***@"));
    return s;
}

// ---------------------------------------------------------------------------------------------
DatabaseUrl DatabaseUrl::parse(const QString& text) {
    DatabaseUrl u;
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        u.tipo = TipoBanco::SQLite;
        u.path = text.mid(7);
        if (u.path.startsWith(QLatin1String("//")))
            u.path = u.path.mid(2);
        if (u.path.isEmpty())
            throw nException(QStringLiteral("Endereço do banco de dados sem o caminho do arquivo: \"%1\".").arg(text));
        return u;
    }
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            throw nException(QStringLiteral("Endereço do banco de dados inválido: \"%1\".").arg(semSenha(text)));
        // With a password refused here, none reaches the fields of DatabaseUrl and display() has
        // none to print. The constructor of Connection reads it from the environment instead.
        if (!url.password().isEmpty())
            throw nException(QStringLiteral("A senha do banco de dados não pode ir no endereço; use a variável RUK_PG_PASSWORD."));
        u.tipo = TipoBanco::PostgreSQL;
        u.host = url.host();
        u.port = url.port(5432);
        u.user = url.userName();
        // The path of the URL starts with a slash, which mid(1) drops. Without a database name the
        // server's usual "postgres" database is taken.
        u.dbname = url.path().mid(1);
        if (u.dbname.isEmpty())
            u.dbname = QStringLiteral("postgres");
        u.schema = QUrlQuery(url).queryItemValue(QStringLiteral("schema"));
        // The schema is later placed inside the text of SET search_path, not bound as a parameter,
        // so it has to be a plain identifier.
        if (!u.schema.isEmpty() && !isIdentifier(u.schema))
            throw nException(QStringLiteral("Nome de esquema inválido: \"%1\".").arg(u.schema));
        return u;
    }
    throw nException(
        QStringLiteral("Endereço do banco de dados não reconhecido: use sqlite:CAMINHO ou postgresql://usuario@servidor:porta/banco."));
}

// Built from the parsed fields, not from the text the user gave, so the defaults show: an address
// without a port is displayed with 5432.
QString DatabaseUrl::display() const {
    if (tipo == TipoBanco::SQLite)
        return QStringLiteral("sqlite:") + path;
    QString s = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(dbname);
    if (!schema.isEmpty())
        s += QStringLiteral("?schema=") + schema;
    return s;
}

// ---------------------------------------------------------------------------------------------
std::unique_ptr<Connection> Connection::open(const QString& url) { return open(DatabaseUrl::parse(url)); }

std::unique_ptr<Connection> Connection::open(const DatabaseUrl& url) { return std::unique_ptr<Connection>(new Connection(url)); }

Connection::Connection(const DatabaseUrl& url)
    : m_url(url), m_dialect(url.tipo), m_name(QStringLiteral("ruk_%1").arg(g_connectionSeq.fetchAndAddRelaxed(1))) {
    if (url.tipo == TipoBanco::SQLite) {
        const QFileInfo fi(url.path);
        // SQLite creates a missing database file but not its folder, so the folder is made first.
        QDir().mkpath(fi.absolutePath());
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(url.path);
        // A statement that meets another connection's lock waits up to this many milliseconds
        // before it fails as busy.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TravaEmpresa::esperaMs()));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(url.host);
        m_db.setPort(url.port);
        m_db.setDatabaseName(url.dbname);
        m_db.setUserName(url.user);
        // RUK_PG_PASSWORD wins over PGPASSWORD. With neither set no password is given to the
        // driver, which suits servers that do not ask for one.
        QString password = qEnvironmentVariable("RUK_PG_PASSWORD");
        if (password.isEmpty())
            password = qEnvironmentVariable("PGPASSWORD");
        if (!password.isEmpty())
            m_db.setPassword(password);
    }
    if (!m_db.isValid())
        throw nException(QStringLiteral("O driver do banco de dados não está instalado (%1).")
                             .arg(url.tipo == TipoBanco::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL")));
    // NUMERIC values from PostgreSQL arrive as double instead of text, which agrees with the type
    // columnInfo() reports for NUMERIC on SQLite.
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!m_db.open()) {
        const QString text = m_db.lastError().text();
        // The error text is copied first because it belongs to m_db. Emptying m_db before
        // removeDatabase() matters: Qt complains that the connection is still in use while a copy
        // of it exists.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw nException(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(url.display(), text));
    }
    if (url.tipo == TipoBanco::SQLite) {
        // SQLite keeps foreign key enforcement per connection and normally starts with it off, so
        // it has to be switched on at each opening.
        execRaw(QStringLiteral("PRAGMA foreign_keys = ON"));
        // In WAL mode readers can go on while another connection writes.
        execRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
        // In WAL mode NORMAL syncs at checkpoints instead of at each commit. A power cut can lose
        // the latest commits but does not corrupt the file.
        execRaw(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // SQLite's own page cache size is kept: a 64 MB cache ran the posting month and its bare
        // insert no faster (the pages it spills come back from the system's file cache).
    } else {
        execRaw(QStringLiteral("SET client_min_messages TO WARNING"));
        // PostgreSQL keeps the case of a quoted name and folds unquoted ones to lower case, so
        // lowering it here finds a schema that was created without quotes.
        if (!url.schema.isEmpty())
            execRaw(QStringLiteral("SET search_path TO \"%1\"").arg(url.schema.toLower()));
    }
}

// The order is needed: open levels are rolled back while the connection still works, then the
// statements of both paths are released, as SQLite will not fully close a handle with live
// statements, and last the name leaves Qt's registry. RollBack() pops its frame even when the
// command fails, so the loop ends.
Connection::~Connection() {
    while (!m_frames.empty())
        RollBack();
    m_cache.clear();
    m_direct.reset();
    finalizarSqlite();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::execRaw(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        raise(q.lastError(), sql, QStringLiteral("executar"));
}

// References obtained earlier from prepared() or sqliteCmd() to cached statements are dead after
// this call.
void Connection::clearStatementCache() {
    m_cache.clear();
    finalizarSqlite();
}

[[noreturn]] void Connection::raise(const QSqlError& error, const QString& sql, const QString& action, const SqlParams* params) const {
    throw traduzirErroBanco(error, m_dialect.tipo(), sql, action, params);
}

// ---------------------------------------------------------------------------------------------
void Connection::StartTransaction(int, bool, bool) {
    if (m_frames.empty()) {
        TravaEmpresa::iniciar(*this);
        // The frame goes on the stack before the next step so that RollBack() in the handler finds
        // it; with an empty stack RollBack() returns at once and the transaction would stay open.
        // The number from m_frameSeq tells this frame from a later one at the same depth.
        m_frames.push_back({false, {}, ++m_frameSeq});
        try {
            TravaEmpresa::aposIniciar(*this);  // the declared writers' turn, before anything is read
        } catch (...) {
            RollBack();
            throw;
        }
    } else {
        // The savepoint number only grows, so a name is not reused on this connection even after
        // its level has ended.
        const QString sp = QStringLiteral("RUK_SP_%1").arg(++m_savepointSeq);
        execRaw(QStringLiteral("SAVEPOINT ") + sp);
        m_frames.push_back({false, sp, ++m_frameSeq});
    }
}

// Ends the innermost level only. The frame is popped after the command succeeds, so when COMMIT
// fails it is still there for RollBack() to end.
void Connection::Commit(int) {
    if (m_frames.empty())
        throw nException(QStringLiteral("Não há transação aberta para confirmar."));
    const Frame top = m_frames.back();
    if (m_frames.size() == 1) {
        execRaw(QStringLiteral("COMMIT"));
        TravaEmpresa::encerrar(*this);
    } else if (!top.savepoint.isEmpty()) {
        // A frame opened by StartTransactionRO() has no savepoint, so nothing is sent for it and
        // only its frame goes.
        execRaw(QStringLiteral("RELEASE SAVEPOINT ") + top.savepoint);
    }
    m_frames.pop_back();
}

void Connection::RollBack(int) {
    if (m_frames.empty())
        return;  // already ended: the rules call this from their error paths
    const Frame top = m_frames.back();
    // Popped before the command, the reverse of Commit(): a level whose rollback fails counts as
    // ended. The failure becomes a warning, because this runs from destructors and error paths
    // where a second exception would hide the first or end the program.
    m_frames.pop_back();
    try {
        if (m_frames.empty()) {
            TravaEmpresa::encerrar(*this);
            execRaw(QStringLiteral("ROLLBACK"));
        } else if (!top.savepoint.isEmpty()) {
            // ROLLBACK TO undoes the work but leaves the savepoint defined, so RELEASE is needed
            // to remove it. On PostgreSQL the first command also brings an aborted transaction
            // back into use.
            execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + top.savepoint);
            execRaw(QStringLiteral("RELEASE SAVEPOINT ") + top.savepoint);
        }
    } catch (const std::exception& e) {
        qWarning("Falha ao desfazer a transação: %s", e.what());
    }
}

// The outermost level on PostgreSQL gets REPEATABLE READ, so that its queries all see one
// snapshot. Inside another transaction nothing is sent: a frame without a savepoint is pushed just
// to keep the depth right, and reads see the outer transaction's own changes.
void Connection::StartTransactionRO(int) {
    if (m_frames.empty())
        execRaw(isPostgres() ? QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY") : QStringLiteral("BEGIN"));
    m_frames.push_back({true, {}, ++m_frameSeq});
}

// The innermost frame must be a read-only one, which catches calls paired with the wrong start.
// COMMIT is sent only for the outermost level.
void Connection::CommitRO(int) {
    if (m_frames.empty() || !m_frames.back().readOnly)
        throw nException(QStringLiteral("Não há transação de leitura aberta para encerrar."));
    if (m_frames.size() == 1)
        execRaw(QStringLiteral("COMMIT"));
    m_frames.pop_back();
}

// ---------------------------------------------------------------------------------------------
QSqlQuery& Connection::prepared(const QString& sql, ParsedSql* parsedOut) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        // Clearing destroys the cached queries, so a reference returned by an earlier call must
        // not be kept across this one.
        if (m_cache.size() >= kStatementCacheLimit)
            m_cache.clear();
        Cached c;
        c.parsed = parseNamedPlaceholders(sql);
        // The text had a colon but the parser found no named marker. It is not cached, and run()
        // replaces the query returned here by one of its own before executing.
        if (c.parsed.markerNames.isEmpty()) {
            *parsedOut = c.parsed;
            m_direct = std::make_unique<QSqlQuery>(m_db);
            return *m_direct;
        }
        c.query = std::make_unique<QSqlQuery>(m_db);
        // Rows are read once and in order, so the driver need not keep those already passed.
        c.query->setForwardOnly(true);
        if (!c.query->prepare(c.parsed.text))
            raise(c.query->lastError(), sql, QStringLiteral("preparar o comando"));
        // Stored only after prepare() succeeded, so a text that fails is parsed and prepared
        // afresh the next time.
        it = m_cache.emplace(sql, std::move(c)).first;
    }
    *parsedOut = it->second.parsed;
    return *it->second.query;
}

// Binds by position, one value for each entry of markerNames. A marker without a value throws, so
// a mistyped parameter name is not silently sent as NULL.
void Connection::bindAll(QSqlQuery& q, const ParsedSql& parsed, const SqlParams& params) {
    for (int i = 0; i < parsed.markerNames.size(); ++i) {
        const QString& name = parsed.markerNames.at(i);
        bool found = false;
        const QVariant v = params.valueFor(name, parsed.markerDistinct.at(i), &found);
        if (!found)
            throw nException(QStringLiteral("Parâmetro sem valor no comando SQL: :%1").arg(name));
        q.bindValue(i, toBindValue(v));
    }
}

// The query returned is m_direct or an entry of the cache, both owned by the connection. The next
// command may replace it or execute it again, so callers take what they need from it first.
QSqlQuery& Connection::run(const QString& sql, const SqlParams& params, const QString& action) {
    // The check comes before anything is sent, so the statement chosen to fail never changes the
    // table.
    if (m_falha) [[unlikely]]
        checarFalha(sql, params, action);
    // Statements without parameters run as they are: PostgreSQL prepares only plain DML, and a text
    // built at run time would only fill the cache.
    if (!sql.contains(u':')) {
        m_direct = std::make_unique<QSqlQuery>(m_db);
        m_direct->setForwardOnly(true);
        if (!m_direct->exec(sql))
            raise(m_direct->lastError(), sql, action);
        return *m_direct;
    }
    ParsedSql parsed;
    QSqlQuery& q = prepared(sql, &parsed);
    if (parsed.markerNames.isEmpty()) {
        m_direct = std::make_unique<QSqlQuery>(m_db);
        m_direct->setForwardOnly(true);
        if (!m_direct->exec(parsed.text))
            raise(m_direct->lastError(), sql, action);
        return *m_direct;
    }
    bindAll(q, parsed, params);
    if (!q.exec())
        raise(q.lastError(), sql, action, &params);
    return q;
}

void Connection::fill(SQLDataSet& ds) {
    if (!isPostgres()) {
        fillSqlite(ds);
        return;
    }
    QSqlQuery& q = run(ds.m_sql, ds.m_params, QStringLiteral("consultar"));
    const QSqlRecord rec = q.record();
    // The old content is dropped only after the query has run, so a query that fails leaves the
    // previous rows in place.
    ds.m_columns.clear();
    ds.m_index.clear();
    ds.m_rows.clear();
    ds.m_info.clear();
    ds.m_pos = 0;
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        ds.m_columns.append(rec.fieldName(i));
        // Keys are stored in upper case for FieldIndex(). When two columns share a name the later
        // one replaces the earlier in the index, and the first can then be reached by position
        // only.
        ds.m_index.insert(rec.fieldName(i).toUpper(), i);
        ds.m_info.append(columnInfo(rec.field(i), {}, true));
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        ds.m_rows.append(std::move(row));
    }
    // Releases the result but keeps a cached statement prepared for its next use.
    q.finish();
}

// ---- SQLite read straight from the library

struct Connection::SqliteCmd {
    sqlite3_stmt* stmt = nullptr;
    ParsedSql parsed;
    // Finalizing a null statement does nothing, which covers a command whose prepare failed.
    ~SqliteCmd() { sqlite3_finalize(stmt); }
};

namespace {

// The variant holds the pointer itself, so constData() is the address of a sqlite3*. The type name
// is checked first because the cast would accept any content.
sqlite3* sqliteHandle(const QVariant& h) {
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw nException(QStringLiteral("Conexão SQLite sem o identificador da biblioteca."));
    return *static_cast<sqlite3* const*>(h.constData());
}

// Call it right after the failure, since SQLite keeps only the latest error of a connection. The
// extended code goes in as the native one, so a broken UNIQUE gives 2067 and not just the general
// constraint code 19.
QSqlError erroSqlite(sqlite3* db) {
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError, QString::number(sqlite3_extended_errcode(db)));
}

// Positions start at 1, unlike the zero-based ones of QSqlQuery::bindValue(). Booleans go in as
// the integers 0 and 1, and types not listed go in as their UTF-8 text.
int bindSqlite(sqlite3_stmt* st, int pos, const QVariant& v) {
    if (v.isNull())
        return sqlite3_bind_null(st, pos);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(st, pos, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(st, pos, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. It is needed because the local
        // array is gone when this function returns, before the statement is stepped; the text
        // below has the same need.
        return sqlite3_bind_blob(st, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, pos, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

}  // namespace

// A statement with parameters is owned by the cache; one without is handed to `avulso`, which must
// live as long as the caller uses the reference.
Connection::SqliteCmd& Connection::sqliteCmd(const QString& sql, std::unique_ptr<SqliteCmd>& avulso) {
    if (const auto it = m_sqliteCache.find(sql); it != m_sqliteCache.end())
        return *it->second;
    auto cmd = std::make_unique<SqliteCmd>();
    // Statements without parameters are not kept: a text built at run time would only fill the cache.
    cmd->parsed = sql.contains(u':') ? parseNamedPlaceholders(sql) : ParsedSql{sql, {}, {}, {}};
    sqlite3* db = sqliteHandle(nativeHandle());
    const QByteArray texto = cmd->parsed.text.toUtf8();
    // SQLite compiles only the first command and points `resto` at what follows it. "SELECT 1;"
    // leaves nothing, while "SELECT 1; SELECT 2" leaves the second command, which is refused below
    // instead of being silently ignored.
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &cmd->stmt, &resto) != SQLITE_OK)
        raise(erroSqlite(db), sql, QStringLiteral("preparar o comando"));
    // A text with only blanks or comments compiles without error but gives no statement.
    if (!cmd->stmt)
        throw nException(QStringLiteral("Comando SQL vazio."));
    if (resto && !QByteArray(resto).trimmed().isEmpty())
        throw nException(QStringLiteral("Um comando SQL por vez: o texto traz mais de um comando."));
    if (cmd->parsed.markerNames.isEmpty()) {
        avulso = std::move(cmd);
        return *avulso;
    }
    // The new command is not in the map yet, so emptying the map does not touch it.
    if (m_sqliteCache.size() >= kStatementCacheLimit)
        m_sqliteCache.clear();
    return *m_sqliteCache.emplace(sql, std::move(cmd)).first->second;
}

void Connection::finalizarSqlite() { m_sqliteCache.clear(); }

// Describes the columns in `ds` but never stores rows there: each one goes to `linha`, which may
// move its content away. This lets fillSqlite() keep the rows and PercorrerSQL() pass them on one
// at a time.
void Connection::lerSqlite(SQLDataSet& ds, const std::function<void(QVariantList&)>& linha) {
    if (m_falha) [[unlikely]]
        checarFalha(ds.m_sql, ds.m_params, QStringLiteral("consultar"));
    std::unique_ptr<SqliteCmd> avulso;
    SqliteCmd& cmd = sqliteCmd(ds.m_sql, avulso);
    sqlite3_stmt* st = cmd.stmt;
    sqlite3* db = sqlite3_db_handle(st);
    // Runs on every exit, exceptions included. Without the reset a cached statement could hold its
    // read lock and keep its old values bound. It is declared after `avulso` and so destroyed
    // before it, while the statement still exists.
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    } reset{st};
    for (int i = 0; i < cmd.parsed.markerNames.size(); ++i) {
        bool found = false;
        const QVariant v = ds.m_params.valueFor(cmd.parsed.markerNames.at(i), cmd.parsed.markerDistinct.at(i), &found);
        if (!found)
            throw nException(QStringLiteral("Parâmetro sem valor no comando SQL: :%1").arg(cmd.parsed.markerNames.at(i)));
        if (bindSqlite(st, i + 1, toBindValue(v)) != SQLITE_OK)
            raise(erroSqlite(db), ds.m_sql, QStringLiteral("consultar"));
    }
    ds.m_columns.clear();
    ds.m_index.clear();
    ds.m_rows.clear();
    ds.m_info.clear();
    ds.m_pos = 0;
    const int n = sqlite3_column_count(st);
    std::vector<LeituraTexto> leitura(n);
    for (int i = 0; i < n; ++i) {
        const QString nome = QString::fromUtf8(sqlite3_column_name(st, i)).remove(u'"');
        ds.m_columns.append(nome);
        ds.m_index.insert(nome.toUpper(), i);
        // SQLite gives a null pointer for an expression; the empty text put in its place makes
        // leituraTexto() judge the values by their shape.
        const char* dt = sqlite3_column_decltype(st, i);
        const QByteArray declType = dt ? QByteArray(dt) : QByteArray();
        ds.m_info.append(columnInfo(QSqlField(), declType, false));
        leitura[i] = leituraTexto(declType);
    }
    int rc;
    QVariantList row;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // `linha` may have moved the list away on the previous turn; clear() brings it back to a
        // known state.
        row.clear();
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            // SQLite types each value, not the column, so every cell is asked. A NUMERIC column
            // stores 10.00 as an integer and 10.50 as a float, so its rows can mix qint64 and
            // double although its info says double.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row.append(QVariant(qint64(sqlite3_column_int64(st, i)))); break;
            case SQLITE_FLOAT: row.append(QVariant(sqlite3_column_double(st, i))); break;
            case SQLITE_TEXT: {
                // The text is fetched before its length because sqlite3_column_bytes() then counts
                // the UTF-8 form just produced. The pointer dies at the next step, so the content
                // is copied into the row.
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.append(sqliteText(p, sqlite3_column_bytes(st, i), leitura[i]));
                break;
            }
            case SQLITE_BLOB: {
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                row.append(QVariant(QByteArray(p, sqlite3_column_bytes(st, i))));
                break;
            }
            default: row.append(QVariant(QMetaType::fromType<QString>())); break;
            }
        }
        linha(row);
    }
    // Any code but SQLITE_ROW ends the loop, and only SQLITE_DONE means the result was complete.
    // Rows already given to `linha` before an error are not taken back.
    if (rc != SQLITE_DONE)
        raise(erroSqlite(db), ds.m_sql, QStringLiteral("consultar"));
}

void Connection::fillSqlite(SQLDataSet& ds) {
    lerSqlite(ds, [&](QVariantList& row) { ds.m_rows.append(std::move(row)); });
    const int n = int(ds.m_columns.size());
    // Expression columns have no declared type: the first value says it.
    for (int i = 0; i < n; ++i) {
        if (leituraTexto(ds.m_info[i].declType) != LeituraTexto::Expressao)
            continue;
        // The search stops at the first non-null value. With no rows, or only nulls, the column
        // stays a string.
        for (const auto& row : std::as_const(ds.m_rows))
            if (!row.at(i).isNull()) {
                ds.m_info[i].type = row.at(i).metaType();
                break;
            }
    }
}

// The data set keeps the text, the parameters and a reference to this connection, so the
// connection must still exist when Refresh() is called.
std::unique_ptr<SQLDataSet> Connection::ExecutarSQL(const QString& sql, const SqlParams& params) {
    auto ds = std::make_unique<SQLDataSet>(*this, sql, params);
    fill(*ds);
    return ds;
}

// Reads a result of any size holding one row at a time. The list given to `linha` is reused, so a
// handler that needs it later must copy it. The handler must not run the same parameterised text
// on this connection, because that would restart the cached statement being read.
void Connection::PercorrerSQL(const QString& sql, const SqlParams& params, const std::function<void(const QVariantList&)>& linha) {
    if (!isPostgres()) {
        // Carries only the text and the parameters in and the column descriptions out; no rows are
        // added to it.
        SQLDataSet ds(*this, sql, params);
        lerSqlite(ds, [&](QVariantList& row) { linha(row); });
        return;
    }
    QSqlQuery& q = run(sql, params, QStringLiteral("consultar"));
    const int n = q.record().count();
    QVariantList row;
    row.reserve(n);
    while (q.next()) {
        row.clear();
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        linha(row);
    }
    q.finish();
}

int Connection::ExecutarSQLDireto(const QString& sql, const SqlParams& params) {
    QSqlQuery& q = run(sql, params, QStringLiteral("executar o comando"));
    // Read before finish(), after which the query is no longer active and has no count to give.
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

// Takes a condition with or without its keyword: "A = 1" becomes " WHERE A = 1", "where A = 1"
// only gains the leading blank, and a blank condition gives no clause at all.
static QString whereClause(const QString& condition) {
    const QString c = condition.trimmed();
    if (c.isEmpty())
        return {};
    if (c.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
        return QStringLiteral(" ") + c;
    return QStringLiteral(" WHERE ") + c;
}

// One column gives its value and several give a QVariantList of the row. A null result can mean
// either that no row matched or that the value is NULL; PegarTemRegistro() tells the two apart.
QVariant Connection::PegarValorCampo(const QString& table, const QString& columns, const QString& condition, const SqlParams& params) {
    const auto ds = ExecutarSQL(QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(columns, table, whereClause(condition)), params);
    if (ds->IsEmpty())
        return {};
    if (ds->FieldCount() == 1)
        return ds->ValueAt(0, 0);
    return QVariant(ds->rows().first());
}

// Tests that a row exists, not what it holds: a matching row whose column is NULL still gives
// true.
bool Connection::PegarTemRegistro(const QString& table, const QString& column, const QString& condition, const SqlParams& params) {
    const QString col = column.trimmed().isEmpty() ? QStringLiteral("1") : column;
    const auto ds = ExecutarSQL(QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(col, table, whereClause(condition)), params);
    return !ds->IsEmpty();
}

// Gives the highest code plus `passo`: a maximum of 41 gives 42, and a table with no matching row
// gives 1 when the step is 1. Nothing is reserved, so another call before the insert returns the
// same number. A limit of zero or less means no limit.
qint64 Connection::PegarProximoCodigo(const QString& table, const QString& column, const QString& condition, qint64 limite, int passo,
                                      const SqlParams& params) {
    if (passo <= 0)
        passo = 1;
    const QVariant max = PegarValorCampo(table, QStringLiteral("MAX(%1)").arg(column), condition, params);
    const qint64 next = (max.isNull() ? 0 : max.toLongLong()) + passo;
    if (limite > 0 && next > limite)
        throw nException(QStringLiteral("Não há mais códigos disponíveis para %1 (limite %2).").arg(column).arg(limite));
    return next;
}

int Connection::UpDateValorCampo(const QString& table, const QString& column, const QVariant& value, const QString& condition,
                                 const SqlParams& params) {
    // The new value joins a copy of the caller's parameters under a name of its own, which the
    // condition must not use. The parameters must be named, since a positional list has no place
    // for it.
    SqlParams p = params;
    Q_ASSERT(!p.isPositional());
    p.set(QStringLiteral("pRukValorCampo"), value);
    return ExecutarSQLDireto(QStringLiteral("UPDATE %1 SET %2 = :pRukValorCampo%3").arg(table, column, whereClause(condition)), p);
}

// Returns the last number drawn, not the first. On SQLite a generator at 100 with `passo` 5 moves
// to 105 and returns 105; PostgreSQL calls nextval() `passo` times and returns the final result.
qint64 Connection::PegarProximaSequence(const QString& generator, int passo) {
    const QString gen = checkedIdentifier(generator, "gerador");
    if (passo <= 0)
        passo = 1;
    if (isPostgres()) {
        qint64 value = 0;
        for (int i = 0; i < passo; ++i)
            value = PegarValorCampo(QStringLiteral("(SELECT nextval(:pGen) AS V) g"), QStringLiteral("V"), {},
                                    {{QStringLiteral("pGen"), gen.toLower()}})
                        .toLongLong();
        return value;
    }
    // RETURNING makes the increment and the reading one statement. Being a row update, the draw is
    // undone by a rollback, whereas numbers taken by nextval() on PostgreSQL are not given back.
    const auto ds = ExecutarSQL(QStringLiteral("UPDATE RUK_GERADOR SET VALOR = VALOR + :pPasso WHERE NOME = :pNome RETURNING VALOR"),
                                {{QStringLiteral("pPasso"), passo}, {QStringLiteral("pNome"), gen}});
    // No row updated means the name is not in RUK_GERADOR.
    if (ds->IsEmpty())
        throw nException(QStringLiteral("Gerador não encontrado no banco de dados: %1").arg(gen));
    return ds->ValueAt(0, 0).toLongLong();
}

// On PostgreSQL the catalogue name is raised to upper case for the comparison, as sequences
// created without quotes are listed in lower case.
bool Connection::generatorExists(const QString& generator) {
    const QString gen = checkedIdentifier(generator, "gerador");
    if (isPostgres())
        return PegarTemRegistro(QStringLiteral("information_schema.sequences"), {},
                                QStringLiteral("sequence_schema = current_schema() AND UPPER(sequence_name) = :pNome"),
                                {{QStringLiteral("pNome"), gen}});
    return PegarTemRegistro(QStringLiteral("RUK_GERADOR"), {}, QStringLiteral("NOME = :pNome"), {{QStringLiteral("pNome"), gen}});
}

// The two databases differ on views: information_schema.tables lists them too, while type =
// 'table' leaves them out on SQLite.
bool Connection::tableExists(const QString& table) {
    if (isPostgres())
        return PegarTemRegistro(QStringLiteral("information_schema.tables"), {},
                                QStringLiteral("table_schema = current_schema() AND UPPER(table_name) = :pNome"),
                                {{QStringLiteral("pNome"), table.toUpper()}});
    return PegarTemRegistro(QStringLiteral("sqlite_master"), {}, QStringLiteral("type = 'table' AND UPPER(name) = :pNome"),
                            {{QStringLiteral("pNome"), table.toUpper()}});
}

QStringList Connection::tableColumns(const QString& table) {
    std::unique_ptr<SQLDataSet> ds;
    if (isPostgres())
        ds = ExecutarSQL(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                        "AND UPPER(table_name) = :pNome ORDER BY ordinal_position"),
                         {{QStringLiteral("pNome"), table.toUpper()}});
    else
        ds = ExecutarSQL(QStringLiteral("SELECT name FROM pragma_table_info(:pNome)"), {{QStringLiteral("pNome"), table.toUpper()}});
    QStringList out;
    for (const auto& row : ds->rows())
        out << row.at(0).toString().toUpper();
    return out;
}

// The handle belongs to the driver: it must not be closed by the caller and is good only while
// m_db is open.
QVariant Connection::nativeHandle() const { return m_db.driver()->handle(); }

QString Connection::ValorParaSQL(const QVariant& value, TipoValorSQL tipo) {
    auto quote = [](QString s) {
        // A NUL character cannot be part of an SQL text, so it is dropped. Quotes are doubled:
        // D'Oeste becomes 'D''Oeste'.
        s.remove(QChar(0));
        s.replace(QLatin1String("'"), QLatin1String("''"));
        return QStringLiteral("'") + s + QStringLiteral("'");
    };
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    switch (tipo) {
    case TipoValorSQL::Texto: return quote(value.toString());
    case TipoValorSQL::Inteiro: {
        bool ok = false;
        // Text that is not a whole number gives 0, so "12,5" becomes 0; the next case does the
        // same with text that is not a finite number.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return QString::number(ok ? n : 0);
    }
    case TipoValorSQL::Numero: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("0");
    }
    case TipoValorSQL::Data: {
        QDate d = value.toDate();
        // Text in the form dd/MM/yyyy is accepted as well, so 31/12/2024 becomes '2024-12-31'.
        // What neither form can read becomes NULL.
        if (!d.isValid())
            d = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? quote(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("NULL");
    }
    case TipoValorSQL::DataHora: {
        const QDateTime dt = value.toDateTime();
        // The literal stops at the seconds, whereas a value bound as a parameter keeps its
        // milliseconds.
        return dt.isValid() ? quote(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QStringLiteral("NULL");
    }
    case TipoValorSQL::Auto: break;
    }
    // Reached only with Auto, where the type held by the value decides the form.
    switch (value.metaType().id()) {
    // The quoted '1' or '0' has no fixed type, so PostgreSQL accepts it for boolean, numeric and
    // text columns alike.
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // An infinity or NaN has no plain numeric literal, so it throws here, unlike the explicit
        // Numero case, which writes 0.
        if (!std::isfinite(d))
            throw nException(QStringLiteral("Valor numérico inválido para o banco de dados."));
        // The shortest form that reads back as the same double is used, so 0.1 is written as 0.1
        // and not with a tail of digits.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: return ValorParaSQL(value, TipoValorSQL::Data);
    case QMetaType::QDateTime: return ValorParaSQL(value, TipoValorSQL::DataHora);
    default: return quote(value.toString());
    }
}

// ---------------------------------------------------------------------------------------------
struct Connection::Falha {
    // Contar only counts, NaEscrita fails at write number `alvo`, and NaTabela fails at the first
    // write that concerns `nomeTabela`. Once `disparou` is set nothing fails again, though the
    // count goes on.
    enum Modo { Contar, NaEscrita, NaTabela } modo = Contar;
    int alvo = 0;
    QRegularExpression tabela;
    QString nomeTabela;
    int escritas = 0;
    bool disparou = false;
};

// Arming starts a new count, so `k` is 1 for the first write after this call.
void Connection::armarFalhaNaEscrita(int k) {
    m_falha = std::make_unique<Falha>();
    m_falha->modo = Falha::NaEscrita;
    m_falha->alvo = k;
}

void Connection::armarFalhaNaTabela(const QString& tabela) {
    m_falha = std::make_unique<Falha>();
    m_falha->modo = Falha::NaTabela;
    m_falha->nomeTabela = tabela;
    // Word boundaries keep longer names apart: ITEM does not match ITEM_VENDA, because the
    // underscore counts as a letter of the word. The name is escaped so that it is searched as
    // plain text.
    m_falha->tabela = QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(tabela)),
                                         QRegularExpression::CaseInsensitiveOption);
}

// Replaces whatever was armed before. The total it gives for an operation is the range of useful
// values for armarFalhaNaEscrita() on the same operation.
void Connection::contarEscritas() { m_falha = std::make_unique<Falha>(); }
void Connection::desarmarFalha() { m_falha.reset(); }
int Connection::escritasContadas() const { return m_falha ? m_falha->escritas : 0; }
bool Connection::falhaDisparou() const { return m_falha && m_falha->disparou; }

// Decides by the first word after blanks, comments and opening parentheses. A SELECT counts as a
// write only when it draws from or sets a sequence, so SELECT nextval('g') does and a plain query
// does not.
bool Connection::comandoDeEscrita(const QString& sql) {
    static const QRegularExpression first(QStringLiteral("^(?:\\s+|--[^\\n]*\\n|/\\*.*?\\*/|\\()*([A-Za-z]+)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QStringList writes = {QStringLiteral("INSERT"),  QStringLiteral("UPDATE"), QStringLiteral("DELETE"),   QStringLiteral("MERGE"),
                                       QStringLiteral("REPLACE"), QStringLiteral("UPSERT"), QStringLiteral("TRUNCATE"), QStringLiteral("COPY"),
                                       QStringLiteral("CREATE"),  QStringLiteral("ALTER"),  QStringLiteral("DROP")};
    static const QRegularExpression dml(QStringLiteral("\\b(INSERT|UPDATE|DELETE|MERGE)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression draw(QStringLiteral("\\b(nextval|setval)\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    const auto m = first.match(sql);
    if (!m.hasMatch())
        return false;
    const QString word = m.captured(1).toUpper();
    if (writes.contains(word))
        return true;
    // The verb of a WITH command can come anywhere after the subqueries, so the whole text is
    // searched for it.
    if (word == QLatin1String("WITH"))
        return dml.match(sql).hasMatch() || draw.match(sql).hasMatch();
    if (word == QLatin1String("SELECT") || word == QLatin1String("VALUES"))
        return draw.match(sql).hasMatch();
    return false;
}

// Expects m_falha to be set, which both callers test first. Reads return before the count, so
// adding a query to an operation does not shift the number of its writes.
void Connection::checarFalha(const QString& sql, const SqlParams& params, const QString& action) {
    Falha& f = *m_falha;
    if (!comandoDeEscrita(sql))
        return;
    const int n = ++f.escritas;
    if (f.disparou || f.modo == Falha::Contar)
        return;
    if (f.modo == Falha::NaEscrita && n != f.alvo)
        return;
    if (f.modo == Falha::NaTabela) {
        // The table written to when the statement names one, otherwise any mention of it; generators
        // are named by a parameter.
        static const QRegularExpression target(
            QStringLiteral("^\\s*(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM|MERGE\\s+INTO"
                           "|TRUNCATE(?:\\s+TABLE)?|COPY|(?:CREATE|ALTER|DROP)\\s+(?:TEMP(?:ORARY)?\\s+)?TABLE(?:\\s+IF(?:\\s+NOT)?\\s+EXISTS)?"
                           "|CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+\\w+\\s+ON)\\s+\"?(\\w+)\"?\\s*(?:$|[^,\\w])"),
            QRegularExpression::CaseInsensitiveOption);
        // With a table named as the target only that one counts: INSERT INTO B SELECT ... FROM A
        // does not fire for A. The parameters are then compared without regard to case, as the
        // generator name is bound in lower case on PostgreSQL and in upper case on SQLite.
        const auto m = target.match(sql);
        bool hit = m.hasMatch() ? m.captured(1).compare(f.nomeTabela, Qt::CaseInsensitive) == 0 : f.tabela.match(sql).hasMatch();
        if (!hit)
            for (const QVariant& v : params.values())
                hit = hit || (v.metaType().id() == QMetaType::QString && v.toString().compare(f.nomeTabela, Qt::CaseInsensitive) == 0);
        if (!hit)
            return;
    }
    // Set before throwing, so that writes made while the error is being handled go through.
    f.disparou = true;
    QString code = QStringLiteral("10");  // SQLITE_IOERR
    if (isPostgres()) {
        // Let the server fail for real, so that the transaction is left aborted.
        QSqlQuery q(m_db);
        // Uses a query of its own instead of run(), which would come back to this check. On SQLite
        // nothing is sent, and the transaction stays open until the caller rolls it back.
        if (!q.exec(QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'falha injetada' USING ERRCODE = 'XX000'; END$$")))
            code = q.lastError().nativeErrorCode();
    }
    throw EDatabaseError(QStringLiteral("Erro no banco de dados ao %1: falha injetada na escrita nº %2").arg(action).arg(n), code,
                         EDatabaseError::Outro, sql);
}

// ---------------------------------------------------------------------------------------------
Transacao::Transacao(Connection& conn, bool readOnly) : m_conn(conn), m_readOnly(readOnly) {
    if (readOnly)
        conn.StartTransactionRO();
    else
        conn.StartTransaction();
    // Noted after the start, when the new frame is on top. It lets the destructor and commit() see
    // whether this level is still open or was ended by a direct call on the connection.
    m_quadro = conn.quadroAtual();
}

Transacao::~Transacao() {
    // After a commit, or when someone else has already ended this level, there is nothing to undo;
    // going on could roll back a level that belongs to another owner.
    if (m_done || !m_conn.quadroAberto(m_quadro))
        return;
    // Levels left open above this one go first, then its own.
    while (m_conn.transactionDepth() > m_quadro.nivel)
        m_conn.RollBack();
    if (m_readOnly) {
        // An exception leaving a destructor would end the program, so a failing CommitRO() becomes
        // a warning.
        try {
            m_conn.CommitRO();
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
        }
    } else {
        m_conn.RollBack();
    }
}

void Transacao::commit() {
    if (!m_conn.quadroAberto(m_quadro))
        throw nException(QStringLiteral("Não é possível confirmar a transação: ela já foi encerrada."));
    // Commit() acts on the innermost level, so with another still open it would confirm that one
    // and leave this one open.
    if (m_conn.transactionDepth() != m_quadro.nivel)
        throw nException(QStringLiteral("Não é possível confirmar a transação: um nível interno continua aberto."));
    if (m_readOnly)
        m_conn.CommitRO();
    else
        m_conn.Commit();
    // Set only after the commit succeeded; if it throws, the destructor still finds the level open
    // and rolls it back.
    m_done = true;
}

// ---------------------------------------------------------------------------------------------
SQLDataSet::SQLDataSet(Connection& conn, QString sql, SqlParams params) : m_conn(conn), m_sql(std::move(sql)), m_params(std::move(params)) {}

// The new parameters replace the old set entirely, so each one the text needs must be given again.
// The position returns to the first row.
void SQLDataSet::Refresh(const SqlParams& params) {
    m_params = params;
    m_conn.fill(*this);
}

// Tries the name as given first, since the index is in upper case and a name already written so
// needs no conversion. Gives -1 for an unknown name.
int SQLDataSet::FieldIndex(const QString& name) const {
    if (const auto it = m_index.constFind(name); it != m_index.constEnd())
        return *it;
    return m_index.value(name.toUpper(), -1);
}

int SQLDataSet::IndiceColuna(const QString& name) const {
    const int i = FieldIndex(name);
    if (i < 0)
        throw nException(QStringLiteral("Campo não encontrado na consulta: %1").arg(name));
    return i;
}

// The name is looked up before the position is checked, so an unknown column throws even when the
// result is empty.
QVariant SQLDataSet::Value(const QString& column) const { return Value(IndiceColuna(column)); }

// Past the last row, or with an empty result, the value is null instead of an error. The index
// itself is not checked and must be a valid column position.
QVariant SQLDataSet::Value(int column) const {
    if (Eof())
        return {};
    return m_rows.at(m_pos).at(column);
}
