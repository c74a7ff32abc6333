// A process run as its screen or the job runner drives it, on the database under test: validation
// stops the run, one transaction per write, exceptions become error lines, remembered parameters.
#include "ProcessoExemplo.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"

#include <ostream>

namespace {

// Runs the sample processes against a real connection and checks three things after each run: the
// result of Processar, the text of the message tree and the rows left in the table. The fixture
// first prepares the database, then binds the global session to it with scripted dialogs, and
// finally inserts the companies the runs refer to; the teardown goes the other way round. The
// parameterized suite covers single runs. The separate tests cover direct calls, nested
// transactions and parameters remembered between screens.
class ProcessoDb : public DbTest {
protected:
    const Schema& esquema() override {
        // Built once and kept for the whole program, because the function returns a reference.
        static const Schema s = esquemaProcessoExemplo();
        return s;
    }
    void SetUp() override {
        DbTest::SetUp();
        // Comes after the base SetUp because the session stores the connection's address and
        // already uses it to create the user and grant rights.
        m_sessao = std::make_unique<SessaoDeTeste>(&db(), &dialogos);
        // The companies the runs name exist: the framework looks them up.
        for (int empresa : {1, 5, 7, 42})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pCodigo, 'Empresa')"),
                                   {{QStringLiteral("pCodigo"), empresa}});
    }
    void TearDown() override {
        // The session goes first, so the global session lets go of the connection before the base
        // class tears the database down.
        m_sessao.reset();
        DbTest::TearDown();
    }
    int lancamentos() { return contar(QStringLiteral("TESTE_LANCAMENTO")); }
    SessaoDeTeste& sessao() { return *m_sessao; }
    // Counts the remembered parameter rows of one user, over all process classes.
    int lembrados(int usuario) {
        return db()
            .PegarValorCampo(QStringLiteral("RUK_PARAMUSUARIO"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOUSUARIO = :pUsuario"),
                             {{QStringLiteral("pUsuario"), usuario}})
            .toInt();
    }

    // Declared before m_sessao, and therefore destroyed after it, since the session keeps a
    // pointer to these dialogs.
    DialogosRoteirizados dialogos;

private:
    std::unique_ptr<SessaoDeTeste> m_sessao;
};

// One run: the four parameter texts as a user would type them, then the expected result, the
// number of rows and the complete text of the message tree.
struct RunCase {
    const char* nome;
    const char* empresa;
    const char* quantidade;
    const char* data;
    const char* descricao;
    bool ok;
    int linhasGravadas;
    const char* arvore;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.nome; }

// DbTest already supplies the test base, so only the parameter interface is added here.
class ProcessoRun : public ProcessoDb, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ProcessoRun, WritesAllOrNothingAndReportsInTheTree) {
    const RunCase& c = GetParam();
    TnTesteDPLancamento dp;
    dp.Param(QStringLiteral("PCODIGOEMPRESA")).SetAsString(QString::fromUtf8(c.empresa));
    dp.Param(QStringLiteral("pquantidade")).SetAsString(QString::fromUtf8(c.quantidade));
    dp.Param(QStringLiteral("pData")).SetAsString(QString::fromUtf8(c.data));
    dp.Param(QStringLiteral("pDescricao")).SetAsString(QString::fromUtf8(c.descricao));

    // Processar reports a refused or failed run as false; the reason is in the tree, not in an
    // exception.
    EXPECT_EQ(dp.Processar(), c.ok);
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QString::fromUtf8(c.arvore));
    // Either all the requested rows or none: a run that fails halfway must not leave its first row
    // behind.
    EXPECT_EQ(lancamentos(), c.linhasGravadas);
    EXPECT_FALSE(db().InTransaction());
    // No case asks for more than five entries, so Executar has no reason to ask for confirmation.
    EXPECT_TRUE(dialogos.perguntas().empty());
}

// "três" converts to 0 and meets the same refusal as "0". An error line written during validation
// stops the run even though nothing was raised, while a warning line lets it go on. In
// ExcecaoNoMeioDesfazTudo row 1 is already inserted when entry 2 raises, and the expected 0 shows
// it was undone. Abort takes the same path but leaves the tree empty.
const RunCase kRunCases[] = {
    {"Valido", "1", "3", "15/03/2024", "", true, 3, "[OK] Gravados 3 lançamentos.\n"},
    {"QuantidadeZeroRecusadaComEnParam", "1", "0", "", "", false, 0, "[ERRO] A quantidade deve ser maior que zero!\n"},
    {"QuantidadeNaoNumericaValeZero", "1", "três", "", "", false, 0, "[ERRO] A quantidade deve ser maior que zero!\n"},
    {"DataInvalidaRecusadaPeloTipo", "1", "2", "31/02/2024", "", false, 0, "[ERRO] Data: '31/02/2024' não é uma data válida.\n"},
    {"EmpresaObrigatoria", "", "2", "", "", false, 0, "[ERRO] O parâmetro \"Empresa\" é obrigatório.\n"},
    {"LinhaDeErroNaValidacaoPara", "1", "2", "", "ERRO", false, 0, "[ERRO] Descrição recusada\n"},
    {"LinhaDeAvisoNaValidacaoNaoPara", "1", "2", "", "AVISO", true, 2, "[AVISO] Descrição de aviso\n[OK] Gravados 2 lançamentos.\n"},
    {"ExcecaoNoMeioDesfazTudo", "1", "3", "", "FALHA", false, 0, "[ERRO] Falha ao gravar o lançamento 2.\n"},
    {"AbortDesfazTudoSemMensagem", "1", "3", "", "ABORTAR", false, 0, ""},
    {"EmpresaNaoNumericaRecusadaPeloTipo", "x", "2", "", "", false, 0, "[ERRO] Empresa: 'x' não é um valor inteiro válido.\n"},
    {"EmpresaInexistente", "3", "2", "", "", false, 0, "[ERRO] Empresa: '3' não é uma empresa cadastrada.\n"},
};

INSTANTIATE_TEST_SUITE_P(Casos, ProcessoRun, ::testing::ValuesIn(kRunCases), [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ProcessoDb, ValidarDadoRaisesEnParamBoundToTheItem) {
    TnTesteDPLancamento dp;
    dp.Param(QStringLiteral("pQuantidade")).SetAsString(QStringLiteral("-1"));
    // Needed because the inherited check of required items runs first; with the company empty, the
    // error would name pCodigoEmpresa instead of the quantity.
    dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    try {
        dp.ValidarDado();
        FAIL() << "ValidarDado aceitou quantidade negativa";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.alias(), QStringLiteral("pQuantidade"));
        EXPECT_EQ(e.message(), QStringLiteral("A quantidade deve ser maior que zero!"));
    }
    EXPECT_EQ(lancamentos(), 0);
}

TEST_F(ProcessoDb, CallingExecutarDirectlySkipsValidarDado) {
    TnTesteDPLancamento dp;
    dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    dp.Param(QStringLiteral("pQuantidade")).SetAsString(QStringLiteral("2"));
    dp.Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("ERRO"));  // ValidarDado would refuse it
    // Validation belongs to Processar, not to Executar. A direct call still opens and commits its
    // own transaction, so the two rows are stored although the description is one that validation
    // refuses.
    dp.Executar();
    EXPECT_EQ(dp.validacoes, 0);
    EXPECT_EQ(lancamentos(), 2);
}

TEST_F(ProcessoDb, TransactionLeftOpenByAWritingProcessIsRolledBackAndReported) {
    TnTesteDPSemCommit dp;
    // The process itself raises nothing. Processar finds the transaction still open after
    // Executar, rolls it back and turns the run into a failure.
    EXPECT_FALSE(dp.Processar());
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(lancamentos(), 0);
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(),
              QStringLiteral("[ERRO] O processo terminou com uma transação aberta; as alterações foram desfeitas.\n"));
}

TEST_F(ProcessoDb, ProcessRunInsideCallersTransactionUndoesOnlyItsOwnLevel) {
    // A driver holding its own transaction: the failing run must not take the driver's work with it.
    db().StartTransaction();
    // Company 9 keeps this row's key apart from those of the run, which writes for company 1.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE_LANCAMENTO (CODIGOEMPRESA, SEQUENCIA) VALUES (:pEmpresa, :pSeq)"),
                           {{QStringLiteral("pEmpresa"), 9}, {QStringLiteral("pSeq"), 1}});
    TnTesteDPLancamento dp;
    dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    dp.Param(QStringLiteral("pQuantidade")).SetAsString(QStringLiteral("3"));
    dp.Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("FALHA"));
    EXPECT_FALSE(dp.Processar());
    // Back at the caller's level: the run undid the level it opened and left the outer one open.
    EXPECT_EQ(db().transactionDepth(), 1);
    db().Commit();
    // The surviving row is the caller's; row 1 of the failed run is gone.
    EXPECT_EQ(lancamentos(), 1);
}

// Each block builds a new process object, so a value can only come back through the database. The
// blocks vary the user and the class name in turn to show that both take part in the key.
TEST_F(ProcessoDb, RememberedValuesComeBackPerUserAndClassAndAreClearedByLimparParamsINI) {
    {
        TnTesteDPConsulta dp;
        dp.AbrirTela();
        dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("42"));
        dp.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/02/2024"));
        dp.Param(QStringLiteral("pLivros")).Marcar({QStringLiteral("LN"), QStringLiteral("LS")});
        dp.Param(QStringLiteral("pSessao")).SetAsString(QStringLiteral("oculto"));
        dp.Param(QStringLiteral("pObservacao")).SetAsString(QStringLiteral("não lembrar"));
        // Values are stored by a run that succeeds, which is why the later blocks need this one to
        // pass.
        ASSERT_TRUE(dp.Processar());
    }
    {
        TnTesteDPConsulta dp;
        dp.AbrirTela();
        EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).AsInteger(), 42);
        // The remembered value also has to reach the control, not only the item.
        EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).TextoControle(), QStringLiteral("42"));
        EXPECT_EQ(dp.Param(QStringLiteral("pDataInicial")).AsDate(), QDate(2024, 2, 1));
        EXPECT_EQ(dp.Param(QStringLiteral("pLivros")).AsString(), QStringLiteral("LN;LS"));
        // pSessao is hidden and pObservacao has lembrar off, so neither returns although both were
        // filled in.
        EXPECT_TRUE(dp.Param(QStringLiteral("pSessao")).Vazio());
        EXPECT_TRUE(dp.Param(QStringLiteral("pObservacao")).Vazio());
    }
    {
        // Same parameters under another class name: nothing is found and the default 1 stays.
        TnTesteDPConsulta outraClasse(QStringLiteral("TnTesteDPOutraConsulta"));
        outraClasse.AbrirTela();
        EXPECT_EQ(outraClasse.Param(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("1"));
    }
    sessao().usuario(2);
    {
        TnTesteDPConsulta outroUsuario;
        outroUsuario.AbrirTela();
        EXPECT_EQ(outroUsuario.Param(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("1"));
        outroUsuario.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("7"));
        ASSERT_TRUE(outroUsuario.Processar());
    }
    sessao().usuario(1);
    {
        TnTesteDPConsulta dp;
        // Clearing comes before AbrirTela, which would otherwise load the old values into the
        // items.
        dp.LimparParamsINI();
        dp.AbrirTela();
        EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("1"));
        EXPECT_TRUE(dp.Param(QStringLiteral("pLivros")).Vazio());
    }
    // The other user's values survive the first user's clearing.
    EXPECT_EQ(lembrados(2), 3);
    EXPECT_EQ(lembrados(1), 0);
}

TEST_F(ProcessoDb, RunByCodeRemembersNothingAndFailedValidationRemembersNothing) {
    {
        // AbrirTela is not called here, and that alone keeps a successful run from storing its
        // values.
        TnTesteDPConsulta porCodigo;
        porCodigo.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("5"));
        ASSERT_TRUE(porCodigo.Processar());
    }
    {
        TnTesteDPLancamento comTela;
        // This time a screen is open, so only the failed validation stands between the values and
        // the table.
        comTela.AbrirTela();
        comTela.Param(QStringLiteral("pQuantidade")).SetAsString(QStringLiteral("0"));
        EXPECT_FALSE(comTela.Processar());
    }
    EXPECT_EQ(contar(QStringLiteral("RUK_PARAMUSUARIO")), 0);
}

}  // namespace
