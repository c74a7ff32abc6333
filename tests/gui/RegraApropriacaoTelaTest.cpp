// The credit-rule batch screen offscreen: its grid inside the parameter screen, rows coloured by
// their state, typed cells, the "Replicar" pop-up and the save button reporting into the tree.
#include "assets/nRukDPAlterarRegraAPropriacaoCredito.h"
#include "base/RukServicos.h"
#include "data/ClientDataSet.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaResultado.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"

#include <QAction>
#include <QBrush>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

namespace {

class TelaRegraApropriacao : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // Two assets, because the test types into one row and replicates into the other. Their
        // values are 1200 and 2400.
        for (int n : {1, 2}) {
            // The value returned by this insert becomes `CodigoBem` of the configuration row
            // below, which ties the two records together.
            const qint64 bem = InsertRukBem()
                                   .SetCodigoEmpresa(1)
                                   .SetNumeroBem(n)
                                   .SetDataAquisicao(QDate(2024, 1, 1))
                                   .SetDataIncorporacao(QDate(2024, 1, 1))
                                   .SetQuantidade(1)
                                   .SetValor(1200 * n)
                                   .SetDescrisao(QStringLiteral("Máquina de costura %1").arg(n))
                                   .ExecSQL();
            InsertRukCFGBem()
                .SetCodigoEmpresa(1)
                .SetCodigoBem(bem)
                .SetTipoDepreciacao(1)
                .SetTipoConfiguracao(1)
                .SetDataInicial(QDate(2024, 1, 1))
                .SetPercentualEncargo(10)
                .ExecSQL();
        }
    }
    // Searches the whole child tree by visible text and returns the first match, or null when no
    // action has it, so the caller checks before dereferencing.
    static QAction* acao(QWidget& tela, const QString& texto) {
        for (QAction* a : tela.findChildren<QAction*>())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
    // Flattens the two upper levels of the message tree into lines. Children get a two-space
    // prefix, which keeps them apart from top-level messages when a line is matched exactly.
    static QStringList mensagens(const TnTelaPowerParam& tela) {
        QStringList l;
        for (int i = 0; i < tela.msgTree()->topLevelItemCount(); ++i) {
            l << tela.msgTree()->topLevelItem(i)->text(0);
            for (int j = 0; j < tela.msgTree()->topLevelItem(i)->childCount(); ++j)
                l << QStringLiteral("  ") + tela.msgTree()->topLevelItem(i)->child(j)->text(0);
        }
        return l;
    }
    QTemporaryDir fotos;
};

TEST_F(TelaRegraApropriacao, GridIsTypedReplicatedAndSavedFromTheScreen) {
    TnRukDPAlterarRegraAPropriacaoCredito p;
    // Both parameters are in place before the screen is built over the process.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pAproveitamento")).SetAsInteger(2);
    TnTelaPowerParam tela(&p);
    ASSERT_NE(tela.resultado(), nullptr);
    QAction* salvar = acao(tela, QStringLiteral("Salvar Alterações"));
    QAction* replicar = acao(tela, QStringLiteral("Replicar"));
    ASSERT_TRUE(salvar && replicar);
    EXPECT_EQ(salvar->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    ASSERT_NE(replicar->menu(), nullptr);
    // The order matters as well as the texts: the steps below trigger entries by position, 2 for
    // the calculation base and 4 for the final date that is refused.
    QStringList entradas;
    for (QAction* a : replicar->menu()->actions())
        entradas << a->text();
    EXPECT_EQ(entradas, (QStringList{QStringLiteral("Replicar Data Inicial Crédito"), QStringLiteral("Replicar Data Final Crédito"),
                                     QStringLiteral("Replicar Base de Cálculo"), QStringLiteral("Replicar Valor Operação"),
                                     QStringLiteral("Replicar Data Final Aproveitamento")}));

    ASSERT_TRUE(tela.executar()) << p.TextoMensagens().toStdString();
    TnModeloDataSet* m = tela.resultado()->grades().first()->modelo();
    ASSERT_EQ(m->rowCount(), 2);
    const int base = m->colunaDoCampo(QStringLiteral("ValorBsCalculo"));
    const int descricao = m->colunaDoCampo(QStringLiteral("DescricaoBem"));
    ASSERT_GE(base, 0);
    EXPECT_TRUE(m->flags(m->index(0, base)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, descricao)) & Qt::ItemIsEditable);
    // The colour follows the row's state: inclusion here, altered once a value is typed, and none
    // after saving.
    EXPECT_EQ(m->data(m->index(0, base), Qt::ForegroundRole).value<QBrush>().color(),
              QColor::fromRgb(TnRukDPAlterarRegraAPropriacaoCredito::CorInclusao));
    // -1 means the field has no column, so the row's state shows through the colour alone.
    EXPECT_EQ(m->colunaDoCampo(QStringLiteral("TIPOALTERACAO")), -1);

    // The first row's base is typed, then replicated to the second.
    EXPECT_TRUE(m->setData(m->index(0, base), QStringLiteral("1000")));
    // Settles the row being edited before its colour is read and the current row is moved.
    p.cdsDadosDacon().CheckBrowseMode();
    EXPECT_EQ(m->data(m->index(0, base), Qt::ForegroundRole).value<QBrush>().color(),
              QColor::fromRgb(TnRukDPAlterarRegraAPropriacaoCredito::CorAlterado));
    // Replication takes its value from the current row, so the typed row is made current first.
    // Entry 2 then carries 1000 into row 1, shown formatted as 1.000,00.
    m->irParaLinha(0);
    replicar->menu()->actions().at(2)->trigger();
    EXPECT_EQ(m->texto(1, base), QStringLiteral("1.000,00"));
    // An entry of the other process type is refused in the tree.
    replicar->menu()->actions().at(4)->trigger();
    EXPECT_TRUE(mensagens(tela).contains(QStringLiteral("Opção disponível somente para Tipo Processo \"Alteração\"!")))
        << mensagens(tela).join(u'|').toStdString();

    // The answer is queued before the trigger because the save asks its question while `trigger`
    // is still running.
    dialogos.Responder(QStringLiteral("Sim"));
    salvar->trigger();
    const QStringList linhas = mensagens(tela);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Foram Inseridos 2 Bens :"))) << linhas.join(u'|').toStdString();
    // Counts the typed and the replicated row, so the copied value must have reached the table and
    // not just the grid.
    EXPECT_EQ(contar(QStringLiteral("RUKCFGDACON"), QStringLiteral("BASECALCULO = 1000")), 2);
    // An invalid variant means the row has no colour of its own any more once it is saved.
    EXPECT_EQ(m->data(m->index(1, base), Qt::ForegroundRole), QVariant());
    SalvarFoto(tela, QDir(fotos.path()), QStringLiteral("credit-rules-batch"));
}

}  // namespace
