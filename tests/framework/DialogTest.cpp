// The person behind the screen as services: scripted answers for tests, the job runner's rule, and
// the progress frame over a counting progress.
#include "ProcessoExemplo.h"
#include "process/Dialogos.h"
#include "process/FraProgresso.h"
#include "support/DbFixture.h"

#include <ostream>

namespace {

// Answers are queued first, the questions are then asked through the interface, and the record is
// compared at the end. Each question takes one answer; a plain message takes none.
TEST(DialogScripted, RecordsExactlyWhatWasAskedAndAnswersByCaptionOrIndex) {
    DialogosRoteirizados d;
    // A text answer is matched with the button captions ignoring case and outer blanks, a number
    // is the button's index, and ResponderEntrada supplies typed text.
    d.Responder(QStringLiteral("ver lista de erros")).Responder(1).ResponderEntrada(QStringLiteral("123"));
    // The calls go through the base interface, the way code that receives a Dialogs would make
    // them.
    Dialogs& dialogs = d;

    const QStringList erros{QStringLiteral(" Ver lista de erros "), QStringLiteral("Cancelar")};
    // "ver lista de erros" matches the padded first caption, so the result is its index, 0.
    EXPECT_EQ(dialogs.nMessageDlg(QStringLiteral("Foram encontrados problemas na contabilização."), TipoDialogo::Erro, erros), 0);
    const QStringList naoSim{QStringLiteral("Não"), QStringLiteral("Sim")};
    EXPECT_EQ(dialogs.nMessageDlg(QStringLiteral("Recalcular?"), TipoDialogo::Confirmacao, naoSim, 1), 1);
    dialogs.nShowMessage(QStringLiteral("Foram realizadas 3 alterações com sucesso!"));
    QString valor = QStringLiteral("0");
    // The typed text comes back through valor, and true means that the input was confirmed.
    EXPECT_TRUE(dialogs.nInputQueryBox(QStringLiteral("NUMEROBEM"), QStringLiteral("Bem"), QStringLiteral("Número"),
                                       QStringLiteral("Informe o número"), valor));
    EXPECT_EQ(valor, QStringLiteral("123"));

    // Two questions, one message and one input share a single record in call order, so the message
    // sits at index 2 and the input at index 3.
    ASSERT_EQ(d.perguntas().size(), 4u);
    EXPECT_EQ(d.perguntas()[0].botoes, erros);  // captions kept as given, blanks included
    EXPECT_EQ(d.perguntas()[0].tipo, TipoDialogo::Erro);
    EXPECT_EQ(d.perguntas()[1].botoes, naoSim);
    EXPECT_EQ(d.perguntas()[1].botaoPadrao, 1);
    EXPECT_EQ(d.perguntas()[1].resposta, 1);
    EXPECT_EQ(d.mensagens(), QStringList{QStringLiteral("Foram realizadas 3 alterações com sucesso!")});
    EXPECT_EQ(d.perguntas()[3].dicionario, QStringLiteral("NUMEROBEM"));
    // valorInicial is what the caller passed in, recorded before the answer replaced it: "0",
    // although valor now holds "123".
    EXPECT_EQ(d.perguntas()[3].valorInicial, QStringLiteral("0"));
    // An answer left over would mean that a question the test expected was not asked.
    EXPECT_EQ(d.respostasPendentes(), 0);
}

TEST(DialogScripted, UnexpectedQuestionsAndAnswersThatDoNotFitFailLoudly) {
    DialogosRoteirizados d;
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    // With nothing queued, the dialog throws instead of choosing a button, so a new question in
    // the tested code cannot slip by unnoticed.
    EXPECT_THROW(d.nMessageDlg(QStringLiteral("Continuar?"), TipoDialogo::Confirmacao, simNao), PerguntaInesperada);
    ASSERT_EQ(d.perguntas().size(), 1u);  // still recorded, so the failure shows what was asked
    EXPECT_EQ(d.perguntas()[0].texto, QStringLiteral("Continuar?"));

    // This caption is not among the buttons offered, so it cannot be turned into an index.
    d.Responder(QStringLiteral("Cancelar"));
    EXPECT_THROW(d.nMessageDlg(QStringLiteral("Continuar?"), TipoDialogo::Confirmacao, simNao), PerguntaInesperada);
    // Two buttons have the indexes 0 and 1, so 2 is just past the end.
    d.Responder(2);
    EXPECT_THROW(d.nMessageDlg(QStringLiteral("Continuar?"), TipoDialogo::Confirmacao, simNao), PerguntaInesperada);
    // An answer meant for a button does not fit a question that wants typed text, even though it
    // is text itself.
    d.Responder(QStringLiteral("Sim"));
    QString v;
    EXPECT_THROW(d.nInputQueryBox({}, {}, QStringLiteral("Valor"), {}, v), PerguntaInesperada);
    // Cancelling has to be scripted as well; it gives false rather than an exception.
    d.CancelarEntrada();
    EXPECT_FALSE(d.nInputQueryBox({}, {}, QStringLiteral("Valor"), {}, v));
}

// A row of the automatic answer rule: the captions in button order, the default index the caller
// passes and the index expected back.
struct RespostaCase {
    const char* nome;
    QStringList botoes;
    int padrao;
    int esperado;
};

void PrintTo(const RespostaCase& c, std::ostream* os) { *os << c.nome; }

class DialogJobs : public ::testing::TestWithParam<RespostaCase> {};

// RespostaAutomatica is static and depends only on the captions and the default, so the rule can
// be checked without a session or a message tree.
TEST_P(DialogJobs, TakesTheAffirmativeCaptionElseTheCallersDefault) {
    const RespostaCase& c = GetParam();
    EXPECT_EQ(DialogosExecutorJobs::RespostaAutomatica(c.botoes, c.padrao), c.esperado);
}

// "Sim" wins over the default wherever it stands: with Não, Sim and default 0 the result is 1, and
// with Sim, Não, Cancelar and default 2 it is 0. When no caption is affirmative the default is
// kept, as in the error list row, which gives 1. A default outside the buttons, such as 7 with two
// of them, falls back to 0.
const RespostaCase kRespostas[] = {
    {"SimNao", {QStringLiteral("Sim"), QStringLiteral("Não")}, 0, 0},
    {"NaoSimComPadraoNao", {QStringLiteral("Não"), QStringLiteral("Sim")}, 0, 1},
    {"SimNaoCancelar", {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}, 2, 0},
    {"OkSozinho", {QStringLiteral("Ok")}, 0, 0},
    {"OKMaiusculo", {QStringLiteral("OK")}, 0, 0},
    {"VerErrosOuCancelarFicaNoPadrao", {QStringLiteral(" Ver lista de erros "), QStringLiteral("Cancelar")}, 1, 1},
    {"PadraoForaDosBotoes", {QStringLiteral("Fechar"), QStringLiteral("Cancelar")}, 7, 0},
};

INSTANTIATE_TEST_SUITE_P(Casos, DialogJobs, ::testing::ValuesIn(kRespostas), [](const auto& info) { return std::string(info.param.nome); });

TEST(DialogJobsLinhas, QuestionsMessagesAndInputsBecomeLinesOfTheBoundTree) {
    auto tree = std::make_shared<TnMsgTreeLista>();
    DialogosExecutorJobs d;
    // With a tree bound, the lines go there, so no running process is needed.
    d.SetMsgTreeLista(tree);
    EXPECT_EQ(d.nMessageDlg(QStringLiteral("Deseja continuar?"), TipoDialogo::Confirmacao, {QStringLiteral("Não"), QStringLiteral("Sim")}), 1);
    d.nShowMessage(QStringLiteral("Não existem transferências no período selecionado."));
    QString v = QStringLiteral("antes");
    // There is nobody to type a value, so the input counts as not given: the result is false and v
    // must keep what it held.
    EXPECT_FALSE(d.nInputQueryBox(QStringLiteral("DICDATA"), QStringLiteral("Recálculo"), QStringLiteral("Data inicial"), {}, v));
    EXPECT_EQ(v, QStringLiteral("antes"));
    // A question and its automatic answer take two lines, the second indented under the first. The
    // missing input is a warning that names the field's caption.
    EXPECT_EQ(tree->Texto(), QStringLiteral("[INFO] Deseja continuar?\n"
                                            "  Resposta automática: Sim\n"
                                            "[INFO] Não existem transferências no período selecionado.\n"
                                            "[AVISO] Valor não informado no executor de jobs: Data inicial\n"));
    // Neither the questions nor the warning may mark the job as failed.
    EXPECT_FALSE(tree->TemErro());
}

// The sample process asks before writing more than five entries.
class DialogProcesso : public DbTest {
protected:
    // Static, so the schema is built once and the returned reference stays valid after the call.
    const Schema& esquema() override {
        static const Schema s = esquemaProcessoExemplo();
        return s;
    }
    // The base opens the database first; the insert needs it. Company 1 is the one that preencher
    // passes to the process.
    void SetUp() override {
        DbTest::SetUp();
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
    }
    // The session is global and was given this test's database, so it is reset while that database
    // still exists.
    void TearDown() override {
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // The tests pass 6, the smallest quantity that makes the process ask.
    void preencher(TnTesteDPLancamento& dp, int quantidade) {
        dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        dp.Param(QStringLiteral("pQuantidade")).SetAsInteger(quantidade);
    }
    // Counts the stored rows, so the tests check what was written and not just what Processar
    // returned.
    int lancamentos() { return contar(QStringLiteral("TESTE_LANCAMENTO")); }
};

TEST_F(DialogProcesso, TheScriptedAnswerDecidesTheBranch) {
    DialogosRoteirizados dialogos;
    // Declared after dialogos so that it is destroyed first; the session holds a pointer to the
    // dialogs.
    SessaoDeTeste sessao(&db(), &dialogos);
    // One answer for each of the two runs below, in that order.
    dialogos.Responder(QStringLiteral("Não")).Responder(QStringLiteral("Sim"));

    TnTesteDPLancamento recusado;
    preencher(recusado, 6);
    // Refusing makes the run fail: false, no rows, and the cancellation logged as an error.
    EXPECT_FALSE(recusado.Processar());
    EXPECT_EQ(lancamentos(), 0);
    EXPECT_EQ(recusado.GetMsgTreeLista()->Texto(), QStringLiteral("[ERRO] Gravação cancelada pelo usuário!\n"));

    // A new process object has its own message tree, so the refusal above does not show in this
    // run.
    TnTesteDPLancamento aceito;
    preencher(aceito, 6);
    EXPECT_TRUE(aceito.Processar());
    EXPECT_EQ(lancamentos(), 6);

    // Two records for two runs: each run asks exactly once, whatever the answer.
    ASSERT_EQ(dialogos.perguntas().size(), 2u);
    for (const PerguntaFeita& p : dialogos.perguntas()) {
        EXPECT_EQ(p.texto, QStringLiteral("Deseja realmente gravar 6 lançamentos?"));
        EXPECT_EQ(p.tipo, TipoDialogo::Confirmacao);
        EXPECT_EQ(p.botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
}

TEST_F(DialogProcesso, UnderTheJobRunnerTheQuestionIsALineAndTheRunGoesOn) {
    DialogosExecutorJobs dialogos;  // no tree of its own: it writes into the running process's
    SessaoDeTeste sessao(&db(), &dialogos);
    TnTesteDPLancamento dp;
    preencher(dp, 6);
    // "Sim" is chosen automatically, so all 6 entries are written just as if a user had agreed.
    EXPECT_TRUE(dp.Processar());
    EXPECT_EQ(lancamentos(), 6);
    // The question and its answer come before the result line because they were written into the
    // same tree while the process was running.
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QStringLiteral("[INFO] Deseja realmente gravar 6 lançamentos?\n"
                                                            "  Resposta automática: Sim\n"
                                                            "[OK] Gravados 6 lançamentos.\n"));
}

TEST(DialogProgresso, TheFrameDrivesTheSessionsProgressAndReadsItsCancel) {
    ProgressoContador contador;
    // The session outlives each test, so whatever an earlier one left is cleared before the
    // counter is plugged in.
    Sessao::atual().reiniciar();
    Sessao::atual().setProgress(&contador);
    {
        TnDMPower dp;
        TnFraProgresso* prog = dp.CriarProgresso();
        prog->MostrarSimples();
        prog->ConfigurarProgressoTotal(3, QStringLiteral("Limpando contabilização..."));
        // The step defaults to 1, so the three calls move the position by 1 + 0 + 2 = 3. A step of
        // 0 only changes the text, which is why avancos is 2 while textos holds three entries, the
        // first from ConfigurarProgressoTotal.
        prog->IncProgressoTotal();
        prog->IncProgressoTotal(0, QStringLiteral("Empresa 2"));  // text only, no step
        prog->IncProgressoTotal(2, QStringLiteral("Empresa 3"));
        prog->SetTextoParcial(QStringLiteral("Contas Contábeis"));
        EXPECT_EQ(prog->Posicao(), 3);
        EXPECT_EQ(contador.total(), 3);
        EXPECT_EQ(contador.posicao(), 3);
        EXPECT_EQ(contador.avancos(), 2);
        EXPECT_EQ(contador.textos(),
                  (QStringList{QStringLiteral("Limpando contabilização..."), QStringLiteral("Empresa 2"), QStringLiteral("Empresa 3")}));
        // The partial text is kept apart and does not appear among the main texts.
        EXPECT_EQ(contador.textosParciais(), QStringList{QStringLiteral("Contas Contábeis")});
        EXPECT_FALSE(prog->Cancelado());
        // The position is already 3, so the limit is met at once. Cancelado was false just before,
        // which shows that the frame asks the session's progress again on each call.
        contador.CancelarApos(3);
        EXPECT_TRUE(prog->Cancelado());
        prog->Esconder();
        EXPECT_FALSE(contador.ativo());
        delete prog;  // ProgressoDestruir: already hidden, not finished twice
    }
    // Checked after dp has gone out of scope, so hiding, deleting the frame and destroying dp
    // together count as one finish.
    EXPECT_EQ(contador.finalizacoes(), 1);
    // The session still points to contador, a local that is about to be destroyed.
    Sessao::atual().reiniciar();
}

TEST(DialogProgresso, JobRunnerProgressPrintsOneLinePerStageOrNothing) {
    QStringList linhas;
    // The flag turns printing on; the second argument receives each line, so the test can collect
    // what would be printed.
    ProgressoExecutorJobs porEtapa(true, [&](const QString& l) { linhas << l; });
    porEtapa.iniciar(QStringLiteral("Efetuando Auditoria"), 10);
    porEtapa.avancar();
    // Repeating the current stage text prints nothing; neither do a step or a partial text. Only
    // the start and a new stage text add a line.
    porEtapa.setTexto(QStringLiteral("Efetuando Auditoria"));
    porEtapa.setTexto(QStringLiteral("Gerando lançamentos de encargos..."));
    porEtapa.setTextoParcial(QStringLiteral("Bem 1"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Efetuando Auditoria"), QStringLiteral("Gerando lançamentos de encargos...")}));

    linhas.clear();
    // With the flag off even the start is silent, although the callback is still supplied.
    ProgressoExecutorJobs silencioso(false, [&](const QString& l) { linhas << l; });
    silencioso.iniciar(QStringLiteral("Efetuando Auditoria"), 10);
    silencioso.setTexto(QStringLiteral("outro"));
    EXPECT_TRUE(linhas.isEmpty());
}

TEST(DialogProgresso, ElapsedTimeIsTextInHoursMinutesSeconds) {
    TnDMPower dp;
    // Reading before TempoInicio gives a zero time, not an empty text.
    EXPECT_EQ(dp.TempoFinal(), QStringLiteral("00:00:00"));
    dp.TempoInicio();
    EXPECT_EQ(dp.TempoFinal(), QStringLiteral("00:00:00"));
}

}  // namespace
