// The provider on the database under test: the change log applied in a batch writes exactly the
// pending rows; on line, a refusal of the database leaves the data set in its state and writes
// nothing; data sets filled from SQL get typed fields.
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "support/DbFixture.h"

namespace {

Schema esquemaBens() {
    Schema s;
    s.tabela(QStringLiteral("BEMTESTE"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("DESCRISAO"), TipoColuna::Varchar, 40)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .col(QStringLiteral("DATAAQUISICAO"), TipoColuna::Date)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")});
    return s;
}

class Provider : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaBens();
        return s;
    }
    void inserir(int e, int b, const QString& d, double v) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO BEMTESTE (CODIGOEMPRESA, CODIGOBEM, DESCRISAO, VALOR) "
                                              "VALUES (:pE, :pB, :pD, :pV)"),
                               {{QStringLiteral("pE"), e}, {QStringLiteral("pB"), b}, {QStringLiteral("pD"), d}, {QStringLiteral("pV"), v}});
    }
    // "bem:descrição" of the table's rows, by key.
    QString tabela() {
        const auto rs = db().ExecutarSQL(QStringLiteral("SELECT CODIGOBEM, DESCRISAO FROM BEMTESTE ORDER BY CODIGOEMPRESA, CODIGOBEM"));
        QStringList out;
        for (const auto& r : rs->rows())
            out << QStringLiteral("%1:%2").arg(r.at(0).toInt()).arg(r.at(1).toString());
        return out.join(u' ');
    }
    void abrir(TnClientDataSet& ds) {
        ds.AddCalcField(QStringLiteral("EXTRA"), TnFieldType::String, 10);  // not in the table
        ds.AbrirSQL(db(), QStringLiteral("SELECT * FROM BEMTESTE WHERE CODIGOEMPRESA = :pEmpresa"), {{QStringLiteral("pEmpresa"), 1}});
        ds.SetIndexFieldNames(QStringLiteral("CODIGOBEM"));
    }
    void SetUp() override {
        DbTest::SetUp();
        inserir(1, 1, QStringLiteral("mesa"), 10);
        inserir(1, 2, QStringLiteral("cadeira"), 20);
        inserir(1, 3, QStringLiteral("cofre"), 30);
    }
};

TEST_F(Provider, SqlResultGivesTypedFieldsAndRefreshRereads) {
    TnClientDataSet ds;
    abrir(ds);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("codigobem")).DataType(), TnFieldType::Integer);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRISAO")).DataType(), TnFieldType::String);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRISAO")).Size(), 40);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR")).DataType(), TnFieldType::BCD);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DATAAQUISICAO")).DataType(), TnFieldType::Date);
    TnField* valor = &ds.FieldByName(QStringLiteral("VALOR"));
    ASSERT_TRUE(ds.FindKey({2}));
    EXPECT_EQ(valor->AsCurrency(), Currency(20));
    db().ExecutarSQLDireto(QStringLiteral("UPDATE BEMTESTE SET VALOR = 25 WHERE CODIGOBEM = 2"));
    inserir(1, 4, QStringLiteral("torno"), 40);
    ds.Refresh();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODIGOBEM")).AsInteger(), 2);  // kept its row
    EXPECT_EQ(valor->AsFloat(), 25.0);  // the kept field still reads
}

TEST_F(Provider, ApplyUpdatesWritesExactlyThePendingRows) {
    TnClientDataSet ds;
    abrir(ds);
    TnProvider prov(db(), QStringLiteral("BEMTESTE"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    ds.SetProvider(&prov);
    ASSERT_TRUE(ds.FindKey({1}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("mesa nova"));
    ds.Post();
    ASSERT_TRUE(ds.FindKey({2}));
    ds.Delete();
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(9);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("torno"));
    ds.FieldByName(QStringLiteral("EXTRA")).SetAsString(QStringLiteral("x"));
    ds.Post();
    // a row of another company, written behind the data set's back, is not touched
    inserir(2, 1, QStringLiteral("outra"), 1);
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 3:cofre 1:outra"));
    int escritos = 0;
    prov.AfterUpdateRecord = [&](TnClientDataSet&, TnUpdateKind) { ++escritos; };
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(escritos, 3);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa nova 3:cofre 9:torno 1:outra"));
    EXPECT_EQ(ds.ApplyUpdates(0), 0);  // nothing pending, nothing written
    EXPECT_EQ(escritos, 3);
}

TEST_F(Provider, FailedRowPastTheLimitRollsBackTheWholeBatch) {
    TnClientDataSet ds;
    abrir(ds);
    TnProvider prov(db(), QStringLiteral("BEMTESTE"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    ds.SetProvider(&prov);
    ASSERT_TRUE(ds.FindKey({3}));
    ds.Delete();
    for (int b : {7, 2}) {  // 2 is already in the table
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(b);
        ds.Post();
    }
    // the duplicate is in memory too: the in-memory set has no unique constraint
    const QString antes = tabela();
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    EXPECT_EQ(tabela(), antes);
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(prov.Erros().size(), 1);
    EXPECT_FALSE(db().InTransaction());

    // with one error allowed the good rows go and the bad one stays pending
    EXPECT_EQ(ds.ApplyUpdates(1), 1);
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 7:"));
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.CancelUpdates();
    EXPECT_EQ(ds.RecordCount(), 3);

    // a handler that says it applied the row makes the provider write nothing
    ASSERT_TRUE(ds.FindKey({1}));
    ds.Delete();
    prov.BeforeUpdateRecord = [](TnClientDataSet& d, TnUpdateKind k, bool& applied) {
        EXPECT_EQ(k, TnUpdateKind::ukDelete);
        EXPECT_EQ(d.FieldByName(QStringLiteral("CODIGOBEM")).OldValue().toInt(), 1);
        applied = true;
    };
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 7:"));
}

TEST_F(Provider, OnLineKeyViolationLeavesTheInsertPendingAndWritesNothing) {
    TnClientDataSet ds;
    abrir(ds);
    TnProvider prov(db(), QStringLiteral("BEMTESTE"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    prov.SetOnLine(true);
    ds.SetProvider(&prov);
    db().StartTransaction();  // the caller's transaction survives the refused row
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(2);
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("repetido"));
    try {
        ds.Post();
        FAIL() << "esperava erro de chave";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.classe(), EDatabaseError::ChaveDuplicada);
    }
    EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRISAO")).AsString(), QStringLiteral("repetido"));
    EXPECT_EQ(ds.RecordCount(), 3);
    // the user corrects the key and posts again
    ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(5);
    ds.Post();
    db().Commit();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 3:cofre 5:repetido"));

    ASSERT_TRUE(ds.FindKey({3}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("cofre grande"));
    ds.Post();
    ds.Delete();  // the cursor stayed on the edited row
    EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 5:repetido"));
    // a row gone from the table under the data set: the delete is refused and the row stays
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM BEMTESTE WHERE CODIGOBEM = 1"));
    ASSERT_TRUE(ds.FindKey({1}));
    EXPECT_THROW(ds.Delete(), nException);
    EXPECT_TRUE(ds.FindKey({1}));
}

// The after-update handler is part of the row's write: when it fails the row is not in the table,
// the data set stays in insert, and the next post (the handler now content) stores the row once.
TEST_F(Provider, FailingAfterUpdateHandlerLeavesNothingWrittenAndThePostCanBeRepeated) {
    for (const bool transacaoDoChamador : {false, true}) {
        SCOPED_TRACE(transacaoDoChamador ? "inside the caller's transaction" : "alone");
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM BEMTESTE WHERE CODIGOBEM = 9"));
        TnClientDataSet ds;
        abrir(ds);
        TnProvider prov(db(), QStringLiteral("BEMTESTE"), QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
        prov.SetOnLine(true);
        bool falhar = true;
        prov.AfterUpdateRecord = [&](TnClientDataSet&, TnUpdateKind) {
            // what the handler wrote goes with the row
            db().ExecutarSQLDireto(QStringLiteral("UPDATE BEMTESTE SET VALOR = 99 WHERE CODIGOBEM = 1"));
            if (falhar)
                throw nException(QStringLiteral("O documento fiscal não foi encontrado."));
        };
        ds.SetProvider(&prov);
        if (transacaoDoChamador)
            db().StartTransaction();
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CODIGOBEM")).SetAsInteger(9);
        ds.FieldByName(QStringLiteral("DESCRISAO")).SetAsString(QStringLiteral("novo"));
        try {
            ds.Post();
            ADD_FAILURE() << "the handler's error must come out of Post";
        } catch (const nException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O documento fiscal não foi encontrado."));
        }
        EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
        EXPECT_EQ(db().transactionDepth(), transacaoDoChamador ? 1 : 0);
        EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 3:cofre"));
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("BEMTESTE"), QStringLiteral("VALOR"), QStringLiteral("CODIGOBEM = 1")).toDouble(), 10.0);
        falhar = false;
        ds.Post();  // no unique violation: the first try left no row
        if (transacaoDoChamador)
            db().Commit();
        EXPECT_EQ(ds.State(), TnDataSetState::dsBrowse);
        EXPECT_EQ(tabela(), QStringLiteral("1:mesa 2:cadeira 3:cofre 9:novo"));
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("BEMTESTE"), QStringLiteral("VALOR"), QStringLiteral("CODIGOBEM = 1")).toDouble(), 99.0);
        db().ExecutarSQLDireto(QStringLiteral("UPDATE BEMTESTE SET VALOR = 10 WHERE CODIGOBEM = 1"));
    }
}

}  // namespace
