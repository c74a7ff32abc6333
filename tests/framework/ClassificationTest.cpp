// The classification checker over a small chart per company, read once and followed by the register.
#include "core/Exceptions.h"
#include "dm/Classification.h"
#include "support/DbFixture.h"

#include <functional>

namespace {

// Runs the classification checker against a database table holding small charts for two companies,
// and compares the text of the exception each check throws with the expected one, an empty text
// standing for acceptance. The fixture sets up the checker `c` and inserts the rows; a table of
// cases then calls the insert, update and delete checks on that fixed chart. Further tests follow
// the copy of the chart that the checker keeps in memory: rows written to the table stay unknown
// to it until Refresh, or until AdicionarRegistro and SincroDeletar report them. The group mask
// functions at the end need no database.
Schema esquemaPlano() {
    Schema s;
    s.tabela(QStringLiteral("PLANOTESTE"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOCONTA"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("TIPOCONTA"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("CLASSIFCONTA"), TipoColuna::Varchar, 30)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOCONTA")});
    return s;
}

class Classificacao : public DbTest {
protected:
    const Schema& esquema() override {
        // Static because the caller gets a reference, which has to outlive this call; the schema
        // is built once and shared by the tests.
        static const Schema s = esquemaPlano();
        return s;
    }
    void SetUp() override {
        // The base set-up comes first, since the lines below already use db() for the checker's
        // connection and for the inserts.
        DbTest::SetUp();
        // The names are in mixed case while the schema spells them in capitals, so the checks work
        // only if case does not matter when the chart is read.
        c.CampoClassificacao = QStringLiteral("ClassifConta");
        c.CampoTipo = QStringLiteral("TipoConta");
        // These two fields form the row key in the order the tests pass it: {1, 2} is company 1,
        // account code 2, while the insert checks pass {1}, the company alone.
        c.ChaveEstrangeira = QStringLiteral("CodigoEmpresa");
        c.ChaveLocal = QStringLiteral("CodigoConta");
        c.Tabela = QStringLiteral("PlanoTeste");
        // The first level is one character even without a dot after it, so "0123" hangs below "0".
        c.PrimeiroNivel1 = true;
        c.PrimeiroNivelAnalitico = false;
        c.SetConnection(&db());
        c.SetAtivar(true);
        conta(1, 1, 1, "1");
        conta(1, 2, 1, "1.01");
        conta(1, 3, 2, "1.01.001");
        conta(1, 4, 2, "2.01");  // an analytic row where a title belongs
        // Gives "0123" the title it needs; "7123" has no such row and is refused.
        conta(1, 5, 1, "0");
        conta(2, 1, 1, "3");  // another company
    }
    void conta(int empresa, qint64 codigo, int tipo, const char* classif) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PLANOTESTE (CODIGOEMPRESA, CODIGOCONTA, TIPOCONTA, CLASSIFCONTA) VALUES (:e, :c, :t, :cl)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("c"), codigo},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("cl"), QString::fromUtf8(classif)}});
    }
    // Turns the outcome of a check into a text that can be compared. An exception that is not an
    // nException passes through and fails the test.
    static QString erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    TnClassification c;
};

// One call on the checker and the text it should give. The lambda receives the checker as a
// parameter because the cases are built before there is a fixture.
struct CheckCase {
    const char* nome;
    std::function<void(TnClassification&)> check;
    const char* mensagem;  // empty: accepted
};
// GoogleTest finds this overload by argument lookup and shows the case name instead of the bytes
// of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.nome; }

// Adds WithParamInterface rather than TestWithParam, because the fixture already brings the test
// base class and a second one would make it ambiguous.
class CheckTest : public Classificacao, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTest, GivesItsMessage) {
    // Each case runs on its own fixture object, so the chart held by `c` is not carried from one
    // case to the next.
    EXPECT_EQ(erro([this] { GetParam().check(c); }), QString::fromUtf8(GetParam().mensagem));
}

// The refusals depend on which ancestor is missing or wrong. "1.02.001" has no "1.02", so the
// previous level is missing; "2.01.001" does have "2.01", but that row is analytic, hence the
// other message. "3.01" is refused because title "3" belongs to company 2. The case names become
// part of the test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, CheckTest,
    ::testing::Values(
        CheckCase{"insere_folha_sob_titulo", [](TnClassification& c) { c.CheckInsert(QStringLiteral("1.01.002"), ctAnalitica, {1}); }, ""},
        CheckCase{"insere_titulo_de_grupo", [](TnClassification& c) { c.CheckInsert(QStringLiteral("4"), ctSintetica, {1}); }, ""},
        CheckCase{"existente", [](TnClassification& c) { c.CheckInsert(QStringLiteral("1.01.001"), ctAnalitica, {1}); }, "Conta existente!"},
        CheckCase{"titulo_repetido", [](TnClassification& c) { c.CheckInsert(QStringLiteral("1.01"), ctSintetica, {1}); }, "Conta existente!"},
        CheckCase{"analitica_com_classificacao_de_titulo", [](TnClassification& c) { c.CheckInsert(QStringLiteral("1.01"), ctAnalitica, {1}); },
                  "Classificação já existe para conta título!"},
        CheckCase{"falta_nivel_anterior", [](TnClassification& c) { c.CheckInsert(QStringLiteral("1.02.001"), ctAnalitica, {1}); },
                  "Falta conta título nivel anterior!"},
        CheckCase{"um_nivel_analitico", [](TnClassification& c) { c.CheckInsert(QStringLiteral("4"), ctAnalitica, {1}); },
                  "Contas c/ 1 nível devem ser Título!"},
        CheckCase{"pai_analitico", [](TnClassification& c) { c.CheckInsert(QStringLiteral("2.01.001"), ctAnalitica, {1}); },
                  "Falta conta título!"},
        CheckCase{"outra_empresa_nao_conta", [](TnClassification& c) { c.CheckInsert(QStringLiteral("3.01"), ctAnalitica, {1}); },
                  "Falta conta título nivel anterior!"},
        CheckCase{"primeiro_nivel_de_um_caractere", [](TnClassification& c) { c.CheckInsert(QStringLiteral("0123"), ctAnalitica, {1}); }, ""},
        CheckCase{"primeiro_nivel_sem_titulo", [](TnClassification& c) { c.CheckInsert(QStringLiteral("7123"), ctAnalitica, {1}); },
                  "Falta conta título nivel anterior!"},
        CheckCase{"altera_so_a_descricao",
                  [](TnClassification& c) {
                      // "1.01" is already held by code 2 itself, so the search for duplicates must
                      // leave out the row being changed.
                      c.CheckUpdate(QStringLiteral("1.01"), ctSintetica, {1, 2});
                  },
                  ""},
        CheckCase{"altera_para_existente",
                  [](TnClassification& c) {
                      // Code 4 holds "2.01" and asks for "1.01.001", which belongs to code 3.
                      c.CheckUpdate(QStringLiteral("1.01.001"), ctAnalitica, {1, 4});
                  },
                  "Conta existente!"},
        CheckCase{"move_titulo_com_subordinadas",
                  [](TnClassification& c) {
                      // Moving code 2 to "1.02" would leave "1.01.001" without its title.
                      c.CheckUpdate(QStringLiteral("1.02"), ctSintetica, {1, 2});
                  },
                  "Conta com subordinadas no plano!"},
        CheckCase{"titulo_com_subordinadas_vira_folha",
                  [](TnClassification& c) {
                      // The classification stays the same, but "1.01.001" would end up below an
                      // analytic account.
                      c.CheckUpdate(QStringLiteral("1.01"), ctAnalitica, {1, 2});
                  },
                  "Conta com subordinadas no plano!"},
        CheckCase{"folha_vira_titulo",
                  [](TnClassification& c) {
                      // Code 3 has nothing below it and its parent "1.01" is a title, so the type
                      // may change.
                      c.CheckUpdate(QStringLiteral("1.01.001"), ctSintetica, {1, 3});
                  },
                  ""},
        CheckCase{"altera_inexistente",
                  [](TnClassification& c) {
                      // "1.01" is also taken, by code 2, yet the missing row is what gets
                      // reported.
                      c.CheckUpdate(QStringLiteral("1.01"), ctSintetica, {1, 99});
                  },
                  "Conta não encontrada!"},
        CheckCase{"exclui_folha",
                  [](TnClassification& c) {
                      c.CheckDelete({1, 3});
                  },
                  ""},
        CheckCase{"exclui_com_subordinadas",
                  [](TnClassification& c) {
                      c.CheckDelete({1, 2});
                  },
                  "Conta com subordinadas no plano!"},
        CheckCase{"exclui_grupo_com_subordinadas",
                  [](TnClassification& c) {
                      c.CheckDelete({1, 1});
                  },
                  "Conta com subordinadas no plano!"},
        CheckCase{"exclui_inexistente",
                  [](TnClassification& c) {
                      // Code 2 exists in company 1 but not in company 2, so both parts of the key
                      // must count.
                      c.CheckDelete({2, 2});
                  },
                  "Conta não encontrada!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Classificacao, ChartIsReadOnceAndFollowsTheRegister) {
    // Accepted, and the chart is now in memory; the next insert into the table goes past it.
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.02"), ctSintetica, {1}); }), QString());
    // Written behind the checker's back: not seen until Refresh.
    conta(1, 6, 1, "1.02");
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.02"), ctSintetica, {1}); }), QString());
    c.Refresh();
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.02"), ctSintetica, {1}); }), QStringLiteral("Conta existente!"));

    // Told by the register: a stored row, a changed one, a deleted one.
    c.AdicionarRegistro(1, QStringLiteral("1.03"), 7, ctSintetica);
    // "1.03" was never written to the table; the report alone makes it a valid parent.
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.03.001"), ctAnalitica, {1}); }), QString());
    // The same code with another classification replaces the entry instead of adding one, so
    // "1.03" stops being a title.
    c.AdicionarRegistro(1, QStringLiteral("1.04"), 7, ctSintetica);  // code 7 moved
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.03.001"), ctAnalitica, {1}); }),
              QStringLiteral("Falta conta título nivel anterior!"));
    c.SincroDeletar({1, 7});
    EXPECT_EQ(erro([this] { c.CheckDelete({1, 7}); }), QStringLiteral("Conta não encontrada!"));
    c.AdicionarRegistro(1, QStringLiteral("1.01.002"), 8, ctAnalitica);
    c.SincroDeletar({1, 3});
    EXPECT_EQ(erro([this] { c.CheckDelete({1, 2}); }), QStringLiteral("Conta com subordinadas no plano!"));  // 1.01.002 is still below
    c.SincroDeletar({1, 8});
    // With codes 3 and 8 both reported as deleted, nothing is left below "1.01".
    EXPECT_EQ(erro([this] { c.CheckDelete({1, 2}); }), QString());
}

TEST_F(Classificacao, InactiveOrFirstLevelSettingsChangeTheAnswer) {
    c.SetAtivar(false);
    // "1.01" exists, so an active checker would refuse it; an inactive one accepts it.
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1.01"), ctSintetica, {1}); }), QString());
    c.SetAtivar(true);
    c.PrimeiroNivelAnalitico = true;
    // The same call is refused in the case table, where one-level accounts must be titles.
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("4"), ctAnalitica, {1}); }), QString());
    c.PrimeiroNivel1 = false;
    // Without the one-character first level, a text with no dot has no parent.
    EXPECT_EQ(c.Pai(QStringLiteral("0123")), QString());
    EXPECT_EQ(c.Niveis(QStringLiteral("1.01.001")), 3);
    c.SetConnection(nullptr);
    // "1.05" would be accepted below title "1", so a message here can come only from the lost
    // connection.
    EXPECT_FALSE(erro([this] { c.CheckInsert(QStringLiteral("1.05"), ctSintetica, {1}); }).isEmpty());  // no chart to read
}

TEST_F(Classificacao, MessagesCanBeReplacedAndPutBack) {
    c.msgs.contaExistente = QStringLiteral("Já existe.");
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1"), ctSintetica, {1}); }), QStringLiteral("Já existe."));
    // Puts the standard texts back into the checker's `msgs`, undoing the replacement above.
    ConfigurarMsgClassification(c);
    EXPECT_EQ(erro([this] { c.CheckInsert(QStringLiteral("1"), ctSintetica, {1}); }), QStringLiteral("Conta existente!"));
}

// ---- the nine group masks
struct GrupoCase {
    const char* texto;
    int grupo;
};
void PrintTo(const GrupoCase& c, std::ostream* os) { *os << '"' << c.texto << '"'; }
class GrupoTest : public ::testing::TestWithParam<GrupoCase> {};

// A leading digit is the group itself, 0 included; an empty text, a letter or a dot gives group 1.
// Callers can therefore receive 0, for which MascaraGrupo has no mask.
TEST_P(GrupoTest, FirstCharacterPicksTheGroup) { EXPECT_EQ(GrupoClassificacao(QString::fromUtf8(GetParam().texto)), GetParam().grupo); }

INSTANTIATE_TEST_SUITE_P(Casos, GrupoTest,
                         ::testing::Values(GrupoCase{"3.01", 3}, GrupoCase{"9", 9}, GrupoCase{"", 1}, GrupoCase{"A12", 1}, GrupoCase{".5", 1},
                                           GrupoCase{"0123", 0}));

TEST(MascarasGrupo, MaskOfAGroupNeedsTheFirstMask) {
    QVariantList m;
    // Mask n is "9." followed by n nines, so each group's mask can be told apart: group 3 must
    // give "9.999", which sits at index 2.
    for (int n = 1; n <= 9; ++n)
        m << QStringLiteral("9.%1").arg(QString(n, u'9'));
    EXPECT_EQ(MascaraGrupo(m, 3), QStringLiteral("9.999"));
    EXPECT_EQ(MascaraGrupo(m, 0), QString());
    EXPECT_EQ(MascaraGrupo(m, 10), QString());
    EXPECT_EQ(MascaraGrupo(QVariant(), 3), QString());
    // Group 3 still has its own mask, but an empty first entry switches off the whole list.
    m[0] = QVariant();
    EXPECT_EQ(MascaraGrupo(m, 3), QString());
    EXPECT_EQ(VerificarMascaraGrupo(QStringLiteral("9.99.999")), ProblemaMascara::Nenhum);
    EXPECT_EQ(VerificarMascaraGrupo(QStringLiteral("99.999")), ProblemaMascara::PrimeirosCaracteres);
    // Too short to hold the two leading characters "9.", so it fails that check; "9." passes it
    // and fails on format, having nothing after the dot.
    EXPECT_EQ(VerificarMascaraGrupo(QStringLiteral("9")), ProblemaMascara::PrimeirosCaracteres);
    EXPECT_EQ(VerificarMascaraGrupo(QStringLiteral("9.")), ProblemaMascara::Formato);
    // The ends of both ranges are tried with their outer neighbours: 48 and 57 pass while 47 and
    // 58 fail, 96 and 105 pass while 95 and 106 fail.
    for (int tecla : {48, 57, 96, 105, 110, 188, 190, 194})
        EXPECT_TRUE(TeclaClassificacao(tecla)) << tecla;
    for (int tecla : {8, 37, 47, 58, 95, 106, 189})
        EXPECT_FALSE(TeclaClassificacao(tecla)) << tecla;
}

}  // namespace
