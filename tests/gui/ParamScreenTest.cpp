// The parameter screen over a sample process: a control per item kind, values as text, live states
// from the process's events, the run with its message tree, the required item that stops it, a
// scripted answer that drives the branch, remembered values and the scroll-box dialog.
#include "gui/Imagem.h"

#include "gui/EditorParametro.h"
#include "gui/FrmPowerParam.h"
#include "gui/QtDialogs.h"
#include "process/Dialogos.h"
#include "process/EnParam.h"
#include "registry/Registry.h"
#include "support/Cadastros.h"
#include "support/DbFixture.h"
#include "launcher/app/Demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <ostream>

namespace {

// Generates pQuantidade entries under one success line; above five it asks first.
class TnTstDPTela : public TnDMPowerParam {
public:
    // The items cover the different kinds of control. A control is chosen by the dictionary name,
    // by an explicit controle or by a nomeValor list, and ControleCase states which widget each
    // one must give.
    explicit TnTstDPTela(QObject* owner = nullptr) : TnDMPowerParam(owner) {
        setNomeClasse(QStringLiteral("TnTstDPTela"));
        auto& p = *nkxPowerParam();
        p.caption = QStringLiteral("Geração de Lançamentos");
        auto& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
        empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
        empresa.requerido = true;
        auto& estab = p.Add(QStringLiteral("pEstabs"), QStringLiteral("Estabelecimentos"));
        estab.dicionario = QStringLiteral("CODIGOESTAB");
        // Several codes share one text, joined by semicolons as in "1;3;5", so this item has no
        // single name to show beside it.
        estab.selecaoMultipla = true;
        p.Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade")).controle = TnkxControle::Inteiro;
        p.Add(QStringLiteral("pData"), QStringLiteral("Data de emissão")).dicionario = QStringLiteral("DICDATA");
        p.Add(QStringLiteral("pMes"), QStringLiteral("Mês/Ano")).dicionario = QStringLiteral("DICDATAMESANO");
        // Pairs of shown name and stored value: choosing "Fiscal" in the combo box stores LF.
        p.Add(QStringLiteral("pLivro"), QStringLiteral("Livro")).nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
        auto& livros = p.Add(QStringLiteral("pLivros"), QStringLiteral("Livros"));
        // With the same pairs, a check list stores the values of the ticked lines joined by
        // semicolons, such as "LN;LS".
        livros.controle = TnkxControle::CheckList;
        livros.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
        p.Add(QStringLiteral("pAnalitico"), QStringLiteral("Analítico")).dicionario = QStringLiteral("DICSIMNAO");
        // This yes/no item is a check box that stores "S", while pAnalitico, whose kind comes from
        // the dictionary, is a combo box that stores "1".
        p.Add(QStringLiteral("pGerarArquivo"), QStringLiteral("Gerar arquivo")).controle = TnkxControle::SimNao;
        auto& arquivo = p.Add(QStringLiteral("pArquivo"), QStringLiteral("Arquivo"));
        arquivo.dicionario = QStringLiteral("DICARQUIVOSALVAR");
        // Starts disabled; nkxPowerParamParamChange enables it when pGerarArquivo is ticked.
        arquivo.SetHabilitado(false);
        p.Add(QStringLiteral("pPasta"), QStringLiteral("Pasta")).dicionario = QStringLiteral("DICDIRETORIO");
        p.Add(QStringLiteral("pValor"), QStringLiteral("Valor")).dicionario = QStringLiteral("DICVALOR");
        auto& obs = p.Add(QStringLiteral("pObservacao"), QStringLiteral("Observação"));
        obs.controle = TnkxControle::Memo;
        obs.tamanhoMaximo = 10;
        p.Add(QStringLiteral("pBem"), QStringLiteral("Bem")).dicionario = QStringLiteral("CODIGOBEM");
        p.Add(QStringLiteral("pInterno"), {}, nkxptHidden);
        // Positions count from zero, so 2 is pQuantidade, the third item added. An item inserted
        // before it would move the default to another one. The default must be set before
        // AplicarPadroes copies it into the value.
        p.Item(2).padrao = QStringLiteral("3");
        p.AplicarPadroes();
    }

    // Lets a test tell a run stopped by the required-item check, which leaves 0, from one that
    // reached Executar.
    int execucoes = 0;

    void nkxPowerParamParamChange(TnkxPowerParam&, TnkxParamItem& item) override {
        // The file is asked only when one is to be written.
        if (item.alias() == u"pGerarArquivo")
            Param(QStringLiteral("pArquivo")).SetHabilitado(item.AsBoolean());
    }

    void Executar() override {
        ++execucoes;
        const int n = Param(QStringLiteral("pQuantidade")).AsInteger();
        // The dialog returns the position of the chosen button, so 1 is "Não". With 5 no question
        // is asked, with 6 it is. The exception carries the quantity item, which is how the screen
        // knows where to put the focus.
        if (n > 5
            && sessao().dialogs().nMessageDlg(QStringLiteral("Deseja realmente gerar %1 lançamentos?").arg(n), TipoDialogo::Confirmacao,
                                              {QStringLiteral("Sim"), QStringLiteral("Não")})
                   == 1)
            throw EnParam(Param(QStringLiteral("pQuantidade")), QStringLiteral("Geração cancelada pelo usuário."));
        // The returned node becomes the parent of the entries below. The warning at the end is
        // given no parent, so it stands at the top level, and a run of 3 shows two top lines.
        TnMsgNode* no = MsgTree(TipoMsg::Sucesso, QStringLiteral("Geração concluída: %1 lançamentos.").arg(n));
        for (int i = 1; i <= n; ++i)
            MsgTree(TipoMsg::Informacao, QStringLiteral("Lançamento nº %1").arg(i), no);
        MsgTree(TipoMsg::Aviso, QStringLiteral("Sem histórico padrão."));
    }
};

// CriarDMNovo finds the class by this name.
const nClassRegistrar<TnTstDPTela> reg("TnTstDPTela");

// Opens the sample process on its screen for each test, with a session built by hand: the user is
// set directly, without a login.
class ParamScreen : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        Sessao::atual().setUsuario({1, QStringLiteral("teste"), false});
        CadastrarEmpresasEstabs(db(), {{1, 1}, {1, 2}});
        abrir();
    }
    void TearDown() override {
        // Destroys the screen, and the process as its child, while the session and the database
        // are still there.
        tela.reset();
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // Also called in mid-test to open the screen again, either after the session has changed or to
    // see which values were remembered.
    void abrir() {
        tela.reset();
        // The cast is unchecked; it holds because the registrar above ties this name to
        // TnTstDPTela.
        processo = static_cast<TnTstDPTela*>(CriarDMNovo(QStringLiteral("TnTstDPTela")));
        tela = std::make_unique<TnTelaPowerParam>(processo);
        // From here the screen owns the process. The processo pointer does not own it and is valid
        // only as long as this screen lives.
        processo->setParent(tela.get());
        tela->show();
    }
    // Wants the alias of an item that has a control. EXPECT is used because a fatal ASSERT cannot
    // stand in a function that returns a value.
    TnEditorParametro& ed(const char* alias) {
        TnEditorParametro* e = tela->painel()->editor(QString::fromLatin1(alias));
        EXPECT_NE(e, nullptr) << alias;
        return *e;
    }
    // Collects the top-level messages; entries nested under a node are left out.
    QStringList linhas() const {
        QStringList out;
        for (int i = 0; i < tela->msgTree()->topLevelItemCount(); ++i)
            out << tela->msgTree()->topLevelItem(i)->text(0);
        return out;
    }

    DialogosRoteirizados dialogos;
    TnTstDPTela* processo = nullptr;
    std::unique_ptr<TnTelaPowerParam> tela;
};

// ------------------------------------------------------------------ controls per kind

struct ControleCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* alias;
    const char* classe;  // the control's class
    bool botao;  // a search or pick button beside it
    const char* valor;  // the item's text, shown by the control and read back the same
};

// Without this, GoogleTest would print the struct as raw bytes in its messages.
void PrintTo(const ControleCase& c, std::ostream* os) { *os << c.name; }

class ParamScreenControle : public ParamScreen, public ::testing::WithParamInterface<ControleCase> {};

TEST_P(ParamScreenControle, EachKindGetsItsControlAndKeepsTheValueAsText) {
    const ControleCase& c = GetParam();
    TnEditorParametro& e = ed(c.alias);
    // Compares the exact class name, so a subclass with its own Q_OBJECT would fail here.
    EXPECT_STREQ(e.controle()->metaObject()->className(), c.classe);
    EXPECT_EQ(e.botao() != nullptr, c.botao);
    const QString valor = QString::fromUtf8(c.valor);
    e.item().SetAsString(valor);
    // The value was set on the item and not typed; this call brings the control up to date with
    // it.
    tela->painel()->atualizarEstados();
    EXPECT_EQ(e.texto(), valor);
    e.item().SetAsString({});
    tela->painel()->atualizarEstados();
    if (e.tipo() != TnTipoEditor::SimNao) {
        EXPECT_EQ(e.texto(), QString());  // a yes/no control has no empty state
    }
    salvarImagem(*tela, nomeDoTeste());
}

// The values are in the form the item stores: LS and not "Societário", a month as 03/2025, an
// amount with Brazilian separators. pArquivo is disabled at this point and must still show its
// text.
const ControleCase controleCases[] = {
    {"Company", "pCodigoEmpresa", "QLineEdit", true, "12"},      {"EstablishmentList", "pEstabs", "QLineEdit", true, "1;3;5"},
    {"Integer", "pQuantidade", "QLineEdit", false, "42"},        {"Date", "pData", "QDateEdit", false, "31/12/2024"},
    {"MonthYear", "pMes", "QDateEdit", false, "03/2025"},        {"NameValueCombo", "pLivro", "QComboBox", false, "LS"},
    {"CheckList", "pLivros", "QListWidget", false, "LN;LS"},     {"YesNoFromTheDictionary", "pAnalitico", "QComboBox", false, "1"},
    {"YesNoBox", "pGerarArquivo", "QCheckBox", false, "S"},      {"FileSave", "pArquivo", "QLineEdit", true, "/tmp/saída.txt"},
    {"Directory", "pPasta", "QLineEdit", true, "/tmp"},          {"Value", "pValor", "QLineEdit", false, "1.234,56"},
    {"Memo", "pObservacao", "QPlainTextEdit", false, "Atenção"}, {"Lookup", "pBem", "QLineEdit", true, "77"},
};

INSTANTIATE_TEST_SUITE_P(Casos, ParamScreenControle, ::testing::ValuesIn(controleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamScreen, HiddenItemsHaveNoControlAndLabelsKeepTheCaptions) {
    // Asks the panel directly, because ed() reports a missing editor as a failure and here a
    // missing one is expected.
    EXPECT_EQ(tela->painel()->editor(QStringLiteral("pInterno")), nullptr);
    ASSERT_NE(tela->painel()->rotulo(QStringLiteral("pObservacao")), nullptr);
    EXPECT_EQ(tela->painel()->rotulo(QStringLiteral("pObservacao"))->text(), QStringLiteral("Observação"));
    EXPECT_TRUE(tela->painel()->rotulo(QStringLiteral("pCodigoEmpresa"))->font().bold());  // required
    EXPECT_FALSE(tela->painel()->rotulo(QStringLiteral("pData"))->font().bold());
    EXPECT_EQ(static_cast<QDateEdit*>(ed("pData").controle())->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Geração de Lançamentos"));
    salvarImagem(*tela, nomeDoTeste());
}

// ------------------------------------------------------------------ session's company, looked-up names

// On the demo company: the screen opens on the session's company with its name beside it, and a
// typed asset code shows the asset's description once left, as the register forms do.
TEST_F(ParamScreen, CodesShowTheLookedUpNameBesideThemStartingWithTheSessionsCompany) {
    // The demo brings its own company 1 in place of the fixture's.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM ESTAB"));
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM EMPRESA"));
    CarregarEmpresaDemo(db());
    // The screen takes its company from the session as it opens, so the variables are set before
    // abrir() replaces the screen that SetUp opened.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
    abrir();
    // The steps below depend on focus moving between fields, so the window must be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
    auto* empresa = static_cast<QLineEdit*>(ed("pCodigoEmpresa").controle());
    EXPECT_EQ(empresa->text(), QStringLiteral("1"));
    EXPECT_EQ(ed("pCodigoEmpresa").item().AsString(), QStringLiteral("1"));
    ASSERT_NE(ed("pCodigoEmpresa").nome(), nullptr);
    EXPECT_EQ(ed("pCodigoEmpresa").nome()->text(), QStringLiteral("Empresa Demonstração Ltda"));
    EXPECT_EQ(ed("pEstabs").nome(), nullptr);  // several codes: no single name

    // The code is read back by asset number and addition, so the test does not rely on the code
    // the demo data gives this asset.
    const QString codigo = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                QStringLiteral("CODIGOEMPRESA = 1 AND NUMEROBEM = 2 AND ADICAO = 0"))
                               .toString();
    ASSERT_FALSE(codigo.isEmpty());
    auto* bem = static_cast<QLineEdit*>(ed("pBem").controle());
    ASSERT_NE(ed("pBem").nome(), nullptr);
    EXPECT_TRUE(ed("pBem").nome()->text().isEmpty());
    bem->setFocus();
    // Sends real key presses, which count as typing; setText would not emit textEdited.
    QTest::keyClicks(bem, codigo);
    empresa->setFocus();  // leaves the asset code
    // Lets the pending events run before the name is read.
    QApplication::processEvents();
    EXPECT_TRUE(ed("pBem").nome()->text().contains(QStringLiteral("Veículo utilitário"))) << ed("pBem").nome()->text().toStdString();
    salvarImagem(*tela, nomeDoTeste());

    // A code nobody has shows no name; another company shows its own.
    bem->setFocus();
    // Selects the old code so that the typed one replaces it instead of being added to it.
    bem->selectAll();
    QTest::keyClicks(bem, QStringLiteral("999999"));
    empresa->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(ed("pBem").nome()->text().isEmpty());
    empresa->selectAll();
    QTest::keyClicks(empresa, QStringLiteral("77"));
    bem->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(ed("pCodigoEmpresa").nome()->text().isEmpty());
}

// ------------------------------------------------------------------ typing and leaving

TEST_F(ParamScreen, TypingCommitsAndChangeEventsEnableOtherItemsLive) {
    TnEditorParametro& gerar = ed("pGerarArquivo");
    TnEditorParametro& arquivo = ed("pArquivo");
    EXPECT_FALSE(arquivo.isEnabled());
    // setChecked emits its signal even when called from code. The item becomes "S", the process's
    // change event enables pArquivo, and the editor follows without the test asking for a refresh.
    static_cast<QCheckBox*>(gerar.controle())->setChecked(true);
    EXPECT_EQ(gerar.item().AsString(), QStringLiteral("S"));
    EXPECT_TRUE(arquivo.isEnabled());
    static_cast<QCheckBox*>(gerar.controle())->setChecked(false);
    EXPECT_FALSE(arquivo.isEnabled());

    auto* memo = static_cast<QPlainTextEdit*>(ed("pObservacao").controle());
    memo->setPlainText(QStringLiteral("Texto longo demais"));
    // The limit of 10 counts the space: "Texto longo demais" is cut after "Texto long".
    EXPECT_EQ(ed("pObservacao").item().AsString(), QStringLiteral("Texto long"));  // at most 10

    auto* combo = static_cast<QComboBox*>(ed("pLivro").controle());
    combo->setCurrentIndex(combo->findText(QStringLiteral("Fiscal")));
    EXPECT_EQ(ed("pLivro").item().AsString(), QStringLiteral("LF"));
    salvarImagem(*tela, nomeDoTeste());
}

TEST_F(ParamScreen, LeavingAValueShowsItInTheBrazilianFormat) {
    auto* valor = static_cast<QLineEdit*>(ed("pValor").controle());
    valor->setFocus();
    // A point is accepted as the decimal mark on input: 1234.5 is shown as 1.234,50, and the
    // item's number stays 1234.5.
    valor->setText(QStringLiteral("1234.5"));
    ed("pCodigoEmpresa").focar();  // leaves pValor
    // Sent by hand so that the leaving code runs even if the window is not active and focar()
    // brings no such event. If both arrive, formatting "1.234,50" a second time must not change
    // it.
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(valor, &saida);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(ed("pValor").item().AsString(), QStringLiteral("1.234,50"));
    EXPECT_DOUBLE_EQ(ed("pValor").item().AsFloat(), 1234.5);
}

// An empty date is typed digit by digit as a person types it, and Ctrl+Delete empties it again.
TEST_F(ParamScreen, AnEmptyDateTakesTheDigitsTypedIntoIt) {
    for (const auto& [alias, digitos, esperado] : {std::tuple{"pData", "15122026", "15/12/2026"}, std::tuple{"pMes", "032025", "03/2025"}}) {
        auto* d = static_cast<QDateEdit*>(ed(alias).controle());
        // QDateEdit has no empty state of its own, so the editor supplies one, and its text must
        // read as empty before the typing starts.
        ed(alias).setTexto({});
        d->setFocus();
        ASSERT_EQ(ed(alias).texto(), QString()) << alias;
        // The digits come without slashes, so the control must move from day to month to year by
        // itself: 15122026 becomes 15/12/2026, and 032025 becomes 03/2025.
        QTest::keyClicks(d, QString::fromLatin1(digitos));
        EXPECT_EQ(ed(alias).texto(), QString::fromLatin1(esperado)) << alias;
        QTest::keyClick(d, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(ed(alias).texto(), QString()) << alias;
    }
}

TEST_F(ParamScreen, EnterMovesToTheNextField) {
    QLineEdit* empresa = static_cast<QLineEdit*>(ed("pCodigoEmpresa").controle());
    empresa->setFocus();
    // Asks the window for its own focus widget, which works even when the window is not the active
    // one.
    ASSERT_EQ(tela->focusWidget(), empresa);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(empresa, &enter);
    EXPECT_NE(tela->focusWidget(), empresa);
}

// ------------------------------------------------------------------ running

TEST_F(ParamScreen, RunShowsTheMessageTreeWithKindsAndExpandableNodes) {
    static_cast<QLineEdit*>(ed("pCodigoEmpresa").controle())->setText(QStringLiteral("1"));
    // Gives the item the value as if it had been typed, since setText emits no textEdited.
    ed("pCodigoEmpresa").item().Digitar(QStringLiteral("1"));
    tela->actExecutar()->trigger();
    EXPECT_EQ(processo->execucoes, 1);
    // The 3 comes from the default of pQuantidade, which this test leaves alone.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Geração concluída: 3 lançamentos."), QStringLiteral("Sem histórico padrão.")}));
    QTreeWidgetItem* no = tela->msgTree()->topLevelItem(0);
    // The tree keeps the message kind as a number under Qt::UserRole, beside the icon.
    EXPECT_EQ(no->data(0, Qt::UserRole).toInt(), TipoMsg::Sucesso);
    EXPECT_EQ(no->childCount(), 3);
    EXPECT_EQ(no->child(2)->text(0), QStringLiteral("Lançamento nº 3"));
    EXPECT_FALSE(no->icon(0).isNull());
    EXPECT_EQ(tela->msgTree()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), TipoMsg::Aviso);
    // Opened so that the saved picture shows the entries.
    no->setExpanded(true);
    salvarImagem(*tela, nomeDoTeste());
}

TEST_F(ParamScreen, RequiredEmptyItemBlocksTheRunAndTakesTheFocus) {
    // Puts the focus on another field first, so the last check proves that the refusal moved it.
    ed("pData").focar();
    EXPECT_FALSE(tela->executar());
    EXPECT_EQ(processo->execucoes, 0);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("O parâmetro \"Empresa\" é obrigatório.")});
    EXPECT_EQ(tela->msgTree()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), TipoMsg::Erro);
    EXPECT_EQ(tela->focusWidget(), ed("pCodigoEmpresa").controle());
    salvarImagem(*tela, nomeDoTeste());
}

// One answer to the question and what it must lead to: the result of executar() and the first line
// of the message tree.
struct RespostaCase {
    const char* name;
    const char* resposta;
    bool sucesso;
    const char* linha;
};

void PrintTo(const RespostaCase& c, std::ostream* os) { *os << c.name; }

class ParamScreenResposta : public ParamScreen, public ::testing::WithParamInterface<RespostaCase> {};

TEST_P(ParamScreenResposta, AScriptedAnswerDrivesTheBranch) {
    const RespostaCase& c = GetParam();
    static_cast<QLineEdit*>(ed("pCodigoEmpresa").controle())->setText(QStringLiteral("1"));
    // Six is the smallest quantity that brings up the question.
    static_cast<QLineEdit*>(ed("pQuantidade").controle())->setText(QStringLiteral("6"));
    // The answer is given by button caption and must be waiting before the run starts, because the
    // question is asked inside executar().
    dialogos.Responder(QString::fromUtf8(c.resposta));
    EXPECT_EQ(tela->executar(), c.sucesso);
    // Fatal, because the next line reads the first question and needs one to exist.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto, QStringLiteral("Deseja realmente gerar 6 lançamentos?"));
    // value(0) gives an empty text when there are no lines, so a missing message fails the
    // comparison instead of crashing.
    EXPECT_EQ(linhas().value(0), QString::fromUtf8(c.linha));
    if (!c.sucesso) {
        // Refusing raises EnParam with pQuantidade, and the screen moves the focus to that item's
        // control.
        EXPECT_EQ(tela->focusWidget(), ed("pQuantidade").controle());
    }
    salvarImagem(*tela, nomeDoTeste());
}

const RespostaCase respostaCases[] = {
    {"Yes", "Sim", true, "Geração concluída: 6 lançamentos."},
    {"No", "Não", false, "Geração cancelada pelo usuário."},
};

INSTANTIATE_TEST_SUITE_P(Casos, ParamScreenResposta, ::testing::ValuesIn(respostaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamScreen, ValuesOfARunComeBackOnTheNextOpening) {
    static_cast<QLineEdit*>(ed("pCodigoEmpresa").controle())->setText(QStringLiteral("1"));
    static_cast<QLineEdit*>(ed("pQuantidade").controle())->setText(QStringLiteral("2"));
    static_cast<QDateEdit*>(ed("pData").controle())->setDate(QDate(2025, 1, 31));
    // The run has to succeed first, as it is the values of a run that come back.
    ASSERT_TRUE(tela->executar());
    abrir();
    // The process is a new object, so 2 must come from what was remembered; the default alone
    // would show 3.
    EXPECT_EQ(ed("pQuantidade").texto(), QStringLiteral("2"));
    EXPECT_EQ(ed("pData").texto(), QStringLiteral("31/01/2025"));
    EXPECT_EQ(ed("pData").item().AsDate(), QDate(2025, 1, 31));
    salvarImagem(*tela, nomeDoTeste());
}

// ------------------------------------------------------------------ scroll-box dialog

TEST(ScrollBoxDialog, OkCommitsTheItemsAndCancelPutsThemBack) {
    // Uses no fixture: the dialog works on a bare list of items, with no process behind it.
    TnkxPowerParam params;
    params.caption = QStringLiteral("Informações para Reavaliação");
    // This reference is still used after the next Add, so adding an item must not move the earlier
    // ones.
    auto& data = params.Add(QStringLiteral("pData"), QStringLiteral("Data da reavaliação"));
    data.dicionario = QStringLiteral("DICDATA");
    auto& motivo = params.Add(QStringLiteral("pMotivo"), QStringLiteral("Motivo"));
    motivo.requerido = true;
    QtDialogs dlg;
    QStringList avisos;
    // Queues the user's part before the dialog opens, since nDlgScrollBox blocks until it closes.
    // The text is copied because the timer runs after this call has returned; avisos is captured
    // by reference and outlives the dialogs.
    const auto preencher = [&avisos](const QString& motivoTexto, const char* botao) {
        QTimer::singleShot(0, [&avisos, motivoTexto, botao] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != u"TnFrmDlgScrollBox" || !w->isVisible())
                    continue;
                salvarImagem(*w, nomeDoTeste());
                // The controls are named "ctl" followed by the item's alias.
                auto* e = w->findChild<QLineEdit*>(QStringLiteral("ctlpMotivo"));
                e->setText(motivoTexto);
                // setText does not emit textEdited, so the signal is sent by hand to pass for
                // typing.
                e->textEdited(motivoTexto);
                w->findChild<QDateEdit*>(QStringLiteral("ctlpData"))->setDate(QDate(2025, 6, 30));
                // An empty required item is refused with its message; the dialog stays.
                QTimer::singleShot(0, [&avisos] {
                    // Queued before the click because a refusal opens a message box that blocks
                    // inside click(). This closes the box and keeps its text. If no box comes up,
                    // nothing is found and nothing is recorded.
                    for (QWidget* m : QApplication::topLevelWidgets())
                        if (auto* box = qobject_cast<QDialog*>(m); box && box->isVisible() && m->objectName() != u"TnFrmDlgScrollBox") {
                            avisos << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                            box->reject();
                        }
                });
                w->findChild<QPushButton*>(QString::fromLatin1(botao))->click();
                // Still visible means that OK was refused. Cancel then closes the dialog, which
                // would otherwise keep the test waiting.
                if (w->isVisible())
                    w->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
                return;
            }
        });
    };
    preencher(QStringLiteral("Laudo técnico"), "btnOK");
    EXPECT_TRUE(dlg.nDlgScrollBox(params, {}));
    EXPECT_EQ(motivo.AsString(), QStringLiteral("Laudo técnico"));
    EXPECT_EQ(data.AsDate(), QDate(2025, 6, 30));

    preencher(QStringLiteral("Outro"), "btnCancelar");
    EXPECT_FALSE(dlg.nDlgScrollBox(params, {}));
    // "Outro" was typed into the control, but cancelling leaves the item with the value from the
    // accepted round.
    EXPECT_EQ(motivo.AsString(), QStringLiteral("Laudo técnico"));

    preencher(QString(), "btnOK");
    // False comes from the Cancel that follows the refusal, and the earlier text survives the
    // emptied field.
    EXPECT_FALSE(dlg.nDlgScrollBox(params, {}));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("O parâmetro \"Motivo\" é obrigatório.")});
    EXPECT_EQ(motivo.AsString(), QStringLiteral("Laudo técnico"));
}

TEST(ParamFilter, DelphiFiltersBecomeQtFilters) {
    EXPECT_EQ(nFiltroQt(QStringLiteral("Arquivo Texto(*.txt)|*.txt|Todos|*.*")), QStringLiteral("Arquivo Texto(*.txt);;Todos (*.*)"));
    EXPECT_EQ(nFiltroQt(QString()), QString());
}

}  // namespace
