// The transfer of an older-model item row between cost centres and locations: the rows of a total
// and a split transfer with the code in force before, the replacement of a date's rows, the refused
// targets and dates (nothing written), and a failure at any write.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPTransfRukObjCCusto.h"
#include "legacy/movements/nRukDPTransfRukObjLFisico.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Only the user's "Não" and a split naming a synthetic centre are expected with this prefix. The
// other refusals are compared without it, so a change in which form a refusal uses shows up as a
// failed test.
const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");

class TransfLocal : public MovimentoTest {
protected:
    void SetUp() override {
        MovimentoTest::SetUp();
        itemRow(padrao());
        alocacoes(1, true, true);
        // Both allocations hold the whole item, 10 units and 10,000.00, from 15 January. Codes 101
        // and 201 are therefore the "code before" that a transfer in April has to record.
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
    }
    // tipo 2 cost centre, 1 location; kind 1 total (to `alvo`), 2 split in the dialog.
    bool transferir(int tipo, int tipoTransf, qint64 alvo, const QDate& data = QDate(2024, 4, 16), bool tela = false) {
        // Each call starts from a new process, so no parameter of an earlier transfer carries
        // over. It stays in `run` afterwards because the tests read its messages once Processar
        // has returned.
        if (tipo == 2)
            run = std::make_unique<TnRukDPTransfRukObjCCusto>();
        else
            run = std::make_unique<TnRukDPTransfRukObjLFisico>();
        // Only the test of a repeated date opens the screen, since it expects a question and
        // answers it.
        if (tela)
            run->AbrirTela();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pTipoTransf")).SetAsInteger(tipoTransf);
        // The change handler is called by hand with the parameter just set, so this line has to
        // stay after the assignment of the kind.
        run->nkxPowerParamParamChange(*run->nkxPowerParam(), run->Param(QStringLiteral("pTipoTransf")));
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(10);
        run->Param(QStringLiteral("pDataTransf")).SetAsDate(data);
        // A split takes its targets from the dialog, so `alvo` is read for a total transfer alone
        // and the split tests pass 0.
        if (tipoTransf == 1)
            run->Param(tipo == 2 ? QStringLiteral("pCodigoCentroCusto") : QStringLiteral("pCodigoLocalFisico")).SetAsInteger(alvo);
        run->Param(QStringLiteral("pNumeroNF")).SetAsString(QStringLiteral("123"));
        return run->Processar();
    }
    std::unique_ptr<TnRukDPTransfRukObjBase> run;
};

TEST_F(TransfLocal, TotalMovesTheWholeRowAndKeepsTheCodeBefore) {
    ASSERT_TRUE(transferir(2, 1, 102)) << erros(*run).join(u'\n').toStdString();
    // An Alocado lists code, code before, quantity, value and date. The January row must stay as
    // it was, with 0 for no code before, and the April row is added beside it.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 10),
              (std::vector<Alocado>{{101, 0, 10, 10000, QDate(2024, 1, 15)}, {102, 101, 10, 10000, QDate(2024, 4, 16)}}));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("NUMERONF"), QStringLiteral("CODIGOCENTROCUSTO = 102"))
                  .toInt(),
              123);
    // The whole message text is compared, line ends included, so an extra or missing message fails
    // too.
    EXPECT_EQ(
        run->GetMsgTreeLista()->Texto(),
        QStringLiteral("[INFO] Transferido para Centro de Custo: 102 - CENTRO 102\n  [OK] Quantidade: 10\n  [OK] Valor do Item: 10.000,00\n"));
    // The same item moves by location on the date its cost centre has just moved. That is
    // accepted: a move of the other kind blocks a transfer when its date is later, as the case
    // LocalPosteriorNoOutroTipo shows.
    ASSERT_TRUE(transferir(1, 1, 203)) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(alocados(QStringLiteral("LFISICO"), 10).back(), (Alocado{203, 201, 10, 10000, QDate(2024, 4, 16)}));
}

TEST_F(TransfLocal, ASplitWritesTheDialogsRowsWithTheCodeBefore) {
    // The shares add up to the row they divide: 4 + 6 = 10 units and 4,000.00 + 6,000.00 =
    // 10,000.00.
    dividir({{102, 4, 4000}, {103, 6, 6000}});
    ASSERT_TRUE(transferir(2, 2, 0)) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 10),
              (std::vector<Alocado>{
                  {101, 0, 10, 10000, QDate(2024, 1, 15)}, {102, 101, 4, 4000, QDate(2024, 4, 16)}, {103, 101, 6, 6000, QDate(2024, 4, 16)}}));
}

TEST_F(TransfLocal, ASecondTransferOnTheSameDateReplacesItsRowsAndPointsAtTheAllocationBefore) {
    dividir({{102, 4, 4000}, {103, 6, 6000}});
    ASSERT_TRUE(transferir(2, 2, 0));
    // The answer is queued before the run because the question comes up while Processar is
    // working.
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(transferir(2, 1, 103, QDate(2024, 4, 16), true)) << erros(*run).join(u'\n').toStdString();
    EXPECT_EQ(dialogos.perguntas().at(0).texto,
              QStringLiteral("Já houve uma transferência para este item nesta data. Deseja excluir estes registros e gerar novos?"));
    // The new row for 103 points at 101, the January allocation, and not at 102 or 103, whose rows
    // of 16 April were replaced.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 10),
              (std::vector<Alocado>{{101, 0, 10, 10000, QDate(2024, 1, 15)}, {103, 101, 10, 10000, QDate(2024, 4, 16)}}));
    // "Não" keeps them.
    const Snapshot antes = foto();
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(transferir(2, 1, 102, QDate(2024, 4, 16), true));
    EXPECT_EQ(erros(*run), QStringList{kPrefixo + QStringLiteral("Processo cancelado pelo usuário!")});
    EXPECT_TRUE(semMudanca(antes, foto()));
}

// One refused transfer: an optional preparation, the arguments of transferir and the complete
// error text.
struct CasoRecusa {
    const char* nome;
    std::function<void(MovimentoTest&)> preparar;
    int tipo, tipoTransf;
    qint64 alvo;
    QDate data;
    QString erro;
};
class RecusaLocal : public TransfLocal, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaLocal, RefusedWithItsTextAndNothingWritten) {
    const CasoRecusa& c = GetParam();
    if (c.preparar)
        c.preparar(*this);
    // Taken after the preparation, so that the rows a case stores for itself do not count as a
    // change.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(transferir(c.tipo, c.tipoTransf, c.alvo, c.data));
    // The list must hold this one error, so a second message would fail the case.
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The cases with target 102 repeat the transfer that succeeds in the first test, so their refusal
// can come only from their preparation. The unknown centre 999 is expected to give the same text
// as the synthetic centre 100.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaLocal,
    ::testing::Values(
        CasoRecusa{"CentroSintetico", {}, 2, 1, 100, QDate(2024, 4, 16), QStringLiteral("O Centro de Custo não pode ser Sintético!")},
        CasoRecusa{"CentroInexistente", {}, 2, 1, 999, QDate(2024, 4, 16), QStringLiteral("O Centro de Custo não pode ser Sintético!")},
        CasoRecusa{"LocalSintetico", {}, 1, 1, 200, QDate(2024, 4, 16), QStringLiteral("O Local Físico não pode ser Sintético!")},
        CasoRecusa{"DivisaoComSintetico",
                   [](MovimentoTest&) {
                       // Stands in for the dialog: it drops the rows offered and puts the whole
                       // item, 10 units and 10,000.00, on centre 100. The synthetic target thus
                       // arrives through the split and not through a parameter.
                       TnRukDMTransfMult::SetExibidor([](TnRukDMTransfMult& d) {
                           d.nClientDataSet().EmptyDataSet();
                           d.AdicionarDistribuicao(100, 10, 10000);
                           return 1;
                       });
                   },
                   2, 2, 0, QDate(2024, 4, 16), kPrefixo + QStringLiteral("O Centro de Custo não pode ser Sintético!")},
        CasoRecusa{"EmpresaSemCentroDeCusto", [](MovimentoTest& t) { t.alocacoes(1, false, true); }, 2, 1, 102, QDate(2024, 4, 16),
                   QStringLiteral("A empresa não está configurada para utilizar o centro de custo! Não é possível realizar o processo!")},
        CasoRecusa{
            "LocalPosteriorNoOutroTipo",
            [](MovimentoTest& t) { t.alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 202, QDate(2024, 5, 2), 10000, 10); }, 2, 1, 102,
            QDate(2024, 4, 16),
            QStringLiteral("Este item contém uma transferência de local físico com data posterior a esta data! As transferências  devem ser "
                           "sempre feitas sequêncialmente em ordem cronológica!")},
        CasoRecusa{"BaixaNaData", [](MovimentoTest& t) { t.baixa(1, 10, 1, QDate(2024, 4, 16), 1000, 1, 1); }, 2, 1, 102, QDate(2024, 4, 16),
                   QStringLiteral("Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!")},
        CasoRecusa{"PeriodoApurado", [](MovimentoTest& t) { t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30)); }, 2, 1, 102, QDate(2024, 4, 16),
                   QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TransfLocal, AFailureAtAnyWriteLeavesNothing) {
    dividir({{102, 4, 4000}, {103, 6, 6000}});
    // The callback returns true when the transfer failed, hence the negation. A split is used
    // because it writes two rows, so a failure can fall between them and the first must then
    // disappear as well.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !transferir(2, 2, 0); }).passou());
}

}  // namespace
