// The depreciation configuration register: field states per method, suggestions, the refusals of a
// save, edit and delete, the asset's posting type kept in step with the row, the follow-up rebuild
// after a save or delete, and its query.
#include "assets/nRukDCRUKCFGBEM.h"
#include "assets/nRukDMRUKCFGBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicoReavaliacao.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"

#include <QJsonObject>
#include <functional>
#include <ostream>
#include <set>

// Google Test finds these printers by argument-dependent lookup, so they must sit in the global
// namespace with the Qt types. Inside the unnamed namespace below they would be missed, and
// failures would lose this text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace {

const QDate kAquisicao(2024, 1, 10);
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário.");
// Expected both when a save would come before a later configuration of the same method and when a
// delete would leave such a later one behind.
const QString kDataSuperior = QStringLiteral("Existe uma configuração para esta forma de depreciação em uma data superior a informada!");

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Fixture with one asset of 3,600 allocated to account 10 at establishment 1, plus the helpers the
// cases share. Tests that need another asset reassign bem before calling abrir, which reads it.
class CfgBem : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        ControleConfiguracaoRukDestroy();
        ControleContaCtb().Refresh();
        exec(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, TAXAENCARGO) "
            "VALUES (1, 10, '10', 'Máquinas', '2', 20)");
        bem = novoBem(0);
        alocacao = alocar(bem, kAquisicao);
    }
    void TearDown() override {
        // The hooks installed by tests capture their local variables by reference, so they are
        // emptied here before anything can call them after the test has returned.
        TnRukServicos::SetRegerarEncargos({});
        TnRukServicoReavaliacao::SetReavaliar({});
        // An armed write failure would otherwise reach whatever the cleanup below writes.
        db().desarmarFalha();
        // The data module goes while the session and database it works with are still set up; left
        // to the destructor, it would outlive EmpresaSessaoTest::TearDown.
        dm.reset();
        ControleRuk().Limpar();
        ControleConfiguracaoRukDestroy();
        ControleContaCtb().Refresh();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }

public:
    // Public for the cases' preparations.
    void exec(const char* sql, const SqlParams& p = {}) { db().ExecutarSQLDireto(QString::fromUtf8(sql), p); }
    // Returns the new key. The number rises with each call, so several assets in a test do not
    // collide within company 1. With tipoLancamento 0 the column is left out of the insert.
    qint64 novoBem(int tipoLancamento) {
        InsertRukBem i;
        i.SetCodigoEmpresa(1)
            .SetNumeroBem(++numero)
            .SetDataAquisicao(kAquisicao)
            .SetDataIncorporacao(kAquisicao)
            .SetQuantidade(1)
            .SetValor(3600)
            .SetDescrisao(QStringLiteral("Prensa"));
        if (tipoLancamento)
            i.SetTipoLancamentoContabil(tipoLancamento);
        return i.ExecSQL();
    }
    // Places the asset at an establishment from inicio on. With a second call and a later date the
    // asset moves: establishment 1 from January and 2 from July is how the lookup by date is
    // tested.
    qint64 alocar(qint64 b, const QDate& inicio, int estab = 1) {
        return InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(b)
            .SetCodigoEstab(estab)
            .SetContaCtb(10)
            .SetDataInicial(inicio)
            .SetQuantidade(1)
            .SetValor(3600)
            .ExecSQL();
    }
    // A configuration stored outside the register (as the processes write them).
    qint64 gravarCfg(int tipo, int tipoCfg, const QDate& inicio) {
        // A fiscal row (tipo 1) gets a rate of 10 and null value and life; the other methods get
        // 3,600 over 36 months and a null rate. It skips the checks of the register, and it
        // belongs to whichever asset bem names at the call.
        const qint64 codigo = db().PegarProximaSequence(QStringLiteral("GEN_CODIGOCFGBEM"));
        exec(
            "INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
            "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, ENCARGOACUMULADO) "
            "VALUES (:c, 1, :b, :t, :k, :d, :v, 0, :p, :u, 0)",
            {{QStringLiteral("c"), grande(codigo)},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("k"), tipoCfg},
             {QStringLiteral("d"), inicio},
             {QStringLiteral("v"), tipo == 1 ? QVariant() : QVariant(3600.0)},
             {QStringLiteral("p"), tipo == 1 ? QVariant(10.0) : QVariant()},
             {QStringLiteral("u"), tipo == 1 ? QVariant() : QVariant(36)}});
        return codigo;
    }
    void contabilizado(const QDate& inicio, const QDate& fim) {
        exec(
            "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
            "VALUES (1, 1, :i, :f, 1, :h)",
            {{QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}, {QStringLiteral("h"), QDateTime(fim.addDays(1), QTime(8, 0))}});
    }
    void baixa(const QDate& data) {
        // The key is fixed at 1, so a test can call this once. It hangs on alocacao, the
        // allocation of the current asset.
        exec("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA) VALUES (1, :c, :d)",
             {{QStringLiteral("c"), grande(alocacao)}, {QStringLiteral("d"), data}});
    }
    void reavaliacao(qint64 cfg, const QDate& data) {
        // Also a fixed key, so one call per test. The change is tied to the configuration cfg.
        exec(
            "INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
            "VALUES (1, :c, :d, 3600, 4000, 400)",
            {{QStringLiteral("c"), grande(cfg)}, {QStringLiteral("d"), data}});
    }
    void configurarEmpresa(bool retroativa, int tipoContabilizacao = 1) {
        // Inserts the company's settings, so it can run once in a test. The cached settings are
        // dropped afterwards because a data module asking again must see the new row.
        // tipoContabilizacao 1 posts per account and 2 per item.
        exec("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DEPRECIACAORETROATIVA, TIPOCONTABILIZACAO) VALUES (1, :r, :t)",
             {{QStringLiteral("r"), retroativa ? QStringLiteral("1") : QStringLiteral("0")}, {QStringLiteral("t"), tipoContabilizacao}});
        ControleRuk().Limpar();
        ControleConfiguracaoRukDestroy();
    }
    TnField& f(const char* nome) { return dm->nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    TnClientDataSet& ds() { return dm->nClientDataSet(); }
    void abrir() { dm->PrepararDetalhe(bem); }
    // A new row as the screen fills it: the method first, then what it enables.
    void nova(int tipo, int tipoCfg = 1, const QDate& inicio = kAquisicao) {
        // The row stays in insert state for the caller to adjust and post. The order matters:
        // choosing a method clears the fields it disables, so values set before it could be lost.
        ds().Append();
        f("TIPODEPRECIACAO").SetAsInteger(tipo);
        // Kind 1 is the default of a new row, and a fiscal row has the field read-only, so it is
        // written only when it differs.
        if (tipoCfg != 1)
            f("TIPOCONFIGURACAO").SetAsInteger(tipoCfg);
        f("DATAINICIAL").SetAsDate(inicio);
        // A fiscal configuration needs a rate and stops here. The corporate methods need the
        // value, plus either production (4: 100 a month of 1,000) or a useful life of 36.
        if (tipo == 1) {
            f("PERCENTUALENCARGO").SetAsFloat(10);
            return;
        }
        f("VALORSOCIETARIO").SetAsFloat(3600);
        if (tipo == 4) {
            f("PRODUCAOMENSALUNIDADES").SetAsFloat(100);
            f("PRODUCAOTOTALUNIDADES").SetAsFloat(1000);
        } else {
            f("VIDAUTIL").SetAsInteger(36);
        }
    }
    // Empty means saved. After a refusal the row is still in insert, which lets a test fill the
    // missing field and post the same row again.
    QString post() { return mensagemDoPost(ds()); }
    int tipoLancamento() {
        // Read from the table, not from a data set, so it shows what was committed or rolled back.
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("TIPOLANCAMENTOCONTABIL"), QStringLiteral("CODIGOBEM = :b"),
                             {{QStringLiteral("b"), grande(bem)}})
            .toInt();
    }
    QStringList perguntas() const {
        QStringList l;
        for (const PerguntaFeita& p : dialogos.perguntas())
            l << p.texto;
        return l;
    }
    int cfgsDoBem() {
        return db()
            .PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"),
                             {{QStringLiteral("b"), grande(bem)}})
            .toInt();
    }
    // Limited to the two tables a save may touch here; a key drawn from the generator by a refused
    // save therefore does not count as a change.
    Snapshot foto() { return Snapshot::tomar(db(), {QStringLiteral("RUKCFGBEM"), QStringLiteral("RUKBEM")}); }

    std::unique_ptr<TnRukDMRUKCFGBEM> dm = std::make_unique<TnRukDMRUKCFGBEM>();
    qint64 bem = 0, alocacao = 0, numero = 0;
};

// ---------------------------------------------------------------------------------------------
// Which fields each method enables (and requires).
struct Metodo {
    const char* nome;
    int tipo, tipoCfg;
    // One set answers two questions: a listed field must be both writable and required, and a
    // field left out must be neither.
    std::set<QString> habilitados;
};
void PrintTo(const Metodo& m, std::ostream* os) { *os << m.nome; }

class CfgBemMetodo : public CfgBem, public ::testing::WithParamInterface<Metodo> {};

TEST_P(CfgBemMetodo, EnablesAndRequiresOnlyTheFieldsTheMethodNeeds) {
    const Metodo& m = GetParam();
    abrir();
    ds().Append();
    f("TIPODEPRECIACAO").SetAsInteger(m.tipo);
    if (m.tipoCfg != 1)
        f("TIPOCONFIGURACAO").SetAsInteger(m.tipoCfg);
    // The eight fields are checked for each method, so one wrongly left enabled fails as surely as
    // one wrongly disabled.
    for (const char* c : {"PERCENTUALENCARGO", "VIDAUTIL", "VALORRESIDUAL", "TIPOCONFIGURACAO", "UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES",
                          "PRODUCAOTOTALUNIDADES", "VALORSOCIETARIO"}) {
        const bool esperado = m.habilitados.count(QString::fromLatin1(c)) > 0;
        EXPECT_EQ(!f(c).ReadOnly(), esperado) << c;
        EXPECT_EQ(f(c).Required(), esperado) << c;
    }
    // The company posts per account: no charge account.
    EXPECT_TRUE(f("CONTACTBENCARGO").ReadOnly());
    EXPECT_FALSE(f("CONTACTBENCARGO").Required());
    EXPECT_TRUE(f("DATAFINAL").ReadOnly());
    ds().Cancel();
}

// Shared by methods 2, 3 and 5. It must stand above the suite, because the cases copy it during
// static initialisation, which runs from top to bottom within a file.
const std::set<QString> kVidaUtil{QStringLiteral("VIDAUTIL"), QStringLiteral("VALORRESIDUAL"), QStringLiteral("TIPOCONFIGURACAO"),
                                  QStringLiteral("VALORSOCIETARIO")};

// The fair value case is method 2 with kind 2: the same set as kind 1 less VALORRESIDUAL. The case
// names must be made of letters, digits or underscores, since Google Test builds the test names
// from them.
INSTANTIATE_TEST_SUITE_P(
    Casos, CfgBemMetodo,
    ::testing::Values(Metodo{"FiscalOnlyRate", 1, 1, {QStringLiteral("PERCENTUALENCARGO")}}, Metodo{"StraightLine", 2, 1, kVidaUtil},
                      Metodo{"IncreasingBalances", 5, 1, kVidaUtil}, Metodo{"DecliningBalances", 3, 1, kVidaUtil},
                      Metodo{"ProducedUnits",
                             4,
                             1,
                             {QStringLiteral("UNIDADEMEDIDA"), QStringLiteral("PRODUCAOMENSALUNIDADES"), QStringLiteral("PRODUCAOTOTALUNIDADES"),
                              QStringLiteral("VALORRESIDUAL"), QStringLiteral("TIPOCONFIGURACAO"), QStringLiteral("VALORSOCIETARIO")}},
                      Metodo{"FairValueWithoutResidual",
                             2,
                             2,
                             {QStringLiteral("VIDAUTIL"), QStringLiteral("TIPOCONFIGURACAO"), QStringLiteral("VALORSOCIETARIO")}}),
    [](const ::testing::TestParamInfo<Metodo>& i) { return std::string(i.param.nome); });

// One row is taken through the methods 4, 1, 2, then kind 2, then 1 again. Production, unit,
// residual and life are emptied when the method no longer uses them, while the corporate value
// 3,500 set at the start is still there at the end.
TEST_F(CfgBem, SwitchingTheMethodClearsWhatItDisablesButNeverTheCorporateValueOrKind) {
    abrir();
    ds().Append();
    f("TIPODEPRECIACAO").SetAsInteger(4);
    EXPECT_EQ(f("UNIDADEMEDIDA").AsString(), QStringLiteral("UN"));  // its default, back with the method
    EXPECT_DOUBLE_EQ(f("VALORRESIDUAL").AsFloat(), 0);
    f("PRODUCAOMENSALUNIDADES").SetAsFloat(100);
    f("PRODUCAOTOTALUNIDADES").SetAsFloat(1000);
    f("VALORSOCIETARIO").SetAsFloat(3500);
    f("VALORRESIDUAL").SetAsFloat(100);
    f("TIPODEPRECIACAO").SetAsInteger(1);
    for (const char* c : {"UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES", "PRODUCAOTOTALUNIDADES", "VALORRESIDUAL", "VIDAUTIL"})
        EXPECT_TRUE(f(c).IsNull()) << c;
    EXPECT_DOUBLE_EQ(f("VALORSOCIETARIO").AsFloat(), 3500);
    EXPECT_EQ(f("TIPOCONFIGURACAO").AsInteger(), 1);
    f("PERCENTUALENCARGO").SetAsFloat(10);
    f("TIPODEPRECIACAO").SetAsInteger(2);
    EXPECT_TRUE(f("PERCENTUALENCARGO").IsNull());
    f("VIDAUTIL").SetAsInteger(36);
    f("VALORRESIDUAL").SetAsFloat(100);
    // Fair value: relabelled, residual cleared.
    f("TIPOCONFIGURACAO").SetAsInteger(2);
    EXPECT_EQ(f("VALORSOCIETARIO").DisplayLabel(), QStringLiteral("Valor Justo"));
    EXPECT_TRUE(f("VALORRESIDUAL").IsNull());
    EXPECT_EQ(f("VIDAUTIL").AsInteger(), 36);
    // Back to fiscal: the kind is kept as a fiscal row's, never emptied.
    f("TIPODEPRECIACAO").SetAsInteger(1);
    EXPECT_EQ(f("TIPOCONFIGURACAO").AsInteger(), 1);
    EXPECT_EQ(f("VALORSOCIETARIO").DisplayLabel(), QStringLiteral("Valor Societário"));
    EXPECT_DOUBLE_EQ(f("VALORSOCIETARIO").AsFloat(), 3500);
    ds().Cancel();
}

TEST_F(CfgBem, InImportModeSwitchingTheMethodClearsNothing) {
    // Import mode is set before opening. In a file the columns arrive in their own order, so a
    // method change must not wipe a life already read: 36 stays although the field is read-only.
    dm->SetImportacao(true);
    abrir();
    ds().Append();
    f("TIPODEPRECIACAO").SetAsInteger(2);
    f("VIDAUTIL").SetAsInteger(36);
    f("TIPOCONFIGURACAO").SetAsInteger(2);
    f("TIPODEPRECIACAO").SetAsInteger(1);
    EXPECT_EQ(f("VIDAUTIL").AsInteger(), 36);
    EXPECT_EQ(f("TIPOCONFIGURACAO").AsInteger(), 2);
    EXPECT_TRUE(f("VIDAUTIL").ReadOnly());
    // The charge account stays writable for the file's column.
    EXPECT_FALSE(f("CONTACTBENCARGO").ReadOnly());
    f("DATAINICIAL").SetAsDate(kAquisicao);
    f("PERCENTUALENCARGO").SetAsFloat(10);
    EXPECT_EQ(post(), QString());
    // A fiscal row is stored as kind 1 whatever was typed.
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("TIPODEPRECIACAO = 1 AND TIPOCONFIGURACAO = 1")), 1);
}

TEST_F(CfgBem, ChargeAccountIsEnabledAndRequiredWhenTheCompanyPostsPerItem) {
    // The settings must be stored before abrir, as the state of the charge account depends on
    // them. Type 2 is posting per item.
    configurarEmpresa(false, 2);
    abrir();
    EXPECT_TRUE(dm->VerificarContabilizaItem());
    EXPECT_TRUE(dm->PegarJsonConfigExtra().value(QStringLiteral("VerificarContabilizaItem")).toBool());
    nova(1);
    EXPECT_FALSE(f("CONTACTBENCARGO").ReadOnly());
    EXPECT_TRUE(f("CONTACTBENCARGO").Required());
    // The refused row stays in insert, so giving account 10, which the fixture put in the chart,
    // is enough for the second post to pass.
    EXPECT_EQ(post(), QStringLiteral("O campo Conta Contábil Encargo deve ser informado."));
    f("CONTACTBENCARGO").SetAsLargeInt(10);
    EXPECT_EQ(post(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("CONTACTBENCARGO = 10")), 1);
}

// ---------------------------------------------------------------------------------------------
// Suggestions on entering the fields
TEST_F(CfgBem, EnteringFieldsSuggestsStartDateRateValueAndResidualWithoutReplacingWhatWasTyped) {
    abrir();
    TnFrmCadastro form;
    dm->SetForm(&form);
    ds().Append();
    f("TIPODEPRECIACAO").SetAsInteger(1);
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    EXPECT_EQ(f("DATAINICIAL").AsDate(), kAquisicao);
    EXPECT_EQ(form.conteudoASelecionar(), QStringLiteral("DATAINICIAL"));
    dm->CampoEntrar(QStringLiteral("PERCENTUALENCARGO"));
    EXPECT_DOUBLE_EQ(f("PERCENTUALENCARGO").AsFloat(), 20);  // the account's charge rate in the chart
    f("PERCENTUALENCARGO").SetAsFloat(12.5);
    dm->CampoEntrar(QStringLiteral("PERCENTUALENCARGO"));
    EXPECT_DOUBLE_EQ(f("PERCENTUALENCARGO").AsFloat(), 12.5);
    f("TIPODEPRECIACAO").SetAsInteger(2);
    // Emptied on purpose so that entering the fields has something to fill: the asset's value
    // 3,600 and a residual of 0.
    f("VALORSOCIETARIO").Clear();
    f("VALORRESIDUAL").Clear();
    dm->CampoEntrar(QStringLiteral("VALORSOCIETARIO"));
    dm->CampoEntrar(QStringLiteral("VALORRESIDUAL"));
    EXPECT_DOUBLE_EQ(f("VALORSOCIETARIO").AsFloat(), 3600);
    // Compared as a variant, because a null field could also read as 0 through AsFloat and would
    // hide a missing suggestion.
    EXPECT_EQ(f("VALORRESIDUAL").AsVariant(), QVariant(0.0));
    ds().Cancel();
    // In import mode nothing is suggested.
    dm->SetImportacao(true);
    ds().Append();
    f("TIPODEPRECIACAO").SetAsInteger(1);
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    dm->CampoEntrar(QStringLiteral("PERCENTUALENCARGO"));
    EXPECT_TRUE(f("DATAINICIAL").IsNull());
    EXPECT_TRUE(f("PERCENTUALENCARGO").IsNull());
    ds().Cancel();
    // The form is a local while dm lives until TearDown, so the pointer is removed before the form
    // goes out of scope.
    dm->SetForm(nullptr);
}

// Needs the charge calculation's PegarEncargoAcumuladoParaConfiguracao: twelve months of 3,600 / 36.
TEST_F(CfgBem, AccumulatedChargeIsSuggestedForAConfigurationStartingAfterTheAcquisition) {
    abrir();
    // Starting on 1 January 2025, the months from January to December 2024 are already charged,
    // the month of acquisition counted whole: 12 x 100 = 1,200.
    nova(2, 1, QDate(2025, 1, 1));
    ASSERT_FALSE(f("ENCARGOACUMULADO").ReadOnly());
    dm->CampoEntrar(QStringLiteral("ENCARGOACUMULADO"));
    EXPECT_DOUBLE_EQ(f("ENCARGOACUMULADO").AsFloat(), 1200.0);
    ds().Cancel();
}

TEST_F(CfgBem, AccumulatedChargeIsDisabledOnTheAcquisitionDateAndForALaterConfigurationOfTheView) {
    abrir();
    // Two separate reasons to disable the field: a start equal to the acquisition leaves nothing
    // accumulated, and below, an earlier fiscal row already covers the time before 2025.
    nova(1, 1, kAquisicao);
    EXPECT_TRUE(f("ENCARGOACUMULADO").ReadOnly());
    ds().Cancel();
    gravarCfg(1, 1, kAquisicao);
    nova(1, 1, QDate(2025, 1, 1));
    EXPECT_TRUE(f("ENCARGOACUMULADO").ReadOnly());
    dm->CampoEntrar(QStringLiteral("ENCARGOACUMULADO"));
    EXPECT_DOUBLE_EQ(f("ENCARGOACUMULADO").AsFloat(), 0);
    ds().Cancel();
}

// ---------------------------------------------------------------------------------------------
// Refusals of a save: the message, the field it points to, nothing written, nothing asked.
struct Recusa {
    const char* nome;
    std::function<void(CfgBem&)> preparar;
    int tipo, tipoCfg;
    QDate inicio;
    std::function<void(TnClientDataSet&)> ajustar;
    QString mensagem;
    const char* campo;  // null: a plain exception
};
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class CfgBemRecusa : public CfgBem, public ::testing::WithParamInterface<Recusa> {};

TEST_P(CfgBemRecusa, SaveIsRefusedAndWritesNothing) {
    const Recusa& r = GetParam();
    if (r.preparar)
        r.preparar(*this);
    abrir();
    // Taken after preparar, so the rows it stored belong to the starting state.
    const Snapshot antes = foto();
    nova(r.tipo, r.tipoCfg, r.inicio);
    if (r.ajustar)
        r.ajustar(ds());
    try {
        ds().Post();
        FAIL() << "gravou";
    } catch (const EnField& e) {
        ASSERT_NE(r.campo, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), r.mensagem);
        EXPECT_EQ(e.fieldName().toUpper(), QString::fromLatin1(r.campo));
    } catch (const nException& e) {
        EXPECT_EQ(r.campo, nullptr);
        EXPECT_EQ(e.message(), r.mensagem);
    }
    // The refused row must still be in insert so that the person can correct it. No question may
    // have been asked either: in these cases the refusal comes before the dialogs.
    EXPECT_EQ(ds().State(), TnDataSetState::dsInsert);
    ds().Cancel();
    EXPECT_TRUE(semMudanca(antes, foto()));
    EXPECT_TRUE(dialogos.perguntas().empty());
}

auto cfg(int tipo, int tipoCfg, QDate d) {
    // Captures by value, because the returned function is kept in the case table and runs long
    // after the arguments are gone.
    return [=](CfgBem& t) { t.gravarCfg(tipo, tipoCfg, d); };
}

// The stored row decides the message. Same method and date: a duplicate. Fiscal stored for 1
// January 2025 and a new one from 1 June 2024: a later one exists. Method 2 stored and 3 or 5 new:
// a second corporate method, worded differently for useful life and fair value. Method 2 again
// with kind 1: sent to deemed cost. The last two cases have a null campo, as a posted period or a
// disposal is no fault of one field.
INSTANTIATE_TEST_SUITE_P(
    Casos, CfgBemRecusa,
    ::testing::Values(
        Recusa{"SecondFiscalOnTheSameDate",
               cfg(1, 1, kAquisicao),
               1,
               1,
               kAquisicao,
               {},
               QStringLiteral("Existe uma configuração para esta forma de depreciação/Configuração na data informada!"),
               "DATAINICIAL"},
        Recusa{"BeforeALaterOneOfTheSameMethod", cfg(1, 1, QDate(2025, 1, 1)), 1, 1, QDate(2024, 6, 1), {}, kDataSuperior, "DATAINICIAL"},
        Recusa{"AnotherCorporateMethodForUsefulLife",
               cfg(2, 1, kAquisicao),
               3,
               1,
               QDate(2025, 1, 1),
               {},
               QStringLiteral("Só é permitido um tipo de configuração societária por bem!"),
               "DATAINICIAL"},
        Recusa{"AnotherCorporateMethodForFairValue",
               cfg(2, 2, kAquisicao),
               5,
               2,
               QDate(2025, 1, 1),
               {},
               QStringLiteral("Só é permitido uma configuração de valor justo por bem!"),
               "DATAINICIAL"},
        Recusa{
            "SecondUsefulLifeOfTheMethodGoesThroughDeemedCost",
            cfg(2, 1, kAquisicao),
            2,
            1,
            QDate(2025, 1, 1),
            {},
            QStringLiteral("Forma de Depreciação Societária já incluída para este Bem! Favor proceder alteração pela Rotina (Custo Atribuído)!"),
            "DATAINICIAL"},
        Recusa{"MonthlyProductionAboveTotal",
               {},
               4,
               1,
               kAquisicao,
               [](TnClientDataSet& d) { d.FieldByName(QStringLiteral("PRODUCAOMENSALUNIDADES")).SetAsFloat(1000.01); },
               QStringLiteral("A produção mensal não pode ser menor que a produção total!"),
               "PRODUCAOMENSALUNIDADES"},
        Recusa{"PostedPeriodAfterTheStart",
               [](CfgBem& t) { t.contabilizado(QDate(2024, 3, 1), QDate(2024, 3, 31)); },
               1,
               1,
               kAquisicao,
               {},
               QStringLiteral("Não é possível incluir a configuração pois existem períodos contabilizados após a data inicial da mesma"),
               nullptr},
        Recusa{"MovementAfterTheStart",
               [](CfgBem& t) { t.baixa(QDate(2024, 6, 1)); },
               1,
               1,
               kAquisicao,
               {},
               QStringLiteral("Não é possível incluir a configuração pois o bem possui movimentações após a data inicial da mesma."),
               nullptr}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(CfgBem, EqualMonthlyAndTotalProductionIsAccepted) {
    abrir();
    nova(4);
    // Replaces the 100 that nova filled, so monthly equals the total of 1,000. The limit is
    // inclusive, next to the 1,000.01 refused above. The unit in the check is the default, which
    // nova does not set.
    f("PRODUCAOMENSALUNIDADES").SetAsFloat(1000);
    EXPECT_EQ(post(), QString());
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("TIPODEPRECIACAO = 4 AND UNIDADEMEDIDA = 'UN'")), 1);
}

TEST_F(CfgBem, EditingTheCorporateUsefulLifePointsToTheDeemedCostProcess) {
    gravarCfg(2, 1, kAquisicao);
    abrir();
    ds().Edit();
    // Editing itself is allowed; the refusal comes with the post. The table must still say 36, the
    // stored life.
    f("VIDAUTIL").SetAsInteger(48);
    EXPECT_EQ(post(), QStringLiteral(
                          "Forma de Depreciação Societária já incluída para este Bem! Favor proceder alteração pela Rotina (Custo Atribuído)!"));
    ds().Cancel();
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("VIDAUTIL = 36")), 1);
}

TEST_F(CfgBem, EditIsRefusedWithMovementsOrPostedPeriodsAfterTheStart) {
    gravarCfg(1, 1, kAquisicao);
    contabilizado(QDate(2024, 2, 1), QDate(2024, 2, 29));
    abrir();
    try {
        ds().Edit();
        FAIL() << "editou";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível alterar as informações da configuração pois o bem possui períodos contabilizados "
                                              "após a data inicial da mesma!"));
    }
    // The posted period is still there, so both refusals now apply and the message tells which is
    // tested first.
    baixa(QDate(2024, 6, 1));
    try {
        ds().Edit();
        FAIL() << "editou";
    } catch (const nException& e) {
        // Movements are asked first.
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "Não é possível alterar as informações da configuração pois o bem possui movimentações após a data inicial da mesma."));
    }
    EXPECT_EQ(ds().State(), TnDataSetState::dsBrowse);
}

// ---------------------------------------------------------------------------------------------
// The configuration starting before the acquisition date.
struct Retroativa {
    const char* nome;
    bool permite;
    QDate inicio;
    const char* resposta;  // null: nothing asked
    bool grava;
};
void PrintTo(const Retroativa& r, std::ostream* os) { *os << r.nome; }

class CfgBemRetroativa : public CfgBem, public ::testing::WithParamInterface<Retroativa> {};

TEST_P(CfgBemRetroativa, AsksToContinueOnlyWhereRetroactiveDepreciationIsAllowed) {
    const Retroativa& r = GetParam();
    configurarEmpresa(r.permite);
    abrir();
    nova(1, 1, r.inicio);
    // The answer is queued before the post, because the question comes up inside it.
    if (r.resposta)
        dialogos.Responder(QString::fromUtf8(r.resposta));
    QString mensagem;
    QString campo;
    // Catches field errors only, so a refusal of another type would escape and fail the test. With
    // no error, mensagem and campo stay empty.
    try {
        ds().Post();
    } catch (const EnField& e) {
        mensagem = e.message();
        campo = e.fieldName().toUpper();
    }
    if (r.resposta) {
        ASSERT_EQ(dialogos.perguntas().size(), 1u);
        EXPECT_EQ(
            dialogos.perguntas().front().texto,
            QStringLiteral("Atenção! A Data de Início da Depreciação é inferior a data de entrada do bem no imobilizado. Deseja continuar?"));
        EXPECT_EQ(dialogos.perguntas().front().botoes, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    } else {
        EXPECT_TRUE(dialogos.perguntas().empty());
    }
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM")), r.grava ? 1 : 0);
    if (!r.grava) {
        EXPECT_EQ(mensagem, kCancelado);
        EXPECT_EQ(campo, QStringLiteral("DATAINICIAL"));
        ds().Cancel();
    }
}

// 1 December 2023 lies before the acquisition on 10 January 2024. Where retroactive depreciation
// is off, that date is stored without a question; a start on the acquisition date itself is not
// retroactive.
INSTANTIATE_TEST_SUITE_P(Casos, CfgBemRetroativa,
                         ::testing::Values(Retroativa{"AllowedAndConfirmed", true, QDate(2023, 12, 1), "Sim", true},
                                           Retroativa{"AllowedAndRefused", true, QDate(2023, 12, 1), "Não", false},
                                           Retroativa{"NotAllowedAsksNothing", false, QDate(2023, 12, 1), nullptr, true},
                                           Retroativa{"AllowedButNotBeforeAcquisition", true, kAquisicao, nullptr, true}),
                         [](const ::testing::TestParamInfo<Retroativa>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// The asset's posting type against its configurations.
struct TipoLancamento {
    const char* nome;
    // Posting types as the cases use them: 1 normal, 2 corporate, 3 fiscal, 4 both fiscal and
    // corporate.
    int tipoBem;
    int existente;  // the method of a configuration already stored, 0: none
    int tipo;  // the method of the new row
    const char* resposta;
    QString pergunta;
    int tipoFinal;
    bool grava;
    bool importacao = false;
};
void PrintTo(const TipoLancamento& t, std::ostream* os) { *os << t.nome; }

class CfgBemTipoLancamento : public CfgBem, public ::testing::WithParamInterface<TipoLancamento> {};

// The four questions and the change each one offers: kParaFiscal from 2 to 3, kNormalParaAmbas
// from 1 to 4, kFiscalParaAmbas from 3 to 4, kParaSocietaria from 3 to 2. The tests compare the
// whole text.
const QString kParaFiscal = QStringLiteral(
    "Bens com configuração de contabilização Societária só podem possuir uma configuração Societária Deseja alterar o tipo de "
    "contabilização do bem para Fiscal?");
const QString kNormalParaAmbas = QStringLiteral(
    "Bens com configuração de contabilização Normal só podem possuir uma configuração Normal. Deseja alterar o tipo de contabilização "
    "do bem para Fiscal/Societária?");
const QString kFiscalParaAmbas = QStringLiteral(
    "Bens com configuração de contabilização Fiscal só podem possuir uma configuração Fiscal. Deseja alterar o tipo de contabilização "
    "do bem para Fiscal/Societária?");
const QString kParaSocietaria = QStringLiteral(
    "Bens com configuração de contabilização Fiscal só podem possuir uma configuração Fiscal Deseja alterar o tipo de contabilização "
    "do bem para Societária?");

TEST_P(CfgBemTipoLancamento, AsksToSwitchAndNaoKeepsTypeAndRowUnchanged) {
    const TipoLancamento& t = GetParam();
    // The asset of SetUp has no posting type given, so a new one takes its place. abrir, gravarCfg
    // and the counting helpers all follow bem.
    bem = novoBem(t.tipoBem);
    alocacao = alocar(bem, kAquisicao);
    if (t.existente)
        gravarCfg(t.existente, 1, kAquisicao);
    dm->SetImportacao(t.importacao);
    abrir();
    nova(t.tipo);
    if (t.resposta)
        dialogos.Responder(QString::fromUtf8(t.resposta));
    const QString m = post();
    EXPECT_EQ(perguntas(), t.pergunta.isEmpty() ? QStringList{} : QStringList{t.pergunta});
    if (!t.pergunta.isEmpty()) {
        EXPECT_EQ(dialogos.perguntas().front().botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
    EXPECT_EQ(m, t.grava ? QString() : kCancelado);
    EXPECT_EQ(tipoLancamento(), t.tipoFinal);
    // Refusing must undo both halves: the type keeps its old value and no row is added, so the
    // count is the stored row, if there was one, plus the new one if saved.
    EXPECT_EQ(cfgsDoBem(), (t.existente ? 1 : 0) + (t.grava ? 1 : 0));
    if (!t.grava)
        ds().Cancel();
}

// What matters is the type together with what is stored. A fiscal asset taking a corporate row
// becomes 2 when it has no configuration, but 4 when a fiscal one exists and must be kept. A
// normal asset is asked only if a corporate row is there. In import the change from 2 to 3 happens
// without a question.
INSTANTIATE_TEST_SUITE_P(
    Casos, CfgBemTipoLancamento,
    ::testing::Values(TipoLancamento{"FiscalOnCorporateOnlyAssetConfirmed", 2, 0, 1, "Sim", kParaFiscal, 3, true},
                      TipoLancamento{"FiscalOnCorporateOnlyAssetRefused", 2, 0, 1, "Não", kParaFiscal, 2, false},
                      TipoLancamento{"FiscalOnNormalAssetWithCorporateConfirmed", 1, 2, 1, "Sim", kNormalParaAmbas, 4, true},
                      TipoLancamento{"FiscalOnNormalAssetWithCorporateRefused", 1, 2, 1, "Não", kNormalParaAmbas, 1, false},
                      TipoLancamento{"FiscalOnNormalAssetWithoutCorporateAsksNothing", 1, 0, 1, nullptr, {}, 1, true},
                      TipoLancamento{"CorporateOnFiscalOnlyAssetConfirmed", 3, 0, 2, "Sim", kParaSocietaria, 2, true},
                      TipoLancamento{"CorporateOnFiscalAssetWithFiscalConfirmed", 3, 1, 2, "Sim", kFiscalParaAmbas, 4, true},
                      TipoLancamento{"CorporateOnFiscalAssetWithFiscalRefused", 3, 1, 2, "Não", kFiscalParaAmbas, 3, false},
                      TipoLancamento{"BothTypesAsksNothing", 4, 2, 1, nullptr, {}, 4, true},
                      TipoLancamento{"ImportTakesTheChangeWithoutAsking", 2, 0, 1, nullptr, {}, 3, true, true}),
    [](const ::testing::TestParamInfo<TipoLancamento>& i) { return std::string(i.param.nome); });

TEST_F(CfgBem, PostingTypeStaysWhenTheRowFailsToBeWritten) {
    bem = novoBem(2);
    alocacao = alocar(bem, kAquisicao);
    abrir();
    nova(1);
    // One answer serves one question. The second post below asks again, so it needs its own.
    dialogos.Responder(QStringLiteral("Sim"));
    const Snapshot antes = foto();
    // Aimed at the configuration table alone, so the asset's type is written first and then has to
    // be rolled back from 3 to 2.
    db().armarFalhaNaTabela(QStringLiteral("RUKCFGBEM"));
    EXPECT_FALSE(post().isEmpty());
    EXPECT_TRUE(db().falhaDisparou());
    EXPECT_EQ(db().escritasContadas(), 3);  // the key, the asset's type, then the row: type and row go together
    db().desarmarFalha();
    EXPECT_EQ(perguntas(), QStringList{kParaFiscal});
    EXPECT_EQ(tipoLancamento(), 2);
    EXPECT_TRUE(semMudanca(antes, foto()));
    EXPECT_FALSE(db().InTransaction());
    // Posted again, both are written.
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_EQ(post(), QString());
    EXPECT_EQ(tipoLancamento(), 3);
    EXPECT_EQ(cfgsDoBem(), 1);
}

// ---------------------------------------------------------------------------------------------
// The follow-up after a save and a delete.
TEST_F(CfgBem, SaveRebuildsFromTheStartDateInATransactionAndOnlyWithAnEstablishment) {
    QStringList chamadas;
    // Stands in for the charge rebuild and records a call as text, with 1 if the key is the
    // current asset's and then the date. Being called inside a transaction is part of the
    // contract.
    TnRukServicos::SetRegerarEncargos([&](qint64 codigo, const QDate& data) {
        EXPECT_TRUE(db().InTransaction());
        chamadas << QStringLiteral("%1 %2").arg(codigo == bem).arg(data.toString(Qt::ISODate));
    });
    abrir();
    nova(1, 1, QDate(2024, 3, 1));
    EXPECT_EQ(post(), QString());
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("1 2024-03-01")});
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(ds().State(), TnDataSetState::dsBrowse);
    EXPECT_GT(f("CODIGOCFGBEM").AsLargeInt(), 0);  // from the generator
    // No allocation on or before the start (and no retroactive depreciation): nothing to rebuild.
    chamadas.clear();
    bem = novoBem(0);
    alocar(bem, QDate(2024, 6, 1));
    abrir();
    nova(1, 1, kAquisicao);
    EXPECT_EQ(post(), QString());
    EXPECT_TRUE(chamadas.isEmpty());
}

TEST_F(CfgBem, FailedRebuildAfterSaveIsReportedRolledBackAndTheRowStays) {
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) {
        // Written just before the throw as a trace: if it were still there afterwards, the failed
        // rebuild would not have been rolled back.
        exec("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (1, '2024-01-10')");
        throw nException(QStringLiteral("sem taxa"));
    });
    abrir();
    nova(1);
    EXPECT_EQ(post(), QStringLiteral("Problemas ao regerar encargos: sem taxa"));
    // The configuration was already committed when the rebuild began, so it survives the failure,
    // while the trace row is gone. A message from post therefore does not mean here that the row
    // was refused.
    EXPECT_EQ(cfgsDoBem(), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 0);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(CfgBem, DeleteRebuildsTheWholeAssetAndReportsAFailure) {
    gravarCfg(1, 1, kAquisicao);
    gravarCfg(1, 1, QDate(2025, 1, 1));
    QStringList chamadas;
    TnRukServicos::SetRegerarEncargos([&](qint64 codigo, const QDate& data) {
        EXPECT_TRUE(db().InTransaction());
        // An invalid date is recorded as 0 and stands for a rebuild of the whole asset, not from a
        // given day.
        chamadas << QStringLiteral("%1 %2").arg(codigo == bem).arg(data.isValid() ? data.toString(Qt::ISODate) : QStringLiteral("0"));
    });
    abrir();
    // The later row is deleted first, because the earlier one could not go while a later one of
    // the same method exists.
    ASSERT_TRUE(ds().Locate(QStringLiteral("DATAINICIAL"), QVariantList{QDate(2025, 1, 1)}));
    ds().Delete();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("1 0")});
    EXPECT_EQ(cfgsDoBem(), 1);
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) {
        exec("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (1, '2024-01-10')");
        throw nException(QStringLiteral("sem taxa"));
    });
    try {
        // Acts on the one row left. The row is gone although the call throws, so a caller must not
        // take the exception as a sign that nothing was deleted.
        ds().Delete();
        FAIL() << "sem erro";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao regerar encargos: sem taxa"));
    }
    EXPECT_EQ(cfgsDoBem(), 0);  // the delete stays
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 0);
    EXPECT_FALSE(db().InTransaction());
}

// Refusals of a delete.
struct RecusaExclusao {
    const char* nome;
    // Receives the key of the first stored row, which a residual change must refer to. It must be
    // set in every case, as it is called without a check; a case with nothing to prepare passes an
    // empty lambda.
    std::function<void(CfgBem&, qint64 primeira)> preparar;
    bool excluiSegunda;  // the second stored row (else the first)
    QString mensagem;
};
void PrintTo(const RecusaExclusao& r, std::ostream* os) { *os << r.nome; }

class CfgBemRecusaExclusao : public CfgBem, public ::testing::WithParamInterface<RecusaExclusao> {};

TEST_P(CfgBemRecusaExclusao, DeleteIsRefusedAndWritesNothing) {
    const RecusaExclusao& r = GetParam();
    bool chamou = false;
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) { chamou = true; });
    // Both rows use method 2, with kind 1 in 2024 and kind 2 in 2025. That is enough for the first
    // to have a later one of the same method, though the kinds differ.
    const qint64 primeira = gravarCfg(2, 1, kAquisicao);
    const qint64 segunda = gravarCfg(2, 2, QDate(2025, 1, 1));
    r.preparar(*this, primeira);
    abrir();
    const Snapshot antes = foto();
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(r.excluiSegunda ? segunda : primeira)}));
    try {
        ds().Delete();
        FAIL() << "excluiu";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), r.mensagem);
    }
    EXPECT_TRUE(semMudanca(antes, foto()));
    EXPECT_FALSE(chamou);
}

// The residual change is dated 1 January 2025, the day the second row starts, and so marks it as
// its result. The posted January 2025 begins on that same day, so a period starting with the
// configuration already blocks it. The earlier row needs no preparation: the second one is the
// obstacle.
INSTANTIATE_TEST_SUITE_P(
    Casos, CfgBemRecusaExclusao,
    ::testing::Values(
        RecusaExclusao{
            "FollowsAResidualValueChange", [](CfgBem& t, qint64 primeira) { t.reavaliacao(primeira, QDate(2025, 1, 1)); }, true,
            QStringLiteral("Não é possível deletar configurações oriundas de alteração do valor residual, favor cancelar a alteração!")},
        RecusaExclusao{"LaterOneOfTheSameMethod", [](CfgBem&, qint64) {}, false, kDataSuperior},
        RecusaExclusao{"MovementAfterTheStart", [](CfgBem& t, qint64) { t.baixa(QDate(2025, 6, 1)); }, true,
                       QStringLiteral("Não é possível deletar a configuração pois existem movimentações após a data inicial da mesma!")},
        RecusaExclusao{
            "PostedPeriodAfterTheStart", [](CfgBem& t, qint64) { t.contabilizado(QDate(2025, 1, 1), QDate(2025, 1, 31)); }, true,
            QStringLiteral("Não é possível deletar a configuração pois existem períodos contabilizados após a data inicial da mesma!")}),
    [](const ::testing::TestParamInfo<RecusaExclusao>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
TEST_F(CfgBem, RevaluedRowShowsTheNewResidualValueDate) {
    const qint64 primeira = gravarCfg(2, 1, kAquisicao);
    gravarCfg(2, 2, QDate(2025, 1, 1));
    reavaliacao(primeira, QDate(2025, 1, 1));
    abrir();
    TnFrmCadastro form;
    // Gives the data module the form whose lblInfo it fills; DoFormDestroy ends that link before
    // the local form goes away.
    dm->DepoisConfigurar(&form);
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(primeira)}));
    EXPECT_EQ(dm->TextoInformacao(), QStringLiteral("Novo Valor Residual em 01/01/2025"));
    const TnLabel* l = form.label(QStringLiteral("lblInfo"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->texto, QStringLiteral("Novo Valor Residual em 01/01/2025"));
    EXPECT_EQ(l->cor, 8421504);
    EXPECT_EQ(l->tamanhoFonte, 10);
    EXPECT_TRUE(l->negrito);
    EXPECT_EQ(f("VALORSOCIETARIO").DisplayLabel(), QStringLiteral("Valor Societário"));
    // The second row has no revaluation, so the text empties, and its kind 2 changes the label to
    // fair value.
    ds().Next();
    EXPECT_EQ(dm->TextoInformacao(), QString());
    EXPECT_EQ(f("VALORSOCIETARIO").DisplayLabel(), QStringLiteral("Valor Justo"));
    dm->DoFormDestroy();
}

TEST_F(CfgBem, ConfigurationHooksActionsAndTheRevaluationButton) {
    abrir();
    TnFrmCadastro form;
    dm->AntesConfigurar(&form);
    EXPECT_EQ(dm->TituloDetalhe(), QStringLiteral("Configuração do Bem"));
    dm->DepoisConfigurar(&form);
    EXPECT_TRUE(f("DATAFINAL").ReadOnly());
    // No row exists yet, so the corporate value is read-only and optional until a method is
    // chosen.
    EXPECT_TRUE(f("VALORSOCIETARIO").ReadOnly());
    EXPECT_FALSE(f("VALORSOCIETARIO").Required());
    EXPECT_TRUE(f("CONTACTBENCARGO").ReadOnly());
    EXPECT_FALSE(dm->PodeFecharCadastro());
    EXPECT_EQ(dm->PegarVerificaSelecao(), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    TnActionList acoes;
    dm->GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 2);
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\Bem"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Configuração Bem"));
    EXPECT_EQ(acoes.at(0).index, 3);
    TnToolButton* b = form.toolButton(QStringLiteral("Reavaliar"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hint, QStringLiteral("Cadastrar uma reavaliação mais atual para o bem"));
    EXPECT_EQ(b->imagem, 10);
    EXPECT_EQ(b->atalho, QStringLiteral("Ctrl+R"));
    // The revaluation's own dialog, which nobody answers here, counts as cancelled: nothing is written.
    const int antes = cfgsDoBem();
    b->Click();
    EXPECT_EQ(cfgsDoBem(), antes);
    gravarCfg(2, 1, kAquisicao);
    QList<QPair<int, qint64>> pedidos;
    // From here the button calls this recorder instead of the dialog, and passes the company and
    // the asset.
    TnRukServicoReavaliacao::SetReavaliar([&](int empresa, qint64 codigo) { pedidos.append({empresa, codigo}); });
    // gravarCfg wrote past the data set, so the new row is read in before the click.
    dm->Refresh();
    b->Click();
    EXPECT_EQ(pedidos, (QList<QPair<int, qint64>>{{1, bem}}));
    // A pending row is posted on closing.
    nova(1, 1, QDate(2025, 1, 1));
    dialogos.Responder(QStringLiteral("Sim"));  // the posting type, for the corporate row stored above
    // PodeFechar posts the pending row, which is why the answer is queued above. The count goes
    // from the one stored row to 2.
    EXPECT_TRUE(dm->PodeFechar());
    EXPECT_EQ(cfgsDoBem(), 2);
    dm->DoFormDestroy();
}

TEST_F(CfgBem, AnswersAboutTheAssetAndTheRow) {
    const qint64 fiscal = gravarCfg(1, 1, kAquisicao);
    abrir();
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(fiscal)}));
    EXPECT_TRUE(dm->PossuiConfiguracaoFiscal());
    EXPECT_FALSE(dm->PossuiConfiguracaoSocietaria());
    EXPECT_FALSE(dm->EhPrimeiraCFGSocietaria());
    EXPECT_EQ(dm->GetContaContabilBem(bem), 10);
    EXPECT_DOUBLE_EQ(dm->GetPercentualEncargo(1, bem, 0), 20);
    // The establishment in force at the date; none before the first allocation unless retroactive.
    alocar(bem, QDate(2024, 7, 1), 2);
    // Establishment 1 holds from 10 January and 2 from 1 July: March gives 1, August gives 2, and
    // December 2023 gives 0. With retroactive depreciation that same December date falls back to
    // the first allocation, 1. An asset key of 0 gives 0.
    EXPECT_EQ(dm->PegarCodigoEstab(bem, QDate(2024, 3, 1)), 1);
    EXPECT_EQ(dm->PegarCodigoEstab(bem, QDate(2024, 8, 1)), 2);
    EXPECT_EQ(dm->PegarCodigoEstab(bem, QDate(2023, 12, 1)), 0);
    EXPECT_EQ(dm->PegarCodigoEstab(0, QDate(2024, 8, 1)), 0);
    configurarEmpresa(true);
    EXPECT_EQ(dm->PegarCodigoEstab(bem, QDate(2023, 12, 1)), 1);

    // Two corporate rows start on the same day. The one counted as first is the kind 1 row,
    // although the fair value row was stored before it.
    const qint64 justo = gravarCfg(2, 2, kAquisicao);
    const qint64 vida = gravarCfg(3, 1, kAquisicao);
    dm->Refresh();
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(justo)}));
    EXPECT_FALSE(dm->EhPrimeiraCFGSocietaria());
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(vida)}));
    EXPECT_TRUE(dm->EhPrimeiraCFGSocietaria());
    EXPECT_DOUBLE_EQ(dm->ValorSocietarioParaAlocacoes(), 3600);

    // Only the account changed; any other change, an empty value filled included, is a change.
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCFGBEM"), QVariantList{grande(justo)}));
    ds().Edit();
    // With nothing changed the answer is false, and it is true once the account alone differs.
    // Changing the life as well makes SoAlterouContaCtb false again.
    EXPECT_FALSE(dm->VerificarPeriodo());
    TnDMClientDataSet::GravarCampo(f("CONTACTBENCARGO"), 10);
    EXPECT_TRUE(dm->SoAlterouContaCtb());
    EXPECT_TRUE(dm->VerificarPeriodo());
    f("VIDAUTIL").SetAsInteger(48);
    EXPECT_FALSE(dm->SoAlterouContaCtb());
    ds().Cancel();
    EXPECT_FALSE(dm->VerificarPeriodo());
}

TEST_F(CfgBem, JsonRebuildRunsInItsOwnTransactionForAnAssetWithAnEstablishment) {
    QStringList chamadas;
    TnRukServicos::SetRegerarEncargos([&](qint64 codigo, const QDate& data) {
        EXPECT_TRUE(db().InTransaction());
        chamadas << QStringLiteral("%1 %2").arg(codigo == bem).arg(data.toString(Qt::ISODate));
    });
    const QString json = QStringLiteral("{\"CODIGOBEM\": %1, \"DATAINICIAL\": \"2024-05-01\"}").arg(bem);
    EXPECT_TRUE(dm->RegerarEncargosJson(json).object().isEmpty());
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("1 2024-05-01")});
    chamadas.clear();
    // 1 May 2023 is before the first allocation and the company is not retroactive, so the asset
    // has no establishment: nothing is rebuilt and nothing is reported.
    dm->RegerarEncargosJson(QStringLiteral("{\"CODIGOBEM\": %1, \"DATAINICIAL\": \"2023-05-01\"}").arg(bem));
    EXPECT_TRUE(chamadas.isEmpty());
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) {
        exec("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (1, '2024-01-10')");
        throw nException(QStringLiteral("sem taxa"));
    });
    try {
        dm->RegerarEncargosJson(json);
        FAIL() << "sem erro";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao regerar encargos: sem taxa"));
    }
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 0);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(CfgBem, QueryListsEveryConfigurationInKeyOrderAndIsPairedWithTheRegister) {
    const qint64 primeira = gravarCfg(1, 1, kAquisicao);
    gravarCfg(2, 1, kAquisicao);
    // Taken from the registry, so it is not deleted through this pointer; DestruirDMDefinitivo
    // does that below, and q is not to be used after it.
    auto* consulta = qobject_cast<TnRukDCRUKCFGBEM*>(CriarDM(QStringLiteral("nRukDCRUKCFGBEM")));
    ASSERT_NE(consulta, nullptr);
    consulta->Abrir();
    TnClientDataSet& q = consulta->nClientDataSet();
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    // gravarCfg draws its keys from a sequence, so the first row stored has the lowest key.
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGOCFGBEM")).AsLargeInt(), primeira);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPODEPRECIACAO")).DisplayLabel(), QStringLiteral("Forma de Depreciação"));
    const TnFormDefinicao& d = consulta->Definicao();
    EXPECT_EQ(d.caption, QStringLiteral("Configuração Bem"));
    EXPECT_EQ(d.cadCons, QStringLiteral("nRukDMRUKCFGBEM"));
    EXPECT_EQ(dm->Definicao().cadCons, QStringLiteral("nRukDCRUKCFGBEM"));
    EXPECT_EQ(d.tipoForm, TipoForm::ConGrid);
    EXPECT_FALSE(d.logChanges);
    EXPECT_EQ(consulta->ChavePrimaria(), QStringLiteral("CODIGOCFGBEM"));
    EXPECT_EQ(consulta->PegarTipoObjeto(), 2);
    TnActionList acoes;
    consulta->GerarPrincAction(acoes, {}, {12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Cadastros\\00 Consultas"));
    EXPECT_EQ(acoes.at(0).index, 10);
    // A row saved in the register reaches the open query.
    abrir();
    nova(1, 1, QDate(2025, 1, 1));
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_EQ(post(), QString());
    // The third row arrives without a Refresh of the query.
    EXPECT_EQ(q.RecordCount(), 3);
    DestruirDMDefinitivo(QStringLiteral("TnRukDCRUKCFGBEM"));
    // Here the caller owns the new instance, unlike the one from CriarDM, hence the unique_ptr.
    const std::unique_ptr<TnDM> novo(CriarDMNovo(QStringLiteral("nRukDMRUKCFGBEM")));
    EXPECT_NE(qobject_cast<TnRukDMRUKCFGBEM*>(novo.get()), nullptr);
}

}  // namespace
