// The credit utilities: the CST change in the instalments of a period (what it passes, what it
// changes, how it reports) and the regeneration of the chosen assets' credits from a month (which
// rules, posted periods, and that a failure undoes every asset of the run).
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "menu/Action.h"
#include "movements/nRukDPAlterarCstPisCofins.h"
#include "movements/nRukDPRegerarCreditosDACON.h"
#include "process/MsgTree.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "support/EmpresaSessaoFixture.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

QVariant grande(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

class CreditoUtil : public EmpresaSessaoTest {
protected:
    // The rules are placed around June 2024, the month regerar uses by default: some run past it,
    // one is over before it and one ends exactly on its first day. Instalments are generated at
    // once for all five assets, so the tests start from a filled RUKCREDITODACON.
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        bem(10, 1);
        bem(20, 1);
        bem(30, 1);
        bem(40, 2);
        bem(50, 1);
        regra(10, 1, 2, QDate(2024, 1, 1), QDate(2024, 12, 31));
        regra(10, 2, 3, QDate(2025, 1, 1), QDate(2026, 12, 31));
        regra(20, 1, 1, QDate(2024, 1, 1), QDate(2025, 12, 31));  // "Não utiliza"
        regra(30, 1, 2, QDate(2023, 1, 1), QDate(2023, 12, 31));  // over before the month
        regra(30, 2, 4, QDate(2024, 1, 1), QDate(2027, 12, 31));
        regra(40, 1, 2, QDate(2024, 1, 1), QDate(2025, 12, 31));  // another company
        regra(50, 1, 5, QDate(2024, 6, 1), QDate(2024, 6, 1));  // ends on the month's date
        for (qint64 b : {10, 20, 30, 40, 50})
            TnRukServicosDACON::GerarCreditosDaconBem(b, {}, 0);
    }
    void TearDown() override {
        // The replacement is static and the tests' lambdas capture their locals by reference. Left
        // in place, it would be called in a later test with references to variables that no longer
        // exist.
        TnRukServicosDACON::SetRegerarCreditosDaconBem({});
        EmpresaSessaoTest::TearDown();
    }
    void bem(qint64 codigo, int empresa) {
        InsertRukBem()
            .SetCodigoBem(codigo)
            .SetCodigoEmpresa(empresa)
            .SetNumeroBem(codigo)
            .SetDataAquisicao(QDate(2023, 1, 1))
            .SetDataIncorporacao(QDate(2023, 1, 1))
            .SetQuantidade(1)
            .SetValor(1200)
            .SetDescrisao(QStringLiteral("Bem %1").arg(codigo))
            .ExecSQL();
    }
    // Both codes start at 50, the value alterarCst gives as the current one, so a change that
    // skips an instalment in the period is down to the period, the company or the asset selection.
    void regra(qint64 codigoBem, int seq, int tipo, const QDate& inicial, const QDate& final_) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, "
                           "BASECALCULO, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:pBem, :pSeq, :pTipo, :pIni, :pFim, "
                           "1200, 1200, 50, 50)"),
            {{QStringLiteral("pBem"), grande(codigoBem)},
             {QStringLiteral("pSeq"), seq},
             {QStringLiteral("pTipo"), tipo},
             {QStringLiteral("pIni"), inicial},
             {QStringLiteral("pFim"), final_}});
    }
    void postado(const QDate& inicio, const QDate& fim) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                           "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (1, 1, :i, :f, 1, :h)"),
            {{QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}, {QStringLiteral("h"), QDateTime(QDate(2025, 5, 1), QTime(8, 0))}});
    }
    // Instalments carrying the codes, "pis/cofins".
    int comCodigos(int pis, int cofins, const QString& condicao = QStringLiteral("1 = 1")) {
        return contar(QStringLiteral("RUKCREDITODACON"),
                      QStringLiteral("CDSITUATRIBUTPIS = %1 AND CDSITUATRIBUTCOFINS = %2 AND %3").arg(pis).arg(cofins).arg(condicao));
    }
    // Runs the change from 50 to 70 for company 1 and keeps the object in cst, so the test can
    // read its messages and record afterwards. Pass nullptr as the answer when the run should be
    // refused before asking: an answer queued and not used could be taken by the next question.
    bool alterarCst(const QString& inicial, const QString& final_, const QString& alterar, const QString& bens = {},
                    const char* resposta = "Sim") {
        cst = std::make_unique<TnRukDPAlterarCstPisCofins>();
        cst->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        cst->Param(QStringLiteral("pPeriodoInicial")).SetAsString(inicial);
        cst->Param(QStringLiteral("pPeriodoFinal")).SetAsString(final_);
        cst->Param(QStringLiteral("pAlterar")).SetAsString(alterar);
        cst->Param(QStringLiteral("pCstAtual")).SetAsString(QStringLiteral("50"));
        cst->Param(QStringLiteral("pCstNova")).SetAsString(QStringLiteral("70"));
        cst->Param(QStringLiteral("pCodigoBem")).SetAsString(bens);
        if (resposta)
            dialogos.Responder(QString::fromUtf8(resposta));
        return cst->Processar();
    }
    // Works like alterarCst but queues no answer. An empty bens means every asset of the company
    // that has a rule to regenerate.
    bool regerar(const QString& bens = {}, const QString& periodo = QStringLiteral("06/2024")) {
        reg = std::make_unique<TnRukDPRegerarCreditosDACON>();
        reg->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        reg->Param(QStringLiteral("pCodigoBem")).SetAsString(bens);
        reg->Param(QStringLiteral("pPeriodo")).SetAsString(periodo);
        return reg->Processar();
    }
    static QStringList linhas(const TnDMPower& p, int tipo) { return p.GetMsgTreeLista()->Textos(tipo); }

    std::unique_ptr<TnRukDPAlterarCstPisCofins> cst;
    std::unique_ptr<TnRukDPRegerarCreditosDACON> reg;
};

// ---------------------------------------------------------------- CST change

struct CasoCst {
    const char* nome;
    const char* alterar;
    const char* bens;
    int tipo;
    // The number of instalments the run reports, counted once each even when both codes change.
    // The three counts after it split the table by the pair of codes that results.
    int alterados;
    int pis50cofins70, pis70cofins50, ambos70;
};

// Without this, GoogleTest would print the parameter as raw bytes in its output.
void PrintTo(const CasoCst& c, std::ostream* os) { *os << c.nome; }

class AlteracaoCst : public CreditoUtil, public ::testing::WithParamInterface<CasoCst> {};

// March and April 2024: rule 10/1 and rule 30/2 have one instalment in each month.
TEST_P(AlteracaoCst, ReplacesTheChosenCodesInTheInstalmentsOfThePeriod) {
    const CasoCst& c = GetParam();
    ASSERT_TRUE(alterarCst(QStringLiteral("03/2024"), QStringLiteral("04/2024"), QString::fromLatin1(c.alterar), QString::fromLatin1(c.bens)))
        << cst->TextoMensagens().toStdString();
    const TAlteracaoCSTPisCofins r = cst->RecAtualizacaoCST();
    // The record holds the screen's choice counted from 0, so "1", "2" and "3" become 0, 1 and 2.
    // The months become full dates, 04/2024 ending on 30 April, and the selection loses its outer
    // spaces, as the case " 10 " shows.
    EXPECT_EQ(r.Tipo, c.tipo);
    EXPECT_EQ(r.CodigoEmpresa, 1);
    EXPECT_EQ(r.Inicial, QDate(2024, 3, 1));
    EXPECT_EQ(r.Final, QDate(2024, 4, 30));
    EXPECT_EQ(r.CstAtual, 50);
    EXPECT_EQ(r.CstNova, 70);
    EXPECT_EQ(r.Bens, QString::fromLatin1(c.bens).trimmed());
    EXPECT_EQ(linhas(*cst, TipoMsg::Informacao), QStringList{QStringLiteral("Número de registros alterados: %1").arg(c.alterados)});
    EXPECT_EQ(linhas(*cst, TipoMsg::Sucesso), QStringList{QStringLiteral("Concluído")});
    // Asset 40 belongs to company 2 and has a rule over the same two months. These counts take in
    // its instalments, so a change that ignored the company would give more than the expected 4.
    EXPECT_EQ(comCodigos(50, 70), c.pis50cofins70);
    EXPECT_EQ(comCodigos(70, 50), c.pis70cofins50);
    EXPECT_EQ(comCodigos(70, 70), c.ambos70);
    // Nothing outside the period.
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("(CDSITUATRIBUTPIS = 70 OR CDSITUATRIBUTCOFINS = 70) AND "
                                                                       "(PERIODO < '2024-03-01' OR PERIODO > '2024-04-30')")),
              0);
}

// Two rules with one instalment in each of two months give 4. Choosing asset 10 alone leaves 2,
// and the range 25-35 also leaves 2 because only asset 30 falls inside it. The names become part
// of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Casos, AlteracaoCst,
                         ::testing::Values(CasoCst{"SoPis", "1", "", 0, 4, 0, 4, 0}, CasoCst{"SoCofins", "2", "", 1, 4, 4, 0, 0},
                                           CasoCst{"Ambos", "3", "", 2, 4, 0, 0, 4}, CasoCst{"BensEscolhidos", "3", " 10 ", 2, 2, 0, 0, 2},
                                           CasoCst{"FaixaDeBens", "1", "25-35", 0, 2, 0, 2, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CreditoUtil, CstChangeOfOneMonthGoesFromItsFirstToItsLastDay) {
    ASSERT_TRUE(alterarCst(QStringLiteral("03/2024"), QStringLiteral("03/2024"), QStringLiteral("3")));
    EXPECT_EQ(cst->RecAtualizacaoCST().Inicial, QDate(2024, 3, 1));
    EXPECT_EQ(cst->RecAtualizacaoCST().Final, QDate(2024, 3, 31));
    EXPECT_EQ(comCodigos(70, 70), 2);
}

TEST_F(CreditoUtil, CstChangeRefusalsAndTheNoAnswerWriteNothing) {
    // A single snapshot covers all four attempts, so none of them may write, whether refused by
    // the parameters or by the person.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(alterarCst(QStringLiteral("05/2024"), QStringLiteral("04/2024"), QStringLiteral("1"), {}, nullptr));
    EXPECT_EQ(linhas(*cst, TipoMsg::Erro), QStringList{QStringLiteral("Período inicial não pode ser maior que o período final!")});
    EXPECT_FALSE(alterarCst(QStringLiteral("01/2024"), QStringLiteral("04/2024"), QStringLiteral("1"), QStringLiteral("10;x"), nullptr));
    EXPECT_EQ(linhas(*cst, TipoMsg::Erro).size(), 1);
    EXPECT_FALSE(alterarCst(QStringLiteral("01/2024"), QStringLiteral("04/2024"), QStringLiteral("7"), {}, nullptr));
    EXPECT_EQ(linhas(*cst, TipoMsg::Erro), QStringList{QStringLiteral("Alterar: '7' não é um dos valores da lista (1, 2, 3).")});
    EXPECT_FALSE(alterarCst(QStringLiteral("01/2024"), QStringLiteral("04/2024"), QStringLiteral("3"), {}, "Não"));
    EXPECT_EQ(linhas(*cst, TipoMsg::Erro), QStringList{QStringLiteral("Cancelado pelo usuário")});
    // One question for four runs: the first three were refused before anything was asked, and only
    // the last got as far as the "Não".
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    EXPECT_TRUE(dialogos.perguntas().front().texto.startsWith(QStringLiteral("Você está prestes a alterar as informações dos créditos DACON.")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(CreditoUtil, CstChangeFailureOfTheBasePackageIsAnErrorLineAndChangesNothing) {
    const Snapshot antes = Snapshot::tomar(db());
    // The fault is armed after the snapshot and disarmed before anything is checked, so it can
    // only strike inside the run. The default "Sim" takes the run past its question and up to the
    // write.
    db().armarFalhaNaTabela(QStringLiteral("RUKCREDITODACON"));
    EXPECT_FALSE(alterarCst(QStringLiteral("01/2024"), QStringLiteral("04/2024"), QStringLiteral("3")));
    db().desarmarFalha();
    const QStringList erros = linhas(*cst, TipoMsg::Erro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().startsWith(QStringLiteral("Erro ao atualizar informações: "))) << erros.front().toStdString();
    EXPECT_TRUE(linhas(*cst, TipoMsg::Sucesso).isEmpty());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(CreditoUtil, CstChangeFaultAtAnyWriteLeavesNothingAndIsOneErrorLine) {
    // Returning !ok tells the sweep that the failure was reported. The inner check adds that each
    // failed attempt gives exactly one error line, not one per instalment.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    const bool ok = alterarCst(QStringLiteral("01/2024"), QStringLiteral("04/2024"), QStringLiteral("3"));
                    if (!ok) {
                        EXPECT_EQ(linhas(*cst, TipoMsg::Erro).size(), 1);
                    }
                    return !ok;
                }).passou());
}

// ---------------------------------------------------------------- credit regeneration

TEST_F(CreditoUtil, RegeneratesEachRuleStillRunningAfterTheMonthOncePerRule) {
    QList<QPair<qint64, QDate>> chamadas;
    // Replaces the regeneration with a recorder, so this test sees which calls are made and with
    // what date, and no instalment changes.
    TnRukServicosDACON::SetRegerarCreditosDaconBem([&](qint64 bem, const QDate& data) { chamadas << QPair<qint64, QDate>(bem, data); });
    ASSERT_TRUE(regerar()) << reg->TextoMensagens().toStdString();
    // 10 twice (two rules), 30 for its second rule; not 20 ("Não utiliza"), 40 (another company), 50 (ends on the date).
    EXPECT_EQ(chamadas, (QList<QPair<qint64, QDate>>{{10, QDate(2024, 6, 1)}, {10, QDate(2024, 6, 1)}, {30, QDate(2024, 6, 1)}}));
    // The total counts rules, not different assets: asset 10 is called twice and asset 30 once,
    // which makes 3.
    EXPECT_EQ(linhas(*reg, TipoMsg::Sucesso), (QStringList{QStringLiteral("Bens Recalculados: 3"), QStringLiteral("Operação concluída!")}));
    EXPECT_EQ(reg->Data(), QDate(2024, 6, 1));
    chamadas.clear();
    // Choosing asset 50 by name does not bring it in: its rule ends on 1 June 2024, the very date
    // used, and a rule has to end after it.
    ASSERT_TRUE(regerar(QStringLiteral("30;50")));
    EXPECT_EQ(chamadas, (QList<QPair<qint64, QDate>>{{30, QDate(2024, 6, 1)}}));
}

TEST_F(CreditoUtil, RegenerationRebuildsTheInstalmentsFromTheMonth) {
    // Rule 1 had twelve instalments. Deleting them first tells the rebuilt ones from those merely
    // left alone: January to May do not come back, so 12 becomes 7.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCREDITODACON WHERE CODIGOBEM = 10"));
    ASSERT_TRUE(regerar(QStringLiteral("10")));
    // From June 2024 on: seven of rule 1, twenty-four of rule 2; the months before stay as they were (gone).
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = 10 AND SEQ = 1")), 7);
    EXPECT_EQ(contar(QStringLiteral("RUKCREDITODACON"), QStringLiteral("CODIGOBEM = 10 AND SEQ = 2")), 24);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(CreditoUtil, RegenerationIsRefusedWhenAPostedPeriodLiesAfterTheMonth) {
    // The posted period begins on the first day of the month asked for, and that is enough to
    // refuse June. For July, at the end, the same period lies wholly before the month and the run
    // goes on.
    postado(QDate(2024, 6, 1), QDate(2024, 6, 30));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(regerar());
    EXPECT_EQ(linhas(*reg, TipoMsg::Erro), QStringList{QStringLiteral("Já existem períodos contabilizados após o período informado!")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(regerar(QStringLiteral("10"), QStringLiteral("07/2024")));
}

TEST_F(CreditoUtil, RegenerationRefusesTextThatIsNotAMonthOrASelection) {
    EXPECT_FALSE(regerar({}, QStringLiteral("junho")));
    EXPECT_EQ(linhas(*reg, TipoMsg::Erro).size(), 1);
    const Snapshot antes = Snapshot::tomar(db());
    // The text is not a list of codes or ranges. It has to be refused when the selection is read,
    // since placed in a condition as typed it would choose every asset.
    EXPECT_FALSE(regerar(QStringLiteral("10) OR (1=1")));
    EXPECT_EQ(linhas(*reg, TipoMsg::Erro).size(), 1);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(CreditoUtil, AFailureOnTheThirdRowUndoesTheFirstTwoAndNamesItsAsset) {
    // With the table empty, the first two calls, both for asset 10, have to insert instalments, so
    // there is real work to undo when the third call, for asset 30, throws.
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCREDITODACON"));
    const Snapshot antes = Snapshot::tomar(db());
    int chamada = 0;
    TnRukServicosDACON::SetRegerarCreditosDaconBem([&](qint64 bem, const QDate& data) {
        if (++chamada == 3)
            throw nException(QStringLiteral("falha simulada"));
        // Calls the generator itself and not the replaced entry point, so the first two calls do
        // their real writing inside the run's transaction.
        TnRukServicosDACON::GerarCreditosDaconBem(bem, data, 0);
    });
    EXPECT_FALSE(regerar());
    EXPECT_EQ(linhas(*reg, TipoMsg::Erro), QStringList{QStringLiteral("Erro ao regerar créditos para o bem 30:falha simulada")});
    EXPECT_TRUE(linhas(*reg, TipoMsg::Sucesso).isEmpty());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(CreditoUtil, RegenerationFailingInAnyWriteLeavesNothing) {
    // No replacement is set here, so the sweep goes through the writes of the real regeneration of
    // all the chosen assets.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !regerar(); }).passou());
}

// ---------------------------------------------------------------- menus

struct CasoMenu {
    const char* nome;
    const char* classe;
    const char* categoria;
    const char* caption;
    int indice;
    bool controlaDireito;
    const char* selecao;
};

void PrintTo(const CasoMenu& c, std::ostream* os) { *os << c.nome; }

class MenuUtilitario : public CreditoUtil, public ::testing::WithParamInterface<CasoMenu> {};

TEST_P(MenuUtilitario, OneActionForTheModule) {
    const CasoMenu& c = GetParam();
    // The object is created by class name through the registry and the test owns it, so the
    // unique_ptr releases it even when an ASSERT ends the test.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(c.classe)));
    ASSERT_TRUE(dm);
    TnActionList lista;
    // Two modules are offered and only 12 may give an action. The second call offers 4 alone and
    // has to give none; the list is cleared in between so that its count reflects that call only,
    // and the reference a is not used after that.
    dm->GerarPrincAction(lista, {}, {12, 4});
    ASSERT_EQ(lista.count(), 1);
    const TnAction& a = lista.at(0);
    EXPECT_EQ(a.name, QStringLiteral("act") + QString::fromLatin1(c.classe));
    EXPECT_EQ(a.modulo, 12);
    // The category and caption have accented letters and are read as UTF-8; the class name and
    // selection are plain ASCII, for which Latin-1 is enough.
    EXPECT_EQ(a.category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a.index, c.indice);
    EXPECT_EQ(a.controlaDireito, c.controlaDireito);
    EXPECT_EQ(a.selecao, QString::fromLatin1(c.selecao));
    lista.clear();
    dm->GerarPrincAction(lista, {}, {4});
    EXPECT_EQ(lista.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, MenuUtilitario,
                         ::testing::Values(CasoMenu{"AlterarCst", "TnRukDPAlterarCstPisCofins", "Utilitários\\100 Dacon",
                                                    "Alterar CST Pis e Cofins", 5, true, "CodigoEmpresa"},
                                           CasoMenu{"RegerarCreditos", "TnRukDPRegerarCreditosDACON", "Utilitários\\Dacon", "Recálculo Créditos",
                                                    10, false, ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
