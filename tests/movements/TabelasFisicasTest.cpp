// The charge and posting tables at their physical cost: a database made with their first declarations
// is upgraded in place on SQLite, and every index they keep is the plan of the query it serves.
#include "core/Exceptions.h"
#include "db/SqlParams.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

#include <QTemporaryDir>
#include <algorithm>

namespace {

// The tables as the conversion created them before they were keyed by their rowid.
const char* const kDdlAntiga[] = {
    "CREATE TABLE LCTOCTB (CODIGOEMPRESA SMALLINT NOT NULL, CHAVELCTOCTB BIGINT NOT NULL, CODIGOESTAB INTEGER NOT NULL, TRANSCTB BIGINT, "
    "DATALCTOCTB DATE NOT NULL, CONTACTBDEB INTEGER, CONTACTBCRED INTEGER, CODIGOHISTCTB INTEGER, COMPLHIST VARCHAR(500), "
    "VALORLCTOCTB NUMERIC(15,2) NOT NULL, TIPOLANCAMENTO CHAR(2) DEFAULT 'LN' NOT NULL, CHAVEORIGEM VARCHAR(22), CODIGOORIGEM VARCHAR(2), "
    "CODIGOUSUARIO INTEGER, DATAHORAUSUARIO TIMESTAMP, PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB))",
    "CREATE INDEX IDX_LCTOCTB_ORIGEM ON LCTOCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOCTB, CHAVEORIGEM)",
    "CREATE TABLE LCTOGER (CODIGOEMPRESA SMALLINT NOT NULL, CHAVELCTOCTB BIGINT NOT NULL, SEQ INTEGER NOT NULL, NATURLCTOCTB SMALLINT NOT NULL, "
    "CODIGOCENTROCUSTO INTEGER NOT NULL, VALORLCTOGER NUMERIC(15,2) NOT NULL, PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB, SEQ), "
    "FOREIGN KEY (CODIGOEMPRESA, CHAVELCTOCTB) REFERENCES LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) ON DELETE CASCADE)",
    "CREATE TABLE RUKTABELACTBLCTOCTB (CODIGOEMPRESA SMALLINT NOT NULL, CHAVELCTOCTB BIGINT NOT NULL, CONTACTB BIGINT NOT NULL, "
    "SEQ SMALLINT NOT NULL, PERIODO DATE NOT NULL, CODIGOBEM BIGINT, VALOR DOUBLE, PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB))",
    "CREATE INDEX IX_RUKTABELACTBLCTOCTB_PERIODO ON RUKTABELACTBLCTOCTB (CODIGOEMPRESA, PERIODO)",
    "CREATE TABLE RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL BIGINT NOT NULL, CODIGOBEM BIGINT NOT NULL, CODIGOEMPRESA SMALLINT NOT NULL, "
    "CODIGOESTAB SMALLINT NOT NULL, CONTACTB BIGINT NOT NULL, CODIGOCENTROCUSTO BIGINT, CODIGOLOCALFISICO BIGINT, DATAINICIAL DATE NOT NULL, "
    "DATAFINAL DATE NOT NULL, VALOR DOUBLE DEFAULT 0 NOT NULL, TIPOENCARGO SMALLINT NOT NULL, TIPODEPRECIACAO SMALLINT NOT NULL, "
    "TIPOCONFIGURACAO SMALLINT DEFAULT 1 NOT NULL, PRIMARY KEY (CODIGOENCCONTACONTABIL))",
    "CREATE INDEX IX_RUKENCCONTACONTABIL_BEM ON RUKENCCONTACONTABIL (CODIGOBEM, DATAINICIAL)",
    "CREATE INDEX IX_RUKENCCONTACONTABIL_PERIODO ON RUKENCCONTACONTABIL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL)",
    "CREATE INDEX IX_RUKENCCONTACONTABIL_TIPO ON RUKENCCONTACONTABIL (CODIGOEMPRESA, TIPOENCARGO)",
};

// Snapshots are limited to the tables the old declarations create, which are the ones holding rows
// before and after the conversion.
const QStringList kTabelas{QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER"), QStringLiteral("RUKENCCONTACONTABIL"),
                           QStringLiteral("RUKTABELACTBLCTOCTB")};

// Stands on the plain GoogleTest class with a database file of its own, because the schema has to
// be the old one when the conversion starts.
class UpgradeTabelasFisicas : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so m_conn is never used while it
        // is still null.
        if (testdb::usandoPostgres())
            GTEST_SKIP() << "only SQLite rebuilds tables; PostgreSQL keeps its BIGINT keys";
        ASSERT_TRUE(m_dir.isValid());
        m_conn = Connection::open(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("antigo.db")));
        // The order of the statements matters: LCTOCTB is created before LCTOGER, which refers to
        // it, and each index comes after its table.
        for (const char* ddl : kDdlAntiga)
            m_conn->ExecutarSQLDireto(QString::fromLatin1(ddl));
        // Entries of two companies with their shares and links; monthly charges and an opening balance.
        for (const auto& [empresa, chave] : {std::pair{1, 501}, {1, 502}, {2, 503}}) {
            // The entry numbers differ across companies because the converted table is keyed by
            // the number alone. The old key was company and number together, which would have let
            // both companies use 501.
            sql(QStringLiteral(
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB, CHAVEORIGEM) "
                    "VALUES (:e, :k, 1, '2026-01-31', 9000, 10.25, 'RUK20260131E0000000001')"),
                {{QStringLiteral("e"), empresa}, {QStringLiteral("k"), chave}});
            // Two shares for each of three entries make the six rows the deletion check at the end
            // of the test counts from. The sequence also serves as NATURLCTOCTB, which is why :s
            // is named twice and bound once.
            for (int seq : {1, 2})
                sql(QStringLiteral("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
                                   "VALUES (:e, :k, :s, :s, 7, 5.12)"),
                    {{QStringLiteral("e"), empresa}, {QStringLiteral("k"), chave}, {QStringLiteral("s"), seq}});
            sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR) "
                               "VALUES (:e, :k, 100, 1, '2026-01-01', 42, 10.25)"),
                {{QStringLiteral("e"), empresa}, {QStringLiteral("k"), chave}});
        }
        // Keys 9001 to 9003, one charge a month for asset 42. January gets type 6 and the others
        // type 1. The last day is found by going one month ahead and one day back: 2026-02-01
        // becomes 2026-03-01 and then 2026-02-28. TIPOCONFIGURACAO is left out, so the rows also
        // carry a value that came from the column's default.
        for (int mes = 1; mes <= 3; ++mes)
            sql(QStringLiteral(
                    "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, "
                    "DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO) VALUES (:k, 42, 1, 1, 100, :i, :f, 8.33, :t, 1)"),
                {{QStringLiteral("k"), 9000 + mes},
                 {QStringLiteral("i"), QDate(2026, mes, 1)},
                 {QStringLiteral("f"), QDate(2026, mes, 1).addMonths(1).addDays(-1)},
                 {QStringLiteral("t"), mes == 1 ? 6 : 1}});
    }
    void sql(const QString& texto, const SqlParams& p = {}) { m_conn->ExecutarSQLDireto(texto, p); }
    // Returns the CREATE TABLE text SQLite keeps for the table, so that a test can check its key
    // and options. The checks are on wording, and a change of spacing or clause order in the new
    // declarations would show up there.
    QString ddl(const QString& tabela) {
        return m_conn
            ->PegarValorCampo(QStringLiteral("sqlite_master"), QStringLiteral("sql"), QStringLiteral("type = 'table' AND name = :t"),
                              {{QStringLiteral("t"), tabela}})
            .toString();
    }
    // Indexes SQLite makes by itself for a key have no SQL text, so the null test leaves them out
    // and only the declared ones are listed.
    QStringList indices() {
        QStringList r;
        const auto ds = m_conn->ExecutarSQL(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                           "AND tbl_name IN ('LCTOCTB', 'LCTOGER', 'RUKENCCONTACONTABIL', 'RUKTABELACTBLCTOCTB') "
                           "ORDER BY name"));
        for (const auto& l : ds->rows())
            r << l.at(0).toString();
        return r;
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // database is closed before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conn;
};

TEST_F(UpgradeTabelasFisicas, OpeningRebuildsTheTablesKeepingEveryRowKeyAndReference) {
    // Taken on the old schema, so the comparison after the conversion covers every row and value
    // through the rebuild.
    const Snapshot antes = Snapshot::tomar(*m_conn, kTabelas);
    const ConversaoResultado r = Conversao::converter(*m_conn);
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    // All four tables are rebuilt. Of the five old indexes only IX_RUKENCCONTACONTABIL_BEM keeps
    // its name; the origin, link period, charge period and charge type indexes are the four
    // removed.
    EXPECT_EQ(r.tabelasReconstruidas, 4);
    EXPECT_EQ(r.indicesRemovidos, 4);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(*m_conn, kTabelas)));

    // The integer key is the rowid; the shares live in their key's B-tree and refer to the entry alone.
    for (const auto& [tabela, chave] :
         {std::pair{"LCTOCTB", "CHAVELCTOCTB"}, {"RUKTABELACTBLCTOCTB", "CHAVELCTOCTB"}, {"RUKENCCONTACONTABIL", "CODIGOENCCONTACONTABIL"}}) {
        const QString t = QString::fromLatin1(tabela);
        // In SQLite a key column is the rowid itself only when its type is exactly INTEGER. With
        // BIGINT the table would keep a hidden rowid and a separate index for the key, so the
        // wording matters.
        EXPECT_TRUE(ddl(t).contains(QStringLiteral("%1 INTEGER PRIMARY KEY NOT NULL").arg(QString::fromLatin1(chave)))) << ddl(t).toStdString();
        // Checks the data as well as the declaration: no row may have a rowid that differs from
        // its key.
        EXPECT_EQ(m_conn->PegarValorCampo(t, QStringLiteral("COUNT(*)"), QStringLiteral("rowid <> %1").arg(QString::fromLatin1(chave))).toInt(),
                  0);
    }
    // The company is gone from both the primary key and the reference. WITHOUT ROWID stores the
    // rows in the key's own tree, so the shares of one entry lie next to each other and are found
    // by its number.
    EXPECT_TRUE(ddl(QStringLiteral("LCTOGER"))
                    .endsWith(QStringLiteral("PRIMARY KEY (CHAVELCTOCTB, SEQ), FOREIGN KEY (CHAVELCTOCTB) REFERENCES LCTOCTB (CHAVELCTOCTB) "
                                             "ON DELETE CASCADE) WITHOUT ROWID")))
        << ddl(QStringLiteral("LCTOGER")).toStdString();
    // The names come back sorted, so this is the full set over the four tables and an index left
    // behind would show.
    EXPECT_EQ(indices(), (QStringList{QStringLiteral("IDX_LCTOCTB_ESTAB_ORIGEM"), QStringLiteral("IX_RUKENCCONTACONTABIL_BEM"),
                                      QStringLiteral("IX_RUKENCCONTACONTABIL_SALDO"), QStringLiteral("IX_RUKTABELACTBLCTOCTB_MES")}));
    // In SQLite, dropping a referenced table while foreign keys are enforced deletes its rows
    // first, which would cascade to the shares. A rebuild therefore usually runs with enforcement
    // off, and it has to be on again afterwards.
    EXPECT_EQ(m_conn->PegarValorCampo(QStringLiteral("pragma_foreign_keys"), QStringLiteral("foreign_keys"), {}).toInt(), 1);

    // The reference still works both ways: no share without its entry, and an entry takes its shares along.
    const Snapshot convertido = Snapshot::tomar(*m_conn, kTabelas);
    // No entry has the number 999, so the reference must refuse this share. The snapshot below
    // shows that the attempt left nothing behind.
    EXPECT_THROW(sql(QStringLiteral("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
                                    "VALUES (1, 999, 1, 1, 7, 1)")),
                 EDatabaseError);
    EXPECT_TRUE(semMudanca(convertido, Snapshot::tomar(*m_conn, kTabelas)));
    sql(QStringLiteral("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 501"));
    // Three entries with two shares each gave six rows; the two of entry 501 went with it.
    EXPECT_EQ(m_conn->PegarValorCampo(QStringLiteral("LCTOGER"), QStringLiteral("COUNT(*)"), {}).toInt(), 4);

    // A second conversion must find nothing to do, since a database may be converted again after
    // it is already up to date.
    EXPECT_FALSE(Conversao::converter(*m_conn).mudou());
}

// A database converted while the charge table still had its month index (either database) loses it
// at its next conversion and keeps every charge.
class IndiceDoMesRemovido : public DbTest {
protected:
    // The name is looked up in lower case on PostgreSQL, which folds unquoted names, and as
    // written on SQLite, which keeps their case. The schema condition keeps an index of the same
    // name in another schema from counting.
    bool indiceDoMes() {
        return db().isPostgres() ? db().PegarTemRegistro(QStringLiteral("pg_indexes"), QStringLiteral("indexname"),
                                                         QStringLiteral("schemaname = current_schema() AND indexname = :n"),
                                                         {{QStringLiteral("n"), QStringLiteral("ix_rukenccontacontabil_periodo")}})
                                 : db().PegarTemRegistro(QStringLiteral("sqlite_master"), QStringLiteral("name"),
                                                         QStringLiteral("type = 'index' AND name = :n"),
                                                         {{QStringLiteral("n"), QStringLiteral("IX_RUKENCCONTACONTABIL_PERIODO")}});
    }
};

TEST_F(IndiceDoMesRemovido, NextConversionDropsItKeepingTheCharges) {
    for (int mes = 1; mes <= 3; ++mes)
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, "
                                              "CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO) "
                                              "VALUES (:k, 42, 1, 1, 100, :i, :f, 8.33, 1, 1)"),
                               {{QStringLiteral("k"), 9000 + mes},
                                {QStringLiteral("i"), QDate(2026, mes, 1)},
                                {QStringLiteral("f"), QDate(2026, mes, 1).addMonths(1).addDays(-1)}});
    // The fixture's database no longer has this index, so it is put back by hand to stand for one
    // converted earlier. The assertion after it makes sure the later absence comes from the
    // conversion and not from a failed set-up.
    db().ExecutarSQLDireto(
        QStringLiteral("CREATE INDEX IX_RUKENCCONTACONTABIL_PERIODO ON RUKENCCONTACONTABIL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL)"));
    ASSERT_TRUE(indiceDoMes());
    const QStringList tabela{QStringLiteral("RUKENCCONTACONTABIL")};
    const Snapshot antes = Snapshot::tomar(db(), tabela);

    const ConversaoResultado r = Conversao::converter(db());
    EXPECT_EQ(r.indicesRemovidos, 1);
    EXPECT_FALSE(indiceDoMes());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabela)));
    // Once the index is gone the next run reports no change, so the removal happens only once.
    EXPECT_FALSE(Conversao::converter(db()).mudou());
}

// A key list as the bulk deletes bind it; long enough for an index on the company to look cheaper.
#define RUK_LISTA_CHAVES "(:k1, :k2, :k3, :k4, :k5, :k6, :k7, :k8, :k9, :k10, :k11, :k12, :k13, :k14, :k15, :k16, :k17, :k18, :k19, :k20)"

// One query each remaining index (or key) serves, in the shape the code runs it.
struct CasoPlano {
    // Used as the test's name, so it must be unique and hold only letters, digits and underscores.
    // One test also finds its case by this name, and a rename of "EncargosDoLoteContabilizado" has
    // to be made there too.
    const char* nome;
    // Parameters are named, and each name needs a value in valoresPlano.
    const char* sql;
    // Matched as a piece of the whole plan text. The columns in brackets are part of it, so a case
    // fails not only when another index is taken but also when fewer of its columns narrow the
    // search.
    const char* sqlite;  // what SQLite's plan names
    const char* postgres;  // the index PostgreSQL's plan names; null where the plan does not show it
};

// The first two cases show why the columns are spelled out. Both search by CODIGOBEM, but the
// first joins its date and type conditions with OR, so the date cannot narrow the search and the
// plan stops at CODIGOBEM=?. The second uses AND, and DATAINICIAL>? is added. SQLite writes
// inclusive bounds as > and < too, so BETWEEN appears as a pair of them. It also keeps the tables
// of a CROSS JOIN in the order written, so there the left table drives the search.
const CasoPlano kPlanos[] = {
    {"EncargosDoBemParaRegerar",
     "SELECT DATAINICIAL, VALOR FROM RUKENCCONTACONTABIL WHERE CODIGOBEM IN (:b1, :b2) AND (DATAINICIAL < :mes OR TIPOENCARGO = :saldo)",
     "USING INDEX IX_RUKENCCONTACONTABIL_BEM (CODIGOBEM=?)", "ix_rukenccontacontabil_bem"},
    {"EncargosApagadosNaRegeracao",
     "DELETE FROM RUKENCCONTACONTABIL WHERE CODIGOBEM IN (:b1, :b2) AND TIPOENCARGO <> :saldo AND DATAINICIAL >= :mes",
     "USING INDEX IX_RUKENCCONTACONTABIL_BEM (CODIGOBEM=? AND DATAINICIAL>?)", "ix_rukenccontacontabil_bem"},
    // A batch of assets of the posting run: each asset is one seek to its month.
    {"EncargosDoLoteContabilizado",
     "SELECT E.CODIGOBEM, E.VALOR FROM RUKBEM B CROSS JOIN RUKENCCONTACONTABIL E WHERE B.CODIGOBEM > :b1 AND B.CODIGOBEM <= :b2 "
     "AND E.CODIGOBEM = B.CODIGOBEM AND E.CODIGOBEM > :b1 AND E.CODIGOBEM <= :b2 AND E.DATAINICIAL BETWEEN :i AND :f AND E.CODIGOEMPRESA = :e "
     "AND E.CODIGOESTAB = :s ORDER BY B.CODIGOBEM",
     "USING INDEX IX_RUKENCCONTACONTABIL_BEM (CODIGOBEM=? AND DATAINICIAL>? AND DATAINICIAL<?)", "ix_rukenccontacontabil_bem"},
    // The month's charges summed by allocation: the allocations in force drive, each one seek.
    {"EncargosDoMesPorAlocacao",
     "SELECT A.CODIGOBEM, SUM(E.VALOR) FROM RUKENCCONTACONTABIL E JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = E.CODIGOBEM "
     "AND A.CODIGOESTAB = E.CODIGOESTAB AND A.CONTACTB = E.CONTACTB AND A.DATAINICIAL <= :f AND (A.DATAFINAL IS NULL OR A.DATAFINAL >= :i) "
     "WHERE E.CODIGOEMPRESA = :e AND E.CODIGOESTAB = :s AND E.TIPOENCARGO = 1 AND E.DATAINICIAL BETWEEN :i AND :f "
     "GROUP BY A.CODIGOEMPRESA, A.CODIGOBEM, A.CODIGOBEMCONTACONTABIL ORDER BY A.CODIGOBEM, A.CODIGOBEMCONTACONTABIL",
     "USING INDEX IX_RUKENCCONTACONTABIL_BEM (CODIGOBEM=? AND DATAINICIAL>? AND DATAINICIAL<?)", "ix_rukenccontacontabil_bem"},
    {"SaldosAnterioresDaAuditoria",
     "SELECT E.CODIGOBEM, SUM(E.VALOR) FROM RUKENCCONTACONTABIL E JOIN RUKBEM B ON B.CODIGOBEM = E.CODIGOBEM "
     "WHERE E.CODIGOEMPRESA = :e AND B.CODIGOEMPRESA = :e AND E.TIPOENCARGO = 6 GROUP BY E.CODIGOBEM",
     "USING INDEX IX_RUKENCCONTACONTABIL_SALDO (CODIGOEMPRESA=?)", "ix_rukenccontacontabil_saldo"},
    {"BensComSaldoAnterior",
     "SELECT B.CODIGOBEM FROM RUKBEM B WHERE B.CODIGOEMPRESA = :e AND EXISTS (SELECT 1 FROM RUKENCCONTACONTABIL E "
     "WHERE E.CODIGOEMPRESA = :e AND E.CODIGOBEM = B.CODIGOBEM AND E.TIPOENCARGO = 6)",
     "USING INDEX IX_RUKENCCONTACONTABIL_SALDO (CODIGOEMPRESA=? AND CODIGOBEM=?)", "ix_rukenccontacontabil_saldo"},
    {"EncargoPorChave", "UPDATE RUKENCCONTACONTABIL SET VALOR = :v WHERE CODIGOENCCONTACONTABIL = :k", "USING INTEGER PRIMARY KEY (rowid=?)",
     "rukenccontacontabil_pkey"},
    {"LancamentosALimpar",
     "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :s AND DATALCTOCTB BETWEEN :i AND :f "
     "AND (CHAVEORIGEM LIKE :o1 OR CHAVEORIGEM LIKE :o2)",
     "USING COVERING INDEX IDX_LCTOCTB_ESTAB_ORIGEM (CODIGOESTAB=? AND CODIGOEMPRESA=? AND DATALCTOCTB>? AND DATALCTOCTB<?)",
     "idx_lctoctb_estab_origem"},
    // A re-post reads one origin-key range of the month's stored entries with their links and shares.
    {"LancamentosAComparar",
     "SELECT L.CHAVELCTOCTB, L.VALORLCTOCTB, R.CONTACTB, G.SEQ FROM LCTOCTB L LEFT JOIN RUKTABELACTBLCTOCTB R "
     "ON R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CHAVELCTOCTB = L.CHAVELCTOCTB LEFT JOIN LCTOGER G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA "
     "AND G.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE L.CODIGOESTAB = :s AND L.CODIGOEMPRESA = :e AND L.DATALCTOCTB = :f "
     "AND L.CHAVEORIGEM > :de AND L.CHAVEORIGEM <= :ate",
     "USING INDEX IDX_LCTOCTB_ESTAB_ORIGEM (CODIGOESTAB=? AND CODIGOEMPRESA=? AND DATALCTOCTB=? AND CHAVEORIGEM>? AND CHAVEORIGEM<?)",
     // Over empty tables PostgreSQL takes the company's key here; it plans the run's reads on the
     // figures the writer refreshes.
     nullptr},
    {"LancamentosPorChave", "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB IN " RUK_LISTA_CHAVES,
     "USING INTEGER PRIMARY KEY (rowid=?)", "lctoctb_pkey"},
    {"RateiosPorChave", "DELETE FROM LCTOGER WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB IN " RUK_LISTA_CHAVES,
     "USING PRIMARY KEY (CHAVELCTOCTB=?)", "lctoger_pkey"},
    // The foreign key's own look-up of an entry's shares when the entry goes.
    {"RateiosDoLancamentoExcluido", "DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = :k", "SEARCH LCTOGER USING PRIMARY KEY (CHAVELCTOCTB=?)", nullptr},
    {"LigacoesDoPeriodoSemLancamento",
     "DELETE FROM RUKTABELACTBLCTOCTB WHERE CODIGOEMPRESA = :e AND PERIODO BETWEEN :i AND :f AND NOT EXISTS (SELECT 1 FROM LCTOCTB L "
     "WHERE L.CODIGOEMPRESA = RUKTABELACTBLCTOCTB.CODIGOEMPRESA AND L.CHAVELCTOCTB = RUKTABELACTBLCTOCTB.CHAVELCTOCTB)",
     "USING COVERING INDEX IX_RUKTABELACTBLCTOCTB_MES (PERIODO>? AND PERIODO<?)", "ix_ruktabelactblctoctb_mes"},
    {"LigacoesPorChave", "DELETE FROM RUKTABELACTBLCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB IN " RUK_LISTA_CHAVES,
     "USING INTEGER PRIMARY KEY (rowid=?)", "ruktabelactblctoctb_pkey"},
    // The posting run's month events come from their date, not from a walk of every allocation.
    {"BaixasDoMesContabilizado",
     "SELECT A.CODIGOBEM, W.VALOR FROM RUKBAIXABEMCONTACONTABIL W CROSS JOIN RUKBEMCONTACONTABIL A "
     "WHERE A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL AND A.CODIGOEMPRESA = :e AND A.CODIGOESTAB = :s "
     "AND W.DATABAIXA BETWEEN :i AND :f ORDER BY A.CODIGOBEM, W.DATABAIXA, W.CODIGOBAIXABEMCONTACONTABIL",
     "SEARCH W USING INDEX IX_RUKBAIXABEMCONTACONTABIL_DATA (DATABAIXA>? AND DATABAIXA<?)", nullptr},
    {"TransferenciasDoMesContabilizado",
     "SELECT A.CODIGOBEM, T.VALOR FROM RUKTRANSFBEMCONTACONTABIL T CROSS JOIN RUKBEMCONTACONTABIL A "
     "WHERE A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL AND A.CODIGOEMPRESA = :e AND A.CODIGOESTAB = :s "
     "AND T.DATATRANSF BETWEEN :i AND :f ORDER BY A.CODIGOBEM",
     "SEARCH T USING INDEX IX_RUKTRANSFBEMCONTACONTABIL_DATA (DATATRANSF>? AND DATATRANSF<?)", nullptr},
    {"CreditosDoMesContabilizado",
     "SELECT C.CODIGOBEM, SUM(C.VALORPIS) FROM RUKCREDITODACON C CROSS JOIN RUKBEM B CROSS JOIN RUKCFGDACON R "
     "WHERE B.CODIGOBEM = C.CODIGOBEM AND R.CODIGOBEM = C.CODIGOBEM AND R.SEQ = C.SEQ AND B.CODIGOEMPRESA = :e "
     "AND C.CODIGOESTAB = :s AND C.PERIODO BETWEEN :i AND :f GROUP BY C.CODIGOBEM ORDER BY C.CODIGOBEM",
     "SEARCH C USING INDEX IX_RUKCREDITODACON_MES (PERIODO>? AND PERIODO<?)", nullptr},
    {"AglutinacoesDoMesContabilizado",
     "SELECT G.CODIGOBEM FROM RUKAGLUTINACAO G CROSS JOIN RUKBEM B WHERE B.CODIGOBEM = G.CODIGOBEM AND B.CODIGOEMPRESA = :e "
     "AND G.DATAAGLUTINACAO BETWEEN :i AND :f ORDER BY G.CODIGOBEM, G.DATAAGLUTINACAO, G.CODIGOAGLUTINACAO",
     "SEARCH G USING INDEX IX_RUKAGLUTINACAO_DATA (DATAAGLUTINACAO>? AND DATAAGLUTINACAO<?)", nullptr},
};

// Values of the right kinds for every parameter the cases name.
SqlParams valoresPlano() {
    // One set of values serves all the cases, and each query takes from it the names it uses. A
    // case with a new parameter name needs its value added here.
    SqlParams p;
    for (const auto& [nome, valor] : std::initializer_list<std::pair<const char*, QVariant>>{{"b1", qint64(1)},
                                                                                             {"b2", qint64(2)},
                                                                                             {"mes", QDate(2026, 1, 1)},
                                                                                             {"saldo", 6},
                                                                                             {"e", 1},
                                                                                             {"s", 1},
                                                                                             {"i", QDate(2026, 1, 1)},
                                                                                             {"f", QDate(2026, 1, 31)},
                                                                                             {"v", 1.5},
                                                                                             {"k", qint64(7)},
                                                                                             {"o1", QStringLiteral("RUK%")},
                                                                                             {"o2", QStringLiteral("FIS%")},
                                                                                             {"de", QStringLiteral("RUK20260131E0000000100")},
                                                                                             {"ate", QStringLiteral("RUK20260131E0000000200")}})
        p.set(QString::fromLatin1(nome), valor);
    // Fills k1 to k20 with 101 to 120. The count has to match the names in RUK_LISTA_CHAVES; plain
    // k is a separate parameter.
    for (int i = 1; i <= 20; ++i)
        p.set(QStringLiteral("k%1").arg(i), qint64(100 + i));
    return p;
}

class PlanoIndice : public DbTest, public ::testing::WithParamInterface<CasoPlano> {
protected:
    // Returns the database's plan for a case as lines of text. The case is passed in and not taken
    // from GetParam, because the test of the asset order is not parameterised and has no parameter
    // to read. Neither branch runs the statement itself: EXPLAIN only plans it, so the DELETE and
    // UPDATE cases change nothing.
    QString plano(const CasoPlano& caso) {
        QStringList linhas;
        if (!db().isPostgres()) {
            const auto ds = db().ExecutarSQL(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(caso.sql), valoresPlano());
            // SQLite's plan rows begin with node numbers; the readable description is their last
            // column.
            for (const auto& l : ds->rows())
                linhas << l.last().toString();
            return linhas.join(u'\n');
        }
        // PostgreSQL plans by its statistics: with sequential scans priced out, an index the query can
        // use shows in its plan. EXPLAIN takes no bound parameters, so the statement is prepared first.
        const ParsedSql ps = parseNamedPlaceholders(QString::fromLatin1(caso.sql));
        QString texto;
        // Counts the question marks met so far, which is the position in markerDistinct. Every
        // question mark in the text is taken for a parameter, so a case must not have one inside a
        // literal.
        int marcador = 0;
        // Rewrites the markers as PostgreSQL's numbered ones, where a repeated name keeps a single
        // number. In "BensComSaldoAnterior" the company is named twice but is the only distinct
        // name, so both markers have index 0 and become $1.
        for (const QChar ch : ps.text)
            texto += ch == u'?' ? QStringLiteral("$%1").arg(ps.markerDistinct.at(marcador++) + 1) : QString(ch);
        const SqlParams p = valoresPlano();
        QStringList valores;
        // The values are written out as SQL literals in the order of the distinct names, so the
        // first one fits $1, the second $2 and so on.
        for (const QString& nome : ps.distinctNames) {
            bool achou = false;
            valores << Connection::ValorParaSQL(p.valueFor(nome, 0, &achou));
        }
        // SET LOCAL lasts only until the transaction ends, so the transaction keeps the planner
        // setting away from later statements on this connection.
        Transacao tx(db());
        db().ExecutarSQLDireto(QStringLiteral("SET LOCAL enable_seqscan = off"));
        db().ExecutarSQLDireto(QStringLiteral("PREPARE ruk_plano AS ") + texto);
        const auto ds = db().ExecutarSQL(QStringLiteral("EXPLAIN EXECUTE ruk_plano(%1)").arg(valores.join(QStringLiteral(", "))));
        // PostgreSQL gives its plan as a single text column, one row for each line.
        for (const auto& l : ds->rows())
            linhas << l.first().toString();
        // A prepared statement belongs to the connection and outlives the transaction. Left in
        // place, it would make the next PREPARE of the same name on this connection fail.
        db().ExecutarSQLDireto(QStringLiteral("DEALLOCATE ruk_plano"));
        return linhas.join(u'\n');
    }
};

TEST_P(PlanoIndice, QueryUsesTheIndexItKeeps) {
    const CasoPlano& caso = GetParam();
    // A null name marks a case whose PostgreSQL plan is not checked, and it must be skipped before
    // the name is converted and searched for below.
    if (db().isPostgres() && !caso.postgres)
        GTEST_SKIP() << "not checked on PostgreSQL";
    const QString p = plano(caso);
    // The plan is printed on failure, which shows which index or scan was taken instead.
    EXPECT_TRUE(p.contains(QString::fromLatin1(db().isPostgres() ? caso.postgres : caso.sqlite))) << p.toStdString();
}

// The posting run reads a batch's charges in the asset order it sums them in: the assets' key gives
// that order, so the database sorts nothing before the first row.
TEST_F(PlanoIndice, BatchChargesComeInAssetOrderWithoutASort) {
    if (db().isPostgres())
        GTEST_SKIP() << "SQLite's plan";
    // The case is found by name so that the query stays written in one place. qstrcmp compares the
    // characters; comparing the two pointers would not do.
    const auto caso = std::find_if(std::begin(kPlanos), std::end(kPlanos),
                                   [](const CasoPlano& c) { return qstrcmp(c.nome, "EncargosDoLoteContabilizado") == 0; });
    ASSERT_NE(caso, std::end(kPlanos));
    const QString p = plano(*caso);
    // B is the table the query is ordered by, and the CROSS JOIN makes it the outer one. Reading
    // it through an index in CODIGOBEM order therefore yields the charges already in asset order.
    EXPECT_TRUE(p.contains(QLatin1String("SEARCH B USING COVERING INDEX"))) << p.toStdString();
    // SQLite names a temporary B-tree in the plan when it has to sort for ORDER BY, so its absence
    // shows that the rows come straight from the index.
    EXPECT_FALSE(p.contains(QLatin1String("TEMP B-TREE"))) << p.toStdString();
}

// The generator turns each case's nome into the test's suffix, so a failure names the query and
// not a number.
INSTANTIATE_TEST_SUITE_P(Consultas, PlanoIndice, ::testing::ValuesIn(kPlanos), [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
