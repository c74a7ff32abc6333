// The job runner as a person runs it: the built program, a fresh database of the fixture, the sample
// process loaded with --pacote.
#include "support/DbFixture.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Runs the built job runner as a separate process and checks its exit code, standard output and
// standard error. The fixture registers one company and wraps a process run in nRuk(), which loads
// the sample process's package each time. A table of cases covers the parameters of `run`, and
// single tests cover the other commands: classes, user, convert, check, jobs and run-job, and the
// audit. Across them 0 stands for success, 1 for a job that printed an error line and 2 for a
// command refused before the job ran.
struct Saida {
    int codigo = -1;
    QString out, err;
};

// Each test begins with company 1 and without users, so `run` needs no log-in until a test adds a
// user.
class JobRunner : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The accented name goes through the database and the runner along with everything else;
        // company 1 is the only one, which is why the tests can use 2 and 7 as wrong codes.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pCodigo, :pNome)"),
                               {{QStringLiteral("pCodigo"), 1}, {QStringLiteral("pNome"), QStringLiteral("Comércio São João Ltda")}});
    }

    // Runs one command to its end. `entrada` is all the process gets on standard input, and
    // `senha` reaches it through the environment, never through the arguments. The options for
    // database and package come before the command given in `args`.
    Saida nRuk(const QStringList& args, const QByteArray& entrada = {}, const QString& senha = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A password set in the shell that runs the tests must not reach the runner, or the cases
        // without one would depend on the machine.
        env.remove(QStringLiteral("RUK_PASSWORD"));
        env.remove(QStringLiteral("DISPLAY"));
        // An empty `senha` leaves the variable unset and not set to empty text.
        if (!senha.isEmpty())
            env.insert(QStringLiteral("RUK_PASSWORD"), senha);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RUK_NRUK),
                QStringList{QStringLiteral("--db"), url(), QStringLiteral("--pacote"), QStringLiteral(RUK_TESTE_JOBS)} + args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(entrada);
        // Sends end of file after the input, so a command that reads a password cannot wait for
        // more.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        // The two streams are kept apart here, since these tests also check where a message
        // appears. A crash gives -1, which no test expects.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

// One run of the sample process: the ALIAS=VALOR texts for --param, the exit code and a text to be
// found. `name` becomes part of the test's name.
struct RunCase {
    const char* name;
    QStringList params;
    int codigo;
    const char* esperado;  // a line of the printed tree, or of standard error for refusals
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Adds the case parameter to the fixture, so the table's runs get the same company and the same
// nRuk() as the single tests.
class JobRunnerRun : public JobRunner, public ::testing::WithParamInterface<RunCase> {};

TEST_P(JobRunnerRun, PrintsTheMessageTreeAndExitsByItsErrorLines) {
    const RunCase& c = GetParam();
    QStringList args{QStringLiteral("run"), QStringLiteral("TnTesteDPJob"), QStringLiteral("--empresa"), QStringLiteral("1")};
    // Every parameter gets a --param of its own; the text is passed on unchanged, even without an
    // equals sign, which one of the cases needs.
    for (const QString& p : c.params)
        args << QStringLiteral("--param") << p;
    const Saida s = nRuk(args);
    EXPECT_EQ(s.codigo, c.codigo) << s.out.toStdString() << s.err.toStdString();
    const QString esperado = QString::fromUtf8(c.esperado);
    // The text may be on either stream, because the message tree is printed on standard output and
    // refusals on standard error. The exit code checked above tells the two apart.
    EXPECT_TRUE(s.out.contains(esperado) || s.err.contains(esperado)) << "esperado: " << c.esperado << "\nsaída:\n"
                                                                      << s.out.toStdString() << "\nerros:\n"
                                                                      << s.err.toStdString();
}

// The cases with code 2 are refused by the runner itself, while those with code 1 reach the
// process and come back as an error line. pquantidade=0 also shows that a parameter is found
// whatever the case of its letters: it gets the quantity refusal and not the one for an unknown
// parameter.
const RunCase runCases[] = {
    {"Success", {QStringLiteral("pQuantidade=2")}, 0, "[OK] Empresa 1: 2 lançamentos gerados.\n  Lançamento 1\n  Lançamento 2\n"},
    {"ErrorLineExitsOne", {QStringLiteral("pModo=ERRO")}, 1, "[ERRO] Falha na geração do lançamento."},
    // --empresa fills the company item unless --param gives it, even empty; given, it must agree.
    {"CompanyGivenAsParameterMustAgree", {QStringLiteral("pCodigoEmpresa=2")}, 2, "O parâmetro pCodigoEmpresa (2) não confere com --empresa 1."},
    {"CompanyGivenAsParameterMayRepeatIt", {QStringLiteral("pCodigoEmpresa=1")}, 0, "[OK] Empresa 1: 1 lançamentos gerados."},
    {"EmptyCompanyGivenAsParameterStaysEmpty", {QStringLiteral("pCodigoEmpresa=")}, 1, "[ERRO] O parâmetro \"Empresa\" é obrigatório."},
    {"RefusedParameterIsAnErrorLine", {QStringLiteral("pquantidade=0")}, 1, "[ERRO] A quantidade deve ser maior que zero!"},
    {"QuestionTakesTheAffirmativeAnswer", {QStringLiteral("pModo=PERGUNTA")}, 0, "[INFO] Resposta: Sim"},
    {"UnknownParameterIsRefused", {QStringLiteral("pNada=1")}, 2, "O processo TnTesteDPJob não tem o parâmetro pNada."},
    {"ParameterWithoutValueIsRefused", {QStringLiteral("pQuantidade")}, 2, "Parâmetro sem ALIAS=VALOR: pQuantidade"},
};

// The names become parts of test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, JobRunnerRun, ::testing::ValuesIn(runCases), [](const auto& info) { return std::string(info.param.name); });

// Three refusals with code 2, each with its own message: a class nobody registered, a company not
// in EMPRESA and no company at all. All go to standard error, where a batch can tell them from a
// job's result.
TEST_F(JobRunner, RunRefusesAnUnknownClassAndCompany) {
    Saida s = nRuk({QStringLiteral("run"), QStringLiteral("TnNada"), QStringLiteral("--empresa"), QStringLiteral("1")});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Classe não registrada: TnNada")));
    s = nRuk({QStringLiteral("run"), QStringLiteral("TnTesteDPJob"), QStringLiteral("--empresa"), QStringLiteral("7")});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Empresa 7 não cadastrada.")));
    s = nRuk({QStringLiteral("run"), QStringLiteral("TnTesteDPJob")});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Informe a empresa com --empresa N.")));
}

// One line per class, its name and menu path separated by a tab, with backslashes between the
// levels of the path.
TEST_F(JobRunner, ClassesListsTheSampleWithItsMenuPath) {
    const Saida s = nRuk({QStringLiteral("classes")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("TnTesteDPJob\t01 Cadastros\\Testes\\Processo de Teste\n"))) << s.out.toStdString();
}

// The steps build on each other: the first user becomes administrator without a log-in, and from
// then on both `run` and adding another user need one.
TEST_F(JobRunner, UserAddReadsThePasswordFromStandardInputAndRunThenNeedsTheUser) {
    // The line feed ends the password and is not part of it: the log-in further down succeeds with
    // the same text without it.
    Saida s = nRuk({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("Gestão")}, "s3nh@ forte\n");
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Usuário Gestão cadastrado com o código 1 (administrador).")));
    // Checks that the runner does not repeat the password in its output.
    EXPECT_FALSE(s.out.contains(QStringLiteral("s3nh@")));

    const QStringList run{QStringLiteral("run"), QStringLiteral("TnTesteDPJob"), QStringLiteral("--empresa"), QStringLiteral("1")};
    s = nRuk(run);
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Informe o usuário com --user.")));
    // The name was stored as Gestão and is given here in small letters, so this and the next run
    // also show that case does not matter in names. Only the password is wrong, and the message
    // does not say which of the two failed.
    s = nRuk(run + QStringList{QStringLiteral("--user"), QStringLiteral("gestão")}, {}, QStringLiteral("errada"));
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Usuário ou senha inválidos.")));
    s = nRuk(run + QStringList{QStringLiteral("--user"), QStringLiteral("gestão")}, {}, QStringLiteral("s3nh@ forte"));
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("[OK] Empresa 1: 1 lançamentos gerados.")));

    // A second user needs an administrator's log-in.
    s = nRuk({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("Outro")}, "x\n");
    EXPECT_EQ(s.codigo, 2);
    // Two passwords are in play: the new user's comes on standard input, the administrator's in
    // the environment.
    s = nRuk({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("Outro"), QStringLiteral("--user"), QStringLiteral("Gestão")},
             "outra\n", QStringLiteral("s3nh@ forte"));
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    // The full stop right after the code matters: the first user's line went on with
    // "(administrador)", so this text is found only if the second user is not reported as one.
    EXPECT_TRUE(s.out.contains(QStringLiteral("Usuário Outro cadastrado com o código 2.")));
}

// The order counts: `check` looks at the database that `convert` has just brought up to date, and
// both must report it as converted.
TEST_F(JobRunner, ConvertAndCheckReportTheSchema) {
    for (const char* comando : {"convert", "check"}) {
        const Saida s = nRuk({QString::fromLatin1(comando)});
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_TRUE(s.out.contains(QStringLiteral("convertido: versão"))) << s.out.toStdString();
    }
}

// Follows one stored job through its life: run with its stored value, run with a value from the
// command line, then looked up again after another conversion.
TEST_F(JobRunner, ConversionKeepsTheDefaultJobsAndRunJobUsesTheStoredValues) {
    const Saida lista = nRuk({QStringLiteral("jobs")});
    EXPECT_EQ(lista.codigo, 0) << lista.err.toStdString();
    EXPECT_TRUE(lista.out.contains(QStringLiteral("ContabilizarBem\tTnRukDPContabilizarBem"))) << lista.out.toStdString();
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUK_JOBCADASTRO (NOME, CLASSE, PARAMETROS, MODULO) VALUES ('Teste', 'TnTesteDPJob', :p, 12)"),
        {{QStringLiteral("p"), QStringLiteral("pQuantidade=3")}});
    // Stored as Teste and asked for as teste, so job names are found whatever their case. The 3 in
    // the expected text can only come from the stored pQuantidade=3, as no --param is given.
    const Saida guardado = nRuk({QStringLiteral("run-job"), QStringLiteral("teste"), QStringLiteral("--empresa"), QStringLiteral("1")});
    EXPECT_EQ(guardado.codigo, 0) << guardado.err.toStdString();
    EXPECT_TRUE(guardado.out.contains(QStringLiteral("3 lançamentos gerados"))) << guardado.out.toStdString();
    // A --param wins over the stored value for this run: 1 entry and not 3.
    const Saida trocado = nRuk({QStringLiteral("run-job"), QStringLiteral("Teste"), QStringLiteral("--empresa"), QStringLiteral("1"),
                                QStringLiteral("--param"), QStringLiteral("pQuantidade=1")});
    EXPECT_TRUE(trocado.out.contains(QStringLiteral("1 lançamentos gerados"))) << trocado.out.toStdString();
    const Saida desconhecido = nRuk({QStringLiteral("run-job"), QStringLiteral("Nada"), QStringLiteral("--empresa"), QStringLiteral("1")});
    EXPECT_EQ(desconhecido.codigo, 2);
    EXPECT_TRUE(desconhecido.err.contains(QStringLiteral("Job não cadastrado: Nada")));
    // A second conversion keeps what the users stored.
    nRuk({QStringLiteral("convert")});
    // Read from the table itself. A 3 here shows that neither the conversion nor the earlier run
    // with pQuantidade=1 changed the stored text.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUK_JOBCADASTRO"), QStringLiteral("PARAMETROS"), QStringLiteral("NOME = 'Teste'")).toString(),
              QStringLiteral("pQuantidade=3"));
}

TEST_F(JobRunner, TheAuditRunsFromTheCommandLineAndPrintsItsFindings) {
    ASSERT_EQ(nRuk({QStringLiteral("convert")}).codigo, 0);  // the deliverables' tables
    // An asset with no allocation to any account, which is the one problem the audit has to find.
    // The parameter :d is bound once and fills both dates.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, "
                                          "QUANTIDADE, VALOR, DESCRISAO) VALUES (1, 1, 7, 0, :d, :d, 1, 100, 'Mesa')"),
                           {{QStringLiteral("d"), QDate(2025, 1, 10)}});
    // The list 6;8 picks two checks, and the report shows their results one after the other.
    const Saida s = nRuk({QStringLiteral("run"), QStringLiteral("TnRukDPAuditoriaPatrimonial"), QStringLiteral("--empresa"), QStringLiteral("1"),
                          QStringLiteral("--param"), QStringLiteral("pAuditoria=6;8")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();  // findings are warnings
    // The asset is named by number and addition, 7/0, and not by its code, which is 1. The text
    // runs across both results, so an extra finding or a line between them would fail the test.
    EXPECT_TRUE(
        s.out.contains(QStringLiteral("[AVISO] Contas Contábeis Débito Encargo no Bem: 1 problema(s) encontrado(s).\n"
                                      "  Bem 7/0 - Mesa: o bem não tem alocação em conta contábil em vigor.\n"
                                      "[OK] Contas Contábeis dos Lançamentos: nenhum problema encontrado.")))
        << s.out.toStdString() << s.err.toStdString();
}

}  // namespace
