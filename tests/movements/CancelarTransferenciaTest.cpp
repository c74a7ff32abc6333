// The cancellation of a transfer: the new rows and the operation go, the sources reopen, charges and
// credits are as before; the guards of the screen and of the service; nothing left by a failure.
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "movements/nRukDPBaixarRukBem.h"
#include "movements/nRukDPCancelarTransferenciaRukBem.h"
#include "movements/nRukDPTransferirRukBem.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"
#include "movements/RetratoMovimento.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

// Keeps keys 64 bits wide when they are bound to a query.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

const QDate kAquisicao(2025, 3, 15);
// The first day of a month. A write-off on this very day is not later than the transfer, which one
// of the refusal cases depends on.
const QDate kTransf(2025, 9, 1);

// The members are public so that the lambdas in the case tables can call them without a derived
// class that opens them up.
class CancelarTransferencia : public EmpresaSessaoTest {
public:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        ControleEstab().Refresh();
        TnRukServicos::SetRegerarEncargos({});
        // Company 1 allocates to cost centres, not to locations.
        sql(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES (1, '1', '0')"));
        // Cleared after the company's settings are written, so that settings read earlier are not
        // used in their place.
        ControleRuk().Limpar();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')"));
        // Establishment 1 is the source and 2 the usual target. The accounts and cost centres
        // below come in pairs for the same reason: assets start on account 10 and centre 5, and
        // transfers go to account 20 and, by default, centre 6.
        sql(
            QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, UTILCENTROCUSTO, UTILLOCALFISICO) VALUES "
                           "(1, 1, 'Matriz', '1', '0'), (1, 2, 'Filial', '1', '1')"));
        sql(
            QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB) VALUES "
                           "(1, 1, '1', 'Imobilizado', '1', '1'), (1, 10, '1.1', 'Máquinas', '2', '1'), (1, 20, '1.2', 'Veículos', '2', '1')"));
        sql(QStringLiteral(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO) VALUES "
            "(1, 5, '1', 'Produção', '2'), (1, 6, '2', 'Vendas', '2')"));
        // Comes last because the asset's rows refer to the establishment, account and cost centre
        // inserted above.
        bem = novoBem(1);
    }
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& p = {}) { db().ExecutarSQLDireto(texto, p); }

    // Two allocation rows in establishment 1, charged 10 % a year, with a 48-month credit rule.
    qint64 novoBem(qint64 numero) {
        const qint64 b = InsertRukBem()
                             .SetCodigoEmpresa(1)
                             .SetNumeroBem(numero)
                             .SetDataAquisicao(kAquisicao)
                             .SetDataIncorporacao(kAquisicao)
                             .SetQuantidade(3)
                             .SetValor(12000)
                             .SetDescrisao(QStringLiteral("Torno"))
                             .ExecSQL();
        // The rows add up to the asset, 2 + 1 = 3 units and 8000 + 4000 = 12000, at 4000 a unit in
        // both. With two open rows a transfer has more than one source to close and to reopen.
        for (const auto& [q, v] : {std::pair{2.0, 8000.0}, std::pair{1.0, 4000.0}})
            InsertRukBemContaContabil()
                .SetCodigoEmpresa(1)
                .SetCodigoBem(b)
                .SetCodigoEstab(1)
                .SetContaCtb(10)
                .SetCodigoCentroCusto(5)
                .SetDataInicial(kAquisicao)
                .SetQuantidade(q)
                .SetValor(v)
                .SetValorSocietario(v)
                .ExecSQL();
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(b)
            .SetTipoDepreciacao(1)
            .SetDataInicial(kAquisicao)
            .SetPercentualEncargo(10)
            .ExecSQL();
        // From 1 March 2025 to 28 February 2029 there are 10 + 36 + 2 = 48 months. The credit's
        // base is the asset's full 12000.
        sql(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, "
                           "BASECALCULO, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:pBem, 1, 4, :pIni, :pFim, 12000, 12000, 50, 50)"),
            {{QStringLiteral("pBem"), grande(b)}, {QStringLiteral("pIni"), QDate(2025, 3, 1)}, {QStringLiteral("pFim"), QDate(2029, 2, 28)}});
        // Charges and credits are worked out in one transaction, so both are stored or neither.
        // They must be there before a snapshot, since a cancellation rebuilds them and is compared
        // with it.
        Transacao t(db());
        TnRukServicos::RegerarEncargos(b, QDate());
        TnRukServicosDACON::GerarCreditosDaconBem(b, QDate(), 0);
        t.commit();
        return b;
    }
    // Transfers the asset through the real process, to account 20 whatever the target. The
    // defaults lead to establishment 2 and centre 6; tests that move the asset twice pass others.
    qint64 transferir(qint64 b, const QDate& data = kTransf, const QString& estab = QStringLiteral("2"),
                      const QString& centro = QStringLiteral("6")) {
        TnRukDPTransferirRukBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pCodigoBem")).SetAsInteger(b);
        p.Param(QStringLiteral("pDataTransferencia")).SetAsDate(data);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsString(estab);
        p.Param(QStringLiteral("pContaCTB")).SetAsString(QStringLiteral("20"));
        p.Param(QStringLiteral("pCodigoCentroCusto")).SetAsString(centro);
        // Does not end the test on failure; the code read below would then be that of an earlier
        // operation.
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        // The newest operation is taken to be this transfer, which holds when it is read straight
        // after the process.
        return db().PegarValorCampo(QStringLiteral("RUKCONTROLEOPERACAO"), QStringLiteral("MAX(CODIGOCONTROLEOPERACAO)"), {}).toLongLong();
    }
    // Writes off a single unit as a loss. Depending on the date it serves as a movement before the
    // transfer, on its day or after it.
    void baixarParte(qint64 b, const QDate& data) {
        TnRukDPBaixarRukBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigoBem")).SetAsInteger(b);
        p.Param(QStringLiteral("pTipoBaixa")).SetAsInteger(2);
        p.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
        p.Param(QStringLiteral("pQuantidade")).SetAsInteger(1);
        p.Param(QStringLiteral("pDataBaixa")).SetAsDate(data);
        p.Param(QStringLiteral("pSumaria")).SetAsString(QStringLiteral("Perda"));
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    }
    // A null asset code stands for the fixture's asset. An empty but non-null text is passed on as
    // it is, which the case of the empty code needs, hence isNull and not isEmpty.
    bool cancelar(qint64 operacao, const QString& codigoBem = {}) {
        TnRukDPCancelarTransferenciaRukBem p;
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pCodigoBem")).SetAsString(codigoBem.isNull() ? QString::number(bem) : codigoBem);
        // The parameter is named after write-offs, but here it takes the operation code of the
        // transfer.
        p.Param(QStringLiteral("pCodigoControleBaixa")).SetAsInteger(operacao);
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }
    // The establishment has no default, because the cases turn on whether the posting is in the
    // source, 1, or the target, 2.
    void contabilizado(const QDate& inicial, const QDate& final_, int estab) {
        sql(QStringLiteral(
                "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
                "VALUES (1, :e, :i, :f, 1, :h)"),
            {{QStringLiteral("e"), estab},
             {QStringLiteral("i"), inicial},
             {QStringLiteral("f"), final_},
             {QStringLiteral("h"), QDateTime(QDate(2025, 10, 1), QTime(8, 0))}});
    }
    int contar(const char* tabela) { return db().PegarValorCampo(QString::fromLatin1(tabela), QStringLiteral("COUNT(*)"), {}).toInt(); }

    qint64 bem = 0;
    QString mensagens;
};

// ---- transfer then cancellation

struct Desfazer {
    const char* nome;
    // Empty when the transfer is the asset's first movement. What it does is part of the snapshot
    // and must outlast the cancellation.
    std::function<void(CancelarTransferencia&)> antes;  // movements before the transfer
};

class CancelarTransferenciaDesfaz : public CancelarTransferencia, public ::testing::WithParamInterface<Desfazer> {};

TEST_P(CancelarTransferenciaDesfaz, LeavesTheTablesAsBeforeTheTransfer) {
    if (GetParam().antes)
        GetParam().antes(*this);
    // Taken after the earlier movements, so the cancellation has to return to their result and not
    // to the asset as it was created.
    const Retrato antes = retratar(db());
    // The transfer moved the credits' establishment too, so the check covers their rebuild.
    const int creditosFilial =
        db().PegarValorCampo(QStringLiteral("RUKCREDITODACON"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOESTAB = 2")).toInt();
    const qint64 operacao = transferir(bem);
    // Demands more credits in establishment 2 than before the transfer. If none had moved, equal
    // tables at the end would not show that the cancellation rebuilt them.
    ASSERT_GT(db().PegarValorCampo(QStringLiteral("RUKCREDITODACON"), QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOESTAB = 2")).toInt(),
              creditosFilial);
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[OK] Cancelado com sucesso!"))) << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

// Both earlier movements are dated before 1 September. The write-off leaves 2 of the 3 units to
// transfer. The earlier transfer stays in establishment 1, so the rows to reopen are the ones it
// created, not the original ones.
const Desfazer kDesfazer[] = {
    {"BothRows", {}},
    {"AfterAPartialWriteOff", [](CancelarTransferencia& t) { t.baixarParte(t.bem, QDate(2025, 6, 10)); }},
    {"AfterAnEarlierTransfer",
     [](CancelarTransferencia& t) { t.transferir(t.bem, QDate(2025, 5, 1), QStringLiteral("1"), QStringLiteral("6")); }},
};
INSTANTIATE_TEST_SUITE_P(Casos, CancelarTransferenciaDesfaz, ::testing::ValuesIn(kDesfazer),
                         [](const auto& i) { return std::string(i.param.nome); });

// The same kind of period, lying after the operation's date, makes the cancellation of a write-off
// refuse; for a transfer it is no obstacle.
TEST_F(CancelarTransferencia, AComputedPeriodOfTheOlderModelDoesNotStopIt) {
    const qint64 operacao = transferir(bem);
    sql(QStringLiteral(
            "INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, :i, :f, 1, :h)"),
        {{QStringLiteral("i"), QDate(2025, 10, 1)},
         {QStringLiteral("f"), QDate(2025, 10, 31)},
         {QStringLiteral("h"), QDateTime(QDate(2025, 11, 1), QTime(8, 0))}});
    ASSERT_TRUE(cancelar(operacao)) << mensagens.toStdString();
    EXPECT_EQ(contar("RUKTRANSFBEMCONTACONTABIL"), 0);
}

// The order matters. The earlier transfer is tried while the later one stands, must be refused and
// must change nothing. Then the later one is cancelled, which has to bring back the state between
// the two.
TEST_F(CancelarTransferencia, TheLaterOfTwoTransfersIsCancelledTheEarlierStopsOnIt) {
    const qint64 primeira = transferir(bem);
    const Retrato entre = retratar(db());
    // Goes back to establishment 1 and centre 5, so that the second transfer really moves the
    // asset again.
    const qint64 segunda = transferir(bem, QDate(2025, 11, 1), QStringLiteral("1"), QStringLiteral("5"));
    const Retrato depois = retratar(db());
    EXPECT_FALSE(cancelar(primeira));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma.")))
        << mensagens.toStdString();
    EXPECT_TRUE(igual(depois, retratar(db())));
    ASSERT_TRUE(cancelar(segunda)) << mensagens.toStdString();
    EXPECT_TRUE(igual(entre, retratar(db())));
}

// ---- refusals

struct Recusa {
    const char* nome;
    // Runs between the transfer and the snapshot; empty when the transfer alone is enough.
    std::function<void(CancelarTransferencia&)> preparar;
    // Replaces the ordinary call when a case needs another asset code; empty means the fixture's
    // asset with the operation just made.
    std::function<bool(CancelarTransferencia&, qint64 operacao)> cancelar;
    const char* mensagem;
};

class CancelarTransferenciaRecusada : public CancelarTransferencia, public ::testing::WithParamInterface<Recusa> {};

// Transfers, prepares, takes the snapshot and then expects a failed cancellation with the case's
// message and the tables as the snapshot has them.
TEST_P(CancelarTransferenciaRecusada, SaysWhyAndWritesNothing) {
    const qint64 operacao = transferir(bem);
    if (GetParam().preparar)
        GetParam().preparar(*this);
    const Retrato antes = retratar(db());
    const bool ok = GetParam().cancelar ? GetParam().cancelar(*this, operacao) : cancelar(operacao);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(GetParam().mensagem))) << mensagens.toStdString();
    EXPECT_TRUE(igual(antes, retratar(db())));
}

// The prefix 'Erro ao cancelar transferência:' tells who refused: messages with it come from the
// service, after the screen had let the request through. The expected texts therefore also fix
// which of the two guards has to act.
const Recusa kRecusas[] = {
    {"ALaterWriteOff",
     [](CancelarTransferencia& t) { t.baixarParte(t.bem, QDate(2025, 10, 5)); },
     {},
     "Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma."},
    // A write-off on the transfer's own day is no movement after it, but it took from the new rows.
    {"AWriteOffOnTheSameDay",
     [](CancelarTransferencia& t) { t.baixarParte(t.bem, kTransf); },
     {},
     "Erro ao cancelar transferência:Não é possível cancelar a transferência pois existem baixas ou transferências do bem posteriores a ela!"},
    {"APostedPeriodOfTheOpenRowsEstablishment",
     [](CancelarTransferencia& t) { t.contabilizado(QDate(2025, 9, 1), QDate(2025, 9, 30), 2); },
     {},
     "Não é possível cancelar a transferência pois existem contabilizações após a data da mesma!"},
    // The screen looks at the open row's establishment; the source's postings reach the rebuilt month too.
    {"APostedPeriodOfTheSource",
     [](CancelarTransferencia& t) { t.contabilizado(QDate(2025, 9, 1), QDate(2025, 9, 30), 1); },
     {},
     "Erro ao cancelar transferência:Não é possível cancelar a transferência pois existem contabilizações a partir do mês da mesma!"},
    // Any operation passes the screen with its date; the service undoes only the asset's own.
    {"ATransferOfAnotherAsset", [](CancelarTransferencia& t) { t.novoBem(2); },
     [](CancelarTransferencia& t, qint64 operacao) {
         // The asset that the preparation added is found by the highest code, since the two
         // lambdas share nothing. The operation passed with it still belongs to the first asset.
         const qint64 outro =
             Sessao::atual().nDMConexao().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("MAX(CODIGOBEM)"), {}).toLongLong();
         return t.cancelar(operacao, QString::number(outro));
     },
     "Erro ao cancelar transferência:O código da transferência selecionado não corresponde a uma transferência do Bem Selecionado!"},
    {"AnEmptyAssetCode",
     {},
     [](CancelarTransferencia& t, qint64 operacao) { return t.cancelar(operacao, QStringLiteral("")); },
     "não é um valor inteiro válido"},
};
INSTANTIATE_TEST_SUITE_P(Casos, CancelarTransferenciaRecusada, ::testing::ValuesIn(kRecusas),
                         [](const auto& i) { return std::string(i.param.nome); });

// ---- failures

TEST_F(CancelarTransferencia, FailureInAnyWriteLeavesNothing) {
    const qint64 operacao = transferir(bem);
    // The callback cancels the same transfer at each try and returns true when that failed, so a
    // failed try must leave the transfer whole for the next one. The message must carry the
    // service's prefix whichever write failed.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    const bool ok = cancelar(operacao);
                    if (!ok) {
                        EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro ao cancelar transferência:"))) << mensagens.toStdString();
                    }
                    return !ok;
                }).passou());
}

TEST_F(CancelarTransferencia, MenuEntriesAndParameters) {
    TnRukDPCancelarTransferenciaRukBem p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 1);
    EXPECT_EQ(acoes.at(0).name, QStringLiteral("actTnRukDPCancelarTransferenciaRukBem"));
    EXPECT_EQ(acoes.at(0).category, QStringLiteral("01 Movimentos\\05 Transferências\\"));
    EXPECT_EQ(acoes.at(0).caption, QStringLiteral("Cancelar Transferência de Bem"));
    EXPECT_EQ(acoes.at(0).index, 20);
    EXPECT_EQ(acoes.at(0).selecao, QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(p.nkxPowerParam()->caption, QStringLiteral("Cancelar Tranferência de Bem"));
    EXPECT_EQ(p.Param(QStringLiteral("pCodigoControleBaixa")).dicionario, QStringLiteral("CODIGOCONTROLETRANSF"));
    EXPECT_TRUE(p.Param(QStringLiteral("pCodigoControleBaixa")).requerido);
    EXPECT_FALSE(p.Param(QStringLiteral("pCodigoBem")).requerido);
    EXPECT_TRUE(p.MsgTreeExibir());
    // This process does not count as a writing one until it has been configured: the answer turns
    // from false to true through DepoisConfigurar. The cancellation of a write-off gives true
    // straight away.
    EXPECT_FALSE(p.ProcessoGravacao());
    p.DepoisConfigurar(nullptr);
    EXPECT_TRUE(p.ProcessoGravacao());
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("TnRukDPCancelarTransferenciaRukBem")));
}

}  // namespace
