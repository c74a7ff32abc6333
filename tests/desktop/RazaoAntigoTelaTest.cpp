// The older model's ledger by account reached from the main menu: dates typed on its screen, run,
// and its rows in the result grid.
#include "desktop/DesktopFixture.h"

#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "process/DMPower.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QToolBar>

namespace {

using RazaoAntigoTela = DesktopTest;

// Seeds the database with one item worth 2400 and two monthly charges of 20, then drives the
// report as a user would: menu, two dates, toolbar button. The widgets found on the way lead to
// the process object, whose result data set is read row by row as displayed text. The inserts come
// before the run because the totals expected at the end rest on them. Fatal assertions follow the
// lookups of widgets and data sets, so a missing one ends the test there instead of crashing it.
TEST_F(RazaoAntigoTela, RazaoPorContaDoMenuAteAGrade) {
    // One item row of the older model with two months of charges.
    Connection& c = db();
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, "
                       "VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (1, 900001, 1, '2026-01-05', 1, 2400, 'Torno')"));
    // MIN picks one account of company 1 and gives null when the table has none, in which case the
    // next line stops the test before the inserts that need the account.
    const QVariant conta = c.PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("MIN(CONTACTB)"), QStringLiteral("CODIGOEMPRESA = 1"));
    ASSERT_FALSE(conta.isNull());
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, "
                       "NUMEROITEM, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM) "
                       "VALUES (1, 900001, 900001, 1, :c, 900001, '2026-01-05', 1, 2400, 10, 0)"),
        {{QStringLiteral("c"), conta}});
    // Only the closing day is listed. The first day comes from adding 1 minus the day number:
    // 2026-01-31 goes back 30 days to 2026-01-01, and 2026-02-28 goes back 27 to 2026-02-01.
    for (const char* fim : {"2026-01-31", "2026-02-28"})
        c.ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, VALORENCARGO) "
                "VALUES (1, 900001, :c, :i, :f, 20)"),
            {{QStringLiteral("c"), conta},
             {QStringLiteral("i"), QDate::fromString(QString::fromLatin1(fim), Qt::ISODate)
                                       .addDays(1 - QDate::fromString(QString::fromLatin1(fim), Qt::ISODate).day())},
             {QStringLiteral("f"), QDate::fromString(QString::fromLatin1(fim), Qt::ISODate)}});

    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Consultas"), QStringLiteral("Razão por Conta Contábil")});
    QWidget* tela = telaAtual();
    ASSERT_NE(tela, nullptr);
    auto* power = qobject_cast<TnTelaPowerParam*>(tela);
    // The current screen may be the parameter screen itself or a container around it, so a failed
    // cast falls back to searching its children.
    if (!power)
        power = tela->findChild<TnTelaPowerParam*>();
    ASSERT_NE(power, nullptr);
    for (const auto& [alias, data] : {std::pair{"pDataInicial", QDate(2026, 1, 1)}, std::pair{"pDataFinal", QDate(2026, 3, 31)}}) {
        TnEditorParametro* ed = power->painel()->editor(QString::fromLatin1(alias));
        ASSERT_NE(ed, nullptr) << alias;
        auto* edit = qobject_cast<QDateEdit*>(ed->controle());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->setDate(data);
    }
    QToolBar* barra = power->findChild<QToolBar*>(QStringLiteral("tbProcesso"));
    ASSERT_NE(barra, nullptr);
    // The click goes to the button the toolbar holds for the action, not to the action itself, so
    // a disabled button would leave the report unrun.
    QTest::mouseClick(barra->widgetForAction(power->actExecutar()), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(power->processo()->TemErro()) << power->processo()->TextoMensagens().toStdString();

    auto* grade = qobject_cast<TnDMPowerParamGrid*>(power->processo());
    ASSERT_NE(grade, nullptr);
    auto* ds = qobject_cast<TnClientDataSet*>(grade->nClientDataSet());
    ASSERT_NE(ds, nullptr);
    QStringList tipos;
    for (ds->First(); !ds->Eof(); ds->Next())
        tipos << ds->FieldByName(QStringLiteral("Tipo")).DisplayText() + u'=' + ds->FieldByName(QStringLiteral("Valor")).DisplayText();
    // On screen the account's title row comes first; the value addition and the closing follow.
    EXPECT_TRUE(tipos.contains(QStringLiteral("Acrescimos Período=2.400,00"))) << tipos.join(u'\n').toStdString();
    // Both charges of 20 fall between January and March, hence 40,00.
    EXPECT_TRUE(tipos.contains(QStringLiteral("Saldo Atual=40,00"))) << tipos.join(u'\n').toStdString();
    ds->First();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Tipo")).AsInteger(), -1);
    foto(QStringLiteral("razao-antigo-conta"), power);
}

}  // namespace
