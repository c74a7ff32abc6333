// The message tree and list: the text the job runner prints, what counts as an error, a tree shared
// with a driven process and the base package's channel bound to the running process.
#include "core/Exceptions.h"
#include "process/DMPower.h"

#include <gtest/gtest.h>

namespace {

// Builds a tree three levels deep and compares the whole printed text, so indentation, labels and
// order are checked together.
TEST(MsgTree, RendersLevelsKindsAndTheErrorIcon) {
    TnDMPower dp;
    // The node returned is passed as the parent of the lines below it; a line without a parent
    // starts at the root.
    TnMsgNode* empresa = dp.MsgTree(TipoMsg::Sucesso, QStringLiteral("Empresa 1 - Matriz"));
    dp.MsgTree(TipoMsg::Informacao, QStringLiteral("Estabelecimento 1"), empresa);
    TnMsgNode* estab2 = dp.MsgTree(TipoMsg::Aviso, QStringLiteral("Estabelecimento 2"), empresa);
    // Without a kind the line is printed with no label in brackets, at the root as well as under a
    // parent.
    dp.MsgTree(QStringLiteral("Conta 1.1.01 sem configuração"), estab2);
    // The icon does not change the kind of the line: it still prints "[OK]" and only gains "(!)"
    // at the end.
    dp.SetarIconErro(empresa);
    empresa->Expandir();
    dp.MsgTree(TipoMsg::Erro, QStringLiteral("Operação cancelada!"));
    dp.MsgTree(QStringLiteral("linha simples"));

    // Two spaces for each level: the account under the second establishment is at level 2 and so
    // starts after four. Expanding a node leaves no trace in the text.
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QStringLiteral("[OK] Empresa 1 - Matriz (!)\n"
                                                            "  [INFO] Estabelecimento 1\n"
                                                            "  [AVISO] Estabelecimento 2\n"
                                                            "    Conta 1.1.01 sem configuração\n"
                                                            "[ERRO] Operação cancelada!\n"
                                                            "linha simples\n"));
    EXPECT_TRUE(empresa->expandido());
    EXPECT_EQ(estab2->nivel(), 1);
    // The only warning is a child line, so the count has to go below the roots.
    EXPECT_EQ(dp.GetMsgTreeLista()->ContarTipo(TipoMsg::Aviso), 1);
}

// One tree of a root and at most one child. The mark for "no child" is -2 because TipoMsg::Nenhum
// is itself a kind that a child may have.
struct ErroCase {
    const char* nome;
    int tipoRaiz;
    int tipoFilho;  // -2: no child
    bool icone;  // on the root
    bool erro;
};

void PrintTo(const ErroCase& c, std::ostream* os) { *os << c.nome; }

class MsgTreeErro : public ::testing::TestWithParam<ErroCase> {};

// Builds the tree the case describes and asks only for TemErro(), the answer that separates a
// failed run from a successful one.
TEST_P(MsgTreeErro, ErrorIsAnErrorLineAtAnyLevelOrTheIcon) {
    const ErroCase& c = GetParam();
    TnDMPower dp;
    TnMsgNode* raiz = dp.MsgTree(c.tipoRaiz, QStringLiteral("raiz"));
    if (c.tipoFilho != -2)
        dp.MsgTree(c.tipoFilho, QStringLiteral("filho"), raiz);
    if (c.icone)
        dp.SetarIconErro(raiz);
    EXPECT_EQ(dp.TemErro(), c.erro);
}

// Warnings and ignored lines are not errors. An error under a root marked as success counts, and
// so does the icon alone, even though no line is of kind Erro.
const ErroCase kErros[] = {
    {"SoSucesso", TipoMsg::Sucesso, -2, false, false},
    {"AvisoNaoEhErro", TipoMsg::Aviso, TipoMsg::Aviso, false, false},
    {"IgnoradoNaoEhErro", TipoMsg::Ignorado, TipoMsg::Nenhum, false, false},
    {"ErroNaRaiz", TipoMsg::Erro, -2, false, true},
    {"ErroSobUmaLinhaDeSucesso", TipoMsg::Sucesso, TipoMsg::Erro, false, true},
    {"IconeDeErro", TipoMsg::Sucesso, TipoMsg::Informacao, true, true},
    {"LinhaSimples", TipoMsg::Nenhum, TipoMsg::Nenhum, false, false},
};

INSTANTIATE_TEST_SUITE_P(Casos, MsgTreeErro, ::testing::ValuesIn(kErros), [](const auto& info) { return std::string(info.param.nome); });

TEST(MsgTree, PlainListCountsItsErrorsAndPrintsAfterTheTree) {
    TnDMPower dp;
    dp.SetMsgExibir(true);
    dp.Msg(TipoMsg::Ignorado, QStringLiteral("Empresa 3 sem configuração"));
    dp.Msg(TipoMsg::Sucesso, QStringLiteral("Concluído"));
    // Asked before the error line is added, to show that an ignored line does not count as an
    // error in the plain list either.
    EXPECT_FALSE(dp.TemErro());
    dp.MsgTree(TipoMsg::Informacao, QStringLiteral("na árvore"));
    dp.Msg(TipoMsg::Erro, QStringLiteral("Falhou"));
    EXPECT_TRUE(dp.TemErro());
    // The tree line comes first although it was written after two of the plain ones: the text
    // prints the whole tree and then the list.
    EXPECT_EQ(dp.TextoMensagens(), QStringLiteral("[INFO] na árvore\n"
                                                  "[IGNORADO] Empresa 3 sem configuração\n"
                                                  "[OK] Concluído\n"
                                                  "[ERRO] Falhou\n"));
    // One call has to empty both the tree and the list, since the text checked next is made of the
    // two.
    dp.LimparMensagens();
    EXPECT_TRUE(dp.TextoMensagens().isEmpty());
}

// A driven process: its own validation must never run, and its lines go to the driver's tree.
class TnTesteDPDirigido : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    // Throws so that any call shows up as a failed run. The driver calls Executar() directly, and
    // the checks on the data are therefore the driver's own duty.
    void ValidarDado() override { throw nException(QStringLiteral("a validação do dirigido não deveria rodar")); }
    // Writes by both routes, the process's own tree and the global channel, so the test can see
    // that each ends up in the driver's tree.
    void Executar() override {
        TnMsgNode* n = MsgTree(TipoMsg::Sucesso, QStringLiteral("Transferido com sucesso."));
        MsgTree(QStringLiteral("Bem 10"), n);
        ControleMensagem().AddConfirmacao(QStringLiteral("Arquivo gerado com sucesso: saida.txt"));
    }
};

class TnTesteDPCondutor : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        MsgTree(TipoMsg::Informacao, QStringLiteral("Início do lote"));
        auto* dirigido = new TnTesteDPDirigido(this);
        // Must come before Executar(); until then the driven process has a tree of its own, and
        // its lines would not reach the driver's.
        dirigido->SetMsgTreeLista(GetMsgTreeLista());
        dirigido->Executar();
        // The lines stay after the driven process is gone, because the driver holds the shared
        // tree as well.
        delete dirigido;
        ControleMensagem().AddAviso(QStringLiteral("Fim do lote"));
    }
};

// The run goes through Processar(), which binds the global channel to the driver's tree. The lines
// appear in the order written, whichever process or route they came from, and the channel's lines
// stand at the root.
TEST(MsgTree, DrivenProcessWritesIntoItsDriversTree) {
    TnTesteDPCondutor condutor;
    ASSERT_TRUE(condutor.Processar());
    EXPECT_EQ(condutor.GetMsgTreeLista()->Texto(), QStringLiteral("[INFO] Início do lote\n"
                                                                  "[OK] Transferido com sucesso.\n"
                                                                  "  Bem 10\n"
                                                                  "[OK] Arquivo gerado com sucesso: saida.txt\n"
                                                                  "[AVISO] Fim do lote\n"));
}

TEST(MsgTree, ControleMensagemIsBoundOnlyWhileARunLastsAndFollowsTheTreesOwner) {
    // This is the only owner of the tree, which matters at the end: the channel does not keep the
    // tree alive, so the reset below really destroys it.
    auto antes = std::make_shared<TnMsgTreeLista>();
    ControleMensagem().SetFraListaMensagemTree(antes);
    {
        TnTesteDPCondutor condutor;
        condutor.Processar();
        EXPECT_EQ(ControleMensagem().FraListaMensagemTree(), antes);  // the previous binding is back
    }
    // The run's own lines went to its own tree; none of them reached the one that was bound before
    // it.
    EXPECT_EQ(antes->Count(), 0);

    antes.reset();  // the tree's owner is gone: lines are dropped, nothing dangles
    EXPECT_EQ(ControleMensagem().AddErro(QStringLiteral("sem árvore")), nullptr);
}

// Both processes hold the same list object, not copies, so clearing it through either of them also
// removes the driver's lines.
TEST(MsgTree, ClearingTheSharedListClearsItForBothProcesses) {
    TnDMPower condutor, dirigido;
    dirigido.SetMsgTreeLista(condutor.GetMsgTreeLista());
    dirigido.MsgTree(TipoMsg::Sucesso, QStringLiteral("parcial"));
    ASSERT_EQ(condutor.GetMsgTreeLista()->Count(), 1);
    dirigido.GetMsgTreeLista()->Limpar();  // what a failed run does before rolling back
    EXPECT_EQ(condutor.GetMsgTreeLista()->Count(), 0);
}

}  // namespace
