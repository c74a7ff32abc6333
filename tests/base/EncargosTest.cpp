// The charge calculation: schedules by method, caps and rounding, allocation shares, rebuilds from
// a month, movements, end dates and situation, and the services around it.
#include "base/Encargos.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/TabelasProvisorias.h"
#include "support/Varredura.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <ostream>
#include <vector>

namespace {

// Checks the charge rows a rebuild stores against schedules worked out by hand. A typical test
// inserts an asset with novoBem, adds allocations (alocar) and depreciation rules (fiscal,
// societaria), runs regerar and reads RUKENCCONTACONTABIL back through linhas or meses. The
// helpers share the fixture's bem and aquisicao_, so novoBem has to come before the others and a
// second call redirects them to the new asset. The method schedules are driven by the kCasos
// table, while the remaining tests cover partial rebuilds, write-offs, transfers, dates, settings
// and the services on their own.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// One stored charge row as linhas reads it. As the tests use tipoEncargo, 1 is a month's charge, 3
// the write-off of accumulated charges, 4 and 5 the two sides of a transfer (out and in) and 6 an
// opening balance. In tipoDepreciacao, 1 is the fiscal view and the other values are corporate
// methods.
struct Linha {
    qint64 conta = 0;
    QDate inicial, final_;
    double valor = 0;
    int tipoEncargo = 1, tipoDepreciacao = 1, tipoConfiguracao = 1;
};

// Input for alocar, meant for brace initialization: {8000, 20, date} is 8,000.00 on account 20
// from that date. An invalid final_ leaves the allocation open, and origem holds the code of the
// allocation row a transfer came from, 0 when there is none.
struct Aloc {
    double valor;
    qint64 conta = 10;
    QDate inicial = {};  // empty: the acquisition date
    QDate final_ = {};
    qint64 origem = 0;
    double societario = -1;  // VALORSOCIETARIO; negative: empty
};

class Encargos : public EmpresaSessaoTest {
protected:
    void SetUp() override { EmpresaSessaoTest::SetUp(); }
    void TearDown() override {
        // The replacement hook belongs to the service, not to the fixture, so it would outlive a
        // test that stopped before clearing it. The lambda installed below captures a local by
        // reference, which makes a leftover hook dangling as well as wrong for the next test.
        TnRukServicos::SetRegerarEncargos({});
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }

    // Inserts the asset and makes it the current one: bem and aquisicao_ now point at it for all
    // the helpers. The number is incremented on each call, so a test that loops over several
    // assets does not repeat NUMEROBEM.
    qint64 novoBem(const QDate& aquisicao, double valor, int situacao = 0, const QDate& dataSituacao = {}) {
        aquisicao_ = aquisicao;
        return bem = InsertRukBem()
                         .SetCodigoEmpresa(1)
                         .SetNumeroBem(++numero)
                         .SetDataAquisicao(aquisicao)
                         .SetDataIncorporacao(aquisicao)
                         .SetQuantidade(1)
                         .SetValor(valor)
                         .SetSituacao(situacao)
                         .SetDataSituacao(dataSituacao)
                         .SetDescrisao(QStringLiteral("Prensa"))
                         .ExecSQL();
    }
    qint64 alocar(const Aloc& a) {
        InsertRukBemContaContabil ins;
        // The column is set only for a non-negative value, so that an empty VALORSOCIETARIO and a
        // stored zero stay two different inputs. CorporateSharesFollowTheCorporateValuesWhenFilled
        // checks both.
        if (a.societario >= 0)
            ins.SetValorSocietario(a.societario);
        return ins.SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(1)
            .SetContaCtb(a.conta)
            .SetCodigoOrigem(a.origem)
            .SetDataInicial(a.inicial.isValid() ? a.inicial : aquisicao_)
            .SetDataFinal(a.final_)
            .SetQuantidade(1)
            .SetValor(a.valor)
            .ExecSQL();
    }
    // A fiscal rule is a yearly percentage over the allocated value: 10 on 12,000.00 gives
    // 1,200.00 a year, 100.00 a month, for 120 months. It carries no value of its own, unlike
    // societaria.
    qint64 fiscal(double taxa, const QDate& inicio) {
        return InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(inicio)
            .SetPercentualEncargo(taxa)
            .ExecSQL();
    }
    // A corporate rule carries its own base (valor less residual) and its life in months,
    // independent of what the allocations add up to. The tipo selects the method: 2 straight line,
    // 3 declining, 4 produced units, 5 increasing. A different tipoCfg puts the rule in a separate
    // view, with its own sequence of dates.
    qint64 societaria(int tipo, double valor, double residual, int vida, const QDate& inicio, double acumulado = 0, int tipoCfg = 1) {
        return InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(tipo)
            .SetTipoConfiguracao(tipoCfg)
            .SetDataInicial(inicio)
            .SetValorSocietario(valor)
            .SetValorResidual(residual)
            .SetVidaUtil(vida)
            .SetEncargoAcumulado(acumulado)
            .ExecSQL();
    }
    // Runs the rebuild through the service, so an installed replacement is honoured, and commits
    // it before the test reads anything. Without a date the whole schedule is rebuilt; with one,
    // the months before that date's month keep their stored values.
    void regerar(const QDate& desde = {}) {
        Transacao tx(db());
        TnRukServicos::RegerarEncargos(bem, desde);
        tx.commit();
    }
    // The asset's rows by depreciation type, start, charge type and account, those `filtro` keeps.
    std::vector<Linha> linhas(const std::function<bool(const Linha&)>& filtro = {}) {
        // The ORDER BY is part of what the tests rely on: they index the result directly, so rows
        // of the same start date must come out by charge type and then by account. The fields of
        // Linha are filled by column position, so the SELECT list and the initializer have to
        // change together.
        std::vector<Linha> l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO "
                           "FROM RUKENCCONTACONTABIL WHERE CODIGOBEM = :pBem "
                           "ORDER BY TIPODEPRECIACAO, DATAINICIAL, TIPOENCARGO, CONTACTB"),
            {{QStringLiteral("pBem"), grande(bem)}});
        for (const QVariantList& r : ds->rows()) {
            const Linha x{r[0].toLongLong(), r[1].toDate(), r[2].toDate(), r[3].toDouble(), r[4].toInt(), r[5].toInt(), r[6].toInt()};
            if (!filtro || filtro(x))
                l.push_back(x);
        }
        return l;
    }
    // Filter for linhas by charge type. The type is captured by value because the returned
    // function is used after this call has ended.
    static std::function<bool(const Linha&)> tipo(int tipoEncargo) {
        return [tipoEncargo](const Linha& l) { return l.tipoEncargo == tipoEncargo; };
    }
    // Changes the stored month charge of `mes` on `conta` (a month posted with another value).
    void alterarMes(const QDate& mes, qint64 conta, double valor) {
        // DATAINICIAL is matched exactly, so mes must be the start date stored in the row, which
        // is the first of the month for a whole month. A date inside the month would update
        // nothing and the test would go on with the calculated value.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET VALOR = :pValor WHERE CODIGOBEM = :pBem AND TIPOENCARGO = 1 "
                                              "AND CONTACTB = :pConta AND DATAINICIAL = :pMes"),
                               {{QStringLiteral("pValor"), valor},
                                {QStringLiteral("pBem"), grande(bem)},
                                {QStringLiteral("pConta"), grande(conta)},
                                {QStringLiteral("pMes"), mes}});
    }
    // Month charges (TIPOENCARGO 1) of a depreciation type, summed per month in order.
    std::vector<std::pair<QDate, double>> meses(int tipoDepreciacao) {
        // The key is the first day of the row's month, whatever day the row starts on. A month
        // split among accounts or periods, such as 48.39 + 34.41 + 17.20 in July, therefore counts
        // as one month of 100.00.
        std::map<QDate, double> m;
        for (const Linha& l : linhas([tipoDepreciacao](const Linha& x) { return x.tipoEncargo == 1 && x.tipoDepreciacao == tipoDepreciacao; }))
            m[QDate(l.inicial.year(), l.inicial.month(), 1)] += l.valor;
        return {m.begin(), m.end()};
    }
    // Net balance of the rows: month charges, transfers in and opening balances add, the rest
    // (write-offs and transfers out) subtract. Each value is turned into whole cents first, so
    // adding 120 or more rows gathers no floating-point error. A transfer cancels itself: 600.00
    // out and 600.00 in leave the total untouched.
    double somaCentavos(const std::vector<Linha>& l) {
        qint64 c = 0;
        for (const Linha& x : l)
            c += (x.tipoEncargo == 1 || x.tipoEncargo == 5 || x.tipoEncargo == 6 ? 1 : -1) * qRound64(x.valor * 100);
        return double(c) / 100.0;
    }
    // Reads the column from the database and not from a loaded object, so it shows what the last
    // committed rebuild wrote in the asset's row.
    QVariant campoBem(const char* coluna) {
        return db().PegarValorCampo(QStringLiteral("RUKBEM"), QString::fromLatin1(coluna), QStringLiteral("CODIGOBEM = :p"),
                                    {{QStringLiteral("p"), grande(bem)}});
    }

    qint64 bem = 0;
    int numero = 0;
    QDate aquisicao_;
};

// ---- The schedules of the methods ------------------------------------------------------------

struct Sequencia {
    int vezes;
    double valor;
};

// One row of the method table. The fiscal case uses taxa and takes its base from the allocations;
// the corporate ones use valorSocietario and residual, with vida or, for produced units,
// capacidade and estimativa. The fields left at zero are not read by the method under test or mean
// that there is none, as with residual and acumulado.
struct CasoMetodo {
    const char* nome;
    int tipo;  // TIPODEPRECIACAO
    QDate aquisicao, inicio;
    std::vector<double> alocacoes;  // VALOR of each allocation row
    double taxa = 0;  // fiscal
    double valorSocietario = 0, residual = 0;
    int vida = 0;
    double acumulado = 0;
    double capacidade = 0, estimativa = 0;  // produced units
    // Units really produced, by month. A month without an entry is charged by estimativa.
    std::vector<std::pair<QDate, double>> unidades = {};
    QDate primeiroMes;
    std::vector<Sequencia> esperado;
    std::vector<double> partesPrimeiroMes = {};  // by allocation order; empty: not checked
};

// GoogleTest finds this overload by its name and prints the case's name in a failure, where it
// would otherwise dump the bytes of the structure.
void PrintTo(const CasoMetodo& c, std::ostream* os) { *os << c.nome; }

class Metodos : public Encargos, public ::testing::WithParamInterface<CasoMetodo> {};

// Builds the asset the case describes, runs a full rebuild and compares it month by month with the
// expanded runs. It then checks that the rows close on the depreciable base, so that rounding
// neither loses nor adds a cent over the whole life.
TEST_P(Metodos, MonthlyChargesFollowTheMethodAndSumToTheBase) {
    const CasoMetodo& c = GetParam();
    double total = 0;
    for (double v : c.alocacoes)
        total += v;
    novoBem(c.aquisicao, total);
    // Accounts are numbered 10, 11 and so on in allocation order. As linhas sorts rows of equal
    // date and type by account, the parts of a month come back in the order of partesPrimeiroMes.
    for (size_t i = 0; i < c.alocacoes.size(); ++i)
        alocar({c.alocacoes[i], qint64(10 + i)});
    qint64 cfg = 0;
    if (c.tipo == 1) {
        cfg = fiscal(c.taxa, c.inicio);
    } else {
        cfg = societaria(c.tipo, c.valorSocietario, c.residual, c.vida, c.inicio, c.acumulado);
        // The insert helper has no fields for produced units, so the total capacity and the
        // monthly estimate are written into the stored configuration. This has to happen before
        // regerar, which works from what the tables hold.
        if (c.tipo == 4)
            db().ExecutarSQLDireto(
                QStringLiteral("UPDATE RUKCFGBEM SET PRODUCAOTOTALUNIDADES = :pT, PRODUCAOMENSALUNIDADES = :pM WHERE CODIGOCFGBEM = :pC"),
                {{QStringLiteral("pT"), c.capacidade}, {QStringLiteral("pM"), c.estimativa}, {QStringLiteral("pC"), grande(cfg)}});
        for (const auto& [mes, u] : c.unidades)
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGBEMUNIDADEPRODUZIDA (CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, "
                                                  "UNIDADESPRODUZIDAS) VALUES (:pK, :pC, :pD, :pU)"),
                                   {{QStringLiteral("pK"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOCFGUNIDADEPRODUZIDA")))},
                                    {QStringLiteral("pC"), grande(cfg)},
                                    {QStringLiteral("pD"), mes},
                                    {QStringLiteral("pU"), u}});
    }
    regerar();

    const auto m = meses(c.tipo);
    std::vector<double> esperado;
    double base = 0;
    for (const Sequencia& s : c.esperado)
        for (int i = 0; i < s.vezes; ++i) {
            esperado.push_back(s.valor);
            base += s.valor;
        }
    // Stops the test when the lengths differ, since m.front() and the paired indexing below are
    // valid only for equal, non-empty lists.
    ASSERT_EQ(m.size(), esperado.size());
    EXPECT_EQ(m.front().first, c.primeiroMes);
    for (size_t i = 0; i < m.size(); ++i) {
        // Besides the value, each month has to follow the one before it, so a skipped or repeated
        // month fails here even when the amounts happen to match.
        EXPECT_EQ(m[i].first, c.primeiroMes.addMonths(int(i)));
        EXPECT_NEAR(m[i].second, esperado[i], 0.001) << "month " << i + 1;
    }
    // Charges already accumulated before the rule count toward the base: 24 months of 100.00 plus
    // 1,200.00 make 3,600.00. For the fiscal type the base is the allocated total, for the others
    // the corporate value less the residual, as in 10,000 − 1,000 = 36 × 250.
    EXPECT_NEAR(somaCentavos(linhas()) + c.acumulado, RoundValor(c.tipo == 1 ? total : c.valorSocietario - c.residual), 0.001);
    // The same closing check on the expected runs themselves, so a table entry whose numbers do
    // not add up to its own base is reported too.
    EXPECT_NEAR(base + c.acumulado, RoundValor(c.tipo == 1 ? total : c.valorSocietario - c.residual), 0.001);
    if (!c.partesPrimeiroMes.empty()) {
        const QDate limite = c.primeiroMes.addMonths(1);
        const auto l = linhas([limite](const Linha& x) { return x.inicial < limite; });
        ASSERT_EQ(l.size(), c.partesPrimeiroMes.size());
        for (size_t i = 0; i < l.size(); ++i)
            EXPECT_NEAR(l[i].valor, c.partesPrimeiroMes[i], 0.001);
    }
}

// Quotas are rounded to cents and the last month takes the difference: 1,000 / 7 gives 142.86, six
// of them make 857.16 and 142.84 is left. Declining balances over three months take 3/6, 2/6 and
// 1/6 of 1,200, and increasing ones the reverse. Produced units cost 10,000 / 100,000 = 0.10 each:
// 5,000 and 12,000 real units give 500 and 1,200, the estimate of 8,000 gives 800 for ten months,
// and the remaining 300 closes the base.
const CasoMetodo kCasos[] = {
    {.nome = "Fiscal",
     .tipo = 1,
     .aquisicao = QDate(2025, 3, 15),
     .inicio = QDate(2025, 3, 15),
     .alocacoes = {12000},
     .taxa = 10,
     .primeiroMes = QDate(2025, 3, 1),
     .esperado = {{120, 100.00}}},
    {.nome = "FiscalRoundingDownLastMonthTakesTheRest",
     .tipo = 1,
     .aquisicao = QDate(2025, 3, 15),
     .inicio = QDate(2025, 3, 15),
     .alocacoes = {12345.67},
     .taxa = 10,
     .primeiroMes = QDate(2025, 3, 1),
     .esperado = {{119, 102.88}, {1, 102.95}}},
    {.nome = "StraightLine",
     .tipo = 2,
     .aquisicao = QDate(2025, 1, 10),
     .inicio = QDate(2025, 1, 10),
     .alocacoes = {10000},
     .valorSocietario = 10000,
     .residual = 1000,
     .vida = 36,
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{36, 250.00}}},
    {.nome = "RoundingCutsTheLastMonth",
     .tipo = 2,
     .aquisicao = QDate(2025, 1, 10),
     .inicio = QDate(2025, 1, 10),
     .alocacoes = {1000},
     .valorSocietario = 1000,
     .vida = 7,
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{6, 142.86}, {1, 142.84}}},
    {.nome = "DecliningBalances",
     .tipo = 3,
     .aquisicao = QDate(2025, 1, 10),
     .inicio = QDate(2025, 1, 10),
     .alocacoes = {1200},
     .valorSocietario = 1200,
     .vida = 3,
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{1, 600}, {1, 400}, {1, 200}}},
    {.nome = "IncreasingBalances",
     .tipo = 5,
     .aquisicao = QDate(2025, 1, 10),
     .inicio = QDate(2025, 1, 10),
     .alocacoes = {1200},
     .valorSocietario = 1200,
     .vida = 3,
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{1, 200}, {1, 400}, {1, 600}}},
    {.nome = "ProducedUnits",
     .tipo = 4,
     .aquisicao = QDate(2025, 1, 10),
     .inicio = QDate(2025, 1, 10),
     .alocacoes = {10000},
     .valorSocietario = 10000,
     .capacidade = 100000,
     .estimativa = 8000,
     .unidades = {{QDate(2025, 1, 1), 5000}, {QDate(2025, 2, 1), 12000}},
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{1, 500}, {1, 1200}, {10, 800}, {1, 300}}},
    {.nome = "AccumulatedBeforeTheConfiguration",
     .tipo = 2,
     .aquisicao = QDate(2024, 1, 10),
     .inicio = QDate(2025, 1, 1),
     .alocacoes = {3600},
     .valorSocietario = 3600,
     .vida = 36,
     .acumulado = 1200,
     .primeiroMes = QDate(2025, 1, 1),
     .esperado = {{24, 100}}},
    {.nome = "TwoAllocations",
     .tipo = 1,
     .aquisicao = QDate(2025, 3, 15),
     .inicio = QDate(2025, 3, 15),
     .alocacoes = {8000, 4000},
     .taxa = 10,
     .primeiroMes = QDate(2025, 3, 1),
     .esperado = {{120, 100}},
     .partesPrimeiroMes = {66.67, 33.33}},
};

// The case's name becomes part of the test's name, so it has to be unique in the table and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Metodos, ::testing::ValuesIn(kCasos), [](const auto& i) { return std::string(i.param.nome); });

// ---- Rebuilds --------------------------------------------------------------------------------

TEST_F(Encargos, RebuildFromAMonthKeepsEarlierMonthsAndOpeningBalances) {
    novoBem(QDate(2025, 1, 10), 3600);
    alocar({3600});
    societaria(2, 3600, 0, 36, QDate(2025, 1, 10));
    // An opening balance of 50.00, entered as a row of type 6 before any rebuild. It is not
    // produced by the schedule, so a rebuild that deleted it could not write it back; its code is
    // kept to check that this very row is still there.
    const qint64 abertura = InsertRukEncContaContabil()
                                .SetCodigoBem(bem)
                                .SetCodigoEmpresa(1)
                                .SetCodigoEstab(1)
                                .SetContaCtb(10)
                                .SetDataInicial(QDate(2025, 1, 1))
                                .SetDataFinal(QDate(2025, 1, 1))
                                .SetValor(50)
                                .SetTipoEncargo(6)
                                .SetTipoDepreciacao(2)
                                .ExecSQL();
    regerar();
    // A stored month that differs from what the rule would give now must survive a later rebuild.
    alterarMes(QDate(2025, 2, 1), 10, 90);
    // Starting in mid-June rewrites June as a whole month and everything after it. February,
    // changed to 90.00, lies before it and is taken as it stands.
    regerar(QDate(2025, 6, 15));

    const auto m = meses(2);
    ASSERT_EQ(m.size(), 36u);
    EXPECT_NEAR(m[1].second, 90, 0.001);
    EXPECT_NEAR(m[5].second, 100, 0.001);
    // The opening balance and the changed month both count: the last month takes what is left.
    EXPECT_NEAR(m.back().second, 100 - 50 + 10, 0.001);
    EXPECT_NEAR(somaCentavos(linhas()), 3600, 0.001);
    EXPECT_TRUE(db().PegarTemRegistro(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("VALOR"),
                                      QStringLiteral("CODIGOENCCONTACONTABIL = :p AND TIPOENCARGO = 6"),
                                      {{QStringLiteral("p"), grande(abertura)}}));
    // A full rebuild keeps the opening balance too.
    regerar();
    EXPECT_EQ(linhas(tipo(6)).size(), 1u);
    // Rebuilt from the beginning, February returns to 100.00, so only the opening balance is left
    // for the last month to absorb: 100 − 50.
    EXPECT_NEAR(meses(2).back().second, 50, 0.001);
}

TEST_F(Encargos, ReallocationMidMonthSharesTheMonthByValueAndDays) {
    novoBem(QDate(2025, 3, 15), 12000);
    const qint64 antiga = alocar({12000, 10});
    fiscal(10, QDate(2025, 3, 15));
    regerar();
    // Closes the old allocation on the 15th so that it and the two new ones, from the 16th, cover
    // July without a gap or an overlap. The asset already has a full schedule by then, and the
    // rebuild has to replace it from July on.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :pFim WHERE CODIGOBEMCONTACONTABIL = :p"),
                           {{QStringLiteral("pFim"), QDate(2025, 7, 15)}, {QStringLiteral("p"), grande(antiga)}});
    alocar({8000, 20, QDate(2025, 7, 16)});
    alocar({4000, 30, QDate(2025, 7, 16)});
    regerar(QDate(2025, 7, 16));

    const auto julho = linhas([](const Linha& l) { return l.inicial >= QDate(2025, 7, 1) && l.inicial <= QDate(2025, 7, 31); });
    ASSERT_EQ(julho.size(), 3u);
    // 12,000 × 15 days, 8,000 × 16 and 4,000 × 16.
    EXPECT_NEAR(julho[0].valor, 48.39, 0.001);
    EXPECT_EQ(julho[0].conta, 10);
    EXPECT_EQ(julho[0].final_, QDate(2025, 7, 15));
    EXPECT_NEAR(julho[1].valor, 34.41, 0.001);
    EXPECT_EQ(julho[1].inicial, QDate(2025, 7, 16));
    EXPECT_NEAR(julho[2].valor, 17.20, 0.001);
    const auto agosto = linhas([](const Linha& l) { return l.inicial == QDate(2025, 8, 1); });
    ASSERT_EQ(agosto.size(), 2u);
    EXPECT_NEAR(agosto[0].valor, 66.67, 0.001);
    EXPECT_NEAR(agosto[1].valor, 33.33, 0.001);
    EXPECT_NEAR(somaCentavos(linhas()), 12000, 0.001);
    EXPECT_EQ(meses(1).size(), 120u);
}

// Half of the asset is written off on 10/06/2025. The accumulated charge of that half leaves
// through a row of type 3, dated on the write-off and posted to the account of the part.
TEST_F(Encargos, WriteOffTakesTheAccumulatedChargesOfThePartAndIsRewrittenByALaterRebuild) {
    novoBem(QDate(2025, 3, 15), 12000);
    const qint64 vendida = alocar({6000, 10});
    alocar({6000, 20});
    fiscal(10, QDate(2025, 3, 15));
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, "
                       "QUANTIDADE, VALOR, TIPOBAIXA) VALUES (1, :pAloc, :pData, 1, 6000, 3)"),
        {{QStringLiteral("pAloc"), grande(vendida)}, {QStringLiteral("pData"), QDate(2025, 6, 10)}});
    regerar();

    const auto baixa = linhas(tipo(3));
    ASSERT_EQ(baixa.size(), 1u);
    EXPECT_NEAR(baixa[0].valor, 150, 0.001);  // March to May at 50.00
    EXPECT_EQ(baixa[0].inicial, QDate(2025, 6, 10));
    EXPECT_EQ(baixa[0].conta, 10);
    // From the write-off's month only the remaining half is charged, over the same life.
    EXPECT_TRUE(linhas([](const Linha& l) { return l.tipoEncargo == 1 && l.conta == 10 && l.inicial >= QDate(2025, 6, 1); }).empty());
    const auto m = meses(1);
    EXPECT_NEAR(m[3].second, 50, 0.001);
    EXPECT_EQ(m.back().first, QDate(2035, 2, 1));
    // March to May at 100.00 plus 117 months at 50.00 make 6,150.00; less the 150.00 written off,
    // what remains is the cost of the half still held.
    EXPECT_NEAR(somaCentavos(linhas()), 6000, 0.001);

    // A rebuild after the write-off leaves its row; one that starts before it writes it again from
    // the stored months.
    alterarMes(QDate(2025, 4, 1), 10, 60);
    regerar(QDate(2025, 9, 1));
    EXPECT_NEAR(linhas(tipo(3))[0].valor, 150, 0.001);
    // May is rebuilt and April is kept at the changed 60.00, so the write-off becomes 50 + 60 + 50
    // = 160. This shows that it adds up stored months and does not recalculate them.
    regerar(QDate(2025, 5, 1));
    ASSERT_EQ(linhas(tipo(3)).size(), 1u);
    EXPECT_NEAR(linhas(tipo(3))[0].valor, 160, 0.001);
}

// The whole asset changes account on 01/09/2025. The six months already charged leave account 10
// (type 4) and enter account 20 (type 5) with the same value, and the schedule goes on without a
// break for its 120 months.
TEST_F(Encargos, TransferMovesTheAccumulatedChargesToTheDestinationRow) {
    novoBem(QDate(2025, 3, 15), 12000);
    const qint64 origem = alocar({12000, 10, {}, QDate(2025, 8, 31)});
    // The destination starts the day after the source ends and names it as its origin, which ties
    // the two sides of the transfer together.
    alocar({12000, 20, QDate(2025, 9, 1), {}, origem});
    fiscal(10, QDate(2025, 3, 15));
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATATRANSF, "
                       "QUANTIDADE, VALOR, CONTACTB) VALUES (1, :pAloc, :pData, 1, 12000, 20)"),
        {{QStringLiteral("pAloc"), grande(origem)}, {QStringLiteral("pData"), QDate(2025, 9, 1)}});
    regerar();

    const auto saida = linhas(tipo(4));
    const auto entrada = linhas(tipo(5));
    ASSERT_EQ(saida.size(), 1u);
    ASSERT_EQ(entrada.size(), 1u);
    EXPECT_NEAR(saida[0].valor, 600, 0.001);  // March to August
    EXPECT_EQ(saida[0].conta, 10);
    EXPECT_NEAR(entrada[0].valor, 600, 0.001);
    EXPECT_EQ(entrada[0].conta, 20);
    EXPECT_EQ(entrada[0].inicial, QDate(2025, 9, 1));
    EXPECT_TRUE(linhas([](const Linha& l) { return l.tipoEncargo == 1 && l.conta == 20 && l.inicial < QDate(2025, 9, 1); }).empty());
    EXPECT_EQ(meses(1).size(), 120u);
    EXPECT_NEAR(somaCentavos(linhas()), 12000, 0.001);
    // Rebuilt from before the transfer, the rows are written once again, not doubled.
    regerar(QDate(2025, 8, 1));
    EXPECT_EQ(linhas(tipo(4)).size() + linhas(tipo(5)).size(), 2u);
}

// Mid-month transfer of two allocations: the source rows' days of T's month before T move with
// what they held at the month's start, so no source row keeps an accumulated charge.
TEST_F(Encargos, MidMonthTransferMovesTheDaysOfTheMonthBeforeIt) {
    novoBem(QDate(2025, 1, 10), 12000);
    const QDate t(2025, 6, 16);
    const qint64 a1 = alocar({7000, 2, {}, t.addDays(-1)});
    const qint64 a2 = alocar({5000, 3, {}, t.addDays(-1)});
    // Both destinations go to account 4 but keep separate origins, so the transfer still writes
    // two entry rows, one for each source, and not a single total.
    alocar({7000, 4, t, {}, a1});
    alocar({5000, 4, t, {}, a2});
    fiscal(10, QDate(2025, 1, 10));
    for (const auto& [k, origem, valor] : {std::tuple{1, a1, 7000.0}, std::tuple{2, a2, 5000.0}})
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATATRANSF, "
                           "QUANTIDADE, VALOR, CONTACTB) VALUES (:pK, :pAloc, :pData, 1, :pValor, 4)"),
            {{QStringLiteral("pK"), k},
             {QStringLiteral("pAloc"), grande(origem)},
             {QStringLiteral("pData"), t},
             {QStringLiteral("pValor"), valor}});
    // The second pass runs over the rows the first one left. It must give the same result from the
    // month of the transfer on, which shows that the transfer rows are replaced and the earlier
    // months are still counted.
    for (const QDate& desde : {QDate(), QDate(2025, 6, 1)}) {
        SCOPED_TRACE(desde.isValid() ? "rebuilt from June" : "full rebuild");
        regerar(desde);
        const auto junho = linhas([](const Linha& l) { return l.tipoEncargo == 1 && l.inicial.month() == 6 && l.inicial.year() == 2025; });
        ASSERT_EQ(junho.size(), 4u);  // the two sources for days 1–15, the two destinations for 16–30
        // June's 100.00 is split by value and by 15 of the 30 days: 7,000 / 12,000 × 100 × 15 / 30
        // = 29.17, and 20.83 for the 5,000.
        EXPECT_NEAR(junho[0].valor, 29.17, 0.001);
        EXPECT_NEAR(junho[1].valor, 20.83, 0.001);
        const auto saida = linhas(tipo(4));
        const auto entrada = linhas(tipo(5));
        ASSERT_EQ(saida.size(), 2u);
        ASSERT_EQ(entrada.size(), 2u);
        EXPECT_EQ(saida[0].conta, 2);
        // Five months from January to May at 58.33 make 291.65, and the fifteen days of June are
        // added to them. The other source has 5 × 41.67 = 208.35 plus 20.83, and together the two
        // move 550.00.
        EXPECT_NEAR(saida[0].valor, 291.65 + 29.17, 0.001);
        EXPECT_EQ(saida[1].conta, 3);
        EXPECT_NEAR(saida[1].valor, 208.35 + 20.83, 0.001);
        EXPECT_EQ(saida[0].inicial, t);
        EXPECT_NEAR(entrada[0].valor + entrada[1].valor, 550.00, 0.001);
        // Nothing stays on the closed source accounts.
        for (qint64 conta : {2, 3})
            EXPECT_NEAR(somaCentavos(linhas([conta](const Linha& l) { return l.conta == conta; })), 0, 0.001) << conta;
        EXPECT_NEAR(somaCentavos(linhas()), 12000, 0.001);
        EXPECT_EQ(meses(1).size(), 120u);
    }
}

// Situation 3 with a date of 10/06/2025 stops the charges from that month on, June included: only
// January to May are written. The schedule is left incomplete on purpose, and the rebuild does not
// change the situation.
TEST_F(Encargos, MergedAssetIsNotChargedFromItsMerge) {
    novoBem(QDate(2025, 1, 10), 1200, 3, QDate(2025, 6, 10));
    alocar({1200});
    societaria(2, 1200, 0, 12, QDate(2025, 1, 10));
    regerar();
    const auto m = meses(2);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m.back().first, QDate(2025, 5, 1));
    EXPECT_EQ(campoBem("SITUACAO").toInt(), 3);
}

TEST_F(Encargos, EndDatesAndSituationFollowTheScheduleAndMoveWithARebuild) {
    // The rebuild judges on today's date: acquired six years ago, the five-year fiscal and the
    // one-year corporate schedules are over, a ten-year one is not.
    const int ano = QDate::currentDate().year() - 6;
    novoBem(QDate(ano, 1, 10), 1200);
    alocar({1200});
    fiscal(20, QDate(ano, 1, 10));
    const qint64 cfg = societaria(2, 1200, 0, 12, QDate(ano, 1, 10));
    regerar();
    // A rate of 20 gives 60 months and a life of 12 gives one year. Both end on the last day of
    // their last month, not on the day of the month of the acquisition.
    EXPECT_EQ(campoBem("DATAFINALDEPRFISCAL").toDate(), QDate(ano + 4, 12, 31));
    EXPECT_EQ(campoBem("DATAFINALDEPRSOCIETARIA").toDate(), QDate(ano, 12, 31));
    EXPECT_EQ(campoBem("SITUACAO").toInt(), 6);

    // A longer life moves the corporate end past today: the asset is only fiscally depreciated.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGBEM SET VIDAUTIL = 120 WHERE CODIGOCFGBEM = :p"), {{QStringLiteral("p"), grande(cfg)}});
    regerar();
    EXPECT_EQ(campoBem("DATAFINALDEPRSOCIETARIA").toDate(), QDate(ano + 9, 12, 31));
    EXPECT_EQ(campoBem("SITUACAO").toInt(), 4);
    {
        Transacao tx(db());
        // Judges the stored end dates on a later day without a rebuild: the corporate end, 31/12
        // of the tenth year, has passed by then, so the asset goes from 4 to 6.
        TnRukServicos::AtualizarTotalmenteDepreciados(1, QDate(ano + 10, 1, 1));
        tx.commit();
    }
    EXPECT_EQ(campoBem("SITUACAO").toInt(), 6);

    // Other situations (written off) are left alone.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 2 WHERE CODIGOBEM = :p"), {{QStringLiteral("p"), grande(bem)}});
    regerar();
    EXPECT_EQ(campoBem("SITUACAO").toInt(), 2);
}

// The rebuild judges the situation on the date it is given (its clock), not on the machine's: a
// schedule ending after that date does not mark the asset yet.
TEST_F(Encargos, TheSituationIsJudgedOnTheDateTheRebuildIsGiven) {
    novoBem(QDate(2020, 1, 10), 1200);
    alocar({1200});
    fiscal(20, QDate(2020, 1, 10));  // ends 31/12/2024
    societaria(2, 1200, 0, 12, QDate(2020, 1, 10));  // ends 31/12/2020
    // Expected situation by date: 0 while both views are running, 5 when only the corporate one is
    // over, 6 when both are. The last day of a schedule already counts as over, hence the pairs on
    // 30/12 and 31/12. The final case goes back to June 2020 and expects 0, so the situation has
    // to be able to return and not only advance.
    const std::pair<QDate, int> casos[] = {
        {QDate(2020, 12, 30), 0}, {QDate(2020, 12, 31), 5}, {QDate(2024, 12, 30), 5}, {QDate(2024, 12, 31), 6}, {QDate(2020, 6, 1), 0},
    };
    for (const auto& [hoje, situacao] : casos) {
        Transacao tx(db());
        // Calls the engine directly because the service's call, as used in regerar, takes no date
        // to judge by. The empty second argument asks for a full rebuild.
        TnMotorEncargos::Regerar({bem}, QDate(), hoje);
        tx.commit();
        EXPECT_EQ(campoBem("SITUACAO").toInt(), situacao) << hoje.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(campoBem("DATAFINALDEPRSOCIETARIA").toDate(), QDate(2020, 12, 31));
    }
}

// With this setting the number of months is not cut to a whole number: 171 quotas of 5.83 make
// 996.93, and the 3.07 left over of 1,000.00 gets a month of its own.
TEST_F(Encargos, ControleEncargoTwoRunsTheFiscalViewUntilTheValueIsSpent) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, CONTROLEENCARGO) VALUES (1, :pControle)"),
                           {{QStringLiteral("pControle"), QStringLiteral("2")}});
    novoBem(QDate(2025, 1, 10), 1000);
    alocar({1000});
    fiscal(7, QDate(2025, 1, 10));
    regerar();
    // 1200 / 7 = 171.4 months: 171 of 5.83 and a last one with the rest.
    const auto m = meses(1);
    ASSERT_EQ(m.size(), 172u);
    EXPECT_NEAR(m.back().second, 1000 - 171 * 5.83, 0.001);
}

// 1200 / 7 = 171.4: the life ends at acquisition + 171 whole months (18/06/2039), so June 2039
// takes what is left, less than a month's quota.
TEST_F(Encargos, ControleEncargoOneEndsTheFiscalViewAtTheFullDepreciationDate) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, CONTROLEENCARGO) VALUES (1, :pControle)"),
                           {{QStringLiteral("pControle"), QStringLiteral("1")}});
    novoBem(QDate(2025, 3, 18), 10000);
    alocar({10000});
    fiscal(7, QDate(2025, 3, 18));
    regerar();
    const auto m = meses(1);
    // 10,000 × 7% / 12 is 58.33 a month; 171 of them, from March 2025 to May 2039, make 9,974.43
    // and leave 25.57 for June. The fiscal end date then falls on the last day of that month.
    ASSERT_EQ(m.size(), 172u);
    EXPECT_EQ(m[170].first, QDate(2039, 5, 1));
    EXPECT_NEAR(m[170].second, 58.33, 0.001);
    EXPECT_EQ(m.back().first, QDate(2039, 6, 1));
    EXPECT_NEAR(m.back().second, 25.57, 0.001);
    // No month takes more than a quota beyond the rounding of the others.
    for (const auto& [mes, v] : m)
        EXPECT_LE(v, 58.33 + 0.001) << mes.toString(Qt::ISODate).toStdString();
    EXPECT_NEAR(somaCentavos(linhas()), 10000, 0.001);
    EXPECT_EQ(campoBem("DATAFINALDEPRFISCAL").toDate(), QDate(2039, 6, 30));
}

TEST_F(Encargos, ConfigurationBeforeTheAcquisitionStartsEarlyOnlyWithRetroactiveDepreciation) {
    for (const bool retroativa : {false, true}) {
        SCOPED_TRACE(retroativa ? "retroactive" : "not retroactive");
        // The table is emptied on each turn so that company 1 has a single settings row. Each turn
        // also uses a new asset, so the first schedule does not count in the second.
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK"));
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DEPRECIACAORETROATIVA) VALUES (1, :pRetro)"),
                               {{QStringLiteral("pRetro"), retroativa ? QStringLiteral("1") : QStringLiteral("0")}});
        novoBem(QDate(2025, 1, 10), 1200);
        alocar({1200, 10, QDate(2024, 11, 1)});
        societaria(2, 1200, 0, 12, QDate(2024, 11, 1));
        regerar();
        const auto m = meses(2);
        ASSERT_EQ(m.size(), 12u);
        // The life is twelve months in both cases; the setting moves only where it starts. Without
        // it, November and December 2024 are not charged, although the allocation and the
        // configuration both start in November.
        EXPECT_EQ(m.front().first, retroativa ? QDate(2024, 11, 1) : QDate(2025, 1, 1));
    }
}

TEST_F(Encargos, CorporateSharesFollowTheCorporateValuesWhenFilled) {
    struct Caso {
        const char* nome;
        double societario1, societario2;
        double parte1, parte2;
    };
    // The month's 100.00 is shared 1,000 : 3,000 when the corporate values are filled in. When
    // they are empty or all zero they give no proportion, and the share falls back on VALOR, 8,000
    // : 4,000.
    for (const Caso& c : {Caso{"filled", 1000, 3000, 25, 75}, Caso{"empty", -1, -1, 66.67, 33.33}, Caso{"all zero", 0, 0, 66.67, 33.33}}) {
        SCOPED_TRACE(c.nome);
        novoBem(QDate(2025, 1, 10), 12000);
        Aloc a1{8000, 10};
        a1.societario = c.societario1;
        Aloc a2{4000, 20};
        a2.societario = c.societario2;
        alocar(a1);
        alocar(a2);
        societaria(2, 1200, 0, 12, QDate(2025, 1, 10));
        regerar();
        const auto l = linhas([](const Linha& x) { return x.inicial == QDate(2025, 2, 1); });
        ASSERT_EQ(l.size(), 2u);
        EXPECT_NEAR(l[0].valor, c.parte1, 0.001);
        EXPECT_NEAR(l[1].valor, c.parte2, 0.001);
    }
}

TEST_F(Encargos, DeemedCostChargesWhatIsLeftOfTheNewValueOverItsLife) {
    novoBem(QDate(2025, 1, 10), 1200);
    alocar({1200});
    societaria(2, 1200, 0, 12, QDate(2025, 1, 10));
    regerar();
    // From July a new corporate value of 1,500.00 over 10 months: 1,500 − 600 accumulated.
    societaria(2, 1500, 0, 10, QDate(2025, 7, 1));
    {
        Transacao tx(db());
        // The final dates are updated first, which closes the original configuration on
        // 30/06/2025, so that the rebuild that follows finds the two rules one after the other.
        TnRukServicos::AtualizarDataFinalCFGs(bem);
        TnRukServicos::RegerarEncargos(bem, QDate(2025, 7, 1));
        tx.commit();
    }
    const auto m = meses(2);
    // Six months at 100.00 under the first rule and ten at 900 / 10 = 90.00 under the second, in
    // all the 1,500.00 of the new value.
    ASSERT_EQ(m.size(), 16u);
    EXPECT_NEAR(m[5].second, 100, 0.001);
    EXPECT_NEAR(m[6].second, 90, 0.001);
    EXPECT_NEAR(somaCentavos(linhas()), 1500, 0.001);
    IBemPtr b = TnRukRepositorioBem::BemPeloCodigo(bem);
    ASSERT_TRUE(b);
    // The configuration asked about starts in July, yet the answer up to June is 600.00: the
    // months charged under the rule before it count as its accumulated charge.
    EXPECT_NEAR(b->EncargosConfiguracaoAte(*b->Configuracoes().last(), QDate(2025, 6, 30)), 600, 0.001);
}

// ---- Services --------------------------------------------------------------------------------

TEST_F(Encargos, AccumulatedSuggestionIsTheSumOfTheMonthsBeforeTheStart) {
    novoBem(QDate(2024, 1, 10), 3600);
    alocar({3600});
    // The configurations in this test are built in memory and no rebuild is run, so the service
    // has to work out the months from the rule itself and not from stored rows.
    const TConfiguracaoLinhaReta cfg(0, bem, 36, QDate(2024, 1, 10), QDate(2024, 12, 31), 3600, 0, 0, 0, 1);
    double v = 0;
    {
        Transacao tx(db());
        v = TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(cfg, QDate(2025, 1, 1));
        tx.commit();
    }
    // Twelve months of 3,600 / 36 = 100.00, from January to December 2024. The month of the new
    // start is not included.
    EXPECT_NEAR(v, 1200, 0.001);
    const TConfiguracaoFiscal fiscalCfg(0, bem, 10, QDate(2024, 1, 10), QDate(2024, 6, 30), 0, 0);
    // The fiscal rule takes its value from the allocation: 3,600 × 10% / 12 = 30.00 a month. It
    // ends on 30/06/2024, so only six months count although the date asked for is January 2025.
    EXPECT_NEAR(TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(fiscalCfg, QDate(2025, 1, 1)), 6 * 30, 0.001);
    const TConfiguracaoSaldoDecrescente dec(0, bem, 3, QDate(2024, 1, 10), QDate(), QDate(2024, 1, 10), 1200, 0, 0, 0, 1);
    // The first two months of the declining schedule, 600 + 400; March, the month of the start, is
    // left out.
    EXPECT_NEAR(TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(dec, QDate(2024, 3, 1)), 1000, 0.001);
}

TEST_F(Encargos, RepositoryGivesAllocationsInOrderConfigurationsByViewAndCharges) {
    novoBem(QDate(2025, 1, 10), 1200);
    const qint64 primeira = alocar({1200, 10, {}, QDate(2025, 3, 31)});
    const qint64 atual = alocar({1200, 20, QDate(2025, 4, 1)});
    societaria(2, 1200, 0, 12, QDate(2025, 1, 10), 0);
    fiscal(10, QDate(2025, 1, 10));
    regerar();
    IBemPtr b = TnRukRepositorioBem::BemPeloCodigo(bem);
    ASSERT_TRUE(b);
    // An unknown code gives an empty pointer, which callers have to test before using the asset.
    EXPECT_FALSE(TnRukRepositorioBem::BemPeloCodigo(bem + 1000));
    ASSERT_EQ(b->Alocacoes().size(), 2);
    EXPECT_EQ(b->Alocacoes().first().CodigoBemContaContabil, primeira);
    EXPECT_EQ(b->Alocacoes().last().CodigoBemContaContabil, atual);
    ASSERT_EQ(b->Configuracoes().size(), 2);
    // The corporate configuration was inserted first, so finding the fiscal one in front shows
    // that the order comes from the view and not from insertion.
    EXPECT_TRUE(b->Configuracoes().first()->Fiscal());
    EXPECT_EQ(b->Configuracoes().last()->TipoDepreciacao, 2);
    EXPECT_NEAR(b->EncargosConfiguracaoAte(*b->Configuracoes().last(), QDate(2025, 6, 30)), 600, 0.001);
    // Fiscal charges are 1,200 × 10% / 12 = 10.00 a month. On 15 June the month is not over and
    // does not count, which gives 50.00; the corporate sum above, asked for on the 30th, includes
    // June.
    EXPECT_NEAR(b->EncargosConfiguracaoAte(*b->Configuracoes().first(), QDate(2025, 6, 15)), 50, 0.001);
}

TEST_F(Encargos, FinalDatesCloseEachViewTheDayBeforeTheNextStarts) {
    novoBem(QDate(2025, 1, 10), 1200);
    const qint64 f1 = fiscal(10, QDate(2025, 1, 10));
    const qint64 f2 = fiscal(20, QDate(2026, 1, 1));
    const qint64 s1 = societaria(2, 1200, 0, 12, QDate(2025, 1, 10));
    // Same method as the previous one but another tipoConfiguracao, so it belongs to a separate
    // view: starting in May, it must not close the one that began in January.
    const qint64 j1 = societaria(2, 1200, 0, 12, QDate(2025, 5, 1), 0, 2);
    // Puts an end date on the last fiscal configuration, which has no successor, to check that the
    // update clears dates that no longer apply as well as filling in missing ones.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGBEM SET DATAFINAL = :pFim WHERE CODIGOCFGBEM = :p"),
                           {{QStringLiteral("pFim"), QDate(2030, 1, 1)}, {QStringLiteral("p"), grande(f2)}});
    {
        Transacao tx(db());
        TnRukServicos::AtualizarDataFinalCFGs(bem);
        tx.commit();
    }
    auto fim = [&](qint64 c) {
        return db().PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOCFGBEM = :p"),
                                    {{QStringLiteral("p"), grande(c)}});
    };
    EXPECT_EQ(fim(f1).toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(fim(f2).isNull());
    EXPECT_TRUE(fim(s1).isNull());
    EXPECT_TRUE(fim(j1).isNull());
}

// Shares 1,000.00 in the proportion 1,000 : 2,000 of the allocations' VALOR. The rounded parts,
// 333.33 and 666.67, still add up to the value given.
TEST_F(Encargos, CorporateValueIsSharedByTheAllocationsValues) {
    novoBem(QDate(2025, 1, 10), 3000);
    const qint64 a = alocar({1000, 10});
    const qint64 b2 = alocar({2000, 20});
    {
        Transacao tx(db());
        TnRukServicos::AtualizarValorSocietarioAlocacoes(bem, 1000);
        tx.commit();
    }
    auto soc = [&](qint64 c) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("VALORSOCIETARIO"),
                             QStringLiteral("CODIGOBEMCONTACONTABIL = :p"), {{QStringLiteral("p"), grande(c)}})
            .toDouble();
    };
    EXPECT_NEAR(soc(a), 333.33, 0.001);
    EXPECT_NEAR(soc(b2), 666.67, 0.001);
}

TEST_F(Encargos, InstalledReplacementRunsInsteadOfTheEngine) {
    novoBem(QDate(2025, 1, 10), 1200);
    alocar({1200});
    societaria(2, 1200, 0, 12, QDate(2025, 1, 10));
    int chamadas = 0;
    // Takes the place of the engine behind RegerarEncargos, so the call is counted and no charge
    // row is written. Setting an empty function brings the engine back, and the same asset then
    // gets its twelve months.
    TnRukServicos::SetRegerarEncargos([&](qint64, const QDate&) { ++chamadas; });
    regerar();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(contar(QStringLiteral("RUKENCCONTACONTABIL")), 0);
    TnRukServicos::SetRegerarEncargos({});
    regerar();
    EXPECT_EQ(contar(QStringLiteral("RUKENCCONTACONTABIL")), 12);
}

TEST_F(Encargos, FailureInAnyWriteOfTheRebuildLeavesNothing) {
    novoBem(QDate(2025, 1, 10), 1200);
    alocar({1200});
    societaria(2, 1200, 0, 12, QDate(2020, 1, 10));
    fiscal(20, QDate(2025, 1, 10));
    // Stores a complete schedule first, so the rebuild swept below starts from June over existing
    // rows and has old months to replace, not just new ones to insert.
    regerar();
    // The transaction is opened on the connection received and committed inside the lambda, so
    // each run is a complete unit of work: a failure at any point before the commit has to leave
    // the stored schedule as it was.
    EXPECT_TRUE(varrer(db(), [this](Connection& c) {
                    Transacao tx(c);
                    TnRukServicos::RegerarEncargos(bem, QDate(2025, 6, 1));
                    tx.commit();
                }).passou());
}

}  // namespace
