// "Duplicar Bem" on the asset register of the demo company: the button runs the duplication service
// itself (nothing installed by the test), which asks, copies the asset with its rows and says so.
#include "assets/RukServicoDuplicarBem.h"
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "gui/cadastro/TelaCadastro.h"
#include "registry/Utilitarios.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Duplicates an asset of the demo company by pressing the real toolbar button, with the answers to
// the dialogs queued in advance. The click runs the whole duplication before it returns, taking
// the answers in the order they were queued. The result is then read from the database, where the
// copy must have the next number, the same description and as many dependent rows as its source.
// After the test the service is released by name and the shared configuration is cleared, before
// the base fixture closes down.
class DemoDuplicarBemTela : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CarregarEmpresaDemo(db());
    }
    void TearDown() override {
        CriarUtilitarios().Liberar(QStringLiteral("TnRukServicoDuplicarBem"));
        ControleRuk().Limpar();
        EmpresaSessaoTest::TearDown();
    }
    int contar(const QString& tabela, const QString& condicao = QStringLiteral("CODIGOEMPRESA = 1")) {
        return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), condicao).toInt();
    }
    // The table name is joined into the query and comes from the fixed list in the test; the asset
    // key is bound as a parameter.
    int linhasDoBem(const QString& tabela, qint64 bem) {
        return db()
            .PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"),
                             {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}})
            .toInt();
    }
};

TEST_F(DemoDuplicarBemTela, TheButtonCopiesTheDemoAssetIntoTheNextNumber) {
    // ADICAO 0 picks the asset itself and not one of its additions. An empty result converts to 0,
    // which the next assertion rejects.
    const qint64 veiculo = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 2 AND ADICAO = 0"))
                               .toLongLong();
    ASSERT_GT(veiculo, 0);
    const int bens = contar(QStringLiteral("RUKBEM"));
    // The screen becomes the owner of the data module through setParent. Qt deletes children after
    // the screen's own destructor body has run, so the module outlives the code that uses it.
    auto* dm = new TnRukDMRUKBEM;
    auto tela = std::make_unique<TnTelaCadastro>(*dm, nullptr);
    dm->setParent(tela.get());
    tela->show();
    QApplication::processEvents();
    // The button works on the current record, so the asset has to be located before the click.
    ASSERT_TRUE(dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(veiculo)}));

    // One copy, its only addition kept, the review accepted as shown.
    dialogos.ResponderEntrada(QStringLiteral("1"));
    // The first grid answer is for the additions and the second for the review of the new assets;
    // returning true accepts the rows unchanged.
    dialogos.ResponderGrade([](TnClientDataSet&) { return true; });
    dialogos.ResponderGrade([](TnClientDataSet&) { return true; });
    QAction* duplicar = tela->botao(QStringLiteral("Duplicar Bem"));
    ASSERT_NE(duplicar, nullptr);
    QWidget* botao = nullptr;
    // widgetForAction gives null for a toolbar that does not hold the action, so the loop ends
    // with the button from the bar that does.
    for (QToolBar* barra : tela->findChildren<QToolBar*>())
        if (QWidget* w = barra->widgetForAction(duplicar))
            botao = w;
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();

    // Nothing left in the queue means that the number and both grids were really asked for.
    EXPECT_EQ(dialogos.respostasPendentes(), 0);
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("Novos bens criados com sucesso.")});
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), bens + 1);
    // The demo's assets are numbered up to 3, so the copy is looked up under 4.
    const qint64 copia = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                              QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 4 AND ADICAO = 0"))
                             .toLongLong();
    ASSERT_GT(copia, 0);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("DESCRISAO"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(copia)}})
                  .toString(),
              QStringLiteral("Veículo utilitário"));
    // Counts are compared with the source asset and not with fixed figures, so the check holds for
    // whatever length the demo schedule has.
    for (const char* tabela : {"RUKBEMCONTACONTABIL", "RUKCFGBEM", "RUKENCCONTACONTABIL"}) {
        SCOPED_TRACE(tabela);
        const QString t = QString::fromLatin1(tabela);
        EXPECT_EQ(linhasDoBem(t, copia), linhasDoBem(t, veiculo));
    }
}

}  // namespace
