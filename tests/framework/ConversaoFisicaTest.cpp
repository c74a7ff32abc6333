// The physical form the conversion gives a table (SQLite's rowid key, WITHOUT ROWID, partial and removed
// indexes) and the in-place rebuild of a table stored in an older form.
#include "core/Exceptions.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

namespace {

using T = TipoColuna;

// A parent numbered by one generator for every company and its child rows, as first declared.
Schema esquemaAntigo(bool comIndiceTipo = true) {
    Schema s;
    s.tabela(QStringLiteral("PAI"))
        .col(QStringLiteral("EMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVE"), T::BigInt)
        .notNull()
        .col(QStringLiteral("NOME"), T::Varchar, 40)
        .col(QStringLiteral("TIPO"), T::SmallInt)
        .chave({QStringLiteral("EMPRESA"), QStringLiteral("CHAVE")})
        .indice(QStringLiteral("IX_PAI_NOME"), {QStringLiteral("NOME")});
    // Optional because esquemaNovo starts from this schema and names IX_PAI_TIPO as a removed
    // index; there it must not be declared as well.
    if (comIndiceTipo)
        s.tabela(QStringLiteral("PAI")).indice(QStringLiteral("IX_PAI_TIPO"), {QStringLiteral("EMPRESA"), QStringLiteral("TIPO")});
    s.tabela(QStringLiteral("FILHO"))
        .col(QStringLiteral("EMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVE"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::Integer)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Money)
        .chave({QStringLiteral("EMPRESA"), QStringLiteral("CHAVE"), QStringLiteral("SEQ")})
        .estrangeira({QStringLiteral("EMPRESA"), QStringLiteral("CHAVE")}, QStringLiteral("PAI"),
                     {QStringLiteral("EMPRESA"), QStringLiteral("CHAVE")}, true);
    return s;
}

// The same tables today: the parent keyed by its rowid, a new column, a partial index instead of the
// old one; the child stored in its key.
Schema esquemaNovo() {
    // Starting from the old declaration keeps both schemas equal except for the changes listed
    // here. Passing false leaves IX_PAI_TIPO out, so it appears only in indiceRemovido and the
    // conversion has one index to drop.
    Schema s = esquemaAntigo(false);
    // CHAVE alone can replace (EMPRESA, CHAVE) as the key only while no two companies share a
    // CHAVE. ATIVO is NOT NULL, so the rows already stored need its default 'S'. The partial index
    // covers the rows whose TIPO is 6, which are 11 and 12 among those of SetUp.
    s.tabela(QStringLiteral("PAI"))
        .chaveRowid(QStringLiteral("CHAVE"))
        .col(QStringLiteral("ATIVO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("S"))
        .indice(QStringLiteral("IX_PAI_RAROS"), {QStringLiteral("EMPRESA"), QStringLiteral("NOME")})
        .parcial(QStringLiteral("TIPO = 6"))
        .indiceRemovido(QStringLiteral("IX_PAI_TIPO"));
    // Only the storage is asked for here. The shorter key and reference, (CHAVE, SEQ) to PAI
    // (CHAVE), follow from the parent's new key, as the first test reads in the stored DDL.
    s.tabela(QStringLiteral("FILHO")).semRowid();
    return s;
}

// Each test starts with the tables in their older form, already holding rows, and calls
// Conversao::converter itself with the new schema.
class ConversaoFisica : public DbTest {
protected:
    // Static because a reference is returned: the schema has to outlive the call.
    const Schema& esquema() override {
        static const Schema s = esquemaAntigo();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it is asked
        // for here; otherwise the inserts would run on a database that was not prepared.
        if (HasFatalFailure())
            return;
        // Keys are unique across companies, as one generator gives them.
        for (const auto& [empresa, chave, nome, tipo] : {std::tuple{1, 10, "Mesa", 1}, {2, 11, "Cadeira", 6}, {1, 12, "Sofá", 6}})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PAI (EMPRESA, CHAVE, NOME, TIPO) VALUES (:e, :k, :n, :t)"),
                                   {{QStringLiteral("e"), empresa},
                                    {QStringLiteral("k"), chave},
                                    {QStringLiteral("n"), QString::fromUtf8(nome)},
                                    {QStringLiteral("t"), tipo}});
        // Parent 10 has two children, 11 and 12 have one each: four rows, of which two remain once
        // parent 10 is deleted.
        for (const auto& [empresa, chave, seq] : {std::tuple{1, 10, 1}, {1, 10, 2}, {2, 11, 1}, {1, 12, 1}})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO FILHO (EMPRESA, CHAVE, SEQ, VALOR) VALUES (:e, :k, :s, 1.5)"),
                                   {{QStringLiteral("e"), empresa}, {QStringLiteral("k"), chave}, {QStringLiteral("s"), seq}});
    }
    // Reads the CREATE TABLE text SQLite keeps for the table. sqlite_master exists only there, so
    // callers first make sure the database is not PostgreSQL.
    QString sqlDe(const QString& tabela) {
        return db()
            .PegarValorCampo(QStringLiteral("sqlite_master"), QStringLiteral("sql"), QStringLiteral("name = :t"),
                             {{QStringLiteral("t"), tabela}})
            .toString();
    }
    // PostgreSQL folds unquoted names to lower case, hence the lower-case pattern and the UPPER
    // that makes both databases give the same list. The prefix leaves out the indexes SQLite
    // creates by itself for keys, and the sorting allows a comparison with a literal list.
    QStringList indices() {
        QStringList r;
        const QString sql = db().isPostgres()
                                ? QStringLiteral(
                                    "SELECT UPPER(indexname) FROM pg_indexes WHERE schemaname = current_schema() "
                                    "AND indexname LIKE 'ix_%' ORDER BY 1")
                                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_%' ORDER BY 1");
        const auto ds = db().ExecutarSQL(sql);
        for (const auto& l : ds->rows())
            r << l.at(0).toString();
        return r;
    }
};

TEST_F(ConversaoFisica, OlderTablesAreRebuiltInPlaceKeepingRowsKeysAndForeignKeys) {
    // Names only the columns both forms have, since ATIVO appears with the conversion, and sorts
    // by CHAVE because the order in storage may change with the key.
    const QString lerPai = QStringLiteral("SELECT EMPRESA, CHAVE, NOME, TIPO FROM PAI ORDER BY CHAVE");
    const auto paiAntes = db().ExecutarSQL(lerPai)->rows();
    // FILHO has the same columns before and after, so the sum of the whole table can be compared.
    // PAI gains a column and is compared through the rows of lerPai instead.
    const QString filhoAntes = Snapshot::tomar(db(), {QStringLiteral("FILHO")}).tabelas().at(QStringLiteral("FILHO")).soma;
    const ConversaoResultado r = Conversao::converter(db(), esquemaNovo());
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    EXPECT_EQ(r.indicesRemovidos, 1);
    // IX_PAI_NOME belonged to the older PAI, and in SQLite a table's indexes disappear when it is
    // dropped, so a rebuild has to bring it back.
    EXPECT_EQ(indices(), (QStringList{QStringLiteral("IX_PAI_NOME"), QStringLiteral("IX_PAI_RAROS")}));

    // Every row and key, with the new column's default.
    EXPECT_EQ(db().ExecutarSQL(lerPai)->rows(), paiAntes);
    EXPECT_EQ(Snapshot::tomar(db(), {QStringLiteral("FILHO")}).tabelas().at(QStringLiteral("FILHO")).soma, filhoAntes);
    EXPECT_EQ(contar(QStringLiteral("PAI"), QStringLiteral("ATIVO = 'S'")), 3);

    // Only SQLite has to rebuild, here PAI and FILHO, so two tables. PostgreSQL reaches the new
    // schema with none rebuilt.
    if (!db().isPostgres()) {
        EXPECT_EQ(r.tabelasReconstruidas, 2);
        // SQLite makes a column another name for the rowid only if its declared type is exactly
        // INTEGER and it is the whole primary key; BIGINT would give an ordinary column with a
        // separate index.
        EXPECT_TRUE(sqlDe(QStringLiteral("PAI")).contains(QStringLiteral("CHAVE INTEGER PRIMARY KEY NOT NULL")))
            << sqlDe(QStringLiteral("PAI")).toStdString();
        EXPECT_TRUE(sqlDe(QStringLiteral("FILHO")).endsWith(QStringLiteral("WITHOUT ROWID"))) << sqlDe(QStringLiteral("FILHO")).toStdString();
        // A foreign key in SQLite must point to the parent's primary key or to unique columns.
        // With PAI keyed by CHAVE alone, the old pair (EMPRESA, CHAVE) would no longer qualify, so
        // the company leaves the child's key and its reference.
        EXPECT_TRUE(
            sqlDe(QStringLiteral("FILHO")).contains(QStringLiteral("PRIMARY KEY (CHAVE, SEQ), FOREIGN KEY (CHAVE) REFERENCES PAI (CHAVE)")));
        // With enforcement on, dropping a parent table in SQLite first deletes its rows, which
        // would cascade into FILHO. A rebuild that switches enforcement off for this must leave it
        // on again for the connection.
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("pragma_foreign_keys"), QStringLiteral("foreign_keys"), {}).toInt(), 1);
    } else {
        EXPECT_EQ(r.tabelasReconstruidas, 0);
    }

    // The foreign key still refuses an unknown parent and still cascades.
    const Snapshot convertido = Snapshot::tomar(db(), {QStringLiteral("PAI"), QStringLiteral("FILHO")});
    EXPECT_THROW(db().ExecutarSQLDireto(QStringLiteral("INSERT INTO FILHO (EMPRESA, CHAVE, SEQ, VALOR) VALUES (1, 99, 1, 2)")), EDatabaseError);
    EXPECT_TRUE(semMudanca(convertido, Snapshot::tomar(db(), {QStringLiteral("PAI"), QStringLiteral("FILHO")})));
    // Takes the children (10, 1) and (10, 2) along by the cascade; those of 11 and 12 stay.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PAI WHERE EMPRESA = 1 AND CHAVE = 10"));
    EXPECT_EQ(contar(QStringLiteral("FILHO")), 2);

    // A database already in the new form must be left alone, or each conversion would rebuild the
    // tables again.
    EXPECT_FALSE(Conversao::converter(db(), esquemaNovo()).mudou());
}

TEST_F(ConversaoFisica, RepeatedKeyKeepsTheDeclaredKeyAndSaysWhere) {
    if (db().isPostgres())
        GTEST_SKIP() << "the rowid key is SQLite's";
    // (1, 10) and (2, 10) are both valid under the declared key, but CHAVE alone now repeats and
    // cannot become the rowid. The conversion is expected to warn and go on, not to throw.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PAI (EMPRESA, CHAVE, NOME) VALUES (2, 10, 'Outra')"));
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("PAI"), QStringLiteral("FILHO")});
    const ConversaoResultado r = Conversao::converter(db(), esquemaNovo());
    EXPECT_EQ(r.avisos,
              QStringList{QStringLiteral("A tabela PAI não foi reconstruída com a chave CHAVE: há linhas repetidas nela (por exemplo 10).")});
    EXPECT_FALSE(sqlDe(QStringLiteral("PAI")).contains(QStringLiteral("INTEGER PRIMARY KEY")));
    // The child keeps its full reference, in its own key's B-tree.
    EXPECT_TRUE(sqlDe(QStringLiteral("FILHO")).contains(QStringLiteral("PRIMARY KEY (EMPRESA, CHAVE, SEQ), FOREIGN KEY (EMPRESA, CHAVE)")));
    // No row may be dropped to make the key fit: the three parents of SetUp and the repeated one
    // are all still there.
    const Snapshot depois = Snapshot::tomar(db(), {QStringLiteral("PAI"), QStringLiteral("FILHO")});
    EXPECT_EQ(antes.tabelas().at(QStringLiteral("FILHO")).soma, depois.tabelas().at(QStringLiteral("FILHO")).soma);
    EXPECT_EQ(depois.tabelas().at(QStringLiteral("PAI")).contagem(), 4);
}

// One way of making the conversion throw, for the test below.
struct CasoRecusa {
    const char* nome;
    bool dentroDeTransacao;  // else a write of the rebuild fails
    // UTF-8 text the exception must carry, or null when any nException will do.
    const char* mensagem;
};

class ConversaoFisicaRecusada : public ConversaoFisica, public ::testing::WithParamInterface<CasoRecusa> {};

// However the conversion is refused, the rows, the stored DDL and the enforcement of foreign keys
// must be as before, and the next attempt must succeed.
TEST_P(ConversaoFisicaRecusada, LeavesTheOlderTablesWhole) {
    if (db().isPostgres())
        GTEST_SKIP() << "only SQLite rebuilds tables";
    const CasoRecusa& caso = GetParam();
    const Snapshot antes = Snapshot::tomar(db());
    const QString ddlAntes = sqlDe(QStringLiteral("PAI")) + sqlDe(QStringLiteral("FILHO"));
    try {
        if (caso.dentroDeTransacao) {
            Transacao tx(db());
            Conversao::converter(db(), esquemaNovo());
        } else {
            // Armed on the rebuild's own table name and not on FILHO, so the failure comes while
            // the rebuild is writing.
            db().armarFalhaNaTabela(QStringLiteral("FILHO_RUKNOVA"));
            Conversao::converter(db(), esquemaNovo());
        }
        // Records the failure without leaving the test, so the state is still checked below.
        ADD_FAILURE() << "a conversão não foi recusada";
    } catch (const nException& e) {
        if (caso.mensagem) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    // Must come before the last conversion, which writes to the same table and would fail again.
    // It also runs in the transaction case, where nothing was armed.
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(sqlDe(QStringLiteral("PAI")) + sqlDe(QStringLiteral("FILHO")), ddlAntes);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("pragma_foreign_keys"), QStringLiteral("foreign_keys"), {}).toInt(), 1);
    // A later open converts as usual.
    EXPECT_EQ(Conversao::converter(db(), esquemaNovo()).tabelasReconstruidas, 2);
}

// The last argument turns nome into part of the test's name, so each nome must be unique and made
// of characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConversaoFisicaRecusada,
    ::testing::Values(CasoRecusa{"DentroDeTransacao", true,
                                 "A tabela PAI precisa ser reconstruída e isso não pode ser feito dentro de uma transação."},
                      CasoRecusa{"FalhaNaCopia", false, nullptr}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
