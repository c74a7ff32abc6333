// The write-off of an older-model item row: the rows of a total and a partial write-off with the
// charge carried into the rest, its refusals (nothing written), the run by name inside a caller's
// transaction, and a failure at any write.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");

class BaixarObjCtb : public MovimentoTest {
protected:
    struct Pedido {
        Pedido(qint64 i = 10, int t = 1, int b = 1, QDate d = QDate(2024, 4, 10), QString q = {}, QString v = {})
            : item(i), tipo(t), baixa(b), data(d), quantidade(std::move(q)), valor(std::move(v)) {}
        qint64 item;
        int tipo;  // 1 sale, 2 loss (screen); 5, 6 by name
        int baixa;  // 1 total, 2 by quantity, 3 by value
        QDate data;
        QString quantidade, valor;
        QString sumaria = QStringLiteral("Venda ao cliente");
    };
    bool baixar(const Pedido& p) {
        run = std::make_unique<TnRukDPBaixarRukObjCtb>();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(p.item);
        run->Param(QStringLiteral("pTipoBaixa")).SetAsInteger(p.tipo);
        run->Param(QStringLiteral("pBaixa")).SetAsInteger(p.baixa);
        run->nkxPowerParamParamChange(*run->nkxPowerParam(), run->Param(QStringLiteral("pBaixa")));
        run->Param(QStringLiteral("pDataBaixa")).SetAsDate(p.data);
        run->Param(QStringLiteral("pQuantidade")).SetAsString(p.quantidade);
        run->Param(QStringLiteral("pValorPatrimonio")).SetAsString(p.valor);
        run->Param(QStringLiteral("pSumariaBaixa")).SetAsString(p.sumaria);
        return run->Processar();
    }
    std::unique_ptr<TnRukDPBaixarRukObjCtb> run;
};

// Charge up to 10/04/2024 on 10,000.00 from 15/01: January 17/31 of 166.67 = 91.40, February and
// March 166.67 each, April 10/30 of 166.67 = 55.56: 480.30 (January to March already computed).
constexpr double kEncargoAte1004 = 480.30;

TEST_F(BaixarObjCtb, TotalSaleTakesAllThatIsAvailableAndClosesTheRow) {
    itemRow(padrao());
    credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
    computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(baixar({})) << erros(*run).join(u'\n').toStdString();
    const auto b = baixas(10);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].tipo, 1);
    EXPECT_EQ(b[0].baixa, 1);
    EXPECT_EQ(b[0].quantidade, 10);
    EXPECT_EQ(b[0].quantidadeBaixa, 10);
    EXPECT_DOUBLE_EQ(b[0].valor, 10000);
    EXPECT_DOUBLE_EQ(b[0].valorBaixa, 10000);
    EXPECT_EQ(b[0].data, QDate(2024, 4, 10));
    EXPECT_EQ(b[0].sumaria, QStringLiteral("Venda ao cliente"));
    EXPECT_EQ(linha(10).baixado, QStringLiteral("1"));
    EXPECT_TRUE(filhos(10).empty());
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATAFINALCRED"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 10"))
            .toDate(),
        QDate(2024, 4, 10));
    EXPECT_EQ(run->MsgLista().linhas().back().texto, QStringLiteral("Item número lançamento: 10 - Baixado com sucesso!"));
}

struct CasoParcial {
    const char* nome;
    int tipo, baixa;
    const char* quantidade;
    const char* valor;
    int tipoGravado, quantidadeBaixa, quantidadeResto;
    double valorBaixa, valorResto, acumuladoResto;
};

class BaixaParcial : public BaixarObjCtb, public ::testing::WithParamInterface<CasoParcial> {};

TEST_P(BaixaParcial, ClosesTheOriginAndCarriesTheRestWithItsShareOfTheCharge) {
    const CasoParcial& c = GetParam();
    Item i = padrao();
    i.acumulado = 100;
    itemRow(i);
    computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
    alocacoes(1, true, false);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
    Pedido p;
    p.tipo = c.tipo;
    p.baixa = c.baixa;
    p.quantidade = QString::fromLatin1(c.quantidade);
    p.valor = QString::fromLatin1(c.valor);
    ASSERT_TRUE(baixar(p)) << erros(*run).join(u'\n').toStdString();

    const auto b = baixas(10);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].tipo, c.tipoGravado);
    EXPECT_EQ(b[0].baixa, 2);
    EXPECT_EQ(b[0].quantidade, 10);
    EXPECT_DOUBLE_EQ(b[0].valor, 10000);
    EXPECT_EQ(b[0].quantidadeBaixa, c.quantidadeBaixa);
    EXPECT_DOUBLE_EQ(b[0].valorBaixa, c.valorBaixa);
    EXPECT_EQ(linha(10).baixado, QStringLiteral("1"));

    const auto f = filhos(10);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].codigo, 11);
    EXPECT_EQ(f[0].entrada, 2);
    EXPECT_EQ(f[0].conta, 1101);
    EXPECT_EQ(f[0].data, QDate(2024, 4, 10));
    EXPECT_EQ(f[0].baixado, QStringLiteral("0"));
    EXPECT_EQ(f[0].quantidade, c.quantidadeResto);
    EXPECT_DOUBLE_EQ(f[0].valor, c.valorResto);
    EXPECT_DOUBLE_EQ(f[0].acumulado, c.acumuladoResto);
    // The one cost centre in force carries the rest.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 11), (std::vector<Alocado>{{101, 0, c.quantidadeResto, c.valorResto, QDate(2024, 4, 10)}}));
    EXPECT_EQ(run->MsgLista().linhas().back().texto, QStringLiteral("Item número lançamento: 11 - Criado com sucesso!"));
}

// (100.00 + 480.30) × the share left.
INSTANTIATE_TEST_SUITE_P(Casos, BaixaParcial,
                         ::testing::Values(CasoParcial{"VendaPorQuantidade", 1, 2, "4", "", 1, 4, 6, 4000, 6000, 348.18},
                                           CasoParcial{"PerdaPorValor", 2, 3, "", "2.500,00", 2, 0, 10, 2500, 7500, 435.23},
                                           CasoParcial{"QuantidadeZero", 1, 2, "0", "", 1, 0, 10, 0, 10000, 580.30}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BaixarObjCtb, AnEntryInTheMonthCountsItsOwnDaysAndAnEarlierYearIsNotChargedAgain) {
    Item noMes = padrao();
    noMes.aquisicao = QDate(2024, 4, 2);  // 9 days: 166.67 × 9 / 30
    itemRow(noMes);
    Item antigo = padrao(20);
    antigo.aquisicao = QDate(2023, 6, 1);
    antigo.acumulado = 1166.69;  // June to December 2023
    itemRow(antigo);
    ASSERT_TRUE(baixar({10, 1, 3, QDate(2024, 4, 10), {}, QStringLiteral("5000")})) << erros(*run).join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(filhos(10).at(0).acumulado, 25.00);  // 50.00 / 2
    ASSERT_TRUE(baixar({20, 1, 3, QDate(2024, 4, 10), {}, QStringLiteral("5000")})) << erros(*run).join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(filhos(20).at(0).acumulado, RoundValor((1166.69 + 555.57) / 2, 2));  // 3 × 166.67 + 55.56
}

TEST_F(BaixarObjCtb, TheChargeToTheDateStopsAtWhatIsLeftAcrossMonths) {
    // 19.00 left to charge at 166.67 a month: January takes it all, February nothing.
    Item i = padrao();
    i.aquisicao = QDate(2020, 3, 1);
    i.acumulado = 9981;
    itemRow(i);
    ASSERT_TRUE(baixar({10, 1, 3, QDate(2024, 2, 20), {}, QStringLiteral("5000")})) << erros(*run).join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(filhos(10).at(0).acumulado, 5000);  // (9,981.00 + 19.00) / 2
}

TEST_F(BaixarObjCtb, AClosedRowIsNeverWrittenOffAgain) {
    itemRow(padrao());
    ASSERT_TRUE(baixar({10, 1, 2, QDate(2024, 4, 10), QStringLiteral("4")}));
    const Snapshot antes = Snapshot::tomar(db());
    // within the month of the first write-off, after its date
    EXPECT_FALSE(baixar({10, 1, 1, QDate(2024, 4, 20)}));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Este item já possui baixa!")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

struct CasoRecusa {
    const char* nome;
    std::function<void(BaixarObjCtb&)> preparar;
    int baixa;
    const char* quantidade;
    const char* valor;
    QDate data;
    QString erro;
};

class RecusaBaixa : public BaixarObjCtb, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaBaixa, RefusedWithItsTextAndNothingWritten) {
    const CasoRecusa& c = GetParam();
    itemRow(padrao());
    if (c.preparar)
        c.preparar(*this);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(baixar({10, 1, c.baixa, c.data, QString::fromLatin1(c.quantidade), QString::fromLatin1(c.valor)}));
    ASSERT_FALSE(erros(*run).isEmpty());
    EXPECT_EQ(erros(*run).first(), c.erro);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaBaixa,
    ::testing::Values(
        CasoRecusa{"AntesDaEntrada",
                   {},
                   1,
                   "",
                   "",
                   QDate(2024, 1, 14),
                   QStringLiteral("A data de baixa não pode ser menor do que a data de lançamento do item!")},
        CasoRecusa{"PeriodoApurado", [](BaixarObjCtb& t) { t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30)); }, 1, "", "", QDate(2024, 4, 10),
                   QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder baixar o item")},
        CasoRecusa{"BaixadoPorCompleto", [](BaixarObjCtb& t) { t.baixa(1, 10, 1, QDate(2024, 2, 1), 10000, 10, 1); }, 1, "", "",
                   QDate(2024, 4, 10), QStringLiteral("Este item já foi baixado completamente! Número do lançamento: 10")},
        CasoRecusa{
            "BaixaPosterior", [](BaixarObjCtb& t) { t.baixa(1, 10, 1, QDate(2024, 5, 1), 1000, 1, 1); }, 1, "", "", QDate(2024, 4, 10),
            QStringLiteral("Este item contém uma baixa posterior ou igual a esta data! As baixas devem ser sempre feitas sequêncialmente em "
                           "ordem cronológica! Número do lançamento: 10")},
        CasoRecusa{"ForaDoExercicio", {}, 1, "", "", QDate(2025, 1, 2), QStringLiteral("Data de baixa fora do exercício social da empresa!")},
        CasoRecusa{"QuantidadeAcima",
                   {},
                   2,
                   "11",
                   "",
                   QDate(2024, 4, 10),
                   QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\nQuantidade máxima "
                                  "permitida (Total - Baixados) = 10")},
        CasoRecusa{"ValorAcima",
                   {},
                   3,
                   "",
                   "10000,01",
                   QDate(2024, 4, 10),
                   QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\nValor "
                                  "máximo permitido (Total - Baixados) = 10.000,00")},
        CasoRecusa{"CentroDeCustoPosterior",
                   [](BaixarObjCtb& t) {
                       t.alocacoes(1, true, false);
                       t.alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 102, QDate(2024, 5, 2), 10000, 10);
                   },
                   1, "", "", QDate(2024, 4, 10),
                   QStringLiteral("Este item contém uma transferência de centro de custo com data posterior a data da baixa! As baixas e "
                                  "transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do lançamento: 10")},
        CasoRecusa{"SemNadaNoDialogo",
                   [](BaixarObjCtb& t) {
                       t.alocacoes(1, true, false);  // no allocation row: the dialog opens and is cancelled
                       TnRukDMTransfMult::SetExibidor([](TnRukDMTransfMult&) { return 2; });
                   },
                   2, "4", "", QDate(2024, 4, 10), kPrefixo + QStringLiteral("Processo cancelado pelo usuário!")},
        // The job runner: the shower is there but can show nothing, and the rest is over two centres.
        CasoRecusa{"DivisaoSemTela",
                   [](BaixarObjCtb& t) {
                       t.alocacoes(1, true, false);
                       t.alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 6000, 6);
                       t.alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 102, QDate(2024, 1, 15), 4000, 4);
                       TnRukDMTransfMult::SetExibidor([](TnRukDMTransfMult&) { return -1; });
                   },
                   2, "4", "", QDate(2024, 4, 10),
                   kPrefixo
                       + QStringLiteral("A divisão do item entre centros de custo só pode ser informada na tela: fora dela, o item só é levado "
                                        "inteiro ao único centro de custo analítico em vigor.")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BaixarObjCtb, TheSplitDialogSharesTheRestOverSeveralCostCentres) {
    itemRow(padrao());
    alocacoes(1, true, false);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 6000, 6);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 102, QDate(2024, 1, 15), 4000, 4);
    dividir({{101, 3, 3000}, {103, 3, 3000}});
    ASSERT_TRUE(baixar({10, 1, 2, QDate(2024, 4, 10), QStringLiteral("4")})) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(dialogosAbertos, 1);
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 11),
              (std::vector<Alocado>{{101, 0, 3, 3000, QDate(2024, 4, 10)}, {103, 0, 3, 3000, QDate(2024, 4, 10)}}));
}

TEST_F(BaixarObjCtb, ASplitThatDoesNotAddUpOrNamesASyntheticCentreWritesNothing) {
    itemRow(padrao());
    alocacoes(1, true, false);
    const Snapshot antes = Snapshot::tomar(db());
    dividir({{101, 3, 3000}});
    EXPECT_FALSE(baixar({10, 1, 2, QDate(2024, 4, 10), QStringLiteral("4")}));
    ASSERT_EQ(erros(*run).size(), 2);
    EXPECT_TRUE(erros(*run).at(0).startsWith(kPrefixo + QStringLiteral("A soma das quantidades e valores distribuídos deve ser igual")))
        << erros(*run).at(0).toStdString();
    EXPECT_EQ(erros(*run).at(1), QStringLiteral("Processo de baixa cancelado"));
    dividir({{100, 6, 6000}});
    EXPECT_FALSE(baixar({10, 1, 2, QDate(2024, 4, 10), QStringLiteral("4")}));
    EXPECT_EQ(erros(*run).at(0), kPrefixo + QStringLiteral("O Centro de Custo não pode ser Sintético!"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(BaixarObjCtb, FromItsScreenItAsksAndANoWritesNothing) {
    itemRow(padrao());
    const Snapshot antes = foto();  // the screen remembers its values
    run = std::make_unique<TnRukDPBaixarRukObjCtb>();
    run->AbrirTela();
    run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(10);
    run->Param(QStringLiteral("pBaixa")).SetAsInteger(2);
    run->nkxPowerParamParamChange(*run->nkxPowerParam(), run->Param(QStringLiteral("pBaixa")));
    run->Param(QStringLiteral("pDataBaixa")).SetAsDate(QDate(2024, 4, 10));
    run->Param(QStringLiteral("pQuantidade")).SetAsInteger(10);
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Não"));
    EXPECT_FALSE(run->Processar());
    ASSERT_EQ(dialogos.perguntas().size(), 2u) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(
        dialogos.perguntas()[0].texto,
        QStringLiteral("Com a quantidade do item informado a baixa do item não será parcial e sim total! Quantidade disponível: 10! Deseja "
                       "continuar?"));
    EXPECT_EQ(dialogos.perguntas()[1].texto, QStringLiteral("Deseja realmente realizar a baixa do item: Objeto 10"));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Baixa cancelada pelo usuário!")});
    EXPECT_EQ(run->AliasErro(), QStringLiteral("pCodigoPatrimonioObjCtb"));
    EXPECT_TRUE(semMudanca(antes, foto()));
    // "Sim" to both: a total sale, the credit end left alone.
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
    credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
    ASSERT_TRUE(run->Processar()) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(baixas(10).at(0).baixa, 1);
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATAFINALCRED"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 10"))
            .toDate(),
        QDate(2025, 1, 14));
}

TEST_F(BaixarObjCtb, RunByNameInsideACallersTransactionThatRollsBackLeavesNothing) {
    itemRow(padrao());
    const Snapshot antes = Snapshot::tomar(db());
    {
        Transacao t(db());
        std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
        auto* p = qobject_cast<TnDMPowerParam*>(dm.get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(QStringLiteral("10"));
        p->Param(QStringLiteral("pTipoBaixa")).SetAsString(QStringLiteral("6"));
        p->Param(QStringLiteral("pDataBaixa")).SetAsDate(QDate(2024, 4, 9));
        p->Param(QStringLiteral("pSumariaBaixa")).SetAsString(QStringLiteral("Baixa realizada por aglutinação."));
        p->Executar();  // validates first, as a caller by name runs it
        EXPECT_EQ(db().transactionDepth(), 1);  // its own level ended, the caller's stands
        EXPECT_EQ(baixas(10).at(0).tipo, 4);
        EXPECT_TRUE(dialogos.perguntas().empty());
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(BaixarObjCtb, AFailureAtAnyWriteLeavesNothing) {
    itemRow(padrao());
    itemRow(padrao(30));
    alocacoes(1, true, true);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
    credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !baixar({10, 1, 3, QDate(2024, 4, 10), {}, QStringLiteral("2000")}); }).passou());
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !baixar({30, 2, 1, QDate(2024, 4, 10)}); }).passou());
}

}  // namespace
