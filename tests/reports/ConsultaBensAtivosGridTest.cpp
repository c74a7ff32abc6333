// The active-assets query on a small company checked by hand (March 2025): rows per allocation
// held at the month's end, the view's values and totals, documents, refusals, and its banded screen.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/FrmPowerParamCxGrid.h"
#include "gui/grid/GradeBandas.h"
#include "reports/RazaoFixture.h"
#include "gridqueries/nRukDPConsultaBensAtivos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Field names of the value columns of the three views: five fiscal, four corporate and four
// fair-value ones. The tests walk this list to check which columns a view hides, so a value column
// missing from it goes unchecked.
const char* const kValores[] = {"Valor",           "EncargoMesFiscal",     "EncargoFiscal",     "ResidualFiscal",     "PercentualEncargo",
                                "ValorSocietario", "EncargoMesSocietario", "EncargoSocietario", "ResidualSocietario", "ValorJusto",
                                "EncargoMesJusto", "EncargoJusto",         "ResidualJusto"};

// SetUp stores five assets, each for a case of its own; rodar fills the parameters and runs the
// query, and linhas turns the resulting rows into text that a test compares as a whole. The
// expected figures come from the amounts stored here, so changing one fiscal charge moves a row,
// the grid sums and the footers of the screen test together.
class ConsultaBensAtivos : public RazaoTest {
protected:
    // The base fixture runs first because the statements after it update and insert rows in the
    // database it prepares. The grid's configuration folder is pointed at a temporary directory
    // before a query is built.
    void SetUp() override {
        RazaoTest::SetUp();
        TnGerentecxGrid::SetPastaConfiguracao(pasta.path());
        // Two different numbers let the header tests tell which establishment the CNPJ band was
        // taken from.
        sql(QStringLiteral("UPDATE ESTAB SET INSCRFEDERAL = '11.111.111/0001-11' WHERE CODIGOESTAB = 1"));
        sql(QStringLiteral("UPDATE ESTAB SET INSCRFEDERAL = '11.111.111/0002-22' WHERE CODIGOESTAB = 2"));
        const Plano p1{1, 100, 10, 7};
        // 1: one allocation, fiscal and corporate charges, two purchase documents.
        bem(1, dia(10, 1), 1200);
        // The corporate value of 1000 differs from the fiscal 1200, so a view that read the wrong
        // one would show it. Asset 1 is the only one given this configuration and so the only row
        // of the corporate view.
        configuracao(1, 2, 1, 1000);
        alocacao(11, 1, p1, dia(10, 1), 1200);
        // The first of the next month less one day is the month's last day: 31/01, 28/02 and
        // 31/03. Three charges of 10 give March 10.00 for the month and 30.00 in total, leaving
        // 1200 - 30 = 1170.
        for (int m : {1, 2, 3})
            encargo(1, p1, QDate(2025, m, 1).addMonths(1).addDays(-1), 10, 1);
        // A corporate charge on the same day as a fiscal one; its closing 2, 1 repeat the pair
        // passed to configuracao above. The fiscal month must stay at 10.00, not 18.00, while the
        // corporate residual becomes 1000 - 8 = 992.
        encargo(1, p1, dia(31, 3), 8, 1, 2, 1);
        // The higher document number is stored first, under the lower code. The row is expected to
        // show NF300, so a result that merely followed the order of insertion would fail.
        documento(1, 1, 500, QStringLiteral("Fornecedor B"));
        documento(1, 2, 300, QStringLiteral("Fornecedor A"));
        // 2: fully depreciated, split over two establishments.
        bem(2, dia(1, 2), 600, 6, dia(28, 2));
        // The two allocations add up to the asset's 600 and give one row each, with their own
        // charges: 400 - 4 = 396 in establishment 1 and 200 - 2 = 198 in establishment 2. The
        // asset's situation, 6, reads as "Depreciado" and does not keep it off the list.
        alocacao(21, 2, p1, dia(1, 2), 400);
        alocacao(22, 2, Plano{2, 200, 20, 8}, dia(1, 2), 200);
        encargo(2, p1, dia(31, 3), 4, 1);
        encargo(2, Plano{2, 200, 20, 8}, dia(31, 3), 2, 1);
        // 3: sold in mid-March.
        bem(3, dia(1, 1), 900, 2, dia(15, 3));
        // This allocation ends on 15/03, so it is held on 28/02 but no longer on 31/03: the
        // February list shows the asset and the March list does not.
        alocacao(31, 3, p1, dia(1, 1), 900, dia(15, 3));
        // 4: a fair value below zero.
        bem(4, dia(1, 3), 100);
        // Only the fair-value configuration is negative. The fiscal view still shows this asset
        // with its 100.00.
        configuracao(4, 2, 2, -50);
        alocacao(41, 4, p1, dia(1, 3), 100);
        // 5: transferred to account 200 on 10 March, at a rate of 20 %.
        bem(5, dia(1, 2), 300);
        // The rate set here makes asset 5 the only one returned when the fiscal view is filtered
        // by 20.
        sql(QStringLiteral("UPDATE RUKCFGBEM SET PERCENTUALENCARGO = 20 WHERE CODIGOBEM = 5"));
        // The old allocation ends the day before the new one starts, so the two never overlap and
        // only number 52 is held at the end of March.
        alocacao(51, 5, p1, dia(1, 2), 300, dia(9, 3));
        transferencia(51, dia(10, 3), 300, Plano{1, 200, 10, 7});
        alocacao(52, 5, Plano{1, 200, 10, 7}, dia(10, 3), 300, {}, 51);
        encargo(5, p1, dia(28, 2), 3, 1);
        // The 3.00 charged up to February leaves the old account as type 4 and enters the new one
        // as type 5 on the same day. The March row then totals 3 + 2 = 5.00 but shows 2.00 for the
        // month: a carried amount counts in the total and not as a charge of the month.
        encargo(5, p1, dia(10, 3), 3, 4);
        encargo(5, Plano{1, 200, 10, 7}, dia(10, 3), 3, 5);
        encargo(5, Plano{1, 200, 10, 7}, dia(31, 3), 2, 1);
    }
    void TearDown() override {
        // The folder is set on the class, not on an object, so it would outlast this test. It is
        // cleared here, before the member pasta is destroyed and removes its directory.
        TnGerentecxGrid::SetPastaConfiguracao({});
        RazaoTest::TearDown();
    }
    // The same code is the key of the new supplier and of the new document, so each call within a
    // test needs a code not used before.
    void documento(qint64 bem, qint64 codigo, int numero, const QString& fornecedor) {
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:c, :n)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), fornecedor}});
        sql(QStringLiteral(
                "INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF) VALUES (:c, 1, :c, :n)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), numero}});
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :c, 0)"),
            {{QStringLiteral("b"), bem}, {QStringLiteral("c"), codigo}});
    }
    // Runs the query as the screen would; the view and the period are given, the rest as typed.
    bool rodar(TnRukDPConsultaBensAtivos& p, const QString& visao, const QString& periodo = QStringLiteral("03/2025"),
               const QList<QPair<QString, QString>>& extras = {}) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pPeriodo")).SetAsString(periodo);
        p.Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).SetAsString(QStringLiteral("0"));
        // An empty view leaves the parameter untouched, which is how a test runs the query with
        // its initial view.
        if (!visao.isEmpty())
            p.Param(QStringLiteral("pFormaDepreciacao")).Digitar(visao);
        // The extras are typed last and replace what was set above. The refusal cases depend on
        // this, for example to put "1;2" over company 1.
        for (const auto& [alias, valor] : extras)
            p.Param(alias).Digitar(valor);
        return p.Processar();
    }
    // "number/establishment value month total residual situation [NF supplier]" per row, in order.
    static QStringList linhas(TnRukDPConsultaBensAtivos& p, const char* valor, const char* mes, const char* total, const char* residual) {
        QStringList out;
        TnClientDataSet& r = p.cdsDados();
        // Two fixed decimals keep binary rounding noise out of the text comparison.
        const auto n = [&](const char* c) { return QString::number(r.FieldByName(QString::fromLatin1(c)).AsFloat(), 'f', 2); };
        // The loop leaves the dataset past its last row, so a test that reads single fields
        // afterwards has to call First again.
        for (r.First(); !r.Eof(); r.Next()) {
            QString l = QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                            .arg(qint64(r.FieldByName(QStringLiteral("NumeroBem")).AsFloat()))
                            .arg(r.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                            .arg(n(valor), n(mes), n(total), n(residual), r.FieldByName(QStringLiteral("SituacaoDesc")).AsString());
            // Rows without a purchase document have a null number here and end at the situation,
            // which keeps "no document" distinct from a document numbered zero.
            if (!r.FieldByName(QStringLiteral("NumeroNF")).IsNull())
                l += QStringLiteral(" NF%1 %2")
                         .arg(r.FieldByName(QStringLiteral("NumeroNF")).AsInteger())
                         .arg(r.FieldByName(QStringLiteral("NomePessoa")).AsString());
            out << l;
        }
        return out;
    }
    // As a member, the directory exists for the whole test and is deleted only after TearDown has
    // run.
    QTemporaryDir pasta;
};

// Of the seven allocations stored, 31 and 51 ended before 31/03, which leaves five rows.
TEST_F(ConsultaBensAtivos, VisaoFiscalUmaLinhaPorAlocacaoComTotais) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("1"))) << p.TextoMensagens().toStdString();
    // The sold asset is gone, the transferred one shows its new allocation with the carried charges.
    EXPECT_EQ(linhas(p, "Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal"),
              (QStringList{QStringLiteral("1/1 1200.00 10.00 30.00 1170.00 Normal NF300 Fornecedor A"),
                           QStringLiteral("2/1 400.00 4.00 4.00 396.00 Depreciado"), QStringLiteral("2/2 200.00 2.00 2.00 198.00 Depreciado"),
                           QStringLiteral("4/1 100.00 0.00 0.00 100.00 Normal"), QStringLiteral("5/1 300.00 2.00 5.00 295.00 Normal")}));
    TnGerentecxGrid& g = p.Gerente();
    // The sums cover the five rows: 1200 + 400 + 200 + 100 + 300 = 2200, 10 + 4 + 2 + 0 + 2 = 18
    // and 30 + 4 + 2 + 0 + 5 = 41, so the residual is 2200 - 41 = 2159.
    EXPECT_DOUBLE_EQ(g.Soma(QStringLiteral("Valor")), 2200);
    EXPECT_DOUBLE_EQ(g.Soma(QStringLiteral("EncargoMesFiscal")), 18);
    EXPECT_DOUBLE_EQ(g.Soma(QStringLiteral("EncargoFiscal")), 41);
    EXPECT_DOUBLE_EQ(g.Soma(QStringLiteral("ResidualFiscal")), 2159);
    TnClientDataSet& r = p.cdsDados();
    // linhas left the cursor at the end; the single fields below belong to asset 1.
    r.First();
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), 100);
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("PercentualEncargo")).AsFloat(), 10);
    EXPECT_EQ(r.FieldByName(QStringLiteral("CodigoEmpresa")).AsInteger(), 1);
    // Only the fiscal columns show.
    const QStringList fiscais = {QStringLiteral("Valor"), QStringLiteral("EncargoMesFiscal"), QStringLiteral("EncargoFiscal"),
                                 QStringLiteral("ResidualFiscal"), QStringLiteral("PercentualEncargo")};
    // Both directions are checked: the five fiscal columns must be visible and the other eight
    // hidden. The field name goes into the failure message, since the line alone would not tell
    // which one failed.
    for (const char* c : kValores)
        EXPECT_EQ(g.ColunaOculta(QString::fromLatin1(c)), !fiscais.contains(QString::fromLatin1(c))) << c;
    // The bands' captions.
    const auto caption = [&](const char* banda) {
        for (const TnBandaGrid& b : g.bandas())
            if (b.nome == QLatin1String(banda))
                return b.caption;
        // A band that does not exist yields an empty caption, so it shows up as a failed
        // comparison.
        return QString();
    };
    EXPECT_EQ(caption("TnGridBandsItemEmpresa"), QStringLiteral("1 - Empresa 1"));
    EXPECT_EQ(caption("TnGridBandsItemCnpj"), QStringLiteral("CNPJ: 11.111.111/0001-11"));
    EXPECT_EQ(caption("TnGridBandsItemTitulo"), QStringLiteral("Consulta dos Bens Ativos"));
    EXPECT_EQ(caption("TnGridBandsItemPeriodo"), QStringLiteral("Período: 03/2025"));
    EXPECT_EQ(caption("TnGridBandsItemEmissao"), QStringLiteral("Emissão: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(g.BandaDoCampo(QStringLiteral("Descricao")), QStringLiteral("TnGridBandsItemTitulo"));
    EXPECT_EQ(g.BandaDoCampo(QStringLiteral("ResidualFiscal")), QStringLiteral("TnGridBandsItemPeriodo"));
}

// The period decides whether the asset is listed, but the situation is the stored one: on 28/02
// the asset is still held, yet it already reads "Baixa/Vendido" from the March sale. It has no
// charges, so the residual equals the value of 900.
TEST_F(ConsultaBensAtivos, UmMesAntesOBemVendidoAindaAparece) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("1"), QStringLiteral("02/2025"), {{QStringLiteral("pNumeroBem"), QStringLiteral("3")}}))
        << p.TextoMensagens().toStdString();
    EXPECT_EQ(linhas(p, "Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal"),
              QStringList{QStringLiteral("3/1 900.00 0.00 0.00 900.00 Baixa/Vendido")});
}

// Asset 1 has a rate of 10, so a filter by the typed 20 would drop its row. The row stays and the
// parameter is disabled, which shows that the percentage plays no part in this view.
TEST_F(ConsultaBensAtivos, VisaoSocietariaIgnoraOPercentual) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("2"), QStringLiteral("03/2025"), {{QStringLiteral("pPercentualEncargo"), QStringLiteral("20")}}))
        << p.TextoMensagens().toStdString();
    EXPECT_FALSE(p.Param(QStringLiteral("pPercentualEncargo")).Habilitado());
    EXPECT_EQ(linhas(p, "ValorSocietario", "EncargoMesSocietario", "EncargoSocietario", "ResidualSocietario"),
              QStringList{QStringLiteral("1/1 1000.00 8.00 8.00 992.00 Normal NF300 Fornecedor A")});
    EXPECT_TRUE(p.Gerente().ColunaOculta(QStringLiteral("Valor")));
    EXPECT_FALSE(p.Gerente().ColunaOculta(QStringLiteral("ValorSocietario")));
}

TEST_F(ConsultaBensAtivos, PercentualFiltraAVisaoFiscal) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("1"), QStringLiteral("03/2025"), {{QStringLiteral("pPercentualEncargo"), QStringLiteral("20")}}))
        << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.Param(QStringLiteral("pPercentualEncargo")).Habilitado());
    EXPECT_EQ(linhas(p, "Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal"),
              QStringList{QStringLiteral("5/1 300.00 2.00 5.00 295.00 Normal")});
}

// Asset 4 is the only one with a fair value. A query that kept only values above zero would return
// nothing here; without charges the residual is -50 - 0 = -50.
TEST_F(ConsultaBensAtivos, ValorJustoNegativoPassa) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("3"))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(linhas(p, "ValorJusto", "EncargoMesJusto", "EncargoJusto", "ResidualJusto"),
              QStringList{QStringLiteral("4/1 -50.00 0.00 0.00 -50.00 Normal")});
}

TEST_F(ConsultaBensAtivos, VisaoInicialNaoListaNemMostraValores) {
    // The initial view is outside its list: the run asks for a view and lists nothing.
    TnRukDPConsultaBensAtivos p;
    // Read before the run, to pin the starting value that the message below quotes.
    EXPECT_EQ(p.Param(QStringLiteral("pFormaDepreciacao")).AsString(), QStringLiteral("5"));
    EXPECT_FALSE(rodar(p, QString()));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("'5' não é um dos valores da lista (1, 2, 3)."))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.cdsDados().IsEmpty());
    for (const char* c : kValores)
        EXPECT_TRUE(p.Gerente().ColunaOculta(QString::fromLatin1(c))) << c;
}

// The parameters are set by hand because rodar writes 0 into the detail flag, and this test needs
// 1.
TEST_F(ConsultaBensAtivos, DetalharDocumentosPoeTodosSobALinha) {
    TnRukDPConsultaBensAtivos p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pPeriodo")).SetAsString(QStringLiteral("03/2025"));
    p.Param(QStringLiteral("pFormaDepreciacao")).Digitar(QStringLiteral("1"));
    p.Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).SetAsString(QStringLiteral("1"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    TnClientDataSet& d = p.cdsDocumentoFis();
    QStringList docs;
    for (d.First(); !d.Eof(); d.Next())
        docs << QStringLiteral("%1 NF%2 %3")
                    .arg(qint64(d.FieldByName(QStringLiteral("CodigoBem")).AsFloat()))
                    .arg(d.FieldByName(QStringLiteral("NumeroNF")).AsInteger())
                    .arg(d.FieldByName(QStringLiteral("NomePessoa")).AsString());
    EXPECT_EQ(docs, (QStringList{QStringLiteral("1 NF300 Fornecedor A"), QStringLiteral("1 NF500 Fornecedor B")}));
    // With the detail level on, the main row carries no document and its two document columns are
    // hidden, so a document is shown only under the row.
    EXPECT_TRUE(p.cdsDados().FieldByName(QStringLiteral("NumeroNF")).IsNull());
    EXPECT_TRUE(p.Gerente().ColunaOculta(QStringLiteral("NumeroNF")));
    EXPECT_TRUE(p.Gerente().ColunaOculta(QStringLiteral("NomePessoa")));
    // The level under asset 1's row holds its two documents.
    TnNivelDetalhe* nivel = p.Gerente().Detalhe(QStringLiteral("ViewnDatasourceDoc"));
    // The assertion ends the test before the pointer is dereferenced below. The key 1.0 is the
    // code of asset 1, the master row whose documents are counted.
    ASSERT_NE(nivel, nullptr);
    EXPECT_EQ(p.Gerente().LinhasDetalhe(*nivel, {1.0}).size(), 2);
}

// The establishments are typed as "2;1" on purpose: the header must still carry the CNPJ of
// establishment 1, so the order of typing does not decide it. Together the two cover the same five
// rows as a run without the filter.
TEST_F(ConsultaBensAtivos, VariosEstabelecimentosCabecalhoDoPrimeiro) {
    TnRukDPConsultaBensAtivos p;
    ASSERT_TRUE(rodar(p, QStringLiteral("1"), QStringLiteral("03/2025"), {{QStringLiteral("pCodigoEstab"), QStringLiteral("2;1")}}))
        << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.cdsDados().RecordCount(), 5);
    for (const TnBandaGrid& b : p.Gerente().bandas())
        if (b.nome == QLatin1String("TnGridBandsItemCnpj")) {
            EXPECT_EQ(b.caption, QStringLiteral("CNPJ: 11.111.111/0001-11"));
        }
    // A second query object keeps the first run's parameters and rows out of this one.
    // Establishment 2 holds only the 200 part of asset 2.
    TnRukDPConsultaBensAtivos so2;
    ASSERT_TRUE(rodar(so2, QStringLiteral("1"), QStringLiteral("03/2025"), {{QStringLiteral("pCodigoEstab"), QStringLiteral("2")}}));
    EXPECT_EQ(linhas(so2, "Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal"),
              QStringList{QStringLiteral("2/2 200.00 2.00 2.00 198.00 Depreciado")});
}

// The text is a static function of the code, so no query is run. Several codes share one text, and
// a code it does not know gives an empty string.
TEST_F(ConsultaBensAtivos, SituacoesDepreciadas) {
    for (int s : {4, 5, 6})
        EXPECT_EQ(TnRukDPConsultaBensAtivos::TextoSituacao(s), QStringLiteral("Depreciado"));
    EXPECT_EQ(TnRukDPConsultaBensAtivos::TextoSituacao(7), QStringLiteral("Baixa/Devolvido"));
    EXPECT_EQ(TnRukDPConsultaBensAtivos::TextoSituacao(9), QString());
}

// One refused input. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; the alias is both the parameter typed into and the one expected
// in AliasErro. The pointers refer to literals, which live as long as the program.
struct Recusa {
    const char* nome;
    const char* alias;
    const char* valor;
    const char* mensagem;
};

class ConsultaBensAtivosRecusa : public ConsultaBensAtivos, public ::testing::WithParamInterface<Recusa> {};

// The other parameters are valid, so the refusal can come only from the one under test. Besides
// the message, the run must name that parameter and leave the dataset empty.
TEST_P(ConsultaBensAtivosRecusa, RecusaSemListar) {
    const Recusa& c = GetParam();
    TnRukDPConsultaBensAtivos p;
    EXPECT_FALSE(rodar(p, QStringLiteral("1"), QStringLiteral("03/2025"), {{QString::fromLatin1(c.alias), QString::fromLatin1(c.valor)}}));
    // The expected messages hold accented letters, hence fromUtf8; fromLatin1 would turn each of
    // their bytes into a character of its own.
    EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.AliasErro(), QString::fromLatin1(c.alias));
    EXPECT_TRUE(p.cdsDados().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Parametros, ConsultaBensAtivosRecusa,
                         ::testing::Values(Recusa{"Empresa", "pCodigoEmpresa", "1;2", "'1;2' não é um valor inteiro válido."},
                                           Recusa{"Periodo", "pPeriodo", "abril", "'abril' não é uma data válida."},
                                           Recusa{"NumeroBem", "pNumeroBem", "x1", "Informe um número de bem válido."},
                                           Recusa{"Percentual", "pPercentualEncargo", "dez", "'dez' não é um valor numérico válido."},
                                           Recusa{"Filial", "pCodigoEstab", "1 or 1=1", ""}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Runs the same data through the real screen instead of rodar, so the numbers match the fiscal
// test but are read as formatted text.
TEST_F(ConsultaBensAtivos, TelaMostraAsBandasETotais) {
    TnDM* dm = CriarDMNovo(QStringLiteral("TnRukDPConsultaBensAtivos"));
    auto* p = qobject_cast<TnRukDPConsultaBensAtivos*>(dm);
    ASSERT_NE(p, nullptr);
    // The screen is created without a parent, so this pointer owns it; tela and the grid below are
    // borrowed from it and must not be deleted.
    std::unique_ptr<QWidget> w(Telas::criarTela(dm, nullptr));
    auto* tela = qobject_cast<TnFrmPowerParamCxGrid*>(w.get());
    ASSERT_NE(tela, nullptr);
    ASSERT_EQ(tela->grades().size(), 1);
    p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pPeriodo")).SetAsString(QStringLiteral("03/2025"));
    p->Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDetalhaTodosDocumentosFiscais")).SetAsString(QStringLiteral("0"));
    ASSERT_TRUE(tela->telaParametros()->executar()) << p->TextoMensagens().toStdString();
    TnGradeBandas* g = tela->grades().first();
    // The captions, footers and rows checked below are read after this rebuild, once the run has
    // filled the dataset.
    g->reconstruir();
    EXPECT_EQ(g->captionBanda(QStringLiteral("TnGridBandsItemPeriodo")), QStringLiteral("Período: 03/2025"));
    // The sums 2200 and 41 of the fiscal view, with a point for thousands and a comma for
    // decimals.
    EXPECT_EQ(g->textoRodape(QStringLiteral("Valor")), QStringLiteral("2.200,00"));
    EXPECT_EQ(g->textoRodape(QStringLiteral("EncargoFiscal")), QStringLiteral("41,00"));
    // A column hidden by the view has no position in the grid, reported as -1.
    EXPECT_EQ(g->colunaDoCampo(QStringLiteral("ValorSocietario")), -1);
    const QList<QStringList> linhas = g->linhasExibidas();
    // Index 1 is read next, and QList requires it to exist; 1.200,00 is the value of asset 1.
    ASSERT_GE(linhas.size(), 2);
    EXPECT_TRUE(linhas.at(1).contains(QStringLiteral("1.200,00")));
    // The tool button the process adds outside the web variant.
    ASSERT_NE(tela->telaParametros()->formulario()->toolButton(QStringLiteral("Abrir Cadastro")), nullptr);
}

}  // namespace
