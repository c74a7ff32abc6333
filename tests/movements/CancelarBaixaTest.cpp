// The cancellation of a write-off: what the write-off wrote goes and the tables are as before it,
// the guards of the screen and of the service, the lookups, and nothing left by a failure.
#include "base/RukServicos.h"
#include "base/RukServicosBaixa.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"
#include "movements/nRukDCRUKCONTROLEBAIXA.h"
#include "movements/nRukDMRukBaixaBemContaContabil.h"
#include "movements/nRukDPBaixarRukBem.h"
#include "movements/nRukDPCancelarBaixaRukBem.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/Cadastros.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"
#include "movements/RetratoMovimento.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Binds a 64-bit key explicitly as qlonglong, so that the query parameter carries the full key
// rather than whatever conversion the call site would pick.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

const QDate kAquisicao(2024, 3, 10);
// The middle of a month on purpose: a posted period ending on 30 September lies after this date,
// while one ending on 15 September does not, yet still touches the same month. The refusal cases
// below rest on that difference.
const QDate kBaixa(2024, 9, 15);

// The tables as the movement found them. Generators move on, and the rebuilt charges get new keys:

class CancelarBaixa : public EmpresaSessaoTest {
protected:
    // Builds the state that the tests start from: one asset, its charge rule, two allocation rows
    // and the charges worked out from them. The base set-up runs first because the inserts need
    // its database.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
        // An empty function takes off a replacement for the rebuild that a test may have
        // installed, so the real one runs here and in the tests.
        TnRukServicos::SetRegerarEncargos({});
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(kAquisicao)
                  .SetDataIncorporacao(kAquisicao)
                  .SetQuantidade(10)
                  .SetValor(12000)
                  .SetDescrisao(QStringLiteral("Torno"))
                  .ExecSQL();
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetPercentualEncargo(20)
            .ExecSQL();
        // The two rows add up to the asset: 6 + 4 = 10 units and 7200 + 4800 = 12000. Both come to
        // 1200 a unit, so an expected value can be told from the quantity alone. Tests that write
        // off more than 6 units reach the second row.
        a1 = alocar(bem, 6, 7200, 10);
        a2 = alocar(bem, 4, 4800, 20);
        // The charges have to exist before a test takes its snapshot; otherwise the rebuild done
        // by a cancellation would leave rows that the snapshot does not have.
        regerar(bem);
    }
    // The replaced rebuild is set on the class and the armed failure on the connection, so neither
    // ends with the test body. Both are taken off before the base tears down, so that its own work
    // does not run into them.
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& p = {}) { db().ExecutarSQLDireto(texto, p); }
    // Adds one allocation row from the acquisition date on and gives its key. It does not touch
    // the asset's own quantity or value, so the caller keeps the sums in step.
    qint64 alocar(qint64 b, double quantidade, double valor, qint64 conta, int estab = 1) {
        return InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(b)
            .SetCodigoEstab(estab)
            .SetContaCtb(conta)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(quantidade)
            .SetValor(valor)
            .ExecSQL();
    }
    // Runs the rebuild in a transaction of its own. If it throws, commit is not reached and the
    // exception goes on to the caller.
    void regerar(qint64 b) {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(b, {});
        t.commit();
    }
    // A write-off through its own process; gives the operation code.
    qint64 baixar(qint64 b, int quantidade = 0, const QDate& data = kBaixa, int tipo = 3, qint64 chaveSaida = 0) {
        TnRukDPBaixarRukBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigoBem")).SetAsInteger(b);
        p.Param(QStringLiteral("pTipoBaixa")).SetAsInteger(tipo);
        p.Param(QStringLiteral("pDataBaixa")).SetAsDate(data);
        p.Param(QStringLiteral("pSumaria")).SetAsString(QStringLiteral("Vendido"));
        // With the default of 0 neither parameter is set and the process writes off the whole
        // asset. A positive quantity switches to the partial kind and says how many units go.
        if (quantidade > 0) {
            p.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
            p.Param(QStringLiteral("pQuantidade")).SetAsInteger(quantidade);
        }
        // 0 stands for a write-off without a fiscal document; the parameter is then left unset.
        if (chaveSaida)
            p.Param(QStringLiteral("pChaveLctoFisSai")).SetAsInteger(chaveSaida);
        // A failed write-off marks the test as failed but does not stop it, so the code returned
        // below would then belong to an older operation, or be 0 when there is none.
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        // The process does not hand back its operation code, so the highest one is read. This
        // holds as long as the write-off is the newest operation in the table, that is, when it is
        // read straight after the process.
        return db().PegarValorCampo(QStringLiteral("RUKCONTROLEOPERACAO"), QStringLiteral("MAX(CODIGOCONTROLEOPERACAO)"), {}).toLongLong();
    }
    // Runs the cancellation through its process and keeps the messages for the test. Company and
    // asset go in as text so that a value such as 'abc' can reach the process and be refused
    // there. A null asset code means the fixture's asset; isNull, unlike isEmpty, lets a test pass
    // an empty text on purpose.
    bool cancelar(qint64 operacao, const QString& codigoBem = {}, const QString& empresa = QStringLiteral("1")) {
        TnRukDPCancelarBaixaRukBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresa);
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(codigoBem.isNull() ? QString::number(bem) : codigoBem);
        p.Param(QStringLiteral("pCodigoControleBaixa")).SetAsInteger(operacao);
        const bool ok = p.Processar();
        // Copied out before returning, because the process object ends with this function.
        mensagens = p.TextoMensagens();
        return ok;
    }
    // Writes a posted period straight into the table for company 1. The default establishment is
    // the one where the fixture's rows lie; the user and the time stamp are fixed filler.
    void contabilizado(const QDate& inicial, const QDate& final_, int estab = 1) {
        sql(QStringLiteral(
                "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
                "VALUES (1, :e, :i, :f, 1, :h)"),
            {{QStringLiteral("e"), estab},
             {QStringLiteral("i"), inicial},
             {QStringLiteral("f"), final_},
             {QStringLiteral("h"), QDateTime(QDate(2024, 10, 1), QTime(8, 0))}});
    }
    // Puts a revaluation on the fixture's asset, to serve as a movement on a chosen date. The old
    // and new values are both 12000, so no amount changes. The revaluation key is fixed at 1, so
    // call it once in a test.
    void reavaliacao(const QDate& data) {
        // The revaluation refers to a configuration by its key, so a second configuration of
        // another depreciation type is inserted first.
        const qint64 cfg = InsertRukCFGBem()
                               .SetCodigoEmpresa(1)
                               .SetCodigoBem(bem)
                               .SetTipoDepreciacao(2)
                               .SetTipoConfiguracao(1)
                               .SetDataInicial(QDate(2024, 3, 1))
                               .SetValorSocietario(12000)
                               .SetVidaUtil(60)
                               .ExecSQL();
        sql(QStringLiteral("INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                           "VALUES (1, :c, :d, 12000, 12000, 0)"),
            {{QStringLiteral("c"), grande(cfg)}, {QStringLiteral("d"), data}});
    }
    // Counts rows, not operations, over the whole table: a write-off that takes from both
    // allocation rows adds two.
    int baixas() { return db().PegarValorCampo(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("COUNT(*)"), {}).toInt(); }

    qint64 bem = 0, a1 = 0, a2 = 0;
    // The text left by the latest call of cancelar; the next call overwrites it.
    QString mensagens;
};

// ---- write-off then cancellation: everything as before

struct Desfazer {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    const char* nome;
    int quantidade;  // 0: total
    // True when the write-off is to be linked to an output document that is already there.
    bool comDocumento;
};

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CancelarBaixaDesfaz : public CancelarBaixa, public ::testing::WithParamInterface<Desfazer> {};

TEST_P(CancelarBaixaDesfaz, LeavesTheTablesAsBeforeTheWriteOff) {
    qint64 chave = 0;
    if (GetParam().comDocumento) {
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (9, 'Cliente SA')"));
        sql(QStringLiteral(
                "INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, CODIGOPESSOA, NUMERONF, VALORCONTABIL) "
                "VALUES (1, 55, 1, :d, 9, 321, 9000)"),
            {{QStringLiteral("d"), kBaixa}});
        // Our own output document exists already; the write-off only links it.
        TDocumentoFiscal d;
        // These fields repeat the ledger row inserted above: company 1, person 9, number 321, the
        // same date and 9000.
        d.CodigoEmpresa = 1;
        d.CodigoPessoa = 9;
        d.NumeroNF = 321;
        d.EspecieNF = QStringLiteral("NF");
        d.DataLcto = kBaixa;
        d.ValorContabil = 9000;
        d.EmitenteNF = QStringLiteral("P");
        // Saved before the snapshot is taken, so the document belongs to the expected state: the
        // cancellation has to remove the link and keep the document.
        TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(d);
        chave = 55;
    }
    // Taken after the preparation and just before the write-off; what the write-off adds from here
    // on is what the cancellation must take away.
    const Retrato antes = retratar(db());
    const qint64 operacao = baixar(bem, GetParam().quantidade, kBaixa, 3, chave);
    // Without this check a write-off that wrote nothing would leave the tables equal and the
    // comparison at the end would prove nothing.
    ASSERT_GT(baixas(), 0);
    if (GetParam().comDocumento) {
        // The same precaution for the document: the link must exist under this operation before
        // its removal can mean anything.
        ASSERT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("COUNT(*)"),
                                       QStringLiteral("CODIGOCONTROLEOPERACAO = :o"), {{QStringLiteral("o"), grande(operacao)}})
                      .toInt(),
                  1);
    }
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[OK] Baixa cancelada com sucesso!"))) << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

// The quantities are chosen against rows of 6 and 4 units. 7 takes all 6 of the first and 1 of the
// second; 2 stays inside the first and leaves 4 there; 10 takes everything although it is asked
// for as a partial write-off.
const Desfazer kDesfazer[] = {
    {"TotalOverTwoRows", 0, false},         {"TotalWithItsFiscalDocument", 0, true},       {"PartialThatEmptiesTheFirstRow", 7, false},
    {"PartialInsideTheFirstRow", 2, false}, {"PartialOfEverythingLeftIsTotal", 10, false},
};
INSTANTIATE_TEST_SUITE_P(Casos, CancelarBaixaDesfaz, ::testing::ValuesIn(kDesfazer), [](const auto& i) { return std::string(i.param.nome); });

// Both write-offs fall on kBaixa, 2 units and then 3, and both fit into the 6 of the first row.
// The snapshot between them is the state that cancelling the second must bring back.
TEST_F(CancelarBaixa, ASecondWriteOffOfTheSameDayIsCancelledAndTheFirstStays) {
    const qint64 primeira = baixar(bem, 2);
    const Retrato entre = retratar(db());
    const qint64 segunda = baixar(bem, 3);
    ASSERT_TRUE(cancelar(segunda)) << mensagens.toStdString();
    EXPECT_TRUE(igual(entre, retratar(db())));
    // The lowest operation code among the rows that are left must be the first one's, which shows
    // that it was the second that went.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("MIN(CODIGOCONTROLEBAIXA)"), {}).toLongLong(),
              primeira);
}

// ---- a later movement

TEST_F(CancelarBaixa, ALaterMovementDoesNotStopTheLastWriteOffOfItsDay) {
    const qint64 operacao = baixar(bem, 2);
    reavaliacao(QDate(2024, 10, 1));
    // Confirms that the revaluation counts as a movement after the date. Otherwise the success
    // below would say nothing about the exception made for the last write-off of its day.
    ASSERT_TRUE(TnRukServicos::PossuiMovimentoAposData(bem, kBaixa));
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
    EXPECT_EQ(baixas(), 0);
}

// The screen refuses when two things hold together: there is a movement after the date, and the
// write-off is not the last of its day. The second write-off gives the latter and the revaluation
// the former.
TEST_F(CancelarBaixa, ALaterMovementStopsAWriteOffFollowedByAnotherOnItsDay) {
    const qint64 primeira = baixar(bem, 2);
    baixar(bem, 1);
    reavaliacao(QDate(2024, 10, 1));
    EXPECT_FALSE(TnRukServicos::EhUltimaBaixaDoDia(primeira));
    // Taken after the second write-off and the revaluation, so both must still be there once the
    // cancellation is refused.
    const Retrato antes = retratar(db());
    EXPECT_FALSE(cancelar(primeira));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Não é possivel cancelar a baixa pois o bem possui movimentação após a mesma.")))
        << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

TEST_F(CancelarBaixa, AWriteOffALaterWriteOffWasWorkedOutOnIsNotUndone) {
    // The last of its day passes the screen's check; the service still refuses, since the later
    // write-off took what this one left.
    const qint64 primeira = baixar(bem, 2);
    // Dated in November and not on kBaixa, so the first write-off stays the last of its own day
    // and gets past the screen.
    baixar(bem, 3, QDate(2024, 11, 5));
    const Retrato antes = retratar(db());
    EXPECT_FALSE(cancelar(primeira));
    EXPECT_TRUE(
        mensagens.contains(QStringLiteral("[ERRO] Erro ao cancelar a baixa: Não é possível cancelar a baixa pois existem baixas ou "
                                          "transferências do bem posteriores a ela!")))
        << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

// ---- refusals: the message, nothing written

struct Recusa {
    // One refusal: what to prepare, how to ask for the cancellation, and a part of the message
    // expected. An empty function in either place means the ordinary course.
    const char* nome;
    // Runs after the write-off and before the snapshot, so the rows it adds are part of the state
    // that must stay unchanged.
    std::function<void(CancelarBaixa&)> preparar;
    std::function<bool(CancelarBaixa&, qint64 operacao)> cancelar;  // null: the fixture's asset and operation
    // A fragment in UTF-8, looked for anywhere in the messages; the text around it is not checked.
    const char* mensagem;
};

// The lambdas in the table are not members of the fixture, so the protected helpers they call are
// made public here.
class CancelarBaixaRecusada : public CancelarBaixa, public ::testing::WithParamInterface<Recusa> {
public:
    using CancelarBaixa::alocar;
    using CancelarBaixa::cancelar;
    using CancelarBaixa::contabilizado;
    using CancelarBaixa::sql;
    // Gives the table's lambdas read access to the protected asset code.
    qint64 codigoBem() const { return bem; }
};

// Writes off 2 units, applies the case's preparation and expects the cancellation to fail with the
// case's message and to leave the tables as the snapshot has them.
TEST_P(CancelarBaixaRecusada, SaysWhyAndWritesNothing) {
    const qint64 operacao = baixar(bem, 2);
    if (GetParam().preparar)
        GetParam().preparar(*this);
    const Retrato antes = retratar(db());
    const bool ok = GetParam().cancelar ? GetParam().cancelar(*this, operacao) : cancelar(operacao);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(GetParam().mensagem))) << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

const Recusa kRecusas[] = {
    {"AWriteOffOfAnotherAsset",
     [](CancelarBaixa& t) {
         // The table is typed on the base fixture, but the test passes itself, which derives from
         // CancelarBaixaRecusada, so the cast down holds here and in the other entries.
         auto& r = static_cast<CancelarBaixaRecusada&>(t);
         const qint64 outro = InsertRukBem()
                                  .SetCodigoEmpresa(1)
                                  .SetNumeroBem(2)
                                  .SetDataAquisicao(kAquisicao)
                                  .SetDataIncorporacao(kAquisicao)
                                  .SetQuantidade(1)
                                  .SetValor(100)
                                  .SetDescrisao(QStringLiteral("Outro"))
                                  .ExecSQL();
         r.alocar(outro, 1, 100, 10);
     },
     [](CancelarBaixa& t, qint64 operacao) {
         auto& r = static_cast<CancelarBaixaRecusada&>(t);
         // The two lambdas of a case share no variable, so the asset added by the preparation is
         // found again as the one with the highest code. It is then paired with the operation of
         // the first asset.
         const qint64 outro =
             Sessao::atual().nDMConexao().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("MAX(CODIGOBEM)"), {}).toLongLong();
         return r.cancelar(operacao, QString::number(outro));
     },
     "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"},
    {"AnUnknownOperation",
     {},
     [](CancelarBaixa& t, qint64 operacao) { return static_cast<CancelarBaixaRecusada&>(t).cancelar(operacao + 100); },
     "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"},
    {"AnAssetOfAnotherCompany",
     {},
     [](CancelarBaixa& t, qint64 operacao) { return static_cast<CancelarBaixaRecusada&>(t).cancelar(operacao, {}, QStringLiteral("2")); },
     "não pertence à empresa 2"},
    {"AnAssetCodeThatIsNotANumber",
     {},
     [](CancelarBaixa& t, qint64 operacao) { return static_cast<CancelarBaixaRecusada&>(t).cancelar(operacao, QStringLiteral("abc")); },
     "'abc' não é um valor inteiro válido"},
    {"AComputedPeriodOfTheOlderModelAfterTheDate",
     [](CancelarBaixa& t) {
         // October lies wholly after the write-off of 15 September, which is what this guard looks
         // for.
         static_cast<CancelarBaixaRecusada&>(t).sql(QStringLiteral("INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, "
                                                                   "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, :i, :f, 1, :h)"),
                                                    {{QStringLiteral("i"), QDate(2024, 10, 1)},
                                                     {QStringLiteral("f"), QDate(2024, 10, 31)},
                                                     {QStringLiteral("h"), QDateTime(QDate(2024, 11, 1), QTime(8, 0))}});
     },
     {},
     "Não é possível cancelar a baixa pois existem períodos apurados após a data da mesma!"},
    {"APostedPeriodAfterTheDate",
     [](CancelarBaixa& t) { static_cast<CancelarBaixaRecusada&>(t).contabilizado(QDate(2024, 9, 1), QDate(2024, 9, 30)); },
     {},
     "Não é possível cancelar baixar o bem pois existem períodos contabilizados após a data da baixa!"},
    {"APostedPeriodOfTheNewestRowsEstablishment",
     [](CancelarBaixa& t) {
         auto& r = static_cast<CancelarBaixaRecusada&>(t);
         // Moves just the newest allocation row of the asset to establishment 2; the posting below
         // is made there and none in establishment 1. The refusal therefore depends on the screen
         // taking the establishment from that newest row.
         r.sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOESTAB = 2 WHERE CODIGOBEMCONTACONTABIL = "
                              "(SELECT MAX(CODIGOBEMCONTACONTABIL) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b)"),
               {{QStringLiteral("b"), grande(r.codigoBem())}});
         r.contabilizado(QDate(2024, 9, 1), QDate(2024, 9, 30), 2);
     },
     {},
     "Não é possível cancelar baixar o bem pois existem períodos contabilizados após a data da baixa!"},
    // The screen looks after the date; the rebuild reaches the whole month, which the service guards.
    {"APostedMonthEndingOnTheDate",
     [](CancelarBaixa& t) { static_cast<CancelarBaixaRecusada&>(t).contabilizado(QDate(2024, 8, 1), QDate(2024, 9, 15)); },
     {},
     "Erro ao cancelar a baixa: Não é possível cancelar a baixa pois existem períodos contabilizados a partir do mês da mesma!"},
};
INSTANTIATE_TEST_SUITE_P(Casos, CancelarBaixaRecusada, ::testing::ValuesIn(kRecusas), [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CancelarBaixa, APostedPeriodOfAnotherEstablishmentDoesNotStopIt) {
    const qint64 operacao = baixar(bem, 2);
    // The period covers the write-off's month and the months after it, but for establishment 2,
    // while the asset's rows lie in establishment 1.
    contabilizado(QDate(2024, 9, 1), QDate(2024, 12, 31), 2);
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
}

// ---- failures

TEST_F(CancelarBaixa, AFailureOfTheRebuildIsReportedAndLeavesTheWriteOff) {
    const qint64 operacao = baixar(bem);
    const Retrato antes = retratar(db());
    // Installed after the write-off and the snapshot, so that the cancellation is what runs into
    // the exception. Its text must come back behind the service's own prefix.
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) { throw nException(QStringLiteral("encargos indisponíveis")); });
    EXPECT_FALSE(cancelar(operacao));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[ERRO] Erro ao cancelar a baixa: encargos indisponíveis"))) << mensagens.toStdString();
    TnRukServicos::SetRegerarEncargos({});
    // The snapshot holds the write-off, so equality means that whatever the cancellation had done
    // before the rebuild threw was rolled back.
    EXPECT_TRUE(igual(antes, retratar(db())));
}

TEST_F(CancelarBaixa, FailureInAnyWriteLeavesNothing) {
    sql(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (9, 'Cliente SA')"));
    sql(QStringLiteral(
            "INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, CODIGOPESSOA, NUMERONF, VALORCONTABIL) "
            "VALUES (1, 55, 1, :d, 9, 321, 9000)"),
        {{QStringLiteral("d"), kBaixa}});
    // A total write-off with a document gives the cancellation more to undo: rows from both
    // allocations and the link to document 55.
    const qint64 operacao = baixar(bem, 0, kBaixa, 3, 55);
    // The callback tries the cancellation on the same operation and returns true when it failed. A
    // failed try must leave the write-off intact, or the next try would have nothing to cancel.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    const bool ok = cancelar(operacao);
                    if (!ok) {
                        EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro ao cancelar a baixa: "))) << mensagens.toStdString();
                    }
                    return !ok;
                }).passou());
}

// ---- the lookups, the menus

TEST_F(CancelarBaixa, TheListOfWriteOffsIsRefreshedWithinTheCancellation) {
    const qint64 operacao = baixar(bem);
    // Created by class name through the session and opened before the cancellation, so that the
    // process can find the open list and refresh it.
    auto* lista = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnRukDCRUKCONTROLEBAIXA")));
    ASSERT_NE(lista, nullptr);
    lista->Abrir();
    TnClientDataSet& ds = lista->nClientDataSet();
    // One operation, two records: the total write-off took from both allocation rows. The first
    // record carries the 7200 of the first row.
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt(), bem);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOCONTROLEOPERACAO")).AsLargeInt(), operacao);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DATABAIXA")).AsDate(), kBaixa);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("VALOR")).AsFloat(), 7200);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SUMARIABAIXA")).AsString(), QStringLiteral("Vendido"));
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
    // The test does not reopen the list, so the records can have gone only through a refresh made
    // during the cancellation.
    EXPECT_EQ(ds.RecordCount(), 0);
    DestruirDM(QStringLiteral("TnRukDCRUKCONTROLEBAIXA"));
}

TEST_F(CancelarBaixa, MenuEntriesParametersAndRegistration) {
    TnRukDPCancelarBaixaRukBem p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDPCancelarBaixaRukBem"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Movimentos\\07 Baixas\\"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Cancelar Baixa"));
    EXPECT_EQ(acoes.at(0).index, 20);
    EXPECT_EQ(acoes.at(0).selecao, QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(p.nkxPowerParam()->caption, QStringLiteral("Cancelar Baixa Bem"));
    EXPECT_EQ(p.Param(QStringLiteral("pCodigoBem")).caption, QStringLiteral("Chave do Laçamento"));
    EXPECT_EQ(p.Param(QStringLiteral("pCodigoControleBaixa")).caption, QStringLiteral("Baixa"));
    EXPECT_EQ(p.Param(QStringLiteral("pCodigoControleBaixa")).dicionario, QStringLiteral("CODIGOCONTROLEBAIXA"));
    // The operation is required by the parameter itself; the company is not, as the next check
    // shows.
    EXPECT_TRUE(p.Param(QStringLiteral("pCodigoControleBaixa")).requerido);
    EXPECT_FALSE(p.Param(QStringLiteral("pCodigoEmpresa")).requerido);
    EXPECT_TRUE(p.MsgTreeExibir());
    EXPECT_TRUE(p.ProcessoGravacao());

    TnRukDCRUKCONTROLEBAIXA dc;
    TnActionList a2;
    dc.GerarPrincAction(a2, {}, {12});
    ASSERT_EQ(a2.count(), 1);
    EXPECT_EQ(a2.at(0).category, QStringLiteral("30 Movimentação"));
    EXPECT_EQ(a2.at(0).caption, QStringLiteral("CIAP - Outros Créditos"));
    EXPECT_EQ(a2.at(0).index, 10);
    // The list has an action but asks for no menu entry and no control of rights.
    EXPECT_FALSE(a2.at(0).criarMenu);
    EXPECT_FALSE(a2.at(0).controlaDireito);
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);

    TnRukDMRukBaixaBemContaContabil dm;
    TnActionList a3;
    dm.GerarPrincAction(a3, {}, {12});
    ASSERT_EQ(a3.count(), 1);
    EXPECT_EQ(a3.at(0).category, QStringLiteral("Consultas"));
    EXPECT_EQ(a3.at(0).caption, QStringLiteral("Baixa de Bem por Conta Contábil"));
    EXPECT_FALSE(a3.at(0).criarMenu);
    EXPECT_EQ(dm.PegarTipoObjeto(), 1);
    EXPECT_EQ(dm.ChavePrimaria(), QStringLiteral("CODIGOBAIXABEMCONTACONTABIL"));
    EXPECT_EQ(dm.Definicao().caption, QStringLiteral("Baixa de Bem por Conta Contábil"));
    // The stored number stands before its name in these pairs, so the type 3 that baixar uses by
    // default is a sale.
    EXPECT_EQ(dm.Definicao().find(QStringLiteral("TIPOBAIXA"))->nomesValores, QStringLiteral("Perda=2;Venda=3;Devolução=7"));
    EXPECT_EQ(dm.Definicao().find(QStringLiteral("QUANTIDADE"))->label, QStringLiteral("Quantidade "));

    for (const char* nome : {"TnRukDPCancelarBaixaRukBem", "TnRukDCRUKCONTROLEBAIXA", "TnRukDMRukBaixaBemContaContabil"})
        EXPECT_TRUE(nClasseRegistrada(QString::fromLatin1(nome))) << nome;
}

// A write-off of 7 units is split over the rows in order: 6 from the first and 1 from the second.
// One unit is worth 12000 / 10 = 1200, the value expected in the second record.
TEST_F(CancelarBaixa, TheRegisterReadsTheWriteOffRows) {
    baixar(bem, 7);
    TnRukDMRukBaixaBemContaContabil dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOBEMCONTACONTABIL")).AsLargeInt(), a1);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 6);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPOBAIXA")).AsInteger(), 3);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOBEMCONTACONTABIL")).AsLargeInt(), a2);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1200);
}

}  // namespace
