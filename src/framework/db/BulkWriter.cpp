/*
 * Writes, updates and deletes many rows with few commands. BulkWriter takes values in column
 * order, row by row, and hands them to a writer for the database in use: COPY on PostgreSQL, one
 * prepared INSERT on SQLite. AtualizacaoEmLote updates by key with a bit mask of the columns
 * given; on PostgreSQL it loads a temporary table through a BulkWriter and updates from it. Both
 * need an open transaction and a final flush(), without which PostgreSQL rows still held are lost.
 * BlocoDeChaves fetches generator values in blocks, and the functions by key list take a whole
 * list per call.
 */
#include "db/BulkWriter.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/SqlParams.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <exception>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <map>
#include <string>

namespace {

// Names become part of the SQL text, where they cannot be bound, so they must match a plain
// identifier pattern; one with a dot or a space throws. oque only words the message.
QString identificador(const QString& nome, const char* oque) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(nome).hasMatch())
        throw nException(QStringLiteral("Nome de %1 inválido: \"%2\".").arg(QLatin1String(oque), nome));
    return nome.toUpper();
}

// `tipo` as the driver names it ("sqlite3*"; libpq's PGconn is struct pg_conn).
template <class T>
T handle(const Connection& conn, const char* tipo) {
    // The type name is compared before the cast because constData() is untyped. T must be the very
    // type that tipo names.
    const QVariant h = conn.nativeHandle();
    if (!h.isValid() || qstrcmp(h.typeName(), tipo) != 0)
        throw nException(QStringLiteral("O driver do banco de dados não dá acesso direto à conexão (%1, %2).")
                             .arg(QLatin1String(tipo), QLatin1String(h.typeName())));
    return *static_cast<const T*>(h.constData());
}

// "yyyy-MM-dd" into out, which holds at least 11 characters; gives the length.
int escreverData(char* out, const QDate& d) {
    // Writes no terminating zero; callers use the returned length.
    int y = 0, m = 0, dd = 0;
    d.getDate(&y, &m, &dd);  // one calendar conversion, not three
    // The layout has four year digits: for the year 10000 the first would be '0' + 10, which is a
    // colon.
    if (y < 0 || y > 9999)
        throw nException(QStringLiteral("Data fora do intervalo aceito pelo banco de dados: %1").arg(d.toString(Qt::ISODate)));
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + dd / 10);
    out[9] = char('0' + dd % 10);
    return 10;
}

// "yyyy-MM-dd HH:mm:ss[.zzz]" as the connection binds it; out holds at least 24 characters.
int escreverDataHora(char* out, const QDateTime& dt) {
    // The date fills positions 0 to 9, so the time starts at 10. The result has 19 characters, or
    // 23 with milliseconds, and no terminating zero.
    int n = escreverData(out, dt.date());
    const QTime t = dt.time();
    const int h = t.hour(), mi = t.minute(), s = t.second(), ms = t.msec();
    out[n++] = ' ';
    out[n++] = char('0' + h / 10);
    out[n++] = char('0' + h % 10);
    out[n++] = ':';
    out[n++] = char('0' + mi / 10);
    out[n++] = char('0' + mi % 10);
    out[n++] = ':';
    out[n++] = char('0' + s / 10);
    out[n++] = char('0' + s % 10);
    // Padded to three digits: 7 ms gives .007. A whole second gets no fraction at all.
    if (ms) {
        out[n++] = '.';
        out[n++] = char('0' + ms / 100);
        out[n++] = char('0' + ms / 10 % 10);
        out[n++] = char('0' + ms % 10);
    }
    return n;
}

// UTF-8 of a text without surrogates into out (its capacity kept for the next row); false, with
// out unspecified, for a text with any, which the caller converts the slower way.
bool utf8SemSubstitutos(const QString& v, std::string& out) {
    const char16_t* p = reinterpret_cast<const char16_t*>(v.utf16());
    const qsizetype n = v.size();
    // Three bytes per UTF-16 unit is the most this loop can write; the string is cut to the real
    // length at the end. For é, 0xE9, the two-byte branch gives C3 A9.
    out.resize(size_t(n) * 3);
    char* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (ch < 0x80) {
            *o++ = char(ch);
        } else if (ch < 0x800) {
            *o++ = char(0xC0 | (ch >> 6));
            *o++ = char(0x80 | (ch & 0x3F));
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            // A surrogate is half of a four-byte character, which the branches here cannot form.
            // The output is still at its full working size, so the caller must not use it.
            return false;
        } else {
            *o++ = char(0xE0 | (ch >> 12));
            *o++ = char(0x80 | ((ch >> 6) & 0x3F));
            *o++ = char(0x80 | (ch & 0x3F));
        }
    }
    out.resize(size_t(o - out.data()));
    return true;
}

// Refuses NaN and the infinities before a writer sees them; SQLite, for one, would store NaN as
// NULL.
void conferirNumero(double v) {
    if (!std::isfinite(v))
        throw nException(QStringLiteral("Valor numérico inválido para o banco de dados."));
}

// Common end for failures of both databases. linha counts from 1, with 0 for a statement that
// could not be prepared; duplicada selects the error kind by which callers can tell a repeated
// key.
[[noreturn]] void erroLote(const QString& tabela, qint64 linha, const QString& texto, const QString& codigo, bool duplicada,
                           const QString& sql) {
    throw EDatabaseError(QStringLiteral("Erro no banco de dados ao gravar em lote em %1 (linha %2): %3").arg(tabela).arg(linha).arg(texto),
                         codigo, duplicada ? EDatabaseError::ChaveDuplicada : EDatabaseError::Outro, sql);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
struct BulkWriter::Impl {
    Impl(Connection& c, QString t, int n, int lote) : conn(c), tabela(std::move(t)), colunas(n), porLote(lote) {}
    // Virtual because the writers are destroyed through a pointer to this base.
    virtual ~Impl() = default;
    // The value calls below run with col still at the index of the column being written;
    // BulkWriter raises it only after they return. By contrast, at fimLinha() col is already back
    // to 0 and total already includes the row.
    virtual void nulo() = 0;
    virtual void inteiro(qint64 v) = 0;
    virtual void numero(double v) = 0;
    virtual void texto(const QString& v) = 0;
    virtual void textoAscii(const char* s, int n) = 0;  // dates and times
    virtual void fimLinha() = 0;  // the row is complete
    virtual void flush() = 0;

    // Called before a value is written, so that one too many throws before it can index past the
    // per-column buffers. total counts ended rows, hence the + 1 for the current one.
    void proximaColuna() {
        if (col >= colunas)
            throw nException(QStringLiteral("Valores demais na linha %1 da gravação em lote em %2.").arg(total + 1).arg(tabela));
    }

    Connection& conn;
    QString tabela;
    QString sql;
    int colunas;
    int porLote;
    int col = 0;  // values given in the current row
    int noLote = 0;  // rows of the current batch
    qint64 total = 0;  // rows ended
    // Dates written lately and their text, by day number: the rows of a batch mostly share a few
    // dates, and more than one column has them, so one remembered date would keep being replaced.
    struct DataEscrita {
        // No valid date has this day number, so an unused slot never passes for a remembered date.
        qint64 dia = std::numeric_limits<qint64>::min();
        char texto[11];
        int tamanho = 0;
    };
    std::array<DataEscrita, 256> datas{};
};

namespace {

class SqliteWriter final : public BulkWriter::Impl {
public:
    SqliteWriter(Connection& c, const QString& t, const QStringList& cols, int lote) : Impl(c, t, int(cols.size()), lote) {
        m_db = handle<sqlite3*>(c, "sqlite3*");
        QStringList marcas;
        for (int i = 1; i <= colunas; ++i)
            marcas << QStringLiteral("?%1").arg(i);
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        const QByteArray u = sql.toUtf8();
        // The persistent flag tells SQLite that the statement will be kept and run many times.
        if (sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            erroLote(tabela, 0, QString::fromUtf8(sqlite3_errmsg(m_db)), QString::number(sqlite3_extended_errcode(m_db)), false, sql);
        // Sized once and not resized later: the bound pointers lead into these elements and must
        // stay good until the row is stepped.
        m_textos.resize(size_t(colunas));
        m_utf8.resize(size_t(colunas));
        m_datas.resize(size_t(colunas));
    }
    ~SqliteWriter() override { sqlite3_finalize(m_stmt); }

    // SQLite numbers parameters from 1 while col starts at 0.
    void nulo() override { sqlite3_bind_null(m_stmt, col + 1); }
    void inteiro(qint64 v) override { sqlite3_bind_int64(m_stmt, col + 1, v); }
    void numero(double v) override { sqlite3_bind_double(m_stmt, col + 1, v); }
    void texto(const QString& v) override {
        // Bound as UTF-8 from a buffer of the column's own, so SQLite converts and allocates nothing.
        std::string& u = m_utf8[size_t(col)];
        if (utf8SemSubstitutos(v, u)) {
            sqlite3_bind_text(m_stmt, col + 1, u.data(), int(u.size()), SQLITE_STATIC);
            return;
        }
        // The copy shares the caller's text and keeps it alive until the row is stepped.
        QString& s = m_textos[size_t(col)];
        s = v;
        sqlite3_bind_text16(m_stmt, col + 1, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
    }
    void textoAscii(const char* p, int n) override {
        // The caller's characters may sit in a stack buffer or in a date slot that is soon
        // overwritten, so they are copied. SQLITE_STATIC makes SQLite read this copy at the step;
        // 32 bytes are enough for the 23 of the longest date and time.
        auto& buf = m_datas[size_t(col)];
        memcpy(buf.data(), p, size_t(n));
        sqlite3_bind_text(m_stmt, col + 1, buf.data(), n, SQLITE_STATIC);
    }
    void fimLinha() override {
        // The connection is told once at the start of each batch, not for each row.
        if (noLote == 0)
            conn.antesDeEscrever(sql, QStringLiteral("gravar em lote em %1").arg(tabela));
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE) {
            // Code and message are read before the reset, since a later call on the connection may
            // replace them.
            const int ext = sqlite3_extended_errcode(m_db);
            const QString texto = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            erroLote(tabela, total, texto, QString::number(ext), ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE, sql);
        }
        // Makes the statement ready to run again. Its old bindings remain, but a complete row
        // binds every column anew, so nothing carries over.
        sqlite3_reset(m_stmt);
        if (++noLote >= porLote)
            noLote = 0;
    }
    // The rows were stepped as they came, so nothing waits here; the next row simply starts a new
    // batch.
    void flush() override { noLote = 0; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<QString> m_textos;
    std::vector<std::string> m_utf8;
    std::vector<std::array<char, 32>> m_datas;
};

class PgWriter final : public BulkWriter::Impl {
public:
    PgWriter(Connection& c, const QString& t, const QStringList& cols, int lote) : Impl(c, t, int(cols.size()), lote) {
        m_pg = handle<PGconn*>(c, "pg_conn*");
        // COPY in its default text format: columns parted by tabs, rows by newlines, \N for null.
        sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(tabela, cols.join(QStringLiteral(", ")));
        m_sqlUtf8 = sql.toUtf8();
        m_buf.reserve(1 << 20);
    }

    void nulo() override {
        sep();
        // Appended without escaping. A text that reads \N has its backslash doubled, so the two
        // cannot be confused.
        m_buf.append("\\N", 2);
    }
    void inteiro(qint64 v) override {
        sep();
        // The longest 64-bit integer takes 20 characters, sign included.
        char tmp[24];
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, r.ptr - tmp);
    }
    void numero(double v) override {
        sep();
        char tmp[32];
        // Gives the shortest text that reads back as the same double, with a point as the decimal
        // mark whatever the locale.
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, r.ptr - tmp);
    }
    void texto(const QString& v) override {
        sep();
        const char16_t* p = reinterpret_cast<const char16_t*>(v.utf16());
        const qsizetype n = v.size();
        // Written straight into the buffer, room made once: at most three bytes per character
        // (an escape is two; a surrogate, which needs more, leaves this path).
        const qsizetype inicio = m_buf.size();
        m_buf.resize(inicio + n * 3);
        char* o = m_buf.data() + inicio;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t ch = p[i];
            if (ch < 0x80) {
                // Backslash, tab, newline and carriage return have a meaning in the COPY format.
                // Left plain, a tab in a text would start another column and a newline another
                // row.
                switch (ch) {
                case u'\\':
                    *o++ = '\\';
                    *o++ = '\\';
                    break;
                case u'\t':
                    *o++ = '\\';
                    *o++ = 't';
                    break;
                case u'\n':
                    *o++ = '\\';
                    *o++ = 'n';
                    break;
                case u'\r':
                    *o++ = '\\';
                    *o++ = 'r';
                    break;
                case u'\0': break;  // PostgreSQL text cannot hold it
                default: *o++ = char(ch);
                }
            } else if (ch < 0x800) {
                *o++ = char(0xC0 | (ch >> 6));
                *o++ = char(0x80 | (ch & 0x3F));
            } else if (ch >= 0xD800 && ch <= 0xDFFF) {
                // Leaves the loop with i on the surrogate, so what is already written stays and
                // the rest is converted from this character on.
                break;
            } else {
                *o++ = char(0xE0 | (ch >> 12));
                *o++ = char(0x80 | ((ch >> 6) & 0x3F));
                *o++ = char(0x80 | (ch & 0x3F));
            }
        }
        // Cuts the unused room away before anything else is appended; otherwise the later bytes
        // would follow the spare ones.
        m_buf.resize(o - m_buf.constData());
        if (i == n)
            return;
        // i stands on the first surrogate here, so the conversion starts at the beginning of a
        // pair and never splits one.
        for (; i < n; ++i) {
            const char16_t ch = p[i];
            if (ch >= 0x80) {
                // Past the plain ASCII start the rest is converted once and escaped byte by byte
                // (UTF-8 continuation bytes never look like the characters escaped).
                const QByteArray resto = QStringView(v).mid(i).toUtf8();
                for (char b : resto)
                    escapar(b);
                return;
            }
            escapar(char(ch));
        }
    }
    // Digits, hyphens, colons, spaces and points need no escaping in the COPY format.
    void textoAscii(const char* p, int n) override {
        sep();
        m_buf.append(p, n);
    }
    void fimLinha() override {
        m_buf.append('\n');
        // Sent at the row limit or at 8 MiB, whichever comes first, so that wide rows do not swell
        // the buffer without bound.
        if (++noLote >= porLote || m_buf.size() >= (8 << 20))
            flush();
    }
    void flush() override {
        if (noLote == 0)
            return;
        // With 45000 rows ended and 5000 of them in this batch, the first is 40001.
        const qint64 primeira = total - noLote + 1;  // first row of the batch, 1-based
        const int linhasLote = noLote;
        // Cleared before anything can throw, so a failed batch is neither sent again nor reported
        // as forgotten by the destructor.
        noLote = 0;
        QByteArray dados;
        // The rows move to a local buffer, leaving m_buf empty for the next batch even when this
        // one fails.
        dados.swap(m_buf);
        m_buf.reserve(1 << 20);
        conn.antesDeEscrever(sql, QStringLiteral("gravar em lote em %1").arg(tabela));
        PGresult* r = PQexec(m_pg, m_sqlUtf8.constData());
        // The server refused the COPY itself, for instance for an unknown column. No row was sent,
        // hence the 0, which keeps falhar() from working out a row number; falhar() does not
        // return.
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            falhar(r, primeira, 0);
        }
        PQclear(r);
        // PQputCopyData takes its length as an int, so the data goes in pieces of 1 MiB. A piece
        // may end in the middle of a row: the server sees one continuous stream.
        constexpr qsizetype kPedaco = 1 << 20;
        for (qsizetype at = 0; at < dados.size(); at += kPedaco) {
            const int n = int(std::min(kPedaco, dados.size() - at));
            if (PQputCopyData(m_pg, dados.constData() + at, n) != 1)
                break;  // the error comes with the result
        }
        PQputCopyEnd(m_pg, nullptr);
        PGresult* erro = nullptr;
        // Results must be read until null, or the connection still counts as busy and refuses the
        // next command. The first failure is kept for falhar() and the others are freed.
        while (PGresult* res = PQgetResult(m_pg)) {
            if (PQresultStatus(res) != PGRES_COMMAND_OK && !erro)
                erro = res;
            else
                PQclear(res);
        }
        if (erro)
            falhar(erro, primeira, linhasLote);
    }

private:
    // Goes before each value except the first, relying on col not yet having been raised for the
    // current one.
    void sep() {
        if (col)
            m_buf.append('\t');
    }
    // Must escape the same characters as the fast loop in texto(), since one text may go partly
    // through each.
    void escapar(char b) {
        switch (b) {
        case '\\': m_buf.append("\\\\", 2); break;
        case '\t': m_buf.append("\\t", 2); break;
        case '\n': m_buf.append("\\n", 2); break;
        case '\r': m_buf.append("\\r", 2); break;
        case '\0': break;  // PostgreSQL text cannot hold it
        default: m_buf.append(b);
        }
    }
    // Takes over r and frees it. The field pointers lead into r, so they are turned into strings
    // before PQclear().
    [[noreturn]] void falhar(PGresult* r, qint64 primeira, int linhasLote) {
        const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const char* texto = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* contexto = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr;
        const QString codigo = QString::fromLatin1(estado ? estado : "");
        QString msg = QString::fromUtf8(texto ? texto : PQerrorMessage(m_pg)).trimmed();
        qint64 linha = primeira;
        static const QRegularExpression re(QStringLiteral("line (\\d+)"));
        const auto m = re.match(QString::fromUtf8(contexto ? contexto : ""));
        if (m.hasMatch() && linhasLote > 0)
            linha = primeira + m.captured(1).toLongLong() - 1;
        if (r)
            PQclear(r);
        // 23505 is PostgreSQL's SQLSTATE for a unique violation.
        erroLote(tabela, linha, msg, codigo, codigo == QLatin1String("23505"), sql);
    }

    PGconn* m_pg = nullptr;
    QByteArray m_sqlUtf8;
    // Rows in COPY text not yet sent, including the values of a row still being given.
    QByteArray m_buf;
};

}  // namespace

BulkWriter::BulkWriter(Connection& conn, const QString& tabela, const QStringList& colunas, int linhasPorLote) {
    const QString t = identificador(tabela, "tabela");
    QStringList cols;
    for (const QString& c : colunas)
        cols << identificador(c, "coluna");
    if (cols.isEmpty())
        throw nException(QStringLiteral("Gravação em lote em %1 sem colunas.").arg(t));
    // Batches go out one by one; inside a transaction those already written can be undone when a
    // later one fails.
    if (!conn.InTransaction())
        throw nException(QStringLiteral("A gravação em lote em %1 precisa de uma transação aberta.").arg(t));
    // Zero or a negative size asks for the default.
    const int lote = linhasPorLote > 0 ? linhasPorLote : 20000;
    if (conn.isPostgres())
        m = std::make_unique<PgWriter>(conn, t, cols, lote);
    else
        m = std::make_unique<SqliteWriter>(conn, t, cols, lote);
}

BulkWriter::~BulkWriter() {
    // Only warns: sending could fail, and a destructor must not throw. It stays quiet while
    // another exception is unwinding, when the rows are expected to be lost, and on SQLite, where
    // ended rows were already written.
    if (m && (m->noLote > 0 || m->col > 0) && !std::uncaught_exceptions() && m->conn.isPostgres())
        qWarning("Gravação em lote em %s encerrada sem flush(): linhas descartadas.", qPrintable(m->tabela));
}

// The order of the three steps matters here and in the other value methods: check that a column is
// left, write while col still names it, then move on.
BulkWriter& BulkWriter::nulo() {
    m->proximaColuna();
    m->nulo();
    ++m->col;
    return *this;
}
BulkWriter& BulkWriter::inteiro(qint64 v) {
    m->proximaColuna();
    m->inteiro(v);
    ++m->col;
    return *this;
}
BulkWriter& BulkWriter::numero(double v) {
    m->proximaColuna();
    // A throw here leaves col unchanged, so the column still waits for its value.
    conferirNumero(v);
    m->numero(v);
    ++m->col;
    return *this;
}
BulkWriter& BulkWriter::texto(const QString& v) {
    // A null QString is stored as NULL; an empty one that is not null is stored as empty text.
    if (v.isNull())
        return nulo();
    m->proximaColuna();
    m->texto(v);
    ++m->col;
    return *this;
}
BulkWriter& BulkWriter::data(const QDate& v) {
    // An invalid date, which includes a default-built QDate, is stored as NULL.
    if (!v.isValid())
        return nulo();
    m->proximaColuna();
    const qint64 dia = v.toJulianDay();
    // One slot per day number modulo 256, so dates less than 256 days apart never compete.
    // 2024-01-01 is day 2460311 and uses slot 151; 2024-09-13, exactly 256 days later, would
    // replace it.
    Impl::DataEscrita& d = m->datas[size_t(dia) % m->datas.size()];
    if (d.dia != dia) {
        // dia is set after the text: when escreverData() throws for a year out of range, the slot
        // still matches the date it held before.
        d.tamanho = escreverData(d.texto, v);
        d.dia = dia;
    }
    m->textoAscii(d.texto, d.tamanho);
    ++m->col;
    return *this;
}
BulkWriter& BulkWriter::dataHora(const QDateTime& v) {
    if (!v.isValid())
        return nulo();
    m->proximaColuna();
    char buf[32];
    m->textoAscii(buf, escreverDataHora(buf, v));
    ++m->col;
    return *this;
}

// Picks the method by the variant's stored type. Those methods check and raise col themselves, so
// nothing is counted here. Types not listed go as their text.
BulkWriter& BulkWriter::valor(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return nulo();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return inteiro(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return inteiro(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return numero(v.toDouble());
    case QMetaType::QDate: return data(v.toDate());
    case QMetaType::QDateTime: return dataHora(v.toDateTime());
    default: return texto(v.toString());
    }
}

void BulkWriter::fimLinha() {
    // Catches a row that is too short; one too long has already thrown in proximaColuna().
    if (m->col != m->colunas)
        throw nException(QStringLiteral("A linha %1 da gravação em lote em %2 tem %3 valores para %4 colunas.")
                             .arg(m->total + 1)
                             .arg(m->tabela)
                             .arg(m->col)
                             .arg(m->colunas));
    // Both counters change before the writer runs, because the writers name a failing row by total
    // and PgWriter may flush from inside fimLinha().
    m->col = 0;
    ++m->total;
    m->fimLinha();
}

void BulkWriter::flush() {
    // A started row would go to PostgreSQL as an unfinished line at the end of the batch.
    if (m->col != 0)
        throw nException(QStringLiteral("Gravação em lote em %1 com uma linha incompleta.").arg(m->tabela));
    m->flush();
}

// Counts the rows ended, whether or not they have been sent yet.
qint64 BulkWriter::linhas() const { return m->total; }
const QString& BulkWriter::tabela() const { return m->tabela; }

// ---------------------------------------------------------------------------------------------
BlocoDeChaves::BlocoDeChaves(Connection& conn, const QString& gerador, int tamanhoBloco)
    : m_conn(conn), m_gerador(identificador(gerador, "gerador")), m_tamanho(tamanhoBloco > 0 ? tamanhoBloco : 1) {}

// Hands out keys from memory and goes to the database only when the block is used up. Keys still
// unused when the object goes away are not given back, so the numbering may have gaps.
qint64 BlocoDeChaves::proxima() {
    if (m_pos < m_chaves.size())
        return m_chaves[m_pos++];
    m_chaves.clear();
    m_pos = 0;
    if (m_conn.isPostgres()) {
        // Values drawn at once by other sessions may interleave with the block: they are unique, not
        // necessarily consecutive.
        const auto ds = m_conn.ExecutarSQL(QStringLiteral("SELECT nextval(:pGen) FROM generate_series(1, CAST(:pN AS INTEGER))"),
                                           {{QStringLiteral("pGen"), m_gerador.toLower()}, {QStringLiteral("pN"), m_tamanho}});
        for (const auto& row : ds->rows())
            m_chaves.push_back(row.at(0).toLongLong());
        // Sorted so that the keys of a block are handed out in rising order, whatever order the
        // rows came in.
        std::sort(m_chaves.begin(), m_chaves.end());
    } else {
        // One update of the generator row: the block is consecutive.
        const qint64 ultimo = m_conn.PegarProximaSequence(m_gerador, m_tamanho);
        for (qint64 v = ultimo - m_tamanho + 1; v <= ultimo; ++v)
            m_chaves.push_back(v);
    }
    // Guards the read below, which takes an element without a further check.
    if (m_chaves.empty())
        throw nException(QStringLiteral("Gerador não encontrado no banco de dados: %1").arg(m_gerador));
    return m_chaves[m_pos++];
}

// ---------------------------------------------------------------------------------------------
namespace {

// Used where the list goes as separate placeholders: 2500 keys make three commands, of 1000, 1000
// and 500.
constexpr int kChavesPorComando = 1000;

// Writes a PostgreSQL array literal such as {10,20,30}, so the whole list travels as one bound
// value.
QString arrayPg(const QList<qint64>& chaves) {
    QString s;
    s.reserve(chaves.size() * 8 + 2);
    s += u'{';
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        if (i)
            s += u',';
        s += QString::number(chaves[i]);
    }
    s += u'}';
    return s;
}

QString arrayPg(const QStringList& chaves) {
    QString s = QStringLiteral("{");
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        if (i)
            s += u',';
        // Each element is quoted, so commas, braces and the word NULL inside a key are plain text.
        // Backslashes are doubled first; done second, that step would also double those added
        // before the quotes. The key a"b becomes "a\"b".
        QString e = chaves[i];
        e.replace(u'\\', QStringLiteral("\\\\"));
        e.replace(u'"', QStringLiteral("\\\""));
        s += u'"' + e + u'"';
    }
    s += u'}';
    return s;
}

// Runs `antes` + key test + `depois` over the keys; `chave(i)` gives key i as a bound value.
template <class Chaves>
int porChaves(Connection& conn, const QString& antes, const QString& coluna, const Chaves& chaves, const QString& condicao,
              const SqlParams& params, const char* tipoArray) {
    // The command gets named placeholders of its own here, which a purely positional list could
    // not be matched with.
    if (params.isPositional())
        throw nException(QStringLiteral("Os comandos por lista de chaves tomam parâmetros por nome."));
    const QString col = identificador(coluna, "coluna");
    // An empty list touches no row and sends no command, though the column name has been checked
    // by then.
    if (chaves.isEmpty())
        return 0;
    // The parentheses keep an OR inside the condition from undoing the key test: without them, K
    // IN (1) AND A = 1 OR B = 2 would reach rows outside the list.
    const QString resto = condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condicao);
    if (conn.isPostgres()) {
        // Works on a copy because the caller's parameters are const. The command text is the same
        // for any number of keys.
        SqlParams p = params;
        p.set(QStringLiteral("pRukChaves"), arrayPg(chaves));
        return conn.ExecutarSQLDireto(
            QStringLiteral("%1 WHERE %2 = ANY(CAST(:pRukChaves AS %3[]))%4").arg(antes, col, QLatin1String(tipoArray), resto), p);
    }
    int afetadas = 0;
    for (qsizetype ini = 0; ini < chaves.size(); ini += kChavesPorComando) {
        const qsizetype n = std::min<qsizetype>(kChavesPorComando, chaves.size() - ini);
        QString marcas;
        marcas.reserve(n * 10);
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                marcas += u',';
            // Numbered from 0 again in each command, so full commands share the same text.
            marcas += QStringLiteral(":pRukK%1").arg(i);
        }
        const QString sql = QStringLiteral("%1 WHERE %2 IN (%3)%4").arg(antes, col, marcas, resto);
        // By position, so that a thousand keys are not looked up by name one by one.
        const ParsedSql parsed = parseNamedPlaceholders(sql);
        QVariantList valores;
        valores.reserve(parsed.distinctNames.size());
        for (const QString& nome : parsed.distinctNames) {
            // The parsed names are matched in upper case. In the second command, where ini is
            // 1000, PRUKK7 stands for key 1007. A parameter of the condition must therefore not
            // start with pRukK.
            if (nome.startsWith(QLatin1String("PRUKK"))) {
                valores.append(QVariant(chaves[ini + nome.mid(5).toInt()]));
            } else {
                // A name the caller gave no value for throws, instead of being bound as null.
                bool achou = false;
                valores.append(params.valueFor(nome, 0, &achou));
                if (!achou)
                    throw nException(QStringLiteral("Parâmetro sem valor no comando SQL: :%1").arg(nome));
            }
        }
        // No transaction is opened here: when a later command fails, undoing the earlier ones is
        // up to the caller's transaction.
        afetadas += conn.ExecutarSQLDireto(sql, SqlParams::positional(valores));
    }
    return afetadas;
}

QString deleteDe(const QString& tabela) { return QStringLiteral("DELETE FROM ") + identificador(tabela, "tabela"); }
// The assignments enter the SQL as written, so the values in them belong in named parameters. An
// empty text is refused before any command is built.
QString updateDe(const QString& tabela, const QString& atribuicoes) {
    if (atribuicoes.trimmed().isEmpty())
        throw nException(QStringLiteral("Atualização por lista de chaves sem atribuições."));
    return QStringLiteral("UPDATE %1 SET %2").arg(identificador(tabela, "tabela"), atribuicoes);
}

}  // namespace

// Gives the number of rows deleted. The condition narrows the list further, and its values come
// through params.
int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QList<qint64>& chaves, const QString& condicao,
                     const SqlParams& params) {
    return porChaves(conn, deleteDe(tabela), coluna, chaves, condicao, params, "BIGINT");
}

int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QList<qint64>& chaves) {
    return porChaves(conn, deleteDe(tabela), coluna, chaves, {}, {}, "BIGINT");
}

int ExcluirPorChaves(Connection& conn, const QString& tabela, const QString& coluna, const QStringList& chaves) {
    // The keys are compared as TEXT on PostgreSQL, which has no equality between integer and text;
    // an integer column needs the qint64 overload.
    return porChaves(conn, deleteDe(tabela), coluna, chaves, {}, {}, "TEXT");
}

int AtualizarPorChaves(Connection& conn, const QString& tabela, const QString& atribuicoes, const QString& coluna, const QList<qint64>& chaves,
                       const QString& condicao, const SqlParams& params) {
    return porChaves(conn, updateDe(tabela, atribuicoes), coluna, chaves, condicao, params, "BIGINT");
}

int AtualizarPorChaves(Connection& conn, const QString& tabela, const QString& atribuicoes, const QString& coluna, const QStringList& chaves,
                       const QString& condicao, const SqlParams& params) {
    return porChaves(conn, updateDe(tabela, atribuicoes), coluna, chaves, condicao, params, "TEXT");
}

// ANALYZE renews the figures PostgreSQL plans queries with. On the other database only the name is
// checked.
void AtualizarEstatisticas(Connection& conn, const QString& tabela) {
    const QString nome = identificador(tabela, "tabela");
    if (conn.isPostgres())
        conn.ExecutarSQLDireto(QStringLiteral("ANALYZE ") + nome);
}

// ---------------------------------------------------------------------------------------------
struct AtualizacaoEmLote::Impl {
    // tipo tells which member counts; the others may hold leftovers of earlier rows. Dates are
    // stored as Texto.
    struct Valor {
        enum Tipo : char { Nulo, Inteiro, Numero, Texto } tipo = Nulo;
        qint64 i = 0;
        double d = 0;
        QByteArray s;  // UTF-8
    };
    Impl(Connection& c, QString t, QStringList k, QStringList cols, int lote)
        : conn(c), tabela(std::move(t)), chaves(std::move(k)), colunas(std::move(cols)), porLote(lote),
          valores(size_t(colunas.size())) {
        chave.reserve(size_t(chaves.size()));
    }
    virtual ~Impl() = default;
    // The current row is complete and changes something.
    virtual void linha() = 0;
    virtual void flush() = 0;

    // Gives the slot to fill and marks the column as given in this row, so it is to be called only
    // for a value that will really be set.
    Valor& coluna(int i) {
        if (i < 0 || i >= int(colunas.size()))
            throw nException(QStringLiteral("Coluna %1 fora da atualização em lote em %2.").arg(i).arg(tabela));
        // The 1 is widened before the shift, which would overflow an int from column 31 on. Giving
        // columns 0 and 3 makes the mask 1 + 8 = 9.
        mascara |= quint64(1) << i;
        return valores[size_t(i)];
    }

    Connection& conn;
    QString tabela;
    QStringList chaves, colunas;
    int porLote;
    std::vector<qint64> chave;
    // Not cleared between rows: a slot is current only while its bit is set in mascara.
    std::vector<Valor> valores;
    quint64 mascara = 0;  // the columns the current row gives
    int noLote = 0;
    qint64 total = 0;
};

namespace {

class SqliteAtualizacao final : public AtualizacaoEmLote::Impl {
public:
    using Impl::Impl;
    ~SqliteAtualizacao() override {
        for (auto& [mascara, st] : m_stmts)
            sqlite3_finalize(st.first);
    }

    void linha() override {
        // One prepared statement for each set of columns: rows that give the same columns share
        // it, and a new combination is prepared when first met.
        auto it = m_stmts.find(mascara);
        if (it == m_stmts.end())
            it = m_stmts.emplace(mascara, preparar()).first;
        sqlite3_stmt* st = it->second.first;
        if (noLote == 0)
            conn.antesDeEscrever(it->second.second, QStringLiteral("atualizar em lote em %1").arg(tabela));
        // Counts bind positions, which differ from column numbers once a column is left out. The
        // order must stay that of preparar(): the given columns by rising index, then the keys.
        int p = 0;
        for (int i = 0; i < int(colunas.size()); ++i) {
            if (!(mascara & (quint64(1) << i)))
                continue;
            const Valor& v = valores[size_t(i)];
            ++p;
            switch (v.tipo) {
            case Valor::Nulo: sqlite3_bind_null(st, p); break;
            case Valor::Inteiro: sqlite3_bind_int64(st, p, v.i); break;
            case Valor::Numero: sqlite3_bind_double(st, p, v.d); break;
            // Bound without a copy; the text stays in valores until the step below has run.
            case Valor::Texto: sqlite3_bind_text(st, p, v.s.constData(), int(v.s.size()), SQLITE_STATIC); break;
            }
        }
        for (qint64 k : chave)
            sqlite3_bind_int64(st, ++p, k);
        // An UPDATE that finds no row with the key also ends in SQLITE_DONE, so an unknown key
        // raises no error.
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            const int ext = sqlite3_extended_errcode(m_db);
            const QString texto = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(st);
            erroLote(tabela, total, texto, QString::number(ext), ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE,
                     it->second.second);
        }
        sqlite3_reset(st);
        if (++noLote >= porLote)
            noLote = 0;
    }
    void flush() override { noLote = 0; }

private:
    // Builds the statement for the current mask. With columns A, B and C, mask 5 and key K it
    // reads: UPDATE T SET A = ?1, C = ?2 WHERE K = ?3.
    std::pair<sqlite3_stmt*, QString> preparar() {
        // The native handle is fetched when the first statement is prepared, since this class uses
        // the inherited constructor.
        if (!m_db)
            m_db = handle<sqlite3*>(conn, "sqlite3*");
        QStringList sets, onde;
        int p = 0;
        for (int i = 0; i < int(colunas.size()); ++i)
            if (mascara & (quint64(1) << i))
                sets << QStringLiteral("%1 = ?%2").arg(colunas[i]).arg(++p);
        for (const QString& k : chaves)
            onde << QStringLiteral("%1 = ?%2").arg(k).arg(++p);
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, sets.join(QStringLiteral(", ")), onde.join(QStringLiteral(" AND ")));
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            erroLote(tabela, 0, QString::fromUtf8(sqlite3_errmsg(m_db)), QString::number(sqlite3_extended_errcode(m_db)), false, sql);
        return {st, sql};
    }

    sqlite3* m_db = nullptr;
    std::map<quint64, std::pair<sqlite3_stmt*, QString>> m_stmts;
};

class PgAtualizacao final : public AtualizacaoEmLote::Impl {
public:
    PgAtualizacao(Connection& c, const QString& t, const QStringList& k, const QStringList& cols, int lote) : Impl(c, t, k, cols, lote) {
        // The counter gives each object a table of its own, so two updates of the same table in
        // one session do not mix their rows.
        static int numero = 0;
        m_temp = QStringLiteral("RUK_ATUALIZA_%1_%2").arg(tabela).arg(++numero).toLower();
    }

    void linha() override {
        // True for the first row and again after each flush(), which lets the writer go; the
        // temporary table is checked anew each time.
        if (!m_escritor) {
            prepararTemporaria();
            QStringList todas = chaves;
            todas << colunas << QStringLiteral("RUKMASCARA");
            // noLote decides here when a batch ends, so the writer gets no row limit worth the
            // name. It may still send part of the rows at its size limit; they land in the same
            // temporary table.
            m_escritor = std::make_unique<BulkWriter>(conn, m_temp, todas, std::numeric_limits<int>::max());
        }
        for (qint64 k : chave)
            m_escritor->inteiro(k);
        for (int i = 0; i < int(colunas.size()); ++i) {
            const Valor& v = valores[size_t(i)];
            // A column not given also goes as null, because each row of the COPY needs a value for
            // every column. The mask sent last tells it from a null that was really given.
            if (!(mascara & (quint64(1) << i)) || v.tipo == Valor::Nulo) {
                m_escritor->nulo();
                continue;
            }
            switch (v.tipo) {
            case Valor::Inteiro: m_escritor->inteiro(v.i); break;
            case Valor::Numero: m_escritor->numero(v.d); break;
            default: m_escritor->texto(QString::fromUtf8(v.s)); break;
            }
        }
        // At most 63 columns are accepted, so the top bit is never set and the signed value is
        // never negative.
        m_escritor->inteiro(qint64(mascara));
        m_escritor->fimLinha();
        if (++noLote >= porLote)
            flush();
    }

    void flush() override {
        if (noLote == 0 || !m_escritor)
            return;
        noLote = 0;
        m_escritor->flush();
        // The next row makes a new writer and so looks for the temporary table again, which a
        // commit or rollback in between would have removed.
        m_escritor.reset();
        // The batch's own figures, so that the join probes the table's key rather than scanning it.
        conn.ExecutarSQLDireto(QStringLiteral("ANALYZE ") + m_temp);
        QStringList sets, onde;
        // One UPDATE serves rows with different columns given: the third column tests bit 4 and
        // takes the new value if it is set, else keeps the table's own.
        for (int i = 0; i < int(colunas.size()); ++i)
            sets << QStringLiteral("%1 = CASE WHEN (U.RUKMASCARA & %2) <> 0 THEN U.%1 ELSE T.%1 END").arg(colunas[i]).arg(qint64(1) << i);
        // The keys also as arrays of the batch's own values: the table is probed by its key, never
        // scanned whole for a hash join, whatever the two tables' sizes.
        for (const QString& k : chaves)
            onde << QStringLiteral("T.%1 = U.%1").arg(k);
        for (const QString& k : chaves)
            onde << QStringLiteral("T.%1 = ANY(ARRAY(SELECT DISTINCT %1 FROM %2))").arg(k, m_temp);
        // Within a batch a key should come once: when two rows of U match one row of T, PostgreSQL
        // applies just one of them and does not say which.
        conn.ExecutarSQLDireto(QStringLiteral("UPDATE %1 AS T SET %2 FROM %3 AS U WHERE %4")
                                   .arg(tabela, sets.join(QStringLiteral(", ")), m_temp, onde.join(QStringLiteral(" AND "))));
        // Emptied, not dropped, so the next batch in this transaction can use it again.
        conn.ExecutarSQLDireto(QStringLiteral("TRUNCATE ") + m_temp);
    }

private:
    // Made once per transaction (it goes at the commit) and again when a rollback took it.
    void prepararTemporaria() {
        // to_regclass gives null for a missing table, where a direct query would fail and leave
        // the transaction aborted. The pg_temp prefix limits the search to the session's own
        // temporary tables.
        const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT to_regclass(:pNome) IS NOT NULL"),
                                         {{QStringLiteral("pNome"), QStringLiteral("pg_temp.") + m_temp}});
        if (!ds->rows().isEmpty() && ds->rows().first().value(0).toBool())
            return;
        QStringList todas = chaves;
        todas << colunas;
        // Copies the column types from the target without any rows, so the loaded values already
        // have the types the UPDATE compares and assigns.
        conn.ExecutarSQLDireto(QStringLiteral("CREATE TEMPORARY TABLE %1 ON COMMIT DROP AS SELECT %2, CAST(0 AS BIGINT) AS RUKMASCARA FROM %3 "
                                              "WITH NO DATA")
                                   .arg(m_temp, todas.join(QStringLiteral(", ")), tabela));
    }

    QString m_temp;
    std::unique_ptr<BulkWriter> m_escritor;
};

}  // namespace

AtualizacaoEmLote::AtualizacaoEmLote(Connection& conn, const QString& tabela, const QStringList& chaves, const QStringList& colunas,
                                     int linhasPorLote) {
    const QString t = identificador(tabela, "tabela");
    QStringList ks, cols;
    for (const QString& c : chaves)
        ks << identificador(c, "coluna");
    for (const QString& c : colunas)
        cols << identificador(c, "coluna");
    // 63 is the number of columns whose bits fit a signed 64-bit integer without its sign; the
    // mask is sent as BIGINT.
    if (ks.isEmpty() || cols.isEmpty() || cols.size() > 63)
        throw nException(QStringLiteral("Atualização em lote em %1 sem chave ou com colunas de menos ou de mais.").arg(t));
    // Without a transaction, ON COMMIT DROP would remove the temporary table as soon as the
    // statement creating it had ended.
    if (!conn.InTransaction())
        throw nException(QStringLiteral("A atualização em lote em %1 precisa de uma transação aberta.").arg(t));
    const int lote = linhasPorLote > 0 ? linhasPorLote : 20000;
    if (conn.isPostgres())
        m = std::make_unique<PgAtualizacao>(conn, t, ks, cols, lote);
    else
        m = std::make_unique<SqliteAtualizacao>(conn, t, ks, cols, lote);
}

// Sends nothing: rows waiting on PostgreSQL need a flush() before this. It is defined here because
// Impl is complete only in this unit.
AtualizacaoEmLote::~AtualizacaoEmLote() = default;

// Keys are matched by position, so they must be given in the order of the constructor's list.
AtualizacaoEmLote& AtualizacaoEmLote::chave(qint64 v) {
    if (m->chave.size() >= size_t(m->chaves.size()))
        throw nException(QStringLiteral("Chaves demais na linha %1 da atualização em lote em %2.").arg(m->total + 1).arg(m->tabela));
    m->chave.push_back(v);
    return *this;
}
// Sets the column to NULL in the database, unlike a column not mentioned, which keeps its value.
AtualizacaoEmLote& AtualizacaoEmLote::nulo(int coluna) {
    m->coluna(coluna).tipo = Impl::Valor::Nulo;
    return *this;
}
AtualizacaoEmLote& AtualizacaoEmLote::inteiro(int coluna, qint64 v) {
    Impl::Valor& c = m->coluna(coluna);
    c.tipo = Impl::Valor::Inteiro;
    c.i = v;
    return *this;
}
AtualizacaoEmLote& AtualizacaoEmLote::numero(int coluna, double v) {
    // Checked before coluna() marks the column, so a refused number leaves the row's mask as it
    // was.
    conferirNumero(v);
    Impl::Valor& c = m->coluna(coluna);
    c.tipo = Impl::Valor::Numero;
    c.d = v;
    return *this;
}
AtualizacaoEmLote& AtualizacaoEmLote::texto(int coluna, const QString& v) {
    if (v.isNull())
        return nulo(coluna);
    Impl::Valor& c = m->coluna(coluna);
    c.tipo = Impl::Valor::Texto;
    c.s = v.toUtf8();
    return *this;
}
AtualizacaoEmLote& AtualizacaoEmLote::data(int coluna, const QDate& v) {
    if (!v.isValid())
        return nulo(coluna);
    char buf[16];
    // The text is built before coluna() is called, so a year out of range throws without marking
    // the column.
    const int n = escreverData(buf, v);
    Impl::Valor& c = m->coluna(coluna);
    c.tipo = Impl::Valor::Texto;
    c.s = QByteArray(buf, n);
    return *this;
}
AtualizacaoEmLote& AtualizacaoEmLote::dataHora(int coluna, const QDateTime& v) {
    if (!v.isValid())
        return nulo(coluna);
    char buf[32];
    const int n = escreverDataHora(buf, v);
    Impl::Valor& c = m->coluna(coluna);
    c.tipo = Impl::Valor::Texto;
    c.s = QByteArray(buf, n);
    return *this;
}

void AtualizacaoEmLote::fimLinha() {
    if (m->chave.size() != size_t(m->chaves.size()))
        throw nException(QStringLiteral("A linha %1 da atualização em lote em %2 tem %3 chaves para %4.")
                             .arg(m->total + 1)
                             .arg(m->tabela)
                             .arg(m->chave.size())
                             .arg(m->chaves.size()));
    // A row with keys but no columns has nothing to set: it is neither written nor counted, and an
    // UPDATE with an empty SET is never built. Row numbers in messages therefore count only rows
    // that change something.
    if (m->mascara != 0) {
        ++m->total;
        m->linha();
    }
    // Cleared only after linha() has read both. The old values stay in their slots, hidden by the
    // empty mask.
    m->chave.clear();
    m->mascara = 0;
}

void AtualizacaoEmLote::flush() { m->flush(); }

// Rows accepted so far, not rows changed in the table: waiting rows and keys that match nothing
// are included.
qint64 AtualizacaoEmLote::linhas() const { return m->total; }
