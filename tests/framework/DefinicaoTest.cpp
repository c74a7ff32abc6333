// Field definitions: name–value lists, ranges and valid characters, and the dictionary entries that
// definitions start from.
#include "core/Exceptions.h"
#include "fields/Definicao.h"
#include "fields/Dicionario.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using Ctrl = TnDefinicao::Controle;
using Tipo = TnDefinicao::TipoDado;

// ParseNomesValores cuts the text at each ';' and each piece at its first '=', keeping the pairs
// in the order written. Only the first '=' separates, so "Cond=A=B" gives the name Cond and the
// value A=B. A piece without '=' serves as both name and value ("S" gives S/S), and blank pieces
// are dropped.
TEST(Definicao, NameValueListParsesPairs) {
    EXPECT_EQ(TnDefinicao::ParseNomesValores(QStringLiteral("Sintético=1;Analítico=2")),
              (QList<TnNomeValor>{{QStringLiteral("Sintético"), QStringLiteral("1")}, {QStringLiteral("Analítico"), QStringLiteral("2")}}));
    // Trailing separators, line breaks, an entry without '=' and a value holding '='.
    EXPECT_EQ(TnDefinicao::ParseNomesValores(QStringLiteral("Baixa=2;\r\nTransferência=1;;S;Cond=A=B;")),
              (QList<TnNomeValor>{{QStringLiteral("Baixa"), QStringLiteral("2")},
                                  {QStringLiteral("Transferência"), QStringLiteral("1")},
                                  {QStringLiteral("S"), QStringLiteral("S")},
                                  {QStringLiteral("Cond"), QStringLiteral("A=B")}}));
    // A null text gives an empty list, not a list holding one blank pair.
    EXPECT_TRUE(TnDefinicao::ParseNomesValores(QString()).isEmpty());
}

// The two searches run over the same nomesValores text but compare differently: values are matched
// with their case, labels without it.
TEST(Definicao, LabelForValueAndValueForLabel) {
    TnDefinicao d;
    d.nomesValores = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
    EXPECT_EQ(d.RotuloDoValor(QStringLiteral("LF")), QStringLiteral("Fiscal"));
    // Blanks around the value are ignored, so " LS " still finds LS.
    EXPECT_EQ(d.RotuloDoValor(QStringLiteral(" LS ")), QStringLiteral("Societário"));
    // No match is an empty optional, which a caller can tell apart from a label or value that is
    // blank.
    EXPECT_FALSE(d.RotuloDoValor(QStringLiteral("lf")).has_value());
    EXPECT_EQ(d.ValorDoRotulo(QStringLiteral("societário")), QStringLiteral("LS"));
    EXPECT_FALSE(d.ValorDoRotulo(QStringLiteral("Outro")).has_value());

    // Under CheckList one field holds several values separated by ';'. TextoExibicao looks up each
    // one and joins the labels with ", ", so LN;LS becomes "Normal, Societário".
    d.controle = Ctrl::CheckList;
    EXPECT_EQ(d.TextoExibicao(QStringLiteral("LN;LS")), QStringLiteral("Normal, Societário"));

    TnDefinicao n;
    n.nomesValores = QStringLiteral("Demais Receitas=0;Bebidas Frias Cervejas=62");
    // Values that are numbers match by amount, so "062" finds the entry written as 62 despite the
    // leading zero.
    EXPECT_EQ(n.RotuloDoValor(QStringLiteral("062")), QStringLiteral("Bebidas Frias Cervejas"));
    EXPECT_EQ(n.TextoExibicao(QStringLiteral("0")), QStringLiteral("Demais Receitas"));
    // A value outside the list is shown as it stands, so the screen still displays 99 where
    // RotuloDoValor would have no label to give.
    EXPECT_EQ(n.TextoExibicao(QStringLiteral("99")), QStringLiteral("99"));
}

TEST(Definicao, RangeCharactersAndLookupKeys) {
    TnDefinicao d;
    // Both bounds belong to the range: 1 passes and 0 fails. The upper bound does not fit in 32
    // bits, and 10000000000, just one above it, must still be told apart from it.
    d.minimo = 1;
    d.maximo = 9999999999.0;
    EXPECT_TRUE(d.TemFaixa());
    EXPECT_TRUE(d.DentroDaFaixa(1));
    EXPECT_FALSE(d.DentroDaFaixa(0));
    EXPECT_FALSE(d.DentroDaFaixa(10000000000.0));
    TnDefinicao lote;
    // Each bound is optional on its own. With only maximo set, the absent minimum is not read as
    // zero, so -5 is accepted.
    lote.maximo = 999;
    EXPECT_TRUE(lote.DentroDaFaixa(-5));  // no lower bound
    // A new definition has neither bound, which counts as having no range at all.
    EXPECT_FALSE(TnDefinicao().TemFaixa());

    // One character outside caracteresValidos rejects the whole text: "9.99a" fails because of its
    // last letter.
    d.caracteresValidos = QStringLiteral(".9");
    EXPECT_TRUE(d.TextoValido(QStringLiteral("9.99.999")));
    EXPECT_FALSE(d.TextoValido(QStringLiteral("9.99a")));
    // With no valid characters configured, the text is unrestricted, rather than everything being
    // refused.
    EXPECT_TRUE(TnDefinicao().TextoValido(QStringLiteral("qualquer coisa")));

    TnLookup l;
    // The blank after ';' is there on purpose: ListaChaves has to trim each name, or the second
    // key would not match a field.
    l.chaves = QStringLiteral("CodigoEmpresa; CodigoEstab");
    l.modulo = QStringLiteral("nOrqDCEstab");
    EXPECT_TRUE(l.Ativo());
    EXPECT_EQ(l.ListaChaves(), (QStringList{QStringLiteral("CodigoEmpresa"), QStringLiteral("CodigoEstab")}));
    // While camposLocais is empty the local fields are taken to have the same names as the keys.
    EXPECT_EQ(l.ListaCamposLocais(), l.ListaChaves());
    // Once filled, camposLocais replaces that fallback, for a form whose own field is named
    // differently from the key, as CODIGOESTABDESTINO is from CodigoEstab.
    l.camposLocais = QStringLiteral("CODIGOEMPRESA;CODIGOESTABDESTINO");
    EXPECT_EQ(l.ListaCamposLocais().last(), QStringLiteral("CODIGOESTABDESTINO"));
    EXPECT_FALSE(TnLookup().Ativo());
}

// One row of the table below: the name to look up and what the entry found must hold.
struct CasoEntrada {
    const char* nome;  // as the rules write it
    Ctrl controle;
    Tipo tipo;
    const char* nomesValores;  // nullptr: not checked
};

// GoogleTest finds this overload through the namespace of CasoEntrada, so it must stay beside the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const CasoEntrada& c, std::ostream* os) { *os << c.nome; }

class EntradasDoDicionario : public ::testing::TestWithParam<CasoEntrada> {};

// Runs once for each row. The table pins the control and type that a field gets when its
// definition names only a dictionary entry.
TEST_P(EntradasDoDicionario, ExistWithTheirControlAndType) {
    const CasoEntrada& c = GetParam();
    const auto e = TnDicionario::Entrada(QString::fromUtf8(c.nome));
    // ASSERT rather than EXPECT, because the lines below read through the optional and must not
    // run when it is empty.
    ASSERT_TRUE(e.has_value()) << c.nome;
    EXPECT_EQ(e->controle, c.controle);
    EXPECT_EQ(e->tipo, c.tipo);
    // Both sides are upper-cased since some rows are spelled differently from the entry; the entry
    // keeps its own spelling.
    EXPECT_EQ(e->dicionario.toUpper(), QString::fromUtf8(c.nome).toUpper());
    if (c.nomesValores) {
        EXPECT_EQ(e->nomesValores, QString::fromUtf8(c.nomesValores));
    }
}

// The row name becomes the test name, so it must be unique and hold only letters, digits or
// underscores. DICDATA and DicData are both listed to show that lookup ignores case; their names
// still differ as test names. A nullptr list skips the comparison, so it does not claim that the
// entry's list is empty.
INSTANTIATE_TEST_SUITE_P(
    Dicionario, EntradasDoDicionario,
    ::testing::Values(
        CasoEntrada{"DICDATA", Ctrl::Data, Tipo::Date, nullptr}, CasoEntrada{"DicData", Ctrl::Data, Tipo::Date, nullptr},
        CasoEntrada{"DICDATAMESANO", Ctrl::MesAno, Tipo::Date, nullptr}, CasoEntrada{"DICVALOR", Ctrl::Edit, Tipo::Float, nullptr},
        CasoEntrada{"DICSIMNAO", Ctrl::Combo, Tipo::String, "Sim=1;Não=0"}, CasoEntrada{"DICTEXTO", Ctrl::Edit, Tipo::String, nullptr},
        CasoEntrada{"DICNUMERICO", Ctrl::Edit, Tipo::LargeInt, nullptr}, CasoEntrada{"DICINTEIRO4", Ctrl::Edit, Tipo::Integer, nullptr},
        CasoEntrada{"dicinteiro6", Ctrl::Edit, Tipo::Integer, nullptr}, CasoEntrada{"DICINTEGER", Ctrl::Edit, Tipo::Integer, nullptr},
        CasoEntrada{"DICSELECIONADO", Ctrl::CheckBox, Tipo::SmallInt, nullptr},
        CasoEntrada{"DICARQUIVOSALVAR", Ctrl::SalvarArquivo, Tipo::String, "Filter=Arquivo Texto(*.txt)|*.txt|Todos|*.*"},
        CasoEntrada{"DicDiretorio", Ctrl::Diretorio, Tipo::String, nullptr}, CasoEntrada{"LISTA", Ctrl::Combo, Tipo::String, nullptr},
        CasoEntrada{"CODIGOEMPRESA", Ctrl::LinkEdit, Tipo::SmallInt, nullptr},
        CasoEntrada{"CodigoEstab", Ctrl::LinkEdit, Tipo::SmallInt, nullptr}, CasoEntrada{"CODIGOBEM", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"CODIGOBEMCONTACONTABIL", Ctrl::Edit, Tipo::Integer, nullptr},
        CasoEntrada{"CODIGOUSUARIO", Ctrl::Edit, Tipo::Integer, nullptr}, CasoEntrada{"CODIGOGRUPO", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"CODIGOCENTROCUSTO", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"CODIGOLOCALFISICO", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"CONTACTB", Ctrl::LinkEdit, Tipo::LargeInt, nullptr}, CasoEntrada{"ContaCtbIMOB", Ctrl::LinkEdit, Tipo::LargeInt, nullptr},
        CasoEntrada{"CODIGOHISTCTBATIVO", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"SEQSMALLINT", Ctrl::Edit, Tipo::SmallInt, nullptr}, CasoEntrada{"REGRACALCULORUK", Ctrl::Edit, Tipo::String, nullptr},
        CasoEntrada{"CODIGOTABCTBRUK", Ctrl::LinkEdit, Tipo::Integer, nullptr},
        CasoEntrada{"CODIGOCONTROLEOPERACAO", Ctrl::LinkEdit, Tipo::LargeInt, nullptr},
        CasoEntrada{"CODIGOCONTROLEBAIXA", Ctrl::LinkEdit, Tipo::LargeInt, nullptr},
        CasoEntrada{"CODIGOCONTROLETRANSF", Ctrl::LinkEdit, Tipo::LargeInt, nullptr},
        CasoEntrada{"CSTPISCOFINSENT", Ctrl::LinkEdit, Tipo::SmallInt, nullptr},
        CasoEntrada{"CSTPISCOFINS", Ctrl::LinkEdit, Tipo::SmallInt, nullptr},
        CasoEntrada{"CODIGOSITUACAOTRIBUTARIA", Ctrl::LinkEdit, Tipo::String, nullptr},
        CasoEntrada{"TIPOAPURACAOEFD", Ctrl::Combo, Tipo::SmallInt,
                    "Demais Receitas=0;Bebidas Frias Cervejas=62;Bebidas Frias Demais Bebidas=63"},
        CasoEntrada{"CDMODELOSPED", Ctrl::LinkEdit, Tipo::String, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Dicionario, EntriesCarryWhatTheRulesRelyOn) {
    const auto simNao = TnDicionario::Entrada(QStringLiteral("DICSIMNAO"));
    ASSERT_TRUE(simNao);
    // An entry is itself a TnDefinicao, so the label and value searches work on it directly.
    EXPECT_EQ(simNao->ValorDoRotulo(QStringLiteral("Sim")), QStringLiteral("1"));
    EXPECT_EQ(simNao->RotuloDoValor(QStringLiteral("0")), QStringLiteral("Não"));

    const auto bem = TnDicionario::Entrada(QStringLiteral("CODIGOBEM"));
    EXPECT_EQ(bem->gerador, QStringLiteral("GEN_CODIGOBEM"));
    EXPECT_EQ(bem->lookup.modulo, QStringLiteral("nRukDCRUKBEM"));
    // The lists are compared in order, so CODIGOEMPRESA must stay the first key and CODIGOBEM the
    // second.
    EXPECT_EQ(bem->lookup.ListaChaves(), (QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")}));
    EXPECT_EQ(bem->lookup.campoResultado, QStringLiteral("DESCRICAOCOMPLETA"));

    // The file filter is stored in nomesValores as "Filter=...". FiltroArquivo returns what
    // follows that first '=' and leaves the '|' separators in place.
    EXPECT_EQ(TnDicionario::Entrada(QStringLiteral("DICARQUIVOSALVAR"))->FiltroArquivo(),
              QStringLiteral("Arquivo Texto(*.txt)|*.txt|Todos|*.*"));
    const auto valor = TnDicionario::Entrada(QStringLiteral("DICVALOR"));
    // The number of decimals and the display format are separate fields of the entry and have to
    // agree: 2 decimals and a mask ending in 0.00.
    EXPECT_EQ(valor->decimais, 2);
    EXPECT_EQ(valor->formatoExibicao, QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(TnDicionario::Entrada(QStringLiteral("dicinteiro6"))->digitos, 6);
    EXPECT_TRUE(TnDicionario::Entrada(QStringLiteral("CDMODELOSPED"))->lookup.semAbrirCadastro);
    // Entrada reports an unknown name with an empty optional, whereas NovaDefinicao throws for
    // one.
    EXPECT_FALSE(TnDicionario::Entrada(QStringLiteral("NAOEXISTE")).has_value());
}

TEST(Dicionario, FieldDefinitionStartsFromACopyOfTheEntry) {
    // The field name is kept as given, while dicionario takes the entry's own spelling:
    // "dicsimnao" comes back as DICSIMNAO.
    TnDefinicao d = TnDicionario::NovaDefinicao(QStringLiteral("DEPRECIACAORETROATIVA"), QStringLiteral("dicsimnao"));
    EXPECT_EQ(d.nome, QStringLiteral("DEPRECIACAORETROATIVA"));
    EXPECT_EQ(d.dicionario, QStringLiteral("DICSIMNAO"));
    // Changing the new definition must not reach the dictionary, or one field's list would alter
    // every later field built from DICSIMNAO.
    d.nomesValores = QStringLiteral("S=1");
    EXPECT_EQ(TnDicionario::Entrada(QStringLiteral("DICSIMNAO"))->nomesValores, QStringLiteral("Sim=1;Não=0"));

    try {
        TnDicionario::NovaDefinicao(QStringLiteral("X"), QStringLiteral("DICINEXISTENTE"));
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "sem exceção";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Entrada \"DICINEXISTENTE\" não encontrada no dicionário de dados."));
    }
}

TEST(Dicionario, SubsystemsRegisterEntriesAndReplaceByName) {
    // CONTACTBENCARGO reuses CONTACTB's entry with its own label.
    TnDefinicao conta = *TnDicionario::Entrada(QStringLiteral("CONTACTB"));
    // The copy still says CONTACTB in its dicionario; Register overwrites that with the name it is
    // given, as the check on e->dicionario shows.
    conta.label = QStringLiteral("Conta Contábil Encargo");
    TnDicionario::Register(QStringLiteral("ContaCtbEncargo"), conta);
    const auto e = TnDicionario::Entrada(QStringLiteral("CONTACTBENCARGO"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->label, QStringLiteral("Conta Contábil Encargo"));
    EXPECT_EQ(e->dicionario, QStringLiteral("ContaCtbEncargo"));
    // Only the label was changed, so the lookup comes along from CONTACTB.
    EXPECT_EQ(e->lookup.modulo, QStringLiteral("nLuxDCPlanoEspec"));
    // Nomes lists the entry in the spelling used to register it; contains compares with case here.
    EXPECT_TRUE(TnDicionario::Nomes().contains(QStringLiteral("ContaCtbEncargo")));

    // Registering under another spelling of the same name replaces the entry instead of adding a
    // second one, so the first spelling now finds "Outra".
    conta.label = QStringLiteral("Outra");
    TnDicionario::Register(QStringLiteral("CONTACTBENCARGO"), conta);
    EXPECT_EQ(TnDicionario::Entrada(QStringLiteral("ContaCtbEncargo"))->label, QStringLiteral("Outra"));
    // The dictionary is shared by the whole test program, so the entry is taken out again. A third
    // spelling shows that removal ignores case too.
    TnDicionario::UnRegister(QStringLiteral("contactbencargo"));
    EXPECT_FALSE(TnDicionario::Existe(QStringLiteral("CONTACTBENCARGO")));
}

}  // namespace
