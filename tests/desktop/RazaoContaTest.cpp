// The ledger by account run from its desktop screen on the demo company: its company item is hidden,
// so it can only come from the session, as the job runner's --empresa gives it.
#include "desktop/DesktopFixture.h"

#include "core/Sessao.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "process/DMPower.h"
#include "registry/Registry.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using RazaoConta = DesktopTest;

QStringList linhas(const QTreeWidget& t) {
    QStringList out;
    for (int i = 0; i < t.topLevelItemCount(); ++i)
        out << t.topLevelItem(i)->text(0);
    return out;
}

TEST_F(RazaoConta, RunsFromItsScreenOnTheSessionsCompanyWithoutTypingIt) {
    ASSERT_TRUE(nClasseRegistrada(QStringLiteral("TnRukDPRazaoContaCtb")));
    QWidget* tela = nullptr;
    if (QAction* a = janela().acao(QStringLiteral("actTnRukDPRazaoContaCtb"))) {
        a->trigger();
        QApplication::processEvents();
        tela = telaAtual();
    } else {
        // Not offered by a menu: the screen the menu would open.
        auto* dm = CriarDMNovo(QStringLiteral("TnRukDPRazaoContaCtb"));
        tela = Telas::criarTela(dm, &janela());
        tela->resize(1200, 650);
        tela->show();
    }
    ASSERT_NE(tela, nullptr);
    auto* power = qobject_cast<TnTelaPowerParam*>(tela);
    if (!power)
        power = tela->findChild<TnTelaPowerParam*>();
    ASSERT_NE(power, nullptr);
    TnPainelParametros* painel = power->painel();
    EXPECT_EQ(painel->editor(QStringLiteral("pCodigoEmpresa")), nullptr);  // hidden: no control to type into
    for (const auto& [alias, data] : {std::pair{"pDataInicial", QDate(2026, 1, 1)}, std::pair{"pDataFinal", QDate(2026, 12, 31)}}) {
        TnEditorParametro* ed = painel->editor(QString::fromLatin1(alias));
        ASSERT_NE(ed, nullptr) << alias;
        static_cast<QDateEdit*>(ed->controle())->setDate(data);
    }
    QToolBar* barra = power->findChild<QToolBar*>(QStringLiteral("tbProcesso"));
    ASSERT_NE(barra, nullptr);
    QTest::mouseClick(barra->widgetForAction(power->actExecutar()), Qt::LeftButton);
    QApplication::processEvents();

    const QString mensagens = linhas(*power->msgTree()).join(u'\n');
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Valor inválido para Codigo da Empresa"))) << mensagens.toStdString();
    EXPECT_FALSE(power->processo()->TemErro()) << power->processo()->TextoMensagens().toStdString();
    EXPECT_EQ(power->processo()->Param(QStringLiteral("pCodigoEmpresa")).AsString(), QStringLiteral("1"));
    foto(QStringLiteral("razao-conta"), power);
}

}  // namespace
