// Readable grids and forms on the demo company, offscreen through the real widgets: column titles
// are never cut and descriptions get the room, the register's grid shows several rows and keeps the
// height the person dragged it to, columns without a label of their own take the dictionary's, and
// refusals come with the error icon.
#include "assets/nRukDMRUKBEM.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "forms/GerentecxGrid.h"
#include "gui/QtDialogs.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/grid/GradeDados.h"
#include "process/Dialogos.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Fotos.h"
#include "launcher/app/Demo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class GradesLegiveis : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        TnGerentecxGrid::SetPastaConfiguracao(m_cfg.path());
        CarregarEmpresaDemo(db());
    }
    void TearDown() override {
        TnGerentecxGrid::SetPastaConfiguracao(QString());
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        EmpresaSessaoTest::TearDown();
    }
    std::unique_ptr<TnTelaCadastro> abrirBem() {
        auto* dm = new TnRukDMRUKBEM;
        auto tela = std::make_unique<TnTelaCadastro>(*dm, nullptr);
        dm->setParent(tela.get());
        tela->resize(1100, 720);
        tela->show();
        QApplication::processEvents();
        QApplication::processEvents();
        return tela;
    }
    QTemporaryDir m_cfg;
    QTemporaryDir m_fotos;
};

// Every shown column is at least as wide as its title; the description takes its longest text.
void verificarColunas(TnGradeDados& g) {
    QHeaderView* h = g.horizontalHeader();
    const QFontMetrics fm(h->font());
    for (int c = 0; c < g.modelo()->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QString titulo = g.modelo()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(c), fm.horizontalAdvance(titulo)) << titulo.toStdString();
    }
}

TEST_F(GradesLegiveis, RegisterShowsWholeTitlesSeveralRowsAndKeepsTheDraggedSplit) {
    int alturaArrastada = 0;
    {
        auto tela = abrirBem();
        TnGradeDados& g = *tela->grade();
        ASSERT_GE(g.modelo()->rowCount(), 3);
        verificarColunas(g);
        // The description is shown whole.
        const int descricao = g.colunaDescricao();
        ASSERT_GE(descricao, 0);
        int maior = 0;
        for (int r = 0; r < g.modelo()->rowCount(); ++r)
            maior = qMax(maior, g.fontMetrics().horizontalAdvance(g.modelo()->index(r, descricao).data().toString()));
        EXPECT_GE(g.horizontalHeader()->sectionSize(descricao), maior);
        // Several rows fit above the form.
        const int linha = g.verticalHeader()->defaultSectionSize();
        EXPECT_GE(tela->divisor()->sizes().value(0), 8 * linha);
        EXPECT_GT(tela->divisor()->sizes().value(1), tela->divisor()->sizes().value(0));
        SalvarFoto(*tela, QDir(m_fotos.path()), QStringLiteral("asset-register-demo"), {1100, 720});

        // The person drags the handle down: the form gives way (it scrolls).
        QSplitterHandle* alca = tela->divisor()->handle(1);
        ASSERT_NE(alca, nullptr);
        const int antes = tela->divisor()->sizes().value(0);
        const QPoint meio = alca->rect().center();
        QTest::mousePress(alca, Qt::LeftButton, {}, meio);
        for (const int dy : {30, 60}) {
            // A move with the button held, as a drag delivers it.
            const QPoint p = meio + QPoint(0, dy);
            QMouseEvent mover(QEvent::MouseMove, p, alca->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(alca, &mover);
        }
        QTest::mouseRelease(alca, Qt::LeftButton, {}, meio + QPoint(0, 60));
        alturaArrastada = tela->divisor()->sizes().value(0);
        EXPECT_GE(alturaArrastada, antes + 50);
    }
    // The same screen opened again keeps it; the person's choice lives in their grids.ini.
    auto tela = abrirBem();
    EXPECT_EQ(tela->divisor()->sizes().value(0), alturaArrastada);
    EXPECT_TRUE(QFileInfo::exists(m_cfg.filePath(QStringLiteral("padrao/grids.ini"))));
}

TEST_F(GradesLegiveis, RefusalOfTheRegisterComesWithTheErrorIcon) {
    auto tela = abrirBem();
    ASSERT_TRUE(tela->incluir());
    EXPECT_FALSE(tela->gravar());  // nothing typed: a required field refuses
    ASSERT_FALSE(dialogos.perguntas().empty());
    EXPECT_EQ(dialogos.perguntas().back().chamada, PerguntaFeita::ShowMessage);
    EXPECT_EQ(dialogos.perguntas().back().tipo, TipoDialogo::Erro);
    tela->cancelar();
}

TEST(GradeDadosRotulos, FieldsWithoutALabelTakeTheDictionarysAndTitlesAreNotCut) {
    TnClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("CODIGOBEM"), TnFieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("VALOR"), TnFieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("DESCRICAO"), TnFieldType::String, 300);
    ds.FieldDefs().Add(QStringLiteral("QTDE"), TnFieldType::Integer);
    ds.CreateDataSet();
    ds.FieldByName(QStringLiteral("VALOR")).SetDisplayLabel(QStringLiteral("Valor de Aquisição do Bem"));
    ds.FieldByName(QStringLiteral("QTDE")).SetDisplayLabel(QStringLiteral("Quantidade Transferida no Período"));
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(i);
        ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(i * 10.5);
        ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Torno mecânico de bancada com cabeçote %1").arg(i));
        ds.FieldByName(QStringLiteral("QTDE")).SetAsInteger(i);
        ds.Post();
    }
    TnGradeDados g(&ds, nullptr);
    g.resize(900, 300);
    g.show();
    QApplication::processEvents();
    struct Caso {
        int coluna;
        const char* titulo;
    };
    for (const Caso& c :
         {Caso{0, "Bem"}, Caso{1, "Valor de Aquisição do Bem"}, Caso{2, "DESCRICAO"}, Caso{3, "Quantidade Transferida no Período"}})
        EXPECT_EQ(g.modelo()->headerData(c.coluna, Qt::Horizontal).toString(), QString::fromUtf8(c.titulo));
    verificarColunas(g);
    // The description takes the room the others leave.
    ASSERT_EQ(g.colunaDescricao(), 2);
    const int texto = g.fontMetrics().horizontalAdvance(g.modelo()->index(0, 2).data().toString());
    EXPECT_GT(g.horizontalHeader()->sectionSize(2), texto + 40);
}

// The icon of each kind of message, on the real boxes.
TEST(QtDialogsIcones, EachKindOfMessageHasItsIcon) {
    struct Caso {
        TipoDialogo tipo;
        QMessageBox::Icon icone;
    };
    const Caso casos[] = {{TipoDialogo::Erro, QMessageBox::Critical},
                          {TipoDialogo::Aviso, QMessageBox::Warning},
                          {TipoDialogo::Informacao, QMessageBox::Information},
                          {TipoDialogo::Confirmacao, QMessageBox::Question}};
    QtDialogs dlg;
    for (const Caso& c : casos) {
        for (const bool pergunta : {true, false}) {
            QMessageBox::Icon visto = QMessageBox::NoIcon;
            QTimer::singleShot(0, [&visto] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                        visto = box->icon();
                        box->buttons().first()->click();
                    }
            });
            if (pergunta)
                dlg.nMessageDlg(QStringLiteral("Texto"), c.tipo, {QStringLiteral("OK")});
            else
                dlg.nShowMessageTipo(QStringLiteral("Texto"), c.tipo);
            EXPECT_EQ(visto, c.icone) << int(c.tipo) << (pergunta ? " nMessageDlg" : " nShowMessageTipo");
        }
    }
}

}  // namespace
