// The posting run as a person runs it on the demo company: from the main menu to its screen, the
// months typed, the three entry types ticked, the accounting tables chosen, run twice; the second run
// leaves the entries of the first as they were.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace {

class ContabilizacaoTela : public DesktopTest {
protected:
    QString lancamentos() {
        const auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT COUNT(*), MIN(CHAVELCTOCTB), MAX(CHAVELCTOCTB), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"));
        return QStringLiteral("%1 %2-%3 %4")
            .arg(ds->Value(0).toInt())
            .arg(ds->Value(1).toLongLong())
            .arg(ds->Value(2).toLongLong())
            .arg(ds->Value(3).toDouble(), 0, 'f', 2);
    }
};

TEST_F(ContabilizacaoTela, FromTheMenuTheDemoYearReachesTheTablesAndAReRunKeepsItsEntries) {
    const int ano = QDate::currentDate().year();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        clicarMenu({QStringLiteral("Movimentos"), QStringLiteral("Contabilização"), QStringLiteral("Contabilização dos Movimentos")});
        TnTelaPowerParam* tela = telaProcesso();
        ASSERT_NE(tela, nullptr);
        digitar(*tela, QStringLiteral("pDataInicial"), QStringLiteral("01/01/%1").arg(ano));
        digitar(*tela, QStringLiteral("pDataFinal"), QStringLiteral("01/12/%1").arg(ano));  // month and year only
        digitar(*tela, QStringLiteral("pTipoContabilizar"), QStringLiteral("Integração Contábil"));
        auto* tipos = qobject_cast<QListWidget*>(tela->painel()->editor(QStringLiteral("pTipoLancamento"))->controle());
        ASSERT_NE(tipos, nullptr);
        ASSERT_EQ(tipos->count(), 3);
        tipos->setFocus();
        for (int i = 0; i < tipos->count(); ++i) {
            tipos->setCurrentRow(i);
            if (tipos->item(i)->checkState() != Qt::Checked)
                QTest::keyClick(tipos, Qt::Key_Space);
            ASSERT_EQ(tipos->item(i)->checkState(), Qt::Checked);
        }
        QTest::keyClick(tipos, Qt::Key_Tab);
        if (vez == 2)  // the year is posted already in both establishments: post it again
            dialogos.Responder(QStringLiteral("Sim")).Responder(QStringLiteral("Sim"));
        const bool ok = executar(*tela);
        foto(QStringLiteral("contabilizacao-%1").arg(vez));
        ASSERT_TRUE(ok) << mensagens(*tela).toStdString();
        EXPECT_TRUE(mensagens(*tela).contains(QStringLiteral("Contabilizado com sucesso!"))) << mensagens(*tela).toStdString();
        // The demo company's year: the same entries, keys and sum as the job runner gives.
        EXPECT_EQ(lancamentos(), QStringLiteral("78 1-78 40691.60"));
    }
    ASSERT_EQ(dialogos.perguntas().size(), 2u);
    for (const PerguntaFeita& p : dialogos.perguntas())
        EXPECT_TRUE(p.texto.startsWith(QStringLiteral("Já existem lançamentos integrados"))) << p.texto.toStdString();
}

}  // namespace
