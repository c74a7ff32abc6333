// A sample register walks the framework's flow: new row, field events, expressions, checks,
// ValidarDado, the on-line provider; its paired query and a detail follow it.
#include "core/Sessao.h"
#include "data/EnField.h"
#include "dm/DMClientDataSet.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/SessaoFixture.h"

#include <memory>

namespace {

// No foreign key ties TESTEBEMCONTA to TESTEBEM, so tests may insert details before their masters.
// DESCRICAO holds 40 characters here, more than the register's definition allows.
Schema esquemaBens() {
    Schema s;
    s.gerador(QStringLiteral("GEN_CODIGOTESTEBEM"));
    s.tabela(QStringLiteral("TESTEBEM"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("NUMEROBEM"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), TipoColuna::Varchar, 40)
        .col(QStringLiteral("VALOR"), TipoColuna::Double)
        .col(QStringLiteral("TIPO"), TipoColuna::SmallInt)
        .col(QStringLiteral("USAGARANTIA"), TipoColuna::Char, 1)
        .col(QStringLiteral("DATAGARANTIA"), TipoColuna::Date)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")});
    s.tabela(QStringLiteral("TESTEBEMCONTA"))
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("CONTACTB"), TipoColuna::Integer)
        .notNull()
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")});
    return s;
}

// The register: a generated key, a number suggested on screen, a description checked by ValidarDado,
// a warranty date enabled, required and cleared by the warranty flag.
class TnTesteDMBem : public TnDMClientDataSet {
public:
    // The constructor only fills in the definition and the handlers; nothing is read until Abrir.
    // What is set here by field name decides how a new row is filled, when its fields are locked
    // and why a Post is refused.
    explicit TnTesteDMBem(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        TnFormDefinicao& d = Definicao();
        d.sql = QStringLiteral(
            "Select t_t.CODIGOEMPRESA, t_t.CODIGOBEM, t_t.NUMEROBEM, t_t.DESCRICAO, t_t.VALOR, t_t.TIPO, "
            "t_t.USAGARANTIA, t_t.DATAGARANTIA from TESTEBEM t_t ORDER BY t_t.CODIGOBEM");
        // The register and its query name each other, without the leading T of the class name.
        // Through this name an open query receives what is posted or deleted here.
        d.cadCons = QStringLiteral("nTesteDCBem");
        // Locks the key fields while a row is being edited; they are free again after the Post.
        d.podeAlterarChave = false;
        d.campo(QStringLiteral("CODIGOBEM")).gerador = QStringLiteral("GEN_CODIGOTESTEBEM");
        d.campo(QStringLiteral("CODIGOBEM")).somenteLeitura = true;  // the person never types the key
        d.campo(QStringLiteral("CODIGOEMPRESA")).requerido = true;
        TnDefinicao& numero = d.campo(QStringLiteral("NUMEROBEM"));
        numero.label = QStringLiteral("Número Bem");
        numero.requerido = true;
        d.campo(QStringLiteral("DESCRICAO")).label = QStringLiteral("Descrição");
        // Below the 40 of the column, so a text of 31 characters is refused by the definition with
        // its own message and not by the database.
        d.campo(QStringLiteral("DESCRICAO")).tamanho = 30;
        TnDefinicao& valor = d.campo(QStringLiteral("VALOR"));
        // The minimum itself is accepted; -1 is refused with the text of mensagemFaixa.
        valor.minimo = 0;
        valor.mensagemFaixa = QStringLiteral("Valor inválido!");
        d.campo(QStringLiteral("TIPO")).valorPadrao = 1;
        // A new row starts without warranty, so the expressions below begin with the date locked
        // and optional.
        d.campo(QStringLiteral("USAGARANTIA")).valorPadrao = QStringLiteral("0");
        TnDefinicao& garantia = d.campo(QStringLiteral("DATAGARANTIA"));
        garantia.label = QStringLiteral("Data Garantia");
        // The three expressions depend on the same flag and must agree. With 1 the date is open
        // and required. With another value it is locked, and limpar, the exact opposite, empties
        // it; otherwise a date nobody can edit would stay in the row.
        garantia.expressaoHabilitado = QStringLiteral("IGUAL ( USAGARANTIA , 1 )");
        garantia.expressaoRequerido = QStringLiteral("IGUAL ( USAGARANTIA , 1 )");
        garantia.expressaoLimpar = QStringLiteral("DIFERENTE( USAGARANTIA , 1 )");
        SetDefIntEnter(QStringLiteral("NUMEROBEM"), [this](TnField&) { eventosCampo << QStringLiteral("enter NUMEROBEM"); });
        // The exit is recorded before the check, so a refused exit also appears in eventosCampo.
        // The exception leaves through CampoSair and names the field it concerns.
        SetDefIntExit(QStringLiteral("NUMEROBEM"), [this](TnField& f) {
            eventosCampo << QStringLiteral("exit NUMEROBEM");
            if (f.AsInteger() < 0)
                throw EnField(&f, QStringLiteral("Número do bem inválido!"));
        });
        // The default value of TIPO does not come through here; only later assignments are
        // recorded.
        SetDefIntChange(QStringLiteral("TIPO"), [this](TnField& f) { eventosCampo << QStringLiteral("change TIPO=") + f.AsString(); });
    }
    // Key names are matched without regard to case: CODIGOEMPRESA is locked in edit although it is
    // written differently here.
    QString ChavePrimaria() override { return QStringLiteral("CodigoEmpresa;CODIGOBEM"); }
    int PegarTipoObjeto() override { return 1; }
    // Suggests the number while a new row is being prepared. IsSugerir guards it, so in import
    // mode the field stays null. The next number is looked for among the rows of company 1,
    // whatever company the new row has, and an empty table gives 1.
    void ConfigurarAutoValor() override {
        if (IsSugerir(QStringLiteral("NUMEROBEM")))
            nClientDataSet()
                .FieldByName(QStringLiteral("NUMEROBEM"))
                .SetAsLargeInt(
                    conexao().PegarProximoCodigo(QStringLiteral("TESTEBEM"), QStringLiteral("NUMEROBEM"), QStringLiteral("CODIGOEMPRESA = 1")));
    }
    // The base checks run first. The counter comes after the last throw, so validacoes counts only
    // the rows that passed. trimmed makes a description of blanks count as empty.
    void ValidarDado() override {
        TnDMClientDataSet::ValidarDado();
        TnField& d = nClientDataSet().FieldByName(QStringLiteral("DESCRICAO"));
        if (d.AsString().trimmed().isEmpty())
            throw EnField(&d, QStringLiteral("Informe a descrição do bem."));
        ++validacoes;
    }
    // Events in the order they happened; the tests compare the whole list, so an extra event fails
    // them too.
    QStringList eventosCampo;
    int validacoes = 0;
};

// The query side of the pair. It describes no field, which lets the caption test see the labels
// given by default, and it also serves as the lookup source of the detail below.
class TnTesteDCBem : public TnDMClientDataSet {
public:
    explicit TnTesteDCBem(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        Definicao().sql = QStringLiteral("Select t_t.CODIGOEMPRESA, t_t.CODIGOBEM, t_t.DESCRICAO from TESTEBEM t_t ORDER BY t_t.CODIGOBEM");
        Definicao().cadCons = QStringLiteral("nTesteDMBem");
    }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM"); }
    int PegarTipoObjeto() override { return 2; }
};

class TnTesteDMBemConta : public TnDMClientDataSet {
public:
    explicit TnTesteDMBemConta(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        Definicao().sql = QStringLiteral("Select t_t.CODIGOBEM, t_t.SEQ, t_t.CONTACTB from TESTEBEMCONTA t_t ORDER BY t_t.CODIGOBEM, t_t.SEQ");
        Definicao().campo(QStringLiteral("SEQ")).autoIncremento = true;
        // Says how a CODIGOBEM is turned into a description: the row of nTesteDCBem with the same
        // CODIGOBEM gives its DESCRICAO.
        TnLookup& bem = Definicao().campo(QStringLiteral("CODIGOBEM")).lookup;
        bem.modulo = QStringLiteral("nTesteDCBem");
        bem.chaves = QStringLiteral("CODIGOBEM");
        bem.campoResultado = QStringLiteral("DESCRICAO");
    }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM;SEQ"); }
    int PegarTipoObjeto() override { return 1; }
};

// Built when the program starts, so CriarDM, CriarDetalhe and the lookup can create these classes
// from their names alone.
const nClassRegistrar<TnTesteDMBem> regBem("TnTesteDMBem");
const nClassRegistrar<TnTesteDCBem> regConsulta("TnTesteDCBem");
const nClassRegistrar<TnTesteDMBemConta> regConta("TnTesteDMBemConta");

class DMClientDataSetTest : public DbSessaoTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaBens();
        return s;
    }
    // The query made by CriarDM and the one kept under the name Lookup are not owned by any test.
    // They are destroyed here, before the base class takes down the session, so that no test meets
    // the rows of an earlier one. The calls also run after tests that never used them.
    void TearDown() override {
        DestruirDMDefinitivo(QStringLiteral("TnTesteDCBem"));
        DestruirDM(QStringLiteral("TnTesteDCBem"), QStringLiteral("Lookup"));
        DbSessaoTest::TearDown();
    }
    // Leaves a complete row in insert, not yet posted, so the caller can still change it. dm must
    // already be open. The number is the suggested one; entering and leaving its field runs the
    // handlers as a person passing through it would.
    void novoBem(TnTesteDMBem& dm, const QString& descricao) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        dm.CampoEntrar(QStringLiteral("NUMEROBEM"));
        dm.CampoSair(QStringLiteral("NUMEROBEM"));
        ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
    }
};

TEST_F(DMClientDataSetTest, InsertWalksEventsChecksAndWritesTheRowOnLine) {
    TnTesteDMBem dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    // Append already applies the defaults and the suggestion, before any field is assigned.
    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPO")).AsInteger(), 1);  // default of the definition
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NUMEROBEM")).AsInteger(), 1);  // suggested
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NUMEROBEM")).DisplayLabel(), QStringLiteral("Número Bem"));
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    dm.CampoEntrar(QStringLiteral("NUMEROBEM"));
    dm.CampoSair(QStringLiteral("NUMEROBEM"));
    ds.FieldByName(QStringLiteral("TIPO")).SetAsInteger(2);
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mesa de reunião"));
    ds.Post();
    // Only the assignment of 2 counts as a change of TIPO; the default 1 given by Append left no
    // event.
    EXPECT_EQ(dm.eventosCampo,
              (QStringList{QStringLiteral("enter NUMEROBEM"), QStringLiteral("exit NUMEROBEM"), QStringLiteral("change TIPO=2")}));
    EXPECT_EQ(dm.validacoes, 1);
    // Asking for several columns gives a list in the order they are named. No condition is needed,
    // as the table has just this row.
    const QVariantList row =
        db().PegarValorCampo(QStringLiteral("TESTEBEM"), QStringLiteral("CODIGOBEM, NUMEROBEM, DESCRICAO, TIPO"), {}).toList();
    ASSERT_EQ(row.size(), 4);
    EXPECT_GT(row.at(0).toLongLong(), 0);  // from the generator
    // The generated key must be in the data set as well as in the table, since a later edit or
    // delete finds the row by it.
    EXPECT_EQ(row.at(0).toLongLong(), ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt());
    EXPECT_EQ(row.at(1).toInt(), 1);
    EXPECT_EQ(row.at(2).toString(), QStringLiteral("Mesa de reunião"));
    EXPECT_EQ(row.at(3).toInt(), 2);
    // A complete row is written without asking the person anything.
    EXPECT_TRUE(dialogos.perguntas().empty());
}

// One thing wrong in an otherwise valid row: preparar spoils it, and the exception must name campo
// and carry mensagem. campo is in upper case because the test compares it with the raised name in
// upper case.
struct RecusaCase {
    const char* nome;
    std::function<void(TnClientDataSet&)> preparar;
    const char* campo;
    const char* mensagem;
};
// GoogleTest uses this to show the parameter; without it a failure would print the bytes of the
// struct.
void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.nome; }

class RecusaTest : public DMClientDataSetTest, public ::testing::WithParamInterface<RecusaCase> {};

TEST_P(RecusaTest, RefusedRowIsNotWrittenAndStaysInInsert) {
    TnTesteDMBem dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    // The row is valid up to here, so whatever preparar changes is the only reason for the
    // refusal.
    novoBem(dm, QStringLiteral("Cadeira"));
    GetParam().preparar(ds);
    try {
        ds.Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.fieldName().toUpper(), QString::fromUtf8(GetParam().campo));
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().mensagem));
    }
    // Staying in insert keeps what was typed, so the person can correct the field and post again.
    EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
    EXPECT_EQ(contar(QStringLiteral("TESTEBEM")), 0);
}

// The two blanks in validar_dado reach the check of ValidarDado. tamanho has 31 characters against
// a limit of 30. In requerido_por_expressao only the flag is set: that makes the date required,
// and the date is still empty.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        RecusaCase{"validar_dado", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("  ")); },
                   "DESCRICAO", "Informe a descrição do bem."},
        RecusaCase{"obrigatorio", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("NUMEROBEM")).Clear(); }, "NUMEROBEM",
                   "O campo Número Bem deve ser informado."},
        RecusaCase{"faixa", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(-1); }, "VALOR", "Valor inválido!"},
        RecusaCase{"tamanho", [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsVariant(QString(31, u'x')); },
                   "DESCRICAO", "O campo Descrição aceita no máximo 30 caracteres."},
        RecusaCase{"requerido_por_expressao",
                   [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("USAGARANTIA")).SetAsString(QStringLiteral("1")); }, "DATAGARANTIA",
                   "O campo Data Garantia deve ser informado."}),
    [](const auto& info) { return std::string(info.param.nome); });

// The handler's refusal reaches whoever leaves the field, with no need of a Post. -5 can be
// assigned freely; the check happens only on the exit.
TEST_F(DMClientDataSetTest, ExitHandlerRefusesWithEnField) {
    TnTesteDMBem dm;
    dm.Abrir();
    dm.nClientDataSet().Append();
    dm.nClientDataSet().FieldByName(QStringLiteral("NUMEROBEM")).SetAsInteger(-5);
    EXPECT_THROW(dm.CampoSair(QStringLiteral("NUMEROBEM")), EnField);
}

TEST_F(DMClientDataSetTest, ExpressionsEnableRequireAndClearTheWarrantyDate) {
    TnTesteDMBem dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    novoBem(dm, QStringLiteral("Notebook"));
    TnField& data = ds.FieldByName(QStringLiteral("DATAGARANTIA"));
    // The flag is "0" by default, so IGUAL is false: the date is locked and not required.
    EXPECT_TRUE(data.ReadOnly());
    EXPECT_FALSE(data.Required());
    // Assigning the flag is enough: the expressions are worked out again at once, without a Post
    // or an event of the date field.
    ds.FieldByName(QStringLiteral("USAGARANTIA")).SetAsString(QStringLiteral("1"));
    EXPECT_FALSE(data.ReadOnly());
    EXPECT_TRUE(data.Required());
    data.SetAsDate(QDate(2027, 6, 30));
    // Back to "0", the date given above has to go at the same moment the field is locked.
    ds.FieldByName(QStringLiteral("USAGARANTIA")).SetAsString(QStringLiteral("0"));
    EXPECT_TRUE(data.IsNull());  // cleared by its expression
    EXPECT_TRUE(data.ReadOnly());
    // Accepted without a date, since the field is no longer required.
    ds.Post();
    EXPECT_TRUE(db().PegarValorCampo(QStringLiteral("TESTEBEM"), QStringLiteral("DATAGARANTIA"), {}).isNull());
}

TEST_F(DMClientDataSetTest, ImportModeSuggestsNothingAndAsksNothing) {
    TnTesteDMBem dm;
    // Set before Abrir and Append, so that it already holds when the new row is prepared.
    dm.SetImportacao(true);
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NUMEROBEM")).IsNull());
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    // The number is required and nothing suggested it, so an import has to bring it.
    ds.FieldByName(QStringLiteral("NUMEROBEM")).SetAsInteger(77);
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Importado"));
    ds.Post();
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("TESTEBEM"), QStringLiteral("NUMEROBEM"), {}).toInt(), 77);
    EXPECT_GT(ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), 0);  // keys still come from the generator
    EXPECT_TRUE(dialogos.perguntas().empty());
}

TEST_F(DMClientDataSetTest, KeyIsLockedWhileEditingAndPairedQueryFollowsPostsAndDeletes) {
    // CriarDM gives the query registered under the name in the register's cadCons, so it is the
    // very one the register keeps up to date. It is open before the first Post because the test
    // follows the rows it already holds.
    auto* consulta = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("nTesteDCBem")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    TnTesteDMBem dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    novoBem(dm, QStringLiteral("Mesa"));
    ds.Post();
    const qint64 codigo = ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt();
    // The new row arrived with the Post; the query was not opened again.
    ASSERT_EQ(consulta->nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(consulta->nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Mesa"));

    ds.Edit();
    // Only the key is locked in edit; the description can still be changed.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).ReadOnly());
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("DESCRICAO")).ReadOnly());
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mesa grande"));
    ds.Post();
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).ReadOnly());
    // Puts the query on the edited row before its text is read, so the check does not depend on
    // where the Post left it.
    ASSERT_TRUE(consulta->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), codigo));
    EXPECT_EQ(consulta->nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Mesa grande"));

    // The deletion reaches the table at once, and the query loses its row too.
    ds.Delete();
    EXPECT_EQ(consulta->nClientDataSet().RecordCount(), 0);
    EXPECT_EQ(contar(QStringLiteral("TESTEBEM")), 0);
}

TEST_F(DMClientDataSetTest, DetailReadsOnlyItsMastersRowsAndTakesItsKey) {
    // bem / 10 gives the number of lines: one for 10 and two for 20, so the count alone tells
    // which master the detail is showing.
    for (int bem : {10, 20})
        for (int seq = 1; seq <= bem / 10; ++seq)
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTEBEMCONTA (CODIGOBEM, SEQ, CONTACTB) VALUES (:b, :s, 100)"),
                                   {{QStringLiteral("b"), bem}, {QStringLiteral("s"), seq}});
    // The single value :b fills both CODIGOBEM and NUMEROBEM.
    for (int bem : {10, 20})
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTEBEM (CODIGOEMPRESA, CODIGOBEM, NUMEROBEM) VALUES (1, :b, :b)"),
                               {{QStringLiteral("b"), bem}});
    TnTesteDMBem mestre;
    mestre.Abrir();
    TnTesteDMBemConta detalhe;
    // Tied to the master before it is opened, so the first reading already brings only the line of
    // bem 10.
    detalhe.SetMestre(&mestre, QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"));
    detalhe.Abrir();
    EXPECT_EQ(detalhe.nClientDataSet().RecordCount(), 1);
    // The master is sorted by CODIGOBEM, so this goes from 10 to 20, and the detail follows by
    // itself.
    mestre.nClientDataSet().Next();
    EXPECT_EQ(detalhe.nClientDataSet().RecordCount(), 2);
    TnClientDataSet& d = detalhe.nClientDataSet();
    // Only CONTACTB is given: CODIGOBEM comes from the master's current row and SEQ from the lines
    // it already has.
    d.Append();
    d.FieldByName(QStringLiteral("CONTACTB")).SetAsInteger(200);
    d.Post();
    EXPECT_EQ(d.FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 20);
    EXPECT_EQ(d.FieldByName(QStringLiteral("SEQ")).AsInteger(), 3);  // next within the master's key
    EXPECT_EQ(contar(QStringLiteral("TESTEBEMCONTA"), QStringLiteral("CODIGOBEM = 20")), 3);
}

TEST_F(DMClientDataSetTest, DetailByClassNameAndLookupValueOfAField) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTEBEM (CODIGOEMPRESA, CODIGOBEM, NUMEROBEM, DESCRICAO) VALUES (1, 10, 10, 'Torno')"));
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTEBEMCONTA (CODIGOBEM, SEQ, CONTACTB) VALUES (10, 1, 100)"));
    TnTesteDMBem mestre;
    mestre.Abrir();
    // The class name is found even in lower case. The detail comes back already open, and as a
    // child of the master it is destroyed with it, so the test must not delete it.
    TnDMClientDataSet* detalhe = mestre.CriarDetalhe(QStringLiteral("tntestedmbemconta"), QStringLiteral("CODIGOBEM"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->parent(), &mestre);
    EXPECT_EQ(detalhe->nClientDataSet().RecordCount(), 1);
    // Follows the lookup of the definition: CODIGOBEM 10 in the current row leads to the
    // description 'Torno'.
    EXPECT_EQ(detalhe->EdFindValueDataSetLookup(QStringLiteral("CODIGOBEM"), QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Torno"));
    detalhe->nClientDataSet().Append();
    // No bem has the code 99, so the lookup gives null and not the text of the row before.
    detalhe->nClientDataSet().FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(99);
    EXPECT_TRUE(detalhe->EdFindValueDataSetLookup(QStringLiteral("CODIGOBEM"), QStringLiteral("DESCRICAO")).isNull());
    // Drops the unfinished row, which was only there to hold the code.
    detalhe->nClientDataSet().Cancel();
    EXPECT_THROW(mestre.CriarDetalhe(QStringLiteral("TnClasseQueNaoExiste"), QStringLiteral("CODIGOBEM")), nException);
}

}  // namespace

namespace {

// A new row belongs to the session's active company without anyone typing it; no change handler
// fires for it, and what the person or a master gives stands.
TEST_F(DMClientDataSetTest, ANewRowTakesTheSessionsActiveCompany) {
    TnTesteDMBem dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    // Without an active company the field stays null; no company is assumed.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).IsNull()) << "sem empresa ativa na sessão";
    ds.Cancel();

    // Session variables are given as text; the row receives it as the number 3. It is read when
    // the row is created, so the row cancelled above did not have it.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("3"));
    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(), 3);
    // The list also covers TIPO, whose default was applied by the same Append without calling its
    // change handler.
    EXPECT_TRUE(dm.eventosCampo.isEmpty()) << dm.eventosCampo.join(u',').toStdString();
    // The number is suggested and the company filled in, so the description is all that is left to
    // give before the Post.
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mesa"));
    ds.Post();
    EXPECT_EQ(contar(QStringLiteral("TESTEBEM"), QStringLiteral("CODIGOEMPRESA = 3")), 1);
}

// Fields their definition does not caption show the shared caption of their name; a definition's
// own label wins, and a name nobody knows stays as it is (the screens' label test finds it).
TEST_F(DMClientDataSetTest, FieldsWithoutALabelTakeTheSharedCaptionOfTheirName) {
    TnTesteDCBem consulta;
    consulta.Abrir();
    TnClientDataSet& q = consulta.nClientDataSet();
    // TnTesteDCBem gives no labels, so all three captions come from the shared ones, by field
    // name.
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGOEMPRESA")).DisplayLabel(), QStringLiteral("Empresa"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGOBEM")).DisplayLabel(), QStringLiteral("Bem"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).DisplayLabel(), QStringLiteral("Descrição"));
    TnTesteDMBem cadastro;
    cadastro.Abrir();
    TnClientDataSet& c = cadastro.nClientDataSet();
    // These two have a label in the definition, and it is kept.
    EXPECT_EQ(c.FieldByName(QStringLiteral("NUMEROBEM")).DisplayLabel(), QStringLiteral("Número Bem"));
    EXPECT_EQ(c.FieldByName(QStringLiteral("DATAGARANTIA")).DisplayLabel(), QStringLiteral("Data Garantia"));
    // VALOR has a definition but no label in it, so it takes the shared caption too. USAGARANTIA
    // has neither, and shows its own name.
    EXPECT_EQ(c.FieldByName(QStringLiteral("VALOR")).DisplayLabel(), QStringLiteral("Valor"));
    EXPECT_EQ(c.FieldByName(QStringLiteral("USAGARANTIA")).DisplayLabel(), QStringLiteral("USAGARANTIA"));
}

// The company register numbers its own companies: the active company is no default for a new one.
class CadastroEmpresaTest : public DbSessaoTest {};

TEST_F(CadastroEmpresaTest, ANewCompanyIsNotGivenTheActiveCompanysCode) {
    // A company must be active here, or the field would be null for lack of one and the test would
    // prove nothing.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    // CriarDMNovo gives an instance of the test's own, held by the unique_ptr, so no clean-up by
    // name is needed as in the fixture above.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnOrqDMEmpresa")));
    auto* empresas = qobject_cast<TnDMClientDataSet*>(dm.get());
    ASSERT_NE(empresas, nullptr);
    empresas->SetImportacao(true);  // no suggested code either
    empresas->Abrir();
    empresas->nClientDataSet().Append();
    EXPECT_TRUE(empresas->nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA")).IsNull());
    // Leaves insert before the data module is destroyed; nothing is written.
    empresas->nClientDataSet().Cancel();
}

}  // namespace
