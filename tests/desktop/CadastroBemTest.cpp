// A new asset as a person makes it in the desktop program: menu bar, "Cadastro Bem", Incluir, the
// description, date, quantity and value typed, Gravar. The company comes from the session and the
// addition from the proposed number; nobody types either.
#include "desktop/DesktopFixture.h"

#include "gui/cadastro/TelaCadastro.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

namespace {

class CadastroBem : public DesktopTest {
protected:
    TnTelaCadastro* abrirPeloMenu() {
        QStringList caminho;
        EXPECT_TRUE(caminhoDaAcao(janela().menuBar()->actions(), QStringLiteral("actTnRukDMRUKBEM"), caminho));
        EXPECT_EQ(caminho.value(caminho.size() - 1), QStringLiteral("Cadastro Bem"));
        clicarMenu(caminho);
        return telaCadastro();
    }
    static QString texto(TnTelaCadastro& tela, const char* campo) {
        QWidget* w = tela.controle(QString::fromLatin1(campo));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        return {};
    }
};

TEST_F(CadastroBem, ANewAssetIsSavedWithoutTypingTheCompanyOrTheAddition) {
    TnTelaCadastro* tela = abrirPeloMenu();
    ASSERT_NE(tela, nullptr);
    clicarBotao(*tela, BotaoForm::Incluir);
    // The session's company and the proposed number with its addition are there before any typing.
    EXPECT_EQ(texto(*tela, "CODIGOEMPRESA"), QStringLiteral("1"));
    EXPECT_FALSE(texto(*tela, "NUMEROBEM").isEmpty());
    EXPECT_EQ(texto(*tela, "ADICAO"), QStringLiteral("0"));

    digitar(*tela, "DESCRISAO", QStringLiteral("Furadeira de bancada"));
    digitar(*tela, "DATAAQUISICAO", QStringLiteral("15/01/2026"));
    digitar(*tela, "QUANTIDADE", QStringLiteral("1"));
    digitar(*tela, "VALOR", QStringLiteral("2.350,00"));
    // The demo company keeps assets by group: the person types the code of "Mobiliário".
    const QString grupo = db().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("CODIGOGRUPO"),
                                               QStringLiteral("CODIGOEMPRESA = 1 AND CLASSIFICACAO = :c"),
                                               {{QStringLiteral("c"), QStringLiteral("1.02")}})
                              .toString();
    ASSERT_FALSE(grupo.isEmpty());
    digitar(*tela, "CODIGOGRUPO", grupo);
    foto(QStringLiteral("bem-digitado"));
    clicarBotao(*tela, BotaoForm::Gravar);

    EXPECT_TRUE(dialogos.mensagens().isEmpty()) << dialogos.mensagens().join(u'\n').toStdString();
    auto linha = db().ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, NUMEROBEM, ADICAO, VALOR FROM RUKBEM WHERE DESCRISAO = :d"),
                                  {{QStringLiteral("d"), QStringLiteral("Furadeira de bancada")}});
    ASSERT_FALSE(linha->IsEmpty()) << "o bem não foi gravado";
    EXPECT_EQ(linha->Value(QStringLiteral("CODIGOEMPRESA")).toInt(), 1);
    EXPECT_EQ(linha->Value(QStringLiteral("ADICAO")).toInt(), 0);
    EXPECT_GT(linha->Value(QStringLiteral("NUMEROBEM")).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(linha->Value(QStringLiteral("VALOR")).toDouble(), 2350.0);
    foto(QStringLiteral("bem-gravado"));
}

}  // namespace
