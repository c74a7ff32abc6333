// The location chart and its masks, driven as their screens drive them.
#include "data/EnField.h"
#include "dm/Classification.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "structure/EstruturaFixture.h"
#include "structure/nRukDCLocalFisico.h"
#include "structure/nRukDMCfgLocalFisico.h"
#include "structure/nRukDMLocalFisico.h"
#include "structure/nRukFCLocalFisico.h"
#include "support/Snapshot.h"

#include <functional>

namespace {

// Exercises the location register, its key handling, its hierarchy checker, the paired query and
// the mask register against a real database. The fixture makes company 1 use locations and gives
// it nine masks. A classification is first shaped by the mask of its first digit, then checked
// against the company's chart, and only then written, so the tests follow that same order. Rows
// seeded with local go straight to the table and must be there before the register reads the
// chart.
class LocalFisico : public EstruturaTest {
protected:
    void SetUp() override {
        EstruturaTest::SetUp();
        usarLocalFisico(1);
        // The masks differ on purpose. Group 2 has three digits in its second level, groups 1 and
        // 3 have three levels, and group 8 has three levels so that a row can be tried below 8.01.
        mascarasLocal(
            1, {QStringLiteral("9.99.999"), QStringLiteral("9.999"), QStringLiteral("9.99.999"), QStringLiteral("9.99"), QStringLiteral("9.99"),
                QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99.99"), QStringLiteral("9.99")});
    }
    void TearDown() override {
        // The query made by CriarDM outlives the test body, so it is removed here before the base
        // fixture ends.
        DestruirDMDefinitivo(QStringLiteral("TnRukDCLocalFisico"));
        EstruturaTest::TearDown();
    }
    // A new row as the screen fills it: company first, then the typed classification.
    static void novo(TnRukDMLocalFisico& dm, int tipo, const QString& classif, int empresa = 1) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(empresa);
        ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(tipo);
        ds.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).SetAsString(classif);
        ds.FieldByName(QStringLiteral("DESCRLOCALFISICO")).SetAsString(QStringLiteral("Local ") + classif);
    }
    // Returns the text of the refusal, or an empty string when the row was stored. After a refusal
    // the row is still pending in the dataset.
    static QString mensagemDoPost(TnClientDataSet& ds) {
        try {
            ds.Post();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
};

// ---- shaping: the first digit picks the mask, set-text shapes the text
struct FormatoCase {
    const char* nome;
    const char* digitado;
    const char* guardado;
};
void PrintTo(const FormatoCase& c, std::ostream* os) { *os << c.nome; }

class FormatoTest : public LocalFisico, public ::testing::WithParamInterface<FormatoCase> {};

// No Post is involved: the text is already shaped when read back from the field. The company is
// set first, as the masks are found through it.
TEST_P(FormatoTest, SetTextShapesByTheMaskOfTheFirstDigit) {
    TnRukDMLocalFisico dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).SetAsString(QString::fromUtf8(GetParam().digitado));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).AsString(), QString::fromUtf8(GetParam().guardado));
}

// By mask 9.99.999, 301002 is cut into 3, 01 and 002, and 3.1.2 is padded to the same result. A
// leading letter is dropped and mask 1 is used, so A12 becomes 1.2. There is no group 0, so 0123
// has no mask and stays as typed.
INSTANTIATE_TEST_SUITE_P(Casos, FormatoTest,
                         ::testing::Values(FormatoCase{"grupo3_sem_pontos", "301002", "3.01.002"},
                                           FormatoCase{"grupo3_com_pontos", "3.1.2", "3.01.002"},
                                           FormatoCase{"grupo2_tres_digitos", "2.5", "2.005"},
                                           FormatoCase{"grupo1_mascara_propria", "1.2.3", "1.02.003"}, FormatoCase{"so_o_titulo", "4", "4"},
                                           FormatoCase{"letra_usa_o_grupo1", "A12", "1.2"},
                                           FormatoCase{"digito_zero_fica_como_digitado", "0123", "0123"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Missing masks do not stop the typing, they stop the save: 301 stays as it is instead of becoming
// 3.01, and Post then refuses the row on its classification. A missing configuration row and an
// empty first mask must behave alike.
TEST_F(LocalFisico, WithoutMasksNothingIsShapedAndSavingIsRefused) {
    for (const bool semLinha : {true, false}) {
        SCOPED_TRACE(semLinha ? "sem linha de configuração" : "MASCGRUPO1 vazia");
        if (semLinha)
            db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGLOCALFISICO"));
        else
            mascarasLocal(1, {QString(), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"),
                              QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99")});
        TnRukDMLocalFisico dm;
        dm.Abrir();
        novo(dm, 1, QStringLiteral("301"));
        EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).AsString(), QStringLiteral("301"));
        try {
            dm.nClientDataSet().Post();
            FAIL() << "gravou";
        } catch (const EnField& e) {
            EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("CLASSIFLOCALFISICO"));
            EXPECT_EQ(e.message(), nRukSFaltaConfigLocalFisico);
        }
        EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 0);
    }
}

// The masks exist and 3 would be a valid title, so the company's setting is the one reason left
// for the refusal. The error is placed on the code field, not on the classification.
TEST_F(LocalFisico, CompanyThatDoesNotUseLocationsCannotSaveOne) {
    usarLocalFisico(1, false);
    TnRukDMLocalFisico dm;
    dm.Abrir();
    novo(dm, 1, QStringLiteral("3"));
    try {
        dm.nClientDataSet().Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("CODIGOLOCALFISICO"));
        EXPECT_EQ(e.message(), nRukSEmpresaNaoUsaLocalFisico);
    }
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 0);
}

// ---- typing in the classification edit
TEST_F(LocalFisico, KeyUpReshapesTheEditAfterEachDigitAndRunsThePreviousHandlerFirst) {
    TnRukDMLocalFisico dm;
    dm.Abrir();
    TnFrmCadastro form;
    QStringList anteriores;
    // Installed before DepoisConfigurar, so that the register finds a handler to keep and call. It
    // records the text it receives, which later shows how often it ran.
    form.SetOnKeyUp(QStringLiteral("CLASSIFLOCALFISICO"), [&](TnTeclaSolta& t) { anteriores << t.texto; });
    dm.SetForm(&form);
    dm.DepoisConfigurar(&form);
    dm.nClientDataSet().Append();
    dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);

    QString edit;
    QStringList vistos;
    for (const QChar c : QStringLiteral("301002")) {
        // Builds what the edit holds once the key is released: the text left by the previous key
        // plus the new digit. The key code of a digit is 48 plus its value.
        TnTeclaSolta t{48 + c.digitValue(), edit + c};
        form.TeclaSolta(QStringLiteral("CLASSIFLOCALFISICO"), t);
        EXPECT_TRUE(t.cursorNoFim);
        edit = t.texto;
        vistos << edit;
    }
    // A separator appears as soon as a level is full, after 3 and after 3.01, but not after the
    // last level, which has nothing to follow it.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("3."), QStringLiteral("3.0"), QStringLiteral("3.01."), QStringLiteral("3.01.0"),
                                   QStringLiteral("3.01.00"), QStringLiteral("3.01.002")}));
    // Once for each of the six digits.
    EXPECT_EQ(anteriores.size(), 6);

    // Keys outside the list leave the text as it is; the separators close a level.
    TnTeclaSolta seta{37, QStringLiteral("3.1")};
    form.TeclaSolta(QStringLiteral("CLASSIFLOCALFISICO"), seta);
    EXPECT_EQ(seta.texto, QStringLiteral("3.1"));
    // When the text is not reshaped the cursor must stay where the user moved it, whereas each
    // digit above sends it to the end.
    EXPECT_FALSE(seta.cursorNoFim);
    // Each of these four keys closes the level being typed: in 3.1. the second level is padded to
    // two digits, giving 3.01. with the separator kept because a third level follows.
    for (const int separador : {110, 188, 190, 194}) {
        TnTeclaSolta t{separador, QStringLiteral("3.1.")};
        form.TeclaSolta(QStringLiteral("CLASSIFLOCALFISICO"), t);
        EXPECT_EQ(t.texto, QStringLiteral("3.01.")) << separador;
    }

    // Takes the register's handler off the form, so a later key cannot reach a register that no
    // longer serves it.
    dm.DoFormDestroy();
    TnTeclaSolta depois{51, QStringLiteral("3")};
    form.TeclaSolta(QStringLiteral("CLASSIFLOCALFISICO"), depois);
    EXPECT_EQ(depois.texto, QStringLiteral("3"));  // the previous handler is back
    // Six digits, one arrow, four separators and the last key: the previous handler saw all
    // twelve.
    EXPECT_EQ(anteriores.size(), 12);
}

// ---- the hierarchy, through the register
struct HierarquiaCase {
    const char* nome;
    // Carries out the whole operation, including its Post or Delete, and is expected to throw. It
    // takes the register as a parameter because each test opens its own.
    std::function<void(TnRukDMLocalFisico&)> acao;
    const char* mensagem;
};
void PrintTo(const HierarquiaCase& c, std::ostream* os) { *os << c.nome; }

class HierarquiaTest : public LocalFisico, public ::testing::WithParamInterface<HierarquiaCase> {};

TEST_P(HierarquiaTest, CheckerRefusesAndNothingIsWritten) {
    // Title 3 with title 3.01 and the analytic 3.01.001 below it, and two analytic rows, 2.001 and
    // 8.01, whose titles are absent. Written directly, since the register would refuse those last
    // two.
    local(1, 1, 1, QStringLiteral("3"));
    local(1, 2, 1, QStringLiteral("3.01"));
    local(1, 3, 2, QStringLiteral("3.01.001"));
    local(1, 4, 2, QStringLiteral("2.001"));
    local(1, 5, 2, QStringLiteral("8.01"));  // an analytic row where a title belongs
    TnRukDMLocalFisico dm;
    dm.Abrir();
    // Taken after the seeding and before the action, so any row added, changed or removed by a
    // refused operation shows as a difference.
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("LOCALFISICO")});
    try {
        GetParam().acao(dm);
        FAIL() << "aceitou";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().mensagem));
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("LOCALFISICO")})));
}

// Finds the row by company and code, applies the change and posts. The exception from Post is left
// to reach the test that called the case.
void editar(TnRukDMLocalFisico& dm, qint64 codigo, const std::function<void(TnClientDataSet&)>& muda) {
    TnClientDataSet& ds = dm.nClientDataSet();
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, codigo}));
    ds.Edit();
    muda(ds);
    ds.Post();
}

// The company comes before the classification so that the text is shaped by its masks. Post is
// part of the helper, and a refusal leaves through it.
void inserir(TnRukDMLocalFisico& dm, int tipo, const char* classif) {
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(tipo);
    ds.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).SetAsString(QString::fromUtf8(classif));
    ds.FieldByName(QStringLiteral("DESCRLOCALFISICO")).SetAsString(QStringLiteral("Novo"));
    ds.Post();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, HierarquiaTest,
    ::testing::Values(HierarquiaCase{"classificacao_existente", [](TnRukDMLocalFisico& dm) { inserir(dm, 2, "3.01.001"); }, "Conta existente!"},
                      HierarquiaCase{"analitica_com_classificacao_de_titulo", [](TnRukDMLocalFisico& dm) { inserir(dm, 2, "3.01"); },
                                     "Classificação já existe para conta título!"},
                      HierarquiaCase{"sem_titulo_no_nivel_anterior", [](TnRukDMLocalFisico& dm) { inserir(dm, 2, "3.02.001"); },
                                     "Falta conta título nivel anterior!"},
                      HierarquiaCase{"um_nivel_analitico", [](TnRukDMLocalFisico& dm) { inserir(dm, 2, "5"); },
                                     "Contas c/ 1 nível devem ser Título!"},
                      HierarquiaCase{"pai_analitico", [](TnRukDMLocalFisico& dm) { inserir(dm, 2, "8.01.01"); }, "Falta conta título!"},
                      HierarquiaCase{"excluir_titulo_com_subordinadas",
                                     [](TnRukDMLocalFisico& dm) {
                                         ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 2}));
                                         dm.nClientDataSet().Delete();
                                     },
                                     "Conta com subordinadas no plano!"},
                      HierarquiaCase{"titulo_com_subordinadas_vira_analitico",
                                     [](TnRukDMLocalFisico& dm) {
                                         // Code 2 is the title 3.01. Making it analytic would
                                         // leave 3.01.001 below a row that cannot have
                                         // subordinates.
                                         editar(dm, 2,
                                                [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(2); });
                                     },
                                     "Conta com subordinadas no plano!"},
                      HierarquiaCase{"alterar_para_classificacao_de_outro",
                                     [](TnRukDMLocalFisico& dm) {
                                         editar(dm, 4, [](TnClientDataSet& ds) {
                                             ds.FieldByName(QStringLiteral("CLASSIFLOCALFISICO")).SetAsString(QStringLiteral("3.01.001"));
                                         });
                                     },
                                     "Conta existente!"},
                      HierarquiaCase{"linha_que_outro_usuario_excluiu",
                                     [](TnRukDMLocalFisico& dm) {
                                         ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 4}));
                                         dm.nClassification().CheckUpdate(QStringLiteral("2.001"), ctAnalitica, {1, 4});  // the chart is read
                                         // Removes the row from the checker while the table keeps
                                         // it, as if another user had deleted it. The chart has to
                                         // be read first, since a read after this line would bring
                                         // the row back.
                                         dm.nClassification().SincroDeletar({1, 4});
                                         dm.nClientDataSet().Delete();
                                     },
                                     "Conta não encontrada!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(LocalFisico, ChartGrowsFromTitlesAndTheCheckerFollowsStoresAndDeletes) {
    TnRukDMLocalFisico dm;
    dm.Abrir();
    // Titles go in before the rows below them, because each Post needs its parent already in the
    // checker. The digits typed without separators become 3, 3.01 and 3.01.001.
    novo(dm, 1, QStringLiteral("3"));
    dm.nClientDataSet().Post();
    novo(dm, 1, QStringLiteral("301"));
    dm.nClientDataSet().Post();
    novo(dm, 2, QStringLiteral("301001"));
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 3);
    EXPECT_EQ(classifLocal(1, 3), QStringLiteral("3.01.001"));
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsLargeInt(), 3);  // next code of the company

    // The leaf goes, then its title can go.
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 3}));
    dm.nClientDataSet().Delete();
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 2}));
    dm.nClientDataSet().Delete();
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 1);
    // The cache knows the title is gone: a row below it is refused without a re-read.
    novo(dm, 2, QStringLiteral("301001"));
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Falta conta título nivel anterior!"));
}

TEST_F(LocalFisico, UsedAnalyticLocationCannotBecomeSynthetic) {
    local(1, 1, 1, QStringLiteral("3"));
    local(1, 2, 1, QStringLiteral("3.01"));
    local(1, 3, 2, QStringLiteral("3.01.001"));
    local(1, 4, 2, QStringLiteral("3.01.002"));
    // One asset object placed at location 3 makes that location used; location 4 has the same type
    // and the same parent but no such row.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJLFISICO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, CODIGOLOCALFISICO) VALUES (1, 77, 3)"));
    TnRukDMLocalFisico dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 3}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(1);
    try {
        ds.Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("TIPOLOCALFISICO"));
        EXPECT_EQ(e.message(), QStringLiteral("Já existem itens que utilizam este local físico, portanto não é possível mudar seu tipo!"));
    }
    // The refused edit is still pending, and has to be dropped before moving to the row of
    // location 4.
    ds.Cancel();
    // An unused one may change, and the opposite change is not guarded here.
    ASSERT_TRUE(ds.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 4}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(1);
    ds.Post();
    ds.Edit();
    ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).SetAsInteger(2);
    ds.Post();
    // Both changes were stored in turn, from analytic to title and back, so the table ends with
    // the type it began with.
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO = 4")).toInt(),
        2);
}

TEST_F(LocalFisico, CodeOutOfRangeIsRefused) {
    local(1, 1, 1, QStringLiteral("3"));
    TnRukDMLocalFisico dm;
    dm.Abrir();
    novo(dm, 1, QStringLiteral("4"));
    // Replaces the code by one far beyond the accepted range. Ten billion does not fit in 32 bits,
    // so the 64-bit setter is needed for the value to reach the check whole.
    dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOLOCALFISICO")).SetAsLargeInt(10000000000LL);
    EXPECT_EQ(mensagemDoPost(dm.nClientDataSet()), QStringLiteral("Código do local físico inválido!"));
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 1);
}

// The code of a new row is read before the write; another session that stores that code in the
// meantime makes the save take the next one instead of failing.
void antesDaEscrita(TnRukDMLocalFisico& dm, std::function<void()> acao) {
    // Copied by value, so the register's own handler lives on inside the new one. It is called
    // without a test, so the register must already have a handler here.
    auto original = dm.eventos.BeforePost;
    dm.eventos.BeforePost = [original, acao](TnClientDataSet& ds) {
        // The register's handler runs first because it reads the new code; the action then plays
        // the other session between that reading and the write.
        original(ds);
        acao();
    };
}

TEST_F(LocalFisico, TwoConcurrentInsertsBothGetCodes) {
    // The stored title has code 1, so the register reads 2 for its new row. The other session
    // takes 2 and 3 in the meantime, and the save must end with 4.
    local(1, 1, 1, QStringLiteral("3"));
    const auto outra = outraConexao();
    TnRukDMLocalFisico dm;
    int concorrentes = 0;
    antesDaEscrita(dm, [&] {
        // The other session stores the code this one has just read, and then the following one too.
        const qint64 codigo = dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsLargeInt();
        for (qint64 c : {codigo, codigo + 1}) {
            // The classifications are built from the codes, 3.02 and 3.03, so they collide with
            // this session's row in the code but not in its classification, 3.01.
            outra->ExecutarSQLDireto(QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, "
                                                    "CLASSIFLOCALFISICO, DESCRLOCALFISICO) VALUES (1, :c, 2, :cl, 'Outra sessão')"),
                                     {{QStringLiteral("c"), c}, {QStringLiteral("cl"), QStringLiteral("3.0%1").arg(c)}});
            ++concorrentes;
        }
    });
    dm.Abrir();
    novo(dm, 2, QStringLiteral("3.1"));
    dm.nClientDataSet().Post();
    // Two inserts mean the handler ran once: the save looks for another code without going through
    // BeforePost again.
    EXPECT_EQ(concorrentes, 2);
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsLargeInt(), 4);
    EXPECT_EQ(classifLocal(1, 4), QStringLiteral("3.01"));
    // The seeded title, two rows from the other session and the one saved here.
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 4);
}

TEST_F(LocalFisico, RepeatedClassificationFromAnotherSessionIsNotRetried) {
    local(1, 1, 1, QStringLiteral("3"));
    const auto outra = outraConexao();
    TnRukDMLocalFisico dm;
    // The other session takes code 50, far from the 2 read here, but uses the classification 3.01.
    // A new code would not cure that clash, so the database error must come out instead of another
    // attempt.
    antesDaEscrita(dm, [&] {
        outra->ExecutarSQLDireto(
            QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, "
                           "CLASSIFLOCALFISICO, DESCRLOCALFISICO) VALUES (1, 50, 2, '3.01', 'Outra sessão')"));
    });
    dm.Abrir();
    novo(dm, 2, QStringLiteral("3.1"));
    EXPECT_THROW(dm.nClientDataSet().Post(), EDatabaseError);
    // The row stays in insert, so the user can change the classification and save again.
    EXPECT_EQ(dm.nClientDataSet().State(), TnDataSetState::dsInsert);
    EXPECT_EQ(contar(QStringLiteral("LOCALFISICO")), 2);
}

// ---- the paired query and its lookup form
TEST_F(LocalFisico, QueryShowsTheChartAndFollowsTheRegister) {
    local(1, 1, 1, QStringLiteral("3"), QStringLiteral("Fábrica"));
    // The query is opened before the register is created, and the test does not reopen it. What it
    // shows later has to come from the register's Post and Delete.
    auto* consulta = qobject_cast<TnRukDCLocalFisico*>(CriarDM(QStringLiteral("nRukDCLocalFisico")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    TnClientDataSet& q = consulta->nClientDataSet();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRLOCALFISICO")).AsString(), QStringLiteral("3     Fábrica"));

    TnRukDMLocalFisico dm;
    dm.Abrir();
    novo(dm, 2, QStringLiteral("3.1"));
    dm.nClientDataSet().FieldByName(QStringLiteral("DESCRLOCALFISICO")).SetAsString(QStringLiteral("Almoxarifado"));
    dm.nClientDataSet().Post();
    // Finds the row by code 2, the next after the seeded title, and leaves the query on it for the
    // form checks that follow.
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 2}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRLOCALFISICO")).AsString(), QStringLiteral("3.01  .  Almoxarifado"));

    // CriarForm returns a form that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<TnRukFCLocalFisico> form(consulta->CriarForm(nullptr));
    EXPECT_EQ(form->tipo, TipoForm::ConGridPlanos);
    // Depends on the query's current row: the analytic 3.01 may be chosen, at level 2, and the
    // title 3 may not.
    EXPECT_TRUE(form->PodeSelecionar(q));
    EXPECT_EQ(form->Nivel(q), 2);
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 1}));
    EXPECT_FALSE(form->PodeSelecionar(q));

    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOLOCALFISICO"), {1, 2}));
    dm.nClientDataSet().Delete();
    // The register deleted location 2, and the open query must drop it too, which leaves just the
    // title.
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST(LocalFisicoMenus, ActionsOfTheChartAndItsMasks) {
    struct Esperado {
        const char* classe;
        const char* categoria;
        const char* caption;
        int indice;
        int imagem;
        bool menu;
        // One action is expected for each module here, in this order. The chart's query lists 12
        // and 4 and so yields two actions; the other classes yield one.
        QList<int> modulos;
        const char* selecao;
    };
    const Esperado esperados[] = {
        {"TnRukDMLocalFisico", "01 Cadastros\\05 Local Físico", "Local Físico", 1, 122, true, {12}, "CodigoEmpresa"},
        {"TnRukDMCfgLocalFisico", "01 Cadastros\\05 Local Físico", "Configuração de Locais Físicos", 2, 0, true, {12}, "CodigoEmpresa"},
        {"TnRukDCCfgLocalFisico", "01 Cadastros\\00 Consultas", "Configuração de Locais Físicos", 1, 0, false, {12}, ""},
        {"TnRukDCLocalFisico", "01 Cadastros\\00 Consultas", "Local Físico", 0, -1, false, {12, 4}, "CodigoEmpresa"},
        {"TnRukDPAlterarClassifPlanoLocalFisico",
         "15 Utilitários\\101 Local Físico",
         "Alterar Estrutura do Plano de Contas do Local Físico",
         1,
         0,
         true,
         {12},
         "CodigoEmpresa"},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.classe);
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(e.classe)));
        ASSERT_TRUE(dm);
        TnActionList acoes;
        dm->GerarPrincAction(acoes, {}, {0, 4, 12});
        // An assertion, not an expectation: the loop reads acoes and modulos with the same index,
        // and lists of different length would run past the end of the shorter one.
        ASSERT_EQ(acoes.count(), e.modulos.size());
        for (int i = 0; i < acoes.count(); ++i) {
            const TnAction& a = acoes.at(i);
            EXPECT_EQ(a.name, QStringLiteral("act") + QString::fromLatin1(e.classe));
            EXPECT_EQ(a.modulo, e.modulos.at(i));
            EXPECT_EQ(a.category, QString::fromUtf8(e.categoria));
            EXPECT_EQ(a.caption, QString::fromUtf8(e.caption));
            EXPECT_EQ(a.index, e.indice);
            EXPECT_EQ(a.imageIndex, e.imagem);
            EXPECT_EQ(a.criarMenu, e.menu);
            EXPECT_EQ(a.selecao, QString::fromLatin1(e.selecao));
            EXPECT_TRUE(a.controlaDireito);
        }
        // With none of the expected modules in the request, the class must offer no action at all.
        TnActionList outro;
        dm->GerarPrincAction(outro, {}, {0});
        EXPECT_EQ(outro.count(), 0);
    }
}

// ---- the mask register
class CfgLocalFisico : public EstruturaTest {
protected:
    // Stores no masks, unlike the chart's fixture, so each test decides whether the company
    // already has a configuration row.
    void SetUp() override {
        EstruturaTest::SetUp();
        usarLocalFisico(1);
    }
    // Starts a row and leaves the first mask's field, which fills the other eight. The row is not
    // posted, so a test can spoil one mask before saving.
    static void nova(TnRukDMCfgLocalFisico& dm, const QString& mascara) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("MASCGRUPO1")).SetAsString(mascara);
        dm.CampoSair(QStringLiteral("MASCGRUPO1"));
    }
};

TEST_F(CfgLocalFisico, LeavingTheFirstMaskOnANewRowFillsAllNine) {
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    nova(dm, QStringLiteral("9.999"));
    dm.nClientDataSet().Post();
    // All nine columns are read in one call, without a condition, because the table holds just the
    // row posted here. The size is checked first, so an empty list cannot pass through the loop
    // unnoticed.
    const QVariantList m = db().PegarValorCampo(QStringLiteral("CFGLOCALFISICO"), ColunasMascGrupo(), {}).toList();
    ASSERT_EQ(m.size(), 9);
    for (const QVariant& v : m)
        EXPECT_EQ(v.toString(), QStringLiteral("9.999"));
}

// On a stored row the others follow as soon as the first mask is set, without leaving the field:
// mask 5 turns from 9.99 into 9.99.99. A mask typed by itself keeps its own text, so mask 2
// remains 9.999 when mask 3 changes and after the Post.
TEST_F(CfgLocalFisico, OtherMasksFollowTheFirstUntilTypedThemselves) {
    mascarasLocal(1, {QStringLiteral("9.99")});
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Edit();
    ds.FieldByName(QStringLiteral("MASCGRUPO1")).SetAsString(QStringLiteral("9.99.99"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO5")).AsString(), QStringLiteral("9.99.99"));
    ds.FieldByName(QStringLiteral("MASCGRUPO2")).SetAsString(QStringLiteral("9.999"));
    ds.FieldByName(QStringLiteral("MASCGRUPO3")).SetAsString(QStringLiteral("9.9"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO2")).AsString(), QStringLiteral("9.999"));
    ds.Post();
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("CFGLOCALFISICO"), QStringLiteral("MASCGRUPO2"), {}).toString(), QStringLiteral("9.999"));
}

struct MascaraCase {
    const char* nome;
    // Gives both the name of the column, MASCGRUPO1 to MASCGRUPO9, and the number inside the
    // expected message.
    int grupo;
    const char* mascara;
    bool primeirosCaracteres;  // else the format
};
void PrintTo(const MascaraCase& c, std::ostream* os) { *os << c.nome; }

class MascaraInvalidaTest : public CfgLocalFisico, public ::testing::WithParamInterface<MascaraCase> {};

TEST_P(MascaraInvalidaTest, RefusedOnItsFieldWithItsGroup) {
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    // Fills all nine masks with a valid value, so the one replaced next is the sole reason for the
    // refusal.
    nova(dm, QStringLiteral("9.99"));
    TnClientDataSet& ds = dm.nClientDataSet();
    const QString campo = QStringLiteral("MASCGRUPO%1").arg(GetParam().grupo);
    // SetAsString can itself raise EnField, as the letter test below shows. The value goes in as a
    // variant so that the refusal comes from Post, inside the try block.
    ds.FieldByName(campo).SetAsVariant(QString::fromUtf8(GetParam().mascara));
    try {
        ds.Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), campo);
        const QString esperado = GetParam().primeirosCaracteres ? nRukSValidarPrimDigClassificacao : nRukSFormatoMascGrupoInvalido;
        EXPECT_EQ(e.message(), esperado.arg(GetParam().grupo));
    }
    EXPECT_EQ(contar(QStringLiteral("CFGLOCALFISICO")), 0);
}

// In 99.999 the first level has two digits, and 9 has no second level, so both fail the rule on
// the first characters. The other three begin well and fail on the format: an empty level, a final
// separator and a character that is neither digit nor separator.
INSTANTIATE_TEST_SUITE_P(Casos, MascaraInvalidaTest,
                         ::testing::Values(MascaraCase{"sem_digito_do_grupo", 1, "99.999", true}, MascaraCase{"so_o_digito", 4, "9", true},
                                           MascaraCase{"nivel_vazio", 7, "9..99", false}, MascaraCase{"termina_em_ponto", 2, "9.99.", false},
                                           MascaraCase{"outro_caractere", 9, "9.9-9", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CfgLocalFisico, ALetterCannotBeTypedIntoAMask) {
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    dm.nClientDataSet().Append();
    // The exception comes from setting the text, so a letter does not wait for the Post to be
    // refused.
    EXPECT_THROW(dm.nClientDataSet().FieldByName(QStringLiteral("MASCGRUPO3")).SetAsString(QStringLiteral("9.9A")), EnField);
}

TEST_F(CfgLocalFisico, CompanyThatDoesNotUseLocationsCannotSaveMasksWhileTheModuleIsInUse) {
    usarLocalFisico(1, false);
    {
        TnRukDMCfgLocalFisico dm;
        dm.Abrir();
        nova(dm, QStringLiteral("9.99"));
        try {
            dm.nClientDataSet().Post();
            FAIL() << "gravou";
        } catch (const EnField& e) {
            EXPECT_EQ(e.fieldName().toUpper(), QStringLiteral("MASCGRUPO1"));
            EXPECT_EQ(e.message(), nRukSEmpresaNaoUsaLocalFisico);
        }
    }
    // The list no longer contains the module that the company's setting belongs to. The same mask
    // that was refused above is now stored, although the company still does not use locations. The
    // first register is already gone by then, so the second one starts under the new list.
    Sessao::atual().nDMPersonalizacao().modulos = {Modulo::GestaoEmpresarial, Modulo::Fiscal};
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    nova(dm, QStringLiteral("9.99"));
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("CFGLOCALFISICO")), 1);
}

TEST_F(CfgLocalFisico, AGroupsMaskLocksOnceItsTitleExists) {
    mascarasLocal(1, {QStringLiteral("9.99")});
    // Titles 4 and 5 lock their masks. In group 6 there is only 6.01 and no title 6, so its mask
    // stays open.
    local(1, 1, 1, QStringLiteral("4"));
    local(1, 2, 1, QStringLiteral("5"));
    local(1, 3, 2, QStringLiteral("6.01"));  // a row below a group does not lock it alone
    TnRukDMCfgLocalFisico dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    // Goes through all nine, so that a lock on a wrong group fails as well as a missing one.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO%1").arg(n)).ReadOnly(), n == 4 || n == 5) << n;
    ds.Edit();
    ds.FieldByName(QStringLiteral("MASCGRUPO1")).SetAsString(QStringLiteral("9.999"));  // the followers, not the locked ones
    // Mask 4 held the same 9.99 as the first and would have followed it, but being locked it keeps
    // its value, while mask 6 moves on to 9.999.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("MASCGRUPO4")).ReadOnly());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO4")).AsString(), QStringLiteral("9.99"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MASCGRUPO6")).AsString(), QStringLiteral("9.999"));
    ds.Cancel();
    // A new row, or one without company, has every mask open.
    ds.Append();
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(ds.FieldByName(QStringLiteral("MASCGRUPO%1").arg(n)).ReadOnly()) << n;
}

TEST_F(CfgLocalFisico, FormHasItsButtonsOffAndTheMasksCaptionedByGroup) {
    TnRukDMCfgLocalFisico dm;
    TnFrmCadastro form;
    // The form is set up without opening the register: buttons and captions depend on no row.
    dm.DepoisConfigurar(&form);
    EXPECT_FALSE(form.actionFormHabilitada(0));
    EXPECT_FALSE(form.actionFormHabilitada(1));
    EXPECT_TRUE(form.actionFormHabilitada(2));
    // Stops the test when the label is missing, because the lines below read through the pointer.
    ASSERT_NE(form.label(QStringLiteral("lblMascara")), nullptr);
    EXPECT_TRUE(form.label(QStringLiteral("lblMascara"))->negrito);
    EXPECT_EQ(form.label(QStringLiteral("lblMascara"))->texto, QStringLiteral("Máscara:"));
    // The edits' labels are found by the name of their field, and the group number is taken from
    // it.
    EXPECT_EQ(form.label(QStringLiteral("MASCGRUPO7"))->texto, QStringLiteral("Grupo 7"));
}

}  // namespace
