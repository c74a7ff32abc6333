// Transfers of assets: the single transfer's checks and rows, the charges and credits that follow the
// asset, the per-asset query and the posting of the move, the batch, and nothing left by a failure.
#include "assets/nRukDPConsultaTransferenciasBem.h"
#include "base/Encargos.h"
#include "base/Lancamento.h"
#include "base/Auditoria.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "base/RukServicosTransferencia.h"
#include "base/ServicoContabilizacao.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/nRukDCRUKCONTROLETRANSF.h"
#include "movements/nRukDMRukControleOperacao.h"
#include "movements/nRukDPTransferirRukBem.h"
#include "movements/nRukDPTransferirRukBemLote.h"
#include "process/PowerParam.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "support/BemCompleto.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

namespace {

// Wraps a 64-bit key as a qlonglong variant, so the row keys bound as SQL parameters keep their
// full range instead of being narrowed to int.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// One date serves as the asset's acquisition, incorporation, allocation start and charge start.
// The expected sums rest on it: March counts as a full month, so March to August gives six monthly
// charges. Moving it changes those sums.
const QDate kAquisicao(2025, 3, 15);

// A transfer request as text, the way the parameters take it, with dates as day/month/year. The
// defaults form a valid move of the fixture's asset from establishment 1, account 10, centre 5 to
// 2/20/6, so a test names just the fields it changes through designated initialisers.
struct Pedido {
    QString bem = {};  // null: the fixture's asset
    QString data = QStringLiteral("01/09/2025");
    QString estab = QStringLiteral("2");
    QString conta = QStringLiteral("20");
    QString centro = QStringLiteral("6");
    // Left empty because company 1 does not allocate to locations; a value here makes the transfer
    // refuse the request.
    QString local = {};
    QString empresa = QStringLiteral("1");
};

class Transferencia : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        ControleEstab().Refresh();
        // Company 1 allocates to cost centres, not to locations.
        sql(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (1, '1', '0')"));
        // Follows the write to CFGEMPRESARUK, here and in the test that switches cost centres off,
        // so that the settings read next are those of the changed row.
        ControleRuk().Limpar();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa'), (2, 'Outra')"));
        // 1 and 2 use cost centres, 3 does not; 2 also uses locations.
        sql(
            QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES "
                           "(1, 1, 'Matriz', '1', '0'), (1, 2, 'Filial', '1', '1'), (1, 3, 'Depósito', '0', '0'), (2, 1, 'Outra', '0', '0'), "
                           "(2, 2, 'Outra Filial', '0', '0')"));
        // Accounts 10 and 20 are the source and the default destination. Account 1 differs from
        // them in TIPOCONTA and is there for the case that must be refused as not analytic.
        sql(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) VALUES "
                           "(1, 1, '1', 'Imobilizado', '1', '1'), (1, 10, '1.1', 'Máquinas', '2', '1'), (1, 20, '1.2', 'Veículos', '2', '1')"));
        sql(QStringLiteral(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) VALUES "
            "(1, 5, '1', 'Produção', '2'), (1, 6, '2', 'Vendas', '2')"));
        // Besides returning the asset's key, this call sets `origem` to the key of its allocation
        // row.
        bem = novoBem(1, 12000);
    }
    void TearDown() override {
        // The mid-batch fault test installs a rebuild function that captures its locals by
        // reference. Clearing it here, which also happens after a failed ASSERT, keeps a later
        // test from calling it once those locals are gone.
        TnRukServicos::SetRegerarEncargos({});
        EmpresaSessaoTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& p = {}) { db().ExecutarSQLDireto(texto, p); }
    // Returns the first column of the first row. With no row it gives an invalid QVariant, which
    // converts to 0 or to an invalid date, so an expected 0 cannot tell a missing row from a
    // stored zero.
    QVariant valor(const QString& texto, const SqlParams& p = {}) {
        auto ds = db().ExecutarSQL(texto, p);
        ds->First();
        return ds->Eof() ? QVariant() : ds->Value(0);
    }

    // An asset of company `empresa` in establishment 1, account 10, cost centre 5, charged 10 % a year.
    qint64 novoBem(qint64 numero, double v, int empresa = 1) {
        // The key returned here links the allocation and the charge settings to the asset, so the
        // asset row has to be inserted first.
        const qint64 b = InsertRukBem()
                             .SetCodigoEmpresa(empresa)
                             .SetNumeroBem(numero)
                             .SetDataAquisicao(kAquisicao)
                             .SetDataIncorporacao(kAquisicao)
                             .SetQuantidade(1)
                             .SetValor(v)
                             .SetDescrisao(QStringLiteral("Torno"))
                             .ExecSQL();
        // Each call overwrites `origem`. After a test creates another asset, `origem` no longer
        // points to the allocation of `bem`; tests that need the first one must read it before
        // that.
        origem = InsertRukBemContaContabil()
                     .SetCodigoEmpresa(empresa)
                     .SetCodigoBem(b)
                     .SetCodigoEstab(1)
                     .SetContaCtb(10)
                     .SetCodigoCentroCusto(5)
                     .SetDataInicial(kAquisicao)
                     .SetQuantidade(1)
                     .SetValor(v)
                     .ExecSQL();
        // With 10 % a year, an asset of 12000 is charged 1200 a year, or 100 a month. The expected
        // charges of the tests come from this rate.
        InsertRukCFGBem()
            .SetCodigoEmpresa(empresa)
            .SetCodigoBem(b)
            .SetTipoDepreciacao(1)
            .SetDataInicial(kAquisicao)
            .SetPercentualEncargo(10)
            .ExecSQL();
        // Builds the charges before any transfer, so a test can compare what stood earlier with
        // what stands afterwards, as the mid-batch fault test does.
        TnRukServicos::RegerarEncargos(b, QDate());
        return b;
    }

    // Shared by the single transfer and the batch, which take the same parameter names. Values go
    // in as text, so conversion and checks stay with the process under test.
    void preencher(TnDMPowerParam& p, const Pedido& r) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(r.empresa);
        // Tests for null and not for empty: a null `bem` means the fixture's asset, while an
        // explicit empty string would be passed on as it is.
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(r.bem.isNull() ? QString::number(bem) : r.bem);
        p.Param(QStringLiteral("pDataTransferencia")).SetAsString(r.data);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(r.estab);
        p.Param(QStringLiteral("pContaCTB")).SetAsString(r.conta);
        p.Param(QStringLiteral("pCodigoCentroCusto")).SetAsString(r.centro);
        p.Param(QStringLiteral("pCodigoLocalFisico")).SetAsString(r.local);
    }
    // Runs one transfer on a fresh process object, so no parameter is carried over from an earlier
    // call. The messages are copied to `mensagens` because the object ends with the method.
    bool transferir(const Pedido& r = {}) {
        TnRukDPTransferirRukBem p;
        preencher(p, r);
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }
    // Runs the batch over `bens`, which may be one code, a range such as "1-3", or empty for the
    // whole company. The `bem` field of the request has no effect here.
    bool lote(const QString& bens, const Pedido& r = {}) {
        TnRukDPTransferirRukBemLote p;
        preencher(p, r);
        // Must come after preencher(), which has just put a single asset code into this same
        // parameter.
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(bens);
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }

    // Counts the whole table with no filter by company or asset, so expected numbers must include
    // the rows of each asset the test created.
    int contar(const QString& tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    // Sum of one charge type per "estab/account" of the asset, from the month on.
    std::map<QString, double> encargos(qint64 b, int tipo, const QDate& desde = {}) {
        // Adds up the charges under keys such as "2/20", meaning establishment 2, account 20. A
        // pair with no rows has no key at all, so comparing whole maps also proves that nothing
        // was charged elsewhere. An invalid `desde` turns the date filter off; otherwise a row
        // counts when its DATAINICIAL is on or after it.
        std::map<QString, double> r;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, CONTACTB, VALOR, DATAINICIAL FROM RUKENCCONTACONTABIL "
                                                  "WHERE CODIGOBEM = :b AND TIPOENCARGO = :t"),
                                   {{QStringLiteral("b"), grande(b)}, {QStringLiteral("t"), tipo}});
        for (ds->First(); !ds->Eof(); ds->Next())
            if (!desde.isValid() || ds->Value(3).toDate() >= desde)
                r[QStringLiteral("%1/%2").arg(ds->Value(0).toInt()).arg(ds->Value(1).toLongLong())] += ds->Value(2).toDouble();
        // Rounds the sums to cents after adding, so that binary residue from many small values
        // does not upset the exact map comparisons.
        for (auto& [k, v] : r)
            v = std::round(v * 100) / 100;
        return r;
    }

public:
    // Public because the preparation lambdas of the case table are not members of the fixture and
    // could not reach the protected field.
    qint64 origemDoBem() const { return origem; }

protected:
    // `bem` is set once in SetUp, while `origem` follows the asset created last. They belong
    // together until novoBem() is called again.
    qint64 bem = 0, origem = 0;
    // Messages of the latest transferir() or lote() call; the next call replaces them.
    QString mensagens;
};

// ---- the single transfer

TEST_F(Transferencia, MovesTheAllocationAndRecordsTheOperation) {
    ASSERT_TRUE(transferir()) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Transferido com sucesso."))) << mensagens.toStdString();

    // The source ends the day before and keeps its value; the destination names it.
    EXPECT_EQ(valor(QStringLiteral("SELECT DATAFINAL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEMCONTACONTABIL = :k"),
                    {{QStringLiteral("k"), grande(origem)}})
                  .toDate(),
              QDate(2025, 8, 31));
    // The value moves by closing the row's period, not by reducing its amount: the source still
    // shows 12000 after the whole asset has left.
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VALOR FROM RUKBEMCONTACONTABIL WHERE CODIGOBEMCONTACONTABIL = :k"), {{QStringLiteral("k"), grande(origem)}})
            .toDouble(),
        12000);
    // The new allocation is found through CODIGOORIGEM, which holds the key of the row it came
    // from. Its own key is not known to the test.
    auto d = db().ExecutarSQL(
        QStringLiteral("SELECT CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR "
                       "FROM RUKBEMCONTACONTABIL WHERE CODIGOORIGEM = :k"),
        {{QStringLiteral("k"), grande(origem)}});
    d->First();
    ASSERT_FALSE(d->Eof());
    EXPECT_EQ(d->Value(0).toInt(), 2);
    EXPECT_EQ(d->Value(1).toLongLong(), 20);
    EXPECT_EQ(d->Value(2).toLongLong(), 6);
    // Establishment 2 uses locations by its own settings, yet the field stays null, since none was
    // given and the company's flags decide.
    EXPECT_TRUE(d->Value(3).isNull());
    EXPECT_EQ(d->Value(4).toDate(), QDate(2025, 9, 1));
    // No end date means the new row is the allocation in force.
    EXPECT_TRUE(d->Value(5).isNull());
    EXPECT_DOUBLE_EQ(d->Value(6).toDouble(), 1);
    EXPECT_DOUBLE_EQ(d->Value(7).toDouble(), 12000);

    ASSERT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 1);
    // The join shows that the transfer row and its operation share one key value. The transfer row
    // names the allocation that was left, but carries the account and cost centre of the
    // destination.
    auto t = db().ExecutarSQL(
        QStringLiteral("SELECT T.CODIGOCONTROLETRANSF, O.CODIGOCONTROLEOPERACAO, T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, "
                       "T.QUANTIDADE, T.VALOR, T.CONTACTB, T.CODIGOCENTROCUSTO, O.DATAOPERACAO FROM RUKTRANSFBEMCONTACONTABIL T "
                       "JOIN RUKCONTROLEOPERACAO O ON O.CODIGOCONTROLEOPERACAO = T.CODIGOCONTROLETRANSF"));
    t->First();
    ASSERT_FALSE(t->Eof());
    EXPECT_EQ(t->Value(2).toLongLong(), origem);
    EXPECT_EQ(t->Value(3).toDate(), QDate(2025, 9, 1));
    EXPECT_DOUBLE_EQ(t->Value(4).toDouble(), 1);
    EXPECT_DOUBLE_EQ(t->Value(5).toDouble(), 12000);
    EXPECT_EQ(t->Value(6).toLongLong(), 20);
    EXPECT_EQ(t->Value(7).toLongLong(), 6);
    EXPECT_EQ(t->Value(8).toDate(), QDate(2025, 9, 1));
    // A second step that reaches the end proves there is exactly one transfer row for the one
    // allocation moved.
    t->Next();
    EXPECT_TRUE(t->Eof());
}

TEST_F(Transferencia, ChargesFromTheTransferAreChargedToTheNewAllocation) {
    ASSERT_TRUE(transferir()) << mensagens.toStdString();
    // 10 % of 12000 a year: 100 a month, March to August in the source.
    const std::map<QString, double> mesAntes{{QStringLiteral("1/10"), 600}};
    EXPECT_EQ(encargos(bem, 1, QDate()).at(QStringLiteral("1/10")), 600);
    // Of the 12000 to be charged, 600 were charged in the source by August, so 11400 remain from
    // September on. A single key in the map means the source gets no further type 1 charge.
    const std::map<QString, double> depois = encargos(bem, 1, QDate(2025, 9, 1));
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_DOUBLE_EQ(depois.at(QStringLiteral("2/20")), 11400);
    // Types 4 and 5 carry the 600 accumulated up to the move: type 4 is recorded once at the
    // source, 1/10, and type 5 once at the destination, 2/20.
    EXPECT_EQ(encargos(bem, 4), mesAntes);
    EXPECT_EQ(encargos(bem, 5), (std::map<QString, double>{{QStringLiteral("2/20"), 600}}));
}

TEST_F(Transferencia, AMidMonthTransferSharesThatMonthByDays) {
    // The source keeps 1 to 15 September and the destination takes over on the 16th, so the
    // month's charge of 100 is split by days: 100 * 15 / 30 = 50 each.
    ASSERT_TRUE(transferir({.data = QStringLiteral("16/09/2025")})) << mensagens.toStdString();
    // Limits the rows to those starting in September, which picks up both parts of the divided
    // month and leaves the full months out.
    auto ds = db().ExecutarSQL(
        QStringLiteral("SELECT CODIGOESTAB, VALOR, DATAINICIAL, DATAFINAL FROM RUKENCCONTACONTABIL WHERE CODIGOBEM = :b "
                       "AND TIPOENCARGO = 1 AND DATAINICIAL >= :i AND DATAINICIAL <= :f ORDER BY DATAINICIAL"),
        {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("i"), QDate(2025, 9, 1)}, {QStringLiteral("f"), QDate(2025, 9, 30)}});
    // Reading an establishment without rows through operator[] yields 0, so a missing share fails
    // the comparison with 50 below.
    std::map<int, double> porEstab;
    for (ds->First(); !ds->Eof(); ds->Next())
        porEstab[ds->Value(0).toInt()] += ds->Value(1).toDouble();
    EXPECT_NEAR(porEstab[1], 50, 0.001);  // 15 of 30 days
    EXPECT_NEAR(porEstab[2], 50, 0.001);
}

TEST_F(Transferencia, TheAssetsTransferQueryListsTheMove) {
    ASSERT_TRUE(transferir()) << mensagens.toStdString();
    TnRukDPConsultaTransferenciasBem q;
    // The asset code is the one parameter the query is given here; it lists the move with its
    // date, destination account and value.
    q.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(bem));
    ASSERT_TRUE(q.Processar()) << q.TextoMensagens().toStdString();
    TnClientDataSet& ds = *q.DataSetAs<TnClientDataSet>(QStringLiteral("cdsContaContabil"));
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DataTransf")).AsDate(), QDate(2025, 9, 1));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), 20);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Valor")).AsFloat(), 12000);
}

TEST_F(Transferencia, ThePostingOfTheMonthPostsTheMoveInBothEstablishments) {
    ASSERT_TRUE(transferir()) << mensagens.toStdString();
    // The rule rows inserted below refer to this history code, 10.
    sql(QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 10, 'Transferência')"));
    // Source and destination accounts get the same four rules, so which rule produces an entry
    // depends on the posting and not on how the tables were filled.
    for (qint64 conta : {10, 20}) {
        sql(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (1, :c, 'Tabela')"),
            {{QStringLiteral("c"), conta}});
        // Numbers the rules 1 to 4 in the order of the list below. The `regras` list in `postar`
        // must keep that same order, because SeqTabela - 1 is used as its index.
        int seq = 0;
        for (const char* regra : {"VLRSAITRANSF", "VLRENTTRANSF", "VLRSAITRANSFENC", "VLRENTTRANSFENC"})
            sql(QStringLiteral(
                    "INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                    "COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, :c, :s, 'LF', 1, 9000, 10, :h, :r)"),
                {{QStringLiteral("c"), conta},
                 {QStringLiteral("s"), ++seq},
                 {QStringLiteral("h"), QString::fromLatin1(regra)},
                 {QStringLiteral("r"), QString::fromLatin1(regra)}});
    }
    // Generates the September entries of one establishment and turns each into text such as
    // "VLRSAITRANSF 12000.00", so that a whole posting can be compared in one step.
    auto postar = [](int estab) {
        static const QStringList regras{QStringLiteral("VLRSAITRANSF"), QStringLiteral("VLRENTTRANSF"), QStringLiteral("VLRSAITRANSFENC"),
                                        QStringLiteral("VLRENTTRANSFENC")};
        TGrupoLancamento g;
        TnRukServicoContabilizacao().GerarLancamentosPeriodo(g, 1, estab, QDate(2025, 9, 1), QString(), true);
        QStringList r;
        for (int i = 0; i < g.Count(); ++i)
            r << QStringLiteral("%1 %2").arg(regras.value(g.Item(i).SeqTabela - 1)).arg(g.Item(i).Valor, 0, 'f', 2);
        // Sorted so that the comparison does not depend on the order in which the entries were
        // generated.
        r.sort();
        return r;
    };
    // Establishment 1 posts the asset's value and its accumulated charges going out, 2 posts the
    // same amounts coming in. The 600 are the six months from March to August. As the lists are
    // compared whole, an entry rule firing in the source would fail the test.
    EXPECT_EQ(postar(1), (QStringList{QStringLiteral("VLRSAITRANSF 12000.00"), QStringLiteral("VLRSAITRANSFENC 600.00")}));
    EXPECT_EQ(postar(2), (QStringList{QStringLiteral("VLRENTTRANSF 12000.00"), QStringLiteral("VLRENTTRANSFENC 600.00")}));
}

TEST_F(Transferencia, CreditInstalmentsFollowTheAssetFromTheTransferMonth) {
    // Uses an asset that comes with credit instalments, which the assets made by novoBem() are not
    // given there.
    const BemCompleto b = criarBemCompleto(50, QStringLiteral("Empilhadeira"));
    // The move is on 10 January, in the middle of a month, to show that instalments are not
    // divided by days as the charges are.
    ASSERT_TRUE(transferir({.bem = QString::number(b.codigoBem), .data = QStringLiteral("10/01/2025"), .conta = {}})) << mensagens.toStdString();
    auto ds = db().ExecutarSQL(QStringLiteral("SELECT PERIODO, CODIGOESTAB FROM RUKCREDITODACON WHERE CODIGOBEM = :b ORDER BY PERIODO"),
                               {{QStringLiteral("b"), grande(b.codigoBem)}});
    int antes = 0, depois = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Compares with the first of the month, not with the transfer date: the January instalment
        // belongs wholly to establishment 2 although the asset left on the 10th.
        const bool posterior = ds->Value(0).toDate() >= QDate(2025, 1, 1);
        EXPECT_EQ(ds->Value(1).toInt(), posterior ? 2 : 1) << ds->Value(0).toDate().toString().toStdString();
        ++(posterior ? depois : antes);
    }
    // The two counts add up to 48 instalments, so the move neither drops nor repeats one: 10 stay
    // in establishment 1 and 38 go to establishment 2.
    EXPECT_EQ(antes, 10);  // March to December 2024
    EXPECT_EQ(depois, 38);
}

// ---- what the single transfer accepts and refuses

struct CasoPedido {
    // Also becomes the name of the generated test, so it has to be unique within the table and
    // made of letters, digits or underscores.
    const char* nome;
    Pedido pedido;
    const char* mensagem;  // empty: accepted
    // Optional set-up for the case. It runs after the fixture's SetUp, when the asset and its
    // allocation already exist.
    std::function<void(Transferencia&)> preparar = {};
};

// Each case of the table runs as its own test with a newly prepared fixture, so rows written by
// one case cannot influence another.
class Casos : public Transferencia, public ::testing::WithParamInterface<CasoPedido> {};

TEST_P(Casos, RefusedWritesNothingAcceptedWritesTheTransfer) {
    const CasoPedido& c = GetParam();
    // Calling an empty std::function throws, so cases without preparation must be skipped here.
    if (c.preparar)
        c.preparar(*this);
    // Taken after the preparation, so the rows that the case itself inserted are not mistaken for
    // changes made by the transfer.
    const Snapshot antes = Snapshot::tomar(db());
    const bool ok = transferir(c.pedido);
    // An accepted case ends inside this branch; the checks after it apply to refusals.
    if (QString::fromUtf8(c.mensagem).isEmpty()) {
        EXPECT_TRUE(ok) << mensagens.toStdString();
        EXPECT_EQ(contar(QStringLiteral("RUKTRANSFBEMCONTACONTABIL")), 1);
        return;
    }
    EXPECT_FALSE(ok);
    // Looks for the expected text inside the messages, which lets a case give just the part that
    // identifies the refusal.
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(c.mensagem))) << mensagens.toStdString();
    // Comparing database snapshots, rather than one table's count, also catches leftovers in
    // tables the case does not mention.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

void reavaliacao(Transferencia& t, const QDate& data) {
    // Selects from RUKCFGBEM without a filter and inserts a fixed key of 1, so it suits a database
    // with a single asset configuration; a second one would produce the same key twice. The
    // connection comes from the session because db() is out of reach outside the fixture.
    Sessao::atual().nDMConexao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                       "SELECT 1, CODIGOCFGBEM, :d, 12000, 15000, 0 FROM RUKCFGBEM"),
        {{QStringLiteral("d"), data}});
    Q_UNUSED(t);
}

void periodo(const char* tabela, const QDate& inicial, const QDate& final_) {
    // The two tables have different columns. A posted period is entered for establishment 2, the
    // default destination, whereas a PERIODOAPURADORUK row covers the company without naming an
    // establishment. Any name other than the first leads to the second insert.
    const bool contabilizado = QByteArray(tabela) == "RUKPERIODOCONTABILIZADO";
    Sessao::atual().nDMConexao().ExecutarSQLDireto(
        contabilizado ? QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                                       "DATAHORAUSUARIO) VALUES (1, 2, :i, :f, 1, :h)")
                      : QStringLiteral("INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
                                       "VALUES (1, :i, :f, 1, :h)"),
        {{QStringLiteral("i"), inicial}, {QStringLiteral("f"), final_}, {QStringLiteral("h"), QDateTime(final_, QTime(8, 0))}});
}

const char* kMesmoLocal = "Não é possível transferir, o bem já se encontra nos locais informados.";
// The refusal of a transfer uses this wording with "baixa" as well, so the text must be matched as
// it stands.
const char* kReavaliacao = "Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!";
// The line break is matched in exactly this order, \n before \r.
const char* kConta = "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!";

// Several cases sit on either side of a limit, given the default move on 01/09/2025. A revaluation
// on 02/09 refuses it, one on 01/09 does not. Posted periods count by month: a move on 20/09 is
// refused although the period ends on 15/09, while a posted August does not matter. A move on the
// day the allocation starts, 15/03/2025, is refused because the date must be later. An empty
// account stands for the present one, so with the same establishment and centre it is the same
// place.
INSTANTIATE_TEST_SUITE_P(
    Transferencia, Casos,
    ::testing::Values(
        CasoPedido{"MesmoLugarContaVazia", {.estab = "1", .conta = "", .centro = "5"}, kMesmoLocal},
        CasoPedido{"MesmoLugarMesmaConta", {.estab = "1", .conta = "10", .centro = "5"}, kMesmoLocal},
        CasoPedido{"OutroCentroDeCusto", {.estab = "1", .conta = "", .centro = "6"}, ""},
        // Not the same place, but the company allocates to cost centres: the new row needs one.
        CasoPedido{"ContaECentroVazios",
                   {.estab = "1", .conta = "", .centro = ""},
                   "Informe o centro de custo destino: a empresa utiliza centro de custo."},
        CasoPedido{
            "LocalQueAEmpresaNaoUsa", {.local = "7"}, "A empresa não utiliza local físico: o local físico destino 7 não pode ser informado."},
        CasoPedido{"ReavaliacaoPosterior", {}, kReavaliacao, [](Transferencia& t) { reavaliacao(t, QDate(2025, 9, 2)); }},
        CasoPedido{"ReavaliacaoNaData", {}, "", [](Transferencia& t) { reavaliacao(t, QDate(2025, 9, 1)); }},
        CasoPedido{"ContaSintetica", {.conta = "1"}, kConta}, CasoPedido{"ContaForaDoPlano", {.conta = "99"}, kConta},
        CasoPedido{"BemDeOutraEmpresa", {.empresa = "2"}, "não pertence à empresa 2."},
        CasoPedido{"CodigoDoBemNaoNumerico", {.bem = "abc"}, "'abc' não é um valor inteiro válido"},
        CasoPedido{"FilialInexistente", {.estab = "9"}, "Filial Destino: '9' não é um estabelecimento cadastrado da empresa 1."},
        CasoPedido{"CentroDeCustoInexistente", {.centro = "77"}, "Centro de custo destino 77 inválido"},
        CasoPedido{"AntesDoInicioDaAlocacao", {.data = "15/03/2025"}, "a data da transferência deve ser posterior a 15/03/2025"},
        CasoPedido{"MesContabilizadoNoDestino",
                   {.data = "20/09/2025"},
                   "existem períodos contabilizados a partir do mês da transferência!",
                   [](Transferencia&) { periodo("RUKPERIODOCONTABILIZADO", QDate(2025, 9, 1), QDate(2025, 9, 15)); }},
        CasoPedido{"MesAnteriorContabilizado",
                   {},
                   "",
                   [](Transferencia&) { periodo("RUKPERIODOCONTABILIZADO", QDate(2025, 8, 1), QDate(2025, 8, 31)); }},
        CasoPedido{"PeriodoApurado",
                   {},
                   "existem períodos apurados a partir da data da transferência!",
                   [](Transferencia&) { periodo("PERIODOAPURADORUK", QDate(2025, 10, 1), QDate(2025, 10, 31)); }},
        CasoPedido{"BaixaPosterior",
                   {},
                   "o bem possui baixas ou transferências em datas posteriores",
                   [](Transferencia& t) {
                       // Writes off 100 on 01/10/2025, a month after the requested move, against
                       // the allocation row about to be moved. Quantity 0 makes it a write-off of
                       // value alone.
                       Sessao::atual().nDMConexao().ExecutarSQLDireto(
                           QStringLiteral(
                               "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, "
                               "QUANTIDADE, VALOR, TIPOBAIXA) VALUES (1, :a, :d, 0, 100, 2)"),
                           {{QStringLiteral("a"), grande(t.origemDoBem())}, {QStringLiteral("d"), QDate(2025, 10, 1)}});
                   }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Transferencia, AMissingBranchIsRefusedByItsParameterBeforeTheService) {
    // Establishment 9 is not registered, so the parameter itself rejects the value and the process
    // stops there.
    EXPECT_FALSE(transferir({.estab = "9"}));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[ERRO] Filial Destino: '9' não é um estabelecimento cadastrado da empresa 1.")))
        << mensagens.toStdString();
    // This prefix marks a failure reported while an asset is being transferred, so its absence
    // shows that the request did not get that far.
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Erro ao transferir o bem")));
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Transferido com sucesso.")));
}

TEST_F(Transferencia, APartlyWrittenOffRowMovesWhatIsLeft) {
    // Takes 2000 off the 12000 before the move, with quantity 0, so the allocation stays in force
    // with 10000 left.
    sql(QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, "
                       "VALOR, TIPOBAIXA) "
                       "VALUES (1, :a, :d, 0, 2000, 2)"),
        {{QStringLiteral("a"), grande(origem)}, {QStringLiteral("d"), QDate(2025, 6, 10)}});
    ASSERT_TRUE(transferir()) << mensagens.toStdString();
    // The transfer row and the new allocation both carry the remainder: 12000 - 2000 = 10000.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR FROM RUKTRANSFBEMCONTACONTABIL")).toDouble(), 10000);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VALOR FROM RUKBEMCONTACONTABIL WHERE CODIGOORIGEM = :k"), {{QStringLiteral("k"), grande(origem)}})
            .toDouble(),
        10000);
    // The source row still shows its original 12000: neither the write-off nor the transfer lowers
    // the stored value, so what is left has to be worked out from the write-off rows.
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VALOR FROM RUKBEMCONTACONTABIL WHERE CODIGOBEMCONTACONTABIL = :k"), {{QStringLiteral("k"), grande(origem)}})
            .toDouble(),
        12000);
}

// The screen, the transfer service and the audit read one rule: the company's flags, whatever the
// establishment's own settings say.
TEST_F(Transferencia, CostCentreAndLocationFollowTheCompanysAllocationRule) {
    // Both processes go through the same checks, so a rule changed in one and not in the other
    // shows up here.
    for (bool lote : {false, true}) {
        SCOPED_TRACE(lote ? "batch" : "single");
        // The casts give both branches of the conditional the same pointer type; two unrelated
        // derived pointers would not compile.
        std::unique_ptr<TnDMPowerParam> p(lote ? static_cast<TnDMPowerParam*>(new TnRukDPTransferirRukBemLote)
                                               : static_cast<TnDMPowerParam*>(new TnRukDPTransferirRukBem));
        // Digitar enters the value as a user would, and the enabled state of the other items is
        // read right after it. The company goes first because the state depends on its flags.
        p->Param(QStringLiteral("pCodigoEmpresa")).Digitar(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoEstab")).Digitar(QStringLiteral("3"));  // uses none by its own settings
        // Establishment 3 has cost centres switched off, company 1 has them on: the item stays
        // enabled, so the company decides.
        EXPECT_TRUE(p->Param(QStringLiteral("pCodigoCentroCusto")).Habilitado());
        EXPECT_FALSE(p->Param(QStringLiteral("pCodigoLocalFisico")).Habilitado());
        p->Param(QStringLiteral("pCodigoEmpresa")).Digitar(QStringLiteral("2"));
        // Company 2 has no row in CFGEMPRESARUK, and without one the cost centre item is disabled.
        EXPECT_FALSE(p->Param(QStringLiteral("pCodigoCentroCusto")).Habilitado());
        // A value left in a disabled item reaches the service, which refuses it: never dropped.
        p->Param(QStringLiteral("pCodigoLocalFisico")).SetAsString(QStringLiteral("7"));
        // Converts the parameters into the object handed to the service and checks that the 7 is
        // still in it.
        EXPECT_EQ(TTransferenciaFactory::nkxPowerParamToTransferenciaInfo(*p->nkxPowerParam())->CodigoLocalFisico(), 7);
    }

    // To an establishment that uses no cost centre by its settings: the typed one is kept, and the
    // audit of the new allocation finds nothing.
    ASSERT_TRUE(transferir({.estab = "3", .centro = "6"})) << mensagens.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGOCENTROCUSTO FROM RUKBEMCONTACONTABIL WHERE CODIGOORIGEM = :k"),
                    {{QStringLiteral("k"), grande(origem)}})
                  .toLongLong(),
              6);
    EXPECT_TRUE(TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(1)->Auditar().isEmpty());

    // A company without cost centres refuses a typed one, and writes nothing.
    sql(QStringLiteral("UPDATE CFGEMPRESARUK SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1"));
    // Needed again after the update, or the transfer below could still be judged by the earlier
    // setting.
    ControleRuk().Limpar();
    const Snapshot antes = Snapshot::tomar(db());
    // The first move left an allocation starting on 01/09/2025, so this one uses a later date and
    // another establishment. That leaves the typed cost centre as the reason for the refusal.
    EXPECT_FALSE(transferir({.data = QStringLiteral("01/11/2025"), .centro = "5"}));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("A empresa não utiliza centro de custo: o centro de custo destino 5 não pode ser informado.")))
        << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Transferencia, AFailingWriteAnywhereLeavesNothing) {
    // The lambda returns true when the transfer failed, hence the negation. Failure is what the
    // sweep expects while a write is being made to fail.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !transferir(); }).passou());
}

TEST_F(Transferencia, AllRowsInForceMoveInOneOperationListedOncePerAsset) {
    // the asset shared over two cost centres
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET VALOR = 8000 WHERE CODIGOBEMCONTACONTABIL = :k"),
        {{QStringLiteral("k"), grande(origem)}});
    // The second share completes the asset's total, 8000 + 4000 = 12000. Its quantity is 0 because
    // the first row already holds the one unit.
    const qint64 outra = InsertRukBemContaContabil()
                             .SetCodigoEmpresa(1)
                             .SetCodigoBem(bem)
                             .SetCodigoEstab(1)
                             .SetContaCtb(10)
                             .SetCodigoCentroCusto(6)
                             .SetDataInicial(kAquisicao)
                             .SetQuantidade(0)
                             .SetValor(4000)
                             .ExecSQL();
    // With no account given, each row keeps its own. Both go to establishment 2 and centre 6, yet
    // they are not merged there.
    ASSERT_TRUE(transferir({.conta = {}})) << mensagens.toStdString();
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 1);
    // Both transfer rows carry the same operation key, so the move of a shared asset remains one
    // operation.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT CODIGOCONTROLETRANSF) FROM RUKTRANSFBEMCONTACONTABIL")).toInt(), 1);
    // Each source row has its own successor with its own value, which keeps the chain through
    // CODIGOORIGEM complete for each share.
    for (const auto& [k, v] : {std::pair{origem, 8000.0}, std::pair{outra, 4000.0}})
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR FROM RUKBEMCONTACONTABIL WHERE CODIGOORIGEM = :k AND CODIGOESTAB = 2"),
                               {{QStringLiteral("k"), grande(k)}})
                             .toDouble(),
                         v);

    TnRukDCRUKCONTROLETRANSF q;
    q.Abrir();
    // Two transfer rows exist, but the list shows the asset once for the operation.
    ASSERT_EQ(q.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(q.nClientDataSet().FieldByName(QStringLiteral("CODIGOBEM")).AsString(), QString::number(bem));
    EXPECT_EQ(q.nClientDataSet().FieldByName(QStringLiteral("DATATRANSF")).AsDate(), QDate(2025, 9, 1));
    TnRukDMRukControleOperacao r;
    r.Abrir();
    // The operations list agrees, with one record for the whole move.
    EXPECT_EQ(r.nClientDataSet().RecordCount(), 1);
}

// The menu action expected from one class. `classe` is used three times: to create the object by
// name, to build the action's name, and as the name of the generated test.
struct CasoAcao {
    const char* classe;
    const char* categoria;
    const char* caption;
    int indice;
    bool menu, direito;
};

class Acoes : public Transferencia, public ::testing::WithParamInterface<CasoAcao> {};

TEST_P(Acoes, OneActionForTheModule) {
    const CasoAcao& c = GetParam();
    // Creates the object from its class name, so the test also fails when the class is not
    // registered under that name.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(c.classe)));
    ASSERT_NE(dm, nullptr);
    TnActionList lista;
    // The list names modules 4 and 12, but a single action comes back and it belongs to 12; module
    // 4 adds none.
    dm->GerarPrincAction(lista, {}, {4, 12});
    ASSERT_EQ(lista.count(), 1);
    const TnAction& a = lista.at(0);
    EXPECT_EQ(a.name, QStringLiteral("act") + QString::fromLatin1(c.classe));
    EXPECT_EQ(a.modulo, 12);
    EXPECT_EQ(a.category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a.index, c.indice);
    EXPECT_EQ(a.criarMenu, c.menu);
    EXPECT_EQ(a.controlaDireito, c.direito);
    // Counterpart of the check above: with 12 left out of the list, no action is produced.
    TnActionList semModulo;
    dm->GerarPrincAction(semModulo, {}, {4});
    EXPECT_EQ(semModulo.count(), 0);
}

// The two transfer processes create a menu entry and are subject to access rights; the two
// listings have neither.
INSTANTIATE_TEST_SUITE_P(
    Transferencia, Acoes,
    ::testing::Values(CasoAcao{"TnRukDPTransferirRukBem", "01 Movimentos\\05 Transferências\\", "Transferir Bem", 10, true, true},
                      CasoAcao{"TnRukDPTransferirRukBemLote", "Utilitários\\105 Bem", "Transferência de Bens", 15, true, true},
                      CasoAcao{"TnRukDCRUKCONTROLETRANSF", "30 Movimentação", "CIAP - Outros Créditos", 10, false, false},
                      CasoAcao{"TnRukDMRukControleOperacao", "Cadastros", "Controle Operação", 0, false, false}),
    [](const auto& info) { return std::string(info.param.classe); });

// ---- the batch

TEST_F(Transferencia, AnEmptySelectionTransfersEveryAssetOfTheCompanyWithoutSamePlaceCheck) {
    // Creates the remaining assets before the batch: one more in company 1, which must be moved,
    // and one in company 2, which must stay where it is.
    const qint64 segundo = novoBem(2, 6000);
    const qint64 outraEmpresa = novoBem(3, 500, 2);
    // The destination is the assets' own place and the first has a later deemed cost: the batch refuses neither.
    sql(QStringLiteral("INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                       "SELECT 1, CODIGOCFGBEM, :d, 12000, 15000, 0 FROM RUKCFGBEM WHERE CODIGOBEM = :b"),
        {{QStringLiteral("d"), QDate(2025, 12, 1)}, {QStringLiteral("b"), grande(bem)}});
    // The empty selection stands for all assets of the company given in the request. The single
    // transfer refuses this same destination, as the first cases of the table show.
    ASSERT_TRUE(lote({}, {.estab = "1", .conta = "", .centro = "5"})) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Processo finalizado.")));
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Transferido com sucesso.")));
    // One operation per asset, not one for the whole batch.
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 2);
    for (qint64 b : {bem, segundo})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b AND CODIGOORIGEM IS NOT NULL"),
                        {{QStringLiteral("b"), grande(b)}})
                      .toInt(),
                  1);
    // A count of 1 is the original allocation alone, so the asset of company 2 was not moved.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b"), {{QStringLiteral("b"), grande(outraEmpresa)}})
            .toInt(),
        1);
}

TEST_F(Transferencia, ABatchRowThatFailsIsReportedAndTheOthersGoOn) {
    const qint64 segundo = novoBem(2, 6000);
    const qint64 terceiro = novoBem(3, 6000);
    // the second asset's current row starts after the transfer date
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET DATAINICIAL = :d WHERE CODIGOBEM = :b"),
        {{QStringLiteral("d"), QDate(2025, 9, 1)}, {QStringLiteral("b"), grande(segundo)}});
    // The range runs from the first to the third asset and so takes in the second, whose row
    // starts on 01/09/2025, the transfer day itself. A move must be later than the start, so that
    // one fails. The batch then returns false although the other two were transferred.
    EXPECT_FALSE(lote(QStringLiteral("%1-%2").arg(bem).arg(terceiro)));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro ao transferir o bem %1:").arg(segundo))) << mensagens.toStdString();
    // The closing message appears even after an error, which shows the batch ran to its end.
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Processo finalizado.")));
    // Two operations for three assets: the first and the third, the latter handled after the
    // failure.
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 2);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b"), {{QStringLiteral("b"), grande(segundo)}}).toInt(),
        1);
}

TEST_F(Transferencia, AFaultMidBatchLeavesThatAssetUntouchedAndKeepsTheEarlierOne) {
    const qint64 segundo = novoBem(2, 6000);
    // Counts an asset's allocation rows: 1 means it was not moved, 2 means the old row and its
    // successor are both there.
    auto linhasDo = [&](qint64 b) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :b"), {{QStringLiteral("b"), grande(b)}})
            .toInt();
    };
    // The second asset's charge rebuild fails at its first write, after its allocation and transfer rows.
    TnRukServicos::SetRegerarEncargos([&](qint64 b, const QDate& d) {
        // Armed for the second asset alone, so the first completes normally. The count of 1 makes
        // the very next write fail, the first one of the rebuild.
        if (b == segundo)
            db().armarFalhaNaEscrita(1);
        // Goes on to the real engine, so the first asset gets its proper charges and the second
        // meets the armed failure inside a genuine rebuild.
        TnMotorEncargos::Regerar({b}, d);
    });
    // Read after novoBem() built the charges and before the batch runs, as the reference for the
    // last check.
    const auto encargosAntes = encargos(segundo, 1);
    EXPECT_FALSE(lote({}));
    // Disarmed before the connection is used again by the checks and by TearDown.
    db().desarmarFalha();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro ao transferir o bem %1:").arg(segundo))) << mensagens.toStdString();
    // The first asset keeps its move, while the second is back to its single row. Each asset
    // therefore stands or falls on its own, and a later failure does not undo earlier ones.
    EXPECT_EQ(linhasDo(bem), 2);
    EXPECT_EQ(linhasDo(segundo), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKCONTROLEOPERACAO")), 1);
    // Transfer rows name no asset, so the join goes through the source allocation to find those of
    // the second one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL A "
                                   "ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL WHERE A.CODIGOBEM = :b"),
                    {{QStringLiteral("b"), grande(segundo)}})
                  .toInt(),
              0);
    // The old charges are intact too: what the failed rebuild had done was undone together with
    // the allocation and transfer rows.
    EXPECT_EQ(encargos(segundo, 1), encargosAntes);
}

TEST_F(Transferencia, AOneAssetBatchLeavesNothingWhateverWriteFails) {
    // Limited to one asset because a larger batch keeps the assets completed before the failure,
    // and then "nothing left" would not hold.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !lote(QString::number(bem)); }).passou());
}

}  // namespace
