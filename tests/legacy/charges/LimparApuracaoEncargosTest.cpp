// Clearing of computed charges and extension of the fiscal year: what each removes or changes, what
// a refused company keeps, and that a failure leaves the data as it was.
#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "legacy/charges/ApuracaoFixture.h"
#include "legacy/charges/nRukDPAumentarPeriodoExercSocial.h"
#include "legacy/charges/nRukDPLimparApuracaoEncargos.h"
#include "menu/Action.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds a set-up that computes months and a way to run the clearing over them. The process object
// stays in `run` after each call, so a test can read its messages and error alias once Processar
// has returned.
class LimparApuracao : public ApuracaoTest {
protected:
    // Company e with item 10 allocated to a cost centre and a location, computed January to `ate`.
    void apurado(int e, int ate) {
        alocacoes(e, true, true);
        Item i;
        i.empresa = e;
        itemRow(i);
        // Both allocations date from 2020, before the first computed month, so they are already in
        // force when January 2024 is computed.
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), e, 10, 101, QDate(2020, 1, 20), 12000);
        alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), e, 10, 201, QDate(2020, 1, 20), 12000);
        // Months are computed one at a time in calendar order, starting in January: ate = 4 gives
        // January, February, March and April 2024.
        for (int m = 1; m <= ate; ++m)
            apurarMes(e, QDate(2024, m, 1), true, true);
    }
    // Gives the start date of each charge row of item 10, in the order encargos returns them.
    // Tests compare the list as a whole, so a month missing, doubled or out of order fails them.
    QList<QDate> meses(const QString& tipo, int e) {
        QList<QDate> r;
        for (const Linha& l : encargos(tipo, 10, e))
            r << l.inicial;
        return r;
    }
    // The months are passed as MM/yyyy text and the companies as a selection such as "1-2", the
    // way the parameters take them. A new process object is built for each call, so messages and
    // the error alias of an earlier run cannot be mistaken for those of this one.
    bool limpar(const QString& empresas, const QString& inicial, const QString& final_) {
        run = std::make_unique<TnRukDPLimparApuracaoEncargos>();
        run->Param(QStringLiteral("pCompetInicial")).SetAsString(inicial);
        run->Param(QStringLiteral("pCompetFinal")).SetAsString(final_);
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresas);
        return run->Processar();
    }
    // Reads through `run`, so a process must have been created first.
    QString arvore() const { return run->GetMsgTreeLista()->Texto(); }
    std::unique_ptr<TnRukDPLimparApuracaoEncargos> run;
};

// Company 1 is computed to April and company 2 to July, and March to June is cleared. April lies
// within the range, so company 1 loses March and April and keeps January and February. July lies
// after June, so company 2 is left with its seven months.
TEST_F(LimparApuracao, TheLastComputedMonthsGoFromEveryTableEarlierOnesStay) {
    apurado(1, 4);
    apurado(2, 7);
    // One refused company makes the whole run return false, although the other company was
    // cleared; the result alone does not tell what was deleted.
    EXPECT_FALSE(limpar(QStringLiteral("1-2"), QStringLiteral("03/2024"), QStringLiteral("06/2024")));
    const QList<QDate> janFev{QDate(2024, 1, 1), QDate(2024, 2, 1)};
    for (const char* tipo : {"CTB", "CCUSTO", "LFISICO"}) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(meses(QString::fromLatin1(tipo), 1), janFev);
        EXPECT_EQ(meses(QString::fromLatin1(tipo), 2).size(), 7);
    }
    // The register of computed periods must agree with the charge tables: a month left here
    // without its charges would still count as computed.
    EXPECT_EQ(apurados(1), janFev);
    EXPECT_EQ(apurados(2).size(), 7);
    // July computed: company 2 is refused and keeps everything.
    const QStringList linhas = arvore().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each company, the error indented under the second, and a closing line that is
    // written even though a company was refused. The assertion on the size guards the indexing
    // below.
    ASSERT_EQ(linhas.size(), 4) << arvore().toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("[OK] 0001 - EMPRESA UM"));
    EXPECT_EQ(linhas[2], QStringLiteral("  [ERRO] Existem apurações superiores a competência final, não foi possível limpar a apuração!"));
    EXPECT_TRUE(run->GetMsgTreeLista()->Raiz(1).iconErro());
    EXPECT_FALSE(run->GetMsgTreeLista()->Raiz(0).iconErro());
    // The elapsed time differs from run to run, so just the fixed beginning is compared.
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("[OK] Limpeza terminada com sucesso! Tempo decorrido: "))) << linhas[3].toStdString();
}

TEST_F(LimparApuracao, AUserLimitedBeforeTheRangeDeletesNothing) {
    apurado(1, 3);
    // The window ends on 31 January while March is to be cleared. configuracao deletes and
    // rewrites the company's row, losing any column it does not name, so alocacoes is called again
    // after it.
    configuracao(1, 1, QDate(2024, 1, 1), QDate(2024, 1, 31));
    alocacoes(1, true, true);
    // The window's text is asked of the same control instead of being spelled out. It must not be
    // empty, or the message compared below would no longer show that the window is named.
    const QString janela = ControleUsuario().VerificarLimiteUsuarioLctoRuk(1, 1, QDate(2024, 3, 1), QDate(2024, 3, 31), false);
    ASSERT_FALSE(janela.isEmpty());
    // Taken after the whole preparation, so a difference can come from the clearing alone.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(limpar(QStringLiteral("1"), QStringLiteral("03/2024"), QStringLiteral("03/2024")));
    EXPECT_EQ(run->GetMsgTreeLista()->Textos(TipoMsg::Erro),
              QStringList{QStringLiteral("Data inválida pois este usuário é limitado no módulo Patrimônio.") + janela});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(LimparApuracao, FromItsScreenANoDeletesNothingAndWritesNoLine) {
    apurado(1, 2);
    // The screen remembers its values; the data are what must not change.
    const QStringList dados{QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("PATRIMONIOENCCCUSTO"), QStringLiteral("PATRIMONIOENCLFISICO"),
                            QStringLiteral("PERIODOAPURADORUK")};
    const Snapshot antes = Snapshot::tomar(db(), dados);
    // Built here and not through limpar, because the screen flag has to be set before Processar
    // runs and the same object is run twice.
    run = std::make_unique<TnRukDPLimparApuracaoEncargos>();
    run->SetTemTela(true);
    run->Param(QStringLiteral("pCompetInicial")).SetAsString(QStringLiteral("01/2024"));
    run->Param(QStringLiteral("pCompetFinal")).SetAsString(QStringLiteral("02/2024"));
    run->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    // The answer is queued before Processar, which asks its question while it runs.
    dialogos.Responder(QStringLiteral("Não"));
    // Declining is not an error: the run returns true, with no message and no row removed.
    EXPECT_TRUE(run->Processar());
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_TRUE(dialogos.perguntas().front().texto.startsWith(QStringLiteral("ATENÇÃO: Antes de executar esta rotina")));
    EXPECT_EQ(run->GetMsgTreeLista()->Count(), 0);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), dados)));
    // The same object and parameters with the other answer now clear both months, which shows that
    // the answer alone held the deletion back.
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_TRUE(run->Processar()) << arvore().toStdString();
    EXPECT_TRUE(apurados(1).isEmpty());
    EXPECT_TRUE(encargos(QStringLiteral("CTB"), 10).empty());
}

TEST_F(LimparApuracao, RefusedParametersWriteNothing) {
    apurado(1, 2);
    const Snapshot antes = Snapshot::tomar(db());
    // Three faults are tried against one snapshot: a range that runs backwards (March to
    // February), a month 13, and a selection with a letter in it.
    EXPECT_FALSE(limpar(QStringLiteral("1"), QStringLiteral("03/2024"), QStringLiteral("02/2024")));
    EXPECT_EQ(run->AliasErro().toLower(), QStringLiteral("pcompetinicial"));
    EXPECT_TRUE(arvore().contains(QStringLiteral("Competência inicial não pode ser maior que a competência final!"))) << arvore().toStdString();
    EXPECT_FALSE(limpar(QStringLiteral("1"), QStringLiteral("13/2024"), QStringLiteral("02/2024")));
    EXPECT_FALSE(limpar(QStringLiteral("1;x"), QStringLiteral("01/2024"), QStringLiteral("02/2024")));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(LimparApuracao, AFailingCompanyKeepsAllItsRows) {
    apurado(1, 2);
    // The callback returns true when the clearing reports failure, which is how varrer tells a
    // failed run from a completed one.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    return !limpar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("02/2024"));
                }).passou());
    // The months are gone at the end, so the sweep did reach a run that completed and did not see
    // failures alone.
    EXPECT_TRUE(apurados(1).isEmpty());
}

TEST_F(LimparApuracao, MenuEntries) {
    struct Acao {
        const char* classe;
        const char* categoria;
        const char* caption;
        int indice;
    } const acoes[] = {
        {"TnRukDPLimparApuracaoEncargos", "999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\", "Limpar Apuração dos Encargos", 2},
        {"TnRukDPAumentarPeriodoExercSocial", "15 Utilitários\\99 -Exercício Social", "Aumentar Exercício Social das Empresas", 2},
    };
    // Category and caption are compared in full, with the numbers and backslashes they carry. The
    // action is looked up as "act" plus the class name, the same name under which the fixture
    // grants the right.
    for (const Acao& a : acoes) {
        SCOPED_TRACE(a.classe);
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(a.classe)));
        ASSERT_NE(dm, nullptr);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio});
        const TnAction* acao = lista.Find(QStringLiteral("act") + QString::fromLatin1(a.classe), Modulo::Patrimonio);
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->category, QString::fromUtf8(a.categoria));
        EXPECT_EQ(acao->caption, QString::fromUtf8(a.caption));
        EXPECT_EQ(acao->index, a.indice);
        // A separate list, so that the action found above cannot hide what the other module would
        // add.
        TnActionList outros;
        dm->GerarPrincAction(outros, {}, {Modulo::GestaoEmpresarial});
        EXPECT_EQ(outros.count(), 0);
    }
}

// ---- extension of the fiscal year

class AumentarExercicio : public ApuracaoTest {
protected:
    // Reads the date from the table itself, so the tests see what was stored and not what the
    // process holds in memory. The company must have a configuration row.
    QDate fim(int e) {
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT DATAFINALEXERC FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = :pE"),
                                   {{QStringLiteral("pE"), e}});
        return ds->Value(0).toDate();
    }
    // One object serves successive runs within a test and its parameters keep their values, so
    // each run sets both the selection and the date.
    TnRukDPAumentarPeriodoExercSocial p;
};

// The new end is 31/03/2025. Company 1 (31/12/2024) and company 3 (30/06/2024) end earlier and
// move, while company 2 (30/06/2025) would be shortened and stays, hence a count of 2.
TEST_F(AumentarExercicio, OnlyYearsEndingBeforeTheNewDateMoveAndAreCounted) {
    exercicio(1, QDate(2024, 1, 1), QDate(2024, 12, 31));
    exercicio(2, QDate(2024, 1, 1), QDate(2025, 6, 30));  // already beyond
    exercicio(3, QDate(2024, 1, 1), QDate(2024, 6, 30));
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1-3"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2025"));
    EXPECT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.MsgLista().linhas().back().texto, QStringLiteral("Foram alterardas 2 empresas"));
    EXPECT_EQ(p.MsgLista().linhas().back().tipo, TipoMsg::Sucesso);
    EXPECT_EQ(fim(1), QDate(2025, 3, 31));
    EXPECT_EQ(fim(2), QDate(2025, 6, 30));
    EXPECT_EQ(fim(3), QDate(2025, 3, 31));
    // Outside the selection nothing moves.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("2"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2025"));
    EXPECT_TRUE(p.Processar());
    EXPECT_EQ(fim(1), QDate(2025, 3, 31));
    // Company 2 now moves, since 30/06/2025 lies before 31/12/2025.
    EXPECT_EQ(fim(2), QDate(2025, 12, 31));
}

TEST_F(AumentarExercicio, AnInvalidDateOrSelectionWritesNothing) {
    const Snapshot antes = Snapshot::tomar(db());
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    // The text has the right form but names a day that February lacks, so the check must go beyond
    // the pattern.
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/02/2025"));
    EXPECT_FALSE(p.Processar());
    EXPECT_EQ(p.AliasErro().toLower(), QStringLiteral("pdatafinal"));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("'31/02/2025' não é uma data válida."))) << p.TextoMensagens().toStdString();
    // The date is made valid here, so this second refusal can come from the selection alone.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1;x"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2025"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(AumentarExercicio, AFailureLeavesEveryCompanyAsItWas) {
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1-3"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2025"));
    // As with the clearing, the callback returns true for a reported failure; the new date read
    // afterwards shows that a run completed in the end.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !p.Processar(); }).passou());
    EXPECT_EQ(fim(1), QDate(2025, 12, 31));
}

}  // namespace
