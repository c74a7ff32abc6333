/*
 * Runs the transferred assets report in its three variants, by accounting account, cost centre and
 * physical location, over a small ledger and compares the results as lines of text. A test plants
 * the transfers first, then has rodar create a variant by class name, lay the test's parameters
 * over a March 2025 base and process it. The helpers bens and transferencias turn the two result
 * data sets, cdsBens and cdsReg, into strings, so one comparison covers content and order. The
 * last test runs nothing and looks at the actions and parameters of each variant.
 */
#include "core/Exceptions.h"
#include "menu/Action.h"
#include "reports/RazaoFixture.h"
#include "reports/RecusaParametros.h"
#include "reports/nRukDPRelacBensTransf.h"

#include <gtest/gtest.h>

namespace {
// The numbers are establishment, account, cost centre and physical location. M100 and M200 differ
// in the last three, so one move between them shows as 100>200, 10>20 or 7>8 depending on the
// variant.
const PlanoRazao M100{1, 100, 10, 7};  // Matriz, Máquinas, Produção, Galpão
const PlanoRazao M200{1, 200, 20, 8};  // Matriz, Veículos, Vendas, Escritório
// Differs from M200 in the establishment alone, which lets the establishment filter be tested
// apart from the location.
const PlanoRazao F200{2, 200, 20, 8};  // Filial, Veículos, Vendas, Escritório

using Params = QList<QPair<QString, QString>>;
}  // namespace

// March 2025 over the ledger's small company (establishments Matriz 1 and Filial 2).
class RelacBensTransfTest : public RazaoTest {
protected:
    // Adds a document and ties it to the asset. Type 0, the default, is a purchase document and 1
    // a sale document.
    void documento(qint64 bem, qint64 codigo, int numero, int tipo = 0) {
        // The supplier is inserted only if not there yet, so the helper can be called repeatedly
        // within one test.
        sql(
            QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) SELECT 9, 'Fornecedor Um', '11222333000144' "
                           "WHERE NOT EXISTS (SELECT 1 FROM PESSOA WHERE CODIGOPESSOA = 9)"));
        sql(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
                           "DATALCTO, VALORCONTABIL) VALUES (:k, 1, 9, :n, 'NFE', '1', :d, 100)"),
            {{QStringLiteral("k"), codigo}, {QStringLiteral("n"), numero}, {QStringLiteral("d"), dia(5, 1)}});
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (:b, :k, :t)"),
            {{QStringLiteral("b"), bem}, {QStringLiteral("k"), codigo}, {QStringLiteral("t"), tipo}});
    }

    // 1: Matriz 100 → Matriz 200 on 15/03, two purchase documents and a sale document.
    // 2: Filial 200 → Matriz 100 on 01/03, then → Filial 200 on 31/03, no document.
    // 3: transferred on 28/02 only.
    void empresaTransferencias() {
        bem(1, dia(10, 1), 1200);
        // The source allocation ends on 14/03, the day before the transfer.
        alocacao(11, 1, M100, dia(10, 1), 1200, dia(14, 3));
        transferencia(11, dia(15, 3), 1200, M200);
        // The new allocation starts on the day of the transfer, has no end date and names
        // allocation 11, the one it came from, as its last argument.
        alocacao(12, 1, M200, dia(15, 3), 1200, {}, 11);
        documento(1, 501, 501);
        documento(1, 502, 502);
        // The sale document, which must not give asset 1 a third row in cdsBens.
        documento(1, 503, 503, 1);
        bem(2, dia(1, 1), 600);
        alocacao(21, 2, F200, dia(1, 1), 600, dia(28, 2));
        // This move and the one on 31/03 fall on the first and last day of the period, so a limit
        // wrongly left out would lose one of them.
        transferencia(21, dia(1, 3), 600, M100);
        alocacao(22, 2, M100, dia(1, 3), 600, dia(30, 3), 21);
        transferencia(22, dia(31, 3), 600, F200);
        alocacao(23, 2, F200, dia(31, 3), 600, {}, 22);
        bem(3, dia(1, 1), 300);
        alocacao(31, 3, M100, dia(1, 1), 300, dia(27, 2));
        // One day before the period starts, so asset 3 must be missing from both data sets.
        transferencia(31, dia(28, 2), 300, M200);
        alocacao(32, 3, M200, dia(28, 2), 300, {}, 31);
    }

    // Creates the process by name and casts it to the common base, which is enough for the helpers
    // to work on each variant. An unknown or unrelated class is reported and comes back as null,
    // so callers check the pointer before using it.
    std::unique_ptr<TnRukDPRelacBensTransf> criar(const char* classe) {
        std::unique_ptr<TnRukDPRelacBensTransf> dp(qobject_cast<TnRukDPRelacBensTransf*>(CriarDMNovo(QString::fromLatin1(classe))));
        EXPECT_NE(dp, nullptr) << classe;
        return dp;
    }
    // Without ok the run is expected to succeed and a failure shows the process's messages. With
    // ok the outcome is just handed back, which is what the refusal test needs.
    std::unique_ptr<TnRukDPRelacBensTransf> rodar(const char* classe, const Params& extras = {}, bool* ok = nullptr) {
        auto dp = criar(classe);
        if (!dp)
            return dp;
        const Params base = {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                             {QStringLiteral("pDataInicial"), QStringLiteral("01/03/2025")},
                             {QStringLiteral("pDataFinal"), QStringLiteral("31/03/2025")}};
        // The extras come after the base, so a repeated alias overrides it: a pDataInicial of
        // 01/04/2025 replaces 01/03/2025. Establishment and location are not set unless a test
        // passes them.
        for (const auto& [alias, valor] : base + extras)
            dp->Param(alias).SetAsString(valor);
        const bool r = dp->Processar();
        if (ok)
            *ok = r;
        else
            EXPECT_TRUE(r) << dp->TextoMensagens().toStdString();
        return dp;
    }

    // Day and month are enough to tell the planted dates apart; a null date prints as "-".
    static QString data(const TnField& f) { return f.IsNull() ? QStringLiteral("-") : f.AsDate().toString(QStringLiteral("dd/MM")); }
    // "<asset> <number>/<addition> <value> NF<number> <person> <acquired> <warranty>"
    static QStringList bens(TnRukDPRelacBensTransf& dp) {
        QStringList out;
        TnClientDataSet& r = dp.cdsBens();
        const auto f = [&r](const char* n) -> TnField& { return r.FieldByName(QString::fromLatin1(n)); };
        for (r.First(); !r.Eof(); r.Next()) {
            // Asset rows carry -1 here, while the rows of cdsReg carry 0 for a transfer and 1 for
            // the total.
            EXPECT_EQ(f("TIPOREGISTRO").AsInteger(), -1);
            // Codes are read as floating point and cast to qint64 so that they print as whole
            // numbers. A missing document or person prints as "-", as in "NF- -" for asset 2.
            out << QStringLiteral("%1 %2/%3 %4 NF%5 %6 %7 %8")
                       .arg(qint64(f("CODIGOBEM").AsFloat()))
                       .arg(qint64(f("NUMEROBEM").AsFloat()))
                       .arg(f("ADICAO").AsInteger())
                       .arg(f("VALAQUISICAO").AsFloat(), 0, 'f', 2)
                       .arg(f("NUMERONF").IsNull() ? QStringLiteral("-") : QString::number(qint64(f("NUMERONF").AsFloat())))
                       .arg(f("NOMEPESSOA").IsNull() ? QStringLiteral("-") : f("NOMEPESSOA").AsString())
                       .arg(data(f("DATAAQUISICAO")), data(f("DATAGARANTIA")));
        }
        return out;
    }
    // "<asset> <dd/MM> <before>><after> <estab> <nickname> <quantity> <value> t<kind>"
    static QStringList transferencias(TnRukDPRelacBensTransf& dp) {
        QStringList out;
        TnClientDataSet& r = dp.cdsReg();
        const auto f = [&r](const char* n) -> TnField& { return r.FieldByName(QString::fromLatin1(n)); };
        // The total row goes through the same format. Its asset is -1, its date is null and its
        // accounts and establishment read 0; the empty nickname leaves two spaces, as in "-1 - 0>0
        // 0  3 2400.00 t1".
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3>%4 %5 %6 %7 %8 t%9")
                       .arg(qint64(f("CODIGOBEM").AsFloat()))
                       .arg(data(f("DATATRANSF")))
                       .arg(qint64(f("CTAORIGEM").AsFloat()))
                       .arg(qint64(f("CTADESTINO").AsFloat()))
                       .arg(f("CODIGOESTABDESTINO").AsInteger())
                       .arg(f("APELIDOESTABDESTINO").AsString())
                       .arg(f("QTDETRANSF").AsInteger())
                       .arg(f("VALTRANSF").AsFloat(), 0, 'f', 2)
                       .arg(f("TIPOREGISTRO").AsInteger());
        return out;
    }
};

// The total is 1200 + 600 + 600 = 2400 over three transfers. Asset 1 fills two rows of cdsBens
// because of its two purchase documents, yet its transfer is listed and summed once.
TEST_F(RelacBensTransfTest, PorContaUmaLinhaPorDocumentoEUmaPorTransferenciaComTotal) {
    empresaTransferencias();
    auto dp = rodar("TnRukDPRelacBensTransfContaContabil");
    ASSERT_TRUE(dp);
    // Asset 1 once per purchase document (the sale document is not one); asset 2 once, without
    // document, though transferred twice; asset 3 moved in February.
    EXPECT_EQ(bens(*dp), (QStringList{"1 1/0 1200.00 NF501 Fornecedor Um 10/01 -", "1 1/0 1200.00 NF502 Fornecedor Um 10/01 -",
                                      "2 2/0 600.00 NF- - 01/01 -"}));
    // The total row first; each transfer once, the first and the last day of the period included.
    EXPECT_EQ(transferencias(*dp), (QStringList{"-1 - 0>0 0  3 2400.00 t1", "1 15/03 100>200 1 Matriz 1 1200.00 t0",
                                                "2 01/03 200>100 1 Matriz 1 600.00 t0", "2 31/03 100>200 2 Filial 1 600.00 t0"}));
}

// The same three transfers are read through another column. By cost centre they become 10>20,
// 20>10 and 10>20 with the same total, since each move changes all three classifications.
TEST_F(RelacBensTransfTest, CentroDeCustoELocalFisicoComparamSuaColuna) {
    empresaTransferencias();
    auto cc = rodar("TnRukDPRelacBensTransfCentroCusto");
    ASSERT_TRUE(cc);
    EXPECT_EQ(transferencias(*cc), (QStringList{"-1 - 0>0 0  3 2400.00 t1", "1 15/03 10>20 1 Matriz 1 1200.00 t0",
                                                "2 01/03 20>10 1 Matriz 1 600.00 t0", "2 31/03 10>20 2 Filial 1 600.00 t0"}));
    // pCodigoLocal filters by the variant's own column, so 8 is a physical location here, whereas
    // the account variant reads the same parameter as accounts.
    auto lf = rodar("TnRukDPRelacBensTransfLocalFisico", {{QStringLiteral("pCodigoLocal"), QStringLiteral("8")}});
    ASSERT_TRUE(lf);
    // Only the transfer whose source lies in location 8.
    EXPECT_EQ(transferencias(*lf), (QStringList{"-1 - 0>0 0  1 600.00 t1", "2 01/03 8>7 1 Matriz 1 600.00 t0"}));
    // The filter reaches the asset list too: asset 1 starts from location 7 and drops out.
    EXPECT_EQ(bens(*lf), (QStringList{"2 2/0 600.00 NF- - 01/01 -"}));
}

// The establishment is matched with where the asset left from. Under the Matriz that keeps asset
// 1's move and asset 2's return to the Filial, 1200 + 600 = 1800.
TEST_F(RelacBensTransfTest, FiltroDeEstabelecimentoValeParaAOrigem) {
    empresaTransferencias();
    // Asset 2's first transfer leaves the Filial for the Matriz: not listed under the Matriz.
    auto matriz = rodar("TnRukDPRelacBensTransfContaContabil", {{QStringLiteral("pCodigoEstab"), QStringLiteral("1")}});
    ASSERT_TRUE(matriz);
    EXPECT_EQ(transferencias(*matriz),
              (QStringList{"-1 - 0>0 0  2 1800.00 t1", "1 15/03 100>200 1 Matriz 1 1200.00 t0", "2 31/03 100>200 2 Filial 1 600.00 t0"}));
    // A list and a range in one selection: 100, or 200 to 300. Asset 1's source account 100 is
    // inside it, so it is the establishment that keeps that transfer out.
    auto varias = rodar("TnRukDPRelacBensTransfContaContabil", {{QStringLiteral("pCodigoEstab"), QStringLiteral("2")},
                                                                {QStringLiteral("pCodigoLocal"), QStringLiteral("100;200-300")}});
    ASSERT_TRUE(varias);
    // The row shows establishment 1 although the filter was 2, because the printed establishment
    // is the destination.
    EXPECT_EQ(transferencias(*varias), (QStringList{"-1 - 0>0 0  1 600.00 t1", "2 01/03 200>100 1 Matriz 1 600.00 t0"}));
}

// In April the assets still have open allocations but no transfer, so neither data set gets a row.
// The total row must be missing as well, or IsEmpty would not hold for cdsReg.
TEST_F(RelacBensTransfTest, PeriodoSemTransferenciasDeixaOsDoisVaziosSemTotal) {
    empresaTransferencias();
    auto dp = rodar("TnRukDPRelacBensTransfContaContabil", {{QStringLiteral("pDataInicial"), QStringLiteral("01/04/2025")},
                                                            {QStringLiteral("pDataFinal"), QStringLiteral("30/04/2025")}});
    ASSERT_TRUE(dp);
    EXPECT_TRUE(dp->cdsBens().IsEmpty());
    EXPECT_TRUE(dp->cdsReg().IsEmpty());
    // Another company's transfers are not listed either; a new run starts from nothing.
    auto outra = rodar("TnRukDPRelacBensTransfContaContabil");
    ASSERT_TRUE(outra);
    // The same process runs again with just the company changed. Its first run had filled both
    // data sets, so finding them empty shows that those rows were cleared.
    outra->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("2"));
    EXPECT_TRUE(outra->Processar()) << outra->TextoMensagens().toStdString();
    EXPECT_TRUE(outra->cdsBens().IsEmpty());
    EXPECT_TRUE(outra->cdsReg().IsEmpty());
}

TEST_F(RelacBensTransfTest, ParametrosInvalidosSaoRecusadosAntesDeLer) {
    empresaTransferencias();
    // Each case gets a new process and replaces one value of a valid set. "1;2" reads as a
    // selection but names two companies, so its message differs from that of "x". 01/04/2025 is a
    // valid date and fails because the end stays at 31/03/2025. The last two cases pin the refusal
    // without a message.
    ExigirRecusas(
        {
            {"pCodigoEmpresa", "x", "'x' não é uma seleção válida"},
            {"pCodigoEmpresa", "1;2", "Codigo de Empresa inválido"},
            {"pCodigoEmpresa", "", "Codigo de Empresa inválido"},
            {"pDataInicial", "32/13/2025", "'32/13/2025' não é uma data válida."},
            {"pDataFinal", "abc", "'abc' não é uma data válida."},
            {"pDataInicial", "01/04/2025", "A data inicial deve ser menor que a final"},
            {"pDataFinal", "", "O parâmetro \"Data Final\" é obrigatório."},
            {"pCodigoEstab", "1 or 1=1", ""},
            {"pCodigoLocal", "100'; drop table RUKBEM; --", ""},
        },
        [this](const QString& alias, const QString& valor, bool* ok) {
            // Passing ok on keeps rodar from reporting the expected refusal as a test failure.
            return rodar("TnRukDPRelacBensTransfContaContabil", {{alias, valor}}, ok);
        },
        [](const auto& dp) { return dp.cdsBens().IsEmpty() && dp.cdsReg().IsEmpty(); });
    // The three planted assets are still there after values that contained SQL text.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM")), 3);

    // The base names no allocation: run by itself it refuses.
    auto base = criar("TnRukDPRelacBensTransf");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->nkxPowerParam()->caption, QStringLiteral("Relação de Bens Transferidos"));
    EXPECT_THROW(base->GetCampoCodigoLocal(), nException);
    // No parameter was filled in, so the message pinned is the one an empty pCodigoEmpresa gives,
    // not the exception of GetCampoCodigoLocal.
    EXPECT_FALSE(base->Processar());
    EXPECT_TRUE(base->TextoMensagens().contains(QStringLiteral("Codigo de Empresa inválido"))) << base->TextoMensagens().toStdString();
}

TEST_F(RelacBensTransfTest, AcoesSemItemDeMenuEParametrosDasVariantes) {
    struct Caso {
        const char* classe;
        const char* caption;
        const char* dicionario;
    };
    // The variants differ in caption and in the column they compare. That column name is also the
    // dictionary entry of pCodigoLocal, checked further down, while the allocation table is the
    // same for the three.
    for (const Caso& c : {Caso{"TnRukDPRelacBensTransfContaContabil", "Relação de Bens Transferidos - Conta Contábil", "CONTACTB"},
                          Caso{"TnRukDPRelacBensTransfCentroCusto", "Relação de Bens Transferidos - Centro de Custo", "CODIGOCENTROCUSTO"},
                          Caso{"TnRukDPRelacBensTransfLocalFisico", "Relação de Bens Transferidos - Local Físico", "CODIGOLOCALFISICO"}}) {
        SCOPED_TRACE(c.classe);
        auto dp = criar(c.classe);
        ASSERT_TRUE(dp);
        EXPECT_EQ(dp->GetCampoCodigoLocal(), QString::fromLatin1(c.dicionario));
        EXPECT_EQ(dp->GetTabelaAlocacao(), QStringLiteral("RUKBEMCONTACONTABIL"));
        TnActionList acoes;
        dp->GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
        ASSERT_EQ(acoes.count(), 1);
        const TnAction& a = acoes.at(0);
        EXPECT_EQ(a.name.toLower(), (QStringLiteral("act") + QString::fromLatin1(c.classe)).toLower());
        EXPECT_EQ(a.category, QStringLiteral("Ruk 2.0"));
        EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
        // Compared with a freshly built TnAction, so the test pins that the index is left at its
        // default without fixing a number.
        EXPECT_EQ(a.index, TnAction().index);
        EXPECT_FALSE(a.criarMenu);
        EXPECT_FALSE(a.controlaDireito);
        EXPECT_EQ(dp->nkxPowerParam()->caption, QString::fromUtf8(c.caption));
        QStringList itens;
        // Packs each parameter as alias, colon and dictionary entry, then "!" if required or a
        // space, then "*" if it takes several values or a space. "pDataFinal:DICDATA! " is thus
        // required and single.
        for (const TnkxParamItem* i : dp->nkxPowerParam()->ItensOrdenados())
            itens << i->alias() + u':' + i->dicionario + (i->requerido ? u'!' : u' ') + (i->selecaoMultipla ? u'*' : u' ');
        // The company is marked neither required nor single here, yet a run refuses an empty one
        // and "1;2". That rule is applied when the process runs, not by the parameter's
        // definition.
        EXPECT_EQ(itens,
                  (QStringList{"pDataInicial:DICDATA! ", "pDataFinal:DICDATA! ", "pCodigoEmpresa:CODIGOEMPRESA *", "pCodigoEstab:CODIGOESTAB *",
                               QStringLiteral("pCodigoLocal:%1 *").arg(QString::fromLatin1(c.dicionario))}));
        TnActionList outro;
        dp->GerarPrincAction(outro, {}, {Modulo::Fiscal});
        EXPECT_EQ(outro.count(), 0);
    }
    auto base = criar("TnRukDPRelacBensTransf");
    ASSERT_TRUE(base);
    TnActionList nenhuma;
    // The base class can be created by name but offers no action, even for the module in which its
    // variants do.
    base->GerarPrincAction(nenhuma, {}, {Modulo::Patrimonio});
    EXPECT_EQ(nenhuma.count(), 0);
}
