// Copying posting rules: one table's lines onto another account, and whole tables to other companies.
#include "menu/Action.h"
#include "movements/TabelaCtbFixture.h"
#include "movements/nRukDPDuplicarTabelaContabil.h"
#include "movements/nRukDMRUKTABELACTBLCTO.h"
#include "movements/nRukDPRukTabelaCtb.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"
#include "registry/Registry.h"

#include <memory>

namespace {

// Kept as the whole sentence because the test compares the question for equality, so any change of
// wording in the process fails there.
const QString kConfirmaSubstituir = QStringLiteral(
    "A tabela contábil já possui detalhamento de lançamentos, os mesmos serão substituídos, confirma duplicação?");

// Three accounts of company 1 cover the cases: 1201 is the source with three lines, 1202 has a
// table without lines and 1203 has lines of its own. Whether the target has lines decides if the
// process asks before it copies. Results are read back through linhas(), which gives one text per
// line for a plain list comparison.
class DuplicarConta : public TabelaCtbTest {
protected:
    void SetUp() override {
        TabelaCtbTest::SetUp();
        empresa(1);
        for (qint64 c : {1201, 1202, 1203})
            conta(1, c);
        tabela(1, 1201);
        linha(1, 1201, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1);
        linha(1, 1201, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1);
        linha(1, 1201, 3, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"), 1);
        tabela(1, 1202);
        tabela(1, 1203);
        // Sequence 1 also exists in the source and 7 does not. Together they tell a replacement
        // from a merge, which would leave 7 in place.
        linha(1, 1203, 1, QStringLiteral("LF"), QStringLiteral("VLRBEM"));
        linha(1, 1203, 7, QStringLiteral("LF"), QStringLiteral("VLRBEM"));
    }
    // The source is passed as text, unlike the target, because one test feeds it an empty value
    // and a word.
    static void parametros(TnRukDPRukTabelaCtb& dp, const QString& origem, qint64 destino) {
        dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        dp.Param(QStringLiteral("pCodigoContaCtb")).SetAsInteger(destino);
        dp.Param(QStringLiteral("pCodigoTabelaOrigem")).SetAsString(origem);
    }
    // Each entry reads sequence:type:sign:rule, so the line made with 2, LF, VLRENC and -1 appears
    // as 2:LF:-1:VLRENC.
    const QStringList origem = {QStringLiteral("1:LF:1:VLRENC"), QStringLiteral("2:LF:-1:VLRENC"), QStringLiteral("3:LS:1:VLRENCSOC")};
};

// No answer is queued, and the empty question list shows that none was needed. The source is
// compared as well, since its lines must be copied and not moved.
TEST_F(DuplicarConta, DestinoSemLinhasRecebeSemPergunta) {
    TnRukDPRukTabelaCtb dp;
    parametros(dp, QStringLiteral("1201"), 1202);
    EXPECT_TRUE(dp.Processar());
    EXPECT_TRUE(dialogos.perguntas().empty());
    EXPECT_EQ(linhas(1, 1202), origem);
    EXPECT_EQ(linhas(1, 1201), origem);
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto().trimmed(), QStringLiteral("[OK] Operação concluída!"));
}

// Refusing the replacement counts as a successful run with no messages at all. This differs from
// the copy between companies, where a refusal makes Processar() return false and leaves an error
// line.
TEST_F(DuplicarConta, DestinoComLinhasPerguntaENaoDeixaTudo) {
    TnRukDPRukTabelaCtb dp;
    parametros(dp, QStringLiteral("1201"), 1203);
    const Snapshot antes = Snapshot::tomar(db());
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_TRUE(dp.Processar());
    // Stops the test unless there was exactly one question, as the next two checks read entry 0.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().at(0).texto, kConfirmaSubstituir);
    EXPECT_EQ(dialogos.perguntas().at(0).tipo, TipoDialogo::Aviso);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(dp.GetMsgTreeLista()->Count(), 0);
}

// Sequence 1 of the target starts with the rule VLRBEM, so equality with the source also proves
// that a line with the same sequence gets the new rule.
TEST_F(DuplicarConta, DestinoComLinhasESimSubstitui) {
    TnRukDPRukTabelaCtb dp;
    parametros(dp, QStringLiteral("1201"), 1203);
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_TRUE(dp.Processar());
    EXPECT_EQ(linhas(1, 1203), origem);  // line 7 is gone: the lines are replaced
}

TEST_F(DuplicarConta, AoFecharAtualizaOsCadastrosDeLinhasAbertos) {
    // Opened as the screens open it, through the registry.
    std::unique_ptr<TnDM> modulo(CriarDMNovo(QStringLiteral("TnRukDMRUKTABELACTBLCTO")));
    // The cast result is dereferenced at once, so the registry has to return this very class. The
    // reference is valid only while modulo owns the module.
    auto& linhasAbertas = *qobject_cast<TnRukDMRUKTABELACTBLCTO*>(modulo.get());
    linhasAbertas.Abrir();
    const int antes = linhasAbertas.nClientDataSet().RecordCount();
    {
        // The inner block sets when the process object is destroyed. While it lives, the open
        // register still shows the old count even though the copy is done. The refresh comes when
        // it goes out of scope, and then the three lines of 1201 are added.
        TnRukDPRukTabelaCtb dp;
        parametros(dp, QStringLiteral("1201"), 1202);
        EXPECT_TRUE(dp.Processar());
        EXPECT_EQ(linhasAbertas.nClientDataSet().RecordCount(), antes);
    }
    EXPECT_EQ(linhasAbertas.nClientDataSet().RecordCount(), antes + 3);
}

TEST_F(DuplicarConta, OrigemVaziaOuIgualPerguntaEPulaCalado) {
    // Three sources that cannot be copied: none, the target itself and a text that is not a
    // number.
    for (const QString& o : {QString(), QStringLiteral("1203"), QStringLiteral("abc")}) {
        SCOPED_TRACE(o.toStdString());
        TnRukDPRukTabelaCtb dp;
        parametros(dp, o, 1203);
        const Snapshot antes = Snapshot::tomar(db());
        dialogos.Responder(QStringLiteral("Sim"));
        dp.Executar();  // as a driver would, past the required check
        // No answer left over means the question was asked, because 1203 has lines. The source is
        // therefore not rejected before the question, only skipped after it.
        EXPECT_EQ(dialogos.respostasPendentes(), 0);
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
        EXPECT_EQ(dp.GetMsgTreeLista()->Count(), 0);
    }
}

TEST_F(DuplicarConta, FalhaDesfazTudoComAMensagem) {
    TnRukDPRukTabelaCtb dp;
    parametros(dp, QStringLiteral("1201"), 1202);
    const Snapshot antes = Snapshot::tomar(db());
    // The fault is tied to the table of lines, so the run breaks when it writes there. It is
    // disarmed right after the run, before the test goes on to use the connection.
    db().armarFalhaNaTabela(QStringLiteral("RUKTABELACTBLCTO"));
    EXPECT_FALSE(dp.Processar());
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    ASSERT_EQ(dp.GetMsgTreeLista()->Count(), 1);
    EXPECT_TRUE(dp.GetMsgTreeLista()->Raiz(0).texto().startsWith(QStringLiteral("Erro ao duplicar configurações: ")))
        << dp.GetMsgTreeLista()->Raiz(0).texto().toStdString();
    // The failed run must also close its transaction, or later work on this connection would fall
    // inside it.
    EXPECT_FALSE(db().InTransaction());
}

// Each pass builds a new process, so no messages or parameters carry over. No answer is scripted
// because 1202 has no lines, and it stays that way as long as each failed pass is undone.
TEST_F(DuplicarConta, FalhaEmQualquerEscritaNaoDeixaNada) {
    EXPECT_TRUE(varrer(db(), [](Connection&) {
                    TnRukDPRukTabelaCtb dp;
                    parametros(dp, QStringLiteral("1201"), 1202);
                    return !dp.Processar();
                }).passou());
}

TEST_F(DuplicarConta, DestinoSemCabecalhoGanhaOCabecalhoDaOrigem) {
    // Creates the account but no table for it, so the run has to create the header before the
    // lines have one to belong to.
    conta(1, 1204);
    TnRukDPRukTabelaCtb dp;
    parametros(dp, QStringLiteral("1201"), 1204);
    EXPECT_TRUE(dp.Processar());
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 1 AND CONTACTB = 1204")), 1);
    EXPECT_EQ(linhas(1, 1204), origem);
}

TEST_F(DuplicarConta, ParametrosVemDaLinhaAtualDoCadastro) {
    TnActionAbrir acao(QStringLiteral("nActDuplicarConfiguracoes"), TnActionAbrir::Tipo::Processo, QStringLiteral("TnRukDPRukTabelaCtb"));
    // The two lists are matched by position: CODIGOEMPRESA feeds pCodigoEmpresa and CONTACTB feeds
    // pCodigoContaCtb.
    acao.SetCampos(QStringLiteral("CODIGOEMPRESA;CONTACTB"), QStringLiteral("pCodigoEmpresa;pCodigoContaCtb"));
    acao.valoresAbertura = acao.valores({{QStringLiteral("CODIGOEMPRESA"), 1}, {QStringLiteral("CONTACTB"), 1202}});
    TnRukDPRukTabelaCtb dp;
    dp.setAcao(&acao);
    // The action has to be set before this call, which takes the parameters from its opening
    // values. No field is mapped to the source table, so that parameter stays empty.
    dp.DepoisConfigurar(nullptr);
    EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).AsInteger(), 1);
    EXPECT_EQ(dp.Param(QStringLiteral("pCodigoContaCtb")).AsInt64(), 1202);
    EXPECT_TRUE(dp.Param(QStringLiteral("pCodigoTabelaOrigem")).Vazio());
}

// ---- company to company

class DuplicarEmpresas : public TabelaCtbTest {
protected:
    // The companies differ in what they can receive. Company 2 has only account 1201, company 3
    // lacks only 1203, and company 4 has both accounts with tables but is not configured. Account
    // 1203 has no table in company 1 and is still reported as missing, so the check goes by the
    // chart of accounts and not by the tables.
    void SetUp() override {
        TabelaCtbTest::SetUp();
        empresa(1);
        for (qint64 c : {1201, 1202, 1203})
            conta(1, c);
        // Companies 2 and 3 lack 9000 as well, yet the expected messages do not list it: an
        // account created with false is not among those looked for.
        conta(1, 9000, false);
        tabela(1, 1201, QStringLiteral("Máquinas"));
        linha(1, 1201, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1);
        linha(1, 1201, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1);
        tabela(1, 1202, QStringLiteral("Veículos"));
        linha(1, 1202, 1, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"));
        empresa(2);
        conta(2, 1201);  // lacks 1202 and 1203
        empresa(3);
        conta(3, 1201);
        conta(3, 1202);  // lacks 1203
        empresa(4, false);  // not in the module
        conta(4, 1201);
        conta(4, 1202);
    }
    // The defaults mean every configured company, no overwriting and all accounts. The
    // confirmation is answered with Sim in advance, so a test of the refusal has to set up the
    // process itself.
    bool rodar(TnRukDPDuplicarTabelaContabil& dp, const QString& destino = {}, const QString& alterar = QStringLiteral("0"),
               const QString& contas = {}) {
        dp.Param(QStringLiteral("pCodigoEmpresaOri")).SetAsInteger(1);
        dp.Param(QStringLiteral("pCodigoEmpresaDest")).SetAsString(destino);
        dp.Param(QStringLiteral("pAlterarTabelaDestino")).SetAsString(alterar);
        dp.Param(QStringLiteral("pContaCtb")).SetAsString(contas);
        dialogos.Responder(QStringLiteral("Sim"));
        return dp.Processar();
    }
    // An absent table gives an empty text here, so a comparison with a real description fails
    // instead of passing by chance.
    QString descricao(int empresa, qint64 conta) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKTABELACTB"), QStringLiteral("DESCRISAO"), QStringLiteral("CODIGOEMPRESA = :e AND CONTACTB = :c"),
                             {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), conta}})
            .toString();
    }
};

TEST_F(DuplicarEmpresas, SemDestinoCopiaParaCadaEmpresaConfigurada) {
    TnRukDPDuplicarTabelaContabil dp;
    EXPECT_TRUE(rodar(dp));
    EXPECT_EQ(dialogos.perguntas().at(0).texto,
              QStringLiteral("Você está prestes a duplicar as tabelas contábeis. Lembre-se que não há como desfazer as alterações sem um "
                             "Backup do banco de dados. Deseja realmente continuar?"));
    // Two spaces of indent stand for one level of the message tree. The missing accounts hang
    // below their warning, and a company that lacks some still ends with Concluído.
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QStringLiteral("[OK] 2 - Empresa 2\n"
                                                            "  [AVISO] Contas não encontradas no destino, as mesmas foram ignoradas: \n"
                                                            "    [AVISO] 1202, 1203\n"
                                                            "  [OK] Concluído\n"
                                                            "[OK] 3 - Empresa 3\n"
                                                            "  [AVISO] Contas não encontradas no destino, as mesmas foram ignoradas: \n"
                                                            "    [AVISO] 1203\n"
                                                            "  [OK] Concluído\n"));
    EXPECT_EQ(linhas(2, 1201), linhas(1, 1201));
    EXPECT_EQ(descricao(2, 1201), QStringLiteral("Máquinas"));
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 2")), 1);  // 1202 is not in its chart
    EXPECT_EQ(linhas(3, 1202), linhas(1, 1202));
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 3")), 2);
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 4")), 0);
    // The source company keeps its three lines, two of 1201 and one of 1202.
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTO"), QStringLiteral("CODIGOEMPRESA = 1")), 3);
}

TEST_F(DuplicarEmpresas, RecusarAConfirmacaoNaoFazNada) {
    TnRukDPDuplicarTabelaContabil dp;
    dp.Param(QStringLiteral("pCodigoEmpresaOri")).SetAsInteger(1);
    const Snapshot antes = Snapshot::tomar(db());
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(dp.Processar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(dp.GetMsgTreeLista()->Textos(TipoMsg::Erro), QStringList{QStringLiteral("Cancelado pelo usuário!")});
}

TEST_F(DuplicarEmpresas, DestinoNaoConfiguradoNaoRecebe) {
    // An unconfigured company, the source itself and the two together. None leaves a company to
    // copy to, so the run ends with one warning and still returns true.
    for (const QString& destino : {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1;4")}) {
        SCOPED_TRACE(destino.toStdString());
        TnRukDPDuplicarTabelaContabil dp;
        const Snapshot antes = Snapshot::tomar(db());
        EXPECT_TRUE(rodar(dp, destino));
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
        EXPECT_EQ(dp.GetMsgTreeLista()->Texto(),
                  QStringLiteral("[AVISO] A empresa Destino selecionada não está configurada no Módulo Patrimonial\n"));
    }
}

TEST_F(DuplicarEmpresas, EscolhaDeEmpresaEDeContaRestringe) {
    TnRukDPDuplicarTabelaContabil dp;
    // The range 3-9 leaves out company 2 and matches only company 3, since 4 is not configured and
    // 5 to 9 do not exist. The account filter also limits the report of missing accounts.
    EXPECT_TRUE(rodar(dp, QStringLiteral("3-9"), QStringLiteral("0"), QStringLiteral("1202")));
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 2")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB"), QStringLiteral("CODIGOEMPRESA = 3")), 1);
    EXPECT_EQ(linhas(3, 1202), linhas(1, 1202));
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QStringLiteral("[OK] 3 - Empresa 3\n  [OK] Concluído\n"));  // 1203 was not chosen
}

TEST_F(DuplicarEmpresas, SemAlterarSegundaRodadaNaoMudaNadaComAlterarSobrescreve) {
    {
        TnRukDPDuplicarTabelaContabil dp;
        EXPECT_TRUE(rodar(dp, QStringLiteral("3")));
    }
    sql(QStringLiteral("UPDATE RUKTABELACTB SET DESCRISAO = 'Local' WHERE CODIGOEMPRESA = 3 AND CONTACTB = 1201"));
    sql(QStringLiteral("UPDATE RUKTABELACTBLCTO SET REGRAVALORLCTOCTB = 'VLRBEM' WHERE CODIGOEMPRESA = 3 AND CONTACTB = 1201 AND SEQ = 2"));
    linha(3, 1201, 9, QStringLiteral("LF"), QStringLiteral("VLRVENDA"));
    {
        const Snapshot antes = Snapshot::tomar(db());
        TnRukDPDuplicarTabelaContabil dp;
        EXPECT_TRUE(rodar(dp, QStringLiteral("3"), QStringLiteral("0")));
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
    TnRukDPDuplicarTabelaContabil dp;
    EXPECT_TRUE(rodar(dp, QStringLiteral("3"), QStringLiteral("1")));
    EXPECT_EQ(descricao(3, 1201), QStringLiteral("Máquinas"));
    EXPECT_EQ(linhas(3, 1201), linhas(1, 1201) << QStringLiteral("9:LF:1:VLRVENDA"));  // never removes a destination line
}

// The fault falls after company 2 is complete and before company 3 is. A commit for each company
// would leave the rows of company 2 behind, and the snapshot would show them.
TEST_F(DuplicarEmpresas, FalhaDeUmComandoNaoDeixaNadaDeNenhumaEmpresa) {
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPDuplicarTabelaContabil dp;
    db().armarFalhaNaEscrita(3);  // company 2's tables and lines, then company 3's tables
    EXPECT_FALSE(rodar(dp));
    db().desarmarFalha();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));  // company 2's copy goes with the run
    EXPECT_EQ(dp.GetMsgTreeLista()->ContarTipo(TipoMsg::Erro), 1);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(DuplicarEmpresas, FalhaEmQualquerEscritaNaoDeixaNada) {
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    TnRukDPDuplicarTabelaContabil dp;
                    // Runs with overwriting on, so that the updates of existing tables and lines
                    // are part of the sweep wherever the process issues them.
                    const bool ok = rodar(dp, {}, QStringLiteral("1"));
                    if (!ok) {
                        EXPECT_EQ(dp.GetMsgTreeLista()->ContarTipo(TipoMsg::Erro), 1);
                    }
                    return !ok;
                }).passou());
}

TEST_F(DuplicarEmpresas, ListaDeContasFaltantesQuebraDepoisDe250Caracteres) {
    QStringList esperadas = {QStringLiteral("1202"), QStringLiteral("1203")};
    // With 1202 and 1203 this makes 62 accounts that company 2 lacks. The new numbers sort after
    // those two, so the expected list is already in order.
    for (qint64 c = 500001; c <= 500060; ++c) {
        conta(1, c);
        esperadas << QString::number(c);
    }
    TnRukDPDuplicarTabelaContabil dp;
    EXPECT_TRUE(rodar(dp, QStringLiteral("2")));
    // This reference and the one to its child point into the message tree of dp, so dp has to
    // outlive both.
    const TnMsgNode& empresa2 = dp.GetMsgTreeLista()->Raiz(0);
    ASSERT_EQ(empresa2.Count(), 2);
    const TnMsgNode& faltantes = empresa2.Filho(0);
    ASSERT_GE(faltantes.Count(), 2);
    QStringList lidas;
    for (int i = 0; i < faltantes.Count(); ++i) {
        const QString& t = faltantes.Filho(i).texto();
        EXPECT_EQ(faltantes.Filho(i).tipo(), TipoMsg::Aviso);
        // Only the last row may be short. The two four-digit accounts take 10 characters and each
        // six-digit one adds 8 with its separator, so 33 accounts make 258, the first length above
        // 250. The other 29 fit in a second row of 230.
        if (i + 1 < faltantes.Count()) {
            EXPECT_GT(t.size(), 250);
            EXPECT_LE(t.size(), 250 + 8);  // one account past the limit
        }
        // Splitting the rows and joining the parts again shows that no account is lost, repeated
        // or cut at a row break.
        lidas << t.split(QStringLiteral(", "));
    }
    EXPECT_EQ(lidas, esperadas);
}

}  // namespace
