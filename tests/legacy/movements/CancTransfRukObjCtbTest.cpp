// Cancelling an older-model transfer between accounts: after the transfer and its cancellation
// the tables are as before it, across computed months; only the transfer's rows go (a partial
// write-off's rest and its write-off stay); rows built upon, computed months and a "Não" are
// refused with nothing written.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/Orfaos.h"
#include "legacy/movements/nRukDMTransfMultCtb.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPCancTransfRukObjCtb.h"
#include "legacy/movements/nRukDPTransfRukObjCtb.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
const QString kBaseado =
    kPrefixo
    + QStringLiteral("Os itens a serem excluídos dão origem a outros itens. Cancele a transferência dos outros itens antes de cancelar este!");
// Expected without kPrefixo, unlike kBaseado and the computed month's message.
const QString kNenhuma = QStringLiteral(
    "Não foram encontradas transferências para este Item. É necessário informar o Item de origem da transferência, por favor verifique.");
const QDate kDia(2024, 4, 16);

// SetUp leaves item 10 ready to transfer: an accumulated 100, credit dates, January to March
// computed, one cost centre and one location. transferir and cancelar then run the real processes.
// The helpers are public because the case lambdas call them from outside the class.
class CancTransf : public MovimentoTest {
public:
    void SetUp() override {
        MovimentoTest::SetUp();
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPCancTransfRukObjCtb"));
        Item i = padrao();
        i.acumulado = 100;
        itemRow(i);
        credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJ SET DATAINICIALCRED = '2024-01-15', DATAFINALCRED = '2025-01-14' "
                           "WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJ = 10"));
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
        alocacoes(1, true, true);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2024, 1, 15), 10000, 10);
    }
    void TearDown() override {
        // The dialog handler is set on the class and not on an object, so one installed by the
        // "Multipla" case would still be in place for a later test.
        TnRukDMTransfMultCtb::SetExibidor({});
        MovimentoTest::TearDown();
    }
    // Total (1), partial (2) or to several accounts (3) on `dia`.
    void transferir(qint64 item, int tipo, const QString& quantidade = {}, const QString& valor = {}, const QDate& dia = kDia) {
        TnRukDPTransfRukObjCtb t;
        t.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        t.Param(QStringLiteral("pTipoTransf")).SetAsInteger(tipo);
        // The change event is raised by hand, straight after the type and before the other
        // parameters, so its handler cannot replace the item, date or amounts passed in.
        t.nkxPowerParamParamChange(*t.nkxPowerParam(), t.Param(QStringLiteral("pTipoTransf")));
        t.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        t.Param(QStringLiteral("pDataTransf")).SetAsDate(dia);
        t.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        // For type 3 the destination accounts come from the dialog handler, so no single account
        // is given.
        if (tipo != 3)
            t.Param(QStringLiteral("pContaCtb")).SetAsInteger(contaDestino);
        t.Param(QStringLiteral("pQuantidade")).SetAsString(quantidade);
        t.Param(QStringLiteral("pValorPatrimonio")).SetAsString(valor);
        ASSERT_TRUE(t.Processar()) << erros(t).join(u'\n').toStdString();
    }
    void baixarParcial(qint64 item, const QDate& dia) {
        TnRukDPBaixarRukObjCtb b;
        b.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        b.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        // Quantity mode with a single unit: of the 10 allocated, 9 stay in a rest row, which gives
        // later steps a child that no transfer made.
        b.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
        b.nkxPowerParamParamChange(*b.nkxPowerParam(), b.Param(QStringLiteral("pBaixa")));
        b.Param(QStringLiteral("pDataBaixa")).SetAsDate(dia);
        b.Param(QStringLiteral("pQuantidade")).SetAsInteger(1);
        ASSERT_TRUE(b.Processar()) << erros(b).join(u'\n').toStdString();
    }
    // Adds a charge for one month. ini should be the first of the month: 1 June plus a month is 1
    // July, less a day is 30 June, the same span that computado is given for June.
    void encargo(qint64 item, const QDate& ini) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                           "VALORENCARGO) VALUES (1, :pI, 1105, :pD, :pF, 50)"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pD"), ini},
             {QStringLiteral("pF"), ini.addMonths(1).addDays(-1)}});
    }
    // Takes no date, only the item the transfer started from. The process stays in run until the
    // next call replaces it.
    bool cancelar(qint64 item, bool tela = false) {
        run = std::make_unique<TnRukDPCancTransfRukObjCtb>();
        if (tela)
            run->AbrirTela();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        return run->Processar();
    }
    std::unique_ptr<TnRukDPCancTransfRukObjCtb> run;
    // Destination for types 1 and 2. A case that transfers twice changes it in between, so that
    // the second transfer goes to another account.
    qint64 contaDestino = 1105;
};

struct CasoRestaura {
    const char* nome;
    int tipo;
    const char* quantidade;
    const char* valor;
};
class RestauraTransf : public CancTransf, public ::testing::WithParamInterface<CasoRestaura> {};

TEST_P(RestauraTransf, TheTablesAreAsBeforeTheTransfer) {
    const CasoRestaura& c = GetParam();
    const Snapshot antes = Snapshot::tomar(db());
    // The handler answers in place of the dialog and must be set before transferir. Its 2 units
    // and 2,000 plus 3 units and 3,000 take half of the allocated 10 units and 10,000.
    if (c.tipo == 3)
        TnRukDMTransfMultCtb::SetExibidor([](TnRukDMTransfMultCtb& d) {
            d.AdicionarConta(1105, 2, 2000);
            d.AdicionarConta(1103, 3, 3000);
            return 1;
        });
    transferir(10, c.tipo, QString::fromLatin1(c.quantidade), QString::fromLatin1(c.valor));
    // Guards against an empty success: had the transfer created no row, the tables would match
    // without the cancellation undoing anything.
    ASSERT_FALSE(filhos(10).empty());
    // A rate on a new row goes with it.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJPERC (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, "
                       "PERCENTUAL) VALUES (1, 11, '2024-05-01', '2024-12-31', 10)"));
    ASSERT_TRUE(cancelar(10)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(orfaos(db()), QStringList{});
    EXPECT_EQ(run->MsgLista().linhas().back().texto, QStringLiteral("A transferência do item número lançamento: 10 foi cancelada com sucesso!"));
}

// "Parcial" moves 3 units and 3,000, leaving 7 and 7,000 on item 10; the other two pass empty
// amounts.
INSTANTIATE_TEST_SUITE_P(Casos, RestauraTransf,
                         ::testing::Values(CasoRestaura{"Total", 1, "", ""}, CasoRestaura{"Parcial", 2, "3", "3000"},
                                           CasoRestaura{"Multipla", 3, "", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CancTransf, ARestOfAPartialWriteOffIsNoTransfer) {
    baixarParcial(10, QDate(2024, 4, 10));
    // Taken after the write-off, so both comparisons below demand that the write-off and its rest,
    // row 11, stay in place.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(10));
    EXPECT_EQ(erros(*run), QStringList{kNenhuma});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // Transferring that rest and cancelling it leaves the write-off and its rest as they were.
    transferir(11, 1);
    ASSERT_TRUE(cancelar(11)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

struct CasoRecusa {
    const char* nome;
    std::function<void(CancTransf&)> preparar;
    QString erro;
};
class RecusaCancTransf : public CancTransf, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaCancTransf, RefusesAndWritesNothing) {
    const CasoRecusa& c = GetParam();
    c.preparar(*this);
    // The case's own transfers and charges are already in this Snapshot, so the refusal must leave
    // them as they are.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(10));
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaCancTransf,
    ::testing::Values(
        CasoRecusa{"NuncaTransferido", [](CancTransf&) {}, kNenhuma},
        CasoRecusa{"DestinoTransferidoDepois",
                   [](CancTransf& t) {
                       // The first transfer creates row 11 on account 1105. The second moves row
                       // 11 on to 1103 four days later, which makes it an origin, so item 10's
                       // transfer can no longer be undone first.
                       t.transferir(10, 1);
                       t.contaDestino = 1103;
                       t.transferir(11, 1, {}, {}, QDate(2024, 4, 20));
                   },
                   kBaseado},
        CasoRecusa{"DestinoBaixadoParcialmente",
                   [](CancTransf& t) {
                       t.transferir(10, 1);
                       // A write-off blocks as well as a transfer: taking one unit leaves row 11
                       // with a rest of its own.
                       t.baixarParcial(11, QDate(2024, 4, 20));
                   },
                   kBaseado},
        CasoRecusa{"MesDaTransferenciaApurado",
                   [](CancTransf& t) {
                       t.transferir(10, 1);
                       t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30));
                   },
                   kPrefixo + QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência")},
        // charges of a computed month of the new row, the transfer's own month open
        CasoRecusa{"EncargoDeMesApurado",
                   [](CancTransf& t) {
                       t.transferir(10, 1);
                       // April, the transfer's month, stays open here. The refusal has to come
                       // from row 11's June charge lying in a computed month, so checking the
                       // transfer date alone would miss it.
                       t.encargo(11, QDate(2024, 6, 1));
                       t.computado(QDate(2024, 6, 1), QDate(2024, 6, 30));
                   },
                   kPrefixo + QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CancTransf, FromItsScreenTheChargesQuestionsNoWritesNothingAndSimDeletesThem) {
    transferir(10, 1);
    // May is not computed, so this charge leads to a question and not to a refusal.
    encargo(11, QDate(2024, 5, 1));
    const Snapshot antes = foto();  // the screen remembers its values
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(10, true));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    // Here the second "Não" gives the same bare message as the first; AliasErro is checked only
    // for this run. One question from the first run and two from this one make 3, so index 2 is
    // the charges question.
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(10, true));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    EXPECT_EQ(run->AliasErro(), QStringLiteral("pCodigoPatrimonioObjCtb"));
    ASSERT_EQ(dialogos.perguntas().size(), 3u);
    EXPECT_EQ(dialogos.perguntas()[0].texto, QStringLiteral("Deseja realmente realizar o cancelamento da transferência do item Objeto 10"));
    EXPECT_EQ(dialogos.perguntas()[2].texto,
              QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?"));
    EXPECT_TRUE(semMudanca(antes, foto()));
    // With both answers "Sim" the new row and its charge go, and item 10's write-off mark returns
    // to "0".
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(cancelar(10, true)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(filhos(10).empty());
    EXPECT_TRUE(encargos(QStringLiteral("CTB"), 11).empty());
    EXPECT_EQ(linha(10).baixado, QStringLiteral("0"));
    EXPECT_EQ(orfaos(db()), QStringList{});
}

TEST_F(CancTransf, AFailureAtAnyWriteLeavesNothing) {
    transferir(10, 2, QStringLiteral("3"), QStringLiteral("3000"));
    // The negation turns a failed cancellation into true for varrer. The partial transfer has
    // already succeeded, so the sweep covers the cancellation's writes and not the transfer's.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(10); }).passou());
}

}  // namespace
