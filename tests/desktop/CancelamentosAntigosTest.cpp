// The older model's cancellations from the menu bar on the demo company: a sale of an item row
// cancelled on its screen, the date proposed on leaving the item; the item's lookup offers the
// closed rows only.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/grid/GradeDados.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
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

TEST_F(CancelamentosAntigos, TheItemLookupOffersOnlyTheClosedRows) {
    // What the database holds: the closed rows (the demo's and this fixture's) and some open ones.
    QStringList fechados;
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE BAIXADO = '1' "
                                                   "ORDER BY CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB"));
         !ds->Eof(); ds->Next())
        fechados << QString::number(ds->Value(0).toLongLong());
    ASSERT_TRUE(fechados.contains(QString::number(item)));
    ASSERT_GT(primeiro(QStringLiteral("SELECT count(*) FROM PATRIMONIOOBJCTB WHERE coalesce(BAIXADO, '0') <> '1'")), 0);

    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
                QStringLiteral("Cancelar Baixa do Item")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    TnEditorParametro* editor = tela->painel()->editor(QStringLiteral("pCodigoPatrimonioObjCtb"));
    ASSERT_NE(editor, nullptr);
    auto* botao = qobject_cast<QAbstractButton*>(editor->botao());
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->isEnabled());

    QStringList oferecidos, baixados;
    bool abriu = false;
    int tentativas = 0;
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<TnFormPesquisa*>(QApplication::activeModalWidget());
        if (!dlg) {
            if (++tentativas > 250)
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            return;
        }
        espera.stop();
        abriu = true;
        TnModeloDataSet* m = dlg->grade()->modelo();
        const int codigo = m->colunaDoCampo(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
        const int baixado = m->colunaDoCampo(QStringLiteral("BAIXADO"));
        int linhaDoItem = -1;
        for (int l = 0; l < m->rowCount(); ++l) {
            oferecidos << m->texto(l, codigo).remove(u'.');
            baixados << m->texto(l, baixado);
            if (oferecidos.last() == QString::number(item))
                linhaDoItem = l;
        }
        foto(QStringLiteral("pesquisa-itens-baixados"), dlg);
        if (linhaDoItem >= 0)
            dlg->grade()->setCurrentIndex(m->index(linhaDoItem, codigo));
        dlg->accept();
    });
    espera.start();
    QTest::mouseClick(botao, Qt::LeftButton);
    espera.stop();
    ASSERT_TRUE(abriu);
    EXPECT_EQ(oferecidos, fechados);
    EXPECT_EQ(baixados, QStringList(fechados.size(), QStringLiteral("Sim")));
    // The chosen row is the item, and leaving it proposes its latest write-off.
    QApplication::processEvents();
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).AsString().trimmed(), QString::number(item));
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pDataBaixa")).AsDate(), QDate(ano, 12, 10));
    foto(QStringLiteral("cancelar-baixa-item-escolhido"));
}

}  // namespace
