// The older model's movements from the menu bar on the demo company: a partial sale typed on the
// write-off's screen, then the rest moved to another account on the transfer's screen, its
// allocation confirmed in the split dialog.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Adds one item of its own to the demo company, with quantity 10 and value 12000, so that the
// tests can sell and move it with known numbers and without depending on the demo's assets.
class MovimentosAntigos : public DesktopTest {
protected:
    void SetUp() override {
        // Must come first: the inserts below need the database and the demo company that it sets
        // up.
        DesktopTest::SetUp();
        ano = QDate::currentDate().year();
        // Accounts with TIPOENCARGO 1 are left out, while a null counts as 0 and stays. The order
        // matters, since the tests use the accounts by position.
        auto contas = db().ExecutarSQL(
            QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTAIMOB = '1' AND TIPOCONTA = '2' AND "
                           "coalesce(TIPOENCARGO, 0) <> 1 ORDER BY CLASSIFCONTA"));
        for (; !contas->Eof(); contas->Next())
            analiticas << contas->Value(0).toLongLong();
        // Position 0 receives the item and position 1 is the target of the transfers, so fewer
        // than two accounts would make later reads go out of range.
        ASSERT_GE(analiticas.size(), 2) << "the demo chart has two charged fixed-asset accounts";
        // Takes the lowest code whose type is not 1; the comparison leaves out rows with a null
        // type as well.
        centro = primeiro(
            QStringLiteral("SELECT CODIGOCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1 AND TIPOCENTROCUSTO <> '1' ORDER BY 1"));
        local = primeiro(
            QStringLiteral("SELECT CODIGOLOCALFISICO FROM LOCALFISICO WHERE CODIGOEMPRESA = 1 AND TIPOLOCALFISICO <> 1 ORDER BY 1"));
        // Without a centre and a location the allocation rows below would point nowhere.
        ASSERT_GT(centro, 0);
        ASSERT_GT(local, 0);
        // One item row of its own, entered on 01/11, on the first account with one cost centre and one location.
        item = 1 + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJCTB), 0) FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1"));
        // One past the highest code in use, as with the item above; coalesce makes the first code
        // 1 when the table has no rows for the company.
        const qint64 objeto = 1
                              + primeiro(
                                  QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJ), 0) FROM PATRIMONIOOBJ WHERE CODIGOEMPRESA = 1"));
        // Earlier than the movements typed in the tests, which are dated 10/12 and 20/12 of the
        // same year.
        const QDate entrada(ano, 11, 1);
        // One set of values serves the four inserts, though each statement names only some of
        // them.
        const SqlParams p{{QStringLiteral("pO"), QVariant::fromValue<qlonglong>(objeto)},
                          {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
                          {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(analiticas[0])},
                          {QStringLiteral("pD"), entrada},
                          {QStringLiteral("pCC"), QVariant::fromValue<qlonglong>(centro)},
                          {QStringLiteral("pLF"), QVariant::fromValue<qlonglong>(local)}};
        // The rows go in from the object to its item and then to the allocations, as each one
        // refers to the key of the one before.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, "
                           "VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (1, :pO, 1, :pD, 10, 12000, 'Notebooks da diretoria')"),
            p);
        // TIPOENTRADA and the origin code are not filled in here. The tests recognise the rows
        // made by a movement by those two columns.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                           "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
                           "VALORENCARGOACUM) VALUES (1, :pI, :pO, 1, :pC, 900, 0, :pD, 10, 12000, 20, 0)"),
            p);
        // Both allocations carry the item's full 10 and 12000, so it lies entirely on one cost
        // centre and one location.
        for (const char* t :
             {"INSERT INTO PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATALCTORUK, QUANTIDADE, "
              "VALORPATRIMONIO) VALUES (1, :pI, :pCC, :pD, 10, 12000)",
              "INSERT INTO PATRIMONIOOBJLFISICO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOLOCALFISICO, DATALCTORUK, QUANTIDADE, "
              "VALORPATRIMONIO) VALUES (1, :pI, :pLF, :pD, 10, 12000)"})
            db().ExecutarSQLDireto(QString::fromLatin1(t), p);
    }
    // The row code the queries below take as :pX.
    static SqlParams comX(qint64 codigo) { return {{QStringLiteral("pX"), QVariant::fromValue<qlonglong>(codigo)}}; }
    // Read from the clock in SetUp and used for the dates of the item and its movements.
    int ano = 0;
    // The item starts on [0] and is transferred to [1].
    QList<qint64> analiticas;
    // `item` is the key of the row inserted in SetUp, from which the tests follow the origin
    // codes.
    qint64 centro = 0, local = 0, item = 0;
};

// Selling 4 of the 10 leaves a new row of 6 with TIPOENTRADA 2; that row is then transferred whole
// and gives another with TIPOENTRADA 3. Each new row names its source in
// CODIGOPATRIMONIOOBJCTBORI, which is how the test finds it.
TEST_F(MovimentosAntigos, APartialSaleThenTheRestMovedToAnotherAccount) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"), QStringLiteral("Baixar Item")});
    TnTelaPowerParam* baixa = telaProcesso();
    ASSERT_NE(baixa, nullptr);
    // Put straight into the process's parameter instead of typed, and done before the item code is
    // entered.
    baixa->processo()->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    digitar(*baixa, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(item));
    digitar(*baixa, QStringLiteral("pTipoBaixa"), QStringLiteral("Venda"));
    digitar(*baixa, QStringLiteral("pBaixa"), QStringLiteral("Parcial Quantidade"));
    digitar(*baixa, QStringLiteral("pDataBaixa"), QStringLiteral("10/12/%1").arg(ano));
    digitar(*baixa, QStringLiteral("pQuantidade"), QStringLiteral("4"));
    digitar(*baixa, QStringLiteral("pSumariaBaixa"), QStringLiteral("Venda à filial"));
    foto(QStringLiteral("baixar-item"));
    // Queued before the run, because the question comes up while executar is still working and an
    // unanswered one fails the test.
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(executar(*baixa)) << mensagens(*baixa).toStdString();
    EXPECT_EQ(dialogos.perguntas().back().texto, QStringLiteral("Deseja realmente realizar a baixa do item: Notebooks da diretoria"));
    // The remainder is a row of its own, not the sold row with a smaller quantity.
    const qint64 resto = primeiro(
        QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND TIPOENTRADA = 2 AND "
                       "CODIGOPATRIMONIOOBJCTBORI = :pX"),
        comX(item));
    ASSERT_GT(resto, 0);
    EXPECT_EQ(primeiro(QStringLiteral("SELECT QUANTIDADE FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"),
                       comX(resto)),
              6);

    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Transferências"),
                QStringLiteral("Item por Conta Contábil")});
    TnTelaPowerParam* transf = telaProcesso();
    ASSERT_NE(transf, nullptr);
    // The write-off's tab is still open, so this makes sure that the current tab is the new screen
    // before it is typed into.
    ASSERT_NE(transf, baixa);
    transf->processo()->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    digitar(*transf, QStringLiteral("pTipoTransf"), QStringLiteral("Total"));
    // Moves the remainder, not the original item, which the sale has already written off in part.
    digitar(*transf, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(resto));
    digitar(*transf, QStringLiteral("pDataTransf"), QStringLiteral("20/12/%1").arg(ano));
    digitar(*transf, QStringLiteral("pCodigoEstab"), QStringLiteral("1"));
    digitar(*transf, QStringLiteral("pContaCtb"), QString::number(analiticas[1]));
    foto(QStringLiteral("transferir-item"));
    // Each allocation (cost centre, then location) opens the split dialog, offered whole: confirmed.
    int divisoes = 0;
    // executar doesn't return while a split dialog is open, so the timer confirms it from the
    // dialog's own event loop. Other modal windows are left alone.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != u"TnRukDMTransfMult")
            return;
        // Counts the dialogs and takes a picture of the first one only.
        if (++divisoes == 1)
            foto(QStringLiteral("dividir-alocacao"), d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
    });
    vigia.start(50);
    const bool ok = executar(*transf);
    vigia.stop();
    ASSERT_TRUE(ok) << mensagens(*transf).toStdString();
    // One dialog for the cost centre and one for the location.
    EXPECT_EQ(divisoes, 2);
    foto(QStringLiteral("transferido"));
    const qint64 novo = primeiro(
        QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND TIPOENTRADA = 3 AND "
                       "CODIGOPATRIMONIOOBJCTBORI = :pX"),
        comX(resto));
    ASSERT_GT(novo, 0);
    EXPECT_EQ(
        primeiro(QStringLiteral("SELECT CONTACTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"), comX(novo)),
        analiticas[1]);
    // The allocation went along with the item: the new row is on the same cost centre as before.
    EXPECT_EQ(
        primeiro(QStringLiteral("SELECT CODIGOCENTROCUSTO FROM PATRIMONIOOBJCCUSTO WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"),
                 comX(novo)),
        centro);
    // The source row is closed by a write-off entry of type 3, so a transfer shows up as an exit
    // of the old row plus the entry of a new one.
    EXPECT_EQ(primeiro(QStringLiteral("SELECT TIPOBAIXA FROM PATRIMONIOOBJBAIXA WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"),
                       comX(resto)),
              3);
    EXPECT_TRUE(mensagens(*transf).contains(QStringLiteral("Item baixado e transferido: %1 - Notebooks da diretoria").arg(resto)))
        << mensagens(*transf).toStdString();
}

// The demo company uses cost centres and locations: the launcher leaves both transfers enabled.
TEST_F(MovimentosAntigos, TheTransfersBetweenCostCentresAndLocationsFollowTheCompanysFlags) {
    // Both actions are checked by name without opening their menus.
    for (const char* acao : {"actTnRukDPTransfRukObjCCusto", "actTnRukDPTransfRukObjLFisico"}) {
        QAction* a = janela().acao(QString::fromLatin1(acao));
        ASSERT_NE(a, nullptr) << acao;
        EXPECT_TRUE(a->isEnabled()) << acao;
    }
    // Only the cost-centre transfer is opened, to show that its caption leads to the matching
    // process.
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Transferências"),
                QStringLiteral("Item por Centro Custo")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPTransfRukObjCCusto"));
}

// Despite the partial type chosen, a single row takes the whole item, so the original 10 must
// arrive on the second account.
TEST_F(MovimentosAntigos, AMultipleTransferTypedInTheAccountsDialog) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Transferências"),
                QStringLiteral("Item por Conta Contábil")});
    TnTelaPowerParam* transf = telaProcesso();
    ASSERT_NE(transf, nullptr);
    transf->processo()->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    digitar(*transf, QStringLiteral("pTipoTransf"), QStringLiteral("Parcial Múltiplos"));
    digitar(*transf, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(item));
    digitar(*transf, QStringLiteral("pDataTransf"), QStringLiteral("20/12/%1").arg(ano));
    digitar(*transf, QStringLiteral("pCodigoEstab"), QStringLiteral("1"));
    // `contas` counts the timer ticks that met the accounts dialog, `divisoes` the split dialogs
    // confirmed.
    int contas = 0, divisoes = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (d->objectName() == u"TnRukDMTransfMultCtb") {
            // Only the first tick fills in the dialog. The counter still rises on later ticks, so
            // the final check for 1 also shows that the dialog closed on the first confirmation.
            if (contas++ > 0)
                return;
            // One row for everything that is left, on the second account, typed in its cell.
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnIncluir")), Qt::LeftButton);
            auto* grade = d->findChild<QTableView*>(QStringLiteral("gradeContas"));
            const QModelIndex celula = grade->model()->index(0, 0);
            grade->setFocus();
            // the grid edits the cell it moves to
            grade->setCurrentIndex(celula);
            // Lets the cell's editor open and take the focus, since it is found through the
            // focused widget next.
            QApplication::processEvents();
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (editor) {
                editor->selectAll();
                teclar(editor, QString::number(analiticas[1]));
                // Return commits the typed account to the grid before the dialog is confirmed.
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QApplication::processEvents();
            foto(QStringLiteral("dividir-contas"), d);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        } else if (d->objectName() == u"TnRukDMTransfMult") {
            // After the accounts, the same cost-centre and location dialogs follow as in a total
            // transfer, hence the 2 expected below.
            ++divisoes;
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        }
    });
    vigia.start(50);
    const bool ok = executar(*transf);
    vigia.stop();
    ASSERT_TRUE(ok) << mensagens(*transf).toStdString();
    EXPECT_EQ(contas, 1);
    EXPECT_EQ(divisoes, 2);
    // No sale came first in this test, so the origin of the new row is the item from SetUp itself.
    const qint64 novo = primeiro(
        QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND TIPOENTRADA = 3 AND "
                       "CODIGOPATRIMONIOOBJCTBORI = :pX"),
        comX(item));
    ASSERT_GT(novo, 0);
    EXPECT_EQ(
        primeiro(QStringLiteral("SELECT CONTACTB FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"), comX(novo)),
        analiticas[1]);
    // Only the account was typed, so the quantity of 10 comes from the dialog's new row, which
    // took everything that was left.
    EXPECT_EQ(
        primeiro(QStringLiteral("SELECT QUANTIDADE FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pX"), comX(novo)),
        10);
}

}  // namespace
