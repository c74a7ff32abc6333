// The generic screens over the sample register, its query and a classified chart, driven through
// their real child widgets offscreen: focus, typing and leaving fire the field events; refusals show
// their message and focus their field; combos, the inactive filter, the lookup form, CSV export.
#include "core/Sessao.h"
#include "gui/cadastro/FormPesquisa.h"
#include "gui/cadastro/TelaCadastro.h"
#include "gui/cadastro/TelaConsulta.h"
#include "gui/cadastro/TelaModulo.h"
#include "gui/grid/GradeDados.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"
#include "support/Fotos.h"
#include "forms/FormModels.h"
#include "support/BemExemplo.h"
#include "support/DbFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QMenu>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// These globals register the classes by name before any test runs; `CriarDM` and the teardown
// below refer to the modules by name.
const nClassRegistrar<exemplo::DMBem> regBem("TnExDMBem");
const nClassRegistrar<exemplo::DCBem> regConsulta("TnExDCBem");
const nClassRegistrar<exemplo::DCGrupo> regGrupo("TnExDCGrupo");

// Delivers the focus event straight to the widget, synchronously, and does not move the real
// focus. A later check of the focused widget therefore sees what the screen itself did.
void entrar(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
// Counterpart of `entrar`: the control's exit handling has finished when this returns, so its
// effects can be checked on the next line.
void sair(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
// Types as the keyboard does, so the control's own editing signals fire.
void digitar(QWidget* w, const QString& texto) {
    // One key press per character, with key code 0, so the character travels only in the event's
    // text. An empty string sends nothing.
    for (const QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}
// Selecting everything and pressing Backspace goes through the editing path, which emits
// `textEdited`; `clear` or `setText` would not emit it.
void limpar(QLineEdit* w) {
    w->selectAll();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
}

// Gives each test a database with the example schema and a session that uses it, with scripted
// dialogs in place of real ones so that no message box waits for a person.
class TelasTest : public DbTest {
protected:
    // Returned by reference, so the schema is a function static: built at the first call and alive
    // for the tests that follow.
    const Schema& esquema() override {
        static const Schema s = exemplo::esquema();
        return s;
    }
    // The base set-up comes first because `db()` is needed here, and the session is reset before
    // it receives the connection and the dialogs, so nothing from an earlier test remains in it.
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
    }
    // The modules are destroyed while the session and the database still exist, and the session is
    // reset before the base tears down, since it holds pointers to this fixture's connection and
    // dialogs. The three names are the ones registered above, whether or not the test created
    // them.
    void TearDown() override {
        for (const char* c : {"TnExDMBem", "TnExDCBem", "TnExDCGrupo"})
            DestruirDMDefinitivo(QString::fromLatin1(c));
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // Saves the picture of the screen beside the test's files and checks that accented text renders.
    void foto(QWidget& w, const QString& nome) { SalvarFoto(w, QDir(m_fotos.path()), nome); }
    // The key is ten times the number, so asset 3 has CODIGOBEM 30 and a test can tell the two
    // columns apart. `situacao` 1 shows as Ativo and 3 as Baixado; company and type are fixed at
    // 1.
    void inserirBem(int numero, const QString& descricao, double valor, int situacao) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EXBEM (CODIGOEMPRESA, CODIGOBEM, NUMEROBEM, DESCRICAO, VALOR, TIPO, SITUACAO) "
                                              "VALUES (1, :pCodigo, :pNumero, :pDescricao, :pValor, 1, :pSituacao)"),
                               {{QStringLiteral("pCodigo"), numero * 10},
                                {QStringLiteral("pNumero"), numero},
                                {QStringLiteral("pDescricao"), descricao},
                                {QStringLiteral("pValor"), valor},
                                {QStringLiteral("pSituacao"), situacao}});
    }
    // A register screen, shown and active so that focus moves as it would under a person.
    std::unique_ptr<TnTelaCadastro> abrirCadastro(exemplo::DMBem& dm) {
        // The screen keeps working on `dm`, so the module must be declared before the returned
        // pointer and outlive it. Pending events are processed here so that showing and activation
        // have taken effect before the test acts.
        auto tela = std::make_unique<TnTelaCadastro>(dm, nullptr);
        tela->show();
        tela->activateWindow();
        QApplication::processEvents();
        return tela;
    }
    DialogosRoteirizados dialogos;
    // The directory and the pictures and CSV files written in it go away with the fixture.
    QTemporaryDir m_fotos;
};

TEST_F(TelasTest, TypingAndLeavingFiresEnterChangeAndExitThenPostWrites) {
    exemplo::DMBem dm;
    auto tela = abrirCadastro(dm);
    ASSERT_TRUE(tela->incluir());
    auto* descricao = qobject_cast<QLineEdit*>(tela->controle(QStringLiteral("DESCRICAO")));
    ASSERT_NE(descricao, nullptr);
    // Opening the screen and starting the insert may already have logged events; clearing the list
    // leaves only those caused by the steps below.
    dm.eventos_.clear();
    entrar(descricao);
    digitar(descricao, QStringLiteral("Mesa de reunião"));
    EXPECT_EQ(dm.eventos_, QStringList{QStringLiteral("enter DESCRICAO")});  // nothing stored while typing
    sair(descricao);
    // Leaving the field stores the text once, as a single change event that comes after enter and
    // before exit.
    EXPECT_EQ(dm.eventos_, (QStringList{QStringLiteral("enter DESCRICAO"), QStringLiteral("change DESCRICAO=Mesa de reunião"),
                                        QStringLiteral("exit DESCRICAO")}));
    auto* valor = qobject_cast<QLineEdit*>(tela->controle(QStringLiteral("VALOR")));
    entrar(valor);
    // Typed with a decimal comma and no thousands separator: 1234,5 is stored on exit and then
    // redrawn as 1.234,50.
    digitar(valor, QStringLiteral("1234,5"));
    sair(valor);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));  // shown with its format once stored
    foto(*tela, QStringLiteral("register-screen"));
    ASSERT_TRUE(tela->gravar());
    EXPECT_EQ(contar(QStringLiteral("EXBEM")), 1);
    // Read back from the table rather than from the dataset, so the post must really have written
    // the row.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("EXBEM"), QStringLiteral("DESCRICAO"), {}).toString(), QStringLiteral("Mesa de reunião"));
    EXPECT_EQ(tela->grade()->modelo()->rowCount(), 1);
    EXPECT_TRUE(dialogos.mensagens().isEmpty());
}

struct RecusaTela {
    const char* nome;
    const char* campo;  // where the person types
    const char* texto;  // what is typed there ("" clears it)
    bool gravar;  // the refusal comes from the post, else from leaving the control
    const char* mensagem;
    // The control that must hold the focus after the refusal, which need not be the one typed
    // into.
    const char* campoFocado;
};
// googletest finds this overload by argument lookup and prints the case by its name instead of
// dumping the struct's bytes.
void PrintTo(const RecusaTela& c, std::ostream* os) { *os << c.nome; }

class RecusaTelaTest : public TelasTest, public ::testing::WithParamInterface<RecusaTela> {};

TEST_P(RecusaTelaTest, RefusalShowsItsMessageFocusesItsFieldAndWritesNothing) {
    const RecusaTela& c = GetParam();
    exemplo::DMBem dm;
    auto tela = abrirCadastro(dm);
    ASSERT_TRUE(tela->incluir());
    auto* campo = qobject_cast<QLineEdit*>(tela->controle(QString::fromLatin1(c.campo)));
    ASSERT_NE(campo, nullptr);
    entrar(campo);
    // Any value the insert put in the field is removed first, so that the final text is exactly
    // `texto`. For the empty case `digitar` then sends nothing and the field stays blank.
    limpar(campo);
    digitar(campo, QString::fromUtf8(c.texto));
    // In the post cases no exit event is sent, so `gravar` has to deal with text still pending in
    // the control. The other case is refused on leaving, without any post.
    if (c.gravar)
        EXPECT_FALSE(tela->gravar());
    else
        sair(campo);
    // Fatal on purpose: `last()` on an empty list is not allowed.
    ASSERT_FALSE(dialogos.mensagens().isEmpty());
    EXPECT_EQ(dialogos.mensagens().last(), QString::fromUtf8(c.mensagem));
    // `entrar` only sent an event, so the focus found here was not set by the test's own steps.
    EXPECT_EQ(tela->focusWidget(), tela->controle(QString::fromLatin1(c.campoFocado)));
    EXPECT_EQ(campo->text(), QString::fromUtf8(c.texto));  // what was typed stays
    // The insert stays open after the refusal, so the person can correct the field and post again.
    EXPECT_EQ(dm.nClientDataSet().State(), TnDataSetState::dsInsert);
    EXPECT_EQ(contar(QStringLiteral("EXBEM")), 0);
    foto(*tela, QString::fromLatin1(c.nome));
}

// Two refusals come from the post, for an empty required number and a description of three blanks,
// and one from leaving the number with -5. The lambda turns `nome` into part of the test name, so
// it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, RecusaTelaTest,
                         ::testing::Values(RecusaTela{"obrigatorio_vazio", "NUMEROBEM", "", true, "O campo Número Bem deve ser informado.",
                                                      "NUMEROBEM"},
                                           RecusaTela{"validar_dado", "DESCRICAO", "   ", true, "Informe a descrição do bem.", "DESCRICAO"},
                                           RecusaTela{"saida_do_campo", "NUMEROBEM", "-5", false, "Número do bem inválido!", "NUMEROBEM"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TelasTest, ComboShowsLabelsStoresValuesAndCheckDrivesTheDateState) {
    exemplo::DMBem dm;
    auto tela = abrirCadastro(dm);
    ASSERT_TRUE(tela->incluir());
    auto* tipo = qobject_cast<QComboBox*>(tela->controle(QStringLiteral("TIPO")));
    ASSERT_NE(tipo, nullptr);
    QStringList rotulos;
    for (int i = 0; i < tipo->count(); ++i)
        rotulos << tipo->itemText(i);
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("Móvel"), QStringLiteral("Imóvel"), QStringLiteral("Instalação")}));
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Móvel"));  // the default value 1
    // `setCurrentIndex` alone does not emit `activated`, which Qt keeps for a choice made by the
    // user, so the signal is emitted by hand. Index 2 is Instalação, stored as 3: the list
    // position is not the stored value.
    tipo->setCurrentIndex(2);
    emit tipo->activated(2);
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("TIPO")).AsInteger(), 3);

    QWidget* data = tela->controle(QStringLiteral("DATAGARANTIA"));
    auto* garantia = qobject_cast<QCheckBox*>(tela->controle(QStringLiteral("USAGARANTIA")));
    ASSERT_NE(garantia, nullptr);
    EXPECT_FALSE(data->isEnabled());
    // The click changes the stored value to "1", and the date control must be enabled at once,
    // without a post or a reopening of the screen.
    garantia->click();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("USAGARANTIA")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(data->isEnabled());  // enabled by its expression, live
    foto(*tela, QStringLiteral("combo"));
}

TEST_F(TelasTest, ADateIsPickedFromItsCalendarOpenedOnTheDateTyped) {
    exemplo::DMBem dm;
    auto tela = abrirCadastro(dm);
    ASSERT_TRUE(tela->incluir());
    auto* botao = tela->findChild<QToolButton*>(QStringLiteral("calendario_DATAGARANTIA"));
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isEnabled());  // follows its field
    // The date and its button start disabled, so the warranty box has to be ticked before the
    // calendar can be used.
    qobject_cast<QCheckBox*>(tela->controle(QStringLiteral("USAGARANTIA")))->click();
    EXPECT_TRUE(botao->isEnabled());
    auto* edit = qobject_cast<QLineEdit*>(tela->controle(QStringLiteral("DATAGARANTIA")));
    ASSERT_NE(edit, nullptr);
    // `setText` sends neither a key nor an exit event, so the date is just text in the control at
    // this point. The calendar has to start from that text.
    edit->setText(QStringLiteral("15/03/2027"));
    auto* calendario = botao->menu()->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
    ASSERT_NE(calendario, nullptr);
    // Emitting the signal runs the calendar's preparation without opening the menu, which would
    // need a person to close it.
    emit botao->menu()->aboutToShow();
    EXPECT_EQ(calendario->selectedDate(), QDate(2027, 3, 15));
    // Choosing a day must update both sides: the control's text, as 30/04/2027, and the field in
    // the dataset.
    emit calendario->clicked(QDate(2027, 4, 30));
    EXPECT_EQ(edit->text(), QStringLiteral("30/04/2027"));
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("DATAGARANTIA")).AsDate(), QDate(2027, 4, 30));
}

// The example register with its value and kind drawn as a block of columns under the number.
class DMBemEmColunas : public exemplo::DMBem {
public:
    // The base configuration runs first and the block is added to its result. With a null form
    // there is nothing to draw on, so only the base part applies.
    void DepoisConfigurar(TnFrmVisual* form) override {
        exemplo::DMBem::DepoisConfigurar(form);
        if (!form)
            return;
        // A reference to the block held by the form, filled in place; a copy would leave the
        // form's block empty.
        TnControleColuna& c = form->CriarControleColuna(QStringLiteral("NUMEROBEM"));
        // `titulos` and `campos` run in parallel: title 0 heads VALOR and title 1 heads TIPO.
        c.titulos = {QStringLiteral("Valor do Bem"), QStringLiteral("Tipo")};
        c.campos = {QStringLiteral("VALOR"), QStringLiteral("TIPO")};
        c.tituloLinha = QStringLiteral("Valores");
        // Positions in `titulos`, counted from 0: 1 takes the bold off Tipo and leaves Valor do
        // Bem bold.
        c.titulosSemNegrito = {1};
    }
};

TEST_F(TelasTest, AColumnBlockPutsItsFieldsSideBySideUnderTheirTitlesBelowItsBase) {
    DMBemEmColunas dm;
    auto tela = abrirCadastro(dm);
    QWidget* bloco = tela->findChild<QWidget*>(QStringLiteral("bloco_NUMEROBEM"));
    ASSERT_NE(bloco, nullptr);
    QWidget* valor = tela->controle(QStringLiteral("VALOR"));
    QWidget* tipo = tela->controle(QStringLiteral("TIPO"));
    ASSERT_TRUE(valor && tipo);
    // The two controls are still found by field name through `controle`, though they now live
    // inside the block.
    EXPECT_TRUE(bloco->isAncestorOf(valor));
    EXPECT_TRUE(bloco->isAncestorOf(tipo));
    // Positions are mapped to the block because the two controls may have different parents, whose
    // own coordinates could not be compared.
    EXPECT_EQ(valor->mapTo(bloco, QPoint()).y(), tipo->mapTo(bloco, QPoint()).y());  // one line
    EXPECT_LT(valor->mapTo(bloco, QPoint()).x(), tipo->mapTo(bloco, QPoint()).x());
    QStringList titulos;
    // Direct children only, so labels nested deeper in the block are not taken for titles. A star
    // marks the bold ones, and sorting makes the result independent of creation order.
    for (QLabel* l : bloco->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        titulos << l->text() + (l->font().bold() ? QStringLiteral("*") : QString());
    titulos.sort();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Tipo"), QStringLiteral("Valor do Bem*")}));
    QWidget* numero = tela->controle(QStringLiteral("NUMEROBEM"));
    EXPECT_LT(numero->mapTo(tela.get(), QPoint()).y(), bloco->mapTo(tela.get(), QPoint()).y());
    // The insert puts the module in a state where fields can be edited; only then is the control
    // expected to be enabled.
    ASSERT_TRUE(tela->incluir());
    auto* edit = qobject_cast<QLineEdit*>(valor);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled());  // still the field's own control
}

TEST_F(TelasTest, QueryHidesInactiveRowsUntilAskedAndExportsWhatItShows) {
    inserirBem(1, QStringLiteral("Mesa; grande"), 1234.56, 1);
    inserirBem(2, QStringLiteral("Cadeira \"giratória\""), 99.9, 3);
    inserirBem(3, QStringLiteral("Armário"), 10, 1);
    // The module is created by its registered name and destroyed by that name in `TearDown`, so
    // the test does not delete it.
    auto* dc = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnExDCBem")));
    TnTelaConsulta tela(*dc, nullptr);
    ASSERT_NE(tela.exibirInativos(), nullptr);
    EXPECT_EQ(tela.exibirInativos()->text(), QStringLiteral("Exibir inativos"));
    // Asset 2 has status 3 and is left out; ticking the box brings it back and clearing it hides
    // it again.
    EXPECT_EQ(tela.grade()->modelo()->rowCount(), 2);
    tela.exibirInativos()->setChecked(true);
    EXPECT_EQ(tela.grade()->modelo()->rowCount(), 3);
    tela.exibirInativos()->setChecked(false);
    EXPECT_EQ(tela.grade()->modelo()->rowCount(), 2);
    // Only two rows are visible at this point, but the filter works on the grid's view and the
    // dataset still counts three.
    EXPECT_EQ(dc->nClientDataSet().RecordCount(), 3);  // the module keeps every row

    // incremental search on the order column
    tela.ordem()->setCurrentIndex(2);
    // Emitted by hand, since changing the index in code does not count as a user's choice. Entry 2
    // orders by description.
    emit tela.ordem()->activated(2);
    // Lower-case "me" has to find "Mesa; grande", so the search ignores case and matches the
    // beginning of the description.
    digitar(tela.pesquisa(), QStringLiteral("me"));
    EXPECT_EQ(dc->nClientDataSet().FieldByName(QStringLiteral("NUMEROBEM")).AsInteger(), 1);

    const QString arquivo = m_fotos.filePath(QStringLiteral("consulta.csv"));
    ASSERT_TRUE(tela.grade()->exportarCsv(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file follows the screen: ordered by description, so asset 3 precedes asset 1, with
    // formatted values and status labels. The hidden asset 2 is absent, and the description
    // holding a semicolon is quoted so that it stays one column.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Código;Número Bem;Descrição;Valor;Situação\n"
                                                             "30;3;Armário;10,00;Ativo\n"
                                                             "10;1;\"Mesa; grande\";1.234,56;Ativo\n"));
    foto(tela, QStringLiteral("query-screen"));
}

TEST_F(TelasTest, DoubleClickOpensThePairedRegisterOnThatRow) {
    inserirBem(1, QStringLiteral("Mesa"), 1, 1);
    inserirBem(2, QStringLiteral("Cadeira"), 2, 1);
    auto* dc = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnExDCBem")));
    TnTelaConsulta tela(*dc, nullptr);
    // The second row is chosen on purpose: a register that simply opened on its first row would
    // fail the checks below. Moving the grid's current index also moves the dataset's current
    // record.
    tela.grade()->setCurrentIndex(tela.grade()->modelo()->index(1, 0));
    ASSERT_EQ(dc->nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Cadeira"));
    auto* cadastro = qobject_cast<TnTelaCadastro*>(tela.abrirCadastro());
    ASSERT_NE(cadastro, nullptr);
    // The record is checked in the register's own dataset and then in its control, so positioning
    // and display are both covered.
    EXPECT_EQ(cadastro->modulo().nClientDataSet().FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Cadeira"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(cadastro->controle(QStringLiteral("DESCRICAO")))->text(), QStringLiteral("Cadeira"));
    cadastro->close();
}

TEST_F(TelasTest, QueryReadInPacketsFiltersSearchesAndExportsThroughTheDatabase) {
    // Every third asset written off; packets of three rows.
    for (int i = 1; i <= 12; ++i)
        inserirBem(i, QStringLiteral("Bem %1").arg(i, 2, 10, QChar(u'0')), 10.0 * i, i % 3 == 0 ? 3 : 1);
    auto* dc = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnExDCBem")));
    // Set before the screen is built, because building it opens the query: by the next checks the
    // dataset is already reading in packets.
    dc->Definicao().pacoteRegistros = 3;
    TnTelaConsulta tela(*dc, nullptr);
    TnClientDataSet& ds = dc->nClientDataSet();
    TnModeloDataSet* modelo = tela.grade()->modelo();
    ASSERT_TRUE(ds.LendoEmPacotes());
    EXPECT_FALSE(ds.FiltroBanco().isEmpty());  // the written-off ones are left out by the database
    // One packet of active rows: assets 1, 2 and 4. Had the database not filtered, asset 3 would
    // have taken a place in it.
    EXPECT_EQ(modelo->rowCount(), 3);
    for (int l = 0; l < modelo->rowCount(); ++l)
        EXPECT_EQ(modelo->texto(l, 4), QStringLiteral("Ativo"));

    // Ordered by description, the search reaches an asset past the rows read.
    tela.ordem()->setCurrentIndex(2);
    // With packets the ordering has to be done by the database too, since sorting just the rows
    // already read would give a false order.
    emit tela.ordem()->activated(2);
    EXPECT_EQ(ds.OrdemBanco(), QStringLiteral("DESCRICAO"));
    digitar(tela.pesquisa(), QStringLiteral("bem 11"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NUMEROBEM")).AsInteger(), 11);
    // Of the twelve assets 3, 6, 9 and 12 are written off, leaving 1, 2, 4, 5, 7, 8, 10 and 11.
    // Asset 11 is the eighth of them, so it sits at row 7.
    EXPECT_EQ(modelo->rowCount(), 8);  // the active ones up to it
    EXPECT_EQ(tela.grade()->currentIndex().row(), 7);

    // Lifting the filter reads the query again from its start, so the grid falls back from eight
    // rows to a single packet of three.
    tela.exibirInativos()->setChecked(true);
    EXPECT_TRUE(ds.FiltroBanco().isEmpty());
    EXPECT_EQ(modelo->rowCount(), 3);

    // The file holds every asset, read for it.
    const QString arquivo = m_fotos.filePath(QStringLiteral("pacotes.csv"));
    ASSERT_TRUE(tela.grade()->exportarCsv(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // `trimmed` drops the final line break, which would otherwise add an empty element. Thirteen
    // lines are the header and the twelve assets.
    const QList<QByteArray> linhas = f.readAll().trimmed().split('\n');
    EXPECT_EQ(linhas.size(), 13);
    // Numbers in the descriptions are padded to two digits, so text order equals number order and
    // asset 12 comes last. `value` yields an empty array if the line does not exist, where
    // indexing would be out of range.
    EXPECT_EQ(linhas.value(12), QByteArray("120;12;Bem 12;120,00;Baixado"));
}

TEST_F(TelasTest, ModelOverTheRegisterPassesTheModelTesterThroughInsertEditAndDelete) {
    inserirBem(1, QStringLiteral("Mesa"), 1, 1);
    exemplo::DMBem dm;
    dm.Abrir();
    TnModeloDataSet modelo(&dm.nClientDataSet(), nullptr);
    // Attached before the first change, the tester checks the model's signals and indexes at every
    // step below, and in this mode an inconsistency aborts the run. It is declared after the
    // model, so it is destroyed first.
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TnClientDataSet& ds = dm.nClientDataSet();
    EXPECT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(modelo.headerData(modelo.colunaDoCampo(QStringLiteral("NUMEROBEM")), Qt::Horizontal).toString(), QStringLiteral("Número Bem"));
    ds.Append();
    EXPECT_EQ(modelo.rowCount(), 2);  // the row being inserted shows at the end
    // The model shows the pending value before the post, which means it reads the record being
    // edited and not just the stored ones.
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Cadeira"));
    EXPECT_EQ(modelo.data(modelo.index(1, modelo.colunaDoCampo(QStringLiteral("DESCRICAO")))).toString(), QStringLiteral("Cadeira"));
    // The row shown during the insert becomes the stored one: the count stays at two and no second
    // copy appears.
    ds.Post();
    EXPECT_EQ(modelo.rowCount(), 2);
    const int tipo = modelo.colunaDoCampo(QStringLiteral("TIPO"));
    EXPECT_EQ(modelo.data(modelo.index(0, tipo)).toString(), QStringLiteral("Móvel"));
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(2500);
    // The row comes from `linhaAtual`, so the check follows the record in edit. The unposted 2500
    // already shows with its format, as 2.500,00.
    EXPECT_EQ(modelo.data(modelo.index(modelo.linhaAtual(), modelo.colunaDoCampo(QStringLiteral("VALOR")))).toString(),
              QStringLiteral("2.500,00"));
    // The edit is dropped first, so the delete acts on a record in browse state. One of the two
    // rows goes, and model and table must agree on the one left.
    ds.Cancel();
    ds.Delete();
    EXPECT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(contar(QStringLiteral("EXBEM")), 1);
}

TEST_F(TelasTest, LookupOfAClassifiedChartIndentsLevelsBoldsSyntheticRowsAndReturnsTheKey) {
    // One synthetic group of type 1 at the first level and two groups of type 2 below it; the dots
    // in the classification give the level.
    const QList<std::tuple<int, const char*, const char*, int>> grupos = {
        {1, "1", "Imobilizado", 1}, {2, "1.01", "Máquinas e equipamentos", 2}, {3, "1.02", "Edificações", 2}};
    for (const auto& [codigo, classif, descricao, tipo] : grupos)
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO EXGRUPO (CODIGOGRUPO, CLASSIFICACAO, DESCRICAO, TIPO) VALUES (:pC, :pK, :pD, :pT)"),
                               {{QStringLiteral("pC"), codigo},
                                {QStringLiteral("pK"), QString::fromLatin1(classif)},
                                {QStringLiteral("pD"), QString::fromUtf8(descricao)},
                                {QStringLiteral("pT"), tipo}});
    auto* grupo = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("nExDCGrupo")));
    // The list names the fields whose values the form returns: the test searches by classification
    // but gets CODIGOGRUPO back.
    TnFormPesquisa dlg(*grupo, {QStringLiteral("CODIGOGRUPO")}, {}, nullptr);
    TnModeloDataSet* m = dlg.grade()->modelo();
    const int classif = m->colunaDoCampo(QStringLiteral("CLASSIFICACAO"));
    EXPECT_EQ(m->data(m->index(0, classif)).toString(), QStringLiteral("1"));
    // The second level is indented by four spaces for display only; further down the row is
    // located by the plain "1.02".
    EXPECT_EQ(m->data(m->index(1, classif)).toString(), QStringLiteral("    1.01"));
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::FontRole).value<QFont>().bold());
    digitar(dlg.pesquisa(), QStringLiteral("1.02"));
    // The row is also selected explicitly through its position, and `accept` then takes the key
    // from that row: 3 for Edificações.
    dlg.grade()->setCurrentIndex(m->index(m->localizar(classif, QStringLiteral("1.02")), classif));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.valoresChave(), QVariantList{3});
    foto(dlg, QStringLiteral("lookup-chart"));
}

// The lookup form over a module with status fields: every row by default; only the inactive ones
// when the rule's hook asks, marked by its filter string or else by the definition's values; read
// at once or in packets (then the database picks the rows).
struct CasoInativos {
    const char* nome;
    // Rows per packet; 0 reads everything at once.
    int pacote;
    bool somenteInativos;
    // The status value that marks a row as inactive; when empty, the values in the module's
    // definition apply.
    const char* filtroString;
    QList<int> numeros;  // the assets offered, in order
};

void PrintTo(const CasoInativos& c, std::ostream* os) { *os << c.nome; }

class LookupInativos : public TelasTest, public ::testing::WithParamInterface<CasoInativos> {};

TEST_P(LookupInativos, OffersTheRowsOfItsMode) {
    const CasoInativos& caso = GetParam();
    // Assets 3 and 6 get status 3 and the other five status 1. The definition's values therefore
    // give 3 and 6, while the filter "1" turns it round and offers 1, 2, 4, 5 and 7.
    for (int i = 1; i <= 7; ++i)
        inserirBem(i, QStringLiteral("Bem %1").arg(i), 10.0 * i, i % 3 == 0 ? 3 : 1);
    auto* dc = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnExDCBem")));
    // As the form opens the query when it is built, the packet size has to be set before that.
    dc->Definicao().pacoteRegistros = caso.pacote;
    // Left empty in the default mode, so the form is built without a rule. Otherwise the lambda
    // refers to the test parameter, which lives as long as the test.
    std::function<void(TnFrmConGridInativo&)> hook;
    if (caso.somenteInativos)
        hook = [&caso](TnFrmConGridInativo& form) {
            form.SetSomenteInativos(true);
            form.SetFiltroString(QString::fromLatin1(caso.filtroString));
        };
    TnFormPesquisa dlg(*dc, {QStringLiteral("CODIGOBEM")}, {}, nullptr, hook);
    ASSERT_NE(dlg.formInativos(), nullptr);
    EXPECT_EQ(dlg.formInativos()->SomenteInativos(), caso.somenteInativos);
    TnClientDataSet& ds = dc->nClientDataSet();
    EXPECT_EQ(ds.LendoEmPacotes(), caso.pacote > 0);
    // The database gets a filter only when reading in packets and asked for inactive rows; read at
    // once, the rows are picked without it.
    EXPECT_EQ(!ds.FiltroBanco().isEmpty(), caso.pacote > 0 && caso.somenteInativos);
    // Reads the remaining packets before the rows are listed. Without it a packet of three would
    // show just 1, 2 and 4 of the five rows marked by "1".
    ds.LerTodos();
    TnModeloDataSet* m = dlg.grade()->modelo();
    const int numero = m->colunaDoCampo(QStringLiteral("NUMEROBEM"));
    QList<int> vistos;
    for (int l = 0; l < m->rowCount(); ++l)
        vistos << m->texto(l, numero).toInt();
    EXPECT_EQ(vistos, caso.numeros);
    // The cases with "9" match no row, so there is nothing to select or accept.
    if (!vistos.isEmpty()) {
        dlg.grade()->setCurrentIndex(m->index(0, numero));
        dlg.accept();
        // Keys are ten times the numbers: with 3 and 6 offered, accepting the first row returns
        // 30.
        EXPECT_EQ(dlg.valoresChave(), QVariantList{vistos.first() * 10});
    }
    if (caso.somenteInativos && caso.pacote == 0 && caso.filtroString[0] == 0)
        foto(dlg, QStringLiteral("lookup-inactive"));

    // The next lookup on the same instance, without the hook, offers every row again.
    TnFormPesquisa outra(*dc, {QStringLiteral("CODIGOBEM")}, {}, nullptr);
    // The mode must not stay behind in the module, which the second form shares with the first: no
    // database filter, and all seven rows again.
    EXPECT_TRUE(ds.FiltroBanco().isEmpty());
    ds.LerTodos();
    EXPECT_EQ(outra.grade()->modelo()->rowCount(), 7);
}

// Each inactive mode runs with packet 0 and packet 3 and expects the same assets, so both ways of
// reading must agree.
INSTANTIATE_TEST_SUITE_P(
    Modos, LookupInativos,
    ::testing::Values(CasoInativos{"TodasAsLinhas", 0, false, "", {1, 2, 3, 4, 5, 6, 7}},
                      CasoInativos{"InativosDaDefinicao", 0, true, "", {3, 6}},
                      CasoInativos{"InativosDaDefinicaoEmPacotes", 3, true, "", {3, 6}},
                      CasoInativos{"MarcadosPeloFiltro", 0, true, "1", {1, 2, 4, 5, 7}},
                      CasoInativos{"MarcadosPeloFiltroEmPacotes", 3, true, "1", {1, 2, 4, 5, 7}},
                      CasoInativos{"ValorQueNenhumaLinhaTem", 0, true, "9", {}},
                      CasoInativos{"ValorQueNenhumaLinhaTemEmPacotes", 3, true, "9", {}}),
    [](const ::testing::TestParamInfo<CasoInativos>& i) { return std::string(i.param.nome); });

TEST_F(TelasTest, ModuleScreenIsChosenByTheModulesKind) {
    exemplo::DMBem dm;
    // Created without a parent, the screen belongs to the caller, hence the smart pointer. Being
    // declared after its module, it is also destroyed before it.
    std::unique_ptr<QWidget> cadastro(CriarTelaModulo(&dm, nullptr));
    EXPECT_NE(qobject_cast<TnTelaCadastro*>(cadastro.get()), nullptr);
    exemplo::DCBem dc;
    std::unique_ptr<QWidget> consulta(CriarTelaModulo(&dc, nullptr));
    EXPECT_NE(qobject_cast<TnTelaConsulta*>(consulta.get()), nullptr);
    // A plain `TnDM` is neither a register nor a query, and the answer is a null pointer, which
    // callers have to handle.
    TnDM outro;
    EXPECT_EQ(CriarTelaModulo(&outro, nullptr), nullptr);
}

}  // namespace
