// Cancelling an older-model transfer between cost centres or locations: after the transfer and its
// cancellation the tables are as before it; the entry's own allocation, a date without rows and a
// computed month are refused with nothing written; one delete in a transaction of its own.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPCancTransfRukObjCCusto.h"
#include "legacy/movements/nRukDPCancTransfRukObjLFisico.h"
#include "legacy/movements/nRukDPTransfRukObjCCusto.h"
#include "legacy/movements/nRukDPTransfRukObjLFisico.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
// Shared by a date without rows, a transfer in the other table and the entry's allocation; it
// comes without kPrefixo.
const QString kSemTransf = QStringLiteral("Não foram encontradas transferências deste item nesta data!");
const QDate kDia(2024, 4, 16);

// Serves both tables through one set of helpers: tipo picks the cost centre or the location
// process, and the base class pointers let the remaining steps be common. Item 10 starts with one
// allocation in each table, dated 15 January, so a transfer in one can be told from the other.
class CancTransfLocal : public MovimentoTest {
public:
    void SetUp() override {
        MovimentoTest::SetUp();
        for (const char* c : {"actTnRukDPCancTransfRukObjCCusto", "actTnRukDPCancTransfRukObjLFisico"})
            Direitos::conceder(db(), usuario.codigo, QString::fromLatin1(c));
        itemRow(padrao());
        alocacoes(1, true, true);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
    }
    // tipo 2 cost centre, 1 location: the whole row to `alvo`, or split in the dialog (alvo 0).
    void transferir(int tipo, qint64 alvo, const QDate& dia = kDia) {
        std::unique_ptr<TnRukDPTransfRukObjBase> t;
        if (tipo == 2)
            t = std::make_unique<TnRukDPTransfRukObjCCusto>();
        else
            t = std::make_unique<TnRukDPTransfRukObjLFisico>();
        t->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        // A target makes this a total transfer (1), and alvo 0 makes it a split (2). The change
        // event follows at once, before item, date and target are set, so its handler cannot
        // replace them.
        t->Param(QStringLiteral("pTipoTransf")).SetAsInteger(alvo ? 1 : 2);
        t->nkxPowerParamParamChange(*t->nkxPowerParam(), t->Param(QStringLiteral("pTipoTransf")));
        t->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(10);
        t->Param(QStringLiteral("pDataTransf")).SetAsDate(dia);
        if (alvo)
            t->Param(tipo == 2 ? QStringLiteral("pCodigoCentroCusto") : QStringLiteral("pCodigoLocalFisico")).SetAsInteger(alvo);
        ASSERT_TRUE(t->Processar()) << erros(*t).join(u'\n').toStdString();
    }
    // tipo must match the transfer's, because each process looks in its own table. The date
    // matters as well: it picks the transfer to cancel.
    bool cancelar(int tipo, const QDate& dia = kDia, bool tela = false) {
        if (tipo == 2)
            run = std::make_unique<TnRukDPCancTransfRukObjCCusto>();
        else
            run = std::make_unique<TnRukDPCancTransfRukObjLFisico>();
        if (tela)
            run->AbrirTela();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(10);
        run->Param(QStringLiteral("pDataLctoRuk")).SetAsDate(dia);
        return run->Processar();
    }
    std::unique_ptr<TnRukDPCancTransfRukObjBase> run;
};

struct CasoRestaura {
    const char* nome;
    int tipo;
    qint64 alvo;
};
class CancLocalRestaura : public CancTransfLocal, public ::testing::WithParamInterface<CasoRestaura> {};

TEST_P(CancLocalRestaura, TheTablesAreAsBeforeTheTransfer) {
    const CasoRestaura& c = GetParam();
    const Snapshot antes = Snapshot::tomar(db());
    // The split has to be queued before transferir runs. Its parts add up to the allocation, 4 + 6
    // = 10 units and 4,000 + 6,000 = 10,000, with targets numbered from 102 for cost centres and
    // from 202 for locations.
    if (!c.alvo)
        dividir({{c.tipo == 2 ? 102 : 202, 4, 4000}, {c.tipo == 2 ? 103 : 203, 6, 6000}});
    transferir(c.tipo, c.alvo);
    ASSERT_TRUE(cancelar(c.tipo)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(run->MsgLista().linhas().back().texto, QStringLiteral("A transferência do Item número lançamento: 10 foi cancelada com sucesso!"));
}

INSTANTIATE_TEST_SUITE_P(Casos, CancLocalRestaura,
                         ::testing::Values(CasoRestaura{"CentroCustoTotal", 2, 102}, CasoRestaura{"CentroCustoDividido", 2, 0},
                                           CasoRestaura{"LocalTotal", 1, 203}, CasoRestaura{"LocalDividido", 1, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// tipo and dia belong to the cancellation; the lambda chooses its own when it transfers, and the
// mismatch is what some cases test.
struct CasoRecusa {
    const char* nome;
    int tipo;
    std::function<void(CancTransfLocal&)> preparar;
    QDate dia;
    QString erro;
};
class CancLocalRecusa : public CancTransfLocal, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(CancLocalRecusa, RefusesAndWritesNothing) {
    const CasoRecusa& c = GetParam();
    c.preparar(*this);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(c.tipo, c.dia));
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// AlocacaoDeEntrada asks for 15 January, where a row does exist: it is the item's entry and not a
// transfer, so it must be refused like an empty date. DataSemLinhas asks one day after the
// transfer of 16 April.
INSTANTIATE_TEST_SUITE_P(
    Casos, CancLocalRecusa,
    ::testing::Values(
        CasoRecusa{"DataSemLinhas", 2, [](CancTransfLocal& t) { t.transferir(2, 102); }, QDate(2024, 4, 17), kSemTransf},
        // the other table's transfer is not this one's
        CasoRecusa{"TransferenciaDaOutraTabela", 1, [](CancTransfLocal& t) { t.transferir(2, 102); }, kDia, kSemTransf},
        CasoRecusa{"AlocacaoDeEntrada", 2, [](CancTransfLocal&) {}, QDate(2024, 1, 15), kSemTransf},
        CasoRecusa{"MesApurado", 2,
                   [](CancTransfLocal& t) {
                       t.transferir(2, 102);
                       t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30));
                   },
                   kDia,
                   kPrefixo + QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência")},
        CasoRecusa{"MesPosteriorApurado", 1,
                   [](CancTransfLocal& t) {
                       t.transferir(1, 202);
                       // April itself stays open; a computed June, two months after the transfer,
                       // is enough to refuse.
                       t.computado(QDate(2024, 6, 1), QDate(2024, 6, 30));
                   },
                   kDia,
                   kPrefixo + QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência")}),
    [](const auto& info) { return std::string(info.param.nome); });

// The charge is of March, a computed month before the transfer, so it raises a question and not
// the computed month's refusal. It sits on cost centre 101, the one held before the transfer.
TEST_F(CancTransfLocal, ChargesOfTheItemAskFirstAndANoWritesNothing) {
    transferir(2, 102);
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATAINICIAL, "
                       "DATAFINAL, CONTACTB, VALORENCARGO) VALUES (1, 10, 101, '2024-03-01', '2024-03-31', 1101, 166.67)"));
    const Snapshot antes = foto();
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(2, kDia, true));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    ASSERT_EQ(dialogos.perguntas().size(), 2u);
    EXPECT_EQ(dialogos.perguntas()[0].texto, QStringLiteral("Deseja realmente realizar o cancelamento da transferência do item: Objeto 10"));
    EXPECT_EQ(dialogos.perguntas()[1].texto,
              QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?"));
    EXPECT_TRUE(semMudanca(antes, foto()));
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(cancelar(2, kDia, true)) << erros(*run).join(u'\n').toStdString();
    // The April row for 102 is gone and the entry's row for 101 is back as the single allocation,
    // with its 10 units, 10,000 and date of 15 January.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), 10), (std::vector<Alocado>{{101, 0, 10, 10000, QDate(2024, 1, 15)}}));
    EXPECT_EQ(encargos(QStringLiteral("CCUSTO"), 10).size(), 1u);  // the computed charge of March stays
}

TEST_F(CancTransfLocal, AFailureOfTheDeleteLeavesNothing) {
    // A split transfer creates two rows, so a failure that removed just one of them would leave a
    // half-cancelled transfer.
    dividir({{202, 4, 4000}, {203, 6, 6000}});
    transferir(1, 0);
    // varrer receives true when the cancellation fails, the inverse of what cancelar returns.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(1); }).passou());
}

}  // namespace
