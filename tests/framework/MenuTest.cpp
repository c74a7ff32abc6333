// Menu actions and the menu model: shortcuts in one text form, actions placed by category path and
// order (levels of one shown name merged, numbers only ordering, separators between numbers), the
// framework's places for actions without a menu item, module filtering, the opening actions' values
// and the menu path of an action.
#include "core/Exceptions.h"
#include "menu/Menu.h"
#include "process/DMPower.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// One shortcut case. A null texto selects the numeric form, whereas an empty texto is itself a
// case ("TextEmpty"), so the two must not be confused when a row is added.
struct AtalhoCase {
    const char* name;
    int codigo;  // used when texto is null
    const char* texto;
    const char* esperado;
};

// GoogleTest finds this function through the argument's type, so it has to stay in the same
// namespace as AtalhoCase. It prints the input that was really used, code or text, instead of the
// raw bytes of the struct.
void PrintTo(const AtalhoCase& c, std::ostream* os) {
    if (c.texto)
        *os << '"' << c.texto << "\" -> " << c.esperado;
    else
        *os << c.codigo << " -> " << c.esperado;
}

class Atalho : public ::testing::TestWithParam<AtalhoCase> {};

// Runs both SetShortCut overloads against one expectation: whatever the input form, the action
// ends up with the same kind of text. Input that cannot be read gives an empty text, not an
// exception.
TEST_P(Atalho, BecomesOneNormalisedText) {
    const AtalhoCase& c = GetParam();
    TnAction a(QStringLiteral("TnTstX"));
    if (c.texto)
        a.SetShortCut(QString::fromUtf8(c.texto));
    else
        a.SetShortCut(c.codigo);
    EXPECT_EQ(a.shortcut(), QString::fromUtf8(c.esperado));
}

// The codes are a key plus flags: 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt. 24692 is
// 0x6074, that is 0x4000 + 0x2000 + 0x74, hence "Ctrl+Shift+F5". In the result Ctrl comes first
// whatever the input order, and Enter becomes Return. One unknown part voids the whole shortcut:
// "Hyper+R" gives an empty text, not "R".
const AtalhoCase atalhoCases[] = {
    {"CodeShiftCtrlF5", 24692, nullptr, "Ctrl+Shift+F5"},
    {"CodeShiftCtrlF12", 24699, nullptr, "Ctrl+Shift+F12"},
    {"CodeShiftCtrlF6", 24693, nullptr, "Ctrl+Shift+F6"},
    {"CodeCtrlEnter", 16397, nullptr, "Ctrl+Return"},
    {"CodeAltDel", 0x8000 | 0x2E, nullptr, "Alt+Del"},
    {"CodeCtrlLetter", 0x4000 | 'R', nullptr, "Ctrl+R"},
    {"CodePlainF2", 0x71, nullptr, "F2"},
    {"CodeZero", 0, nullptr, ""},
    {"CodeUnknownKey", 0x4000 | 0xFE, nullptr, ""},
    {"TextShiftCtrl", 0, "Shift+Ctrl+I", "Ctrl+Shift+I"},
    {"TextCtrlShift", 0, "Ctrl+Shift+D", "Ctrl+Shift+D"},
    {"TextCtrl", 0, "Ctrl+R", "Ctrl+R"},
    {"TextLowerCase", 0, "ctrl+shift+f8", "Ctrl+Shift+F8"},
    {"TextEnter", 0, "Ctrl+Enter", "Ctrl+Return"},
    {"TextSpaces", 0, " Alt + Ctrl + Delete ", "Ctrl+Alt+Del"},
    {"TextUnknownModifier", 0, "Hyper+R", ""},
    {"TextUnknownKey", 0, "Ctrl+Nada", ""},
    {"TextEmpty", 0, "", ""},
};

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, Atalho, ::testing::ValuesIn(atalhoCases), [](const auto& info) { return std::string(info.param.name); });

// A class that declares one action per module of its list that the set holds.
template <int N>
class TnTstMnu : public TnDM {
public:
    // The template number has no meaning of its own. It only makes each instantiation a separate
    // class, with its own static def and its own entry in the registry.
    explicit TnTstMnu(QObject* owner) : TnDM(owner) {}
    // The definitions below fill this struct by position, so the order of the fields matters, and
    // a field near the end can be set only by writing out those before it, as Falha does with its
    // 0 for atalho.
    struct Def {
        QList<int> modulos;
        const char* categoria;
        const char* caption;
        int indice;
        bool separador = false;
        bool criarMenu = true;
        int atalho = 0;
        bool falha = false;
    };
    static Def def;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    // Declares one action for each module found both in the class's list and in the set asked for.
    // With the list {12, 4}, the set {12} gives one action and {4, 12} gives two of the same name,
    // told apart by their modulo.
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) override {
        // Thrown before anything is declared and before the modules are looked at, so the failing
        // class contributes no action with any module set.
        if (def.falha)
            throw nException(QStringLiteral("falhou"));
        for (int m : def.modulos) {
            if (!modulos.contains(m))
                continue;
            // The tests later look the action up as "act" followed by the class name, for example
            // actTnTstMnuBem.
            TnAction& a = acoes.NovaAction(nomeClasse());
            a.modulo = m;
            a.category = QString::fromUtf8(def.categoria);
            a.caption = QString::fromUtf8(def.caption);
            a.index = def.indice;
            a.separador = def.separador;
            a.SetCriarMenu(def.criarMenu);
            a.selecao = PegarVerificaSelecao();
            // Zero stands for no shortcut here, so the action keeps whatever it was created with.
            if (def.atalho)
                a.SetShortCut(def.atalho);
            a.onExecute = handler;
        }
    }
};

using Bem = TnTstMnu<1>;
using Grupo = TnTstMnu<2>;
using Baixa = TnTstMnu<3>;
using Fiscal = TnTstMnu<4>;
using Oculto = TnTstMnu<5>;
using Falha = TnTstMnu<6>;
using Consulta = TnTstMnu<7>;
using Ambos = TnTstMnu<8>;
// These specialisations must stand before the registrars, the first code that uses the classes, or
// the compiler would already have needed the general template's member. This one carries a
// shortcut and an "&" in its caption; the menu shows it as "Bens [Ctrl+Shift+F5]".
template <>
Bem::Def Bem::def{{12}, "97 Teste\\01 Cadastros\\Bem", "&Bens", 2, false, true, 24692};
// Index 1 against the 2 of "Bens": it comes first in the menu although its class stands later in
// classesTeste.
template <>
Grupo::Def Grupo::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Grupos", 1};
// Covers two edge cases: the path ends in a backslash, which must not create an unnamed level, and
// the only item of its menu asks for a separator, which must not be drawn at the top.
template <>
Baixa::Def Baixa::def{{12}, "97 Teste\\02 Movimentos\\07 Baixas\\", "Baixa de bens", 1, true};
// Belongs to module 4 alone, so it is absent from a build for {12}; with module 4 its index 0 puts
// it at the head of the group.
template <>
Fiscal::Def Fiscal::def{{4}, "97 Teste\\01 Cadastros\\Bem", "Fiscal", 0};
// Declared for the module in use but without a menu item: it must be missing from the tree and
// still be found by name.
template <>
Oculto::Def Oculto::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Sem menu", 0, false, false};
// Only the last value counts, since the class throws before it reads the others.
template <>
Falha::Def Falha::def{{12}, "97 Teste", "Nunca", 0, false, true, 0, true};
// Has the same index 2 as "Bens", so the caption decides: "Bens" comes before "Bens (consulta)".
template <>
Consulta::Def Consulta::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Bens (consulta)", 2};
// Declared for two modules under one path, which gives two actions but must give a single menu
// item.
template <>
Ambos::Def Ambos::def{{12, 4}, "97 Teste\\03 Contabilidade", "Ambos", 0};

// Registration takes place during the start of the program, after the definitions above have been
// initialised, as both are in one source file. The names must keep the TnTst prefix, by which
// MenuProgramaTest.cpp leaves the samples out of the real menu.
const nClassRegistrar<Bem> r1("TnTstMnuBem");
const nClassRegistrar<Grupo> r2("TnTstMnuGrupo");
const nClassRegistrar<Baixa> r3("TnTstMnuBaixa");
const nClassRegistrar<Fiscal> r4("TnTstMnuFiscal");
const nClassRegistrar<Oculto> r5("TnTstMnuOculto");
const nClassRegistrar<Falha> r6("TnTstMnuFalha");
const nClassRegistrar<Consulta> r7("TnTstMnuConsulta");
const nClassRegistrar<Ambos> r8("TnTstMnuAmbos");

// The order differs from the expected menu on purpose: Baixa, under the second group, stands
// first, and Bem stands before Grupo. A build that merely kept the class order would fail.
const QStringList classesTeste{QStringLiteral("TnTstMnuBaixa"),    QStringLiteral("TnTstMnuBem"),    QStringLiteral("TnTstMnuGrupo"),
                               QStringLiteral("TnTstMnuFiscal"),   QStringLiteral("TnTstMnuOculto"), QStringLiteral("TnTstMnuFalha"),
                               QStringLiteral("TnTstMnuConsulta"), QStringLiteral("TnTstMnuAmbos")};

class MenuTest : public ::testing::Test {
protected:
    // Undoes what the tests change for the whole process: the function that opens actions, the
    // main action list, which one test points at a local menu, and the shared instances that
    // running an action creates. It runs after a failed assertion too.
    void TearDown() override {
        Menu::SetAbrirAcao({});
        SetActionListPrincipal(nullptr);
        for (const QString& c : classesTeste)
            DestruirDMDefinitivo(c);
    }
};

// From the eight classes, Fiscal drops out by its module, Oculto by its flag and Falha by its
// exception. In "Bem" the index orders Grupos (1) before the two items with 2, and the caption
// orders those two.
TEST_F(MenuTest, BuilderPlacesActionsByPathThenIndexThenCaptionForTheModuleSet) {
    MenuModelo menu;
    menu.construir({12}, classesTeste);
    EXPECT_EQ(menu.texto(), QStringLiteral("+ Teste\n"
                                           "  + Cadastros\n"
                                           "    + Bem\n"
                                           "      - Grupos\n"
                                           "      - Bens [Ctrl+Shift+F5]\n"
                                           "      - Bens (consulta)\n"
                                           "  + Movimentos\n"
                                           "    + Baixas\n"
                                           "      - Baixa de bens\n"  // a menu never starts with a separator
                                           "  + Contabilidade\n"
                                           "    - Ambos\n"));
    // One failing class costs only its own actions: the rest of the menu is built, and the error
    // begins with the name of the class so that it can be traced.
    ASSERT_EQ(menu.erros().size(), 1);
    EXPECT_TRUE(menu.erros().front().startsWith(QStringLiteral("TnTstMnuFalha")));
    // An action without menu item still exists and runs by name.
    TnAction* oculto = menu.acoes().Find(QStringLiteral("ACTTNTSTMNUOCULTO"));
    ASSERT_NE(oculto, nullptr);
    EXPECT_EQ(oculto->selecao, QStringLiteral("CodigoEmpresa"));
    // Unlike the action without a menu item, one of a module outside the set does not exist at
    // all, not even by name.
    EXPECT_EQ(menu.acoes().Find(QStringLiteral("actTnTstMnuFiscal")), nullptr);
    // The builder's instances were fresh and are gone.
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("TnTstMnuBem")), 0);
}

// Uses the same classes with module 4 added, which brings in Fiscal and a second action of Ambos
// without changing the number of items for Ambos.
TEST_F(MenuTest, OtherModulesBringTheirOwnActionsOfTheSameName) {
    MenuModelo menu;
    menu.construir({4, 12}, classesTeste);
    // Other letter case and a closing backslash must lead to the same group as the declared path.
    const MenuNo* bem = menu.grupo(QStringLiteral("97 teste\\01 cadastros\\BEM\\"));
    ASSERT_NE(bem, nullptr);
    // Fiscal, Grupos, Bens and Bens (consulta); the one without a menu item is still left out.
    ASSERT_EQ(bem->filhos.size(), 4u);
    EXPECT_EQ(bem->filhos.front()->titulo, QStringLiteral("Fiscal"));
    // The second argument picks the module. It is needed because both actions bear the same name.
    ASSERT_NE(menu.acoes().Find(QStringLiteral("actTnTstMnuAmbos"), 4), nullptr);
    ASSERT_NE(menu.acoes().Find(QStringLiteral("actTnTstMnuAmbos"), 12), nullptr);
    // The same action under one path is one item, whichever modules declared it.
    EXPECT_EQ(menu.grupo(QStringLiteral("97 Teste\\03 Contabilidade"))->filhos.size(), 1u);
    // Compares the pointers, so it shows that the paths with and without numbers lead to one and
    // the same node, not to two equal ones.
    EXPECT_EQ(menu.grupo(QStringLiteral("Teste\\Contabilidade")), menu.grupo(QStringLiteral("97 Teste\\03 Contabilidade")));
    EXPECT_EQ(menu.grupo(QStringLiteral("97 Teste\\99 Nada")), nullptr);
}

// Runs the same action twice, first with an opener installed and then without one, to cover both
// ways the handler can take.
TEST_F(MenuTest, HandlerOpensTheClassNamedAfterAct) {
    MenuModelo menu;
    menu.construir({12}, classesTeste);
    TnAction* bem = menu.acoes().Find(QStringLiteral("actTnTstMnuBem"));
    ASSERT_NE(bem, nullptr);
    // Switched off because the test sets up no user rights, and the outcome should depend on the
    // handler alone.
    bem->SetControlaDireito(false);

    QStringList abertas;
    // The function holds a reference to a local list, so it must not outlive the test. It is
    // replaced below, and TearDown removes it if an assertion ends the test earlier.
    Menu::SetAbrirAcao([&](TnAction& a) { abertas << a.nomeClasse; });
    bem->Execute();
    EXPECT_EQ(abertas, QStringList{QStringLiteral("TnTstMnuBem")});

    Menu::SetAbrirAcao({});
    bem->Execute();  // no screen: the shared instance is created
    // Global instances are looked up by the class name without its leading "T": TnTstMnuBem
    // becomes nTstMnuBem.
    TnDM* dm = FindGlobalDataModule(QStringLiteral("nTstMnuBem"));
    ASSERT_NE(dm, nullptr);
    // The instance refers to the very action that opened it, not to a copy, so it can read that
    // action's values.
    EXPECT_EQ(dm->acao(), bem);
}

// Here the raw pointer antiga plays the part of an open screen: it is taken before the rebuild and
// read after it.
TEST_F(MenuTest, ARebuildAfterAChangeNoticeKeepsTheActionsAnOpenScreenStillHolds) {
    MenuModelo menu;
    menu.construir({12}, classesTeste);
    TnAction* antiga = menu.acoes().Find(QStringLiteral("actTnTstMnuBem"));
    ASSERT_NE(antiga, nullptr);
    int reconstrucoes = 0;
    // Rebuilds the same model object in place, as a listener would. It refers to locals of this
    // test and the fixture does not reset this hook, so the test has to clear it itself before it
    // ends.
    Menu::SetAoMudarMenu([&] {
        ++reconstrucoes;
        menu.construir({12}, classesTeste);
    });
    Menu::AvisarMenuMudou();
    Menu::SetAoMudarMenu({});
    Menu::AvisarMenuMudou();  // nobody listening: nothing happens
    // Still 1 after two notices, because the second was sent when the listener had already been
    // removed.
    EXPECT_EQ(reconstrucoes, 1);
    TnAction* nova = menu.acoes().Find(QStringLiteral("actTnTstMnuBem"));
    ASSERT_NE(nova, nullptr);
    // The rebuild creates new action objects instead of updating the old ones, so code that needs
    // the current action must look it up again.
    EXPECT_NE(nova, antiga);
    // The earlier build's action is still whole (a screen opened from it reads it).
    EXPECT_EQ(antiga->nomeClasse, nova->nomeClasse);
    // Reading through the old pointer is the point of the test; if the rebuild destroyed the
    // earlier actions, this line would touch freed memory.
    EXPECT_EQ(antiga->caption, nova->caption);
}

TEST_F(MenuTest, GetMenuActionGivesCategoryAndCaptionAsOnePath) {
    // No menu has been built and no main list is set at this point, so the answer has to come from
    // the registered class. The path keeps its numbers as declared, and the closing backslash of
    // the category is not doubled before the caption.
    EXPECT_EQ(GetMenuAction(QStringLiteral("actTnTstMnuBaixa")), QStringLiteral("97 Teste\\02 Movimentos\\07 Baixas\\Baixa de bens"));
    // An unknown name gives an empty text rather than an exception.
    EXPECT_EQ(GetMenuAction(QStringLiteral("actTnTstMnuNaoExiste")), QString());

    MenuModelo menu;
    menu.construir({12}, classesTeste);
    // Changed only in this list's action, while the class still declares the old path. The result
    // "01 Outro\Bens" therefore shows that the main list, once set, is used in preference to the
    // declaration, and that the "&" is dropped.
    menu.acoes().Find(QStringLiteral("actTnTstMnuBem"))->category = QStringLiteral("01 Outro");
    SetActionListPrincipal(&menu.acoes());
    EXPECT_EQ(GetMenuAction(QStringLiteral("acttntstmnubem")), QStringLiteral("01 Outro\\Bens"));
}

// A class that declares the actions of the running case.
struct Declaracao {
    const char* sufixo;  // the action is "actTnTstMnuAmostra" + sufixo
    const char* categoria;
    const char* caption;
    int indice = 0;
    bool separador = false;
    bool criarMenu = true;
};
// Carries the running case to TnTstMnuAmostra, because the builder creates that class itself and
// cannot hand it a case. It must be set before any build that includes the class, which reads it
// without a null check.
const std::vector<Declaracao>* declaracoes = nullptr;

class TnTstMnuAmostra : public TnDM {
public:
    explicit TnTstMnuAmostra(QObject* owner) : TnDM(owner) {}
    // Declares the rows as they stand and ignores the module set, so the results in the table
    // depend only on paths, indexes and flags.
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        for (const Declaracao& d : *declaracoes) {
            // The list takes ownership, and the reference returned is used to fill in the action.
            // The name is set by hand so that one class can declare many actions, or the same one
            // twice when a suffix is repeated.
            TnAction& a = acoes.Add(std::make_unique<TnAction>(QStringLiteral("TnTstMnuAmostra")));
            a.name = QStringLiteral("actTnTstMnuAmostra") + QString::fromUtf8(d.sufixo);
            a.category = QString::fromUtf8(d.categoria);
            a.caption = QString::fromUtf8(d.caption);
            a.index = d.indice;
            a.separador = d.separador;
            a.SetCriarMenu(d.criarMenu);
            a.onExecute = handler;
        }
    }
};
const nClassRegistrar<TnTstMnuAmostra> r9("TnTstMnuAmostra");

// A web query whose only parameter is hidden: a screen fills it, a menu cannot.
class TnTstMnuPorBem : public TnDMPowerParam {
public:
    // The parameter is added in the constructor, so it is already there when the builder examines
    // an instance. Its category is one whose actions are otherwise offered under "Relatórios", as
    // row C of the last case shows; only the hidden parameter gives a reason to leave it out.
    explicit TnTstMnuPorBem(QObject* owner) : TnDMPowerParam(owner) {
        nkxPowerParam()->Add(QStringLiteral("pCodigoBem"), QStringLiteral("Codigo Bem"), nkxptHidden);
    }
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet&) override {
        TnAction& a = acoes.NovaAction(QStringLiteral("TnTstMnuPorBem"));
        a.category = QStringLiteral("Ruk 2.0\\Consultas");
        a.caption = QStringLiteral("Encargos por Bem");
        a.SetCriarMenu(false);
        a.onExecute = handler;
    }
};
const nClassRegistrar<TnTstMnuPorBem> r10("TnTstMnuPorBem");

// The rows declared for one build and the complete menu text expected from them.
struct ModeloCase {
    const char* name;
    std::vector<Declaracao> declaracoes;
    const char* esperado;
};
// Prints the name alone; the rows and the expected text would make the failure message hard to
// read.
void PrintTo(const ModeloCase& c, std::ostream* os) { *os << c.name; }

class Modelo : public ::testing::TestWithParam<ModeloCase> {
protected:
    // The pointer refers to the case just run, so it is dropped here and no later test can work
    // with its rows.
    void TearDown() override { declaracoes = nullptr; }
};

TEST_P(Modelo, MergesOrdersAndSeparates) {
    const ModeloCase& c = GetParam();
    // Must come before construir(), which creates the class that reads it.
    declaracoes = &c.declaracoes;
    // Registered here, gone after: the place the framework offers for actions without a menu item.
    const Menu::OfertaRegistrar oferta(QStringLiteral("01 Cadastros\\Bem\\Créditos"), {QStringLiteral("actTnTstMnuAmostraOferta")});
    MenuModelo menu;
    // TnTstMnuPorBem takes part in every case and appears in none of the expected texts, so each
    // case also checks that it stays out of the menu.
    menu.construir({12}, {QStringLiteral("TnTstMnuAmostra"), QStringLiteral("TnTstMnuPorBem")});
    EXPECT_EQ(menu.texto(), QString::fromUtf8(c.esperado));
}

// In the text "+" is a group, "-" an item, "-----" a separator, and two spaces mark one level. A
// merged group takes its smallest number: "Utilitários" declared with 5, 15 and none stands at 5,
// before 999, and its items are separated where the number changes. Unnumbered top levels come
// last, by name. In the last case an index of -1 keeps "No formulário" out although it asks for a
// menu item.
const ModeloCase modeloCases[] = {
    {"NumbersOrderAndAreNotShown",
     {{"A", "10 Configurações", "Empresa"},
      {"B", "02 Consultas", "Encargos"},
      {"C", "Processos", "Apuração"},
      {"D", "01 Cadastros", "Bens"},
      {"E", "15 Utilitários\\100 Item", "Cem"},
      {"F", "15 Utilitários\\99 -Exercício Social", "Aumentar"},
      {"G", "15 Utilitários\\99 Exercício Social", "Encerrar", 3},
      {"H", "03 Consultas\\100% Depreciados", "Bens"}},
     "+ Cadastros\n  - Bens\n"
     "+ Consultas\n  - Encargos\n  -----\n  + 100% Depreciados\n    - Bens\n"  // "100%" is no number
     "+ Configurações\n  - Empresa\n"
     "+ Utilitários\n  + Exercício Social\n    - Aumentar\n    - Encerrar\n  + Item\n    - Cem\n"  // 99 before 100
     "+ Processos\n  - Apuração\n"},
    {"SameNameMergesAtEveryLevelWithASeparatorBetweenNumbers",
     {{"A", "01 Cadastros\\02 Contabilização", "Tabela", 40},
      {"B", "00 Cadastros\\Bem", "Cadastro Bem", 3},
      {"C", "Cadastros", "Controle Operação"},
      {"D", "01 Cadastros\\Bem", "Unidades", 10},
      {"E", "01 Cadastros\\05 Local Físico", "Local"},
      {"F", "cadastros\\BEM", "Outro", 1},
      {"G", "01 Cadastros", "Solto", 5}},
     "+ Cadastros\n"
     "  + Bem\n    - Outro\n    - Cadastro Bem\n    - Unidades\n"  // three declared paths, one group
     "  -----\n  + Contabilização\n    - Tabela\n  + Local Físico\n    - Local\n  - Solto\n"
     "  -----\n  - Controle Operação\n"},
    {"TopLevelsByTheirSmallestNumberUnnumberedLast",
     {{"A", "Zeta", "z"},
      {"B", "Antigo Patrimonial\\02 Movimentos", "velho"},
      {"C", "999 Antigo Patrimonial\\02 Movimentos", "antigo"},
      {"D", "Alfa", "a"},
      {"E", "05 Utilitários", "cinco"},
      {"F", "Utilitários", "sem"},
      {"G", "15 Utilitários", "quinze"}},
     "+ Utilitários\n  - cinco\n  -----\n  - quinze\n  -----\n  - sem\n"
     "+ Antigo Patrimonial\n  + Movimentos\n    - antigo\n    - velho\n"
     "+ Alfa\n  - a\n+ Zeta\n  - z\n"},
    {"TheSameActionUnderOnePathAppearsOnce",
     {{"A", "01 Movimentos\\07 Baixas\\", "Baixar Bem", 10},
      {"A", "01 Movimentos\\07 Baixas", "Baixar Bem", 10},
      {"B", "01 Movimentos\\07 Baixas\\", "Cancelar Baixa", 20, true},
      {"A", "02 Movimentos\\Outro", "Baixar Bem"}},
     "+ Movimentos\n  + Baixas\n    - Baixar Bem\n    -----\n    - Cancelar Baixa\n  -----\n  + Outro\n    - Baixar Bem\n"},
    {"CaptionsAreKeptExactly",
     {{"A", "01 Movimentos\\24 Valor Residual", "Cancelar Alteraração Valor Residual"},
      {"B", "Utilitários\\100 Dacon", "Incluir \\ Alterar Crédito Pis e Cofins", 3},
      {"C", "Utilitários\\100 Dacon", "&Recálculo && Créditos", 5}},
     "+ Movimentos\n  + Valor Residual\n    - Cancelar Alteraração Valor Residual\n"
     "+ Utilitários\n  + Dacon\n    - Incluir \\ Alterar Crédito Pis e Cofins\n    - Recálculo & Créditos\n"},
    {"ActionsWithoutMenuItemAppearOnlyWhereTheFrameworkOffersThem",
     {{"A", "Ruk 2.0", "Relação Geral Conta", 10, false, false},
      {"B", "Ruk 2.0", "Relação Geral Base", 0, false, false},
      {"C", "Ruk 2.0\\Consultas", "Consulta por Período", 0, false, false},
      {"D", "01 Cadastros\\Bem", "Detalhe", 0, false, false},
      {"Oferta", "01 Cadastros\\Bem", "Configuração Créditos", 1, false, false},
      {"E", "00 Cadastros\\Bem", "Cadastro Bem", 3},
      {"F", "03 Consultas", "Encargos", 100},
      {"G", "01 Cadastros\\Bem", "No formulário", -1}},
     "+ Cadastros\n  + Bem\n    - Cadastro Bem\n    -----\n    + Créditos\n      - Configuração Créditos\n"  // offered groups last
     "+ Relatórios\n  + Consultas\n    - Consulta por Período\n  - Relação Geral Conta\n"  // declared "02 Relatórios"
     "+ Consultas\n  - Encargos\n"},
};

// Each row of the table becomes a test of its own, so one wrong expectation does not hide the
// results of the others.
INSTANTIATE_TEST_SUITE_P(Cases, Modelo, ::testing::ValuesIn(modeloCases), [](const auto& info) { return std::string(info.param.name); });

TEST(MenuNivel, LeadingNumberOrdersAndIsNotShown) {
    // A number counts only when a space and a title follow it. "100% Depreciados" keeps its digits
    // because of the sign, and "2024" because nothing would be left to show. After the number a
    // dash is dropped too, and outer spaces are trimmed.
    const struct {
        const char* declarado;
        int numero;
        const char* titulo;
    } casos[] = {{"01 Cadastros", 1, "Cadastros"},
                 {"999 Antigo Patrimonial", 999, "Antigo Patrimonial"},
                 {"99 -Exercício Social", 99, "Exercício Social"},
                 {" 07 Baixas ", 7, "Baixas"},
                 {"Cadastros", -1, "Cadastros"},
                 {"100% Depreciados", -1, "100% Depreciados"},
                 {"2024", -1, "2024"}};
    for (const auto& c : casos) {
        const Menu::Nivel n = Menu::nivel(QString::fromUtf8(c.declarado));
        EXPECT_EQ(n.numero, c.numero) << c.declarado;
        EXPECT_EQ(n.titulo, QString::fromUtf8(c.titulo)) << c.declarado;
    }
    // The comparison form of a path: each level loses its number, the closing backslash goes, and
    // letters become upper case, accented ones included.
    EXPECT_EQ(Menu::chaveCaminho(QStringLiteral("01 Cadastros\\05 Local Físico\\")), QStringLiteral("CADASTROS\\LOCAL FÍSICO"));
}

// Covers how an opening action turns the current row into the values of the screen or process it
// opens, and what happens when the row lacks a field.
TEST(ActionAbrir, FillsTheDetailNamesFromTheCurrentRowByPosition) {
    TnActionAbrir a(QStringLiteral("nActDuplicarConfiguracoes"), TnActionAbrir::Tipo::Processo, QStringLiteral("TnRukDPRukTabelaCtb"));
    a.caption = QStringLiteral("Duplicar configurações");
    // The two lists are matched by position: CodigoEmpresa fills pCodigoEmpresa and ContaCtb fills
    // pCodigoContaCtb. The space after the first semicolon must not become part of the field name.
    a.SetCampos(QStringLiteral("CodigoEmpresa; ContaCtb"), QStringLiteral("pCodigoEmpresa;pCodigoContaCtb"));
    // The row's keys are in upper case while the fields were declared in mixed case, so the
    // look-up has to bridge the two. NOME is not asked for and must not appear in the result.
    const QVariantMap linha{{QStringLiteral("CODIGOEMPRESA"), 7},
                            {QStringLiteral("CONTACTB"), QStringLiteral("1.2.01")},
                            {QStringLiteral("NOME"), QStringLiteral("x")}};
    const auto v = a.valores(linha);
    ASSERT_EQ(v.size(), 2);
    // The values come as an ordered list of pairs in the declared order, which is why they can be
    // checked by index.
    EXPECT_EQ(v.at(0).first, QStringLiteral("pCodigoEmpresa"));
    EXPECT_EQ(v.at(0).second.toInt(), 7);
    EXPECT_EQ(v.at(1).first, QStringLiteral("pCodigoContaCtb"));
    EXPECT_EQ(v.at(1).second.toString(), QStringLiteral("1.2.01"));

    // Caught by hand instead of with EXPECT_THROW because the text matters as well: it names the
    // field as declared and the action by its caption.
    try {
        // The row has no ContaCtb. The call must stop here rather than open the process with a
        // value missing.
        a.valores({{QStringLiteral("CODIGOEMPRESA"), 7}});
        FAIL();
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo ContaCtb não encontrado para a ação Duplicar configurações."));
    }
}

}  // namespace
