// The full query of one asset: what each set receives, which pages show, the export page and refusals.
#include "RazaoFixture.h"
#include "core/Exceptions.h"
#include "reports/nFrameConsultaBen.h"
#include "reports/nRukDPConsultaBen.h"

#include <gtest/gtest.h>

namespace {

// Runs the query of one asset without a screen and checks the rows of each set, the pages the
// frame object shows or hides, the set chosen for export and what a refused run leaves behind.
// SetUp seeds two contrasting assets: 1 is active and has charges in three views, while 2 is
// merged and has a transfer, documents and credits. A test calls rodar with an asset code and then
// reads the sets and the frame from the report. The report keeps that state between runs, which
// the refusal test depends on.
class ConsultaBen : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (5, 'Fornecedor X')"));
        // Asset 1: active, fiscal, corporate and an unknown method; charges of the three views.
        bem(1, dia(1, 1), 1200);
        configuracao(1, 2, 1, 1000);
        // Method 9 belongs to no configuration page. It must add nothing to the straight-line set,
        // which keeps its single row from method 2, nor to the declining-balance set.
        configuracao(1, 9, 1, 1000);
        alocacao(11, 1, {1, 100, {}, {}}, dia(1, 1), 1200);
        alocacao(12, 1, {1, 200, {}, {}}, dia(1, 1), 0);  // no value: not an allocation to show
        // Four charges are split over three sets: 10 and 5 are fiscal, 7 is corporate (method 2,
        // kind 1) and 3 is fair value (method 3, kind 2). The expected counts are therefore 2, 1
        // and 1.
        encargo(1, {1, 100, {}, {}}, dia(31, 1), 10, 1);
        encargo(1, {1, 100, {}, {}}, dia(28, 2), 5, 1, 1, 2);  // method 1 is fiscal whatever its kind
        encargo(1, {1, 100, {}, {}}, dia(31, 1), 7, 1, 2, 1);
        encargo(1, {1, 100, {}, {}}, dia(31, 1), 3, 6, 3, 2);
        // Asset 2: merged on 10/03, its allocation transferred, two merged sources, a document with values, credits.
        bem(2, dia(1, 1), 500, 3, dia(10, 3));
        alocacao(21, 2, {1, 100, {}, {}}, dia(1, 1), 500, dia(28, 2));
        // The new allocation starts the day after the old one ends, in establishment 2 and account
        // 200, and names allocation 21 as its source. The transfer row below repeats that date and
        // destination.
        alocacao(22, 2, {2, 200, {}, {}}, dia(1, 3), 500, {}, 21);
        transferencia(21, dia(1, 3), 500, {2, 200, {}, {}});
        // Asset 1 stands in CODIGOBEM and asset 2 in CODIGOBEMAGLUTINADO, so querying asset 2 is
        // expected to list asset 1. The date is the one given to asset 2 itself.
        sql(QStringLiteral(
                "INSERT INTO RUKAGLUTINACAO (CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO) VALUES (1, 1, 2, :d)"),
            {{QStringLiteral("d"), dia(10, 3)}});
        // One document has type 0 and the other type 1, and both must be listed. The key also
        // serves as the document number.
        for (const auto& [doc, tipo] : {std::pair{901, 0}, std::pair{902, 1}}) {
            sql(QStringLiteral(
                    "INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, DATALCTO, "
                    "VALORCONTABIL, EMITENTENF) VALUES (:c, 1, 5, :c, 'NFE', :d, 500, 'T')"),
                {{QStringLiteral("c"), doc}, {QStringLiteral("d"), dia(1, 1)}});
            sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (2, :c, :t)"),
                {{QStringLiteral("c"), doc}, {QStringLiteral("t"), tipo}});
        }
        // The two documents get different values, 12.5 and 7, so a test can tell whose values are
        // on show.
        sql(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) VALUES (901, 3, 12.5)"));
        sql(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) VALUES (902, 4, 7)"));
        sql(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO) VALUES (2, 1, 2)"));
        sql(QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS, VALORCOFINS) "
                           "VALUES (2, 1, 1, 1, :p, 41.67, 0.69, 3.17)"),
            {{QStringLiteral("p"), dia(15, 1)}});
    }
    // The values are passed as text so that invalid ones such as "x" can be tried. The outcome is
    // returned and not asserted, because some tests expect a refusal.
    bool rodar(TnRukDPConsultaBen& p, const char* bem, const char* empresa = "1") {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(empresa));
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::fromLatin1(bem));
        return p.Processar();
    }
    static int linhas(TnRukDPConsultaBen& p, const char* ds) { return p.cds(QString::fromLatin1(ds)).RecordCount(); }
};

TEST_F(ConsultaBen, LoadsEachSetAndShowsOnlyThePagesWithRows) {
    TnRukDPConsultaBen p;
    // There is no screen in this test, so the configuration step is given a null form and has to
    // accept it.
    p.DepoisConfigurar(nullptr);
    ASSERT_TRUE(rodar(p, "1")) << p.TextoMensagens().toStdString();
    TnFrameConsultaBen& f = p.FrameConsultaBem();
    EXPECT_EQ(f.Situacao(), QStringLiteral("Ativo"));
    ASSERT_EQ(f.cdsBem().RecordCount(), 1);
    EXPECT_EQ(f.cdsBem().FieldByName(QStringLiteral("Valor")).AsFloat(), 1200);
    struct Caso {
        const char* ds;
        int linhas;
    };
    // Most counts follow from the seeds: two allocations were inserted but the one without value
    // is left out, and the two configurations give one straight-line row. The sets fed by
    // transfers, write-offs, credits and documents stay empty for asset 1.
    for (const Caso& c : {Caso{"cdsAlocacoes", 1}, Caso{"cdsConfiguracao", 1}, Caso{"cdsLinhaReta", 1}, Caso{"cdsSaldoDecrescente", 0},
                          Caso{"cdsEncargoFiscal", 2}, Caso{"cdsEncargoSocietario", 1}, Caso{"cdsEncargoJus", 1}, Caso{"cdsTransferencia", 0},
                          Caso{"cdsBaixa", 0}, Caso{"cdsCreditoDACON", 0}, Caso{"cdsDocumentoFiscal", 0}}) {
        SCOPED_TRACE(c.ds);
        EXPECT_EQ(linhas(p, c.ds), c.linhas);
    }
    TnClientDataSet& aloc = p.cds(QStringLiteral("cdsAlocacoes"));
    aloc.First();
    EXPECT_EQ(aloc.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("1.2.1 - Máquinas"));
    EXPECT_EQ(aloc.FieldByName(QStringLiteral("ApelidoEstab")).AsString(), QStringLiteral("Matriz"));
    // The movement page is hidden because neither transfers nor write-offs have rows. The other
    // pages listed here are likewise hidden for want of rows.
    for (const char* pagina : {"TabMovimentacao", "TabCreditoDacon", "TabDocumento", "TabAglutinado", "TabConfiguracaoSaldoDecrescente"})
        EXPECT_FALSE(f.PaginaVisivel(QString::fromLatin1(pagina))) << pagina;
    for (const char* pagina : {"TabConfiguracao", "TabConfiguracaoFiscal", "TabConfiguracaoLinhaReta", "TabAlocacoes", "TabEncargo"})
        EXPECT_TRUE(f.PaginaVisivel(QString::fromLatin1(pagina))) << pagina;
    EXPECT_EQ(f.PaginaAtiva(), QStringLiteral("TabConfiguracao"));
    EXPECT_EQ(f.GradeComFoco(), QStringLiteral("nDBGridConfiguracoesFiscais"));
}

TEST_F(ConsultaBen, MergedAssetWithTransferDocumentsAndCredits) {
    TnRukDPConsultaBen p;
    ASSERT_TRUE(rodar(p, "2")) << p.TextoMensagens().toStdString();
    TnFrameConsultaBen& f = p.FrameConsultaBem();
    EXPECT_EQ(f.Situacao(), QStringLiteral("Aglutinado em 10/03/2025"));
    // One filled subpage is enough to show the movement page: the transfer has a row while the
    // write-off subpage stays hidden.
    EXPECT_TRUE(f.PaginaVisivel(QStringLiteral("TabMovimentacao")));
    EXPECT_TRUE(f.PaginaVisivel(QStringLiteral("TabTransferencia")));
    EXPECT_FALSE(f.PaginaVisivel(QStringLiteral("TabBaixa")));
    TnClientDataSet& t = p.cds(QStringLiteral("cdsTransferencia"));
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("EstabDestino")).AsInteger(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("AlocacaoDestino")).AsFloat(), 200);
    TnClientDataSet& a = p.cds(QStringLiteral("cdsAglutinado"));
    ASSERT_EQ(a.RecordCount(), 1);
    a.First();
    EXPECT_EQ(a.FieldByName(QStringLiteral("CodigoBem")).AsFloat(), 1);
    EXPECT_EQ(a.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Bem 1"));
    TnClientDataSet& c = p.cds(QStringLiteral("cdsCreditoDACON"));
    ASSERT_EQ(c.RecordCount(), 1);
    c.First();
    EXPECT_EQ(c.FieldByName(QStringLiteral("TipoDacon")).AsInteger(), 2);
    // The credit was stored with 15/01 as its period, and the set gives the last day of that
    // month.
    EXPECT_EQ(c.FieldByName(QStringLiteral("DataFinal")).AsDate(), dia(31, 1));
    // 3.17 has no exact binary form, so the comparison allows for a tiny rounding difference.
    EXPECT_DOUBLE_EQ(c.FieldByName(QStringLiteral("CreditoCOFINS")).AsFloat(), 3.17);
    // The values follow the document the person stands on.
    TnClientDataSet& d = p.cds(QStringLiteral("cdsDocumentoFiscal"));
    TnClientDataSet& v = p.cds(QStringLiteral("cdsDocumentoValores"));
    ASSERT_EQ(d.RecordCount(), 2);
    // Moving to the last document is enough to change the values set; the query is not run again.
    // Document 902 is then current, so the single value must be 7 and not the 12.5 of document
    // 901.
    d.Last();
    EXPECT_EQ(d.FieldByName(QStringLiteral("NomePessoa")).AsString(), QStringLiteral("Fornecedor X"));
    ASSERT_EQ(v.RecordCount(), 1);
    v.First();
    EXPECT_EQ(v.FieldByName(QStringLiteral("VALOR")).AsFloat(), 7);
    // The export takes the set of the page shown; the values under the documents never.
    struct Pagina {
        const char *pagina, *sub, *ds;
    };
    // The cases cover a page with a subpage, a page without one, the fair-value charges and a page
    // name that does not exist, for which no set may be returned. An empty set such as cdsBaixa is
    // still returned.
    for (const Pagina& x : {Pagina{"TabMovimentacao", "TabBaixa", "cdsBaixa"}, Pagina{"TabDocumento", "", "cdsDocumentoFiscal"},
                            Pagina{"TabEncargo", "TabEncargoJusto", "cdsEncargoJus"}, Pagina{"TabNenhuma", "", nullptr}}) {
        f.SetPaginaAtiva(QString::fromLatin1(x.pagina));
        f.SetSubPaginaAtiva(QString::fromLatin1(x.pagina), QString::fromLatin1(x.sub));
        // The result can be null, so names are compared and a null set counts as having no name.
        TnClientDataSet* ds = p.AtribuirDataSet();
        EXPECT_EQ(ds ? ds->objectName() : QString(), x.ds ? QString::fromLatin1(x.ds) : QString()) << x.pagina;
    }
}

// The first run succeeds and fills the sets; three refused runs follow on the same report. Asset 1
// exists but not in company 2, asset 99 does not exist at all, and both give the same message.
TEST_F(ConsultaBen, AnAssetOfAnotherCompanyIsRefusedAndKeepsThePreviousResult) {
    TnRukDPConsultaBen p;
    ASSERT_TRUE(rodar(p, "1"));
    for (const auto& [bem, empresa] : {std::pair{"1", "2"}, std::pair{"99", "1"}}) {
        EXPECT_FALSE(rodar(p, bem, empresa));
        EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("O bem selecionado não pertence a empresa ou não existe!")));
    }
    // This refusal comes from converting the text to a number, so its message differs from the one
    // about ownership.
    EXPECT_FALSE(rodar(p, "x", "1"));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("'x' não é um valor inteiro válido."))) << p.TextoMensagens().toStdString();
    // The two fiscal charges are still those of the first run, so a refusal must not clear or
    // partly replace the sets.
    EXPECT_EQ(linhas(p, "cdsEncargoFiscal"), 2);
}

TEST_F(ConsultaBen, ChargeCellsAreColouredByType) {
    struct Caso {
        int tipo;
        bool selecionada;
        int cor;
    };
    // Types 2 and 4 share one colour, 5 and 6 another, and type 1 is black. With the third
    // argument true, a selected cell turns white whatever its type would give.
    for (const Caso& c : {Caso{4, false, 0xFF0000}, Caso{2, false, 0xFF0000}, Caso{6, false, 0x008000}, Caso{5, false, 0x008000},
                          Caso{1, false, 0x000000}, Caso{4, true, 0xFFFFFF}})
        EXPECT_EQ(TnFrameConsultaBen::CorEncargo(c.tipo, c.selecionada, true), c.cor) << c.tipo;
    // With the third argument false, selection no longer changes the colour: type 4 keeps the one
    // it has when not selected.
    EXPECT_EQ(TnFrameConsultaBen::CorEncargo(4, true, false), 0xFF0000);
}

}  // namespace
