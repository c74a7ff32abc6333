// The reliability harness on both databases: injected faults, snapshots, the fault sweep over
// sample writing actions, the schema conversion under faults, and two sessions at once.
#include "core/Exceptions.h"
#include "support/DbFixture.h"
#include "support/DuasSessoes.h"
#include "support/Varredura.h"

#include <QSet>

namespace {

// Three tables that give the tests a parent and child pair, a running balance and a mix of column
// types. ITEMPEDIDO refers to PEDIDO by foreign key, so an order row has to exist before its
// items, and ESTOQUE is keyed by product alone.
Schema esquemaPedidos() {
    Schema s;
    s.tabela(QStringLiteral("PEDIDO"))
        .col(QStringLiteral("CODIGO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("CLIENTE"), TipoColuna::Varchar, 60)
        .col(QStringLiteral("DATA"), TipoColuna::Date)
        .col(QStringLiteral("TOTAL"), TipoColuna::Money)
        .chave({QStringLiteral("CODIGO")});
    s.tabela(QStringLiteral("ITEMPEDIDO"))
        .col(QStringLiteral("PEDIDO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("ITEM"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("PRODUTO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("QTD"), TipoColuna::Double)
        .chave({QStringLiteral("PEDIDO"), QStringLiteral("ITEM")})
        .estrangeira({QStringLiteral("PEDIDO")}, QStringLiteral("PEDIDO"), {QStringLiteral("CODIGO")});
    s.tabela(QStringLiteral("ESTOQUE"))
        .col(QStringLiteral("PRODUTO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("SALDO"), TipoColuna::Double)
        .col(QStringLiteral("ATUALIZADO"), TipoColuna::Timestamp)
        .chave({QStringLiteral("PRODUTO")});
    s.gerador(QStringLiteral("GEN_PEDIDO"));
    return s;
}

// A fixed day, not the current one, so the stored rows come out the same on each run. The snapshot
// test compares the text DATA=D:2024-03-15 literally.
const QDate kHoje(2024, 3, 15);

// Opens no transaction of its own, so whether the row survives a later failure depends on the
// caller. This is one statement and counts as one write in the sweeps; the date and the total are
// constant so that rows differ only by code and customer.
void inserirPedido(Connection& c, qint64 codigo, const QString& cliente) {
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO PEDIDO (CODIGO, CLIENTE, DATA, TOTAL) VALUES (:pCodigo, :pCliente, :pData, :pTotal)"),
                        {{QStringLiteral("pCodigo"), codigo},
                         {QStringLiteral("pCliente"), cliente},
                         {QStringLiteral("pData"), kHoje},
                         {QStringLiteral("pTotal"), 30.5}});
}

// Four writes in a fixed order: item 1, stock 1, item 2, stock 2. The product number also serves
// as the item number and sets the quantity, 1.5 for product 1 and 3.0 for product 2. The order
// matters because the tests name faults by write number, and the stock rows must already exist,
// since an UPDATE that matches no row would pass without an error.
void inserirItensEBaixar(Connection& c, qint64 pedido) {
    for (int produto : {1, 2}) {
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO ITEMPEDIDO (PEDIDO, ITEM, PRODUTO, QTD) VALUES (:pPedido, :pItem, :pProduto, :pQtd)"),
                            {{QStringLiteral("pPedido"), pedido},
                             {QStringLiteral("pItem"), produto},
                             {QStringLiteral("pProduto"), produto},
                             {QStringLiteral("pQtd"), 1.5 * produto}});
        c.ExecutarSQLDireto(QStringLiteral("UPDATE ESTOQUE SET SALDO = SALDO - :pQtd, ATUALIZADO = :pAgora WHERE PRODUTO = :pProduto"),
                            {{QStringLiteral("pQtd"), 1.5 * produto},
                             {QStringLiteral("pAgora"), QDateTime(kHoje, QTime(10, 0))},
                             {QStringLiteral("pProduto"), produto}});
    }
}

// The sample writing action: a generator draw and five writes over three tables, all or nothing.
void gravarPedido(Connection& c) {
    // Has to be opened before the first write: when a later call throws, tx is destroyed without
    // commit() and the work is rolled back. The generator draw comes next because its value is the
    // key for both the order and its items.
    Transacao tx(c);
    const qint64 codigo = c.PegarProximaSequence(QStringLiteral("GEN_PEDIDO"));
    inserirPedido(c, codigo, QStringLiteral("Cliente %1").arg(codigo));
    inserirItensEBaixar(c, codigo);
    tx.commit();
}
// Write 1 is the generator draw, 2 the order, 3 and 5 the items, 4 and 6 the stock updates. The
// expected positions in the fault tests follow this numbering, so a statement added to
// gravarPedido changes them as well.
constexpr int kEscritasGravarPedido = 6;

// Wrong on purpose, each in its own way.
void confirmaCedo(Connection& c) {
    // The next code is only read here, not drawn from a generator, so it is no counted write and
    // the action has five instead of six. With order 500 seeded and no filter, the code is 501.
    const qint64 codigo = c.PegarProximoCodigo(QStringLiteral("PEDIDO"), QStringLiteral("CODIGO"), {});
    Transacao tx(c);
    inserirPedido(c, codigo, QStringLiteral("cedo"));
    tx.commit();  // the order stays even when its items fail
    Transacao tx2(c);
    inserirItensEBaixar(c, codigo);
    tx2.commit();
}

// The transaction in gravarPedido still rolls back, so the data stays as it was. What is lost is
// the report: false comes back whether the order was saved or not.
bool engoleOErro(Connection& c) {
    try {
        gravarPedido(c);
    } catch (const EDatabaseError&) {
        // the failure goes unreported
    }
    return false;
}

void deixaTransacaoAberta(Connection& c) {
    // Started by hand with no guard object, so an exception from any of the writes below skips
    // Commit() and nothing in this function ends the transaction.
    c.StartTransaction();
    const qint64 codigo = c.PegarProximaSequence(QStringLiteral("GEN_PEDIDO"));
    inserirPedido(c, codigo, QStringLiteral("aberta"));
    inserirItensEBaixar(c, codigo);
    c.Commit();
}

// Fixture shared by the database tests here. Each one starts with products 1 and 2 at a balance of
// 100 and one order, 500, and the row counts expected in the tests include that order.
class Confiabilidade : public DbTest {
protected:
    const Schema& esquema() override {
        // Static because the method hands out a reference, which must stay valid after the call
        // returns.
        static const Schema s = esquemaPedidos();
        return s;
    }
    void SetUp() override {
        // The base set-up has to run first, because semear writes to the tables described by
        // esquema().
        DbTest::SetUp();
        semear(db());
    }
    // Takes the connection as a parameter so that the conversion sweep can seed again after
    // emptying the database. Code 500 lies well above the low codes that the tests create, and the
    // filter CODIGO < 500 separates the two groups. ATUALIZADO is left null, which shows up as ∅
    // in the snapshots.
    static void semear(Connection& c) {
        for (int produto : {1, 2})
            c.ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTOQUE (PRODUTO, SALDO) VALUES (:pProduto, 100)"),
                                {{QStringLiteral("pProduto"), produto}});
        inserirPedido(c, 500, QStringLiteral("já existente"));
    }
};

// ---------------------------------------------------------------------------------------------
struct ComandoCase {
    // Becomes the end of the test name, so GoogleTest needs it to be unique in the suite and made
    // of ASCII letters, digits and underscores only.
    const char* nome;
    const char* sql;
    bool escrita;
};
// GoogleTest finds this overload by argument type and prints the case by name instead of dumping
// the bytes of the struct.
void PrintTo(const ComandoCase& c, std::ostream* os) { *os << c.nome; }

class ComandoDeEscrita : public ::testing::TestWithParam<ComandoCase> {};

TEST_P(ComandoDeEscrita, ClassifiesByFirstKeyword) {
    EXPECT_EQ(Connection::comandoDeEscrita(QString::fromUtf8(GetParam().sql)), GetParam().escrita) << GetParam().sql;
}

// The classification decides which statements get a number in a sweep. The cases go past a plain
// first word: leading blanks, comments and parentheses must not hide the command, WITH depends on
// the statement it introduces, and a SELECT that calls nextval is a write. Transaction control is
// not, otherwise savepoints and commits would shift the fault numbers.
INSTANTIATE_TEST_SUITE_P(Comandos, ComandoDeEscrita,
                         ::testing::Values(ComandoCase{"insert", "INSERT INTO T (A) VALUES (1)", true},
                                           ComandoCase{"update_minusculo_com_espacos", "  \n update t set a = 1", true},
                                           ComandoCase{"delete_apos_comentario", "-- limpa\nDELETE FROM T", true},
                                           ComandoCase{"insert_entre_parenteses_e_comentario", "/* x */ (INSERT INTO T SELECT 1)", true},
                                           ComandoCase{"upsert_sqlite", "INSERT OR REPLACE INTO T VALUES (1)", true},
                                           ComandoCase{"merge", "MERGE INTO T USING S ON T.A = S.A WHEN MATCHED THEN DELETE", true},
                                           ComandoCase{"ddl", "CREATE TABLE T (A INTEGER)", true},
                                           ComandoCase{"with_delete", "WITH x AS (SELECT 1) DELETE FROM T", true},
                                           ComandoCase{"with_so_leitura", "WITH x AS (SELECT 1) SELECT * FROM x", false},
                                           ComandoCase{"sorteio_de_sequencia", "SELECT nextval('gen') FROM generate_series(1, 10)", true},
                                           ComandoCase{"select_for_update", "SELECT * FROM T FOR UPDATE", false},
                                           ComandoCase{"select", "SELECT UPDATED FROM T", false},
                                           ComandoCase{"savepoint", "SAVEPOINT RUK_SP_1", false}, ComandoCase{"begin", "BEGIN IMMEDIATE", false},
                                           ComandoCase{"commit", "COMMIT", false}, ComandoCase{"pragma", "PRAGMA foreign_keys = ON", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
TEST_F(Confiabilidade, CountedWritesMatchTheRealStatementsAndDisarmedCountsNothing) {
    db().contarEscritas();
    gravarPedido(db());
    EXPECT_EQ(db().escritasContadas(), kEscritasGravarPedido);
    // Disarming also has to clear the counter, which held 6. The second order then runs uncounted,
    // and the table ends with three orders: the seeded one and two new ones.
    db().desarmarFalha();
    gravarPedido(db());
    EXPECT_EQ(db().escritasContadas(), 0);
    EXPECT_EQ(contar(QStringLiteral("PEDIDO")), 3);
}

TEST_F(Confiabilidade, InjectedFaultIsADatabaseErrorAndLeavesTheConnectionUsable) {
    // The third write of gravarPedido is the first item, so the draw and the order insert have
    // already gone through when the fault appears. That is why the error must carry the SQL of an
    // ITEMPEDIDO insert.
    db().armarFalhaNaEscrita(3);
    try {
        gravarPedido(db());
        FAIL() << "a falha injetada não apareceu";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.classe(), EDatabaseError::Outro);
        EXPECT_TRUE(e.message().contains(QStringLiteral("falha injetada"))) << e.what();
        EXPECT_TRUE(e.sql().startsWith(QStringLiteral("INSERT INTO ITEMPEDIDO"))) << e.sql().toStdString();
        EXPECT_EQ(ErroBanco(e), 0);
    }
    EXPECT_TRUE(db().falhaDisparou());
    // No transaction may remain, because the Transacao inside gravarPedido was destroyed while the
    // exception passed through it.
    EXPECT_FALSE(db().InTransaction());
    // Runs with the fault still armed, to show that it does not fire again. Only this run adds
    // rows, hence two orders with the seeded one and two items.
    gravarPedido(db());  // fires once only
    db().desarmarFalha();
    EXPECT_EQ(contar(QStringLiteral("PEDIDO")), 2);
    EXPECT_EQ(contar(QStringLiteral("ITEMPEDIDO")), 2);
}

TEST_F(Confiabilidade, InjectedFaultOnPostgresAbortsTheTransactionLikeARealOne) {
    // Never committed: the rows exist only inside this transaction and go away with it. It must be
    // open before the fault, since the point is what a failed statement does to the statements
    // after it.
    Transacao tx(db());
    inserirPedido(db(), 1, QStringLiteral("a"));
    db().armarFalhaNaEscrita(1);
    EXPECT_THROW(inserirPedido(db(), 2, QStringLiteral("b")), EDatabaseError);
    db().desarmarFalha();
    if (testdb::usandoPostgres()) {
        // ignoring the error without going back to a savepoint fails as it would in production
        EXPECT_THROW(inserirPedido(db(), 3, QStringLiteral("c")), EDatabaseError);
    } else {
        // SQLite undoes only the failed statement and lets the transaction go on, so orders 1 and
        // 3 are there and 2 is not. The filter leaves out order 500.
        inserirPedido(db(), 3, QStringLiteral("c"));
        EXPECT_EQ(contar(QStringLiteral("PEDIDO"), QStringLiteral("CODIGO < 500")), 2);
    }
}

struct TabelaCase {
    const char* tabela;
    int escrita;  // the write that fails
};
void PrintTo(const TabelaCase& c, std::ostream* os) { *os << c.tabela; }

// Arms the fault by table name instead of by write number. The expected number then confirms that
// it struck at the first write to that table, for example 4 for ESTOQUE, after the draw, the order
// and the first item.
class FalhaNaTabela : public Confiabilidade, public ::testing::WithParamInterface<TabelaCase> {};

TEST_P(FalhaNaTabela, FirstWriteToTheNamedTableFails) {
    const Snapshot antes = Snapshot::tomar(db());
    db().armarFalhaNaTabela(QString::fromLatin1(GetParam().tabela));
    EXPECT_THROW(gravarPedido(db()), EDatabaseError);
    EXPECT_TRUE(db().falhaDisparou());
    // Read before desarmarFalha(), which sets the count back to 0. The failing write is itself
    // included, so a fault on the generator gives 1.
    EXPECT_EQ(db().escritasContadas(), GetParam().escrita);
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(Tabelas, FalhaNaTabela,
                         ::testing::Values(TabelaCase{"GEN_PEDIDO", 1}, TabelaCase{"PEDIDO", 2}, TabelaCase{"ITEMPEDIDO", 3},
                                           TabelaCase{"ESTOQUE", 4}),
                         [](const auto& info) { return std::string(info.param.tabela); });

// ---------------------------------------------------------------------------------------------
TEST_F(Confiabilidade, SnapshotIsTheSameOnBothDatabasesAndIgnoresRowOrder) {
    // Removes the seeded order so that the first PEDIDO row in the later snapshot is one written
    // by this test.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PEDIDO"));
    auto gravar = [this](const std::vector<int>& ordem) {
        Transacao tx(db());
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM ESTOQUE"));
        for (int i : ordem)
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESTOQUE (PRODUTO, SALDO, ATUALIZADO) VALUES (:pP, :pS, :pA)"),
                                   {{QStringLiteral("pP"), i},
                                    {QStringLiteral("pS"), i == 2 ? QVariant() : QVariant(i * -2.25)},
                                    {QStringLiteral("pA"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))}});
        // The code comes from the first element, 11 for the first call and 14 for the second, so
        // the two runs do not collide on the key. The customer text mixes accents and both kinds
        // of quotes to check that they are stored and rendered unchanged.
        inserirPedido(db(), 10 + ordem.front(), QStringLiteral("Ação \"ü\" 'x'"));
        tx.commit();
        // Limited to ESTOQUE, because PEDIDO gains a row on each call and would make the two
        // snapshots differ.
        return Snapshot::tomar(db(), {QStringLiteral("ESTOQUE")});
    };
    const Snapshot a = gravar({1, 2, 3, 4});
    const Snapshot b = gravar({4, 3, 1, 2});
    EXPECT_TRUE(semMudanca(a, b));
    const FotoTabela& foto = a.tabelas().at(QStringLiteral("ESTOQUE"));
    EXPECT_EQ(foto.contagem(), 4);
    // Index 1 is product 2 whatever the insertion order, as the rows are compared in a settled
    // order. It is also the row whose balance was written as null, which must appear as ∅ and not
    // as zero.
    EXPECT_EQ(foto.linhas.at(1).toStdString(), "ATUALIZADO=T:2023-12-31 23:59:58.000 | PRODUTO=N:2 | SALDO=∅");
    // the same data, whichever database holds it
    EXPECT_EQ(foto.soma.toStdString(), "d2744d7ef32fe48c");

    const Snapshot todas = Snapshot::tomar(db());
    EXPECT_EQ(todas.tabelas().at(QStringLiteral("PEDIDO")).linhas.at(0).toStdString(),
              "CLIENTE=S:Ação \"ü\" 'x' | CODIGO=N:11 | DATA=D:2024-03-15 | TOTAL=N:30.5");
    // A whole number must give the same text whether it arrives as a double or as an integer, or
    // equal data could look different because of the type a driver returns.
    EXPECT_EQ(Snapshot::normalizar(QVariant(12.0)), Snapshot::normalizar(QVariant(qlonglong(12))));
}

TEST_F(Confiabilidade, SnapshotDifferenceNamesTablesCountsAndRows) {
    const Snapshot antes = Snapshot::tomar(db());
    // Changes a value but not the number of rows, so the report must show ESTOQUE as 2 → 2 and
    // still list the row before and after. A comparison by count alone would miss it.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE ESTOQUE SET SALDO = 99 WHERE PRODUTO = 2"));
    inserirPedido(db(), 501, QStringLiteral("novo"));
    const auto r = semMudanca(antes, Snapshot::tomar(db()));
    ASSERT_FALSE(r);
    const std::string m = r.message();
    EXPECT_NE(m.find("PEDIDO: 1 → 2 linhas"), std::string::npos) << m;
    EXPECT_NE(m.find("ESTOQUE: 2 → 2 linhas"), std::string::npos) << m;
    EXPECT_NE(m.find("só antes: ATUALIZADO=∅ | PRODUTO=N:2 | SALDO=N:100"), std::string::npos) << m;
    EXPECT_NE(m.find("só depois: ATUALIZADO=∅ | PRODUTO=N:2 | SALDO=N:99"), std::string::npos) << m;
    // Untouched tables must stay out of the message, so that it names only what changed.
    EXPECT_EQ(m.find("ITEMPEDIDO"), std::string::npos) << m;
}

// ---------------------------------------------------------------------------------------------
TEST_F(Confiabilidade, SweepOverTheSampleActionFindsEveryWriteAndPasses) {
    const ResultadoVarredura r = varrer(db(), gravarPedido);
    EXPECT_TRUE(r.passou());
    EXPECT_EQ(r.escritas, kEscritasGravarPedido);
    // the database is left with one clean run
    EXPECT_EQ(contar(QStringLiteral("PEDIDO")), 2);
    EXPECT_EQ(contar(QStringLiteral("ITEMPEDIDO")), 2);
    // One run takes 1.5 × 2 = 3 from the initial 100. A lower balance would mean that work from a
    // faulted round had stayed in the database.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("ESTOQUE"), QStringLiteral("SALDO"), QStringLiteral("PRODUTO = 2")).toDouble(), 97.0);
}

TEST_F(Confiabilidade, SweepAcceptsAnErrorReportedByReturnValue) {
    // Here the exception never leaves the action. The sweep has to take the non-zero result as the
    // report of the failure, and 0 as success.
    const auto r = varrer(db(), [](Connection& c) {
        try {
            gravarPedido(c);
            return 0;
        } catch (const EDatabaseError&) {
            return 2;  // the exit code of a failed job
        }
    });
    EXPECT_TRUE(r.passou());
}

struct QuebradaCase {
    const char* nome;
    AcaoEscrita acao;
    int escritas;
    // Numbers of the writes whose fault gave each kind of problem: no error reported, data
    // changed, transaction left open. An empty list means that this problem must not appear at
    // all.
    std::vector<int> semErro, comMudanca, transacaoAberta;
};
void PrintTo(const QuebradaCase& c, std::ostream* os) { *os << c.nome; }

class AcaoQuebrada : public Confiabilidade, public ::testing::WithParamInterface<QuebradaCase> {};

// Tests the sweep itself: each action is faulty in one known way, and the result must list exactly
// the writes where that shows, with the other two lists as given in the case.
TEST_P(AcaoQuebrada, SweepCatchesIt) {
    const QuebradaCase& c = GetParam();
    const ResultadoVarredura r = varrerAcao(db(), c.acao);
    EXPECT_FALSE(r.passou());
    EXPECT_EQ(r.escritas, c.escritas);
    EXPECT_EQ(r.semErro, c.semErro);
    EXPECT_EQ(r.comMudanca, c.comMudanca);
    EXPECT_EQ(r.transacaoAberta, c.transacaoAberta);
    // A write that was counted in the clean run but never hit by its fault would leave part of the
    // action untested, so there must be none.
    EXPECT_TRUE(r.naoAlcancadas.empty());
}

// For the early commit, a fault at write 1 hits the order itself and nothing is kept, while faults
// at 2 to 5 come after the order was committed; so the list starts at 2. The swallowed error rolls
// back but is silent at all six writes. The open transaction reports its error at all six, yet
// stays open.
INSTANTIATE_TEST_SUITE_P(Quebradas, AcaoQuebrada,
                         ::testing::Values(QuebradaCase{"confirma_depois_da_primeira_escrita",
                                                        [](Connection& c) {
                                                            confirmaCedo(c);
                                                            // False says that no error was reported. It is
                                                            // reached only when the action ends normally; under
                                                            // a fault the exception leaves the lambda first and
                                                            // is itself the report.
                                                            return false;
                                                        },
                                                        5,
                                                        {},
                                                        {2, 3, 4, 5},
                                                        {}},
                                           QuebradaCase{"engole_o_erro", engoleOErro, 6, {1, 2, 3, 4, 5, 6}, {}, {}},
                                           QuebradaCase{"deixa_a_transacao_aberta",
                                                        [](Connection& c) {
                                                            deixaTransacaoAberta(c);
                                                            return false;
                                                        },
                                                        6,
                                                        {},
                                                        {},
                                                        {1, 2, 3, 4, 5, 6}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Confiabilidade, SweepReportsAnActionThatFailsWithoutAFault) {
    // Order 500 is already seeded, so the insert breaks the primary key with no fault armed. The
    // sweep must keep this apart in erroSemFalha instead of taking it for an injected failure.
    const auto r = varrer(db(), [](Connection& c) { inserirPedido(c, 500, QStringLiteral("duplicado")); });
    EXPECT_FALSE(r.passou());
    EXPECT_FALSE(r.erroSemFalha.isEmpty());
}

// ---------------------------------------------------------------------------------------------
Schema esquemaMaior() {
    Schema s = esquemaPedidos();
    // Naming PEDIDO again extends the table already in the schema. Together with the new table
    // below, this makes the one added column and one created table that the conversion test
    // expects.
    s.tabela(QStringLiteral("PEDIDO")).col(QStringLiteral("OBS"), TipoColuna::Varchar, 100);
    s.tabela(QStringLiteral("HISTORICO"))
        .col(QStringLiteral("ID"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("TEXTO"), TipoColuna::Memo)
        .chave({QStringLiteral("ID")})
        .indice(QStringLiteral("IDX_HISTORICO_TEXTO"), {QStringLiteral("ID"), QStringLiteral("TEXTO")});
    s.gerador(QStringLiteral("GEN_HISTORICO"));
    return s;
}

TEST_F(Confiabilidade, FaultMidConversionKeepsThePreviousSchemaAndASecondRunCompletesIt) {
    const Schema maior = esquemaMaior();
    OpcoesVarredura o;
    // Goes back to the smaller schema with fresh seed data. This is needed because depoisDaFalha
    // completes the conversion, and a later round would otherwise find nothing left to convert and
    // no write to fail.
    o.preparar = [this](Connection& c) {
        zerarBanco(c);
        Conversao::converter(c, esquema());
        semear(c);
    };
    // Receives the number of the write that failed and puts it in the trace, so a failed check
    // shows which round it belongs to. The order of the steps counts: the old schema is checked
    // and used first, and only then is the conversion run again.
    o.depoisDaFalha = [&maior](Connection& c, int k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(c.tableExists(QStringLiteral("HISTORICO")));
        gravarPedido(c);  // the previous schema still works
        const ConversaoResultado r = Conversao::converter(c, maior);
        EXPECT_EQ(r.tabelasCriadas, 1);
        EXPECT_EQ(r.colunasAdicionadas, 1);
        EXPECT_TRUE(c.generatorExists(QStringLiteral("GEN_HISTORICO")));
        // Two orders, the seeded one and the one just saved under the old schema. Both were there
        // before the column was added, so OBS is null in both.
        EXPECT_EQ(c.PegarValorCampo(QStringLiteral("PEDIDO"), QStringLiteral("COUNT(*)"), QStringLiteral("OBS IS NULL")).toInt(), 2);
        // A further conversion must find nothing to change, which shows that the second run
        // finished the work.
        EXPECT_FALSE(Conversao::converter(c, maior).mudou());
    };
    const auto r = varrer(
        db(), [&maior](Connection& c) { Conversao::converter(c, maior); }, o);
    EXPECT_TRUE(r.passou());
    // column, table, index, generator, version row
    EXPECT_EQ(r.escritas, 5);
}

TEST_F(Confiabilidade, FaultOnTheGeneratorDrawIsRaisedAndTheNextDrawWorks) {
    const qint64 primeiro = db().PegarProximaSequence(QStringLiteral("GEN_PEDIDO"));
    // A draw counts as a write, so fault 1 hits it. The failed draw must not use up a number: the
    // next successful one gives exactly primeiro + 1.
    db().armarFalhaNaEscrita(1);
    EXPECT_THROW(db().PegarProximaSequence(QStringLiteral("GEN_PEDIDO")), EDatabaseError);
    db().desarmarFalha();
    EXPECT_EQ(db().PegarProximaSequence(QStringLiteral("GEN_PEDIDO")), primeiro + 1);
}

// ---------------------------------------------------------------------------------------------
// Next code by MAX + 1, retried inside a savepoint when another session took it first.
qint64 inserirComProximoCodigo(Connection& c, const QString& cliente) {
    for (int tentativa = 0;; ++tentativa) {
        // Opened anew on each attempt. The callers already hold a transaction, so this is an inner
        // level, and undoing it leaves their earlier work in place.
        c.StartTransaction();
        try {
            const qint64 codigo = c.PegarProximoCodigo(QStringLiteral("PEDIDO"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO < 500"));
            inserirPedido(c, codigo, cliente);
            c.Commit();
            return codigo;
        } catch (const EDatabaseError& e) {
            // Undone before the error is examined, so both ways out, the retry and the rethrow,
            // leave the inner level closed. On PostgreSQL the next query would fail without this,
            // because the duplicate key has aborted the transaction.
            c.RollBack();
            // Only a duplicate key is worth another attempt, as a new read can then find a higher
            // code. Other errors go straight to the caller, and so does a duplicate on the 21st
            // attempt, when tentativa is 20.
            if (ErroBanco(e) != EDatabaseError::ChaveDuplicada || tentativa >= 20)
                throw;
        }
    }
}

TEST_F(Confiabilidade, TwoSessionsInsertingTheNextCodeBothSucceedWithDistinctKeys) {
    qint64 a = 0, b = 0;
    const DuasSessoes r = DuasSessoes::rodar(
        url(),
        [&a](Connection& c, Encontro& e) {
            Transacao tx(c);
            a = inserirComProximoCodigo(c, QStringLiteral("primeira"));
            // Holds the transaction open after the insert and before the commit, while the second
            // session works. On PostgreSQL that session does not see the uncommitted row, also
            // picks code 1, waits for this commit, gets a duplicate key and succeeds with 2.
            e.segurar();
            tx.commit();
        },
        [&b](Connection& c) {
            Transacao tx(c);
            b = inserirComProximoCodigo(c, QStringLiteral("segunda"));
            tx.commit();
        });
    EXPECT_TRUE(r.ok()) << r.erroPrimeira.toStdString() << " / " << r.erroSegunda.toStdString();
    EXPECT_TRUE(r.segundaDuranteTransacao);
    // Compared as a set, so it does not matter which session got which code. Two equal codes would
    // shrink the set to one element and fail.
    EXPECT_EQ(QSet<qint64>({a, b}), QSet<qint64>({1, 2}));
    EXPECT_EQ(contar(QStringLiteral("PEDIDO"), QStringLiteral("CODIGO < 500")), 2);
}

TEST_F(Confiabilidade, ReaderSeesThePreviousCommittedStateWhileAWriterHoldsItsTransaction) {
    // Starts at -1, which no count can give, so a reader that never ran is not mistaken for one
    // that saw an empty table.
    int visto = -1;
    const DuasSessoes r = DuasSessoes::rodar(
        url(),
        [](Connection& c, Encontro& e) {
            Transacao tx(c);
            for (int i = 1; i <= 3; ++i)
                gravarPedido(c);
            // The three orders are written but not committed here. The reader must finish during
            // this pause and count only the seeded order; after the commit the table holds 1 + 3 =
            // 4.
            e.segurar();
            tx.commit();
        },
        [&visto](Connection& c) { visto = c.PegarValorCampo(QStringLiteral("PEDIDO"), QStringLiteral("COUNT(*)"), {}).toInt(); });
    EXPECT_TRUE(r.ok()) << r.erroPrimeira.toStdString() << " / " << r.erroSegunda.toStdString();
    EXPECT_TRUE(r.segundaTerminouAntes);
    EXPECT_EQ(visto, 1);
    EXPECT_EQ(contar(QStringLiteral("PEDIDO")), 4);
}

}  // namespace
