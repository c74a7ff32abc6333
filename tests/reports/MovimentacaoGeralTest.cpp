// The general movement report on the small company of the ledger's tests (March 2025: a purchase, a
// sale, transfers between accounts and establishments, an asset without movement): its rows and
// balances, the groups by account lists, the totals, the condensed model, the order, the paper, and
// its figures by account side by side with the ledger by account.
#include "data/ClientDataSet.h"
#include "gui/impressao/ImpressaoRelatorio.h"
#include "reports/RazaoFixture.h"
#include "reports/nRukDPMovimentacaoGeral.h"
#include "support/Pdf.h"

#include <QDir>
#include <QFile>
#include <array>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Where the test of a purchase sold in the range allocates its asset 6. Its rows come out under
// establishment 1 and account 100.
const PlanoRazao M100{1, 100, 10, 7};

// Common ground for the tests below: rodar runs the report over whatever the test has put in the
// database, and linhas turns the resulting dataset into text lines that can be compared whole.
class MovimentacaoGeral : public RazaoTest {
protected:
    // Runs the report for March 2025 unless extras say otherwise. The process is returned, not
    // just its rows, because the dataset and the messages are read through it and it must stay
    // alive while a test does so.
    std::unique_ptr<TnRukDPMovimentacaoGeral> rodar(const QList<QPair<QString, QString>>& extras = {}, bool esperaOk = true) {
        auto p = std::make_unique<TnRukDPMovimentacaoGeral>();
        const QList<QPair<QString, QString>> padrao{{QStringLiteral("pModelo"), QStringLiteral("1")},
                                                    {QStringLiteral("pFormaDeprec"), QStringLiteral("0")},
                                                    {QStringLiteral("pDataInicial"), QStringLiteral("01/03/2025")},
                                                    {QStringLiteral("pDataFinal"), QStringLiteral("31/03/2025")},
                                                    {QStringLiteral("pListarTaxaEncargo"), QStringLiteral("0")},
                                                    {QStringLiteral("pOrdem"), QStringLiteral("1")}};
        // Defaults are applied first and extras after them, so a repeated alias ends with the
        // caller's value: pModelo is set to "1" and then to "2" in the condensed test.
        for (const auto& [alias, valor] : padrao + extras)
            p->Param(alias).SetAsString(valor);
        const bool ok = p->Processar();
        // With esperaOk false the outcome is not checked here in either direction. The caller has
        // to prove the refusal from the messages and the empty dataset.
        if (esperaOk) {
            EXPECT_TRUE(ok) << p->TextoMensagens().toStdString();
        }
        return p;
    }
    // Fixed notation with two decimals gives the same text whatever the display format of the
    // field, so expected rows can be written as plain figures such as 1660.00.
    static QString v(TnClientDataSet& r, const char* c) { return QString::number(r.FieldByName(QString::fromLatin1(c)).AsFloat(), 'f', 2); }
    // Detail rows as "group estab asset account date kind | opening in out depreciation closing | totalled opening closing";
    // titles and totals as "T<kind> text | opening in out depreciation closing".
    static QStringList linhas(TnRukDPMovimentacaoGeral& p) {
        QStringList out;
        TnClientDataSet& r = p.cdsDados();
        for (r.First(); !r.Eof(); r.Next()) {
            const int tipo = r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
            const QString valores = QStringLiteral("%1 %2 %3 %4 %5")
                                        .arg(v(r, "SALDOINICIAL"), v(r, "AQUISICOES"), v(r, "BAIXAS"), v(r, "DEPRECIACAO"), v(r, "SALDOFINAL"));
            // A title has no figures of its own, so only its text is kept and the row is left
            // before the amounts are added.
            if (tipo == TipoRegistroMovimentacao::Titulo) {
                out << QStringLiteral("T%1 %2").arg(tipo).arg(r.FieldByName(QStringLiteral("DESCRICAOBEM")).AsString());
                continue;
            }
            // Group totals and the grand total share one shape. The record type stays in the text
            // (T4, T5), so a total of the wrong kind fails even if its amounts match.
            if (tipo != TipoRegistroMovimentacao::Detalhe) {
                out << QStringLiteral("T%1 %2 | %3").arg(tipo).arg(r.FieldByName(QStringLiteral("DESCRICAOBEM")).AsString(), valores);
                continue;
            }
            // A row without movement has no valid date and prints "-" in its place, as asset 5
            // does.
            const QDate d = r.FieldByName(QStringLiteral("DATA")).AsDate();
            // Codes are read as floating point and cast to whole numbers so that they print
            // without a fraction or exponent. The final simplified() collapses the double space
            // left by an empty TIPO, which is why asset 5 reads "200 - |".
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 | %7 | %8 %9")
                       .arg(r.FieldByName(QStringLiteral("TIPOMOV")).AsInteger())
                       .arg(r.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger())
                       .arg(qint64(r.FieldByName(QStringLiteral("CODIGOBEM")).AsFloat()))
                       .arg(qint64(r.FieldByName(QStringLiteral("CONTACTB")).AsFloat()))
                       .arg(d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QStringLiteral("-"),
                            r.FieldByName(QStringLiteral("TIPO")).AsString(), valores, v(r, "SALDOINICIAL_TOTALIZAR"),
                            v(r, "SALDOFINAL_TOTALIZAR"))
                       .simplified();
        }
        return out;
    }
};

TEST_F(MovimentacaoGeral, EachMovementIsARowWithTheBalanceBeforeItItsSpansDepreciationAndTheBalanceAfter) {
    empresaPequena();
    auto p = rodar();
    // Every line obeys closing = opening + in - out - depreciation. For the sale of asset 2 that
    // is 1660 + 0 - 2000 + 340 = 0, and for the grand total 4292 + 2300 - 3300 + 315 = 3607. A
    // changed amount in the fixture therefore moves the row, its group total and the grand total
    // together.
    EXPECT_EQ(linhas(*p), (QStringList{
                              QStringLiteral("T0 Imobilizado"),
                              QStringLiteral("1 1 1 100 10/03 COMPRA | 0.00 1000.00 0.00 10.00 990.00 | 0.00 990.00"),
                              // The sale's depreciation is the month's charge less the charges written off with it.
                              QStringLiteral("1 1 2 100 15/03 VENDA | 1660.00 0.00 2000.00 -340.00 0.00 | 1660.00 0.00"),
                              QStringLiteral("1 1 3 100 20/03 TRANSFERÊNCIA ORIGEM | 460.00 0.00 500.00 -40.00 0.00 | 460.00 0.00"),
                              QStringLiteral("1 1 3 200 20/03 TRANSFERÊNCIA DESTINO | 0.00 500.00 0.00 45.00 455.00 | 0.00 455.00"),
                              QStringLiteral("1 2 4 200 25/03 TRANSFERÊNCIA ORIGEM | 792.00 0.00 800.00 -8.00 0.00 | 792.00 0.00"),
                              QStringLiteral("1 1 4 200 25/03 TRANSFERÊNCIA DESTINO | 0.00 800.00 0.00 8.00 792.00 | 0.00 792.00"),
                              // Without movement: only the balance and the charges of the range.
                              QStringLiteral("1 1 5 200 - | 1380.00 0.00 0.00 10.00 1370.00 | 1380.00 1370.00"),
                              QStringLiteral("T4 Total Imobilizado | 4292.00 2300.00 3300.00 -315.00 3607.00"),
                              QStringLiteral("T5 Total Geral | 4292.00 2300.00 3300.00 -315.00 3607.00"),
                          }));
    TnClientDataSet& r = p->cdsDados();
    // Locate also places the cursor on the row of asset 2, and the field checks that follow read
    // from there. Without a match they would read some other row, hence the ASSERT.
    ASSERT_TRUE(r.Locate(QStringLiteral("CODIGOBEM"), 2.0));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCRICAOBEM")).AsString(), QStringLiteral("Bem 2"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCRICAOCONTACTB")).AsString(), QStringLiteral("Máquinas"));
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("PERCENTUALENCARGO")).AsFloat(), 10.0);
    // DisplayText applies the field's own format, as a person sees it, while the rows above
    // compare the bare number 2000.00.
    EXPECT_EQ(r.FieldByName(QStringLiteral("BAIXAS")).DisplayText(), QStringLiteral("2.000,00"));
    EXPECT_TRUE(r.FieldByName(QStringLiteral("DATAGARANTIA")).IsNull());
    // Hidden because the default run passes pListarTaxaEncargo as 0. The condensed test passes 1
    // and expects the same column to be visible.
    EXPECT_FALSE(r.FieldByName(QStringLiteral("TAXAENCARGO")).Visible());
}

// Bought and sold within the range: the purchase row's closing balance is not totalled (the sale's
// is), nor the sale's opening balance (the purchase's is); the sale's span starts after the purchase.
TEST_F(MovimentacaoGeral, APurchaseSoldInTheRangeIsTotalledOnce) {
    // The small company is not loaded here, so asset 6 is the only one in the report and the
    // totals come from its two rows alone.
    bem(6, dia(5, 3), 600, 2, dia(20, 3));
    alocacao(61, 6, M100, dia(5, 3), 600);
    encargo(6, M100, dia(20, 3), 5, 1);
    baixa(61, dia(20, 3), 600, 3);
    // Same amount and day as the charge before the sale, but of the opposite kind. The two cancel
    // out, which is why the sale row expects a depreciation of 0.00.
    encargo(6, M100, dia(20, 3), 5, 3);
    auto p = rodar();
    // The 600.00 that closes the purchase and opens the sale still shows in both rows, but the
    // totalled columns after the last bar are 0.00. Added up as shown, the totals would open and
    // close at 600.00 instead of 0.00.
    EXPECT_EQ(linhas(*p), (QStringList{
                              QStringLiteral("T0 Imobilizado"),
                              QStringLiteral("1 1 6 100 05/03 COMPRA | 0.00 600.00 0.00 0.00 600.00 | 0.00 0.00"),
                              QStringLiteral("1 1 6 100 20/03 VENDA | 600.00 0.00 600.00 0.00 0.00 | 0.00 0.00"),
                              QStringLiteral("T4 Total Imobilizado | 0.00 600.00 600.00 0.00 0.00"),
                              QStringLiteral("T5 Total Geral | 0.00 600.00 600.00 0.00 0.00"),
                          }));
}

// One pair of account lists and the groups it should produce. An empty list means no list was
// given, and the two sides treat that differently, as the cases below show.
struct CasoGrupo {
    const char* nome;
    const char* imobilizado;
    const char* intangivel;
    QStringList grupos;  // group of each detail row, in order, with the titles
};
// GoogleTest finds this overload through the argument's namespace and prints the case by name in
// its messages. It has to stay in the same namespace as CasoGrupo.
void PrintTo(const CasoGrupo& c, std::ostream* os) { *os << c.nome; }

// Joins the report fixture with a test parameter, so that each case can use rodar and the small
// company.
class MovimentacaoGrupos : public MovimentacaoGeral, public ::testing::WithParamInterface<CasoGrupo> {};

// Reduces every detail row to "group:account" and every title or total to its text. One list
// comparison then checks which group a row fell into, that it sits between the right title and
// total, and that no row is lost or repeated.
TEST_P(MovimentacaoGrupos, TheTwoAccountListsMakeTheFixedAndIntangibleGroups) {
    const CasoGrupo& c = GetParam();
    empresaPequena();
    auto p = rodar({{QStringLiteral("pContaCtbImo"), QString::fromLatin1(c.imobilizado)},
                    {QStringLiteral("pContaCtbInt"), QString::fromLatin1(c.intangivel)}});
    QStringList grupos;
    TnClientDataSet& r = p->cdsDados();
    for (r.First(); !r.Eof(); r.Next()) {
        const int tipo = r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
        if (tipo == TipoRegistroMovimentacao::Detalhe)
            grupos << QStringLiteral("%1:%2")
                          .arg(r.FieldByName(QStringLiteral("TIPOMOV")).AsInteger())
                          .arg(qint64(r.FieldByName(QStringLiteral("CONTACTB")).AsFloat()));
        else
            grupos << r.FieldByName(QStringLiteral("DESCRICAOBEM")).AsString();
    }
    EXPECT_EQ(grupos, c.grupos);
}

// With both lists, the transfer of asset 3 is split: its origin row (account 100) stays in group 1
// and its destination row (account 200) goes to group 2, giving three and four rows. In the last
// case no row belongs to account 300, yet the intangible title and total are still expected, since
// a list was given.
INSTANTIATE_TEST_SUITE_P(Listas, MovimentacaoGrupos,
                         ::testing::Values(
                             // Without an intangible list there is no intangible group.
                             CasoGrupo{"SemIntangivel",
                                       "100",
                                       "",
                                       {QStringLiteral("Imobilizado"), QStringLiteral("1:100"), QStringLiteral("1:100"), QStringLiteral("1:100"),
                                        QStringLiteral("Total Imobilizado"), QStringLiteral("Total Geral")}},
                             CasoGrupo{"DuasListas",
                                       "100",
                                       "200",
                                       {QStringLiteral("Imobilizado"), QStringLiteral("1:100"), QStringLiteral("1:100"), QStringLiteral("1:100"),
                                        QStringLiteral("Total Imobilizado"), QStringLiteral("Intangível"), QStringLiteral("2:200"),
                                        QStringLiteral("2:200"), QStringLiteral("2:200"), QStringLiteral("2:200"),
                                        QStringLiteral("Total Intangível"), QStringLiteral("Total Geral")}},
                             // Without a fixed-asset list the first group takes every account.
                             CasoGrupo{"ImobilizadoTodas",
                                       "",
                                       "300",
                                       {QStringLiteral("Imobilizado"), QStringLiteral("1:100"), QStringLiteral("1:100"), QStringLiteral("1:100"),
                                        QStringLiteral("1:200"), QStringLiteral("1:200"), QStringLiteral("1:200"), QStringLiteral("1:200"),
                                        QStringLiteral("Total Imobilizado"), QStringLiteral("Intangível"), QStringLiteral("Total Intangível"),
                                        QStringLiteral("Total Geral")}}));

TEST_F(MovimentacaoGeral, TheCondensedModelSumsEachAccountAndTheOrderSortsTheRows) {
    empresaPequena();
    // The condensed model and the rate column are requested together. Both extras replace values
    // that rodar sets by default.
    auto sintetico = rodar({{QStringLiteral("pModelo"), QStringLiteral("2")}, {QStringLiteral("pListarTaxaEncargo"), QStringLiteral("1")}});
    QStringList contas;
    TnClientDataSet& r = sintetico->cdsDados();
    for (r.First(); !r.Eof(); r.Next())
        if (r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == TipoRegistroMovimentacao::Detalhe)
            contas << QStringLiteral("%1 %2 | %3 %4 %5 %6 %7")
                          .arg(qint64(r.FieldByName(QStringLiteral("CONTACTB")).AsFloat()))
                          .arg(r.FieldByName(QStringLiteral("DESCRICAOCONTACTB")).AsString(), v(r, "SALDOINICIAL"), v(r, "AQUISICOES"),
                               v(r, "BAIXAS"), v(r, "DEPRECIACAO"), v(r, "SALDOFINAL"));
    // These are the detailed rows of the first test added up by account. For account 100, the
    // opening is 1660 + 460 = 2120, the depreciation 10 - 340 - 40 = -370, and the closing 2120 +
    // 1000 - 2500 + 370 = 990. Account 200 also includes the rows of establishment 2.
    EXPECT_EQ(contas, (QStringList{QStringLiteral("100 Máquinas | 2120.00 1000.00 2500.00 -370.00 990.00"),
                                   QStringLiteral("200 Veículos | 2172.00 1300.00 800.00 55.00 2617.00")}));
    EXPECT_TRUE(r.FieldByName(QStringLiteral("TAXAENCARGO")).Visible());
    // A condensed row stands for a whole account, so a single asset code would mean nothing on it.
    EXPECT_FALSE(r.FieldByName(QStringLiteral("CODIGOBEM")).Visible());

    // By closing balance: the rows that left first, the largest last.
    auto porSaldo = rodar({{QStringLiteral("pOrdem"), QStringLiteral("4")}});
    QStringList saldos;
    TnClientDataSet& s = porSaldo->cdsDados();
    for (s.First(); !s.Eof(); s.Next())
        if (s.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == TipoRegistroMovimentacao::Detalhe)
            saldos << v(s, "SALDOFINAL");
    // The three zeros are the sale and the two transfer origins. The order has to be numeric:
    // sorted as text, 1370.00 would come before 455.00.
    EXPECT_EQ(saldos, (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("455.00"),
                                   QStringLiteral("792.00"), QStringLiteral("990.00"), QStringLiteral("1370.00")}));
}

TEST_F(MovimentacaoGeral, AFinalDateBeforeTheInitialIsRefusedAndEqualDatesPass) {
    empresaPequena();
    // The range is reversed by a single day, the smallest case that must be refused. Passing false
    // keeps rodar from reporting the expected failure.
    auto p = rodar(
        {{QStringLiteral("pDataInicial"), QStringLiteral("31/03/2025")}, {QStringLiteral("pDataFinal"), QStringLiteral("30/03/2025")}}, false);
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("A data inicial deve ser menor que a final"))) << p->TextoMensagens().toStdString();
    // A refusal leaves no rows at all, not even a group title or a zero total.
    EXPECT_TRUE(p->cdsDados().IsEmpty());
    // The message speaks of a smaller initial date, but equal dates are accepted. The sale on the
    // 15th is then both on the first and on the last day of the range, so both limits are
    // inclusive, and its row has the same figures as in the run over the whole month.
    auto mesmoDia = rodar(
        {{QStringLiteral("pDataInicial"), QStringLiteral("15/03/2025")}, {QStringLiteral("pDataFinal"), QStringLiteral("15/03/2025")}});
    EXPECT_TRUE(linhas(*mesmoDia).contains(QStringLiteral("1 1 2 100 15/03 VENDA | 1660.00 0.00 2000.00 -340.00 0.00 | 1660.00 0.00")))
        << linhas(*mesmoDia).join(u'\n').toStdString();
}

// Side by side with the ledger by account, per establishment and account: the opening balance, what
// came in and went out, the depreciation and the closing balance, in the fiscal and corporate views.
class MovimentacaoRazao : public MovimentacaoGeral, public ::testing::WithParamInterface<int> {};

// Builds the same table twice, keyed by "establishment/account": once from the report's detail
// rows and once from the ledger's entries. The two must agree in every figure, so a change to the
// rules of either report shows up here.
TEST_P(MovimentacaoRazao, ItsFiguresByAccountAreTheLedgers) {
    empresaPequena();
    // The same value goes to the report as pFormaDeprec and to the ledger as pTipoEncargo. They
    // must stay equal, or the two sides would be compared in different views.
    const int visao = GetParam();
    // Corporate configurations beside the fiscal ones: in the fiscal view a movement still shows once,
    // at the fiscal value.
    for (const auto& [b, valor] : {std::pair{1, 900.0}, std::pair{2, 1800.0}, std::pair{3, 450.0}, std::pair{4, 700.0}, std::pair{5, 1350.0}})
        configuracao(b, 2, 1, valor);
    using Figuras = std::array<double, 5>;  // opening, in, out, depreciation, closing
    // Indexing a missing key inserts five zeros, so the sums below can use += and -= without
    // preparing each account first.
    QMap<QString, Figuras> relatorio, livro;
    auto p = rodar({{QStringLiteral("pFormaDeprec"), QString::number(visao)}});
    TnClientDataSet& r = p->cdsDados();
    for (r.First(); !r.Eof(); r.Next()) {
        if (r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() != TipoRegistroMovimentacao::Detalhe)
            continue;
        // The reference stays valid while this row is added, because nothing else is inserted into
        // the map before the next row.
        Figuras& f = relatorio[QStringLiteral("%1/%2")
                                   .arg(r.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger())
                                   .arg(qint64(r.FieldByName(QStringLiteral("CONTACTB")).AsFloat()))];
        int i = 0;
        // The columns are listed in the order of Figuras, since the index only counts along. The
        // _TOTALIZAR versions are used for balances and depreciation because an asset with several
        // movements repeats a balance from row to row, and adding the shown columns would count it
        // twice.
        for (const char* c : {"SALDOINICIAL_TOTALIZAR", "AQUISICOES", "BAIXAS", "DEPRECIACAO_TOTALIZAR", "SALDOFINAL_TOTALIZAR"})
            f[size_t(i++)] += r.FieldByName(QString::fromLatin1(c)).AsFloat();
    }
    // The this-> is needed because the new variable has the same name as the fixture's method and
    // already hides it inside its own initializer.
    auto razao = this->razao("TnRukDPRazaoContaCtb", dia(1, 3), dia(31, 3), {{QStringLiteral("pTipoEncargo"), QString::number(visao)}});
    ASSERT_TRUE(razao.ok) << razao.dp->TextoMensagens().toStdString();
    TnClientDataSet& l = razao.dp->cdsRazao();
    for (l.First(); !l.Eof(); l.Next()) {
        // Only records of this type are added up. The ledger's other records are skipped, as the
        // report's titles and totals were above.
        if (l.FieldByName(QStringLiteral("TipoRegistro")).AsInteger() != 2)
            continue;
        // In this ledger CodigoLocal carries the account, so the key matches the one built from
        // CONTACTB on the report's side.
        Figuras& f = livro[QStringLiteral("%1/%2")
                               .arg(l.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                               .arg(qint64(l.FieldByName(QStringLiteral("CodigoLocal")).AsFloat()))];
        const double valor = l.FieldByName(QStringLiteral("Valor")).AsFloat();
        // Tells charges from asset values. In a balance a charge counts against the value: an
        // opening of 2000 with 340 in charges gives 1660, the net figure the report shows.
        const bool encargo = l.FieldByName(QStringLiteral("Origem")).AsInteger() == 1;
        // Sorts each ledger operation into one of the five figures. Any code not listed falls into
        // the default and lowers the depreciation, so a new operation that is not a charge needs
        // its own case here.
        switch (l.FieldByName(QStringLiteral("Operacao")).AsInteger()) {
        case 0: f[0] += encargo ? -valor : valor; break;
        case 13: f[4] += encargo ? -valor : valor; break;
        case 8:
        case 10: f[1] += valor; break;
        case 9:
        case 11: f[2] += valor; break;
        case 1:
        case 2:
        case 7: f[3] += valor; break;  // charges adding to the accumulated depreciation
        default: f[3] -= valor; break;  // charges written off or moved out
        }
    }
    // Compares the keys as well as the figures, so an account present on one side only also fails.
    // The doubles are compared exactly, without tolerance, so amounts added to the fixture should
    // be ones that sum without rounding differences.
    EXPECT_EQ(relatorio, livro);
    // Two empty maps would also be equal, so the size proves that something was compared: 1/100,
    // 1/200 and 2/200.
    EXPECT_EQ(relatorio.size(), 3);
    // The corporate configurations added above must not multiply the rows, so the count is the
    // same in both views.
    EXPECT_EQ(r.RecordCount(), 10);  // a title, seven rows, two totals
}

// Each value becomes visao, and the whole comparison runs once for it.
INSTANTIATE_TEST_SUITE_P(Visoes, MovimentacaoRazao, ::testing::Values(0, 1));

TEST_F(MovimentacaoGeral, ThePaperHasTheGroupsTotalsAndShownColumnsOnly) {
    empresaPequena();
    auto p = rodar();
    // The printed report is built from the finished process, so rodar has to come first. Column
    // titles and visibility are taken as the run left them.
    const TnRelatorio rel = TnRelatorio::DoProcesso(*p);
    EXPECT_EQ(rel.nome, QStringLiteral("nRukRRMovimentacaoGeral"));
    // Must hold before secoes[0] is read below.
    ASSERT_EQ(rel.secoes.size(), 1);
    QStringList titulos;
    for (const TnColunaRelatorio& c : rel.secoes[0].colunas)
        titulos << c.titulo;
    EXPECT_FALSE(titulos.contains(QStringLiteral("SALDOFINAL_TOTALIZAR"))) << titulos.join(u'|').toStdString();
    EXPECT_TRUE(titulos.contains(QStringLiteral("Saldo Final")));
    // The rate column was hidden by the default pListarTaxaEncargo of 0, and a hidden column must
    // not reach the paper.
    EXPECT_FALSE(titulos.contains(QStringLiteral("Taxa Encargo")));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("movimentacao.pdf"));
    QString erro;
    ASSERT_TRUE(ImpressaoGui::GravarPdf(rel, arquivo, &erro)) << erro.toStdString();
    const QString texto = textoPdf(arquivo);
    // 3.607,00 is the closing total of the first test in its printed format, which ties the paper
    // to the dataset. The page text also shows that the small company fits on one page.
    for (const char* esperado :
         {"Movimentação Geral", "Imobilizado", "TRANSFERÊNCIA ORIGEM", "Total Imobilizado", "Total Geral", "3.607,00", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " não está em:\n" << texto.toStdString();
    // The temporary folder disappears at the end of the test, so the PDF is copied out only when
    // the environment variable names a folder to keep it in. Without the variable nothing is
    // written elsewhere.
    if (const QString docs = qEnvironmentVariable("RUK_SALVAR_TELAS"); !docs.isEmpty())
        QFile::copy(arquivo, QDir(docs).filePath(QStringLiteral("movimentacao-geral.pdf")));
}

}  // namespace
