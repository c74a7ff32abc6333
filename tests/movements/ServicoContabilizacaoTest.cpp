// The posting service: a month's entries from stored charges and movements by the posting rules,
// the balance check of a group, the clearing of earlier postings and the repository's writes.
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "db/BulkWriter.h"
#include "movements/ContabilizacaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <cmath>
#include <memory>

namespace {

// First day of the month under test; January's charges are stored with it as their initial date.
const QDate jan(2026, 1, 1);

// Three assets under one table, plus noise the month must not take.
class GeracaoMes : public ContabilizacaoTest {
protected:
    // Asset 1 and asset 2 post as LN, asset 3 as both LF and LS. Every row that must stay out has
    // a value of its own, such as 99, 77 or 500, so a wrong pick shows in the totals.
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        // The tags are filled in per entry: asset 1 in January gives "Depr 01/2026 bem 10".
        const QString compl_ = QStringLiteral("Depr [COMPET] bem [NUMEROBEM]");
        tabela(1, 100);
        linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9000, compl_);
        linhaCompleta(100, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1, 9100, compl_);
        linhaCompleta(100, 3, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"), 1, 9200, compl_);
        linhaCompleta(100, 4, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"), -1, 9300, compl_);
        linhaCompleta(100, 5, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9400, compl_, 2);  // another establishment's line
        linhaCompleta(100, 6, QStringLiteral("LF"), QStringLiteral("VLRVENDA"), 1, 9500, compl_);  // no sale: no entry
        bem(1, 1);
        bem(2, 1);
        bem(3, 4);
        bem(4, 1);
        alocacao(1, 1, 100, 7, QDate(2025, 6, 1), 1000);
        alocacao(2, 1, 100, 8, QDate(2025, 6, 1), 2000);
        alocacao(2, 2, 100, 8, QDate(2025, 6, 1), 500);
        alocacao(3, 1, 100, 7, QDate(2025, 6, 1), 300);
        alocacao(4, 1, 300, 7, QDate(2025, 6, 1), 300);  // an account without a table
        encargo(1, 1, 100, 7, jan, 10);
        // The corporate charge of an LN asset: its 12.00 must not appear in any expected list,
        // since LN entries take the fiscal 10.00.
        encargo(1, 1, 100, 7, jan, 12, 1, 2);
        encargo(2, 1, 100, 8, jan, 20.5);
        encargo(3, 1, 100, 7, jan, 5);
        encargo(3, 1, 100, 7, jan, 6, 1, 2);
        encargo(1, 1, 100, 7, QDate(2026, 2, 1), 99);  // next month
        encargo(2, 2, 100, 8, jan, 77);  // other establishment
        encargo(1, 1, 100, 7, jan, 500, 6);  // balance brought forward
        encargo(4, 1, 300, 7, jan, 40);
    }
    // Each call fills a new group, so one test can generate repeatedly without entries piling up.
    QStringList gerar(bool porItem, const QString& tipos = QStringLiteral("LN;LF;LS")) {
        TGrupoLancamento g;
        auto servico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
        // A day in the middle of the month is passed on purpose: only its month counts, and
        // January's charges are still found.
        servico->GerarLancamentosPeriodo(g, 1, 1, QDate(2026, 1, 15), tipos, porItem);
        return descrever(g);
    }
};

struct CasoMes {
    const char* nome;
    bool porItem;
    bool rateio;
    const char* tipos;
    // Each text reads type, rule line, side with account, value, cost-centre shares, origin letter
    // with item, and complement. The lists are compared whole, so the order of the entries is part
    // of the expectation.
    QStringList esperado;
};

// WithParamInterface adds the parameter to the existing fixture, so the same data serves these
// cases and the plain tests below.
class GeracaoMesCasos : public GeracaoMes, public ::testing::WithParamInterface<CasoMes> {};

TEST_P(GeracaoMesCasos, GivesExactlyTheEntriesTheRulesAndChargesMake) {
    const CasoMes& c = GetParam();
    // Grouping is set both in the stored configuration, as 2 by item or 1 by account, and in the
    // call's argument; the two are kept in agreement.
    configurar(1, c.porItem ? 2 : 1, c.rateio);
    EXPECT_EQ(gerar(c.porItem, QString::fromLatin1(c.tipos)), c.esperado);
}

// By account an entry covers several assets, so the number tag comes out empty and hc ends in a
// blank.
const QString h1 = QStringLiteral("'Depr 01/2026 bem 10'"), h2 = QStringLiteral("'Depr 01/2026 bem 20'"),
              h3 = QStringLiteral("'Depr 01/2026 bem 30'"), hc = QStringLiteral("'Depr 01/2026 bem '");

// By item, the entries run asset by asset; by account, they run rule line by rule line. Assets 1
// and 2 then merge into 10.00 + 20.50 = 30.50 with a share for each cost centre, while asset 3's
// 5.00 stays apart because its type is LF, not LN. The item after E changes from the asset to the
// account, 100. The row with "LF, LS" shows that a comma and a blank also separate types.
INSTANTIATE_TEST_SUITE_P(
    Servico, GeracaoMesCasos,
    ::testing::Values(
        CasoMes{"PorItem",
                true,
                true,
                "LN;LF;LS",
                {"LN 1 D9000 10.00 cc7:+10.00 E1 " + h1, "LN 2 C9100 10.00 cc7:-10.00 E1 " + h1, "LN 1 D9000 20.50 cc8:+20.50 E2 " + h2,
                 "LN 2 C9100 20.50 cc8:-20.50 E2 " + h2, "LF 1 D9000 5.00 cc7:+5.00 E3 " + h3, "LF 2 C9100 5.00 cc7:-5.00 E3 " + h3,
                 "LS 3 D9200 6.00 cc7:+6.00 E3 " + h3, "LS 4 C9300 6.00 cc7:-6.00 E3 " + h3}},
        CasoMes{"PorItemSemRateio",
                true,
                false,
                "LN;LF;LS",
                {"LN 1 D9000 10.00 E1 " + h1, "LN 2 C9100 10.00 E1 " + h1, "LN 1 D9000 20.50 E2 " + h2, "LN 2 C9100 20.50 E2 " + h2,
                 "LF 1 D9000 5.00 E3 " + h3, "LF 2 C9100 5.00 E3 " + h3, "LS 3 D9200 6.00 E3 " + h3, "LS 4 C9300 6.00 E3 " + h3}},
        CasoMes{"PorItemSoFiscalESocietario",
                true,
                false,
                "LF, LS",
                {"LF 1 D9000 5.00 E3 " + h3, "LF 2 C9100 5.00 E3 " + h3, "LS 3 D9200 6.00 E3 " + h3, "LS 4 C9300 6.00 E3 " + h3}},
        CasoMes{"PorConta",
                false,
                true,
                "LN;LF;LS",
                {"LF 1 D9000 5.00 cc7:+5.00 E100 " + hc, "LN 1 D9000 30.50 cc7:+10.00 cc8:+20.50 E100 " + hc,
                 "LF 2 C9100 5.00 cc7:-5.00 E100 " + hc, "LN 2 C9100 30.50 cc7:-10.00 cc8:-20.50 E100 " + hc,
                 "LS 3 D9200 6.00 cc7:+6.00 E100 " + hc, "LS 4 C9300 6.00 cc7:-6.00 E100 " + hc}},
        CasoMes{"PorContaSoNormal", false, false, "LN", {"LN 1 D9000 30.50 E100 " + hc, "LN 2 C9100 30.50 E100 " + hc}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(GeracaoMes, EntriesAreDatedAtMonthEndAndLinkedToTheirRuleLine) {
    configurar(1, 2, false);
    TGrupoLancamento g;
    TnRukServicoContabilizacao servico;
    servico.GerarLancamentosPeriodo(g, 1, 1, jan, QStringLiteral("LN"), true);
    // Assets 1 and 2 give a debit and a credit each; asset 3 posts as LF and LS, which this call
    // leaves out.
    ASSERT_EQ(g.Count(), 4);
    const TnRukLancamento& l = g.Item(1);
    EXPECT_EQ(l.Data, QDate(2026, 1, 31));
    EXPECT_EQ(l.CodigoEmpresa, 1);
    EXPECT_EQ(l.CodigoEstab, 1);
    EXPECT_EQ(l.Numero, 2);
    EXPECT_EQ(l.CodigoHistorico, 10);
    // The key is RUK, the entry's date as yyyyMMdd, the origin letter and the item padded to ten
    // digits.
    EXPECT_EQ(l.ChaveOrigem, QStringLiteral("RUK20260131E0000000001"));
    EXPECT_EQ(l.ContaTabela, 100);
    EXPECT_EQ(l.SeqTabela, 2);
    // The period keeps the first day of the month although the entry is dated on its last.
    EXPECT_EQ(l.Periodo, jan);
    EXPECT_FALSE(g.PossuiDiferenca());
    // A second month adds after the first, numbering on.
    servico.GerarLancamentosPeriodo(g, 1, 1, QDate(2026, 2, 1), QStringLiteral("LN"), true);
    // February has one charge in this establishment, asset 1's 99, which adds a debit and a credit
    // to the four entries already there.
    ASSERT_EQ(g.Count(), 6);
    EXPECT_EQ(g.Item(5).Numero, 6);
    EXPECT_EQ(g.Item(5).Valor, 99);
}

TEST_F(GeracaoMes, PostingTypeOfTheAssetChoosesTheBooks) {
    configurar(1, 2, false);
    const std::vector<std::pair<int, QStringList>> casos = {
        {1, {"LN 1", "LN 2"}}, {2, {"LS 3", "LS 4"}}, {3, {"LF 1", "LF 2"}}, {4, {"LF 1", "LF 2", "LS 3", "LS 4"}}};
    // Types 1 and 3 use the same rule lines and differ only in the label, LN or LF; type 4 gives
    // what 3 and 2 give together.
    for (const auto& [tipo, esperado] : casos) {
        sql(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = :t WHERE CODIGOBEM = 3"), {{QStringLiteral("t"), tipo}});
        QStringList doBem3;
        for (const QString& l : gerar(true))
            if (l.endsWith(h3))
                doBem3 << l.section(QLatin1Char(' '), 0, 1);
        EXPECT_EQ(doBem3, esperado) << "tipo " << tipo;
    }
}

// One asset with every kind of event in February; each case is one rule line's formula.
class Variaveis : public ContabilizacaoTest {
protected:
    // Nearly every event has an amount of its own, so an expected value shows which stored row a
    // variable read. Asset 10 has type 4 and can therefore be tested with LF and LS formulas
    // alike.
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        configurar(1, 2, true);
        tabela(1, 100);
        const QDate fev(2026, 2, 1);
        bem(10, 4, 1000);
        bem(11, 4, 500, true);
        // The key is kept because the later allocation, the write-offs and the transfer all refer
        // to this allocation. Its corporate value of 1200 against 1000 is what scales the
        // corporate amounts.
        const qint64 a = alocacao(10, 1, 100, 7, QDate(2026, 2, 10), 1000, {}, 1200);
        alocacao(10, 1, 100, 8, QDate(2026, 2, 25), 100, {}, {}, a);
        alocacao(11, 1, 100, 9, QDate(2026, 2, 1), 500);
        // This 1500 is the fair value of the asset, read by VLRJUSBEM and used to scale the
        // fair-value sale.
        sql(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
                           "VALORSOCIETARIO) VALUES (1, 1, 10, 2, 2, :d, 1500)"),
            {{QStringLiteral("d"), QDate(2026, 1, 1)}});
        encargo(10, 1, 100, 7, fev, 10);
        encargo(10, 1, 100, 7, fev, 12, 1, 2);
        encargo(10, 1, 100, 7, fev, 3, 1, 2, 2);
        encargo(10, 1, 100, 7, fev, 2.5, 3);
        encargo(10, 1, 100, 7, fev, 1.25, 2, 2);
        encargo(10, 1, 100, 7, fev, 4, 4);
        encargo(10, 1, 100, 8, fev, 4, 5);
        // A January charge that no February case may pick up.
        encargo(10, 1, 100, 7, jan, 55);
        // The sale is stored once, at its fiscal 300. The other books scale it by their own value
        // of the asset: 300 * 1200 / 1000 = 360 corporate and 300 * 1500 / 1000 = 450 at fair
        // value.
        baixa(a, QDate(2026, 2, 20), 300, 3, QStringLiteral("Venda parcial"));
        baixa(a, QDate(2026, 2, 21), 50, 2);
        transferencia(a, QDate(2026, 2, 25), 100);
        credito(10, 1, fev, 1000, 41.67, 0.69, 3.17);
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (10, 1, 0)"));
        // Two codes on one document: VLRDOCADIC adds them up to 100, while VLRDOCADIC3 takes the
        // 80 of code 3 alone.
        sql(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) VALUES (1, 3, 80)"));
        sql(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) VALUES (1, 4, 20)"));
    }
};

// An empty esperado means that the formula must produce no entry at all.
struct CasoVariavel {
    const char* nome;
    const char* formula;
    const char* livro;
    const char* esperado;  // "value@cc letter+item" per entry, "; " between
};

class VariaveisCasos : public Variaveis, public ::testing::WithParamInterface<CasoVariavel> {};

TEST_P(VariaveisCasos, ValueOfTheMonthAndOriginLetter) {
    const CasoVariavel& c = GetParam();
    // The rule line is added by the test and is the only one, so all entries in the group come
    // from the formula under test.
    linhaCompleta(100, 1, QString::fromLatin1(c.livro), QString::fromLatin1(c.formula), 1, 9000, QStringLiteral("[DESCRSUMARIA]"));
    TGrupoLancamento g;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, 1, QDate(2026, 2, 1), {}, true);
    QStringList r;
    for (int i = 0; i < g.Count(); ++i) {
        const TnRukLancamento& l = g.Item(i);
        r << QStringLiteral("%1@%2 %3%4")
                 .arg(l.Valor, 0, 'f', 2)
                 .arg(l.Rateios.value(0).CodigoCentroCusto)
                 .arg(l.ChaveOrigem.mid(11, 1))
                 .arg(l.ChaveOrigem.mid(12).toLongLong());
        EXPECT_EQ(l.TipoLancamento, QString::fromLatin1(c.livro));
    }
    EXPECT_EQ(r.join(QStringLiteral("; ")), QString::fromLatin1(c.esperado));
}

// A formula that mixes events still gives one entry: (1000 - 300) * 2 / 4 = 350, under the
// acquisition's letter A. A result of zero, as in VLRENC - VLRENC, gives none, and neither does a
// variable without an event, as VLRDEVOL. Transfers leave from cost centre 7 and arrive at 8,
// where the credits are posted too: 0.69 + 3.17 = 3.86.
INSTANTIATE_TEST_SUITE_P(
    Servico, VariaveisCasos,
    ::testing::Values(
        CasoVariavel{"Aquisicao", "VLRBEM", "LF", "1000.00@7 A10"}, CasoVariavel{"AquisicaoContabil", "VLRCONTBEM", "LF", "1000.00@7 A10"},
        CasoVariavel{"AquisicaoSocietaria", "VLRSOCBEM", "LS", "1200.00@7 A10"},
        CasoVariavel{"AquisicaoValorJusto", "VLRJUSBEM", "LS", "1500.00@7 A10"}, CasoVariavel{"Encargo", "VLRENC", "LF", "10.00@7 E10"},
        CasoVariavel{"EncargoSocietario", "VLRENCSOC", "LS", "12.00@7 E10"}, CasoVariavel{"EncargoValorJusto", "VLRENCJUS", "LS", "3.00@7 E10"},
        CasoVariavel{"Venda", "VLRVENDA", "LF", "300.00@7 V10"}, CasoVariavel{"VendaSocietaria", "VLRVENDASOC", "LS", "360.00@7 V10"},
        CasoVariavel{"VendaValorJusto", "VLRVENDAJUS", "LS", "450.00@7 V10"},
        CasoVariavel{"EncargoBaixadoVenda", "VLRENCVENDA", "LF", "2.50@7 B10"}, CasoVariavel{"Perda", "VLRPERDA", "LF", "50.00@7 P10"},
        CasoVariavel{"EncargoBaixadoPerdaSocietario", "VLRENCPERDASOC", "LS", "1.25@7 B10"}, CasoVariavel{"Devolucao", "VLRDEVOL", "LF", ""},
        CasoVariavel{"SaidaTransferencia", "VLRSAITRANSF", "LF", "100.00@7 T10"},
        CasoVariavel{"EntradaTransferencia", "VLRENTTRANSF", "LF", "100.00@8 T10"},
        CasoVariavel{"EncargoSaidaTransferencia", "VLRSAITRANSFENC", "LF", "4.00@7 T10"},
        CasoVariavel{"EncargoEntradaTransferencia", "VLRENTTRANSFENC", "LF", "4.00@8 T10"},
        CasoVariavel{"QuotaCredito", "VLRQUOTA", "LF", "41.67@8 E10"},
        CasoVariavel{"CreditoPisCofins", "VLRCREDPIS + VLRCREDCOFINS", "LF", "3.86@8 E10"},
        CasoVariavel{"BemDeAglutinacao", "VLRAGLUTINACAO", "LF", "500.00@9 G11"},
        CasoVariavel{"ValoresAdicionais", "VLRDOCADIC", "LF", "100.00@7 A10"},
        CasoVariavel{"ValorAdicionalPorCodigo", "VLRDOCADIC3", "LF", "80.00@7 A10"},
        CasoVariavel{"Formula", "(VLRBEM - VLRVENDA) * 2 / 4", "LF", "350.00@7 A10"}, CasoVariavel{"ValorZero", "VLRENC - VLRENC", "LF", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// Instalments left by a deleted rule are not the asset's credits any more.
TEST_F(Variaveis, InstalmentsWithoutTheirRuleAreNotPosted) {
    // Both variables would have a value here, 41.67 and 0.69, so a group without entries shows
    // that both kinds of instalment were dropped.
    linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRQUOTA + VLRCREDPIS"), 1, 9000, QStringLiteral("[DESCRSUMARIA]"));
    sql(QStringLiteral("DELETE FROM RUKCFGDACON WHERE CODIGOBEM = 10"));
    TGrupoLancamento g;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, 1, QDate(2026, 2, 1), {}, true);
    EXPECT_EQ(g.Count(), 0);
}

TEST_F(Variaveis, WriteOffSummaryFillsTheComplement) {
    linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRVENDA"), 1, 9000,
                  QStringLiteral("Baixa: [DESCRSUMARIA] [DESCRBEM] [ADICAOBEM] [CHAVELANCAMENTO] [DATA]"));
    TGrupoLancamento g;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, 1, QDate(2026, 2, 1), {}, true);
    ASSERT_EQ(g.Count(), 1);
    // The last tag gives the entry's date at month end, not the 20th on which the sale took place.
    EXPECT_EQ(g.Item(0).Historico, QStringLiteral("Baixa: Venda parcial Bem 10 0 10 28/02/2026"));
}

TEST_F(Variaveis, TransferOnTheFirstDayPostsInBothEstablishmentsByTheAssetsType) {
    bem(12, 2, 700);
    // The source allocation ends on 31 January, so the asset spends no day of February in
    // establishment 1, yet its exit must be posted there.
    const qint64 origem = alocacao(12, 1, 100, 5, QDate(2025, 1, 1), 700, QDate(2026, 1, 31));
    alocacao(12, 2, 100, 5, QDate(2026, 2, 1), 700, {}, {}, origem);
    transferencia(origem, QDate(2026, 2, 1), 700);
    // Exit and entry are summed in one formula but happen at different cost centres, so they come
    // out as separate entries. Asset 10's internal transfer gives 100.00 at centre 7 and 100.00 at
    // centre 8, never a single 200.00. Asset 12 has type 2, hence LS.
    linhaCompleta(100, 1, QStringLiteral("LS"), QStringLiteral("VLRSAITRANSF + VLRENTTRANSF"), 1, 9000, QStringLiteral("Transf"));
    for (const auto& [estab, esperado] :
         std::vector<std::pair<int, QStringList>>{{1,
                                                   {"LS 1 D9000 100.00 cc7:+100.00 T10 'Transf'", "LS 1 D9000 100.00 cc8:+100.00 T10 'Transf'",
                                                    "LS 1 D9000 700.00 cc5:+700.00 T12 'Transf'"}},
                                                  {2, {"LS 1 D9000 700.00 cc5:+700.00 T12 'Transf'"}}}) {
        TGrupoLancamento g;
        TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, estab, QDate(2026, 2, 1), QStringLiteral("LS"), true);
        EXPECT_EQ(descrever(g), esperado) << "estab " << estab;
    }
}

// ---- the balance of a group

struct CasoDiferenca {
    const char* nome;
    std::vector<std::tuple<qint64, qint64, double>> lancamentos;  // debit, credit, value
    bool diferenca;
};

class Diferenca : public ::testing::TestWithParam<CasoDiferenca> {};

// An account of 0 means that the entry has no such side. An entry with both accounts counts on
// both and balances by itself.
TEST_P(Diferenca, ACentOrMoreBetweenDebitsAndCredits) {
    TGrupoLancamento g;
    for (const auto& [d, c, v] : GetParam().lancamentos) {
        // The reference points into the group, so the fields set below are those PossuiDiferenca
        // reads.
        TnRukLancamento& l = g.NovoLancamento();
        l.ContaDebito = d;
        l.ContaCredito = c;
        l.Valor = v;
    }
    EXPECT_EQ(g.PossuiDiferenca(), GetParam().diferenca);
}

// The amounts are chosen for binary rounding: 0.1 + 0.2 isn't exactly 0.3 yet must pass as
// balanced, while 10.10 against 10.09 must count as a full cent although the subtraction may fall
// just short of 0.01. The sign matters as well: a debit of -5 and a credit of 5 are 10 apart.
INSTANTIATE_TEST_SUITE_P(Grupo, Diferenca,
                         ::testing::Values(CasoDiferenca{"Vazio", {}, false},
                                           CasoDiferenca{"Equilibrado", {{1, 0, 10.10}, {0, 2, 10.10}}, false},
                                           CasoDiferenca{"UmCentavo", {{1, 0, 10.10}, {0, 2, 10.09}}, true},
                                           CasoDiferenca{"SoDebito", {{1, 0, 0.01}}, true}, CasoDiferenca{"DoisLados", {{1, 2, 99.99}}, false},
                                           CasoDiferenca{"MuitasParcelas", {{1, 0, 0.1}, {1, 0, 0.2}, {0, 2, 0.3}}, false},
                                           CasoDiferenca{"SinalOposto", {{1, 0, -5}, {0, 2, 5}}, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(GrupoLancamento, NumbersFollowGenerationAndTruncationDropsTheTail) {
    TGrupoLancamento g;
    for (int i = 0; i < 3; ++i)
        g.NovoLancamento();
    EXPECT_EQ(g.Item(2).Numero, 3);
    g.Truncar(1);
    EXPECT_EQ(g.Count(), 1);
    // Numbering goes on from what is left: after the cut to one entry the next is 2, not 4.
    EXPECT_EQ(g.NovoLancamento().Numero, 2);
}

// ---- repository and clearing

class Gravacao : public ContabilizacaoTest {
protected:
    // The second company exists so that the clearing test can show its entries are left alone.
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        empresa(2);
    }
    // A balanced pair with shares, linked to a rule line.
    static void par(TGrupoLancamento& g, int empresa, int estab, const QDate& data, double valor, QChar letra = QLatin1Char('E')) {
        for (int lado : {1, -1}) {
            TnRukLancamento& l = g.NovoLancamento();
            l.CodigoEmpresa = empresa;
            l.CodigoEstab = estab;
            l.Data = data;
            (lado == 1 ? l.ContaDebito : l.ContaCredito) = lado == 1 ? 9000 : 9100;
            l.Valor = valor;
            l.CodigoHistorico = 10;
            l.Historico = QStringLiteral("Depreciação");
            l.TipoLancamento = QStringLiteral("LF");
            // Same layout as the generated keys; the letter is a parameter because clearing
            // depends on it.
            l.ChaveOrigem = QStringLiteral("RUK") + data.toString(QStringLiteral("yyyyMMdd")) + letra + QStringLiteral("0000000001");
            l.ContaTabela = 100;
            l.SeqTabela = lado == 1 ? 1 : 2;
            l.Periodo = QDate(data.year(), data.month(), 1);
            // Two shares per entry, a quarter to centre 7 and the rest to centre 8, carrying the
            // sign of the side. The counts of LCTOGER further down rely on there being two.
            l.Rateios = {{7, lado, valor * 0.25}, {8, lado, valor * 0.75}};
        }
    }
    // The write runs inside a transaction that the caller opens and commits.
    void gravar(TGrupoLancamento& g) {
        Transacao t(db());
        TnRukRespositorioContabilizacao::GravarGrupoLancamentos(g);
        t.commit();
    }
};

TEST_F(Gravacao, StoresEntriesSharesAndLinks) {
    TGrupoLancamento g;
    par(g, 1, 1, QDate(2026, 1, 31), 100);
    gravar(g);
    // Writing puts the new key back into the group's entries, which is how the queries below find
    // them.
    ASSERT_NE(g.Item(0).ChaveLctoCtb, 0);
    auto ds = db().ExecutarSQL(
        QStringLiteral("SELECT L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, "
                       "L.COMPLHIST, L.TIPOLANCAMENTO, L.CHAVEORIGEM, K.CONTACTB, K.SEQ, K.PERIODO "
                       "FROM LCTOCTB L JOIN RUKTABELACTBLCTOCTB K ON K.CODIGOEMPRESA = L.CODIGOEMPRESA "
                       "AND K.CHAVELCTOCTB = L.CHAVELCTOCTB ORDER BY K.SEQ"));
    ASSERT_EQ(ds->RecordCount(), 2);
    ds->First();
    EXPECT_EQ(ds->Value(QStringLiteral("CHAVELCTOCTB")).toLongLong(), g.Item(0).ChaveLctoCtb);
    EXPECT_EQ(ds->Value(QStringLiteral("DATALCTOCTB")).toDate(), QDate(2026, 1, 31));
    EXPECT_EQ(ds->Value(QStringLiteral("CONTACTBDEB")).toLongLong(), 9000);
    // The side an entry doesn't have is stored as null, not as account 0.
    EXPECT_TRUE(ds->Value(QStringLiteral("CONTACTBCRED")).isNull());
    EXPECT_DOUBLE_EQ(ds->Value(QStringLiteral("VALORLCTOCTB")).toDouble(), 100);
    EXPECT_EQ(ds->Value(QStringLiteral("COMPLHIST")).toString(), QStringLiteral("Depreciação"));
    // Trimmed because a fixed-width column may come back padded with blanks.
    EXPECT_EQ(ds->Value(QStringLiteral("TIPOLANCAMENTO")).toString().trimmed(), QStringLiteral("LF"));
    EXPECT_EQ(ds->Value(QStringLiteral("CHAVEORIGEM")).toString(), QStringLiteral("RUK20260131E0000000001"));
    EXPECT_EQ(ds->Value(QStringLiteral("PERIODO")).toDate(), QDate(2026, 1, 1));
    ds->Next();
    EXPECT_TRUE(ds->Value(QStringLiteral("CONTACTBDEB")).isNull());
    EXPECT_EQ(ds->Value(QStringLiteral("CONTACTBCRED")).toLongLong(), 9100);
    auto ger = db().ExecutarSQL(
        QStringLiteral("SELECT NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER WHERE CHAVELCTOCTB = :k ORDER BY SEQ"),
        {{QStringLiteral("k"), g.Item(1).ChaveLctoCtb}});
    ASSERT_EQ(ger->RecordCount(), 2);
    ger->First();
    EXPECT_EQ(ger->Value(0).toInt(), 2);  // credit
    EXPECT_EQ(ger->Value(1).toInt(), 7);
    // A quarter of 100, the share given to centre 7; the amount is stored positive and the side is
    // told by the nature column.
    EXPECT_DOUBLE_EQ(ger->Value(2).toDouble(), 25);
}

TEST_F(Gravacao, AFailingWriteLeavesNothing) {
    TGrupoLancamento g;
    par(g, 1, 1, QDate(2026, 1, 31), 100);
    par(g, 1, 2, QDate(2026, 1, 31), 50);
    // The lambda holds the whole unit of work, from opening the transaction to its commit, and
    // uses the connection it is handed.
    EXPECT_TRUE(varrer(db(), [&g](Connection& c) {
                    Transacao t(c);
                    TnRukRespositorioContabilizacao::GravarGrupoLancamentos(g);
                    t.commit();
                }).passou());
}

// Emptied and vacuumed, the entry table's figures say empty: the write refreshes them before the
// shares' key probes are planned (PostgreSQL). SQLite is left unanalysed, its plans as they were.
TEST_F(Gravacao, AWriteIntoVacuumedTablesRefreshesTheirFigures) {
    const bool pg = db().isPostgres();
    // VACUUM is refused inside a transaction by both databases, so it has to run before gravar
    // opens one.
    db().ExecutarSQLDireto(pg ? QStringLiteral("VACUUM ANALYZE LCTOCTB, LCTOGER") : QStringLiteral("VACUUM"));
    const auto figura = [&](const char* tabela) {
        return db()
            .ExecutarSQL(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(:t)"),
                         {{QStringLiteral("t"), QString::fromLatin1(tabela).toLower()}})
            ->ValueAt(0, 0)
            .toDouble();
    };
    if (pg) {
        // At most zero rather than equal to it, because PostgreSQL may also report -1 for a table
        // whose row count isn't known.
        ASSERT_LE(figura("LCTOCTB"), 0);
    }
    TGrupoLancamento g;
    for (int i = 0; i < 20; ++i)
        par(g, 1, 1, QDate(2026, 1, 31), 10 + i);
    gravar(g);
    if (pg) {
        // Twenty pairs make 40 entries, and two shares for each make 80.
        EXPECT_EQ(figura("LCTOCTB"), 40);
        EXPECT_EQ(figura("LCTOGER"), 80);
    } else {
        // SQLite creates this table when ANALYZE first runs, so its absence shows that the write
        // didn't analyse.
        EXPECT_FALSE(db().tableExists(QStringLiteral("sqlite_stat1")));
    }
}

TEST_F(Gravacao, ClearingRemovesTheRangeOfTheEstablishmentOnly) {
    TGrupoLancamento g;
    par(g, 1, 1, QDate(2026, 1, 31), 100);  // cleared
    par(g, 1, 1, QDate(2026, 2, 28), 100, QLatin1Char('V'));  // cleared
    par(g, 1, 2, QDate(2026, 1, 31), 10);  // other establishment
    par(g, 1, 1, QDate(2026, 3, 31), 10);  // after the range
    par(g, 2, 1, QDate(2026, 1, 31), 10);  // other company
    par(g, 1, 1, QDate(2026, 1, 31), 10, QLatin1Char('X'));  // another origin of the module
    gravar(g);
    // An entry under another prefix, in the same company, establishment and range. It has neither
    // shares nor links, so the counts below leave key 999 out.
    sql(QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, CHAVEORIGEM) "
                       "VALUES (1, 999, 1, :d, 5, 'FIS20260131E0000000001')"),
        {{QStringLiteral("d"), QDate(2026, 1, 31)}});
    const QStringList fora = {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER"), QStringLiteral("RUKTABELACTBLCTOCTB")};
    const int antes = contar(QStringLiteral("LCTOCTB"));
    Transacao t(db());
    // The result counts entries, not pairs or shares: the E pair of January and the V pair of
    // February make 4.
    EXPECT_EQ(TnRukServicoContabilizacao().LimparContabilizacao(1, 1, QDate(2026, 1, 1), QDate(2026, 2, 28)), 4);
    t.commit();
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), antes - 4);
    // The underscores skip RUK and the date, so the pattern tests the origin letter alone.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB"), QStringLiteral("CODIGOESTAB = 1 AND CODIGOEMPRESA = 1 AND CHAVEORIGEM LIKE 'RUK%' "
                                                               "AND (CHAVEORIGEM LIKE '___________E%' OR CHAVEORIGEM LIKE '___________V%') "
                                                               "AND DATALCTOCTB < '2026-03-01'")),
              0);
    // Shares and links went with their entries, and only theirs.
    EXPECT_EQ(contar(QStringLiteral("LCTOGER")), 2 * contar(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB <> 999")));
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), contar(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB <> 999")));
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB = 999")), 1);
}

TEST_F(Gravacao, ClearingAfterTheEntriesWereDeletedRemovesTheirLinks) {
    TGrupoLancamento g;
    par(g, 1, 1, QDate(2026, 1, 31), 100);
    par(g, 1, 1, QDate(2026, 4, 30), 100);
    gravar(g);
    Transacao t(db());
    // Shares go before the entries they belong to. This removes the whole company's shares, but
    // only January's entries are deleted next, so April's keep their links.
    sql(QStringLiteral("DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1"));
    sql(QStringLiteral("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = :d"), {{QStringLiteral("d"), QDate(2026, 1, 31)}});
    // Zero, because no entry is left to remove; the links of January must still go, though their
    // entries can no longer lead to them.
    EXPECT_EQ(TnRukServicoContabilizacao().LimparContabilizacao(1, 1, QDate(2026, 1, 1), QDate(2026, 1, 31)), 0);
    t.commit();
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), 2);  // April's stay
}

TEST_F(Gravacao, ClearingThenGeneratingAgainReplaces) {
    TGrupoLancamento g;
    par(g, 1, 1, QDate(2026, 1, 31), 100);
    gravar(g);
    EXPECT_TRUE(varrer(db(), [&g](Connection& c) {
                    Transacao t(c);
                    TnRukServicoContabilizacao().LimparContabilizacao(1, 1, QDate(2026, 1, 1), QDate(2026, 1, 31));
                    // The group already carries keys from the first write and is written again as
                    // it stands, in the same transaction as the clearing.
                    TnRukRespositorioContabilizacao::GravarGrupoLancamentos(g);
                    t.commit();
                }).passou());
    // The same counts as after a single write of one pair, so nothing was doubled and nothing old
    // was left behind.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 2);
    EXPECT_EQ(contar(QStringLiteral("LCTOGER")), 4);
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTOCTB")), 2);
}

// A month of 100,000 charges of 0.01 .. 0.99, each its own item (a cost centre a row), posted by
// account: the entry, its cost-centre shares and its asset's part are the exact sum in cents.
TEST_F(ContabilizacaoTest, AMonthOfManySmallChargesSumsToTheCent) {
    empresa(1);
    tabela(1, 100);
    linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9000, QStringLiteral("Depr"));
    bem(1, 1);
    // By account with shares, so that all the charges fall into one entry while each keeps its
    // cost centre.
    configurar(1, 1, true);
    constexpr int n = 100000;
    {
        Transacao tx(db());
        BulkWriter w(db(), QStringLiteral("RUKENCCONTACONTABIL"),
                     {QStringLiteral("CODIGOENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"),
                      QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                      QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"), QStringLiteral("VALOR"), QStringLiteral("TIPOENCARGO"),
                      QStringLiteral("TIPODEPRECIACAO"), QStringLiteral("TIPOCONFIGURACAO")});
        for (int i = 1; i <= n; ++i) {
            // Values go in the order of the column list above. The row number serves as key and as
            // cost centre, so no two charges can merge into one share.
            w.inteiro(i).inteiro(1).inteiro(1).inteiro(1).inteiro(100).inteiro(i).data(jan).data(QDate(2026, 1, 31));
            // The amounts cycle through 99 values: row 1 is 0.01, row 99 is 0.99, row 100 is 0.01
            // again and row 100,000 is 0.10.
            w.numero(((i - 1) % 99 + 1) / 100.0).inteiro(1).inteiro(1).inteiro(1);
            w.fimLinha();
        }
        // Rows still held by the writer must be sent before the commit, or they wouldn't be part
        // of it.
        w.flush();
        tx.commit();
    }
    // 1010 whole runs of 1..99 cents and 1..10 after them.
    const qint64 esperado = 1010 * 4950 + 55;
    ASSERT_EQ(esperado, 4999555);

    TGrupoLancamento g;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, 1, jan, QStringLiteral("LN"), false);
    ASSERT_EQ(g.Count(), 1);
    const TnRukLancamento& l = g.Item(0);
    // Compared for exact equality, since a plain running sum of 100,000 doubles could drift away
    // from the nearest value to 49995.55.
    EXPECT_EQ(l.Valor, 49995.55);
    ASSERT_EQ(l.Rateios.size(), n);
    qint64 rateado = 0;
    // Each share is rounded to whole cents before adding, so the check's own sum is exact in
    // integers.
    for (const TRateioLancamento& r : l.Rateios)
        rateado += std::llround(r.Valor * 100);
    EXPECT_EQ(rateado, esperado);
    // All charges belong to asset 1, so its parts merge into one although the cost centres stay
    // apart.
    ASSERT_EQ(l.BensRelac.size(), 1);
    EXPECT_EQ(l.BensRelac.first().Valor, 49995.55);
}

}  // namespace
