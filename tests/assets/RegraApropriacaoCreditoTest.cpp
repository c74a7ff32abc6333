// Credit rules for many assets at once: which assets and rules are listed, what a new rule is
// suggested, the checks of typed rows, replication, and that saving writes the rules and their
// instalments in one go or, refused or failing, nothing at all.
#include "assets/nRukDPAlterarRegraAPropriacaoCredito.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "menu/Action.h"
#include "process/MsgTree.h"
#include "process/PowerParam.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <memory>
#include <ostream>

namespace {

// Wraps a code explicitly as a 64-bit variant, so a bound asset code keeps its full width.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }
// An invalid date becomes an empty variant instead of a variant holding an invalid date. That is
// how the {} passed for an appropriation date below reaches the insert as no value.
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Filled by position, so the order of the fields is part of every call to regra(). A rule that
// leaves out the last value gets identification 1, as both rules of asset 30 do; the rule of asset
// 20 gives 4, which the alteration tests use to pick it out.
struct Regra {
    qint64 bem;
    int seq;
    int tipo;
    QDate inicial, final_, aproveitamento;
    double valor;
    int identificacao = 1;
};

// Seeds four assets and three rules, then lets each test drive one process object through
// listar(), the grid and salvar(). The results are read back from the tables as text lines, so one
// comparison covers a whole row.
class RegraApropriacao : public EmpresaSessaoTest {
protected:
    // The base set-up has to run first because the inserts below need its database. The rules go
    // in before the instalments are generated, since the generation works from the stored rules.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        bem(10, 1, 1, QDate(2024, 1, 1), 1200, QStringLiteral("Torno"));  // no rules
        bem(20, 2, 1, QDate(2024, 2, 5), 2400, QStringLiteral("Fresa"));  // one rule still running
        bem(30, 3, 1, QDate(2023, 1, 15), 3600, QStringLiteral("Prensa"));  // two closed rules
        bem(40, 4, 2, QDate(2024, 1, 1), 500, QStringLiteral("Outra empresa"));
        // 24 months for 2400 gives 100 a month. With no appropriation date the rule is still
        // running, which keeps asset 20 out of an inclusion and makes it the one to close in an
        // alteration.
        regra({20, 1, 3, QDate(2024, 3, 1), QDate(2026, 2, 28), {}, 2400, 4});
        // Closed on 30/06/2023, before its own end of 31/12/2023, so that rule 2 can start on
        // 01/07/2023. The edit cases use this gap between a rule's end and the start of the next
        // one.
        regra({30, 1, 1, QDate(2023, 1, 15), QDate(2023, 12, 31), QDate(2023, 6, 30), 3600});
        regra({30, 2, 2, QDate(2023, 7, 1), QDate(2024, 6, 30), QDate(2024, 3, 31), 1200});
        // Rule 2 of 30: nine instalments of 100 up to its final appropriation, 300 left.
        TnRukServicosDACON::GerarCreditosDaconBem(20, {}, 0);
        // regra() writes the rule row alone, so the instalments of both rules of this asset come
        // from here.
        TnRukServicosDACON::GerarCreditosDaconBem(30, {}, 0);
    }
    // Quantity is 1 and both dates are the acquisition date, so the suggested start of a first
    // rule is easy to predict: asset 10 starts on 01/01/2024.
    void bem(qint64 codigo, int numero, int empresa, const QDate& aquisicao, double valor, const QString& descricao, bool fiscal = true) {
        InsertRukBem()
            .SetCodigoBem(codigo)
            .SetCodigoEmpresa(empresa)
            .SetNumeroBem(numero)
            .SetDataAquisicao(aquisicao)
            .SetDataIncorporacao(aquisicao)
            .SetQuantidade(1)
            .SetValor(valor)
            .SetDescrisao(descricao)
            .ExecSQL();
        // The 10 percent here decides the end of credits that follow the asset's rate: ten years
        // from 01/01/2024 is 31/12/2033. Saving an inclusion also needs this row; one test deletes
        // it to make a save fail halfway.
        if (fiscal)
            InsertRukCFGBem()
                .SetCodigoEmpresa(empresa)
                .SetCodigoBem(codigo)
                .SetTipoDepreciacao(1)
                .SetTipoConfiguracao(1)
                .SetDataInicial(aquisicao)
                .SetPercentualEncargo(10)
                .ExecSQL();
    }
    // Inserts a rule directly, without the checks of the process. Operation value and calculation
    // base both get r.valor, under two parameter names, and the tax codes are fixed at 50 and 51,
    // which the filter test counts on. Call GerarCreditosDaconBem afterwards if the test needs
    // instalments.
    void regra(const Regra& r) {
        db().ExecutarSQLDireto(
            QStringLiteral(
                "INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, "
                "TIPOAPURACAO, IDENTIFICACAOBEM, ORIGEMBEM, UTILIZACAOBEM, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, "
                "DATAFINALAPROVEITAMENTO) VALUES (:pBem, :pSeq, :pTipo, :pIni, :pFim, :pValor, :pValor2, 0, :pIdent, 0, 1, 50, 51, :pAprov)"),
            {{QStringLiteral("pBem"), grande(r.bem)},
             {QStringLiteral("pSeq"), r.seq},
             {QStringLiteral("pTipo"), r.tipo},
             {QStringLiteral("pIni"), dataOuNulo(r.inicial)},
             {QStringLiteral("pFim"), dataOuNulo(r.final_)},
             {QStringLiteral("pValor"), r.valor},
             {QStringLiteral("pValor2"), r.valor},
             {QStringLiteral("pIdent"), r.identificacao},
             {QStringLiteral("pAprov"), dataOuNulo(r.aproveitamento)}});
    }
    // A fresh process run with the screen's defaults, changed by `valores`; alteration lists every kind.
    bool listar(int tipoProcesso, const QList<QPair<QString, QString>>& valores = {}) {
        // A new object for each listing keeps parameters, messages and grid rows of an earlier one
        // from leaking into the next. Fetch the grid again through grade() after calling this, as
        // the previous process is destroyed here.
        p = std::make_unique<TnRukDPAlterarRegraAPropriacaoCredito>();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p->Param(QStringLiteral("pTipoProcesso")).SetAsInteger(tipoProcesso);
        // An inclusion needs definite choices, here the 12-month type and one code for each tax.
        // Tests override single values of this valid set.
        if (tipoProcesso == 0) {
            p->Param(QStringLiteral("pAproveitamento")).SetAsInteger(2);
            p->Param(QStringLiteral("pCSTPIS")).SetAsString(QStringLiteral("50"));
            p->Param(QStringLiteral("pCSTCOFINS")).SetAsString(QStringLiteral("51"));
        } else {
            for (const char* alias : {"pAproveitamento", "pTipoApuracao", "pIdentificacao", "pOrigem", "pUtilizacao"})
                p->Param(QString::fromLatin1(alias)).SetAsInteger(999);
        }
        // Applied last so that a test's value replaces the default set above. Values go in as
        // text, dates as dd/MM/yyyy.
        for (const auto& [alias, valor] : valores)
            p->Param(alias).SetAsString(valor);
        return p->Processar();
    }
    // The answer has to be queued before Gravar, which asks for confirmation while it runs. The
    // result is Gravar's own, so answering "Não" also gives true; check the tables to know whether
    // something was written.
    bool salvar(const char* resposta = "Sim") {
        dialogos.Responder(QString::fromUtf8(resposta));
        return p->Gravar();
    }
    TnClientDataSet& grade() { return p->cdsDadosDacon(); }
    // The assertion leaves just this helper, not the calling test. If the row is missing the test
    // is marked failed but goes on with whatever row is current, so the first failure reported is
    // the one to look at.
    void irPara(qint64 bem, int seq) { ASSERT_TRUE(grade().Locate(QStringLiteral("CodigoBem;SEQ"), {double(bem), seq})); }
    // "bem/seq início..fim op bs aprov tipoAlteracao" per grid row.
    QStringList linhas() {
        QStringList l;
        TnClientDataSet& g = grade();
        // Reads each field as text, so an empty date leaves nothing between its two spaces. That
        // is why the expected lines have a double space before the t when there is no
        // appropriation date.
        auto t = [&](const char* c) { return g.FieldByName(QString::fromLatin1(c)).AsString(); };
        // The walk moves the grid's cursor and ends past the last row. Use irPara() before reading
        // or editing a particular row after a call to linhas().
        for (g.First(); !g.Eof(); g.Next())
            l << QStringLiteral("%1/%2 %3..%4 %5 %6 %7 t%8")
                     .arg(t("CodigoBem"), t("SEQ"), t("DataInicialCredito"), t("DataFinalCredito"), t("ValorOperacao"), t("ValorBsCalculo"),
                          t("DataFinalAProveitamento"), t("TIPOALTERACAO"));
        return l;
    }
    // "bem/seq tipo início..fim op bs aprov ident cst" per stored rule.
    QStringList regras() {
        QStringList l;
        // The order by asset and sequence makes the list comparable line by line. Rules of all
        // companies are read, so a stray write to another asset would show up too.
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT * FROM RUKCFGDACON ORDER BY CODIGOBEM, SEQ"));
        // A missing date prints as an empty string, as in linhas(), so the same double space
        // appears in the expected text.
        auto d = [&](const char* c) {
            const QDate v = ds->Value(QString::fromLatin1(c)).toDate();
            return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        };
        // Going through double drops trailing zeros: 1200.00 prints as 1200 and 1000.5 stays
        // 1000.5. The default format keeps six significant digits, so larger or finer test values
        // would be rounded or turn into exponent form.
        auto n = [&](const char* c) { return QString::number(ds->Value(QString::fromLatin1(c)).toDouble()); };
        for (ds->First(); !ds->Eof(); ds->Next())
            l << QStringLiteral("%1/%2 %3 %4..%5 %6 %7 %8 %9 %10/%11")
                     .arg(n("CODIGOBEM"), n("SEQ"), n("TIPODACONCREDITO"), d("DATAINICIAL"), d("DATAFINAL"), n("VALOROPERACAO"),
                          n("BASECALCULO"), d("DATAFINALAPROVEITAMENTO"), n("IDENTIFICACAOBEM"), n("CDSITUATRIBUTPIS"),
                          n("CDSITUATRIBUTCOFINS"));
        return l;
    }
    // Counts the stored instalments of one rule, which shows whether the generation ran and where
    // it stopped.
    int parcelas(qint64 bem, int seq) {
        return contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = %1 AND SEQ = %2").arg(bem).arg(seq));
    }
    // An empty result means no error was reported. With several errors the separator makes an
    // exact comparison fail, so tests that compare the whole text also prove there was just one.
    QString erros() const { return p->GetMsgTreeLista()->Textos(TipoMsg::Erro).join(QLatin1Char('|')); }

    // Null until listar() has run; grade(), salvar() and erros() all go through it, so a test has
    // to list first.
    std::unique_ptr<TnRukDPAlterarRegraAPropriacaoCredito> p;
};

// Asset 30 shows how a suggestion is derived. Its last rule was closed on 31/03/2024, so the new
// one starts the next day and runs 12 months to 31/03/2025, with the 1200 - 9 x 100 = 300 still
// left. Asset 10 has no rule, hence sequence 0 and its full value from the acquisition date. Type
// 2 marks rows not yet written.
TEST_F(RegraApropriacao, InclusionListsAssetsWithoutRulesAndAfterTheirLastClosedRuleWithTheSuggestedValues) {
    ASSERT_TRUE(listar(0)) << p->TextoMensagens().toStdString();
    // 20 is left out (its rule still runs), 30 appears once, for its last rule; 40 is another company's.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("10/0 01/01/2024..31/12/2024 1200 1200  t2"),
                                     QStringLiteral("30/2 01/04/2024..31/03/2025 300 300  t2")}));
    // Needed because linhas() left the cursor at the end; the checks below are about this row.
    irPara(30, 2);
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DataFinalAproveitamentoAnterior")).AsDate(), QDate(2024, 3, 31));
    EXPECT_EQ(grade().FieldByName(QStringLiteral("SELECIONADO")).AsInteger(), 1);
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DescricaoAproveitamento")).AsString(), QStringLiteral("12 meses"));
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DescricaoUtilizacao")).AsString(), QStringLiteral("Produção de Bens Destinados a Venda"));
    EXPECT_EQ(grade().FieldByName(QStringLiteral("CSTPIS")).AsInteger(), 50);
    // corLinha() returns a function that is then called with the grid and judges its current row,
    // so the cursor position matters here as well.
    EXPECT_EQ(p->corLinha()(grade()), TnRukDPAlterarRegraAPropriacaoCredito::CorInclusao);
    // In inclusion the appropriation date is not typed; dates and values are.
    EXPECT_TRUE(grade().FieldByName(QStringLiteral("DataFinalAProveitamento")).ReadOnly());
    EXPECT_FALSE(grade().FieldByName(QStringLiteral("ValorOperacao")).ReadOnly());
    EXPECT_TRUE(grade().FieldByName(QStringLiteral("DescricaoBem")).ReadOnly());
}

// The selection works on asset codes, not on asset numbers: 25-35 finds code 30, whose number is
// 3.
TEST_F(RegraApropriacao, AssetSelectionAndAcquisitionDatesNarrowTheListAndOddSelectionsAreRefused) {
    ASSERT_TRUE(listar(0, {{QStringLiteral("pChaveLcto"), QStringLiteral("25-35")}}));
    EXPECT_EQ(grade().RecordCount(), 1);
    // Assets 10 and 20 were both acquired in 2024, but 20 still has a running rule, and 30 dates
    // from 2023. That leaves one row.
    ASSERT_TRUE(listar(
        0, {{QStringLiteral("pDataInicial"), QStringLiteral("01/01/2024")}, {QStringLiteral("pDataFinal"), QStringLiteral("31/12/2024")}}));
    EXPECT_EQ(grade().RecordCount(), 1);
    // A selection that is not made of codes and ranges must fail with a message and an empty grid,
    // not be partly used.
    EXPECT_FALSE(listar(0, {{QStringLiteral("pChaveLcto"), QStringLiteral("10 OR 1=1")}}));
    EXPECT_FALSE(erros().isEmpty());
    EXPECT_EQ(grade().RecordCount(), 0);
}

// The caption is the exact text quoted in the error message, accents included, so it cannot be
// derived from the alias.
struct CasoTodos {
    const char* nome;
    const char* alias;
    const char* caption;
};

// Found by googletest through the namespace of the type. Without it a failing case would be
// printed as raw bytes, including pointer values that differ from run to run.
void PrintTo(const CasoTodos& c, std::ostream* os) { *os << c.nome; }

// Adds the case parameter to the seeded fixture, so the same helpers serve the parameterized
// tests.
class TodosNaInclusao : public RegraApropriacao, public ::testing::WithParamInterface<CasoTodos> {};

TEST_P(TodosNaInclusao, IsRefusedOnItsItemBeforeListing) {
    const CasoTodos& c = GetParam();
    EXPECT_FALSE(listar(0, {{QString::fromLatin1(c.alias), QStringLiteral("999")}}));
    EXPECT_EQ(erros(),
              QStringLiteral("Opção \"Todos\" inválido quando selecionado Tipo Processo \"Incluir\". Favor mudar a opção do paramêtro \"")
                  + QString::fromUtf8(c.caption) + QLatin1Char('"'));
    // Compared in lower case, since the spelling of the alias may differ in case while still
    // meaning the same parameter.
    EXPECT_EQ(p->AliasErro().toLower(), QString::fromLatin1(c.alias).toLower());
    EXPECT_EQ(grade().RecordCount(), 0);
}

// The generator at the end uses nome as the suffix of the test's name, so names must be unique and
// consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Casos, TodosNaInclusao,
                         ::testing::Values(CasoTodos{"Aproveitamento", "pAproveitamento", "Aproveitamento"},
                                           CasoTodos{"DataFinalAproveitamento", "pDataFinalAproveitamento", "Data Final Aproveitamento"},
                                           CasoTodos{"TipoApuracao", "pTipoApuracao", "Tipo Apuracao"},
                                           CasoTodos{"Identificacao", "pIdentificacao", "Identificação"},
                                           CasoTodos{"Origem", "pOrigem", "Origem"}, CasoTodos{"Utilizacao", "pUtilizacao", "Utilização"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The three rows are the rules 20/1, 30/1 and 30/2. Asset 10 has no rule to alter, and 40 belongs
// to company 2.
TEST_F(RegraApropriacao, TodosIsAcceptedInAlteration) {
    EXPECT_TRUE(listar(1)) << p->TextoMensagens().toStdString();
    EXPECT_EQ(grade().RecordCount(), 3);
}

// An invalid fim means that the type suggests no end, and the test then requires the field to be
// null.
struct CasoFim {
    const char* nome;
    int tipo;
    QDate fim;
};

void PrintTo(const CasoFim& c, std::ostream* os) { *os << c.nome; }

class FimDoCredito : public RegraApropriacao, public ::testing::WithParamInterface<CasoFim> {};

// The end is the last day of the period counted from 01/01/2024: six months end on 30/06/2024, 48
// months on 31/12/2027. Types 6 and 7 take the asset's 10 percent a year, so they run for ten
// years.
TEST_P(FimDoCredito, FollowsTheCreditingTypeFromTheStart) {
    const CasoFim& c = GetParam();
    // Narrowing to asset 10 leaves a single row, so its fields can be read without moving the
    // cursor.
    ASSERT_TRUE(listar(0, {{QStringLiteral("pAproveitamento"), QString::number(c.tipo)}, {QStringLiteral("pChaveLcto"), QStringLiteral("10")}}));
    ASSERT_EQ(grade().RecordCount(), 1);
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DataInicialCredito")).AsDate(), QDate(2024, 1, 1));
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DataFinalCredito")).AsDate(), c.fim);
    // Checked apart from the date, so that a type without an end must leave the field really
    // empty.
    EXPECT_EQ(grade().FieldByName(QStringLiteral("DataFinalCredito")).IsNull(), !c.fim.isValid());
}

INSTANTIATE_TEST_SUITE_P(Casos, FimDoCredito,
                         ::testing::Values(CasoFim{"DozeMeses", 2, QDate(2024, 12, 31)}, CasoFim{"SeisMeses", 8, QDate(2024, 6, 30)},
                                           CasoFim{"QuarentaEOitoMeses", 4, QDate(2027, 12, 31)},
                                           CasoFim{"DepreciacaoPelaTaxaDez", 6, QDate(2033, 12, 31)},
                                           CasoFim{"AmortizacaoPelaTaxaDez", 7, QDate(2033, 12, 31)},
                                           CasoFim{"OutraPeriodicidadeSemFim", 9, QDate()}),
                         [](const auto& info) { return std::string(info.param.nome); });

// With type 6 both value fields are closed to typing while the start date stays open. Replication
// has to respect the same lock, or it would be a way around it.
TEST_F(RegraApropriacao, ByDepreciationTheValuesAreFixedUnlessTheCompanyAllowsChangingThem) {
    ASSERT_TRUE(listar(0, {{QStringLiteral("pAproveitamento"), QStringLiteral("6")}}));
    EXPECT_TRUE(grade().FieldByName(QStringLiteral("ValorOperacao")).ReadOnly());
    EXPECT_TRUE(grade().FieldByName(QStringLiteral("ValorBsCalculo")).ReadOnly());
    EXPECT_FALSE(grade().FieldByName(QStringLiteral("DataInicialCredito")).ReadOnly());
    // Replicating a fixed value is refused as typing it would be.
    EXPECT_THROW(p->nActDatasetReplicarVlrOperacaoExecute(), EnField);
    // No row may be marked as changed after the refused replication, so the refusal must come
    // before the first row is touched.
    EXPECT_EQ(linhas().join(QLatin1Char('|')).count(QStringLiteral("t1")), 0);
}

// The new sequence is one more than the row's: 0 becomes rule 10/1 and 2 becomes 30/3. Existing
// rules must come out exactly as seeded, including the nine instalments of 30/2.
TEST_F(RegraApropriacao, SavingAnInclusionWritesTheNextRuleOfEveryAssetAndItsInstalments) {
    ASSERT_TRUE(listar(0));
    ASSERT_TRUE(salvar()) << p->TextoMensagens().toStdString();
    EXPECT_EQ(regras(), (QStringList{QStringLiteral("10/1 2 01/01/2024..31/12/2024 1200 1200  1 50/51"),
                                     QStringLiteral("20/1 3 01/03/2024..28/02/2026 2400 2400  4 50/51"),
                                     QStringLiteral("30/1 1 15/01/2023..31/12/2023 3600 3600 30/06/2023 1 50/51"),
                                     QStringLiteral("30/2 2 01/07/2023..30/06/2024 1200 1200 31/03/2024 1 50/51"),
                                     QStringLiteral("30/3 2 01/04/2024..31/03/2025 300 300  1 50/51")}));
    EXPECT_EQ(parcelas(10, 1), 12);
    EXPECT_EQ(parcelas(30, 3), 12);
    EXPECT_EQ(parcelas(30, 2), 9);
    EXPECT_FALSE(db().InTransaction());
    // The grid is not listed again after a save. Rows keep the sequence they were listed with, 0
    // and 2, and only their change type goes to 0.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("10/0 01/01/2024..31/12/2024 1200 1200  t0"),
                                     QStringLiteral("30/2 01/04/2024..31/03/2025 300 300  t0")}));
    const auto tree = p->GetMsgTreeLista();
    // Asserted, not just expected, because the next lines index into the tree.
    ASSERT_EQ(tree->Count(), 1);
    EXPECT_EQ(tree->Raiz(0).texto(), QStringLiteral("Foram Inseridos 2 Bens :"));
    EXPECT_EQ(tree->Raiz(0).tipo(), TipoMsg::Sucesso);
    ASSERT_EQ(tree->Raiz(0).Count(), 2);
    EXPECT_EQ(tree->Raiz(0).Filho(0).texto(), QStringLiteral("10 - Torno"));
    EXPECT_EQ(tree->Raiz(0).Filho(1).texto(), QStringLiteral("30 - Prensa"));
    // Exactly one confirmation for the whole save, not one for each asset. front() also needs the
    // list to be non-empty.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto,
              QStringLiteral("Deseja realmente efetuar a inclusão dos Crédito Pis/Cofins pertencente ao bem?"));
}

// The typed base of 1000.5 must be stored next to the untouched operation value of 1200, and
// clearing SELECIONADO must keep asset 30 from getting a rule 3.
TEST_F(RegraApropriacao, TypedAndUnselectedRowsAreSavedAsTheGridShowsThem) {
    ASSERT_TRUE(listar(0));
    irPara(10, 0);
    grade().Edit();
    grade().FieldByName(QStringLiteral("ValorBsCalculo")).SetAsFloat(1000.5);
    grade().Post();
    EXPECT_EQ(p->corLinha()(grade()), TnRukDPAlterarRegraAPropriacaoCredito::CorAlterado);
    irPara(30, 2);
    grade().Edit();
    grade().FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(0);
    grade().Post();
    ASSERT_TRUE(salvar());
    // filter() matches the text anywhere in a line, not just at its start. It works here because
    // no date in the other lines contains "10/"; check this when seeding new dates.
    EXPECT_EQ(regras().filter(QStringLiteral("10/")), QStringList{QStringLiteral("10/1 2 01/01/2024..31/12/2024 1200 1000.5  1 50/51")});
    EXPECT_EQ(regras().filter(QStringLiteral("30/3")), QStringList{});
    EXPECT_EQ(p->GetMsgTreeLista()->Raiz(0).texto(), QStringLiteral("Foram Inseridos 1 Bens :"));
}

// Saving again without listing leaves the grid at sequences 0 and 2 while rules 10/1 and 30/3
// already exist. The second save must notice this in the database and refuse, instead of
// overwriting or adding another rule.
TEST_F(RegraApropriacao, SavingTheSameInclusionTwiceFailsTheSecondTimeAndKeepsTheFirst) {
    ASSERT_TRUE(listar(0));
    ASSERT_TRUE(salvar());
    const Snapshot depoisDaPrimeira = Snapshot::tomar(db());
    EXPECT_FALSE(salvar());
    EXPECT_EQ(erros(), QStringLiteral("Erro ao gravar os bens: Já foi incluído aproveitamento para este Bem."));
    EXPECT_TRUE(semMudanca(depoisDaPrimeira, Snapshot::tomar(db())));
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(RegraApropriacao, AnAssetWithoutFiscalConfigurationUndoesTheWholeSaveAndKeepsTheRowsAsTyped) {
    // Done after the set-up, whose instalments for asset 30 already exist, and before listing, so
    // that the failure comes while saving.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCFGBEM WHERE CODIGOBEM = 30"));
    ASSERT_TRUE(listar(0));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(salvar());
    EXPECT_EQ(erros(), QStringLiteral("Erro ao gravar os bens: Bem sem configuração Fiscal. Não foi possível gerar Crédito Dacon."));
    // 10 came first and was written before 30 failed: the rollback takes it back.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // Both rows are still marked as new, asset 10 included although its write had gone through
    // before the rollback. Otherwise a second try would skip it.
    EXPECT_EQ(linhas().join(QLatin1Char('|')).count(QStringLiteral(" t2")), 2);
    // A filter left on by the failed save would hide rows from the user and from the next try.
    EXPECT_FALSE(grade().Filtered());
    EXPECT_EQ(grade().RecordCount(), 2);
}

// Declining is not a failure: Gravar returns true, but nothing is written and no message is added.
TEST_F(RegraApropriacao, AnsweringNoWritesNothing) {
    ASSERT_TRUE(listar(0));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_TRUE(salvar("Não"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(p->GetMsgTreeLista()->Count(), 0);
}

// Runs the inclusion and the alteration while varrer makes writes fail. The alteration uses the
// data of the closing test below, so the sweep covers both changing a rule and adding its
// follow-up.
TEST_F(RegraApropriacao, FailureInAnyWriteOfASaveLeavesNothing) {
    const auto rodar = [this](bool alteracao) {
        // The inner function takes alteracao by value, because it is called after rodar has
        // returned. Each run lists again, so it starts from a new process and not from the rows of
        // the previous run.
        return [this, alteracao](Connection&) {
            const bool listou = alteracao ? listar(1, {{QStringLiteral("pChaveLcto"), QStringLiteral("20")},
                                                       {QStringLiteral("pDataFinalAproveitamento"), QStringLiteral("31/08/2024")},
                                                       {QStringLiteral("pIncluirAproveitamento"), QStringLiteral("1")}})
                                          : listar(0);
            // True means that the run reported a failure. If listing already failed, salvar() is
            // not called.
            return !listou || !salvar();
        };
    };
    EXPECT_TRUE(varrer(db(), rodar(false)).passou());
    EXPECT_TRUE(varrer(db(), rodar(true)).passou());
}

TEST_F(RegraApropriacao, AlterationClosesTheRuleAndHandsTheRestToAFollowUpRule) {
    // Type 3 and identification 4 match rule 20/1 alone, so the closing date is not put on the
    // rules of asset 30. The last parameter is the type of the follow-up rule, 2 for 12 months,
    // and is independent of the filter on type 3.
    ASSERT_TRUE(listar(1, {{QStringLiteral("pAproveitamento"), QStringLiteral("3")},
                           {QStringLiteral("pIdentificacao"), QStringLiteral("4")},
                           {QStringLiteral("pDataFinalAproveitamento"), QStringLiteral("31/08/2024")},
                           {QStringLiteral("pIncluirAproveitamento"), QStringLiteral("1")},
                           {QStringLiteral("pNovoAproveitamento"), QStringLiteral("2")}}))
        << p->TextoMensagens().toStdString();
    // The open rule takes the parameter's date and counts as changed.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("20/1 01/03/2024..28/02/2026 2400 2400 31/08/2024 t1")});
    EXPECT_EQ(p->corLinha()(grade()), TnRukDPAlterarRegraAPropriacaoCredito::CorAlterado);
    // The locks are the reverse of an inclusion: the start is fixed and the appropriation date can
    // be typed.
    EXPECT_TRUE(grade().FieldByName(QStringLiteral("DataInicialCredito")).ReadOnly());
    EXPECT_FALSE(grade().FieldByName(QStringLiteral("DataFinalAProveitamento")).ReadOnly());
    ASSERT_TRUE(salvar()) << p->TextoMensagens().toStdString();
    // Six instalments of 100 stay with rule 1; 1800 goes to rule 2, over 12 months from September.
    EXPECT_EQ(regras().filter(QStringLiteral("20/")), (QStringList{QStringLiteral("20/1 3 01/03/2024..28/02/2026 2400 2400 31/08/2024 4 50/51"),
                                                                   QStringLiteral("20/2 2 01/09/2024..31/08/2025 1800 1800  4 50/51")}));
    // Rule 1 keeps March to August 2024, and the instalments after its closing date are gone. The
    // follow-up takes over identification 4 and the tax codes, which the stored lines above show.
    EXPECT_EQ(parcelas(20, 1), 6);
    EXPECT_EQ(parcelas(20, 2), 12);
    EXPECT_EQ(p->GetMsgTreeLista()->Raiz(0).texto(), QStringLiteral("Foram Alterados 1 Bens :"));
    EXPECT_EQ(p->GetMsgTreeLista()->Raiz(0).Filho(0).texto(), QStringLiteral("20 - Fresa"));
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto,
              QStringLiteral("Deseja realmente efetuar a alteração dos Crédito Pis/Cofins pertencente ao bem?"));
}

TEST_F(RegraApropriacao, AlterationAddsNoFollowUpRuleWhereTheNextRuleHasInstalments) {
    // A second rule that starts after the first one ends. Generating again afterwards gives it
    // instalments, which is the condition this test is about.
    regra({20, 2, 2, QDate(2026, 3, 1), QDate(2027, 2, 28), {}, 1000, 4});
    TnRukServicosDACON::GerarCreditosDaconBem(20, {}, 0);
    ASSERT_TRUE(
        listar(1, {{QStringLiteral("pChaveLcto"), QStringLiteral("20")}, {QStringLiteral("pIncluirAproveitamento"), QStringLiteral("1")}}));
    ASSERT_EQ(grade().RecordCount(), 2);
    irPara(20, 2);
    grade().Edit();
    // Unselected so that the save touches rule 1 alone and any change to rule 2 would be a side
    // effect.
    grade().FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(0);
    grade().Post();
    irPara(20, 1);
    grade().Edit();
    grade().FieldByName(QStringLiteral("DataFinalAProveitamento")).SetAsDate(QDate(2025, 12, 31));
    grade().Post();
    ASSERT_TRUE(salvar()) << p->TextoMensagens().toStdString();
    // Closing on 31/12/2025 leaves January and February 2026 unused, yet no third rule appears and
    // rule 2 keeps its 1000. March 2024 to December 2025 makes the 22 instalments checked next.
    EXPECT_EQ(regras().filter(QStringLiteral("20/")), (QStringList{QStringLiteral("20/1 3 01/03/2024..28/02/2026 2400 2400 31/12/2025 4 50/51"),
                                                                   QStringLiteral("20/2 2 01/03/2026..28/02/2027 1000 1000  4 50/51")}));
    EXPECT_EQ(parcelas(20, 1), 22);
}

// Type 2 matches rule 30/2 alone. It already has a closing date and no new one is given, so it is
// listed as unchanged, t0.
TEST_F(RegraApropriacao, AlterationFiltersOnTheRuleKindsAndCodes) {
    ASSERT_TRUE(listar(1, {{QStringLiteral("pAproveitamento"), QStringLiteral("2")}}));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("30/2 01/07/2023..30/06/2024 1200 1200 31/03/2024 t0")});
    // The codes accept ranges too; the seeded 50 lies just outside this one. Below, 51 matches all
    // three rules, and identification 1 leaves the two of asset 30.
    ASSERT_TRUE(listar(1, {{QStringLiteral("pCSTPIS"), QStringLiteral("40-49")}}));
    EXPECT_EQ(grade().RecordCount(), 0);
    ASSERT_TRUE(listar(1, {{QStringLiteral("pCSTCOFINS"), QStringLiteral("51")}, {QStringLiteral("pIdentificacao"), QStringLiteral("1")}}));
    EXPECT_EQ(grade().RecordCount(), 2);
}

// The bem and seq fields find the row as listed, so in an inclusion seq is that of the previous
// rule, not of the rule to be created.
struct CasoEdicao {
    const char* nome;
    int tipoProcesso;
    qint64 bem;
    int seq;
    const char* campo;
    QDate valor;
    const char* mensagem;  // empty: accepted
    const char* campoErro;
};

void PrintTo(const CasoEdicao& c, std::ostream* os) { *os << c.nome; }

class EdicaoDaGrade : public RegraApropriacao, public ::testing::WithParamInterface<CasoEdicao> {};

// Typing the date raises nothing by itself; Post makes the check. One body serves both outcomes:
// an unexpected acceptance fails on the non-empty message, and an unexpected refusal fails on the
// empty one.
TEST_P(EdicaoDaGrade, TypedDatesAreCheckedWhenTheRowIsPosted) {
    const CasoEdicao& c = GetParam();
    ASSERT_TRUE(listar(c.tipoProcesso));
    irPara(c.bem, c.seq);
    grade().Edit();
    grade().FieldByName(QString::fromLatin1(c.campo)).SetAsDate(c.valor);
    try {
        grade().Post();
        EXPECT_STREQ(c.mensagem, "") << "accepted";
        EXPECT_EQ(grade().FieldByName(QStringLiteral("TIPOALTERACAO")).AsInteger(), 1);
    } catch (const EnField& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(e.fieldName(), QString::fromLatin1(c.campoErro));
        // After a refusal the row stays in edit mode, so the user can correct the date without
        // losing what was typed.
        EXPECT_TRUE(grade().IsEditing());
    }
}

// The dates sit close to the limits. Rule 20/1 runs from 01/03/2024 to 28/02/2026, so 29/02/2024
// is one day early. For 30/1, 31/08/2023 is inside its own period but after rule 2 starts on
// 01/07/2023. A new rule for asset 30 may start on the previous closing day, 31/03/2024, but not
// before it.
INSTANTIATE_TEST_SUITE_P(
    Casos, EdicaoDaGrade,
    ::testing::Values(CasoEdicao{"AproveitamentoDepoisDoFim", 1, 20, 1, "DataFinalAProveitamento", QDate(2026, 3, 31),
                                 "Data final Aproveitamento deve ser maior que Data Inicial de Crédito e Menor que Data Final de Crédito",
                                 "DataFinalAProveitamento"},
                      CasoEdicao{"AproveitamentoAntesDoInicio", 1, 20, 1, "DataFinalAProveitamento", QDate(2024, 2, 29),
                                 "Data final Aproveitamento deve ser maior que Data Inicial de Crédito e Menor que Data Final de Crédito",
                                 "DataFinalAProveitamento"},
                      CasoEdicao{"AproveitamentoDentroDoCredito", 1, 20, 1, "DataFinalAProveitamento", QDate(2025, 5, 31), "", ""},
                      CasoEdicao{"AproveitamentoDepoisDaRegraSeguinte", 1, 30, 1, "DataFinalAProveitamento", QDate(2023, 8, 31),
                                 "A Data final Aproveitamento não pode ser maior que a Data Inicial de Crédito Posterior",
                                 "DataFinalAProveitamento"},
                      CasoEdicao{"InicioAntesDoAproveitamentoAnterior", 0, 30, 2, "DataInicialCredito", QDate(2024, 3, 15),
                                 "A data Inicial não pode ser menor que a Data Final de aproveitamento da sequência Anterior!",
                                 "DataInicialCredito"},
                      CasoEdicao{"InicioNoDiaDoAproveitamentoAnterior", 0, 30, 2, "DataInicialCredito", QDate(2024, 3, 31), "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// Replicating the start leaves the end dates alone: asset 10 still ends on 31/12/2024 and asset 30
// on 31/03/2025. Both rows count as changed, and the process reports pending maintenance.
TEST_F(RegraApropriacao, ReplicationCopiesTheCurrentRowsValueToEveryRowInItsProcessTypeOnly) {
    ASSERT_TRUE(listar(0));
    irPara(10, 0);
    grade().Edit();
    grade().FieldByName(QStringLiteral("DataInicialCredito")).SetAsDate(QDate(2024, 5, 1));
    grade().Post();
    p->nActDatasetReplicarDataInicialCreditoExecute();
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("10/0 01/05/2024..31/12/2024 1200 1200  t1"),
                                     QStringLiteral("30/2 01/05/2024..31/03/2025 300 300  t1")}));
    EXPECT_TRUE(p->Manutencao());
    // Written as try and catch because the message is checked too; ADD_FAILURE catches the case
    // where nothing is thrown.
    try {
        p->nActDatasetReplicarDataAproveitamentoExecute();
        ADD_FAILURE() << "accepted";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Opção disponível somente para Tipo Processo \"Alteração\"!"));
    }
    // Lists anew in alteration, which also drops the replicated start dates that were never saved.
    ASSERT_TRUE(listar(1));
    try {
        p->nActDatasetReplicarBsCalculoExecute();
        ADD_FAILURE() << "accepted";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Opção disponível somente para Tipo Processo \"Incluir\"!"));
    }
    irPara(20, 1);
    grade().Edit();
    grade().FieldByName(QStringLiteral("DataFinalAProveitamento")).SetAsDate(QDate(2024, 8, 31));
    grade().Post();
    p->nActDatasetReplicarDataAproveitamentoExecute();
    // Goes through all three rows, those of asset 30 included, not just the one that was typed.
    for (grade().First(); !grade().Eof(); grade().Next())
        EXPECT_EQ(grade().FieldByName(QStringLiteral("DataFinalAProveitamento")).AsDate(), QDate(2024, 8, 31));
}

// The entry appears when the last list contains 12 and stays away when it holds 4 alone.
TEST_F(RegraApropriacao, MenuEntryUnderTheDaconUtilitiesForTheModuleOnly) {
    TnActionList lista;
    TnRukDPAlterarRegraAPropriacaoCredito processo;
    processo.GerarPrincAction(lista, {}, {12, 4});
    // Stops the test here if there is no action, since the next line takes a reference to the
    // first one.
    ASSERT_EQ(lista.count(), 1);
    const TnAction& a = lista.at(0);
    EXPECT_EQ(a.name, QStringLiteral("actTnRukDPAlterarRegraAPropriacaoCredito"));
    EXPECT_EQ(a.category, QStringLiteral("Utilitários\\100 Dacon"));
    EXPECT_EQ(a.caption, QStringLiteral("Incluir \\ Alterar Crédito Pis e Cofins"));
    EXPECT_EQ(a.index, 3);
    EXPECT_EQ(a.selecao, QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"));
    // Emptied so that the count below speaks for the second call alone. The reference a must not
    // be used after this.
    lista.clear();
    processo.GerarPrincAction(lista, {}, {4});
    EXPECT_EQ(lista.count(), 0);
}

}  // namespace
