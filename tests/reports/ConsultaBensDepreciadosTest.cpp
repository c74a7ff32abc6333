// The fully depreciated assets of a period per view: the lists, the total row and its drawing.
#include "RazaoFixture.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "reports/nRukDPConsultaBensDepreciados.h"

#include <gtest/gtest.h>

namespace {

// SetUp stores five assets whose depreciation ends on different dates or in different views. rodar
// runs the query and returns its rows as text, and it keeps the query in m_p so that a test can go
// on with the same dataset and its drawing and double-click handlers.
class ConsultaBensDepreciados : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // 1: fiscal ended 31/03; 2: corporate ended 30/04 (configured 800); 3: fair value reached in
        // March (base 500 - 100); 4: fair value not reached; 5: another establishment, fiscal 31/03.
        bem(1, dia(1, 1, 2020), 1000);
        fim(1, "DATAFINALDEPRFISCAL", dia(31, 3));
        alocacao(11, 1, {1, 100, {}, {}}, dia(1, 1, 2020), 1000, dia(28, 2));
        alocacao(12, 1, {1, 200, {}, {}}, dia(1, 3), 1000, {}, 11);  // moved before the end: its account counts
        bem(2, dia(1, 1, 2020), 900);
        // 800 differs from the asset's 900, so the corporate list shows which of the two values it
        // takes.
        configuracao(2, 2, 1, 800);
        fim(2, "DATAFINALDEPRSOCIETARIA", dia(30, 4));
        alocacao(21, 2, {1, 100, {}, {}}, dia(1, 1, 2020), 900);
        // Both assets have 500 - 100 = 400 to depreciate. Asset 3 gets 200 + 200 = 400 and reaches
        // it on 31/03; asset 4 gets 200 + 150 = 350 and stays off the list. The value listed for
        // asset 3 is the full 500, not the 400.
        for (const qint64 b : {3, 4}) {
            bem(b, dia(1, 1, 2020), 600);
            configuracao(b, 2, 2, 500);
            sql(QStringLiteral("UPDATE RUKCFGBEM SET VALORRESIDUAL = 100 WHERE CODIGOBEM = :b AND TIPOCONFIGURACAO = 2"),
                {{QStringLiteral("b"), b}});
            alocacao(b * 10 + 1, b, {2, 300, {}, {}}, dia(1, 1, 2020), 600);
            encargo(b, {2, 300, {}, {}}, dia(28, 2), 200, 6, 2, 2);
            encargo(b, {2, 300, {}, {}}, dia(31, 3), b == 3 ? 200 : 150, 1, 2, 2);
        }
        bem(5, dia(1, 1, 2020), 300);
        fim(5, "DATAFINALDEPRFISCAL", dia(31, 3));
        alocacao(51, 5, {2, 100, {}, {}}, dia(1, 1, 2020), 300);
    }
    // A column name cannot be bound as an SQL parameter, so it is put into the text; the date and
    // the code are bound. Pass only literal column names.
    void fim(qint64 bem, const char* coluna, const QDate& d) {
        sql(QStringLiteral("UPDATE RUKBEM SET %1 = :d WHERE CODIGOBEM = :b").arg(QString::fromLatin1(coluna)),
            {{QStringLiteral("d"), d}, {QStringLiteral("b"), bem}});
    }
    QStringList rodar(const char* forma, const QDate& ini, const QDate& fim, const char* estab = "", const char* conta = "") {
        // Each call replaces the previous query, so a dataset reference taken from m_p before the
        // call is no longer valid after it.
        m_p = std::make_unique<TnRukDPConsultaBensDepreciados>();
        m_p->Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QString::fromLatin1(forma));
        m_p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        m_p->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        m_p->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        m_p->Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::fromLatin1(estab));
        m_p->Param(QStringLiteral("pContaCtb")).SetAsString(QString::fromLatin1(conta));
        // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
        // function that returns a list.
        EXPECT_TRUE(m_p->Processar()) << m_p->TextoMensagens().toStdString();
        QStringList r;
        TnClientDataSet& d = m_p->cdsDados();
        for (d.First(); !d.Eof(); d.Next()) {
            // The return type is written out so that the lambda hands back the field itself; plain
            // deduction would drop the reference and try to copy it.
            const auto f = [&](const char* c) -> TnField& { return d.FieldByName(QString::fromLatin1(c)); };
            // Type 3 marks the total row, from which only the label and the value are taken. It is
            // handled first because the company and asset checks below apply to asset rows.
            if (f("TipoItemGrid").AsInteger() == 3) {
                r << f("Descricao").AsString() + u'|' + f("Valor").DisplayText();
                continue;
            }
            EXPECT_EQ(f("CodigoEmpresa").AsInteger(), 1);
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(f("CodigoEstabelecimento").AsInteger())
                     .arg(qint64(f("CodigoBem").AsFloat()))
                     .arg(qint64(f("ContaContabil").AsFloat()))
                     .arg(f("DescrConta").AsString())
                     .arg(f("DataOcorrencia").AsDate().toString(QStringLiteral("dd/MM")))
                     .arg(f("Valor").DisplayText());
        }
        return r;
    }
    std::unique_ptr<TnRukDPConsultaBensDepreciados> m_p;
};

// Asset 1 appears under account 200, that of its later allocation, and asset 5 under establishment
// 2, so the total is 1000 + 300 = 1300.
TEST_F(ConsultaBensDepreciados, EachViewListsTheAssetsThatEndedInThePeriodThenTheTotal) {
    EXPECT_EQ(rodar("1", dia(1, 3), dia(31, 3)),
              (QStringList{QStringLiteral("1|1|200|Veículos|31/03|1.000,00"), QStringLiteral("2|5|100|Máquinas|31/03|300,00"),
                           QStringLiteral("  Total Geral|1.300,00")}));
    EXPECT_EQ(rodar("1", dia(1, 3), dia(31, 3), "2"),
              (QStringList{QStringLiteral("2|5|100|Máquinas|31/03|300,00"), QStringLiteral("  Total Geral|300,00")}));
    EXPECT_EQ(rodar("1", dia(1, 3), dia(31, 3), "", "200"),
              (QStringList{QStringLiteral("1|1|200|Veículos|31/03|1.000,00"), QStringLiteral("  Total Geral|1.000,00")}));
    // A period of a single day finds the asset that ended on that day, so both limits are
    // included.
    EXPECT_EQ(rodar("2", dia(30, 4), dia(30, 4)),
              (QStringList{QStringLiteral("1|2|100|Máquinas|30/04|800,00"), QStringLiteral("  Total Geral|800,00")}));
    // 3 is the fair-value list (a view outside the list is refused before anything is read).
    for (const char* forma : {"3"})
        EXPECT_EQ(rodar(forma, dia(1, 1), dia(31, 12)),
                  (QStringList{QStringLiteral("2|3|300|Móveis|31/03|500,00"), QStringLiteral("  Total Geral|500,00")}));
    // No fiscal end falls in April, since asset 2 ends there only in the corporate view. The total
    // row is still produced, with zero.
    EXPECT_EQ(rodar("1", dia(1, 4), dia(30, 4)), (QStringList{QStringLiteral("  Total Geral|0,00")}));
}

// The drawing depends on the dataset's current row, so the test moves the cursor to the first row
// for an asset and to the last for the total before asking for a cell.
TEST_F(ConsultaBensDepreciados, TheTotalRowIsDrawnBoldOnGreyAndOpensNothing) {
    rodar("1", dia(1, 3), dia(31, 3));
    TnClientDataSet& d = m_p->cdsDados();
    d.First();
    auto e = m_p->DoDrawDataCellNovo(QStringLiteral("Descricao"), true, true);
    EXPECT_FALSE(e.padraoGrade);
    EXPECT_FALSE(e.negrito);
    EXPECT_TRUE(e.destaque);
    d.Last();
    e = m_p->DoDrawDataCellNovo(QStringLiteral("CodigoBem"), false, true);
    EXPECT_TRUE(e.negrito);
    EXPECT_EQ(e.fundo, 0xE2E2E2);
    // On the total row the code cell loses its own text and gets the label drawn over a band,
    // while the value cell checked below keeps its text.
    EXPECT_TRUE(e.limparTexto);
    EXPECT_EQ(e.texto, QStringLiteral("  Total Geral"));
    EXPECT_EQ(e.bandaInicio, 12);
    EXPECT_EQ(e.bandaFim, 250);
    EXPECT_FALSE(m_p->DoDrawDataCellNovo(QStringLiteral("Valor"), false, true).limparTexto);
    int abertos = 0;
    // The hook counts the forms opened while the cursor is still on the total row. It holds a
    // reference to a local variable, so it must be removed before the test returns.
    SetExibidorForm([&](TnDM&, ExibicaoForm) { ++abertos; });
    m_p->DGGridDBClick();
    SetExibidorForm({});
    EXPECT_EQ(abertos, 0);
}

// The same day at both ends is accepted, one day later at the start is refused, and a text that is
// no date is refused with its own message.
TEST_F(ConsultaBensDepreciados, RefusesAFinalDateBeforeTheInitialOneAndOffersTheButtonOutsideTheWeb) {
    struct Caso {
        const char *ini, *fim;
        bool ok;
        const char* mensagem;
    };
    for (const Caso& c :
         {Caso{"31/03/2025", "31/03/2025", true, ""}, Caso{"01/04/2025", "31/03/2025", false, "A data inicial deve ser menor que a data final!"},
          Caso{"abril", "31/03/2025", false, "'abril' não é uma data válida"}}) {
        SCOPED_TRACE(c.ini);
        TnRukDPConsultaBensDepreciados p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.ini));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.fim));
        EXPECT_EQ(p.Processar(), c.ok);
        EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << p.TextoMensagens().toStdString();
        // A successful run has at least its total row, so an empty dataset goes with a refusal and
        // nothing else.
        EXPECT_EQ(p.cdsDados().IsEmpty(), !c.ok);
    }
    for (const bool cloud : {false, true}) {
        // The flag belongs to the shared session and is set before the query and the form are
        // configured. Only the button depends on it: the double click and the register action are
        // expected in both cases.
        Sessao::atual().nDMPersonalizacao().ehCloud = cloud;
        TnRukDPConsultaBensDepreciados p;
        TnFrmPowerParam form;
        p.DepoisConfigurar(&form);
        EXPECT_EQ(form.toolButton(QStringLiteral("Abrir Cadastro")) != nullptr, !cloud);
        EXPECT_TRUE(bool(p.duploCliqueGrade()));
        EXPECT_TRUE(p.nActCadastroBem().criarHTTP);
    }
    // The session outlives this test, so the flag goes back to false for the tests that run later.
    Sessao::atual().nDMPersonalizacao().ehCloud = false;
}

}  // namespace
