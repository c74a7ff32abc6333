// The allocation register: suggestions, edit guards, analytic checks, the totals question and the
// charge and credit rebuild after a save or a delete; and its query.
#include "assets/nRukDCRUKBEMCONTACONTABIL.h"
#include "assets/nRukDMRUKBEMCONTACONTABIL.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/TabelasProvisorias.h"

#include <functional>
#include <ostream>

// Readable failures on texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads sit in the global
// namespace beside the Qt types; inside the anonymous namespace below they would not be found and
// failures would print in the generic form.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace {

// Acquisition date of the standard asset. Allocation rows must start on this day to be accepted
// and to count in the totals, so the cases derive their other dates from it.
const QDate kAquisicao(2024, 3, 10);
// Both questions are compared as whole texts, so a change of wording in the register has to be
// repeated here.
const QString kMenores = QStringLiteral("O valores lançados são menores que o valor total do Bem! Confirma valores?");
const QString kMaiores = QStringLiteral("O valores lançados são maiores que o valor total do Bem! Confirma valores?");

// The charts the analytic checks read and a write-off table, where their libraries are not linked.
class Alocacao : public EmpresaSessaoTest {
protected:
    // The base fixture runs first because the inserts below already need its database.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        const auto linha = [&](const char* sql, const SqlParams& p) { db().ExecutarSQLDireto(QString::fromUtf8(sql), p); };
        // Each chart gets one analytic entry, type 2, which the register accepts, and one
        // synthetic entry, type 1, which it refuses. Here account 10 is the good one and 3 the bad
        // one; for cost centres they are 2 and 1.
        for (const auto& [conta, tipo] : {std::pair{10, "2"}, std::pair{3, "1"}})
            linha("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :c, :k, :d, :t)",
                  {{QStringLiteral("c"), conta},
                   {QStringLiteral("t"), QString::fromLatin1(tipo)},
                   {QStringLiteral("k"), QString::number(conta)},
                   {QStringLiteral("d"), QStringLiteral("Conta")}});
        for (const auto& [centro, tipo] : {std::pair{2, "2"}, std::pair{1, "1"}})
            linha(
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) "
                "VALUES (1, :c, :k, :d, :t)",
                {{QStringLiteral("c"), centro},
                 {QStringLiteral("t"), QString::fromLatin1(tipo)},
                 {QStringLiteral("k"), QString::number(centro)},
                 {QStringLiteral("d"), QStringLiteral("Centro")}});
        // Location 5 is analytic and 6 synthetic. The type is bound as a number here, whereas the
        // two charts above bind it as text.
        for (const auto& [local, tipo] : {std::pair{5, 2}, std::pair{6, 1}})
            linha(
                "INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO) "
                "VALUES (1, :c, :t, :k, :d)",
                {{QStringLiteral("c"), local},
                 {QStringLiteral("t"), tipo},
                 {QStringLiteral("k"), QString::number(local)},
                 {QStringLiteral("d"), QStringLiteral("Sala")}});
        // Four units worth 1000 in all, so one unit is worth 250. The expected suggestions and
        // totals in the cases rest on these figures.
        bem = novoBem(4, 1000, kAquisicao);
    }
    // The rebuild callbacks are static and would outlive the case, while the ones set by the cases
    // capture locals by reference, so they are dropped first. The module is released before the
    // session and the base fixture are taken down.
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        TnRukServicosDACON::SetRegerarCreditosDaconBem({});
        ControleRuk().Limpar();
        dm.reset();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Returns the key of the new asset. The number is raised on every call so that two assets in
    // one case differ, and the one date serves as both acquisition and incorporation.
    qint64 novoBem(double quantidade, double valor, const QDate& aquisicao) {
        return InsertRukBem()
            .SetCodigoEmpresa(1)
            .SetNumeroBem(++numero)
            .SetDataAquisicao(aquisicao)
            .SetDataIncorporacao(aquisicao)
            .SetQuantidade(quantidade)
            .SetValor(valor)
            .SetDescrisao(QStringLiteral("Mesa"))
            .ExecSQL();
    }
    // Stores the company's settings for cost centre and location, then clears ControleRuk so that
    // settings read earlier are not used in place of the new row. Call it before the module is
    // opened or configured.
    void usar(bool centro, bool local) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (1, :c, :l)"),
                               {{QStringLiteral("c"), centro ? QStringLiteral("1") : QStringLiteral("0")},
                                {QStringLiteral("l"), local ? QStringLiteral("1") : QStringLiteral("0")}});
        ControleRuk().Limpar();
    }
    TnField& f(const char* nome) { return dm->nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    TnClientDataSet& ds() { return dm->nClientDataSet(); }
    // A row as the screen fills it: the suggestions on entering, then what the user types.
    void novaLinha(double quantidade, double valor) {
        // Needs an open asset. Entering DATAINICIAL makes the module suggest the date; QUANTIDADE
        // and VALOR are set without being entered, so the caller's figures go in without a
        // suggestion first.
        ds().Append();
        f("CODIGOESTAB").SetAsInteger(1);
        f("CONTACTB").SetAsLargeInt(10);
        dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
        f("QUANTIDADE").SetAsFloat(quantidade);
        f("VALOR").SetAsFloat(valor);
    }
    // The qualified name is needed because this overload hides the base one. The result is empty
    // when the save succeeds, "<abort>" when it is silently aborted, and the exception's message
    // otherwise.
    QString mensagemDoPost() { return EmpresaSessaoTest::mensagemDoPost(ds()); }
    // A stored row outside the register (as the movements write them).
    qint64 linhaGravada(double quantidade, double valor, qint64 origem = 0) {
        // Goes straight to the table, so no suggestion, check, question or rebuild runs. A
        // non-zero origem marks the row as generated, which later makes the register refuse to
        // edit it.
        return InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(1)
            .SetContaCtb(10)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(quantidade)
            .SetValor(valor)
            .SetCodigoOrigem(origem)
            .ExecSQL();
    }
    // Loads the asset's rows into the module. Rows written directly to the table have to be stored
    // before this call to be seen in the data set and the totals.
    void abrir(qint64 codigo) { dm->PrepararDetalhe(codigo); }
    // Texts of the questions in the order they were asked, which lets a case check both the
    // wording and that nothing else was asked.
    QStringList perguntas() const {
        QStringList l;
        for (const PerguntaFeita& p : dialogos.perguntas())
            l << p.texto;
        return l;
    }
    void configurarDepreciacao() {
        // This row switches on two behaviours: the charge rebuild after a save or delete, and the
        // refusal to change an allocation when posted periods exist. The asset's key doubles as
        // the configuration's own key.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL) "
                           "VALUES (:b, 1, :b, 1, 1, :d)"),
            {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}, {QStringLiteral("d"), kAquisicao}});
    }
    void configurarCredito() {
        // Its presence is what makes the credit rebuild run after a save or delete.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ) VALUES (:b, 1)"),
                               {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}});
    }

    // Created together with the fixture object, before SetUp runs, so it is opened only later
    // through abrir; TearDown releases it explicitly.
    std::unique_ptr<TnRukDMRUKBEMCONTACONTABIL> dm = std::make_unique<TnRukDMRUKBEMCONTACONTABIL>();
    qint64 bem = 0;
    qint64 numero = 0;
};

// Walks one asset through two allocations. The first is offered all 4 units; cut to 1 unit, its
// value becomes 1000 / 4 = 250. The second is offered what is left: 3 units and 750.
TEST_F(Alocacao, FirstRowGetsDateWholeQuantityAndValueSecondTheRest) {
    abrir(bem);
    ds().Append();
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    dm->CampoEntrar(QStringLiteral("QUANTIDADE"));
    EXPECT_EQ(f("DATAINICIAL").AsDate(), kAquisicao);
    EXPECT_EQ(f("QUANTIDADE").AsFloat(), 4);
    f("QUANTIDADE").SetAsFloat(1);
    dm->CampoEntrar(QStringLiteral("VALOR"));
    EXPECT_DOUBLE_EQ(f("VALOR").AsFloat(), 250);
    f("CODIGOESTAB").SetAsInteger(1);
    f("CONTACTB").SetAsLargeInt(10);
    // The answer is queued before the save because the question is raised inside Post: 250 is
    // below 1000, so the register asks whether to go on.
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(perguntas(), QStringList{kMenores});
    EXPECT_DOUBLE_EQ(f("VALORSOCIETARIO").AsFloat(), 250);  // suggested from the value
    EXPECT_DOUBLE_EQ(dm->ValorTotal(), 250);
    EXPECT_EQ(dm->QuantidadeTotal(), 1);
    // The saved row already counts in the totals, so the suggestions for this new row start from 1
    // unit and 250 taken.
    ds().Append();
    dm->CampoEntrar(QStringLiteral("QUANTIDADE"));
    dm->CampoEntrar(QStringLiteral("VALOR"));
    EXPECT_EQ(f("QUANTIDADE").AsFloat(), 3);
    EXPECT_DOUBLE_EQ(f("VALOR").AsFloat(), 750);
    // A typed value is not replaced.
    f("VALOR").SetAsFloat(700);
    dm->CampoEntrar(QStringLiteral("VALOR"));
    EXPECT_DOUBLE_EQ(f("VALOR").AsFloat(), 700);
    ds().Cancel();
}

// With a quantity of zero there is no unit value to derive, so the value stays null even after 1
// unit is typed, and no quantity is offered. The date does not depend on the quantity and is still
// suggested.
TEST_F(Alocacao, AssetWithoutQuantityGetsNoQuantityOrValueSuggestion) {
    const qint64 semQuantidade = novoBem(0, 1000, kAquisicao);
    abrir(semQuantidade);
    ds().Append();
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    dm->CampoEntrar(QStringLiteral("QUANTIDADE"));
    f("QUANTIDADE").SetAsFloat(1);
    dm->CampoEntrar(QStringLiteral("VALOR"));
    EXPECT_EQ(f("DATAINICIAL").AsDate(), kAquisicao);
    EXPECT_TRUE(f("VALOR").IsNull());
    ds().Cancel();
    ds().Append();
    dm->CampoEntrar(QStringLiteral("QUANTIDADE"));
    EXPECT_TRUE(f("QUANTIDADE").IsNull());
    ds().Cancel();
}

// Refusals of a save, by the row's change.
struct Recusa {
    // Becomes the suffix of the test name, so it must be unique in the list and made of letters
    // and digits only.
    const char* nome;
    // Applied last, to a row that could otherwise be saved, so the change it makes is the sole
    // cause of the refusal.
    std::function<void(TnClientDataSet&)> ajustar;
    QString mensagem;
    const char* campo;  // the field of a field error, or null for a plain exception
};
// Kept in the same namespace as the struct so that GoogleTest finds it; the parameter then prints
// as its name and not as raw bytes.
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class AlocacaoRecusa : public Alocacao, public ::testing::WithParamInterface<Recusa> {};

// Starts from a complete row whose 4 units and 1000 match the asset, with cost centre and location
// in use, and spoils one field. The save must then fail with the expected message, on the expected
// field where there is one, and leave the table empty.
TEST_P(AlocacaoRecusa, SaveIsRefusedWithTheMessageAndNothingIsStored) {
    const Recusa& r = GetParam();
    usar(true, true);
    abrir(bem);
    novaLinha(4, 1000);
    f("CODIGOCENTROCUSTO").SetAsLargeInt(2);
    f("CODIGOLOCALFISICO").SetAsLargeInt(5);
    r.ajustar(ds());
    try {
        ds().Post();
        // FAIL returns from the test body, so after an unexpected save the checks below the
        // handlers are not reached.
        FAIL() << "gravou";
    } catch (const EnField& e) {
        // A field error where the case expects a plain exception stops here, before the null name
        // is turned into text for the comparison.
        ASSERT_NE(r.campo, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), r.mensagem);
        ASSERT_NE(e.field(), nullptr);
        EXPECT_EQ(e.field()->FieldName().toUpper(), QString::fromLatin1(r.campo));
    } catch (const EAbort&) {
        FAIL() << "abortou";
    } catch (const nException& e) {
        EXPECT_EQ(r.campo, nullptr);
        EXPECT_EQ(e.message(), r.mensagem);
    }
    ds().Cancel();
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), 0);
    // Shows that the checks come before the totals question: a value of 0 also differs from the
    // asset's 1000, yet nothing may be asked.
    EXPECT_TRUE(dialogos.perguntas().empty());
}

// Captures by value because the change runs long after this call returns. Only the pointer to the
// field name is copied, so pass a string literal.
auto campoValor(const char* c, QVariant v) {
    return [c, v](TnClientDataSet& d) { d.FieldByName(QString::fromLatin1(c)).SetAsVariant(v); };
}

// Accounts, cost centres and locations are each tried twice: with the synthetic code stored by
// SetUp (3, 1, 6) and with one that is in no chart (99, 77, 88). Both must give the same message,
// so a missing code is treated like a synthetic one. The date case has no field because its
// refusal is a plain exception.
INSTANTIATE_TEST_SUITE_P(
    Casos, AlocacaoRecusa,
    ::testing::Values(Recusa{"ZeroValue", campoValor("VALOR", 0.0), QStringLiteral("Valor do item deve ser maior que zero."), "VALOR"},
                      Recusa{"NegativeValue", campoValor("VALOR", -1.0), QStringLiteral("Valor do item deve ser maior que zero."), "VALOR"},
                      Recusa{"OtherInitialDate", campoValor("DATAINICIAL", kAquisicao.addDays(1)),
                             QStringLiteral("A data inicial deve ser igual a data de aquisição do Bem!"), nullptr},
                      Recusa{"SyntheticAccount", campoValor("CONTACTB", 3),
                             QStringLiteral("Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"), "CONTACTB"},
                      Recusa{"MissingAccount", campoValor("CONTACTB", 99),
                             QStringLiteral("Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"), "CONTACTB"},
                      Recusa{"SyntheticCostCentre", campoValor("CODIGOCENTROCUSTO", 1),
                             QStringLiteral("Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!"),
                             "CODIGOCENTROCUSTO"},
                      Recusa{"MissingCostCentre", campoValor("CODIGOCENTROCUSTO", 77),
                             QStringLiteral("Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!"),
                             "CODIGOCENTROCUSTO"},
                      Recusa{"SyntheticLocation", campoValor("CODIGOLOCALFISICO", 6),
                             QStringLiteral("Local inválido!\n\rO local informado deve ser do tipo analítico!"), "CODIGOLOCALFISICO"},
                      Recusa{"MissingLocation", campoValor("CODIGOLOCALFISICO", 88),
                             QStringLiteral("Local inválido!\n\rO local informado deve ser do tipo analítico!"), "CODIGOLOCALFISICO"}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

// With both settings off the configuration hooks make the two fields read-only and the cost centre
// not required. novaLinha leaves them empty, so the save succeeds only if the analytic checks also
// let empty codes through.
TEST_F(Alocacao, EmptyCostCentreAndLocationPassWhenTheCompanyDoesNotUseThem) {
    usar(false, false);
    abrir(bem);
    TnFrmCadastro form;
    dm->AntesConfigurar(&form);
    dm->DepoisConfigurar(&form);
    EXPECT_TRUE(f("CODIGOCENTROCUSTO").ReadOnly());
    EXPECT_FALSE(f("CODIGOCENTROCUSTO").Required());
    EXPECT_TRUE(f("CODIGOLOCALFISICO").ReadOnly());
    novaLinha(4, 1000);
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), 1);
}

// The two settings are given opposite values, so a field or JSON entry that followed the wrong one
// would show. Cost centre ends up editable and required, location read-only.
TEST_F(Alocacao, ConfigurationHooksSetTitleActionsAndFieldStates) {
    usar(true, false);
    abrir(bem);
    TnFrmCadastro form;
    dm->AntesConfigurar(&form);
    EXPECT_EQ(dm->TituloDetalhe(), QStringLiteral("Detalhamento de Conta Contábil"));
    dm->DepoisConfigurar(&form);
    EXPECT_FALSE(form.actionFormHabilitada(1));
    EXPECT_TRUE(form.actionFormHabilitada(0));
    EXPECT_TRUE(f("DATAFINAL").ReadOnly());
    EXPECT_TRUE(f("VALORSOCIETARIO").ReadOnly());
    EXPECT_FALSE(f("CODIGOCENTROCUSTO").ReadOnly());
    EXPECT_TRUE(f("CODIGOCENTROCUSTO").Required());
    EXPECT_TRUE(f("CODIGOLOCALFISICO").ReadOnly());
    const QJsonObject extra = dm->PegarJsonConfigExtra();
    EXPECT_TRUE(extra.value(QStringLiteral("UtilizaCentroCusto")).toBool());
    EXPECT_FALSE(extra.value(QStringLiteral("UtilizaLocalFisico")).toBool());
    TnActionList acoes;
    // With only module 12 in the set the register adds a single action.
    dm->GerarPrincAction(acoes, {}, {12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\Bem"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Conta Contabil"));
    EXPECT_EQ(acoes.at(0).selecao, QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
}

// The totals question, by what is allocated and the answer.
struct Totais {
    const char* nome;
    double valor;
    bool importacao;
    // Also decides whether an answer is queued before the save.
    const char* resposta;  // null: nothing asked
    QString pergunta;
    // False means the save is aborted and the table stays empty.
    bool grava;
};
void PrintTo(const Totais& t, std::ostream* os) { *os << t.nome; }

class AlocacaoTotais : public Alocacao, public ::testing::WithParamInterface<Totais> {};

// Saves 4 units, the asset's full quantity, so that only the value can make the totals differ. A
// refused question must abort without a message, keep the row in insert state and send the focus
// back to the first field.
TEST_P(AlocacaoTotais, AskedOnlyWhenTheTotalsDifferOutsideImport) {
    const Totais& t = GetParam();
    dm->SetImportacao(t.importacao);
    abrir(bem);
    TnFrmCadastro form;
    // Hands the form to the module; the focus checked after a refusal is read from this same form.
    dm->DepoisConfigurar(&form);
    novaLinha(4, t.valor);
    // Nothing is queued for the cases that must not ask; the answer is decoded as UTF-8 because
    // "Não" is not plain ASCII.
    if (t.resposta)
        dialogos.Responder(QString::fromUtf8(t.resposta));
    const QString m = mensagemDoPost();
    EXPECT_EQ(perguntas(), t.pergunta.isEmpty() ? QStringList{} : QStringList{t.pergunta});
    if (!t.pergunta.isEmpty()) {
        EXPECT_EQ(dialogos.perguntas().front().botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), t.grava ? 1 : 0);
    if (!t.grava) {
        EXPECT_EQ(m, QStringLiteral("<abort>"));
        EXPECT_EQ(ds().State(), TnDataSetState::dsInsert);  // the row stays for correction
        EXPECT_EQ(form.foco(), QStringLiteral("CODIGOESTAB"));
        ds().Cancel();
    } else {
        EXPECT_EQ(m, QString());
    }
}

// Against the asset's 1000, a value of 600 brings the "smaller" question and 1200 the "larger"
// one, each tried with both answers. Exactly 1000 asks nothing, and neither does 600 during an
// import.
INSTANTIATE_TEST_SUITE_P(
    Casos, AlocacaoTotais,
    ::testing::Values(Totais{"Equal", 1000, false, nullptr, {}, true}, Totais{"BelowConfirmed", 600, false, "Sim", kMenores, true},
                      Totais{"BelowRefused", 600, false, "Não", kMenores, false}, Totais{"AboveConfirmed", 1200, false, "Sim", kMaiores, true},
                      Totais{"AboveRefused", 1200, false, "Não", kMaiores, false}, Totais{"BelowInImport", 600, true, nullptr, {}, true}),
    [](const ::testing::TestParamInfo<Totais>& i) { return std::string(i.param.nome); });

TEST_F(Alocacao, OnlyRowsOnTheAcquisitionDateCountAndCloseAsksUnlessComplete) {
    // Two rows of 2 units and 500 would together cover the asset. The second starts two months
    // after the acquisition and must not count, so the totals stay at 500 and 2 and the allocation
    // is still incomplete.
    linhaGravada(2, 500);
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem)
        .SetCodigoEstab(1)
        .SetContaCtb(10)
        .SetDataInicial(kAquisicao.addMonths(2))
        .SetQuantidade(2)
        .SetValor(500)
        .SetCodigoOrigem(1)
        .ExecSQL();
    abrir(bem);
    EXPECT_DOUBLE_EQ(dm->ValorTotal(), 500);
    EXPECT_EQ(dm->QuantidadeTotal(), 2);
    EXPECT_FALSE(dm->PodeFecharCadastro());
    // "Não" keeps the tab open, "Sim" confirms the values and lets it close.
    dialogos.Responder(QStringLiteral("Não")).Responder(QStringLiteral("Sim"));
    // Both calls ask the same question again, since the values have not changed; the queued
    // answers are used in order, first to stay and then to close.
    EXPECT_FALSE(dm->PodeFechar());
    EXPECT_TRUE(dm->PodeFechar());
    EXPECT_EQ(perguntas(), (QStringList{kMenores, kMenores}));
    // Deleting takes the row off the totals.
    ASSERT_TRUE(ds().Locate(QStringLiteral("DATAINICIAL"), QVariantList{kAquisicao}));
    // Delete acts on the current row, hence the Locate to the one that counts. The later row
    // remains in the table, yet the totals fall to 0.
    ds().Delete();
    EXPECT_DOUBLE_EQ(dm->ValorTotal(), 0);
    EXPECT_EQ(dm->QuantidadeTotal(), 0);
}

// Covers two guards that act on Edit itself, before anything can be typed. The row has an origin
// of 77, so it is refused as generated and the data set stays in browse state.
TEST_F(Alocacao, EditIsRefusedForGeneratedRowsAndAssetsWithMovements) {
    const qint64 gerada = linhaGravada(4, 1000, 77);
    abrir(bem);
    ASSERT_EQ(ds().RecordCount(), 1);
    try {
        ds().Edit();
        FAIL() << "editou";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é permitido alterar as informações de alocações geradas automaticamente!"));
    }
    EXPECT_EQ(ds().State(), TnDataSetState::dsBrowse);
    // Adds a write-off one year after the allocation starts. The row now breaks both rules, and
    // the message shows which is tested first. The module is not reopened, so the movement has to
    // be looked up at the time of Edit.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA) "
                       "VALUES (1, :c, :d)"),
        {{QStringLiteral("c"), QVariant::fromValue<qlonglong>(gerada)}, {QStringLiteral("d"), kAquisicao.addYears(1)}});
    try {
        ds().Edit();
        FAIL() << "editou";
    } catch (const nException& e) {
        // The movement is asked first.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não é possível alterar as informações pois o bem possui movimentações após a data inicial da alocação."));
    }
}

TEST_F(Alocacao, EditWithPostedPeriodsIsRefusedOnlyWithADepreciationConfiguration) {
    // The posted period, April 2024, lies after the row's start on 10 March. By itself it does not
    // block the change: the first edit stores 900, and only once the depreciation configuration
    // exists is the second one refused.
    linhaGravada(4, 1000);
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                                          "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
                           {{QStringLiteral("i"), QDate(2024, 4, 1)},
                            {QStringLiteral("f"), QDate(2024, 4, 30)},
                            {QStringLiteral("h"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))}});
    dm->SetImportacao(true);  // the posting window is not under test here
    abrir(bem);
    ds().Edit();
    f("CONTACTB").SetAsLargeInt(10);
    f("VALORSOCIETARIO").SetAsFloat(900);
    EXPECT_EQ(mensagemDoPost(), QString());
    configurarDepreciacao();
    ds().Edit();
    f("VALORSOCIETARIO").SetAsFloat(800);
    // Unlike the guards for generated rows and movements, this refusal comes at Post, so Edit
    // succeeds and the row has to be cancelled afterwards.
    EXPECT_EQ(mensagemDoPost(), QStringLiteral("Não é permitido alterar a alocação pois existem períodos contabilizados!"));
    ds().Cancel();
    // Read from the table and not from the data set, to show that 800 never reached it.
    EXPECT_DOUBLE_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("VALORSOCIETARIO"), {}).toDouble(), 900);
}

TEST_F(Alocacao, SaveAndDeleteRebuildChargesBeforeCreditsInTheirOwnTransaction) {
    QStringList chamadas;
    // The first number in the recorded text is 1 when the callback received this case's asset, and
    // the date is the one passed as the start. "encargos 1 2024-03-10" thus checks target, date
    // and, by its place in the list, the order.
    TnRukServicos::SetRegerarEncargos([&](qint64 codigo, const QDate& data) {
        EXPECT_TRUE(db().InTransaction());
        chamadas << QStringLiteral("encargos %1 %2").arg(codigo == bem).arg(data.toString(Qt::ISODate));
    });
    TnRukServicosDACON::SetRegerarCreditosDaconBem([&](qint64 codigo, const QDate& data) {
        EXPECT_TRUE(db().InTransaction());
        chamadas << QStringLiteral("creditos %1 %2").arg(codigo == bem).arg(data.toString(Qt::ISODate));
    });
    abrir(bem);
    novaLinha(4, 1000);
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_TRUE(chamadas.isEmpty());  // no configurations: nothing to rebuild
    configurarDepreciacao();
    configurarCredito();
    // Both configurations now exist, so the delete calls both rebuilds, charges before credits.
    // The later save must produce the same two calls with the same date.
    ds().Delete();
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("encargos 1 2024-03-10"), QStringLiteral("creditos 1 2024-03-10")}));
    chamadas.clear();
    novaLinha(4, 1000);
    EXPECT_EQ(mensagemDoPost(), QString());
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("encargos 1 2024-03-10"), QStringLiteral("creditos 1 2024-03-10")}));
    // The callbacks saw an open transaction; it must be closed again once the save returns.
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(Alocacao, FailedRebuildIsReportedRolledBackAndTheRowStays) {
    configurarDepreciacao();
    // Stands in for a rebuild that writes something and then fails, so that its rollback can be
    // observed.
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) {
        // Written inside the rebuild's transaction, to see it undone.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ) VALUES (:b, 9)"),
                               {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}});
        throw nException(QStringLiteral("sem taxa"));
    });
    abrir(bem);
    novaLinha(4, 1000);
    EXPECT_EQ(mensagemDoPost(), QStringLiteral("Problemas ao regerar encargos: sem taxa"));
    // The row is still stored although its rebuild failed, and the insert made by the callback is
    // gone: the save is kept apart from the rebuild's transaction, and only the latter is undone.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON")), 0);
    EXPECT_FALSE(db().InTransaction());
    try {
        ds().Delete();
        FAIL() << "sem erro";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao regerar encargos: sem taxa"));
    }
    // The delete follows the same rule: the error is reported, but the row stays deleted.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON")), 0);
}

TEST_F(Alocacao, QueryListsTheRowsInKeyOrderAndIsPairedWithTheRegister) {
    const qint64 primeira = linhaGravada(2, 500);
    const qint64 segunda = linhaGravada(2, 500);
    // The module is created by name without the leading T, while the final call that destroys it
    // passes the full class name.
    auto* consulta = qobject_cast<TnRukDCRUKBEMCONTACONTABIL*>(CriarDM(QStringLiteral("nRukDCRUKBEMCONTACONTABIL")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    TnClientDataSet& q = consulta->nClientDataSet();
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    // Compares with the smaller key, so the check rests on key order and not on which row was
    // inserted first.
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGOBEMCONTACONTABIL")).AsLargeInt(), std::min(primeira, segunda));
    const TnFormDefinicao& d = consulta->Definicao();
    EXPECT_EQ(d.caption, QStringLiteral("Conta Contabil"));
    EXPECT_EQ(d.cadCons, QStringLiteral("nRukDMRUKBEMCONTACONTABIL"));
    EXPECT_EQ(d.tipoForm, TipoForm::ConGrid);
    EXPECT_FALSE(d.logChanges);
    // The three look-ups need the company beside the code, because the charts are stored per
    // company.
    for (const char* c : {"CONTACTB", "CODIGOCENTROCUSTO", "CODIGOLOCALFISICO"})
        EXPECT_EQ(d.find(QString::fromLatin1(c))->lookup.ListaChaves(), (QStringList{QStringLiteral("CODIGOEMPRESA"), QString::fromLatin1(c)}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DisplayLabel(), QStringLiteral(" Valor"));
    EXPECT_EQ(consulta->PegarTipoObjeto(), 2);
    TnActionList acoes;
    // With modules 12 and 4 in the set the query adds two actions, of which the first is checked
    // in detail.
    consulta->GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 2);
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Patrimonio por Conta Contabil"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\00 Consultas"));
    DestruirDMDefinitivo(QStringLiteral("TnRukDCRUKBEMCONTACONTABIL"));
}

}  // namespace
