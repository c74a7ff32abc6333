// The older model's charge balances and the crossed balance on the ledger's company: the same
// figures as the ledger, the establishment and zero-row options, the detail by account.
#include "legacy/ledger/RazaoAntigoFixture.h"

#include "legacy/ledger/nRukDPGerarRazao.h"
#include "legacy/ledger/nRukDPGerarSaldoEncCtbGer.h"
#include "legacy/ledger/nRukDPGerarSaldoEncargo.h"

#include <gtest/gtest.h>

namespace {

// The amounts of one balance row. In the expected figures encargo is anterior + periodo, and saldo
// is encargo + valorEnc: for account 100, 208 + 200.5 = 408.5 and 408.5 + 212.5 = 621.
struct Linha {
    // Filled by position in saldoDe and in the case table, so a change of order here has to be
    // made there too.
    double anterior, periodo, encargo, valorEnc, saldo, aquisicao;
};

Linha saldoDe(TnClientDataSet& ds, double codigo, int estab) {
    // Establishment 0 is the consolidated row. ASSERT_TRUE cannot be used in a function that
    // returns a value, so after a miss the test is marked as failed and the reading goes on.
    EXPECT_TRUE(ds.Locate(QStringLiteral("Codigo;CodigoEstab"), {codigo, estab})) << codigo << " " << estab;
    const auto f = [&](const char* n) { return ds.FieldByName(QString::fromLatin1(n)).AsFloat(); };
    return {f("TotalAnterior"), f("TotalPeriodo"), f("TotalEncargo"), f("ValorEncargo"), f("SaldoEncargo"), f("ValorAquisicao")};
}

int contarCodigo(TnClientDataSet& ds, double codigo) {
    // Walks the whole dataset and leaves the cursor at its end, so callers have to Locate again
    // before they read a field.
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        n += ds.FieldByName(QStringLiteral("Codigo")).AsFloat() == codigo;
    return n;
}

}  // namespace

TEST_F(RazaoAntigoTest, SaldoPorContaTotalizaAsSinteticas) {
    montarRazao();
    auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncargoCtb"), periodo());
    auto& ds = static_cast<TnRukDPGerarSaldoEncargo&>(*p).Resultado();
    // The order counts as well as the content. As text the dot sorts before the digit 2, which
    // puts 1.2.2 ahead of 1.21 and keeps the accounts under 1.2 right after it.
    QStringList ordem;
    for (ds.First(); !ds.Eof(); ds.Next())
        ordem << ds.FieldByName(QStringLiteral("Classif")).AsString();
    EXPECT_EQ(ordem, (QStringList{"1.2", "1.2.1", "1.2.2", "1.21"}));
    struct Caso {
        double codigo;
        Linha esperado;
    };
    // Account 100: the rest of item 1 keeps the charges of the part still held (142.50 + 22.50).
    for (const Caso& c : {Caso{100, {208, 200.5, 408.5, 212.5, 621, 4700}}, Caso{200, {220, 40, 260, -260, 0, 0}},
                          Caso{300, {10, 0, 10, 0, 10, 100}}, Caso{10, {428, 240.5, 668.5, -47.5, 621, 4700}}}) {
        // Account 10 is the synthetic 1.2 and adds up 100 and 200: 208 + 220 = 428 and 212.5 - 260
        // = -47.5. The 10 of account 300 stays out. Account 100 joins both establishments: 525 +
        // 96 = 621.
        const Linha l = saldoDe(ds, c.codigo, 0);
        EXPECT_DOUBLE_EQ(l.anterior, c.esperado.anterior) << c.codigo;
        EXPECT_DOUBLE_EQ(l.periodo, c.esperado.periodo) << c.codigo;
        EXPECT_DOUBLE_EQ(l.encargo, c.esperado.encargo) << c.codigo;
        EXPECT_DOUBLE_EQ(l.valorEnc, c.esperado.valorEnc) << c.codigo;
        EXPECT_DOUBLE_EQ(l.saldo, c.esperado.saldo) << c.codigo;
        EXPECT_DOUBLE_EQ(l.aquisicao, c.esperado.aquisicao) << c.codigo;
    }
}

// The three balances and the three ledgers give each code the same opening, period charges and closing.
struct CasoPlano {
    // Becomes the suffix of the test name, where GoogleTest accepts letters, digits and
    // underscores and no repeats.
    const char* nome;
    const char* razao;
    const char* saldo;
};
// RazaoAntigoTest is already a test fixture, so WithParamInterface adds just the parameter;
// TestWithParam would bring in a second testing::Test base.
class SaldoConfereComRazao : public RazaoAntigoTest, public ::testing::WithParamInterface<CasoPlano> {};

TEST_P(SaldoConfereComRazao, MesmosValoresPorCodigo) {
    montarRazao();
    const CasoPlano& c = GetParam();
    auto r = rodar(QString::fromLatin1(c.razao), periodo());
    // The ledger lists analytic codes, so the balance is asked for without its synthetic totals.
    auto s = rodar(QString::fromLatin1(c.saldo), periodo({{QStringLiteral("pTotalizarSintetica"), QStringLiteral("0")}}));
    auto& razao = static_cast<TnRukDPGerarRazao&>(*r).cdsRazao();
    auto& saldo = static_cast<TnRukDPGerarSaldoEncargo&>(*s).Resultado();
    // Keyed by code alone, so the rows of several establishments add up and can be set against the
    // consolidated row, establishment 0.
    QMap<qint64, Linha> esperado;
    for (razao.First(); !razao.Eof(); razao.Next()) {
        // Origin 2 holds the charges; the item values of origin 1 have no counterpart in the three
        // figures compared.
        if (razao.FieldByName(QStringLiteral("Origem")).AsInteger() != 2)
            continue;
        // A code met for the first time gets a Linha of zeros, so the additions below start from
        // nothing.
        Linha& l = esperado[qint64(razao.FieldByName(QStringLiteral("Codigo")).AsFloat())];
        const int tipo = razao.FieldByName(QStringLiteral("Tipo")).AsInteger();
        const double v = razao.FieldByName(QStringLiteral("Valor")).AsFloat();
        // Charges that come in or go out with transfers, merges and sales are passed over: the
        // closing already holds them, and the balance reports them in ValorEncargo, apart from
        // TotalPeriodo.
        if (tipo == TipoRazaoAntigo::SaldoAnterior)
            l.anterior += v;
        else if (tipo == TipoRazaoAntigo::Encargos)
            l.periodo += v;
        else if (tipo == TipoRazaoAntigo::SaldoAtual)
            l.saldo += v;
    }
    // Without this an empty ledger would skip the loop below and the test would pass.
    ASSERT_FALSE(esperado.isEmpty());
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
        // Codes with nothing but zeros can be missing from the balance, which lists them when
        // pListarMovimentoZero is set, so looking them up here would fail.
        if (it->anterior == 0 && it->periodo == 0 && it->saldo == 0)
            continue;
        const Linha l = saldoDe(saldo, double(it.key()), 0);
        EXPECT_NEAR(l.anterior, it->anterior, 0.001) << it.key();
        EXPECT_NEAR(l.periodo, it->periodo, 0.001) << it.key();
        EXPECT_NEAR(l.saldo, it->saldo, 0.001) << it.key();
    }
}

// Each chart pairs a ledger class with its balance class. The names are plain strings, so a wrong
// pairing shows up in the figures and not when compiling.
INSTANTIATE_TEST_SUITE_P(Planos, SaldoConfereComRazao,
                         ::testing::Values(CasoPlano{"Conta", "TnRukDPGerarRazaoContaCtb", "TnRukDPGerarSaldoEncargoCtb"},
                                           CasoPlano{"CentroCusto", "TnRukDPGerarRazaoCentroCusto", "TnRukDPGerarSaldoEncargoCCusto"},
                                           CasoPlano{"LocalFisico", "TnRukDPGerarRazaoLocalFisico", "TnRukDPGerarSaldoEncargoLFisico"}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(RazaoAntigoTest, OpcoesDeFiliaisDoSaldo) {
    montarRazao();
    struct Caso {
        const char* opcao;
        int linhas100, linhas200;  // account 100 has charges in both establishments, 200 in one
        int tipoConsolidado;  // 0: no consolidated row of account 100
    };
    // Option 0 gives the consolidated row alone, 1 the establishments alone, 2 both. Option 3
    // gives both for account 100, which has two establishments (1 + 2 = 3 rows), and a single row
    // for account 200. The consolidated row has type 2 when alone and type 1 beside its
    // establishments.
    for (const Caso c : {Caso{"0", 1, 1, 2}, Caso{"1", 2, 1, 0}, Caso{"2", 3, 2, 1}, Caso{"3", 3, 1, 1}}) {
        auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncargoCtb"),
                       periodo({{QStringLiteral("pRelacionarEstab"), QString::fromLatin1(c.opcao)}}));
        auto& ds = static_cast<TnRukDPGerarSaldoEncargo&>(*p).Resultado();
        EXPECT_EQ(contarCodigo(ds, 100), c.linhas100) << c.opcao;
        EXPECT_EQ(contarCodigo(ds, 200), c.linhas200) << c.opcao;
        const bool tem = ds.Locate(QStringLiteral("Codigo;CodigoEstab"), {100.0, 0});
        // The type is read just when the row was found, since otherwise the cursor would not stand
        // on it; zero stands for no such row.
        EXPECT_EQ(tem ? ds.FieldByName(QStringLiteral("Tipo")).AsInteger() : 0, c.tipoConsolidado) << c.opcao;
        // Option 0 has no establishment rows to look at. In the others estab 2 must show its
        // ledger closing, 48 + 6 x 8 = 96; the merge there takes out 80 and brings the same 80
        // back.
        if (c.opcao[0] != '0') {
            ASSERT_TRUE(ds.Locate(QStringLiteral("Codigo;CodigoEstab"), {100.0, 2}));
            EXPECT_EQ(ds.FieldByName(QStringLiteral("ApelidoEstab")).AsString(), QStringLiteral("Filial"));
            EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("SaldoEncargo")).AsFloat(), 96);
        }
    }
}

TEST_F(RazaoAntigoTest, SaldoSemEncargosListaZerosSoQuandoPedido) {
    // The charts only, no item.
    auto vazio = rodar(QStringLiteral("TnRukDPGerarSaldoEncargoCtb"), periodo());
    EXPECT_TRUE(static_cast<TnRukDPGerarSaldoEncargo&>(*vazio).Resultado().IsEmpty());
    // With the option on, the four accounts of the chart appear although nothing was charged to
    // them.
    auto zeros = rodar(QStringLiteral("TnRukDPGerarSaldoEncargoCtb"), periodo({{QStringLiteral("pListarMovimentoZero"), QStringLiteral("1")}}));
    EXPECT_EQ(static_cast<TnRukDPGerarSaldoEncargo&>(*zeros).Resultado().RecordCount(), 4);
}

TEST_F(RazaoAntigoTest, FiltroSinteticoParaNaFronteiraDoNivel) {
    montarRazao();
    // Account 10 is classified 1.2. A plain prefix comparison would take in 1.21 as well, and the
    // total would be 438 instead of 428.
    auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncargoCtb"), periodo({{QStringLiteral("pContaCtb"), QStringLiteral("10")}}));
    auto& ds = static_cast<TnRukDPGerarSaldoEncargo&>(*p).Resultado();
    EXPECT_EQ(contarCodigo(ds, 100), 1);
    EXPECT_EQ(contarCodigo(ds, 200), 1);
    EXPECT_EQ(contarCodigo(ds, 300), 0);  // "1.21" is not under "1.2"
    EXPECT_DOUBLE_EQ(saldoDe(ds, 10, 0).anterior, 428);
}

TEST_F(RazaoAntigoTest, DetalhamentoPorContaRecomecaACadaExecucao) {
    montarRazao();
    // Created by hand so that the same module can be run twice.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPGerarSaldoEncargoCCusto")));
    auto& p = static_cast<TnRukDPGerarSaldoEncargo&>(*dm);
    for (const auto& [a, v] : periodo({{QStringLiteral("pRelacConta"), QStringLiteral("1")}}))
        p.Param(a).SetAsString(v);
    ASSERT_TRUE(p.Processar());
    // Taken before the second run: if that run appended to the rows of the first, the count would
    // double.
    const int linhas = p.cdsDetalhamento().RecordCount();
    ASSERT_TRUE(p.Processar());
    EXPECT_EQ(p.cdsDetalhamento().RecordCount(), linhas);
    auto& d = p.cdsDetalhamento();
    // Account 100 within centre 10, both establishments together: the 200.5 of the account less
    // the 20 borne by centre 20 gives 180.5, and 621 - 20 gives 601.
    ASSERT_TRUE(d.Locate(QStringLiteral("CodigoEstab;Codigo;Conta"), {0, 10.0, 100.0}));
    EXPECT_DOUBLE_EQ(d.FieldByName(QStringLiteral("ValorTotal")).AsFloat(), 180.5);
    EXPECT_DOUBLE_EQ(d.FieldByName(QStringLiteral("ValorTotalAcum")).AsFloat(), 601);
    EXPECT_EQ(d.FieldByName(QStringLiteral("DescrConta")).AsString(), QStringLiteral("Máquinas"));
}

TEST_F(RazaoAntigoTest, SaldoCruzadoQuebraAsContasPorCentro) {
    montarRazao();
    struct Caso {
        const char* tipo;
        double plano, alocacao;
        double anterior, movimento;
    };
    // pTipoPlano chooses the pair: 1 breaks accounts down by cost centre, 2 accounts by location,
    // 3 cost centres by account. In the third case 10 is therefore a centre and 200 an account.
    for (const Caso c : {Caso{"1", 100, 10, 208, 180.5}, Caso{"1", 100, 20, 0, 20}, Caso{"3", 10, 200, 220, 40}, Caso{"2", 100, 8, 0, 10}}) {
        auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncCtbGer"), periodo({{QStringLiteral("pTipoPlano"), QString::fromLatin1(c.tipo)}}));
        auto& ds = static_cast<TnRukDPGerarSaldoEncCtbGer&>(*p).Resultado();
        ASSERT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao;CodigoEstab"), {c.plano, c.alocacao, 0})) << c.tipo << " " << c.alocacao;
        EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPOCONTA")).AsInteger(), 3);
        EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("SaldoAnterior")).AsFloat(), c.anterior);
        EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Movimento")).AsFloat(), c.movimento);
        // SaldoAtual here is the opening plus the period's charges, without those moved by
        // transfers and write-offs: 208 + 180.5 = 388.5 for account 100 in centre 10, where the
        // detail by account accumulates 601.
        EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("SaldoAtual")).AsFloat(), c.anterior + c.movimento);
    }
    // The analytic and synthetic accounts carry their breakdown's sums: the account balance's figures.
    auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncCtbGer"), periodo());
    auto& ds = static_cast<TnRukDPGerarSaldoEncCtbGer&>(*p).Resultado();
    // TIPOCONTA is in the key because breakdown rows repeat the account's number in CONTAPLANO: 1
    // is synthetic, 2 analytic, 3 breakdown. The movement of account 100 is 180.5 + 20 = 200.5.
    ASSERT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;TIPOCONTA;CodigoEstab"), {100.0, 2, 0}));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("SaldoAnterior")).AsFloat(), 208);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Movimento")).AsFloat(), 200.5);
    ASSERT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;TIPOCONTA;CodigoEstab"), {10.0, 1, 0}));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("SaldoAnterior")).AsFloat(), 428);
    // The 200.5 of account 100 plus the 40 of account 200.
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Movimento")).AsFloat(), 240.5);
    ASSERT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao"), {100.0, 10.0}));
    // A breakdown row takes the account's classification with one more level, which places it
    // below the account, but its description is that of the cost centre.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CLASSIFICACAO")).AsString(), QStringLiteral("1.2.1.001"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRCONTA")).AsString(), QStringLiteral("Produção"));
}

TEST_F(RazaoAntigoTest, CruzadoPorFilialSoComDuasFiliais) {
    montarRazao();
    auto p = rodar(QStringLiteral("TnRukDPGerarSaldoEncCtbGer"), periodo({{QStringLiteral("pRelacionarEstab"), QStringLiteral("3")}}));
    auto& ds = static_cast<TnRukDPGerarSaldoEncCtbGer&>(*p).Resultado();
    // Account 100 / cost centre 10 has charges in both establishments: consolidated and both stay;
    // 100 / 20 only in estab 1: its consolidated row goes.
    EXPECT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao;CodigoEstab"), {100.0, 10.0, 0}));
    EXPECT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao;CodigoEstab"), {100.0, 10.0, 2}));
    EXPECT_FALSE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao;CodigoEstab"), {100.0, 20.0, 0}));
    // The establishment row is the one that remains, so the 20 of charges are shown once instead
    // of in two equal rows.
    EXPECT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;CodigoAlocacao;CodigoEstab"), {100.0, 20.0, 1}));
    // Establishment rows of chart entries go; their consolidated rows stay.
    EXPECT_FALSE(ds.Locate(QStringLiteral("CONTAPLANO;TIPOCONTA;CodigoEstab"), {100.0, 2, 1}));
    EXPECT_TRUE(ds.Locate(QStringLiteral("CONTAPLANO;TIPOCONTA;CodigoEstab"), {100.0, 2, 0}));
}

TEST(ArrumarClassif, UmNivelAbaixoPelaMascara) {
    struct Caso {
        const char* classif;
        QStringList mascaras;
        const char* esperado;
    };
    const QStringList m{QStringLiteral("9.9.9.99"), QStringLiteral("9.99.9999")};
    for (const Caso& c : {Caso{"1.2.1", {}, "1.2.1.001"}, Caso{"1.2.1", m, "1.2.1.01"}, Caso{"1.2.1.01", m, "1.2.1.01.001"},
                          Caso{"2.10", m, "2.10.0001"}, Caso{"A", m, "A.1"}})
        EXPECT_EQ(TnRukDPGerarSaldoEncCtbGer::ArrumarClassif(QString::fromLatin1(c.classif), c.mascaras), QString::fromLatin1(c.esperado))
            << c.classif;
}
