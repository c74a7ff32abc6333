// The write-offs of a period: the rows checked by hand, the views, the selections and the refusals.
#include "RazaoFixture.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "reports/nRukDPConsultaBaixasPeriodo.h"

#include <gtest/gtest.h>

namespace {

// Seeds write-offs in the database, runs the period query over them and compares its main rows,
// its allocation detail rows and its one-line total with figures worked out by hand. The data
// tests insert assets, allocations, operations and charges first, then call rodar, which fills the
// parameters of a new report object, processes it and hands it back. The sets are read by
// reference from that object, so it has to stay alive while they are in use. The tests on
// refusals, screen items and menu build their own report objects. Company settings and the session
// are shared state, so a test that needs them in a given state sets them before running the
// report.
class ConsultaBaixasPeriodo : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // The session is one shared object, so the company is set here for each test and does not
        // depend on which test ran before.
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresa"), QStringLiteral("1"));
        // Person 5 is the one documento() writes on its documents. The sale test expects this name
        // and tax number on the listed row.
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (5, 'Fornecedor X', '12.345.678/0001-90')"));
    }
    void usaCentroCusto(bool usa) {
        // One value goes to both flags, so a case cannot turn on cost centres without locations.
        // This is an update, so the row of company 1 has to exist already.
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = :u, UTILLOCALFISICO = :u WHERE CODIGOEMPRESA = 1"),
            {{QStringLiteral("u"), usa ? QStringLiteral("1") : QStringLiteral("0")}});
        // This has to follow the update, so that the next report reads the flags just written and
        // not settings kept from before.
        ControleRuk().Limpar();
    }
    // Writes the operation alone. Write-offs join it through CODIGOCONTROLEBAIXA, so an operation
    // that no baixaOperacao call names has nothing to list.
    void operacao(qint64 codigo, const QDate& data) {
        sql(QStringLiteral("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (:c, :d)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("d"), data}});
    }
    // The operation and the write-off each store their own date, so callers pass the same day to
    // both. The tests expect type 2 to read "Perda", 3 "Venda" and 7 "Devolução".
    void baixaOperacao(qint64 operacao, qint64 alocacao, const QDate& data, double quantidade, double valor, int tipo) {
        sql(QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, "
                           "VALOR, TIPOBAIXA, SUMARIABAIXA, CODIGOCONTROLEBAIXA) VALUES (:k, :a, :d, :q, :v, :t, 'Baixa do bem', :o)"),
            {{QStringLiteral("k"), ++m_baixa},
             {QStringLiteral("a"), alocacao},
             {QStringLiteral("d"), data},
             {QStringLiteral("q"), quantidade},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("o"), operacao}});
    }
    // Each call adds a document and links it to the asset, so two calls for one asset give that
    // asset two links. The date 10/01 and the value 1200 are the same for every document, whatever
    // the asset is worth.
    void documento(qint64 codigo, qint64 bem, int numero) {
        sql(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
                           "DATALCTO, VALORCONTABIL, EMITENTENF) VALUES (:c, 1, 5, :n, 'NFE', '1', :d, 1200, 'T')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), numero}, {QStringLiteral("d"), dia(10, 1)}});
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :c, 0)"),
            {{QStringLiteral("b"), bem}, {QStringLiteral("c"), codigo}});
    }
    // Asset 1 (1200, fiscal 10 %) sold whole on 15/03; a transfer operation in the period with no write-off.
    void vendaDoBem1() {
        bem(1, dia(1, 1), 1200);
        sql(QStringLiteral("UPDATE RUKBEM SET NUMEROCHAPEIRA = 'CH-7', DATAGARANTIA = :g, CHAVELCTOFISENT = 44 WHERE CODIGOBEM = 1"),
            {{QStringLiteral("g"), dia(31, 12, 2026)}});
        // The four numbers come back in the results as establishment 1, account 100, cost centre
        // 10 and location 7. The allocation ends on the day of the sale.
        alocacao(11, 1, {1, 100, 10, 7}, dia(1, 1), 1200, dia(15, 3));
        documento(901, 1, 123);
        operacao(50, dia(15, 3));
        baixaOperacao(50, 11, dia(15, 3), 1, 1200, 3);
        operacao(51, dia(20, 3));  // a transfer: no write-off rows
        // Of the two month charges only the one of 31/03 ends inside a March period. If February's
        // were added as well, the month charge would read 20 and not 10.
        encargo(1, {1, 100, 10, 7}, dia(28, 2), 10, 1);
        encargo(1, {1, 100, 10, 7}, dia(31, 3), 10, 1);
        // The charge carries type 3, the same as the write-off. It is the only one expected in the
        // accumulated figure.
        encargo(1, {1, 100, 10, 7}, dia(15, 3), 25, 3);
        encargo(1, {1, 100, 10, 7}, dia(15, 3), 99, 3, 2, 1);  // another view
    }
    // View "1" is the fiscal one and the default; the tests pass "2" for corporate and "3" for
    // fair value. Each call builds a new report, so no selection or message carries over from an
    // earlier run.
    std::unique_ptr<TnRukDPConsultaBaixasPeriodo> rodar(const QDate& ini, const QDate& fim, const QString& forma = QStringLiteral("1"),
                                                        const QList<QPair<QString, QString>>& extras = {}) {
        auto p = std::make_unique<TnRukDPConsultaBaixasPeriodo>();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pFormaDepreciacao")).SetAsString(forma);
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        // The extras are applied last, so an entry that repeats one of the aliases above replaces
        // its value.
        for (const auto& [alias, valor] : extras)
            p->Param(alias).SetAsString(valor);
        // ASSERT macros only work in functions that return void, so a failure is recorded with the
        // report's messages and the object is still returned.
        EXPECT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
        return p;
    }
    static QString texto(TnClientDataSet& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
    static double valor(TnClientDataSet& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }
    // The total is a ready-made sentence in a set that must hold exactly one row, even when
    // nothing was listed.
    static QString total(TnRukDPConsultaBaixasPeriodo& p) {
        EXPECT_EQ(p.cdsTotal().RecordCount(), 1);
        p.cdsTotal().First();
        return texto(p.cdsTotal(), "Descricao");
    }
    // The walk leaves the set at its end, so a caller that reads fields afterwards has to go back
    // with First().
    static QStringList bens(TnClientDataSet& d) {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << QStringLiteral("%1 %2").arg(qint64(valor(d, "CODIGOBEM"))).arg(valor(d, "VALORBEM"), 0, 'f', 2);
        return r;
    }
    // The test framework builds a new fixture object for each test, so the keys start again at 1.
    // The counter is raised before use.
    qint64 m_baixa = 0;
};

// Operations 50 and 51 both fall in March, but only 50 has a write-off, so one row is expected.
// Each field is then traced back to the seed that supplies it.
TEST_F(ConsultaBaixasPeriodo, ASaleIsListedWithItsDocumentChargesAndAllocationRows) {
    vendaDoBem1();
    const auto p = rodar(dia(1, 3), dia(31, 3));
    TnClientDataSet& d = p->cdsBaixas();
    ASSERT_EQ(d.RecordCount(), 1);
    d.First();
    EXPECT_EQ(d.FieldByName(QStringLiteral("CODIGOCONTROLEBAIXA")).AsInteger(), 50);
    EXPECT_EQ(texto(d, "TIPOBAIXA"), QStringLiteral("Venda"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DATABAIXA")).AsDate(), dia(15, 3));
    EXPECT_EQ(texto(d, "DESCRICAO"), QStringLiteral("Bem 1"));
    // The number was stored as plain CH-7; the query returns it padded with spaces on the left.
    EXPECT_EQ(texto(d, "NUMEROCHAPEIRA"), QStringLiteral("           CH-7"));
    EXPECT_EQ(texto(d, "SUMARIABAIXA"), QStringLiteral("Baixa do bem"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoEmpresa")).AsInteger(), 1);
    EXPECT_EQ(valor(d, "CONTACTB"), 100);
    EXPECT_EQ(valor(d, "CENTROCUSTO"), 10);
    EXPECT_EQ(valor(d, "LOCALFISICO"), 7);
    EXPECT_EQ(valor(d, "QUANTIDADE"), 1);
    EXPECT_EQ(valor(d, "VALORBEM"), 1200);
    // In the fiscal view this field holds the yearly rate, 10. The fair-value test reads the life,
    // 120, from the same field.
    EXPECT_EQ(valor(d, "UTILIZACAO"), 10);
    EXPECT_EQ(valor(d, "EncargoAcumulado"), 25);  // the fiscal write-off charge only
    // Asset value less accumulated charge: 1200 - 25 = 1175. If the charge of 99 from the other
    // view slipped in, this would be 1076.
    EXPECT_EQ(valor(d, "ValorResidual"), 1175);
    EXPECT_EQ(valor(d, "EncargoMes"), 10);  // the month charge ending in March
    EXPECT_EQ(valor(d, "QuotaMensal"), 10);
    EXPECT_EQ(valor(d, "NumeroNF"), 123);
    EXPECT_EQ(texto(d, "EspecieNF"), QStringLiteral("NFE"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DataLcto")).AsDate(), dia(10, 1));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DataGarantia")).AsDate(), dia(31, 12, 2026));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CODIGOPESSOA")).AsInteger(), 5);
    EXPECT_EQ(texto(d, "NOMEPESSOA"), QStringLiteral("Fornecedor X"));
    EXPECT_EQ(texto(d, "INSCRFEDERAL"), QStringLiteral("12.345.678/0001-90"));

    // One write-off gives three detail rows, one each for account, cost centre and location. They
    // are joined into one text per row, so the comparison checks their order as well.
    QStringList det;
    TnClientDataSet& dd = p->cdsDetalhe();
    for (dd.First(); !dd.Eof(); dd.Next())
        det << QStringLiteral("%1|%2|%3|%4")
                   .arg(qint64(valor(dd, "CODIGOCONTROLEBAIXA")))
                   .arg(texto(dd, "TIPOALOCACAO"))
                   .arg(qint64(valor(dd, "CODIGOALOCACAO")))
                   .arg(texto(dd, "DESCALOCACAO"));
    EXPECT_EQ(det, (QStringList{QStringLiteral("50|Conta Contábil|100|1.2.1 - Máquinas"), QStringLiteral("50|Centro Custo|10|01 - Produção"),
                                QStringLiteral("50|Local Físico|7|1.1 - Galpão")}));
    EXPECT_EQ(total(*p), QStringLiteral("Total de baixas no período R$ 1.200,00"));

    // Outside the period nothing is listed, and the total is zero.
    const auto vazio = rodar(dia(1, 4), dia(30, 4));
    EXPECT_TRUE(vazio->cdsBaixas().IsEmpty());
    EXPECT_TRUE(vazio->cdsDetalhe().IsEmpty());
    EXPECT_EQ(total(*vazio), QStringLiteral("Total de baixas no período R$ 0,00"));
}

// The view decides both which assets appear and which value they show. Asset 2 was bought for 1000
// but its fair-value configuration says 900, and 900 is what the row must carry.
TEST_F(ConsultaBaixasPeriodo, FairValueListsOnlyAssetsWithThatConfigurationButKeepsEveryDetailRow) {
    vendaDoBem1();
    bem(2, dia(1, 1), 1000);
    configuracao(2, 2, 2, 900);  // straight line, fair value, life 120
    alocacao(21, 2, {2, 200, 20, 8}, dia(1, 1), 1000, dia(20, 3));
    documento(902, 2, 7);
    documento(903, 2, 8);  // two purchase documents: two rows of the same write-off
    operacao(60, dia(20, 3));
    baixaOperacao(60, 21, dia(20, 3), 1, 1000, 2);
    // Charge type 2 matches the loss, and the last two arguments place the charge in the
    // fair-value view. That gives the accumulated 40 expected below.
    encargo(2, {2, 200, 20, 8}, dia(20, 3), 40, 2, 2, 2);
    const auto p = rodar(dia(1, 3), dia(31, 3), QStringLiteral("3"));
    TnClientDataSet& d = p->cdsBaixas();
    EXPECT_EQ(bens(d), (QStringList{QStringLiteral("2 900.00"), QStringLiteral("2 900.00")}));
    QStringList notas;
    for (d.First(); !d.Eof(); d.Next()) {
        notas << texto(d, "NumeroNF");
        EXPECT_EQ(texto(d, "TIPOBAIXA"), QStringLiteral("Perda"));
        EXPECT_EQ(valor(d, "UTILIZACAO"), 120);
        EXPECT_EQ(valor(d, "EncargoAcumulado"), 40);
        // Asset 2 has only a write-off charge and no month charge, and the monthly quota is
        // expected to be zero.
        EXPECT_EQ(valor(d, "QuotaMensal"), 0);
    }
    // The two rows differ only in their document and the test relies on no order between them, so
    // the numbers are sorted before comparing.
    notas.sort();
    EXPECT_EQ(notas, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    // Asset 1 has no fair-value configuration: not listed, yet its allocation rows are in the detail.
    EXPECT_EQ(p->cdsDetalhe().RecordCount(), 6);
    // The total follows the listed rows, so the second document counts the asset again: 900 + 900
    // = 1800, though it was written off once.
    EXPECT_EQ(total(*p), QStringLiteral("Total de baixas no período R$ 1.800,00"));
    // The corporate view: asset 1's method-2 charge belongs to it, but neither asset has a corporate configuration.
    EXPECT_TRUE(rodar(dia(1, 3), dia(31, 3), QStringLiteral("2"))->cdsBaixas().IsEmpty());
}

// Two units leave one at a time, for 500 each. The charges 12 and 13 are added together and both
// rows show the sum, so each has a residual of 1000 - 25 = 975.
TEST_F(ConsultaBaixasPeriodo, TwoPartialWriteOffsShowTheSameAccumulatedCharge) {
    bem(3, dia(1, 1), 1000);
    sql(QStringLiteral("UPDATE RUKBEM SET QUANTIDADE = 2 WHERE CODIGOBEM = 3"));
    // No end date is given, because the allocation must still be there for the second write-off.
    alocacao(31, 3, {1, 100, 10, 7}, dia(1, 1), 1000);
    operacao(70, dia(5, 3));
    baixaOperacao(70, 31, dia(5, 3), 1, 500, 3);
    operacao(71, dia(25, 3));
    baixaOperacao(71, 31, dia(25, 3), 1, 500, 7);
    encargo(3, {1, 100, 10, 7}, dia(5, 3), 12, 3);
    encargo(3, {1, 100, 10, 7}, dia(25, 3), 13, 7);
    const auto p = rodar(dia(1, 3), dia(31, 3));
    TnClientDataSet& d = p->cdsBaixas();
    ASSERT_EQ(d.RecordCount(), 2);
    QStringList linhas;
    for (d.First(); !d.Eof(); d.Next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(texto(d, "TIPOBAIXA"))
                      .arg(valor(d, "QUANTIDADE"))
                      .arg(valor(d, "EncargoAcumulado"))
                      .arg(valor(d, "ValorResidual"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Venda 1 25 975"), QStringLiteral("Devolução 1 25 975")}));
    // The total sums the asset's value on each listed row, not the written-off values.
    EXPECT_EQ(total(*p), QStringLiteral("Total de baixas no período R$ 2.000,00"));
}

TEST_F(ConsultaBaixasPeriodo, CostCentreAndLocationSelectionsFilterOnlyWhenTheCompanyUsesThem) {
    // The asset is seeded once, outside the loop, since its fixed codes could not be inserted
    // again. The cases change only the flags and the selection.
    vendaDoBem1();
    struct Caso {
        const char* nome;
        bool usa;
        const char* alias;
        const char* selecao;
        int linhas;
        int detalhes;
    };
    // A cost-centre or location selection counts only while the company uses it; account and
    // establishment selections count either way. The detail loses just the row of the dimension
    // that fails, so "20" against cost centre 10 leaves 2 of 3 rows, while another establishment
    // leaves none. "5-15" is a range that holds 10, and "100;300" is a list that holds 100.
    const Caso casos[] = {
        {"centro sem uso", false, "pCentroCusto", "20", 1, 3},
        {"centro em uso, outro", true, "pCentroCusto", "20", 0, 2},
        {"centro em uso, o da baixa", true, "pCentroCusto", "5-15", 1, 3},
        {"local em uso, outro", true, "pLocalFisico", "8", 0, 2},
        {"local sem uso", false, "pLocalFisico", "8", 1, 3},
        {"estabelecimento, outro", false, "pCodigoEstab", "2", 0, 0},
        {"conta, a da baixa", false, "pContaContabil", "100;300", 1, 3},
        {"conta, outra", false, "pContaContabil", "200", 0, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        usaCentroCusto(c.usa);
        const auto p = rodar(dia(1, 3), dia(31, 3), QStringLiteral("1"), {{QString::fromLatin1(c.alias), QString::fromLatin1(c.selecao)}});
        EXPECT_EQ(p->cdsBaixas().RecordCount(), c.linhas);
        EXPECT_EQ(p->cdsDetalhe().RecordCount(), c.detalhes);
    }
    // The screen offers the items only where the company uses them.
    for (const bool usa : {false, true}) {
        // The flags must be in place before DepoisConfigurar, the step after which the two
        // parameters are expected to be enabled or disabled.
        usaCentroCusto(usa);
        TnRukDPConsultaBaixasPeriodo p;
        TnFrmPowerParam form;
        p.DepoisConfigurar(&form);
        EXPECT_EQ(p.Param(QStringLiteral("pCentroCusto")).Habilitado(), usa);
        EXPECT_EQ(p.Param(QStringLiteral("pLocalFisico")).Habilitado(), usa);
    }
}

TEST_F(ConsultaBaixasPeriodo, RefusesBadParametersBeforeReadingAnything) {
    struct Caso {
        const char *empresa, *ini, *fim, *estab, *mensagem;
    };
    // Each case spoils one thing and keeps the rest valid: a company that is not a number, a day
    // 32, a month name where a date belongs, a start after the end, and text that is no
    // establishment selection.
    const Caso casos[] = {
        {"x", "01/03/2025", "31/03/2025", "", "'x' não é um valor inteiro válido."},
        {"1", "32/03/2025", "31/03/2025", "", "Data inicial inválida"},
        {"1", "01/03/2025", "março", "", "Data final inválida"},
        {"1", "01/04/2025", "31/03/2025", "", "A Data Inicial não pode ser maior que a Data Final"},
        {"1", "01/03/2025", "31/03/2025", "1 or 1=1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        // A new report per case keeps a message left by one refusal from satisfying the check of
        // the next.
        TnRukDPConsultaBaixasPeriodo p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(c.empresa));
        // The dates go in as text so that invalid ones can be tried. They are read as UTF-8
        // because "março" has an accent.
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromUtf8(c.ini));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromUtf8(c.fim));
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::fromLatin1(c.estab));
        EXPECT_FALSE(p.Processar());
        EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << p.TextoMensagens().toStdString();
        // A refused run leaves no total row at all, unlike an accepted period without write-offs,
        // which still gives one row with R$ 0,00.
        EXPECT_TRUE(p.cdsTotal().IsEmpty());
    }
}

TEST_F(ConsultaBaixasPeriodo, TheRegisterOpensFromARowExceptThroughAButtonInTheWebVariant) {
    TnRukDPConsultaBaixasPeriodo p;
    // Only the presence of the double-click handler is checked; it is not called here.
    EXPECT_TRUE(bool(p.duploCliqueGrade()));
    EXPECT_EQ(p.nActCadastroBem().caption, QStringLiteral("Cadastro Bem"));
    EXPECT_EQ(p.nActCadastroBem().classeAbrir, QStringLiteral("TnRukDMRukBem"));
    EXPECT_FALSE(p.nActCadastroBem().controlaDireito);
    // The same report is configured for both variants, each time on a new form, so a button from
    // the first pass cannot be found in the second.
    for (const bool cloud : {false, true}) {
        Sessao::atual().nDMPersonalizacao().ehCloud = cloud;
        TnFrmPowerParam form;
        p.DepoisConfigurar(&form);
        TnToolButton* b = form.toolButton(QStringLiteral("Abrir Cadastro"));
        EXPECT_EQ(b != nullptr, !cloud);
        if (b) {
            EXPECT_EQ(b->imagem, 88);
            EXPECT_EQ(b->hint, QStringLiteral("Abrir Cadastro"));
        }
    }
    // The session outlives this test, so the flag is put back for the tests that follow. The
    // EXPECT checks above do not leave the function, so this line is reached even when they fail.
    Sessao::atual().nDMPersonalizacao().ehCloud = false;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    // The action is found by name, which is "act" followed by the report's class name. Renaming
    // the class would break this lookup.
    TnAction* a = acoes.Find(QStringLiteral("actTnRukDPConsultaBaixasPeriodo"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->menuPath(), QStringLiteral("03 Consultas\\Consulta de Baixas por Período"));
    EXPECT_EQ(a->index, 30);
}

}  // namespace
