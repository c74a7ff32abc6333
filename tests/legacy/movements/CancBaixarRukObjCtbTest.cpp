// Cancelling an older-model write-off: after the write-off and its cancellation the tables are as
// before it; a transfer's or merge's write-off, a rest row built upon, a missing write-off, a
// computed month and a "Não" are refused with nothing written.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/Orfaos.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPCancBaixarRukObjCtb.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Some refusals arrive with this heading and a line break before the reason, others as the bare
// reason. Errors are compared as whole lists, so an expected text has to say which form applies.
const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
// Default day of both the write-off and its cancellation. It lies after January to March, which
// preparar marks as computed, in a month still open.
const QDate kDia(2024, 4, 10);

// Runs the real write-off and then the real cancellation against the fixture's database. A test
// seeds the item, takes a Snapshot, calls baixar and cancelar, and compares a second Snapshot with
// the first; the point where the first is taken decides what has to survive.
class CancBaixa : public MovimentoTest {
protected:
    void SetUp() override {
        MovimentoTest::SetUp();
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPCancBaixarRukObjCtb"));
    }
    // A sale (1) or loss (2), total (1), by quantity (2) or by value (3).
    void baixar(qint64 item, int tipo, int modo, const QString& quantidade = {}, const QString& valor = {}, const QDate& dia = kDia) {
        TnRukDPBaixarRukObjCtb b;
        b.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        b.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        b.Param(QStringLiteral("pTipoBaixa")).SetAsInteger(tipo);
        b.Param(QStringLiteral("pBaixa")).SetAsInteger(modo);
        // With no screen to raise it, the change event of pBaixa is called by hand. Date, quantity
        // and value are set after it, so the handler cannot replace what the caller passed.
        b.nkxPowerParamParamChange(*b.nkxPowerParam(), b.Param(QStringLiteral("pBaixa")));
        b.Param(QStringLiteral("pDataBaixa")).SetAsDate(dia);
        b.Param(QStringLiteral("pQuantidade")).SetAsString(quantidade);
        b.Param(QStringLiteral("pValorPatrimonio")).SetAsString(valor);
        // ASSERT_TRUE leaves only this helper: a failed write-off marks the test as failed, but
        // the caller carries on with its next line.
        ASSERT_TRUE(b.Processar()) << erros(b).join(u'\n').toStdString();
    }
    // Works on a new process object per call and keeps it in run, so that errors, messages and
    // AliasErro can be read afterwards. The next call destroys it, so check them before that.
    bool cancelar(qint64 item, const QDate& dia = kDia, bool tela = false) {
        run = std::make_unique<TnRukDPCancBaixarRukObjCtb>();
        // With the screen open the cancellation asks its questions, so answers must be queued in
        // dialogos beforehand. Opening comes before the parameters, which leaves the arguments the
        // last word.
        if (tela)
            run->AbrirTela();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        run->Param(QStringLiteral("pDataBaixa")).SetAsDate(dia);
        return run->Processar();
    }
    // The standard item with its object's credit dates, a cost centre from its entry and another
    // from a transfer on the write-off's own day, and January to March computed.
    void preparar() {
        itemRow(padrao());
        credito(10, QDate(2024, 1, 15), QDate(2025, 1, 14));
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJ SET DATAINICIALCRED = '2024-01-15', DATAFINALCRED = '2025-01-14' "
                           "WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJ = 10"));
        alocacoes(1, true, false);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        // Dated on the write-off's day but not made by it: a cancellation that removed allocations
        // by date alone would lose this row.
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 102, kDia, 10000, 10);
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
    }
    std::unique_ptr<TnRukDPCancBaixarRukObjCtb> run;
};

// parcial has to agree with modo, false for 1 and true for 2 and 3, since it makes the test expect
// a rest row and a second message.
struct CasoRestaura {
    const char* nome;
    int tipo, modo;
    const char* quantidade;
    const char* valor;
    bool parcial;
};
class RestauraBaixa : public CancBaixa, public ::testing::WithParamInterface<CasoRestaura> {};

TEST_P(RestauraBaixa, TheTablesAreAsBeforeTheWriteOff) {
    const CasoRestaura& c = GetParam();
    preparar();
    const Snapshot antes = Snapshot::tomar(db());
    baixar(10, c.tipo, c.modo, QString::fromLatin1(c.quantidade), QString::fromLatin1(c.valor));
    if (c.parcial) {
        // The rest's own rate and charge go with it.
        ASSERT_EQ(filhos(10).size(), 1u);
        // With the single child asserted above, the rest of item 10 is row 11. This rate and the
        // charge below are inserted after the Snapshot, so leaving either behind would show as a
        // difference.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJPERC (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, "
                           "PERCENTUAL) VALUES (1, 11, '2024-05-01', '2024-12-31', 10)"));
        // May is not computed, so this charge does not block the cancellation, which has to
        // succeed here with no answer queued.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                           "VALORENCARGO) VALUES (1, 11, 1101, '2024-05-01', '2024-05-31', 50)"));
    }
    ASSERT_TRUE(cancelar(10)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(orfaos(db()), QStringList{});
    // The full list is compared, order included: a partial write-off gives its own line first and
    // then the common one, a total one gives the common line alone.
    QStringList linhas;
    for (const TnMsgLista::Linha& l : run->MsgLista().linhas())
        linhas << l.texto;
    QStringList esperadas;
    if (c.parcial)
        esperadas << QStringLiteral("A baixa parcial do item: 10 foi cancelada com sucesso!");
    esperadas << QStringLiteral("A baixa do item número lançamento: 10 foi cancelada com sucesso!");
    EXPECT_EQ(linhas, esperadas);
}

// Measured against the allocated 10 units and 10,000, selling 4 leaves 6 and losing 2.500,00
// leaves 7.500,00.
INSTANTIATE_TEST_SUITE_P(Casos, RestauraBaixa,
                         ::testing::Values(CasoRestaura{"VendaTotal", 1, 1, "", "", false}, CasoRestaura{"PerdaTotal", 2, 1, "", "", false},
                                           CasoRestaura{"VendaPorQuantidade", 1, 2, "4", "", true},
                                           CasoRestaura{"PerdaPorValor", 2, 3, "", "2.500,00", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// preparar is not called, so no credit dates are set, and the end date must still be null after
// the cancellation.
TEST_F(CancBaixa, AnObjectWithoutCreditEndGivesTheRowNoneBack) {
    itemRow(padrao());
    const Snapshot antes = Snapshot::tomar(db());
    baixar(10, 1, 1);
    ASSERT_TRUE(cancelar(10)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATAFINALCRED"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 10"))
            .isNull());
}

struct CasoRecusa {
    const char* nome;
    std::function<void(CancBaixa&)> preparar;
    qint64 item;
    QDate dia;
    QString erro;
};
// The case lambdas are not members, so the protected baixar and preparar are made public here. The
// lambdas receive a CancBaixa and cast it down to reach them.
class RecusaCancBaixa : public CancBaixa, public ::testing::WithParamInterface<CasoRecusa> {
public:
    using CancBaixa::baixar;
    using CancBaixa::preparar;
    // Makes a write-off done by baixar look like a transfer's or a merge's without running either.
    // The update hits all write-offs of the company, which suits cases that hold a single one.
    void tipoGravado(int tipo) {
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJBAIXA SET TIPOBAIXA = :pT WHERE CODIGOEMPRESA = 1"),
                               {{QStringLiteral("pT"), tipo}});
    }
};

TEST_P(RecusaCancBaixa, RefusesAndWritesNothing) {
    const CasoRecusa& c = GetParam();
    preparar();
    c.preparar(*this);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(c.item, c.dia));
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaCancBaixa,
    ::testing::Values(
        CasoRecusa{"SemBaixaNaData", [](CancBaixa& t) { static_cast<RecusaCancBaixa&>(t).baixar(10, 1, 1); }, 10, QDate(2024, 4, 11),
                   kPrefixo + QStringLiteral("Não existe baixa nesta data!")},
        CasoRecusa{"BaixaDeTransferencia",
                   [](CancBaixa& t) {
                       auto& r = static_cast<RecusaCancBaixa&>(t);
                       r.baixar(10, 1, 1);
                       // Apart from this stored type it is the same total sale that VendaTotal
                       // cancels with success, so the type alone has to cause the refusal.
                       r.tipoGravado(3);
                   },
                   10, kDia,
                   kPrefixo
                       + QStringLiteral(
                           "Esta baixa foi feita por uma transferência ou aglutinação. Cancele a transferência ou a aglutinação do item.")},
        CasoRecusa{"BaixaDeAglutinacao",
                   [](CancBaixa& t) {
                       auto& r = static_cast<RecusaCancBaixa&>(t);
                       r.baixar(10, 1, 1);
                       r.tipoGravado(4);
                   },
                   10, kDia,
                   kPrefixo
                       + QStringLiteral(
                           "Esta baixa foi feita por uma transferência ou aglutinação. Cancele a transferência ou a aglutinação do item.")},
        CasoRecusa{"RestoBaixadoDepois",
                   [](CancBaixa& t) {
                       auto& r = static_cast<RecusaCancBaixa&>(t);
                       // Selling 4 of item 10 leaves a rest in row 11; selling 2 of that ten days
                       // later makes row 11 the origin of a further row.
                       r.baixar(10, 1, 2, QStringLiteral("4"));
                       r.baixar(11, 1, 2, QStringLiteral("2"), {}, QDate(2024, 4, 20));
                   },
                   10, kDia,
                   kPrefixo
                       + QStringLiteral(
                           "Os itens a serem excluídos dão origem a outros itens. Cancele a baixa dos outros itens antes de cancelar este!")},
        CasoRecusa{"RestoBaixadoTotalmente",
                   [](CancBaixa& t) {
                       auto& r = static_cast<RecusaCancBaixa&>(t);
                       r.baixar(10, 1, 2, QStringLiteral("4"));
                       // Nothing remains of row 11 this time, yet its own write-off still blocks
                       // cancelling the one before it.
                       r.baixar(11, 1, 1, {}, {}, QDate(2024, 4, 20));
                   },
                   10, kDia,
                   kPrefixo
                       + QStringLiteral(
                           "Os itens a serem excluídos dão origem a outros itens. Cancele a baixa dos outros itens antes de cancelar este!")},
        CasoRecusa{"MesApurado",
                   [](CancBaixa& t) {
                       static_cast<RecusaCancBaixa&>(t).baixar(10, 1, 1);
                       // April is computed only once the write-off exists, so the block meets the
                       // cancellation and not baixar.
                       t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30));
                   },
                   10, kDia, QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a baixa do item")},
        CasoRecusa{"ItemInexistente", [](CancBaixa&) {}, 99, kDia, QStringLiteral("Código do item inexistente!")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CancBaixa, FromItsScreenItAsksTwiceAndANoWritesNothing) {
    preparar();
    baixar(10, 1, 2, QStringLiteral("4"));
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                       "VALORENCARGO) VALUES (1, 11, 1101, '2024-05-01', '2024-05-31', 50)"));
    const Snapshot antes = foto();  // the screen remembers its values
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(10, kDia, true));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    // The second run passes the first question and stops at the one about charges, whose refusal
    // carries the prefix. One question before and two now make the 3 counted below.
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(10, kDia, true));
    EXPECT_EQ(erros(*run), QStringList{kPrefixo + QStringLiteral("Processo cancelado pelo usuário!")});
    EXPECT_EQ(run->AliasErro(), QStringLiteral("pCodigoPatrimonioObjCtb"));
    ASSERT_EQ(dialogos.perguntas().size(), 3u);
    EXPECT_EQ(dialogos.perguntas()[0].texto, QStringLiteral("Deseja realmente realizar o cancelamento da baixa do item: Objeto 10"));
    EXPECT_EQ(dialogos.perguntas()[2].texto,
              QStringLiteral("Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?"));
    EXPECT_TRUE(semMudanca(antes, foto()));
    dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(cancelar(10, kDia, true)) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(filhos(10).empty());
    EXPECT_EQ(orfaos(db()), QStringList{});
}

TEST_F(CancBaixa, LeavingTheItemProposesItsLatestWriteOff) {
    preparar();
    baixar(10, 1, 2, QStringLiteral("4"));
    TnRukDPCancBaixarRukObjCtb p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(10);
    // The exit event is raised by hand and Processar is not run; pDataBaixa was never set, so the
    // date read below comes from the handler.
    p.nkxPowerParamParamExit(*p.nkxPowerParam(), p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")));
    EXPECT_EQ(p.Param(QStringLiteral("pDataBaixa")).AsDate(), kDia);
}

TEST_F(CancBaixa, AFailureAtAnyWriteLeavesNothing) {
    preparar();
    baixar(10, 1, 2, QStringLiteral("4"));
    // cancelar returns true on success, so the negation reports to varrer that the cancellation
    // failed.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(10); }).passou());
    // A new item lets the total write-off be swept too, whatever state the first sweep left item
    // 10 in.
    itemRow(padrao(30));
    baixar(30, 2, 1);
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(30); }).passou());
}

}  // namespace
