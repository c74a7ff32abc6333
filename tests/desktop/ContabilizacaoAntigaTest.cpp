// The older model's posting as a person runs it: from the main menu to its screen, the dates typed,
// the charges ticked, the accounting tables chosen, run; the month's charge is in LCTOCTB.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs a posting from the keyboard and checks the entries it leaves in the database. SetUp writes
// one item with a ready-made March charge and the accounts to post it to, all tied together by
// item 9001 and account 91101. The test then fills the dates, ticks one kind of movement, picks
// the destination and triggers the run, reading the messages before it judges the outcome. The
// final count looks for the same value of 50 that SetUp wrote, so the two must change together.
class ContabilizacaoAntiga : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // An item of the older model with its March charge and the posting table of its account.
        for (const auto& [conta, classif, imob] :
             {std::tuple{91101, "9.1.01", "1"}, std::tuple{93101, "9.3.01", "0"}, std::tuple{91201, "9.2.01", "0"}})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, CONTAIMOB) VALUES "
                                                  "(1, :pC, :pCl, 'CONTA ANTIGA', :pI)"),
                                   {{QStringLiteral("pC"), conta},
                                    {QStringLiteral("pCl"), QString::fromLatin1(classif)},
                                    {QStringLiteral("pI"), QString::fromLatin1(imob)}});
        // History 901 is named by both sides of the posting table written below.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 901, 'ENCARGO')"));
        db().ExecutarSQLDireto(QStringLiteral(
            "INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, "
            "DESCRPATRIMONIO) VALUES (1, 9001, 1, '2023-05-02', 1, 6000, 'Torno mecânico')"));
        db().ExecutarSQLDireto(QStringLiteral(
            "INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, "
            "NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM) VALUES "
            "(1, 9001, 9001, 1, 91101, 1, 0, '2023-05-02', 1, 6000, 10, 0)"));
        // The charge is stored, not calculated by this test. Its 50 agrees with the item: 10% of
        // 6000 is 600, and 600 / 12 = 50. The period matches the dates typed later, 01/03 to
        // 31/03/2024.
        db().ExecutarSQLDireto(QStringLiteral(
            "INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, VALORENCARGO, "
            "VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) VALUES (1, 9001, 91101, '2024-03-01', '2024-03-31', 50, 6000, 1, 1)"));
        // Gives the charge of account 91101 its two counterparts, 93101 and 91201, which is why
        // the test expects two entries.
        db().ExecutarSQLDireto(QStringLiteral(
            "INSERT INTO TABELACTBRUK (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, CONTACTBDEBENC, CODIGOHISTCTBDEBENC, COMPLHISTCTBDEBENC, "
            "CONTACTBCREDENC, CODIGOHISTCTBCREDENC, COMPLHISTCTBCREDENC) VALUES (1, 91101, 1, 93101, 901, 'Encargo [COMPET]', 91201, 901, "
            "'Encargo [COMPET]')"));
    }
    // Types the date section by section and leaves with Tab so that the field takes the value. The
    // closing assertion leaves only this function, so after a mismatch the test is marked as
    // failed but goes on.
    void data(TnTelaPowerParam& tela, const QString& alias, const QDate& d) {
        auto* edit = qobject_cast<QDateEdit*>(tela.painel()->editor(alias)->controle());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // A field at its minimum date is stepped up once, so the sections are typed over a later
        // date.
        if (edit->date() == edit->minimumDate())
            QTest::keyClick(edit, Qt::Key_Up);
        // Year, then month, then day: 31 is only valid once a month with 31 days is in place.
        // Typing the day first could fail against a shorter month left in the field.
        for (const auto& [secao, parte] : {std::pair{QDateTimeEdit::YearSection, d.toString(QStringLiteral("yyyy"))},
                                           std::pair{QDateTimeEdit::MonthSection, d.toString(QStringLiteral("MM"))},
                                           std::pair{QDateTimeEdit::DaySection, d.toString(QStringLiteral("dd"))}}) {
            edit->setSelectedSection(secao);
            QTest::keyClicks(edit, parte);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_EQ(edit->date(), d);
    }
    // COUNT(*) gives one row even when nothing matches, so reading the first value needs no check
    // for an empty result.
    int lancamentos() {
        return db()
            .ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOORIGEM = 'IM' AND VALORLCTOCTB = 50"))
            ->Value(0)
            .toInt();
    }
};

TEST_F(ContabilizacaoAntiga, FromTheMenuTheMonthsChargeReachesTheAccountingTables) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Contabilização"),
                QStringLiteral("Contabilização dos Movimentos")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    data(*tela, QStringLiteral("pDataInicial"), QDate(2024, 3, 1));
    data(*tela, QStringLiteral("pDataFinal"), QDate(2024, 3, 31));
    auto* lista = qobject_cast<QListWidget*>(tela->painel()->editor(QStringLiteral("pContabilizar"))->controle());
    ASSERT_NE(lista, nullptr);
    // The entry is ticked by position, so the count and the text of row 1 are checked first; a
    // change in the list's order shows up here and not as a wrong posting.
    ASSERT_EQ(lista->count(), 4);
    EXPECT_EQ(lista->item(1)->text(), QStringLiteral("Encargos"));
    lista->setFocus();
    lista->setCurrentRow(1);
    // Space toggles the current row, so it needs both the focus and the row set just before.
    QTest::keyClick(lista, Qt::Key_Space);
    ASSERT_EQ(lista->item(1)->checkState(), Qt::Checked);
    auto* tipo = qobject_cast<QComboBox*>(tela->painel()->editor(QStringLiteral("pTipoContabilizar"))->controle());
    ASSERT_NE(tipo, nullptr);
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Down);
    ASSERT_EQ(tipo->currentText(), QStringLiteral("Integração Contábil"));
    QTest::keyClick(tipo, Qt::Key_Tab);
    QApplication::processEvents();
    // Starts as false, so a run that never reports back counts as failed. The connection is
    // removed right after the trigger because the lambda refers to this local; the run must
    // therefore finish inside trigger().
    bool ok = false;
    const auto c = QObject::connect(tela, &TnTelaPowerParam::executado, [&ok](bool s) { ok = s; });
    tela->actExecutar()->trigger();
    QObject::disconnect(c);
    QApplication::processEvents();
    // Gathered before the assertions so that a failed run prints its own messages.
    QStringList linhas;
    for (int i = 0; i < tela->msgTree()->topLevelItemCount(); ++i)
        linhas << tela->msgTree()->topLevelItem(i)->text(0);
    foto(QStringLiteral("contabilizacao-antiga"));
    ASSERT_TRUE(ok) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Contabilização com sucesso."))) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(lancamentos(), 2);
}

}  // namespace
