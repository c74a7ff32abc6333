// The company configuration register: its fields and expressions, the validations before a save
// with their exact texts, the cache refresh after it, and its menu actions.
#include "base/ConfiguracaoRuk.h"
#include "base/nRukRecursos.h"
#include "config/nRukDMCfgEmpresaRuk.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "support/Varredura.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/TabelasProvisorias.h"

#include <ostream>

namespace {

// Exercises the data module that edits CFGEMPRESARUK, one row per company, by opening it, filling
// fields through its dataset and posting. The helpers store rows directly in the database to
// create situations the module must react to, while answers to its questions are queued in advance
// and counted afterwards. What the module shows and allows depends on the session's modules, above
// all on whether company management is among them, so tests set the modules before they build it.
// The session and the cached configuration outlive a test and are reset around it.
QString F(const char* s) { return QString::fromUtf8(s); }

// Fixture for the tests and for the parameterised suites below. It starts without company
// management, with company 1 as the selected one.
class CfgEmpresaRuk : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        semGestaoEmpresarial();
        // The cache is reached through a global function, so what an earlier test loaded must go
        // before this one reads it.
        ControleRuk().Limpar();
    }
    // Tests change the modules, the current module and external variables, so the session goes
    // back to its start as well as the cache.
    void TearDown() override {
        ControleRuk().Limpar();
        ControleConfiguracaoRukDestroy();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Replaces the whole set of modules, not just one entry. A data module built earlier may
    // already have shaped its definition, so this has to come first.
    static void semGestaoEmpresarial() { Sessao::atual().nDMPersonalizacao().modulos = {Modulo::Fiscal, Modulo::Patrimonio}; }
    static void comGestaoEmpresarial() {
        Sessao::atual().nDMPersonalizacao().modulos = {Modulo::GestaoEmpresarial, Modulo::Fiscal, Modulo::Patrimonio};
    }

    // A stored row of company `empresa`: fiscal year 2024, cost centres and locations as given.
    void gravarLinha(int empresa, bool centroCusto = false, bool localFisico = false) {
        // Written straight to the table, past the module's defaults and validations. A start date
        // is null when its flag is off, and the apportionment flag follows the cost centres, so
        // the row agrees with what the module itself would save.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, USACONTROLEGRUPO, UTILCENTROCUSTO, "
                           "INICIOUTILCENTROCUSTO, UTILIZARATEIOGERENCIAL, UTILLOCALFISICO, INICIOUTILLOCALFISICO, TIPOCONTABILIZACAO) "
                           "VALUES (:e, :di, :df, '0', :cc, :icc, :rat, :lf, :ilf, 1)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("di"), QDate(2024, 1, 1)},
             {QStringLiteral("df"), QDate(2024, 12, 31)},
             {QStringLiteral("cc"), centroCusto ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("icc"), centroCusto ? QVariant(QDate(2024, 1, 1)) : QVariant()},
             {QStringLiteral("rat"), centroCusto ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("lf"), localFisico ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("ilf"), localFisico ? QVariant(QDate(2024, 1, 1)) : QVariant()}});
    }
    // Gives a company one row in a table the module looks at to learn whether something was
    // already computed or registered.
    void registrarEmpresa(const QString& tabela, int empresa) {
        // This table has its own columns for dates and user, so it cannot share the short insert
        // below.
        if (tabela == QLatin1String("PERIODOAPURADORUK")) {
            // A computed month of the older model, as its computation records it.
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                                                  "DATAHORAUSUARIO) VALUES (:e, :i, :f, 1, :h)"),
                                   {{QStringLiteral("e"), empresa},
                                    {QStringLiteral("i"), QDate(2024, 1, 1)},
                                    {QStringLiteral("f"), QDate(2024, 1, 31)},
                                    {QStringLiteral("h"), QDateTime(QDate(2024, 2, 1), QTime(8, 0))}});
            return;
        }
        // A table name cannot be a bound parameter, so it goes into the text; callers pass fixed
        // names.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO %1 (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ) VALUES (:e, 1)").arg(tabela),
                               {{QStringLiteral("e"), empresa}});
    }
    // A new row filled as a person would: fiscal year 2024, groups off, posting per account.
    static void preencherNovo(TnClientDataSet& ds) {
        ds.Append();
        ds.FieldByName(QStringLiteral("DATAINICIALEXERC")).SetAsDate(QDate(2024, 1, 1));
        ds.FieldByName(QStringLiteral("DATAFINALEXERC")).SetAsDate(QDate(2024, 12, 31));
        ds.FieldByName(QStringLiteral("USACONTROLEGRUPO")).SetAsString(QStringLiteral("0"));
        ds.FieldByName(QStringLiteral("TIPOCONTABILIZACAO")).SetAsInteger(1);
    }
    // Looks the field up on every call, in the current row. The names are plain ASCII, so Latin-1
    // is enough.
    static TnField& campo(TnDMClientDataSet& dm, const char* nome) { return dm.nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
};

TEST_F(CfgEmpresaRuk, NewRowTakesDefaultsAndTheSelectedCompanyThenSavesAndRefreshesTheCache) {
    gravarLinha(2, true, true);  // another company's row is not shown
    // Company 2 has a row, yet company 1 still counts as not configured.
    EXPECT_FALSE(ChecarConfiguracaoRuk(1));
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    preencherNovo(ds);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(), 1);
    // None of these fields is set by preencherNovo, so the values are the ones the module gives a
    // new row.
    for (auto [nome, valor] :
         {std::pair{"USANUMERACAOAUTO", "0"}, std::pair{"USACONTROLECHAPEIRA", "0"}, std::pair{"USACONTROLEGARANTIA", "0"},
          std::pair{"DEPRECIACAORETROATIVA", "0"}, std::pair{"UTILCENTROCUSTO", "0"}, std::pair{"UTILLOCALFISICO", "0"},
          std::pair{"TIPOCONTABILIZACAODACON", "2"}, std::pair{"CONTROLEENCARGO", "1"}, std::pair{"ALTERARBSCALCULOVLOPERACAO", "0"}})
        EXPECT_EQ(campo(dm, nome).AsString(), QString::fromLatin1(valor)) << nome;
    ds.FieldByName(QStringLiteral("USACONTROLEGRUPO")).SetAsString(QStringLiteral("1"));
    ds.FieldByName(QStringLiteral("TIPOCONTABILIZACAO")).SetAsInteger(2);
    ds.FieldByName(QStringLiteral("UTILCENTROCUSTO")).SetAsString(QStringLiteral("1"));
    ds.FieldByName(QStringLiteral("INICIOUTILCENTROCUSTO")).SetAsDate(QDate(2024, 1, 1));  // equal to the fiscal-year start
    // Loads the cache while there is no row yet. Configurado() turning true further down can then
    // come from the save alone, as nothing here reloads it.
    ControleRuk().SetCodigoEmpresa(1);
    ASSERT_FALSE(ControleRuk().Configurado());
    ds.Post();

    EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
    TnUtilCFGRuk& cfg = ControleRuk();  // refreshed by the save
    EXPECT_TRUE(cfg.Configurado());
    EXPECT_TRUE(cfg.UsaControleGrupo());
    EXPECT_TRUE(cfg.UsaCentroCusto());
    EXPECT_FALSE(cfg.UsaLocalFisico());
    // Follows from TIPOCONTABILIZACAO = 2, set above in place of the 1 that preencherNovo writes.
    EXPECT_TRUE(cfg.ContabilizaItem());
    EXPECT_EQ(cfg.InicioUtilCentroCusto(), QDate(2024, 1, 1));
    // Not typed by anyone: the default of a new row reached the table and then the cache.
    EXPECT_EQ(cfg.TipoContabilizacaoDacon(), 2);
    EXPECT_TRUE(ChecarConfiguracaoRuk(1));
    EXPECT_TRUE(dialogos.perguntas().empty());
}

TEST_F(CfgEmpresaRuk, SavingFailingAtAnyWriteLeavesNoRow) {
    // The callback returns true when the save failed and false when it went through, and builds a
    // fresh module for each attempt.
    const auto r = varrer(db(), [](Connection&) {
        TnRukDMCfgEmpresaRuk dm;
        dm.Abrir();
        TnClientDataSet& ds = dm.nClientDataSet();
        preencherNovo(ds);
        try {
            ds.Post();
        } catch (const nException&) {
            // A failed post keeps the row in insert state, so the person loses nothing typed. The
            // cancel then drops it before the module goes away.
            EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
            ds.Cancel();
            return true;
        }
        return false;
    });
    EXPECT_TRUE(r.passou());
    // The one row belongs to the attempt that succeeded; a failed attempt that had written would
    // have left its own behind.
    EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
}

TEST_F(CfgEmpresaRuk, UnderCompanyManagementTheSaveLeavesTheCacheAlone) {
    comGestaoEmpresarial();
    gravarLinha(2);
    // Loaded before the save, as in the first test, but here Configurado() must still be false
    // afterwards.
    ControleRuk().SetCodigoEmpresa(1);
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 1);  // every company's row
    preencherNovo(dm.nClientDataSet());
    // With every company listed, the person chooses the company, so the field is open and the test
    // fills it.
    EXPECT_FALSE(campo(dm, "CODIGOEMPRESA").ReadOnly());
    campo(dm, "CODIGOEMPRESA").SetAsInteger(1);
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK")), 2);
    EXPECT_FALSE(ControleRuk().Configurado());
    EXPECT_TRUE(dm.PodeRefresh());
}

TEST_F(CfgEmpresaRuk, UnderCompanyManagementTheCurrentRowFollowsTheSelectedCompany) {
    comGestaoEmpresarial();
    for (int e : {1, 2, 3})
        gravarLinha(e);
    // Has to be set before the module opens, since opening is what places the cursor. Company 2 is
    // the middle row, so neither the first nor the last row would pass by chance.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("2"));
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 3);
    EXPECT_EQ(campo(dm, "CODIGOEMPRESA").AsInteger(), 2);
}

TEST_F(CfgEmpresaRuk, ASecondRowAndAnyDeleteEndSilently) {
    gravarLinha(1);
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    // Company 1 already has its row, so a second is stopped at Append, before a field can be
    // typed. EAbort is the exception that ends an action without showing a message.
    EXPECT_THROW(dm.nClientDataSet().Append(), EAbort);
    EXPECT_THROW(dm.nClientDataSet().Delete(), EAbort);
    EXPECT_EQ(contar(QStringLiteral("CFGEMPRESARUK")), 1);
}

TEST_F(CfgEmpresaRuk, SelectionKeyAndCompanyFieldFollowCompanyManagement) {
    // Built before the session changes and checked in full; the second module is built after the
    // change, so the two show both sides of the same rules.
    TnRukDMCfgEmpresaRuk sem;
    EXPECT_EQ(sem.PegarVerificaSelecao(), QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(sem.ChavePrimaria(), QStringLiteral("CODIGOEMPRESA"));
    EXPECT_EQ(sem.PegarTipoObjeto(), 1);
    EXPECT_FALSE(sem.PodeRefresh());
    EXPECT_TRUE(sem.Definicao().find(QStringLiteral("CODIGOEMPRESA"))->visivel);
    comGestaoEmpresarial();
    Sessao::atual().nDMPersonalizacao().moduloAtual = Modulo::GestaoEmpresarial;
    TnRukDMCfgEmpresaRuk com;
    EXPECT_EQ(com.PegarVerificaSelecao(), QString());
    EXPECT_FALSE(com.Definicao().find(QStringLiteral("CODIGOEMPRESA"))->visivel);  // hidden in the company-management program
}

TEST_F(CfgEmpresaRuk, AfterTheScreenIsBuiltDataSetActionsZeroAndOneAreOff) {
    TnRukDMCfgEmpresaRuk dm;
    TnFrmCadastro form;
    // Called by hand in place of the screen's own construction. Action 2 is checked to show that
    // the module does not turn everything off.
    dm.DepoisConfigurar(&form);
    EXPECT_FALSE(form.actionDataSetHabilitada(0));
    EXPECT_FALSE(form.actionDataSetHabilitada(1));
    EXPECT_TRUE(form.actionDataSetHabilitada(2));
}

TEST_F(CfgEmpresaRuk, HandledDatabaseErrorsAreIgnoredOnlyWithTheScreen) {
    TnRukDMCfgEmpresaRuk dm;
    const EDatabaseError chave(QStringLiteral("duplicada"), QStringLiteral("23505"), EDatabaseError::ChaveDuplicada);
    const nException outro(QStringLiteral("outro"));
    // The same variable goes through the three calls. The handler leaves it alone unless it
    // decides to ignore the error, so the value that arrives is urFail up to the last call.
    TnUpdateResponse r = TnUpdateResponse::urFail;
    dm.nDataSetProviderUpdateError(dm.nClientDataSet(), chave, TnUpdateKind::ukInsert, r);
    EXPECT_EQ(r, TnUpdateResponse::urFail);  // no screen
    TnFrmCadastro form;
    // From here a screen exists, so the kind of error alone decides: the general one still fails
    // and the duplicate key is ignored.
    dm.SetForm(&form);
    dm.nDataSetProviderUpdateError(dm.nClientDataSet(), outro, TnUpdateKind::ukInsert, r);
    EXPECT_EQ(r, TnUpdateResponse::urFail);
    dm.nDataSetProviderUpdateError(dm.nClientDataSet(), chave, TnUpdateKind::ukInsert, r);
    EXPECT_EQ(r, TnUpdateResponse::urIgnore);
}

// ---- validations -----------------------------------------------------------------------------
struct Recusa {
    // Becomes the last part of the test name, so it has to be unique and free of spaces and
    // accents.
    const char* nome;
    bool existente;  // edit the stored row of company 1 (cost centres and locations on), else insert
    // Runs before the module is built and receives the fixture, to store what the rule looks for.
    // May be empty.
    std::function<void(CfgEmpresaRuk&)> antes;
    // Changes the row once it is in edit or insert, just before the post. It must not be empty,
    // because the test calls it without checking.
    std::function<void(TnClientDataSet&)> preparar;
    std::vector<const char*> respostas;
    // How many questions the post should ask, which is not the same as the answers queued: a
    // question asked too often shows up here.
    int perguntas;
    const char* campo;
    // Held as a QString because some messages come from a function or are joined from parts.
    QString mensagem;
};
// Lets the test library print a case by its name; otherwise it would fall back to dumping the
// bytes of the struct.
void PrintTo(const Recusa& c, std::ostream* os) { *os << c.nome; }

// Makes the protected helper public, since the lambdas in the cases are not members of the
// fixture. They receive the base class and cast it down to reach it.
class RecusaTest : public CfgEmpresaRuk, public ::testing::WithParamInterface<Recusa> {
public:
    using CfgEmpresaRuk::registrarEmpresa;
};

// Expected by three cases: a first save, a changed control, and a change that follows an accepted
// question. The two sentences are separated by a carriage return and a line feed.
const QString kMsgControle = F("É impossível alterar o controle do encargo em períodos apurados!") + QStringLiteral("\r\n")
                             + F("Para poder efetuar está operação, limpe todos todos os períodos apurados e tente novamente");

TEST_P(RecusaTest, RefusesOnItsFieldAndWritesNothing) {
    const Recusa& c = GetParam();
    if (c.existente)
        gravarLinha(1, true, true);
    if (c.antes)
        c.antes(*this);
    // Queued before the post, because the question comes up inside it and there is no later moment
    // to answer.
    for (const char* r : c.respostas)
        dialogos.Responder(QString::fromUtf8(r));
    // Taken after the rows of the case are stored and limited to this table, so the only thing
    // compared is what the post did.
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("CFGEMPRESARUK")});
    TnRukDMCfgEmpresaRuk dm;
    TnFrmCadastro form;
    // The questions about existing charges are not asked without a screen, so every case has one.
    dm.SetForm(&form);
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    if (c.existente)
        ds.Edit();
    else
        preencherNovo(ds);
    c.preparar(ds);
    try {
        ds.Post();
        // Reached when the post raises nothing, which means the rule did not hold.
        FAIL() << "gravou";
    } catch (const EnField& e) {
        // Compared in capitals, so the spelling used by the rule that raised the error does not
        // matter.
        EXPECT_EQ(e.fieldName().toUpper(), QString::fromLatin1(c.campo));
        EXPECT_EQ(e.message(), c.mensagem);
    }
    // After a refusal the row stays open, so the person can correct the field and post again.
    EXPECT_TRUE(ds.IsEditing());
    EXPECT_EQ(int(dialogos.perguntas().size()), c.perguntas);
    // A queued answer left over would mean that the expected question was never asked.
    EXPECT_EQ(dialogos.respostasPendentes(), 0);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("CFGEMPRESARUK")})));
}

// Builds a step that sets one date. The name is captured as a pointer, which is fine for the
// literals used here but not for a temporary text.
const auto setData = [](const char* campo, QDate d) {
    return [campo, d](TnClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).SetAsDate(d); };
};
// The value is read as Latin-1, so it suits the flags and digits used here; an accented text would
// need F().
const auto setTexto = [](const char* campo, const char* v) {
    return [campo, v](TnClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).SetAsString(QString::fromLatin1(v)); };
};

// New rows start from the fiscal year 2024 of preencherNovo, so a case changes just what breaks
// its rule. An end equal to the start is refused too, not just an earlier one. In the first-save
// case nothing is changed at all: inserting a row while computed months exist already counts as
// altering the control.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        Recusa{"exercicio_datas_iguais", false, {}, setData("DATAFINALEXERC", QDate(2024, 1, 1)), {}, 0, "DATAFINALEXERC", nRukSValidarData()},
        Recusa{"exercicio_fim_antes_do_inicio",
               false,
               {},
               setData("DATAFINALEXERC", QDate(2023, 12, 31)),
               {},
               0,
               "DATAFINALEXERC",
               nRukSValidarData()},
        Recusa{"centro_custo_antes_do_exercicio",
               false,
               {},
               [](TnClientDataSet& ds) {
                   // The flag goes on first, because its date is read-only while the flag is off.
                   ds.FieldByName(QStringLiteral("UTILCENTROCUSTO")).SetAsString(QStringLiteral("1"));
                   // One day before the fiscal year starts. The same day as the start is accepted,
                   // as the first test shows.
                   ds.FieldByName(QStringLiteral("INICIOUTILCENTROCUSTO")).SetAsDate(QDate(2023, 12, 31));
               },
               {},
               0,
               "INICIOUTILCENTROCUSTO",
               F("Data inicial Centro de Custo não pode ser menor que a data inicial do exercício!")},
        Recusa{"local_fisico_antes_do_exercicio",
               false,
               {},
               [](TnClientDataSet& ds) {
                   ds.FieldByName(QStringLiteral("UTILLOCALFISICO")).SetAsString(QStringLiteral("1"));
                   // The rule for cost centres, repeated for locations with its own field and
                   // message.
                   ds.FieldByName(QStringLiteral("INICIOUTILLOCALFISICO")).SetAsDate(QDate(2023, 12, 31));
               },
               {},
               0,
               "INICIOUTILLOCALFISICO",
               F("Data inicial Local Físico não pode ser menor que a data inicial do exercício!")},
        Recusa{"centro_custo_sem_data_inicial",
               false,
               {},
               setTexto("UTILCENTROCUSTO", "1"),
               {},
               0,
               "INICIOUTILCENTROCUSTO",
               F("O campo Data Inicial Centro de Custo deve ser informado.")},
        Recusa{"grupos_obrigatorio",
               false,
               {},
               [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("USACONTROLEGRUPO")).Clear(); },
               {},
               0,
               "USACONTROLEGRUPO",
               F("O campo Utiliza Grupos deve ser informado.")},
        Recusa{"primeira_gravacao_com_periodos_apurados",
               false,
               [](CfgEmpresaRuk& t) { static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PERIODOAPURADORUK"), 1); },
               [](TnClientDataSet&) {},
               {},
               0,
               "CONTROLEENCARGO",
               kMsgControle},
        Recusa{"controle_encargo_alterado_com_periodos_apurados",
               true,
               [](CfgEmpresaRuk& t) { static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PERIODOAPURADORUK"), 1); },
               setTexto("CONTROLEENCARGO", "2"),
               {},
               0,
               "CONTROLEENCARGO",
               kMsgControle},
        Recusa{"desligar_centro_custo_com_apuracoes_nao",
               true,
               [](CfgEmpresaRuk& t) { static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PATRIMONIOENCCCUSTO"), 1); },
               setTexto("UTILCENTROCUSTO", "0"),
               {"Não"},
               1,
               "UTILCENTROCUSTO",
               F("Alteração cancelada pelo usuário!")},
        Recusa{"desligar_local_fisico_com_apuracoes_nao",
               true,
               [](CfgEmpresaRuk& t) { static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PATRIMONIOENCLFISICO"), 1); },
               setTexto("UTILLOCALFISICO", "0"),
               {"Não"},
               1,
               "UTILLOCALFISICO",
               F("Alteração cancelada pelo usuário!")},
        Recusa{"sim_na_apuracao_segue_para_as_outras_regras",
               true,
               [](CfgEmpresaRuk& t) {
                   // Two obstacles at once: cost-centre charges, which lead to a question, and a
                   // computed month, which refuses a change of the control outright.
                   static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PATRIMONIOENCCCUSTO"), 1);
                   static_cast<RecusaTest&>(t).registrarEmpresa(QStringLiteral("PERIODOAPURADORUK"), 1);
               },
               [](TnClientDataSet& ds) {
                   // Turning cost centres off brings the question and the changed control the
                   // refusal. One question and an error on CONTROLEENCARGO show that "Sim" settles
                   // its own rule and does not skip the others.
                   ds.FieldByName(QStringLiteral("UTILCENTROCUSTO")).SetAsString(QStringLiteral("0"));
                   ds.FieldByName(QStringLiteral("CONTROLEENCARGO")).SetAsString(QStringLiteral("2"));
               },
               {"Sim"},
               1,
               "CONTROLEENCARGO",
               kMsgControle}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CfgEmpresaRuk, TurningCostCentresOffAsksOnlyOnAStoredRowWithChargesAndSimSaves) {
    registrarEmpresa(QStringLiteral("PATRIMONIOENCCCUSTO"), 1);
    // Cost centres on and locations off, so a single question can come up.
    gravarLinha(1, true, false);
    TnRukDMCfgEmpresaRuk dm;
    TnFrmCadastro form;
    dm.SetForm(&form);
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Edit();
    // Open while the stored row uses cost centres; the expression test below covers the closed
    // side.
    EXPECT_FALSE(campo(dm, "UTILIZARATEIOGERENCIAL").ReadOnly());
    ds.FieldByName(QStringLiteral("UTILCENTROCUSTO")).SetAsString(QStringLiteral("0"));
    dialogos.Responder(QStringLiteral("Sim"));
    ds.Post();
    // An assertion that stops the test, because the next line takes the first question and there
    // has to be one.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    const PerguntaFeita& p = dialogos.perguntas().front();
    EXPECT_EQ(p.texto, F("Já existem apurações de encargos por centro de centro. Deseja continuar com está alteração?"));
    EXPECT_EQ(p.botoes, (QStringList{QStringLiteral("Sim"), F("Não")}));
    // Without cost centres there is no managerial apportionment, whatever the row held.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("UTILIZARATEIOGERENCIAL"), {}).toString(),
              QStringLiteral("0"));
    // The start date goes with the flag, although the person cleared only the flag.
    EXPECT_TRUE(db().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("INICIOUTILCENTROCUSTO"), {}).isNull());

    // Back on: no question.
    ds.Edit();
    // No answer is queued for this second post. The count of questions staying at 1 shows that the
    // charges matter when the flag is turned off, not on.
    ds.FieldByName(QStringLiteral("UTILCENTROCUSTO")).SetAsString(QStringLiteral("1"));
    ds.FieldByName(QStringLiteral("INICIOUTILCENTROCUSTO")).SetAsDate(QDate(2024, 3, 1));
    ds.Post();
    EXPECT_EQ(dialogos.perguntas().size(), 1u);
}

TEST_F(CfgEmpresaRuk, NoQuestionWithoutTheScreenOrWithoutCharges) {
    gravarLinha(1, true, true);
    {
        // This half has a screen but no charges of company 1, so the search for charges must look
        // at the company and not at the whole table.
        registrarEmpresa(QStringLiteral("PATRIMONIOENCCCUSTO"), 2);  // another company's charges
        TnRukDMCfgEmpresaRuk dm;
        TnFrmCadastro form;
        dm.SetForm(&form);
        dm.Abrir();
        dm.nClientDataSet().Edit();
        campo(dm, "UTILCENTROCUSTO").SetAsString(QStringLiteral("0"));
        dm.nClientDataSet().Post();
    }
    registrarEmpresa(QStringLiteral("PATRIMONIOENCLFISICO"), 1);
    // The other half: company 1 now has location charges, but nobody is there to be asked, so the
    // change is saved without a question.
    TnRukDMCfgEmpresaRuk dm;  // no screen
    dm.Abrir();
    dm.nClientDataSet().Edit();
    campo(dm, "UTILLOCALFISICO").SetAsString(QStringLiteral("0"));
    dm.nClientDataSet().Post();
    EXPECT_TRUE(dialogos.perguntas().empty());
    // Not asking must not mean not saving: the flag really did change in the table.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("UTILLOCALFISICO"), {}).toString(), QStringLiteral("0"));
}

struct CasoInicioExercicio {
    const char* nome;
    const char* resposta;  // null: import mode, nothing asked
    // The start date expected in the table, which may differ from the 15 March that was typed.
    QDate gravada;
};
void PrintTo(const CasoInicioExercicio& c, std::ostream* os) { *os << c.nome; }
class InicioExercicioTest : public CfgEmpresaRuk, public ::testing::WithParamInterface<CasoInicioExercicio> {};

TEST_P(InicioExercicioTest, FiscalYearStartingOnThe15th) {
    const CasoInicioExercicio& c = GetParam();
    TnRukDMCfgEmpresaRuk dm;
    // A case without an answer is the import case, so the same field decides both the mode and
    // whether a reply is queued.
    dm.SetImportacao(c.resposta == nullptr);
    if (c.resposta)
        dialogos.Responder(F(c.resposta));
    dm.Abrir();
    preencherNovo(dm.nClientDataSet());
    // Replaces the 1 January of preencherNovo. The year still ends on 31 December, so the rule on
    // the order of the dates is met and the day of the month is the only thing in question.
    campo(dm, "DATAINICIALEXERC").SetAsDate(QDate(2024, 3, 15));
    dm.nClientDataSet().Post();
    EXPECT_EQ(dialogos.perguntas().size(), c.resposta ? 1u : 0u);
    // Import mode asks nothing, so there is no first question to read in that case.
    if (c.resposta) {
        EXPECT_EQ(dialogos.perguntas().front().texto, F("Data Inicio Exercício Social deve ser dia 01. Deseja alterar?"));
    }
    const QVariant v = db().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("DATAINICIALEXERC"), {});
    // Both sides go through the same normalisation, so the type in which the database hands back a
    // date does not affect the comparison.
    EXPECT_EQ(Snapshot::normalizar(v), Snapshot::normalizar(c.gravada));
}

INSTANTIATE_TEST_SUITE_P(Casos, InicioExercicioTest,
                         ::testing::Values(CasoInicioExercicio{"sim_vai_para_o_dia_1", "Sim", QDate(2024, 3, 1)},
                                           CasoInicioExercicio{"nao_mantem_o_dia_15", "Não", QDate(2024, 3, 15)},
                                           CasoInicioExercicio{"importacao_nao_pergunta", nullptr, QDate(2024, 3, 15)}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- expressions and field events --------------------------------------------------------------
TEST_F(CfgEmpresaRuk, StartDatesAreEnabledRequiredAndClearedByTheirFlags) {
    // The expressions act as soon as a field changes, so this test never posts: it flips flags and
    // reads the state of the dates that depend on them.
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    preencherNovo(dm.nClientDataSet());
    for (auto [flag, data] : {std::pair{"UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO"}, std::pair{"UTILLOCALFISICO", "INICIOUTILLOCALFISICO"}}) {
        TnField& d = campo(dm, data);
        // A new row has both flags at "0", so the dates start closed and optional.
        EXPECT_TRUE(d.ReadOnly()) << data;
        EXPECT_FALSE(d.Required()) << data;
        campo(dm, flag).SetAsString(QStringLiteral("1"));
        EXPECT_FALSE(d.ReadOnly()) << data;
        EXPECT_TRUE(d.Required()) << data;
        // A value is typed so that turning the flag off has something to clear.
        d.SetAsDate(QDate(2024, 5, 1));
        campo(dm, flag).SetAsString(QStringLiteral("0"));
        EXPECT_TRUE(d.IsNull()) << data;
        EXPECT_TRUE(d.ReadOnly()) << data;
        EXPECT_FALSE(d.Required()) << data;
    }
    // The loop leaves the cost-centre flag at "0", which is why the apportionment is closed here
    // and opens on the next line.
    EXPECT_TRUE(campo(dm, "UTILIZARATEIOGERENCIAL").ReadOnly());
    campo(dm, "UTILCENTROCUSTO").SetAsString(QStringLiteral("1"));
    EXPECT_FALSE(campo(dm, "UTILIZARATEIOGERENCIAL").ReadOnly());
}

TEST_F(CfgEmpresaRuk, CompanyAndFiscalYearStartAreOpenAsTheirExpressionsSay) {
    // One item of the older model for company 1, enough to lock the start of its fiscal year.
    registrarEmpresa(QStringLiteral("PATRIMONIOOBJCTB"), 1);
    gravarLinha(1);
    TnRukDMCfgEmpresaRuk dm;
    dm.Abrir();
    dm.nClientDataSet().Edit();
    EXPECT_TRUE(campo(dm, "CODIGOEMPRESA").ReadOnly());  // no company management
    EXPECT_TRUE(campo(dm, "DATAINICIALEXERC").ReadOnly());  // items of the older model and a date
    // The lock is lifted by hand so that the date can be emptied. The check after it shows that
    // the expression does not close the field again once there is no date.
    campo(dm, "DATAINICIALEXERC").SetReadOnly(false);
    campo(dm, "DATAINICIALEXERC").Clear();
    EXPECT_FALSE(campo(dm, "DATAINICIALEXERC").ReadOnly());  // an empty date may always be typed
    // Drops the edit, so company 1 keeps its stored date for the second half.
    dm.nClientDataSet().Cancel();

    gravarLinha(2);
    comGestaoEmpresarial();
    // Makes company 2 the current row when the second module opens, although both rows are loaded.
    // Its date stays open while company 1 has an item, so the expression looks at the company of
    // the row.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("2"));
    TnRukDMCfgEmpresaRuk orq;
    orq.Abrir();
    orq.nClientDataSet().Edit();
    EXPECT_EQ(campo(orq, "CODIGOEMPRESA").AsInteger(), 2);
    EXPECT_FALSE(campo(orq, "DATAINICIALEXERC").ReadOnly());  // company 2 has no older items
}

TEST_F(CfgEmpresaRuk, EnteringTheDatesProposesTheCurrentYearAndTheFiscalYearStart) {
    TnRukDMCfgEmpresaRuk dm;
    // A fixed day, 10 July 2024, so the year proposed does not depend on when the test runs.
    dm.SetDataAtual([] { return QDate(2024, 7, 10); });
    TnFrmCadastro form;
    dm.SetForm(&form);
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    // Appended without preencherNovo, because a proposal is made just for an empty date.
    ds.Append();
    dm.CampoEntrar(QStringLiteral("DATAINICIALEXERC"));
    EXPECT_EQ(campo(dm, "DATAINICIALEXERC").AsDate(), QDate(2024, 1, 1));
    // The proposed field is also marked for selection on the screen, so typing can replace the
    // proposal.
    EXPECT_EQ(form.conteudoASelecionar(), QStringLiteral("DATAINICIALEXERC"));
    dm.CampoEntrar(QStringLiteral("DATAFINALEXERC"));
    EXPECT_EQ(campo(dm, "DATAFINALEXERC").AsDate(), QDate(2024, 12, 31));
    // Differs from the proposal of 1 January, so the check can tell a kept date from one proposed
    // again. It also serves as the fiscal-year start for the cost-centre date below.
    campo(dm, "DATAINICIALEXERC").SetAsDate(QDate(2024, 2, 1));
    dm.CampoEntrar(QStringLiteral("DATAINICIALEXERC"));  // filled: unchanged
    EXPECT_EQ(campo(dm, "DATAINICIALEXERC").AsDate(), QDate(2024, 2, 1));
    // Opens the date first; the proposal is then 1 February, the start typed for the fiscal year
    // and not the start of the current year.
    campo(dm, "UTILCENTROCUSTO").SetAsString(QStringLiteral("1"));
    dm.CampoEntrar(QStringLiteral("INICIOUTILCENTROCUSTO"));
    EXPECT_EQ(campo(dm, "INICIOUTILCENTROCUSTO").AsDate(), QDate(2024, 2, 1));
    campo(dm, "UTILLOCALFISICO").SetAsString(QStringLiteral("1"));
    // Import mode switches the proposals off, so the location date stays empty although its flag
    // is on and the screen is still there.
    dm.SetImportacao(true);  // no suggestions
    dm.CampoEntrar(QStringLiteral("INICIOUTILLOCALFISICO"));
    EXPECT_TRUE(campo(dm, "INICIOUTILLOCALFISICO").IsNull());
}

TEST_F(CfgEmpresaRuk, FieldsCarryTheirLabelsListsAndHints) {
    // Reads the definition without opening the dataset, so no row is needed. The texts are
    // compared whole, since they are what the person sees and a list such as "Sim=1;Não=0" also
    // fixes the stored values.
    TnRukDMCfgEmpresaRuk dm;
    const TnFormDefinicao& d = dm.Definicao();
    EXPECT_EQ(d.caption, F("Configurações do Controle Patrimonial"));
    EXPECT_FALSE(d.podeAlterarChave);
    EXPECT_EQ(d.find(QStringLiteral("USACONTROLEGRUPO"))->dicionario, QStringLiteral("DICSIMNAO"));
    EXPECT_EQ(d.find(QStringLiteral("UTILCENTROCUSTO"))->nomesValores, F("Sim=1;Não=0"));
    EXPECT_EQ(d.find(QStringLiteral("UTILLOCALFISICO"))->hint,
              F("Empresa utiliza local físico, informe \"Sim\" caso contrário informe \"Não\""));
    EXPECT_EQ(d.find(QStringLiteral("TIPOCONTABILIZACAODACON"))->nomesValores, F("Não Contabilizar=0;Conta Contábil=1;Item=2"));
    EXPECT_EQ(d.find(QStringLiteral("CONTROLEENCARGO"))->nomesValores, F("Considerar Data Aquisição=1;Considerar Valor Residual=2"));
    EXPECT_EQ(d.find(QStringLiteral("INICIOUTILLOCALFISICO"))->label, F("Data Inicial Local Fisíco"));
    // Kept out of the screen and out of imports alike.
    for (const char* oculto : {"DATAINICIALLCTOUSU", "DATAFINALLCTOUSU"}) {
        EXPECT_FALSE(d.find(QString::fromLatin1(oculto))->visivel);
        EXPECT_TRUE(d.find(QString::fromLatin1(oculto))->naoImportar);
    }
    ASSERT_EQ(d.menus.size(), 2);
    EXPECT_EQ(d.pacote, QStringLiteral("PbCfg"));
}

// ---- menu actions ----------------------------------------------------------------------------
struct CasoMenu {
    const char* nome;
    // The modules for which actions are requested, separate from the modules the session has.
    ModuleSet pedidos;
    bool gestaoEmpresarial;
    // Empty when the requested module has no action here. The order matters, as the list is
    // compared by position.
    std::vector<const char*> captions;  // in order
};
void PrintTo(const CasoMenu& c, std::ostream* os) { *os << c.nome; }
class MenuTest : public CfgEmpresaRuk, public ::testing::WithParamInterface<CasoMenu> {};

TEST_P(MenuTest, OneActionPerRequestedModule) {
    const CasoMenu& c = GetParam();
    if (c.gestaoEmpresarial)
        comGestaoEmpresarial();
    // Built after the modules are set, because the selection its actions carry depends on company
    // management.
    TnRukDMCfgEmpresaRuk dm;
    TnActionList lista;
    int chamadas = 0;
    // One callback serves the whole list, so the count at the end tells whether every action leads
    // to it.
    dm.GerarPrincAction(
        lista, [&chamadas](TnAction&) { ++chamadas; }, c.pedidos);
    // Stops the test on a difference, so the loop never asks for a caption that the case does not
    // have.
    ASSERT_EQ(lista.count(), int(c.captions.size()));
    for (int i = 0; i < lista.count(); ++i) {
        TnAction& a = lista.at(i);
        EXPECT_EQ(a.caption, F(c.captions.at(std::size_t(i))));
        EXPECT_EQ(a.name, QStringLiteral("actTnRukDMCfgEmpresaRuk"));
        EXPECT_EQ(a.category, F("10 Configurações"));
        EXPECT_EQ(a.imageIndex, 101);
        EXPECT_EQ(a.selecao, c.gestaoEmpresarial ? QString() : QStringLiteral("CodigoEmpresa"));
        // The two actions share name, category and image, so the caption tells them apart. The
        // module's own action has the shortcut and creates a menu; the one for company management
        // has neither.
        const bool proprio = a.caption == F("Configuração da Empresa");
        EXPECT_EQ(a.modulo, proprio ? Modulo::Patrimonio : Modulo::GestaoEmpresarial);
        EXPECT_EQ(a.index, proprio ? 1 : 20);
        EXPECT_EQ(a.shortcut(), proprio ? QStringLiteral("Ctrl+Shift+F12") : QString());
        EXPECT_EQ(a.criarMenu, proprio);
        // Run for each action; with an empty list the loop is skipped and both counts are 0.
        a.Execute();
    }
    EXPECT_EQ(chamadas, lista.count());
}

// When both modules are requested the asset module's own action comes first, although the case
// names company management first. Asking for an unrelated module gives no action at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, MenuTest,
    ::testing::Values(CasoMenu{"so_patrimonio", {Modulo::Patrimonio}, false, {"Configuração da Empresa"}},
                      CasoMenu{"so_gestao_empresarial", {Modulo::GestaoEmpresarial}, true, {"Patrimonial"}},
                      CasoMenu{"os_dois", {Modulo::GestaoEmpresarial, Modulo::Patrimonio}, true, {"Configuração da Empresa", "Patrimonial"}},
                      CasoMenu{"outro_modulo", {Modulo::Fiscal}, false, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
