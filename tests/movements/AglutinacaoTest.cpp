// Merges of assets: the new asset and what happens to its sources, the checks of the grid rows and of
// the parameters, the cancellation that puts everything back, and the query of merged assets.
#include "base/Lancamento.h"
#include "base/RukServicos.h"
#include "base/ServicoContabilizacao.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/nRukDCRukBemParaAglutinacao.h"
#include "movements/nRukDPAglutinarBem.h"
#include "movements/nRukDPCancelarAglutinacaoBem.h"
#include "movements/nRukDPConsultaAglutinacao.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Gives keys one fixed variant type, qlonglong, both as bound SQL parameters and as the value
// passed to Locate.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// January and February 2024 lie before the merge month, which is what the tests on kept and
// removed instalments count on. 2024 is a leap year, so a rule cut at the end of February ends on
// the 29th.
const QDate kAquisicao(2024, 1, 10);
const QDate kMerge(2024, 3, 15);

// Parameters as text, the way a user types them. The date must stay equal to kMerge, which the
// assertions use. Account 10 carries a rate of 10, and credit type 2 runs for twelve months, so
// the defaults give a new asset with both charges and instalments.
struct Pedido {
    QString empresa = QStringLiteral("1");
    QString data = QStringLiteral("15/03/2024");
    QString estab = QStringLiteral("1");
    QString conta = QStringLiteral("10");
    QString centro = {};
    QString local = {};
    QString dacon = QStringLiteral("2");
    QString chapeira = {};
    QString descricao = QStringLiteral("Linha de montagem");
};

class Aglutinacao : public EmpresaSessaoTest {
protected:
    // The rows are chosen for the refusal cases as well as for the good path: establishment 2 and
    // company 2 exist so that a source can belong to the wrong one, and account 1 is synthetic so
    // that it can be refused as a target.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa'), (2, 'Outra')");
        exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz'), (1, 2, 'Filial'), (2, 1, 'Outra')");
        // Account 10 has a rate and receives the merged asset; account 20 has none and holds the
        // sources, because an asset that is being depreciated is refused as a source. Company 2
        // has account 20 too, so fonte can build an asset there with the same allocation.
        exec(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, TAXAENCARGO) VALUES "
            "(1, 1, '1', 'Imobilizado', '1', '1', NULL), (1, 10, '1.1', 'Máquinas', '2', '1', 10), (1, 20, '1.2', 'Terrenos', '2', '1', NULL), "
            "(2, 20, '1.2', 'Terrenos', '2', '1', NULL)");
        exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (7, 'Fornecedor Ltda', '12.345.678/0001-90')");
        // A shared instance left by another test would hold another database's rows.
        if (TnDM* dc = CriarDM(QStringLiteral("TnRukDCRukBemParaAglutinacao")))
            dc->Refresh();
    }
    // The setter is static, so what it holds would carry over into the next test. It is cleared
    // before the base class takes its own state down.
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        EmpresaSessaoTest::TearDown();
    }
    // The SQL literals hold accented text, hence fromUtf8. No row count comes back, so an UPDATE
    // with a wrong condition goes unnoticed here and shows only in later assertions.
    void exec(const char* sql, const SqlParams& p = {}) { db().ExecutarSQLDireto(QString::fromUtf8(sql), p); }
    // One column comes back as a plain value, several as a list, which is why callers with several
    // add toList(). QList::value past the end gives an invalid variant that converts to 0, so
    // check a column with a non-zero value when the row itself must be proved to exist.
    QVariant valor(const QString& tabela, const QString& colunas, const QString& condicao, const SqlParams& p = {}) {
        return db().PegarValorCampo(tabela, colunas, condicao, p);
    }
    int contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"), const SqlParams& p = {}) {
        return valor(tabela, QStringLiteral("COUNT(*)"), condicao, p).toInt();
    }

    // Saves a purchase document for company 1 and person 7 and returns its key. Two assets share a
    // document when the same key is passed to fonte twice.
    qint64 documento(int numero) {
        TDocumentoFiscal d;
        d.CodigoEmpresa = 1;
        d.CodigoPessoa = 7;
        d.NumeroNF = numero;
        d.EspecieNF = QStringLiteral("NF");
        d.SerieNF = QStringLiteral("1");
        d.DataLcto = kAquisicao;
        d.ValorContabil = 1000;
        return TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(d);
    }

    // An asset without depreciation in establishment `estab`, account 20, with one credit rule of
    // `tipoDacon` (0: none) built from its acquisition month, and a purchase document.
    qint64 fonte(qint64 numero, double v, int tipoDacon = 4, int estab = 1, double taxa = 0, int empresa = 1, qint64 doc = -1) {
        // Builds a complete source in the order its rows depend on each other: the asset first,
        // since its key goes into the allocation, configuration, credit rule and document link.
        // The last argument picks the document: -1 creates a new one numbered 5000 plus the asset
        // number (asset 1 gets 5001), 0 links none, and a positive value links that existing key.
        const qint64 b = InsertRukBem()
                             .SetCodigoEmpresa(empresa)
                             .SetNumeroBem(numero)
                             .SetDataAquisicao(kAquisicao)
                             .SetDataIncorporacao(kAquisicao)
                             .SetQuantidade(3)
                             .SetValor(v)
                             .SetDescrisao(QStringLiteral("Peça %1").arg(numero))
                             .ExecSQL();
        // No end date is set, so the allocation stays open. The case SemAlocacaoAberta closes it
        // to have the asset refused.
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(empresa)
            .SetCodigoBem(b)
            .SetCodigoEstab(estab)
            .SetContaCtb(20)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(3)
            .SetValor(v)
            .ExecSQL();
        // A rate of 0 marks the asset as not depreciating, which a merge requires; the case
        // Depreciando passes 10 here.
        InsertRukCFGBem()
            .SetCodigoEmpresa(empresa)
            .SetCodigoBem(b)
            .SetTipoDepreciacao(1)
            .SetDataInicial(kAquisicao)
            .SetPercentualEncargo(taxa)
            .ExecSQL();
        // The span of 48 months is that of type 4, but the same dates are used whatever type is
        // passed. With type 0 a test can add its own rule as SEQ 1 through regra without a clash.
        if (tipoDacon > 0)
            regra(b, 1, tipoDacon, QDate(2024, 1, 1), QDate(2027, 12, 31), v);
        if (doc != 0)
            TnRukServicosDocumentoFiscal::VincularDocumentoBem(b, doc > 0 ? doc : documento(int(5000 + numero)), 0);
        // Comes last, once the allocation and the rate are in the tables.
        TnRukServicos::RegerarEncargos(b, QDate());
        return b;
    }
    // Writes one credit rule and then builds its instalments. The end date is taken as given and
    // is not checked against the type; the reopening tests use this to store an end that no type
    // would produce. The caller picks seq, and only SEQ 1 counts in the merge's sums.
    void regra(qint64 b, int seq, int tipo, const QDate& inicio, const QDate& fim, double v) {
        exec(
            "INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, "
            "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:b, :s, :t, :i, :f, :v, :v2, 50, 50)",
            {{QStringLiteral("b"), grande(b)},
             {QStringLiteral("s"), seq},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("i"), inicio},
             {QStringLiteral("f"), fim},
             {QStringLiteral("v"), v},
             {QStringLiteral("v2"), v}});
        TnRukServicosDACON::GerarCreditosDaconBem(b, QDate(), 0);
    }
    // Turns cost centres on for company 1 and adds the analytic centre 5. A test that calls this
    // must then fill pCentroCusto, or Processar refuses the parameters.
    void usarCentroCusto() {
        exec(
            "INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, TIPOCONTABILIZACAO) "
            "VALUES (1, :i, :f, '1', 1)",
            {{QStringLiteral("i"), QDate(2024, 1, 1)}, {QStringLiteral("f"), QDate(2024, 12, 31)}});
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) VALUES "
            "(1, 5, '1', 'Produção', '2')");
        // Has to follow the insert, so that the company settings are read again.
        // CostCentreFollowsTheCompany opens a form before this call, when there was no settings
        // row yet.
        ControleRuk().Limpar();
    }

    // Typing and leaving go together, so the parameter takes the same path as when a user moves on
    // to the next one.
    static void digitar(TnkxParamItem& item, const QString& texto) {
        item.Digitar(texto);
        item.Sair();
    }
    // The company goes first, since whether the cost centre is enabled depends on its settings.
    // The identification 4 and the PIS code 50 are read back from the new rule; the COFINS code is
    // 51 so that a mix-up of the two would show.
    void preencher(TnRukDPAglutinarBem& p, const Pedido& r) {
        digitar(p.Param(QStringLiteral("pCodigoEmpresa")), r.empresa);
        digitar(p.Param(QStringLiteral("pDataAglutinacao")), r.data);
        digitar(p.Param(QStringLiteral("pCodigoEstab")), r.estab);
        digitar(p.Param(QStringLiteral("pContaContabil")), r.conta);
        // A disabled parameter is left alone. When it is enabled and the request has no centre, an
        // empty text is typed, which is how the test of the required centre gets its refusal.
        if (p.Param(QStringLiteral("pCentroCusto")).Habilitado())
            digitar(p.Param(QStringLiteral("pCentroCusto")), r.centro);
        digitar(p.Param(QStringLiteral("pTipoDaconCredito")), r.dacon);
        digitar(p.Param(QStringLiteral("pNumeroChapeira")), r.chapeira);
        digitar(p.Param(QStringLiteral("pIdentificacaoBem")), QStringLiteral("4"));
        digitar(p.Param(QStringLiteral("pOrigemBem")), QStringLiteral("0"));
        digitar(p.Param(QStringLiteral("pUtilizacaoBem")), QStringLiteral("1"));
        digitar(p.Param(QStringLiteral("pCDSITUATRIBUTPIS")), QStringLiteral("50"));
        digitar(p.Param(QStringLiteral("pCDSITUATRIBUTCOFINS")), QStringLiteral("51"));
        digitar(p.Param(QStringLiteral("pDescrisao")), r.descricao);
    }
    // Runs the merge as the screen would: the run, the rows, then Save answered `resposta`. True when
    // the save ended without an error line.
    bool aglutinar(const QList<qint64>& bens, const Pedido& r = {}, const QString& resposta = QStringLiteral("Sim")) {
        // Processar checks the parameters and opens the grid, IncluirBem checks and adds each row,
        // and Gravar asks for confirmation and writes. A refusal by IncluirBem is thrown and not
        // caught here, so tests of refused rows drive the form themselves.
        TnRukDPAglutinarBem p;
        preencher(p, r);
        // On this way out no answer is queued and novo keeps the key from an earlier merge, so
        // novo means something only after a true result.
        if (!p.Processar()) {
            mensagens = p.TextoMensagens();
            return false;
        }
        for (qint64 b : bens)
            p.IncluirBem(b);
        // The answer has to be waiting before Gravar, which asks its question during the call.
        dialogos.Responder(resposta);
        const bool ok = p.Gravar();
        mensagens = p.TextoMensagens();
        novo = p.CodigoBemAglutinado();
        return ok;
    }
    // The cancellation has no grid and no separate save: Processar checks, asks and writes in one
    // call. An empty answer queues nothing, either because the case is refused before the question
    // or because the caller has queued its own.
    bool cancelar(qint64 bem, const QString& resposta = QStringLiteral("Sim")) {
        TnRukDPCancelarAglutinacaoBem p;
        digitar(p.Param(QStringLiteral("pCodigoEmpresa")), QStringLiteral("1"));
        digitar(p.Param(QStringLiteral("pCodigoBem")), QString::number(bem));
        if (!resposta.isEmpty())
            dialogos.Responder(resposta);
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }
    // The instalments of an asset as text, in order.
    QStringList creditos(qint64 b) {
        // Gives one text per instalment with the five columns joined by "|", so two moments can be
        // compared as lists. The query sorts by rule and then by instalment, so the first entries
        // are the earliest instalments of SEQ 1.
        QStringList l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT SEQ, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS FROM RUKCREDITODACON WHERE CODIGOBEM = :b "
                           "ORDER BY SEQ, PARCELA"),
            {{QStringLiteral("b"), grande(b)}});
        for (const QVariantList& r : ds->rows()) {
            QStringList c;
            for (const QVariant& v : r)
                c << Snapshot::normalizar(v);
            l << c.join(u'|');
        }
        return l;
    }
    // Leaves RUK_GERADOR out of the comparison between before the merge and after its
    // cancellation, so a change there is not counted as a difference. The refusal tests take their
    // snapshots without this list.
    QStringList tabelasSemGerador() {
        QStringList t = Snapshot::tabelasDoBanco(db());
        t.removeAll(QStringLiteral("RUK_GERADOR"));
        return t;
    }

    // Message text of the last merge, cancellation or query, kept here so that assertions can
    // search it after the form object is gone.
    QString mensagens;
    qint64 novo = 0;
};

// ---------------------------------------------------------------------------------------------
// The merge.

TEST_F(Aglutinacao, WritesTheNewAssetAndEndsTheSources) {
    const qint64 doc = documento(900);
    const qint64 a = fonte(1, 100.50, 4, 1, 0, 1, doc);
    const qint64 b = fonte(2, 200.25, 2, 1, 0, 1, doc);  // the same purchase document
    const qint64 c = fonte(3, 300, 1);
    // If this rule were counted, the base would be 1599.75 instead of 600.75.
    regra(a, 2, 3, QDate(2024, 1, 1), QDate(2025, 12, 31), 999);  // a second rule: not in the sums
    // The rule starts on 1 January, so the first two instalments are January and February, the
    // months before the merge.
    const QStringList antesDeMarco = creditos(a).mid(0, 2);
    ASSERT_TRUE(aglutinar({c, a, b})) << mensagens.toStdString();
    ASSERT_GT(novo, 0);
    EXPECT_EQ(dialogos.perguntas().front().texto, QStringLiteral("Tem certeza que deseja aglutinar os bens Selecionados?"));
    EXPECT_TRUE(dialogos.mensagens().contains(QStringLiteral("Aglutinção realizada com Sucesso!")));

    const SqlParams pNovo{{QStringLiteral("b"), grande(novo)}};
    const QVariantList bem = valor(
                                 QStringLiteral("RUKBEM"),
                                 QStringLiteral("VALOR, QUANTIDADE, BEMAGLUTINADO, NUMEROBEM, ADICAO, DATAAQUISICAO, TIPOPATRIMONIO, DESCRISAO"),
                                 QStringLiteral("CODIGOBEM = :b"), pNovo)
                                 .toList();
    // 100.50 + 200.25 + 300 = 600.75. The quantity below is 1 although each source holds 3: the
    // merge makes one new asset and does not add quantities.
    EXPECT_DOUBLE_EQ(bem.value(0).toDouble(), 600.75);
    EXPECT_DOUBLE_EQ(bem.value(1).toDouble(), 1);
    EXPECT_EQ(bem.value(2).toString(), QStringLiteral("1"));
    // The sources took numbers 1 to 3, so the new asset gets the next one, 4.
    EXPECT_EQ(bem.value(3).toLongLong(), 4);
    EXPECT_EQ(bem.value(4).toInt(), 0);
    EXPECT_EQ(bem.value(5).toDate(), kMerge);
    EXPECT_EQ(bem.value(6).toInt(), 1);
    EXPECT_EQ(bem.value(7).toString(), QStringLiteral("Linha de montagem"));
    const QVariantList alocacao = valor(QStringLiteral("RUKBEMCONTACONTABIL"),
                                        QStringLiteral("CODIGOESTAB, CONTACTB, VALOR, QUANTIDADE, DATAINICIAL, CODIGOCENTROCUSTO, DATAFINAL"),
                                        QStringLiteral("CODIGOBEM = :b"), pNovo)
                                      .toList();
    EXPECT_EQ(alocacao.value(0).toInt(), 1);
    EXPECT_EQ(alocacao.value(1).toLongLong(), 10);
    EXPECT_DOUBLE_EQ(alocacao.value(2).toDouble(), 600.75);
    EXPECT_EQ(alocacao.value(4).toDate(), kMerge);
    // The company does not use cost centres, so none is stored, and the missing end date means the
    // allocation is open.
    EXPECT_TRUE(alocacao.value(5).isNull());
    EXPECT_TRUE(alocacao.value(6).isNull());
    // The account's rate: charged from the merge month.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("RUKCFGBEM"), QStringLiteral("PERCENTUALENCARGO"), QStringLiteral("CODIGOBEM = :b"), pNovo).toDouble(),
                     10);
    // The sources had a rate of 0; the new asset takes the 10 of account 10 and so has charge rows
    // of its own.
    EXPECT_GT(contar(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOBEM = :b"), pNovo), 0);
    // The credit rule: the sources' SEQ 1 sums, 12 months.
    const QVariantList dacon =
        valor(QStringLiteral("RUKCFGDACON"),
              QStringLiteral("TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO, VALOROPERACAO, CDSITUATRIBUTPIS, IDENTIFICACAOBEM"),
              QStringLiteral("CODIGOBEM = :b AND SEQ = 1"), pNovo)
            .toList();
    EXPECT_EQ(dacon.value(0).toInt(), 2);
    EXPECT_EQ(dacon.value(1).toDate(), kMerge);
    // Twelve months counted with the merge month as the first: March 2024 to February 2025, ending
    // on the last day of that month. The twelve instalments checked below follow from the same
    // count.
    EXPECT_EQ(dacon.value(2).toDate(), QDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(dacon.value(3).toDouble(), 600.75);
    EXPECT_DOUBLE_EQ(dacon.value(4).toDouble(), 600.75);
    EXPECT_EQ(dacon.value(5).toInt(), 50);
    EXPECT_EQ(dacon.value(6).toInt(), 4);
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = :b"), pNovo), 12);
    // The documents: the shared one once, the third source's own.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("CODIGOBEM = :b"), pNovo), 2);
    EXPECT_EQ(contar(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("CODIGOBEM = :b AND CODIGOCONTROLEOPERACAO IS NULL"), pNovo), 2);

    // The sources: linked, merged on the date, their rules ended with February.
    EXPECT_EQ(contar(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("CODIGOBEMAGLUTINADO = :b AND DATAAGLUTINACAO = :d"),
                     {{QStringLiteral("b"), grande(novo)}, {QStringLiteral("d"), kMerge}}),
              3);
    // Situation 3 is "merged into another asset", the one the cancellation test names Situacao3.
    // No instalment from March on may remain, since the new asset takes the credit over from that
    // month.
    for (qint64 s : {a, b, c}) {
        const QVariantList r = valor(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO, DATASITUACAO"), QStringLiteral("CODIGOBEM = :b"),
                                     {{QStringLiteral("b"), grande(s)}})
                                   .toList();
        EXPECT_EQ(r.value(0).toInt(), 3);
        EXPECT_EQ(r.value(1).toDate(), kMerge);
        EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = :b AND PERIODO >= :d"),
                         {{QStringLiteral("b"), grande(s)}, {QStringLiteral("d"), QDate(2024, 3, 1)}}),
                  0);
    }
    // MAX covers both rules of the first source: SEQ 2 ran to December 2025 and must be cut as
    // well, though its value stayed out of the sums. The third source is left out because its type
    // 1 rule is not cut.
    for (qint64 s : {a, b})
        EXPECT_EQ(valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("MAX(DATAFINAL)"), QStringLiteral("CODIGOBEM = :b"),
                        {{QStringLiteral("b"), grande(s)}})
                      .toDate(),
                  QDate(2024, 2, 29));
    // "Não utiliza" keeps its end.
    EXPECT_EQ(
        valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(c)}})
            .toDate(),
        QDate(2027, 12, 31));
    // January and February were appropriated already and stay as they were.
    EXPECT_EQ(creditos(a).mid(0, 2), antesDeMarco);
}

// The source has a type 4 rule worth 100, but the type chosen for the new asset decides. Type 1
// still writes a rule row, with zero values and an end equal to its start, and builds no
// instalments.
TEST_F(Aglutinacao, NaoUtilizaWritesTheRuleWithoutValues) {
    const qint64 a = fonte(1, 100);
    Pedido r;
    r.dacon = QStringLiteral("1");
    ASSERT_TRUE(aglutinar({a}, r)) << mensagens.toStdString();
    const QVariantList dacon = valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("TIPODACONCREDITO, DATAFINAL, BASECALCULO, VALOROPERACAO"),
                                     QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(novo)}})
                                   .toList();
    EXPECT_EQ(dacon.value(0).toInt(), 1);
    EXPECT_EQ(dacon.value(1).toDate(), kMerge);
    EXPECT_DOUBLE_EQ(dacon.value(2).toDouble(), 0);
    EXPECT_DOUBLE_EQ(dacon.value(3).toDouble(), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(novo)}}), 0);
}

struct FimCredito {
    const char* nome;
    int tipo;
    QDate data;
    double taxa;
    QDate fim;
};
// Makes GoogleTest print the case name in failure messages; the other case structs below have the
// same helper.
void PrintTo(const FimCredito& c, std::ostream* os) { *os << c.nome; }

// Plain TestWithParam without the database fixture, because the function under test is static and
// works from its three arguments alone.
class FimDoCredito : public ::testing::TestWithParam<FimCredito> {};

TEST_P(FimDoCredito, FollowsTheType) {
    const FimCredito& c = GetParam();
    EXPECT_EQ(TnRukDPAglutinarBem::GetDataFinalDacon(c.tipo, c.data, c.taxa), c.fim);
}

// For the types that run over months, the merge month is the first and the end is the last day of
// the last month: 48 months from March 2024 end on 29 February 2028. Type 6 derives its length
// from the rate: 10 percent a year takes 10 years, so February 2034, while a rate of 0 is held to
// 100 years, so February 2124. Types 1, 5 and 8 end on the given date itself.
INSTANTIATE_TEST_SUITE_P(Tipos, FimDoCredito,
                         ::testing::Values(FimCredito{"DozeMeses", 2, QDate(2024, 3, 15), 0, QDate(2025, 2, 28)},
                                           FimCredito{"VinteQuatroMeses", 3, QDate(2024, 3, 15), 0, QDate(2026, 2, 28)},
                                           FimCredito{"QuarentaOitoMeses", 4, QDate(2024, 3, 15), 0, QDate(2028, 2, 29)},
                                           FimCredito{"DepreciacaoDezPorCento", 6, QDate(2024, 3, 15), 10, QDate(2034, 2, 28)},
                                           FimCredito{"DepreciacaoSemTaxa", 6, QDate(2024, 3, 15), 0, QDate(2124, 2, 29)},
                                           FimCredito{"SeisMesesNaData", 8, QDate(2024, 3, 15), 0, QDate(2024, 3, 15)},
                                           FimCredito{"IntegralNaData", 5, QDate(2024, 3, 15), 0, QDate(2024, 3, 15)},
                                           FimCredito{"NaoUtilizaNaData", 1, QDate(2024, 3, 15), 0, QDate(2024, 3, 15)}),
                         [](const ::testing::TestParamInfo<FimCredito>& i) { return std::string(i.param.nome); });

TEST_F(Aglutinacao, SumsSplitIntoListsOfAThousand) {
    QList<qint64> bens;
    for (qint64 i = 1; i <= 2500; ++i)
        bens << i;
    const QString condicao = TnRukDPAglutinarBem::CondicaoBens(bens);
    // 2500 keys make lists of 1000, 1000 and 500: three IN lists joined by two ORs. The first
    // closes after 1000 and the third opens with 2001, which fixes where the cuts fall.
    EXPECT_EQ(condicao.count(QStringLiteral("CODIGOBEM in (")), 3);
    EXPECT_EQ(condicao.count(QStringLiteral(" OR ")), 2);
    EXPECT_TRUE(condicao.contains(QStringLiteral(",1000))")));
    EXPECT_TRUE(condicao.contains(QStringLiteral("(2001,")));
    // Split or not, the database sums the same rows.
    const QList<qint64> fontes{fonte(1, 100.5, 0, 1, 0, 1, 0), fonte(2, 200.25, 0, 1, 0, 1, 0), fonte(3, 300, 0, 1, 0, 1, 0)};
    // A limit of 2 splits the three keys into lists of two and one, so the OR form is run against
    // the database without needing a thousand assets.
    const double partida =
        valor(QStringLiteral("RUKBEM"), QStringLiteral("SUM(VALOR)"), TnRukDPAglutinarBem::CondicaoBens(fontes, 2)).toDouble();
    const double inteira = valor(QStringLiteral("RUKBEM"), QStringLiteral("SUM(VALOR)"), TnRukDPAglutinarBem::CondicaoBens(fontes)).toDouble();
    EXPECT_DOUBLE_EQ(partida, inteira);
    EXPECT_DOUBLE_EQ(partida, 600.75);
}

TEST_F(Aglutinacao, CostCentreFollowsTheCompany) {
    {
        // No settings row exists yet, so both parameters start disabled. The block ends this form
        // before the settings change, and the later forms are created after it.
        TnRukDPAglutinarBem p;
        EXPECT_FALSE(p.Param(QStringLiteral("pCentroCusto")).Habilitado());
        EXPECT_FALSE(p.Param(QStringLiteral("pLocalFisico")).Habilitado());
    }
    usarCentroCusto();
    const qint64 a = fonte(1, 100);
    Pedido r;
    r.centro = QStringLiteral("5");
    ASSERT_TRUE(aglutinar({a}, r)) << mensagens.toStdString();
    EXPECT_EQ(valor(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("CODIGOBEM = :b"),
                    {{QStringLiteral("b"), grande(novo)}})
                  .toLongLong(),
              5);
    // Required once the company uses cost centres.
    TnRukDPAglutinarBem p;
    // The default request has an empty centre, which was accepted while the parameter was disabled
    // and is refused now that it is enabled.
    preencher(p, Pedido{});
    EXPECT_TRUE(p.Param(QStringLiteral("pCentroCusto")).Habilitado());
    EXPECT_FALSE(p.Processar());
}

// The row checks: each refused row is not posted.
struct LinhaRecusada {
    // The name does two jobs: it labels the test and selects the branch that prepares the refused
    // row, so a new case needs both a value in the list and a branch in the test.
    const char* nome;
    const char* mensagem;
};
void PrintTo(const LinhaRecusada& c, std::ostream* os) { *os << c.nome; }

class AglutinacaoLinha : public Aglutinacao, public ::testing::WithParamInterface<LinhaRecusada> {};

TEST_P(AglutinacaoLinha, IsRefused) {
    const LinhaRecusada& caso = GetParam();
    // This row is accepted first. It gives Repetido something to repeat, and it makes the final
    // count of 1 show that a refusal leaves earlier rows in place.
    const qint64 boa = fonte(1, 100);
    qint64 recusada = 0;
    const QString nome = QString::fromLatin1(caso.nome);
    if (nome == QLatin1String("Repetido"))
        recusada = boa;
    else if (nome == QLatin1String("OutroEstabelecimento"))
        recusada = fonte(2, 100, 4, 2);
    else if (nome == QLatin1String("Depreciando"))
        recusada = fonte(2, 100, 4, 1, 10);
    else if (nome == QLatin1String("OutraEmpresa"))
        recusada = fonte(2, 100, 0, 1, 0, 2, 0);
    else if (nome == QLatin1String("Perdido")) {
        // A normal source at first, then set to situation 1, which the cancellation messages
        // describe as totally lost.
        recusada = fonte(2, 100);
        exec("UPDATE RUKBEM SET SITUACAO = 1 WHERE CODIGOBEM = :b", {{QStringLiteral("b"), grande(recusada)}});
    } else if (nome == QLatin1String("SemAlocacaoAberta")) {
        recusada = fonte(2, 100);
        // Ends the only allocation on 1 February, so none is open on the merge date of 15 March.
        exec("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :d WHERE CODIGOBEM = :b",
             {{QStringLiteral("d"), QDate(2024, 2, 1)}, {QStringLiteral("b"), grande(recusada)}});
    } else if (nome == QLatin1String("Inexistente"))
        recusada = 999999;
    TnRukDPAglutinarBem p;
    preencher(p, Pedido{});
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    p.IncluirBem(boa);
    try {
        // Reaching the next line means the row was taken, which is recorded as a failure. The
        // refusal must arrive as an nException with exactly the expected text.
        p.IncluirBem(recusada);
        ADD_FAILURE() << "row accepted";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
    }
    // The refused row must also be dropped from edit state; otherwise it would still be pending
    // when the next row is added or the grid is saved.
    EXPECT_FALSE(p.cdsBemAglutinacao().IsEditing());
    EXPECT_EQ(p.cdsBemAglutinacao().RecordCount(), 1);
}

// Five of the cases share one message, the one about the company, because the asset is simply not
// found among those that may be merged. The reasons differ (depreciating, other company, lost, no
// open allocation, unknown key), so each needs its own prepared row.
INSTANTIATE_TEST_SUITE_P(Linhas, AglutinacaoLinha,
                         ::testing::Values(LinhaRecusada{"Repetido", "Este bem já está incluído na lista!"},
                                           LinhaRecusada{"OutroEstabelecimento",
                                                         "O bem selecionado não pertence ao mesmo estabelecimeto do novo bem, favor verificar!"},
                                           LinhaRecusada{"Depreciando", "Bem selecionado não pertence a empresa!"},
                                           LinhaRecusada{"OutraEmpresa", "Bem selecionado não pertence a empresa!"},
                                           LinhaRecusada{"Perdido", "Bem selecionado não pertence a empresa!"},
                                           LinhaRecusada{"SemAlocacaoAberta", "Bem selecionado não pertence a empresa!"},
                                           LinhaRecusada{"Inexistente", "Bem selecionado não pertence a empresa!"}),
                         [](const ::testing::TestParamInfo<LinhaRecusada>& i) { return std::string(i.param.nome); });

// Refusals before anything is written.
struct Recusa {
    // As with the refused rows, the name selects a branch in the test. Without a matching branch
    // the request would be a valid merge and the test would fail.
    const char* nome;
    const char* mensagem;
};
void PrintTo(const Recusa& c, std::ostream* os) { *os << c.nome; }

class AglutinacaoRecusa : public Aglutinacao, public ::testing::WithParamInterface<Recusa> {};

TEST_P(AglutinacaoRecusa, WritesNothing) {
    const Recusa& caso = GetParam();
    const QString nome = QString::fromLatin1(caso.nome);
    // One good source that would merge without trouble, so the single thing changed by the branch
    // below is the reason for the refusal.
    const qint64 a = fonte(1, 100);
    QList<qint64> bens{a};
    Pedido r;
    QString resposta = QStringLiteral("Sim");
    if (nome == QLatin1String("ChapeiraRepetida")) {
        exec("UPDATE RUKBEM SET NUMEROCHAPEIRA = 'CH-1' WHERE CODIGOBEM = :b", {{QStringLiteral("b"), grande(a)}});
        // Typed with blanks around it while the stored value has none: the duplicate check must
        // still see the two as the same.
        r.chapeira = QStringLiteral(" CH-1 ");
    } else if (nome == QLatin1String("PeriodoContabilizado")) {
        // March 2024 is already posted for establishment 1 and holds the merge date, so a merge
        // there would change a closed month.
        exec(
            "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
            "VALUES (1, 1, :i, :f, 1, :h)",
            {{QStringLiteral("i"), QDate(2024, 3, 1)},
             {QStringLiteral("f"), QDate(2024, 3, 31)},
             {QStringLiteral("h"), QDateTime(QDate(2024, 4, 1), QTime(8, 0))}});
    } else if (nome == QLatin1String("ContaSintetica"))
        r.conta = QStringLiteral("1");
    else if (nome == QLatin1String("ContaInexistente"))
        r.conta = QStringLiteral("77");
    else if (nome == QLatin1String("RespostaNao"))
        resposta = QStringLiteral("Não");
    else if (nome == QLatin1String("GradeVazia"))
        bens.clear();
    // Taken after the branches, so the rows they wrote themselves do not count as a change made by
    // the merge.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(aglutinar(bens, r, resposta));
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(caso.mensagem))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

INSTANTIATE_TEST_SUITE_P(
    Recusas, AglutinacaoRecusa,
    ::testing::Values(Recusa{"ChapeiraRepetida", "Já existe um bem cadastrado com o número de chapeira informado!"},
                      Recusa{"PeriodoContabilizado",
                             "Não é possível realizar a aglutinação pois existem períodos apurados após a data da aglutinação!"},
                      Recusa{"ContaSintetica", "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"},
                      Recusa{"ContaInexistente", "Conta contábil inválida!"}, Recusa{"RespostaNao", "Cancelado pelo Usuário!"},
                      Recusa{"GradeVazia", "Nenhum bem foi selecionado para a aglutinação!"}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(Aglutinacao, AFaultAnywhereInTheMergeLeavesNothing) {
    const qint64 doc = documento(900);
    const qint64 a = fonte(1, 100.5, 4, 1, 0, 1, doc);
    const qint64 b = fonte(2, 200, 2, 1, 0, 1, doc);
    // The callback answers true when the merge failed under the fault. The sweep reuses the same
    // two sources, so each failed run must leave them fit for the next attempt.
    EXPECT_TRUE(varrer(db(), [&](Connection&) { return !aglutinar({a, b}); }).passou());
    // Two links, one for each source, come from the one run that went through. A failed run that
    // had left links behind would raise this count.
    EXPECT_EQ(contar(QStringLiteral("RUKAGLUTINACAO")), 2);
}

TEST_F(Aglutinacao, AFailedSaveKeepsTheRowsForAnotherTry) {
    const qint64 a = fonte(1, 100);
    TnRukDPAglutinarBem p;
    preencher(p, Pedido{});
    ASSERT_TRUE(p.Processar());
    p.IncluirBem(a);
    // The fault hits the table that links sources to the new asset. The check further down that no
    // asset has BEMAGLUTINADO = '1' shows that the new asset does not survive the failed save.
    db().armarFalhaNaTabela(QStringLiteral("RUKAGLUTINACAO"));
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_FALSE(p.Gravar());
    // Disarmed before the second save, which would otherwise meet the same fault.
    db().desarmarFalha();
    EXPECT_EQ(p.cdsBemAglutinacao().RecordCount(), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("BEMAGLUTINADO = '1'")), 0);
    // The first save was given its own answer, so the second needs another. The parameters and the
    // row are not entered again; the form must still hold both.
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(contar(QStringLiteral("RUKAGLUTINACAO")), 1);
}

TEST_F(Aglutinacao, SaveReadsTheParametersAgainAndTheRowsMustStillFit) {
    const qint64 a = fonte(1, 100);
    TnRukDPAglutinarBem p;
    preencher(p, Pedido{});
    ASSERT_TRUE(p.Processar());
    p.IncluirBem(a);
    // Changed after the row was accepted and without another Processar. The save has to check the
    // rows against the establishment as it stands now, since this source is allocated to
    // establishment 1.
    digitar(p.Param(QStringLiteral("pCodigoEstab")), QStringLiteral("2"));
    const Snapshot antes = Snapshot::tomar(db());
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(
        p.TextoMensagens().contains(QStringLiteral("O bem selecionado não pertence ao mesmo estabelecimeto do novo bem, favor verificar!")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // With the establishment put back, the same form can save. The new description must reach the
    // asset too, which shows that the save uses the current parameters and not those of the first
    // run.
    digitar(p.Param(QStringLiteral("pCodigoEstab")), QStringLiteral("1"));
    digitar(p.Param(QStringLiteral("pDescrisao")), QStringLiteral("Outra descrição"));
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("RUKBEM"), QStringLiteral("DESCRISAO"), QStringLiteral("CODIGOBEM = :b"),
                    {{QStringLiteral("b"), grande(p.CodigoBemAglutinado())}})
                  .toString(),
              QStringLiteral("Outra descrição"));
}

// What the posting reads of the merge: the new asset's allocation and the sources' allocations in the month.
TEST_F(Aglutinacao, ThePostingOfTheMonthSeesTheMerge) {
    const qint64 a = fonte(1, 100.5);
    const qint64 b = fonte(2, 200.25);
    // Each account involved needs its own posting table: 10 for the new asset and 20 for the
    // sources.
    for (qint64 conta : {10, 20})
        exec("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (1, :c, 'Tabela')", {{QStringLiteral("c"), grande(conta)}});
    // Account 10 posts the merged value with nature 1 against 9000, and account 20 posts the
    // write-off with nature -1 against 9100. The two value rules tell the entering asset from the
    // leaving ones.
    exec(
        "INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, "
        "REGRAVALORLCTOCTB) VALUES (1, 10, 1, 'LF', 1, 9000, 10, 'Aglutinação', 'VLRAGLUTINACAO'), "
        "(1, 20, 1, 'LF', -1, 9100, 10, 'Baixa por aglutinação', 'VLRAGLUTINACAOBAIXA')");
    ASSERT_TRUE(aglutinar({a, b})) << mensagens.toStdString();
    TGrupoLancamento g;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, 1, QDate(2024, 3, 1), {}, true);
    QStringList valores;
    // An entry here fills either the debit or the credit account; the text takes the debit account
    // if it is not zero and the credit account otherwise. The side itself is therefore not part of
    // the comparison.
    for (int i = 0; i < g.Count(); ++i)
        valores << QStringLiteral("%1 %2")
                       .arg(g.Item(i).ContaDebito ? g.Item(i).ContaDebito : g.Item(i).ContaCredito)
                       .arg(g.Item(i).Valor, 0, 'f', 2);
    // Sorted, so the order in which the entries are generated does not matter.
    valores.sort();
    // The new asset gives one entry of 100.50 + 200.25 = 300.75, while the sources are written off
    // one by one with their own values.
    EXPECT_EQ(valores, (QStringList{QStringLiteral("9000 300.75"), QStringLiteral("9100 100.50"), QStringLiteral("9100 200.25")}));
}

// ---------------------------------------------------------------------------------------------
// The cancellation.

TEST_F(Aglutinacao, MergeThenCancelLeavesEveryTableAsBefore) {
    usarCentroCusto();
    // Leaves the company with a settings row but with cost centres off, so the default request
    // without a centre is accepted. The settings must be cleared again afterwards, because
    // usarCentroCusto cleared them before this UPDATE.
    exec("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0'");
    ControleRuk().Limpar();
    const qint64 doc = documento(900);
    const qint64 a = fonte(1, 100.5, 4, 1, 0, 1, doc);
    const qint64 b = fonte(2, 200.25, 2, 1, 0, 1, doc);
    const qint64 c = fonte(3, 300, 1);
    // A second rule on the same asset, so the cancellation has to restore an end for each rule and
    // not one for each asset.
    regra(a, 2, 3, QDate(2024, 1, 1), QDate(2024, 12, 31), 50);
    // A rule already ended before the merge keeps its own end.
    regra(c, 2, 2, QDate(2023, 1, 1), QDate(2023, 12, 31), 40);
    const QStringList tabelas = tabelasSemGerador();
    const Snapshot antes = Snapshot::tomar(db(), tabelas);
    ASSERT_TRUE(aglutinar({a, b, c})) << mensagens.toStdString();
    // Makes sure the merge really changed these tables; without it the final comparison could pass
    // because nothing had happened.
    ASSERT_FALSE(semMudanca(antes, Snapshot::tomar(db(), tabelas)));
    ASSERT_TRUE(cancelar(novo)) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Cancelamento efetuado com sucesso"))) << mensagens.toStdString();
    // The last question, since the merge asked its own earlier in the same test.
    EXPECT_EQ(dialogos.perguntas().back().texto, QStringLiteral("Tem certeza que deseja cancelar a Aglutinação do bem?"));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelas)));
}

// A merge recorded without the rules' ends: each rule ends by its own type from its own start.
struct Reabertura {
    const char* nome;
    int tipo;
    QDate fim;
};
void PrintTo(const Reabertura& c, std::ostream* os) { *os << c.nome; }

class AglutinacaoReabertura : public Aglutinacao, public ::testing::WithParamInterface<Reabertura> {};

TEST_P(AglutinacaoReabertura, EndsByTheType) {
    const Reabertura& caso = GetParam();
    // Type 0 leaves the source without a rule, so the one added next is its only rule and the
    // DATAFINAL read at the end is unambiguous.
    const qint64 a = fonte(1, 100, 0);
    // The end of 31 January 2030 fits none of the types for a start in June 2022, so an expected
    // date can come only from the calculation and not from the stored value.
    regra(a, 1, caso.tipo, QDate(2022, 6, 10), QDate(2030, 1, 31), 100);
    ASSERT_TRUE(aglutinar({a})) << mensagens.toStdString();
    // Removes the ends that the merge kept, which forces the cancellation to work them out from
    // type and start.
    exec("DELETE FROM RUKAGLUTINACAOCFGDACON");
    ASSERT_TRUE(cancelar(novo)) << mensagens.toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(a)}})
            .toDate(),
        caso.fim);
}

// Counted from June 2022 as the first month: 12 months end on 31 May 2023, 24 on 31 May 2024 and 6
// on 30 November 2022. Type 5 ends with June itself. Types 5 and 8 thus get a different end here
// than from GetDataFinalDacon, which returns the given date for both.
INSTANTIATE_TEST_SUITE_P(Tipos, AglutinacaoReabertura,
                         ::testing::Values(Reabertura{"DozeMeses", 2, QDate(2023, 5, 31)}, Reabertura{"SeisMeses", 8, QDate(2022, 11, 30)},
                                           Reabertura{"Integral", 5, QDate(2022, 6, 30)}, Reabertura{"VinteQuatroMeses", 3, QDate(2024, 5, 31)}),
                         [](const ::testing::TestParamInfo<Reabertura>& i) { return std::string(i.param.nome); });

TEST_F(Aglutinacao, CancelWithoutKeptEndsGivesEachRuleItsOwnEnd) {
    const qint64 a = fonte(1, 100, 0);
    // Two rules with the same start and the same stored end but different types, so different
    // results show that each is computed from its own type.
    regra(a, 1, 2, QDate(2022, 6, 10), QDate(2030, 1, 31), 100);
    regra(a, 2, 3, QDate(2022, 6, 10), QDate(2030, 1, 31), 100);
    // Its one rule is of type 1, which neither the merge nor the cancellation may change; dates
    // and instalments are compared below.
    const qint64 b = fonte(2, 100, 1);
    const QStringList creditosB = creditos(b);
    ASSERT_TRUE(aglutinar({a, b})) << mensagens.toStdString();
    exec("DELETE FROM RUKAGLUTINACAOCFGDACON");
    ASSERT_TRUE(cancelar(novo)) << mensagens.toStdString();
    EXPECT_EQ(valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEM = :b AND SEQ = 1"),
                    {{QStringLiteral("b"), grande(a)}})
                  .toDate(),
              QDate(2023, 5, 31));
    EXPECT_EQ(valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEM = :b AND SEQ = 2"),
                    {{QStringLiteral("b"), grande(a)}})
                  .toDate(),
              QDate(2024, 5, 31));
    // "Não utiliza" only: untouched.
    EXPECT_EQ(
        valor(QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(b)}})
            .toDate(),
        QDate(2027, 12, 31));
    EXPECT_EQ(creditos(b), creditosB);
}

struct RecusaCancelamento {
    const char* nome;
    const char* mensagem;
};
void PrintTo(const RecusaCancelamento& c, std::ostream* os) { *os << c.nome; }

class CancelamentoRecusa : public Aglutinacao, public ::testing::WithParamInterface<RecusaCancelamento> {};

TEST_P(CancelamentoRecusa, WritesNothing) {
    const RecusaCancelamento& caso = GetParam();
    const QString nome = QString::fromLatin1(caso.nome);
    const qint64 a = fonte(1, 100);
    // Every case starts from a completed merge that could be cancelled; the branch below then adds
    // the one obstacle, or picks another asset as the target.
    ASSERT_TRUE(aglutinar({a})) << mensagens.toStdString();
    qint64 alvo = novo;
    // Stays empty where the refusal comes before the question. Contabilizado and RespostaNao get
    // as far as the question and so need an answer queued.
    QString resposta;
    const SqlParams pNovo{{QStringLiteral("b"), grande(novo)}};
    // The last character of the name is the situation to store: Situacao2 writes SITUACAO = 2.
    if (nome.startsWith(QLatin1String("Situacao")))
        exec("UPDATE RUKBEM SET SITUACAO = :s WHERE CODIGOBEM = :b",
             {{QStringLiteral("s"), nome.right(1).toInt()}, {QStringLiteral("b"), grande(novo)}});
    else if (nome == QLatin1String("ApuradoNoMes"))
        exec("INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, :i, :f, 1, :h)",
             {{QStringLiteral("i"), QDate(2024, 3, 1)},
              {QStringLiteral("f"), QDate(2024, 3, 31)},
              {QStringLiteral("h"), QDateTime(QDate(2024, 4, 1), QTime(8, 0))}});
    else if (nome == QLatin1String("Contabilizado")) {
        // Unlike the calculated period in PERIODOAPURADORUK, a posted period is reported after the
        // user has confirmed, so the case must answer yes to reach it.
        resposta = QStringLiteral("Sim");
        exec(
            "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
            "VALUES (1, 1, :i, :f, 1, :h)",
            {{QStringLiteral("i"), QDate(2024, 3, 1)},
             {QStringLiteral("f"), QDate(2024, 4, 30)},
             {QStringLiteral("h"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))}});
    } else if (nome == QLatin1String("RespostaNao"))
        resposta = QStringLiteral("Não");
    else if (nome == QLatin1String("BemZero"))
        alvo = 0;
    else if (nome == QLatin1String("BemNaoAglutinado"))
        alvo = fonte(9, 50);
    else if (nome == QLatin1String("ComMovimento"))
        exec(
            "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, VALOR, "
            "TIPOBAIXA) "
            "SELECT 900, CODIGOBEMCONTACONTABIL, :d, 0, 10, 2 FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b",
            {{QStringLiteral("d"), QDate(2024, 6, 1)}, {QStringLiteral("b"), grande(novo)}});
    // Taken after the merge and the obstacle are written, so a refused cancellation has to leave
    // the merge and its links as they were.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(cancelar(alvo, resposta));
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(caso.mensagem))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The text is searched for inside the collected messages, so it may stand among other lines.
// BemZero types the key 0, and BemNaoAglutinado aims at an ordinary asset that was not part of the
// merge.
INSTANTIATE_TEST_SUITE_P(
    Recusas, CancelamentoRecusa,
    ::testing::Values(RecusaCancelamento{"Situacao1", "Não é possível cancelar a aglutinação pois o Bem já foi perdido totalmente!"},
                      RecusaCancelamento{"Situacao2", "Não é possível cancelar a aglutinação pois o Bem já foi vendido totalmente!"},
                      RecusaCancelamento{"Situacao3", "Não é possível cancelar a aglutinação pois o Bem já foi aglutinado a outro Bem!"},
                      RecusaCancelamento{"ApuradoNoMes", "Não é possível cancelar a aglutinação pois existem períodos apurados após a mesma!"},
                      RecusaCancelamento{"Contabilizado",
                                         "Não é possível cancelar a aglutinação pois existem períodos apurados após a data da aglutinação!"},
                      RecusaCancelamento{"RespostaNao", "Cancelado pelo Usuário!"},
                      RecusaCancelamento{"BemZero", "Bem informado não existe ou não pertence a empresa!"},
                      RecusaCancelamento{"BemNaoAglutinado", "O bem informado não é resultado de uma aglutinação!"},
                      RecusaCancelamento{"ComMovimento", "Não é possível cancelar a aglutinação pois o bem aglutinado possui movimentações!"}),
    [](const ::testing::TestParamInfo<RecusaCancelamento>& i) { return std::string(i.param.nome); });

TEST_F(Aglutinacao, SituationsFourToSevenDoNotBlockTheCancellation) {
    const qint64 a = fonte(1, 100);
    ASSERT_TRUE(aglutinar({a})) << mensagens.toStdString();
    // Situations 1, 2 and 3 are refused in the cases above; 5 stands here for the ones that let
    // the cancellation go on.
    exec("UPDATE RUKBEM SET SITUACAO = 5 WHERE CODIGOBEM = :b", {{QStringLiteral("b"), grande(novo)}});
    EXPECT_TRUE(cancelar(novo)) << mensagens.toStdString();
    // The cancellation deletes the merged asset itself and does not merely mark it.
    EXPECT_EQ(contar(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(novo)}}), 0);
}

TEST_F(Aglutinacao, TheLookupOffersOnlyMergedAssets) {
    // With no earlier filter the condition stands alone, without a leading "and"; otherwise it is
    // appended to the one given.
    EXPECT_EQ(TnRukDPCancelarAglutinacaoBem::DoDepoisCriarFiltroCodigoBem({}), QStringLiteral("BEMAGLUTINADO = '1'"));
    EXPECT_EQ(TnRukDPCancelarAglutinacaoBem::DoDepoisCriarFiltroCodigoBem(QStringLiteral("CODIGOEMPRESA = 1")),
              QStringLiteral("CODIGOEMPRESA = 1 and BEMAGLUTINADO = '1'"));
    TnRukDPCancelarAglutinacaoBem p;
    // Applies the filter to the real parameter. Only the end is compared, since the lookup may
    // have conditions of its own in front.
    p.DepoisConfigurar(nullptr);
    EXPECT_TRUE(p.Param(QStringLiteral("pCodigoBem")).lookup.filtro.endsWith(QStringLiteral("BEMAGLUTINADO = '1'")));
}

TEST_F(Aglutinacao, AFaultAnywhereInTheCancellationLeavesTheMerge) {
    const qint64 doc = documento(900);
    const qint64 a = fonte(1, 100.5, 4, 1, 0, 1, doc);
    const qint64 b = fonte(2, 200, 2, 1, 0, 1, doc);
    ASSERT_TRUE(aglutinar({a, b})) << mensagens.toStdString();
    const qint64 merged = novo;
    // The callback queues the answer itself and passes an empty one to cancelar, so each run has
    // exactly one. A run that fails under the fault must report it with the fixed prefix and
    // return true to the sweep.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    dialogos.Responder(QStringLiteral("Sim"));
                    const bool ok = cancelar(merged, {});
                    if (!ok) {
                        EXPECT_TRUE(mensagens.contains(QStringLiteral("Problema ao cancelar aglutinação! Mensagem original: ")))
                            << mensagens.toStdString();
                    }
                    return !ok;
                }).passou());
    // No link is left, so one run did complete the cancellation, which would not have been
    // possible if an earlier failure had damaged the merge.
    EXPECT_EQ(contar(QStringLiteral("RUKAGLUTINACAO")), 0);
}

// ---------------------------------------------------------------------------------------------
// The query.

class ConsultaAglutinacao : public Aglutinacao {
protected:
    // Runs the query for company 1 on a new form, by default over March 2024. The previous form is
    // destroyed first, so references to its datasets must not be used after another call.
    bool consultar(const QString& inicio = QStringLiteral("01/03/2024"), const QString& fim = QStringLiteral("31/03/2024"),
                   const QString& contas = {}, const QString& estabs = {}) {
        consulta = std::make_unique<TnRukDPConsultaAglutinacao>();
        consulta->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        digitar(consulta->Param(QStringLiteral("pDataInicial")), inicio);
        digitar(consulta->Param(QStringLiteral("pDataFinal")), fim);
        // Set directly instead of through digitar, as these selections are not typed by the user.
        // An empty text means no restriction.
        consulta->Param(QStringLiteral("pContaCtb")).SetAsString(contas);
        consulta->Param(QStringLiteral("pCodigoEstab")).SetAsString(estabs);
        const bool ok = consulta->Processar();
        mensagens = consulta->TextoMensagens();
        return ok;
    }
    // Kept in the fixture because the tests read its datasets after consultar has returned.
    std::unique_ptr<TnRukDPConsultaAglutinacao> consulta;
};

TEST_F(ConsultaAglutinacao, ListsMergedAssetsAndTheirSources) {
    const qint64 a = fonte(1, 100);
    const qint64 b = fonte(2, 200);
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(b, documento(777), 0);  // two purchase documents
    // Stores the plate without padding, yet the query must return it right-aligned to 15
    // characters: 11 blanks and "AB12". The description is longer than 40 characters so that the
    // cut can be seen.
    exec("UPDATE RUKBEM SET NUMEROCHAPEIRA = 'AB12', DESCRISAO = :d WHERE CODIGOBEM = :b",
         {{QStringLiteral("d"), QStringLiteral("Uma descrição que passa, e muito, dos quarenta caracteres")}, {QStringLiteral("b"), grande(a)}});
    Pedido r;
    r.chapeira = QStringLiteral("XY34");
    ASSERT_TRUE(aglutinar({a, b}, r)) << mensagens.toStdString();
    ASSERT_TRUE(consultar()) << mensagens.toStdString();
    TnClientDataSet& bens = consulta->cdsBemAglutinado();
    ASSERT_EQ(bens.RecordCount(), 1);
    EXPECT_EQ(bens.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), novo);
    EXPECT_EQ(bens.FieldByName(QStringLiteral("DATAAQUISICAO")).AsDate(), kMerge);
    EXPECT_EQ(bens.FieldByName(QStringLiteral("NUMEROCHAPEIRA")).AsString(), QStringLiteral("           XY34"));
    // Its documents came from the sources, but the merged asset shows none.
    EXPECT_TRUE(bens.FieldByName(QStringLiteral("NUMERONF")).IsNull());
    EXPECT_TRUE(bens.FieldByName(QStringLiteral("CODIGOPESSOA")).IsNull());
    TnClientDataSet& itens = consulta->cdsItensBemAglutinado();
    // One row for the first source with document 5001, and two for the second with 5002 and 777.
    EXPECT_EQ(itens.RecordCount(), 3);  // the second source twice, one per document
    ASSERT_TRUE(itens.Locate(QStringLiteral("CODIGOBEM"), grande(a)));
    // Exactly the first 40 characters, cut in the middle of a word.
    EXPECT_EQ(itens.FieldByName(QStringLiteral("DESCRISAO")).AsString(), QStringLiteral("Uma descrição que passa, e muito, dos qu"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("NUMEROCHAPEIRA")).AsString(), QStringLiteral("           AB12"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("NumeroNF")).AsInteger(), 5001);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("NOMEPESSOA")).AsString(), QStringLiteral("Fornecedor Ltda"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("DATAAGLUTINACAO")).AsDate(), kMerge);
}

TEST_F(ConsultaAglutinacao, ATransferredAllocationListsTheAssetOncePerRow) {
    const qint64 a = fonte(1, 100);
    ASSERT_TRUE(aglutinar({a})) << mensagens.toStdString();
    // Closes the allocation in establishment 1, account 10, and the insert below opens one in
    // establishment 2, account 20, on the following day. Both belong to the same merged asset.
    exec("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :d WHERE CODIGOBEM = :b",
         {{QStringLiteral("d"), QDate(2024, 3, 20)}, {QStringLiteral("b"), grande(novo)}});
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(novo)
        .SetCodigoEstab(2)
        .SetContaCtb(20)
        .SetDataInicial(QDate(2024, 3, 21))
        .SetQuantidade(1)
        .SetValor(100)
        .ExecSQL();
    ASSERT_TRUE(consultar());
    EXPECT_EQ(consulta->cdsBemAglutinado().RecordCount(), 2);
    // The hidden selections keep only the rows in those accounts or establishments.
    ASSERT_TRUE(consultar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("20")));
    // Account 20 matches only the second allocation, and establishment 1 only the first, so each
    // filter is checked through the column it did not filter. Account 99 matches neither, and the
    // run still succeeds with an empty list.
    ASSERT_EQ(consulta->cdsBemAglutinado().RecordCount(), 1);
    EXPECT_EQ(consulta->cdsBemAglutinado().FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger(), 2);
    ASSERT_TRUE(consultar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), {}, QStringLiteral("1")));
    ASSERT_EQ(consulta->cdsBemAglutinado().RecordCount(), 1);
    EXPECT_EQ(consulta->cdsBemAglutinado().FieldByName(QStringLiteral("CONTACTB")).AsLargeInt(), 10);
    ASSERT_TRUE(consultar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("99")));
    EXPECT_EQ(consulta->cdsBemAglutinado().RecordCount(), 0);
}

TEST_F(ConsultaAglutinacao, RefusesABackwardPeriodAndSaysWhenNothingWasMerged) {
    // A refused period makes the run fail and puts its text in the form's messages.
    EXPECT_FALSE(consultar(QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("A data inicial deve ser menor que a final."))) << mensagens.toStdString();
    // Finding nothing is not an error: the run returns true and the notice appears as a dialog
    // message instead, with both lists empty.
    EXPECT_TRUE(consultar());
    EXPECT_TRUE(dialogos.mensagens().contains(QStringLiteral("Nenhum bem foi aglutinado no período selecionado.")));
    EXPECT_EQ(consulta->cdsBemAglutinado().RecordCount(), 0);
    EXPECT_EQ(consulta->cdsItensBemAglutinado().RecordCount(), 0);
    // A selection that is not codes is refused rather than put into the query.
    EXPECT_FALSE(consultar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("1) OR (1=1")));
}

}  // namespace
