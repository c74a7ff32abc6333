// What a newcomer does on the demo company: the asset register shows an asset's depreciation
// configurations on their tab, and "Encargos do Bem" opens the asset's stored schedule.
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "forms/FrmResultado.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/GradeDados.h"
#include "gui/grid/TelaFormResultado.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Opens the asset register on a demo asset, checks its configuration tab, then triggers the
// charges action and looks at the form that it shows. The expected row count is taken from the
// stored charges beforehand, so the grid is compared with the database. A display hook receives
// the form, draws it and copies what it sees into local variables, which are checked after the
// action returns. The hook, the configuration and the session are shared beyond the test, so they
// are reset before the base fixture ends.
class DemoEncargosTela : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CarregarEmpresaDemo(db());
    }
    void TearDown() override {
        TnFrmResultado::SetExibidor({});
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    QTemporaryDir fotos;
};

TEST_F(DemoEncargosTela, TheConfigurationTabAndTheChargesQueryShowTheDemoAssetsSchedule) {
    // The demo's third asset has a fiscal and a straight-line corporate configuration.
    const qint64 bem = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                            QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 3 AND ADICAO = 0"))
                           .toLongLong();
    // Counts the stored charges of depreciation type 1, the figure the fiscal grid must reach. It
    // has to be above zero, or an empty grid would match it.
    const int guardados = db().PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("COUNT(*)"),
                                               QStringLiteral("CODIGOBEM = :b AND TIPODEPRECIACAO = 1"),
                                               {{QStringLiteral("b"), QVariant::fromValue<qlonglong>(bem)}})
                              .toInt();
    ASSERT_GT(guardados, 0);
    auto* dm = new TnRukDMRUKBEM;
    auto tela = std::make_unique<TnTelaCadastro>(*dm, nullptr);
    // Hands the data module to the screen, which deletes it together with its other children.
    dm->setParent(tela.get());
    tela->show();
    QApplication::processEvents();
    // Both the detail tab and the charges action follow the current record, so the asset is
    // selected first.
    ASSERT_TRUE(dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(bem)}));
    TnTelaCadastro* configuracoes = tela->telaDetalhe(QStringLiteral("Configuração"));
    ASSERT_NE(configuracoes, nullptr);
    EXPECT_EQ(configuracoes->grade()->modelo()->rowCount(), 2);

    // Both start at values the final checks reject, so a hook that is not called, or a grid that
    // is not found, makes the test fail.
    int fiscal = -1;
    bool societario = false;
    TnFrmResultado::SetExibidor([&](TnFrmResultado& form) {
        TnTelaFormResultado resultado(form);
        resultado.show();
        if (TnGradeDados* g = resultado.grade(QStringLiteral("nDBGridFiscal")))
            fiscal = g->modelo()->rowCount();
        // The count is checked first, so tab 1 is asked about only when it exists.
        societario = resultado.abas()->count() > 1 && resultado.abas()->isTabVisible(1);
        SalvarFoto(resultado, QDir(fotos.path()), QStringLiteral("charges-query"), {1100, 640});
        return 1;
    });
    QAction* encargos = tela->botao(QStringLiteral("Encargos do Bem"));
    ASSERT_NE(encargos, nullptr);
    // trigger() runs the action to its end, hook included, so fiscal and societario are already
    // set on the next line.
    encargos->trigger();
    EXPECT_EQ(fiscal, guardados);
    EXPECT_TRUE(societario);
}

}  // namespace
