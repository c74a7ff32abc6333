// The revaluation of a fair-value configuration: what the person is asked, the configuration closed
// and the one opened, the charges rebuilt, and the refusals and failures.
#include "base/RukServicoReavaliacao.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"
#include "registry/Utilitarios.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// Runs the revaluation service against a test database, from the question to the stored rows. The
// fixture stores one asset worth 12,000 with its account, Pessoa answers the dialog from its own
// fields, and erroDe turns the outcome into a text, empty when nothing was raised. Tests store a
// fair-value configuration, usually build its charges, revalue, and then read back configurations
// and charges or compare snapshots. The service is shared by the whole process and its replacement
// hooks are static, so both ends of the fixture clear them.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Answers the revaluation's dialog with the texts it holds (cancels when asked to) and notes what it saw.
class Pessoa final : public Dialogs {
public:
    // Texts, as a person would type them. With these defaults 07/2024 becomes 1 July 2024, the
    // first day of the new configuration.
    QString data = QStringLiteral("07/2024"), valor = QStringLiteral("15000"), vida = QStringLiteral("48");
    bool cancelar = false;
    QStringList titulos, itens;
    // The other kinds of dialog throw instead of answering, so a question no test expects cannot
    // pass with a made-up reply.
    int nMessageDlg(const QString& texto, TipoDialogo, const QStringList&, int) override { throw PerguntaInesperada(texto); }
    void nShowMessage(const QString& texto) override { throw PerguntaInesperada(texto); }
    bool nInputQueryBox(const QString&, const QString&, const QString& rotulo, const QString&, QString&) override {
        throw PerguntaInesperada(rotulo);
    }
    // Titles pile up over calls while the items are replaced, so a test can count the dialogs
    // shown and still compare the items of the last one.
    bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) override {
        titulos << titulo;
        itens.clear();
        for (TnkxParamItem* i : params.ItensOrdenados())
            itens << i->alias() + QLatin1Char('|') + i->caption + QLatin1Char('|') + i->hint;
        // Leaves after the title is noted and before a parameter is touched, which lets the cancel
        // test prove that the dialog did appear.
        if (cancelar)
            return false;
        params.ParamByName(QStringLiteral("pData")).SetAsString(data);
        params.ParamByName(QStringLiteral("pValor")).SetAsString(valor);
        params.ParamByName(QStringLiteral("pVidaUtil")).SetAsString(vida);
        return true;
    }
};

// One row of RUKCFGBEM. cfgs() fills it by position, so the order of the fields has to match the
// order of the columns in its SELECT.
struct Cfg {
    int tipoDepreciacao, tipoConfiguracao;
    QDate inicial, final_;
    double valor, residual;
    int vida;
    qint64 conta;
};

class Reavaliacao : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        // Set after the base set-up so that this dialog is the one in force for the test. The
        // session gets a pointer to a fixture member.
        Sessao::atual().setDialogs(&pessoa);
        // An empty function takes a replacement away; the tests that rebuild charges here need the
        // real computation.
        TnRukServicos::SetRegerarEncargos({});
        TnRukServicoReavaliacao::SetReavaliar({});
        // The code returned by this insert links the account, the configurations and the charges
        // to the asset, so it comes first.
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(1)
                  .SetDataAquisicao(QDate(2024, 1, 10))
                  .SetDataIncorporacao(QDate(2024, 1, 10))
                  .SetQuantidade(1)
                  .SetValor(12000)
                  .SetDescrisao(QStringLiteral("Guindaste"))
                  .ExecSQL();
        InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(1)
            .SetContaCtb(10)
            .SetDataInicial(QDate(2024, 1, 10))
            .SetQuantidade(1)
            .SetValor(12000)
            .ExecSQL();
    }
    void TearDown() override {
        // A replacement may capture locals of a test that has ended, so none may outlive it.
        TnRukServicos::SetRegerarEncargos({});
        TnRukServicoReavaliacao::SetReavaliar({});
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }
    // A straight-line fair-value configuration of 12,000 over 60 months: 200.00 a month.
    qint64 valorJusto(const QDate& inicio = QDate(2024, 1, 1)) {
        // Configuration type 2 is the one encargoJusto sums. Account 30 is there to be found again
        // on the configuration that a revaluation opens.
        return InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(2)
            .SetTipoConfiguracao(2)
            .SetDataInicial(inicio)
            .SetValorSocietario(12000)
            .SetValorResidual(0)
            .SetVidaUtil(60)
            .SetContaCtbEncargo(30)
            .ExecSQL();
    }
    // Builds the charges in a transaction of its own and commits, so they are in place before the
    // revaluation or a snapshot looks at them.
    void regerar() {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(bem, {});
        t.commit();
    }
    // Oldest first. When two configurations start on the same day the lower code comes first,
    // which the test dated on the start of the last configuration depends on.
    std::vector<Cfg> cfgs() {
        std::vector<Cfg> l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, VALORSOCIETARIO, VALORRESIDUAL, "
                           "VIDAUTIL, CONTACTBENCARGO FROM RUKCFGBEM WHERE CODIGOBEM = :b ORDER BY DATAINICIAL, CODIGOCFGBEM"),
            {{QStringLiteral("b"), grande(bem)}});
        for (const QVariantList& r : ds->rows())
            l.push_back(
                {r[0].toInt(), r[1].toInt(), r[2].toDate(), r[3].toDate(), r[4].toDouble(), r[5].toDouble(), r[6].toInt(), r[7].toLongLong()});
        return l;
    }
    // The date must be the first day of the month as stored. A month with no charge gives 0, not
    // null.
    double encargoJusto(const QDate& mes) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("COALESCE(SUM(VALOR), 0)"),
                             QStringLiteral("CODIGOBEM = :b AND TIPOCONFIGURACAO = 2 AND TIPOENCARGO = 1 AND DATAINICIAL = :d"),
                             {{QStringLiteral("b"), grande(bem)}, {QStringLiteral("d"), mes}})
            .toDouble();
    }
    // Returns the message of an nException, or an empty text when the call ends normally, which
    // includes a cancelled dialog. Exceptions of other types go through and fail the test.
    QString erroDe(int empresa = 1) {
        try {
            ServicoReavaliacao().Reavaliar(empresa, bem);
        } catch (const nException& e) {
            return e.message();
        }
        return {};
    }
    Pessoa pessoa;
    qint64 bem = 0;
};

TEST_F(Reavaliacao, ClosesTheLastFairValueConfigurationOpensANewOneAndRebuildsTheCharges) {
    valorJusto();
    regerar();
    // The charge before the revaluation, 12,000 / 60, so that the later 287.50 can be put down to
    // the revaluation.
    EXPECT_DOUBLE_EQ(encargoJusto(QDate(2024, 7, 1)), 200);
    ASSERT_EQ(erroDe(), QString());
    EXPECT_EQ(pessoa.titulos, QStringList{QStringLiteral("Informações para Reavaliação")});
    EXPECT_EQ(pessoa.itens, (QStringList{QStringLiteral("pData|Data Reavaliação|Informe a data inicial para a reavaliação"),
                                         QStringLiteral("pValor|Valor Reavaliação|Informe o valor para a reavaliação"),
                                         QStringLiteral("pVidaUtil|Vida Útil|Informe a vida útil para a reavaliação")}));
    const std::vector<Cfg> l = cfgs();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].final_, QDate(2024, 6, 30));
    EXPECT_EQ(l[1].tipoDepreciacao, 2);
    EXPECT_EQ(l[1].tipoConfiguracao, 2);
    EXPECT_EQ(l[1].inicial, QDate(2024, 7, 1));
    EXPECT_FALSE(l[1].final_.isValid());
    EXPECT_DOUBLE_EQ(l[1].valor, 15000);
    EXPECT_EQ(l[1].vida, 48);
    EXPECT_DOUBLE_EQ(l[1].residual, 1200);  // January to June, 6 × 200
    // The dialog does not ask for an account, so this one has to come from the closed
    // configuration.
    EXPECT_EQ(l[1].conta, 30);
    // The earlier months stay; from July the new value less what was charged, over the new life.
    EXPECT_DOUBLE_EQ(encargoJusto(QDate(2024, 6, 1)), 200);
    // (15,000 - 1,200) / 48 = 13,800 / 48 = 287.50.
    EXPECT_DOUBLE_EQ(encargoJusto(QDate(2024, 7, 1)), 287.5);
}

TEST_F(Reavaliacao, DatedOnTheStartOfTheLastConfigurationIsAcceptedAndClosesItTheDayBefore) {
    // Starts on the very day of the revaluation. Closed on 30 June, it covers no day at all, and
    // with no earlier charge the new residual is 0.
    valorJusto(QDate(2024, 7, 1));
    ASSERT_EQ(erroDe(), QString());
    const std::vector<Cfg> l = cfgs();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].final_, QDate(2024, 6, 30));
    EXPECT_EQ(l[1].inicial, QDate(2024, 7, 1));
    EXPECT_DOUBLE_EQ(l[1].residual, 0);
}

TEST_F(Reavaliacao, CancellingTheDialogDoesNothing) {
    valorJusto();
    pessoa.cancelar = true;
    // No charges were built beforehand, so the snapshot would show a rebuild as well as a changed
    // configuration.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_EQ(erroDe(), QString());
    EXPECT_EQ(pessoa.titulos.size(), 1);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// One refusal: the stored situation, the three texts typed and the exact message. The start date
// is ignored when there is no fair-value configuration.
struct Recusa {
    const char* nome;
    bool comValorJusto;
    QDate inicioValorJusto;
    const char* data;
    const char* valor;
    const char* vida;
    const char* mensagem;
};

class ReavaliacaoRecusada : public Reavaliacao, public ::testing::WithParamInterface<Recusa> {};

TEST_P(ReavaliacaoRecusada, SaysWhyAndWritesNothing) {
    const Recusa& r = GetParam();
    if (r.comValorJusto)
        valorJusto(r.inicioValorJusto);
    // A corporate configuration is no fair-value one.
    InsertRukCFGBem()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(bem)
        .SetTipoDepreciacao(2)
        .SetTipoConfiguracao(1)
        .SetDataInicial(QDate(2024, 1, 1))
        .SetValorSocietario(12000)
        .SetVidaUtil(60)
        .ExecSQL();
    // Charges exist before the snapshot is taken, so a refusal that touched them would show.
    regerar();
    pessoa.data = QString::fromUtf8(r.data);
    pessoa.valor = QString::fromUtf8(r.valor);
    pessoa.vida = QString::fromUtf8(r.vida);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_EQ(erroDe(), QString::fromUtf8(r.mensagem));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// A start in August refuses a revaluation in July, while an equal date is accepted by the test
// above. A value of "0" counts as not informed, just like an empty text.
const Recusa kRecusas[] = {
    {"NoFairValueConfiguration",
     false,
     {},
     "07/2024",
     "15000",
     "48",
     "Problemas ao efetuar reavaliação: Impossível reavaliar, o bem não possui configuração justa!"},
    {"DatedBeforeTheLastFairValueStart", true, QDate(2024, 8, 1), "07/2024", "15000", "48",
     "Problemas ao efetuar reavaliação: Impossível reavaliar, existe uma reavaliação com data superior a informada!"},
    {"NoDate", true, QDate(2024, 1, 1), "", "15000", "48", "Informe a data para a reavaliação."},
    {"NoValue", true, QDate(2024, 1, 1), "07/2024", "0", "48", "Informe o valor para a reavaliação."},
    {"NoUsefulLife", true, QDate(2024, 1, 1), "07/2024", "15000", "", "Informe a vida útil para a reavaliação."},
};

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ReavaliacaoRecusada, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(Reavaliacao, AFailedRebuildIsReportedAndTheNewConfigurationStays) {
    valorJusto();
    // The rebuild fails after the configurations were written. Two rows remain, so its failure
    // does not undo them.
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) { throw nException(QStringLiteral("motor parado")); });
    EXPECT_EQ(erroDe(), QStringLiteral("Problemas ao regerar encargos: motor parado"));
    EXPECT_EQ(cfgs().size(), 2u);
}

TEST_F(Reavaliacao, AFailureInAnyWriteOfTheConfigurationsLeavesNothing) {
    valorJusto();
    regerar();
    // With the rebuild emptied, the failures fall on the writes of the configurations themselves.
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) {});
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !erroDe().isEmpty(); }).passou());
    // The original and one new configuration; a row kept by a failed attempt would raise the
    // count.
    EXPECT_EQ(cfgs().size(), 2u);
}

TEST_F(Reavaliacao, OneServicePerProcessInTheUtilityRegistryAndAReplacementForTests) {
    TnRukServicoReavaliacao& s = ServicoReavaliacao();
    EXPECT_EQ(&ServicoReavaliacao(), &s);
    EXPECT_EQ(CriarUtilitarios().Buscar(QStringLiteral("ServicoReavaliacao")), &s);
    // The reference must not be used past this point.
    delete &s;  // destroyed by its owner: it leaves the registry
    EXPECT_EQ(CriarUtilitarios().Buscar(QStringLiteral("ServicoReavaliacao")), nullptr);

    QList<QPair<int, qint64>> pedidos;
    // The replacement receives the company and the asset in place of the whole process: no dialog
    // appears, and the lack of a fair-value configuration raises nothing.
    TnRukServicoReavaliacao::SetReavaliar([&](int e, qint64 b) { pedidos.append({e, b}); });
    ServicoReavaliacao().Reavaliar(1, bem);
    EXPECT_EQ(pedidos, (QList<QPair<int, qint64>>{{1, bem}}));
    EXPECT_TRUE(pessoa.titulos.isEmpty());
}

}  // namespace
