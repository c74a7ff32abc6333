// The deemed cost (a new residual value and life for the corporate depreciation from a month on) and
// its cancellation: the rows written, the charges from the month, the schedule restored, the
// refusals that write nothing and the faults that leave nothing.
#include "assets/nRukDMRUKCFGBEM.h"
#include "base/Encargos.h"
#include "base/RukFactoryGerador.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "movements/nRukDCRUKREAVALIACAO.h"
#include "movements/nRukDPCancelarCustoAtribuido.h"
#include "movements/nRukDPCustoAtribuido.h"
#include "support/Cadastros.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <functional>
#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("\n ")).toStdString() << ']'; }

namespace {

const QDate kAquisicao(2025, 1, 10);
const QDate kJulho(2025, 7, 1);

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// What the screen holds for a deemed cost.
struct Pedido {
    QString data = QStringLiteral("07/2025");
    QString residual = QStringLiteral("2000");
    QString vida = QStringLiteral("36");
    QString mensal = {};
    QString total = {};
    QString empresa = QStringLiteral("1");
    QString bem = {};  // empty: the fixture's asset
};

class GeradorFalho : public IGeradorReavaliacao {
public:
    void GerarReavaliacao(IBem&, const QDate&, double) override { throw nException(QStringLiteral("falha simulada")); }
    void CancelarReavaliacao(IBem&, const QDate&) override { throw nException(QStringLiteral("falha simulada")); }
};

class CustoAtribuido : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {1, 2}, {2, 1}});
    }
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        TnRukFactoryGerador::SetGeradorReavaliacao({});
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }

public:
    void exec(const char* sql, const SqlParams& p = {}) { db().ExecutarSQLDireto(QString::fromUtf8(sql), p); }
    qint64 novoBem(int situacao = 0) {
        bem = InsertRukBem()
                  .SetCodigoEmpresa(1)
                  .SetNumeroBem(++numero)
                  .SetDataAquisicao(kAquisicao)
                  .SetDataIncorporacao(kAquisicao)
                  .SetQuantidade(1)
                  .SetValor(12000)
                  .SetSituacao(situacao)
                  .SetDescrisao(QStringLiteral("Prensa hidráulica"))
                  .ExecSQL();
        alocacao = alocar(1);
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(kAquisicao)
            .SetPercentualEncargo(10)
            .ExecSQL();
        return bem;
    }
    qint64 alocar(int estab, double valor = 12000) {
        return InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(estab)
            .SetContaCtb(10)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(1)
            .SetValor(valor)
            .SetValorSocietario(valor)
            .ExecSQL();
    }
    // The corporate useful-life configuration from the acquisition: 60 months, or 1,200 units at 20 a month.
    qint64 societaria(int tipo) {
        InsertRukCFGBem i;
        i.SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(tipo)
            .SetTipoConfiguracao(1)
            .SetDataInicial(kAquisicao)
            .SetValorSocietario(12000)
            .SetValorResidual(0)
            .SetContaCtbEncargo(77);
        if (tipo == 4)
            i.SetVidaUtil(0).SetProducaoMensalUnidades(20).SetProducaoTotalUnidades(1200);
        else
            i.SetVidaUtil(60);
        cfgSocietaria = i.ExecSQL();
        return cfgSocietaria;
    }
    void regerar() {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(bem, QDate());
        t.commit();
    }
    // An active asset with its fiscal and corporate schedules stored.
    void bemComEncargos(int tipo = 2) {
        novoBem();
        societaria(tipo);
        regerar();
    }
    void contabilizado(int estab, const QDate& inicio, const QDate& fim) {
        exec(
            "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
            "VALUES (1, :e, :i, :f, 1, :h)",
            {{QStringLiteral("e"), estab},
             {QStringLiteral("i"), inicio},
             {QStringLiteral("f"), fim},
             {QStringLiteral("h"), QDateTime(fim.addDays(1), QTime(8, 0))}});
    }
    void baixa(const QDate& data) {
        exec(
            "INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, VALOR, "
            "TIPOBAIXA) "
            "VALUES (900, :c, :d, 0, 0, 2)",
            {{QStringLiteral("c"), grande(alocacao)}, {QStringLiteral("d"), data}});
    }

    static void digitar(TnkxParamItem& item, const QString& texto) {
        item.Digitar(texto);
        item.Sair();
    }
    // Runs the deemed cost as the screen would; true when it ended without an error line.
    bool custo(const Pedido& r = {}) {
        TnRukDPCustoAtribuido p;
        digitar(p.Param(QStringLiteral("pCodigoEmpresa")), r.empresa);
        digitar(p.Param(QStringLiteral("pCodigoBem")), r.bem.isEmpty() ? QString::number(bem) : r.bem);
        digitar(p.Param(QStringLiteral("pDataReavaliacao")), r.data);
        digitar(p.Param(QStringLiteral("pValorResidual")), r.residual);
        digitar(p.Param(QStringLiteral("pVidaUtil")), r.vida);
        digitar(p.Param(QStringLiteral("pProducaoMensal")), r.mensal);
        digitar(p.Param(QStringLiteral("pProducaoTotal")), r.total);
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }
    bool cancelar(qint64 codigo, qint64 doBem = 0) {
        TnRukDPCancelarCustoAtribuido p;
        digitar(p.Param(QStringLiteral("pCodigoEmpresa")), QStringLiteral("1"));
        digitar(p.Param(QStringLiteral("pCodigoBem")), QString::number(doBem ? doBem : bem));
        digitar(p.Param(QStringLiteral("pCodigoReavaliacao")), QString::number(codigo));
        const bool ok = p.Processar();
        mensagens = p.TextoMensagens();
        return ok;
    }

    // The asset's charges without their keys, which every rebuild draws anew.
    QStringList encargos(const QString& condicao = QStringLiteral("1 = 1"), const QDate& data = {}) {
        QStringList l;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, "
                                                  "TIPOCONFIGURACAO FROM RUKENCCONTACONTABIL WHERE CODIGOBEM = :pBem AND ")
                                       + condicao,
                                   {{QStringLiteral("pBem"), grande(bem)}, {QStringLiteral("pData"), data}});
        for (const QVariantList& r : ds->rows()) {
            QStringList c;
            for (const QVariant& v : r)
                c << Snapshot::normalizar(v);
            l << c.join(u'|');
        }
        l.sort();
        return l;
    }
    // Corporate month charges of the month.
    double societarioNoMes(const QDate& mes) {
        return db()
            .PegarValorCampo(
                QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("COALESCE(SUM(VALOR), 0)"),
                QStringLiteral(
                    "CODIGOBEM = :pBem AND TIPODEPRECIACAO <> 1 AND TIPOENCARGO = 1 AND DATAINICIAL >= :pIni AND DATAINICIAL <= :pFim"),
                {{QStringLiteral("pBem"), grande(bem)},
                 {QStringLiteral("pIni"), mes},
                 {QStringLiteral("pFim"), QDate(mes.year(), mes.month(), mes.daysInMonth())}})
            .toDouble();
    }
    double societarioAntes(const QDate& data) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("COALESCE(SUM(VALOR), 0)"),
                             QStringLiteral("CODIGOBEM = :pBem AND TIPODEPRECIACAO <> 1 AND TIPOENCARGO = 1 AND DATAINICIAL < :pData"),
                             {{QStringLiteral("pBem"), grande(bem)}, {QStringLiteral("pData"), data}})
            .toDouble();
    }
    QVariantList linha(const QString& tabela, const QString& colunas, const QString& condicao, const SqlParams& p = {}) {
        return db().PegarValorCampo(tabela, colunas, condicao, p).toList();
    }
    qint64 ultimaCfg() {
        return db()
            .PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("MAX(CODIGOCFGBEM)"), QStringLiteral("CODIGOBEM = :b"),
                             {{QStringLiteral("b"), grande(bem)}})
            .toLongLong();
    }
    Snapshot foto() { return Snapshot::tomar(db()); }

    qint64 bem = 0, alocacao = 0, cfgSocietaria = 0;
    int numero = 0;
    QString mensagens;
};

// ---------------------------------------------------------------------------------------------
// The run per corporate method: the new configuration, the change record and the charges from the month.
struct Metodo {
    const char* nome;
    int tipo;
    Pedido pedido;
    double fatorPrimeiroMes;  // the new base's share charged in the first month of the new life
};
void PrintTo(const Metodo& m, std::ostream* os) { *os << m.nome; }

class CustoAtribuidoMetodo : public CustoAtribuido, public ::testing::WithParamInterface<Metodo> {};

TEST_P(CustoAtribuidoMetodo, StartsANewConfigurationRecordsTheChangeAndRechargesFromTheMonth) {
    const Metodo& m = GetParam();
    bemComEncargos(m.tipo);
    const QStringList antesDoMes = encargos(QStringLiteral("DATAINICIAL < :pData"), kJulho);
    const QStringList fiscais = encargos(QStringLiteral("TIPODEPRECIACAO = 1"));
    const double acumulado = societarioAntes(kJulho);
    ASSERT_GT(acumulado, 0);

    ASSERT_TRUE(custo(m.pedido)) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Operação realizada com Sucesso"))) << mensagens.toStdString();

    // The previous configuration ends with June; the new one starts in July, open.
    const qint64 nova = ultimaCfg();
    ASSERT_NE(nova, cfgSocietaria);
    EXPECT_EQ(linha(QStringLiteral("RUKCFGBEM"), QStringLiteral("DATAFINAL, VALORRESIDUAL"), QStringLiteral("CODIGOCFGBEM = :c"),
                    {{QStringLiteral("c"), grande(cfgSocietaria)}}),
              (QVariantList{QDate(2025, 6, 30), 0.0}));
    const QVariantList n = linha(QStringLiteral("RUKCFGBEM"),
                                 QStringLiteral("CODIGOEMPRESA, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, VALORSOCIETARIO, "
                                                "VALORRESIDUAL, VIDAUTIL, PRODUCAOMENSALUNIDADES, PRODUCAOTOTALUNIDADES, CONTACTBENCARGO"),
                                 QStringLiteral("CODIGOCFGBEM = :c"), {{QStringLiteral("c"), grande(nova)}});
    ASSERT_EQ(n.size(), 11);
    EXPECT_EQ(n[0].toInt(), 1);
    EXPECT_EQ(n[1].toInt(), m.tipo);
    EXPECT_EQ(n[2].toInt(), 1);
    EXPECT_EQ(n[3].toDate(), kJulho);
    EXPECT_TRUE(n[4].isNull());
    EXPECT_DOUBLE_EQ(n[5].toDouble(), 12000);
    EXPECT_DOUBLE_EQ(n[6].toDouble(), 2000);
    if (m.tipo == 4) {
        EXPECT_EQ(n[7].toInt(), 0);
        EXPECT_DOUBLE_EQ(n[8].toDouble(), 10);
        EXPECT_DOUBLE_EQ(n[9].toDouble(), 400);
    } else {
        EXPECT_EQ(n[7].toInt(), 36);
        EXPECT_DOUBLE_EQ(n[8].toDouble(), 0);
        EXPECT_DOUBLE_EQ(n[9].toDouble(), 0);
    }
    EXPECT_EQ(n[10].toLongLong(), 77);

    // The change is recorded on the configuration that was in force.
    const QVariantList r = linha(QStringLiteral("RUKREAVALIACAO"),
                                 QStringLiteral("CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO"),
                                 QString());
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0].toLongLong(), 1);
    EXPECT_EQ(r[1].toLongLong(), cfgSocietaria);
    EXPECT_EQ(r[2].toDate(), kJulho);
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 12000);
    EXPECT_DOUBLE_EQ(r[4].toDouble(), 12000);
    EXPECT_NEAR(r[5].toDouble(), acumulado, 0.001);

    // Charges: the months before July as they were, from July what is left over the new life.
    EXPECT_EQ(encargos(QStringLiteral("DATAINICIAL < :pData"), kJulho), antesDoMes);
    EXPECT_EQ(encargos(QStringLiteral("TIPODEPRECIACAO = 1")), fiscais);
    EXPECT_NEAR(societarioNoMes(kJulho), RoundValor((12000 - 2000 - acumulado) * m.fatorPrimeiroMes), 0.011);
    EXPECT_NEAR(societarioAntes(QDate(2040, 1, 1)), 10000, 0.001);

    // A later rebuild from inside the new life (the recalculation) keeps the schedule as it is.
    const QStringList depois = encargos();
    {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(bem, QDate(2026, 3, 1));
        t.commit();
    }
    EXPECT_EQ(encargos(), depois);
}

INSTANTIATE_TEST_SUITE_P(
    Metodos, CustoAtribuidoMetodo,
    // Estimates the method does not use are ignored even when typed.
    ::testing::Values(Metodo{"StraightLine", 2, Pedido{.mensal = QStringLiteral("10"), .total = QStringLiteral("400")}, 1.0 / 36},
                      Metodo{"DecliningBalances", 3, {}, 36.0 / 666}, Metodo{"IncreasingBalances", 5, {}, 1.0 / 666},
                      Metodo{"ProducedUnits", 4, Pedido{.mensal = QStringLiteral("10"), .total = QStringLiteral("400")}, 10.0 / 400}),
    [](const ::testing::TestParamInfo<Metodo>& i) { return std::string(i.param.nome); });

TEST_F(CustoAtribuido, StraightLineChargesWhatIsLeftOverTheNewLifeToTheCent) {
    bemComEncargos(2);
    ASSERT_NEAR(societarioAntes(kJulho), 1200, 0.001);  // 6 months of 200.00
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    // (12,000 − 2,000 − 1,200) / 36
    EXPECT_NEAR(societarioNoMes(kJulho), 244.44, 0.001);
    EXPECT_NEAR(societarioNoMes(QDate(2028, 6, 1)), 8800 - 35 * 244.44, 0.001);
    EXPECT_NEAR(societarioNoMes(QDate(2028, 7, 1)), 0, 0.001);
}

// ---------------------------------------------------------------------------------------------
// The corporate method read from the asset decides which estimates are asked.
struct Estado {
    const char* nome;
    int tipo;  // 0: only a fiscal configuration
    bool vida, producao;
};
void PrintTo(const Estado& e, std::ostream* os) { *os << e.nome; }

class CustoAtribuidoEstado : public CustoAtribuido, public ::testing::WithParamInterface<Estado> {};

TEST_P(CustoAtribuidoEstado, LeavingTheAssetEnablesAndRequiresTheEstimatesOfItsMethod) {
    const Estado& e = GetParam();
    novoBem();
    if (e.tipo)
        societaria(e.tipo);
    // A remembered asset is read once the screen is configured.
    TnRukDPCustoAtribuido p;
    p.Param(QStringLiteral("pCodigoBem")).SetAsString(QString::number(bem));
    p.DepoisConfigurar(nullptr);
    EXPECT_EQ(p.TipoDepreciacaoSocietaria(), e.tipo);
    EXPECT_EQ(p.Param(QStringLiteral("pVidaUtil")).Habilitado(), e.vida);
    EXPECT_EQ(p.Param(QStringLiteral("pVidaUtil")).Requerido(), e.vida);
    for (const char* alias : {"pProducaoMensal", "pProducaoTotal"}) {
        EXPECT_EQ(p.Param(QString::fromLatin1(alias)).Habilitado(), e.producao) << alias;
        EXPECT_EQ(p.Param(QString::fromLatin1(alias)).Requerido(), e.producao) << alias;
    }
    // The text in the asset's control is read again on leaving the asset or the date.
    p.Param(QStringLiteral("pCodigoBem")).SetTextoControle(QStringLiteral("abc"));
    p.Param(QStringLiteral("pDataReavaliacao")).Sair();
    EXPECT_EQ(p.TipoDepreciacaoSocietaria(), 0);
    EXPECT_FALSE(p.Param(QStringLiteral("pVidaUtil")).Habilitado());
    digitar(p.Param(QStringLiteral("pCodigoBem")), QString::number(bem));
    EXPECT_EQ(p.TipoDepreciacaoSocietaria(), e.tipo);
    EXPECT_EQ(p.Param(QStringLiteral("pVidaUtil")).Habilitado(), e.vida);
}

INSTANTIATE_TEST_SUITE_P(Metodos, CustoAtribuidoEstado,
                         ::testing::Values(Estado{"OnlyFiscal", 0, false, false}, Estado{"StraightLine", 2, true, false},
                                           Estado{"DecliningBalances", 3, true, false}, Estado{"ProducedUnits", 4, false, true},
                                           Estado{"IncreasingBalances", 5, true, false}),
                         [](const ::testing::TestParamInfo<Estado>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// Refusals: the message, and nothing written.
struct Recusa {
    const char* nome;
    std::function<void(CustoAtribuido&)> preparar;
    Pedido pedido;
    QString mensagem;
};
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class CustoAtribuidoRecusa : public CustoAtribuido, public ::testing::WithParamInterface<Recusa> {};

TEST_P(CustoAtribuidoRecusa, RefusesWithItsMessageAndWritesNothing) {
    const Recusa& r = GetParam();
    bemComEncargos(2);
    if (r.preparar)
        r.preparar(*this);
    const Snapshot antes = foto();
    EXPECT_FALSE(custo(r.pedido));
    EXPECT_TRUE(mensagens.contains(r.mensagem)) << mensagens.toStdString();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Sucesso")));
    EXPECT_TRUE(semMudanca(antes, foto()));
}

auto situacao(int s) {
    return [s](CustoAtribuido& t) {
        t.exec("UPDATE RUKBEM SET SITUACAO = :s WHERE CODIGOBEM = :b", {{QStringLiteral("s"), s}, {QStringLiteral("b"), grande(t.bem)}});
    };
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CustoAtribuidoRecusa,
    ::testing::Values(
        Recusa{"OnlyAFiscalConfiguration",
               [](CustoAtribuido& t) {
                   t.exec("DELETE FROM RUKENCCONTACONTABIL WHERE TIPODEPRECIACAO <> 1");
                   t.exec("DELETE FROM RUKCFGBEM WHERE TIPODEPRECIACAO <> 1");
               },
               {},
               QStringLiteral("O bem selecionado não possúi configuração societária!")},
        Recusa{"OnTheAcquisitionDate",
               {},
               Pedido{.data = QStringLiteral("10/01/2025")},
               QStringLiteral("Não é possível realizar a operação em data inferior ou igual a data de aquisição do bem!")},
        Recusa{"BeforeTheAcquisition",
               {},
               Pedido{.data = QStringLiteral("12/2024")},
               QStringLiteral("Não é possível realizar a operação em data inferior ou igual a data de aquisição do bem!")},
        Recusa{"LostAsset", situacao(1), {}, QStringLiteral("O bem selecionado já está totalmente baixado!")},
        Recusa{"SoldAsset", situacao(2), {}, QStringLiteral("O bem selecionado já está totalmente baixado!")},
        Recusa{"MergedAsset", situacao(3), {}, QStringLiteral("O bem selecionado já está totalmente baixado!")},
        Recusa{"ResidualOneCentAboveWhatIsLeft",
               {},
               Pedido{.residual = QStringLiteral("10800,01")},
               QStringLiteral("O Bem não possúi valor residual suficiente para realizar a operação")},
        Recusa{"MovementAfterTheDate",
               [](CustoAtribuido& t) { t.baixa(QDate(2025, 8, 15)); },
               {},
               QStringLiteral("Não é possível gerar um custo atribuído ao bem pois o mesmo possúi movimentação após a data informada!")},
        Recusa{"PostedPeriodAfterTheDate",
               [](CustoAtribuido& t) { t.contabilizado(1, QDate(2025, 7, 1), QDate(2025, 7, 31)); },
               {},
               QStringLiteral("Não é possível realizar a operação pois existem perídos apurados após a mesma!")},
        Recusa{"PostedPeriodOfAnotherEstablishmentOfTheAsset",
               [](CustoAtribuido& t) {
                   t.exec("UPDATE RUKBEMCONTACONTABIL SET VALOR = 6000, VALORSOCIETARIO = 6000");
                   t.alocar(2, 6000);
                   t.contabilizado(2, QDate(2025, 7, 1), QDate(2025, 7, 31));
               },
               {},
               QStringLiteral("Não é possível realizar a operação pois existem perídos apurados após a mesma!")},
        Recusa{"AssetOfAnotherCompany", {}, Pedido{.empresa = QStringLiteral("2")}, QStringLiteral("não pertence à empresa 2.")},
        Recusa{"AssetCodeNotANumber", {}, Pedido{.bem = QStringLiteral("abc")}, QStringLiteral("'abc' não é um valor inteiro válido")},
        Recusa{"DateNotADate", {}, Pedido{.data = QStringLiteral("13/2025")}, QStringLiteral("'13/2025' não é uma data válida")},
        Recusa{"UsefulLifeMissing", {}, Pedido{.vida = {}}, QStringLiteral("O parâmetro \"Vida Útil\" é obrigatório.")},
        Recusa{"UsefulLifeZero", {}, Pedido{.vida = QStringLiteral("0")}, QStringLiteral("A vida útil deve ser maior que zero!")},
        Recusa{"NegativeResidual", {}, Pedido{.residual = QStringLiteral("-1")}, QStringLiteral("O valor residual não pode ser negativo!")},
        Recusa{"NoOpenCorporateConfiguration",
               [](CustoAtribuido& t) {
                   t.exec("UPDATE RUKCFGBEM SET DATAFINAL = :d WHERE TIPODEPRECIACAO <> 1", {{QStringLiteral("d"), QDate(2030, 12, 31)}});
               },
               {},
               QStringLiteral("O bem selecionado não possui configuração societária em aberto!")}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(CustoAtribuido, AResidualEqualToWhatIsLeftPassesAndStopsTheCharges) {
    bemComEncargos(2);
    ASSERT_TRUE(custo(Pedido{.residual = QStringLiteral("10800")})) << mensagens.toStdString();
    EXPECT_NEAR(societarioNoMes(kJulho), 0, 0.001);
    EXPECT_NEAR(societarioAntes(QDate(2040, 1, 1)), 1200, 0.001);
}

TEST_F(CustoAtribuido, APostedPeriodEndingBeforeTheMonthDoesNotStopIt) {
    bemComEncargos(2);
    contabilizado(1, QDate(2025, 6, 1), QDate(2025, 6, 30));
    EXPECT_TRUE(custo()) << mensagens.toStdString();
}

TEST_F(CustoAtribuido, ASecondOneOnTheSameOrAnEarlierMonthIsRefusedALaterOneAccepted) {
    bemComEncargos(2);
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    const qint64 primeira = ultimaCfg();
    for (const char* mes : {"07/2025", "05/2025"}) {
        const Snapshot antes = foto();
        EXPECT_FALSE(custo(Pedido{.data = QString::fromLatin1(mes)})) << mes;
        EXPECT_TRUE(
            mensagens.contains(QStringLiteral("Já existe um custo atribuído para o bem na Data Informada ou em Data Posterior a informada!")))
            << mensagens.toStdString();
        EXPECT_TRUE(semMudanca(antes, foto()));
    }
    const double acumulado = societarioAntes(QDate(2025, 10, 1));
    ASSERT_TRUE(custo(Pedido{.data = QStringLiteral("10/2025"), .residual = QStringLiteral("1000"), .vida = QStringLiteral("12")}))
        << mensagens.toStdString();
    // The second change is recorded on the configuration the first one made.
    const QVariantList r = linha(QStringLiteral("RUKREAVALIACAO"), QStringLiteral("CODIGOCFGBEM, DATA, VALORRESIDUALENCARGO"),
                                 QStringLiteral("CODIGOREAVALIACAO = 2"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].toLongLong(), primeira);
    EXPECT_EQ(r[1].toDate(), QDate(2025, 10, 1));
    EXPECT_NEAR(r[2].toDouble(), acumulado, 0.001);
    EXPECT_NEAR(societarioNoMes(QDate(2025, 10, 1)), RoundValor((12000 - 1000 - acumulado) / 12), 0.001);
    EXPECT_NEAR(societarioAntes(QDate(2040, 1, 1)), 11000, 0.001);
}

// ---------------------------------------------------------------------------------------------
// Faults.
TEST_F(CustoAtribuido, AFaultInTheChangeItselfLeavesNothing) {
    bemComEncargos(2);
    // The rebuild is the second transaction, which keeps the change when it fails (next test).
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) {});
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !custo(); }).passou());
    EXPECT_EQ(contar(QStringLiteral("RUKREAVALIACAO")), 1);
}

TEST_F(CustoAtribuido, AFailedRebuildKeepsTheChangeAndReportsTheError) {
    bemComEncargos(2);
    const QStringList antes = encargos();
    db().armarFalhaNaTabela(QStringLiteral("RUKENCCONTACONTABIL"));
    EXPECT_FALSE(custo());
    db().desarmarFalha();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[ERRO] Erro: "))) << mensagens.toStdString();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Sucesso")));
    EXPECT_EQ(encargos(), antes);
    EXPECT_EQ(contar(QStringLiteral("RUKREAVALIACAO")), 1);
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM"), QStringLiteral("TIPODEPRECIACAO = 2")), 2);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(CustoAtribuido, AFailingRevaluationOfTheAllocationsUndoesTheChange) {
    bemComEncargos(2);
    TnRukFactoryGerador::SetGeradorReavaliacao([] { return std::make_unique<GeradorFalho>(); });
    const Snapshot antes = foto();
    EXPECT_FALSE(custo());
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro: Erro ao Gerar reavaliação:falha simulada"))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, foto()));
}

TEST_F(CustoAtribuido, TheBuiltInGeneratorRefusesAnAssetWithoutAnAllocationFromTheDate) {
    bemComEncargos(2);
    exec("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :d", {{QStringLiteral("d"), QDate(2025, 6, 30)}});
    const Snapshot antes = foto();
    EXPECT_FALSE(custo());
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro: Erro ao Gerar reavaliação:O bem não possui alocação em vigor a partir de 01/07/2025!")))
        << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, foto()));
}

// ---------------------------------------------------------------------------------------------
// Cancellation.
TEST_F(CustoAtribuido, CancellingTheLatestRestoresThePreviousScheduleExactly) {
    bemComEncargos(2);
    const QStringList antes = encargos();
    const QStringList tabelas{QStringLiteral("RUKCFGBEM"), QStringLiteral("RUKBEM"), QStringLiteral("RUKREAVALIACAO"),
                              QStringLiteral("RUKBEMCONTACONTABIL")};
    const Snapshot fotoAntes = Snapshot::tomar(db(), tabelas);
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    ASSERT_NE(encargos(), antes);

    ASSERT_TRUE(cancelar(1)) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[OK] Cancelado com Sucesso"))) << mensagens.toStdString();
    EXPECT_EQ(encargos(), antes);
    EXPECT_TRUE(semMudanca(fotoAntes, Snapshot::tomar(db(), tabelas)));
}

TEST_F(CustoAtribuido, CancellingProducedUnitsRemovesTheUnitsOfItsConfiguration) {
    bemComEncargos(4);
    const QStringList antes = encargos();
    ASSERT_TRUE(custo(Pedido{.vida = {}, .mensal = QStringLiteral("10"), .total = QStringLiteral("400")})) << mensagens.toStdString();
    exec(
        "INSERT INTO RUKCFGBEMUNIDADEPRODUZIDA (CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, UNIDADESPRODUZIDAS) VALUES (1, :c, :d, 30)",
        {{QStringLiteral("c"), grande(ultimaCfg())}, {QStringLiteral("d"), QDate(2025, 8, 1)}});
    ASSERT_TRUE(cancelar(1)) << mensagens.toStdString();
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA")), 0);
    EXPECT_EQ(encargos(), antes);
}

// Two changes, cancelled in turn, per method: the later one first, each restoring what stood before it.
struct Sequencia {
    const char* nome;
    int tipo;
    Pedido primeiro, segundo;
};
void PrintTo(const Sequencia& q, std::ostream* os) { *os << q.nome; }

class CustoAtribuidoSequencia : public CustoAtribuido, public ::testing::WithParamInterface<Sequencia> {};

TEST_P(CustoAtribuidoSequencia, OnlyTheLatestCanBeCancelledThenTheOneBefore) {
    const Sequencia& q = GetParam();
    bemComEncargos(q.tipo);
    const QStringList original = encargos();
    ASSERT_TRUE(custo(q.primeiro)) << mensagens.toStdString();
    const QStringList depoisDaPrimeira = encargos();
    ASSERT_TRUE(custo(q.segundo)) << mensagens.toStdString();

    const Snapshot antes = foto();
    EXPECT_FALSE(cancelar(1));
    EXPECT_TRUE(mensagens.contains(
        QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi uma reavaliação posterior a sendo cancelada!")))
        << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, foto()));

    // The rebuild from the later change's month replays the earlier change's months as stored.
    ASSERT_TRUE(cancelar(2)) << mensagens.toStdString();
    EXPECT_EQ(encargos(), depoisDaPrimeira);
    ASSERT_TRUE(cancelar(1)) << mensagens.toStdString();
    EXPECT_EQ(encargos(), original);
    EXPECT_EQ(contar(QStringLiteral("RUKCFGBEM")), 2);
}

// 8,800.19 over 40 months of 10 units rounds down: the month that reaches the 400 units takes the rest.
const Pedido kUnidades{.residual = QStringLiteral("1999,81"), .vida = {}, .mensal = QStringLiteral("10"), .total = QStringLiteral("400")};

INSTANTIATE_TEST_SUITE_P(
    Metodos, CustoAtribuidoSequencia,
    ::testing::Values(
        Sequencia{
            "StraightLine", 2, {}, Pedido{.data = QStringLiteral("10/2025"), .residual = QStringLiteral("1000"), .vida = QStringLiteral("12")}},
        Sequencia{"DecliningBalances", 3, {}, Pedido{.data = QStringLiteral("10/2025"), .vida = QStringLiteral("24")}},
        Sequencia{"IncreasingBalances", 5, {}, Pedido{.data = QStringLiteral("01/2026"), .vida = QStringLiteral("24")}},
        Sequencia{"ProducedUnits", 4, kUnidades,
                  Pedido{.data = QStringLiteral("10/2025"), .vida = {}, .mensal = QStringLiteral("15"), .total = QStringLiteral("300")}}),
    [](const ::testing::TestParamInfo<Sequencia>& i) { return std::string(i.param.nome); });

struct RecusaCancelamento {
    const char* nome;
    std::function<void(CustoAtribuido&)> preparar;
    qint64 codigo;
    QString mensagem;
};
void PrintTo(const RecusaCancelamento& r, std::ostream* os) { *os << r.nome; }

class CustoAtribuidoRecusaCancelamento : public CustoAtribuido, public ::testing::WithParamInterface<RecusaCancelamento> {};

TEST_P(CustoAtribuidoRecusaCancelamento, RefusesWithItsMessageAndWritesNothing) {
    const RecusaCancelamento& r = GetParam();
    bemComEncargos(2);
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    if (r.preparar)
        r.preparar(*this);
    const Snapshot antes = foto();
    EXPECT_FALSE(cancelar(r.codigo));
    EXPECT_TRUE(mensagens.contains(r.mensagem)) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, foto()));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CustoAtribuidoRecusaCancelamento,
    ::testing::Values(
        RecusaCancelamento{"AnotherConfigurationAfterIt",
                           [](CustoAtribuido& t) {
                               InsertRukCFGBem()
                                   .SetCodigoEmpresa(1)
                                   .SetCodigoBem(t.bem)
                                   .SetTipoDepreciacao(2)
                                   .SetTipoConfiguracao(2)
                                   .SetDataInicial(QDate(2025, 9, 1))
                                   .SetValorSocietario(15000)
                                   .SetVidaUtil(24)
                                   .ExecSQL();
                           },
                           1, QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi configurações após a reavaliação")},
        RecusaCancelamento{"MovementAfterIt", [](CustoAtribuido& t) { t.baixa(QDate(2025, 8, 15)); }, 1,
                           QStringLiteral("Não é possível cancelar a reavaliação pois o bem possúi movimentação após a mesma!")},
        RecusaCancelamento{"PostedPeriodAfterIt", [](CustoAtribuido& t) { t.contabilizado(1, QDate(2025, 7, 1), QDate(2025, 7, 31)); }, 1,
                           QStringLiteral("Não é possível cancelar a operação pois existem perídos apurados após a mesma!")},
        RecusaCancelamento{"UnknownChange", {}, 5, QStringLiteral("Custo atribuído 5 não encontrado!")},
        RecusaCancelamento{"ChangeOfAnotherAsset",
                           [](CustoAtribuido& t) {
                               const qint64 primeiro = t.bem;
                               t.bemComEncargos(2);
                               ASSERT_TRUE(t.custo()) << t.mensagens.toStdString();
                               t.bem = primeiro;
                           },
                           2, QStringLiteral("O custo atribuído informado não pertence ao bem selecionado!")}),
    [](const ::testing::TestParamInfo<RecusaCancelamento>& i) { return std::string(i.param.nome); });

TEST_F(CustoAtribuido, AFaultAnywhereInTheCancellationLeavesNothing) {
    bemComEncargos(2);
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !cancelar(1); }).passou());
    EXPECT_EQ(contar(QStringLiteral("RUKREAVALIACAO")), 0);
}

TEST_F(CustoAtribuido, AFailingUndoOfTheAllocationsKeepsTheChange) {
    bemComEncargos(2);
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    TnRukFactoryGerador::SetGeradorReavaliacao([] { return std::make_unique<GeradorFalho>(); });
    const Snapshot antes = foto();
    EXPECT_FALSE(cancelar(1));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("[ERRO] Erro ao Cancelar reavaliação:falha simulada"))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, foto()));
}

// ---------------------------------------------------------------------------------------------
// Menus, the query of the changes and the configuration register's pointer to the process.
TEST_F(CustoAtribuido, MenuEntriesAndTheRegisterPointsToTheProcessByItsPath) {
    TnActionList l;
    TnRukDPCustoAtribuido custo;
    TnRukDPCancelarCustoAtribuido cancelamento;
    TnRukDCRUKREAVALIACAO consulta;
    custo.GerarPrincAction(l, {}, {12});
    cancelamento.GerarPrincAction(l, {}, {12});
    consulta.GerarPrincAction(l, {}, {12});
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("nRukDCRukReavaliacao")));  // the cancellation's lookup
    const TnAction* a = l.Find(QStringLiteral("actTnRukDPCustoAtribuido"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->menuPath(), QStringLiteral("01 Movimentos\\24 Valor Residual\\Alterar Valor Residual"));
    EXPECT_EQ(a->selecao, QStringLiteral("CodigoEmpresa"));
    const TnAction* c = l.Find(QStringLiteral("actTnRukDPCancelarCustoAtribuido"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->menuPath(), QStringLiteral("01 Movimentos\\24 Valor Residual\\Cancelar Alteraração Valor Residual"));
    const TnAction* q = l.Find(QStringLiteral("actTnRukDCRUKREAVALIACAO"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->menuPath(), QStringLiteral("01 Cadastros\\Consultas\\Reavaliação Societária"));
    EXPECT_FALSE(q->criarMenu);
    TnActionList outro;
    custo.GerarPrincAction(outro, {}, {4});
    EXPECT_EQ(outro.Find(QStringLiteral("actTnRukDPCustoAtribuido")), nullptr);

    // A second corporate useful-life configuration is refused with the way to this process.
    bemComEncargos(2);
    TnRukDMRUKCFGBEM cfg;
    cfg.PrepararDetalhe(bem);
    TnClientDataSet& ds = cfg.nClientDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("TIPODEPRECIACAO")).SetAsInteger(2);
    ds.FieldByName(QStringLiteral("DATAINICIAL")).SetAsDate(QDate(2025, 7, 1));
    ds.FieldByName(QStringLiteral("VALORSOCIETARIO")).SetAsFloat(12000);
    ds.FieldByName(QStringLiteral("VIDAUTIL")).SetAsInteger(36);
    EXPECT_EQ(mensagemDoPost(ds),
              QStringLiteral("Forma de Depreciação Societária já incluída para este Bem! Favor proceder alteração pela Rotina "
                             "(01 Movimentos\\24 Valor Residual\\Alterar Valor Residual)!"));
    ds.Cancel();
}

TEST_F(CustoAtribuido, TheQueryListsEveryChangeWithItsAssetByAssetAndDate) {
    bemComEncargos(2);
    ASSERT_TRUE(custo(Pedido{.data = QStringLiteral("10/2025")})) << mensagens.toStdString();
    const qint64 primeiro = bem;
    bemComEncargos(2);
    const qint64 segundo = bem;
    ASSERT_TRUE(custo()) << mensagens.toStdString();
    bem = primeiro;
    ASSERT_TRUE(custo(Pedido{.data = QStringLiteral("12/2025"), .vida = QStringLiteral("24")})) << mensagens.toStdString();

    TnRukDCRUKREAVALIACAO q;
    EXPECT_EQ(q.PegarTipoObjeto(), 2);
    q.Abrir();
    TnClientDataSet& ds = q.nClientDataSet();
    QStringList linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt())
                      .arg(ds.FieldByName(QStringLiteral("CODIGOREAVALIACAO")).AsLargeInt())
                      .arg(ds.FieldByName(QStringLiteral("DATA")).AsDate().toString(QStringLiteral("MM/yyyy")))
                      .arg(ds.FieldByName(QStringLiteral("DESCRISAO")).AsString());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("%1 1 10/2025 Prensa hidráulica").arg(primeiro),
                                   QStringLiteral("%1 3 12/2025 Prensa hidráulica").arg(primeiro),
                                   QStringLiteral("%1 2 07/2025 Prensa hidráulica").arg(segundo)}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOREAVALIACAO")).DisplayLabel(), QStringLiteral("Código Reavaliação"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALORRESIDUALENCARGO")).DisplayLabel(), QStringLiteral("Valor Residual Encargo"));
}

}  // namespace
