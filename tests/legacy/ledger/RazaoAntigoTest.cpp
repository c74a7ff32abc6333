// The older model's ledger on the hand-worked company of RazaoAntigoFixture.h: every row to the
// cent, the balances closing as opening plus movements, and the three charts.
#include "legacy/ledger/RazaoAntigoFixture.h"

#include "legacy/ledger/nRukDPGerarRazao.h"
#include "legacy/ledger/nRukDPGerarRazaoContaCtb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Sums a code's lines of one origin: opening + movements must give the closing.
void conferirFechamentos(TnClientDataSet& ds) {
    // Balances run per key, so rows of different codes may be mixed, but within one key the
    // opening must be read first and the closing last, since the check is made the moment the
    // closing row comes up.
    QMap<QString, double> saldo;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int tipo = ds.FieldByName(QStringLiteral("Tipo")).AsInteger();
        // Rows with a Tipo of zero or less stay out of the sum and start no key.
        if (tipo <= 0)
            continue;
        // Origem is part of the key because the two origins close separately: account 100 of estab
        // 1 ends at 3,900.00 under origin 1 and at 525.00 under origin 2.
        const QString chave = QStringLiteral("%1|%2|%3")
                                  .arg(ds.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                                  .arg(ds.FieldByName(QStringLiteral("Codigo")).AsFloat())
                                  .arg(ds.FieldByName(QStringLiteral("Origem")).AsInteger());
        // Movement rows hold positive amounts and Reduz gives the sign. Account 100, estab 1,
        // origin 1: 1,200.00 + 600.00 + 2,400.00 - 300.00 = 3,900.00, the value of its closing
        // row.
        const double v = ds.FieldByName(QStringLiteral("Valor")).AsFloat();
        // The opening is assigned, not added, so it starts the key afresh. The closing is compared
        // within 0.001 because a sum of doubles can be off by a tiny fraction of a cent.
        if (tipo == TipoRazaoAntigo::SaldoAnterior)
            saldo[chave] = v;
        else if (tipo == TipoRazaoAntigo::SaldoAtual)
            EXPECT_NEAR(saldo[chave], v, 0.001) << chave.toStdString();
        else
            saldo[chave] += TipoRazaoAntigo::Reduz(tipo) ? -v : v;
    }
}

}  // namespace

// Rows read establishment, code, origin, type, date and value. The comparison is ordered, so it
// also fixes the sequence: account first, then establishment, origin, date and type.
TEST_F(RazaoAntigoTest, ContaContabilListaCadaMovimentoAoCentavo) {
    montarRazao();
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoContaCtb"), periodo());
    // ds refers to a dataset inside the module, so p has to stay in scope while it is read. The
    // cast is unchecked: the name passed to rodar must be that of a class derived from
    // TnRukDPGerarRazao.
    auto& ds = static_cast<TnRukDPGerarRazao&>(*p).cdsRazao();
    // Openings of origin 1 are dated the day before the period, those of origin 2 its first day.
    // Charges of account 100 in estab 1: 160.00 + 10.00 + 260.00 + 10.00 + 35.00 - 47.50 + 3 x
    // 32.50 = 525.00.
    const QStringList esperado{
        // Account 100, estab 1: item 1 sold in part, item 2 added, item 13 from the transfer.
        "1|100|1|1|31/12/2023|1200.00", "1|100|1|2|15/02/2024|600.00", "1|100|1|3|29/02/2024|2400.00", "1|100|1|4|31/03/2024|300.00",
        "1|100|1|10|30/06/2024|3900.00", "1|100|2|1|01/01/2024|160.00", "1|100|2|7|31/01/2024|10.00", "1|100|2|3|29/02/2024|260.00",
        "1|100|2|7|29/02/2024|10.00", "1|100|2|7|31/03/2024|35.00", "1|100|2|8|31/03/2024|47.50", "1|100|2|7|30/04/2024|32.50",
        "1|100|2|7|31/05/2024|32.50", "1|100|2|7|30/06/2024|32.50", "1|100|2|10|30/06/2024|525.00",
        // Account 100, estab 2: the merge writes its sources off and brings the merged item in.
        "2|100|1|1|31/12/2023|800.00", "2|100|1|4|29/04/2024|800.00", "2|100|1|3|30/04/2024|800.00", "2|100|1|10|30/06/2024|800.00",
        "2|100|2|1|01/01/2024|48.00", "2|100|2|7|31/01/2024|8.00", "2|100|2|7|29/02/2024|8.00", "2|100|2|7|31/03/2024|8.00",
        "2|100|2|7|29/04/2024|8.00", "2|100|2|8|29/04/2024|80.00", "2|100|2|3|30/04/2024|80.00", "2|100|2|7|31/05/2024|8.00",
        "2|100|2|7|30/06/2024|8.00", "2|100|2|10|30/06/2024|96.00",
        // Account 200: the transfer takes value and charges out.
        "1|200|1|1|31/12/2023|2400.00", "1|200|1|5|29/02/2024|2400.00", "1|200|1|10|30/06/2024|0.00", "1|200|2|1|01/01/2024|220.00",
        "1|200|2|7|31/01/2024|20.00", "1|200|2|5|29/02/2024|260.00", "1|200|2|7|29/02/2024|20.00", "1|200|2|10|30/06/2024|0.00",
        // Account 300: no movement, opening and closing only.
        "1|300|1|1|31/12/2023|100.00", "1|300|1|10|30/06/2024|100.00", "1|300|2|1|01/01/2024|10.00", "1|300|2|10|30/06/2024|10.00"};
    EXPECT_EQ(linhas(ds), esperado);
    // The list alone would let a slip in the hand-typed figures through if the ledger made the
    // same one; this adds up each key independently of the list.
    conferirFechamentos(ds);
    // The row text leaves out Descricao and Classificacao, so they are looked up apart. Codigo is
    // matched as a double, the way it is read elsewhere.
    EXPECT_EQ(ds.Lookup(QStringLiteral("Codigo"), {100.0}, QStringLiteral("Descricao")).toString(), QStringLiteral("Máquinas"));
    EXPECT_EQ(ds.Lookup(QStringLiteral("Codigo"), {100.0}, QStringLiteral("Classificacao")).toString(), QStringLiteral("1.2.1"));
}

// Two runs over adjoining quarters, the first ending on 31/03 and the second starting on 01/04,
// with no day shared or skipped between them.
TEST_F(RazaoAntigoTest, FechamentoDeUmPeriodoEhAberturaDoSeguinte) {
    montarRazao();
    auto primeiro = rodar(QStringLiteral("TnRukDPGerarRazaoCentroCusto"), {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                                           {QStringLiteral("pDataInicial"), QStringLiteral("01/01/2024")},
                                                                           {QStringLiteral("pDataFinal"), QStringLiteral("31/03/2024")}});
    auto segundo = rodar(QStringLiteral("TnRukDPGerarRazaoCentroCusto"), {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                                          {QStringLiteral("pDataInicial"), QStringLiteral("01/04/2024")},
                                                                          {QStringLiteral("pDataFinal"), QStringLiteral("30/06/2024")}});
    auto& a = static_cast<TnRukDPGerarRazao&>(*primeiro).cdsRazao();
    auto& b = static_cast<TnRukDPGerarRazao&>(*segundo).cdsRazao();
    // Both ledgers must first add up by themselves; with the openings matched below, the second
    // then continues the first down to its own closing.
    conferirFechamentos(a);
    conferirFechamentos(b);
    // Counts the matched rows so that a first ledger without closing rows cannot pass by skipping
    // the checks in the loop.
    int comparados = 0;
    for (a.First(); !a.Eof(); a.Next()) {
        if (a.FieldByName(QStringLiteral("Tipo")).AsInteger() != TipoRazaoAntigo::SaldoAtual)
            continue;
        // Same establishment, code and origin as the closing in a, with the type swapped for the
        // opening, so that b is searched for the row that takes the balance over.
        const QVariantList chave{a.FieldByName(QStringLiteral("CodigoEstab")).AsVariant(), a.FieldByName(QStringLiteral("Codigo")).AsVariant(),
                                 a.FieldByName(QStringLiteral("Origem")).AsVariant(), TipoRazaoAntigo::SaldoAnterior};
        // After a failed search b would not stand on the row sought and its value would mean
        // nothing, so the test stops here.
        ASSERT_TRUE(b.Locate(QStringLiteral("CodigoEstab;Codigo;Origem;Tipo"), chave));
        // Stricter than the 0.001 of the sums: the carried balance has to be the same double, give
        // or take a few units in the last place.
        EXPECT_DOUBLE_EQ(b.FieldByName(QStringLiteral("Valor")).AsFloat(), a.FieldByName(QStringLiteral("Valor")).AsFloat());
        ++comparados;
    }
    EXPECT_EQ(comparados, 6);  // cost centres 10 and 20 of estab 1, 10 of estab 2, two origins each
}

TEST_F(RazaoAntigoTest, CentroDeCustoSegueAsAlocacoes) {
    montarRazao();
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoCentroCusto"),
                   periodo({{QStringLiteral("pCentroCusto"), QStringLiteral("10")}, {QStringLiteral("pCodigoEstab"), QStringLiteral("1")}}));
    auto& ds = static_cast<TnRukDPGerarRazao&>(*p).cdsRazao();
    // The transfer from account 200 to 100 keeps the cost centre, so it enters and leaves centre
    // 10 on the same day: 2,400.00 under types 3 and 5, and 260.00 of charges likewise. The 505.00
    // at the end is 20.00 below the 525.00 of account 100, the charges borne by centre 20.
    const QStringList esperado{
        "1|10|1|1|31/12/2023|3600.00",  "1|10|1|3|29/02/2024|2400.00", "1|10|1|5|29/02/2024|2400.00", "1|10|1|4|31/03/2024|300.00",
        "1|10|1|10|30/06/2024|3300.00", "1|10|2|1|01/01/2024|380.00",  "1|10|2|7|31/01/2024|30.00",   "1|10|2|3|29/02/2024|260.00",
        "1|10|2|5|29/02/2024|260.00",   "1|10|2|7|29/02/2024|30.00",   "1|10|2|7|31/03/2024|30.00",   "1|10|2|8|31/03/2024|47.50",
        "1|10|2|7|30/04/2024|27.50",    "1|10|2|7|31/05/2024|27.50",   "1|10|2|7|30/06/2024|27.50",   "1|10|2|10|30/06/2024|505.00"};
    EXPECT_EQ(linhas(ds), esperado);
    EXPECT_EQ(ds.Lookup(QStringLiteral("Codigo"), {10.0}, QStringLiteral("Descricao")).toString(), QStringLiteral("Produção"));
    // The relation with accounts is filled on request through pRelacConta, which is not among the
    // parameters given here.
    EXPECT_TRUE(static_cast<TnRukDPGerarRazao&>(*p).cdsRelacConta().IsEmpty());
}

TEST_F(RazaoAntigoTest, LocalFisicoMostraAMudancaEntreLocais) {
    montarRazao();
    // Location 8 holds nothing before the period, yet its zero opening and closing rows are
    // expected: the main ledger writes them, unlike the relation with accounts.
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoLocalFisico"), periodo({{QStringLiteral("pLocalFisico"), QStringLiteral("8")}}));
    auto& ds = static_cast<TnRukDPGerarRazao&>(*p).cdsRazao();
    // Item 2 leaves location 8 on 01/05; its charges stay where they were borne.
    const QStringList esperado{"1|8|1|1|31/12/2023|0.00", "1|8|1|2|15/02/2024|600.00", "1|8|1|5|01/05/2024|600.00", "1|8|1|10|30/06/2024|0.00",
                               "1|8|2|1|01/01/2024|0.00", "1|8|2|7|31/03/2024|5.00",   "1|8|2|7|30/04/2024|5.00",   "1|8|2|10|30/06/2024|10.00"};
    // Value and charges part ways: 600.00 in and 600.00 out close at 0.00, while 5.00 + 5.00 of
    // charges have no row taking them out and close at 10.00.
    EXPECT_EQ(linhas(ds), esperado);
    // The other side of the move: location 7 receives item 2 on 01/05. By 30/06 it holds the whole
    // value of estab 1, 3,900.00 of account 100 plus 100.00 of account 300, hence the 4,000.00.
    auto sete = rodar(QStringLiteral("TnRukDPGerarRazaoLocalFisico"),
                      periodo({{QStringLiteral("pLocalFisico"), QStringLiteral("7")}, {QStringLiteral("pCodigoEstab"), QStringLiteral("1")}}));
    const QStringList l7 = linhas(static_cast<TnRukDPGerarRazao&>(*sete).cdsRazao());
    EXPECT_TRUE(l7.contains(QStringLiteral("1|7|1|3|01/05/2024|600.00"))) << l7.join(u'\n').toStdString();
    EXPECT_TRUE(l7.contains(QStringLiteral("1|7|1|10|30/06/2024|4000.00"))) << l7.join(u'\n').toStdString();
    conferirFechamentos(static_cast<TnRukDPGerarRazao&>(*sete).cdsRazao());
}

TEST_F(RazaoAntigoTest, RelacaoComContasFicaNoSeuEstabelecimento) {
    montarRazao();
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoCentroCusto"),
                   periodo({{QStringLiteral("pCentroCusto"), QStringLiteral("10")}, {QStringLiteral("pRelacConta"), QStringLiteral("1")}}));
    auto& r = static_cast<TnRukDPGerarRazao&>(*p).cdsRelacConta();
    // With the second argument true the account comes third in the row. The openings of accounts
    // 100 and 200, 1,200.00 and 2,400.00, add up to the 3,600.00 that centre 10 shows in the
    // ledger of estab 1.
    const QStringList l = linhas(r, true);
    // Estab 1 relates accounts 100 and 200; estab 2 only its own account 100.
    for (const char* esperada : {"1|10|100|1|1|31/12/2023|1200.00", "1|10|200|1|1|31/12/2023|2400.00", "1|10|200|1|5|29/02/2024|2400.00",
                                 "1|10|100|1|10|30/06/2024|3300.00", "1|10|100|2|10|30/06/2024|505.00", "2|10|100|1|1|31/12/2023|800.00",
                                 "2|10|100|2|10|30/06/2024|96.00"})
        EXPECT_TRUE(l.contains(QString::fromLatin1(esperada))) << esperada << "\n" << l.join(u'\n').toStdString();
    // The expected rows are looked for one by one, so surplus rows would go unnoticed without this
    // pass over the full relation.
    for (const QString& linha : l) {
        EXPECT_FALSE(linha.startsWith(QLatin1String("2|10|200"))) << linha.toStdString();
        // Lines of zero are not written in the relation.
        EXPECT_FALSE(linha.endsWith(QLatin1String("|0.00"))) << linha.toStdString();
    }
    EXPECT_EQ(r.Lookup(QStringLiteral("Conta"), {200.0}, QStringLiteral("Descricao")).toString(), QStringLiteral("Veículos"));
}

TEST_F(RazaoAntigoTest, ContaSinteticaTrazAsAnaliticasAbaixoDela) {
    montarRazao();
    // Starts false so that a run that leaves the flag alone counts as failed.
    bool ok = false;
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoContaCtb"), periodo({{QStringLiteral("pContaCtb"), QStringLiteral("10")}}), &ok);
    ASSERT_TRUE(ok) << p->TextoMensagens().toStdString();
    // A set drops order and repetition, so what is checked is which accounts appear: 100 and 200,
    // without account 10 itself, the synthetic one given as the filter.
    QSet<qint64> contas;
    auto& ds = static_cast<TnRukDPGerarRazao&>(*p).cdsRazao();
    for (ds.First(); !ds.Eof(); ds.Next())
        contas.insert(qint64(ds.FieldByName(QStringLiteral("Codigo")).AsFloat()));
    // "1.21" does not lie under "1.2".
    EXPECT_EQ(contas, (QSet<qint64>{100, 200}));
}

TEST_F(RazaoAntigoTest, TitulosDeContaEEstabelecimentoSoNaTela) {
    montarRazao();
    struct Caso {
        const char* estab;
        int titulosEstab;
    };
    // Four establishment titles come from account 100 in two establishments and accounts 200 and
    // 300 in one each. With a single establishment chosen they are left out, while the account
    // titles stay at three.
    for (const Caso c : {Caso{"", 4}, Caso{"1", 0}, Caso{"1-2", 4}}) {
        // A new module for each case keeps the parameters and rows of one from reaching the next.
        // It is created here, not through rodar, so that the screen flag can be set before
        // Processar.
        std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPGerarRazaoContaCtb")));
        auto& p = static_cast<TnRukDPGerarRazaoContaCtb&>(*dm);
        p.SetTemTela(true);
        for (const auto& [a, v] : periodo({{QStringLiteral("pCodigoEstab"), QString::fromLatin1(c.estab)}}))
            p.Param(a).SetAsString(v);
        ASSERT_TRUE(p.Processar());
        int contas = 0, estabs = 0;
        auto& ds = p.cdsRazao();
        ds.First();
        // The first row is the title of the first account (classification order).
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Tipo")).AsInteger(), TipoRazaoAntigo::TituloConta) << c.estab;
        // In a title row the Data field displays the code, classification and description in place
        // of a date.
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Data")).DisplayText(), QStringLiteral("100   -   1.2.1   -   Máquinas"));
        // Goes on from where First left the cursor, so the title just checked is counted too. A
        // comparison adds 1 when true and 0 when false.
        for (; !ds.Eof(); ds.Next()) {
            contas += ds.FieldByName(QStringLiteral("Tipo")).AsInteger() == TipoRazaoAntigo::TituloConta;
            estabs += ds.FieldByName(QStringLiteral("Tipo")).AsInteger() == TipoRazaoAntigo::TituloEstab;
        }
        EXPECT_EQ(contas, 3) << c.estab;
        EXPECT_EQ(estabs, c.titulosEstab) << c.estab;
    }
}

TEST_F(RazaoAntigoTest, EntradaInvalidaEhRecusada) {
    struct Caso {
        const char* empresa;
        const char* inicial;
        const char* final_;
        const char* mensagem;
    };
    // Each case breaks one rule and keeps the rest valid, so the message can be tied to it:
    // company 0 with good dates, then company 1 with a start one day after the end.
    for (const Caso c : {Caso{"0", "01/01/2024", "30/06/2024", "Valor inválido para Codigo da Empresa"},
                         Caso{"1", "01/07/2024", "30/06/2024", "A data inicial deve ser menor que a final"}}) {
        for (const char* classe : {"TnRukDPGerarRazaoContaCtb", "TnRukDPGerarSaldoEncargoCtb", "TnRukDPGerarSaldoEncCtbGer"}) {
            std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(classe)));
            // The cast goes to the parameter base because the three classes are not all ledgers;
            // Param and ValidarDado are what the test needs from them.
            auto& p = static_cast<TnDMPowerParam&>(*dm);
            p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(c.empresa));
            p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.inicial));
            p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.final_));
            // A refusal must come as an nException. ADD_FAILURE marks a value that was let through
            // without leaving the loops, so the remaining classes are still tried.
            try {
                p.ValidarDado();
                ADD_FAILURE() << classe << " accepted " << c.empresa;
            } catch (const nException& e) {
                // The messages hold accented letters, so they go through fromUtf8; the class names
                // are plain ASCII and do not need it.
                EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem)) << classe;
            }
        }
    }
}

TEST_F(RazaoAntigoTest, BaseSozinhaNaoRoda) {
    // Starts true so that the false seen below must have been set by the run. The base class can
    // be created by name, but it has no chart of its own and stops with a message.
    bool ok = true;
    auto p = rodar(QStringLiteral("TnRukDPGerarRazao"), {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("Razão sem plano")));
}

TEST_F(RazaoAntigoTest, RestoEmOutroCentroSaiDoCentroDeOrigemDepoisDaBaixa) {
    // 1,000.00 in cost centre 10, 400.00 sold on 10/02/2024, the rest allocated to cost centre 20.
    linha(21, 1, 100, QDate(2023, 1, 1), 1000);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 21, 10, QDate(2023, 1, 1), 1000);
    baixa(21, 1, 1, 100, 1, QDate(2024, 2, 10), 1000, 400);
    // Item 22 carries the 600.00 left of item 21 (1,000.00 - 400.00) and begins on the day of the
    // sale, so the sale and the change of centre fall on the same date.
    linha(22, 1, 100, QDate(2024, 2, 10), 600, 0, 21, 2);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 22, 20, QDate(2024, 2, 10), 600);
    auto p = rodar(QStringLiteral("TnRukDPGerarRazaoCentroCusto"), periodo());
    const QStringList l = linhas(static_cast<TnRukDPGerarRazao&>(*p).cdsRazao());
    // Keeps estab 1 and origin 1 whatever the code, so that charge rows do not enter the
    // comparison.
    const QStringList valores = l.filter(QRegularExpression(QStringLiteral("^1\\|\\d+\\|1\\|")));
    // On 10/02 the sale (type 4) must come before the departure (type 5): 1,000.00 - 400.00 =
    // 600.00, and those 600.00 then leave for centre 20. Centre 10 closes at zero and centre 20 at
    // 600.00.
    EXPECT_EQ(valores, (QStringList{"1|10|1|1|31/12/2023|1000.00", "1|10|1|4|10/02/2024|400.00", "1|10|1|5|10/02/2024|600.00",
                                    "1|10|1|10|30/06/2024|0.00", "1|20|1|1|31/12/2023|0.00", "1|20|1|3|10/02/2024|600.00",
                                    "1|20|1|10|30/06/2024|600.00"}));
}
