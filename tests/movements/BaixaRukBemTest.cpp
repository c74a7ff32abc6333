// The write-off of an asset: the rows it writes per open allocation, the operation, the situation,
// partial write-offs by quantity, the fiscal link, the charges that stop, and the refusals and
// failures that leave nothing behind.
#include "assets/nRukDPConsultaBaixasBem.h"
#include "base/RukServicos.h"
#include "base/RukServicosBaixa.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "movements/ContabilizacaoFixture.h"
#include "base/ServicoContabilizacao.h"
#include "movements/nRukDPBaixarRukBem.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/Cadastros.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

const QDate kAquisicao(2024, 3, 10);
const QDate kBaixa(2024, 9, 15);

struct LinhaBaixa {
    qint64 alocacao;
    QDate data;
    double quantidade;
    double valor;
    int tipo;
    QString sumaria;
    qint64 operacao;
};

class Baixa : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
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
        // 20 % a year: 200.00 a month on the whole asset.
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetPercentualEncargo(20)
            .ExecSQL();
    }
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        db().desarmarFalha();
        EmpresaSessaoTest::TearDown();
    }

    qint64 alocar(double quantidade, double valor, qint64 conta = 10) {
        return InsertRukBemContaContabil()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(bem)
            .SetCodigoEstab(1)
            .SetContaCtb(conta)
            .SetDataInicial(kAquisicao)
            .SetQuantidade(quantidade)
            .SetValor(valor)
            .ExecSQL();
    }
    void regerar() {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(bem, {});
        t.commit();
    }
    std::unique_ptr<TnRukDPBaixarRukBem> processo(int tipo = 3, const QDate& data = kBaixa) {
        auto p = std::make_unique<TnRukDPBaixarRukBem>();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p->Param(QStringLiteral("pCodigoBem")).SetAsInteger(bem);
        p->Param(QStringLiteral("pTipoBaixa")).SetAsInteger(tipo);
        p->Param(QStringLiteral("pDataBaixa")).SetAsDate(data);
        p->Param(QStringLiteral("pSumaria")).SetAsString(QStringLiteral("Vendido ao cliente"));
        return p;
    }
    std::unique_ptr<TnRukDPBaixarRukBem> parcial(int quantidade, int tipo = 2, const QDate& data = kBaixa) {
        auto p = processo(tipo, data);
        p->Param(QStringLiteral("pBaixa")).SetAsInteger(2);
        p->Param(QStringLiteral("pQuantidade")).SetAsInteger(quantidade);
        return p;
    }
    std::vector<LinhaBaixa> baixas() {
        std::vector<LinhaBaixa> l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT W.CODIGOBEMCONTACONTABIL, W.DATABAIXA, W.QUANTIDADE, W.VALOR, W.TIPOBAIXA, W.SUMARIABAIXA, "
                           "W.CODIGOCONTROLEBAIXA FROM RUKBAIXABEMCONTACONTABIL W ORDER BY W.CODIGOBAIXABEMCONTACONTABIL"));
        for (const QVariantList& r : ds->rows())
            l.push_back({r[0].toLongLong(), r[1].toDate(), r[2].toDouble(), r[3].toDouble(), r[4].toInt(), r[5].toString(), r[6].toLongLong()});
        return l;
    }
    // Sum of the asset's charges of a type, those starting from `desde` when given.
    double encargos(int tipoEncargo, const QDate& desde = {}, const QDate& ate = {}) {
        QString cond = QStringLiteral("CODIGOBEM = :b AND TIPOENCARGO = :t");
        SqlParams p{{QStringLiteral("b"), grande(bem)}, {QStringLiteral("t"), tipoEncargo}};
        if (desde.isValid()) {
            cond += QStringLiteral(" AND DATAINICIAL >= :d");
            p.set(QStringLiteral("d"), desde);
        }
        if (ate.isValid()) {
            cond += QStringLiteral(" AND DATAINICIAL <= :a");
            p.set(QStringLiteral("a"), ate);
        }
        return db().PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("COALESCE(SUM(VALOR), 0)"), cond, p).toDouble();
    }
    // The asset's situation and its date.
    QPair<int, QDate> linhaBem() {
        const QVariantList l = db().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO, DATASITUACAO"),
                                                    QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(bem)}})
                                   .toList();
        return {l.value(0).toInt(), l.value(1).toDate()};
    }
    QDate fimAlocacao(qint64 alocacao) {
        return db()
            .PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("DATAFINAL"), QStringLiteral("CODIGOBEMCONTACONTABIL = :a"),
                             {{QStringLiteral("a"), grande(alocacao)}})
            .toDate();
    }
    qint64 bem = 0;
};

TEST_F(Baixa, TotalSaleWritesOffEveryOpenAllocationUnderOneOperationAndStopsTheCharges) {
    const qint64 a1 = alocar(6, 7200, 10);
    const qint64 a2 = alocar(4, 4800, 20);
    regerar();
    EXPECT_DOUBLE_EQ(encargos(1, QDate(2024, 9, 1), QDate(2024, 9, 30)), 200);
    auto p = processo(3);
    ASSERT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("[OK] Baixa realizada com sucesso!"))) << p->TextoMensagens().toStdString();
    // The validation fills the quantity and value of the first open row for a total write-off.
    EXPECT_EQ(p->Param(QStringLiteral("pQuantidade")).AsInteger(), 6);
    EXPECT_DOUBLE_EQ(p->Param(QStringLiteral("pValor")).AsFloat(), 7200);

    const std::vector<LinhaBaixa> l = baixas();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].alocacao, a1);
    EXPECT_EQ(l[1].alocacao, a2);
    EXPECT_DOUBLE_EQ(l[0].valor, 7200);
    EXPECT_DOUBLE_EQ(l[1].valor, 4800);
    EXPECT_DOUBLE_EQ(l[0].quantidade, 6);
    EXPECT_DOUBLE_EQ(l[1].quantidade, 4);
    for (const LinhaBaixa& b : l) {
        EXPECT_EQ(b.data, kBaixa);
        EXPECT_EQ(b.tipo, 3);
        EXPECT_EQ(b.sumaria, QStringLiteral("Vendido ao cliente"));
        EXPECT_EQ(b.operacao, l[0].operacao);
    }
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKCONTROLEOPERACAO"), QStringLiteral("COUNT(*)"), {}).toInt(), 1);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKCONTROLEOPERACAO"), QStringLiteral("DATAOPERACAO"),
                                   QStringLiteral("CODIGOCONTROLEOPERACAO = :o"), {{QStringLiteral("o"), grande(l[0].operacao)}})
                  .toDate(),
              kBaixa);
    // The allocations keep their values and close on the date; the asset is sold.
    EXPECT_DOUBLE_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("SUM(VALOR)"), {}).toDouble(), 12000);
    EXPECT_EQ(fimAlocacao(a1), kBaixa);
    EXPECT_EQ(fimAlocacao(a2), kBaixa);
    EXPECT_EQ(linhaBem(), qMakePair(2, kBaixa));
    // March to August were charged (6 × 200); from September nothing, and what was charged leaves as type 3.
    EXPECT_DOUBLE_EQ(encargos(1), 1200);
    EXPECT_DOUBLE_EQ(encargos(1, QDate(2024, 9, 1)), 0);
    EXPECT_DOUBLE_EQ(encargos(3), 1200);
    EXPECT_DOUBLE_EQ(encargos(3, kBaixa, kBaixa), 1200);
}

TEST_F(Baixa, PartialWriteOffTakesTheQuantityAtTheUnitValueAndTheRestGoesOnBeingCharged) {
    const qint64 a = alocar(10, 12000);
    regerar();
    auto p = parcial(3, 2);
    ASSERT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
    EXPECT_EQ(p->Param(QStringLiteral("pQuantidade")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(p->Param(QStringLiteral("pValor")).AsFloat(), 3600);
    std::vector<LinhaBaixa> l = baixas();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0].quantidade, 3);
    EXPECT_DOUBLE_EQ(l[0].valor, 3600);
    EXPECT_EQ(l[0].tipo, 2);
    EXPECT_EQ(linhaBem(), qMakePair(0, QDate()));
    EXPECT_FALSE(fimAlocacao(a).isValid());
    // 30 % leaves: 360 of the 1,200 charged, and September on is charged on the 70 % left.
    EXPECT_DOUBLE_EQ(encargos(2), 360);
    EXPECT_DOUBLE_EQ(encargos(1, QDate(2024, 9, 1), QDate(2024, 9, 30)), 140);

    // The rest in a second write-off is a total one: what is still live, the situation, the row closed.
    auto resto = parcial(7, 2, QDate(2024, 11, 5));
    ASSERT_TRUE(resto->Processar()) << resto->TextoMensagens().toStdString();
    l = baixas();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_DOUBLE_EQ(l[1].quantidade, 7);
    EXPECT_DOUBLE_EQ(l[1].valor, 8400);
    EXPECT_NE(l[1].operacao, l[0].operacao);
    EXPECT_EQ(linhaBem(), qMakePair(1, QDate(2024, 11, 5)));
    EXPECT_EQ(fimAlocacao(a), QDate(2024, 11, 5));
    EXPECT_DOUBLE_EQ(encargos(1, QDate(2024, 11, 1)), 0);
    // Everything charged has left: the month charges equal the write-off charges.
    EXPECT_NEAR(encargos(1), encargos(2), 0.001);

    // The asset's write-off query reads both.
    TnRukDPConsultaBaixasBem consulta;
    consulta.SetCodigoBem(bem);
    ASSERT_TRUE(consulta.Processar()) << consulta.TextoMensagens().toStdString();
    auto* ds = consulta.DataSetAs<TnClientDataSet>(QStringLiteral("cdsBaixasContaContabil"));
    QStringList linhas;
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(ds->FieldByName(QStringLiteral("DataBaixa")).AsString(), ds->FieldByName(QStringLiteral("DescrTipoBaixa")).AsString(),
                           ds->FieldByName(QStringLiteral("Quantidade")).AsString(), ds->FieldByName(QStringLiteral("Valor")).DisplayText());
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("15/09/2024 Baixa por Perda 3 3.600,00"), QStringLiteral("05/11/2024 Baixa por Perda 7 8.400,00")}));
}

TEST_F(Baixa, APartialWriteOffTakesTheRowsInOrderAtEachRowsUnitValue) {
    const qint64 a1 = alocar(2, 2400, 10);
    const qint64 a2 = alocar(8, 9600, 20);
    regerar();
    auto p = parcial(5, 7);
    ASSERT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
    const std::vector<LinhaBaixa> l = baixas();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].alocacao, a1);
    EXPECT_DOUBLE_EQ(l[0].quantidade, 2);
    EXPECT_DOUBLE_EQ(l[0].valor, 2400);
    EXPECT_EQ(l[1].alocacao, a2);
    EXPECT_DOUBLE_EQ(l[1].quantidade, 3);
    EXPECT_DOUBLE_EQ(l[1].valor, 3600);
    EXPECT_EQ(fimAlocacao(a1), kBaixa);  // nothing left on it
    EXPECT_FALSE(fimAlocacao(a2).isValid());
    EXPECT_EQ(linhaBem().first, 0);
}

TEST_F(Baixa, AnOutputFiscalEntryLinksItsDocumentToTheAssetUnderTheOperation) {
    alocar(10, 12000);
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (9, 'Cliente SA')"));
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, CODIGOPESSOA, NUMERONF, "
                       "VALORCONTABIL) VALUES (1, 55, 1, :d, 9, 321, 9000)"),
        {{QStringLiteral("d"), kBaixa}});
    auto p = processo(3);
    p->Param(QStringLiteral("pChaveLctoFisSai")).SetAsInteger(55);
    ASSERT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
    auto ds = db().ExecutarSQL(
        QStringLiteral("SELECT B.TIPODOCUMENTO, B.CODIGOCONTROLEOPERACAO, D.NUMERONF, D.EMITENTENF, D.CODIGOPESSOA "
                       "FROM RUKBEMDOCUMENTOFISCAL B JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = B.CODIGODOCUMENTOFISCAL "
                       "WHERE B.CODIGOBEM = :b"),
        {{QStringLiteral("b"), grande(bem)}});
    ASSERT_EQ(ds->rows().size(), 1);
    const QVariantList r = ds->rows().first();
    EXPECT_EQ(r[0].toInt(), 1);  // sale
    EXPECT_EQ(r[1].toLongLong(), baixas().at(0).operacao);
    EXPECT_EQ(r[2].toInt(), 321);
    EXPECT_EQ(r[3].toString(), QStringLiteral("P"));
    EXPECT_EQ(r[4].toInt(), 9);
}

TEST_F(Baixa, MenuEntriesParametersAndCreationByName) {
    TnRukDPBaixarRukBem p;
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {12, 4});
    ASSERT_EQ(acoes.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(acoes.at(i).category, QStringLiteral("01 Movimentos\\07 Baixas\\"));
        EXPECT_EQ(acoes.at(i).caption, QStringLiteral("Baixar Bem"));
        EXPECT_EQ(acoes.at(i).index, 10);
    }
    EXPECT_EQ(acoes.at(0).modulo, 12);
    EXPECT_EQ(acoes.at(1).modulo, 4);
    EXPECT_EQ(p.PegarVerificaSelecao(), QStringLiteral("CodigoEmpresa"));
    EXPECT_EQ(p.nkxPowerParam()->caption, QStringLiteral("Baixar Bem"));
    EXPECT_EQ(p.Param(QStringLiteral("pBaixa")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(p.Param(QStringLiteral("pBaixa")).Oculto());
    EXPECT_EQ(p.Param(QStringLiteral("pTipoBaixa")).nomeValor, QStringLiteral("Perda=2;Venda=3;Devolução=7;"));
    EXPECT_TRUE(p.MsgTreeExibir());
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("TnRukDPBaixarRukBem")));
    // On the desktop the summary's memo stops at the column's 100 characters.
    EXPECT_EQ(p.Param(QStringLiteral("pSumaria")).tamanhoMaximo, 0);
    TnFrmVisual form;
    p.DepoisConfigurar(&form);
    EXPECT_EQ(p.Param(QStringLiteral("pSumaria")).tamanhoMaximo, 100);

    // The client firm's integration: created by name, filled, validated and run; a failure is read in
    // the tree, not caught.
    alocar(10, 12000);
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukBem")));
    auto* baixa = qobject_cast<TnRukDPBaixarRukBem*>(dm.get());
    ASSERT_NE(baixa, nullptr);
    baixa->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    baixa->Param(QStringLiteral("pCodigoBem")).SetAsInteger(bem);
    baixa->Param(QStringLiteral("pTipoBaixa")).SetAsInteger(2);
    baixa->Param(QStringLiteral("pDataBaixa")).SetAsDate(QDate(2024, 9, 1));
    baixa->Param(QStringLiteral("pSumaria")).SetAsString(QStringLiteral("Baixa referente ao Bem: Torno"));
    baixa->Param(QStringLiteral("pChaveLctoFisSai")).SetAsInteger(-1);
    baixa->ValidarDado();
    db().armarFalhaNaTabela(QStringLiteral("RUKBAIXABEMCONTACONTABIL"));
    EXPECT_NO_THROW(baixa->Executar());
    EXPECT_TRUE(baixa->TemErro());
    db().desarmarFalha();
    EXPECT_TRUE(baixas().empty());
    baixa->LimparMensagens();
    EXPECT_NO_THROW(baixa->Executar());
    EXPECT_FALSE(baixa->TemErro()) << baixa->TextoMensagens().toStdString();
    ASSERT_EQ(baixas().size(), 1u);
    EXPECT_EQ(linhaBem().first, 1);  // loss
}

TEST_F(Baixa, AFailureInTheBasePackageLeavesNothingAndIsReportedInTheTree) {
    alocar(10, 12000);
    regerar();
    const Snapshot antes = Snapshot::tomar(db());
    TnRukServicos::SetRegerarEncargos([](qint64, const QDate&) { throw nException(QStringLiteral("encargos indisponíveis")); });
    auto p = processo(3);
    EXPECT_FALSE(p->Processar());
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("[ERRO] Ocorreu um erro ao executar a baixa: encargos indisponíveis")))
        << p->TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Baixa, FailureInAnyWriteLeavesNothing) {
    alocar(6, 7200, 10);
    alocar(4, 4800, 20);
    regerar();
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    auto p = processo(3);
                    const bool ok = p->Processar();
                    if (!ok) {
                        EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("Ocorreu um erro ao executar a baixa: ")))
                            << p->TextoMensagens().toStdString();
                    }
                    return !ok;
                }).passou());
}

// Refusals: the message, and nothing written.
struct Recusa {
    const char* nome;
    std::function<void(Baixa&, qint64 bem)> preparar;
    std::function<void(TnRukDPBaixarRukBem&)> ajustar;
    const char* mensagem;
};

class BaixaRecusada : public Baixa, public ::testing::WithParamInterface<Recusa> {};

TEST_P(BaixaRecusada, SaysWhyAndWritesNothing) {
    alocar(10, 12000);
    regerar();
    if (GetParam().preparar)
        GetParam().preparar(*this, bem);
    const Snapshot antes = Snapshot::tomar(db());
    auto p = processo(3);
    if (GetParam().ajustar)
        GetParam().ajustar(*p);
    EXPECT_FALSE(p->Processar());
    EXPECT_TRUE(p->TextoMensagens().contains(QString::fromUtf8(GetParam().mensagem))) << p->TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

void executar(Baixa&, const char* sql, const SqlParams& p = {}) { Sessao::atual().nDMConexao().ExecutarSQLDireto(QString::fromUtf8(sql), p); }

const Recusa kRecusas[] = {
    {"DeemedCostAfterTheDate",
     [](Baixa& t, qint64 bem) {
         const qint64 cfg = InsertRukCFGBem()
                                .SetCodigoEmpresa(1)
                                .SetCodigoBem(bem)
                                .SetTipoDepreciacao(2)
                                .SetTipoConfiguracao(1)
                                .SetDataInicial(QDate(2024, 3, 1))
                                .SetValorSocietario(12000)
                                .SetVidaUtil(60)
                                .ExecSQL();
         executar(t,
                  "INSERT INTO RUKREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO) "
                  "VALUES (1, :c, :d, 12000, 15000, 0)",
                  {{QStringLiteral("c"), grande(cfg)}, {QStringLiteral("d"), QDate(2024, 10, 1)}});
     },
     {},
     "Não é possível realizar a baixa pois existem custos atribuídos em datas posteriores a informada!"},
    {"AssetOfAnotherCompany",
     {},
     [](TnRukDPBaixarRukBem& p) { p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(2); },
     "não pertence à empresa 2"},
    {"MoreThanTheAssetHolds",
     {},
     [](TnRukDPBaixarRukBem& p) {
         p.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
         p.Param(QStringLiteral("pQuantidade")).SetAsInteger(11);
     },
     "Ocorreu um erro ao executar a baixa: A quantidade a baixar (11) é maior que a quantidade do bem (10)!"},
    {"NoQuantity",
     {},
     [](TnRukDPBaixarRukBem& p) {
         p.Param(QStringLiteral("pBaixa")).SetAsInteger(2);
         p.Param(QStringLiteral("pQuantidade")).Limpar();
     },
     "Ocorreu um erro ao executar a baixa: Informe a quantidade a ser baixada!"},
    {"AlreadyWrittenOff",
     [](Baixa& t, qint64) { executar(t, "UPDATE RUKBEM SET SITUACAO = 2"); },
     {},
     "Ocorreu um erro ao executar a baixa: O bem já foi baixado!"},
    {"BeforeTheAcquisition",
     {},
     [](TnRukDPBaixarRukBem& p) { p.Param(QStringLiteral("pDataBaixa")).SetAsDate(QDate(2024, 3, 1)); },
     "Ocorreu um erro ao executar a baixa: A data da baixa não pode ser anterior à data de aquisição do bem!"},
    {"PostedMonth",
     [](Baixa& t, qint64) {
         executar(t,
                  "INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO) "
                  "VALUES (1, 1, :i, :f, 1, :h)",
                  {{QStringLiteral("i"), QDate(2024, 9, 1)},
                   {QStringLiteral("f"), QDate(2024, 9, 30)},
                   {QStringLiteral("h"), QDateTime(QDate(2024, 10, 1), QTime(8, 0))}});
     },
     {},
     "Ocorreu um erro ao executar a baixa: Não é possível realizar a baixa pois existem períodos contabilizados após a data da mesma!"},
    {"UnknownOutputEntry",
     {},
     [](TnRukDPBaixarRukBem& p) { p.Param(QStringLiteral("pChaveLctoFisSai")).SetAsInteger(77); },
     "Ocorreu um erro ao executar a baixa: Lançamento fiscal de saída 77 não encontrado."},
    {"SummaryTooLong",
     {},
     [](TnRukDPBaixarRukBem& p) { p.Param(QStringLiteral("pSumaria")).SetAsString(QString(101, u'x')); },
     "Ocorreu um erro ao executar a baixa: A sumária da baixa deve ter no máximo 100 caracteres."},
    {"NoAsset",
     {},
     [](TnRukDPBaixarRukBem& p) { p.Param(QStringLiteral("pCodigoBem")).SetAsString(QStringLiteral("abc")); },
     "'abc' não é um valor inteiro válido"},
};

INSTANTIATE_TEST_SUITE_P(Casos, BaixaRecusada, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(Baixa, WriteOffAfterAnotherOnTheSameAssetIsRefusedWhenDatedBeforeIt) {
    alocar(10, 12000);
    regerar();
    ASSERT_TRUE(parcial(2, 2, QDate(2024, 10, 10))->Processar());
    const Snapshot antes = Snapshot::tomar(db());
    auto p = parcial(2, 2, kBaixa);
    EXPECT_FALSE(p->Processar());
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("existem movimentações em datas posteriores a informada!")))
        << p->TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// What the posting run reads of a write-off the service wrote.
class BaixaContabilizada : public ContabilizacaoTest {};

TEST_F(BaixaContabilizada, TheSaleAndItsWrittenOffChargesArePostedInTheWriteOffsMonthOnly) {
    empresa(1);
    configurar(1, 2, false);
    tabela(1, 100);
    bem(10, 1, 1000);  // acquired on 01/06/2025
    alocacao(10, 1, 100, 7, QDate(2025, 6, 1), 1000);
    // 12 % a year: 10.00 a month; June to August charged before the sale.
    InsertRukCFGBem()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(10)
        .SetTipoDepreciacao(1)
        .SetTipoConfiguracao(1)
        .SetDataInicial(QDate(2025, 6, 1))
        .SetPercentualEncargo(12)
        .ExecSQL();
    {
        Transacao t(db());
        TnRukServicos::RegerarEncargos(10, {});
        t.commit();
    }
    TBaixaInfo info;
    info.TipoBaixa = 3;
    info.DataBaixa = QDate(2025, 9, 15);
    info.Sumaria = QStringLiteral("Venda ao cliente");
    {
        Transacao t(db());
        TnRukServicosBaixa::EfetuarBaixa(10, info, 0);
        t.commit();
    }
    linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRVENDA"), 1, 9000, QStringLiteral("[DESCRSUMARIA]"));
    linhaCompleta(100, 2, QStringLiteral("LF"), QStringLiteral("VLRENCVENDA"), 1, 9001, QStringLiteral("Encargos baixados"));
    linhaCompleta(100, 3, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9002, QStringLiteral("Encargo"));
    TGrupoLancamento agosto, setembro, outubro;
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(agosto, 1, 1, QDate(2025, 8, 1), {}, true);
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(setembro, 1, 1, QDate(2025, 9, 1), {}, true);
    TnRukServicoContabilizacao().GerarLancamentosPeriodo(outubro, 1, 1, QDate(2025, 10, 1), {}, true);
    EXPECT_EQ(descrever(agosto), QStringList{QStringLiteral("LN 3 D9002 10.00 E10 'Encargo'")});
    EXPECT_EQ(descrever(setembro), (QStringList{QStringLiteral("LN 1 D9000 1000.00 V10 'Venda ao cliente'"),
                                                QStringLiteral("LN 2 D9001 30.00 B10 'Encargos baixados'")}));
    EXPECT_TRUE(descrever(outubro).isEmpty()) << descrever(outubro).join(u'\n').toStdString();
}

}  // namespace
