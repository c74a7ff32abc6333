// PIS/COFINS credits: the instalments the credit service builds from an asset's rules, the rule
// register's end-date suggestion and its refusals against posted periods.
#include "assets/nRukDCRUKCREDITODACON.h"
#include "assets/nRukDMRUKCFGDACON.h"
#include "assets/nRukDMRUKCREDITODACON.h"
#include "assets/nRukDPRukRecalcularCreditoDacon.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "process/Dialogos.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/Varredura.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/TabelasProvisorias.h"

#include <memory>
#include <ostream>

namespace {

// Wraps 64-bit keys as an explicit qlonglong variant, so that a key is bound at full width and not
// narrowed to int.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// One row of RUKCREDITODACON as parcelas() reads it back. That method fills the struct by
// position, so the order of the fields here must match the order of the values there; two swapped
// fields of the same type would still compile.
struct Parcela {
    int seq = 0, estab = 0, parcela = 0;
    QDate periodo;
    double operacao = 0, quota = 0, pis = 0, cofins = 0;
    int cstPis = 0, cstCofins = 0;
};

// Values for one RUKCFGDACON row. The two tax codes differ by default, 50 and 51, so a test can
// tell whether they were crossed. Dates left unset are invalid and gravar() writes them as NULL.
struct Regra {
    int seq = 1;
    int tipo = 2;
    QDate inicial, final_, aproveitamento;
    double operacao = 1000, base = 1000;
    int cstPis = 50, cstCofins = 51;
};

// Gives each test one asset worth 1000 and helpers that write allocations, rules and tax rates
// straight into the tables. A test sets up rows, calls the credit service and reads the outcome
// with parcelas(), so the register's own checks stay out of the way until RegraCredito brings them
// in.
class CreditoDacon : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // The result of ExecSQL is kept as the asset key, which the helpers below bind in their
        // statements.
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(QDate(2024, 1, 10))
                  .SetDataIncorporacao(QDate(2024, 1, 10))
                  .SetQuantidade(1)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Torno"))
                  .ExecSQL();
    }
    void TearDown() override {
        // The posting control and the session are reached through global accessors, so what a test
        // left in them is cleared before the base fixture is taken down.
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    // Leaving out final_ passes an invalid date, which the tests use for an allocation with no
    // end.
    void alocar(int estab, const QDate& inicial, const QDate& final_ = {}) {
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(estab)
            .SetContaCtb(10)
            .SetDataInicial(inicial)
            .SetDataFinal(final_)
            .SetQuantidade(1)
            .SetValor(1000)
            .ExecSQL();
    }
    // Inserts the rule by SQL, so none of the register's checks or handlers run and no instalment
    // exists until the service is called. An invalid date is bound as an empty QVariant, which
    // gives NULL in the column.
    void gravar(const Regra& r) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, "
                           "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, DATAFINALAPROVEITAMENTO) VALUES (:pBem, :pSeq, :pTipo, :pIni, :pFim, "
                           ":pOp, :pBase, :pCstPis, :pCstCofins, :pAprov)"),
            {{QStringLiteral("pBem"), grande(bem)},
             {QStringLiteral("pSeq"), r.seq},
             {QStringLiteral("pTipo"), r.tipo},
             {QStringLiteral("pIni"), r.inicial.isValid() ? QVariant(r.inicial) : QVariant()},
             {QStringLiteral("pFim"), r.final_.isValid() ? QVariant(r.final_) : QVariant()},
             {QStringLiteral("pOp"), r.operacao},
             {QStringLiteral("pBase"), r.base},
             {QStringLiteral("pCstPis"), r.cstPis},
             {QStringLiteral("pCstCofins"), r.cstCofins},
             {QStringLiteral("pAprov"), r.aproveitamento.isValid() ? QVariant(r.aproveitamento) : QVariant()}});
    }
    // The asset key doubles as the key of the configuration row, so a test can call this once per
    // asset. The start date, 2020-01-01, is no later than the rule starts in the parameter tables
    // below, so the rate is in force for those cases.
    void taxaFiscal(double taxa) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                           "DATAINICIAL, PERCENTUALENCARGO) VALUES (:pBem, 1, :pBem, 1, 1, '2020-01-01', :pTaxa)"),
            {{QStringLiteral("pBem"), grande(bem)}, {QStringLiteral("pTaxa"), taxa}});
    }
    // Reads the table afresh at each call. The order by rule and then instalment is what lets the
    // tests take front() as the first month of the lowest rule, back() as the last month of the
    // highest, and index i as instalment i + 1 when there is one rule.
    std::vector<Parcela> parcelas() {
        std::vector<Parcela> l;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT * FROM RUKCREDITODACON WHERE CODIGOBEM = :pBem ORDER BY SEQ, PARCELA"),
                                   {{QStringLiteral("pBem"), grande(bem)}});
        for (ds->First(); !ds->Eof(); ds->Next()) {
            auto v = [&](const char* c) { return ds->Value(QString::fromLatin1(c)); };
            l.push_back({v("SEQ").toInt(), v("CODIGOESTAB").toInt(), v("PARCELA").toInt(), v("PERIODO").toDate(), v("VALOROPERACAO").toDouble(),
                         v("QUOTAMENSAL").toDouble(), v("VALORPIS").toDouble(), v("VALORCOFINS").toDouble(), v("CDSITUATRIBUTPIS").toInt(),
                         v("CDSITUATRIBUTCOFINS").toInt()});
        }
        return l;
    }
    // The pointer to member picks the column, so one loop adds up quotas or operation values
    // alike.
    static double soma(const std::vector<Parcela>& l, double Parcela::*campo) {
        double s = 0;
        for (const Parcela& p : l)
            s += p.*campo;
        return s;
    }

    qint64 bem = 0;
};

// Instalment shapes by rule type and span.
struct CasoParcelas {
    const char* nome;
    int tipo;
    QDate inicial, final_, aproveitamento;
    double base;
    double taxa;  // fiscal annual rate, 0: no fiscal configuration
    int quantidade;
    // Not looked at when quantidade is 0, because the test returns before it reads the first and
    // last instalments.
    double primeira, ultima;
};

// Makes the test framework print the case name in its messages in place of the raw bytes of the
// struct.
void PrintTo(const CasoParcelas& c, std::ostream* os) { *os << c.nome; }

class ParcelasPorTipo : public CreditoDacon, public ::testing::WithParamInterface<CasoParcelas> {};

// Writes one allocation, an optional tax rate and one rule, generates, and then checks the row
// count, the first and last quotas, the numbering and the months.
TEST_P(ParcelasPorTipo, InstalmentsPerMonthSumToTheBaseWithTheLastTakingTheRest) {
    const CasoParcelas& c = GetParam();
    alocar(1, QDate(2024, 1, 10));
    if (c.taxa > 0)
        taxaFiscal(c.taxa);
    Regra r;
    r.tipo = c.tipo;
    r.inicial = c.inicial;
    r.final_ = c.final_;
    r.aproveitamento = c.aproveitamento;
    r.base = c.base;
    r.operacao = c.base;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    const std::vector<Parcela> l = parcelas();
    // Has to come before front() and back(), which are undefined on an empty vector. Cases that
    // expect no rows end at the return just below.
    ASSERT_EQ(int(l.size()), c.quantidade);
    if (l.empty())
        return;
    EXPECT_DOUBLE_EQ(l.front().quota, c.primeira);
    EXPECT_DOUBLE_EQ(l.back().quota, c.ultima);
    for (int i = 0; i < int(l.size()); ++i) {
        EXPECT_EQ(l[i].parcela, i + 1);
        // Periods are stored as the first day of the month even when the rule starts later: a
        // start on 15/01/2024 gives 01/01/2024, then 01/02/2024 and so on.
        EXPECT_EQ(l[i].periodo, QDate(c.inicial.year(), c.inicial.month(), 1).addMonths(i));
    }
    // A rule cut short by its end of appropriation does not reach the base: six months at 83.33
    // give 499.98 of 1000. The sum is therefore checked only for rules without that date.
    if (!c.aproveitamento.isValid()) {
        EXPECT_NEAR(soma(l, &Parcela::quota), c.base, 0.001);
    }
}

// The quota is rounded to cents and the last month takes the rest: 1000 / 12 gives 83.33, eleven
// of them make 916.63 and leave 83.37. Over 24 months, 23 x 41.67 = 958.41 leaves 41.59. With a
// yearly rate, 1200 x 10 % / 12 = 10 a month, so the last one takes 1200 - 110 = 1090. At 200 %,
// 120 is used up after six instalments of 20, yet the rows go on to the twelfth with 0. An
// appropriation end inside June still counts June and leaves no rest to collect.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParcelasPorTipo,
    ::testing::Values(
        CasoParcelas{"DozeMeses", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1000, 0, 12, 83.33, 83.37},
        CasoParcelas{"VinteQuatroMesesComecandoNoMeio", 3, QDate(2024, 1, 15), QDate(2025, 12, 31), {}, 1000, 0, 24, 41.67, 41.59},
        CasoParcelas{"SeisMeses", 8, QDate(2024, 3, 1), QDate(2024, 8, 31), {}, 100, 0, 6, 16.67, 16.65},
        CasoParcelas{"IntegralNumMes", 5, QDate(2024, 2, 5), QDate(2024, 2, 29), {}, 1000, 0, 1, 1000, 1000},
        CasoParcelas{"CortadaPeloAproveitamento", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 6, 15), 1000, 0, 6, 83.33, 83.33},
        CasoParcelas{"AproveitamentoNoUltimoMes", 2, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 1000, 0, 12, 83.33, 83.37},
        CasoParcelas{"NaoUtilizaNaoTemParcelas", 1, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1000, 0, 0, 0, 0},
        CasoParcelas{"SemDatasNaoTemParcelas", 2, {}, {}, {}, 1000, 0, 0, 0, 0},
        CasoParcelas{"DepreciacaoPelaTaxaFiscal", 6, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 1200, 10, 12, 10, 1090},
        CasoParcelas{"AmortizacaoQueEsgotaABase", 7, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, 120, 200, 12, 20, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CreditoDacon, TwelveMonthRuleCarriesPisCofinsOperationValueAndCodes) {
    // Establishment 3, not the usual 1, shows that the instalments take it from the allocation.
    alocar(3, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    // Differs from the base of 1000, so the two amounts must be split separately: 1200.10 / 12
    // rounds to 100.01, eleven of them make 1100.11 and the last month gets 99.99.
    r.operacao = 1200.10;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    // Stops before the twelfth instalment, which takes the rest. Each tax is worked out on the
    // rounded quota of its month and is not adjusted at the end: PIS adds up to 11 x 1.37 + 1.38 =
    // 16.45, while 1.65 % of the whole base would be 16.50.
    for (int i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(l[i].quota, 83.33) << i;
        EXPECT_DOUBLE_EQ(l[i].pis, 1.37) << i;  // 83.33 x 1.65 % = 1.3749
        EXPECT_DOUBLE_EQ(l[i].cofins, 6.33) << i;  // 83.33 x 7.6 % = 6.3331
        EXPECT_DOUBLE_EQ(l[i].operacao, 100.01) << i;
    }
    EXPECT_DOUBLE_EQ(l[11].quota, 83.37);
    EXPECT_DOUBLE_EQ(l[11].pis, 1.38);  // 1.3756
    EXPECT_DOUBLE_EQ(l[11].cofins, 6.34);  // 6.3361
    // The remainder and the sum are compared with a tolerance, since adding and subtracting
    // doubles need not land exactly on the decimal value.
    EXPECT_NEAR(l[11].operacao, 99.99, 0.001);
    EXPECT_NEAR(soma(l, &Parcela::operacao), 1200.10, 0.001);
    for (const Parcela& p : l) {
        EXPECT_EQ(p.estab, 3);
        EXPECT_EQ(p.cstPis, 50);
        EXPECT_EQ(p.cstCofins, 51);
    }
    // The tax amounts above rest on these two rates, which are held as percentages and not as
    // fractions.
    EXPECT_DOUBLE_EQ(TAliquotasDacon::Pis, 1.65);
    EXPECT_DOUBLE_EQ(TAliquotasDacon::Cofins, 7.6);
}

TEST_F(CreditoDacon, InstalmentsFollowTheAllocationInForceInTheirMonth) {
    // The asset changes hands in the middle of April. Instalment 4 is expected at establishment 2,
    // although establishment 1 still held the asset on 1 April, the date stored as the period. The
    // allocation is therefore not looked up by the first day of the month.
    alocar(1, QDate(2024, 1, 10), QDate(2024, 4, 14));
    alocar(2, QDate(2024, 4, 15));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_EQ(p.estab, p.parcela <= 3 ? 1 : 2) << p.parcela;
}

TEST_F(CreditoDacon, RegeneratingFromAMonthKeepsEarlierInstalmentsAndRebuildsTheRest) {
    alocar(1, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    // Changes the base behind the register's back, so that the call below is the one thing that
    // can rebuild the instalments.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET BASECALCULO = :pBase WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBase"), 2400.0}, {QStringLiteral("pBem"), grande(bem)}});
    // 20/07/2024 counts as the whole of July, so instalments 1 to 6 stay at 83.33 and 7 to 12
    // become 2400 / 12 = 200. The last one is also 200: the kept months are not trued up to the
    // new base, and the total is 499.98 + 1200 = 1699.98.
    TnRukServicosDACON::RegerarCreditosDaconBem(bem, QDate(2024, 7, 20));
    std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_DOUBLE_EQ(p.quota, p.parcela <= 6 ? 83.33 : 200.0) << p.parcela;
    // From an empty date everything is rebuilt.
    TnRukServicosDACON::RegerarCreditosDaconBem(bem, {});
    l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    for (const Parcela& p : l)
        EXPECT_DOUBLE_EQ(p.quota, 200.0) << p.parcela;
}

TEST_F(CreditoDacon, ClearingRemovesTheChosenRuleFromTheDateOnly) {
    alocar(1, QDate(2024, 1, 10));
    Regra primeira;
    primeira.inicial = QDate(2024, 1, 1);
    primeira.final_ = QDate(2024, 12, 31);
    // Ends the first rule after June, so it yields six instalments; the second starts in July and
    // yields twelve.
    primeira.aproveitamento = QDate(2024, 6, 30);
    gravar(primeira);
    Regra segunda;
    segunda.seq = 2;
    segunda.inicial = QDate(2024, 7, 1);
    segunda.final_ = QDate(2025, 6, 30);
    gravar(segunda);
    // A rule number of 0 takes in both rules of the asset, hence 6 + 12 = 18 rows.
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    ASSERT_EQ(parcelas().size(), 18u);
    // Clears rule 2 from January 2025 on, which removes six of its twelve rows. The six rows of
    // rule 1 and the July to December rows of rule 2 remain.
    TnRukServicosDACON::LimparCreditosDaconBem(bem, QDate(2025, 1, 1), 2);
    std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l.back().seq, 2);
    EXPECT_EQ(l.back().periodo, QDate(2024, 12, 1));
    // With an empty date and rule 0 there is no limit left, and the asset loses all its
    // instalments.
    TnRukServicosDACON::LimparCreditosDaconBem(bem, {}, 0);
    EXPECT_TRUE(parcelas().empty());
}

TEST_F(CreditoDacon, CodeChangeTouchesOnlyTheChosenKindMonthsAndAssets) {
    alocar(1, QDate(2024, 1, 10));
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    // Both codes start at 50, so a change that matched on the value alone and hit the wrong tax
    // would be noticed.
    r.cstPis = 50;
    r.cstCofins = 50;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 0);
    TAlteracaoCSTPisCofins a;
    a.Tipo = 0;
    a.CodigoEmpresa = 1;
    // A start on the 15th still includes March, whose period is stored as 01/03/2024. March, April
    // and May give the three rows counted below.
    a.Inicial = QDate(2024, 3, 15);
    a.Final = QDate(2024, 5, 31);
    a.CstAtual = 50;
    a.CstNova = 53;
    a.Bens = QString::number(bem);
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 3);
    for (const Parcela& p : parcelas()) {
        EXPECT_EQ(p.cstPis, p.parcela >= 3 && p.parcela <= 5 ? 53 : 50) << p.parcela;
        EXPECT_EQ(p.cstCofins, 50);
    }
    // Type 2 works on the COFINS code, where type 0 above changed the PIS code.
    a.Tipo = 2;
    // Bens takes a range as well as a single key. This one begins right after the test's asset, so
    // no row may match.
    a.Bens = QStringLiteral("%1-%2").arg(bem + 1).arg(bem + 5);
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 0);
    // An empty list puts no limit on the assets, which leaves the company as the filter that turns
    // the row away.
    a.Bens.clear();
    a.CodigoEmpresa = 2;
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 0);
    a.CodigoEmpresa = 1;
    // Three rows still match, although their PIS code is already 53, because the current code is
    // compared with the COFINS column for this type.
    EXPECT_EQ(TnRukServicosDACON::AtualizarCSTPisCofins(a), 3);  // COFINS of March to May
}

// The rule register driven as the asset screen drives it.
class RegraCredito : public CreditoDacon {
protected:
    // Each register test starts with the asset allocated to establishment 1 without an end. The
    // register is created here but stays unopened, so a test can still add rules, rates, postings
    // or session settings before it calls abrir().
    void SetUp() override {
        CreditoDacon::SetUp();
        alocar(1, QDate(2024, 1, 10));
        dm = std::make_unique<TnRukDMRUKCFGDACON>();
    }
    void TearDown() override {
        // Destroys the register while the session and the database are still up.
        dm.reset();
        CreditoDacon::TearDown();
    }
    // Ties the register to the asset first and then finishes its setup, with no form attached.
    // Tests call this before they touch the dataset, and rows that a test wants to edit have to be
    // in the table by then.
    void abrir() {
        dm->PrepararDetalhe(bem);
        dm->DepoisConfigurar(nullptr);
    }
    TnField& f(const char* nome) { return dm->nClientDataSet().FieldByName(QString::fromLatin1(nome)); }
    TnClientDataSet& ds() { return dm->nClientDataSet(); }
    // Empty when the post went through; otherwise "FIELD: message" (no field: the message).
    QString postar() {
        // Turns a refused post into text that can be compared. EnField is caught first because its
        // handler keeps the field name; the nException handler returns the message alone. Other
        // exceptions pass through and fail the test.
        try {
            ds().Post();
        } catch (const EnField& e) {
            return e.fieldName().toUpper() + QStringLiteral(": ") + e.message();
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    // Marks January 2024 up to the given date as posted. The company is set on the control before
    // the period is entered.
    void postado(const QDate& ate) {
        ControleContabilizacaoRuk().SetCodigoEmpresa(1);
        ControleContabilizacaoRuk().InserirContabilizacaoPeriodo(1, QDate(2024, 1, 1), ate);
    }
    QStringList perguntas() const {
        QStringList l;
        for (const PerguntaFeita& p : dialogos.perguntas())
            l << p.texto;
        return l;
    }
    std::unique_ptr<TnRukDMRUKCFGDACON> dm;
};

// The end-date suggestion by type from the start date.
struct CasoDataFinal {
    const char* nome;
    int tipo;
    QDate inicio;
    double taxa;  // fiscal annual rate; negative: no fiscal configuration
    QDate esperada;  // invalid: no suggestion
};

void PrintTo(const CasoDataFinal& c, std::ostream* os) { *os << c.nome; }

class SugestaoDataFinal : public RegraCredito, public ::testing::WithParamInterface<CasoDataFinal> {};

TEST_P(SugestaoDataFinal, SuggestsTheLastDayOfTheMonthReached) {
    const CasoDataFinal& c = GetParam();
    // Zero is a real rate here and writes a configuration row; a negative value stands for no row.
    // The instalment cases above treat zero as no configuration.
    if (c.taxa >= 0)
        taxaFiscal(c.taxa);
    abrir();
    // The method is called directly, without a row in edit. It answers with a null variant when it
    // has no date to suggest.
    const QVariant v = dm->VerificaDataFinalCredito(bem, c.tipo, c.inicio);
    if (!c.esperada.isValid()) {
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    } else {
        EXPECT_EQ(v.toDate(), c.esperada);
    }
}

// Types with a fixed term count months from the starting month, whatever the day: 24 months from
// 20/01/2020 end on 31/12/2021, and 48 from 31/03/2020 end on 29/02/2024. Types 6 and 7 take 100 /
// rate as whole years, go back one day and move to the end of that month: at 10 %, 01/01/2020
// gives 31/12/2029 but 15/01/2020 gives 31/01/2030. Halves round to the even number. With zero
// years the end can fall before the start, as 01/03/2020 giving 29/02/2020 shows.
INSTANTIATE_TEST_SUITE_P(Casos, SugestaoDataFinal,
                         ::testing::Values(CasoDataFinal{"NaoUtilizaFimDoMes", 1, QDate(2020, 1, 1), -1, QDate(2020, 1, 31)},
                                           CasoDataFinal{"DozeMeses", 2, QDate(2020, 1, 1), -1, QDate(2020, 12, 31)},
                                           CasoDataFinal{"VinteQuatroMeses", 3, QDate(2020, 1, 20), -1, QDate(2021, 12, 31)},
                                           CasoDataFinal{"QuarentaEOitoMesesDiaAjustadoAoMes", 4, QDate(2020, 3, 31), -1, QDate(2024, 2, 29)},
                                           CasoDataFinal{"IntegralFimDoMesInicial", 5, QDate(2020, 3, 15), -1, QDate(2020, 3, 31)},
                                           CasoDataFinal{"SeisMeses", 8, QDate(2020, 1, 1), -1, QDate(2020, 6, 30)},
                                           CasoDataFinal{"OutraPeriodicidadeSemSugestao", 9, QDate(2020, 1, 1), -1, QDate()},
                                           CasoDataFinal{"DepreciacaoTaxaDezDiaPrimeiro", 6, QDate(2020, 1, 1), 10, QDate(2029, 12, 31)},
                                           CasoDataFinal{"DepreciacaoTaxaDezDiaQuinze", 6, QDate(2020, 1, 15), 10, QDate(2030, 1, 31)},
                                           CasoDataFinal{"AmortizacaoMeioVaiAoPar", 7, QDate(2020, 1, 1), 40, QDate(2021, 12, 31)},  // 2.5 -> 2
                                           CasoDataFinal{"DepreciacaoMeioAbaixoVaiAZero", 6, QDate(2020, 5, 1), 200,
                                                         QDate(2020, 4, 30)},  // 0.5 -> 0
                                           CasoDataFinal{"DepreciacaoTaxaZero", 6, QDate(2020, 1, 1), 0, QDate(2019, 12, 31)},
                                           CasoDataFinal{"DepreciacaoSemConfiguracaoDiaPrimeiro", 6, QDate(2020, 3, 1), -1, QDate(2020, 2, 29)},
                                           CasoDataFinal{"DepreciacaoSemConfiguracaoMeioDoMes", 6, QDate(2020, 3, 15), -1, QDate(2020, 3, 31)}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegraCredito, NewRuleTakesSuggestedDatesAndGetsItsInstalments) {
    abrir();
    ds().Append();
    // The type goes in first and the start date next, because the suggested end date is derived
    // from both.
    f("TIPODACONCREDITO").SetAsInteger(4);
    // CampoEntrar stands for the user entering the field, which fills in the suggestion. The start
    // comes out as 10/01/2024, the date the fixture gave the asset for both acquisition and
    // incorporation.
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    EXPECT_EQ(f("DATAINICIAL").AsDate(), QDate(2024, 1, 10));
    // Type 4 covers 48 months, so a start in January 2024 ends in December 2027.
    dm->CampoEntrar(QStringLiteral("DATAFINAL"));
    EXPECT_EQ(f("DATAFINAL").AsDate(), QDate(2027, 12, 31));
    f("VALOROPERACAO").SetAsFloat(4800);
    f("BASECALCULO").SetAsFloat(4800);
    EXPECT_EQ(postar(), QString());
    // The test never sets SEQ; the register numbers the first rule of the asset 1.
    EXPECT_EQ(f("SEQ").AsInteger(), 1);
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 48u);
    EXPECT_DOUBLE_EQ(l.front().quota, 100);
    ASSERT_NE(dm->cdsDetalhe(), nullptr);
    // The detail dataset must show the new rows straight after the post, without being reopened by
    // the test.
    EXPECT_EQ(dm->cdsDetalhe()->RecordCount(), 48);
    EXPECT_TRUE(perguntas().isEmpty());
}

TEST_F(RegraCredito, DeletingARuleTakesItsInstalmentsUnlessOneIsPosted) {
    abrir();
    ds().Append();
    f("TIPODACONCREDITO").SetAsInteger(4);
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    dm->CampoEntrar(QStringLiteral("DATAFINAL"));
    f("VALOROPERACAO").SetAsFloat(4800);
    f("BASECALCULO").SetAsFloat(4800);
    ASSERT_EQ(postar(), QString());
    ASSERT_EQ(contar(QStringLiteral("RUKCREDITODACON")), 48);

    // An instalment in a posted period keeps the rule and all its instalments.
    postado(QDate(2024, 3, 31));
    const Snapshot antes = Snapshot::tomar(db());
    QString erro;
    try {
        ds().Delete();
    } catch (const nException& e) {
        erro = e.message();
    }
    EXPECT_EQ(erro, QStringLiteral("Já existem períodos apurados após a data inicial, impossível alterar!"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));

    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKPERIODOCONTABILIZADO"));
    // Reloads the register after the refused deletion and the SQL change, so the second attempt
    // starts from the rows as they are in the tables.
    dm->Refresh();
    ASSERT_FALSE(ds().IsEmpty());
    ds().Delete();
    EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON")), 0);
}

// The rule's row and its instalments (written by the after-update handler) go or stay together.
TEST_F(RegraCredito, SavingARuleFailingAtAnyWriteLeavesNeitherTheRuleNorItsInstalments) {
    // The body builds a new register at each run, so a row left pending by a failed save cannot
    // reach the next one. It returns true when the save failed.
    const auto r = varrer(db(), [this](Connection&) {
        dm = std::make_unique<TnRukDMRUKCFGDACON>();
        abrir();
        ds().Append();
        f("TIPODACONCREDITO").SetAsInteger(4);
        f("DATAINICIAL").SetAsDate(QDate(2024, 1, 10));
        f("DATAFINAL").SetAsDate(QDate(2027, 12, 31));
        f("VALOROPERACAO").SetAsFloat(4800);
        f("BASECALCULO").SetAsFloat(4800);
        const QString erro = postar();
        if (!erro.isEmpty()) {
            // A failed post must leave the row in edit or insert state, so the user's input is not
            // lost. Cancel then drops it.
            EXPECT_NE(ds().State(), TnDataSetState::dsBrowse);
            ds().Cancel();
        }
        return !erro.isEmpty();
    });
    EXPECT_TRUE(r.passou());
    // At least the rule and its instalments have to be written; with a single write there would be
    // nothing to keep together.
    EXPECT_GE(r.escritas, 2);
    // Exactly the instalments of one successful save: 4800 over 48 months, with nothing left over
    // from the failed runs.
    EXPECT_EQ(parcelas().size(), 48u);
}

TEST_F(RegraCredito, TypeOneHasNoDatesAndWithoutTheSettingNoValues) {
    abrir();
    ds().Append();
    // Starts as type 2 with a date and a value filled in, so that the nulls checked below come
    // from the change to type 1 and not from fields that were never set.
    f("TIPODACONCREDITO").SetAsInteger(2);
    dm->CampoEntrar(QStringLiteral("DATAINICIAL"));
    f("VALOROPERACAO").SetAsFloat(100);
    f("TIPODACONCREDITO").SetAsInteger(1);
    for (const char* nome : {"DATAINICIAL", "DATAFINAL", "VALOROPERACAO", "BASECALCULO"}) {
        EXPECT_TRUE(f(nome).IsNull()) << nome;
        EXPECT_TRUE(f(nome).ReadOnly()) << nome;
    }
    ds().Cancel();
}

TEST_F(RegraCredito, OnlyTermChangesAskAndRegenerate) {
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    // A mark that a regeneration would wipe.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCREDITODACON SET VALORPIS = 99 WHERE CODIGOBEM = :pBem AND PARCELA = 1"),
                           {{QStringLiteral("pBem"), grande(bem)}});
    abrir();
    ds().Edit();
    // A field outside the terms of the credit: the post asks nothing and the marked PIS value of
    // 99 survives, which proves that the instalments were not rebuilt.
    f("UTILIZACAOBEM").SetAsInteger(2);
    EXPECT_EQ(postar(), QString());
    EXPECT_TRUE(perguntas().isEmpty());
    EXPECT_DOUBLE_EQ(parcelas().front().pis, 99);

    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")});
    ds().Edit();
    f("BASECALCULO").SetAsFloat(1200);
    // The answer has to be in place before the post, because the question is asked while Post()
    // runs.
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_EQ(postar(), QStringLiteral("Cancelado pelo usuário!"));
    EXPECT_EQ(perguntas(), QStringList{QStringLiteral("A configuração foi alterada, os créditos serão recalculados, confirma alteração?")});
    EXPECT_EQ(antes.diferencas(Snapshot::tomar(db(), {QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")})), QString());

    dialogos.Responder(QStringLiteral("Sim"));
    // No new Edit() is needed. The refused post left the row in edit with the base of 1200, so the
    // same change is posted again, now with a yes.
    EXPECT_EQ(postar(), QString());
    const std::vector<Parcela> l = parcelas();
    ASSERT_EQ(l.size(), 12u);
    // 1200 / 12 = 100 in each month, with no rest for the last one.
    for (const Parcela& p : l)
        EXPECT_DOUBLE_EQ(p.quota, 100) << p.parcela;
}

TEST_F(RegraCredito, SecondRuleNeedsThePreviousEndOfAppropriationAndStartsAfterIt) {
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    abrir();
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")});
    ds().Append();
    f("TIPODACONCREDITO").SetAsInteger(2);
    f("DATAINICIAL").SetAsDate(QDate(2025, 1, 1));
    f("DATAFINAL").SetAsDate(QDate(2025, 12, 31));
    f("VALOROPERACAO").SetAsFloat(10);
    f("BASECALCULO").SetAsFloat(10);
    // The field named in the error belongs to the previous rule, not to the row being inserted:
    // rule 1 has no end of appropriation yet.
    EXPECT_EQ(postar(), QStringLiteral("DATAFINALAPROVEITAMENTO: Para inserir uma nova Sequência é necessário preencher o campo Data Final "
                                       "Aproveitamento da sequencia anterior!"));
    // The end is set to 01/01/2025, the very day the new rule starts. An equal date is refused
    // too, so a new rule has to begin after the previous end.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET DATAFINALAPROVEITAMENTO = :pData WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pData"), QDate(2025, 1, 1)}, {QStringLiteral("pBem"), grande(bem)}});
    // Posts the same pending row again. The previous rule was changed by SQL in the meantime, so
    // the check has to read it at the time of the post.
    EXPECT_EQ(postar(),
              QStringLiteral("DATAINICIAL: A data Inicial não pode ser menor que a Data Final de aproveitamento da sequência Anterior!"));
    ds().Cancel();
    // Puts back the value that the test itself changed, so the comparison with the snapshot shows
    // just what the refused posts may have written.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET DATAFINALAPROVEITAMENTO = NULL WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBem"), grande(bem)}});
    EXPECT_EQ(antes.diferencas(Snapshot::tomar(db(), {QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")})), QString());
}

// Changes refused (or allowed) with postings up to 31/03/2024.
struct CasoPostado {
    const char* nome;
    QDate inicial, final_;
    const char* campo;
    // A variant, because the cases put integers, amounts and dates into different fields.
    QVariant valor;
    const char* esperado;  // "FIELD: message"; empty: saved
};

void PrintTo(const CasoPostado& c, std::ostream* os) { *os << c.nome; }

class AlteracaoPostada : public RegraCredito, public ::testing::WithParamInterface<CasoPostado> {};

TEST_P(AlteracaoPostada, RefusesChangesReachingIntoPostedMonthsWritingNothing) {
    const CasoPostado& c = GetParam();
    Regra r;
    r.inicial = c.inicial;
    r.final_ = c.final_;
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    postado(QDate(2024, 3, 31));
    abrir();
    const QStringList tabelas{QStringLiteral("RUKCFGDACON"), QStringLiteral("RUKCREDITODACON")};
    const Snapshot antes = Snapshot::tomar(db(), tabelas);
    ds().Edit();
    f(c.campo).SetAsVariant(c.valor);
    // A yes is ready for the recalculation question, so a refusal can only come from the posted
    // periods and not from an unconfirmed change.
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_EQ(postar(), QString::fromUtf8(c.esperado));
    // Looks at the first character: a non-empty message means that both tables must be unchanged,
    // and an empty one that the change must have reached them.
    if (*c.esperado) {
        EXPECT_EQ(antes.diferencas(Snapshot::tomar(db(), tabelas)), QString());
    } else {
        EXPECT_NE(antes.diferencas(Snapshot::tomar(db(), tabelas)), QString());
    }
}

// Postings run to 31/03/2024. A rule that started in January may change neither its type, its
// values nor its start, and an end of appropriation in August is refused although that month is
// open. A rule starting in May may not be moved back to February, and one that ended in February
// may not be extended. The last case starts in May, after the postings, so its new base of 800 is
// saved.
INSTANTIATE_TEST_SUITE_P(
    Casos, AlteracaoPostada,
    ::testing::Values(CasoPostado{"Base", QDate(2024, 1, 1), QDate(2024, 12, 31), "BASECALCULO", 500.0,
                                  "BASECALCULO: Já existem períodos apurados após a data inicial, impossível alterar valor!"},
                      CasoPostado{"Tipo", QDate(2024, 1, 1), QDate(2024, 12, 31), "TIPODACONCREDITO", 3,
                                  "TIPODACONCREDITO: Já existem períodos apurados após a data inicial, impossível alterar valor!"},
                      CasoPostado{"ValorOperacao", QDate(2024, 1, 1), QDate(2024, 12, 31), "VALOROPERACAO", 500.0,
                                  "VALOROPERACAO: Já existem períodos apurados após a data inicial, impossível alterar valor!"},
                      CasoPostado{"Aproveitamento", QDate(2024, 1, 1), QDate(2024, 12, 31), "DATAFINALAPROVEITAMENTO", QDate(2024, 8, 31),
                                  "DATAFINALAPROVEITAMENTO: Já existem períodos apurados após a data inicial, impossível alterar valor!"},
                      CasoPostado{"InicioAntigoPostado", QDate(2024, 1, 1), QDate(2024, 12, 31), "DATAINICIAL", QDate(2024, 5, 1),
                                  "DATAINICIAL: Já existem períodos apurados após a data inicial, impossível alterar!"},
                      CasoPostado{"InicioNovoPostado", QDate(2024, 5, 1), QDate(2024, 12, 31), "DATAINICIAL", QDate(2024, 2, 1),
                                  "DATAINICIAL: Já existem períodos apurados após a data inicial informada!"},
                      CasoPostado{"FinalAntigoPostado", QDate(2024, 1, 1), QDate(2024, 2, 29), "DATAFINAL", QDate(2024, 6, 30),
                                  "DATAFINAL: Já existem períodos apurados após a data final, impossível alterar!"},
                      CasoPostado{"RegraDepoisDoPostadoMudaBase", QDate(2024, 5, 1), QDate(2024, 12, 31), "BASECALCULO", 800.0, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegraCredito, NewRuleStartingInsideAPostedPeriodIsRefused) {
    postado(QDate(2024, 3, 31));
    abrir();
    ds().Append();
    f("TIPODACONCREDITO").SetAsInteger(2);
    // The start lies inside the posted months, while the term is a regular twelve months up to
    // 31/01/2025. The start date is thus what the message has to name.
    f("DATAINICIAL").SetAsDate(QDate(2024, 2, 1));
    f("DATAFINAL").SetAsDate(QDate(2025, 1, 31));
    f("VALOROPERACAO").SetAsFloat(10);
    f("BASECALCULO").SetAsFloat(10);
    EXPECT_EQ(postar(), QStringLiteral("DATAINICIAL: Já existem períodos apurados após a data inicial!"));
    EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON")), 0);
    ds().Cancel();
}

TEST_F(RegraCredito, RecalculationProcessRefusesAPostedMonthAndRebuildsFromTheDate) {
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    // Marks all twelve rows, so that a rebuilt instalment can be told from a kept one by its PIS
    // value.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCREDITODACON SET VALORPIS = 99 WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBem"), grande(bem)}});
    postado(QDate(2024, 3, 31));
    TnRukDPRukRecalcularCreditoDacon p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pCodigoBem")).SetAsInteger(bem);
    p.Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 3, 1));
    const QStringList tabelas{QStringLiteral("RUKCREDITODACON")};
    const Snapshot antes = Snapshot::tomar(db(), tabelas);
    // The process reports the refusal through its return value and its message list; it does not
    // throw to the caller.
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.GetMsgTreeLista()->Texto().contains(QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!")))
        << p.GetMsgTreeLista()->Texto().toStdString();
    EXPECT_EQ(antes.diferencas(Snapshot::tomar(db(), tabelas)), QString());
    // The same process object runs a second time with a date after the postings.
    p.Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 6, 1));
    EXPECT_TRUE(p.Processar());
    // Instalments 1 to 5 keep the mark, April and May included, since they come before the chosen
    // date though they are not posted. June to November get 1.37 and December, with the larger
    // last quota, 1.38.
    for (const Parcela& x : parcelas())
        EXPECT_DOUBLE_EQ(x.pis, x.parcela < 6 ? 99 : (x.parcela == 12 ? 1.38 : 1.37)) << x.parcela;
}

TEST_F(RegraCredito, RecalculationProcessFaultAtAnyWriteLeavesTheInstalmentsAsTheyWere) {
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCREDITODACON SET VALORPIS = 99 WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBem"), grande(bem)}});
    // Nothing is posted in this test, so the date itself is acceptable and a false result comes
    // from a failed write. A new process object per run keeps the messages of one run out of the
    // next.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    TnRukDPRukRecalcularCreditoDacon p;
                    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
                    p.Param(QStringLiteral("pCodigoBem")).SetAsInteger(bem);
                    p.Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 6, 1));
                    const bool ok = p.Processar();
                    if (!ok) {
                        // One failure must give exactly one error entry, neither swallowed nor
                        // reported twice.
                        EXPECT_EQ(p.TextoMensagens().count(QStringLiteral("[ERRO]")), 1) << p.TextoMensagens().toStdString();
                    }
                    return !ok;
                }).passou());
}

// The menu actions of the four classes, per requested module set.
struct CasoAcao {
    const char* nome;
    const char* classe;
    ModuleSet modulos;
    // The modules that must come out, which may be fewer than those requested in modulos.
    QList<int> modulosGerados;
    const char* caption;
    int indice;
    // Compared only when an action for module 4 is generated; the cases without one carry -1 as
    // filler.
    int imagemModulo4;
    bool controlaDireito;
};

void PrintTo(const CasoAcao& c, std::ostream* os) { *os << c.nome; }

class AcoesCredito : public CreditoDacon, public ::testing::WithParamInterface<CasoAcao> {};

// Creates each class by name, as the registry does, and checks the actions it adds for the
// requested modules. A case that expects no action never enters the loop, so its caption and
// indexes are not read.
TEST_P(AcoesCredito, OneActionPerModuleUnderTheAssetMenu) {
    const CasoAcao& c = GetParam();
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(c.classe)));
    ASSERT_TRUE(dm);
    TnActionList lista;
    dm->GerarPrincAction(lista, {}, c.modulos);
    ASSERT_EQ(lista.count(), int(c.modulosGerados.size()));
    for (int i = 0; i < lista.count(); ++i) {
        const TnAction& a = lista.at(i);
        EXPECT_TRUE(c.modulosGerados.contains(a.modulo)) << a.modulo;
        EXPECT_EQ(a.category, QStringLiteral("01 Cadastros\\Bem"));
        EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a.index, c.indice);
        EXPECT_EQ(a.controlaDireito, c.controlaDireito);
        if (a.modulo == 4) {
            EXPECT_EQ(a.imageIndex, c.imagemModulo4);
        }
    }
}

// The rule and instalment registers and the process serve the modules requested here, including
// module 4 alone. The query class answers for module 12 only: asked for 12 and 4 it gives one
// action, and asked for 7 it gives none.
INSTANTIATE_TEST_SUITE_P(
    Casos, AcoesCredito,
    ::testing::Values(CasoAcao{"Regras", "TnRukDMRUKCFGDACON", {12, 4}, {12, 4}, "Configuração Créditos", 1, -1, true},
                      CasoAcao{"Parcelas", "TnRukDMRUKCREDITODACON", {12, 4}, {12, 4}, "Detalhamento dos Créditos", 50, 232, false},
                      CasoAcao{"ParcelasSoFiscal", "TnRukDMRUKCREDITODACON", {4}, {4}, "Detalhamento dos Créditos", 50, 232, false},
                      CasoAcao{"Consulta", "TnRukDCRUKCREDITODACON", {12, 4}, {12}, "Consulta Créditos Dacon", 0, -1, false},
                      CasoAcao{"ConsultaNenhum", "TnRukDCRUKCREDITODACON", {7}, {}, "", 0, -1, false},
                      CasoAcao{"Processo", "TnRukDPRukRecalcularCreditoDacon", {4}, {4}, "Recalcular Créditos Dacon", 20, -1, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegraCredito, InstalmentFormIsReadOnlyWithTheRecalculationButton) {
    abrir();
    // The instalment module is obtained from the rule register after abrir(). This test borrows
    // the pointer and does not delete it.
    auto* parcelas = qobject_cast<TnRukDMRUKCREDITODACON*>(dm->DMCredito());
    ASSERT_NE(parcelas, nullptr);
    TnFrmCadastro form;
    form.tipo = TipoForm::CadGrid;
    // abrir() configured the register without a form, so the module is configured here with one to
    // get its button and separator.
    parcelas->DepoisConfigurar(&form);
    const TnToolButton* botao = form.toolButton(QStringLiteral("Recalcular Créditos"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->hint, QStringLiteral("Recalcular os créditos a partir de uma data"));
    EXPECT_EQ(botao->imagem, 126);
    EXPECT_EQ(botao->atalho, QStringLiteral("Ctrl+R"));
    ASSERT_EQ(form.separadores().size(), 1u);
    EXPECT_EQ(form.separadores().front()->titulo, QStringLiteral("Detalhamento dos Créditos"));
    EXPECT_FALSE(form.actionFormHabilitada(1));
    for (const char* nome : {"PARCELA", "PERIODO", "QUOTAMENSAL", "VALORPIS", "VALORCOFINS"})
        EXPECT_TRUE(parcelas->nClientDataSet().FieldByName(QString::fromLatin1(nome)).ReadOnly()) << nome;
    EXPECT_EQ(parcelas->nActAbrirProcessoRecalcularCredito().classeAbrir, QStringLiteral("TnRukDPRukRecalcularCreditoDacon"));
    // The button asks for the month; cancelled, nothing happens.
    botao->Click();
    EXPECT_TRUE(dialogos.mensagens().isEmpty());
}

TEST_F(RegraCredito, WebVariantOnlyDeclaresTheInstalmentDetail) {
    // Set before abrir() and after the register was created in SetUp, so the choice between a live
    // detail module and a mere description is made while opening.
    Sessao::atual().nDMPersonalizacao().ehCloud = true;
    EXPECT_TRUE(dm->PegarVerificaSelecao().isEmpty());
    abrir();
    // No instalment module is created. What remains is one entry that describes the link by asset
    // and rule number, for the front end to use.
    EXPECT_EQ(dm->DMCredito(), nullptr);
    ASSERT_EQ(dm->infoDetalhes().size(), 1);
    EXPECT_EQ(dm->infoDetalhes().front().camposMestre, QStringLiteral("CODIGOBEM;SEQ"));
    EXPECT_EQ(dm->infoDetalhes().front().titulo, QStringLiteral("Detalhamento dos Créditos"));
}

// A person who fills the scroll-box dialog with a month.
class DialogosComMes final : public Dialogs {
public:
    QString mes;  // "dd/MM/yyyy"; empty: cancels
    QStringList titulos, mensagens;
    // The question and the text input answer with neutral values; these tests drive the scroll-box
    // dialog.
    int nMessageDlg(const QString&, TipoDialogo, const QStringList&, int) override { return 0; }
    void nShowMessage(const QString& texto) override { mensagens << texto; }
    bool nInputQueryBox(const QString&, const QString&, const QString&, const QString&, QString&) override { return false; }
    // Records the title before deciding, so a cancelled prompt is logged as well. The month is
    // handed over as text, which leaves its conversion to a date to the parameter.
    bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) override {
        titulos << titulo;
        if (mes.isEmpty())
            return false;
        params.ParamByName(QStringLiteral("pData")).SetAsString(mes);
        return true;
    }
};

TEST_F(RegraCredito, RecalculationButtonWorksOnTheRowsAssetFromTheChosenMonth) {
    Regra r;
    r.inicial = QDate(2024, 1, 1);
    r.final_ = QDate(2024, 12, 31);
    gravar(r);
    TnRukServicosDACON::GerarCreditosDaconBem(bem, {}, 1);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCREDITODACON SET VALORPIS = 99 WHERE CODIGOBEM = :pBem"),
                           {{QStringLiteral("pBem"), grande(bem)}});
    postado(QDate(2024, 3, 31));
    DialogosComMes pessoa;
    // Passes the address of a local object, so the fixture's own dialogs are put back at the end
    // of the test, before this one goes out of scope.
    Sessao::atual().setDialogs(&pessoa);
    abrir();
    auto* detalhe = qobject_cast<TnRukDMRUKCREDITODACON*>(dm->DMCredito());
    ASSERT_NE(detalhe, nullptr);
    ASSERT_EQ(detalhe->nClientDataSet().RecordCount(), 12);
    const QStringList tabelas{QStringLiteral("RUKCREDITODACON")};
    const Snapshot antes = Snapshot::tomar(db(), tabelas);
    pessoa.mes = QStringLiteral("15/02/2024");
    try {
        // Called from the button's path, a posted month ends in an exception, where the process
        // run directly returns false. The failure line after it catches a call that goes through
        // without throwing.
        detalhe->RecalcularCreditos();
        ADD_FAILURE() << "a posted month was recalculated";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!"));
    }
    EXPECT_EQ(antes.diferencas(Snapshot::tomar(db(), tabelas)), QString());
    // One title means that the user was asked once, and that the refusal came after the month was
    // given.
    EXPECT_EQ(pessoa.titulos, QStringList{QStringLiteral("Informe a data inicial para recálculo")});
    pessoa.mes = QStringLiteral("20/05/2024");  // taken as the first of May
    detalhe->RecalcularCreditos();
    // The list holds a single message, so the refused attempt showed none of its own through this
    // dialog.
    EXPECT_EQ(pessoa.mensagens, QStringList{QStringLiteral("Recálculo concluído")});
    // May is instalment 5 and is rebuilt along with the later ones; January to April keep the mark
    // of 99.
    for (const Parcela& x : parcelas())
        EXPECT_DOUBLE_EQ(x.pis, x.parcela < 5 ? 99 : (x.parcela == 12 ? 1.38 : 1.37)) << x.parcela;
    Sessao::atual().setDialogs(&dialogos);
}

}  // namespace
