// The write-off and the account transfer of many item rows in one batch: the rows a batch writes
// are those its rows write one at a time, a refused row refuses the whole batch with its own text
// and writes nothing, and a failure at any write of a batch leaves nothing.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPTransfRukObjCtb.h"
#include "support/Varredura.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Compares batches of write-offs and transfers with the same movements made singly, and checks
// that a refused or failing batch changes nothing. itens writes the starting rows, and
// baixasDoLote and transferenciasDoLote give the requests for them. Both ways run through
// escritoPor, which rolls back, so they start from the same tables and their text dumps can be
// compared line by line. The refusal cases alter the data or the last request and expect an
// nException with an exact text. This prefix heads the refusals raised once writing has begun;
// those of the checks made beforehand come without it.
const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
// Without a screen nobody can split a row: the job runner says what it can do instead.
const QString kSemTela = QStringLiteral(
    "A divisão do item entre centros de custo só pode ser informada na tela: fora dela, o item só é levado inteiro ao único centro de "
    "custo analítico em vigor.");
using PedidoBaixa = TnRukDPBaixarRukObjCtb::Pedido;
using Transf = TnRukDPTransfRukObjCtb::Pedido;

// The helpers are made public because the refusal cases call them from plain lambdas on a
// MovimentosEmLote reference, outside the class, where protected members could not be reached.
class MovimentosEmLote : public MovimentoTest {
public:
    using MovimentoTest::alocacao;
    using MovimentoTest::baixa;
    using MovimentoTest::credito;
    using MovimentoTest::itemRow;
    using MovimentoTest::padrao;
    using MovimentoTest::percentual;
    // Sets only the closed flag and writes no write-off row, so a refusal of this item comes from
    // the flag and not from a later or equal write-off date.
    void fechar(qint64 item) {
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}});
    }

protected:
    // Items of every shape the charge to a date meets: entered in January, in the month of the
    // movement, with an earlier write-off, with a rate period, a fully charged one and one on an
    // account that takes no charge; each with its cost centre.
    void itens() {
        alocacoes(1, true, false);
        // The computed period ends in March, before the earliest movement of the batches on 20
        // May.
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
        for (qint64 c : {10, 11, 12, 13, 14, 15, 16}) {
            Item i = padrao(c);
            // Entered on 3 June and moved on 20 June in both batches, so entry and movement share
            // a month.
            if (c == 11)
                i.aquisicao = QDate(2024, 6, 3);
            // 9990 of the row's 10000 is already accumulated before the movement.
            if (c == 15)
                i.acumulado = 9990;
            // Used by the write-off batch only; the transfer list ends at item 15, which leaves 16
            // free for a refusal case to add.
            if (c == 16)
                i.conta = 1102;
            itemRow(i);
            // The remainder spreads the items over three centres: 10 goes to 102, 11 to 103, 12 to
            // 101, then round again. A batch that mixed up the centres of neighbouring items would
            // so differ from the single runs. The allocation starts on the item's own entry date,
            // which for 11 is in June.
            alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, c, 101 + c % 3, i.aquisicao, i.valor, i.quantidade);
        }
        // Takes 1 of 10 units and 1000 of 10000, so the later movement of item 12 has 9 units and
        // 9000 left to work on.
        baixa(1, 12, 1, QDate(2024, 2, 20), 1000, 1, 1);
        // In force on 10 July, when both batches move item 13.
        percentual(1, 13, QDate(2024, 5, 1), QDate(2024, 12, 31), 30);
        // The periods of these two credits are still running when the batches move the items, 10
        // on 15 June and 14 on 5 August.
        credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
        credito(14, QDate(2024, 1, 15), QDate(2025, 1, 14));
    }

    // Every row of the movement tables, without the time of the change.
    QStringList linhas() {
        // Turns each row into one line of text, the table name followed by column=value pairs, so
        // two states compare as lists and a mismatch shows the row and column concerned.
        QStringList r;
        for (const char* t : {"PATRIMONIOOBJCTB", "PATRIMONIOOBJBAIXA", "PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"}) {
            auto ds = db().ExecutarSQL(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(t)));
            for (; !ds->Eof(); ds->Next()) {
                QStringList valores;
                // DATAHORAUSUARIO is left out because it holds the moment of writing, which
                // differs between two runs that otherwise write the same.
                for (int k = 0; k < ds->FieldCount(); ++k)
                    if (ds->columns().at(k).toUpper() != QLatin1String("DATAHORAUSUARIO"))
                        valores << ds->columns().at(k).toUpper() + u'=' + Snapshot::normalizar(ds->Value(k));
                r << QString::fromLatin1(t) + u' ' + valores.join(u' ');
            }
        }
        // The queries set no order, so without the sort equal contents could compare as different.
        r.sort();
        return r;
    }

    void baixarLote(const std::vector<PedidoBaixa>& pedidos) {
        // A new process for each batch, kept in the member afterwards so that a test can still ask
        // for NovosItens once the rows themselves have been rolled back. A refusal leaves this
        // method as an nException.
        baixa_ = std::make_unique<TnRukDPBaixarRukObjCtb>();
        baixa_->BaixarLote(1, pedidos);
    }
    void transferirLote(const std::vector<Transf>& pedidos) {
        // Kept like baixa_, here for the message tree of the latest batch.
        transf = std::make_unique<TnRukDPTransfRukObjCtb>();
        transf->TransferirLote(1, pedidos);
    }
    // The same rows one at a time, by name, as the screen's parameters give them.
    void baixarUmAUm(const std::vector<PedidoBaixa>& pedidos) {
        for (const PedidoBaixa& p : pedidos) {
            // Created by its class name and filled through the generic parameter interface, mostly
            // with text, so the comparison covers that way in as well as the typed requests of the
            // batch.
            std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
            auto* b = qobject_cast<TnDMPowerParam*>(dm.get());
            ASSERT_NE(b, nullptr);
            b->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
            b->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(QString::number(p.item));
            // The request has one code for kind and extent together, while the parameter holds
            // only the kind: 1 and 2 become 1, 3 and 4 become 2, and other codes pass unchanged.
            // Item 13 with code 4 is thus given as 2, and pBaixa 3 separately says that it goes by
            // value.
            b->Param(QStringLiteral("pTipoBaixa")).SetAsString(QString::number(p.tipoBaixa <= 2 ? 1 : p.tipoBaixa <= 4 ? 2 : p.tipoBaixa));
            b->Param(QStringLiteral("pBaixa")).SetAsString(QString::number(p.baixa));
            b->Param(QStringLiteral("pDataBaixa")).SetAsDate(p.data);
            b->Param(QStringLiteral("pQuantidade")).SetAsInteger(p.quantidade);
            b->Param(QStringLiteral("pValorPatrimonio")).SetAsFloat(p.valor);
            b->Param(QStringLiteral("pSumariaBaixa")).SetAsString(p.sumaria);
            b->Executar();
        }
    }
    void transferirUmAUm(const std::vector<Transf>& pedidos) {
        for (const Transf& p : pedidos) {
            TnRukDPTransfRukObjCtb t;
            t.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
            t.Param(QStringLiteral("pTipoTransf")).SetAsInteger(p.tipoTransf);
            t.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(p.item);
            t.Param(QStringLiteral("pDataTransf")).SetAsDate(p.data);
            t.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(p.codigoEstab);
            t.Param(QStringLiteral("pContaCtb")).SetAsInteger(p.conta);
            t.Param(QStringLiteral("pQuantidade")).SetAsInteger(p.quantidade);
            t.Param(QStringLiteral("pValorPatrimonio")).SetAsFloat(p.valor);
            // Executar is called directly, so the check of the parameters has to be called first
            // by hand.
            t.ValidarDado();
            t.Executar();
        }
    }
    // What `mover` writes, seen from a transaction rolled back afterwards.
    QStringList escritoPor(const std::function<void()>& mover) {
        // Nothing commits this transaction, so it is undone when t goes out of scope. The return
        // value is built before that, while the written rows can still be read. Starting again
        // from the same rows is also what lets both ways give the new rows the same codes.
        Transacao t(db());
        mover();
        return linhas();
    }

    std::unique_ptr<TnRukDPBaixarRukObjCtb> baixa_;
    std::unique_ptr<TnRukDPTransfRukObjCtb> transf;
};

// Sales and losses, total and partial by quantity and by value, on the fixture's items.
std::vector<PedidoBaixa> baixasDoLote() {
    const QString s = QStringLiteral("Venda em lote");
    // Each request holds item, kind, extent, date, quantity, value and summary. Extent 1 takes the
    // whole row and leaves quantity and value at 0, 2 uses the quantity and 3 the value. Items 12
    // and 16 go whole; the other five are partial and leave a rest row.
    return {{10, 2, 2, QDate(2024, 6, 15), 3, 0, s},    {11, 2, 2, QDate(2024, 6, 20), 4, 0, s},   {12, 1, 1, QDate(2024, 5, 20), 0, 0, s},
            {13, 4, 3, QDate(2024, 7, 10), 0, 2500, s}, {14, 4, 3, QDate(2024, 8, 5), 0, 4000, s}, {15, 2, 2, QDate(2024, 6, 15), 5, 0, s},
            {16, 3, 1, QDate(2024, 6, 15), 0, 0, s}};
}

std::vector<Transf> transferenciasDoLote() {
    // All go to account 1105 in establishment 1. Type 1 moves the whole row and needs neither
    // quantity nor value; type 2 moves the part given by both.
    auto t = [](qint64 item, int tipo, QDate data, int quantidade = 0, double valor = 0) {
        Transf p;
        p.item = item;
        p.tipoTransf = tipo;
        p.data = data;
        p.codigoEstab = 1;
        p.conta = 1105;
        p.quantidade = quantidade;
        p.valor = valor;
        return p;
    };
    // The value of item 13 has cents, 3500.55, so its two parts test the split on an amount that
    // is not round. Item 14 moves 9 of its 10 units and leaves a single one behind.
    return {t(10, 1, QDate(2024, 6, 15)),         t(11, 2, QDate(2024, 6, 20), 3, 3000),
            t(12, 1, QDate(2024, 5, 20)),         t(13, 2, QDate(2024, 7, 10), 4, 3500.55),
            t(14, 2, QDate(2024, 8, 5), 9, 9000), t(15, 1, QDate(2024, 6, 15))};
}

TEST_F(MovimentosEmLote, AWriteOffBatchWritesWhatItsRowsWriteOneByOne) {
    itens();
    // The single runs come first and the batch second; baixa_ is set by the batch alone, so the
    // codes checked at the end are the batch's.
    const QStringList umAUm = escritoPor([this] { baixarUmAUm(baixasDoLote()); });
    const QStringList lote = escritoPor([this] { baixarLote(baixasDoLote()); });
    EXPECT_EQ(lote, umAUm);
    EXPECT_GT(lote.size(), linhas().size() + 10);  // it did write: five rest rows, their centres, seven write-offs
    // One entry per request, in the order of the requests: the code of the rest row, or 0 where
    // the item went whole. Items 10 to 16 exist, so the new codes start at 17, and the zeros stand
    // at items 12 and 16.
    EXPECT_EQ(baixa_->NovosItens(), (std::vector<qint64>{17, 18, 0, 19, 20, 21, 0}));
}

TEST_F(MovimentosEmLote, ATransferBatchWritesWhatItsRowsWriteOneByOne) {
    itens();
    const QStringList umAUm = escritoPor([this] { transferirUmAUm(transferenciasDoLote()); });
    const QStringList lote = escritoPor([this] { transferirLote(transferenciasDoLote()); });
    // Whole transfers of 10, 12 and 15 give one new row each; partial ones of 11, 13 and 14 give
    // two, the moved part and the rest. That makes 3 + 6 = 9 new rows against six messages.
    EXPECT_EQ(lote, umAUm);
    // Six origins, nine new rows: the tree names each origin once.
    EXPECT_EQ(transf->GetMsgTreeLista()->Textos(TipoMsg::Informacao).size(), 6);
    // escritoPor has undone its writes, so the batch runs once more in a transaction that stays
    // open while its rows are queried.
    Transacao t(db());
    transferirLote(transferenciasDoLote());
    EXPECT_EQ(filhos(10).size(), 1u);
    EXPECT_EQ(filhos(11).size(), 2u);
    for (qint64 origem : {10, 11, 12, 13, 14, 15}) {
        // The last write-off is the one the transfer made on its origin. Taking the last matters
        // for item 12, which already had one from February.
        EXPECT_EQ(baixas(origem).back().tipo, 3) << origem;
        double valor = 0;
        for (const Linha& l : filhos(origem))
            valor += l.valor;
        // The parts add up to the origin's available value.
        EXPECT_NEAR(valor, baixas(origem).back().valorBaixa, 0.001) << origem;
    }
}

// Allocations of earlier dates are history: the rows a batch carries over are those of the latest date.
TEST_F(MovimentosEmLote, ABatchCarriesOverTheAllocationOfTheLatestDateOnly) {
    alocacoes(1, true, false);
    // Both items start split between 101 and 102 in January and are wholly in 103 from 1 March, so
    // the date decides which centres a new row gets.
    for (qint64 c : {10, 11}) {
        itemRow(padrao(c));
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, c, 101, QDate(2024, 1, 15), 6000, 6);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, c, 102, QDate(2024, 1, 15), 4000, 4);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, c, 103, QDate(2024, 3, 1), 10000, 10);
    }
    Transacao t(db());
    // Taking 3 of 10 units leaves 7 units and 7000, expected as one row in 103 dated on the day of
    // the write-off. Rows carried from January as well would show up in 101 and 102.
    baixarLote({{10, 2, 2, QDate(2024, 6, 15), 3, 0, {}}});
    const qint64 resto = baixa_->NovosItens().front();
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), resto), (std::vector<Alocado>{{103, 0, 7, 7000, QDate(2024, 6, 15)}}));
    // tipoTransf keeps the default of the request; the single new row with all 10 units shows that
    // this is a whole transfer.
    Transf p;
    p.item = 11;
    p.data = QDate(2024, 6, 20);
    p.codigoEstab = 1;
    p.conta = 1105;
    transferirLote({p});
    ASSERT_EQ(filhos(11).size(), 1u);
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), filhos(11).front().codigo), (std::vector<Alocado>{{103, 0, 10, 10000, QDate(2024, 6, 20)}}));
}

// A batch whose last row is refused: the text of that row's refusal, nothing written.
struct CasoRecusa {
    const char* nome;
    // Extra rows or changes in the tables, made after itens; left empty when the standard items
    // are enough.
    std::function<void(MovimentosEmLote&)> dados;
    // Edits the standard requests and is called without a test for empty, so a case that changes
    // no request still has to pass a lambda that does nothing.
    std::function<void(std::vector<PedidoBaixa>&, std::vector<Transf>&)> mudar;
    bool transferencia;
    // The whole message, compared exactly, with kPrefixo where the refusal comes during the
    // writing.
    QString erro;
};

class RecusaEmLote : public MovimentosEmLote, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaEmLote, OneRefusedRowRefusesTheBatchAndNothingIsWritten) {
    const CasoRecusa& c = GetParam();
    itens();
    if (c.dados)
        c.dados(*this);
    std::vector<PedidoBaixa> b = baixasDoLote();
    std::vector<Transf> t = transferenciasDoLote();
    c.mudar(b, t);
    // Taken after the case has prepared its data, so the comparison sees only what the batch did.
    const Snapshot antes = foto();
    try {
        if (c.transferencia)
            transferirLote(t);
        else
            baixarLote(b);
        // Reached only if the batch went through. ADD_FAILURE does not throw, so the checks below
        // still run.
        ADD_FAILURE() << "the batch was not refused";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), c.erro);
    }
    EXPECT_TRUE(semMudanca(antes, foto()));
    // Unchanged rows alone would not show a transaction left open, which would then take in
    // whatever is written next.
    EXPECT_FALSE(db().InTransaction());
}

// The changes fall on the last request, item 16 for write-offs and 15 for transfers, with valid
// ones before it. Examples: a write-off on 1 July stands after the batch's 15 June; 11 units are
// asked of a row that has 10; item 10 appears both first and last. Item 30 is written without an
// allocation, so there is no centre to carry over, and that shows only while writing.
INSTANTIATE_TEST_SUITE_P(
    , RecusaEmLote,
    ::testing::Values(
        CasoRecusa{"BaixaAntesDaEntrada",
                   {},
                   [](auto& b, auto&) { b.back().data = QDate(2024, 1, 10); },
                   false,
                   QStringLiteral("A data de baixa não pode ser menor do que a data de lançamento do item!")},
        CasoRecusa{"BaixaDeUmItemFechado", [](MovimentosEmLote& t) { t.fechar(16); }, [](auto&, auto&) {}, false,
                   QStringLiteral("Este item já possui baixa!")},
        CasoRecusa{"BaixaAntesDeOutraBaixa", [](MovimentosEmLote& t) { t.baixa(1, 16, 1, QDate(2024, 7, 1), 100, 0, 1); }, [](auto&, auto&) {},
                   false,
                   QStringLiteral("Este item contém uma baixa posterior ou igual a esta data! As baixas devem ser sempre feitas sequêncialmente "
                                  "em ordem cronológica! Número do lançamento: 16")},
        CasoRecusa{"BaixaComQuantidadeDemais",
                   {},
                   [](auto& b, auto&) { b.back() = {16, 2, 2, QDate(2024, 6, 15), 11, 0, {}}; },
                   false,
                   QStringLiteral("A quantidade não pode ser maior do que a quantidade disponível do item selecionado!\nQuantidade máxima "
                                  "permitida (Total - Baixados) = 10")},
        CasoRecusa{"BaixaDoMesmoItemDuasVezes",
                   {},
                   [](auto& b, auto&) { b.back().item = 10; },
                   false,
                   QStringLiteral("O item número lançamento 10 foi informado mais de uma vez!")},
        // Refused while writing: the last rest has no cost centre to carry and nobody to split it.
        CasoRecusa{"BaixaParcialSemCentroDeCusto", [](MovimentosEmLote& t) { t.itemRow(t.padrao(30)); },
                   [](auto& b, auto&) { b.back() = {30, 2, 2, QDate(2024, 6, 15), 2, 0, {}}; }, false, kPrefixo + kSemTela},
        CasoRecusa{"TransferenciaParaAMesmaConta",
                   {},
                   [](auto&, auto& t) { t.back().conta = 1101; },
                   true,
                   QStringLiteral("A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!")},
        CasoRecusa{"TransferenciaDeValorDemais",
                   {},
                   [](auto&, auto& t) {
                       // Copies the partial transfer of item 11 and gives it to 16, which is not
                       // yet in the list and so cannot be refused as a repeated item. The value is
                       // one cent above the 10000 available, the smallest excess two decimals
                       // allow.
                       Transf p = t[1];
                       p.item = 16;
                       p.valor = 10000.01;
                       t.push_back(p);
                   },
                   true,
                   QStringLiteral("O valor de aquisição não pode ser maior do que o valor de aquisição disponível do item selecionado!\nValor "
                                  "máximo permitido (Total - Baixados) = ")
                       + FormatFloat(QStringLiteral("#,##0.00"), 10000)},
        CasoRecusa{"TransferenciaSemCentroDeCusto", [](MovimentosEmLote& t) { t.itemRow(t.padrao(30)); },
                   [](auto&, auto& t) { t.back().item = 30; }, true, kPrefixo + kSemTela},
        // The origin's own write-off refuses it: a closed row.
        CasoRecusa{"TransferenciaDeUmItemFechado", [](MovimentosEmLote& t) { t.fechar(15); }, [](auto&, auto&) {}, true,
                   kPrefixo + QStringLiteral("Este item já possui baixa!")}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(MovimentosEmLote, AFailureAtAnyWriteOfAWriteOffBatchLeavesNothing) {
    itens();
    // Unlike a process run through Processar, the batch reports failure by exception, so the
    // callback turns an nException into true and a completed batch into false. Other exception
    // types are not caught here.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    try {
                        baixarLote(baixasDoLote());
                    } catch (const nException&) {
                        return true;
                    }
                    return false;
                }).passou());
}

TEST_F(MovimentosEmLote, AFailureAtAnyWriteOfATransferBatchLeavesNothing) {
    itens();
    // The same sweep over transfers, which write both to the origins and to the new rows and
    // allocations, so a failure between the two must not leave an origin closed without its
    // successor.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    try {
                        transferirLote(transferenciasDoLote());
                    } catch (const nException&) {
                        return true;
                    }
                    return false;
                }).passou());
}

}  // namespace
