// An item of the older model as a person enters it in the desktop program: "Item" from its menu, the
// fields typed, Gravar; the cost-centre allocations open by themselves and take two rows that split
// the item, then the location allocations take one.
#include "desktop/DesktopFixture.h"

#include "gui/cadastro/TelaCadastro.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

namespace {

// Enters an item through the older item register and then reads the database to see what the save
// left there. Saving opens modal allocation registers, so the rows for them are queued beforehand
// as timer callbacks; these run inside the modal event loop while the click on Gravar is still
// waiting. Whatever fails in there is gathered in a shared list and checked once the save returns.
// A second test types nothing and only counts rows of the demo company.
class CadastroItemAntigo : public DesktopTest {
protected:
    // The allocation register shown modally over the item register.
    static TnTelaCadastro* telaModal() {
        // findChild searches descendants, not the widget itself, so the register has to sit inside
        // the modal window. With no modal window the result is null, which the caller records as a
        // failure.
        QWidget* m = QApplication::activeModalWidget();
        return m ? m->findChild<TnTelaCadastro*>() : nullptr;
    }
    // Types the rows into the modal allocation register, then closes it; records what went wrong.
    void alocarAoAbrir(const QString& campo, const QList<QStringList>& linhas, std::function<void()> depois) {
        // A zero-delay timer fires the next time an event loop runs, here the modal one. It has to
        // be set before the click on Gravar, because the line after that click is reached only
        // when the registers have closed. The arguments are captured by copy, since the caller's
        // temporaries are gone by then.
        QTimer::singleShot(0, [this, campo, linhas, depois] {
            TnTelaCadastro* t = telaModal();
            // With no register open the chain ends here: nothing is typed, and the following step
            // is not queued either.
            if (!t) {
                falhas << QStringLiteral("sem tela de %1").arg(campo);
                return;
            }
            foto(QStringLiteral("alocacao-") + campo.toLower(), QApplication::activeModalWidget());
            for (const QStringList& l : linhas) {
                if (!clicarBotao(*t, BotaoForm::Incluir))
                    falhas << QStringLiteral("Incluir em %1").arg(campo);
                digitar(*t, campo.toLatin1().constData(), l.at(0));
                digitar(*t, "QUANTIDADE", l.at(1));
                digitar(*t, "VALORPATRIMONIO", l.at(2));
                if (!clicarBotao(*t, BotaoForm::Gravar))
                    falhas << QStringLiteral("Gravar em %1").arg(campo);
            }
            if (!dialogos.mensagens().isEmpty())
                falhas << dialogos.mensagens();
            // The next step is queued before this register closes, so it is already waiting when
            // the save goes on to open the next one.
            if (depois)
                depois();
            QApplication::activeModalWidget()->close();
        });
    }
    // Written by the timer callbacks and read after Gravar returns. A fatal assertion inside a
    // callback would leave only the callback, with the modal register still open and the save
    // still waiting.
    QStringList falhas;
};

TEST_F(CadastroItemAntigo, AnItemWithTwoCostCentresIsSavedFromItsMenu) {
    QStringList caminho;
    ASSERT_TRUE(caminhoDaAcao(janela().menuBar()->actions(), QStringLiteral("actTnRukDMPatrimonioObjCtb"), caminho));
    EXPECT_EQ(caminho.join(u'\\'), QStringLiteral("Antigo Patrimonial\\Movimentos\\Item\\Item"));
    clicarMenu(caminho);
    QWidget* w = telaAtual();
    // The current screen may be the register itself or a window that holds it; both are accepted.
    auto* tela = qobject_cast<TnTelaCadastro*>(w);
    if (!tela && w)
        tela = w->findChild<TnTelaCadastro*>();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(clicarBotao(*tela, BotaoForm::Incluir));
    ASSERT_TRUE(digitar(*tela, "CODIGOESTAB", QStringLiteral("1")));
    ASSERT_TRUE(digitar(*tela, "CONTACTB", QStringLiteral("10")));
    ASSERT_TRUE(digitar(*tela, "NUMEROITEM", QStringLiteral("77")));
    ASSERT_TRUE(digitar(*tela, "NUMEROADICAO", QStringLiteral("0")));
    // Used for the typed date and again for the expected one, so both name 15 June of the same
    // year.
    const int ano = QDate::currentDate().year();  // the demo's fiscal year
    ASSERT_TRUE(digitar(*tela, "DATALCTORUK", QStringLiteral("15/06/%1").arg(ano)));
    ASSERT_TRUE(digitar(*tela, "QUANTIDADE", QStringLiteral("2")));
    ASSERT_TRUE(digitar(*tela, "VALORPATRIMONIO", QStringLiteral("2.000,00")));
    ASSERT_TRUE(digitar(*tela, "PERCENTENCARGO", QStringLiteral("10")));
    ASSERT_TRUE(digitar(*tela, "DESCRPATRIMONIO", QStringLiteral("Mesa oval para reunioes")));
    foto(QStringLiteral("item-antigo-digitado"));

    const QString cc2 = QStringLiteral("2"), cc3 = QStringLiteral("3");
    const QString local = db().PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("min(CODIGOLOCALFISICO)"),
                                               QStringLiteral("CODIGOEMPRESA = 1 AND TIPOLOCALFISICO = 2"))
                              .toString();
    // The two rows add up to the item: 1 + 1 = 2 in quantity and 1.200,00 + 800,00 = 2.000,00 in
    // value. The location step is queued from inside the first; queued side by side, both could
    // fire while the cost-centre register is still on screen.
    alocarAoAbrir(QStringLiteral("CODIGOCENTROCUSTO"),
                  {{cc2, QStringLiteral("1"), QStringLiteral("1.200,00")}, {cc3, QStringLiteral("1"), QStringLiteral("800,00")}}, [this, local] {
                      // One location takes the whole item. The empty last argument ends the chain.
                      alocarAoAbrir(QStringLiteral("CODIGOLOCALFISICO"), {{local, QStringLiteral("2"), QStringLiteral("2.000,00")}}, {});
                  });
    ASSERT_TRUE(clicarBotao(*tela, BotaoForm::Gravar));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_TRUE(dialogos.mensagens().isEmpty()) << dialogos.mensagens().join(u'\n').toStdString();

    const QVariant item = db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                               QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROITEM = 77"));
    ASSERT_FALSE(item.isNull()) << "o item não foi gravado";
    const SqlParams p{{QStringLiteral("pI"), item}, {QStringLiteral("pD"), QDate(ano, 6, 15)}};
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO = 'Mesa oval para reunioes'")), 1);
    // Nobody typed a date in the allocation register, so finding two rows under :pD shows that
    // they took the item's own date.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("COUNT(*)"),
                                   QStringLiteral("CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :pI AND DATALCTORUK = :pD"), p)
                  .toInt(),
              2);
    EXPECT_DOUBLE_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("SUM(VALORPATRIMONIO)"),
                                          QStringLiteral("CODIGOPATRIMONIOOBJCTB = :pI"), p)
                         .toDouble(),
                     2000.0);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("COUNT(*)"),
                                   QStringLiteral("CODIGOPATRIMONIOOBJCTB = :pI"), p)
                  .toInt(),
              1);
    foto(QStringLiteral("item-antigo-gravado"));
}

TEST_F(CadastroItemAntigo, TheDemoCompanyHasOlderItemsWithTheirChargesComputed) {
    // An exact count: the item saved by the test above also belongs to company 1 and would make it
    // 5 if both shared one database.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA = 1")), 4);
    EXPECT_GE(contar(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOEMPRESA = 1")), 5);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJPERC"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("CODIGOEMPRESA = 1")), 1);
    EXPECT_EQ(contar(QStringLiteral("PERIODOAPURADORUK"), QStringLiteral("CODIGOEMPRESA = 1")), 2);
    // Shows only that some charge above zero was computed, not that its amount is right.
    EXPECT_GT(contar(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("CODIGOEMPRESA = 1 AND VALORENCARGO > 0")), 0);
    EXPECT_EQ(contar(QStringLiteral("PLANOESPEC"),
                     QStringLiteral("CODIGOEMPRESA = 1 AND CONTAIMOB = '1' AND TIPOCONTA = '2' AND LIMITEENCARGO = 100")),
              5);
}

}  // namespace
