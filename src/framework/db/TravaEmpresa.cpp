/*
 * Gives writers their turn on the database and bounds how long they wait for it. A
 * GravacaoDaEmpresa scope declares its company in the connection's state; aposIniciar then locks
 * the declared companies when a transaction begins, and travar locks at once when one is already
 * open. On PostgreSQL the turn is polled with a try-lock, on SQLite with BEGIN IMMEDIATE, and both
 * loops share Espera for the notice, the cancel test and the time limit. encerrar has to run when
 * the transaction ends, because the list of locked companies describes that transaction alone.
 */
#include "db/TravaEmpresa.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Sessao.h"
#include "db/Connection.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Advisory lock keys: (system, company) for the writers, (conversion, schema) for the conversion.
constexpr int kClasseEmpresa = 0x52554B;  // "RUK"
constexpr int kClasseConversao = 0x52554B + 1;
constexpr int kIntervaloMs = 20;

// A negative value means that nothing was set and the default applies.
QAtomicInt g_esperaMs(-1);

int esperaPadrao() {
    bool ok = false;
    // The variable is in seconds, so 5 gives 5000 ms; unset, unreadable or negative text gives
    // 60000 ms.
    const int s = qEnvironmentVariableIntValue("RUK_ESPERA_GRAVACAO", &ok);
    return ok && s >= 0 ? s * 1000 : 60000;
}

// Whole seconds print without decimals and others with one and a comma: 60000 gives "60", 1500
// gives "1,5".
QString segundos(int ms) { return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1).replace(u'.', u','); }

sqlite3* handleSqlite(const Connection& conn) {
    const QVariant h = conn.nativeHandle();
    // The type name is checked before the cast, because constData() is an untyped pointer that is
    // read as a sqlite3*.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw nException(QStringLiteral("Conexão SQLite sem o identificador da biblioteca."));
    return *static_cast<sqlite3* const*>(h.constData());
}

// The wait of one writer: says once that it waits, keeps the screen alive, gives up on time.
class Espera {
public:
    // The limit is read once and the clock starts here, so a later setEsperaMs does not change a
    // wait already running.
    explicit Espera(int empresa) : m_empresa(empresa), m_limite(TravaEmpresa::esperaMs()) { m_tempo.start(); }
    // False when the time is up.
    bool continuar() {
        if (m_tempo.elapsed() >= m_limite)
            return false;
        Progress& p = Sessao::atual().progress();
        if (!m_avisou) {
            p.setTexto(TravaEmpresa::textoAguardando(m_empresa));
            m_avisou = true;
        }
        p.avancar(0);
        // Tested on every round, so a cancel is noticed after about one 20 ms interval.
        if (p.cancelado())
            Abort();
        QThread::msleep(kIntervaloMs);
        return true;
    }
    [[noreturn]] void desistir() const {
        throw EDatabaseError(TravaEmpresa::erroEspera(m_empresa), QStringLiteral("55P03"), EDatabaseError::Outro);
    }

private:
    int m_empresa;
    int m_limite;
    QElapsedTimer m_tempo;
    bool m_avisou = false;
};

}  // namespace

int TravaEmpresa::esperaMs() {
    const int v = g_esperaMs.loadRelaxed();
    if (v >= 0)
        return v;
    // The environment is read on the first call that needs it and kept for the life of the
    // process.
    static const int padrao = esperaPadrao();
    return padrao;
}

void TravaEmpresa::setEsperaMs(int ms) { g_esperaMs.storeRelaxed(ms < 0 ? -1 : ms); }

QString TravaEmpresa::textoAguardando(int empresa) {
    if (empresa <= 0)
        return QStringLiteral("Aguardando outro processo que grava no banco de dados…");
    return QStringLiteral("Aguardando outro processo da empresa %1…").arg(empresa);
}

QString TravaEmpresa::erroEspera(int empresa) {
    const QString onde = empresa <= 0 ? QStringLiteral("no banco de dados") : QStringLiteral("na empresa %1").arg(empresa);
    return QStringLiteral("Outro processo está gravando %1 e a espera de %2 s terminou; nada foi gravado. Tente novamente.")
        .arg(onde, segundos(esperaMs()));
}

void TravaEmpresa::iniciar(Connection& conn) {
    if (conn.isPostgres()) {
        conn.execRaw(QStringLiteral("BEGIN"));
        return;
    }
    // The library's own busy wait would stay silent; here the wait shows and can be cancelled.
    sqlite3* db = handleSqlite(conn);
    // With a zero timeout sqlite3_exec returns at once when the database is busy, which leaves the
    // waiting to the loop below.
    sqlite3_busy_timeout(db, 0);
    struct Restaura {
        sqlite3* db;
        // Runs on success, timeout, cancel and error alike, so the statements that follow get the
        // library's wait back.
        ~Restaura() { sqlite3_busy_timeout(db, TravaEmpresa::esperaMs()); }
    } restaura{db};
    Espera espera(0);  // SQLite has one writer for all companies: the wait is for the database
    for (;;) {
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        // Extended result codes carry the primary code in their low byte: 517 & 0xff is 5,
        // SQLITE_BUSY. Errors other than busy or locked end the loop, since waiting would not cure
        // them.
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            throw EDatabaseError(QStringLiteral("Erro no banco de dados ao iniciar a transação: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))),
                                 QString::number(rc), EDatabaseError::Outro);
        if (!espera.continuar())
            espera.desistir();
    }
}

void TravaEmpresa::aposIniciar(Connection& conn) {
    if (!conn.isPostgres() || conn.m_trava.empresas.empty())
        return;
    // Always in the same order, so two writers of the same two companies cannot wait for each other.
    std::vector<int> empresas = conn.m_trava.empresas;
    std::sort(empresas.begin(), empresas.end());
    for (int e : empresas)
        travar(conn, e);
}

// The server frees transaction-level locks by itself; a list left over would make travar skip the
// lock in the next transaction.
void TravaEmpresa::encerrar(Connection& conn) { conn.m_trava.travadas.clear(); }

void TravaEmpresa::travar(Connection& conn, int empresa) {
    // Without an open write transaction there is nothing to lock yet: the company stays declared
    // and aposIniciar takes it later. InTransaction is tested before front() is read.
    if (empresa <= 0 || !conn.isPostgres() || !conn.InTransaction() || conn.m_frames.front().readOnly)
        return;
    auto& travadas = conn.m_trava.travadas;
    if (std::find(travadas.begin(), travadas.end(), empresa) != travadas.end())
        return;
    // Advisory locks are per database: installations in other schemas of it keep their own keys.
    const QString esquema = conn.url().schema.toLower();
    // The mask clears the sign bit, so the hash fits a non-negative 32-bit INTEGER. A connection
    // without a schema uses the fixed class.
    const int classe = esquema.isEmpty() ? kClasseEmpresa : int(qHash(QStringLiteral("RUK:") + esquema) & 0x7fffffff);
    const SqlParams p{{QStringLiteral("pClasse"), classe}, {QStringLiteral("pEmpresa"), empresa}};
    const QString sql = QStringLiteral("SELECT pg_try_advisory_xact_lock(CAST(:pClasse AS INTEGER), CAST(:pEmpresa AS INTEGER))");
    Espera espera(empresa);
    // The try-lock answers immediately instead of blocking in the server, so progress and cancel
    // keep working between attempts.
    while (!conn.ExecutarSQL(sql, p)->ValueAt(0, 0).toBool())
        if (!espera.continuar())
            espera.desistir();
    // Recorded only once the lock is held; a timeout or cancel leaves the list unchanged.
    travadas.push_back(empresa);
}

void TravaEmpresa::travarConversao(Connection& conn) {
    if (!conn.isPostgres())
        return;  // BEGIN IMMEDIATE already made the conversion the only writer
    const int chave = int(qHash(conn.url().schema.toLower()) & 0x7fffffff);
    conn.ExecutarSQL(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:pClasse AS INTEGER), CAST(:pChave AS INTEGER))"),
                     {{QStringLiteral("pClasse"), kClasseConversao}, {QStringLiteral("pChave"), chave}});
}

// ---------------------------------------------------------------------------------------------
GravacaoDaEmpresa::GravacaoDaEmpresa(Connection& conn, int empresa) {
    if (empresa <= 0)
        return;
    // Declared before locking, so that a transaction begun later in the scope finds the company
    // too.
    conn.m_trava.empresas.push_back(empresa);
    m_conn = &conn;
    try {
        TravaEmpresa::travar(conn, empresa);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the declaration is withdrawn here.
        conn.m_trava.empresas.pop_back();
        throw;
    }
}

GravacaoDaEmpresa::~GravacaoDaEmpresa() {
    // Removes the innermost entry, so scopes on one connection must end in the reverse order of
    // their creation. The lock itself stays until the transaction ends.
    if (m_conn)
        m_conn->m_trava.empresas.pop_back();
}
