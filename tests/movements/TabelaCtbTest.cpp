// The accounting tables and their posting lines: rules of a line, the check of a whole table, the
// copy question and the dictionaries.
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "movements/TabelaCtbFixture.h"
#include "movements/nRukDCDicRegraBaseCalculo.h"
#include "movements/nRukDMRUKTABELACTB.h"
#include "movements/nRukDMRUKTABELACTBLCTO.h"
#include "support/Snapshot.h"

namespace {

// Starts each test with company 1 and one table, 1201, that has no lines yet. Account 1201 is
// flagged as a fixed-asset account, while 9000, the account the lines post to, is not.
class TabelaCtb : public TabelaCtbTest {
protected:
    void SetUp() override {
        TabelaCtbTest::SetUp();
        empresa(1);
        conta(1, 1201);
        conta(1, 9000, false);
        tabela(1, 1201);
    }
    // Leaves the new row unposted, so the caller decides whether to post it or to expect a
    // refusal. NATUREZA and LOTE are not set here: the first is left to the module's default, the
    // second to the test that needs it. Company and table are fixed to the rows SetUp made.
    static void novaLinha(TnRukDMRUKTABELACTBLCTO& dm, int seq, const QString& tipo, const QString& regra) {
        TnClientDataSet& ds = dm.nClientDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1201);
        ds.FieldByName(QStringLiteral("SEQ")).SetAsInteger(seq);
        ds.FieldByName(QStringLiteral("TIPOLANCAMENTO")).SetAsString(tipo);
        ds.FieldByName(QStringLiteral("CONTACTBLCTO")).SetAsLargeInt(9000);
        ds.FieldByName(QStringLiteral("CODIGOHISTCTB")).SetAsInteger(10);
        ds.FieldByName(QStringLiteral("COMPLHISTCTB")).SetAsString(QStringLiteral("Encargo [COMPET]"));
        ds.FieldByName(QStringLiteral("REGRAVALORLCTOCTB")).SetAsString(regra);
    }
    // Both texts are empty when the post went through. A campo of "?" means the refusal was not
    // tied to a field.
    struct Recusa {
        QString campo, mensagem;
    };
    // Posts the row and turns a refusal into data. The handler for field errors stands first
    // because catch clauses are tried in order, and the general one must not take an error that
    // names its field. Other kinds of exception pass through and fail the test. After a refusal
    // the row can be corrected and posted again, as the LOTE test does.
    static Recusa recusa(TnClientDataSet& ds) {
        try {
            ds.Post();
        } catch (const EnField& e) {
            return {e.fieldName(), e.message()};
        } catch (const nException& e) {
            return {QStringLiteral("?"), e.message()};
        }
        return {};
    }
};

TEST_F(TabelaCtb, LinhaValidaEGravadaComOsPadroes) {
    TnRukDMRUKTABELACTBLCTO dm;
    dm.Abrir();
    novaLinha(dm, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"));
    TnClientDataSet& ds = dm.nClientDataSet();
    // novaLinha never sets NATUREZA, so this 1 comes from the module.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NATUREZA")).AsInteger(), 1);
    ds.Post();
    ds.Append();
    // Read before anything is assigned to the second row, so LF is what the module puts there by
    // itself. The row is then cancelled, which is why only one line is found in the database.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPOLANCAMENTO")).AsString(), QStringLiteral("LF"));
    ds.Cancel();
    EXPECT_EQ(linhas(1, 1201), QStringList{QStringLiteral("1:LF:1:VLRENC")});
    EXPECT_EQ(dm.DMRegra(), nullptr);  // outside import mode the rule module lives for one check only
}

// One refused rule with the exact message expected. The texts are UTF-8 because the messages have
// accents, so they are converted with fromUtf8 where they are used. The name becomes part of the
// test's name and may hold only ASCII letters, digits and underscores.
struct CasoRecusa {
    const char* nome;
    const char* tipo;
    const char* regra;
    const char* mensagem;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoRecusa. Without it a failing case would be shown as the raw bytes of its pointers.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class TabelaCtbRecusa : public TabelaCtb, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(TabelaCtbRecusa, NaoGravaENomeiaOCampoDaRegra) {
    const CasoRecusa& c = GetParam();
    TnRukDMRUKTABELACTBLCTO dm;
    dm.Abrir();
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("RUKTABELACTBLCTO")});
    novaLinha(dm, 1, QString::fromUtf8(c.tipo), QString::fromUtf8(c.regra));
    const Recusa r = recusa(dm.nClientDataSet());
    // The name is put in upper case so that the check does not depend on how the module spells the
    // field.
    EXPECT_EQ(r.campo.toUpper(), QStringLiteral("REGRAVALORLCTOCTB"));
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("RUKTABELACTBLCTO")})));
    // The refused row stays open for correction; it is not thrown away.
    EXPECT_TRUE(dm.nClientDataSet().IsEditing());
}

// Blank, malformed and unknown rules all give the same general message. A well-formed rule whose
// variable belongs to the other kind of posting gets a message naming it: VLRENCSOC is refused on
// an LF line and VLRENC on an LS line.
const CasoRecusa kRecusas[] = {
    {"so_espacos", "LF", "   ", "Problema na fórmula para gerar o valor do lançamento!"},
    {"sintaxe", "LF", "VLRENC *", "Problema na fórmula para gerar o valor do lançamento!"},
    {"desconhecida", "LF", "VLRENC + VLRNADA", "Problema na fórmula para gerar o valor do lançamento!"},
    {"societaria_no_fiscal", "LF", "VLRENCSOC",
     "A variável \"VLRENCSOC\" é do lançamento societário e não pode ser usada no lançamento fiscal."},
    {"fiscal_no_societario", "LS", "VLRENC", "A variável \"VLRENC\" é do lançamento fiscal e não pode ser usada no lançamento societário."},
};
INSTANTIATE_TEST_SUITE_P(Casos, TabelaCtbRecusa, ::testing::ValuesIn(kRecusas), [](const auto& info) { return std::string(info.param.nome); });

// In import mode the rule module made for the first line is kept for the following ones, whereas
// in the normal mode DMRegra is null again after a post. Comparing addresses is enough here, since
// the first module is still alive and no second one can share its address.
TEST_F(TabelaCtb, ImportacaoReaproveitaOModuloDeRegras) {
    TnRukDMRUKTABELACTBLCTO dm;
    dm.SetImportacao(true);
    dm.Abrir();
    novaLinha(dm, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"));
    dm.nClientDataSet().Post();
    const TnDMRegraBaseCalculo* primeiro = dm.DMRegra();
    ASSERT_NE(primeiro, nullptr);
    for (int seq = 2; seq <= 4; ++seq) {
        novaLinha(dm, seq, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"));
        dm.nClientDataSet().Post();
        EXPECT_EQ(dm.DMRegra(), primeiro);
    }
    novaLinha(dm, 5, QStringLiteral("LF"), QStringLiteral("VLRX"));
    EXPECT_EQ(recusa(dm.nClientDataSet()).mensagem, QStringLiteral("Problema na fórmula para gerar o valor do lançamento!"));
    EXPECT_EQ(dm.DMRegra(), primeiro);
    EXPECT_EQ(linhas(1, 1201).size(), 4);
}

// LOTE is hidden and optional until SetEhOstrel is on, then visible and required. The first module
// sits in its own block so that it is gone before the switch, and the second one is opened with
// the flag already set. TearDown turns the flag off again for the next test.
TEST_F(TabelaCtb, LoteSoExisteNaIntegracaoDoCliente) {
    {
        TnRukDMRUKTABELACTBLCTO dm;
        dm.Abrir();
        const TnDefinicao* lote = dm.Definicao().find(QStringLiteral("LOTE"));
        ASSERT_NE(lote, nullptr);
        EXPECT_FALSE(lote->visivel);
        EXPECT_FALSE(lote->requerido);
        novaLinha(dm, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"));
        dm.nClientDataSet().Post();  // no lot needed
    }
    SetEhOstrel(true);
    TnRukDMRUKTABELACTBLCTO dm;
    dm.Abrir();
    TnFrmCadastro form;
    dm.DepoisConfigurar(&form);
    // The control's settings are optional values, so one that was never set counts as false and
    // fails the test.
    EXPECT_TRUE(form.controle(QStringLiteral("LOTE")).visivel.value_or(false));
    EXPECT_TRUE(form.controle(QStringLiteral("LOTE")).requerido.value_or(false));
    novaLinha(dm, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"));
    EXPECT_EQ(recusa(dm.nClientDataSet()).campo.toUpper(), QStringLiteral("LOTE"));  // required
    dm.nClientDataSet().FieldByName(QStringLiteral("LOTE")).SetAsInteger(1000);
    EXPECT_EQ(recusa(dm.nClientDataSet()).campo.toUpper(), QStringLiteral("LOTE"));  // range
    dm.nClientDataSet().FieldByName(QStringLiteral("LOTE")).SetAsInteger(999);
    dm.nClientDataSet().Post();
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTBLCTO"), QStringLiteral("LOTE = 999")), 1);
}

// The text is found through the code in the current row, and the expected one is history 10,
// created by empresa. With the code cleared GetHistorico returns an empty string, and
// DoGetHistorico then leaves the caller's text as it was instead of blanking it.
TEST_F(TabelaCtb, HistoricoVemDoCodigoDaEmpresa) {
    TnRukDMRUKTABELACTBLCTO dm;
    dm.Abrir();
    novaLinha(dm, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"));
    EXPECT_EQ(dm.GetHistorico(), QStringLiteral("Depreciação do mês"));
    QString texto = QStringLiteral("antes");
    dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOHISTCTB")).Clear();
    EXPECT_EQ(dm.GetHistorico(), QString());
    dm.DoGetHistorico(nullptr, texto);
    EXPECT_EQ(texto, QStringLiteral("antes"));
}

// Moving the header moves the detail: on 1202 it shows that table's single line, on 1201 none. A
// line appended there takes the header's account, and its SEQ stays null until the post numbers
// it, here as 1 because 1201 has no lines.
TEST_F(TabelaCtb, LinhasSaoDetalheDaTabela) {
    conta(1, 1202);
    tabela(1, 1202);
    linha(1, 1202, 1, QStringLiteral("LF"), QStringLiteral("VLRBEM"));
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    ASSERT_NE(dm.DetalheLancamentos(), nullptr);
    TnClientDataSet& cab = dm.nClientDataSet();
    ASSERT_TRUE(cab.Locate(QStringLiteral("CONTACTB"), 1202));
    EXPECT_EQ(dm.DetalheLancamentos()->nClientDataSet().RecordCount(), 1);
    ASSERT_TRUE(cab.Locate(QStringLiteral("CONTACTB"), 1201));
    EXPECT_EQ(dm.DetalheLancamentos()->nClientDataSet().RecordCount(), 0);
    // The cast is unchecked and relies on the detail module being of this class.
    auto* linhasDm = static_cast<TnRukDMRUKTABELACTBLCTO*>(dm.DetalheLancamentos());
    TnClientDataSet& ds = linhasDm->nClientDataSet();
    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt(), 1201);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SEQ")).IsNull(), true);
    ds.FieldByName(QStringLiteral("CONTACTBLCTO")).SetAsLargeInt(9000);
    ds.FieldByName(QStringLiteral("CODIGOHISTCTB")).SetAsInteger(10);
    ds.FieldByName(QStringLiteral("COMPLHISTCTB")).SetAsString(QStringLiteral("x"));
    ds.FieldByName(QStringLiteral("REGRAVALORLCTOCTB")).SetAsString(QStringLiteral("VLRENC"));
    ds.Post();
    EXPECT_EQ(linhas(1, 1201), QStringList{QStringLiteral("1:LF:1:VLRENC")});  // the next line number
}

TEST_F(TabelaCtb, ValidacaoDaTabelaListaCadaLinhaRuim) {
    for (int seq = 1; seq <= 11; ++seq) {
        QString regra = QStringLiteral("VLRENC");
        if (seq == 2)
            regra = QStringLiteral("VLRENCSOC");
        if (seq == 10)
            regra = QStringLiteral("VLRENC / ");
        linha(1, 1201, seq, QStringLiteral("LF"), regra);
    }
    linha(1, 1201, 12, QStringLiteral("LS"), QStringLiteral("VLRZZZ"));
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    ASSERT_TRUE(dm.nClientDataSet().Locate(QStringLiteral("CONTACTB"), 1201));
    const Snapshot antes = Snapshot::tomar(db());
    dm.ValidarRegrasContabeis();
    ASSERT_EQ(dialogos.mensagens().size(), 1);
    // The report is more exact than the refusal of a single line, which gives syntax errors and
    // unknown variables one general message. Positions count from 1: "VLRENC / " has nine
    // characters, so the missing value is at position 10, just past the end.
    EXPECT_EQ(
        dialogos.mensagens().at(0),
        QStringLiteral("Problemas encontrados: \r\n"
                       "\r\n  Sequência: 002 - A variável \"VLRENCSOC\" é do lançamento societário e não pode ser usada no lançamento fiscal."
                       "\r\n  Sequência: 010 - Fórmula \"VLRENC / \" inválida: falta um valor na posição 10."
                       "\r\n  Sequência: 012 - A variável \"VLRZZZ\" não existe."));
    // The snapshot covers the whole database, so the check is shown to write nothing.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(TabelaCtb, ValidacaoSemProblemas) {
    linha(1, 1201, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"));
    linha(1, 1201, 2, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"));
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    TnFrmCadastro form;
    // The form type is set before DepoisConfigurar, which reads the form to add its buttons and
    // detail.
    form.tipo = TipoForm::CadScrollBox;
    dm.DepoisConfigurar(&form);
    const TnToolButton* botao = form.toolButton(QStringLiteral("Validar Regras Contábeis"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->atalho, QStringLiteral("Ctrl+Shift+V"));
    EXPECT_EQ(botao->imagem, 196);
    ASSERT_NE(form.toolButton(QStringLiteral("Duplicar Configurações")), nullptr);
    EXPECT_EQ(form.GetDetalhe(QStringLiteral("Lançamentos")), dm.DetalheLancamentos());
    // Goes through the button, so its link to the validation is tested as well as the message for
    // a table without problems.
    botao->Click();
    EXPECT_EQ(dialogos.mensagens(), QStringList{QStringLiteral("Nenhum problema Encontrado")});
}

TEST_F(TabelaCtb, NovaTabelaPerguntaUmaVezSeDuplica) {
    conta(1, 1300);
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1300);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Máquinas"));
    // Queued before the post, because the question is asked while Post runs. Only one answer is
    // queued, so a second question would fail the test.
    dialogos.Responder(QStringLiteral("Sim"));
    ds.Post();
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().at(0).texto, QStringLiteral("Deseja duplicar os lançamentos de outra tabela já cadastrada?"));
    ASSERT_EQ(abertas.size(), 1);
    auto* abrir = dynamic_cast<TnActionAbrir*>(abertas.at(0));
    ASSERT_NE(abrir, nullptr);
    EXPECT_EQ(abrir->nomeClasse, QStringLiteral("TnRukDPRukTabelaCtb"));
    // The copy screen is opened with the new table's own key, company first and then account, so
    // that it knows where the lines should go.
    ASSERT_EQ(abrir->valoresAbertura.size(), 2);
    EXPECT_EQ(abrir->valoresAbertura.at(0).first, QStringLiteral("pCodigoEmpresa"));
    EXPECT_EQ(abrir->valoresAbertura.at(0).second.toInt(), 1);
    EXPECT_EQ(abrir->valoresAbertura.at(1).first, QStringLiteral("pCodigoContaCtb"));
    EXPECT_EQ(abrir->valoresAbertura.at(1).second.toLongLong(), 1300);

    ds.Edit();
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Máquinas e equipamentos"));
    ds.Post();  // changing a header asks nothing
    EXPECT_EQ(dialogos.perguntas().size(), 1u);

    dm.SetImportacao(true);
    conta(1, 1301);
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1301);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Veículos"));
    ds.Post();  // import mode asks nothing
    EXPECT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(abertas.size(), 1);
}

// The answer decides only about the copy. The new header is saved all the same, which makes two
// tables with the 1201 of SetUp.
TEST_F(TabelaCtb, NaoNaPerguntaNaoAbreACopia) {
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    conta(1, 1300);
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1300);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Máquinas"));
    dialogos.Responder(QStringLiteral("Não"));
    ds.Post();
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("RUKTABELACTB")), 2);
}

// With ehCloud on, a new table is saved without a question; none of the answers is scripted, so
// asking would fail at once. The lines' formula and history complement fields then look their
// values up in the dictionary modules.
TEST_F(TabelaCtb, VarianteWebNaoPergunta) {
    Sessao::atual().nDMPersonalizacao().ehCloud = true;
    conta(1, 1300);
    TnRukDMRUKTABELACTB dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1300);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("Máquinas"));
    ds.Post();
    EXPECT_TRUE(dialogos.perguntas().empty());
    TnRukDMRUKTABELACTBLCTO linhasDm;
    TnFrmCadastro form;
    linhasDm.DepoisConfigurar(&form);
    EXPECT_EQ(linhasDm.Definicao().find(QStringLiteral("REGRAVALORLCTOCTB"))->lookup.modulo, QStringLiteral("nRukDCDicRegraBaseCalculo"));
    EXPECT_EQ(linhasDm.Definicao().find(QStringLiteral("COMPLHISTCTB"))->lookup.modulo, QStringLiteral("nRukDCDicComplementoHistCtb"));
}

// The dictionary is full as soon as the module exists: it is never opened here and the test has no
// database. Order and wording are compared as well as the markers.
TEST(DicionariosTabelaCtb, ComplementoListaOsOitoMarcadores) {
    TnRukDCDicComplementoHistCtb dm;
    TnClientDataSet& ds = dm.nClientDataSet();
    QStringList vistos;
    for (ds.First(); !ds.Eof(); ds.Next())
        vistos << ds.FieldByName(QStringLiteral("DICIONARIO")).AsString() + QStringLiteral("=")
                      + ds.FieldByName(QStringLiteral("DESCRICAODIC")).AsString();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("[COMPET]=Período (Mês/Ano)"), QStringLiteral("[DATA]=Período (Dia/Mês/Ano)"),
                                   QStringLiteral("[DESCRCONTACTB]=Descrição da Conta Contábil"),
                                   QStringLiteral("[CHAVELANCAMENTO]=Chave do Lançamento"), QStringLiteral("[NUMEROBEM]=Número do Bem"),
                                   QStringLiteral("[ADICAOBEM]=Adição do Bem"), QStringLiteral("[DESCRBEM]=Descrição do bem"),
                                   QStringLiteral("[DESCRSUMARIA]=Sumária da baixa")}));
    // A refresh has to refill and not add, or the count would be 16. The controls must also be
    // enabled again once it is done.
    dm.Refresh();
    EXPECT_EQ(ds.RecordCount(), 8);
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(DicionariosTabelaCtb, RegraListaAsVariaveisDoModulo) {
    TnRukDCDicRegraBaseCalculo dm;
    TnClientDataSet& ds = dm.nClientDataSet();
    QStringList vistos;
    for (ds.First(); !ds.Eof(); ds.Next())
        vistos << ds.FieldByName(QStringLiteral("DICIONARIO")).AsString();
    // Compared with the list the rule module itself offers, order included, so a new variable
    // needs no change here.
    EXPECT_EQ(vistos, VariaveisRegraRuk());
    dm.Refresh();
    EXPECT_EQ(ds.RecordCount(), VariaveisRegraRuk().size());
}

}  // namespace
