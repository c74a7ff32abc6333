// Links of corporate entries to assets: which entries are listed, how typed asset codes become
// deletes and inserts in one transaction, what is refused, and the pending-changes questions.
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "reports/nRukDPRELACBEMLCTOCTB.h"
#include "support/Cadastros.h"
#include "support/SessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {

// The explicit qlonglong makes keys and asset codes 64-bit variants whatever integer type the
// caller passes, both as bound SQL values and as search values for Locate.
QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

// Plants assets, entries and one link in the database, then drives a single process object over
// them. carregar fills the parameters and runs the load, digitar types into the grid, and the
// tests then compare two views: grade reads the data set in memory, links reads the table. An edit
// shows in grade at once but reaches links only through Gravar or through the answer Sim to a
// pending-changes question.
class RelacBemLctoCtb : public DbSessaoTest {
protected:
    // The base SetUp runs first because the inserts below go through db(). Assets 100 and 200
    // belong to company 1, while 300 belongs to company 2 and serves as the code that exists but
    // must be refused. Of the seven entries, 1, 2 and 3 meet the default parameters; 4 to 7 each
    // break one condition, so a row too many in the grid points to the condition that failed.
    void SetUp() override {
        DbSessaoTest::SetUp();
        CadastrarEmpresasEstabs(db(), {{1, 1}, {2, 1}});
        for (const auto& [codigo, empresa] : {std::pair{100, 1}, std::pair{200, 1}, std::pair{300, 2}})
            db().ExecutarSQLDireto(
                QStringLiteral("INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DESCRISAO, DATAAQUISICAO, "
                               "DATAINCORPORACAO, QUANTIDADE, VALOR, SITUACAO) VALUES (:b, :e, :b, 0, :d, :a, :a, 1, 1000, 0)"),
                {{QStringLiteral("b"), grande(codigo)},
                 {QStringLiteral("e"), empresa},
                 {QStringLiteral("d"), QStringLiteral("Bem %1").arg(codigo)},
                 {QStringLiteral("a"), QDate(2025, 1, 2)}});
        // Company 1, establishment 1, March 2025 unless said otherwise.
        lcto(1, QDate(2025, 3, 1), 10, 20);  // linked to 100
        // Dated on the last day of the range as entry 1 is on the first, so the pair also shows
        // that both limits are included.
        lcto(2, QDate(2025, 3, 31), 30, 10);  // credit side in 10
        lcto(3, QDate(2025, 3, 15), 40, 50);  // outside sub-account 10
        lcto(4, QDate(2025, 3, 10), 10, 20, QStringLiteral("LN"));  // not corporate
        lcto(5, QDate(2025, 4, 1), 10, 20);  // after the range
        lcto(6, QDate(2025, 3, 10), 10, 20, QStringLiteral("LS"), 2);  // another establishment
        lcto(7, QDate(2025, 3, 10), 10, 20, QStringLiteral("LS"), 1, 2);  // another company
        // The one link present at the start. Tests that expect "1=100" in the grid or "1/1=100" in
        // the table rely on it.
        link(1, 1, 100);
    }
    // The defaults describe an entry the load accepts, so a call names just what departs from
    // that. The key also serves as TRANSCTB and ends the history text, and the amount is fixed at
    // 150.25, which the listing test expects back.
    void lcto(qint64 chave, const QDate& data, int deb, int cred, const QString& tipo = QStringLiteral("LS"), int estab = 1, int empresa = 1) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, TRANSCTB, DATALCTOCTB, CONTACTBDEB, "
                           "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, TIPOLANCAMENTO) "
                           "VALUES (:e, :k, :s, :k, :d, :db, :cr, 1, :h, 150.25, :t)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("k"), grande(chave)},
             {QStringLiteral("s"), estab},
             {QStringLiteral("d"), data},
             {QStringLiteral("db"), deb},
             {QStringLiteral("cr"), cred},
             {QStringLiteral("h"), QStringLiteral("Lançamento %1").arg(chave)},
             {QStringLiteral("t"), tipo}});
    }
    // Writes straight to the table, past the grid and its checks, so the process sees the link at
    // its next load.
    void link(int empresa, qint64 chave, qint64 bem) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKRELACBEMLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM) VALUES (:e, :k, :b)"),
                               {{QStringLiteral("e"), empresa}, {QStringLiteral("k"), grande(chave)}, {QStringLiteral("b"), grande(bem)}});
    }
    // Sets all five parameters on each call, so a value left by an earlier call or by a test
    // cannot linger. Dates go in as dd/MM/yyyy text, as a user would type them. With edits
    // pending, Processar asks a question first, so a test must queue the answer before calling
    // this.
    bool carregar(const QString& subConta = {}, const QString& final_ = QStringLiteral("31/03/2025")) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2025"));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(final_);
        p.Param(QStringLiteral("pSubConta")).SetAsString(subConta);
        return p.Processar();
    }
    // "entry=asset" per grid row, in grid order; "-" for no asset.
    QStringList grade() {
        QStringList l;
        TnClientDataSet& ds = p.cdsLctoCtb();
        // The walk moves the data set's current row and ends past the last one, so a test has to
        // call Locate again before it reads or edits a row.
        for (ds.First(); !ds.Eof(); ds.Next())
            l << QStringLiteral("%1=%2").arg(ds.FieldByName(QStringLiteral("ChaveLctoCtb")).AsString(),
                                             ds.FieldByName(QStringLiteral("CodigoBem")).IsNull()
                                                 ? QStringLiteral("-")
                                                 : ds.FieldByName(QStringLiteral("CodigoBem")).AsString());
        return l;
    }
    // Reads the table itself as "company/entry=asset", independent of what the grid shows. The
    // ORDER BY makes the list comparable as a whole.
    QStringList links() {
        QStringList l;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM FROM RUKRELACBEMLCTOCTB ORDER BY CODIGOEMPRESA, CHAVELCTOCTB"));
        for (ds->First(); !ds->Eof(); ds->Next())
            l << QStringLiteral("%1/%2=%3").arg(ds->Value(0).toString(), ds->Value(1).toString(), ds->Value(2).toString());
        return l;
    }
    // Types an asset code and posts the row; a null variant clears it. Post raises EnField for a
    // refused code, so tests of refusals edit the row by hand. A failed ASSERT_TRUE leaves this
    // helper but not the calling test.
    void digitar(qint64 chave, const QVariant& bem) {
        TnClientDataSet& ds = p.cdsLctoCtb();
        ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(chave)));
        ds.Edit();
        ds.FieldByName(QStringLiteral("CodigoBem")).SetAsVariant(bem);
        ds.Post();
    }
    // Gives 1 when the row's asset differs from the loaded one and 0 when it is the same again.
    // EXPECT_TRUE is used because the ASSERT macros need a function that returns void. The lookup
    // also moves the current row.
    int alterado(qint64 chave) {
        TnClientDataSet& ds = p.cdsLctoCtb();
        EXPECT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(chave)));
        return ds.FieldByName(QStringLiteral("Alterado")).AsInteger();
    }

    // Built anew for each test with the fixture. Within a test it keeps its parameters, grid and
    // pending edits from one call to the next, which the rerun and close tests depend on.
    TnRukDPRELACBEMLCTOCTB p;
};

TEST_F(RelacBemLctoCtb, ListsTheCorporateEntriesOfTheEstablishmentAndRangeWithTheirLinkedAsset) {
    ASSERT_TRUE(carregar()) << p.TextoMensagens().toStdString();
    // Entries 1, 2 and 3 are dated 1, 31 and 15 March, so this order is not the date order.
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=-", "3=-"}));
    TnClientDataSet& ds = p.cdsLctoCtb();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(1)));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DescricaoBem")).AsString(), QStringLiteral("Bem 100"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ValorLctoCtb")).DisplayText(), QStringLiteral("150,25"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ComplHist")).AsString(), QStringLiteral("Lançamento 1"));
    EXPECT_FALSE(p.ExistemPendencias());
}

// Account 10 is the debit side of entry 1 and the credit side of entry 2, so both are listed. In
// "35-45;50" the range takes in entry 3's debit account 40 and the single value its credit account
// 50; matched twice, the entry still gives one row.
TEST_F(RelacBemLctoCtb, ASubAccountSelectionMatchesEitherSideOfTheEntry) {
    ASSERT_TRUE(carregar(QStringLiteral("10"))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=-"}));
    ASSERT_TRUE(carregar(QStringLiteral("35-45;50"))) << p.TextoMensagens().toStdString();
    EXPECT_EQ(grade(), (QStringList{"3=-"}));
}

// Each case spoils one parameter after a good load, so the refusal can come from nothing else.
// 28/02/2025 is a valid date but lies before the start of 01/03/2025.
TEST_F(RelacBemLctoCtb, BadParametersAreRefusedBeforeAnyLoad) {
    const struct {
        const char *alias, *valor, *erro;
    } casos[] = {{"pCodigoEstab", "x", "'x' não é um valor inteiro válido."},
                 {"pDataFinal", "28/02/2025", "A data final deve ser igual ou posterior à data inicial."},
                 {"pSubConta", "10;abc", ""}};
    for (const auto& c : casos) {
        // Puts good values back in all the parameters, which also undoes the bad one of the
        // previous case.
        ASSERT_TRUE(carregar());
        p.Param(QString::fromLatin1(c.alias)).SetAsString(QString::fromLatin1(c.valor));
        EXPECT_FALSE(p.Processar()) << c.alias;
        // An empty text means the case pins the refusal and leaves its message open.
        if (*c.erro) {
            EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(c.erro))) << p.TextoMensagens().toStdString();
        }
    }
}

TEST_F(RelacBemLctoCtb, SavingWritesTheChangedLinksAndClearingAnAssetDeletesItsLink) {
    ASSERT_TRUE(carregar());
    digitar(1, QVariant());  // cleared: delete only
    digitar(2, grande(200));  // new link
    digitar(3, grande(100));
    digitar(3, QVariant());  // typed and cleared again: back to the loaded value
    // Entry 1 went from 100 to null and counts as changed. Entry 3 went from null to 100 and back
    // to null: the flag compares with the loaded value, not with whether something was typed.
    EXPECT_EQ(alterado(1), 1);
    EXPECT_EQ(alterado(3), 0);
    EXPECT_TRUE(p.ExistemPendencias());
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    // Entry 1 lost its link, entry 2 gained one and entry 3 wrote nothing.
    EXPECT_EQ(links(), (QStringList{"1/2=200"}));
    EXPECT_FALSE(p.ExistemPendencias());
    EXPECT_EQ(alterado(1), 0);
    EXPECT_EQ(alterado(2), 0);
    // The saved asset is now the loaded one: typing the old one back is a change again.
    digitar(2, QVariant());
    EXPECT_EQ(alterado(2), 1);
    // This save has just a delete to do, for the link the first save inserted, and the table ends
    // up empty.
    ASSERT_TRUE(p.Gravar());
    EXPECT_TRUE(links().isEmpty());
}

// Goes 100 to 200 to 100. With no row left changed, Gravar still reports success and the two
// snapshots match.
TEST_F(RelacBemLctoCtb, AnAssetTypedBackToTheLoadedOneWritesNothing) {
    ASSERT_TRUE(carregar());
    digitar(1, grande(200));
    digitar(1, grande(100));
    EXPECT_EQ(alterado(1), 0);
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(p.Gravar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The row is left in edit on purpose, which digitar would not do. The first Gravar returns true
// although it just posts the row and leaves the link pending; the second one writes it. A caller
// cannot take true as proof that the edits reached the database.
TEST_F(RelacBemLctoCtb, SaveWithARowInEditOnlyPostsTheRow) {
    ASSERT_TRUE(carregar());
    TnClientDataSet& ds = p.cdsLctoCtb();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(2)));
    ds.Edit();
    ds.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(200);
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(p.Gravar());
    EXPECT_FALSE(ds.IsEditing());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(p.ExistemPendencias());
    ASSERT_TRUE(p.Gravar());
    EXPECT_EQ(links(), (QStringList{"1/1=100", "1/2=200"}));
}

// Code 999 does not exist and 300 belongs to company 2; both get the same message. The setter
// stands outside the try, so the test also requires that the refusal comes from Post and not from
// the assignment.
TEST_F(RelacBemLctoCtb, AnUnknownAssetOrOneOfAnotherCompanyIsRefusedAtTheRow) {
    ASSERT_TRUE(carregar());
    TnClientDataSet& ds = p.cdsLctoCtb();
    for (qint64 bem : {999, 300}) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(2)));
        ds.Edit();
        ds.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(bem);
        try {
            ds.Post();
            ADD_FAILURE() << "aceitou " << bem;
        } catch (const EnField& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Código do Bem inválido! Informe um código válido ou selecione um através da consulta"));
        }
        // The refused row stays in edit, so it has to be cancelled before the next code is tried
        // and before pending changes are checked.
        EXPECT_TRUE(ds.IsEditing());
        ds.Cancel();
    }
    EXPECT_FALSE(p.ExistemPendencias());
}

TEST_F(RelacBemLctoCtb, OnlyTheAssetCanBeChangedAndNoRowAddedOrRemoved) {
    ASSERT_TRUE(carregar());
    TnClientDataSet& ds = p.cdsLctoCtb();
    ds.First();
    ds.Edit();
    EXPECT_ANY_THROW(ds.FieldByName(QStringLiteral("ValorLctoCtb")).SetAsFloat(1));
    // Leaves the edit state first, so that Append and Delete are tried on a data set that is
    // merely browsing.
    ds.Cancel();
    EXPECT_THROW(ds.Append(), nException);
    EXPECT_THROW(ds.Delete(), nException);
    EXPECT_EQ(grade().size(), 3);
}

// Both codes are valid when typed, and asset 100 disappears before the save. Entry 1's new asset
// 200 is still good, yet it must not be written either, because the save succeeds or fails as one.
TEST_F(RelacBemLctoCtb, AnAssetRemovedAfterTypingFailsTheWholeSaveAndKeepsTheTypedCodes) {
    ASSERT_TRUE(carregar());
    digitar(1, grande(200));
    digitar(2, grande(100));
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKBEM WHERE CODIGOBEM = 100"));
    // Taken after the asset is deleted, so the comparison covers the save alone.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(p.TextoMensagens().contains(
        QStringLiteral("Ocorreu um erro ao tentar gravar as alterações no banco de dados: \nCódigo do Bem inválido!")))
        << p.TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // A failed save leaves both rows marked as changed, so the user can correct the bad code and
    // save again without retyping the other.
    EXPECT_EQ(alterado(1), 1);
    EXPECT_EQ(alterado(2), 1);
    EXPECT_EQ(grade(), (QStringList{"1=200", "2=100", "3=-"}));
}

// The callback returns true when its load or save failed and false when the save went through. Its
// three edits mix a replaced link, entry 1 from 100 to 200, with two new ones, so deletes and
// inserts are both exposed to the faults.
TEST_F(RelacBemLctoCtb, FaultInAnyWriteOfTheSaveLeavesNothing) {
    const auto salvar = [this](Connection&) {
        p.Cancelar();  // a failed try leaves its links pending
        if (!carregar())
            return true;
        digitar(1, grande(200));
        digitar(2, grande(100));
        digitar(3, grande(200));
        return !p.Gravar();
    };
    EXPECT_TRUE(varrer(db(), salvar).passou());
    // The state after a try that went through: entry 1 has its new asset and no trace of 100.
    EXPECT_EQ(links(), (QStringList{"1/1=200", "1/2=100", "1/3=200"}));
}

// The answer is queued before the run that will ask for it. Sim saves the edit, but that same run
// does not apply sub-account 40: it returns true with the old three rows still in the grid.
TEST_F(RelacBemLctoCtb, RerunningWithPendingLinksAsksAndSimSavesAndKeepsTheOldList) {
    ASSERT_TRUE(carregar());
    digitar(2, grande(200));
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(carregar(QStringLiteral("40"))) << p.TextoMensagens().toStdString();
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas()[0].texto, QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?"));
    EXPECT_EQ(dialogos.perguntas()[0].botoes, (QStringList{"Sim", "Não", "Cancelar"}));
    EXPECT_EQ(links(), (QStringList{"1/1=100", "1/2=200"}));
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=200", "3=-"}));
    // No pending links now: the next run loads the new selection.
    ASSERT_TRUE(carregar(QStringLiteral("40")));
    EXPECT_EQ(grade(), (QStringList{"3=-"}));
}

// Cancelar leaves the edit in place and Não drops it, and both runs return true. After Não the
// grid has three rows again, with entry 2 unlinked, although pSubConta already holds 40: a run
// that had to ask does not load the new selection.
TEST_F(RelacBemLctoCtb, NaoReloadsTheOldListAndCancelarKeepsTheEdits) {
    ASSERT_TRUE(carregar());
    digitar(2, grande(200));
    dialogos.Responder(QStringLiteral("Cancelar"));
    ASSERT_TRUE(carregar(QStringLiteral("40")));
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=200", "3=-"}));
    EXPECT_TRUE(p.ExistemPendencias());
    dialogos.Responder(QStringLiteral("Não"));
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(carregar(QStringLiteral("40")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=-", "3=-"}));
    EXPECT_FALSE(p.ExistemPendencias());
}

// Entry 1 gets its loaded asset 100 back in the grid, and the table is not touched.
TEST_F(RelacBemLctoCtb, CancelDiscardsThePendingLinks) {
    ASSERT_TRUE(carregar());
    digitar(1, QVariant());
    const Snapshot antes = Snapshot::tomar(db());
    ASSERT_TRUE(p.Cancelar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(grade(), (QStringList{"1=100", "2=-", "3=-"}));
}

// The three queued answers are used up in order by three attempts to close. Cancelar blocks the
// close, Não allows it without saving, and Sim saves and allows it.
TEST_F(RelacBemLctoCtb, TheCloseQuestionComesOnlyWithPendingLinks) {
    ASSERT_TRUE(carregar());
    EXPECT_TRUE(p.FormCloseQuery());
    EXPECT_TRUE(dialogos.perguntas().empty());
    digitar(2, grande(200));
    dialogos.Responder(QStringLiteral("Cancelar")).Responder(QStringLiteral("Não")).Responder(QStringLiteral("Sim"));
    EXPECT_FALSE(p.FormCloseQuery());
    EXPECT_TRUE(p.FormCloseQuery());
    EXPECT_EQ(links(), (QStringList{"1/1=100"}));
    // The edit survived the Não above: this close asks again, and its Sim still finds entry 2's
    // link to write.
    EXPECT_TRUE(p.FormCloseQuery());
    EXPECT_EQ(links(), (QStringList{"1/1=100", "1/2=200"}));
}

// The process is created from its class name as text, and the caller owns the result. The action's
// name is compared in lower case, so its capitals are not pinned. The same call for another module
// adds no action.
TEST_F(RelacBemLctoCtb, RegisteredByNameWithItsMenuActionForTheAssetModuleOnly) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPRELACBEMLCTOCTB")));
    ASSERT_TRUE(qobject_cast<TnRukDPRELACBEMLCTOCTB*>(dm.get()));
    TnActionList acoes;
    p.GerarPrincAction(acoes, {}, {Modulo::Patrimonio});
    ASSERT_EQ(acoes.count(), 1);
    const TnAction& a = acoes.at(0);
    EXPECT_EQ(a.name.toLower(), QStringLiteral("acttnrukdprelacbemlctoctb"));
    EXPECT_EQ(a.category, QStringLiteral("Utilitários\\120 Lançamentos Contábeis"));
    EXPECT_EQ(a.caption, QStringLiteral("Relacionamento do Bem com o Lançamento Societário"));
    EXPECT_EQ(a.index, 10);
    EXPECT_EQ(a.selecao, QStringLiteral("CodigoEmpresa;CodigoEstab"));
    EXPECT_EQ(p.PegarVerificaSelecao(), QStringLiteral("CodigoEmpresa;CodigoEstab"));
    TnActionList outro;
    p.GerarPrincAction(outro, {}, {Modulo::Fiscal});
    EXPECT_EQ(outro.count(), 0);
}

TEST_F(RelacBemLctoCtb, ChangedRowsAreDrawnGreen) {
    ASSERT_TRUE(carregar());
    digitar(2, grande(200));
    TnClientDataSet& ds = p.cdsLctoCtb();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(2)));
    // corLinha returns a function that judges the data set's current row, hence the Locate before
    // each call. An unchanged row gives -1.
    EXPECT_EQ(p.corLinha()(ds), TnRukDPRELACBEMLCTOCTB::CorAlterado);
    ASSERT_TRUE(ds.Locate(QStringLiteral("ChaveLctoCtb"), grande(3)));
    EXPECT_EQ(p.corLinha()(ds), -1);
}

}  // namespace
