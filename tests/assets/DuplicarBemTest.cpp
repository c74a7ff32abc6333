// Duplication of an asset into new asset numbers, with everything the source carries.
#include "assets/RukServicoDuplicarBem.h"
#include "base/Encargos.h"
#include "base/RukServicos.h"
#include "support/BemCompleto.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// The tables whose rows a copy must carry. Each has a CODIGOBEM column, which contar() uses to
// compare the copy with its source.
const QStringList kCopiadas{QStringLiteral("RUKBEMCONTACONTABIL"),   QStringLiteral("RUKCFGBEM"),
                            QStringLiteral("RUKCFGDACON"),           QStringLiteral("RUKCREDITODACON"),
                            QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("RUKENCCONTACONTABIL")};

// Every test starts from asset 15 with two rows: the complete asset as addition 0, and a plain
// addition 1 that has its own code. The dialogs are answered by a script prepared beforehand, and
// results are read straight from the tables.
class DuplicacaoBem : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        origem = criarBemCompleto(15, QStringLiteral("Torno")).codigoBem;
        // A fiscal configuration and its schedule, so there are charges to copy.
        InsertRukCFGBem()
            .SetCodigoEmpresa(1)
            .SetCodigoBem(origem)
            .SetTipoDepreciacao(1)
            .SetTipoConfiguracao(1)
            .SetDataInicial(QDate(2024, 3, 1))
            .SetPercentualEncargo(10)
            .ExecSQL();
        // The schedule is generated and committed before any duplication, so the charges are
        // stored rows by the time a test or its snapshot reads them.
        Transacao t(db());
        TnRukServicos::RegerarEncargos(origem, {});
        t.commit();
        // The addition shares number 15 with the source but gets its own value and text, so a test
        // can tell which of the two rows a new asset came from.
        adicao = InsertRukBem()
                     .SetCodigoEmpresa(1)
                     .SetNumeroBem(15)
                     .SetAdicao(1)
                     .SetDataAquisicao(QDate(2024, 5, 1))
                     .SetDataIncorporacao(QDate(2024, 5, 1))
                     .SetQuantidade(1)
                     .SetValor(800)
                     .SetDescrisao(QStringLiteral("Motor do torno"))
                     .ExecSQL();
    }
    void TearDown() override {
        // The service is released by name before the base fixture is torn down, so no instance is
        // carried into the next test.
        CriarUtilitarios().Liberar(QStringLiteral("TnRukServicoDuplicarBem"));
        EmpresaSessaoTest::TearDown();
    }
    // This overload counts the rows of one asset, and within this class it hides the inherited
    // contar(), which takes a condition as its second argument.
    int contar(const QString& tabela, qint64 bem) {
        return db()
            .PegarValorCampo(tabela, QStringLiteral("COUNT(*)"), QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(bem)}})
            .toInt();
    }
    // The answers of one duplication: copies, which additions (by ADICAO) are kept, then OK on the review.
    void roteiro(const QString& copias, QList<int> duplicar, bool confirmar = true) {
        // Answers are queued in the order the dialogs open: the number of copies, the choice of
        // additions, and the review. A duplication that stops early leaves the later ones unused.
        dialogos.ResponderEntrada(copias);
        dialogos.ResponderGrade([duplicar](TnClientDataSet& ds) {
            // Every row is marked explicitly, so the result does not depend on the grid's initial
            // marks. With {1}, addition 0 receives 0 and addition 1 receives 1.
            for (ds.First(); !ds.Eof(); ds.Next()) {
                ds.Edit();
                ds.FieldByName(QStringLiteral("DUPLICAR"))
                    .SetAsString(duplicar.contains(ds.FieldByName(QStringLiteral("ADICAO")).AsInteger()) ? QStringLiteral("1")
                                                                                                         : QStringLiteral("0"));
                ds.Post();
            }
            return true;
        });
        dialogos.ResponderGrade([confirmar](TnClientDataSet&) { return confirmar; });
    }
    struct Novo {
        qint64 codigo;
        qint64 numero;
        int adicao;
        QString descricao;
        double valor;
        QVariant chapeira;
    };
    std::vector<Novo> novos() {
        std::vector<Novo> r;
        // Excluding number 15 drops both the source and its addition, leaving only new assets. The
        // order by number and addition lets the tests address them by index.
        const auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOBEM, NUMEROBEM, ADICAO, DESCRISAO, VALOR, NUMEROCHAPEIRA FROM RUKBEM "
                           "WHERE NUMEROBEM <> 15 ORDER BY NUMEROBEM, ADICAO"));
        for (ds->First(); !ds->Eof(); ds->Next())
            r.push_back({ds->Value(0).toLongLong(), ds->Value(1).toLongLong(), ds->Value(2).toInt(), ds->Value(3).toString(),
                         ds->Value(4).toDouble(), ds->Value(5)});
        return r;
    }
    qint64 origem = 0, adicao = 0;
};

TEST_F(DuplicacaoBem, TwoCopiesOfBothAdditionsMakeFourAssetsEachWithTheSourcesRows) {
    // Two copies of two additions give four assets. The copies take the next free numbers, 16 and
    // 17, and each number holds additions 0 and 1.
    roteiro(QStringLiteral("2"), {0, 1});
    ServicoDuplicarBem().DuplicarBem(origem);
    const auto n = novos();
    ASSERT_EQ(n.size(), 4u);
    const qint64 numeros[] = {16, 16, 17, 17};
    const int adicoes[] = {0, 1, 0, 1};
    for (size_t i = 0; i < n.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(n[i].numero, numeros[i]);
        EXPECT_EQ(n[i].adicao, adicoes[i]);
        EXPECT_EQ(n[i].descricao, adicoes[i] == 0 ? QStringLiteral("Torno") : QStringLiteral("Motor do torno"));
        EXPECT_DOUBLE_EQ(n[i].valor, adicoes[i] == 0 ? 12000 : 800);
        // Whatever addition the row came from, the rows copied are the source asset's.
        for (const QString& t : kCopiadas)
            EXPECT_EQ(contar(t, n[i].codigo), contar(t, origem)) << t.toStdString();
    }
    // Without these checks the comparison above would also pass if the source had no rows, as zero
    // would equal zero.
    EXPECT_GT(contar(QStringLiteral("RUKENCCONTACONTABIL"), origem), 0);
    EXPECT_GT(contar(QStringLiteral("RUKCREDITODACON"), origem), 0);
    // Keys drawn anew: no two allocations share one.
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("COUNT(DISTINCT CODIGOBEMCONTACONTABIL)"), {}).toInt(),
              db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("COUNT(*)"), {}).toInt());
    const auto msgs = dialogos.mensagens();
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("Novos bens criados com sucesso."));
}

TEST_F(DuplicacaoBem, OnlyTheSecondAdditionGivesAssetsNumberedAsAdditionZeroWithItsTextAndTheSourcesRows) {
    roteiro(QStringLiteral("1"), {1});
    ServicoDuplicarBem().DuplicarBem(origem);
    const auto n = novos();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].numero, 16);
    // The chosen row was addition 1 of asset 15. As no addition 0 goes with it, the new asset
    // takes that place under its new number.
    EXPECT_EQ(n[0].adicao, 0);
    EXPECT_EQ(n[0].descricao, QStringLiteral("Motor do torno"));
    EXPECT_DOUBLE_EQ(n[0].valor, 800);
    // The text and value come from the addition, but the allocations are still those of the source
    // asset.
    EXPECT_EQ(contar(QStringLiteral("RUKBEMCONTACONTABIL"), n[0].codigo), contar(QStringLiteral("RUKBEMCONTACONTABIL"), origem));
}

TEST_F(DuplicacaoBem, AnAllocationThatCameFromAnotherOnePointsToTheCopysOwnRow) {
    const qint64 primeira = db().PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOBEMCONTACONTABIL"),
                                                 QStringLiteral("CODIGOBEM = :b"), {{QStringLiteral("b"), grande(origem)}})
                                .toLongLong();
    // A second allocation, with the first as its origin, gives the source a reference between two
    // of its own rows. A plain copy of that reference would still point to the source's row.
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(origem)
        .SetCodigoEstab(1)
        .SetContaCtb(10)
        .SetDataInicial(QDate(2024, 8, 1))
        .SetQuantidade(1)
        .SetValor(12000)
        .SetCodigoOrigem(primeira)
        .ExecSQL();
    roteiro(QStringLiteral("1"), {0});
    ServicoDuplicarBem().DuplicarBem(origem);
    const auto n = novos();
    ASSERT_EQ(n.size(), 1u);
    // D is an allocation of the copy and S the row it names as origin. The inner join drops the
    // allocation without an origin, so exactly one row is expected, and its S must belong to the
    // copy.
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT D.CODIGOORIGEM, S.CODIGOBEM FROM RUKBEMCONTACONTABIL D "
                                                    "JOIN RUKBEMCONTACONTABIL S ON S.CODIGOBEMCONTACONTABIL = D.CODIGOORIGEM "
                                                    "WHERE D.CODIGOBEM = :b"),
                                     {{QStringLiteral("b"), grande(n[0].codigo)}});
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Value(1).toLongLong(), n[0].codigo);
}

// An empty `chapeiraOrigem` is stored as null. `esperada` only tells whether plates are expected;
// its text is not compared, since the expected plates are written in the test.
struct ChapeiraCaso {
    const char* nome;
    const char* chapeiraOrigem;
    bool controla;
    const char* esperada;  // null: none
};

class DuplicarChapeira : public DuplicacaoBem, public ::testing::WithParamInterface<ChapeiraCaso> {};

TEST_P(DuplicarChapeira, PlateIsNumberAndAdditionOnlyWhenTheSourceHasOneAndTheCompanyControlsThem) {
    const ChapeiraCaso& c = GetParam();
    db().ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET NUMEROCHAPEIRA = :c WHERE CODIGOBEM = :b"),
                           {{QStringLiteral("c"), *c.chapeiraOrigem ? QVariant(QString::fromLatin1(c.chapeiraOrigem)) : QVariant()},
                            {QStringLiteral("b"), grande(origem)}});
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, USACONTROLECHAPEIRA) VALUES (1, :c)"),
                           {{QStringLiteral("c"), c.controla ? QStringLiteral("1") : QStringLiteral("0")}});
    // The company setting was just written by plain SQL, so what the control object holds is
    // cleared to have the new row read.
    ControleRuk().Limpar();
    roteiro(QStringLiteral("1"), {0, 1});
    ServicoDuplicarBem().DuplicarBem(origem);
    const auto n = novos();
    ASSERT_EQ(n.size(), 2u);
    if (c.esperada) {
        // The plate joins the new number and the addition: 16 and 0 give 160, 16 and 1 give 161.
        // The source's own A-15 is not carried over.
        EXPECT_EQ(n[0].chapeira.toString(), QStringLiteral("160"));
        EXPECT_EQ(n[1].chapeira.toString(), QStringLiteral("161"));
    } else {
        EXPECT_TRUE(n[0].chapeira.isNull());
        EXPECT_TRUE(n[1].chapeira.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, DuplicarChapeira,
                         ::testing::Values(ChapeiraCaso{"sem_chapeira", "", true, nullptr}, ChapeiraCaso{"sem_controle", "A-15", false, nullptr},
                                           ChapeiraCaso{"com_controle", "A-15", true, "sim"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DuplicacaoBem, NoCopiesNoAdditionOrACancelledDialogWritesNothingAndSaysNothing) {
    // Covers the whole database, so a write to any table by one of the five attempts below would
    // show.
    const Snapshot antes = Snapshot::tomar(db());
    dialogos.ResponderEntrada(QStringLiteral("0"));
    ServicoDuplicarBem().DuplicarBem(origem);
    dialogos.CancelarEntrada();
    ServicoDuplicarBem().DuplicarBem(origem);
    roteiro(QStringLiteral("3"), {});
    ServicoDuplicarBem().DuplicarBem(origem);
    // With no addition marked the review never opens, so its answer is still queued.
    EXPECT_EQ(dialogos.respostasPendentes(), 1);
    // A fresh script discards that leftover answer, which the next attempt would otherwise receive
    // in place of its own.
    dialogos = DialogosRoteirizados();
    dialogos.ResponderEntrada(QStringLiteral("2"));
    dialogos.ResponderGrade([](TnClientDataSet&) { return false; });
    ServicoDuplicarBem().DuplicarBem(origem);
    // Here everything is chosen and only the final review is declined, which must still write
    // nothing.
    roteiro(QStringLiteral("2"), {0, 1}, false);
    ServicoDuplicarBem().DuplicarBem(origem);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(dialogos.mensagens().isEmpty());
}

TEST_F(DuplicacaoBem, AFailureInAnyWriteLeavesNoneOfTheNewAssets) {
    // The callback runs the whole duplication and reports whether it failed: true when the
    // expected error came out, false when it finished without one.
    const auto r = varrer(db(), [&](Connection&) {
        // The script is rebuilt for each run, since an earlier run has already used up its
        // answers.
        dialogos = DialogosRoteirizados();
        roteiro(QStringLiteral("3"), {0, 1});
        try {
            ServicoDuplicarBem().DuplicarBem(origem);
        } catch (const nException& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao gravar os bens: "))) << e.message().toStdString();
            return true;
        }
        return false;
    });
    EXPECT_TRUE(r.passou());
    // Three copies of two additions make six assets. Requiring more than 48 writes shows that the
    // sweep went through the rows of the copies and did not end early.
    EXPECT_GT(r.escritas, 6 * 8);
}

}  // namespace
