// Cancelling an older-model merge: after the merge and its cancellation the tables are as before
// it; a row no merge created, charges of the merged row, a merged row moved since, a computed
// month of the sources' write-off and a "Não" are refused with nothing written.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/Orfaos.h"
#include "legacy/movements/nRukDPAglutinarRukObjCtb.h"
#include "legacy/movements/nRukDPBaixarRukObjCtb.h"
#include "legacy/movements/nRukDPCancAglutinarRukObjCtb.h"
#include "legacy/movements/nRukDPTransfRukObjCCusto.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");
const QDate kDia(2024, 4, 17);

class CancAglutinar : public MovimentoTest {
public:
    using MovimentoTest::db;
    void SetUp() override {
        MovimentoTest::SetUp();
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPCancAglutinarRukObjCtb"));
        Item a = padrao();
        a.acumulado = 100;
        itemRow(a);
        Item b = padrao(20);
        b.aquisicao = QDate(2024, 2, 1);
        b.valor = 5000;
        b.quantidade = 5;
        itemRow(b);
        credito(20, QDate(2024, 2, 1), QDate(2025, 1, 31));
        db().ExecutarSQLDireto(
            QStringLiteral("UPDATE PATRIMONIOOBJ SET DATAINICIALCRED = '2024-02-01', DATAFINALCRED = '2025-01-31' "
                           "WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJ = 20"));
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
        alocacoes(1, true, true);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2024, 1, 15), 10000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 20, 201, QDate(2024, 2, 1), 5000, 5);
    }
    // Merges 10 and 20 on kDia into row 21.
    void aglutinar() {
        TnRukDPAglutinarRukObjCtb a;
        a.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        a.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        a.Param(QStringLiteral("pDataLctoRuk")).SetAsDate(kDia);
        a.Param(QStringLiteral("pContaCtb")).SetAsInteger(1105);
        a.Param(QStringLiteral("pCodigoCentroCusto")).SetAsInteger(102);
        a.Param(QStringLiteral("pCodigoLocalFisico")).SetAsInteger(202);
        a.Param(QStringLiteral("pDataGarantia")).SetAsDate(QDate(2026, 4, 17));
        a.Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("CONJUNTO"));
        ASSERT_TRUE(a.Processar()) << erros(a).join(u'\n').toStdString();
        a.IncluirItem(10);
        a.IncluirItem(20);
        ASSERT_TRUE(a.Gravar()) << erros(a).join(u'\n').toStdString();
        ASSERT_EQ(a.CodigoNovoItem(), 21);
    }
    bool cancelar(const QString& item = QStringLiteral("21"), bool tela = false) {
        run = std::make_unique<TnRukDPCancAglutinarRukObjCtb>();
        if (tela)
            run->AbrirTela();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(item);
        return run->Processar();
    }
    std::unique_ptr<TnRukDPCancAglutinarRukObjCtb> run;
};

TEST_F(CancAglutinar, TheTablesAreAsBeforeTheMerge) {
    const Snapshot antes = Snapshot::tomar(db());
    aglutinar();
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJPERC (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, "
                       "PERCENTUAL) VALUES (1, 21, '2024-05-01', '2024-12-31', 10)"));
    ASSERT_TRUE(cancelar()) << erros(*run).join(u'\n').toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(orfaos(db()), QStringList{});
    EXPECT_EQ(run->MsgLista().linhas().back().texto, QStringLiteral("Aglutinação do item: 21 cancelada com sucesso!"));
}

TEST_F(CancAglutinar, AnotherWriteOffOfTheDayBeforeStays) {
    aglutinar();
    // a sale of the same day, as an older register could leave it
    baixa(1, 10, 9, QDate(2024, 4, 16), 0, 0, 1);
    ASSERT_TRUE(cancelar()) << erros(*run).join(u'\n').toStdString();
    const auto b = baixas(10);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].seq, 9);
    EXPECT_EQ(orfaos(db()), QStringList{});
}

struct CasoRecusa {
    const char* nome;
    std::function<void(CancAglutinar&)> preparar;
    const char* item;
    QString erro;
};
class RecusaCancAglutinar : public CancAglutinar, public ::testing::WithParamInterface<CasoRecusa> {};

const QString kMovido = kPrefixo
                        + QStringLiteral(
                            "O item aglutinado foi baixado ou transferido depois da aglutinação. Cancele esses movimentos antes de "
                            "cancelar a aglutinação!");

TEST_P(RecusaCancAglutinar, RefusesAndWritesNothing) {
    const CasoRecusa& c = GetParam();
    c.preparar(*this);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(QString::fromLatin1(c.item)));
    EXPECT_EQ(erros(*run), QStringList{c.erro});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaCancAglutinar,
    ::testing::Values(
        CasoRecusa{"NaoAglutinado", [](CancAglutinar& t) { t.aglutinar(); }, "10",
                   QStringLiteral("Este item não é aglutinado! Processo cancelado!")},
        CasoRecusa{"CodigoComDecimais", [](CancAglutinar& t) { t.aglutinar(); }, "21,5",
                   QStringLiteral("Este item não é aglutinado! Processo cancelado!")},
        CasoRecusa{"LigacoesRemovidasNoEncerramento",
                   [](CancAglutinar& t) {
                       t.aglutinar();
                       t.db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PATRIMONIOOBJGRUPO"));
                   },
                   "21", QStringLiteral("Este item não é aglutinado! Processo cancelado!")},
        CasoRecusa{"EncargoDoAglutinado",
                   [](CancAglutinar& t) {
                       t.aglutinar();
                       t.db().ExecutarSQLDireto(
                           QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, "
                                          "DATAINICIAL, DATAFINAL, VALORENCARGO) VALUES (1, 21, 1105, '2024-05-01', "
                                          "'2024-05-31', 50)"));
                   },
                   "21",
                   QStringLiteral("Já foi efetuada a apuração para este item. Exclua a apuração para poder cancelar a aglutinação do item")},
        CasoRecusa{"AglutinadoBaixadoDepois",
                   [](CancAglutinar& t) {
                       t.aglutinar();
                       TnRukDPBaixarRukObjCtb b;
                       b.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
                       b.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(21);
                       b.Param(QStringLiteral("pDataBaixa")).SetAsDate(QDate(2024, 4, 25));
                       ASSERT_TRUE(b.Processar());
                   },
                   "21", kMovido},
        CasoRecusa{"AglutinadoTransferidoDeCentro",
                   [](CancAglutinar& t) {
                       t.aglutinar();
                       TnRukDPTransfRukObjCCusto tr;
                       tr.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
                       tr.Param(QStringLiteral("pTipoTransf")).SetAsInteger(1);
                       tr.nkxPowerParamParamChange(*tr.nkxPowerParam(), tr.Param(QStringLiteral("pTipoTransf")));
                       tr.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(21);
                       tr.Param(QStringLiteral("pDataTransf")).SetAsDate(QDate(2024, 4, 25));
                       tr.Param(QStringLiteral("pCodigoCentroCusto")).SetAsInteger(103);
                       ASSERT_TRUE(tr.Processar());
                   },
                   "21", kMovido},
        CasoRecusa{
            "BaixaDasFontesEmMesApurado",
            [](CancAglutinar& t) {
                t.aglutinar();
                t.computado(QDate(2024, 4, 1), QDate(2024, 4, 30));
            },
            "21",
            kPrefixo + QStringLiteral("Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a aglutinação do item")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CancAglutinar, FromItsScreenANoWritesNothing) {
    aglutinar();
    const Snapshot antes = foto();
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cancelar(QStringLiteral("21"), true));
    EXPECT_EQ(erros(*run), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas()[0].texto, QStringLiteral("Deseja realmente realizar o cancelamento da aglutinação do item: CONJUNTO"));
    EXPECT_TRUE(semMudanca(antes, foto()));
}

TEST_F(CancAglutinar, AFailureAtAnyWriteLeavesNothing) {
    aglutinar();
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(); }).passou());
}

}  // namespace
