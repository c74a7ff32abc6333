/*
 * Runs the general asset listing in its three variants (ledger account, cost centre, physical
 * location) against a small in-memory company and compares the result row by row. The fixture's
 * helpers insert assets, allocations, charges, configurations and documents. Then rodar creates
 * the variant by class name, sets its parameters and calls Processar, and the rows are read from
 * cdsRelacao. Most checks go through linhas, which flattens the dataset into one string per row,
 * so titles, order and sums are compared together. Data must be inserted before rodar, because the
 * listing is built while Processar runs.
 */
#include "core/Exceptions.h"
#include "menu/Action.h"
#include "reports/RazaoFixture.h"
#include "reports/RecusaParametros.h"
#include "reports/nRukDPRelacGeralBem.h"

#include <gtest/gtest.h>

namespace {
const PlanoRazao M100{1, 100, 10, 7};  // Matriz, Máquinas, Produção, Galpão
// The empty third field leaves the allocation without a cost centre, a case that only the cost
// centre listing has to tell apart.
const PlanoRazao M100S{1, 100, {}, 7};  // Matriz, Máquinas, no cost centre
const PlanoRazao M200C{1, 200, 20, 8};  // Matriz, Veículos, Vendas, Escritório
const PlanoRazao F200{2, 200, 20, 8};  // Filial, Veículos, Vendas, Escritório

using Params = QList<QPair<QString, QString>>;
}  // namespace

// The listing's small company reuses the ledger's charts: establishments Matriz (1) and Filial (2),
// accounts 100 Máquinas and 200 Veículos, cost centres 10 and 20, locations 7 and 8.
class RelacGeralBemTest : public RazaoTest {
protected:
    // An asset (number and addition) with one fiscal configuration (10 % a year, 120 months).
    void bemRelac(qint64 codigo, qint64 numero, int adicao, const QDate& aquisicao, double valor, int situacao = 0,
                  const QVariant& dataSituacao = {}, const QString& chapeira = {}) {
        // One date is bound to both the acquisition and the incorporation. The posting type is
        // fixed at 1, so tests that need an asset read only through its corporate configuration
        // update the column to 2 afterwards. An empty chapeira is stored as null, not as empty
        // text.
        sql(QStringLiteral(
                "INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, QUANTIDADE, VALOR, "
                "TIPOLANCAMENTOCONTABIL, DESCRISAO, SITUACAO, DATASITUACAO, NUMEROCHAPEIRA) "
                "VALUES (:c, 1, :n, :a, :d, :d, 1, :v, 1, :ds, :s, :dsit, :ch)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("n"), numero},
             {QStringLiteral("a"), adicao},
             {QStringLiteral("d"), aquisicao},
             {QStringLiteral("v"), valor},
             {QStringLiteral("ds"), QStringLiteral("Bem %1").arg(codigo)},
             {QStringLiteral("s"), situacao},
             {QStringLiteral("dsit"), dataSituacao},
             {QStringLiteral("ch"), chapeira.isEmpty() ? QVariant() : QVariant(chapeira)}});
        // Every asset made here therefore has a fiscal configuration worth its full value. Tests
        // that want another view add it with cfg and do not replace this one.
        configuracao(codigo, 1, 1, valor);
    }
    // A configuration of any method, with its own key range.
    void cfg(qint64 bem, int depreciacao, int tipoConfiguracao, double valorSocietario, int vida, const QVariant& producao = {},
             const QDate& inicio = QDate(2020, 1, 1)) {
        // Residual value and charge percentage are always 0, so the monthly quota can only come
        // from the value with the useful life, or from the charges. The start date matters too: a
        // configuration that begins after the listed period is not used.
        sql(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
                           "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, PRODUCAOTOTALUNIDADES, UNIDADEMEDIDA) "
                           "VALUES (:k, 1, :b, :t, :c, :d, :v, 0, 0, :vida, :p, 'UN')"),
            {{QStringLiteral("k"), ++m_cfgProprio},
             {QStringLiteral("b"), bem},
             {QStringLiteral("t"), depreciacao},
             {QStringLiteral("c"), tipoConfiguracao},
             {QStringLiteral("d"), inicio},
             {QStringLiteral("v"), valorSocietario},
             {QStringLiteral("vida"), vida},
             {QStringLiteral("p"), producao}});
    }
    // Links one more purchase document to an asset. Each call adds a link row, and in the detailed
    // listing each link gives the asset one more row.
    void documento(qint64 bem, qint64 codigo, int numero, int tipo = 0) {
        // All documents share supplier 9. The NOT EXISTS guard lets a test add several documents
        // without inserting that person twice.
        sql(
            QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) SELECT 9, 'Fornecedor Um', '11222333000144' "
                           "WHERE NOT EXISTS (SELECT 1 FROM PESSOA WHERE CODIGOPESSOA = 9)"));
        // The 777.00 differs from every asset value in these tests, so a listing that took its
        // amount from the document and not from the asset would show up at once.
        sql(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
                           "DATALCTO, VALORCONTABIL) VALUES (:k, 1, 9, :n, 'NFE', '1', :d, :v)"),
            {{QStringLiteral("k"), codigo}, {QStringLiteral("n"), numero}, {QStringLiteral("d"), dia(5, 1)}, {QStringLiteral("v"), 777.0}});
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :k, :t)"),
            {{QStringLiteral("b"), bem}, {QStringLiteral("k"), codigo}, {QStringLiteral("t"), tipo}});
    }

    // March 2025, charges of the fiscal view. 1 and 2: number 1, additions 0 and 1 (1200 and 600).
    // 3: number 2 (2400) with two purchase documents and an opening balance. 4: number 3 at the
    // Filial (1000). 5: sold on 15/03, not held. 6: number 5, sold only in April (500). 7: value 0.
    void empresaListagem() {
        // Three charges of 10, in January, February and March, give 30 accumulated, 10 in the
        // period and 1200 - 30 = 1170 residual.
        bemRelac(1, 1, 0, dia(10, 1), 1200, 0, {}, QStringLiteral("A-1"));
        alocacao(11, 1, M100, dia(10, 1), 1200);
        encargo(1, M100, dia(31, 1), 10, 1);
        encargo(1, M100, dia(28, 2), 10, 1);
        encargo(1, M100, dia(31, 3), 10, 1);
        // Addition 1 shares number 1 with the asset above, so the two are summed in one total:
        // 1200 + 600 = 1800, with 30 + 5 = 35 accumulated.
        bemRelac(2, 1, 1, dia(1, 3), 600);
        alocacao(21, 2, M100, dia(1, 3), 600);
        encargo(2, M100, dia(31, 3), 5, 1);
        bemRelac(3, 2, 0, dia(1, 1, 2024), 2400);
        alocacao(31, 3, M100, dia(1, 1, 2024), 2400);
        // The 200 dated December 2024 falls before the period and counts only as accumulated: 200
        // + 20 = 220, while the period shows 20.
        encargo(3, M100, dia(31, 12, 2024), 200, 6);
        encargo(3, M100, dia(31, 3), 20, 1);
        // Two documents make the detailed listing repeat asset 3 on two identical rows. Its value
        // must still enter the totals once, as 2400 and not 4800.
        documento(3, 501, 501);
        documento(3, 502, 502);
        bemRelac(4, 3, 0, dia(1, 2), 1000);
        alocacao(41, 4, F200, dia(1, 2), 1000);
        encargo(4, F200, dia(31, 3), 8, 1);
        // The sale date lies inside March and the allocation is closed on the same day, so at the
        // end of the period the asset is gone.
        bemRelac(5, 4, 0, dia(1, 1), 300, 2, dia(15, 3));
        alocacao(51, 5, F200, dia(1, 1), 300, dia(15, 3));
        // Sold ten days after the period ends, with its allocation left open. It is listed with no
        // charges, so its residual equals its value of 500.
        bemRelac(6, 5, 0, dia(1, 1), 500, 2, dia(10, 4));
        alocacao(61, 6, F200, dia(1, 1), 500);
        // Held during the whole period, so only its zero value can keep it out of the listing.
        bemRelac(7, 6, 0, dia(1, 1), 0);
        alocacao(71, 7, F200, dia(1, 1), 0);
    }

    // Builds the variant through the class registry, as the application does, and not with a
    // direct constructor. A name that yields another type gives null from the cast. The failure is
    // recorded with EXPECT because gtest's ASSERT macros only work in functions that return void,
    // so callers have to test the pointer.
    std::unique_ptr<TnRukDPRelacGeralBem> criar(const char* classe) {
        std::unique_ptr<TnRukDPRelacGeralBem> dp(qobject_cast<TnRukDPRelacGeralBem*>(CriarDMNovo(QString::fromLatin1(classe))));
        EXPECT_NE(dp, nullptr) << classe;
        return dp;
    }
    // The variant run as the screen would: company 1, March 2025, every acquisition date.
    std::unique_ptr<TnRukDPRelacGeralBem> rodar(const char* classe, const Params& extras = {}, bool* ok = nullptr) {
        // With a null ok the run is expected to succeed, and a failure prints the process's own
        // messages. With a pointer the result is handed over without judgement, which is how the
        // refusal tests use it.
        auto dp = criar(classe);
        if (!dp)
            return dp;
        // The base leaves out the establishment, so all of them are listed unless a test names
        // one. The acquisition range is wide enough to exclude none of the assets.
        const Params base = {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                             {QStringLiteral("pDataInicial"), QStringLiteral("01/03/2025")},
                             {QStringLiteral("pDataFinal"), QStringLiteral("31/03/2025")},
                             {QStringLiteral("pDataAquisicaoInicial"), QStringLiteral("01/01/2000")},
                             {QStringLiteral("pDataAquisicaoFinal"), QStringLiteral("31/12/2099")},
                             {QStringLiteral("pModelo"), QStringLiteral("1")},
                             {QStringLiteral("pRelacionarContaCtb"), QStringLiteral("0")}};
        // The extras come after the base, so an alias present in both is set twice and the last
        // value stays. A test can thus override a single default, such as pModelo going from 1 to
        // 0.
        for (const auto& [alias, valor] : base + extras)
            dp->Param(alias).SetAsString(valor);
        // A refusal is reported by a false result with text in TextoMensagens, not by an
        // exception, so the object can still be inspected after a failed run.
        const bool r = dp->Processar();
        if (ok)
            *ok = r;
        else
            EXPECT_TRUE(r) << dp->TextoMensagens().toStdString();
        return dp;
    }

    // Two fixed decimals make the amounts comparable as text, free of the small differences that
    // doubles would bring to an exact comparison.
    static QString v(const TnClientDataSet& r, const char* campo) {
        return QString::number(r.FieldByName(QString::fromLatin1(campo)).AsFloat(), 'f', 2);
    }
    // Titles "T<kind> text"; asset rows "B <estab> <code> <number>/<addition> <value> <accumulated>
    // <period> <residual>"; totals "S<kind> text <value> <accumulated> <period> <residual>".
    static QStringList linhas(TnRukDPRelacGeralBem& dp) {
        // Walks the dataset from the first row to the last and leaves the cursor at the end.
        // Callers that read fields afterwards have to position it again.
        QStringList out;
        TnClientDataSet& r = dp.cdsRelacao();
        for (r.First(); !r.Eof(); r.Next()) {
            const int tipo = r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
            const QString valores = QStringList{v(r, "VALAQUISICAO"), v(r, "ENCACUMULADO"), v(r, "ENCPERIODO"), v(r, "VALRESIDUAL")}.join(u' ');
            const QString descr = r.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            // Asset rows and the per-asset total share kind 3, and only EhTotalBem separates them.
            // The total therefore falls through to the last branch and is written as S3.
            if (tipo <= 2)
                out << QStringLiteral("T%1 %2").arg(tipo).arg(descr);
            else if (tipo == 3 && !r.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean())
                out << QStringLiteral("B %1 %2 %3/%4 %5")
                           .arg(r.FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger())
                           .arg(qint64(r.FieldByName(QStringLiteral("CODIGOCONTA")).AsFloat()))
                           .arg(qint64(r.FieldByName(QStringLiteral("NUMEROBEM")).AsFloat()))
                           .arg(r.FieldByName(QStringLiteral("ADICAO")).AsInteger())
                           .arg(valores);
            else
                out << QStringLiteral("S%1 %2 %3").arg(tipo).arg(descr, valores);
        }
        return out;
    }
    // On success the cursor stays on the first row of the asset, which may be one of several. On
    // failure it stands at the end.
    bool localizarBem(TnRukDPRelacGeralBem& dp, qint64 bem) {
        TnClientDataSet& r = dp.cdsRelacao();
        for (r.First(); !r.Eof(); r.Next())
            if (qint64(r.FieldByName(QStringLiteral("CODIGOBEM")).AsFloat()) == bem)
                return true;
        return false;
    }

private:
    // Incremented before use, so the first row made by cfg gets 1001. gtest builds a new fixture
    // object for each test, so the count starts again every time.
    qint64 m_cfgProprio = 1000;
};

TEST_F(RelacGeralBemTest, DetalhadaPorContaConfereLinhasTitulosETotais) {
    empresaListagem();
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil");
    ASSERT_TRUE(dp);
    // The order is part of the contract: establishment title, account title, assets with a total
    // after each number, then account, establishment and period totals. The last line adds both
    // establishments: 4200 + 1500 = 5700 and 255 + 8 = 263, leaving 5437. Assets 5 and 7 must be
    // missing.
    const QStringList esperado = {
        QStringLiteral("T0 Filial 0001 - Matriz"),
        QStringLiteral("T2 Conta Contábil: 1.2.1 - 100 - Máquinas"),
        QStringLiteral("B 1 100 1/0 1200.00 30.00 10.00 1170.00"),
        QStringLiteral("B 1 100 1/1 600.00 5.00 5.00 595.00"),
        QStringLiteral("S3 *** Total Bem 0000000001 1800.00 35.00 15.00 1765.00"),
        QStringLiteral("B 1 100 2/0 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("B 1 100 2/0 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("S3 *** Total Bem 0000000002 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("S4 *** Total Conta Contábil 100 - Máquinas 4200.00 255.00 35.00 3945.00"),
        QStringLiteral("S6 *** Total Filial 0001 - Matriz 4200.00 255.00 35.00 3945.00"),
        QStringLiteral("T0 Filial 0002 - Filial"),
        QStringLiteral("T2 Conta Contábil: 1.2.2 - 200 - Veículos"),
        QStringLiteral("B 2 200 3/0 1000.00 8.00 8.00 992.00"),
        QStringLiteral("S3 *** Total Bem 0000000003 1000.00 8.00 8.00 992.00"),
        QStringLiteral("B 2 200 5/0 500.00 0.00 0.00 500.00"),
        QStringLiteral("S3 *** Total Bem 0000000005 500.00 0.00 0.00 500.00"),
        QStringLiteral("S4 *** Total Conta Contábil 200 - Veículos 1500.00 8.00 8.00 1492.00"),
        QStringLiteral("S6 *** Total Filial 0002 - Filial 1500.00 8.00 8.00 1492.00"),
        QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 5700.00 263.00 43.00 5437.00"),
    };
    EXPECT_EQ(linhas(*dp), esperado);

    // The asset row's own columns.
    TnClientDataSet& r = dp->cdsRelacao();
    // Asset 1 has no documents and appears on a single row, so Locate cannot stop on a different
    // one.
    ASSERT_TRUE(r.Locate(QStringLiteral("CODIGOBEM"), 1.0));
    // CHAPEIRA is the tag padded with spaces on the left, while NUMEROCHAPEIRA keeps the stored
    // text.
    EXPECT_EQ(r.FieldByName(QStringLiteral("CHAPEIRA")).AsString(), QStringLiteral("            A-1"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("NUMEROCHAPEIRA")).AsString(), QStringLiteral("A-1"));
    // 1200 at 10 % a year is 120, or 10 a month.
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("QUOTAMENSAL")).AsFloat(), 10.0);
    // The share already depreciated is accumulated over value: 30 / 1200 = 2.5 %.
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("PERCDEPRECIADO")).AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("PERCENTUALENC")).AsFloat(), 10.0);
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCTIPODEPRECIACAO")).AsString(), QStringLiteral("Taxa......:"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("VALTIPODEPRECIACAO")).AsString(), QStringLiteral("10,00 %"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("PERIODO")).AsDate(), dia(31, 3));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DATAAQUISICAO")).AsDate(), dia(10, 1));
    // The display text follows Brazilian formatting, with a point for thousands and a comma for
    // decimals, while AsFloat stays a plain number.
    EXPECT_EQ(r.FieldByName(QStringLiteral("VALAQUISICAO")).DisplayText(), QStringLiteral("1.200,00"));

    // The two purchase documents of asset 3, each with its supplier.
    QStringList notas;
    // The total of the asset is also kind 3, so EhTotalBem has to be checked here too, or the
    // total row could be taken for a document.
    for (r.First(); !r.Eof(); r.Next())
        if (r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == 3 && qint64(r.FieldByName(QStringLiteral("CODIGOBEM")).AsFloat()) == 3
            && !r.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean()) {
            notas << QString::number(qint64(r.FieldByName(QStringLiteral("NUMERONF")).AsFloat()));
            EXPECT_EQ(r.FieldByName(QStringLiteral("NOMEPESSOA")).AsString(), QStringLiteral("Fornecedor Um"));
            EXPECT_EQ(r.FieldByName(QStringLiteral("ESPECIENF")).AsString(), QStringLiteral("NFE"));
        }
    // The order of the two document rows is not part of what is tested, so the numbers are sorted
    // before the comparison.
    notas.sort();
    EXPECT_EQ(notas, (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
}

TEST_F(RelacGeralBemTest, UmEstabelecimentoSemTitulosNemTotaisDeEstabelecimento) {
    empresaListagem();
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pCodigoEstab"), QStringLiteral("2")}});
    ASSERT_TRUE(dp);
    // Naming one establishment turns MultiEstab off, and with it go the T0 titles and the S6
    // totals. The period total stays and covers only the chosen one: 1000 + 500 = 1500.
    EXPECT_FALSE(dp->MultiEstab());
    const QStringList esperado = {
        QStringLiteral("T2 Conta Contábil: 1.2.2 - 200 - Veículos"),
        QStringLiteral("B 2 200 3/0 1000.00 8.00 8.00 992.00"),
        QStringLiteral("S3 *** Total Bem 0000000003 1000.00 8.00 8.00 992.00"),
        QStringLiteral("B 2 200 5/0 500.00 0.00 0.00 500.00"),
        QStringLiteral("S3 *** Total Bem 0000000005 500.00 0.00 0.00 500.00"),
        QStringLiteral("S4 *** Total Conta Contábil 200 - Veículos 1500.00 8.00 8.00 1492.00"),
        QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 1500.00 8.00 8.00 1492.00"),
    };
    EXPECT_EQ(linhas(*dp), esperado);
}

TEST_F(RelacGeralBemTest, SinteticoUmaLinhaPorBemEAdicao) {
    empresaListagem();
    // Model 0 has no account titles, asset totals or account totals. Number and addition read as
    // 0/0 on these rows, and asset 3 appears once in spite of its two documents.
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pModelo"), QStringLiteral("0")}});
    ASSERT_TRUE(dp);
    const QStringList esperado = {
        QStringLiteral("T0 Filial 0001 - Matriz"),
        QStringLiteral("B 1 100 0/0 1200.00 30.00 10.00 1170.00"),
        QStringLiteral("B 1 100 0/0 600.00 5.00 5.00 595.00"),
        QStringLiteral("B 1 100 0/0 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("S6 *** Total Filial 0001 - Matriz 4200.00 255.00 35.00 3945.00"),
        QStringLiteral("T0 Filial 0002 - Filial"),
        QStringLiteral("B 2 200 0/0 1000.00 8.00 8.00 992.00"),
        QStringLiteral("B 2 200 0/0 500.00 0.00 0.00 500.00"),
        QStringLiteral("S6 *** Total Filial 0002 - Filial 1500.00 8.00 8.00 1492.00"),
        QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 5700.00 263.00 43.00 5437.00"),
    };
    EXPECT_EQ(linhas(*dp), esperado);
    TnClientDataSet& r = dp->cdsRelacao();
    // The first row is the establishment title, so one step forward reaches the first asset.
    // Without a title row of its own, the account is carried in that row's DESCRICAO.
    r.First();
    r.Next();
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Conta Contábil: 1.2.1 - 100 - Máquinas"));

    // One establishment: the rows and the period total only.
    auto um = rodar("TnRukDPRelacGeralBemContaContabil",
                    {{QStringLiteral("pModelo"), QStringLiteral("0")}, {QStringLiteral("pCodigoEstab"), QStringLiteral("1")}});
    ASSERT_TRUE(um);
    const QStringList l = linhas(*um);
    // Assets 1, 2 and 3 plus the period total make four lines, with no establishment title or
    // total.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.last(), QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 4200.00 255.00 35.00 3945.00"));
}

TEST_F(RelacGeralBemTest, MesAMesUmBlocoPorMesComOsEncargosDoMes) {
    bemRelac(1, 1, 0, dia(1, 1, 2024), 1200);
    alocacao(11, 1, M100, dia(1, 1, 2024), 1200);
    encargo(1, M100, dia(31, 1, 2024), 10, 1);
    encargo(1, M100, dia(29, 2, 2024), 10, 1);
    encargo(1, M100, dia(31, 3, 2024), 10, 1);
    // Both ends are cut in mid-month on purpose, to show which charges enter the blocks at the
    // edges.
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pListarMesAMes"), QStringLiteral("1")},
                                                          {QStringLiteral("pDataInicial"), QStringLiteral("15/01/2024")},
                                                          {QStringLiteral("pDataFinal"), QStringLiteral("10/03/2024")},
                                                          {QStringLiteral("pCodigoEstab"), QStringLiteral("1")}});
    ASSERT_TRUE(dp);
    QStringList periodos, totais;
    TnClientDataSet& r = dp->cdsRelacao();
    for (r.First(); !r.Eof(); r.Next()) {
        const int tipo = r.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
        if (tipo == 3 && !r.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean())
            periodos << r.FieldByName(QStringLiteral("PERIODO")).AsDate().toString(QStringLiteral("dd/MM")) + QLatin1Char(' ')
                            + v(r, "ENCACUMULADO") + QLatin1Char(' ') + v(r, "ENCPERIODO");
        if (tipo == 7)
            totais << r.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    }
    // A period takes only the charges lying wholly inside it: January's block starts on the 15th and
    // March's ends on the 10th, so neither holds its month's charge.
    EXPECT_EQ(periodos,
              (QStringList{QStringLiteral("31/01 10.00 0.00"), QStringLiteral("29/02 20.00 10.00"), QStringLiteral("31/03 20.00 0.00")}));
    // Each of the three monthly blocks closes with its own total, and the text of each names the
    // whole requested range, not the month.
    EXPECT_EQ(totais, QStringList(3, QStringLiteral("*** Total Periodo 15/01/2024 a 10/03/2024")));
}

TEST_F(RelacGeralBemTest, DiaUnicoEPeriodoSemBensNaoGeraNada) {
    empresaListagem();
    // 01/01/2024: only asset 3 was held.
    auto dia1 = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pDataInicial"), QStringLiteral("01/01/2024")},
                                                            {QStringLiteral("pDataFinal"), QStringLiteral("01/01/2024")}});
    ASSERT_TRUE(dia1);
    EXPECT_TRUE(localizarBem(*dia1, 3));
    EXPECT_FALSE(localizarBem(*dia1, 1));
    // A period with nothing to list is a success with an empty dataset, not a refusal, and rodar
    // checks that because no ok pointer is given.
    auto vazio = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pDataInicial"), QStringLiteral("01/01/2020")},
                                                             {QStringLiteral("pDataFinal"), QStringLiteral("31/12/2020")}});
    ASSERT_TRUE(vazio);
    EXPECT_TRUE(vazio->cdsRelacao().IsEmpty());
    // Only the zero-value asset: nothing, not even titles.
    auto zero = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pCodigoBem"), QStringLiteral("7")}});
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->cdsRelacao().IsEmpty());
}

TEST_F(RelacGeralBemTest, VendidoDepoisDoPeriodoListadoAntesNao) {
    empresaListagem();
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil");
    ASSERT_TRUE(dp);
    EXPECT_TRUE(localizarBem(*dp, 6));
    EXPECT_FALSE(localizarBem(*dp, 5));
    EXPECT_FALSE(localizarBem(*dp, 7));
}

// One asset with a configuration per view; each form reads its own and that view's charges.
TEST_F(RelacGeralBemTest, FormaDeDepreciacaoEscolheConfiguracaoEEncargos) {
    bemRelac(1, 1, 0, dia(1, 1), 1200);
    alocacao(11, 1, M100, dia(1, 1), 1200);
    // The three views get different values, 1200 fiscal, 900 and 1500, so a form that read the
    // wrong configuration would show the wrong amount.
    cfg(1, 2, 1, 900, 60);
    cfg(1, 2, 2, 1500, 100);
    encargo(1, M100, dia(31, 3), 10, 1, 1, 1);
    // The next two charges differ only in their last argument. If a form mixed the kinds, it would
    // show 30 and not 15.
    encargo(1, M100, dia(31, 3), 15, 1, 2, 1);
    encargo(1, M100, dia(31, 3), 15, 1, 2, 2);
    encargo(1, M100, dia(31, 3), 99, 1, 1, 2);  // kind 2 of the fiscal method: read by no form
    struct Caso {
        const char* forma;
        const char* linha;
        double quota;
        const char* valorTipo;
    };
    // Each residual is the view's own value less its own charge: 1200 - 10 = 1190, 900 - 15 = 885
    // and 1500 - 15 = 1485. The quotas agree with the useful lives: 900 / 60 and 1500 / 100 are
    // both 15.
    for (const Caso& c : {Caso{"0", "B 1 100 1/0 1200.00 10.00 10.00 1190.00", 10.0, "10,00 %"},
                          Caso{"1", "B 1 100 1/0 900.00 15.00 15.00 885.00", 15.0, "60 Meses"},
                          Caso{"2", "B 1 100 1/0 1500.00 15.00 15.00 1485.00", 15.0, "100 Meses"}}) {
        SCOPED_TRACE(c.forma);
        auto dp = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pFormaDeprec"), QString::fromLatin1(c.forma)}});
        ASSERT_TRUE(dp);
        const QStringList l = linhas(*dp);
        // The establishment title and the account title come first, so the asset is the third
        // line, at index 2.
        ASSERT_GE(l.size(), 3);
        EXPECT_EQ(l.at(2), QString::fromLatin1(c.linha));
        TnClientDataSet& r = dp->cdsRelacao();
        ASSERT_TRUE(r.Locate(QStringLiteral("CODIGOBEM"), 1.0));
        EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("QUOTAMENSAL")).AsFloat(), c.quota);
        EXPECT_EQ(r.FieldByName(QStringLiteral("VALTIPODEPRECIACAO")).AsString(), QString::fromUtf8(c.valorTipo));
    }
}

TEST_F(RelacGeralBemTest, SemConfiguracaoDaFormaOBemNaoEListado) {
    bemRelac(1, 1, 0, dia(1, 1), 1200);  // fiscal only
    alocacao(11, 1, M100, dia(1, 1), 1200);
    bemRelac(2, 2, 0, dia(1, 1), 800);
    alocacao(21, 2, M100, dia(1, 1), 800);
    cfg(2, 2, 1, 800, 80, {}, dia(1, 4));  // corporate, but only from April
    // With type 2 there is no falling back on the fiscal configuration that bemRelac always
    // creates. Asset 1 then has nothing for this form, and asset 2's configuration starts on
    // 01/04, after the period ends on 31/03.
    sql(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = 2"));
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pFormaDeprec"), QStringLiteral("1")}});
    ASSERT_TRUE(dp);
    EXPECT_TRUE(dp->cdsRelacao().IsEmpty());
    // An asset that posts normally (type 1) takes its fiscal configuration in the corporate form.
    sql(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = 1 WHERE CODIGOBEM = 1"));
    auto normal = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pFormaDeprec"), QStringLiteral("1")}});
    ASSERT_TRUE(normal);
    EXPECT_TRUE(localizarBem(*normal, 1));
    EXPECT_FALSE(localizarBem(*normal, 2));
}

TEST_F(RelacGeralBemTest, ParametroDaDepreciacaoPorMetodo) {
    bemRelac(1, 1, 0, dia(1, 1), 1000);
    alocacao(11, 1, M100, dia(1, 1), 1000);
    // Method 4 depreciates by units produced: the useful life is 0 and the capacity of 10000 takes
    // its place. The listing shows that capacity with its unit, and the quota is the 40 charged.
    cfg(1, 4, 1, 1000, 0, 10000);
    encargo(1, M100, dia(31, 3), 40, 1, 4, 1);
    bemRelac(2, 2, 0, dia(1, 1), 1000);
    alocacao(21, 2, M100, dia(1, 1), 1000);
    cfg(2, 3, 1, 1000, 48);
    encargo(2, M100, dia(31, 1), 50, 1, 3, 1);
    encargo(2, M100, dia(28, 2), 45, 1, 3, 1);
    encargo(2, M100, dia(31, 3), 40, 1, 3, 1);
    sql(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = 2"));
    // The period is widened to January so that all three charges of asset 2 fall inside it: 50 +
    // 45 + 40 = 135.
    auto dp = rodar("TnRukDPRelacGeralBemContaContabil",
                    {{QStringLiteral("pFormaDeprec"), QStringLiteral("1")}, {QStringLiteral("pDataInicial"), QStringLiteral("01/01/2025")}});
    ASSERT_TRUE(dp);
    TnClientDataSet& r = dp->cdsRelacao();
    ASSERT_TRUE(r.Locate(QStringLiteral("CODIGOBEM"), 1.0));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCTIPODEPRECIACAO")).AsString(), QStringLiteral("Capacidade de Produção:"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("VALTIPODEPRECIACAO")).AsString(), QStringLiteral("10000 UN"));
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("QUOTAMENSAL")).AsFloat(), 40.0);
    // Declining balance: the quota is the period's charge, here the whole quarter.
    ASSERT_TRUE(r.Locate(QStringLiteral("CODIGOBEM"), 2.0));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DESCTIPODEPRECIACAO")).AsString(), QStringLiteral("Vida Útil.:"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("VALTIPODEPRECIACAO")).AsString(), QStringLiteral("48 Meses"));
    EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("QUOTAMENSAL")).AsFloat(), 135.0);
}

TEST_F(RelacGeralBemTest, CentroCustoComContaRelacionadaDeixaForaAlocacaoSemCentro) {
    empresaListagem();
    bemRelac(8, 8, 0, dia(1, 1), 100);
    alocacao(81, 8, M100S, dia(1, 1), 100);  // no cost centre: left out
    bemRelac(9, 9, 0, dia(1, 1), 300);
    alocacao(91, 9, M200C, dia(1, 1), 300);
    // Relating the account adds an outer level, with T1 titles and S5 totals around each cost
    // centre, whose own lines are indented. The code on the asset rows is now the cost centre, not
    // the account.
    auto dp = rodar("TnRukDPRelacGeralBemCentroCusto",
                    {{QStringLiteral("pRelacionarContaCtb"), QStringLiteral("1")}, {QStringLiteral("pCodigoEstab"), QStringLiteral("1")}});
    ASSERT_TRUE(dp);
    const QStringList esperado = {
        QStringLiteral("T1 Conta Contábil: 1.2.1 - 100 - Máquinas"),
        QStringLiteral("T2     Centro de Custo: 01 - 10 - Produção"),
        QStringLiteral("B 1 10 1/0 1200.00 30.00 10.00 1170.00"),
        QStringLiteral("B 1 10 1/1 600.00 5.00 5.00 595.00"),
        QStringLiteral("S3     *** Total Bem 0000000001 1800.00 35.00 15.00 1765.00"),
        QStringLiteral("B 1 10 2/0 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("B 1 10 2/0 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("S3     *** Total Bem 0000000002 2400.00 220.00 20.00 2180.00"),
        QStringLiteral("S4     *** Total Centro de Custo 10 - Produção 4200.00 255.00 35.00 3945.00"),
        QStringLiteral("S5 *** Total Conta Contábil 100 - Máquinas 4200.00 255.00 35.00 3945.00"),
        QStringLiteral("T1 Conta Contábil: 1.2.2 - 200 - Veículos"),
        QStringLiteral("T2     Centro de Custo: 02 - 20 - Vendas"),
        QStringLiteral("B 1 20 9/0 300.00 0.00 0.00 300.00"),
        QStringLiteral("S3     *** Total Bem 0000000009 300.00 0.00 0.00 300.00"),
        QStringLiteral("S4     *** Total Centro de Custo 20 - Vendas 300.00 0.00 0.00 300.00"),
        QStringLiteral("S5 *** Total Conta Contábil 200 - Veículos 300.00 0.00 0.00 300.00"),
        QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 4500.00 255.00 35.00 4245.00"),
    };
    // Asset 8 would have raised the Máquinas total from 4200 to 4300, so its absence shows in the
    // sums as well as in the rows. The period total is 4200 + 300 = 4500.
    EXPECT_EQ(linhas(*dp), esperado);

    // The related accounts chosen narrow the listing.
    auto so200 = rodar("TnRukDPRelacGeralBemCentroCusto", {{QStringLiteral("pRelacionarContaCtb"), QStringLiteral("1")},
                                                           {QStringLiteral("pContaContabil"), QStringLiteral("200")}});
    ASSERT_TRUE(so200);
    EXPECT_FALSE(localizarBem(*so200, 1));
    EXPECT_TRUE(localizarBem(*so200, 9));
    EXPECT_TRUE(localizarBem(*so200, 4));
}

TEST_F(RelacGeralBemTest, ContaContabilSoEmContaContabilNaoRestringe) {
    empresaListagem();
    auto todas = rodar("TnRukDPRelacGeralBemContaContabil");
    auto filtro = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pContaContabil"), QStringLiteral("200")}});
    ASSERT_TRUE(todas && filtro);
    // In this variant pContaContabil is accepted but has no effect, so the listings with and
    // without it must be identical line by line.
    EXPECT_EQ(linhas(*filtro), linhas(*todas));
    // The accounts are chosen with the allocation item.
    auto so100 = rodar("TnRukDPRelacGeralBemContaContabil", {{QStringLiteral("pCodigoLocal"), QStringLiteral("100")}});
    ASSERT_TRUE(so100);
    EXPECT_TRUE(localizarBem(*so100, 1));
    EXPECT_FALSE(localizarBem(*so100, 4));
}

TEST_F(RelacGeralBemTest, LocalFisicoExigeOsLocaisEListaPorLocal) {
    empresaListagem();
    bool ok = true;
    // This variant cannot run without chosen locations. It refuses with a message and leaves the
    // dataset empty, where the account variant would list everything.
    auto sem = rodar("TnRukDPRelacGeralBemLocalFisico", {}, &ok);
    ASSERT_TRUE(sem);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sem->TextoMensagens().contains(QStringLiteral("obrigatório"))) << sem->TextoMensagens().toStdString();
    EXPECT_TRUE(sem->cdsRelacao().IsEmpty());

    auto dp = rodar("TnRukDPRelacGeralBemLocalFisico", {{QStringLiteral("pCodigoLocal"), QStringLiteral("8")}});
    ASSERT_TRUE(dp);
    const QStringList l = linhas(*dp);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.at(1), QStringLiteral("T2 Local Físico: 1.2 - 8 - Escritório"));
    // Location 8 holds only the allocations made with F200, so the total is that of assets 4 and
    // 6.
    EXPECT_EQ(l.last(), QStringLiteral("S7 *** Total Periodo 01/03/2025 a 31/03/2025 1500.00 8.00 8.00 1492.00"));
}

TEST_F(RelacGeralBemTest, ParametrosInvalidosSaoRecusadosAntesDeLer) {
    empresaListagem();
    // Each case replaces one parameter of an otherwise valid run, so the refusal can only come
    // from that value. The start date 01/04/2025 is well formed and fails only against the default
    // end of 31/03/2025.
    ExigirRecusas(
        {
            {"pCodigoEmpresa", "x", "'x' não é um valor inteiro válido."},
            {"pDataInicial", "32/13/2025", "'32/13/2025' não é uma data válida."},
            {"pDataFinal", "abc", "'abc' não é uma data válida."},
            {"pDataInicial", "01/04/2025", "A data inicial deve ser menor que a final"},
            {"pModelo", "x", "'x' não é um dos valores da lista"},
            {"pFormaDeprec", "x", "'x' não é um dos valores da lista"},
            {"pFormaDeprec", "7", "'7' não é um dos valores da lista"},
            {"pDataAquisicaoInicial", "99/99/9999", "'99/99/9999' não é uma data válida."},
            {"pCodigoEstab", "1 or 1=1", ""},
            {"pCodigoLocal", "100'; drop table RUKBEM; --", ""},
        },
        [this](const QString& alias, const QString& valor, bool* ok) {
            return rodar("TnRukDPRelacGeralBemContaContabil", {{alias, valor}}, ok);
        },
        [](const auto& dp) { return dp.cdsRelacao().IsEmpty(); });
    // All seven assets are still there, so none of the refused values reached the table as a
    // statement.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 7);

    // The base names no chart: run by itself it refuses.
    auto base = criar("TnRukDPRelacGeralBem");
    ASSERT_TRUE(base);
    // The direct call throws, whereas Processar turns the same lack of a chart into a false
    // result, and no exception leaves it.
    EXPECT_THROW(base->GetCampoCodigoLocal(), nException);
    EXPECT_FALSE(base->Processar());
}

TEST_F(RelacGeralBemTest, AcoesSemItemDeMenuNaCategoriaRuk20) {
    struct Caso {
        const char* classe;
        const char* caption;
        int index;
    };
    for (const Caso& c : {Caso{"TnRukDPRelacGeralBemContaContabil", "Relação Geral de Bens Conta Contábil", 10},
                          Caso{"TnRukDPRelacGeralBemCentroCusto", "Relação Geral de Bens Centro Custo", 20},
                          Caso{"TnRukDPRelacGeralBemLocalFisico", "Relação Geral de Bens Local Físico", 30}}) {
        SCOPED_TRACE(c.classe);
        auto dp = criar(c.classe);
        ASSERT_TRUE(dp);
        TnActionList acoes;
        dp->GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
        // Checked with ASSERT because the next line reads the first element, which must exist.
        ASSERT_EQ(acoes.count(), 1);
        const TnAction& a = acoes.at(0);
        // The name is act plus the class name, compared without regard to case.
        EXPECT_EQ(a.name.toLower(), (QStringLiteral("act") + QString::fromLatin1(c.classe)).toLower());
        EXPECT_EQ(a.category, QStringLiteral("Ruk 2.0"));
        EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a.index, c.index);
        EXPECT_FALSE(a.criarMenu);
        EXPECT_FALSE(a.controlaDireito);
        EXPECT_EQ(dp->nkxPowerParam()->caption, QString::fromUtf8(c.caption));
        TnActionList outro;
        // The same object offers no action when asked for another module, so the listing appears
        // only under Patrimonio.
        dp->GerarPrincAction(outro, {}, {Modulo::Fiscal});
        EXPECT_EQ(outro.count(), 0);
    }
}
