// The forward-only cursor on the database under test: typed values, block boundaries, several
// cursors and writes interleaved, inside and outside a transaction, and a savepoint that took the
// cursor away.
#include "core/Exceptions.h"
#include "db/CursorSQL.h"
#include "support/DbFixture.h"

namespace {

// LEITURA has a column for each type the cursor reads, all nullable except ID, so that one row can
// be entirely null. COPIA only receives ids, as the target of writes made while a cursor is open.
Schema esquemaCursor() {
    Schema s;
    s.tabela(QStringLiteral("LEITURA"))
        .col(QStringLiteral("ID"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("GRANDE"), TipoColuna::BigInt)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .col(QStringLiteral("PESO"), TipoColuna::Double)
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 100)
        .col(QStringLiteral("DATA"), TipoColuna::Date)
        .chave({QStringLiteral("ID")});
    s.tabela(QStringLiteral("COPIA")).col(QStringLiteral("ID"), TipoColuna::Integer).notNull().chave({QStringLiteral("ID")});
    return s;
}

// The expected content of one LEITURA row. The fields are QVariant so that an empty one can stand
// for NULL, both when it is inserted and when the expected text is built.
struct Linha {
    int id;
    QVariant grande, valor, peso, nome, data;
};

// Row 1 holds 2^53 + 1, which a double would turn into 9007199254740992, and a character that
// takes two UTF-16 units. Row 2 is all null, and row 4 has zeros and an empty text, which must not
// be confused with it. Row 3 has quotes, a question mark and a colon name that must stay plain
// data. The ids rise in the order of the list, as the comparisons with ORDER BY ID need.
const std::vector<Linha> kLinhas = {
    {1, qlonglong(Q_INT64_C(9007199254740993)), 1234.56, 0.125, QStringLiteral("Ação São Paulo 😀"), QDate(2021, 12, 31)},
    {2, {}, {}, {}, {}, {}},
    {3, qlonglong(-7), -0.01, -1e-7, QStringLiteral("aspas ' e \" ? :pNaoParametro"), QDate(1900, 1, 1)},
    {4, qlonglong(0), 0.0, 3.0, QStringLiteral(""), QDate(2024, 2, 29)},
    {5, qlonglong(42), 99999999.99, 2.5, QStringLiteral("fim"), QDate(9999, 12, 31)},
};

class Cursor : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaCursor();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // Values go in as parameters, so the quotes and the colon name of row 3 never become part
        // of the command's text.
        for (const Linha& l : kLinhas)
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO LEITURA (ID, GRANDE, VALOR, PESO, NOME, DATA) VALUES (:i, :g, :v, :p, :n, :d)"),
                                   {{QStringLiteral("i"), l.id},
                                    {QStringLiteral("g"), l.grande},
                                    {QStringLiteral("v"), l.valor},
                                    {QStringLiteral("p"), l.peso},
                                    {QStringLiteral("n"), l.nome},
                                    {QStringLiteral("d"), l.data}});
    }
    // Every row through the typed accessors, as one text each.
    static QStringList ler(CursorSQL& c) {
        // Column 1 is read twice, by inteiro and by valor, so the two accessors are checked
        // against each other. Columns 2, 3 and 5 are read without asking nulo first: row 2 gives
        // "2|null|0.00|0|null||". A text containing something like %6 would be taken for a marker
        // by the next arg, so the rows of kLinhas must not have one.
        QStringList r;
        while (c.proxima())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(c.inteiro(0))
                     .arg(c.nulo(1) ? QStringLiteral("null") : QString::number(c.inteiro(1)))
                     .arg(c.numero(2), 0, 'f', 2)
                     .arg(c.numero(3), 0, 'g', 17)
                     .arg(c.nulo(4) ? QStringLiteral("null") : c.texto(4))
                     .arg(c.data(5).toString(Qt::ISODate))
                     .arg(c.valor(1).toString());
        return r;
    }
    // Builds from kLinhas the same text that ler builds from the cursor; the two formats must be
    // changed together. The filter repeats the ID >= :pDe of kSql, so de = 4 gives rows 4 and 5
    // and de = 99 gives an empty list.
    static QStringList esperado(int de = 1) {
        QStringList r;
        for (const Linha& l : kLinhas)
            if (l.id >= de)
                r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(l.id)
                         .arg(l.grande.isNull() ? QStringLiteral("null") : QString::number(l.grande.toLongLong()))
                         .arg(l.valor.toDouble(), 0, 'f', 2)
                         .arg(l.peso.toDouble(), 0, 'g', 17)
                         .arg(l.nome.isNull() ? QStringLiteral("null") : l.nome.toString())
                         .arg(l.data.toDate().toString(Qt::ISODate))
                         .arg(l.grande.isNull() ? QString() : QString::number(l.grande.toLongLong()));
        return r;
    }
    // The accessors' column numbers follow this list, from 0 for ID to 5 for DATA. ORDER BY makes
    // the rows comparable with esperado.
    const QString kSql = QStringLiteral("SELECT ID, GRANDE, VALOR, PESO, NOME, DATA FROM LEITURA WHERE ID >= :pDe ORDER BY ID");
};

// How many rows the cursor fetches at a time, the first ID wanted, and whether the test holds a
// transaction around it.
struct CasoBloco {
    const char* nome;
    int linhasPorBloco;
    int de;
    bool emTransacao;
};

class CursorBlocos : public Cursor, public ::testing::WithParamInterface<CasoBloco> {};

// Nulls read as 0, empty and invalid; block edges (one row, an exact multiple, more than all) lose nothing.
TEST_P(CursorBlocos, EveryRowAndValueComesBackOnce) {
    const CasoBloco& c = GetParam();
    // A pointer because only some cases want a transaction; being declared outside the inner
    // block, it outlives the cursor.
    std::unique_ptr<Transacao> tx;
    if (c.emTransacao)
        tx = std::make_unique<Transacao>(db());
    {
        // The inner block destroys the cursor before the commit, so here the transaction ends with
        // no cursor open.
        CursorSQL cur(db(), kSql, {{QStringLiteral("pDe"), c.de}}, c.linhasPorBloco);
        EXPECT_EQ(cur.colunas(), 6);
        // The name is found without regard to case: "nome" gives the position of NOME.
        EXPECT_EQ(cur.indice(QStringLiteral("nome")), 4);
        EXPECT_EQ(ler(cur), esperado(c.de));
        EXPECT_FALSE(cur.proxima());  // stays at the end
    }
    if (tx)
        tx->commit();
    // Also checks the cases without tx: a cursor used outside a transaction must not leave one
    // open behind it.
    EXPECT_FALSE(db().InTransaction());
}

// For the five rows, blocks of 1 fetch each row alone, 5 is filled exactly, so the end is not
// shown by a short block, 2 gives 2, 2 and 1, and 1000 never fills. Starting at 99 matches no row
// at all.
INSTANTIATE_TEST_SUITE_P(Cursor, CursorBlocos,
                         ::testing::Values(CasoBloco{"UmaLinhaPorBloco", 1, 1, true}, CasoBloco{"BlocoExato", 5, 1, true},
                                           CasoBloco{"BlocoQueNaoFecha", 2, 1, true}, CasoBloco{"BlocoMaiorQueTudo", 1000, 1, true},
                                           CasoBloco{"SemLinhas", 2, 99, true}, CasoBloco{"ForaDeTransacao", 2, 1, false},
                                           CasoBloco{"ForaDeTransacaoSemLinhas", 2, 99, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A cursor opened again with other values starts over from its first row, whether the rows before
// were read to the end, half read or not read at all, and refuses a value it lacks as at its opening.
TEST_F(Cursor, ReopenedWithOtherValuesReadsTheirRowsFromTheFirst) {
    for (const bool emTransacao : {true, false}) {
        SCOPED_TRACE(emTransacao ? "em transação" : "fora de transação");
        std::unique_ptr<Transacao> tx;
        if (emTransacao)
            tx = std::make_unique<Transacao>(db());
        // Blocks of 2 over five rows, so a half-read cursor can still have fetched rows of the
        // earlier values, which reopening must discard.
        CursorSQL cur(db(), kSql, {{QStringLiteral("pDe"), 1}}, 2);
        EXPECT_EQ(ler(cur), esperado(1));
        cur.reabrir({{QStringLiteral("pDe"), 3}});
        ASSERT_TRUE(cur.proxima());
        EXPECT_EQ(cur.inteiro(0), 3);  // left half read
        cur.reabrir({{QStringLiteral("pDe"), 4}});
        EXPECT_EQ(ler(cur), esperado(4));
        cur.reabrir({{QStringLiteral("pDe"), 99}});
        EXPECT_FALSE(cur.proxima());
        cur.reabrir({{QStringLiteral("pDe"), 2}});
        cur.reabrir({{QStringLiteral("pDe"), 5}});  // opened twice without a row read
        EXPECT_EQ(ler(cur), esperado(5));
        // The value given is for a name the query does not have, so :pDe is left without one. The
        // message shows the parameter in upper case.
        try {
            cur.reabrir({{QStringLiteral("pOutro"), 1}});
            ADD_FAILURE() << "reopened without its value";
        } catch (const nException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Parâmetro sem valor no comando SQL: :PDE"));
        }
        // A refused reopening must not spoil the cursor: with a proper value it reads from the
        // first row again.
        cur.reabrir({{QStringLiteral("pDe"), 1}});
        EXPECT_EQ(ler(cur), esperado(1));
        EXPECT_EQ(cur.colunas(), 6);
        // The cursor is still alive here and is destroyed after the commit, so its destructor has
        // to cope with a transaction that has already ended.
        if (tx)
            tx->commit();
    }
    EXPECT_FALSE(db().InTransaction());
}

// Two cursors read in turns while rows are written and other queries run between their rows.
TEST_F(Cursor, SeveralCursorsAndWritesInterleave) {
    Transacao tx(db());
    // Different directions and block sizes, 2 and 3, make the cursors fetch at different turns, so
    // rows mixed up between them would show in the lists.
    CursorSQL a(db(), kSql, {{QStringLiteral("pDe"), 1}}, 2);
    CursorSQL b(db(), QStringLiteral("SELECT ID FROM LEITURA WHERE ID >= :pDe ORDER BY ID DESC"), {{QStringLiteral("pDe"), 1}}, 3);
    QList<qint64> idsA, idsB;
    while (true) {
        // Both are advanced on each turn, even when one has ended, which relies on proxima going
        // on returning false after the last row.
        const bool temA = a.proxima(), temB = b.proxima();
        if (!temA && !temB)
            break;
        if (temA) {
            idsA << a.inteiro(0);
            // The write goes to COPIA and not to the table being read, so the rows the cursors
            // should return do not change.
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO COPIA (ID) VALUES (:i)"), {{QStringLiteral("i"), a.inteiro(0)}});
        }
        if (temB)
            idsB << b.inteiro(0);
        // A query that runs to its end between two fetches must not disturb either cursor.
        EXPECT_EQ(contar(QStringLiteral("LEITURA")), 5);
    }
    tx.commit();
    EXPECT_EQ(idsA, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(idsB, (QList<qint64>{5, 4, 3, 2, 1}));
    EXPECT_EQ(contar(QStringLiteral("COPIA")), 5);
}

// A cursor of a savepoint that was rolled back is gone with it; dropping it afterwards must not spoil
// the transaction around it.
TEST_F(Cursor, ACursorOutlivingItsRolledBackSavepointLeavesTheTransactionUsable) {
    Transacao tx(db());
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO COPIA (ID) VALUES (1)"));
    // Declared outside the inner block so that it outlives the savepoint in which it is opened.
    std::unique_ptr<CursorSQL> cur;
    {
        // A Transacao inside another is a savepoint; leaving the block without commit undoes only
        // the inner one.
        Transacao interna(db());
        cur = std::make_unique<CursorSQL>(db(), kSql, SqlParams{{QStringLiteral("pDe"), 1}}, 2);
        // Reading a row makes sure the cursor was really in use when its savepoint goes.
        ASSERT_TRUE(cur->proxima());
    }  // rolled back
    // In PostgreSQL, closing a cursor that no longer exists is an error, and an error makes the
    // transaction refuse further commands until a rollback. The insert that follows would show it.
    cur.reset();
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO COPIA (ID) VALUES (2)"));
    tx.commit();
    EXPECT_EQ(contar(QStringLiteral("COPIA")), 2);
}

TEST_F(Cursor, RefusalsSayWhatIsWrong) {
    // Runs f and gives the message of the nException it throws, or "(nada)" if it throws nothing.
    // An exception of another type is not caught and fails the test.
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const nException& e) {
            return e.message();
        }
        return QStringLiteral("(nada)");
    };
    // The missing value is refused by the constructor itself, before any row is asked for.
    EXPECT_EQ(mensagem([&] { CursorSQL(db(), QStringLiteral("SELECT ID FROM LEITURA WHERE ID = :pFalta")); }),
              QStringLiteral("Parâmetro sem valor no comando SQL: :PFALTA"));
    EXPECT_EQ(mensagem([&] {
                  CursorSQL c(db(), kSql, {{QStringLiteral("pDe"), 1}});
                  c.indice(QStringLiteral("NAOHA"));
              }),
              QStringLiteral("Campo NAOHA não encontrado na consulta."));
    EXPECT_EQ(mensagem([&] {
                  CursorSQL c(db(), kSql, {{QStringLiteral("pDe"), 1}});
                  // With a row read, the column number is the only thing wrong: the six columns go
                  // from 0 to 5, so 6 is the first one outside.
                  c.proxima();
                  c.inteiro(6);
              }),
              QStringLiteral("Coluna 6 fora do resultado da consulta."));
    // A query the database refuses is its error, and the connection goes on working.
    EXPECT_NE(mensagem([&] { CursorSQL(db(), QStringLiteral("SELECT NAOHA FROM LEITURA")); }), QStringLiteral("(nada)"));
    // A refused query must not leave the connection, or a transaction begun for the cursor, in a
    // failed state.
    EXPECT_EQ(contar(QStringLiteral("LEITURA")), 5);
}

}  // namespace
