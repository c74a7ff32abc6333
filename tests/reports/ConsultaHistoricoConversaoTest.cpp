// The conversion history of the older items: what it lists and how the older register is opened.
#include "RazaoFixture.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "reports/nRukDPConsultaHistoricoConversao.h"
#include "core/Exceptions.h"
#include "dm/DMClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the older item register: a data set of items by company and key.
class ItensAntigos : public TnDMDataSet {
public:
    // The fields must be defined before CreateDataSet, and the rows are then filled by position: 0
    // is the company, 1 the item. Item 700 exists in companies 1 and 2, and company 1 also has
    // 701, so a filter on the item alone or on the company alone would show two rows.
    explicit ItensAntigos(QObject* owner = nullptr) : TnDMDataSet(owner) {
        m_cds->FieldDefs().Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::Integer);
        m_cds->FieldDefs().Add(QStringLiteral("CODIGOPATRIMONIOOBJCTB"), TnFieldType::Float);
        m_cds->CreateDataSet();
        for (const auto& [e, i] : {std::pair{1, 700}, std::pair{1, 701}, std::pair{2, 700}}) {
            m_cds->Append();
            m_cds->Fields(0).SetAsInteger(e);
            m_cds->Fields(1).SetAsFloat(i);
            m_cds->Post();
        }
    }
};

// Three assets and six conversion rows, of which four belong in the list of company 1. The tests
// share rodar, which processes and flattens the rows to text, and then go on to the commands that
// open the registers.
class ConsultaHistoricoConversao : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // The key and the visible number differ on purpose: assets 1, 2 and 3 become 9/0, 9/1 and
        // 5/0, so an order by key would put 5/0 last instead of first.
        for (const qint64 b : {1, 2, 3}) {
            bem(b, dia(1, 1, 2020), 100);
            sql(QStringLiteral("UPDATE RUKBEM SET NUMEROBEM = :n, ADICAO = :a, NUMEROCHAPEIRA = 'CH' WHERE CODIGOBEM = :b"),
                {{QStringLiteral("n"), b == 3 ? 5 : 9}, {QStringLiteral("a"), b == 2 ? 1 : 0}, {QStringLiteral("b"), b}});
        }
        // Asset 9/0 from two items; 9/1 in establishment 2; 5/0; an asset that is gone; another company.
        historico(1, 1, 700, 1);
        historico(2, 1, 701, 1);
        historico(3, 2, 702, 2);
        historico(4, 1, 703, 3);
        // No asset 99 is created, so this row has no number to show and must be left out.
        historico(5, 1, 704, 99);
        // Inserted directly because historico fixes the company at 1. It points to asset 1, which
        // does exist, so the company is what must keep it out.
        sql(QStringLiteral("INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, "
                           "DATA, CODIGOBEM) VALUES (6, 2, 1, 705, :d, 1)"),
            {{QStringLiteral("d"), dia(1, 1)}});
    }
    // Each row gets the same date, 02/01/2025, so the date cannot explain the order of the list.
    void historico(qint64 codigo, int estab, qint64 item, qint64 bem) {
        sql(QStringLiteral("INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, "
                           "DATA, CODIGOBEM) VALUES (:c, 1, :e, :i, :d, :b)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("e"), estab},
             {QStringLiteral("i"), item},
             {QStringLiteral("d"), dia(2, 1)},
             {QStringLiteral("b"), bem}});
    }
    // An empty establishment means no filter. Processing is checked with EXPECT because an ASSERT
    // cannot be used in a function that returns a value. The same process can be run again with
    // another filter, as the tests do.
    QStringList rodar(TnRukDPConsultaHistoricoConversao& p, const char* estab) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::fromLatin1(estab));
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        QStringList r;
        TnClientDataSet& d = p.cdsHistorico();
        // Leaves the cursor past the last row, so callers position it again before they use a
        // current row.
        for (d.First(); !d.Eof(); d.Next())
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(qint64(d.FieldByName(QStringLiteral("Numero")).AsFloat()))
                     .arg(d.FieldByName(QStringLiteral("Adicao")).AsInteger())
                     .arg(qint64(d.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat()))
                     .arg(d.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                     .arg(d.FieldByName(QStringLiteral("DataConversao")).AsDate().toString(QStringLiteral("dd/MM/yyyy")));
        return r;
    }
};

TEST_F(ConsultaHistoricoConversao, ListsTheCompanysConversionsByAssetNumberAndAddition) {
    TnRukDPConsultaHistoricoConversao p;
    QStringList todos = rodar(p, "");
    ASSERT_EQ(todos.size(), 4);
    EXPECT_EQ(todos.at(0), QStringLiteral("5/0 703 1 02/01/2025"));
    // Items 700 and 701 tie on asset 9/0, so their order between themselves is not fixed; sorting
    // the pair keeps the test from relying on it.
    QStringList nove{todos.at(1), todos.at(2)};
    nove.sort();
    EXPECT_EQ(nove, (QStringList{QStringLiteral("9/0 700 1 02/01/2025"), QStringLiteral("9/0 701 1 02/01/2025")}));
    EXPECT_EQ(todos.at(3), QStringLiteral("9/1 702 2 02/01/2025"));
    EXPECT_EQ(rodar(p, "2"), (QStringList{QStringLiteral("9/1 702 2 02/01/2025")}));
    // A range is accepted as a filter even when no establishment in it has conversions: an empty
    // list, not an error.
    EXPECT_EQ(rodar(p, "3-9").size(), 0);
    p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1); delete from RUKBEM; --"));
    EXPECT_FALSE(p.Processar());
    // The three assets from SetUp are still there after the refused run.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("COUNT(*)"), QStringLiteral("1 = 1")).toInt(), 3);
}

TEST_F(ConsultaHistoricoConversao, TheOlderRegisterShowsOnlyTheConvertedItemWhileItsFormIsOpen) {
    TnRukDPConsultaHistoricoConversao p;
    rodar(p, "2");
    // Without the older register's library nothing can open.
    EXPECT_THROW(p.AbrirCadastroAntigodoBemClick(), nException);
    // From here on the class name resolves to ItensAntigos, so the same command that threw above
    // can now open a register.
    const nClassRegistrar<ItensAntigos> registro("TnRukDMPatrimonioObjCtb");
    // Created before the command runs, so that the test holds the instance whose rows it will
    // inspect. The command must reuse it, which the displayer checks by comparing addresses.
    auto* dm = qobject_cast<TnDMDataSet*>(PrepararDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), QStringLiteral("Consulta")));
    ASSERT_NE(dm, nullptr);
    QStringList vistos;
    // Replaces the display of forms with a function that records the visible rows. It runs while
    // the form counts as open, the one moment when the filter can be observed.
    SetExibidorForm([&](TnDM& m, ExibicaoForm modo) {
        EXPECT_EQ(&m, dm);
        EXPECT_EQ(modo, ExibicaoForm::Modal);
        TnClientDataSet& ds = dm->nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            vistos << ds.Fields(0).AsString() + u'/' + ds.Fields(1).AsString();
    });
    rodar(p, "1");
    p.cdsHistorico().Last();  // asset 9/0 from item 700 or 701
    const QString item = QString::number(qint64(p.cdsHistorico().FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat()));
    p.nPopupMenu().at(1).handler();
    // The function holds references to local variables, so it must be removed before the test
    // ends.
    SetExibidorForm({});
    // One row, such as 1/700: neither the other item of company 1 nor item 700 of company 2.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("1/") + item}));
    // All three rows are back, so the filter lasted no longer than the form.
    EXPECT_EQ(dm->nClientDataSet().RecordCount(), 3);
    DestruirDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), QStringLiteral("Consulta"));
}

TEST_F(ConsultaHistoricoConversao, BothButtonsAndTheMenuEntryAlsoInTheWebVariant) {
    // The flag belongs to the session, not to this process. It is set before the process is built
    // and put back before the first ASSERT, since a failing ASSERT leaves the test at once and
    // would pass the flag on to later tests.
    Sessao::atual().nDMPersonalizacao().ehCloud = true;
    TnRukDPConsultaHistoricoConversao p;
    TnFrmPowerParam form;
    p.DepoisConfigurar(&form);
    Sessao::atual().nDMPersonalizacao().ehCloud = false;
    ASSERT_NE(form.toolButton(QStringLiteral("Abrir Cadastro")), nullptr);
    ASSERT_NE(form.toolButton(QStringLiteral("Abrir Cadastro Antigo")), nullptr);
    EXPECT_EQ(form.toolButton(QStringLiteral("Abrir Cadastro Antigo"))->imagem, 87);
    EXPECT_EQ(p.nPopupMenu().at(0).caption, QStringLiteral("Abrir Cadastro do Bem"));
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    // The action is found by the class name with act in front of it.
    TnAction* a = acoes.Find(QStringLiteral("actTnRukDPConsultaHistoricoConversao"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->separador);
    EXPECT_EQ(a->index, 500);
}

}  // namespace
