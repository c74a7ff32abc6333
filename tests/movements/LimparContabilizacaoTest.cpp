// Clearing what the posting run posted: the current model's entries of the chosen establishments and
// months go with their shares, links and posted periods; other origins, months and establishments
// stay; refusals and a failure leave everything as it was.
#include "base/ControleContabilizacaoRuk.h"
#include "movements/ContabilizacaoFixture.h"
#include "movements/nRukDPLimparContabilizacaoBem.h"
#include "suite/ControleEstab.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Seeds five ledger entries and two posted periods for company 1, runs the clearing over them and
// reads back the tables and the messages. Each test fills a fresh processor through parametros
// and, where it expects to get as far as the question, queues the answer in dialogos before
// Processar. Survivors are then compared by entry key, while the refusals are judged by a snapshot
// taken before the run and one taken after it. The failure test gives the whole run to varrer as a
// callback.
class Limpar : public ContabilizacaoTest {
protected:
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        // Establishment 3 is the only one with USACONTABILIDADE '0', which the skip test relies
        // on. Refresh has to follow these inserts for ControleEstab to pick the rows up.
        for (int e : {1, 2, 3})
            sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, USACONTABILIDADE) VALUES (1, :e, :n, :u)"),
                {{QStringLiteral("e"), e},
                 {QStringLiteral("n"), QStringLiteral("Filial %1").arg(e)},
                 {QStringLiteral("u"), e == 3 ? QStringLiteral("0") : QStringLiteral("1")}});
        ControleEstab().Refresh();
        // establishment 1: two asset entries in January (one with a share), one of February, one of
        // another origin; establishment 2: one in January
        lancamento(1, 1, QDate(2026, 1, 31), QStringLiteral("RUK20260131E0000000001"), true);
        lancamento(2, 1, QDate(2026, 1, 31), QStringLiteral("RUK20260131B0000000001"));
        lancamento(3, 1, QDate(2026, 2, 28), QStringLiteral("RUK20260228E0000000001"));
        // Same establishment and day as entries 1 and 2, so only its origin, which starts with FIS
        // instead of RUK, can keep it from being cleared.
        lancamento(4, 1, QDate(2026, 1, 31), QStringLiteral("FIS20260131X0000000001"));
        lancamento(5, 2, QDate(2026, 1, 31), QStringLiteral("RUK20260131E0000000002"));
        // The comma makes both calls one loop body. The company is set first because the insert
        // takes only an establishment and dates. February gets no posted period, though entry 3
        // lies in it.
        for (int e : {1, 2})
            ControleContabilizacaoRuk().SetCodigoEmpresa(1),
                ControleContabilizacaoRuk().InserirContabilizacaoPeriodo(e, QDate(2026, 1, 1), QDate(2026, 1, 31));
    }
    // Each entry is a debit of 10; with rateio a single share carrying the full 10 is stored under
    // the same key.
    void lancamento(qint64 chave, int estab, const QDate& data, const QString& origem, bool rateio = false) {
        sql(QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB, CHAVEORIGEM) "
                           "VALUES (1, :k, :e, :d, 9000, 10, :o)"),
            {{QStringLiteral("k"), chave}, {QStringLiteral("e"), estab}, {QStringLiteral("d"), data}, {QStringLiteral("o"), origem}});
        if (rateio)
            sql(QStringLiteral("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
                               "VALUES (1, :k, 1, 1, 7, 10)"),
                {{QStringLiteral("k"), chave}});
    }
    // The table name is put into the text because SQL cannot bind one as a parameter. Ordering by
    // key lets the result be compared with a literal list.
    QStringList chaves(const QString& tabela) {
        QStringList r;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB FROM %1 ORDER BY CHAVELCTOCTB").arg(tabela));
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->Value(0).toString();
        return r;
    }
    // Counts across all companies and establishments, so 0 means that no posted period is left at
    // all.
    int periodos() {
        return db().PegarValorCampo(QStringLiteral("RUKPERIODOCONTABILIZADO"), QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toInt();
    }
    // Months are given as MM/YYYY text. The refusal and failure tests leave the establishment
    // selection empty.
    void parametros(TnRukDPLimparContabilizacaoBem& p, const QString& inicial, const QString& final_, const QString& estabs = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCompetInicial")).SetAsString(inicial);
        p.Param(QStringLiteral("pCompetFinal")).SetAsString(final_);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(estabs);
    }
};

TEST_F(Limpar, OneMonthOfTheChosenEstablishmentsGoesWithSharesAndPostedPeriods) {
    TnRukDPLimparContabilizacaoBem p;
    parametros(p, QStringLiteral("01/2026"), QStringLiteral("01/2026"), QStringLiteral("1"));
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    // Entry 3 stays for its month, 4 for its origin and 5 for its establishment. That leaves 1 and
    // 2 to go, the 2 in the message checked below.
    EXPECT_EQ(chaves(QStringLiteral("LCTOCTB")), (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    // Entry 1 held the only share, so the table must end empty.
    EXPECT_TRUE(chaves(QStringLiteral("LCTOGER")).isEmpty());
    ControleContabilizacaoRuk().SetCodigoEmpresa(1);
    // 15 January falls inside the seeded period of 1 to 31 January, which must be gone for
    // establishment 1 and still stand for establishment 2.
    EXPECT_FALSE(ControleContabilizacaoRuk().PeriodoContabilizado(1, QDate(2026, 1, 15)));
    EXPECT_TRUE(ControleContabilizacaoRuk().PeriodoContabilizado(2, QDate(2026, 1, 15)));
    const QString m = p.TextoMensagens();
    EXPECT_TRUE(m.contains(QStringLiteral("Excluídos 2 lançamentos contábeis."))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Limpeza concluída.")));
    EXPECT_TRUE(m.contains(QStringLiteral("Tempo decorrido: ")));
}

TEST_F(Limpar, AnEstablishmentWithoutAccountingIsSkippedAndTheOthersAreCleared) {
    TnRukDPLimparContabilizacaoBem p;
    parametros(p, QStringLiteral("01/2026"), QStringLiteral("02/2026"), QStringLiteral("1-3"));
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_FALSE(p.Processar());  // the skipped establishment's error line
    // The range 1-3 over January and February takes entries 1, 2, 3 and 5, so a false result does
    // not mean that nothing was cleared. Only the entry of the other origin remains.
    EXPECT_EQ(chaves(QStringLiteral("LCTOCTB")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(periodos(), 0);
    EXPECT_TRUE(
        p.TextoMensagens().contains(QStringLiteral("O módulo da contabilidade não está disponível ou esta filial não utiliza Contabilização.")));
}

TEST_F(Limpar, RefusalsAndFailuresLeaveEverythingAsItWas) {
    struct Caso {
        const char* nome;
        QString inicial, final_, resposta;
        QString mensagem;
    };
    // An empty answer marks a case expected to be refused without a question. In the first, the
    // final month 12/2025 lies before the posted January 2026; in the second, month 03 comes after
    // 02; the third gets as far as the question and is answered no.
    const Caso casos[] = {
        {"posted after the final month",
         QStringLiteral("01/2025"),
         QStringLiteral("12/2025"),
         {},
         QStringLiteral("Não é possível limpar a contabilização pois existem períodos contabilizados após o período final informado!")},
        {"initial after final",
         QStringLiteral("03/2026"),
         QStringLiteral("02/2026"),
         {},
         QStringLiteral("Competência inicial não pode ser maior que a competência final!")},
        {"backup question answered no", QStringLiteral("01/2026"), QStringLiteral("01/2026"), QStringLiteral("Não"),
         QStringLiteral("Processo cancelado pelo usuário.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Taken anew for each case, before the processor runs, so a change is pinned to the case
        // named in the trace.
        const Snapshot antes = Snapshot::tomar(db());
        TnRukDPLimparContabilizacaoBem p;
        parametros(p, c.inicial, c.final_);
        if (!c.resposta.isEmpty())
            dialogos.Responder(c.resposta);
        p.Processar();
        EXPECT_TRUE(p.TextoMensagens().contains(c.mensagem)) << p.TextoMensagens().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
}

TEST_F(Limpar, AnyFailingWriteUndoesTheWholeClearingAndIsReported) {
    // The processor and the queued answer are made inside the callback so that each call starts
    // with its own. The callback returns whether the cancellation message appeared, which is how
    // varrer learns that the run reported a failure.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    TnRukDPLimparContabilizacaoBem p;
                    parametros(p, QStringLiteral("01/2026"), QStringLiteral("02/2026"));
                    dialogos.Responder(QStringLiteral("Sim"));
                    p.Processar();
                    const bool erro = p.TextoMensagens().contains(QStringLiteral(
                        "Limpeza cancelada! Não foi possível excluir os lançamentos contábeis no banco de dados (Tabela: LCTOCTB)."));
                    return erro;
                }).passou());
}

}  // namespace
