// Bad parameter text through the job runner, as a batch would send it, on the demo company: every
// refusal names the parameter, exits non-zero and leaves the database as it was. A company parameter
// may repeat --empresa, never name another; rights hold for `run` and `import` alike.
#include "db/Connection.h"
#include "session/Usuarios.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Starts the real program as a child process and judges it by exit code, printed text and database
// state. The base SetUp loads the demo company through that same program, so each test begins with
// data already in place. run builds the argument list, nRuk starts the child and collects its
// output, and the tests compare a Snapshot taken before the call with one taken after it.
// DireitosJob adds users on top and repeats a command under one of them, first without and then
// with the right it needs.
class ParametrosJob : public DbTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because url() must point at a ready database before the
        // child is started on it.
        DbTest::SetUp();
        QString saida;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs against a
        // company that was not loaded.
        ASSERT_EQ(nRuk({QStringLiteral("demo")}, &saida), 0) << saida.toStdString();
    }

    // Returns the child's exit code, or -1 if it crashed, a value no case expects. An empty senha
    // means that no password is handed over at all.
    int nRuk(const QStringList& args, QString* saida, const QString& senha = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        // A password set in the developer's own environment would otherwise reach the child and
        // change the outcome of the tests about rights.
        env.remove(QStringLiteral("RUK_PASSWORD"));
        if (!senha.isEmpty())
            env.insert(QStringLiteral("RUK_PASSWORD"), senha);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RUK_NRUK), QStringList{QStringLiteral("--db"), url()} + args);
        EXPECT_TRUE(p.waitForStarted());
        // With its input closed, a child that tries to read an answer meets end of file instead of
        // waiting for the whole two minutes.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        *saida = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The company is fixed at 1, which is what the cases naming another company in pCodigoEmpresa
    // rely on. Two params give two separate --param pairs, in the order of the list.
    QStringList run(const char* classe, const QStringList& params) {
        QStringList args{QStringLiteral("run"), QString::fromLatin1(classe), QStringLiteral("--empresa"), QStringLiteral("1")};
        for (const QString& p : params)
            args << QStringLiteral("--param") << p;
        return args;
    }
};

struct CasoJob {
    const char* nome;
    const char* classe;
    QStringList params;
    int codigo;
    // A fragment of the output in UTF-8. Where it starts with a colon, the parameter's caption
    // before it is left unchecked.
    const char* esperado;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// bytes of the struct.
void PrintTo(const CasoJob& c, std::ostream* os) { *os << c.nome; }

class ParametrosJobRecusados : public ParametrosJob, public ::testing::WithParamInterface<CasoJob> {};

TEST_P(ParametrosJobRecusados, AreRefusedByNameAndWriteNothing) {
    const CasoJob& c = GetParam();
    // Taken after SetUp has loaded the demo company, so any difference found later comes from the
    // refused run alone.
    const Snapshot antes = Snapshot::tomar(db());
    QString saida;
    EXPECT_EQ(nRuk(run(c.classe, c.params), &saida), c.codigo) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8(c.esperado))) << "esperado: " << c.esperado << "\nsaída:\n" << saida.toStdString();
    // A parser's complaint in the output would mean that the raw parameter text had travelled into
    // a statement, even if the run failed with the right code.
    EXPECT_FALSE(saida.contains(QStringLiteral("syntax error"), Qt::CaseInsensitive)) << saida.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// A value that is refused exits with 1, while a company that contradicts --empresa exits with 2.
// Some expected texts also fix how the value is quoted back: ' , ' comes back as ',' without its
// outer spaces, and 5000 letters come back cut short with an ellipsis.
const CasoJob kCasosJob[] = {
    {"RecalculoComPeriodoSemSentido",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=xx")},
     1,
     "[ERRO] Período Inicial: 'xx' não é uma data válida."},
    {"RecalculoComDiaInexistente",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=31/02/2026")},
     1,
     "[ERRO] Período Inicial: '31/02/2026' não é uma data válida."},
    {"RecalculoComMesInexistente",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=13/2026")},
     1,
     "[ERRO] Período Inicial: '13/2026' não é uma data válida."},
    {"RecalculoComBensSoSeparadores",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigobem=;;;"), QStringLiteral("pPeriodoInicial=01/2026")},
     1,
     "não contém nenhum código."},
    {"RecalculoComValorEnorme",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=") + QString(5000, u'x')},
     1,
     "[ERRO] Período Inicial: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…' não é uma data válida."},
    {"LimpezaComCompetenciaSemSentido",
     "TnRukDPLimparContabilizacaoBem",
     {QStringLiteral("pCompetInicial=abc")},
     1,
     "'abc' não é uma data válida."},
    {"TransferenciaEmLoteComBensSoSeparadores",
     "TnRukDPTransferirRukBemLote",
     {QStringLiteral("pCodigoBem=;")},
     1,
     ": ';' não contém nenhum código."},
    {"ExercicioComEmpresasSoSeparadores",
     "TnRukDPAumentarPeriodoExercSocial",
     {QStringLiteral("pCodigoEmpresa=;")},
     1,
     ": ';' não contém nenhum código."},
    {"ExercicioComEmpresasEspacoEVirgula",
     "TnRukDPAumentarPeriodoExercSocial",
     {QStringLiteral("pCodigoEmpresa= , ")},
     1,
     ": ',' não contém nenhum código."},
    {"ContabilizacaoComDestinoForaDaLista",
     "TnRukDPContabilizarBem",
     {QStringLiteral("pTipoContabilizar=7")},
     1,
     ": '7' não é um dos valores da lista (0, 1, 2)."},
    {"ContabilizacaoComDestinoNegativo",
     "TnRukDPContabilizarBem",
     {QStringLiteral("pTipoContabilizar=-1")},
     1,
     ": '-1' não é um dos valores da lista (0, 1, 2)."},
    {"ContabilizacaoComLivroForaDaLista",
     "TnRukDPContabilizarBem",
     {QStringLiteral("pTipoLancamento=LN;XX")},
     1,
     ": 'XX' não é um dos valores da lista (LN, LF, LS)."},
    {"EmpresaDoParametroDiferenteDaOpcao",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigoEmpresa=2"), QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=01/2026")},
     2,
     "O parâmetro pCodigoEmpresa (2) não confere com --empresa 1."},
    {"EmpresaComSql",
     "TnRukDPRecalculoEncargo",
     {QStringLiteral("pCodigoEmpresa=1 OR 1=1"), QStringLiteral("pCodigobem=2"), QStringLiteral("pPeriodoInicial=01/2026")},
     1,
     ": '1 OR 1=1' não é um valor inteiro válido."},
    {"EmpresaInexistenteNumaSelecao",
     "TnRukDPAumentarPeriodoExercSocial",
     {QStringLiteral("pCodigoEmpresa=1;99")},
     1,
     ": '99' não é uma empresa cadastrada."},
};

INSTANTIATE_TEST_SUITE_P(Casos, ParametrosJobRecusados, ::testing::ValuesIn(kCasosJob),
                         [](const auto& info) { return std::string(info.param.nome); });

// The counterpart of the case with company 2: the same parameter equal to --empresa is accepted.
// Item 999999 and a start in 12/2099 leave nothing to recalculate, so exit code 0 and a count of 0
// show that the parameters passed.
TEST_F(ParametrosJob, TheCompanyParameterMayRepeatTheOption) {
    QString saida;
    EXPECT_EQ(nRuk(run("TnRukDPRecalculoEncargo",
                       {QStringLiteral("pCodigoEmpresa=1"), QStringLiteral("pCodigobem=999999"), QStringLiteral("pPeriodoInicial=12/2099")}),
                   &saida),
              0)
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Bens recalculados: 0"))) << saida.toStdString();
}

// ---------------------------------------------------------------- rights

class DireitosJob : public ParametrosJob {
protected:
    // The demo load in the base SetUp calls the program without a user, so it is done before these
    // users are created. The Usuario returned for Maria is kept because rights are granted by its
    // codigo.
    void SetUp() override {
        ParametrosJob::SetUp();
        Usuarios::criar(db(), 1, QStringLiteral("Gestão"), QStringLiteral("adm s3nh@"), true);
        maria = Usuarios::criar(db(), 2, QStringLiteral("Maria"), QStringLiteral("s3nh@ dela"));
    }
    // args is a copy, so the caller can pass the same list again after the right is granted. The
    // password goes through the environment and not through the argument list.
    int comoMaria(QStringList args, QString* saida) {
        args << QStringLiteral("--user") << QStringLiteral("Maria");
        return nRuk(args, saida, QStringLiteral("s3nh@ dela"));
    }
    Usuario maria;
};

// Runs one command twice: refused with nothing written, then accepted once the right named "act"
// plus the register's class has been granted.
TEST_F(DireitosJob, ImportChecksTheRegistersRightAsItsScreenWould) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("empresas.csv"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CODIGOEMPRESA;NOMEEMPRESA\n7;Empresa Sete Ltda\n");
    // Closing flushes the buffered rows to disk before another process opens the file.
    f.close();
    const QStringList importar{QStringLiteral("import"), QStringLiteral("TnOrqDMEmpresa"), QStringLiteral("--file"), arquivo};

    const Snapshot antes = Snapshot::tomar(db());
    QString saida;
    EXPECT_EQ(comoMaria(importar, &saida), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Usuário sem direito de acesso a "))) << saida.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));

    Direitos::conceder(db(), maria.codigo, QStringLiteral("actTnOrqDMEmpresa"));
    EXPECT_EQ(comoMaria(importar, &saida), 0) << saida.toStdString();
    // Company 7 exists only in the CSV, so one row proves that the second run really imported it.
    EXPECT_EQ(contar(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA = 7")), 1);
}

// The refusal names the process by its caption, yet the right that lifts it belongs to the
// register TnRukDMRUKBEM.
TEST_F(DireitosJob, AWritingProcessWithoutAMenuActionStillNeedsTheRegistersRight) {
    const QStringList duplicar = run("TnRukDPDuplicarAdicao", {QStringLiteral("pNumeroBem=1")});
    const Snapshot antes = Snapshot::tomar(db());
    QString saida;
    EXPECT_EQ(comoMaria(duplicar, &saida), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Usuário sem direito de acesso a Duplicar Adição."))) << saida.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));

    Direitos::conceder(db(), maria.codigo, QStringLiteral("actTnRukDMRUKBEM"));
    // The exit code is ignored on purpose: only the disappearance of the refusal matters here,
    // whatever the duplication itself then reports.
    comoMaria(duplicar, &saida);
    EXPECT_FALSE(saida.contains(QStringLiteral("sem direito"))) << saida.toStdString();
}

}  // namespace
