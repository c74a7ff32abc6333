/*
 * Checks the asset ledger against balances worked out by hand, grouped by account, cost centre and
 * location. Most tests fill the tables through the fixture, run one ledger class for March 2025
 * and compare the text rows from linhas, where the closing balance must equal the opening one plus
 * entries less exits. empresaPequena supplies the shared data, and tests of a single rule write
 * their own few assets instead. Two parameterised suites cover the views and the refused
 * parameters, and the last tests look at menu actions and cell styles. A changed amount in the
 * shared company alters the expected figures of several tests.
 */
#include "reports/RazaoFixture.h"

#include "core/Exceptions.h"
#include "menu/Action.h"
#include "reports/nRukRazaoConsts.h"

#include <gtest/gtest.h>

namespace {
// M100 and M200 differ in account and location but share cost centre 10. A move between them is a
// transfer in the account and location ledgers and none in the cost centre ledger.
const PlanoRazao M100{1, 100, 10, 7};  // Matriz, Máquinas, Produção, Galpão
const PlanoRazao M200{1, 200, 10, 8};  // Matriz, Veículos, Produção, Escritório
// With no location, an asset placed here is missing from the location ledger but present in the
// other two.
const PlanoRazao M200V{1, 200, 20, {}};  // Matriz, Veículos, Vendas, no location
const PlanoRazao F200{2, 200, 20, 8};  // Filial, Veículos, Vendas, Escritório
// Differs from F200 only in the establishment, so a move between the two is a transfer in all
// three ledgers.
const PlanoRazao M200V8{1, 200, 20, 8};  // Matriz, Veículos, Vendas, Escritório

// Title lines start with T and the others with the establishment number, so the first character is
// enough to tell them apart.
QStringList semTitulos(const QStringList& l) {
    QStringList r;
    for (const QString& s : l)
        if (!s.startsWith(QLatin1Char('T')))
            r << s;
    return r;
}
}  // namespace

// March 2025. 1: bought on 10/03 (1000). 2: held since 2024 (2000), sold on 15/03. 3: held since
// 06/2024 (500), moved from account 100 / location 7 to account 200 / location 8 on 20/03, same cost
// centre. 4: held at the Filial since 01/2025 (800), moved to the Matriz on 25/03. 5: held since
// 2023 (1500), no movement, no location. Charges as in the opening comment of each block.
void RazaoTest::empresaPequena() {
    // The only acquisition inside March: no opening balance, 1000 coming in on 10/03 and a first
    // charge of 10.
    bem(1, dia(10, 3), 1000);
    alocacao(11, 1, M100, dia(10, 3), 1000);
    encargo(1, M100, dia(31, 3), 10, 1);

    // Opens with 2000 and charges of 300 + 20 + 20 = 340. The charge of 15/03 brings them to 360,
    // and the same 360 is written off that day, so the asset adds nothing to either closing
    // balance.
    bem(2, dia(1, 1, 2024), 2000, 2, dia(15, 3));
    alocacao(21, 2, M100, dia(1, 1, 2024), 2000);
    baixa(21, dia(15, 3), 2000, 3);
    encargo(2, M100, dia(31, 12, 2024), 300, 6);
    encargo(2, M100, dia(31, 1), 20, 1);
    encargo(2, M100, dia(28, 2), 20, 1);
    encargo(2, M100, dia(15, 3), 20, 1);
    encargo(2, M100, dia(15, 3), 360, 3);

    // The accumulated charge of 40 moves with the asset: type 4 takes it out of account 100 and
    // type 5 brings it into account 200 on the same day. Both rows are needed, or one of the two
    // charge balances would not close. The 5 of 31/03 then falls on the new account.
    bem(3, dia(1, 6, 2024), 500);
    alocacao(31, 3, M100, dia(1, 6, 2024), 500, dia(19, 3));
    transferencia(31, dia(20, 3), 500, M200);
    alocacao(32, 3, M200, dia(20, 3), 500, {}, 31);
    encargo(3, M100, dia(31, 12, 2024), 40, 6);
    encargo(3, M100, dia(20, 3), 40, 4);
    encargo(3, M200, dia(20, 3), 40, 5);
    encargo(3, M200, dia(31, 3), 5, 1);

    // Value and charges leave the Filial entirely, 800 and 8, so its closing balances are zero.
    // The same amounts enter the Matriz under the same account.
    bem(4, dia(1, 1), 800);
    alocacao(41, 4, F200, dia(1, 1), 800, dia(24, 3));
    transferencia(41, dia(25, 3), 800, M200V8);
    alocacao(42, 4, M200V8, dia(25, 3), 800, {}, 41);
    encargo(4, F200, dia(28, 2), 8, 1);
    encargo(4, F200, dia(25, 3), 8, 4);
    encargo(4, M200V8, dia(25, 3), 8, 5);

    // Opens with charges of 100 + 10 + 10 = 120. Its March charge of 10 joins the 5 of asset 3 in
    // one row of 15, as both fall on account 200 on 31/03.
    bem(5, dia(1, 1, 2023), 1500);
    alocacao(51, 5, M200V, dia(1, 1, 2023), 1500);
    encargo(5, M200V, dia(31, 12, 2023), 100, 6);
    encargo(5, M200V, dia(31, 1), 10, 1);
    encargo(5, M200V, dia(28, 2), 10, 1);
    encargo(5, M200V, dia(31, 3), 10, 1);
    // If this row leaked into the fiscal view, the March charge of account 200 would be 114
    // instead of 15.
    encargo(5, M200V, dia(31, 3), 99, 1, 2, 1);  // corporate view only
}

// Account 100 closes at 2500 + 1000 - 2000 - 500 = 1000, with charges of 380 + 30 - 360 - 40 = 10.
// Account 200 of the Matriz closes at 1500 + 500 + 800 = 2800, with charges of 120 + 15 + 40 + 8 =
// 183.
TEST_F(RazaoTest, PorContaContabilEmpresaPequenaConfereComOsSaldos) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok) << r.dp->TextoMensagens().toStdString();
    // Rows run by establishment, account, origin, operation and only then date: both charge rows,
    // of 15/03 and 31/03, come before the charge write-off of 15/03. Balances are dated too, the
    // opening one on the last day before the period and the closing one on its last day.
    const QStringList esperado = {
        QStringLiteral("T0        1 - Matriz"),
        QStringLiteral("T1           100   -   1.2.1   -   Máquinas"),
        QStringLiteral("1 100 0 0 28/02 2 2500.00"),
        QStringLiteral("1 100 0 8 10/03 2 1000.00"),
        QStringLiteral("1 100 0 9 15/03 2 2000.00"),
        QStringLiteral("1 100 0 11 20/03 2 500.00"),
        QStringLiteral("1 100 0 13 31/03 2 1000.00"),
        QStringLiteral("1 100 1 0 28/02 2 380.00"),
        QStringLiteral("1 100 1 2 15/03 2 20.00"),
        QStringLiteral("1 100 1 2 31/03 2 10.00"),
        QStringLiteral("1 100 1 4 15/03 2 360.00"),
        QStringLiteral("1 100 1 6 20/03 2 40.00"),
        QStringLiteral("1 100 1 13 31/03 2 10.00"),
        QStringLiteral("T1           200   -   1.2.2   -   Veículos"),
        QStringLiteral("1 200 0 0 28/02 2 1500.00"),
        QStringLiteral("1 200 0 10 20/03 2 500.00"),
        QStringLiteral("1 200 0 10 25/03 2 800.00"),
        QStringLiteral("1 200 0 13 31/03 2 2800.00"),
        QStringLiteral("1 200 1 0 28/02 2 120.00"),
        QStringLiteral("1 200 1 2 31/03 2 15.00"),
        QStringLiteral("1 200 1 7 20/03 2 40.00"),
        QStringLiteral("1 200 1 7 25/03 2 8.00"),
        QStringLiteral("1 200 1 13 31/03 2 183.00"),
        QStringLiteral("T0        2 - Filial"),
        QStringLiteral("T1           200   -   1.2.2   -   Veículos"),
        QStringLiteral("2 200 0 0 28/02 2 800.00"),
        QStringLiteral("2 200 0 11 25/03 2 800.00"),
        QStringLiteral("2 200 0 13 31/03 2 0.00"),
        QStringLiteral("2 200 1 0 28/02 2 8.00"),
        QStringLiteral("2 200 1 6 25/03 2 8.00"),
        QStringLiteral("2 200 1 13 31/03 2 0.00"),
    };
    EXPECT_EQ(linhas(*r.dp), esperado);

    // A summed row carries its texts; the grid shows operation texts from the value list.
    TnClientDataSet& ds = r.dp->cdsRazao();
    // linhas left the cursor past the end, so the row is looked up again. Operation 8 occurs once
    // in this ledger, the acquisition of 1000.
    ASSERT_TRUE(ds.Locate(QStringLiteral("Operacao"), 8));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DescOrigem")).AsString(), QStringLiteral("Valores Normais"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ApelidoEstab")).AsString(), QStringLiteral("Matriz"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DescrLocal")).AsString(), QStringLiteral("       100   -   1.2.1   -   Máquinas"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Operacao")).DisplayText(), QStringLiteral("Acréscimo no Período"));
    // The displayed amount uses a point for thousands and a comma for decimals, unlike the text
    // built by linhas.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Valor")).DisplayText(), QStringLiteral("1.000,00"));
}

// The movement rows disappear but still count: the closing balances are those of the full ledger,
// 1000 and 2800 among them. Balances of zero are listed as well.
TEST_F(RazaoTest, PorContaSomenteSaldosListaTitulosEQuatroSaldosPorConta) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3), {{QStringLiteral("pListarSomenteSaldos"), QStringLiteral("1")}});
    ASSERT_TRUE(r.ok);
    const QStringList l = semTitulos(linhas(*r.dp));
    EXPECT_EQ(l, (QStringList{QStringLiteral("1 100 0 0 28/02 2 2500.00"), QStringLiteral("1 100 0 13 31/03 2 1000.00"),
                              QStringLiteral("1 100 1 0 28/02 2 380.00"), QStringLiteral("1 100 1 13 31/03 2 10.00"),
                              QStringLiteral("1 200 0 0 28/02 2 1500.00"), QStringLiteral("1 200 0 13 31/03 2 2800.00"),
                              QStringLiteral("1 200 1 0 28/02 2 120.00"), QStringLiteral("1 200 1 13 31/03 2 183.00"),
                              QStringLiteral("2 200 0 0 28/02 2 800.00"), QStringLiteral("2 200 0 13 31/03 2 0.00"),
                              QStringLiteral("2 200 1 0 28/02 2 8.00"), QStringLiteral("2 200 1 13 31/03 2 0.00")}));
    EXPECT_EQ(linhas(*r.dp).size() - l.size(), 5);  // two titles, three subtitles
}

// With pRelacionarConta on, a summed row of kind 2 is followed by rows of kind 3 that split it by
// account.
TEST_F(RazaoTest, PorCentroDeCustoComContasDetalhaCadaMovimento) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoCentroCusto", dia(1, 3), dia(31, 3), {{QStringLiteral("pRelacionarConta"), QStringLiteral("1")}});
    ASSERT_TRUE(r.ok) << r.dp->TextoMensagens().toStdString();
    const QStringList l = linhas(*r.dp);
    // Asset 3 moved between accounts inside cost centre 10: no transfer in this ledger.
    for (const QString& s : l)
        EXPECT_FALSE(s.startsWith(QLatin1String("1 10 0 10 ")) || s.startsWith(QLatin1String("1 10 0 11 "))) << s.toStdString();
    // The closing balance of the Matriz in cost centre 10 has two accounts under it.
    const qsizetype i = l.indexOf(QStringLiteral("1 10 0 13 31/03 2 1500.00"));
    // A missing row gives -1, and mid would then compare the first rows of the ledger, so the test
    // stops here with the whole ledger as its message.
    ASSERT_GE(i, 0) << l.join(QLatin1Char('\n')).toStdString();
    // Cost centre 10 closes with asset 1 at 1000 under account 100 and asset 3 at 500 under
    // account 200, together the 1500 of the summed row.
    EXPECT_EQ(l.mid(i + 1, 2), (QStringList{QStringLiteral("1 10 0 13 31/03 3 1000.00 c100"), QStringLiteral("1 10 0 13 31/03 3 500.00 c200")}));
    // Asset 4 went from the Filial to the Matriz in cost centre 20.
    EXPECT_TRUE(l.contains(QStringLiteral("2 20 0 11 25/03 2 800.00")));
    // The account row repeats establishment, element, operation and date of the row above it and
    // adds the account.
    EXPECT_TRUE(l.contains(QStringLiteral("2 20 0 11 25/03 3 800.00 c200")));
    EXPECT_TRUE(l.contains(QStringLiteral("1 20 0 10 25/03 2 800.00")));
    // A zero balance keeps its summed row without a detail row.
    const qsizetype z = l.indexOf(QStringLiteral("2 20 0 13 31/03 2 0.00"));
    // The Filial opens with 800 and sends 800 away. value gives an empty string past the end, so
    // the next check also holds if this is the last row.
    ASSERT_GE(z, 0);
    EXPECT_FALSE(l.value(z + 1).contains(QLatin1String(" 13 31/03 3 ")));

    TnClientDataSet& ds = r.dp->cdsRazao();
    // Both keys must match in one record. The account is kept as a floating-point number, hence
    // 200.0.
    ASSERT_TRUE(ds.Locate(QStringLiteral("TipoRegistro;ContaCtb"), {3, 200.0}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DescrConta")).AsString(), QStringLiteral("Veículos"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Operacao")).DisplayText(), QStringLiteral("Conta Contábil: 200 - Veículos"));
    // The style is worked out for the record the cursor stands on, here the detail row found by
    // Locate.
    const TnEstiloCelulaRazao e = r.dp->DoDrawDataCell(ds, QStringLiteral("Operacao"));
    EXPECT_EQ(e.corFonte, 0x808080);
    EXPECT_FALSE(e.negrito);
    EXPECT_EQ(e.texto, QStringLiteral("Conta Contábil: 200 - Veículos"));

    // The web variant names the account in the origin column of detail rows.
    Sessao::atual().nDMPersonalizacao().ehCloud = true;
    // The flag belongs to the session, not to this run. It goes back to false before any ASSERT,
    // because a failed ASSERT leaves the test at once and would keep it on for the tests that
    // follow. The text read below was stored during the run, so it survives the reset.
    auto web = razao("TnRukDPRazaoCentroCusto", dia(1, 3), dia(31, 3), {{QStringLiteral("pRelacionarConta"), QStringLiteral("1")}});
    Sessao::atual().nDMPersonalizacao().ehCloud = false;
    ASSERT_TRUE(web.ok);
    ASSERT_TRUE(web.dp->cdsRazao().Locate(QStringLiteral("TipoRegistro;ContaCtb"), {3, 200.0}));
    EXPECT_EQ(web.dp->cdsRazao().FieldByName(QStringLiteral("DescOrigem")).AsString(), QStringLiteral("Conta Contábil: 200 - 1.2.2 - Veículos"));

    // With the option off no row of kind 3 may appear, and linhas writes " c" on that kind alone.
    auto sem = razao("TnRukDPRazaoCentroCusto", dia(1, 3), dia(31, 3), {{QStringLiteral("pRelacionarConta"), QStringLiteral("0")}});
    ASSERT_TRUE(sem.ok);
    for (const QString& s : linhas(*sem.dp))
        EXPECT_FALSE(s.contains(QLatin1String(" c"))) << s.toStdString();
}

// The element number is now the location. Both transfers of the small company end at location 8,
// one coming from location 7 and one from the Filial.
TEST_F(RazaoTest, PorLocalFisicoDeixaDeForaBemSemLocal) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoLocalFisico", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok) << r.dp->TextoMensagens().toStdString();
    const QStringList l = semTitulos(linhas(*r.dp));
    // Asset 5 has no location: location 8 of the Matriz holds only what came in on 20/03 and 25/03.
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^1 8 0 "))),
              (QStringList{QStringLiteral("1 8 0 0 28/02 2 0.00"), QStringLiteral("1 8 0 10 20/03 2 500.00"),
                           QStringLiteral("1 8 0 10 25/03 2 800.00"), QStringLiteral("1 8 0 13 31/03 2 1300.00")}))
        << l.join(QLatin1Char('\n')).toStdString();
    // The outgoing side of asset 3, which left location 7 for location 8.
    EXPECT_TRUE(l.contains(QStringLiteral("1 7 0 11 20/03 2 500.00")));
}

// A period of one day is accepted. The opening balance is dated 14/03 and holds assets 1, 2 and 3,
// 1000 + 2000 + 500 = 3500; the sale of 2000 on the day leaves 1500.
TEST_F(RazaoTest, MesmoDiaInicialEFinalDataOSaldoAnteriorNaVespera) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoContaCtb", dia(15, 3), dia(15, 3), {{QStringLiteral("pListarSomenteSaldos"), QStringLiteral("1")}});
    ASSERT_TRUE(r.ok);
    const QStringList l = semTitulos(linhas(*r.dp));
    // Asset 2 is sold on 15/03: held the day before, gone on the day.
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 0 14/03 2 3500.00"))) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 13 15/03 2 1500.00")));
}

// One view of the ledger and the two amounts that tell it from the others.
struct CasoVisao {
    const char* nome;
    // Text of the pTipoEncargo parameter, handed over as it stands.
    const char* tipoEncargo;
    const char* saldoAnterior;  // Matriz, account 200
    const char* encargo;  // charge of March in that view
};

// Takes the tables and helpers from RazaoTest and adds the case to run.
class RazaoVisaoTest : public RazaoTest, public ::testing::WithParamInterface<CasoVisao> {};

// One asset has a different value and a different March charge in each view, so a mix-up shows as
// a wrong figure. The corporate view must give 1400 and 20, not the fiscal 1500 and 10.
TEST_P(RazaoVisaoTest, VisaoEscolheConfiguracaoEEncargos) {
    const CasoVisao& c = GetParam();
    // bem also writes the fiscal configuration of 1500, so only the other views are added below.
    bem(5, dia(1, 1, 2023), 1500);
    configuracao(5, 2, 1, 1400);  // corporate, the first of its view
    configuracao(5, 3, 1, 9000);  // a later corporate one: not the view's value
    configuracao(5, 2, 2, 1300);  // fair value
    alocacao(51, 5, M200V, dia(1, 1, 2023), 1500);
    // Same day, type and plan in all three; only the last two arguments, which name the view, tell
    // them apart.
    encargo(5, M200V, dia(31, 3), 10, 1, 1, 1);
    encargo(5, M200V, dia(31, 3), 20, 1, 2, 1);
    encargo(5, M200V, dia(31, 3), 30, 1, 2, 2);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3), {{QStringLiteral("pTipoEncargo"), QString::fromLatin1(c.tipoEncargo)}});
    ASSERT_TRUE(r.ok) << r.dp->TextoMensagens().toStdString();
    const QStringList l = linhas(*r.dp);
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 0 0 28/02 2 %1").arg(QLatin1String(c.saldoAnterior))))
        << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 1 2 31/03 2 %1").arg(QLatin1String(c.encargo))));
}

// The last argument names each case after its nome. The test framework accepts only letters,
// digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Visoes, RazaoVisaoTest,
                         ::testing::Values(CasoVisao{"Fiscal", "0", "1500.00", "10.00"}, CasoVisao{"Societario", "1", "1400.00", "20.00"},
                                           CasoVisao{"ValorJusto", "2", "1300.00", "30.00"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Establishment and account selections are both given as text, as a single code or as a range.
TEST_F(RazaoTest, SelecaoDeEstabelecimentoEDeContas) {
    empresaPequena();
    auto estab = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3), {{QStringLiteral("pCodigoEstab"), QStringLiteral("2")}});
    ASSERT_TRUE(estab.ok);
    for (const QString& s : semTitulos(linhas(*estab.dp)))
        EXPECT_TRUE(s.startsWith(QLatin1String("2 "))) << s.toStdString();

    // Incoming transfers are listed when their destination is in the selection.
    auto conta = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3), {{QStringLiteral("pParamTabela"), QStringLiteral("150-250")}});
    ASSERT_TRUE(conta.ok);
    const QStringList l = semTitulos(linhas(*conta.dp));
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 0 10 20/03 2 500.00")));
    for (const QString& s : l)
        EXPECT_FALSE(s.startsWith(QLatin1String("1 100 "))) << s.toStdString();
}

// Assets 1 and 2 are bought on the same day in the same account and share one row of 1000 + 250 =
// 1250. Asset 3, two days later, gets its own row.
TEST_F(RazaoTest, MovimentosDoMesmoDiaSomamEmUmaLinha) {
    bem(1, dia(10, 3), 1000);
    alocacao(11, 1, M100, dia(10, 3), 1000);
    bem(2, dia(10, 3), 250);
    alocacao(21, 2, M100, dia(10, 3), 250);
    bem(3, dia(12, 3), 100);
    alocacao(31, 3, M100, dia(12, 3), 100);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    const QStringList l = linhas(*r.dp);
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 8 10/03 2 1250.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 8 12/03 2 100.00")));

    // With the client integration on, the whole range is one row, undated, grouped by account first.
    SetEhOstrel(true);
    auto o = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(o.ok);
    const QStringList lo = linhas(*o.dp);
    // 1000 + 250 + 100 = 1350 for the whole period. linhas still writes the establishment first;
    // that the account now leads shows only in the titles below.
    EXPECT_TRUE(lo.contains(QStringLiteral("1 100 0 8 zero 2 1350.00"))) << lo.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lo.value(0), QStringLiteral("T0        100   -   1.2.1   -   Máquinas"));
    EXPECT_EQ(lo.value(1), QStringLiteral("T1           1 - Matriz"));
    EXPECT_FALSE(o.dp->cdsRazao().FieldByName(QStringLiteral("Data")).Visible());
}

// A charge of type 2 counts against the balance. With no earlier charge to lower, the result goes
// below zero and is shown as it is, not cut to 0.
TEST_F(RazaoTest, SaldoDeEncargosSoComBaixaFicaNegativo) {
    bem(1, dia(1, 1, 2024), 1000);
    alocacao(11, 1, M100, dia(1, 1, 2024), 1000);
    encargo(1, M100, dia(15, 2), 70, 2);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(linhas(*r.dp).contains(QStringLiteral("1 100 1 0 28/02 2 -70.00")));
}

// An asset without movements or charges still gets its charge balances, both 0.00. The Matriz has
// no assets here and gets no title.
TEST_F(RazaoTest, EstabelecimentoSoComSaldosTemTitulosEQuatroSaldos) {
    bem(5, dia(1, 1, 2023), 1500);
    alocacao(51, 5, F200, dia(1, 1, 2023), 1500);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(linhas(*r.dp), (QStringList{QStringLiteral("T0        2 - Filial"), QStringLiteral("T1           200   -   1.2.2   -   Veículos"),
                                          QStringLiteral("2 200 0 0 28/02 2 1500.00"), QStringLiteral("2 200 0 13 31/03 2 1500.00"),
                                          QStringLiteral("2 200 1 0 28/02 2 0.00"), QStringLiteral("2 200 1 13 31/03 2 0.00")}));
}

// A transfer that leaves part of the allocation in its account moves only the part that left, and
// a transfer split over two accounts moves the origin's value once.
TEST_F(RazaoTest, TransferenciaParcialEDivididaMoveSoOQueSaiu) {
    // Only 300 of the 1000 leaves. The remaining 700 comes back as a new allocation of account 100
    // with the old one as origin, and must not be listed as leaving or entering.
    bem(1, dia(1, 1, 2024), 1000);
    alocacao(11, 1, M100, dia(1, 1, 2024), 1000, dia(9, 3));
    transferencia(11, dia(10, 3), 300, M200);
    alocacao(12, 1, M100, dia(10, 3), 700, {}, 11);
    alocacao(13, 1, M200, dia(10, 3), 300, {}, 11);
    // The single transfer row of 600 names account 200, but the new allocations put 400 there and
    // 200 in account 300. The entries follow the allocations, and the exit of 600 is counted once.
    bem(2, dia(1, 1, 2024), 600);
    alocacao(21, 2, M100, dia(1, 1, 2024), 600, dia(19, 3));
    transferencia(21, dia(20, 3), 600, M200);
    alocacao(22, 2, M200, dia(20, 3), 400, {}, 21);
    alocacao(23, 2, PlanoRazao{1, 300, 10, 7}, dia(20, 3), 200, {}, 21);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    const QStringList l = semTitulos(linhas(*r.dp)).filter(QRegularExpression(QStringLiteral("^1 \\d+ 0 ")));
    // Account 100 goes 1000 + 600 - 300 - 600 = 700, and account 200 goes 0 + 300 + 400 = 700.
    // Accounts that start empty still get an opening row of 0.00.
    EXPECT_EQ(l, (QStringList{QStringLiteral("1 100 0 0 28/02 2 1600.00"), QStringLiteral("1 100 0 11 10/03 2 300.00"),
                              QStringLiteral("1 100 0 11 20/03 2 600.00"), QStringLiteral("1 100 0 13 31/03 2 700.00"),
                              QStringLiteral("1 200 0 0 28/02 2 0.00"), QStringLiteral("1 200 0 10 10/03 2 300.00"),
                              QStringLiteral("1 200 0 10 20/03 2 400.00"), QStringLiteral("1 200 0 13 31/03 2 700.00"),
                              QStringLiteral("1 300 0 0 28/02 2 0.00"), QStringLiteral("1 300 0 10 20/03 2 200.00"),
                              QStringLiteral("1 300 0 13 31/03 2 200.00")}))
        << l.join(QLatin1Char('\n')).toStdString();
}

// A transfer on the first day: the origin is held the day before, the new row is not.
TEST_F(RazaoTest, TransferenciaNoPrimeiroDiaNaoDuplicaOSaldoAnterior) {
    // The old allocation ends on 28/02, the date of the opening balance, and the new one starts on
    // 01/03. The 1000 must therefore open in account 100 only and reach account 200 as an entry of
    // the first day; counted in both, it would appear twice.
    bem(1, dia(1, 1, 2024), 1000);
    alocacao(11, 1, M100, dia(1, 1, 2024), 1000, dia(28, 2));
    transferencia(11, dia(1, 3), 1000, M200);
    alocacao(12, 1, M200, dia(1, 3), 1000, {}, 11);
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    const QStringList l = semTitulos(linhas(*r.dp));
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 0 28/02 2 1000.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1 100 0 13 31/03 2 0.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 0 0 28/02 2 0.00"))) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 0 10 01/03 2 1000.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1 200 0 13 31/03 2 1000.00")));
}

// A parameter, the value that makes it invalid and a part of the message it must give.
struct CasoRecusa {
    const char* nome;
    const char* alias;
    const char* valor;
    const char* mensagem;
};

// Same fixture as RazaoTest, run once for each refused parameter.
class RazaoRecusaTest : public RazaoTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RazaoRecusaTest, ParametroInvalidoNaoExecuta) {
    const CasoRecusa& c = GetParam();
    // The tables are filled on purpose: the empty result at the end then comes from the refusal
    // and not from a lack of data.
    empresaPequena();
    // The case replaces or adds a single parameter, and the others keep valid values, so the
    // message can come only from that one.
    auto r = razao("TnRukDPRazaoCentroCusto", dia(1, 3), dia(31, 3), {{QString::fromLatin1(c.alias), QString::fromUtf8(c.valor)}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.dp->TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << r.dp->TextoMensagens().toStdString();
    EXPECT_TRUE(r.dp->cdsRazao().IsEmpty());
}

// The Periodo case starts on 01/04, after the default end of 31/03. Selections take codes and
// ranges, so a text that holds anything else is refused as a whole.
INSTANTIATE_TEST_SUITE_P(Recusas, RazaoRecusaTest,
                         ::testing::Values(CasoRecusa{"Empresa", "pCodigoEmpresa", "um", "'um' não é um valor inteiro válido."},
                                           CasoRecusa{"DataInicial", "pDataInicial", "32/13/2025", "'32/13/2025' não é uma data válida."},
                                           CasoRecusa{"DataFinal", "pDataFinal", "abc", "'abc' não é uma data válida."},
                                           CasoRecusa{"Periodo", "pDataInicial", "01/04/2025", "A data inicial deve ser menor que a final"},
                                           CasoRecusa{"TipoEncargo", "pTipoEncargo", "5", "'5' não é um dos valores da lista (0, 1, 2)."},
                                           CasoRecusa{"EstabNaoCodigo", "pCodigoEstab", "1) OR (1=1", "não é uma seleção válida"},
                                           CasoRecusa{"PlanoNaoCodigo", "pParamTabela", "10; DELETE FROM RUKBEM", "não é uma seleção válida"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The ledgers offer their action to the Patrimonio module and not to Fiscal, so the count must
// stay put after the first call and reach four after the loop.
TEST_F(RazaoTest, AcoesDeMenu) {
    TnActionList acoes;
    for (const char* classe : {"TnRukDPRazao", "TnRukDPRazaoContaCtb", "TnRukDPRazaoCentroCusto", "TnRukDPRazaoLocalFisico"}) {
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(classe)));
        ASSERT_NE(dm, nullptr) << classe;
        const int antes = acoes.count();
        dm->GerarPrincAction(acoes, {}, {Modulo::Fiscal});
        EXPECT_EQ(acoes.count(), antes);
        dm->GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    }
    ASSERT_EQ(acoes.count(), 4);
    // Actions are stored in the order of the loop, so index 0 is the base class, the one that
    // stays out of the menu.
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Gerar Razão Base"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("Ruk 2.0"));
    EXPECT_FALSE(acoes.at(0).criarMenu);
    EXPECT_EQ(acoes.at(1).menuPath(), QStringLiteral("02 Consultas\\20 Razão\\Gerar Razão por Conta Contábil"));
    EXPECT_EQ(acoes.at(2).menuPath(), QStringLiteral("Consultas\\20 Razão\\Gerar Razão por Centro de Custo"));
    EXPECT_EQ(acoes.at(3).menuPath(), QStringLiteral("Consultas\\20 Razão\\Gerar Razão por Local Físico"));
    EXPECT_EQ(acoes.at(3).name, QStringLiteral("actTnRukDPRazaoLocalFisico"));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(acoes.at(i).criarMenu);

    // The base names no chart and refuses to run.
    std::unique_ptr<TnRukDPRazao> base(qobject_cast<TnRukDPRazao*>(CriarDMNovo(QStringLiteral("TnRukDPRazao"))));
    // GetCodigoLocal is where a ledger says which chart it groups by; the base has none and
    // throws.
    EXPECT_THROW(base->GetCodigoLocal(), nException);
}

TEST_F(RazaoTest, DesenhoDasLinhas) {
    empresaPequena();
    auto r = razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3));
    ASSERT_TRUE(r.ok);
    TnClientDataSet& ds = r.dp->cdsRazao();
    // Styles depend on the current record, so the test steps through the rows in order: title,
    // subtitle, opening balance, first movement.
    ds.First();
    TnEstiloCelulaRazao t = r.dp->DoDrawDataCell(ds, QStringLiteral("DescOrigem"));
    EXPECT_TRUE(t.negrito);
    EXPECT_EQ(t.corFundo, 0xE2E2E2);
    // The title row sets a background but leaves the font colour at -1.
    EXPECT_EQ(t.corFonte, -1);
    ds.Next();
    EXPECT_EQ(r.dp->DoDrawDataCell(ds, QStringLiteral("DescOrigem")).corFonte, 0x008000);
    ds.Next();  // opening balance
    // Balances are bold and movements are not, which sets the two apart in the same column.
    EXPECT_TRUE(r.dp->DoDrawDataCell(ds, QStringLiteral("Valor")).negrito);
    ds.Next();  // an acquisition
    EXPECT_FALSE(r.dp->DoDrawDataCell(ds, QStringLiteral("Valor")).negrito);
    // The expected text has two spaces after "Encargos", and the comparison is exact.
    EXPECT_EQ(OperacaoRazao::Texto(7), QStringLiteral("Entrada de Encargos  por Transferência no Período"));
    // A code without a description gives an empty string.
    EXPECT_EQ(TipoOrigem::Descricao(3), QString());
}
