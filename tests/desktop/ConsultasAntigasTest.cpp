// The older model's transfer tree and merged-items queries reached from the menu bar on the demo
// company, the pickers beside the dates of the write-off and transfer cancellations, and the
// launcher following the company's use of cost centres and locations for those cancellations.
#include "desktop/DesktopFixture.h"

#include "base/ConfiguracaoRuk.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/grid/GradeDados.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Builds a small history of the older model in the database and checks how screens and menu show
// it. SetUp writes three objects and five item rows under free codes, and the tests work out their
// expected texts, dates and counts from the same base, objeto, ano and analiticas. The query tests
// run a screen over the last two months of the year and read its tree or grids. The picker test
// adds movements of its own before opening the cancellation screens, and the flag test changes the
// company's settings and looks only at the menu actions.
class ConsultasAntigas : public DesktopTest {
protected:
    // A failed assertion in here is fatal for the whole test: GoogleTest then skips the test body,
    // so no test runs with fewer than two accounts.
    void SetUp() override {
        DesktopTest::SetUp();
        ano = QDate::currentDate().year();
        // A null TIPOENCARGO is read as 0 and so stays in the list. The order by classification
        // makes the choice repeatable, and the loop stops at the second account.
        auto contas = db().ExecutarSQL(
            QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTAIMOB = '1' AND TIPOCONTA = '2' AND "
                           "coalesce(TIPOENCARGO, 0) <> 1 ORDER BY CLASSIFCONTA"));
        for (; !contas->Eof() && analiticas.size() < 2; contas->Next())
            analiticas << contas->Value(0).toLongLong();
        ASSERT_EQ(analiticas.size(), 2);
        // One above the highest code in use, so the new rows cannot clash with the demo data; on
        // an empty table coalesce turns the null into 0 and the first code is 1. The item rows
        // take base to base + 4 and the objects take objeto to objeto + 2.
        base = 1 + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJCTB), 0) FROM PATRIMONIOOBJCTB WHERE CODIGOEMPRESA = 1"));
        objeto = 1 + primeiro(QStringLiteral("SELECT coalesce(max(CODIGOPATRIMONIOOBJ), 0) FROM PATRIMONIOOBJ WHERE CODIGOEMPRESA = 1"));
        // Row base entered on 01/11 and moved whole to the second account on 10/12 (row base + 1);
        // rows base + 2 and base + 3 merged on 15/12 into row base + 4.
        inserirObjeto(objeto, QStringLiteral("Notebooks da diretoria"));
        inserirObjeto(objeto + 1, QStringLiteral("Cadeiras da recepção"));
        inserirObjeto(objeto + 2, QStringLiteral("Conjunto de escritório"));
        // The rows that were moved or merged away are written with BAIXADO "1", the two that
        // remain with "0". Only base + 1 carries an origin code, because a transfer has a single
        // source row.
        inserirLinha(base, objeto, analiticas[0], QDate(ano, 11, 1), {}, 1, "1");
        inserirLinha(base + 1, objeto, analiticas[1], QDate(ano, 12, 10), base, 3, "0");
        inserirLinha(base + 2, objeto + 1, analiticas[0], QDate(ano, 11, 2), {}, 1, "1");
        inserirLinha(base + 3, objeto + 1, analiticas[0], QDate(ano, 11, 3), {}, 1, "1");
        inserirLinha(base + 4, objeto + 2, analiticas[1], QDate(ano, 12, 15), {}, 4, "0");
        // The merged row has two sources, which one origin column cannot hold, so each source gets
        // its own record pointing from base + 4 to base + 2 or base + 3.
        for (qint64 origem : {base + 2, base + 3})
            db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PATRIMONIOOBJGRUPO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                                  "CODIGOPATRIMONIOOBJCTBORI) VALUES (1, :pA, :pO)"),
                                   {{QStringLiteral("pA"), QVariant::fromValue<qlonglong>(base + 4)},
                                    {QStringLiteral("pO"), QVariant::fromValue<qlonglong>(origem)}});
    }
    // Quantity 10 and value 12000 are the same for each object and are repeated in inserirLinha,
    // so an object and its item rows agree.
    void inserirObjeto(qint64 codigo, const QString& descricao) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, QUANTIDADE, "
                           "VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (1, :pO, 1, :pD, 10, 12000, :pDesc)"),
            {{QStringLiteral("pO"), QVariant::fromValue<qlonglong>(codigo)},
             {QStringLiteral("pD"), QDate(ano, 11, 1)},
             {QStringLiteral("pDesc"), descricao}});
    }
    // NUMEROITEM is worked out from the code: base gives 900, base + 1 gives 901, and so on up to
    // 904, which keeps the expected tree texts free of the demo data. An empty origem is bound as
    // a null of integer type, so the parameter still has a type when there is no origin row.
    void inserirLinha(qint64 item, qint64 obj, qint64 conta, const QDate& dia, const QVariant& origem, int entrada, const char* baixado) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
                           "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
                           "VALORENCARGOACUM, BAIXADO, CODIGOPATRIMONIOOBJCTBORI, TIPOENTRADA) VALUES (1, :pI, :pO, 1, :pC, :pN, 0, :pD, "
                           "10, 12000, 20, 0, :pB, :pOri, :pT)"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pO"), QVariant::fromValue<qlonglong>(obj)},
             {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(conta)},
             {QStringLiteral("pN"), QVariant::fromValue<qlonglong>(900 + item - base)},
             {QStringLiteral("pD"), dia},
             {QStringLiteral("pB"), QString::fromLatin1(baixado)},
             {QStringLiteral("pOri"),
              origem.isValid() ? QVariant::fromValue<qlonglong>(origem.toLongLong()) : QVariant(QMetaType(QMetaType::LongLong))},
             {QStringLiteral("pT"), entrada}});
    }
    // Types the dates as text, as a user would. The range from 01/11 to 31/12 covers all five
    // rows, whose dates run from 01/11 to 15/12.
    void periodo(TnTelaPowerParam& tela) {
        digitar(tela, QStringLiteral("pDataInicial"), QStringLiteral("01/11/%1").arg(ano));
        digitar(tela, QStringLiteral("pDataFinal"), QStringLiteral("31/12/%1").arg(ano));
    }
    // Filled by SetUp for each test, since GoogleTest creates a new fixture object every time. ano
    // is read from the clock once there, so the inserted rows, the typed period and the expected
    // dates share one year.
    int ano = 0;
    qint64 base = 0, objeto = 0;
    // Two accounts: the first holds the original rows, the second receives the transferred row and
    // the merged one.
    QList<qint64> analiticas;
};

TEST_F(ConsultasAntigas, TheAccountTransferTreeFromTheMenu) {
    clicarMenu(
        {QStringLiteral("Antigo Patrimonial"), QStringLiteral("Consultas"), QStringLiteral("Transferências"), QStringLiteral("Conta Contábil")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPConsultaTransCCtb"));
    periodo(*tela);
    ASSERT_TRUE(executar(*tela)) << mensagens(*tela).toStdString();
    auto* arvore = naTela<QTreeWidget>(QStringLiteral("nTreeView"));
    ASSERT_NE(arvore, nullptr);
    // Of the five rows only base and base + 1 are linked by a transfer, so a single root is
    // expected; the merged rows must not appear here.
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = arvore->topLevelItem(0);
    // The text joins item code, item number, addition and description. For the root the number is
    // 900 + base - base = 900 and for its child 901, both with addition 0.
    EXPECT_EQ(raiz->text(0), QStringLiteral("%1 - 900 - 0 - Notebooks da diretoria").arg(base));
    ASSERT_EQ(raiz->childCount(), 1);
    EXPECT_EQ(raiz->child(0)->text(0), QStringLiteral("%1 - 901 - 0 - Notebooks da diretoria").arg(base + 1));
    // choosing the moved row shows its data in the grid below
    auto* grade = naTela<TnGradeDados>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself. It is only valid while the child is visible, which means the root must already
    // be expanded after the run.
    const QRect r = arvore->visualItemRect(raiz->child(0));
    QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // The second account proves that the grid follows the child that was clicked, since the root
    // row is on the first account.
    EXPECT_TRUE(grade->model()->index(0, 1).data().toString().startsWith(QString::number(analiticas[1]) + u'-'));
    foto(QStringLiteral("arvore-conta"));
    // "Encolher Todos" from the tree's menu keeps the grid on its node
    auto* menu = telaAtual()->findChild<QMenu*>(QStringLiteral("nPopupMenuTree"));
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            itens << a->text();
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Expandir"), QStringLiteral("Expandir Todos"), QStringLiteral("Encolher"),
                                  QStringLiteral("Encolher Todos")}));
    // Collapsing hides the chosen child; the grid must keep its one row all the same.
    menu->findChild<QAction*>(QStringLiteral("miEncolherTodos"))->trigger();
    EXPECT_FALSE(raiz->isExpanded());
    EXPECT_EQ(grade->model()->rowCount(), 1);
}

TEST_F(ConsultasAntigas, TheMergedItemsFromTheMenu) {
    clicarMenu({QStringLiteral("Antigo Patrimonial"), QStringLiteral("Consultas"), QStringLiteral("Aglutinados")});
    TnTelaPowerParam* tela = telaProcesso();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->processo()->nomeClasse(), QStringLiteral("TnRukDPConsultaAglutinado"));
    periodo(*tela);
    ASSERT_TRUE(executar(*tela)) << mensagens(*tela).toStdString();
    auto* cima = naTela<TnGradeDados>(QStringLiteral("nDBGrid"));
    auto* baixo = naTela<TnGradeDados>(QStringLiteral("nDBGridDetalhe"));
    ASSERT_NE(cima, nullptr);
    ASSERT_NE(baixo, nullptr);
    // The upper grid holds the merged row, base + 4, and the lower one its two sources, base + 2
    // and base + 3.
    EXPECT_EQ(cima->model()->rowCount(), 1);
    EXPECT_EQ(baixo->model()->rowCount(), 2);
    EXPECT_EQ(naTela<QLabel>(QStringLiteral("nFraGrupoSeparador"))->text(), QStringLiteral("Itens Aglutinados"));
    foto(QStringLiteral("aglutinados"));
}

// The button beside the date lists the item's movements; the chosen one's date goes into the date.
TEST_F(ConsultasAntigas, ThePickersBesideTheCancellationDates) {
    // a sale of the first row on 20/12 and an allocation moved on 10/12
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, TIPOBAIXA, "
                       "DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, "
                       "ORIGEMDADO, BAIXA) VALUES (1, :pI, 1, 1, :pC, 1, :pB, 10, 12000, 10, 12000, 1, :pH, 1, 1)"),
        {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(base + 1)},
         {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(analiticas[1])},
         {QStringLiteral("pB"), QDate(ano, 12, 20)},
         {QStringLiteral("pH"), QDateTime(QDate(ano, 12, 20), QTime(9, 0))}});
    // Any location of this type will do, so the lowest code is taken; the demo company must have
    // at least one.
    const qint64 local = primeiro(
        QStringLiteral("SELECT min(CODIGOLOCALFISICO) FROM LOCALFISICO WHERE CODIGOEMPRESA = 1 AND TIPOLOCALFISICO = 2"));
    // Two allocations of the same item at the same location differ only by date, so the date that
    // comes back tells which one was picked.
    for (const QDate& d : {QDate(ano, 11, 1), QDate(ano, 12, 10)})
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PATRIMONIOOBJLFISICO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOLOCALFISICO, "
                                              "DATALCTORUK, QUANTIDADE, VALORPATRIMONIO) VALUES (1, :pI, :pL, :pD, 10, 12000)"),
                               {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(base)},
                                {QStringLiteral("pL"), QVariant::fromValue<qlonglong>(local)},
                                {QStringLiteral("pD"), d}});
    // data is the alias of the date parameter. It serves three times: to find the button named
    // "btn" plus the alias, to read the process parameter and to reach the editor.
    struct Caso {
        QStringList menu;
        qint64 item;
        const char* data;
        QString titulo;
        QStringList rotulos;
        QDate escolhida;
    };
    // Each case uses the item that has the movement: the sale was written on base + 1 and the
    // allocations on base.
    const Caso casos[] = {
        {{QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Baixas"),
          QStringLiteral("Cancelar Baixa do Item")},
         base + 1,
         "pDataBaixa",
         QStringLiteral("Baixas"),
         {QStringLiteral("Número lançamento"), QStringLiteral("Sequência"), QStringLiteral("Data Baixa"), QStringLiteral("Quantidade"),
          QStringLiteral("Valor do Item")},
         QDate(ano, 12, 20)},
        {{QStringLiteral("Antigo Patrimonial"), QStringLiteral("Movimentos"), QStringLiteral("Transferências"),
          QStringLiteral("Cancelar Transferência do Item por Local Físico")},
         base,
         "pDataLctoRuk",
         QStringLiteral("Transferências em Local Físico"),
         {QStringLiteral("Número lançamento"), QStringLiteral("Local Físico"), QStringLiteral("Data Transferência"),
          QStringLiteral("Quantidade")},
         QDate(ano, 12, 10)},
    };
    for (const Caso& c : casos) {
        clicarMenu(c.menu);
        TnTelaPowerParam* tela = telaProcesso();
        ASSERT_NE(tela, nullptr);
        // The item goes in before the button is pressed, because the picker lists the movements of
        // the item on the screen.
        digitar(*tela, QStringLiteral("pCodigoPatrimonioObjCtb"), QString::number(c.item));
        const QString alias = QString::fromLatin1(c.data);
        auto* botao = tela->findChild<QToolButton*>(QStringLiteral("btn") + alias);
        ASSERT_NE(botao, nullptr) << c.data;
        QStringList rotulos;
        int linhas = 0;
        // The answer is set up before the click because the picker asks for it while the click is
        // being handled. The lambda fills linhas and rotulos by reference, so both are ready for
        // the checks after it.
        dialogos.ResponderGrade([&](TnClientDataSet& ds) {
            linhas = ds.RecordCount();
            for (int i = 0; i < ds.FieldCount(); ++i)
                rotulos << ds.Fields(i).DisplayLabel();
            ds.Last();  // the latest date: the rows come by date
            return true;
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        foto(QStringLiteral("seletor-") + alias);
        // Checked first because back() on an empty list is undefined.
        ASSERT_FALSE(dialogos.perguntas().empty());
        EXPECT_EQ(dialogos.perguntas().back().titulo, c.titulo);
        EXPECT_EQ(rotulos, c.rotulos);
        EXPECT_GE(linhas, 1);
        // The chosen date must reach both the process parameter and the date shown on the screen;
        // either one could be updated without the other.
        EXPECT_EQ(tela->processo()->Param(alias).AsDate(), c.escolhida) << c.data;
        EXPECT_EQ(qobject_cast<QDateEdit*>(tela->painel()->editor(alias)->controle())->date(), c.escolhida);
    }
}

// The launcher enables each location or cost-centre cancellation by the company's flag.
TEST_F(ConsultasAntigas, TheTransferCancellationsFollowTheCompanysFlags) {
    // The first two are the flag values as stored in the table, the last two the enabled state
    // expected for the matching actions.
    struct Caso {
        const char *centros, *locais;
        bool centro, local;
    };
    // The first two cases turn on one flag each, so an action tied to the wrong flag fails in
    // both; the third shows that the flags do not exclude each other.
    for (const Caso& c : {Caso{"0", "1", false, true}, Caso{"1", "0", true, false}, Caso{"1", "1", true, true}}) {
        db().ExecutarSQLDireto(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = :pC, UTILLOCALFISICO = :pL WHERE CODIGOEMPRESA = 1"),
                               {{QStringLiteral("pC"), QString::fromLatin1(c.centros)}, {QStringLiteral("pL"), QString::fromLatin1(c.locais)}});
        // The UPDATE goes straight to the database, so the settings are read again first and the
        // menu is then set from them; in the other order the menu would still follow the old
        // flags.
        AtualizarConfiguracaoRuk();
        janela().ConfigurarVisualMenu();
        // Each flag governs two actions, the transfer and its cancellation. They are looked up by
        // name, and a missing one stops the test with that name in the message.
        for (const auto& [acao, esperado] :
             {std::pair{"actTnRukDPCancTransfRukObjCCusto", c.centro}, std::pair{"actTnRukDPCancTransfRukObjLFisico", c.local},
              std::pair{"actTnRukDPTransfRukObjCCusto", c.centro}, std::pair{"actTnRukDPTransfRukObjLFisico", c.local}}) {
            QAction* a = janela().acao(QString::fromLatin1(acao));
            ASSERT_NE(a, nullptr) << acao;
            EXPECT_EQ(a->isEnabled(), esperado) << acao << " " << c.centros << c.locais;
        }
    }
}

}  // namespace
