// The transfer of an older-model item row between accounts: total, partial and multiple, the rows
// and their share of the charge to the cent, the targets' checks, the origin's write-off inside the
// same transaction, and a failure at any write.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDMTransfMultCtb.h"
#include "legacy/movements/nRukDPTransfRukObjCtb.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Heads the refusals that arise once the operation is under way, such as a bad target from the
// dialog or the origin's write-off. Refusals of the parameters themselves come without it.
const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");

// Up to 16/04/2024 on 10,000.00 from 15/01: 91.40 + 166.67 + 166.67 + 16/30 of 166.67 (88.89),
// plus the 100.00 accumulated before: 613.63.
constexpr double kAcumulado = 613.63;

// Item 10 on account 1101, with 100.00 already accumulated, a credit period of one year and its
// whole quantity in cost centre 101. Each test describes a transfer as a Pedido, runs it through
// transferir() and reads the new rows as children of item 10.
class TransfObjCtb : public MovimentoTest {
protected:
    // The item row goes in before its credit dates and its allocation, which both refer to it.
    // January to March are closed as computed, so the default transfer date of 16/04/2024 is open
    // and a date in March is not.
    void SetUp() override {
        MovimentoTest::SetUp();
        Item i = padrao();
        i.acumulado = 100;
        itemRow(i);
        credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
        alocacoes(1, true, false);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
    }
    void TearDown() override {
        // The account dialog has a callback of its own, separate from the one the base class
        // clears.
        TnRukDMTransfMultCtb::SetExibidor({});
        MovimentoTest::TearDown();
    }
    // The defaults describe a total transfer to 1105, so transferir({}) is that case and
    // transferir({3}) changes only the type: 1 is total, 2 partial, 3 multiple. The constructor
    // does not take the item; it stays 10 unless set afterwards.
    struct Pedido {
        Pedido(int t = 1, qint64 c = 1105, QString q = {}, QString v = {}, QDate d = QDate(2024, 4, 16))
            : tipo(t), conta(c), quantidade(std::move(q)), valor(std::move(v)), data(d) {}
        int tipo;
        qint64 conta;
        QString quantidade, valor;
        QDate data;
        qint64 item = 10;
    };
    bool transferir(const Pedido& p) {
        // A new process for each call, kept in the fixture because tests read its messages after
        // the run ends.
        run = std::make_unique<TnRukDPTransfRukObjCtb>();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pTipoTransf")).SetAsInteger(p.tipo);
        // The change handler is called by hand as soon as the type is set. The other parameters
        // follow it, so the values of the request are the ones that remain.
        run->nkxPowerParamParamChange(*run->nkxPowerParam(), run->Param(QStringLiteral("pTipoTransf")));
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(p.item);
        run->Param(QStringLiteral("pDataTransf")).SetAsDate(p.data);
        run->Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        // With type 3 the targets come from the dialog, and the account in the Pedido is ignored.
        if (p.tipo != 3)
            run->Param(QStringLiteral("pContaCtb")).SetAsInteger(p.conta);
        // Quantity and value are passed as text, as typed, and are left empty for the total and
        // multiple types.
        run->Param(QStringLiteral("pQuantidade")).SetAsString(p.quantidade);
        run->Param(QStringLiteral("pValorPatrimonio")).SetAsString(p.valor);
        return run->Processar();
    }
    // Must be called before transferir(). The rows are added in the given order, which is also the
    // order of the new item rows. An empty list still answers 1, so the dialog is confirmed with
    // no targets.
    void contas(std::vector<std::tuple<qint64, int, double>> linhas) {
        TnRukDMTransfMultCtb::SetExibidor([linhas](TnRukDMTransfMultCtb& d) {
            for (const auto& [c, q, v] : linhas)
                d.AdicionarConta(double(c), q, v);
            return 1;
        });
    }
    // The origin is written off in full, 10 units and 10,000.00, even when only part of it changes
    // account, because the rest continues in a new row. The ASSERT leaves only this helper, not
    // the test that called it.
    void origemBaixadaPorTransferencia() {
        const auto b = baixas(10);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].tipo, 3);
        EXPECT_EQ(b[0].baixa, 1);
        EXPECT_EQ(b[0].quantidadeBaixa, 10);
        EXPECT_DOUBLE_EQ(b[0].valorBaixa, 10000);
        EXPECT_EQ(b[0].data, QDate(2024, 4, 16));
        EXPECT_EQ(b[0].sumaria, QStringLiteral("Baixa realizada por transferência de conta contábil."));
        EXPECT_EQ(linha(10).baixado, QStringLiteral("1"));
    }
    std::unique_ptr<TnRukDPTransfRukObjCtb> run;
};

TEST_F(TransfObjCtb, TotalMovesEverythingWithTheWholeChargeToTheTargetAccount) {
    ASSERT_TRUE(transferir({})) << erros(*run).join(u'\n').toStdString();
    const auto f = filhos(10);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].conta, 1105);
    EXPECT_EQ(f[0].entrada, 3);
    EXPECT_EQ(f[0].quantidade, 10);
    EXPECT_DOUBLE_EQ(f[0].valor, 10000);
    EXPECT_DOUBLE_EQ(f[0].acumulado, kAcumulado);
    EXPECT_EQ(f[0].data, QDate(2024, 4, 16));
    // 11 is the code after the origin's 10, the only item row a total transfer creates. The item
    // number restarts at 1 on the target account, while the credit period is carried over
    // unchanged.
    const QVariantList extra = db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"),
                                                    QStringLiteral("NUMEROITEM,NUMEROADICAO,PERCENTENCARGO,DATAINICIALCRED,DATAFINALCRED"),
                                                    QStringLiteral("CODIGOPATRIMONIOOBJCTB = 11"))
                                   .toList();
    EXPECT_EQ(extra.value(0).toInt(), 1);
    EXPECT_EQ(extra.value(1).toInt(), 0);
    EXPECT_DOUBLE_EQ(extra.value(2).toDouble(), 25);  // the target account's rate
    EXPECT_EQ(extra.value(3).toDate(), QDate(2024, 1, 15));
    EXPECT_EQ(extra.value(4).toDate(), QDate(2025, 1, 14));
    // The allocation follows the item to its new row, in the same cost centre but dated on the
    // transfer day.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 11), (std::vector<Alocado>{{101, 0, 10, 10000, QDate(2024, 4, 16)}}));
    origemBaixadaPorTransferencia();
    // Only the start of the log is compared, so lines after the item's value may vary.
    EXPECT_TRUE(run->GetMsgTreeLista()->Texto().startsWith(
        QStringLiteral("[INFO] Item baixado e transferido: 10 - Objeto 10\n  [OK] Item criado:11 - "
                       "Objeto 10\n    [OK] Conta Contábil: 1105 - VEICULOS\n    [OK] Quantidade: 10\n"
                       "    [OK] Valor do Item: 10.000,00")))
        << run->GetMsgTreeLista()->Texto().toStdString();
}

// The texts go to the process as they are and are also parsed here for the expected numbers, so
// they need a decimal point. The name becomes part of the test name and may hold only letters,
// digits and underscores.
struct CasoParcial {
    const char* nome;
    const char* quantidade;
    const char* valor;
};
class TransfParcial : public TransfObjCtb, public ::testing::WithParamInterface<CasoParcial> {};

// The charge follows the value moved, whatever the quantity; the parts add up to the origin's.
TEST_P(TransfParcial, TheTargetAndTheRestShareTheChargeByValueToTheCent) {
    const CasoParcial& c = GetParam();
    ASSERT_TRUE(transferir({2, 1105, QString::fromLatin1(c.quantidade), QString::fromLatin1(c.valor)})) << erros(*run).join(u'\n').toStdString();
    const auto f = filhos(10);
    // Ordered by code, the target (11) comes before the rest (12).
    ASSERT_EQ(f.size(), 2u);
    const int q = QString::fromLatin1(c.quantidade).toInt();
    const double v = QString::fromLatin1(c.valor).toDouble();
    EXPECT_EQ(f[0].conta, 1105);
    EXPECT_EQ(f[0].quantidade, q);
    EXPECT_DOUBLE_EQ(f[0].valor, v);
    // For 3,000.00 of 10,000.00 the target gets 613.63 * 0.3 = 184.089, so 184.09, and the rest
    // keeps 429.54.
    EXPECT_DOUBLE_EQ(f[0].acumulado, RoundValor(kAcumulado * v / 10000, 2));
    EXPECT_EQ(f[1].conta, 1101);
    EXPECT_EQ(f[1].quantidade, 10 - q);
    EXPECT_DOUBLE_EQ(f[1].valor, 10000 - v);
    // Compared in whole cents, because the sum of two doubles may differ from the constant in its
    // last bits.
    EXPECT_EQ(std::llround((f[0].acumulado + f[1].acumulado) * 100), std::llround(kAcumulado * 100));
    EXPECT_EQ(f[0].entrada, 3);
    EXPECT_EQ(f[1].entrada, 3);
    // the rest keeps the origin's numbers
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROITEM"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 12"))
            .toInt(),
        10);
    // The rest is allocated anew as well, with the quantity and value left after the transfer.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 12), (std::vector<Alocado>{{101, 0, 10 - q, 10000 - v, QDate(2024, 4, 16)}}));
    origemBaixadaPorTransferencia();
}

// The second case is the one that tells value from quantity: 3 units worth 5,000.00 take half of
// the charge, where a share by units would give 184.09. The third leaves a share that does not
// divide evenly, 204.54 against 409.09.
INSTANTIATE_TEST_SUITE_P(Casos, TransfParcial,
                         ::testing::Values(CasoParcial{"ProporcionalAQuantidade", "3", "3000"}, CasoParcial{"ValorDigitadoAParte", "3", "5000"},
                                           CasoParcial{"CentavosQuebrados", "1", "3333.33"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TransfObjCtb, MultipleTargetsFromTheDialogLeaveTheRestOnTheOriginsAccount) {
    contas({{1105, 2, 2000}, {1103, 3, 3000}});
    ASSERT_TRUE(transferir({3})) << erros(*run).join(u'\n').toStdString();
    const auto f = filhos(10);
    ASSERT_EQ(f.size(), 3u);
    // The targets keep the order of the dialog, not of the account codes, and the rest comes last.
    EXPECT_EQ((std::vector<qint64>{f[0].conta, f[1].conta, f[2].conta}), (std::vector<qint64>{1105, 1103, 1101}));
    EXPECT_EQ((std::vector<int>{f[0].quantidade, f[1].quantidade, f[2].quantidade}), (std::vector<int>{2, 3, 5}));
    // 20 % is 122.726 and 30 % is 184.089, both rounded up. The rest is what remains, 613.63 -
    // 122.73 - 184.09 = 306.81; rounding its own half, 306.815, up to 306.82 would make the total
    // a cent too high.
    EXPECT_DOUBLE_EQ(f[0].acumulado, 122.73);
    EXPECT_DOUBLE_EQ(f[1].acumulado, 184.09);
    EXPECT_DOUBLE_EQ(f[2].acumulado, 306.81);
    origemBaixadaPorTransferencia();
}

TEST_F(TransfObjCtb, TargetsThatUseEverythingLeaveNoRest) {
    contas({{1105, 4, 4000}, {1103, 6, 6000}});
    ASSERT_TRUE(transferir({3})) << erros(*run).join(u'\n').toStdString();
    const auto f = filhos(10);
    // 4 + 6 units and 4,000.00 + 6,000.00 use up the origin, so no third row with zeros may
    // appear. The shares, 245.45 and 368.18, must reach 613.63 on their own.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(std::llround((f[0].acumulado + f[1].acumulado) * 100), std::llround(kAcumulado * 100));
}

// The rows the dialog returns and the refusal they cause, without the prefix, which the test adds.
struct CasoAlvo {
    const char* nome;
    std::vector<std::tuple<qint64, int, double>> linhas;
    QString erro;
};
class AlvosMultiplos : public TransfObjCtb, public ::testing::WithParamInterface<CasoAlvo> {};

TEST_P(AlvosMultiplos, EachTargetIsCheckedAsASingleOneIs) {
    // Taken without a list of tables, unlike foto(), so a write outside the item tables would
    // count as a change too.
    const Snapshot antes = Snapshot::tomar(db());
    contas(GetParam().linhas);
    EXPECT_FALSE(transferir({3}));
    EXPECT_EQ(erros(*run), QStringList{kPrefixo + GetParam().erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Each case breaks one rule. The repeated account has rows that would pass one by one and together
// fit the item (5 units, 5,000.00). QuantidadeSemValor moves all 10 units but only 2,000.00, which
// would leave 8,000.00 on no units. An empty confirmation counts as cancelled by the user.
INSTANTIATE_TEST_SUITE_P(
    Casos, AlvosMultiplos,
    ::testing::Values(
        CasoAlvo{"ContaDaOrigem",
                 {{1101, 2, 2000}},
                 QStringLiteral("A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!")},
        CasoAlvo{"ContaRepetida", {{1105, 2, 2000}, {1105, 3, 3000}}, QStringLiteral("A conta contábil 1105 foi informada mais de uma vez!")},
        CasoAlvo{"SemEncargo", {{1102, 2, 2000}}, QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!")},
        CasoAlvo{"Sintetica", {{1100, 2, 2000}}, QStringLiteral("A conta contábil não deve ser sintética!")},
        CasoAlvo{"QuantidadeSemValor",
                 {{1105, 10, 2000}},
                 QStringLiteral("Se a quantidade ou o valor do item restante for zero, deve-se zerar completamente os valores do item!")},
        CasoAlvo{"Nenhuma", {}, QStringLiteral("Processo cancelado pelo usuário!")}),
    [](const auto& info) { return std::string(info.param.nome); });

// One single or partial transfer with the full text of its refusal; these texts carry no prefix.
struct CasoRecusa {
    const char* nome;
    int tipo;
    qint64 conta;
    const char* quantidade;
    const char* valor;
    QDate data;
    QString erro;
};
class RecusaTransf : public TransfObjCtb, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaTransf, RefusedWithItsTextAndNothingWritten) {
    const CasoRecusa& c = GetParam();
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(transferir({c.tipo, c.conta, QString::fromLatin1(c.quantidade), QString::fromLatin1(c.valor), c.data}));
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// AntesDaEntrada uses 14/01/2024, one day before the item's entry but also inside the computed
// period. As only one message is accepted, the entry date has to be refused ahead of the period.
// ValorAcima is one cent over the item's value and is typed with a decimal comma, since the test
// does not parse it.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTransf,
    ::testing::Values(
        CasoRecusa{"MesmaConta", 1, 1101, "", "", QDate(2024, 4, 16),
                   QStringLiteral("A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!")},
        CasoRecusa{"ContaSemEncargo", 1, 1102, "", "", QDate(2024, 4, 16),
                   QStringLiteral("Não é possível transferir este item para uma conta que não calcula encargo!")},
        CasoRecusa{"ContaSintetica", 1, 1100, "", "", QDate(2024, 4, 16), QStringLiteral("A conta contábil não deve ser sintética!")},
        CasoRecusa{"AntesDaEntrada", 1, 1105, "", "", QDate(2024, 1, 14),
                   QStringLiteral("A data de transferência não pode ser menor do que a data de lançamento do item!")},
        CasoRecusa{"PeriodoApurado", 1, 1105, "", "", QDate(2024, 3, 16),
                   QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item")},
        CasoRecusa{"QuantidadeZero", 2, 1105, "0", "100", QDate(2024, 4, 16), QStringLiteral("A quantidade deve ser maior do que zero!")},
        CasoRecusa{"ValorAcima", 2, 1105, "3", "10000,01", QDate(2024, 4, 16),
                   QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\nValor "
                                  "máximo permitido (Total - Baixados) = 10.000,00")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TransfObjCtb, TheOriginsOwnWriteOffRefusingCancelsTheWholeTransfer) {
    // Sets only the flag and adds no write-off row, so the check on later write-offs has nothing
    // to find and the refusal comes from the origin's write-off, as the prefix shows. The snapshot
    // is taken after this UPDATE, or the preparation itself would count as a change.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOPATRIMONIOOBJCTB = 10"));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(transferir({}));
    EXPECT_EQ(erros(*run), QStringList{kPrefixo + QStringLiteral("Este item já possui baixa!")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(TransfObjCtb, ALaterWriteOffOfTheOriginIsRefused) {
    // Dated on the very day of the transfer, the limit of the check: an equal date is refused just
    // as a later one.
    baixa(1, 10, 1, QDate(2024, 4, 16), 1000, 1, 1);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(transferir({}));
    EXPECT_EQ(erros(*run),
              QStringList{QStringLiteral("Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(TransfObjCtb, AFailureAtAnyWriteLeavesNothing) {
    // Both kinds of allocation are turned on and a location row is added, so that the sweep also
    // passes through the location writes.
    alocacoes(1, true, true);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
    // A partial transfer creates a target and a rest besides the origin's write-off, which gives
    // the sweep more writes to break than a total one. The callback returns true when the transfer
    // failed, hence the negation.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !transferir({2, 1105, QStringLiteral("3"), QStringLiteral("3000")}); }).passou());
}

}  // namespace
