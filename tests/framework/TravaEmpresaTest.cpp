// Writers of one company take turns, writers of different companies do not wait, a wait that runs out
// says so in Portuguese with nothing written, and the database's refusals reach the person on one line.
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/ErrosBanco.h"
#include "db/Schema.h"
#include "db/TravaEmpresa.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"
#include "support/DuasSessoes.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// With unico false the same index is created without uniqueness, which lets a test begin with a
// database that accepts repeated numbers.
Schema esquemaNotas(bool unico = true) {
    Schema s;
    s.tabela(QStringLiteral("NOTA"))
        .col(QStringLiteral("CODIGO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("EMPRESA"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("NUMERO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("TEXTO"), TipoColuna::Varchar, 40)
        .chave({QStringLiteral("CODIGO")})
        .indice(QStringLiteral("UX_NOTA_NUMERO"), {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO")}, unico)
        .mensagemDuplicada([](const ValoresChave& v) {
            // The key values arrive by column name. Number 4 in company 1 gives "Já existe uma
            // nota com o número 4 na empresa 1." Passing both to one arg call fills the places
            // together, so a % inside a value isn't filled again.
            return QStringLiteral("Já existe uma nota com o número %1 na empresa %2.")
                .arg(v.value(QStringLiteral("NUMERO")), v.value(QStringLiteral("EMPRESA")));
        });
    return s;
}

// Opens no transaction itself, so the caller decides whether the note belongs to one.
void gravarNota(Connection& c, int codigo, int empresa, int numero) {
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO NOTA (CODIGO, EMPRESA, NUMERO, TEXTO) VALUES (:pCodigo, :pEmpresa, :pNumero, 'x')"),
                        {{QStringLiteral("pCodigo"), codigo}, {QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pNumero"), numero}});
}

class TravaEmpresaTest : public DbTest {
protected:
    const Schema& esquema() override {
        // Returned by reference, so it has to outlive the call; it is built once and serves every
        // test of the fixture.
        static const Schema s = esquemaNotas();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // The session keeps a pointer to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        Sessao::atual().setProgress(&progresso);
    }
    void TearDown() override {
        Sessao::atual().setProgress(nullptr);
        // Undoes the 200 ms that one test sets; the setting is static and would otherwise reach
        // the tests that follow.
        TravaEmpresa::setEsperaMs(-1);
        DbTest::TearDown();
    }
    // max + 1 within the company, as the registers draw their numbers.
    static int proximoNumero(Connection& c, int empresa) {
        return int(c.PegarProximoCodigo(QStringLiteral("NOTA"), QStringLiteral("NUMERO"), QStringLiteral("EMPRESA = :pEmpresa"), 0, 1,
                                        {{QStringLiteral("pEmpresa"), empresa}}));
    }
    ProgressoContador progresso;
};

TEST_F(TravaEmpresaTest, ASecondWriterOfTheCompanyWaitsForTheFirstAndDrawsTheNextNumber) {
    int primeiro = 0, segundo = 0;
    const DuasSessoes r = DuasSessoes::rodar(
        url(),
        [&](Connection& c, Encontro& e) {
            // The scope comes before the transaction because the turn is taken when the
            // transaction begins, for the company announced here.
            const GravacaoDaEmpresa escrita(c, 1);
            Transacao t(c);
            primeiro = proximoNumero(c, 1);
            gravarNota(c, 1, 1, primeiro);
            // Holds the first writer between its insert and its commit. A second writer that
            // didn't wait would not see the uncommitted note, would draw 1 as well and would run
            // into the unique index.
            e.segurar();
            t.commit();
        },
        [&](Connection& c) {
            const GravacaoDaEmpresa escrita(c, 1);
            Transacao t(c);
            segundo = proximoNumero(c, 1);
            gravarNota(c, 2, 1, segundo);
            t.commit();
        });
    ASSERT_TRUE(r.ok()) << r.erroPrimeira.toStdString() << " / " << r.erroSegunda.toStdString();
    // These two flags show that the sessions really overlapped and that the second did not finish
    // while the first held its turn. Without them, two runs one after the other would also give 1
    // and 2.
    EXPECT_TRUE(r.segundaDuranteTransacao);
    EXPECT_FALSE(r.segundaTerminouAntes);
    EXPECT_EQ(primeiro, 1);
    EXPECT_EQ(segundo, 2);
    // PostgreSQL locks per company, so the text can name it. SQLite has one writer for the whole
    // database, so there the text speaks of the database.
    const QString aguardando = testdb::usandoPostgres() ? QStringLiteral("Aguardando outro processo da empresa 1…")
                                                        : QStringLiteral("Aguardando outro processo que grava no banco de dados…");
    EXPECT_TRUE(progresso.textos().contains(aguardando)) << progresso.textos().join(u'|').toStdString();
}

TEST_F(TravaEmpresaTest, WritersOfDifferentCompaniesDoNotWaitForEachOther) {
    if (!testdb::usandoPostgres())
        GTEST_SKIP() << "SQLite has a single writer for the whole database";
    const DuasSessoes r = DuasSessoes::rodar(
        url(),
        [](Connection& c, Encontro& e) {
            const GravacaoDaEmpresa escrita(c, 1);
            Transacao t(c);
            gravarNota(c, 1, 1, proximoNumero(c, 1));
            // Company 1 keeps its transaction open here while company 2 writes and commits.
            e.segurar();
            t.commit();
        },
        [](Connection& c) {
            const GravacaoDaEmpresa escrita(c, 2);
            Transacao t(c);
            gravarNota(c, 2, 2, proximoNumero(c, 2));
            t.commit();
        },
        std::chrono::milliseconds(5000));
    ASSERT_TRUE(r.ok()) << r.erroPrimeira.toStdString() << " / " << r.erroSegunda.toStdString();
    EXPECT_TRUE(r.segundaTerminouAntes);  // it committed while company 1's writer still held its turn
    // The waiting text would show up here if the second writer had been held back even briefly.
    EXPECT_TRUE(progresso.textos().isEmpty()) << progresso.textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("NOTA")), 2);
}

TEST_F(TravaEmpresaTest, AWaitThatRunsOutGivesUpInPortugueseWithNothingWritten) {
    // 200 ms is the "0,2 s" of the expected message, written with the decimal comma.
    TravaEmpresa::setEsperaMs(200);
    const DuasSessoes r = DuasSessoes::rodar(
        url(),
        [](Connection& c, Encontro& e) {
            const GravacaoDaEmpresa escrita(c, 1);
            Transacao t(c);
            gravarNota(c, 1, 1, 1);
            e.segurar();
            t.commit();
        },
        [](Connection& c) {
            const GravacaoDaEmpresa escrita(c, 1);
            Transacao t(c);
            // Code 2 and number 2 clash with nothing the first writer inserts, so the end of the
            // wait is the only error this insert should meet.
            gravarNota(c, 2, 1, 2);
            t.commit();
        },
        std::chrono::milliseconds(3000));
    EXPECT_EQ(r.erroPrimeira, QString());
    EXPECT_EQ(
        r.erroSegunda,
        testdb::usandoPostgres()
            ? QStringLiteral("Outro processo está gravando na empresa 1 e a espera de 0,2 s terminou; nada foi gravado. Tente novamente.")
            : QStringLiteral("Outro processo está gravando no banco de dados e a espera de 0,2 s terminou; nada foi gravado. Tente novamente."));
    // Only the first writer's note exists; the next check makes sure that it isn't the second's.
    EXPECT_EQ(contar(QStringLiteral("NOTA")), 1);
    EXPECT_EQ(contar(QStringLiteral("NOTA"), QStringLiteral("CODIGO = 2")), 0);
}

TEST_F(TravaEmpresaTest, NestedScopesAndSavepointsTakeEachCompanysLockOnceAndCommitReleasesThem) {
    if (!testdb::usandoPostgres())
        GTEST_SKIP() << "SQLite's turn is BEGIN IMMEDIATE";
    // Counts only the advisory locks of this connection's own server process, so sessions of other
    // tests or programs don't disturb the numbers.
    auto travas = [this] {
        return db()
            .PegarValorCampo(QStringLiteral("pg_locks"), QStringLiteral("COUNT(*)"),
                             QStringLiteral("locktype = 'advisory' AND pid = pg_backend_pid()"))
            .toInt();
    };
    {
        const GravacaoDaEmpresa escrita(db(), 1);
        EXPECT_EQ(travas(), 0);  // no transaction yet: nothing held
        Transacao t(db());
        EXPECT_EQ(travas(), 1);
        {
            // The same company inside a savepoint: the count stays at 1.
            const GravacaoDaEmpresa deNovo(db(), 1);
            Transacao interna(db());
            EXPECT_EQ(travas(), 1);
            // The transaction is already open, so there is no later begin to wait for and the lock
            // of company 2 is taken on the spot.
            const GravacaoDaEmpresa outra(db(), 2);  // joins the open transaction at once
            EXPECT_EQ(travas(), 2);
            interna.commit();
        }
        // The inner commit only ends the savepoint. The locks last as long as the outer
        // transaction, so it is this commit that brings the count from 2 to 0.
        t.commit();
        EXPECT_EQ(travas(), 0);
        // The scope for company 1 is still alive here, yet a read-only transaction takes no lock
        // for it.
        Transacao leitura(db(), true);  // reads take no turn
        EXPECT_EQ(travas(), 0);
    }
}

// The database's refusals, as the person reads them and as the detail keeps them.
struct CasoErro {
    const char* nome;
    bool soPostgres;
    // Must end in an EDatabaseError. It gets the fixture's connection and a second one, for
    // refusals that need another session.
    std::function<void(Connection& c, Connection& outra)> provocar;
    QString esperado;
};

void PrintTo(const CasoErro& c, std::ostream* os) { *os << c.nome; }

// The fixture already descends from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ErrosDoBanco : public TravaEmpresaTest, public ::testing::WithParamInterface<CasoErro> {};

TEST_P(ErrosDoBanco, ReachThePersonAsOnePortugueseLineWithTheServersTextInTheDetail) {
    const CasoErro& caso = GetParam();
    if (caso.soPostgres && !testdb::usandoPostgres())
        GTEST_SKIP() << "a server's condition";
    // The row the cases work against: code 1, company 1, number 4.
    gravarNota(db(), 1, 1, 4);
    auto outra = outraConexao();
    try {
        caso.provocar(db(), *outra);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), caso.esperado);
        EXPECT_FALSE(e.message().contains(u'\n'));
        EXPECT_FALSE(e.detalhe().isEmpty());
        // ErroBanco gives 1 for the repeated-key refusals, whose texts begin with "Já existe", and
        // 0 for the lock timeout and the lost connection.
        EXPECT_EQ(ErroBanco(e), caso.esperado.startsWith(QStringLiteral("Já existe")) ? 1 : 0);
    }
    // The lock timeout leaves a failed transaction open on this connection, and PostgreSQL refuses
    // further statements, the count below included, until it is rolled back.
    db().RollBack();
    EXPECT_EQ(contar(QStringLiteral("NOTA")), 1);
}

// Two kinds of repetition: company 1 with number 4 breaks the named index and gets the rule's own
// words, while code 1 with company 2 and number 9 breaks only the primary key and gets the general
// text with table and key.
INSTANTIATE_TEST_SUITE_P(
    Casos, ErrosDoBanco,
    ::testing::Values(
        CasoErro{"RepeatedNumberInTheRulesWords", false, [](Connection& c, Connection&) { gravarNota(c, 2, 1, 4); },
                 QStringLiteral("Já existe uma nota com o número 4 na empresa 1.")},
        CasoErro{"RepeatedKeyNamesTableAndKey", false, [](Connection& c, Connection&) { gravarNota(c, 1, 2, 9); },
                 QStringLiteral("Já existe um registro com CODIGO 1 na tabela NOTA.")},
        CasoErro{"RowLockTimeout", true,
                 [](Connection& c, Connection& outra) {
                     // The other session updates row 1 and doesn't commit, so it keeps the row
                     // locked while the tested connection tries the same row.
                     outra.StartTransaction();
                     outra.ExecutarSQLDireto(QStringLiteral("UPDATE NOTA SET TEXTO = 'y' WHERE CODIGO = 1"));
                     c.StartTransaction();
                     // SET LOCAL lasts only until the transaction ends, so it must follow
                     // StartTransaction, and the short limit doesn't stay on the connection.
                     c.ExecutarSQLDireto(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
                     c.ExecutarSQLDireto(QStringLiteral("UPDATE NOTA SET TEXTO = 'z' WHERE CODIGO = 1"));
                 },
                 QStringLiteral("Um registro continuou ocupado por outro processo além do tempo de espera; nada foi gravado. Tente novamente.")},
        CasoErro{"LostConnection", true,
                 [](Connection& c, Connection& outra) {
                     // Asked through the other connection, so the number is that of its own server
                     // process. The tested connection then ends it and stays usable for the final
                     // count.
                     const QVariant pid = outra.PegarValorCampo(QStringLiteral("(SELECT pg_backend_pid() AS P) p"), QStringLiteral("P"), {});
                     c.PegarValorCampo(QStringLiteral("(SELECT pg_terminate_backend(CAST(:pPid AS INTEGER)) AS T) t"), QStringLiteral("T"), {},
                                       {{QStringLiteral("pPid"), pid}});
                     // pg_terminate_backend only sends a signal; the pause gives the server
                     // process time to end before its connection is used again.
                     QThread::msleep(100);
                     outra.ExecutarSQLDireto(QStringLiteral("UPDATE NOTA SET TEXTO = 'z' WHERE CODIGO = 1"));
                 },
                 QStringLiteral("A conexão com o banco de dados foi perdida; o que não foi confirmado não foi gravado. Verifique o servidor e "
                                "tente novamente.")}),
    [](const auto& info) { return std::string(info.param.nome); });

// A database written before the rule became a unique index: the conversion leaves the index for
// later and says which key repeats; once the rows are mended the next conversion creates it.
class IndiceUnicoNaConversao : public DbTest {
protected:
    const Schema& esquema() override {
        // Begins with the index not unique, so the repeated rows below can be inserted.
        static const Schema s = esquemaNotas(false);
        return s;
    }
};

TEST_F(IndiceUnicoNaConversao, WaitsForRepeatedKeysToBeMendedAndSaysWhichRepeat) {
    // Without any index of this name, the conversion has to create it and not merely find it.
    db().ExecutarSQLDireto(QStringLiteral("DROP INDEX UX_NOTA_NUMERO"));
    for (int codigo : {1, 2})
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO NOTA (CODIGO, EMPRESA, NUMERO) VALUES (:pCodigo, 1, 4)"),
                               {{QStringLiteral("pCodigo"), codigo}});
    // Both rows have company 1 and number 4, which the warning quotes in the index's column order
    // as "1, 4". The conversion deletes neither of them.
    const ConversaoResultado r = Conversao::converter(db(), esquemaNotas(true));
    EXPECT_EQ(r.avisos, QStringList{QStringLiteral("O índice único UX_NOTA_NUMERO não foi criado: a tabela NOTA tem linhas repetidas em "
                                                   "EMPRESA, NUMERO (por exemplo 1, 4).")});
    EXPECT_EQ(contar(QStringLiteral("NOTA")), 2);
    // The keys become (1, 4) and (1, 5), so nothing stands in the way of the index any more.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE NOTA SET NUMERO = 5 WHERE CODIGO = 2"));
    const ConversaoResultado depois = Conversao::converter(db(), esquemaNotas(true));
    EXPECT_TRUE(depois.avisos.isEmpty());
    EXPECT_EQ(depois.indicesCriados, 1);
    // Code 3 is new, so the primary key accepts it. Only the pair (1, 5) repeats, which proves
    // that the index created is a unique one.
    EXPECT_THROW(db().ExecutarSQLDireto(QStringLiteral("INSERT INTO NOTA (CODIGO, EMPRESA, NUMERO) VALUES (3, 1, 5)")), EDatabaseError);
}

}  // namespace
