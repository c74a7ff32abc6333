// The per-asset queries: the charges of an asset split into fiscal, corporate and fair-value tabs
// with their totals, the texts, signs and colours of the charge types, the recalculation from a
// month through the charge rebuild, and the write-off and transfer queries.
#include "assets/RukConsultaBem.h"
#include "assets/nRukDPConsultaBaixasBem.h"
#include "assets/nRukDPConsultaEncargosBem.h"
#include "assets/nRukDPConsultaTransferenciasBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "forms/FrmResultado.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/DbFixture.h"
#include "support/Snapshot.h"

#include <ostream>

namespace {

// Keys come back from the inserts as qint64; wrapping them as qlonglong gives the key bindings
// below one explicit variant type.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// A person who answers the recalculation's month (empty: cancels) and reads the messages.
class Pessoa final : public Dialogs {
public:
    QString mes;
    QStringList mensagens;
    // Counts the calls of nDlgScrollBox alone, since the other dialogs answer with a fixed refusal
    // and record nothing.
    int perguntas = 0;
    int nMessageDlg(const QString&, TipoDialogo, const QStringList&, int) override { return 0; }
    void nShowMessage(const QString& texto) override { mensagens << texto; }
    bool nInputQueryBox(const QString&, const QString&, const QString&, const QString&, QString&) override { return false; }
    // Answers through the caller's own parameter list: the text of mes goes into pData and true
    // means confirmed. With mes empty it returns false and leaves the parameters untouched, as a
    // cancelled dialog would.
    bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) override {
        ++perguntas;
        // A wrong title fails the test but does not stop the answer, so the rest of the
        // recalculation still runs and is checked.
        EXPECT_EQ(titulo, QStringLiteral("Informe a data inicial para recálculo"));
        if (mes.isEmpty())
            return false;
        params.ParamByName(QStringLiteral("pData")).SetAsString(mes);
        return true;
    }
};

// One row of a totals data set, in a form that can be compared as a whole list.
struct Total {
    int tipo;
    QString descricao;
    double valor;
    // The tolerance absorbs the noise of adding doubles: 142.86 three times matches 428.58, while
    // a difference of one cent (0.01) is ten times the limit and still fails.
    bool operator==(const Total& o) const { return tipo == o.tipo && descricao == o.descricao && qAbs(valor - o.valor) < 0.001; }
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Total; without it a failed comparison prints raw bytes instead of the row.
void PrintTo(const Total& t, std::ostream* os) { *os << t.tipo << " " << t.descricao.toStdString() << " " << t.valor; }

// Fixture with one asset worth 1,000.00 in company 1 and one allocation of it to account 10. It
// has no charges, write-offs or configuration; each test inserts those it needs before running a
// query.
class ConsultaBem : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The session is shared by the whole process, so it is reset before this test's
        // connection, dialogs and company go in.
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        // The session receives the address of a fixture member, which is why TearDown resets it
        // before the fixture is destroyed.
        Sessao::atual().setDialogs(&pessoa);
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
        ControleRuk().Limpar();
        // Replaces the screen: a form about to be shown leaves its caption in exibidos and gets 1
        // as its result. The lambda captures this, so it must be removed in TearDown.
        TnFrmResultado::SetExibidor([this](TnFrmResultado& f) {
            exibidos << f.caption;
            return 1;
        });
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(QDate(2025, 1, 10))
                  .SetDataIncorporacao(QDate(2025, 1, 10))
                  .SetQuantidade(1)
                  .SetValor(1000)
                  .SetDescrisao(QStringLiteral("Prensa"))
                  .ExecSQL();
        // The allocation repeats the asset's quantity, value and date. Its key is kept because
        // write-offs and transfers refer to the allocation, while charges and configurations refer
        // to the asset.
        alocacao = InsertRukBemContaContabil()
                       .SetCodigoEmpresa(1)
                       .SetCodigoBem(bem)
                       .SetCodigoEstab(1)
                       .SetContaCtb(10)
                       .SetDataInicial(QDate(2025, 1, 10))
                       .SetQuantidade(1)
                       .SetValor(1000)
                       .ExecSQL();
    }
    // Undoes the process-wide state in order: first the callbacks that capture the fixture, then
    // the shared query modules, then the session, and last the database in the base class.
    void TearDown() override {
        TnFrmResultado::SetExibidor({});
        TnRukServicos::SetRegerarEncargos({});
        // AbrirConsultaBem leaves its module registered globally. Left alive, it would be found by
        // the next test together with the old data sets and form.
        for (const char* c : {"TnRukDPConsultaEncargosBem", "TnRukDPConsultaBaixasBem", "TnRukDPConsultaTransferenciasBem"})
            DestruirDMDefinitivo(QString::fromLatin1(c));
        ControleRuk().Limpar();
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    // Adds a configuration valid from January 2025. In these tests kind 1 with a method other than
    // 1 feeds the corporate tab and kind 2 the fair-value tab, and valorSocietario becomes the
    // base of that tab's totals.
    void configuracao(int tipoDepreciacao, int tipoConfiguracao, double valorSocietario) {
        // Static, so the keys keep rising when a test inserts two configurations and also from one
        // test to the next.
        static qint64 codigo = 0;
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                           "DATAINICIAL, VALORSOCIETARIO, VIDAUTIL) VALUES (:c, 1, :b, :d, :t, '2025-01-01', :v, 3)"),
            {{QStringLiteral("c"), grande(++codigo)},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("d"), tipoDepreciacao},
             {QStringLiteral("t"), tipoConfiguracao},
             {QStringLiteral("v"), valorSocietario}});
    }
    // One charge of the allocation for the month starting at `mes`.
    void encargo(int tipoEncargo, int tipoDepreciacao, int tipoConfiguracao, const QDate& mes, double valor, qint64 centro = 0) {
        // The last day is found by adding a month and stepping back a day: 2025-02-01 gives
        // 2025-02-28. That makes a calendar month only if mes is a first day. A cost centre of 0
        // is stored as NULL.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
                           "CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) "
                           "VALUES (:k, :b, 1, 1, 10, :cc, :i, :f, :v, :te, :td, :tc)"),
            {{QStringLiteral("k"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOENCCONTACONTABIL")))},
             {QStringLiteral("b"), grande(bem)},
             {QStringLiteral("cc"), centro ? QVariant(grande(centro)) : QVariant()},
             {QStringLiteral("i"), mes},
             {QStringLiteral("f"), mes.addMonths(1).addDays(-1)},
             {QStringLiteral("v"), valor},
             {QStringLiteral("te"), tipoEncargo},
             {QStringLiteral("td"), tipoDepreciacao},
             {QStringLiteral("tc"), tipoConfiguracao}});
    }
    // The write-off hangs on the allocation, not on the asset, so the query has to go through the
    // allocation to reach it. It creates no charge; a test that wants the matching charge calls
    // encargo too.
    void baixa(const QDate& data, int tipo, double valor, const QString& sumaria = {}) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, "
                           "QUANTIDADE, VALOR, TIPOBAIXA, SUMARIABAIXA, CODIGOCONTROLEBAIXA) VALUES (:k, :a, :d, 1, :v, :t, :s, 1)"),
            {{QStringLiteral("k"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOBAIXABEMCONTACONTABIL")))},
             {QStringLiteral("a"), grande(alocacao)},
             {QStringLiteral("d"), data},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("s"), sumaria}});
    }
    // Collects the rows in the data set's own order, so comparing lists also checks the order. The
    // cursor is left at the end; position the data set again before reading fields from it.
    QList<Total> totais(TnRukDPConsultaEncargosBem& p, const char* nome) {
        QList<Total> l;
        auto* ds = p.DataSetAs<TnClientDataSet>(QString::fromLatin1(nome));
        for (ds->First(); !ds->Eof(); ds->Next())
            l << Total{ds->FieldByName(QStringLiteral("TipoTotal")).AsInteger(), ds->FieldByName(QStringLiteral("Descrisao")).AsString(),
                       ds->FieldByName(QStringLiteral("ValorTotal")).AsFloat()};
        return l;
    }
    // The usual three rows, with the balance derived from the other two: 1000 and 428.58 give
    // 571.42. A tab without charges has no row of type 1 and cannot be compared with this.
    static QList<Total> esperado(double base, double apropriado) {
        return {{0, QStringLiteral("Total Encargos do Bem"), base},
                {1, QStringLiteral("Total Apropriado"), apropriado},
                {2, QStringLiteral("Saldo a Apropriar"), base - apropriado}};
    }
    // Hands the asset over as text, the same way the tests with invalid input do, and returns
    // whether the run ended without an error.
    bool rodar(TnRukDPConsultaBem& p) {
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(bem));
        return p.Processar();
    }

    Pessoa pessoa;
    // One caption for each time a form was shown, so its size tells how often that happened.
    QStringList exibidos;
    qint64 bem = 0, alocacao = 0;
};

// Both lives end exactly at their base. Fiscal: 6 × 142.86 = 857.16, plus a last month of 142.84,
// is 1,000.00. Corporate: 600 + 400 + 200 = 1,200.00.
TEST_F(ConsultaBem, SaldoAApropriarReachesZeroAtTheEndOfEachLife) {
    // fiscal 1,000.00 over 7 months; corporate 1,200.00 by declining balances over 3 months
    for (int m = 0; m < 7; ++m)
        encargo(1, 1, 1, QDate(2025, 1 + m, 1), m < 6 ? 142.86 : 142.84);
    // The corporate value differs from the asset's 1,000.00 on purpose: the total of 1,200.00
    // below can only come from the configuration.
    configuracao(3, 1, 1200);
    for (const auto& [m, v] : {std::pair{0, 600.0}, std::pair{1, 400.0}, std::pair{2, 200.0}})
        encargo(1, 3, 1, QDate(2025, 1 + m, 1), v);
    TnRukDPConsultaEncargosBem p;
    p.CriarForm();
    ASSERT_TRUE(rodar(p)) << p.TextoMensagens().toStdString();
    EXPECT_EQ(totais(p, "cdsTotContaContabil"), esperado(1000, 1000));
    EXPECT_EQ(totais(p, "cdsTotContaContabilSocientario"), esperado(1200, 1200));
    EXPECT_TRUE(totais(p, "cdsTotContaValorJusto").size() == 2);  // no fair value: base 0, no "Total Apropriado"
    EXPECT_EQ(exibidos, QStringList{QStringLiteral("Consulta de Encargos por Bem")});

    // halfway through, the balance still to be charged shows
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKENCCONTACONTABIL WHERE DATAINICIAL >= '2025-04-01'"));
    // The same module runs again, so leftovers of the first run would show up as extra rows or
    // doubled totals.
    ASSERT_TRUE(rodar(p));
    // January to March remain: 3 × 142.86 = 428.58, balance 571.42. The corporate charges all fall
    // before April, so their totals stay as they were.
    EXPECT_EQ(totais(p, "cdsTotContaContabil"), esperado(1000, 428.58));
    EXPECT_EQ(totais(p, "cdsTotContaContabilSocientario"), esperado(1200, 1200));
    EXPECT_EQ(p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"))->RecordCount(), 3);  // the earlier run's rows are gone
}

// The write-off acts twice. The base drops from 1,000 to 600, and its charge of type 3 counts
// against the three monthly ones: 300 - 120 = 180, leaving a balance of 420.
TEST_F(ConsultaBem, WriteOffsLowerTheBaseAndTheirChargesAreSubtracted) {
    for (int m = 0; m < 3; ++m)
        encargo(1, 1, 1, QDate(2025, 1 + m, 1), 100);
    encargo(3, 1, 1, QDate(2025, 3, 1), 120);
    baixa(QDate(2025, 3, 20), 3, 400);
    TnRukDPConsultaEncargosBem p;
    ASSERT_TRUE(rodar(p));
    EXPECT_DOUBLE_EQ(p.FValorTotalBem, 600);
    EXPECT_EQ(totais(p, "cdsTotContaContabil"), esperado(600, 180));
}

// What is expected for one charge type: its text, the factor its value enters the total with, and
// the colour of its grid row.
struct CasoTipo {
    int tipo;
    const char* texto;
    int sinal;
    int cor;
};
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << "tipo " << c.tipo; }

class TipoEncargoTest : public ConsultaBem, public ::testing::WithParamInterface<CasoTipo> {};

// A single charge of 10.00 isolates the type. With sign -1 the total appropriated is -10.00 and
// the balance rises to 1,010.00.
TEST_P(TipoEncargoTest, TextSignAndColourOfTheChargeType) {
    const CasoTipo& c = GetParam();
    encargo(c.tipo, 1, 1, QDate(2025, 2, 1), 10);
    TnRukDPConsultaEncargosBem p;
    ASSERT_TRUE(rodar(p)) << p.TextoMensagens().toStdString();
    auto* ds = p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"));
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DescrTipoEncargo")).AsString(), QString::fromUtf8(c.texto));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TipoDepreciacao")).AsString(), QStringLiteral("Normal"));
    // The colour is taken from the data set's current row, and the count checked above guarantees
    // there is just one.
    EXPECT_EQ(TnRukFMConsultaEncargosBem::DoDrawDataCell(*ds), c.cor);
    EXPECT_EQ(totais(p, "cdsTotContaContabil"), esperado(1000, 10 * c.sinal));
}

// Type 9 covers a code without a text: it is listed with an empty description and in black, yet
// still enters the total with a minus. The cases are named by number because test names admit no
// spaces or accents.
INSTANTIATE_TEST_SUITE_P(
    Tipos, TipoEncargoTest,
    ::testing::Values(CasoTipo{1, "Encargo do Mês", 1, TipoEncargoBem::Preto}, CasoTipo{2, "Baixa por Perda", -1, TipoEncargoBem::Vermelho},
                      CasoTipo{3, "Baixa por Venda", -1, TipoEncargoBem::Vermelho},
                      CasoTipo{4, "Baixa por Tranferência", -1, TipoEncargoBem::Vermelho},
                      CasoTipo{5, "Saldo de Tranferência", 1, TipoEncargoBem::Verde}, CasoTipo{6, "Saldo Anterior", 1, TipoEncargoBem::Verde},
                      CasoTipo{7, "Baixa por Devolução", -1, TipoEncargoBem::Vermelho}, CasoTipo{9, "", -1, TipoEncargoBem::Preto}),
    [](const auto& info) { return "tipo" + std::to_string(info.param.tipo); });

// The list position is the method's number, so 0 and 6 probe both sides of the known range 1 to 5.
// A null QString compares equal to an empty one, so either passes.
TEST(TipoDepreciacaoTexto, EachMethodHasItsTextAndAnUnknownOneNone) {
    const QStringList textos = {QString(),
                                QStringLiteral("Normal"),
                                QStringLiteral("Linha Reta"),
                                QStringLiteral("Saldos Decrescentes"),
                                QStringLiteral("Unidades Produzidas"),
                                QStringLiteral("Saldos Crescentes"),
                                QString()};
    for (int t = 0; t < textos.size(); ++t)
        EXPECT_EQ(PegarDescrisaoTipoDepreciacao(t), textos[t]) << t;
}

// The corporate tab needs just a configuration to appear. Fair value has neither charge nor
// configuration here and stays hidden, even though the one charge is of kind 2: its method 1 keeps
// it fiscal.
TEST_F(ConsultaBem, TabsFollowTheChargesAndTheCorporateConfiguration) {
    encargo(1, 1, 2, QDate(2025, 1, 1), 50);  // a fiscal method of kind 2 still belongs to the fiscal tab
    configuracao(2, 1, 900);  // corporate configuration without charges
    TnRukDPConsultaEncargosBem p;
    auto* form = qobject_cast<TnRukFMConsultaEncargosBem*>(p.CriarForm());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(rodar(p));
    EXPECT_EQ(p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"))->RecordCount(), 1);
    EXPECT_TRUE(form->aba(QStringLiteral("TabSheetFiscal"))->visivel);
    EXPECT_TRUE(form->TabSocietarioVisible());
    EXPECT_FALSE(form->aba(QStringLiteral("TabSheetValorJusto"))->visivel);
    // With no corporate charge the row of type 1 is left out and the whole 900 remains as balance.
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(totais(p, "cdsTotContaContabilSocientario"),
              (QList<Total>{{0, QStringLiteral("Total Encargos do Bem"), 900}, {2, QStringLiteral("Saldo a Apropriar"), 900}}));
    // every grid is bound to its data set, the detail grids coloured
    for (TnGradeResultado* g : form->grades()) {
        EXPECT_NE(g->dataSet, nullptr) << g->nome.toStdString();
        // Totals grids are told apart by "Tot" in their name and must have no row colouring; a new
        // detail grid with those letters in its name would break this check.
        EXPECT_EQ(bool(g->corLinha), !g->nome.contains(QStringLiteral("Tot"))) << g->nome.toStdString();
    }
    ASSERT_NE(form->toolButton(QStringLiteral("Recalcular Encargos")), nullptr);
    EXPECT_EQ(form->toolButton(QStringLiteral("Recalcular Encargos"))->atalho, QStringLiteral("Ctrl+R"));
}

// Configurations of both kinds are not enough to open the form: without any charge the message
// replaces it.
TEST_F(ConsultaBem, AnAssetWithoutChargesShowsTheMessageAndNoForm) {
    configuracao(2, 1, 900);
    configuracao(2, 2, 900);
    TnRukDPConsultaEncargosBem p;
    p.CriarForm();
    // Finding nothing is a normal end of the run, so Processar still returns true.
    ASSERT_TRUE(rodar(p));
    EXPECT_EQ(pessoa.mensagens, QStringList{QStringLiteral("O bem não possui encargos")});
    EXPECT_TRUE(exibidos.isEmpty());
}

// The charges query rejects text that is not a number, unlike the write-offs query, which accepts
// the same text in a test further down.
TEST_F(ConsultaBem, NotANumberIsAnErrorOfTheRun) {
    TnRukDPConsultaEncargosBem p;
    p.Param(QStringLiteral("pCodigoBem")).SetAsString(QStringLiteral("abc"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TemErro());
}

// A base of 0 means that no configuration is inserted at all; encargos holds one charge per month
// from January on.
struct CasoJusto {
    const char* nome;
    double base;
    std::vector<double> encargos;
    double apropriado;
};
void PrintTo(const CasoJusto& c, std::ostream* os) { *os << c.nome; }

class ValorJustoTest : public ConsultaBem, public ::testing::WithParamInterface<CasoJusto> {};

// 30 + 69.99 = 99.99 is one cent short of 100, so the total is raised to 100 and the balance
// becomes 0. With 30 alone the missing 70 is a real balance and stays. With base 0 nothing is
// adjusted: 99.99 charged, balance -99.99.
TEST_P(ValorJustoTest, RoundingIsTakenIntoTheTotalButARealBalanceStays) {
    const CasoJusto& c = GetParam();
    if (c.base != 0)
        configuracao(2, 2, c.base);
    // The index becomes the month, so a case can hold at most twelve charges before the date turns
    // invalid.
    for (std::size_t i = 0; i < c.encargos.size(); ++i)
        encargo(1, 2, 2, QDate(2025, 1 + int(i), 1), c.encargos[i]);
    TnRukDPConsultaEncargosBem p;
    ASSERT_TRUE(rodar(p));
    EXPECT_EQ(totais(p, "cdsTotContaValorJusto"), esperado(c.base, c.apropriado));
    // the grid keeps the values read
    auto* ds = p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabilValorJusto"));
    // In the one-cent case this row must still read 69.99 although the total says 100: the
    // adjustment belongs to the total alone.
    ds->Last();
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("Valor")).AsFloat(), c.encargos.back());
}

INSTANTIATE_TEST_SUITE_P(Casos, ValorJustoTest,
                         ::testing::Values(CasoJusto{"centavo_de_arredondamento", 100, {30, 69.99}, 100},
                                           CasoJusto{"meio_da_vida", 100, {30}, 30}, CasoJusto{"base_zero", 0, {30, 69.99}, 99.99}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The two company flags as they are stored, "1" for used and "0" for not used.
struct CasoColunas {
    const char *centro, *local;
};
class ColunasTest : public ConsultaBem, public ::testing::WithParamInterface<CasoColunas> {};

// The two cases set the flags to opposite values, so columns wired to each other's setting would
// fail both.
TEST_P(ColunasTest, CostCentreAndLocationColumnsFollowTheCompanySettings) {
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (1, :c, :l)"),
        {{QStringLiteral("c"), QString::fromLatin1(GetParam().centro)}, {QStringLiteral("l"), QString::fromLatin1(GetParam().local)}});
    encargo(1, 1, 1, QDate(2025, 1, 1), 10);
    TnRukDPConsultaEncargosBem p;
    ASSERT_TRUE(rodar(p));
    // The one charge is fiscal, yet the columns are checked on all three data sets: their
    // visibility does not depend on having rows.
    for (const char* nome : {"cdsContaContabil", "cdsContaContabilSocietario", "cdsContaContabilValorJusto"}) {
        auto* ds = p.DataSetAs<TnClientDataSet>(QString::fromLatin1(nome));
        EXPECT_EQ(ds->FieldByName(QStringLiteral("CodigoCentroCusto")).Visible(), *GetParam().centro == '1') << nome;
        EXPECT_EQ(ds->FieldByName(QStringLiteral("CodigoLocalFisico")).Visible(), *GetParam().local == '1') << nome;
    }
}

INSTANTIATE_TEST_SUITE_P(Configuracoes, ColunasTest, ::testing::Values(CasoColunas{"1", "0"}, CasoColunas{"0", "1"}));

// Starts from a query already run and shown with one January charge of 100, and replaces the
// charge rebuild by a function the tests can watch and make fail.
class Recalculo : public ConsultaBem {
protected:
    void SetUp() override {
        ConsultaBem::SetUp();
        encargo(1, 1, 1, QDate(2025, 1, 1), 100);
        // The row is inserted before the exception is thrown. A simulated failure therefore leaves
        // something to roll back; thrown earlier, the unchanged database would prove nothing.
        TnRukServicos::SetRegerarEncargos([this](qint64 b, const QDate& d) {
            refeitos << QPair<qint64, QDate>(b, d);
            encargo(1, 1, 1, d, 100);
            if (falhar)
                throw nException(QStringLiteral("falha simulada"));
        });
        form = p.CriarForm();
        ASSERT_TRUE(rodar(p));
        // Drops the caption of the run above, so that a test sees just what it causes itself.
        exibidos.clear();
    }
    // Marks the month starting at inicio as posted, for the same company and establishment the
    // charges use.
    void postado(const QDate& inicio) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                                              "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
                               {{QStringLiteral("i"), inicio},
                                {QStringLiteral("f"), inicio.addMonths(1).addDays(-1)},
                                {QStringLiteral("h"), QDateTime(QDate(2025, 8, 1), QTime(8, 0))}});
    }
    TnRukDPConsultaEncargosBem p;
    TnFrmResultado* form = nullptr;
    QList<QPair<qint64, QDate>> refeitos;
    // Read when the rebuild is called, so a test may set it after SetUp has installed the
    // function.
    bool falhar = false;
};

// The 20th of May is taken back to the 1st before the rebuild. That adds a second charge of 100,
// and the two rows and the total of 200 show that the query was read again by the recalculation
// itself.
TEST_F(Recalculo, RebuildsFromTheFirstDayOfTheChosenMonthAndShowsTheNewCharges) {
    pessoa.mes = QStringLiteral("20/05/2025");
    form->toolButton(QStringLiteral("Recalcular Encargos"))->Click();
    EXPECT_EQ(refeitos, (QList<QPair<qint64, QDate>>{{bem, QDate(2025, 5, 1)}}));
    EXPECT_EQ(p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"))->RecordCount(), 2);
    EXPECT_EQ(totais(p, "cdsTotContaContabil"), esperado(1000, 200));
    EXPECT_EQ(pessoa.mensagens, QStringList{QStringLiteral("Recálculo concluído")});
    // The work must be committed or undone by the time control returns; an open transaction would
    // carry over into the user's next action.
    EXPECT_FALSE(db().InTransaction());
}

// mes is left empty, so the question is asked once and refused: no rebuild and no closing message.
TEST_F(Recalculo, CancelledQuestionDoesNothing) {
    p.RecalcularEncargos();
    EXPECT_EQ(pessoa.perguntas, 1);
    EXPECT_TRUE(refeitos.isEmpty());
    EXPECT_TRUE(pessoa.mensagens.isEmpty());
}

// The two ways a recalculation ends in an exception, a later posted month or a failing rebuild,
// with the message expected for each.
struct CasoRecusa {
    const char* nome;
    bool postado, falhar;
    const char* mensagem;
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
class RecusaRecalculo : public Recalculo, public ::testing::WithParamInterface<CasoRecusa> {};

// Recalculating from May with June posted is refused before the rebuild is reached, so refeitos
// stays empty. The failing rebuild is reached once, and the row it inserted must be gone
// afterwards.
TEST_P(RecusaRecalculo, RefusedOrFailedRecalculationChangesNothing) {
    const CasoRecusa& c = GetParam();
    if (c.postado)
        postado(QDate(2025, 6, 1));
    falhar = c.falhar;
    // Taken after the posted period is inserted, so that this row belongs to the starting state
    // and does not count as a change.
    const Snapshot antes = Snapshot::tomar(db());
    // The month may also be given without a day.
    pessoa.mes = QStringLiteral("05/2025");
    try {
        p.RecalcularEncargos();
        // Reached when no exception came. It records the failure without leaving the test, so the
        // state checks below still run.
        ADD_FAILURE() << "no error";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(refeitos.size(), c.postado ? 0 : 1);
    EXPECT_TRUE(pessoa.mensagens.isEmpty());
    EXPECT_FALSE(db().InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Casos, RecusaRecalculo,
                         ::testing::Values(CasoRecusa{"periodo_postado_depois", true, false,
                                                      "Operação cancelada, existem períodos apurados após o período informado!"},
                                           CasoRecusa{"falha_da_regeracao", false, true, "falha simulada"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Inserted as June, March, April and expected as March, April, June, so insertion order cannot
// pass for date order.
TEST_F(ConsultaBem, WriteOffsAreListedByDateWithTheirTexts) {
    baixa(QDate(2025, 6, 1), 7, 50, QStringLiteral("Devolvido ao fornecedor"));
    baixa(QDate(2025, 3, 1), 2, 100);
    baixa(QDate(2025, 4, 1), 3, 200);
    TnRukDPConsultaBaixasBem p;
    ASSERT_TRUE(rodar(p));
    EXPECT_EQ(p.CodigoBem(), bem);
    auto* ds = p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsBaixasContaContabil"));
    QStringList linhas;
    // Each row becomes one line of text. Where there is no summary the line ends in a space, which
    // the expected texts for March and April therefore carry.
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(ds->FieldByName(QStringLiteral("DataBaixa")).AsString(), ds->FieldByName(QStringLiteral("DescrTipoBaixa")).AsString(),
                           ds->FieldByName(QStringLiteral("Valor")).DisplayText(), ds->FieldByName(QStringLiteral("SumariaBaixa")).AsString());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("01/03/2025 Baixa por Perda 100,00 "), QStringLiteral("01/04/2025 Baixa por Venda 200,00 "),
                                   QStringLiteral("01/06/2025 Baixa por Devolução 50,00 Devolvido ao fornecedor")}));
    EXPECT_TRUE(pessoa.mensagens.isEmpty());
}

// An unknown type is treated more strictly here than in the charges query, which lists it with an
// empty text: the run fails and the reason ends up in its messages.
TEST_F(ConsultaBem, WriteOffOfAnUnsupportedTypeStopsTheQuery) {
    baixa(QDate(2025, 3, 1), 9, 100);
    TnRukDPConsultaBaixasBem p;
    EXPECT_FALSE(rodar(p));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("TnRukDPConsultaBaixasBem.DescrisaoTipoBaixa - Tipo da Baixa não suportado")));
}

// The later transfer is inserted first. Accounts 30 and 20 tell the rows apart, so finding 20 in
// the first row proves the order by date.
TEST_F(ConsultaBem, TransfersAreListedByDateAndTheTabFollowsThem) {
    for (const auto& [data, conta, qtd] : {std::tuple{QDate(2025, 5, 2), 30, 2.0}, std::tuple{QDate(2025, 2, 3), 20, 1.0}})
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOCONTROLETRANSF, "
                                              "CODIGOBEMCONTACONTABIL, DATATRANSF, QUANTIDADE, VALOR, CONTACTB, CODIGOCENTROCUSTO) "
                                              "VALUES (:k, 1, :a, :d, :q, 250, :c, 7)"),
                               {{QStringLiteral("k"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOTRANSFBEMCONTACONTABIL")))},
                                {QStringLiteral("a"), grande(alocacao)},
                                {QStringLiteral("d"), data},
                                {QStringLiteral("q"), qtd},
                                {QStringLiteral("c"), conta}});
    TnRukDPConsultaTransferenciasBem p;
    TnFrmResultado* form = p.CriarForm();
    ASSERT_TRUE(rodar(p));
    auto* ds = p.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"));
    ASSERT_EQ(ds->RecordCount(), 2);
    ds->First();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DataTransf")).AsDate(), QDate(2025, 2, 3));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ContaCtb")).AsInteger(), 20);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CodigoCentroCusto")).AsInteger(), 7);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Valor")).DisplayText(), QStringLiteral("250,00"));
    EXPECT_TRUE(form->aba(QStringLiteral("TabSheetContaContabil"))->visivel);
    EXPECT_EQ(exibidos.size(), 1);

    // Running the same module with the transfers removed must take the tab away again. The form is
    // not shown a second time, so exibidos stays at 1 and the message takes its place.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTRANSFBEMCONTACONTABIL"));
    ASSERT_TRUE(rodar(p));
    EXPECT_FALSE(form->aba(QStringLiteral("TabSheetContaContabil"))->visivel);
    EXPECT_EQ(pessoa.mensagens, QStringList{QStringLiteral("O bem não possui transferências")});
    EXPECT_EQ(exibidos.size(), 1);
}

TEST_F(ConsultaBem, NothingToShowGivesEachQuerysMessage) {
    TnRukDPConsultaBaixasBem baixas;
    baixas.Param(QStringLiteral("pCodigoBem")).SetAsString(QStringLiteral("abc"));  // read as asset 0
    ASSERT_TRUE(baixas.Processar());
    // This query gets the fixture's real asset, which simply has no transfers. The messages are
    // expected in the order of the two runs.
    TnRukDPConsultaTransferenciasBem transferencias;
    ASSERT_TRUE(rodar(transferencias));
    EXPECT_EQ(pessoa.mensagens, (QStringList{QStringLiteral("O bem não possui baixas"), QStringLiteral("O bem não possui transferências")}));
    EXPECT_TRUE(exibidos.isEmpty());
}

// The class name is accepted with or without its leading T, and both calls must reach the same
// global module instead of creating a second one.
TEST_F(ConsultaBem, OpeningFromTheRegisterUsesTheSharedQueryAndItsMaximisedForm) {
    encargo(1, 1, 1, QDate(2025, 1, 1), 10);
    AbrirConsultaBem(QStringLiteral("TnRukDPConsultaEncargosBem"), bem);
    AbrirConsultaBem(QStringLiteral("nRukDPConsultaEncargosBem"), bem);
    // The module belongs to the global registry, so the test does not delete it; TearDown destroys
    // it by name.
    auto* p = qobject_cast<TnRukDPConsultaEncargosBem*>(FindGlobalDataModule(QStringLiteral("TnRukDPConsultaEncargosBem")));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Form(), nullptr);
    EXPECT_TRUE(p->Form()->maximizado);
    EXPECT_EQ(p->Form()->toolButtons().size(), 1u);  // one form, configured once
    // The form is reused but shown on each opening, hence two captions.
    EXPECT_EQ(exibidos.size(), 2);
}

// Removing the function set in SetUp leaves the run without anything to show a form on, and it
// writes the totals as text instead.
TEST_F(ConsultaBem, WithoutAScreenTheTotalsGoToTheMessages) {
    TnFrmResultado::SetExibidor({});
    encargo(1, 1, 1, QDate(2025, 1, 1), 10);
    TnRukDPConsultaEncargosBem p;
    ASSERT_TRUE(rodar(p));
    // Only the fiscal tab has something to report. The balance is 1,000 - 10 = 990, and the
    // numbers use a point for thousands and a comma for decimals.
    EXPECT_EQ(p.TextoMensagens(), QStringLiteral("[INFO] Fiscal\n  Total Encargos do Bem: 1.000,00\n  Total Apropriado: 10,00\n"
                                                 "  Saldo a Apropriar: 990,00\n"));
}

// The menu entry expected from one class: where it hangs, its caption and position, and whether it
// creates a menu item and is subject to access rights.
struct CasoAcao {
    const char *classe, *categoria, *caption;
    int indice;
    bool menu, direito;
};
void PrintTo(const CasoAcao& c, std::ostream* os) { *os << c.classe; }
// Does not derive from ConsultaBem, because these actions are built without an asset, a session
// set up by the test or a database.
class AcaoTest : public ::testing::TestWithParam<CasoAcao> {};

TEST_P(AcaoTest, MenuActionOfModuleTwelve) {
    const CasoAcao& c = GetParam();
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(c.classe)));
    ASSERT_NE(dm, nullptr);
    TnActionList acoes;
    // Asked for module 4 the class must add nothing. The same list is then used for module 12, so
    // a count of 1 means exactly one action in total.
    dm->GerarPrincAction(acoes, {}, {4});
    EXPECT_EQ(acoes.count(), 0);
    dm->GerarPrincAction(acoes, {}, {12});
    ASSERT_EQ(acoes.count(), 1);
    const TnAction& a = acoes.at(0);
    // The action's name is built from the class name, so renaming a class changes it too.
    EXPECT_EQ(a.name, QStringLiteral("act") + QString::fromLatin1(c.classe));
    EXPECT_EQ(a.category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a.index, c.indice);
    EXPECT_EQ(a.criarMenu, c.menu);
    EXPECT_EQ(a.controlaDireito, c.direito);
    EXPECT_EQ(a.modulo, 12);
}

// The three queries share a category and are ordered by 10, 20 and 30. Of the five classes, only
// the entry for units produced per month creates a menu item and checks rights. Class names double
// as test names, so they must remain plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Classes, AcaoTest,
    ::testing::Values(CasoAcao{"TnRukDPConsultaBaixasBem", "Ruk 2.0\\Consultas", "Consulta de Baixas por Bem", 10, false, false},
                      CasoAcao{"TnRukDPConsultaTransferenciasBem", "Ruk 2.0\\Consultas", "Consulta de Transferências por Bem", 20, false, false},
                      CasoAcao{"TnRukDPConsultaEncargosBem", "Ruk 2.0\\Consultas", "Consulta de Encargos por Bem", 30, false, false},
                      CasoAcao{"TnRukDPCfgBemUnidadeProduzida", "01 Cadastros\\Bem", "Unidades Produzidas por Mês", 10, true, true},
                      CasoAcao{"TnRukDMRUKCFGBEMUNIDADEPRODUZIDA", "Ruk 2.0", "Unidades Produzidas por Bem", 3, false, false}),
    [](const auto& info) { return std::string(info.param.classe); });

}  // namespace
