// The asset register's rules around a stored asset: the purchase-document link, the posting-type
// check, the tag-plate suggestion and the fields frozen by the asset's history.
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/TabelasProvisorias.h"

#include <functional>
#include <ostream>

// gtest finds this overload through the argument's own namespace. It has to stay at global scope,
// where QString is declared, or a failed comparison would not print the text as a quoted string.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The acquisition date of the stored asset. The history cases are placed around it: a period
// closed on 29 February 2024 lies before it and one closed on 30 April lies after it.
const QDate kAquisicao(2024, 3, 10);
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Each test stores one asset straight in the table, opens the register on it with bemGravado(),
// changes fields through f() and posts. The outcome is then read from the exception or from the
// database, so a refusal and a save are both checked where they take effect.
class BemRegras : public EmpresaSessaoTest {
protected:
    // Establishment 1 becomes the session's current one, which is what separates the posted
    // periods of establishments 1 and 2 in the freezing cases. ControleRuk is emptied here and in
    // TearDown so that settings from one test do not reach the next.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEstab"), QStringLiteral("1"));
        ControleRuk().Limpar();
    }
    // The register goes first, while the session and the connection of the base fixture still
    // exist. Left to the member's own destructor, it would outlive both.
    void TearDown() override {
        ControleRuk().Limpar();
        dm.reset();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    TnField& f(const char* nome) { return dm->nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    TnClientDataSet& ds() { return dm->nClientDataSet(); }
    // A stored asset, the register open on it.
    qint64 bemGravado() {
        // The insert bypasses the register, so none of its checks run on this row. Later tests
        // rely on the values chosen here: number 12 for the tag plate, posting type 1 as the type
        // to return to, and patrimony type 1 for the locked incorporation date.
        const qint64 codigo = InsertRukBem()
                                  .SetCodigoEmpresa(1)
                                  .SetNumeroBem(12)
                                  .SetDataAquisicao(kAquisicao)
                                  .SetDataIncorporacao(kAquisicao)
                                  .SetTipoPatrimonio(1)
                                  .SetQuantidade(1)
                                  .SetValor(1000)
                                  .SetTipoLancamentoContabil(1)
                                  .SetDescrisao(QStringLiteral("Mesa"))
                                  .ExecSQL();
        dm->Abrir();
        // This has to be EXPECT and not ASSERT, because a fatal assertion returns without a value
        // and would not compile in a function that returns the key.
        EXPECT_TRUE(ds().Locate(QStringLiteral("CODIGOBEM"), {grande(codigo)}));
        return codigo;
    }
    // Writes a configuration row directly to the table. The key is the asset key times ten plus
    // the type, so asset 7 with types 1 and 2 gets 71 and 72; this stays unique for one-digit
    // types used once per asset.
    void configuracao(qint64 bem, int tipoDepreciacao) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL) "
                           "VALUES (:k, 1, :b, :t, 1, :d)"),
            {{QStringLiteral("k"), grande(bem * 10 + tipoDepreciacao)},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("t"), tipoDepreciacao},
             {QStringLiteral("d"), QDate(2020, 1, 1)}});
    }
    // An empty result means that the post went through. On a refusal the pending edit is
    // cancelled, so the next Edit() starts from the stored row; exceptions not derived from
    // nException go on to fail the test.
    QString mensagemDoPost() {
        try {
            ds().Post();
        } catch (const nException& e) {
            ds().Cancel();
            return e.message();
        }
        return {};
    }
    // Built together with the fixture, so before SetUp() runs. It is opened later, in
    // bemGravado(), once there is a row to open on.
    std::unique_ptr<TnRukDMRUKBEM> dm = std::make_unique<TnRukDMRUKBEM>();
};

TEST_F(BemRegras, PurchaseEntryKeyLinksTheDocumentOnceAndARepeatIsSilent) {
    // The entry that key 500 refers to has to exist before the asset is saved with it. Its date
    // and value of 1000 agree with those of the asset.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO LCTOFISENT (CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOESTAB, DATALCTOFIS, CODIGOPESSOA, "
                                          "NUMERONF, VALORCONTABIL) VALUES (1, 500, 1, :d, 7, 321, 1000)"),
                           {{QStringLiteral("d"), kAquisicao}});
    const qint64 bem = bemGravado();
    ds().Edit();
    f("CHAVELCTOFISENT").SetAsLargeInt(500);
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(contar(QStringLiteral("LCTODOCUMENTOFISCAL")), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("TIPODOCUMENTO = 0")), 1);
    // Saving again with the key unchanged links nothing.
    ds().Edit();
    f("DESCRISAO").SetAsString(QStringLiteral("Mesa de reunião"));
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 1);
    // Linking an already linked document again is silent, and the save stands.
    ds().Edit();
    // Emptying the key and saving first makes the return to 500 a real change of value, unlike the
    // save above, where the key was left as it was. The count must still be one afterwards.
    f("CHAVELCTOFISENT").SetAsVariant({});
    EXPECT_EQ(mensagemDoPost(), QString());
    ds().Edit();
    f("CHAVELCTOFISENT").SetAsLargeInt(500);
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL")), 1);
    // Reads the key back from the table, because a silent repeat could also be a save that was
    // dropped. The last check makes sure that none of the four saves left a transaction open.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CHAVELCTOFISENT"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), grande(bem)}})
                  .toLongLong(),
              500);
    EXPECT_FALSE(db().InTransaction());
}

// The posting-type check, by the asset's configurations and the new type.
struct TrocaTipo {
    // Used as the suffix of the test name, so it must be unique in its list and made of letters,
    // digits and underscores.
    const char* nome;
    QList<int> configuracoes;  // TIPODEPRECIACAO of each configuration
    int novoTipo;
    QString mensagem;  // empty: accepted
};
void PrintTo(const TrocaTipo& t, std::ostream* os) { *os << t.nome; }

class BemTrocaTipo : public BemRegras, public ::testing::WithParamInterface<TrocaTipo> {};

TEST_P(BemTrocaTipo, ChangeOfPostingTypeFollowsTheConfigurations) {
    const TrocaTipo& t = GetParam();
    const qint64 bem = bemGravado();
    // The configurations are written behind the register, which is already open, so the check at
    // the post has to find them in the database.
    for (int tipo : t.configuracoes)
        configuracao(bem, tipo);
    ds().Edit();
    f("TIPOLANCAMENTOCONTABIL").SetAsInteger(t.novoTipo);
    // mensagemDoPost() is not used here because the exception's field matters too: the refusal
    // must point at the posting type. An unexpected refusal fails in the handler, where its text
    // is compared with an empty one.
    try {
        ds().Post();
        EXPECT_TRUE(t.mensagem.isEmpty()) << "aceitou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.message(), t.mensagem);
        ASSERT_NE(e.field(), nullptr);
        EXPECT_EQ(e.field()->FieldName().toUpper(), QStringLiteral("TIPOLANCAMENTOCONTABIL"));
        ds().Cancel();
    }
    // No condition is needed, as the test stores a single asset. After a refusal the table must
    // still hold type 1 from bemGravado(); after an accepted change it holds the new type.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("TIPOLANCAMENTOCONTABIL"), {}).toInt(),
              t.mensagem.isEmpty() ? t.novoTipo : 1);
}

const QString kAmbas = QStringLiteral(
    "Tipo de contabilização inválido, o bem já possui as configurações fiscais e societárias, corrija este "
    "detalhe antes de alterar o tipo de contabilização.");
const QString kSocietarias = QStringLiteral(
    "Tipo de contabilização inválido, o bem já possui as configurações societárias, corrija este "
    "detalhe antes de alterar o tipo de contabilização.");
const QString kFiscais = QStringLiteral(
    "Tipo de contabilização inválido, o bem já possui as configurações fiscais, corrija este detalhe "
    "antes de alterar o tipo de contabilização.");

// Configuration 1 brings the fiscal message and 2 the corporate one. A lone configuration 2 blocks
// type 3 but allows 4, and a lone 1 blocks type 2 but allows 3. With both present, the tested
// types 2 and 4 are refused with the combined message.
INSTANTIATE_TEST_SUITE_P(Casos, BemTrocaTipo,
                         ::testing::Values(TrocaTipo{"NoConfigurationToFiscal", {}, 3, {}}, TrocaTipo{"NoConfigurationToCorporate", {}, 2, {}},
                                           TrocaTipo{"BothToCorporateFiscal", {1, 2}, 4, kAmbas},
                                           TrocaTipo{"BothToCorporate", {1, 2}, 2, kAmbas}, TrocaTipo{"CorporateToFiscal", {2}, 3, kSocietarias},
                                           TrocaTipo{"CorporateToCorporateFiscal", {2}, 4, {}}, TrocaTipo{"FiscalToCorporate", {1}, 2, kFiscais},
                                           TrocaTipo{"FiscalToFiscal", {1}, 3, {}}),
                         [](const ::testing::TestParamInfo<TrocaTipo>& i) { return std::string(i.param.nome); });

TEST_F(BemRegras, TagPlateIsSuggestedFromNumberAndAdditionWhenTheControlIsOn) {
    // The setting is written after SetUp() has already emptied ControleRuk, so it is emptied once
    // more below for the new row to be taken into account.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, USACONTROLECHAPEIRA) VALUES (1, :s)"),
                           {{QStringLiteral("s"), QStringLiteral("1")}});
    ControleRuk().Limpar();
    bemGravado();
    ds().Edit();
    EXPECT_TRUE(f("NUMEROCHAPEIRA").Required());
    dm->CampoEntrar(QStringLiteral("NUMEROCHAPEIRA"));
    // Number 12 followed by addition 0 gives 120. The suggestion comes when the field is entered,
    // which CampoEntrar() stands for.
    EXPECT_EQ(f("NUMEROCHAPEIRA").AsString(), QStringLiteral("120"));
    EXPECT_EQ(mensagemDoPost(), QString());
    // In import mode nothing is suggested.
    dm->SetImportacao(true);
    ds().Edit();
    f("NUMEROCHAPEIRA").SetAsString(QStringLiteral("X"));
    // With number 13 a new suggestion would read 130, so an X that is still there shows that
    // entering the field changed nothing.
    f("NUMEROBEM").SetAsLargeInt(13);
    dm->CampoEntrar(QStringLiteral("NUMEROCHAPEIRA"));
    EXPECT_EQ(f("NUMEROCHAPEIRA").AsString(), QStringLiteral("X"));
    ds().Cancel();
}

// What freezes the movement-dependent fields of a stored asset.
struct Congelamento {
    const char* nome;
    // Writes the history for one case after the asset is stored. Cases that ignore the key act on
    // the whole company or table, which is enough with a single asset.
    std::function<void(Connection&, qint64 bem)> historia;
    bool congelado;
};
void PrintTo(const Congelamento& c, std::ostream* os) { *os << c.nome; }

class BemCongelamento : public BemRegras, public ::testing::WithParamInterface<Congelamento> {};

TEST_P(BemCongelamento, MovementDependentFieldsLockWithTheAssetsHistory) {
    const Congelamento& c = GetParam();
    const qint64 bem = bemGravado();
    c.historia(db(), bem);
    // The history was written behind the open register, so the data is read again and the cursor
    // is put back on the asset before the edit whose locks are checked.
    dm->Refresh();
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOBEM"), {grande(bem)}));
    ds().Edit();
    for (const char* campo : {"NUMEROBEM", "ADICAO", "VALOR", "DATAAQUISICAO", "TIPOPATRIMONIO", "QUANTIDADE"})
        EXPECT_EQ(f(campo).ReadOnly(), c.congelado) << campo;
    EXPECT_TRUE(f("DATAINCORPORACAO").ReadOnly());  // type 1 takes the acquisition date
    EXPECT_FALSE(f("DESCRISAO").ReadOnly());
    ds().Cancel();
    // A new row is never frozen.
    ds().Append();
    // Checked right after a possibly frozen asset, so a lock carried over from the previous row
    // would show here.
    EXPECT_FALSE(f("VALOR").ReadOnly());
    ds().Cancel();
}

// A write-off refers to an allocation and not to the asset itself, so the allocation is created
// first and its key passed on. The write-off's own key is fixed at 1, which allows one call per
// test.
void alocacaoBaixada(Connection& c, qint64 bem, const QDate& data) {
    const qint64 alocacao = InsertRukBemContaContabil()
                                .SetCodigoEmpresa(1)
                                .SetCodigoBem(bem)
                                .SetCodigoEstab(1)
                                .SetContaCtb(10)
                                .SetDataInicial(kAquisicao)
                                .SetQuantidade(1)
                                .SetValor(1000)
                                .ExecSQL();
    c.ExecutarSQLDireto(
        QStringLiteral(
            "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA) VALUES (1, :a, :d)"),
        {{QStringLiteral("a"), grande(alocacao)}, {QStringLiteral("d"), data}});
}

// The period runs from the first day of the closing month: 30 April 2024 gives 1 to 30 April,
// stamped 1 May at 08:00.
void periodoContabilizado(Connection& c, int estab, const QDate& fim) {
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                                       "DATAHORAUSUARIO) VALUES (1, :e, :i, :f, 1, :h)"),
                        {{QStringLiteral("e"), estab},
                         {QStringLiteral("i"), QDate(fim.year(), fim.month(), 1)},
                         {QStringLiteral("f"), fim},
                         {QStringLiteral("h"), QDateTime(fim.addDays(1), QTime(8, 0))}});
}

// The cases mark the limits of the lock. A write-off on 10 June freezes the asset, but one on 10
// March, the acquisition day itself, does not. A period closed on 30 April freezes it for
// establishment 1 and not for establishment 2, and one closed on 29 February has no effect.
INSTANTIATE_TEST_SUITE_P(
    Casos, BemCongelamento,
    ::testing::Values(
        Congelamento{"NoHistory", [](Connection&, qint64) {}, false},
        Congelamento{"WriteOffAfterAcquisition", [](Connection& c, qint64 b) { alocacaoBaixada(c, b, kAquisicao.addMonths(3)); }, true},
        Congelamento{"WriteOffOnTheAcquisitionDay", [](Connection& c, qint64 b) { alocacaoBaixada(c, b, kAquisicao); }, false},
        Congelamento{"MergedIntoAnother", [](Connection& c, qint64) { c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 3")); },
                     true},
        Congelamento{"PostingAfterAcquisition", [](Connection& c, qint64) { periodoContabilizado(c, 1, QDate(2024, 4, 30)); }, true},
        Congelamento{"PostingOfAnotherEstablishment", [](Connection& c, qint64) { periodoContabilizado(c, 2, QDate(2024, 4, 30)); }, false},
        Congelamento{"PostingBeforeAcquisition", [](Connection& c, qint64) { periodoContabilizado(c, 1, QDate(2024, 2, 29)); }, false}),
    [](const ::testing::TestParamInfo<Congelamento>& i) { return std::string(i.param.nome); });

}  // namespace
