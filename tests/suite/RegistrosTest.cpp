// The suite's registers and look-ups: found by name, on the menu under "00 Suite", refusing what
// breaks their rules with nothing written, shaping classifications to the company's mask.
#include "SuiteFixture.h"

#include "core/Exceptions.h"
#include "data/EnField.h"
#include "dm/DMClientDataSet.h"
#include "fields/Dicionario.h"
#include "menu/Menu.h"
#include "process/DMPower.h"
#include "registry/Registry.h"
#include "launcher/app/Demo.h"
#include "suite/MascaraClassificacao.h"
#include "suite/nLuxDMPlanoEspec.h"
#include "support/Snapshot.h"

#include <functional>
#include <memory>

namespace {

using Valores = std::vector<std::pair<const char*, QVariant>>;

// Checks the suite's data modules from the outside: they are created by class name, opened, filled
// and posted, and the result is read from the database or from the settings readers. Most tests
// share two helpers, one that creates a module and hands over its ownership and one that writes a
// list of field values into the current row. The tables of cases cover the registered names, the
// dictionary's look-ups and the refusals, which compare snapshots taken before and after the Post.
// The tests of registers start from the demo company, while the mask rules run as plain functions
// without a database.
std::unique_ptr<TnDMClientDataSet> criar(const char* classe) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(classe)));
    auto* cds = qobject_cast<TnDMClientDataSet*>(dm.get());
    if (!cds)
        throw nException(QStringLiteral("%1 não é um módulo de dados").arg(QString::fromLatin1(classe)));
    // Ownership moves to the pointer returned. The release comes after the cast check, so a module
    // of another kind is still destroyed by dm when the exception is thrown.
    dm.release();
    return std::unique_ptr<TnDMClientDataSet>(cds);
}

// Values are written in list order, so a later entry for the same field replaces an earlier one.
// The conta helper depends on this to change its defaults.
void preencher(TnClientDataSet& ds, const Valores& v) {
    for (const auto& [campo, valor] : v)
        ds.FieldByName(QString::fromLatin1(campo)).SetAsVariant(valor);
}

// --- every class the other modules reach by name
struct NomeCase {
    const char* nome;
    const char* classe;  // as registered
};
void PrintTo(const NomeCase& c, std::ostream* os) { *os << c.nome; }

class NomesTest : public ::testing::TestWithParam<NomeCase> {};

// Each class must answer to its registered name and to its component name in any case, and both
// give back the registered spelling. Creating the module as well shows that the name leads to a
// working factory and not just to an entry.
TEST_P(NomesTest, ClassIsFoundByItsNameAndComponentName) {
    const QString classe = QString::fromLatin1(GetParam().classe);
    EXPECT_EQ(nNomeClasseRegistrada(classe), classe);
    EXPECT_EQ(nNomeClasseRegistrada(nNomeComponente(classe).toUpper()), classe);
    std::unique_ptr<TnDM> dm(CriarDMNovo(classe));
    ASSERT_NE(dm, nullptr);
}

// Other modules reach these classes through text, which the compiler cannot check. Renaming a
// class has to fail here rather than when a user opens the screen.
INSTANTIATE_TEST_SUITE_P(Casos, NomesTest,
                         ::testing::Values(NomeCase{"consulta_plano", "TnLuxDCPlanoEspec"}, NomeCase{"plano", "TnLuxDMPlanoEspec"},
                                           NomeCase{"centro_custo", "TnLuxDMCentroCusto"},
                                           NomeCase{"consulta_centro_custo", "TnLuxDCCentroCusto"},
                                           NomeCase{"cfg_centro_custo", "TnLuxDMCfgCentroCusto"}, NomeCase{"cfg_plano", "TnLuxDMCfgPlanoEspec"},
                                           NomeCase{"pessoa", "TnOrqDMPessoa"}, NomeCase{"consulta_pessoa", "TnOrqDCPessoa"},
                                           NomeCase{"empresa", "TnOrqDMEmpresa"}, NomeCase{"consulta_empresa", "TnOrqDCEmpresa"},
                                           NomeCase{"estab", "TnOrqDMEstab"}, NomeCase{"consulta_estab", "TnOrqDCEstab"},
                                           NomeCase{"cst", "TnOrqDMCodigoCST"}, NomeCase{"consulta_cst", "TnOrqDCCodigoCST"},
                                           NomeCase{"consulta_cst_entrada", "TnOrqDCCodigoCSTEnt"}, NomeCase{"historico", "TnLuxDMHistoricoCtb"},
                                           NomeCase{"consulta_historico", "TnLuxDCHistoricoCtb"}, NomeCase{"modelo", "TnOrqDMModeloDocumento"},
                                           NomeCase{"consulta_modelo", "TnOrqDCModeloDocumento"}, NomeCase{"agenda", "TnSuvDPSuvanAgenda"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(SuiteMenu, RegistersOpenFromTheSuiteGroupOfThisProgramOnly) {
    // Twelve classes go in and eleven lines come out: the last one, the chart look-up, is
    // registered but has no place on the menu.
    const QStringList classes{
        QStringLiteral("TnOrqDMEmpresa"),         QStringLiteral("TnOrqDMEstab"),       QStringLiteral("TnLuxDMPlanoEspec"),
        QStringLiteral("TnLuxDMCfgPlanoEspec"),   QStringLiteral("TnLuxDMCentroCusto"), QStringLiteral("TnLuxDMCfgCentroCusto"),
        QStringLiteral("TnLuxDMHistoricoCtb"),    QStringLiteral("TnOrqDMPessoa"),      QStringLiteral("TnOrqDMCodigoCST"),
        QStringLiteral("TnOrqDMModeloDocumento"), QStringLiteral("TnSuvDPSuvanAgenda"), QStringLiteral("TnLuxDCPlanoEspec")};
    MenuModelo menu;
    menu.construir({Modulo::Patrimonio}, classes);
    // The messages are joined into the failure output, so a bad menu entry names itself when the
    // test fails.
    EXPECT_TRUE(menu.erros().isEmpty()) << menu.erros().join(u'\n').toStdString();
    EXPECT_EQ(menu.texto(), QStringLiteral("+ Suite\n"  // "00" orders it and is not shown
                                           "  - Empresas\n"
                                           "  - Estabelecimentos\n"
                                           "  - Plano de Contas\n"
                                           "  - Configuração do Plano de Contas\n"
                                           "  - Centros de Custo\n"
                                           "  - Configuração de Centros de Custo\n"
                                           "  - Históricos Contábeis\n"
                                           "  - Pessoas\n"
                                           "  - Códigos CST\n"
                                           "  - Modelos de Documento\n"
                                           "  - Agenda Tributária\n"));
    // Actions are named "act" followed by the class name. The ASSERT below stops the test before a
    // null action is used.
    const TnAction* estab = menu.acoes().Find(QStringLiteral("actTnOrqDMEstab"));
    ASSERT_NE(estab, nullptr);
    EXPECT_EQ(estab->modulo, Modulo::Patrimonio);
    // The establishment register carries a selection by company, which the action has to keep from
    // the registration.
    EXPECT_EQ(estab->selecao, QStringLiteral("CodigoEmpresa"));

    // The same classes are offered to another program's module. None may appear, so it is the
    // module given to construir that decides and not the list of classes.
    MenuModelo fiscal;
    fiscal.construir({Modulo::Fiscal}, classes);
    EXPECT_EQ(fiscal.acoes().count(), 0);
}

// --- the dictionary's code entries open look-ups that exist and show the result column
struct EntradaCase {
    const char* entrada;
    // This is the component name, without the leading T of the class: nOrqDCEmpresa stands for the
    // class TnOrqDCEmpresa.
    const char* modulo;
    const char* resultado;
};
void PrintTo(const EntradaCase& c, std::ostream* os) { *os << c.entrada; }

class DicionarioTest : public SuiteTest, public ::testing::WithParamInterface<EntradaCase> {};

TEST_P(DicionarioTest, LookupModuleOpensWithItsKeysAndResult) {
    const auto entrada = TnDicionario::Entrada(QString::fromLatin1(GetParam().entrada));
    // The entry is dereferenced from here on, so a missing one has to end the test at once.
    ASSERT_TRUE(entrada);
    EXPECT_EQ(entrada->lookup.modulo, QString::fromLatin1(GetParam().modulo));
    EXPECT_EQ(entrada->lookup.campoResultado, QString::fromLatin1(GetParam().resultado));
    // The module is created from the name in the dictionary entry, checked just above, which shows
    // that creation by name accepts the component form too.
    auto dm = criar(GetParam().modulo);
    EXPECT_EQ(dm->PegarTipoObjeto(), 2);
    dm->Abrir();
    // Each key and the result column must be a field of the opened data set; otherwise the look-up
    // could not be searched or could not show its description.
    for (const QString& chave : entrada->lookup.ListaChaves())
        EXPECT_NE(dm->nClientDataSet().FindField(chave), nullptr) << chave.toStdString();
    EXPECT_NE(dm->nClientDataSet().FindField(entrada->lookup.campoResultado), nullptr);
    // Only the acceptance of the filter text is checked here, since the filter is never switched
    // on. The rows it leaves are checked for the two analytic entries in
    // AnalyticLookupFiltersLeaveOutSyntheticRows.
    if (!entrada->lookup.filtro.isEmpty()) {
        EXPECT_NO_THROW(dm->nClientDataSet().SetFilter(entrada->lookup.filtro));
    }
}

// Several entries share one module and differ in their name, as the three account entries do. The
// two CST entries open different modules although they show the same column.
INSTANTIATE_TEST_SUITE_P(Casos, DicionarioTest,
                         ::testing::Values(EntradaCase{"CODIGOEMPRESA", "nOrqDCEmpresa", "NOMEEMPRESA"},
                                           EntradaCase{"CODIGOESTAB", "nOrqDCEstab", "NOMEESTAB"},
                                           EntradaCase{"CONTACTB", "nLuxDCPlanoEspec", "DESCRCONTA"},
                                           EntradaCase{"CONTACTBIMOB", "nLuxDCPlanoEspec", "DESCRCONTA"},
                                           EntradaCase{"CONTACTBANALITICA", "nLuxDCPlanoEspec", "DESCRCONTA"},
                                           EntradaCase{"CODIGOCENTROCUSTO", "nLuxDCCentroCusto", "DESCRCENTROCUSTO"},
                                           EntradaCase{"CODIGOCENTROCUSTOANALITICO", "nLuxDCCentroCusto", "DESCRCENTROCUSTO"},
                                           EntradaCase{"CODIGOHISTCTBATIVO", "nLuxDCHistoricoCtb", "DESCRHISTCTB"},
                                           EntradaCase{"CODIGOHISTCTB", "nLuxDCHistoricoCtb", "DESCRHISTCTB"},
                                           EntradaCase{"CODIGOPESSOA", "nOrqDCPessoa", "NOMEPESSOA"},
                                           EntradaCase{"CSTPISCOFINSENT", "nOrqDCCodigoCSTEnt", "DESCRICAOCST"},
                                           EntradaCase{"CSTPISCOFINS", "nOrqDCCodigoCST", "DESCRICAOCST"},
                                           EntradaCase{"CDMODELOSPED", "nOrqDCModeloDocumento", "DESCRMODELO"}),
                         [](const auto& info) { return std::string(info.param.entrada); });

// --- registers on the demo company (code 1)
class CadastrosTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        CarregarEmpresaDemo(db());
    }
};

TEST_F(CadastrosTest, AnalyticLookupFiltersLeaveOutSyntheticRows) {
    // Each pair names a dictionary entry and the column that must not be '1' in the rows its
    // filter leaves.
    for (const auto& [entradaNome, campoTipo] :
         {std::pair{"CONTACTBANALITICA", "TIPOCONTA"}, std::pair{"CODIGOCENTROCUSTOANALITICO", "TIPOCENTROCUSTO"}}) {
        const auto entrada = TnDicionario::Entrada(QString::fromLatin1(entradaNome));
        ASSERT_TRUE(entrada);
        auto dm = criar(entrada->lookup.modulo.toLatin1().constData());
        dm->Abrir();
        TnClientDataSet& ds = dm->nClientDataSet();
        // The count is taken before the filter is set, as the number of rows to compare against.
        const int todas = ds.RecordCount();
        ds.SetFilter(entrada->lookup.filtro);
        // SetFilter only stores the condition; the rows change once filtering is switched on.
        ds.SetFiltered(true);
        // The two limits keep the loop below meaningful: some rows must remain and some must have
        // gone, so a filter that does nothing and one that hides everything both fail.
        EXPECT_GT(ds.RecordCount(), 0);
        EXPECT_LT(ds.RecordCount(), todas);
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_NE(ds.FieldByName(QString::fromLatin1(campoTipo)).AsString(), QStringLiteral("1")) << entradaNome;
    }
}

TEST_F(CadastrosTest, ChartQueryIsReadyAfterCriarFormAndSearchableByCompanyAndAccount) {
    // CriarDM gives a plain pointer that the test does not own, unlike the modules from
    // CriarDMNovo, which sit in a unique_ptr.
    auto* consulta = qobject_cast<TnLuxDCPlanoEspec*>(CriarDM(QStringLiteral("TnLuxDCPlanoEspec")));
    ASSERT_NE(consulta, nullptr);
    // No Abrir is called: CriarForm alone has to leave the data open and indexed.
    consulta->CriarForm();
    TnClientDataSet& ds = consulta->nClientDataSet();
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("CODIGOEMPRESA;CONTACTB"));
    // The values follow the order of the index fields, so {1, 11} means company 1 and account 11.
    // Swapped, they would look for account 1 of company 11.
    ASSERT_TRUE(ds.FindKey({1, 11}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRCONTA")).AsString(), QStringLiteral("Veículos"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPOCONTA")).AsString(), QStringLiteral("2"));
    EXPECT_FALSE(ds.FindKey({1, 999}));
    EXPECT_EQ(consulta->ExibirModal(), 2);  // no screen: nothing chosen
    // The module is removed by its name because no smart pointer holds it; consulta must not be
    // used after this line.
    DestruirDMDefinitivo(QStringLiteral("TnLuxDCPlanoEspec"));
}

TEST_F(CadastrosTest, ClassificationIsShapedToTheMaskAndTheChartFollowsThePost) {
    auto dm = criar("TnLuxDMPlanoEspec");
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    for (const auto& [codigo, digitado, gravada] : {std::tuple{50, "1203006", "1.2.03.006"}, std::tuple{51, "1.2.3.7", "1.2.03.007"}}) {
        ds.Append();
        preencher(ds, {{"CODIGOEMPRESA", 1},
                       {"CONTACTB", codigo},
                       {"CLASSIFCONTA", QString::fromLatin1(digitado)},
                       {"DESCRCONTA", QStringLiteral("Nova")},
                       {"TAXAENCARGO", 15.0},
                       {"CONTAIMOB", QStringLiteral("1")}});
        ds.Post();
        // The value is read back from the table and not from the data set, so it is the stored
        // form that is compared.
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA"),
                                       QStringLiteral("CODIGOEMPRESA = 1 AND CONTACTB = :p"), {{QStringLiteral("p"), codigo}})
                      .toString(),
                  QString::fromLatin1(gravada));
    }
    // No Refresh is called: the Post itself has to make the new account visible to the reader.
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 50, QStringLiteral("TaxaEncargo")), 15.0);
}

TEST_F(CadastrosTest, EditsThroughTheRegistersReachTheSettingsReaders) {
    // These first reads put the old values into the readers' caches. Without them the later checks
    // would pass even if a Post left the caches alone.
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 10, QStringLiteral("TaxaEncargo")), 10.0);
    EXPECT_TRUE(ControleEstab().AsBoolean(1, 1, QStringLiteral("UtilCentroCusto")));
    auto plano = criar("TnLuxDMPlanoEspec");
    plano->Abrir();
    // Edit works on the current row, so a failed search must stop the test before another account
    // is changed.
    ASSERT_TRUE(plano->nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CONTACTB"), {1, 10}));
    plano->nClientDataSet().Edit();
    preencher(plano->nClientDataSet(), {{"TAXAENCARGO", 12.5}});
    plano->nClientDataSet().Post();
    // The rate goes from 10 to 12.5 with no Refresh in the test, so the register has to tell the
    // reader about the change.
    EXPECT_DOUBLE_EQ(ControleContaCtb().AsFloat(1, 10, QStringLiteral("TaxaEncargo")), 12.5);

    auto estab = criar("TnOrqDMEstab");
    estab->Abrir();
    ASSERT_TRUE(estab->nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"), {1, 1}));
    estab->nClientDataSet().Edit();
    preencher(estab->nClientDataSet(), {{"UTILCENTROCUSTO", QStringLiteral("0")}});
    estab->nClientDataSet().Post();
    // The establishment register has the same duty towards its own reader: the flag went from '1'
    // to '0' and must read false at once.
    EXPECT_FALSE(ControleEstab().AsBoolean(1, 1, QStringLiteral("UtilCentroCusto")));
}

// --- refusals: a field error with its Portuguese message, the data set still editing, nothing written
struct RecusaCase {
    const char* nome;
    const char* classe;
    std::function<void(Connection&)> preparar;  // extra data, before the register opens
    Valores chave;  // empty: a new row; else the row edited, found by these values
    // Written on top of the new or found row; for an edited row, only the fields that the case
    // changes are listed.
    Valores valores;
    // In upper case, because the name reported by the exception is raised to upper case before the
    // comparison.
    const char* campo;
    const char* mensagem;
};
void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.nome; }

// The demo company comes from CadastrosTest, so the cases can refer to its codes, such as account
// 3 or establishment 2, without creating them.
class RecusaTest : public CadastrosTest, public ::testing::WithParamInterface<RecusaCase> {};

TEST_P(RecusaTest, RefusedWithItsMessageAndNothingWritten) {
    const RecusaCase& c = GetParam();
    // A case given {} holds an empty std::function, which must not be called.
    if (c.preparar)
        c.preparar(db());
    auto dm = criar(c.classe);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    // The snapshot comes after the case's own preparation and after the module is opened, so only
    // what Post does can make a difference.
    const Snapshot antes = Snapshot::tomar(db());
    if (c.chave.empty()) {
        ds.Append();
    } else {
        QStringList campos;
        QVariantList valores;
        for (const auto& [campo, valor] : c.chave) {
            campos << QString::fromLatin1(campo);
            valores << valor;
        }
        // The key fields and their values were collected in the same order, which Locate needs to
        // match them up.
        ASSERT_TRUE(ds.Locate(campos.join(u';'), valores));
        ds.Edit();
    }
    preencher(ds, c.valores);
    // The state is noted after the fields are filled, so it is the inserting or editing state that
    // has to survive the refusal and let the user correct the row.
    const TnDataSetState estado = ds.State();
    try {
        ds.Post();
        // Reached only when Post raises nothing. FAIL returns from the test, so the checks below
        // run only after a refusal; an exception of another type is not caught here and fails the
        // test.
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QString::fromLatin1(c.campo));
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(ds.State(), estado);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Starts from a valid new account with the free code 90, so that one fault stands out in each
// case. The extra values are appended and written last: {"CONTACTB", 10} replaces the 90, and
// {"CODIGOEMPRESA", 2} moves the row to another company.
Valores conta(const char* classif, const Valores& extra = {}) {
    Valores v{{"CODIGOEMPRESA", 1}, {"CONTACTB", 90}, {"DESCRCONTA", QStringLiteral("Nova")}, {"CLASSIFCONTA", QString::fromLatin1(classif)}};
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
}

// Only the pointer is captured, so the text must outlive the test cases; the string literals used
// here do. The conversion from UTF-8 keeps the accents in the inserted names.
std::function<void(Connection&)> executar(const char* texto) {
    return [texto](Connection& c) { c.ExecutarSQLDireto(QString::fromUtf8(texto)); };
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        RecusaCase{"empresa_repetida",
                   "TnOrqDMEmpresa",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", QStringLiteral("Outra")}},
                   "CODIGOEMPRESA",
                   "Já existe uma empresa com o código 1."},
        RecusaCase{"estab_repetido",
                   "TnOrqDMEstab",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", QStringLiteral("Outro")}, {"USACONTABILIDADE", QStringLiteral("0")}},
                   "CODIGOESTAB",
                   "Já existe um estabelecimento com o código 2 nesta empresa."},
        RecusaCase{"estab_empresa_inexistente",
                   "TnOrqDMEstab",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Outro")}, {"USACONTABILIDADE", QStringLiteral("0")}},
                   "CODIGOEMPRESA",
                   "Empresa 9 não cadastrada."},
        RecusaCase{"exercicio_invertido",
                   "TnOrqDMEstab",
                   {},
                   {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}},
                   {{"DATAINICIALEXERC", QDate(2025, 12, 31)}, {"DATAFINALEXERC", QDate(2025, 1, 1)}},
                   "DATAFINALEXERC",
                   "A data final do exercício deve ser posterior à data inicial."},
        RecusaCase{"exercicio_exigido_com_contabilidade",
                   "TnOrqDMEstab",
                   {},
                   {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}},
                   {{"DATAINICIALEXERC", QVariant()}},
                   "DATAINICIALEXERC",
                   "O campo Início do Exercício deve ser informado."},
        RecusaCase{"conta_repetida",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("1.2.03.009", {{"CONTACTB", 10}}),
                   "CONTACTB",
                   "Já existe uma conta com o código 10 nesta empresa."},
        RecusaCase{"classificacao_repetida",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("1.2.03.001"),
                   "CLASSIFCONTA",
                   "Já existe uma conta com a classificação 1.2.03.001 nesta empresa."},
        RecusaCase{"nivel_maior_que_a_mascara",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("1.2.03.0001"),
                   "CLASSIFCONTA",
                   "A classificação 1.2.03.0001 não confere com a máscara 9.9.99.999."},
        RecusaCase{"niveis_alem_da_mascara",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("1.2.03.001.1"),
                   "CLASSIFCONTA",
                   "A classificação 1.2.03.001.1 não confere com a máscara 9.9.99.999."},
        RecusaCase{"digitos_fora_do_limite_de_nivel",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("120300"),
                   "CLASSIFCONTA",
                   "A classificação 120300 não confere com a máscara 9.9.99.999."},
        RecusaCase{"superior_inexistente",
                   "TnLuxDMPlanoEspec",
                   {},
                   {},
                   conta("1.2.06.001"),
                   "CLASSIFCONTA",
                   "A conta superior 1.2.06 não está cadastrada."},
        RecusaCase{"superior_analitica",
                   "TnLuxDMPlanoEspec",
                   executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) "
                            "VALUES (1, 89, '1.2.05', 'Intangível', '2', '0')"),
                   {},
                   conta("1.2.05.001"),
                   "CLASSIFCONTA",
                   "A conta superior 1.2.05 é analítica: só uma conta sintética pode ter contas abaixo dela."},
        RecusaCase{"analitica_com_contas_abaixo",
                   "TnLuxDMPlanoEspec",
                   {},
                   {{"CODIGOEMPRESA", 1}, {"CONTACTB", 3}},
                   {{"TIPOCONTA", QStringLiteral("2")}},
                   "TIPOCONTA",
                   "Há contas abaixo desta: ela deve ser sintética."},
        RecusaCase{"empresa_sem_mascara",
                   "TnLuxDMPlanoEspec",
                   executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Sem máscara')"),
                   {},
                   conta("1", {{"CODIGOEMPRESA", 2}}),
                   "CLASSIFCONTA",
                   "É necessário configurar o plano de contas da empresa antes de cadastrar contas!"},
        RecusaCase{"centro_fora_da_mascara",
                   "TnLuxDMCentroCusto",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 1},
                    {"CODIGOCENTROCUSTO", 9},
                    {"CLASSIFCENTROCUSTO", QStringLiteral("1.001")},
                    {"DESCRCENTROCUSTO", QStringLiteral("Novo")}},
                   "CLASSIFCENTROCUSTO",
                   "A classificação 1.001 não confere com a máscara 9.99."},
        RecusaCase{"centro_sob_analitico",
                   "TnLuxDMCentroCusto",
                   executar("UPDATE CFGCENTROCUSTO SET MASCGRUPO1 = '9.99.9'"),
                   {},
                   {{"CODIGOEMPRESA", 1},
                    {"CODIGOCENTROCUSTO", 9},
                    {"CLASSIFCENTROCUSTO", QStringLiteral("1.02.1")},
                    {"DESCRCENTROCUSTO", QStringLiteral("Linha 1")}},
                   "CLASSIFCENTROCUSTO",
                   "O centro de custo superior 1.02 é analítico: só um centro sintético pode ter centros abaixo dele."},
        RecusaCase{"mascara_invalida",
                   "TnLuxDMCfgPlanoEspec",
                   executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Dois')"),
                   {},
                   {{"CODIGOEMPRESA", 2}, {"MASCGRUPO1", QStringLiteral("9..99")}},
                   "MASCGRUPO1",
                   "Máscara inválida no grupo 1: use apenas 9 e ponto, sem níveis vazios."},
        RecusaCase{"mascara_com_contas_do_grupo",
                   "TnLuxDMCfgPlanoEspec",
                   {},
                   {{"CODIGOEMPRESA", 1}},
                   {{"MASCGRUPO3", QStringLiteral("9.9.999.999")}},
                   "MASCGRUPO3",
                   "A máscara do grupo 3 não pode ser alterada: já há contas nesse grupo."},
        RecusaCase{"configuracao_repetida",
                   "TnLuxDMCfgCentroCusto",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 1}, {"MASCGRUPO1", QStringLiteral("9.99")}},
                   "CODIGOEMPRESA",
                   "A empresa 1 já possui esta configuração."},
        RecusaCase{"historico_repetido",
                   "TnLuxDMHistoricoCtb",
                   {},
                   {},
                   {{"CODIGOEMPRESA", 1}, {"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", QStringLiteral("Outro")}},
                   "CODIGOHISTCTB",
                   "Já existe um histórico com o código 1 nesta empresa."},
        RecusaCase{"pessoa_repetida",
                   "TnOrqDMPessoa",
                   {},
                   {},
                   {{"CODIGOPESSOA", 2}, {"NOMEPESSOA", QStringLiteral("Outra")}},
                   "CODIGOPESSOA",
                   "Já existe uma pessoa com o código 2."},
        RecusaCase{"pessoa_cnpj_incompleto",
                   "TnOrqDMPessoa",
                   {},
                   {},
                   {{"CODIGOPESSOA", 3}, {"NOMEPESSOA", QStringLiteral("Outra")}, {"INSCRFEDERAL", QStringLiteral("12.345")}},
                   "INSCRFEDERAL",
                   "CNPJ/CPF inválido: informe 14 dígitos para o CNPJ ou 11 para o CPF."},
        RecusaCase{"cst_repetido",
                   "TnOrqDMCodigoCST",
                   {},
                   {},
                   {{"CODIGOCST", 50}, {"DESCRICAOCST", QStringLiteral("Outro")}},
                   "CODIGOCST",
                   "Já existe um CST com o código 50."},
        RecusaCase{"modelo_repetido",
                   "TnOrqDMModeloDocumento",
                   {},
                   {},
                   {{"CDMODELO", QStringLiteral("55")}},
                   "CDMODELO",
                   "Já existe o modelo de documento 55."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CadastrosTest, ChartRowWithRowsUnderItIsNotDeleted) {
    auto dm = criar("TnLuxDMPlanoEspec");
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    // Account 3 is the parent of the fixed-asset accounts, so deleting it would leave them without
    // the row above them.
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA;CONTACTB"), {1, 3}));
    const Snapshot antes = Snapshot::tomar(db());
    try {
        ds.Delete();
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A conta possui contas abaixo dela e não pode ser excluída."));
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // The same data set goes on working after the refusal, and account 31, which has nothing under
    // it, is really deleted. This shows that the rule looks at the account and does not block
    // every deletion.
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA;CONTACTB"), {1, 31}));
    ds.Delete();
    EXPECT_EQ(contar(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB = 31")), 0);
}

TEST_F(CadastrosTest, CompanyWithEstablishmentsIsNotDeleted) {
    auto dm = criar("TnOrqDMEmpresa");
    dm->Abrir();
    // The demo company has two establishments, which is what the refusal depends on.
    ASSERT_TRUE(dm->nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA"), 1));
    const Snapshot antes = Snapshot::tomar(db());
    try {
        dm->nClientDataSet().Delete();
        // FAIL ends the test when the deletion goes through, so the snapshot comparison below
        // speaks only of a refused one.
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A empresa possui estabelecimentos e não pode ser excluída."));
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(CadastrosTest, LeavingTheFirstMaskOfANewRowCopiesItAndEmptyMasksTakeItOnSaving) {
    // Company 2 is new because the demo company already has its configuration, and a second one
    // for it would be refused.
    sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Dois')"));
    auto dm = criar("TnLuxDMCfgPlanoEspec");
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    ds.Append();
    preencher(ds, {{"CODIGOEMPRESA", 2}, {"MASCGRUPO1", QStringLiteral("9.99.999")}});
    // The call stands in for leaving the field on a screen, which the test does not have. It
    // copies the first mask into the others; group 9 is checked as the farthest one.
    dm->CampoSair(QStringLiteral("MASCGRUPO1"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO9")).AsString(), QStringLiteral("9.99.999"));
    // Both changes come after the copy: group 2 gets a mask of its own and group 3 is emptied, so
    // that Post has one mask to keep and one to fill.
    preencher(ds, {{"MASCGRUPO2", QStringLiteral("9.9")}, {"MASCGRUPO3", QVariant()}});
    ds.Post();
    // Two columns asked for in one call come back as a list, in the order they are named.
    const QVariantList m = db().PegarValorCampo(QStringLiteral("CFGPLANOESPEC"), QStringLiteral("MASCGRUPO2, MASCGRUPO3"),
                                                QStringLiteral("CODIGOEMPRESA = 2"))
                               .toList();
    ASSERT_EQ(m.size(), 2);
    // Group 2 keeps 9.9 because it was filled in, and group 3 takes 9.99.999 from group 1. Saving
    // fills empty masks only and does not overwrite the others.
    EXPECT_EQ(m.at(0).toString(), QStringLiteral("9.9"));
    EXPECT_EQ(m.at(1).toString(), QStringLiteral("9.99.999"));
}

TEST_F(CadastrosTest, NewEstablishmentIsSuggestedTheNextCodeOfTheActiveCompany) {
    // The active company has to be in the session before Append, since the new row takes its
    // suggestions at that moment.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    auto dm = criar("TnOrqDMEstab");
    dm->Abrir();
    dm->nClientDataSet().Append();
    EXPECT_EQ(dm->nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(), 1);
    // The demo has establishments 1 and 2, so the next code is 3.
    EXPECT_EQ(dm->nClientDataSet().FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger(), 3);
    // Accounting is on by default, which in turn makes the dates of the year required before such
    // a row can be saved.
    EXPECT_EQ(dm->nClientDataSet().FieldByName(QStringLiteral("USACONTABILIDADE")).AsString(), QStringLiteral("1"));
}

// --- masks, without a database
struct MascaraCase {
    const char* nome;
    const char* mascara;
    const char* texto;
    const char* ajustada;  // nullptr: does not fit
};
void PrintTo(const MascaraCase& c, std::ostream* os) { *os << c.nome; }

// Plain TestWithParam and not the suite's fixture: the function takes the mask as text, so the
// cases need no company and no database.
class MascaraTest : public ::testing::TestWithParam<MascaraCase> {};

TEST_P(MascaraTest, ClassificationFitsOrIsRefused) {
    const MascaraCase& c = GetParam();
    // The result is optional: a value is the classification in its stored form, and no value means
    // that the text does not fit the mask.
    const auto r = Suite::AjustarClassificacao(QString::fromLatin1(c.mascara), QString::fromLatin1(c.texto));
    if (!c.ajustada) {
        EXPECT_FALSE(r.has_value()) << r.value_or(QString()).toStdString();
    } else {
        // The marker stands in for a refusal, so a failure shows "<recusada>" beside the expected
        // text and no empty optional is read.
        EXPECT_EQ(r.value_or(QStringLiteral("<recusada>")), QString::fromLatin1(c.ajustada));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MascaraTest,
                         ::testing::Values(MascaraCase{"completa", "9.9.99.999", "1.2.03.001", "1.2.03.001"},
                                           MascaraCase{"niveis_curtos_com_zeros", "9.9.99.999", "1.2.3.1", "1.2.03.001"},
                                           MascaraCase{"nivel_superior", "9.9.99.999", "1.2", "1.2"},
                                           MascaraCase{"digitos_em_nivel_cheio", "9.9.99.999", "1203", "1.2.03"},
                                           MascaraCase{"digitos_completos", "9.9.99.999", "1203001", "1.2.03.001"},
                                           MascaraCase{"digitos_no_meio_do_nivel", "9.9.99.999", "12030", nullptr},
                                           MascaraCase{"digitos_demais", "9.9.99.999", "12030011", nullptr},
                                           MascaraCase{"nivel_longo", "9.9.99.999", "1.2.003", nullptr},
                                           MascaraCase{"niveis_demais", "9.99", "1.01.1", nullptr},
                                           MascaraCase{"nivel_vazio", "9.99", "1..01", nullptr}, MascaraCase{"letra", "9.99", "1.A1", nullptr},
                                           MascaraCase{"mascara_invalida", "9.X", "1.1", nullptr}, MascaraCase{"vazia", "9.99", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The group picks which of the masks applies. Zero, a letter and empty text have no group of their
// own and fall back to 1, so the caller gets a usable number for any input.
TEST(GrupoClassificacao, FirstDigitIsTheGroupAndAnythingElseGroupOne) {
    EXPECT_EQ(Suite::GrupoClassificacao(QStringLiteral("3.1.01")), 3);
    EXPECT_EQ(Suite::GrupoClassificacao(QStringLiteral("0.1")), 1);
    EXPECT_EQ(Suite::GrupoClassificacao(QStringLiteral("A")), 1);
    EXPECT_EQ(Suite::GrupoClassificacao(QString()), 1);
}

TEST_F(SuiteTest, TaxCalendarSaysItBelongsToAnotherModule) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnSuvDPSuvanAgenda")));
    // The pointer refers to the object that dm owns, so it is valid only while dm lives. The cast
    // also shows that the class is a process and not a register.
    auto* processo = qobject_cast<TnDMPowerParam*>(dm.get());
    ASSERT_NE(processo, nullptr);
    // The process does nothing but explain itself, and that still counts as success: the text
    // arrives as information and not as an error.
    EXPECT_TRUE(processo->Processar());
    // The whole list is compared, so a second information message would fail the test too.
    EXPECT_EQ(processo->GetMsgTreeLista()->Textos(TipoMsg::Informacao),
              QStringList{QStringLiteral("A Agenda Tributária pertence a outro módulo da suíte, que não faz parte deste programa.")});
}

}  // namespace
