// What a parameter is called where it shows (its caption, its dictionary entry's, a common alias's,
// never the alias), refusals that name it, and the session's company and establishment in the items
// that stand for them, on a screen as under the job runner.
#include "ProcessoExemplo.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "process/DMPower.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "support/Cadastros.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Checks parameter items at three levels: the label an item shows, the message and alias carried
// by a refused value, and the filling of items from the session's company and establishment. Two
// tables drive parameterized tests that build a fresh parameter set per row, so rows share no
// state. Refusals go through one helper that turns an exception into text to compare. The last
// part opens real screens on a test database under a test session, running one process to the end
// before a second screen opens with the session's company set.
struct RotuloCase {
    const char* nome;
    const char* alias;
    const char* caption;
    const char* dicionario;
    const char* esperado;
};
void PrintTo(const RotuloCase& c, std::ostream* os) { *os << c.nome; }

class RotuloParametro : public ::testing::TestWithParam<RotuloCase> {};

TEST_P(RotuloParametro, ShowsACaptionAndNeverTheAlias) {
    const RotuloCase& c = GetParam();
    TnkxPowerParam p;
    TnkxParamItem& item = p.Add(QString::fromLatin1(c.alias), QString::fromUtf8(c.caption));
    item.dicionario = QString::fromLatin1(c.dicionario);
    EXPECT_EQ(item.Rotulo(), QString::fromUtf8(c.esperado));
    // Guards the table itself: a row whose expected label equalled its alias would pass the line
    // above. For "Competencia" the accent in "Competência" is the only difference.
    EXPECT_NE(item.Rotulo(), item.alias());
}

// Rows follow the order in which a label is sought: a caption that is not blank, the dictionary
// entry's label, a common alias in any case, then the alias split into words. So pEmpresaOrigem
// with entry CODIGOEMPRESA gives "Empresa", not "Empresa Origem", and pNivel2Grupo loses its p and
// breaks at capitals and digits into "Nivel 2 Grupo".
const RotuloCase kRotulos[] = {
    {"OwnCaptionWins", "pContaCtb", "Conta Origem", "CONTACTB", "Conta Origem"},
    {"BlankCaptionIsNoCaption", "pCodigoBem", "  ", "", "Bem"},
    {"DictionaryEntryLabel", "pCodigoEmpresa", "", "CODIGOEMPRESA", "Empresa"},
    {"DictionaryEntryOfAnotherName", "pEmpresaOrigem", "", "CODIGOEMPRESA", "Empresa"},
    {"DictionaryLabelOfALookup", "pConta", "", "CONTACTB", "Conta Contábil"},
    {"EntryWithoutLabelFallsToTheCommonAlias", "pDataInicial", "", "DICDATA", "Data Inicial"},
    {"UnknownEntryFallsToTheCommonAlias", "pDataFinal", "", "DATAFINAL", "Data Final"},
    {"CommonCompany", "pCodigoEmpresa", "", "", "Empresa"},
    {"CommonAsset", "pCodigoBem", "", "", "Bem"},
    {"CommonAssetAnyCase", "pCodigobem", "", "", "Bem"},
    {"CommonFile", "pArquivo", "", "", "Arquivo"},
    {"CommonAccount", "pContaCtb", "", "", "Conta Contábil"},
    {"CommonAccountUpperCase", "pContaCTB", "", "", "Conta Contábil"},
    {"CommonCostCentre", "pCentroCusto", "", "", "Centro de Custo"},
    {"CommonLocation", "pLocalFisico", "", "", "Local Físico"},
    {"CommonEstablishment", "pCodigoEstab", "", "", "Estabelecimento"},
    {"WordsOfAnUnknownAlias", "pDataBaixaBem", "", "", "Data Baixa Bem"},
    {"WordsWithDigits", "pNivel2Grupo", "", "", "Nivel 2 Grupo"},
    {"AliasWithoutP", "Competencia", "", "", "Competência"},
};
// The row's nome becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, RotuloParametro, ::testing::ValuesIn(kRotulos), [](const auto& info) { return std::string(info.param.nome); });

// Runs f and gives back the text of its refusal, or an empty string when nothing is thrown. The
// alias is written only for an EnParam, so after any other outcome it still holds the previous
// call's value.
QString mensagem(const std::function<void()>& f, QString* alias = nullptr) {
    try {
        f();
    } catch (const EnParam& e) {
        if (alias)
            *alias = e.alias();
        return e.message();
    } catch (const nException& e) {
        // The prefix makes a refusal that carries no item fail the comparison even when its
        // wording is right.
        return QStringLiteral("(sem item) ") + e.message();
    }
    return {};
}

// The item references are used after later calls to Add, so this relies on items staying in place
// as the set grows.
TEST(RotuloParametro, ConversionAndRequiredRefusalsNameTheItemByItsCaption) {
    TnDMPowerParam dp;
    TnkxPowerParam& p = *dp.nkxPowerParam();
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"));
    empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
    TnkxParamItem& valor = p.Add(QStringLiteral("pValor"), QStringLiteral("Valor da Baixa"));
    TnkxParamItem& data = p.Add(QStringLiteral("pDataInicial"));
    // February has no 31st, yet the text is accepted here; the refusal comes only when the item is
    // read as a date.
    data.SetAsString(QStringLiteral("31/02/2024"));
    QString alias;
    EXPECT_EQ(mensagem([&] { empresa.AsIntegerOuErro(); }, &alias), QStringLiteral("Empresa: '' não é um valor inteiro válido"));
    EXPECT_EQ(alias, QStringLiteral("pCodigoEmpresa"));
    EXPECT_EQ(mensagem([&] { empresa.AsInt64OuErro(); }), QStringLiteral("Empresa: '' não é um valor inteiro válido"));
    valor.SetAsString(QStringLiteral("abc"));
    EXPECT_EQ(mensagem([&] { valor.AsFloatOuErro(); }, &alias),
              QStringLiteral("Valor da Baixa: 'abc' não é um valor de ponto flutuante válido"));
    EXPECT_EQ(alias, QStringLiteral("pValor"));
    EXPECT_EQ(mensagem([&] { data.AsDateOuErro(); }), QStringLiteral("Data Inicial: '31/02/2024' não é uma data válida"));

    // Set only now, so the refusals of the blank value above come from the conversion alone. The
    // alias still holds pValor at this point, which lets the check after ValidarDado show that it
    // was written again.
    empresa.requerido = true;
    EXPECT_EQ(mensagem([&] { dp.ValidarDado(); }, &alias), QStringLiteral("O parâmetro \"Empresa\" é obrigatório."));
    EXPECT_EQ(alias, QStringLiteral("pCodigoEmpresa"));
}

// ---------------------------------------------------------------- session's company

struct EmpresaCase {
    const char* nome;
    const char* alias;
    const char* dicionario;
    TnkxParamKind kind;
    bool multiplo;
    // Zero stands for a session without a company or establishment, and leaves the item as it was.
    int empresa, estab;
    const char* exceto;  // alias given on the command line
    const char* antes;  // the item's value before
    const char* esperado;  // after
};
void PrintTo(const EmpresaCase& c, std::ostream* os) { *os << c.nome; }

class PreencherEmpresa : public ::testing::TestWithParam<EmpresaCase> {};

TEST_P(PreencherEmpresa, SingleValuedItemsNamingTheCompanyTakeTheSessions) {
    const EmpresaCase& c = GetParam();
    TnkxPowerParam p;
    TnkxParamItem& item = p.Add(QString::fromLatin1(c.alias), {}, c.kind);
    item.dicionario = QString::fromLatin1(c.dicionario);
    item.selecaoMultipla = c.multiplo;
    // The starting value goes in before the handlers are attached, so it is not counted as a
    // change.
    item.SetAsString(QString::fromLatin1(c.antes));
    int mudancas = 0, saidas = 0;
    p.OnParamChange = [&](TnkxPowerParam&, TnkxParamItem&) { ++mudancas; };
    p.OnParamExit = [&](TnkxPowerParam&, TnkxParamItem&) { ++saidas; };
    const QString exceto = QString::fromLatin1(c.exceto);
    // An empty exceto must become an empty list, not a list holding one empty alias.
    p.PreencherEmpresa(c.empresa, c.estab, exceto.isEmpty() ? QStringList{} : QStringList{exceto});
    EXPECT_EQ(item.AsString(), QString::fromLatin1(c.esperado));
    EXPECT_EQ(item.TextoControle(), item.AsString());
    // Typed and left as a screen does, so the process's own events run.
    const bool preenchido = QString::fromLatin1(c.esperado) != QString::fromLatin1(c.antes);
    EXPECT_EQ(mudancas, preenchido ? 1 : 0);
    EXPECT_EQ(saidas, preenchido ? 1 : 0);
}

// The dictionary entry decides first: CODIGOEMPRESA fills under any alias, and pCodigoEmpresa with
// entry CODIGOBEM is left alone. Without an entry the alias is enough for the company but not for
// the establishment. Items of multiple selection are skipped, and the exempt alias matches without
// case, as PCODIGOEMPRESA does.
const EmpresaCase kEmpresa[] = {
    {"CompanyByDictionary", "pEmpresaOrigem", "CODIGOEMPRESA", nkxptUser, false, 1, 0, "", "", "1"},
    {"CompanyByAlias", "pCodigoEmpresa", "", nkxptUser, false, 3, 0, "", "", "3"},
    {"HiddenCompanyToo", "pCodigoEmpresa", "CODIGOEMPRESA", nkxptHidden, false, 1, 0, "", "", "1"},
    {"RememberedCompanyGivesWayToTheSessions", "pCodigoEmpresa", "CODIGOEMPRESA", nkxptUser, false, 1, 0, "", "2", "1"},
    {"GivenOnTheCommandLineWins", "pCodigoEmpresa", "CODIGOEMPRESA", nkxptUser, false, 1, 0, "PCODIGOEMPRESA", "2", "2"},
    {"NoSessionCompanyLeavesIt", "pCodigoEmpresa", "CODIGOEMPRESA", nkxptUser, false, 0, 0, "", "", ""},
    {"MultipleCompaniesLeftAlone", "pEmpresas", "CODIGOEMPRESA", nkxptUser, true, 1, 0, "", "", ""},
    {"Establishment", "pCodigoEstab", "CODIGOESTAB", nkxptUser, false, 1, 2, "", "", "2"},
    {"EstablishmentAliasWithoutEntryIsADestination", "pCodigoEstab", "", nkxptUser, false, 1, 2, "", "", ""},
    {"NoSessionEstablishmentLeavesIt", "pCodigoEstab", "CODIGOESTAB", nkxptUser, false, 1, 0, "", "", ""},
    {"MultipleEstablishmentsMeanAll", "pCodigoEstab", "CODIGOESTAB", nkxptUser, true, 1, 2, "", "", ""},
    {"OtherCodesUntouched", "pCodigoBem", "CODIGOBEM", nkxptUser, false, 1, 2, "", "", ""},
    {"AnAliasWithAnotherEntryIsThatEntry", "pCodigoEmpresa", "CODIGOBEM", nkxptUser, false, 1, 2, "", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Casos, PreencherEmpresa, ::testing::ValuesIn(kEmpresa), [](const auto& info) { return std::string(info.param.nome); });

TEST(PreencherEmpresa, AnEstablishmentIsNotTakenForACompanyGivenAsAnother) {
    TnkxPowerParam p;
    p.Add(QStringLiteral("pCodigoEmpresa")).dicionario = QStringLiteral("CODIGOEMPRESA");
    p.Add(QStringLiteral("pCodigoEstab")).dicionario = QStringLiteral("CODIGOESTAB");
    p.ParamByName(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("2"));
    // The exempt company stays 2 while the session's is 1, so establishment 3, which goes with
    // company 1, must not be put beside it.
    p.PreencherEmpresa(1, 3, {QStringLiteral("pCodigoEmpresa")});
    EXPECT_EQ(p.ParamByName(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("2"));
    EXPECT_TRUE(p.ParamByName(QStringLiteral("pCodigoEstab")).Vazio());
    // Given as the session's own, the session's establishment goes with it.
    p.ParamByName(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.PreencherEmpresa(1, 3, {QStringLiteral("pCodigoEmpresa")});
    EXPECT_EQ(p.ParamByName(QStringLiteral("pCodigoEstab")).AsString(), QStringLiteral("3"));
}

// A screen opening: remembered values first, then the session's company over the remembered one.
class ParametrosTela : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaProcessoExemplo();
        return s;
    }
    // The base comes first because the session is built on the address of its database.
    void SetUp() override {
        DbTest::SetUp();
        m_sessao = std::make_unique<SessaoDeTeste>(&db(), &dialogos);
    }
    // The session goes before the base teardown, since it was given a pointer to the database.
    void TearDown() override {
        m_sessao.reset();
        DbTest::TearDown();
    }
    // Declared before the session that points to it, so it is destroyed after it.
    DialogosRoteirizados dialogos;
    std::unique_ptr<SessaoDeTeste> m_sessao;
};

TEST_F(ParametrosTela, OpeningAScreenPutsTheSessionsCompanyOverTheRememberedOne) {
    {
        // The inner scope destroys this screen before the next one is built, so company 2 can
        // reach the second screen only as a remembered value.
        TnTesteDPLancamento dp;
        dp.AbrirTela();
        EXPECT_TRUE(dp.Param(QStringLiteral("pCodigoEmpresa")).Vazio()) << "sem empresa na sessão";
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
        dp.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("2"));
        dp.Param(QStringLiteral("pQuantidade")).SetAsString(QStringLiteral("1"));
        ASSERT_TRUE(dp.Processar()) << dp.TextoMensagens().toStdString();
    }
    // Set only after the first screen has run, so that one opens with no company and the next
    // finds 1.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    TnTesteDPLancamento dp;
    dp.AbrirTela();
    EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(dp.Param(QStringLiteral("pCodigoEmpresa")).TextoControle(), QStringLiteral("1"));
    ASSERT_TRUE(dp.Processar()) << dp.TextoMensagens().toStdString();
    // The first run was for company 2, so exactly one row for company 1 shows that the second run
    // used the session's company and not just displayed it.
    EXPECT_EQ(contar(QStringLiteral("TESTE_LANCAMENTO"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
}

}  // namespace
