// The parameter set on its own: look-up without case, the two conversions, lists, events, run-time
// state, the dictionary of data sets and named actions.
#include "core/Exceptions.h"
#include "process/DMPower.h"
#include "process/EnParam.h"

#include <gtest/gtest.h>
#include <cmath>
#include <ostream>

namespace {

// Drives a parameter set from the outside, first on its own and then inside process objects. The
// early tests add items to a bare TnkxPowerParam and read them back as text, integer, float, date
// or list. Later ones go through TnDMPowerParam, where control text becomes a value, events reach
// handlers or overridden hooks, and expressions decide what ValidarDado asks for. Small subclasses
// count their calls, so a test can tell whether the framework reached the override. Each test
// builds its own set or process, so nothing carries over and the order of the tests does not
// matter.
TEST(ProcessParam, ItemsAreFoundByAliasWithoutCaseAndMissingOnesAreNamed) {
    TnkxPowerParam p;
    auto& item = p.Add(QStringLiteral("pContaCtb"), QStringLiteral("Conta"));
    EXPECT_EQ(p.FindParam(QStringLiteral("pContaCTB")), &item);
    // Surrounding blanks are dropped before the comparison, as well as the case.
    EXPECT_EQ(p.FindParam(QStringLiteral(" PCONTACTB ")), &item);
    // The whole alias has to match: a prefix finds nothing, and neither does the caption "Conta".
    // FindParam answers a miss with null, while ParamByName below raises.
    EXPECT_EQ(p.FindParam(QStringLiteral("pConta")), nullptr);
    try {
        p.ParamByName(QStringLiteral("pNada"));
        // Reached only when ParamByName returns. FAIL leaves the test at once, so a missing
        // exception cannot pass unnoticed.
        FAIL();
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro 'pNada' não encontrado."));
    }
    EXPECT_TRUE(p.Remove(QStringLiteral("PCONTACTB")));
    EXPECT_EQ(p.FindParam(QStringLiteral("pContaCtb")), nullptr);
    EXPECT_EQ(p.Count(), 0);
}

// One input text and what each conversion must make of it. The plain conversions give inteiro,
// numero and data; the raising ones give the same value or the matching message. When a message is
// set, the value beside it is the fallback of the plain conversion: 0, 0.0 or an invalid QDate.
struct ConversaoCase {
    const char* nome;
    const char* texto;
    int inteiro;  // AsInteger
    double numero;  // AsFloat
    QDate data;  // AsDate
    const char* erroInteiro;  // AsIntegerOuErro's message, empty when it converts
    const char* erroNumero;
    const char* erroData;
};

// GoogleTest finds this overload by the argument's type and uses it to print a failing case;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ConversaoCase& c, std::ostream* os) { *os << c.nome << " \"" << c.texto << '"'; }

class ProcessParamConversao : public ::testing::TestWithParam<ConversaoCase> {};

// Runs each text through both families of conversion, so a text one accepts and the other refuses
// shows up in a single case.
TEST_P(ProcessParamConversao, DefaultZeroAndRaisingConversionsAgree) {
    const ConversaoCase& c = GetParam();
    TnkxPowerParam p;
    // Added without a caption, so the refusals have only the alias to go by: pValor appears in the
    // messages as "Valor".
    auto& item = p.Add(QStringLiteral("pValor"));
    // The table holds accented UTF-8 literals, hence fromUtf8 here and for the messages.
    item.SetAsString(QString::fromUtf8(c.texto));

    EXPECT_EQ(item.AsInteger(), c.inteiro);
    EXPECT_DOUBLE_EQ(item.AsFloat(), c.numero);
    EXPECT_EQ(item.AsDate(), c.data);

    // Turns the outcome of a call into text: the message when it raises nException, an empty
    // string when it returns. Another exception type is not caught here and fails the test.
    auto mensagem = [](auto&& f) -> QString {
        try {
            f();
            return {};
        } catch (const nException& e) {
            return e.message();
        }
    };
    // The refusal names the item ("Valor: …").
    const auto recusa = [](const char* erro) { return *erro ? QStringLiteral("Valor: ") + QString::fromUtf8(erro) : QString(); };
    // The inner comparison runs only when the conversion returns; when it raises, the message is
    // compared instead. For "15/03/2024" the integer call raises and must give "Valor:
    // '15/03/2024' não é um valor inteiro válido", while the date call returns 15 March 2024,
    // leaves the message empty and matches the empty erroData.
    EXPECT_EQ(mensagem([&] { EXPECT_EQ(item.AsIntegerOuErro(), c.inteiro); }), recusa(c.erroInteiro));
    EXPECT_EQ(mensagem([&] { EXPECT_DOUBLE_EQ(item.AsFloatOuErro(), c.numero); }), recusa(c.erroNumero));
    EXPECT_EQ(mensagem([&] { EXPECT_EQ(item.AsDateOuErro(), c.data); }), recusa(c.erroData));
}

// With a comma present, the dot groups thousands and the comma marks decimals, so "1.234,56" is
// 1234.56; a lone dot is the decimal mark, so "0.5" is 0.5. A decimal is refused as an integer
// rather than truncated. 99999999999 does not fit an int and reads as 0, yet is a valid float.
// Blanks around a number are ignored when converting but kept in the message, as in "' 7 '".
const ConversaoCase kConversoes[] = {
    {"Inteiro", "42", 42, 42.0, QDate(), "", "", "'42' não é uma data válida"},
    {"InteiroComEspacos", " 7 ", 7, 7.0, QDate(), "", "", "' 7 ' não é uma data válida"},
    {"Negativo", "-3", -3, -3.0, QDate(), "", "", "'-3' não é uma data válida"},
    {"DecimalBrasileiro", "1.234,56", 0, 1234.56, QDate(), "'1.234,56' não é um valor inteiro válido", "", "'1.234,56' não é uma data válida"},
    {"DecimalComPonto", "0.5", 0, 0.5, QDate(), "'0.5' não é um valor inteiro válido", "", "'0.5' não é uma data válida"},
    {"Data", "15/03/2024", 0, 0.0, QDate(2024, 3, 15), "'15/03/2024' não é um valor inteiro válido",
     "'15/03/2024' não é um valor de ponto flutuante válido", ""},
    {"MesAnoEhOPrimeiroDia", "03/2024", 0, 0.0, QDate(2024, 3, 1), "'03/2024' não é um valor inteiro válido",
     "'03/2024' não é um valor de ponto flutuante válido", ""},
    {"DataInexistente", "30/02/2024", 0, 0.0, QDate(), "'30/02/2024' não é um valor inteiro válido",
     "'30/02/2024' não é um valor de ponto flutuante válido", "'30/02/2024' não é uma data válida"},
    {"Vazio", "", 0, 0.0, QDate(), "'' não é um valor inteiro válido", "'' não é um valor de ponto flutuante válido",
     "'' não é uma data válida"},
    {"Texto", "abc", 0, 0.0, QDate(), "'abc' não é um valor inteiro válido", "'abc' não é um valor de ponto flutuante válido",
     "'abc' não é uma data válida"},
    {"InteiroAlemDoLimite", "99999999999", 0, 99999999999.0, QDate(), "'99999999999' não é um valor inteiro válido", "",
     "'99999999999' não é uma data válida"},
};

// nome becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ProcessParamConversao, ::testing::ValuesIn(kConversoes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ProcessParam, EmptyValueReadsAsOneBlankThroughGetAsString) {
    TnkxPowerParam p;
    auto& item = p.Add(QStringLiteral("pFiltro"));
    EXPECT_EQ(item.GetAsString(), QStringLiteral(" "));
    // The blank exists only in what GetAsString returns; the stored value is still empty, so
    // emptiness has to be tested with Vazio and not by comparing this text.
    EXPECT_TRUE(item.Vazio());
    item.SetAsString(QStringLiteral("1;3-5"));
    EXPECT_EQ(item.GetAsString(), QStringLiteral("1;3-5"));
}

TEST(ProcessParam, NameValueListsAndCheckListsUseTheValues) {
    TnkxPowerParam p;
    auto& livros = p.Add(QStringLiteral("pLivros"));
    // Pairs of name=value separated by semicolons: the name is what gets shown, the value is what
    // the item stores.
    livros.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
    ASSERT_EQ(livros.ListaNomeValor().size(), 3);
    // The name is matched without case, and the stored value comes back.
    EXPECT_EQ(livros.ValorDoNome(QStringLiteral("societário")), QStringLiteral("LS"));
    EXPECT_EQ(livros.NomeDoValor(QStringLiteral("LF")), QStringLiteral("Fiscal"));
    // Marcar takes values, not names, and joins them with semicolons in the order given, so LN and
    // LS become "LN;LS".
    livros.Marcar({QStringLiteral("LN"), QStringLiteral("LS")});
    EXPECT_EQ(livros.AsString(), QStringLiteral("LN;LS"));
    EXPECT_TRUE(livros.VerificarOpcao(QStringLiteral("LS")));
    EXPECT_FALSE(livros.VerificarOpcao(QStringLiteral("LF")));
    livros.SetAsString(QStringLiteral("2;3;5;"));  // audits' lists end with a separator
    // The trailing separator adds no empty fourth entry: "2;3;5;" gives exactly three values.
    EXPECT_EQ(livros.ValoresMarcados(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
}

// An item holds two texts: its value and what its control shows. This test follows one item
// through setting by code, typing, leaving and discarding, and records which of those steps raise
// events.
TEST(ProcessParam, ControlTextIsCommittedByTheScreenAndFiresChangeOnlyWhenTheValueChanges) {
    TnDMPowerParam dp;
    auto& tipo = dp.nkxPowerParam()->Add(QStringLiteral("pTipoTransf"));
    auto& conta = dp.nkxPowerParam()->Add(QStringLiteral("pContaDestino"));
    QStringList eventos;
    // The handler holds conta and eventos by reference, so both must still exist whenever an event
    // fires.
    dp.nkxPowerParam()->OnParamChange = [&](TnkxPowerParam&, TnkxParamItem& item) {
        eventos << QStringLiteral("change:") + item.alias() + u'=' + item.AsString();
        // What a rule does on change: the other item follows the kind.
        conta.SetHabilitado(item.AsInteger() == 2);
        conta.SetRequerido(item.AsInteger() == 2);
    };
    dp.nkxPowerParam()->OnParamExit = [&](TnkxPowerParam&, TnkxParamItem& item) { eventos << QStringLiteral("exit:") + item.alias(); };

    tipo.SetAsString(QStringLiteral("1"));  // by code: no event
    tipo.SetTextoControle(QStringLiteral("2"));  // typed, not yet committed
    EXPECT_EQ(tipo.AsString(), QStringLiteral("1"));
    EXPECT_EQ(tipo.TextoControle(), QStringLiteral("2"));
    // Leaving the control commits the typed text: the value goes from 1 to 2, so the change event
    // fires first and the exit event after it.
    tipo.Sair();
    tipo.Digitar(QStringLiteral("2"));  // same value again: no change event
    tipo.Sair();
    // Two exits but a single change: setting "1" by code raised nothing, and the second "2" equals
    // the value already held. Leaving is reported even when nothing changed.
    EXPECT_EQ(eventos,
              (QStringList{QStringLiteral("change:pTipoTransf=2"), QStringLiteral("exit:pTipoTransf"), QStringLiteral("exit:pTipoTransf")}));
    // The handler saw AsInteger() equal to 2, so it enabled conta and made it required.
    EXPECT_TRUE(conta.Habilitado());
    EXPECT_TRUE(conta.Requerido());

    tipo.SetTextoControle(QStringLiteral("9"));
    // Drops the uncommitted "9"; the control goes back to the value, which is still 2.
    tipo.LimparControle();
    EXPECT_EQ(tipo.TextoControle(), QStringLiteral("2"));
}

// Receives the events by overriding the virtual hooks instead of assigning OnParamChange and
// OnParamExit. A change is logged with the new value and an exit with the alias, so the log shows
// which hook ran and in what order.
class ProcessoComHooks : public TnDMPowerParam {
public:
    ProcessoComHooks() { nkxPowerParam()->Add(QStringLiteral("pBaixa")); }
    QStringList chamadas;
    void nkxPowerParamParamChange(TnkxPowerParam&, TnkxParamItem& i) override { chamadas << QStringLiteral("change ") + i.AsString(); }
    void nkxPowerParamParamExit(TnkxPowerParam&, TnkxParamItem& i) override { chamadas << QStringLiteral("exit ") + i.alias(); }
};

TEST(ProcessParam, TheProcessHooksReceiveTheSetsEvents) {
    ProcessoComHooks dp;
    dp.Param(QStringLiteral("PBAIXA")).Digitar(QStringLiteral("S"));
    dp.Param(QStringLiteral("pBaixa")).Sair();
    EXPECT_EQ(dp.chamadas, (QStringList{QStringLiteral("change S"), QStringLiteral("exit pBaixa")}));
}

// An item's state can come from a fixed flag, an expression or a run-time switch. The test moves
// the expression's input back and forth to show which source wins, then checks that ValidarDado
// follows the result.
TEST(ProcessParam, EnabledAndRequiredExpressionsGoThroughTheEvaluatorAndDriveValidation) {
    TnDMPowerParam dp;
    auto& p = *dp.nkxPowerParam();
    auto& forma = p.Add(QStringLiteral("PFORMADEPRECIACAO"), QStringLiteral("Forma"));
    auto& taxa = p.Add(QStringLiteral("pTaxa"), QStringLiteral("Taxa"));
    // taxa is enabled only while the other item reads 1. requerido is fixed, so whether
    // ValidarDado asks for it depends on this expression alone.
    taxa.expressaoHabilitado = QStringLiteral("IN( PFORMADEPRECIACAO, [1] )");
    taxa.requerido = true;
    QStringList avaliadas;
    // Stands for the expression engine: IN(item, [1]) on the item's text.
    p.SetAvaliador([&](const QString& expr, const TnkxPowerParam& params) {
        // Recording the text proves that the answer came through this evaluator; the check on
        // avaliadas below relies on it.
        avaliadas << expr;
        return params.ParamByName(QStringLiteral("pFormaDepreciacao")).AsInteger() == 1;
    });

    // 2 is not in [1], so the evaluator answers false and taxa is disabled although it is required
    // and empty.
    forma.SetAsString(QStringLiteral("2"));
    EXPECT_FALSE(taxa.Habilitado());
    EXPECT_NO_THROW(dp.ValidarDado());  // a disabled required item is not asked for

    // Now the evaluator answers true, and the empty taxa becomes an error.
    forma.SetAsString(QStringLiteral("1"));
    EXPECT_TRUE(taxa.Habilitado());
    try {
        dp.ValidarDado();
        FAIL();
    } catch (const EnParam& e) {
        // The exception carries the alias for code to use, while its message shows the caption.
        EXPECT_EQ(e.alias(), QStringLiteral("pTaxa"));
        EXPECT_EQ(e.message(), QStringLiteral("O parâmetro \"Taxa\" é obrigatório."));
    }
    EXPECT_FALSE(avaliadas.isEmpty());

    // forma still reads 1, so the expression alone would keep taxa enabled.
    taxa.SetHabilitado(false);  // switched off at run time wins over the expression
    EXPECT_FALSE(taxa.Habilitado());
    EXPECT_NO_THROW(dp.ValidarDado());

    // Without an evaluator of its own the set uses the expression engine.
    TnkxPowerParam semAvaliador;
    auto& x = semAvaliador.Add(QStringLiteral("pX"));
    auto& y = semAvaliador.Add(QStringLiteral("pY"));
    x.expressaoRequerido = QStringLiteral("IGUAL( PY, 1 )");
    y.SetAsString(QStringLiteral("1"));
    EXPECT_TRUE(x.Requerido());
    // The expression is evaluated again on the next question, so changing y is enough and no
    // refresh call is needed.
    y.SetAsString(QStringLiteral("2"));
    EXPECT_FALSE(x.Requerido());
}

// The dictionary maps names, without case, to objects owned elsewhere. An entry can end because
// its object was destroyed or because it was removed, and both read as null.
TEST(ProcessParam, DictionaryOfDataSetsIsNonOwningAndNamesTheSetItself) {
    TnkxPowerParam p;
    EXPECT_EQ(p.DataSet(QStringLiteral("nkxPowerParam")), &p);
    auto cds = std::make_unique<QObject>();
    p.AddDataSet(QStringLiteral("cdsCentroCusto"), cds.get());
    EXPECT_EQ(p.DataSet(QStringLiteral("CDSCENTROCUSTO")), cds.get());
    cds.reset();  // its owner freed it: the entry reads as null, not as a dangling pointer
    EXPECT_EQ(p.DataSet(QStringLiteral("cdsCentroCusto")), nullptr);

    // Lives on the stack, so RemoveDataSet may only forget the entry; deleting the object would be
    // an error.
    QObject ds;
    p.AddDataSet(QStringLiteral("dataset"), &ds);
    p.RemoveDataSet(QStringLiteral("DataSet"));
    EXPECT_EQ(p.DataSet(QStringLiteral("dataset")), nullptr);
}

// Counts the calls that reach the virtual ConfigurarCxGrid.
class ProcessoGrid : public TnDMPowerParamcxGrid {
public:
    int configuracoes = 0;
    void ConfigurarCxGrid() override { ++configuracoes; }
};

TEST(ProcessParam, NamedActionsRunByNameAndTheGridProcessOffersItsConfiguration) {
    ProcessoGrid dp;
    int bandas = 0;
    dp.nkxPowerParam()->AddAction(QStringLiteral("ActReconfigurarBandas"), [&] { ++bandas; });
    // The test did not register this action: the grid process brings it along, and running it ends
    // in the override above.
    EXPECT_TRUE(dp.nkxPowerParam()->ExecutarAction(QStringLiteral("actConfigurarCxGrid")));
    EXPECT_TRUE(dp.nkxPowerParam()->ExecutarAction(QStringLiteral("actreconfigurarbandas")));
    // An unknown name returns false and does not raise, unlike ParamByName.
    EXPECT_FALSE(dp.nkxPowerParam()->ExecutarAction(QStringLiteral("actInexistente")));
    EXPECT_EQ(dp.configuracoes, 1);
    EXPECT_EQ(bandas, 1);
}

// Runs the inherited save first, then either raises or counts. gravacoes therefore counts only
// saves that went through, and falhar lets a test choose the outcome before each Gravar.
class ProcessoTab : public TnDMPowerParamTab {
public:
    bool falhar = false;
    int gravacoes = 0;
    void actGravarExecute() override {
        TnDMPowerParamTab::actGravarExecute();
        if (falhar)
            throw nException(QStringLiteral("Não foi possível gravar."));
        ++gravacoes;
    }
};

TEST(ProcessParam, TabProcessSavesOnlyWhenOfferedAndKeepsTheChangeMarkOnFailure) {
    ProcessoTab dp;
    // The returned number identifies the tab in later calls.
    const int tab = dp.CriarTab(QStringLiteral("Resultado"));
    dp.SetTabAlterado(tab, true);
    EXPECT_TRUE(dp.TemAlteracao());
    EXPECT_FALSE(dp.Gravar());  // the save action is off
    EXPECT_EQ(dp.gravacoes, 0);

    dp.SetActionGravar(true);
    dp.falhar = true;
    // The exception does not leave Gravar: it becomes a false result and an error line.
    EXPECT_FALSE(dp.Gravar());
    // The mark stays after the failure, so the same change can be saved again.
    EXPECT_TRUE(dp.TemAlteracao());
    // The text is compared whole, so it also shows that the earlier refusal, with the action off,
    // wrote no line.
    EXPECT_EQ(dp.GetMsgTreeLista()->Texto(), QStringLiteral("[ERRO] Não foi possível gravar.\n"));

    dp.falhar = false;
    EXPECT_TRUE(dp.Gravar());
    // The mark goes away only now, after a save that succeeded.
    EXPECT_FALSE(dp.TemAlteracao());
    EXPECT_EQ(dp.gravacoes, 1);
}

TEST(ProcessParam, ResultDataSetsAreChildrenFoundByName) {
    TnDMPowerParamGrid dp;
    // The process becomes the object's parent and gives it the name, so Qt deletes it together
    // with dp. This differs from the dictionary of the parameter set, which owns nothing.
    QObject* cds = dp.AddDataSet(new QObject, QStringLiteral("cdsEncargo"));
    EXPECT_EQ(cds->parent(), &dp);
    EXPECT_EQ(dp.DataSet(QStringLiteral("CDSENCARGO")), cds);
    EXPECT_EQ(dp.DataSet(QStringLiteral("nkxPowerParam")), dp.nkxPowerParam());  // the parameter set is a child too
    EXPECT_EQ(dp.DataSet(QStringLiteral("cdsOutro")), nullptr);
    EXPECT_TRUE(dp.GetFormClass().isEmpty());
}

}  // namespace
