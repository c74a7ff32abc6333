// Produced units of a month: which configurations are listed, how typed values become inserts,
// updates and deletes, that unchanged rows are not written, that every written row rebuilds its
// asset from the month's first day, and that a refused or failed save writes nothing and says so.
#include "assets/nRukDMRUKCFGBEMUNIDADEPRODUZIDA.h"
#include "assets/nRukDPCfgBemUnidadeProduzida.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "forms/FormModels.h"
#include "support/Cadastros.h"
#include "support/SessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

namespace {

// Wraps keys and codes as 64-bit variants for the inserts below.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// The defaults describe a configuration that is listed for March 2025. Each other asset in the
// set-up changes what is needed to drop out, or in the case of 8 to stay in. The values are given
// by position, so new fields belong at the end.
struct BemCfg {
    int numero;
    int empresa = 1;
    QDate aquisicao = QDate(2025, 1, 10);
    int situacao = 0;
    int tipoDepreciacao = 4;
    int tipoConfiguracao = 1;
    QDate inicio = QDate(2025, 1, 1);
    QDate fim = {};
};

// Replaces the rebuilding of charges with a recorder that can be told to fail. The tests can then
// check which assets a save rebuilds, from which day, and what happens when a rebuild throws.
class UnidadeProduzida : public DbSessaoTest {
protected:
    void SetUp() override {
        DbSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
        // March 2025 is edited. Listed: 1 and 8 (8 has a stored March row); the others are not.
        const BemCfg bens[] = {{1},
                               {2, 1, QDate(2025, 4, 10)},  // acquired after the month
                               {3, 1, QDate(2025, 1, 10), 1},  // written off
                               {4, 1, QDate(2025, 1, 10), 0, 4, 2},  // fair value
                               {5, 1, QDate(2025, 1, 10), 0, 4, 1, QDate(2025, 1, 1), QDate(2025, 3, 15)},  // ended before the month's end
                               {6, 2},  // another company
                               {7, 1, QDate(2025, 1, 10), 0, 1},  // fiscal
                               {8, 1, QDate(2025, 1, 10), 0, 4, 1, QDate(2025, 2, 1), QDate(2025, 3, 31)}};
        for (const BemCfg& b : bens) {
            // Asset codes are ten times the number and configuration codes one more: number 8 is
            // asset 80 with configuration 81. The tests type by number, read stored units by
            // configuration and check rebuilds by asset.
            const qint64 codigo = InsertRukBem()
                                      .SetCodigoBem(b.numero * 10)
                                      .SetCodigoEmpresa(b.empresa)
                                      .SetNumeroBem(b.numero)
                                      .SetDataAquisicao(b.aquisicao)
                                      .SetDataIncorporacao(b.aquisicao)
                                      .SetQuantidade(1)
                                      .SetValor(10000)
                                      .SetDescrisao(QStringLiteral("Máquina %1").arg(b.numero))
                                      .SetSituacao(b.situacao)
                                      .ExecSQL();
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                               "DATAINICIAL, DATAFINAL, VALORSOCIETARIO, PRODUCAOMENSALUNIDADES, PRODUCAOTOTALUNIDADES) "
                               "VALUES (:c, :e, :b, :d, :t, :i, :f, 10000, 8000, 100000)"),
                {{QStringLiteral("c"), grande(codigo + 1)},
                 {QStringLiteral("e"), b.empresa},
                 {QStringLiteral("b"), grande(codigo)},
                 {QStringLiteral("d"), b.tipoDepreciacao},
                 {QStringLiteral("t"), b.tipoConfiguracao},
                 {QStringLiteral("i"), b.inicio},
                 {QStringLiteral("f"), b.fim.isValid() ? QVariant(b.fim) : QVariant()}});
        }
        // March is the value being edited. The February row of the same configuration is there to
        // prove that saving or clearing March leaves other months alone.
        unidades(81, QDate(2025, 3, 1), 5000);
        unidades(81, QDate(2025, 2, 1), 4000);
        // The call is recorded before the failure is thrown, so refeitos also holds the asset that
        // failed.
        TnRukServicos::SetRegerarEncargos([this](qint64 bem, const QDate& data) {
            refeitos << QPair<qint64, QDate>(bem, data);
            if (bem == falharBem)
                throw nException(QStringLiteral("falha simulada"));
        });
    }
    // The hook is static and captures this fixture, so it has to be removed before the fixture
    // goes away; a later rebuild would otherwise write into a destroyed object.
    void TearDown() override {
        TnRukServicos::SetRegerarEncargos({});
        DbSessaoTest::TearDown();
    }
    // Takes its key from the sequence, so seeded rows do not clash with each other.
    void unidades(qint64 cfg, const QDate& mes, double valor) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGBEMUNIDADEPRODUZIDA (CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, "
                                              "UNIDADESPRODUZIDAS) VALUES (:k, :c, :d, :v)"),
                               {{QStringLiteral("k"), grande(db().PegarProximaSequence(QStringLiteral("GEN_CODIGOCFGUNIDADEPRODUZIDA")))},
                                {QStringLiteral("c"), grande(cfg)},
                                {QStringLiteral("d"), mes},
                                {QStringLiteral("v"), valor}});
    }
    // The stored units per configuration and month, "cfg yyyy-MM=units".
    QStringList armazenadas() {
        // Ordered by configuration and month so that whole lists can be compared. Units print with
        // up to six significant digits, enough for the values used here.
        QStringList l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOCFGBEM, DATACFG, UNIDADESPRODUZIDAS FROM RUKCFGBEMUNIDADEPRODUZIDA "
                           "ORDER BY CODIGOCFGBEM, DATACFG"));
        for (ds->First(); !ds->Eof(); ds->Next())
            l << QStringLiteral("%1 %2=%3")
                     .arg(ds->Value(0).toString(), ds->Value(1).toDate().toString(QStringLiteral("yyyy-MM")),
                          QString::number(ds->Value(2).toDouble()));
        return l;
    }
    // Loads into the same process object each time, unlike a screen opened anew, so a test can
    // load again after a refusal or a failed save.
    bool carregar(const QString& periodo = QStringLiteral("03/2025")) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pPeriodo")).SetAsString(periodo);
        return p.Processar();
    }
    // Edits one row the way the grid does, with Post making the change count. A missing row marks
    // the test as failed but leaves just this helper, so the test itself continues.
    void digitar(int numeroBem, const QVariant& valor) {
        TnClientDataSet& ds = p.Dados();
        ASSERT_TRUE(ds.Locate(QStringLiteral("numeroBem"), numeroBem));
        ds.Edit();
        ds.FieldByName(QStringLiteral("producaoMensalInformada")).SetAsVariant(valor);
        ds.Post();
    }
    // Records a posted period for company 1, which is what blocks loading and saving.
    void postado(const QDate& inicio, const QDate& fim) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                           "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
            {{QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}, {QStringLiteral("h"), QDateTime(QDate(2025, 5, 1), QTime(8, 0))}});
    }

    TnRukDPCfgBemUnidadeProduzida p;
    QList<QPair<qint64, QDate>> refeitos;
    // Zero lets every rebuild succeed, as no seeded asset has code 0.
    qint64 falharBem = 0;
};

// Asset 8 marks the edge of the rule: its configuration ends on 31/03/2025, the month's last day,
// and is still listed, while 5 ends on the 15th and is not.
TEST_F(UnidadeProduzida, ListsOnlyActiveAssetsWithAnOpenCorporateProducedUnitsConfiguration) {
    ASSERT_TRUE(carregar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.Mes(), QDate(2025, 3, 1));
    TnClientDataSet& ds = p.Dados();
    QStringList linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(ds.FieldByName(QStringLiteral("numeroBem")).AsString(), ds.FieldByName(QStringLiteral("descricao")).AsString(),
                           ds.FieldByName(QStringLiteral("producaoMensalUnidades")).DisplayText(),
                           ds.FieldByName(QStringLiteral("producaoMensalInformada")).DisplayText());
    // The first line ends in a space because asset 1 has no stored units for March, and an empty
    // value displays as nothing, not as 0,00.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1 Máquina 1 8.000,00 "), QStringLiteral("8 Máquina 8 8.000,00 5.000,00")}));
    // Filling the grid must not count as a change, or leaving the screen untouched would look like
    // unsaved work.
    EXPECT_FALSE(p.TemAlteracao());
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// Asset 1 has no March row and gets an insert; asset 8 has one and gets an update from 5000 to
// 6000. Its February row stays at 4000.
TEST_F(UnidadeProduzida, TypedValuesInsertUpdateAndDeleteAndRebuildEachWrittenAssetFromTheMonth) {
    ASSERT_TRUE(carregar());
    digitar(1, 12000);
    digitar(8, 6000);
    EXPECT_TRUE(p.TemAlteracao());
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(armazenadas(),
              (QStringList{QStringLiteral("11 2025-03=12000"), QStringLiteral("81 2025-02=4000"), QStringLiteral("81 2025-03=6000")}));
    // One rebuild for each written row, with the asset's code and not the configuration's,
    // starting on the first day of the month.
    EXPECT_EQ(refeitos, (QList<QPair<qint64, QDate>>{{10, QDate(2025, 3, 1)}, {80, QDate(2025, 3, 1)}}));
    EXPECT_FALSE(p.TemAlteracao());
    EXPECT_FALSE(db().InTransaction());
    // reloaded as stored
    ASSERT_TRUE(p.Dados().Locate(QStringLiteral("numeroBem"), 1));
    // The inserted row now has its key in the grid. Without it a further save would insert the
    // month a second time instead of updating it.
    EXPECT_FALSE(p.Dados().FieldByName(QStringLiteral("CodigoCfgBemUnidadeProduzida")).IsNull());
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("dadoBanco")).AsInteger(), 1);

    // clearing deletes the month's row only
    refeitos.clear();
    // actLimparValor works on the current row, so the cursor has to be placed first.
    ASSERT_TRUE(p.Dados().Locate(QStringLiteral("numeroBem"), 8));
    p.actLimparValor();
    EXPECT_TRUE(p.TemAlteracao());
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("dadoBanco")).AsInteger(), 0);
    ASSERT_TRUE(p.Gravar());
    EXPECT_EQ(armazenadas(), (QStringList{QStringLiteral("11 2025-03=12000"), QStringLiteral("81 2025-02=4000")}));
    // Asset 10 was saved before and not touched since, so clearing 8 must not rebuild it again.
    EXPECT_EQ(refeitos, (QList<QPair<qint64, QDate>>{{80, QDate(2025, 3, 1)}}));
}

// dadoBanco follows the comparison with the stored value, not the fact of an edit: 6000 sets it to
// 0 and typing 5000 again sets it back to 1. Saving then succeeds with nothing written and nothing
// rebuilt.
TEST_F(UnidadeProduzida, ARowTypedBackToItsValueIsNotWritten) {
    ASSERT_TRUE(carregar());
    digitar(8, 6000);
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("dadoBanco")).AsInteger(), 0);
    digitar(8, 5000);
    EXPECT_EQ(p.Dados().FieldByName(QStringLiteral("dadoBanco")).AsInteger(), 1);
    EXPECT_FALSE(p.TemAlteracao());
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(p.Gravar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(refeitos.isEmpty());
}

TEST_F(UnidadeProduzida, OnlyTheTypedUnitsCanBeChangedAndNoRowCanBeAdded) {
    ASSERT_TRUE(carregar());
    TnClientDataSet& ds = p.Dados();
    try {
        ds.Append();
        ADD_FAILURE() << "a row was added";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é permitido inserir registros."));
    }
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.First();
    ds.Edit();
    // The row is in edit mode at this point, so the exception comes from the field itself being
    // closed to changes. Cancel then leaves edit mode without a change.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("producaoMensalUnidades")).SetAsFloat(1), nException);
    ds.Cancel();
    EXPECT_FALSE(p.TemAlteracao());
}

// Asset 1 goes back to an empty value because nothing was stored for it. The two stored rows are
// the ones seeded in the set-up.
TEST_F(UnidadeProduzida, CancelThrowsTheTypedValuesAway) {
    ASSERT_TRUE(carregar());
    digitar(1, 700);
    ASSERT_TRUE(p.Cancelar());
    EXPECT_FALSE(p.TemAlteracao());
    ASSERT_TRUE(p.Dados().Locate(QStringLiteral("numeroBem"), 1));
    EXPECT_TRUE(p.Dados().FieldByName(QStringLiteral("producaoMensalInformada")).IsNull());
    EXPECT_EQ(armazenadas().size(), 2);
}

// A posting for March blocks March, but not April, which begins after it ends. The refused load
// must also leave the grid empty, so nothing can be typed into a closed month.
TEST_F(UnidadeProduzida, AMonthWithPostingsInOrAfterItIsNotLoaded) {
    postado(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_FALSE(carregar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Existem contabilizações no período ou posteriores ao período informado!")));
    EXPECT_TRUE(p.Dados().IsEmpty());
    EXPECT_TRUE(carregar(QStringLiteral("04/2025")));  // the next month is free
}

// The check made while loading is not enough, since a posting can arrive while values are being
// typed; Gravar has to make it again.
TEST_F(UnidadeProduzida, APostingMadeAfterLoadingRefusesTheSaveAndWritesNothing) {
    ASSERT_TRUE(carregar());
    digitar(1, 12000);
    postado(QDate(2025, 3, 1), QDate(2025, 3, 31));
    // Taken after the posting is inserted, so that the posting itself does not count as a
    // difference.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Existem contabilizações no período ou posteriores ao período informado!")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(refeitos.isEmpty());
}

TEST_F(UnidadeProduzida, AFailedRebuildUndoesTheWholeSaveAndIsReported) {
    ASSERT_TRUE(carregar());
    digitar(1, 12000);
    digitar(8, 6000);
    // Asset 80 is rebuilt second, so the failure comes when asset 10 has already been processed,
    // and the rollback must take that back as well.
    falharBem = 80;
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(p.GetMsgTreeLista()->Textos(TipoMsg::Erro),
              QStringList{QStringLiteral("Não foi possível gravar as unidades produzidas: falha simulada")});
    EXPECT_FALSE(db().InTransaction());
    // the typed values stay for another try, which then succeeds
    EXPECT_TRUE(p.TemAlteracao());
    ASSERT_TRUE(p.Dados().Locate(QStringLiteral("numeroBem"), 1));
    EXPECT_DOUBLE_EQ(p.Dados().FieldByName(QStringLiteral("producaoMensalInformada")).AsFloat(), 12000);
    // The same process object is saved again without reloading or typing, which shows that the
    // failed save kept its pending changes. The three rows are February and March of 81 and the
    // new March of 11.
    falharBem = 0;
    ASSERT_TRUE(p.Gravar());
    EXPECT_EQ(armazenadas().size(), 3);
}

TEST_F(UnidadeProduzida, FaultInAnyWriteOfTheSaveLeavesNothing) {
    ASSERT_TRUE(carregar());
    // Returns true when loading or saving reports a failure, which is what varrer expects from a
    // run with a failing write.
    const auto salvar = [this](Connection&) {
        // Loading again in every run discards the typed values that a failed save leaves in the
        // grid, so each run starts from what is stored.
        if (!carregar())
            return true;
        digitar(1, 12000);
        digitar(8, 6000);
        return !p.Gravar();
    };
    EXPECT_TRUE(varrer(db(), salvar).passou());
}

// The two records are the seeded February and March rows of configuration 81. The form's three
// actions must be disabled after DepoisConfigurar, as units are changed through the monthly
// process, which also rebuilds the asset.
TEST_F(UnidadeProduzida, TheRegisterReadsTheTableAndItsFormWritesNothing) {
    TnRukDMRUKCFGBEMUNIDADEPRODUZIDA dm;
    dm.Abrir();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 2);
    TnFrmCadastro form;
    dm.DepoisConfigurar(&form);
    for (int botao : {0, 1, 2})
        EXPECT_FALSE(form.actionFormHabilitada(botao)) << botao;
}

}  // namespace
