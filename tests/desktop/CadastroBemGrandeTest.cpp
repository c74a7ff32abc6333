// The asset register of a company with thousands of assets, from the menu bar: it opens on its first
// packet of rows; typing over the grid finds an asset not read yet, a header click orders every asset
// in the database, an asset edited there is saved, and scrolling to the end reads every asset once.
#include "desktop/DesktopFixture.h"

#include "db/BulkWriter.h"
#include "db/SQLDataSet.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/GradeDados.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QToolBar>

namespace {

constexpr int kBens = 3000;

class CadastroBemGrande : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The demo company's furniture group, as a person would file these assets.
        m_grupo = db().PegarValorCampo(QStringLiteral("RUKGRUPO"), QStringLiteral("CODIGOGRUPO"),
                                       QStringLiteral("CODIGOEMPRESA = 1 AND CLASSIFICACAO = :c"),
                                       {{QStringLiteral("c"), QStringLiteral("1.02")}})
                      .toInt();
        Transacao tx(db());
        BlocoDeChaves chaves(db(), QStringLiteral("GEN_CODIGOBEM"), kBens);
        const int primeiro = db().ExecutarSQL(QStringLiteral("SELECT COALESCE(MAX(NUMEROBEM), 0) FROM RUKBEM WHERE CODIGOEMPRESA = 1"))
                                 ->rows()
                                 .at(0)
                                 .at(0)
                                 .toInt();
        BulkWriter bens(
            db(), QStringLiteral("RUKBEM"),
            {QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NUMEROBEM"), QStringLiteral("ADICAO"),
             QStringLiteral("DATAAQUISICAO"), QStringLiteral("DATAINCORPORACAO"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"),
             QStringLiteral("CODIGOGRUPO"), QStringLiteral("TIPOPATRIMONIO"), QStringLiteral("TIPOLANCAMENTOCONTABIL"),
             QStringLiteral("DESCRISAO"), QStringLiteral("SITUACAO"), QStringLiteral("BEMAGLUTINADO")});
        for (int i = 1; i <= kBens; ++i) {
            const QDate data = QDate(2025, 1, 1).addDays(i % 300);
            bens.inteiro(chaves.proxima())
                .inteiro(1)
                .inteiro(primeiro + i)
                .inteiro(0)
                .data(data)
                .data(data)
                .numero(1)
                .numero(1000.0 + i)
                .inteiro(m_grupo)
                .inteiro(1)
                .inteiro(1)
                .texto(QStringLiteral("ATIVO-%1").arg(i, 5, 10, QChar(u'0')))
                .inteiro(0)
                .texto(QStringLiteral("0"));
            bens.fimLinha();
        }
        bens.flush();
        tx.commit();
        m_total = contar(QStringLiteral("RUKBEM"));
    }
    TnTelaCadastro* abrirPeloMenu() {
        clicarMenu({QStringLiteral("Cadastros"), QStringLiteral("Bem"), QStringLiteral("Cadastro Bem")});
        return telaCadastro();
    }
    static QString campo(TnTelaCadastro& tela, const char* nome) {
        return tela.modulo().nClientDataSet().FieldByName(QString::fromLatin1(nome)).AsString();
    }
    int m_grupo = 0;
    int m_total = 0;
};

TEST_F(CadastroBemGrande, OpensOnItsFirstRowsAndSearchesSortsEditsAndScrollsOverEveryAsset) {
    TnTelaCadastro* tela = abrirPeloMenu();
    ASSERT_NE(tela, nullptr);
    TnGradeDados* grade = tela->grade();
    TnModeloDataSet* modelo = grade->modelo();
    TnClientDataSet& ds = tela->modulo().nClientDataSet();
    ASSERT_TRUE(ds.LendoEmPacotes());
    const int pacote = ds.PacoteRegistros();
    EXPECT_EQ(modelo->rowCount(), pacote);
    EXPECT_LT(pacote, m_total);
    foto(QStringLiteral("aberto"));
    // From here on Qt's tester follows the model (it reads a packet or two itself to try fetchMore).
    QAbstractItemModelTester testador(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Typing over the description column finds the first asset of that text, past the rows read.
    const int descricao = modelo->colunaDoCampo(QStringLiteral("DESCRISAO"));
    ASSERT_GE(descricao, 0);
    grade->setFocus();
    grade->setCurrentIndex(modelo->index(0, descricao));
    QTest::keyClicks(grade, QStringLiteral("ATIVO-02"));
    QApplication::processEvents();
    EXPECT_EQ(campo(*tela, "DESCRISAO"), QStringLiteral("ATIVO-02000"));
    EXPECT_EQ(grade->currentIndex().row(), ds.RecNo() - 1);
    EXPECT_GT(modelo->rowCount(), 2000 - 1);
    EXPECT_LT(modelo->rowCount(), m_total);
    foto(QStringLiteral("pesquisado"));

    // Two clicks on the header: the database orders every asset by description, descending.
    for (int clique = 0; clique < 2; ++clique) {
        const int x = grade->horizontalHeader()->sectionViewportPosition(descricao) + 5;
        QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        QApplication::processEvents();
    }
    EXPECT_EQ(grade->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    const QString maior = db().ExecutarSQL(QStringLiteral("SELECT MAX(DESCRISAO) FROM RUKBEM"))->rows().at(0).at(0).toString();
    EXPECT_EQ(modelo->data(modelo->index(0, descricao)).toString(), maior);
    EXPECT_LT(modelo->rowCount(), m_total);
    foto(QStringLiteral("ordenado"));

    // An asset of that order, already read, is edited on the form and saved.
    grade->setCurrentIndex(modelo->index(3, descricao));
    QApplication::processEvents();
    const QString codigo = campo(*tela, "CODIGOBEM");
    clicarBotao(*tela, BotaoForm::Alterar);
    QWidget* edicao = tela->controle(QStringLiteral("DESCRISAO"));
    ASSERT_NE(edicao, nullptr);
    QTest::mouseClick(edicao, Qt::LeftButton);
    if (auto* linha = qobject_cast<QLineEdit*>(edicao))
        linha->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(edicao))
        memo->selectAll();
    QTest::keyClicks(edicao, QStringLiteral("ATIVO REVISADO"));
    clicarBotao(*tela, BotaoForm::Gravar);
    EXPECT_TRUE(dialogos.mensagens().isEmpty()) << dialogos.mensagens().join(u'\n').toStdString();
    EXPECT_EQ(db().ExecutarSQL(QStringLiteral("SELECT DESCRISAO FROM RUKBEM WHERE CODIGOBEM = :c"), {{QStringLiteral("c"), codigo.toLongLong()}})
                  ->rows()
                  .at(0)
                  .at(0)
                  .toString(),
              QStringLiteral("ATIVO REVISADO"));
    foto(QStringLiteral("editado"));

    // Ctrl+End until nothing is left to read: every asset once, the last of the order current.
    for (int i = 0; i < 50 && modelo->canFetchMore({}); ++i) {
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
    QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(ds.TodosLidos());
    ASSERT_EQ(modelo->rowCount(), m_total);
    QSet<QString> codigos;
    const int colCodigo = modelo->colunaDoCampo(QStringLiteral("CODIGOBEM"));
    for (int l = 0; l < modelo->rowCount(); ++l)
        codigos.insert(colCodigo >= 0 ? modelo->texto(l, colCodigo) : QString::number(l));
    EXPECT_EQ(codigos.size(), m_total);
    EXPECT_EQ(grade->currentIndex().row(), m_total - 1);
    // The edited asset stays where it was read; the last row is the least of the others.
    EXPECT_EQ(modelo->texto(3, descricao), QStringLiteral("ATIVO REVISADO"));
    const QString menor = db().ExecutarSQL(QStringLiteral("SELECT MIN(DESCRISAO) FROM RUKBEM WHERE CODIGOBEM <> :c"),
                                           {{QStringLiteral("c"), codigo.toLongLong()}})
                              ->rows()
                              .at(0)
                              .at(0)
                              .toString();
    EXPECT_EQ(campo(*tela, "DESCRISAO"), menor);
    foto(QStringLiteral("fim"));
}

}  // namespace
