/*
 * Gives each test its own converted database and removes it afterwards. SetUp builds a connection
 * URL, opens it and converts the schema returned by the virtual esquema(); the query helpers then
 * use that one connection until TearDown closes it.
 */
#include "support/DbFixture.h"

#include "db/SQLDataSet.h"

#include <QRandomGenerator>
#include <QUrl>

namespace testdb {

bool usandoPostgres() { return !qEnvironmentVariable("RUK_TEST_PG").isEmpty(); }
QString nomeBanco() { return usandoPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

}  // namespace testdb

void DbTest::SetUp() {
    const QString pg = qEnvironmentVariable("RUK_TEST_PG");
    if (pg.isEmpty()) {
        ASSERT_TRUE(m_dir.isValid());
        m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("ruk.db"));
    } else {
        // The random number becomes 16 zero-padded hex digits, so 255 would give
        // t_00000000000000ff and tests running together do not share a schema.
        m_schemaPg = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
        auto admin = Connection::open(pg);
        admin->ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA ") + m_schemaPg);
        m_url = pg + (pg.contains(u'?') ? QStringLiteral("&schema=") : QStringLiteral("?schema=")) + m_schemaPg;
    }
    m_conn = Connection::open(m_url);
    Conversao::converter(*m_conn, esquema());
}

void DbTest::TearDown() {
    // Closed before the drop, since locks held by an open session would make DROP SCHEMA wait.
    m_conn.reset();
    if (!m_schemaPg.isEmpty()) {
        auto admin = Connection::open(qEnvironmentVariable("RUK_TEST_PG"));
        admin->ExecutarSQLDireto(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schemaPg));
    }
}

int DbTest::contar(const QString& tabela, const QString& condicao) {
    return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), condicao).toInt();
}

qint64 DbTest::primeiro(const QString& sql, const SqlParams& params) {
    auto ds = db().ExecutarSQL(sql, params);
    // A null first column also gives 0, just as no row does.
    return ds->Eof() ? 0 : ds->Value(0).toLongLong();
}
