// The processes over the item register: the per-item charge account, the audit of allocations and
// the charge-percentage adjustment.
#include "base/ControleApuracao.h"
#include "legacy/charges/nRukDPConfigContabilizacaoItem.h"
#include "legacy/movements/nRukDPAjustarPorcEncargo.h"
#include "legacy/movements/nRukDPAuditoriaRuk.h"
#include "legacy/register/RegistroFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Walks the cursor from First to Eof, so the dataset is left past its last row and a caller that
// wants a current record must position it again. The fields of a row are joined with a bar and a
// blank one leaves nothing between bars, as in "|10 / 0|10 - Objeto 10".
QStringList linhas(TnClientDataSet& ds, const QStringList& campos) {
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList l;
        for (const QString& c : campos)
            l << ds.FieldByName(c).AsString();
        r << l.join(u'|');
    }
    return r;
}

class ProcessosItem : public RegistroTest {
protected:
    void SetUp() override {
        RegistroTest::SetUp();
        // A right is keyed by "act" plus the class name, for example actTnRukDPAjustarPorcEncargo.
        // The grants need the usuario set up by the base SetUp, which therefore runs first.
        for (const char* classe : {"TnRukDPConfigContabilizacaoItem", "TnRukDPAjustarPorcEncargo", "TnRukDMPatrimonioObjPerc"})
            Direitos::conceder(db(), usuario.codigo, QStringLiteral("act") + QString::fromLatin1(classe));
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'FILIAL', 'Filial')"));
        db().ExecutarSQLDireto(QStringLiteral("UPDATE ESTAB SET APELIDOESTAB = 'Matriz' WHERE CODIGOESTAB = 1"));
    }
    // Item `codigo` of `estab`: quantity 10, 1,000.00, acquired 10/03/2024.
    void itemDe(qint64 codigo, int estab = 1, int conta = 1101, const QDate& data = QDate(2024, 3, 10)) {
        Item i;
        i.codigo = codigo;
        i.conta = conta;
        i.aquisicao = data;
        i.valor = 1000;
        i.quantidade = 10;
        itemRow(i);
        // Establishment and open state are written after itemRow because the UPDATE needs the row
        // to exist. Since this resets BAIXADO to '0', a test that wants a written-off item must
        // change it after calling itemDe.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOESTAB = :pS, BAIXADO = '0' WHERE CODIGOPATRIMONIOOBJCTB = :pI"),
                               {{QStringLiteral("pS"), estab}, {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(codigo)}});
    }
};

// ---- the per-item charge account

TEST_F(ProcessosItem, ChargeAccountsAreListedByEstablishmentAndOnlyChangedLinesAreSaved) {
    itemDe(10);
    itemDe(11);
    itemDe(20, 2);
    TnRukDPConfigContabilizacaoItem p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    // Header and item rows share one dataset: a header fills DescrEstab and an item row leaves it
    // blank. Three items in two establishments therefore give five rows.
    EXPECT_EQ(
        linhas(p.cds(), {QStringLiteral("DescrEstab"), QStringLiteral("ItemAdicao"), QStringLiteral("DescrRukObjCtb")}),
        (QStringList{QStringLiteral("       1 - Matriz||"), QStringLiteral("|10 / 0|10 - Objeto 10"), QStringLiteral("|11 / 0|11 - Objeto 11"),
                     QStringLiteral("       2 - Filial||"), QStringLiteral("|20 / 0|20 - Objeto 20")}));
    // An establishment filter and a malicious selection.
    p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("2"));
    ASSERT_TRUE(p.Processar());
    // The two rows are the header of establishment 2 and its item 20.
    EXPECT_EQ(p.cds().RecordCount(), 2);
    p.Param(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1); delete from PATRIMONIOOBJCTB; --"));
    EXPECT_FALSE(p.Processar());
    // The refused selection must not have reached the table, so the three items are still there.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB")), 3);
    // Parameters keep their value between runs. Without clearing this one the next search would
    // still carry the refused text, and the steps below need the items of both establishments.
    p.Param(QStringLiteral("pCodigoEstab")).Limpar();
    ASSERT_TRUE(p.Processar());

    TnClientDataSet& ds = p.cds();
    // Edit acts on the current record, so the cursor is first put on item 11, the one line changed
    // here.
    ASSERT_TRUE(ds.Locate(QStringLiteral("CodigoPatrimonioObjCtb"), 11.0));
    ds.Edit();
    ds.FieldByName(QStringLiteral("ContaCtbEncargo")).SetAsFloat(3001);
    ds.Post();
    // The line is flagged as changed as soon as it is posted, before anything is saved.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Alterado")).AsInteger(), 1);
    // The answer is prepared before Gravar because the question is asked while that call runs.
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(dialogos.perguntas().back().texto, QStringLiteral("Tem certeza que deseja salvar este relacionamento?"));
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CONTACTBENCARGO = 3001")), 1);
    // Items 10 and 20 were not edited and keep a null account, so saving item 11 did not touch
    // them.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CONTACTBENCARGO IS NULL")), 2);

    // Every line at once; "Não" writes nothing.
    p.ConfigurarTodos(3002);
    dialogos.Responder(QStringLiteral("Não"));
    // Taken just before the save, so any row written despite the "Não" would show up as a
    // difference.
    const Snapshot antes = Snapshot::tomar(db());
    p.Gravar();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    p.ConfigurarTodos(3002);
    // The lambda returns true when the save was refused. It prepares the answer and sets the
    // account on the lines again by itself, so a repeated run does not depend on what the one
    // before left behind.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    dialogos.Responder(QStringLiteral("Sim"));
                    p.ConfigurarTodos(3002);
                    return !p.Gravar();
                }).passou());
    // Item 11 is counted too: its earlier 3001 has been replaced by 3002.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CONTACTBENCARGO = 3002")), 3);
}

TEST_F(ProcessosItem, ChargeAccountsNeedACompany) {
    TnRukDPConfigContabilizacaoItem p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("0"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Valor inválido para Código Empresa!"))) << p.TextoMensagens().toStdString();
}

// ---- the audit

class Auditoria : public ProcessosItem {
protected:
    void SetUp() override {
        ProcessosItem::SetUp();
        // Switches on the allocation kinds for company 1. A kind that is off yields no findings,
        // so the expected lists depend on these flags.
        alocacoes(1, true, true);
        itemDe(10);  // fully allocated by cost centre, not by location
        // The two cost centres add up to the whole item: 600 + 400 = 1000 in value and 6 + 4 = 10
        // in quantity, hence no difference for item 10.
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 10, QDate(2024, 3, 10), 600, 6);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 11, QDate(2024, 3, 10), 400, 4);
        itemDe(11);  // allocated before the range only, and a cent short at its latest date
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 11, 10, QDate(2024, 3, 10), 1000, 10);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 11, 10, QDate(2024, 8, 1), 999.99, 10);
        itemDe(12);  // written off by 200.00, its allocations follow
        // The write-off leaves 1000 - 200 = 800 and 10 - 2 = 8 units, exactly what is allocated on
        // the next line, so item 12 shows no value difference.
        baixa(1, 12, 1, QDate(2024, 5, 1), 200, 2, 1);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 12, 10, QDate(2024, 3, 10), 800, 8);
    }
    // Sets all five parameters on each call because p keeps them between runs. The default range
    // is March 2024, the month in which itemDe acquires its items.
    QStringList rodar(const char* tipo, const QDate& ini = QDate(2024, 3, 1), const QDate& fim = QDate(2024, 3, 31)) {
        p.Param(QStringLiteral("pAuditoria")).SetAsString(QString::fromLatin1(tipo));
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        p.Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        p.Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        // EXPECT rather than ASSERT, as a googletest ASSERT cannot be used in a function that
        // returns a value. After a failure the rows are still read and returned.
        EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
        return linhas(p.cds(), {QStringLiteral("ID"), QStringLiteral("CodigoRuk"), QStringLiteral("Titulo"), QStringLiteral("MsgAuditoria")});
    }
    TnRukDPAuditoriaRuk p;
};

TEST_F(Auditoria, EveryKindReportsItsFindingsUnderItsTitle) {
    // Kind 1 reports two groups, and the ID runs on through titles and findings. The value check
    // is not bound to the range: with March asked for, item 11 is still compared by its allocation
    // of 1 August, 999.99 against 1000.
    EXPECT_EQ(rodar("1"),
              (QStringList{QStringLiteral("1||     Itens sem Local Físico|"),
                           QStringLiteral("2|10||Item não possui nenhum Local Físico vinculado! Conta: 1101,  Item/Adição: 10/0"),
                           QStringLiteral("3|11||Item não possui nenhum Local Físico vinculado! Conta: 1101,  Item/Adição: 11/0"),
                           QStringLiteral("4|12||Item não possui nenhum Local Físico vinculado! Conta: 1101,  Item/Adição: 12/0"),
                           QStringLiteral("5||     Valores Conta Contábil X Centro de Custo diferentes|"),
                           QStringLiteral("6|11||Item possui diferenças entre o valor de Conta Contábil (1.000,00) e Centro de Custo (999,99)! "
                                          "Conta: 1101,  Item/Adição: 11/0")}));
    // Missing allocations look at the range only; an item allocated only outside it is reported.
    EXPECT_EQ(rodar("2", QDate(2024, 8, 1), QDate(2024, 8, 31)), QStringList());
    EXPECT_EQ(rodar("2", QDate(2024, 3, 1), QDate(2024, 7, 31)).size(), 0);
    // DATALCTORUK decides whether the range takes an item in. Once items 10 and 12 are moved to 1
    // August, their allocations of 10 March fall outside the August range and both are reported.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET DATALCTORUK = '2024-08-01' WHERE CODIGOPATRIMONIOOBJCTB = 10"));
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET DATALCTORUK = '2024-08-01' WHERE CODIGOPATRIMONIOOBJCTB = 12"));
    // Item 11 is absent because it has an allocation on 1 August. Its missing cent is not
    // mentioned either, since this kind looks for absent cost centres and not for differences. The
    // ID starts at 1 again on a new run.
    EXPECT_EQ(rodar("2", QDate(2024, 8, 1), QDate(2024, 8, 31)),
              (QStringList{QStringLiteral("1||     Itens sem Centro de Custo|"),
                           QStringLiteral("2|10||Item não possui nenhum Centro de Custo vinculado! Conta: 1101,  Item/Adição: 10/0"),
                           QStringLiteral("3|12||Item não possui nenhum Centro de Custo vinculado! Conta: 1101,  Item/Adição: 12/0")}));
}

TEST_F(Auditoria, NothingRunsForKindsTheCompanyDoesNotUseOrOutsideTheList) {
    // With both kinds off, the same call that gives six rows in the test above gives none. The run
    // itself still succeeds, as rodar checks.
    alocacoes(1, false, false);
    EXPECT_EQ(rodar("1"), QStringList());
    alocacoes(1, true, false);
    EXPECT_EQ(rodar("3"), QStringList());
    // The initial 0 (or any kind off the list) is refused by the parameter check, and nothing is listed.
    p.Param(QStringLiteral("pAuditoria")).SetAsString(QStringLiteral("0"));
    // Called directly and not through rodar, which expects the run to succeed.
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("'0' não é um dos valores da lista (1, 2, 3, 4, 5).")))
        << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.cds().RecordCount(), 0);
}

TEST_F(Auditoria, ParametersAreCheckedInOrder) {
    p.Param(QStringLiteral("pAuditoria")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p.Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
    // The other parameters are valid, so the reversed dates, 31 March to 1 March, are the one
    // reason for the refusal.
    p.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 31));
    p.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 1));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Data Final não pode ser menor que a Data Inicial.")))
        << p.TextoMensagens().toStdString();
    // The error is tied to the end date, not to the start date.
    EXPECT_EQ(p.AliasErro(), QStringLiteral("pDataFinal"));
}

// ---- the charge-percentage adjustment

class Ajuste : public ProcessosItem {
protected:
    // Items 10 and 11 are the ones the search should find. Item 12 sits on another account and
    // item 13 is written off, so each is left out for a different reason.
    void SetUp() override {
        ProcessosItem::SetUp();
        itemDe(10);
        itemDe(11);
        itemDe(12, 1, 1103);  // another account
        itemDe(13);
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOPATRIMONIOOBJCTB = 13"));
        // Item 11 already has a rate of 12 for exactly the period that buscar asks for, which
        // makes it a change where item 10 is an inclusion.
        percentual(1, 11, QDate(2024, 6, 1), QDate(2024, 6, 30), 12);
    }
    void buscar() {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p.Param(QStringLiteral("pContaContabil")).SetAsString(QStringLiteral("1101"));
        p.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 6, 1));
        p.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 6, 30));
        p.Param(QStringLiteral("pPercentual")).SetAsString(QStringLiteral("30"));
        // A failing ASSERT leaves buscar but not the test that called it, so the test would go on
        // with whatever the dataset holds.
        ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    }
    // Reads the table itself and not the dataset of p, so it shows what was really saved. The rate
    // of the fixture would read "11 2024-06-01..2024-06-30 12".
    QStringList percentuais() {
        QStringList r;
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL FROM PATRIMONIOOBJPERC "
                           "ORDER BY 1, 2"));
        for (; !ds->Eof(); ds->Next())
            r << QStringLiteral("%1 %2..%3 %4")
                     .arg(ds->Value(0).toLongLong())
                     .arg(ds->Value(1).toDate().toString(Qt::ISODate), ds->Value(2).toDate().toString(Qt::ISODate))
                     .arg(ds->Value(3).toDouble());
        return r;
    }
    TnRukDPAjustarPorcEncargo p;
};

TEST_F(Ajuste, OpenItemsOfTheAccountsAreMarkedByWhetherTheirPeriodExists) {
    buscar();
    // Item 10 has no June period and comes with Banco 2, while item 11 has one and comes with
    // Banco 1. Percentual is the 30 asked for, not the 12 stored for item 11.
    EXPECT_EQ(linhas(p.cds(), {QStringLiteral("Item"), QStringLiteral("Gerar"), QStringLiteral("Banco"), QStringLiteral("Percentual")}),
              (QStringList{QStringLiteral("10|1|2|30"), QStringLiteral("11|2|1|30")}));
    EXPECT_THROW(p.cds().Append(), nException);  // rows come from the search only
}

TEST_F(Ajuste, SavingIncludesChangesAndDeletesThroughTheRateRegister) {
    buscar();
    // The existing period changed, then all marked: include 10, change 11.
    p.MudaStatus(1);
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    // The period of item 11 went from 12 to 30 in place, without a second row for the same dates.
    EXPECT_EQ(percentuais(), (QStringList{QStringLiteral("10 2024-06-01..2024-06-30 30"), QStringLiteral("11 2024-06-01..2024-06-30 30")}));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Quantidade de itens 2"))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Quantidade de lançamentos de encargos incluidos: 1")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Quantidade de lançamentos de encargos alterados: 1")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Quantidade de lançamentos de encargos excluidos: 0")));

    // Searching again is needed because the list still describes the table before the save. Both
    // items now have the period, so status 3 deletes two rows.
    buscar();
    p.MudaStatus(3);
    ASSERT_TRUE(p.Gravar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(percentuais(), QStringList());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Quantidade de lançamentos de encargos excluidos: 2")));
}

TEST_F(Ajuste, ARefusalOfTheRateRegisterUndoesTheWholeSave) {
    buscar();
    p.MudaStatus(1);
    // The period is closed after the search, so the list is already built and the refusal comes
    // from the save.
    ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // Must follow the closing of the period, which writes to the database itself and would
    // otherwise count as a change.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(
        p.TextoMensagens().contains(QStringLiteral("Erro ao tentar gravar o lançamento !\nJá foi efetuada a apuração no período da data "
                                                   "inicial. Exclua a apuração para poder cadastrar esta data.")))
        << p.TextoMensagens().toStdString();
    // Neither the inclusion for item 10 nor the change for item 11 may remain, even if one of them
    // was written before the refusal.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Ajuste, ANewPeriodOnAnExistingStartIsRefusedAndEveryWriteFailureLeavesNothing) {
    // Same start, another end: listed as new, and the table's key refuses a second row.
    percentual(1, 10, QDate(2024, 6, 1), QDate(2024, 6, 15), 5);
    buscar();
    const Snapshot antes = Snapshot::tomar(db());
    // Saves the marks as the search set them, without MudaStatus. Item 10 has 1 to 15 June stored
    // and 1 to 30 June asked for, so it is taken as an inclusion and collides on the start date.
    EXPECT_FALSE(p.Gravar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Erro ao tentar gravar o lançamento !\n"))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // Removes the colliding row so that the save below is able to succeed.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PATRIMONIOOBJPERC WHERE CODIGOPATRIMONIOOBJCTB = 10"));
    // Each run searches again, so the marks match what the table holds at that moment. As in the
    // other sweep, true means that the save failed.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    buscar();
                    p.MudaStatus(1);
                    return !p.Gravar();
                }).passou());
}

}  // namespace
