// Menu actions and the menu model: shortcuts in one text form, actions placed by category path and
// order, module filtering, the opening actions' values and the menu path of an action.
#include "core/Exceptions.h"
#include "menu/Menu.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct AtalhoCase {
    const char* name;
    int codigo;           // used when texto is null
    const char* texto;
    const char* esperado;
};

void PrintTo(const AtalhoCase& c, std::ostream* os) {
    if (c.texto)
        *os << '"' << c.texto << "\" -> " << c.esperado;
    else
        *os << c.codigo << " -> " << c.esperado;
}

class Atalho : public ::testing::TestWithParam<AtalhoCase> {};

TEST_P(Atalho, BecomesOneNormalisedText) {
    const AtalhoCase& c = GetParam();
    TnAction a(QStringLiteral("TnTstX"));
    if (c.texto)
        a.SetShortCut(QString::fromUtf8(c.texto));
    else
        a.SetShortCut(c.codigo);
    EXPECT_EQ(a.shortcut(), QString::fromUtf8(c.esperado));
}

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

INSTANTIATE_TEST_SUITE_P(Cases, Atalho, ::testing::ValuesIn(atalhoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A class that declares one action per module of its list that the set holds.
template <int N>
class TnTstMnu : public TnDM {
public:
    explicit TnTstMnu(QObject* owner) : TnDM(owner) {}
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
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) override {
        if (def.falha)
            throw nException(QStringLiteral("falhou"));
        for (int m : def.modulos) {
            if (!modulos.contains(m))
                continue;
            TnAction& a = acoes.NovaAction(nomeClasse());
            a.modulo = m;
            a.category = QString::fromUtf8(def.categoria);
            a.caption = QString::fromUtf8(def.caption);
            a.index = def.indice;
            a.separador = def.separador;
            a.SetCriarMenu(def.criarMenu);
            a.selecao = PegarVerificaSelecao();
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
template <> Bem::Def Bem::def{{12}, "97 Teste\\01 Cadastros\\Bem", "&Bens", 2, false, true, 24692};
template <> Grupo::Def Grupo::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Grupos", 1};
template <> Baixa::Def Baixa::def{{12}, "97 Teste\\02 Movimentos\\07 Baixas\\", "Baixa de bens", 1, true};
template <> Fiscal::Def Fiscal::def{{4}, "97 Teste\\01 Cadastros\\Bem", "Fiscal", 0};
template <> Oculto::Def Oculto::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Sem menu", 0, false, false};
template <> Falha::Def Falha::def{{12}, "97 Teste", "Nunca", 0, false, true, 0, true};
template <> Consulta::Def Consulta::def{{12}, "97 Teste\\01 Cadastros\\Bem", "Bens (consulta)", 2};
template <> Ambos::Def Ambos::def{{12, 4}, "97 Teste\\03 Contabilidade", "Ambos", 0};

const nClassRegistrar<Bem> r1("TnTstMnuBem");
const nClassRegistrar<Grupo> r2("TnTstMnuGrupo");
const nClassRegistrar<Baixa> r3("TnTstMnuBaixa");
const nClassRegistrar<Fiscal> r4("TnTstMnuFiscal");
const nClassRegistrar<Oculto> r5("TnTstMnuOculto");
const nClassRegistrar<Falha> r6("TnTstMnuFalha");
const nClassRegistrar<Consulta> r7("TnTstMnuConsulta");
const nClassRegistrar<Ambos> r8("TnTstMnuAmbos");

const QStringList classesTeste{QStringLiteral("TnTstMnuBaixa"), QStringLiteral("TnTstMnuBem"),
                               QStringLiteral("TnTstMnuGrupo"), QStringLiteral("TnTstMnuFiscal"),
                               QStringLiteral("TnTstMnuOculto"), QStringLiteral("TnTstMnuFalha"),
                               QStringLiteral("TnTstMnuConsulta"), QStringLiteral("TnTstMnuAmbos")};

class MenuTest : public ::testing::Test {
protected:
    void TearDown() override {
        Menu::SetAbrirAcao({});
        SetActionListPrincipal(nullptr);
        for (const QString& c : classesTeste)
            DestruirDMDefinitivo(c);
    }
};

TEST_F(MenuTest, BuilderPlacesActionsByPathThenIndexThenCaptionForTheModuleSet) {
    MenuModelo menu;
    menu.construir({12}, classesTeste);
    EXPECT_EQ(menu.texto(), QStringLiteral("+ 97 Teste\n"
                                           "  + 01 Cadastros\n"
                                           "    + Bem\n"
                                           "      - Grupos\n"
                                           "      - Bens [Ctrl+Shift+F5]\n"
                                           "      - Bens (consulta)\n"
                                           "  + 02 Movimentos\n"
                                           "    + 07 Baixas\n"
                                           "      -----\n"
                                           "      - Baixa de bens\n"
                                           "  + 03 Contabilidade\n"
                                           "    - Ambos\n"));
    ASSERT_EQ(menu.erros().size(), 1);
    EXPECT_TRUE(menu.erros().front().startsWith(QStringLiteral("TnTstMnuFalha")));
    // An action without menu item still exists and runs by name.
    TnAction* oculto = menu.acoes().Find(QStringLiteral("ACTTNTSTMNUOCULTO"));
    ASSERT_NE(oculto, nullptr);
    EXPECT_EQ(oculto->selecao, QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(menu.acoes().Find(QStringLiteral("actTnTstMnuFiscal")), nullptr);
    // The builder's instances were fresh and are gone.
    EXPECT_EQ(nInstanciasAbertas(QStringLiteral("TnTstMnuBem")), 0);
}

TEST_F(MenuTest, OtherModulesBringTheirOwnActionsOfTheSameName) {
    MenuModelo menu;
    menu.construir({4, 12}, classesTeste);
    const MenuNo* bem = menu.grupo(QStringLiteral("97 teste\\01 cadastros\\BEM\\"));
    ASSERT_NE(bem, nullptr);
    ASSERT_EQ(bem->filhos.size(), 4u);
    EXPECT_EQ(bem->filhos.front()->titulo, QStringLiteral("Fiscal"));
    ASSERT_NE(menu.acoes().Find(QStringLiteral("actTnTstMnuAmbos"), 4), nullptr);
    ASSERT_NE(menu.acoes().Find(QStringLiteral("actTnTstMnuAmbos"), 12), nullptr);
    EXPECT_EQ(menu.grupo(QStringLiteral("97 Teste\\03 Contabilidade"))->filhos.size(), 2u);
    EXPECT_EQ(menu.grupo(QStringLiteral("97 Teste\\99 Nada")), nullptr);
}

TEST_F(MenuTest, HandlerOpensTheClassNamedAfterAct) {
    MenuModelo menu;
    menu.construir({12}, classesTeste);
    TnAction* bem = menu.acoes().Find(QStringLiteral("actTnTstMnuBem"));
    ASSERT_NE(bem, nullptr);
    bem->SetControlaDireito(false);

    QStringList abertas;
    Menu::SetAbrirAcao([&](TnAction& a) { abertas << a.nomeClasse; });
    bem->Execute();
    EXPECT_EQ(abertas, QStringList{QStringLiteral("TnTstMnuBem")});

    Menu::SetAbrirAcao({});
    bem->Execute();  // no screen: the shared instance is created
    TnDM* dm = FindGlobalDataModule(QStringLiteral("nTstMnuBem"));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->acao(), bem);
}

TEST_F(MenuTest, GetMenuActionGivesCategoryAndCaptionAsOnePath) {
    EXPECT_EQ(GetMenuAction(QStringLiteral("actTnTstMnuBaixa")),
              QStringLiteral("97 Teste\\02 Movimentos\\07 Baixas\\Baixa de bens"));
    EXPECT_EQ(GetMenuAction(QStringLiteral("actTnTstMnuNaoExiste")), QString());

    MenuModelo menu;
    menu.construir({12}, classesTeste);
    menu.acoes().Find(QStringLiteral("actTnTstMnuBem"))->category = QStringLiteral("01 Outro");
    SetActionListPrincipal(&menu.acoes());
    EXPECT_EQ(GetMenuAction(QStringLiteral("acttntstmnubem")), QStringLiteral("01 Outro\\Bens"));
}

TEST(ActionAbrir, FillsTheDetailNamesFromTheCurrentRowByPosition) {
    TnActionAbrir a(QStringLiteral("nActDuplicarConfiguracoes"), TnActionAbrir::Tipo::Processo,
                    QStringLiteral("TnRukDPRukTabelaCtb"));
    a.caption = QStringLiteral("Duplicar configurações");
    a.SetCampos(QStringLiteral("CodigoEmpresa; ContaCtb"), QStringLiteral("pCodigoEmpresa;pCodigoContaCtb"));
    const QVariantMap linha{{QStringLiteral("CODIGOEMPRESA"), 7}, {QStringLiteral("CONTACTB"), QStringLiteral("1.2.01")},
                            {QStringLiteral("NOME"), QStringLiteral("x")}};
    const auto v = a.valores(linha);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0).first, QStringLiteral("pCodigoEmpresa"));
    EXPECT_EQ(v.at(0).second.toInt(), 7);
    EXPECT_EQ(v.at(1).first, QStringLiteral("pCodigoContaCtb"));
    EXPECT_EQ(v.at(1).second.toString(), QStringLiteral("1.2.01"));

    try {
        a.valores({{QStringLiteral("CODIGOEMPRESA"), 7}});
        FAIL();
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo ContaCtb não encontrado para a ação Duplicar configurações."));
    }
}

}  // namespace
