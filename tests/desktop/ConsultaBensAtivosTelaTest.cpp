// The active-assets query as a person runs it on the demo company: from the menu bar, the month and
// the view chosen, Executar; the banded grid under it shows the result's rows and totals as they were
// written, and follows a second run over another month.
#include "desktop/DesktopFixture.h"

#include "data/ClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/FrmPowerParamCxGrid.h"
#include "gui/grid/GradeBandas.h"
#include "process/DMPower.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <QToolBar>

namespace {

using ConsultaBensAtivosTela = DesktopTest;

void marcar(TnPainelParametros& painel, const char* alias, bool sim) {
    TnEditorParametro* ed = painel.editor(QString::fromLatin1(alias));
    ASSERT_NE(ed, nullptr) << alias;
    auto* caixa = qobject_cast<QCheckBox*>(ed->controle());
    ASSERT_NE(caixa, nullptr) << alias;
    if (caixa->isChecked() != sim)
        caixa->click();
    ASSERT_EQ(caixa->isChecked(), sim) << alias;
}

void mes(TnPainelParametros& painel, const QDate& d) {
    TnEditorParametro* ed = painel.editor(QStringLiteral("pPeriodo"));
    ASSERT_NE(ed, nullptr);
    auto* edit = qobject_cast<QDateEdit*>(ed->controle());
    ASSERT_NE(edit, nullptr);
    edit->setDate(d);
}

// The texts of the result's rows as the grid would show them, from the data set itself.
QList<QStringList> linhasDoResultado(TnClientDataSet& ds, const TnGradeBandas& grade) {
    QList<QStringList> out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList l;
        for (int c = 0; c < ds.FieldCount(); ++c)
            if (grade.colunaDoCampo(ds.Fields(c).FieldName()) >= 0)
                l << ds.Fields(c).DisplayText();
        out << l;
    }
    return out;
}

TEST_F(ConsultaBensAtivosTela, TheGridShowsEveryRowWrittenAndFollowsTheNextRun) {
    clicarMenu({QStringLiteral("Consultas"), QStringLiteral("Consulta dos Bens Ativos")});
    QWidget* t = telaAtual();
    ASSERT_NE(t, nullptr);
    auto* form = qobject_cast<TnFrmPowerParamCxGrid*>(t);
    if (!form)
        form = t->findChild<TnFrmPowerParamCxGrid*>();
    ASSERT_NE(form, nullptr);
    TnTelaPowerParam& tela = *form->telaParametros();
    TnDMPowerParam* processo = tela.processo();
    ASSERT_NE(processo, nullptr);
    // the plug-in's class, seen through what the framework knows of it
    auto* resultado = processo->DataSetAs<TnClientDataSet>(QStringLiteral("cdsDados"));
    ASSERT_NE(resultado, nullptr);
    ASSERT_EQ(form->grades().size(), 1);
    TnGradeBandas& grade = *form->grades().first();

    const int ano = QDate::currentDate().year();
    // December: every demo asset held; January: fewer (only what was bought by then).
    int dezembro = -1;
    for (const QDate& m : {QDate(ano, 12, 1), QDate(ano, 1, 1)}) {
        mes(*tela.painel(), m);
        escolher(*tela.painel(), "pFormaDepreciacao", QStringLiteral("1"));
        marcar(*tela.painel(), "pDetalhaTodosDocumentosFiscais", false);
        QToolBar* barra = tela.findChild<QToolBar*>(QStringLiteral("tbProcesso"));
        ASSERT_NE(barra, nullptr);
        QTest::mouseClick(barra->widgetForAction(tela.actExecutar()), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(processo->TemErro()) << processo->TextoMensagens().toStdString();

        TnClientDataSet& ds = *resultado;
        // shown: the header, the rows, the totals
        QList<QStringList> exibidas = grade.linhasExibidas();
        ASSERT_GE(exibidas.size(), 2);
        exibidas = exibidas.mid(1, exibidas.size() - 2);
        ASSERT_EQ(exibidas.size(), ds.RecordCount()) << m.toString().toStdString();
        const QList<QStringList> esperadas = linhasDoResultado(ds, grade);
        for (int i = 0; i < esperadas.size(); ++i)
            for (const QString& texto : esperadas[i])
                EXPECT_TRUE(exibidas[i].contains(texto)) << "linha " << i << ": " << texto.toStdString();
        EXPECT_EQ(grade.textoRodape(QStringLiteral("Valor")),
                  nFormatarNumero(ds.SomarCampoCurrency(QStringLiteral("Valor")).toDouble(), QStringLiteral("###,###,##0.00")));
        EXPECT_EQ(grade.captionBanda(QStringLiteral("TnGridBandsItemPeriodo")),
                  QStringLiteral("Período: ") + m.toString(QStringLiteral("MM/yyyy")));
        if (m.month() == 12) {
            dezembro = int(exibidas.size());
            ASSERT_FALSE(exibidas.isEmpty());
            EXPECT_TRUE(exibidas.first().contains(QStringLiteral("Cadeiras de escritório")));
            EXPECT_TRUE(exibidas.first().contains(QStringLiteral("2.700,00")));
            foto(QStringLiteral("consulta-bens-ativos"));
        } else {
            EXPECT_LT(int(exibidas.size()), dezembro);
        }
    }
}

}  // namespace
