// The older model's posting table: its register's checks, its copy between companies and
// establishments, and the account replacement that moves every use of a retired account.
#include "core/Valores.h"
#include "legacy/posting/ContabilizacaoFixture.h"

#include "data/EnField.h"
#include "dm/DMClientDataSet.h"
#include "legacy/posting/nRukDMTabelaCtbRuk.h"
#include "legacy/posting/nRukDPDuplicarContabilizacao.h"
#include "legacy/posting/nRukDPTrocarContaCtbPatrimonio.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the register, the copy and the account replacement against the test database and compares
// what they refuse, report and leave in the tables. This base class only reads: one helper lists
// the rows of TABELACTBRUK, the other fetches one text of one row. Duplicar and TrocarConta add
// their own rows in SetUp, start a new process object on each helper call and keep it in p, so its
// tree, messages or list can be read afterwards. Answers must be given to dialogos before the step
// that asks.
class TabelaContabil : public ContabilizacaoTest {
protected:
    QList<std::tuple<int, int, qint64>> linhasTabela() {
        QList<std::tuple<int, int, qint64>> r;
        for (auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB FROM TABELACTBRUK ORDER BY 1, 2, 3"));
             !ds->Eof(); ds->Next())
            r << std::tuple{ds->Value(0).toInt(), ds->Value(1).toInt(), ds->Value(2).toLongLong()};
        return r;
    }
    // Serves as a marker in the copy tests: the text tells whether a row came from the origin or
    // already stood in the destination.
    QString complemento(int e, int s, qint64 conta) {
        return db()
            .PegarValorCampo(QStringLiteral("TABELACTBRUK"), QStringLiteral("COMPLHISTCTBVENDACUSTO"),
                             QStringLiteral("CODIGOEMPRESA = :pE AND CODIGOESTAB = :pS AND CONTACTB = :pC"),
                             {{QStringLiteral("pE"), e}, {QStringLiteral("pS"), s}, {QStringLiteral("pC"), ValorGrande(conta)}})
            .toString();
    }
};

// ---- register

TEST_F(TabelaContabil, TheRegisterRefusesANonAssetOrSyntheticAccount) {
    // ValidarDado is called directly and nothing is posted, so the checks are seen on their own.
    TnRukDMTabelaCtbRuk dm;
    dm.Abrir();
    TnClientDataSet& ds = dm.nClientDataSet();
    struct Caso {
        const char* campo;
        qint64 valor;
        const char* erro;
    } const casos[] = {
        {"CONTACTB", 3101, "A conta contábil deve ser uma conta patrimonial!"},
        {"CONTACTBVENDACUSTO", 9999, "Conta contábil inválida! A conta contábil informada deve ser do tipo analítica!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1102);
        ds.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsInteger(1);
        // Set last so that it can replace the 1102 above: the first case ends with CONTACTB 3101,
        // the second keeps 1102 and fails only through CONTACTBVENDACUSTO.
        ds.FieldByName(QString::fromLatin1(c.campo)).SetAsLargeInt(c.valor);
        try {
            dm.ValidarDado();
            ADD_FAILURE() << "accepted";
        } catch (const EnField& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
            EXPECT_EQ(e.fieldName().toUpper(), QString::fromLatin1(c.campo));
        }
        // Drops the refused row, so the next Append does not meet a pending insert.
        ds.Cancel();
    }
    // A synthetic PIS credit account is not looked at.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PLANOESPEC SET TIPOCONTA = '1' WHERE CONTACTB = 3301"));
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTB")).SetAsLargeInt(1102);
    ds.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CONTACTBCREDITOPIS")).SetAsLargeInt(3301);
    EXPECT_NO_THROW(dm.ValidarDado());
    ds.Cancel();
}

// ---- copy

class Duplicar : public TabelaContabil {
protected:
    // Adds the cases the copy must tell apart: an origin row that stays behind, a second
    // establishment in the origin company, and a company 3 that is refused for lack of its
    // CFGEMPRESARUK row.
    void SetUp() override {
        TabelaContabil::SetUp();
        tabela(1, 3101, 1);  // not an asset account of the origin: never copied
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'FILIAL', 'FIL')"));
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = 3"));
    }
    // The origin is always establishment 1 of company 1. Destinations are given by company only,
    // and an empty list stands for all of them. The answer is set before Processar because the
    // warning comes up during the run. Each call replaces p, so arvore() shows the last run only.
    bool duplicar(const QString& empresas, bool alterar, const QString& resposta = QStringLiteral("Sim")) {
        p = std::make_unique<TnRukDPDuplicarContabilizacao>();
        p->Param(QStringLiteral("pCodigoEmpresaOri")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoEstabOri")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoEmpresaDest")).SetAsString(empresas);
        p->Param(QStringLiteral("pAlterarDestino")).SetAsString(alterar ? QStringLiteral("1") : QStringLiteral("0"));
        dialogos.Responder(resposta);
        return p->Processar();
    }
    QString arvore() const { return p->GetMsgTreeLista()->Texto(); }
    std::unique_ptr<TnRukDPDuplicarContabilizacao> p;
};

TEST_F(Duplicar, CopiesTheAssetAccountsToEveryFitDestinationAndReportsTheRest) {
    // One refused destination is enough to return false, yet the copies made for the other
    // companies stay.
    EXPECT_FALSE(duplicar(QString(), false));  // company 3 is refused
    // Company 1 is origin and destination at once: 1101 and 1103 go from its establishment 1 to 2,
    // and company 2 gets the same pair. 3101 appears only in its origin row.
    const QList<std::tuple<int, int, qint64>> esperado{{1, 1, 1101}, {1, 1, 1103}, {1, 1, 3101}, {1, 2, 1101},
                                                       {1, 2, 1103}, {2, 1, 1101}, {2, 1, 1103}};
    EXPECT_EQ(linhasTabela(), esperado);
    EXPECT_EQ(complemento(2, 1, 1101), QStringLiteral("Venda [DESCRBEM]"));
    const QString t = arvore();
    // Indentation carries the levels: company, establishment, counts. The 2 inserted rows are 1101
    // and 1103.
    EXPECT_TRUE(
        t.contains(QStringLiteral("[OK] 0001 - EMPRESA UM\n  [OK] Filial Destino: 0002 FIL\n    [INFO] Registros Inseridos: 2\n"
                                  "    [INFO] Registros Alterados: 0")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("[ERRO] Duplicação cancelada! Empresa sem configuração no módulo Patrimonial.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Operação concluída! Tempo decorrido: ")));
}

TEST_F(Duplicar, ExistingRowsAreOverwrittenOnlyWhenAsked) {
    tabela(2, 1101, 1);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE TABELACTBRUK SET COMPLHISTCTBVENDACUSTO = 'destino' WHERE CODIGOEMPRESA = 2"));
    EXPECT_TRUE(duplicar(QStringLiteral("2"), false)) << arvore().toStdString();
    EXPECT_EQ(complemento(2, 1, 1101), QStringLiteral("destino"));
    EXPECT_TRUE(arvore().contains(QStringLiteral("Registros Inseridos: 1")));
    // Both accounts exist by now, so 0 are inserted and 2 altered. 1103 counts as altered although
    // the earlier run copied it from the same origin row.
    EXPECT_TRUE(duplicar(QStringLiteral("2"), true));
    EXPECT_EQ(complemento(2, 1, 1101), QStringLiteral("Venda [DESCRBEM]"));
    EXPECT_TRUE(arvore().contains(QStringLiteral("Registros Inseridos: 0\n    [INFO] Registros Alterados: 2"))) << arvore().toStdString();
    // Nothing new and no overwriting: no count lines.
    EXPECT_TRUE(duplicar(QStringLiteral("2"), false));
    EXPECT_FALSE(arvore().contains(QStringLiteral("Registros Inseridos")));
}

TEST_F(Duplicar, ADestinationMissingOrDisablingAnAccountIsRefusedWhole) {
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 1103"));
    EXPECT_FALSE(duplicar(QStringLiteral("2"), false));
    EXPECT_TRUE(arvore().contains(QStringLiteral("Conta 1103 não encontrada no plano específico")));
    EXPECT_TRUE(
        arvore().contains(QStringLiteral("[ERRO] Duplicação cancelada! Não foram econtradas algumas contas no plano específico da empresa.")));
    // Disabling takes two rows: CFGEMPRESACTB gives company 1 the CODIGOPADRAO 5, and
    // CONTAEXCLUIDA lists 1101 under that same company and code.
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 5)"));
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (1, 5, 1101)"));
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("TABELACTBRUK")});
    EXPECT_FALSE(duplicar(QStringLiteral("1"), false));
    EXPECT_TRUE(arvore().contains(QStringLiteral("Conta 1101 encontra-se desativada no destino")));
    // 1103 is still usable in company 1, yet establishment 2 does not get it either: one bad
    // account stops the copy.
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("TABELACTBRUK")})));
    // "Não" to the warning: nothing at all.
    EXPECT_TRUE(duplicar(QStringLiteral("2"), false, QStringLiteral("Não")));
    // Company 2 still lacks 1103, so an empty tree also shows that the run ended before reporting
    // on any destination. Declining returns true here, not false.
    EXPECT_EQ(p->GetMsgTreeLista()->Count(), 0);
}

TEST_F(Duplicar, AFaultInADestinationLeavesItAsItWas) {
    // With 1101 present and 1103 absent, the run has both an update and an insert to undo. The
    // lambda answers whether the failure was reported in the tree.
    tabela(2, 1101, 1);
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    duplicar(QStringLiteral("2"), true);
                    return arvore().contains(QStringLiteral("Não foi possível duplicar"));
                }).passou());
}

// ---- account replacement

class TrocarConta : public TabelaContabil {
protected:
    void SetUp() override {
        TabelaContabil::SetUp();
        // 1100 heads group 1.1 and 5101 is the account later proposed for 1101. 1000 must stay
        // out: its classification 10.1 begins with the digit 1 but is not in group 1.
        for (const auto& [conta, classif, tipo, descr] :
             {std::tuple{1100, "1.1", "1", "GRUPO"}, std::tuple{5101, "5.1.01", "2", "imobilizado"}, std::tuple{1000, "10.1", "2", "OUTRA"}})
            db().ExecutarSQLDireto(
                QStringLiteral(
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :pC, :pCl, :pD, :pT)"),
                {{QStringLiteral("pC"), conta},
                 {QStringLiteral("pCl"), QString::fromLatin1(classif)},
                 {QStringLiteral("pD"), QString::fromLatin1(descr)},
                 {QStringLiteral("pT"), QString::fromLatin1(tipo)}});
        Item i;
        i.codigo = 10;
        itemRow(i);
        encargo(10, QDate(2024, 3, 1), 100);
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (1, 1101, 'REGRA')"));
        // 1101 stands twice in this row, as CONTACTB and as CONTACTBLCTO, and counts as two
        // changes.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, "
                           "CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, 1101, 1, 'LF', 1, 1101, 10, 'x', 'VLRBEM')"));
        // Without this row 1103 has to be listed as Tipo 2, which leaves 1101 as the only account
        // with a proposal.
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM TABELACTBRUK WHERE CONTACTB = 1103"));
    }
    // Processar loads the list and Gravar does the replacing, so the order is carregar, then
    // reading or editing the list, then Gravar on the same p.
    bool carregar(const QString& grupo) {
        p = std::make_unique<TnRukDPTrocarContaCtbPatrimonio>();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pGrupo")).SetAsString(grupo);
        return p->Processar();
    }
    // Leaves the list's cursor at the end. Accounts are read as floating point, which is exact for
    // numbers of this size, and 0 means that no new account is proposed.
    QList<std::tuple<int, qint64, qint64>> linhas() {
        QList<std::tuple<int, qint64, qint64>> r;
        TnClientDataSet& ds = p->Contas();
        for (ds.First(); !ds.Eof(); ds.Next())
            r << std::tuple{ds.FieldByName(QStringLiteral("Tipo")).AsInteger(), qint64(ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat()),
                            qint64(ds.FieldByName(QStringLiteral("ContaCtbNova")).AsFloat())};
        return r;
    }
    int conta(const QString& sql) { return db().ExecutarSQL(sql)->Value(0).toInt(); }
    int perguntasDoGrupo() const {
        return int(std::count_if(dialogos.perguntas().begin(), dialogos.perguntas().end(),
                                 [](const auto& q) { return q.texto == QStringLiteral("Deseja excluir todas as contas do grupo 1.1?"); }));
    }
    std::unique_ptr<TnRukDPTrocarContaCtbPatrimonio> p;
};

TEST_F(TrocarConta, TheGroupIsAClassificationPrefixAtALevelBoundaryAndItemsGetAProposal) {
    ASSERT_TRUE(carregar(QStringLiteral("1.")));  // "1." and "1" alike; never "10.1"
    // Ordered by Tipo and then by account, which puts 1101 last. Tipo 1 is the heading account,
    // Tipo 2 holds those without movement, and Tipo 3 is the account in use, the only one given a
    // proposal.
    const QList<std::tuple<int, qint64, qint64>> esperado{{1, 1100, 0}, {2, 1102, 0}, {2, 1103, 0}, {2, 1104, 0},
                                                          {2, 1201, 0}, {2, 1301, 0}, {2, 1401, 0}, {3, 1101, 5101}};
    EXPECT_EQ(linhas(), esperado);
    // The first two hold LIKE wildcards, which would widen a prefix search, the third has a
    // letter, and an empty prefix would fit the whole chart.
    for (const char* invalido : {"1%", "_", "1.a", ""}) {
        SCOPED_TRACE(invalido);
        EXPECT_FALSE(carregar(QString::fromLatin1(invalido)));
    }
}

TEST_F(TrocarConta, EveryUseMovesAndTheRetiredAccountAndGroupLeaveTheChart) {
    ASSERT_TRUE(carregar(QStringLiteral("1.1")));
    dialogos.Responder(QStringLiteral("Sim"));
    ASSERT_TRUE(p->Gravar()) << p->TextoMensagens().toStdString();
    // item, charge, posting table, rule header, rule line (header and target) and the chart row
    EXPECT_EQ(dialogos.mensagens().value(0), QStringLiteral("Foram realizadas 7 alterações com sucesso!"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOOBJCTB WHERE CONTACTB = 5101")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOENCCTB WHERE CONTACTB = 5101")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TABELACTBRUK WHERE CONTACTB = 5101")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RUKTABELACTBLCTO WHERE CONTACTB = 5101 AND CONTACTBLCTO = 5101")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RUKTABELACTB WHERE CONTACTB = 5101")), 1);
    EXPECT_EQ(perguntasDoGrupo(), 1);
    // 1101 left the chart with the replacement, so 4 of the group's 5 accounts remain to be
    // deleted.
    EXPECT_EQ(dialogos.mensagens().value(1), QStringLiteral("Foram excluídas 4 contas contábeis com sucesso!"));
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND (CLASSIFCONTA = '1.1' OR CLASSIFCONTA LIKE '1.1.%')")),
        0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 1000")), 1);
}

TEST_F(TrocarConta, AnAccountStillUsedStaysInTheChartAndTheGroupIsNotOffered) {
    lancamentoAtual(1, 1, QLatin1Char('E'), QDate(2024, 3, 31), 900001);
    // The replacement does not rewrite LCTOCTB, so this entry goes on using 1101 and keeps it in
    // the chart.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE LCTOCTB SET CONTACTBDEB = 1101"));
    ASSERT_TRUE(carregar(QStringLiteral("1.1")));
    ASSERT_TRUE(p->Gravar()) << p->TextoMensagens().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOOBJCTB WHERE CONTACTB = 5101")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 1101")), 1);
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("1101 (LCTOCTB.CONTACTBDEB)"))) << p->TextoMensagens().toStdString();
    EXPECT_EQ(perguntasDoGrupo(), 0);
}

TEST_F(TrocarConta, AGroupAccountTheCurrentModelUsesBlocksTheGroupsDeletion) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (1, 1102, 'REGRA')"));
    ASSERT_TRUE(carregar(QStringLiteral("1.1")));
    dialogos.Responder(QStringLiteral("Sim"));
    // False does not mean that nothing was saved: the replacement is kept and only the group's
    // deletion, which comes second, is called off.
    EXPECT_FALSE(p->Gravar());
    EXPECT_TRUE(
        p->TextoMensagens().contains(QStringLiteral("Houveram erros na operação, exclusão cancelada. Será necessário fazer a exclusão manual "
                                                    "das contas.\r\nA conta contábil 1102 do grupo ainda é usada (RUKTABELACTB.CONTACTB).")))
        << p->TextoMensagens().toStdString();
    // The replacement stays; the group stays whole.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOOBJCTB WHERE CONTACTB = 5101")), 1);
    // The group's 5 accounts less the retired 1101; the use of 1102 alone keeps all the others.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CLASSIFCONTA LIKE '1.1%'")), 4);
}

TEST_F(TrocarConta, HandEditsAreRefusedAndAFaultUndoesTheWholeReplacement) {
    ASSERT_TRUE(carregar(QStringLiteral("1.1")));
    TnClientDataSet& ds = p->Contas();
    EXPECT_THROW(ds.Append(), nException);
    // Asserted because without a match the edit below would fall on some other row.
    ASSERT_TRUE(ds.Locate(QStringLiteral("ContaCtb"), 1102.0));
    ds.Edit();
    ds.FieldByName(QStringLiteral("ContaCtbNova")).SetAsFloat(5101);
    EXPECT_EQ(mensagemDoPost(ds), QStringLiteral("Está conta não pode ser relacionada pois é uma conta título ou sem movimento!"));
    ds.Cancel();
    EXPECT_THROW(ds.Delete(), nException);
    // A fault can strike while loading or while saving, and a refused load already counts as
    // reported. Answering no keeps the group, so the replacement alone is swept. Each round builds
    // a new p, so ds is not to be used from here on.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    if (!carregar(QStringLiteral("1.1")))
                        return true;
                    dialogos.Responder(QStringLiteral("Não"));
                    return !p->Gravar();
                }).passou());
    // The sweep also has a round that goes through, and its replacement stays.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PATRIMONIOOBJCTB WHERE CONTACTB = 5101")), 1);
}

}  // namespace
