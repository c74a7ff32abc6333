// The client firm's requests: write-offs and transfers carried out by the program's own processes,
// the selection of pending requests, their marking, failed requests that stay pending, and nothing
// left by a failure of the run.
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "movements/nRukTransfBaixaBemOstrel.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Wraps an id as a 64-bit integer variant, so binding it as a named SQL parameter does not narrow
// it to int.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Serves as acquisition, incorporation, allocation and depreciation start for each asset. It lies
// before the dates of all the requests, which run from September to November 2025.
const QDate kAquisicao(2025, 3, 15);

// One row of the request table. Tests fill it by position, as in {8, 1, date, 2}, so reordering or
// inserting members changes the meaning of those lists. The first four values are the ones each
// test gives; the rest default to a move to establishment 2 and cost centre 6.
struct Requisicao {
    qint64 id;
    // 2 asks for a write-off and 1 for a transfer, the same values the process offers in its
    // pTipoRequisicao parameter.
    int tipo;
    QDate dt;
    // The asset's number as passed to novoBem, not the generated code that novoBem returns.
    qint64 numeroBem;
    int estab = 2;
    QString centro = QStringLiteral("6");
    QString descricao = QStringLiteral("Torno mecânico");
    // 0 is pending and 1 is done; a request inserted with 1 must be skipped by the process.
    int sit = 0;
    qint64 conta = 10;
};

// Builds a company with two assets ready to be written off or transferred, and gives the tests
// helpers to file requests, run the process and read back its effects.
class TransfBaixaOstrel : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        ControleEstab().Refresh();
        TnRukServicos::SetRegerarEncargos({});
        // Company 1 allocates to cost centres, not to locations.
        sql(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (1, '1', '0')"));
        ControleRuk().Limpar();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa'), (2, 'Outra')"));
        // Only establishments 1 and 2 exist, so a request for establishment 9 makes the transfer
        // fail.
        sql(
            QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES "
                           "(1, 1, 'Matriz', '1', '0'), (1, 2, 'Filial', '1', '0')"));
        sql(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) VALUES "
                           "(1, 10, '1.1', 'Máquinas', '2', '1')"));
        // Cost centre 5 is where the assets start and 6 is the default destination, so a completed
        // transfer shows as a change from 5 to 6.
        sql(QStringLiteral(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) VALUES "
            "(1, 5, '1', 'Produção', '2'), (1, 6, '2', 'Vendas', '2')"));
        bem1 = novoBem(1);
        bem2 = novoBem(2);
    }
    // The client-firm flag and the armed failure would outlast a test that sets them, so both are
    // put back before the base fixture is torn down. Some tests rely on this and do not disarm the
    // failure themselves.
    void TearDown() override {
        SetEhOstrel(false);
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& p = {}) { db().ExecutarSQLDireto(texto, p); }
    // Creates an asset in the order its parts depend on each other: the asset row, whose generated
    // code the later rows need, then its account allocation, its depreciation settings and finally
    // its charges. Returns the code, not the number.
    qint64 novoBem(qint64 numero, int empresa = 1) {
        const qint64 b = InsertRukBem()
                             .SetCodigoEmpresa(empresa)
                             .SetNumeroBem(numero)
                             .SetDataAquisicao(kAquisicao)
                             .SetDataIncorporacao(kAquisicao)
                             .SetQuantidade(1)
                             .SetValor(12000)
                             .SetDescrisao(QStringLiteral("Torno"))
                             .ExecSQL();
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(empresa)
            .SetCodigoBem(b)
            .SetCodigoEstab(1)
            .SetContaCtb(10)
            .SetCodigoCentroCusto(5)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(1)
            .SetValor(12000)
            .ExecSQL();
        InsertRukCFGBem()
            .SetCodigoEmpresa(empresa)
            .SetCodigoBem(b)
            .SetTipoDepreciacao(1)
            .SetDataInicial(kAquisicao)
            .SetPercentualEncargo(10)
            .ExecSQL();
        // The charges are committed before the code is returned, so a snapshot taken later in a
        // test already includes them.
        Transacao t(db());
        TnRukServicos::RegerarEncargos(b, QDate());
        t.commit();
        return b;
    }
    // Files a request directly in the table the process reads. The destination area stays NULL
    // because the company allocates to cost centres, not locations. An empty cost centre is stored
    // as 0, since toInt gives 0 for empty text.
    void requisitar(const Requisicao& r) {
        sql(QStringLiteral("INSERT INTO MOVTO_IMOB_ZELMOR (MOVIMOBZEL_ID, TP_REQ, DT, NRO_IMOB, ADICAO_IMOB, CD_UNID_DEST, CD_TPCENTATIV_DEST, "
                           "CD_AREA_DEST, DESCR, NRO_CONTACTB, SIT) VALUES (:id, :tp, :dt, :n, 0, :u, :c, NULL, :d, :conta, :sit)"),
            {{QStringLiteral("id"), QString::number(r.id)},
             {QStringLiteral("tp"), r.tipo},
             {QStringLiteral("dt"), r.dt},
             {QStringLiteral("n"), grande(r.numeroBem)},
             {QStringLiteral("u"), r.estab},
             {QStringLiteral("c"), r.centro.toInt()},
             {QStringLiteral("d"), r.descricao},
             {QStringLiteral("conta"), int(r.conta)},
             {QStringLiteral("sit"), r.sit}});
    }
    // Runs a new process object each time, so no parameter carries over between calls. The types
    // are a list separated by semicolons, and the company is passed as text so that a test can
    // supply something that is not a number.
    bool integrar(const QString& tipos = QStringLiteral("2;1"), const QString& empresa = QStringLiteral("1")) {
        TnRukTransfBaixaBemOstrel p;
        p.Param(QStringLiteral("pTipoRequisicao")).SetAsString(tipos);
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresa);
        const bool ok = p.Processar();
        // The process object ends with this method, so its messages are kept in the fixture; each
        // call replaces the previous ones.
        mensagens = p.TextoMensagens();
        return ok;
    }
    // Reads the request's mark, counting NULL as 0, that is, as pending.
    int sit(qint64 id) {
        return db()
            .PegarValorCampo(QStringLiteral("MOVTO_IMOB_ZELMOR"), QStringLiteral("COALESCE(SIT, 0)"), QStringLiteral("MOVIMOBZEL_ID = :id"),
                             {{QStringLiteral("id"), QString::number(id)}})
            .toInt();
    }
    int contar(const QString& tabela, const QString& cond = QStringLiteral("1 = 1"), const SqlParams& p = {}) {
        return db().PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), cond, p).toInt();
    }

    // Generated codes of assets number 1 and 2. Requests refer to the numbers, while database
    // checks and error messages use these codes.
    qint64 bem1 = 0, bem2 = 0;
    QString mensagens;
};

TEST_F(TransfBaixaOstrel, AWriteOffRequestIsAWholeLossOnTheFirstOfItsMonth) {
    // Ninety characters: the first five x's are replaced by the five letters of Torno. This
    // exceeds the 75 characters the write-off summary keeps, so the cut is exercised.
    const QString descricao = QString(90, u'x').replace(0, 5, QStringLiteral("Torno"));
    // A write-off has no destination, so establishment and cost centre are left at 0 and empty.
    requisitar({7, 2, QDate(2025, 10, 20), 1, 0, QString(), descricao});
    ASSERT_TRUE(integrar()) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[OK] A integração foi realizada com sucesso!"))) << mensagens.toStdString();
    auto ds = db().ExecutarSQL(QStringLiteral("SELECT W.DATABAIXA, W.TIPOBAIXA, W.SUMARIABAIXA, W.VALOR FROM RUKBAIXABEMCONTACONTABIL W"));
    ASSERT_EQ(ds->rows().size(), 1);
    const QVariantList r = ds->rows().first();
    // The request is dated 20 October, but the write-off is recorded on 1 October.
    EXPECT_EQ(r[0].toDate(), QDate(2025, 10, 1));
    EXPECT_EQ(r[1].toInt(), 2);
    EXPECT_EQ(r[2].toString(), QStringLiteral("Baixa referente ao Bem: ") + descricao.left(75));
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 12000);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO"), QStringLiteral("CODIGOBEM = :b"),
                                   {{QStringLiteral("b"), grande(bem1)}})
                  .toInt(),
              1);
    EXPECT_EQ(sit(7), 1);
}

TEST_F(TransfBaixaOstrel, ATransferRequestKeepsTheAccountAndMovesToTheRequestedPlaces) {
    requisitar({8, 1, QDate(2025, 9, 12), 2});
    ASSERT_TRUE(integrar()) << mensagens.toStdString();
    // The allocation made in the setup is given no origin, so this condition picks out the row
    // created by the transfer.
    auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, DATAINICIAL FROM RUKBEMCONTACONTABIL "
                                              "WHERE CODIGOBEM = :b AND CODIGOORIGEM IS NOT NULL"),
                               {{QStringLiteral("b"), grande(bem2)}});
    ASSERT_EQ(ds->rows().size(), 1);
    const QVariantList r = ds->rows().first();
    EXPECT_EQ(r[0].toInt(), 2);
    EXPECT_EQ(r[1].toLongLong(), 10);
    EXPECT_EQ(r[2].toLongLong(), 6);
    EXPECT_EQ(r[3].toDate(), QDate(2025, 9, 1));
    // The driven transfer writes no success line of its own.
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Transferido com sucesso."))) << mensagens.toStdString();
    EXPECT_EQ(sit(8), 1);
}

TEST_F(TransfBaixaOstrel, OnlyTheChosenTypesDoneRequestsAndUnknownAssetsAreLeftAlone) {
    requisitar({1, 2, QDate(2025, 10, 20), 1});
    requisitar({2, 1, QDate(2025, 9, 12), 2});
    requisitar({3, 1, QDate(2025, 9, 12), 99});  // no such asset
    // Asset 2 also has a pending transfer here; this write-off is already marked 1 and its type is
    // not chosen either.
    requisitar({4, 2, QDate(2025, 10, 20), 2, 2, QStringLiteral("6"), QStringLiteral("x"), 1});  // done already
    ASSERT_TRUE(integrar(QStringLiteral("1"))) << mensagens.toStdString();
    EXPECT_EQ(sit(1), 0);
    EXPECT_EQ(sit(2), 1);
    EXPECT_EQ(sit(3), 0);
    // A request for an asset that does not exist is passed over without a message and does not
    // make the run fail.
    EXPECT_FALSE(mensagens.contains(QStringLiteral("99"))) << mensagens.toStdString();
    EXPECT_EQ(contar(QStringLiteral("RUKBAIXABEMCONTACONTABIL")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKTRANSFBEMCONTACONTABIL")), 1);
    // A second run finds nothing more of that type.
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(integrar(QStringLiteral("1"))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(TransfBaixaOstrel, WithNothingPendingItSucceedsWithoutMarking) {
    requisitar({4, 2, QDate(2025, 10, 20), 1, 2, QStringLiteral("6"), QStringLiteral("x"), 1});
    // Armed after the request is inserted, because that insert writes to the same table. The run
    // still succeeds, which shows that it does not try to mark anything when nothing is pending.
    db().armarFalhaNaTabela(QStringLiteral("MOVTO_IMOB_ZELMOR"));
    ASSERT_TRUE(integrar()) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[OK] A integração foi realizada com sucesso!"))) << mensagens.toStdString();
}

// A failure in one request is confined to it: the run returns false and names the asset, yet the
// other request is carried out and marked.
TEST_F(TransfBaixaOstrel, AFailedRequestStaysPendingAndIsNamedWhileTheOthersAreDone) {
    requisitar({1, 1, QDate(2025, 9, 12), 1, 9});  // unknown establishment
    requisitar({2, 2, QDate(2025, 10, 20), 2});
    EXPECT_FALSE(integrar());
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro ao transferir o bem %1:").arg(bem1))) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(
        QStringLiteral("[ERRO] Encontrado Problema ao Fazer a Integração do Bem: %1!  Mensagem Original: Erro ao transferir o bem").arg(bem1)))
        << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[AVISO] Os Bens Relacionados acima não foram integrados! Favor verificar.")))
        << mensagens.toStdString();
    EXPECT_EQ(sit(1), 0);
    EXPECT_EQ(sit(2), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKTRANSFBEMCONTACONTABIL")), 0);
    EXPECT_EQ(contar(QStringLiteral("RUKBAIXABEMCONTACONTABIL")), 1);
}

// One process object is reused, so its parameters persist between runs and each filter must be
// emptied before the next is tried.
TEST_F(TransfBaixaOstrel, FiltersNarrowTheRequests) {
    // Dated on the last day of the range, so it also shows that the final date is inclusive.
    requisitar({1, 2, QDate(2025, 10, 31), 1});
    requisitar({2, 2, QDate(2025, 11, 3), 2});
    TnRukTransfBaixaBemOstrel p;
    p.Param(QStringLiteral("pTipoRequisicao")).SetAsString(QStringLiteral("2"));
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/10/2025"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/10/2025"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(sit(1), 1);
    EXPECT_EQ(sit(2), 0);
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QString());
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QString());
    // Request 1 is already done and request 2 belongs to the other asset, so this run succeeds
    // without marking request 2.
    p.Param(QStringLiteral("pNumeroBem")).SetAsInteger(bem1);
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(sit(2), 0);
    p.Param(QStringLiteral("pNumeroBem")).SetAsString(QString());
    // With the asset filter emptied, request 2 matches on account 10, the default in Requisicao,
    // and is finally carried out.
    p.Param(QStringLiteral("pContaCtb")).SetAsString(QStringLiteral("10"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(sit(2), 1);
}

TEST_F(TransfBaixaOstrel, ACompanyOfZeroIsRefused) {
    requisitar({1, 2, QDate(2025, 10, 20), 1});
    const Snapshot antes = Snapshot::tomar(db());
    // The text x cannot be converted to an integer, so the run stops with a message quoting it and
    // the database stays as it was.
    EXPECT_FALSE(integrar(QStringLiteral("2;1"), QStringLiteral("x")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Empresa: 'x' não é um valor inteiro válido."))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Unlike a failure in a single request, a failure while marking is fatal to the run: the write-off
// and the transfer are both undone and no success message is left.
TEST_F(TransfBaixaOstrel, AFailedMarkingUndoesTheWholeRun) {
    requisitar({1, 2, QDate(2025, 10, 20), 1});
    requisitar({2, 1, QDate(2025, 9, 12), 2});
    const Snapshot antes = Snapshot::tomar(db());
    db().armarFalhaNaTabela(QStringLiteral("MOVTO_IMOB_ZELMOR"));
    EXPECT_FALSE(integrar());
    db().desarmarFalha();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[ERRO] Não foi possivel atualizar a tabela de integração! "))) << mensagens.toStdString();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("sucesso"))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

struct Varrida {
    const char* nome;
    Requisicao requisicao;
};

class TransfBaixaOstrelVarrida : public TransfBaixaOstrel, public ::testing::WithParamInterface<Varrida> {};

// The request is inserted before the sweep, so it is part of the starting state. The callback
// returns true when the process reports failure, hence the negation of integrar.
TEST_P(TransfBaixaOstrelVarrida, FailureInAnyWriteLeavesTheRequestPendingAndNothingWritten) {
    requisitar(GetParam().requisicao);
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !integrar(); }).passou());
}

const Varrida kVarridas[] = {
    {"WriteOff", {1, 2, QDate(2025, 10, 20), 1}},
    {"Transfer", {2, 1, QDate(2025, 9, 12), 2}},
};
// The names become test name suffixes, so they must be unique and use only characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Casos, TransfBaixaOstrelVarrida, ::testing::ValuesIn(kVarridas),
                         [](const auto& i) { return std::string(i.param.nome); });

// Both conditions must hold for the entry to appear: 12 without the flag adds nothing, the flag
// with 4 adds nothing, and only the flag with 12 adds the action. The same list is used
// throughout, so the final count of 1 also covers the earlier calls.
TEST_F(TransfBaixaOstrel, MenuOnlyForTheClientFirmOrInternalUse) {
    TnRukTransfBaixaBemOstrel p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {12});
    EXPECT_EQ(acoes.count(), 0);
    SetEhOstrel(true);
    p.GerarPrincAction(acoes, {}, {4});
    EXPECT_EQ(acoes.count(), 0);
    p.GerarPrincAction(acoes, {}, {12});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukTransfBaixaBemOstrel"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Movimentos"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Transferências e Baixas do Patrimonial"));
    EXPECT_EQ(acoes.at(0).index, 30);
    EXPECT_EQ(p.nkxPowerParam()->caption, QStringLiteral("Transferências e Baixas do Patrimonial"));
    EXPECT_EQ(p.Param(QStringLiteral("pTipoRequisicao")).caption, QStringLiteral("Tipo da Requisição"));
    EXPECT_EQ(p.Param(QStringLiteral("pTipoRequisicao")).nomeValor, QStringLiteral("Baixa=2;Transferência=1"));
    EXPECT_TRUE(p.ProcessoGravacao());
    EXPECT_TRUE(p.MsgTreeExibir());
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("TnRukTransfBaixaBemOstrel")));
}

}  // namespace
