// The older model's cancellations from the menu bar on the demo company: a sale of an item row
// cancelled on its screen, the date proposed on leaving the item.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

class CancelamentosAntigos : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ano = QDate::currentDate().year();
        conta = primeiro(
            QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTAIMOB = '1' AND TIPOCONTA = '2' AND "
                           "coalesce(TIPOENCARGO, 0) <> 1 ORDER BY CLASSIFCONTA"));
        ASSERT_GT(conta, 0);
        item = 1 + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJCTB), 0) FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1"));
        const qint64 objeto = 1
                              + primeiro(
                                  QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJ), 0) FROM PATRIMONIOOBJ WHERE CODIGOEMPRESA = 1"));
        const QVariant o = QVariant::fromValue<qlonglong>(objeto), i = QVariant::fromValue<qlonglong>(item),
                       c = QVariant::fromValue<qlonglong>(conta);
        const QDate entrada(ano, 11, 1), venda(ano, 12, 10);
        // A row sold whole on 10/12, its credit ended that day.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, "
                           "VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (1, :pO, 1, :pD, 10, 12000, 'Notebooks da diretoria')"),
            {{QStringLiteral("pO"), o}, {QStringLiteral("pD"), entrada}});
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                           "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
                           "VALORENCARGOACUM, BAIXADO, DATAFINALCRED) VALUES (1, :pI, :pO, 1, :pC, 900, 0, :pD, 10, 12000, 20, 0, '1', :pB)"),
            {{QStringLiteral("pI"), i},
             {QStringLiteral("pO"), o},
             {QStringLiteral("pC"), c},
             {QStringLiteral("pD"), entrada},
             {QStringLiteral("pB"), venda}});
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, "
                           "TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO, ORIGEMDADO, BAIXA) VALUES (1, :pI, 1, 1, :pC, 1, :pB, 10, 12000, 10, 12000, 1, :pH, 1, 1)"),
            {{QStringLiteral("pI"), i},
             {QStringLiteral("pC"), c},
             {QStringLiteral("pB"), venda},
             {QStringLiteral("pH"), QDateTime(venda, QTime(9, 0))}});
    }
    int ano = 0;
    qint64 conta = 0, item = 0;
};

TEST_F(CancelamentosAntigos, ASaleCancelledFromItsScreenBringsTheRowBack) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
                QStringLiteral("Cancelar Baixa do Item")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPCancBaixarRukObjCtb"));
    tela->processo()->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    digitar(*tela, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(item));
    digitar(*tela, QStringLiteral("pDataBaixa"), QStringLiteral("10/12/%1").arg(ano));
    foto(QStringLiteral("cancelar-baixa"));
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(executar(*tela)) << mensagens(*tela).toStdString();
    EXPECT_EQ(dialogos.perguntas().back().texto,
              QStringLiteral("Deseja realmente realizar o cancelamento da baixa do item: Notebooks da diretoria"));
    foto(QStringLiteral("baixa-cancelada"));
    const QString cond = QStringLiteral("CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI");
    const SqlParams chave{{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)}};
    EXPECT_FALSE(db().PegarTemRegistro(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("SEQ"), cond, chave));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("BAIXADO"), cond, chave).toString().trimmed(),
              QStringLiteral("0"));
    // the object has no credit end: none comes back
    EXPECT_TRUE(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("DATAFINALCRED"), cond, chave).isNull());
}

}  // namespace
