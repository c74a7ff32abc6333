// The ledger's parameter screen, offscreen: the result grid shows the rows in their assembled order,
// the operation texts and the colours of subtitle and detail rows.
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"
#include "reports/RazaoFixture.h"
#include "reports/nRukDPRazaoCentroCusto.h"

#include <QBrush>
#include <gtest/gtest.h>

TEST_F(RazaoTest, TelaMostraORazaoNaGrade) {
    bem(1, dia(10, 3), 1000);
    alocacao(11, 1, PlanoRazao{1, 100, 10, 7}, dia(10, 3), 1000);
    // Built directly rather than through razao because the screen runs the process itself. The
    // screen keeps working on p, so p is declared first and destroyed last.
    TnRukDPRazaoCentroCusto p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pDataInicial")).SetAsDate(dia(1, 3));
    p.Param(QStringLiteral("pDataFinal")).SetAsDate(dia(31, 3));
    p.Param(QStringLiteral("pRelacionarConta")).SetAsString(QStringLiteral("1"));
    TnTelaPowerParam tela(&p);
    ASSERT_NE(tela.resultado(), nullptr);
    ASSERT_TRUE(tela.executar()) << p.TextoMensagens().toStdString();
    TnModeloDataSet* m = tela.resultado()->grades().first()->modelo();
    // The grid must neither drop nor add rows, or the fixed row numbers below would point
    // elsewhere.
    ASSERT_EQ(m->rowCount(), p.cdsRazao().RecordCount());
    const int operacao = m->colunaDoCampo(QStringLiteral("Operacao"));
    const int origem = m->colunaDoCampo(QStringLiteral("DescOrigem"));
    ASSERT_GE(operacao, 0);
    // The kind is still a field of the dataset, but has no column in the grid.
    EXPECT_EQ(m->colunaDoCampo(QStringLiteral("TipoRegistro")), -1);  // hidden
    EXPECT_EQ(m->data(m->index(0, origem)).toString(), QStringLiteral("       1 - Matriz"));
    EXPECT_EQ(m->data(m->index(1, origem), Qt::ForegroundRole).value<QBrush>().color(), QColor::fromRgb(0x008000));
    // The asset was bought inside the period, so the opening balance is zero and has no account
    // row under it. That puts the acquisition at row 3 and its account at row 4.
    EXPECT_EQ(m->data(m->index(2, operacao)).toString(), QStringLiteral("Saldo Anterior"));
    // The acquisition and its account under it.
    EXPECT_EQ(m->data(m->index(3, operacao)).toString(), QStringLiteral("Acréscimo no Período"));
    EXPECT_EQ(m->data(m->index(4, operacao)).toString(), QStringLiteral("Conta Contábil: 100 - Máquinas"));
    // On the desktop the account is named in the operation column, so the origin column stays
    // blank.
    EXPECT_EQ(m->data(m->index(4, origem)).toString(), QString());
    EXPECT_EQ(m->data(m->index(4, operacao), Qt::ForegroundRole).value<QBrush>().color(), QColor::fromRgb(0x808080));
}
