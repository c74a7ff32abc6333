// The menu entries of the posting-rule classes, and the register's copy action.
#include "menu/Action.h"
#include "movements/TabelaCtbFixture.h"
#include "movements/nRukDMRUKTABELACTB.h"
#include "registry/Registry.h"

#include <memory>

namespace {

// What one class should put in the menu. The class name is plain ASCII, while category and caption
// hold accents and must be read as UTF-8.
struct CasoAcao {
    const char* classe;
    const char* categoria;
    const char* caption;
    int indice;
    bool menu;
    bool direito;
    bool dicionario;  // offered to modules 1, 2, 4, 6, 7 and 12; the others only to 12
};
// GoogleTest finds this by argument-dependent lookup and prints the class name for a failing case
// instead of the struct's bytes.
void PrintTo(const CasoAcao& c, std::ostream* os) { *os << c.classe; }

// The double backslash is one separator between menu levels. In these rows an entry that creates a
// menu item is also under rights control, and one that does not is not.
const CasoAcao kAcoes[] = {
    {"TnRukDMRUKTABELACTB", "01 Cadastros\\02 Contabilização", "Tabela Contábil Patrimonial", 40, true, true, false},
    {"TnRukDMRUKTABELACTBLCTO", "01 Cadastros\\02 Contabilização", "Tabela Contábil Patrimonial - Lançamento Contábil", 40, false, false, false},
    {"TnRukDCRUKTABELACTB", "01 Cadastros\\02 Contabilização", "Tabela Contábil Patrimonial", 10, false, false, false},
    {"TnRukDCRUKTABELACTBLCTO", "01 Cadastros\\02 Contabilização", "Tabela Contábil Patrimonial - Lançamento Contábil", 10, false, false, false},
    {"TnRukDCDicRegraBaseCalculo", "Consultas", "Regras para Base de Cálculo Patrimonial", 0, false, false, true},
    {"TnRukDCDicComplementoHistCtb", "Consultas", "Complemento", 0, false, false, true},
    {"TnRukDPRukTabelaCtb", "01 Cadastros\\02 Contabilização", "Duplicar Configurações Tabela Contábil Patrimonial", 45, false, false, false},
    {"TnRukDPDuplicarTabelaContabil", "01 Cadastros\\02 Contabilização", "Duplicar Tabela Contábil", 40, true, true, false},
    {"TnRukDPLimparContabilizacaoBem", "01 Movimentos\\25 Contabilização", "Limpar", 2, true, true, false},
    {"TnRukDPContabilizarBem", "01 Movimentos\\25 Contabilização", "Contabilização dos Movimentos", 1, true, true, false},
    {"TnRukDPRecalculoEncargo", "Utilitários\\105 Bem", "Recálculo de Encargo", 10, true, true, false},
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second Test base would be ambiguous.
class AcoesTabelaCtb : public TabelaCtbTest, public ::testing::WithParamInterface<CasoAcao> {};

TEST_P(AcoesTabelaCtb, EntradaDeMenu) {
    const CasoAcao& c = GetParam();
    const QString classe = QString::fromLatin1(c.classe);
    // The module is created by class name and owned here; a null result must stop the test before
    // the call below.
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    ASSERT_NE(dm, nullptr);
    TnActionList lista;
    // Modules 3 and 5 are asked for although no case expects them, so an action wrongly offered
    // there would show up in modulos.
    dm->GerarPrincAction(lista, {}, {1, 2, 3, 4, 5, 6, 7, 12});
    QList<int> modulos;
    for (const auto& a : lista) {
        modulos << a->modulo;
        EXPECT_EQ(a->name, QStringLiteral("act") + classe);
        EXPECT_EQ(a->category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(a->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a->index, c.indice);
        EXPECT_EQ(a->criarMenu, c.menu);
        EXPECT_EQ(a->controlaDireito, c.direito);
    }
    // Compares content and order. It also catches an empty list, for which the loop above would
    // check nothing.
    EXPECT_EQ(modulos, c.dicionario ? (QList<int>{1, 2, 4, 6, 7, 12}) : QList<int>{12});
}

// The class name becomes the test name, so it must be unique and hold only characters valid in an
// identifier.
INSTANTIATE_TEST_SUITE_P(Classes, AcoesTabelaCtb, ::testing::ValuesIn(kAcoes), [](const auto& info) { return std::string(info.param.classe); });

TEST_F(TabelaCtbTest, AcaoDeDuplicarConfiguracoes) {
    TnRukDMRUKTABELACTB dm;
    const TnActionAbrir& a = dm.nActDuplicarConfiguracoes();
    EXPECT_EQ(a.name, QStringLiteral("nActDuplicarConfiguracoes"));
    EXPECT_EQ(a.category, QStringLiteral("Actions Zelmor"));
    EXPECT_EQ(a.caption, QStringLiteral("Duplicar Configurações"));
    EXPECT_EQ(a.hint, QStringLiteral("Copiar as configurações de outra tabela contábil"));
    EXPECT_EQ(a.imageIndex, 45);
    EXPECT_EQ(a.shortcut(), QStringLiteral("Ctrl+Shift+D"));
    EXPECT_FALSE(a.criarMenu);
    EXPECT_FALSE(a.controlaDireito);
    EXPECT_FALSE(a.registrarLog);
    EXPECT_EQ(a.estilo, QStringLiteral("btn-grid-green"));
    // The button opens the class that kAcoes lists with index 45 and no menu entry of its own.
    EXPECT_EQ(a.classeAbrir, QStringLiteral("TnRukDPRukTabelaCtb"));
    EXPECT_EQ(a.camposDetalhe, (QStringList{QStringLiteral("pCodigoEmpresa"), QStringLiteral("pCodigoContaCtb")}));
    // Compares addresses: the list must hold the very object the accessor returns, not an equal
    // copy.
    EXPECT_EQ(dm.ActionList().Find(QStringLiteral("nActDuplicarConfiguracoes")), &a);
}

}  // namespace
