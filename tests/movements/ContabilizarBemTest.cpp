// The posting run: two establishments and two months posted exactly as the rules give, posted
// periods recorded, a rerun replacing, the audit and the per-establishment checks, and a failure
// anywhere leaving the database as it was.
#include "base/ControleContabilizacaoRuk.h"
#include "support/Cadastros.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/TravaEmpresa.h"
#include "movements/AuditoriaFixture.h"
#include "movements/nRukDPContabilizarBem.h"
#include "base/nRukDestinoContabilizacao.h"
#include "suite/ControleEstab.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Asset 1 in establishment 1, asset 2 in establishment 2; account 1101's table debits 9000 and
// credits 1201 by the fiscal charge; charges of January to March 2025 (8.33 each).
class Contabilizar : public AuditoriaTest {
protected:
    void SetUp() override {
        AuditoriaTest::SetUp();
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0', UTILLOCALFISICO = '0'"));
        // The settings were changed by plain SQL, so the shared object is cleared after the
        // UPDATE; values it had read earlier could otherwise stay in use.
        ControleRuk().Limpar();
        // The credit half of the rule. Without this row the runs would give only the D9000 entries
        // and not the C1201 ones that esperado lists.
        sql(
            QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                           "COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, 1101, 2, 'LF', -1, 1201, 10, 'Encargo', 'VLRENC')"));
        // Establishments 1 and 2 use accounting and 3 does not; 3 exists for the test that selects
        // the range 1-3 and expects it to be skipped.
        for (int e : {1, 2, 3})
            sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, USACONTABILIDADE) VALUES (1, :e, :n, :u)"),
                {{QStringLiteral("e"), e},
                 {QStringLiteral("n"), QStringLiteral("Filial %1").arg(e)},
                 {QStringLiteral("u"), e == 3 ? QStringLiteral("0") : QStringLiteral("1")}});
        // Asset 2 moves to establishment 2 in its allocation and in its charges alike, so the two
        // tables agree about where it belongs. The Refresh comes last because the establishments
        // were also inserted by plain SQL.
        sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOESTAB = 2 WHERE CODIGOBEM = 2"));
        sql(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET CODIGOESTAB = 2 WHERE CODIGOBEM = 2"));
        ControleEstab().Refresh();
    }
    // The session outlives the test, and some tests turn the job-runner flag on. Resetting it
    // here, not at the end of those tests, also covers one that stops at a failed ASSERT.
    void TearDown() override {
        Sessao::atual().nDMPersonalizacao().ehExecutorJobs = false;
        AuditoriaTest::TearDown();
    }
    // Fills in a complete valid run, from which a test changes what it needs. Destination 0 posts
    // to LCTOCTB, 1 writes a file. The range ends in February although there are charges for
    // March, so a March entry in a result would mean the final date was not respected.
    void parametros(TnRukDPContabilizarBem& p, const QString& estabs = QStringLiteral("1;2"), int destino = 0, const QString& arquivo = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/2025"));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("02/2025"));
        p.Param(QStringLiteral("pTipoContabilizar")).SetAsInteger(destino);
        p.Param(QStringLiteral("pTipoLancamento")).SetAsString(QStringLiteral("LN;LF;LS"));
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(estabs);
        p.Param(QStringLiteral("pArquivo")).SetAsString(arquivo);
        p.Param(QStringLiteral("pOrigem")).SetAsString(QStringLiteral("N"));
    }
    // "estab date D|C account value" per stored entry.
    QStringList lancamentos() {
        QStringList r;
        // An absent side is 0 here: the databases sort NULL at opposite ends.
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB "
                           "ORDER BY CODIGOESTAB, DATALCTOCTB, COALESCE(CONTACTBDEB, 0), COALESCE(CONTACTBCRED, 0)"));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // A null debit account reads as 0, which marks the entry as a credit and takes the
            // account from the other column. The date is cut to month and year, so these texts do
            // not fix the posting day.
            const qint64 deb = ds->Value(2).toLongLong();
            r << QStringLiteral("%1 %2 %3%4 %5")
                     .arg(ds->Value(0).toInt())
                     .arg(ds->Value(1).toDate().toString(QStringLiteral("MM/yyyy")))
                     .arg(deb ? QStringLiteral("D") : QStringLiteral("C"))
                     .arg(deb ? deb : ds->Value(3).toLongLong())
                     .arg(ds->Value(4).toDouble(), 0, 'f', 2);
        }
        return r;
    }
    int contar(const QString& tabela) { return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toInt(); }
    // One text per recorded row. A run over January and February is expected to leave a single row
    // per establishment spanning both months, not one per month.
    QStringList periodos() {
        QStringList r;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOESTAB, DATAINICIAL, DATAFINAL FROM RUKPERIODOCONTABILIZADO ORDER BY CODIGOESTAB"));
        for (ds->First(); !ds->Eof(); ds->Next())
            r << QStringLiteral("%1 %2-%3")
                     .arg(ds->Value(0).toInt())
                     .arg(ds->Value(1).toDate().toString(Qt::ISODate), ds->Value(2).toDate().toString(Qt::ISODate));
        return r;
    }
    // Two establishments, two months and two sides make eight entries. The credit comes before the
    // debit in each month because the query sorts by the debit account first, and a credit entry
    // counts as 0 there.
    const QStringList esperado = {QStringLiteral("1 01/2025 C1201 8.33"), QStringLiteral("1 01/2025 D9000 8.33"),
                                  QStringLiteral("1 02/2025 C1201 8.33"), QStringLiteral("1 02/2025 D9000 8.33"),
                                  QStringLiteral("2 01/2025 C1201 8.33"), QStringLiteral("2 01/2025 D9000 8.33"),
                                  QStringLiteral("2 02/2025 C1201 8.33"), QStringLiteral("2 02/2025 D9000 8.33")};
    const QStringList periodosEsperados = {QStringLiteral("1 2025-01-01-2025-02-28"), QStringLiteral("2 2025-01-01-2025-02-28")};
};

TEST_F(Contabilizar, TwoEstablishmentsAndTwoMonthsPostExactlyTheRulesEntriesAndTheirPeriods) {
    TnRukDPContabilizarBem p;
    parametros(p);
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(lancamentos(), esperado);
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), 8);
    EXPECT_EQ(periodos(), periodosEsperados);
    const QString m = p.TextoMensagens();
    EXPECT_TRUE(m.contains(QStringLiteral("Gerados 8 lançamentos"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Contabilizado com sucesso!")));
    EXPECT_TRUE(m.contains(QStringLiteral("Empresa: 1 - Empresa 1 / Filial: 2 - Filial 2")));
}

TEST_F(Contabilizar, ASecondRunOfTheSameRangeReplacesAfterAskingPerEstablishment) {
    {
        // The first run has a scope of its own so that the second starts from a new object, with
        // no messages or parameters carried over.
        TnRukDPContabilizarBem p;
        parametros(p);
        ASSERT_TRUE(p.Processar());
    }
    TnRukDPContabilizarBem p;
    parametros(p);
    // One answer for each establishment already posted, queued in the order the questions come.
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    ASSERT_EQ(dialogos.perguntas().size(), 2u);
    // The question is compared whole, so the two spaces after "excluídos" matter. The job-runner
    // notice checked in the next test has a single space there.
    EXPECT_EQ(dialogos.perguntas().at(0).texto,
              QStringLiteral("Já existem lançamentos integrados com o módulo Contabilidade neste período, para esta empresa e filial. "
                             "Esses lançamentos serão excluídos  e contabilizados novamente, deseja continuar?"));
    EXPECT_EQ(lancamentos(), esperado);
    // Eight again, not sixteen: the links of the replaced entries have to go along with them.
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), 8);
    EXPECT_EQ(periodos(), periodosEsperados);
}

TEST_F(Contabilizar, UnderTheJobRunnerTheRepostingQuestionBecomesANotice) {
    {
        TnRukDPContabilizarBem p;
        parametros(p);
        ASSERT_TRUE(p.Processar());
    }
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;
    TnRukDPContabilizarBem p;
    parametros(p);
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(dialogos.perguntas().empty());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Esses lançamentos serão excluídos e contabilizados novamente.")));
    EXPECT_EQ(lancamentos(), esperado);
}

TEST_F(Contabilizar, AnsweringNoToRepostingEndsTheRunWithNothingChanged) {
    {
        TnRukDPContabilizarBem p;
        parametros(p);
        ASSERT_TRUE(p.Processar());
    }
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPContabilizarBem p;
    parametros(p);
    // Yes for the first establishment and no for the second. The unchanged snapshot shows that
    // accepting the first had not yet deleted or rewritten anything when the refusal came.
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Não"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Cancelado pelo usuário!")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Contabilizar, AnyFailingWriteLeavesTheDatabaseAsBeforeTheRunAndIsReported) {
    {
        TnRukDPContabilizarBem p;
        parametros(p);
        ASSERT_TRUE(p.Processar());
    }
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;  // no questions while sweeping
    // The callback returns true when the run reported failure, which is what the sweep needs to
    // know about each attempt. As the range was already posted above, the sweep also goes through
    // the replacing of old entries and not only through a first posting.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    TnRukDPContabilizarBem p;
                    parametros(p);
                    return !p.Processar();
                }).passou());
}

TEST_F(Contabilizar, TheAuditBlocksARunWithFindingsAndLetsTheCleanOneThrough) {
    // Only asset 2, in establishment 2, lacks its charge account, yet the snapshot below has to
    // stay equal: a finding in one establishment stops the posting of all those selected.
    sql(QStringLiteral("UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL WHERE CODIGOBEM = 2"));
    const Snapshot antes = Snapshot::tomar(db());
    {
        TnRukDPContabilizarBem p;
        parametros(p);
        EXPECT_FALSE(p.Processar());
        EXPECT_TRUE(
            p.TextoMensagens().contains(QStringLiteral("Foram encontrados alguns problemas na auditoria para contabilização! Acesse a "
                                                       "Auditoria Contas Contábeis Débito Encargo no Bem, corrija e execute novamente.")))
            << p.TextoMensagens().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
    sql(QStringLiteral("UPDATE RUKCFGBEM SET CONTACTBENCARGO = 3101 WHERE CODIGOBEM = 2"));
    TnRukDPContabilizarBem p;
    parametros(p);
    EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();  // the earlier findings do not count again
    EXPECT_EQ(lancamentos(), esperado);
}

// The same finding that blocks an interactive run only adds a warning here. The test checks the
// result and the message and says nothing about which entries were posted.
TEST_F(Contabilizar, UnderTheJobRunnerFindingsAreWarningsAndTheRunGoesOn) {
    sql(QStringLiteral("UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL WHERE CODIGOBEM = 2"));
    Sessao::atual().nDMPersonalizacao().ehExecutorJobs = true;
    TnRukDPContabilizarBem p;
    parametros(p);
    EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(
        p.TextoMensagens().contains(QStringLiteral("Contas Contábeis Débito Encargo no Bem: Foram encontrados alguns problemas na "
                                                   "auditoria Contas Contábeis Débito Encargo no Bem. Será contabilizado as "
                                                   "informações sem problemas.")));
}

TEST_F(Contabilizar, AnEstablishmentWithoutAccountingIsSkippedAndTheOthersPosted) {
    TnRukDPContabilizarBem p;
    parametros(p, QStringLiteral("1-3"));
    // A false result does not mean that nothing was written: establishments 1 and 2 are posted and
    // their periods recorded, as the checks below require.
    EXPECT_FALSE(p.Processar());  // the skipped establishment's error line
    EXPECT_TRUE(
        p.TextoMensagens().contains(QStringLiteral("O módulo da Contabilidade não está disponível ou esta filial não utiliza contabilização.")));
    EXPECT_EQ(lancamentos(), esperado);
    EXPECT_EQ(periodos(), periodosEsperados);
}

TEST_F(Contabilizar, ValidationRefusesBeforeAnythingIsWritten) {
    CadastrarEmpresasEstabs(db(), {{2, 1}, {2, 2}});  // the company without assets
    // Each case starts from the valid parameters and preparar spoils one thing, either a parameter
    // or the stored data, so the expected message can have only that cause.
    struct Caso {
        const char* nome;
        std::function<void(TnRukDPContabilizarBem&)> preparar;
        QString mensagem;
    };
    const Caso casos[] = {
        {"initial not a date", [](TnRukDPContabilizarBem& p) { p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("13/2025")); },
         QStringLiteral("Período Inicial: '13/2025' não é uma data válida.")},
        {"final not a date", [](TnRukDPContabilizarBem& p) { p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("xx")); },
         QStringLiteral("Período Final: 'xx' não é uma data válida.")},
        {"initial after final",
         [](TnRukDPContabilizarBem& p) { p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("03/2025")); },
         QStringLiteral("Data inicial deve ser anterior a data final.")},
        {"company without assets", [](TnRukDPContabilizarBem& p) { p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(2); },
         QStringLiteral("Nenhum bem foi encontrado, antes de contabilizar execute a conversão de estrutura ou cadastre os bens manualmente!")},
        {"posted after the final date",
         [this](TnRukDPContabilizarBem&) {
             // This period stays in the database for the rest of the test, which is why the case
             // is the last one: any case after it would meet a posted period beyond February as
             // well.
             ControleContabilizacaoRuk().SetCodigoEmpresa(1);
             ControleContabilizacaoRuk().InserirContabilizacaoPeriodo(1, QDate(2025, 3, 1), QDate(2025, 3, 31));
         },
         QStringLiteral("Existem períodos contabilizados após a data final, é necessário limpar os mesmos para continuar!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TnRukDPContabilizarBem p;
        parametros(p);
        c.preparar(p);
        // Taken after preparar, because the last case writes a period itself and that row must not
        // count as a change made by the run.
        const Snapshot antes = Snapshot::tomar(db());
        EXPECT_FALSE(p.Processar());
        EXPECT_TRUE(p.TextoMensagens().contains(c.mensagem)) << p.TextoMensagens().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
}

TEST_F(Contabilizar, AFileDestinationGetsTheWholeGroupAndNoTemporaryFileStays) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("lancamentos.txt"));
    TnRukDPContabilizarBem p;
    parametros(p, QStringLiteral("1;2"), 1, arquivo);
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().isEmpty());
    // The whole directory is listed, so a temporary file left beside the result would make the
    // lists differ.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lancamentos.txt")});
    // With a file as destination no entry reaches LCTOCTB, but the periods are recorded just as in
    // a posting to the tables.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 0);
    EXPECT_EQ(periodos(), periodosEsperados);
}

TEST_F(Contabilizar, TheFileAndOriginItemsFollowTheDestination) {
    TnRukDPContabilizarBem p;
    EXPECT_EQ(p.Param(QStringLiteral("pTipoContabilizar")).AsString(), QStringLiteral("1"));  // the default
    // Destination 0 needs no file, 1 and 2 do. Starting from the default 1, the loop switches the
    // items off and then on again, so both directions are covered.
    for (auto [destino, arquivo] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
        p.Param(QStringLiteral("pTipoContabilizar")).SetAsInteger(destino);
        EXPECT_EQ(p.Param(QStringLiteral("pArquivo")).Habilitado(), arquivo) << destino;
        EXPECT_EQ(p.Param(QStringLiteral("pArquivo")).Requerido(), arquivo) << destino;
        EXPECT_EQ(p.Param(QStringLiteral("pOrigem")).Habilitado(), arquivo) << destino;
    }
}

// The person reads the reposting question with nothing held: the run's connection has no transaction
// open and another session of the same company writes at once; the answer still decides.
class DialogoQueOutroGrava final : public Dialogs {
public:
    DialogoQueOutroGrava(Connection& daExecucao, QString url, int resposta)
        : m_execucao(daExecucao), m_url(std::move(url)), m_resposta(resposta) {}
    // Stands in for the person while the run waits. It notes whether the run's connection has a
    // transaction open, then writes as another session would: own connection, company lock,
    // transaction, commit. The flag is kept once set, so a later question cannot clear it.
    int nMessageDlg(const QString& texto, TipoDialogo, const QStringList&, int) override {
        perguntas << texto;
        emTransacao = emTransacao || m_execucao.InTransaction();
        try {
            auto outra = Connection::open(m_url);
            const GravacaoDaEmpresa escrita(*outra, 1);
            Transacao t(*outra);
            // Sets the name to itself: a real write on the company's row that leaves the data, and
            // so the snapshots, as they were.
            outra->ExecutarSQLDireto(QStringLiteral("UPDATE EMPRESA SET NOMEEMPRESA = NOMEEMPRESA WHERE CODIGOEMPRESA = 1"));
            t.commit();
        } catch (const std::exception& e) {
            // The error is stored and checked by the test. If it left this method it would pass
            // through Processar and could be taken for a failure of the run itself.
            erroDaOutra = QString::fromUtf8(e.what());
        }
        // The answer is the index of the button: 0 is "Sim" and 1 is "Não".
        return m_resposta;
    }
    void nShowMessage(const QString&) override {}
    bool nInputQueryBox(const QString&, const QString&, const QString&, const QString&, QString&) override { return false; }

    QStringList perguntas;
    bool emTransacao = false;
    QString erroDaOutra;

private:
    Connection& m_execucao;
    QString m_url;
    int m_resposta;
};

TEST_F(Contabilizar, TheRepostingQuestionIsAskedWithNoWriteTransactionOpenAndTheAnswerDecides) {
    {
        TnRukDPContabilizarBem p;
        parametros(p);
        ASSERT_TRUE(p.Processar());
    }
    TravaEmpresa::setEsperaMs(300);  // a question asked under the lock would make the other session give up
    // The waiting time is static, so it is put back in a destructor, which also runs when an
    // ASSERT leaves the test early.
    struct Volta {
        ~Volta() { TravaEmpresa::setEsperaMs(-1); }
    } volta;
    // The refusal goes first because it leaves the posted entries in place, so the second round
    // still has something to ask about.
    for (int resposta : {1, 0}) {  // "Não" leaves everything; "Sim" reposts
        const Snapshot antes = Snapshot::tomar(db());
        DialogoQueOutroGrava dialogo(db(), url(), resposta);
        Sessao::atual().setDialogs(&dialogo);
        TnRukDPContabilizarBem p;
        parametros(p);
        const bool ok = p.Processar();
        // The session goes back to the fixture's dialogs before any ASSERT can leave the loop;
        // dialogo is a local, and the session would otherwise keep a pointer to a destroyed
        // object.
        Sessao::atual().setDialogs(&dialogos);
        EXPECT_FALSE(dialogo.emTransacao);
        EXPECT_EQ(dialogo.erroDaOutra, QString());
        if (resposta == 1) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(dialogo.perguntas.size(), 1);  // nothing after the first refusal is asked
            EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Cancelado pelo usuário!"))) << p.TextoMensagens().toStdString();
            EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
        } else {
            EXPECT_TRUE(ok) << p.TextoMensagens().toStdString();
            EXPECT_EQ(dialogo.perguntas.size(), 2);
            EXPECT_EQ(lancamentos(), esperado);
            EXPECT_EQ(periodos(), periodosEsperados);
        }
    }
}

}  // namespace
