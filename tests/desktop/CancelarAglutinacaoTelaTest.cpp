// The merge cancellation from the menu bar on the demo company: the asset's lookup opened from the
// screen offers only the assets a merge made.
#include "desktop/DesktopFixture.h"

#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/grid/GradeDados.h"

#include <QApplication>

namespace {

class CancelarAglutinacaoTela : public DesktopTest {};

TEST_F(CancelarAglutinacaoTela, TheAssetLookupOffersOnlyMergedAssets) {
    // Two of the demo's assets marked as made by a merge; the others stay as they are.
    const qint64 total = primeiro(QStringLiteral("SELECT count(*) FROM RUKBEM WHERE CODIGOEMPRESA = 1"));
    ASSERT_GE(total, 3) << "the demo company has assets of its own";
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET BEMAGLUTINADO = '0' WHERE CODIGOEMPRESA = 1"));
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE RUKBEM SET BEMAGLUTINADO = '1' WHERE CODIGOEMPRESA = 1 AND CODIGOBEM IN "
                       "(SELECT CODIGOBEM FROM RUKBEM WHERE CODIGOEMPRESA = 1 ORDER BY CODIGOBEM DESC LIMIT 2)"));
    QStringList aglutinados;
    for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOBEM FROM RUKBEM WHERE BEMAGLUTINADO = '1' ORDER BY CODIGOEMPRESA, CODIGOBEM"));
         !ds->Eof(); ds->Next())
        aglutinados << QString::number(ds->Value(0).toLongLong());
    ASSERT_EQ(aglutinados.size(), 2);

    clicarMenu({QStringLiteral("Movimentos"), QStringLiteral("Aglutinações"), QStringLiteral("Cancelar Aglutinação Bens")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPCancelarAglutinacaoBem"));

    QStringList oferecidos;
    int lidos = 0;
    ASSERT_TRUE(pesquisar(*tela, QStringLiteral("pCodigoBem"), [&](TnFormPesquisa& dlg) {
        TnModeloDataSet* m = dlg.grade()->modelo();
        m->dataSet()->LerTodos();
        const int codigo = m->colunaDoCampo(QStringLiteral("CODIGOBEM"));
        lidos = m->dataSet()->RecordCount();
        for (int l = 0; l < m->rowCount(); ++l)
            oferecidos << m->texto(l, codigo).remove(u'.');
        foto(QStringLiteral("pesquisa-bens-aglutinados"), &dlg);
        dlg.grade()->setCurrentIndex(m->index(m->rowCount() - 1, codigo));
        dlg.accept();
    }));
    EXPECT_EQ(oferecidos, aglutinados);
    // The lookup's data set holds the company's other assets too: the filter left them out.
    EXPECT_GE(lidos, total);
    // The chosen asset is the parameter's value.
    EXPECT_EQ(tela->processo()->Param(QStringLiteral("pCodigoBem")).AsString().trimmed(), aglutinados.last());
    foto(QStringLiteral("cancelar-aglutinacao-bem-escolhido"));
}

}  // namespace
