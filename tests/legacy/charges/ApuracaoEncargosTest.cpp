// The computation of one company and month and the run over companies and months: which items are
// charged, the computed months recorded through the computed-period control, the checks of each
// company, and what a failure leaves.
#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "legacy/charges/ApuracaoFixture.h"
#include "legacy/charges/nRukDPApurarEncargos.h"
#include "menu/Action.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the charge computation at two levels. The tests of one company and month fill
// TnRukDPApuracaoEncargos through prepararMes and call Executar or Processar. The tests of the
// whole run go through rodar, which keeps the process in run so that its message tree can be read
// afterwards. Items, allocations and computed months are put in as rows first, and the results are
// read back with encargos, centavos and apurados. Refusals are proved by equal snapshots, and
// failures by making database writes fail and looking at what remains.
const QDate kJan(2024, 1, 1), kFev(2024, 2, 1), kMar(2024, 3, 1);

class ApuracaoEncargos : public ApuracaoTest {
protected:
    // The run as the job runner starts it: months "MM/yyyy", companies as a selection.
    bool rodar(const QString& empresas, const QString& inicial, const QString& final_) {
        // A new process for each call, so that messages and parameters of an earlier run cannot
        // leak into the next one. The previous object is destroyed here, and references into its
        // message tree end with it.
        run = std::make_unique<TnRukDPApurarEncargos>();
        run->Param(QStringLiteral("pCompetInicial")).SetAsString(inicial);
        run->Param(QStringLiteral("pCompetFinal")).SetAsString(final_);
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(empresas);
        return run->Processar();
    }
    // Gives empty text before the first rodar, when there is no process to ask.
    QString arvore() const { return run ? run->GetMsgTreeLista()->Texto() : QString(); }
    // Outlives rodar because the tests inspect its messages, icons and AliasErro after it has
    // returned.
    std::unique_ptr<TnRukDPApurarEncargos> run;
};

// ---- one company and month

TEST_F(ApuracaoEncargos, TheMonthChargesOnlyTheItemsStillToBeCharged) {
    // One Item is reused for several rows, so a field changed for one stays changed for the next
    // until it is set again. The default item is worth 12000 and is charged 200.00 a month.
    Item i;
    itemRow(i);  // 10: charged
    i.codigo = 11;
    itemRow(i);  // written off in February: out, its February charge stays
    baixa(1, 11, 1, QDate(2024, 2, 15), 12000, 1, 1);
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                       "VALORENCARGO) VALUES (1, 11, 1101, '2024-02-01', '2024-02-15', 96.77)"));
    i.codigo = 12;
    i.acumulado = 11900;
    itemRow(i);  // 100.00 left, charged before the month: fully charged
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                       "VALORENCARGO) VALUES (1, 12, 1101, '2024-02-01', '2024-02-29', 100)"));
    // Back to the defaults, because item 13 would otherwise inherit the 11900 accumulated for item
    // 12 and could be left out for the wrong reason.
    i = Item{};
    i.codigo = 13;
    i.conta = 1102;  // an account whose items take no charge
    itemRow(i);
    i.codigo = 14;
    i.conta = 1101;
    i.aquisicao = QDate(2024, 4, 15);  // acquired after the month
    itemRow(i);
    i.codigo = 15;
    // Undoes the April acquisition of item 14, which would keep item 15 out of March whatever its
    // account says.
    i.aquisicao = QDate(2020, 1, 20);
    i.conta = 1105;  // an account with no charge type: charged
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, LIMITEENCARGO) "
                       "VALUES (1, 1105, '1.1.05', 'IMOBILIZADO', 100)"));
    itemRow(i);

    TnRukDPApuracaoEncargos p;
    prepararMes(p, 1, kMar);
    p.Executar();
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10), (std::vector<Linha>{{0, kMar, QDate(2024, 3, 31), 1101, 200.0}}));
    // The February row must come through the March run untouched and without a second row beside
    // it.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 11), (std::vector<Linha>{{0, kFev, QDate(2024, 2, 15), 1101, 96.77}}));
    // The one row is the February charge inserted above: 12000 - 11900 leaves 100, and that row
    // has used it up.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 12).size(), 1u);
    EXPECT_TRUE(encargos(QStringLiteral("CTB"), 13).empty());
    EXPECT_TRUE(encargos(QStringLiteral("CTB"), 14).empty());
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 15), (std::vector<Linha>{{0, kMar, QDate(2024, 3, 31), 1105, 200.0}}));
    // February is missing although charges exist for it. They were inserted directly, and only a
    // computation records its month.
    EXPECT_EQ(apurados(1), QList<QDate>{kMar});
    ASSERT_FALSE(p.MsgLista().linhas().empty());
    EXPECT_EQ(p.MsgLista().linhas().back().texto, QStringLiteral("Apuração dos encargos efetuada com sucesso."));
    EXPECT_EQ(p.MsgLista().linhas().back().tipo, TipoMsg::Sucesso);
}

// Two equal items, of which only 11 is named, show that the restriction works on the item and not
// on a difference in the data. A month in which one item was computed must not count as computed
// for the company.
TEST_F(ApuracaoEncargos, AnIndividualRunChargesItsItemAndLeavesTheComputedMonthsAlone) {
    Item i;
    itemRow(i);
    i.codigo = 11;
    itemRow(i);
    TnRukDPApuracaoEncargos p;
    prepararMes(p, 1, kMar);
    p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(11);
    p.Executar();
    EXPECT_TRUE(encargos(QStringLiteral("CTB"), 10).empty());
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 11).size(), 1u);
    EXPECT_TRUE(apurados(1).isEmpty());

    // Over a computed month, its record stays as it was.
    ControleApuracao().InserirPeriodoApuradoBD(1, kFev, QDate(2024, 2, 29));
    // Only the table of computed months is compared, since the item's own charges may well change
    // in this second computation.
    const Snapshot antes = Snapshot::tomar(db(), {QStringLiteral("PERIODOAPURADORUK")});
    prepararMes(p, 1, kFev);
    p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(11);
    p.Executar();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), {QStringLiteral("PERIODOAPURADORUK")})));
}

// Both kinds of split are switched on and one cost centre is allocated, so that the computation
// has more than the account's charge to write. The snapshot spans the whole database and so covers
// the record of the computed month too.
TEST_F(ApuracaoEncargos, WithoutStoringTheMonthIsOnlyComputed) {
    itemRow(Item{});
    alocacoes(1, true, true);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2020, 1, 20), 12000);
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPApuracaoEncargos p;
    prepararMes(p, 1, kMar, true, true);
    p.Param(QStringLiteral("pGravarEncargo")).SetAsString(QStringLiteral("0"));
    p.Executar();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// Dates are held as text so that a case can carry one that does not exist, such as 32/03/2024.
struct ParametroInvalido {
    const char* nome;
    const char* empresa;
    const char* inicial;
    const char* final_;
    const char* mensagem;
    // Processar may stop at the framework's own check of a date, with another text than Executar
    // gives. Null means that both ways report mensagem.
    const char* mensagemDaTela = nullptr;  // what the framework's check says first, when it does
};

class ApuracaoEncargosParametros : public ApuracaoEncargos, public ::testing::WithParamInterface<ParametroInvalido> {};

TEST_P(ApuracaoEncargosParametros, RefusedBeforeAnythingIsWritten) {
    const ParametroInvalido& c = GetParam();
    itemRow(Item{});
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPApuracaoEncargos p;
    // Fills in a valid March for company 1 first; the case then overwrites company and dates, so
    // that whatever is refused comes from the case.
    prepararMes(p, 1, kMar);
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::fromLatin1(c.empresa));
    p.Param(QStringLiteral("pDataInicial")).SetAsString(QString::fromLatin1(c.inicial));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.final_));
    // Driven by the run (Executar alone) and from its own screen alike.
    try {
        // Called directly, Executar lets the exception out, so the process has to make these
        // checks itself and cannot lean on those in Processar.
        p.Executar();
        ADD_FAILURE() << "accepted";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
    }
    // Processar turns the same refusal into a false result and a message in the tree. The snapshot
    // below is compared after both attempts, so neither may write.
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.GetMsgTreeLista()->Texto().contains(QString::fromUtf8(c.mensagemDaTela ? c.mensagemDaTela : c.mensagem)))
        << p.GetMsgTreeLista()->Texto().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The empty first argument leaves the suite without a prefix. 1;2 is refused because this process
// takes a single company, unlike the run. FinalAntesDaInicial keeps both dates in March, so only
// their order is wrong, and MaisDeUmMes has them in order but in different months.
INSTANTIATE_TEST_SUITE_P(
    , ApuracaoEncargosParametros,
    ::testing::Values(ParametroInvalido{"SemEmpresa", "0", "01/03/2024", "31/03/2024", "Valor inválido para código empresa."},
                      ParametroInvalido{"EmpresaNaoNumerica", "1;2", "01/03/2024", "31/03/2024", "Valor inválido para código empresa."},
                      ParametroInvalido{"DataInicial", "1", "32/03/2024", "31/03/2024", "Valor inválido para data inicial.",
                                        "'32/03/2024' não é uma data válida."},
                      ParametroInvalido{"DataFinal", "1", "01/03/2024", "março", "Valor inválido para data final.", "não é uma data válida."},
                      ParametroInvalido{"FinalAntesDaInicial", "1", "31/03/2024", "01/03/2024", "A data inicial deve ser anterior a final."},
                      ParametroInvalido{"MaisDeUmMes", "1", "01/03/2024", "30/04/2024",
                                        "A data inicial e a data final devem estar no mesmo mês."}),
    [](const ::testing::TestParamInfo<ParametroInvalido>& i) { return std::string(i.param.nome); });

// Computing February again after March would leave March standing on a replaced month. The list of
// errors is compared whole, so a second message would fail the test as well.
TEST_F(ApuracaoEncargos, RunFromItsOwnScreenAMonthBeforeAComputedOneIsRefused) {
    itemRow(Item{});
    apurarMes(1, kFev);
    apurarMes(1, kMar);
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPApuracaoEncargos p;
    prepararMes(p, 1, kFev);
    EXPECT_FALSE(p.Processar());
    EXPECT_EQ(p.GetMsgTreeLista()->Textos(TipoMsg::Erro),
              QStringList{QStringLiteral("Existem apurações em períodos posteriores ao informado.")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(ApuracaoEncargos, AFailedMonthLeavesTheCompanysDataAsItFoundIt) {
    // A computed month replaced, with every kind of charge.
    Item i;
    // Two units, so that the later write-off of one unit worth 6000 leaves half of the item to be
    // charged.
    i.quantidade = 2;
    itemRow(i);
    alocacoes(1, true, true);
    // The two cost centres hold 6000 each and the location holds 12000, so either kind of split
    // covers the item's whole value.
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2020, 1, 20), 6000);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 102, QDate(2020, 1, 20), 6000);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2020, 1, 20), 12000);
    apurarMes(1, kMar, true, true);
    // Added after March was computed, so the new computation has to replace rows with different
    // ones and not merely write the same again.
    baixa(1, 10, 1, QDate(2024, 3, 10), 6000, 1, 1);
    TnRukDPApuracaoEncargos p;
    // The callback returns true when the month failed, hence the negation. prepararMes is inside
    // it, so every attempt starts from freshly set parameters. The checks below then need a
    // completed recomputation to be in place at the end.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    prepararMes(p, 1, kMar, true, true);
                    return !p.Processar();
                }).passou());
    // Two rows are expected for March, the month into which the write-off of the 10th falls.
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10).size(), 2u);
    EXPECT_EQ(centavos(QStringLiteral("CCUSTO"), 10, kMar), centavos(QStringLiteral("CTB"), 10, kMar));
    EXPECT_EQ(centavos(QStringLiteral("LFISICO"), 10, kMar), centavos(QStringLiteral("CTB"), 10, kMar));
}

// ---- the run over companies and months

TEST_F(ApuracaoEncargos, TwoCompaniesTwoMonthsInOrderWithTheirComputedMonthsRecorded) {
    // Both companies get the same two items, so differences between them come only from the
    // allocations below.
    for (int e : {1, 2}) {
        Item i;
        i.empresa = e;
        itemRow(i);
        i.codigo = 11;
        i.valor = 1000;
        i.taxa = 10;
        itemRow(i);
    }
    alocacoes(1, true, false);
    // The allocations add up to the value of the item: 3 x 4000 = 12000 for item 10, and 333.33 +
    // 333.33 + 333.34 = 1000 for item 11. The extra cent goes to centre 103.
    for (qint64 item : {10, 11})
        for (qint64 cc : {101, 102, 103})
            alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, item, cc, QDate(2020, 1, 20),
                     item == 10 ? 4000 : 333.33 + (cc == 103 ? 0.01 : 0));
    alocacoes(2, false, true);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 2, 11, 201, QDate(2020, 1, 20), 1000);
    // On 12 February item 11 moves from location 201 to 202 and 203, and 300 + 700 keep the total
    // at 1000. This gives February a split that changes inside the month.
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 2, 11, 202, QDate(2024, 2, 12), 300);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 2, 11, 203, QDate(2024, 2, 12), 700);

    // 1-2 selects a range of companies, where other tests list them as 1;2.
    EXPECT_TRUE(rodar(QStringLiteral("1-2"), QStringLiteral("01/2024"), QStringLiteral("02/2024"))) << arvore().toStdString();
    EXPECT_EQ(arvore(), QStringLiteral("[OK] Empresa: 1 - EMPRESA UM\n"
                                       "  [INFO] Apurando 01/01/2024 e 31/01/2024\n"
                                       "  [INFO] Apurando 01/02/2024 e 29/02/2024\n"
                                       "[OK] Empresa: 2 - EMPRESA DOIS\n"
                                       "  [INFO] Apurando 01/01/2024 e 31/01/2024\n"
                                       "  [INFO] Apurando 01/02/2024 e 29/02/2024\n"));
    for (int e : {1, 2}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(apurados(e), (QList<QDate>{kJan, kFev}));
        // The record must also carry the code of the user, 7 here, so a month stored without it
        // would not be counted.
        EXPECT_EQ(contar(QStringLiteral("PERIODOAPURADORUK"), QStringLiteral("CODIGOEMPRESA = %1 AND CODIGOUSUARIO = 7").arg(e)), 2);
        EXPECT_EQ(encargos(QStringLiteral("CTB"), 10, e).size(), 2u);
    }
    // The splits add up to the account's charge month by month, and only where the company uses them.
    for (const QDate mes : {kJan, kFev})
        for (qint64 item : {10, 11}) {
            SCOPED_TRACE(item);
            // Compared in whole cents, because thirds do not come out even: 200.00 over three
            // centres is 66.67 each, or 200.01 in all. One part has to absorb the difference for
            // the sum to match the account.
            EXPECT_EQ(centavos(QStringLiteral("CCUSTO"), item, mes, 1), centavos(QStringLiteral("CTB"), item, mes, 1));
            EXPECT_EQ(centavos(QStringLiteral("LFISICO"), item, mes, 1), 0);
            EXPECT_EQ(centavos(QStringLiteral("CCUSTO"), item, mes, 2), 0);
        }
    // 1000 at 10 per cent a year is 100.00, and a twelfth of that is 8.33.
    EXPECT_EQ(centavos(QStringLiteral("LFISICO"), 11, kJan, 2), 833);
    // The same 8.33 as in January, although the locations changed on the 12th: the pieces before
    // and after the move must add up to the month's charge.
    EXPECT_EQ(centavos(QStringLiteral("LFISICO"), 11, kFev, 2), 833);
    EXPECT_EQ(centavos(QStringLiteral("LFISICO"), 10, kFev, 2), 0);  // no location of its own
}

// One situation given to two companies alike. The months in apurados are first days, and the test
// derives the last day of each from them.
struct Verificacao {
    const char* nome;
    QDate inicioExercicio, fimExercicio;
    std::vector<QDate> apurados;  // computed before the run
    const char* inicial;
    const char* final_;
    const char* erro;  // empty: the company goes on
};

class ApuracaoEncargosVerificacao : public ApuracaoEncargos, public ::testing::WithParamInterface<Verificacao> {};

// Sets up both companies identically and expects the same verdict for both, which also shows that
// the refusal of the first does not stop the second from being checked.
TEST_P(ApuracaoEncargosVerificacao, EachCompanyIsCheckedBeforeItsMonths) {
    const Verificacao& c = GetParam();
    for (int e : {1, 2}) {
        exercicio(e, c.inicioExercicio, c.fimExercicio);
        // The months are recorded directly, without charges, because the check looks at the record
        // of computed months and not at the charge rows.
        for (const QDate& m : c.apurados)
            ControleApuracao().InserirPeriodoApuradoBD(e, m, m.addMonths(1).addDays(-1));
        Item i;
        i.empresa = e;
        // Older than both fiscal years used by the cases, so the item can be charged in any of the
        // months.
        i.aquisicao = QDate(2018, 1, 20);
        itemRow(i);
    }
    const Snapshot antes = Snapshot::tomar(db());
    const bool ok = rodar(QStringLiteral("1;2"), QString::fromLatin1(c.inicial), QString::fromLatin1(c.final_));
    const QString erro = QString::fromUtf8(c.erro);
    if (erro.isEmpty()) {
        EXPECT_TRUE(ok) << arvore().toStdString();
        // A true result alone would not exclude an error line in the tree, so the count is checked
        // separately.
        EXPECT_EQ(run->GetMsgTreeLista()->ContarTipo(TipoMsg::Erro), 0);
        return;
    }
    EXPECT_FALSE(ok);
    // Both companies fail alike and nothing is written.
    EXPECT_EQ(run->GetMsgTreeLista()->Textos(TipoMsg::Erro), (QStringList{erro, erro}));
    for (int e : {0, 1}) {
        EXPECT_TRUE(run->GetMsgTreeLista()->Raiz(e).iconErro());
        // The error is the company's only line. A month that had been started would have left its
        // own line beside it, so the refusal came before the first month.
        EXPECT_EQ(run->GetMsgTreeLista()->Raiz(e).Count(), 1);
    }
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

const QDate i2024(2024, 1, 1), f2024(2024, 12, 31);

// The first month of the fiscal year needs no computed month before it, while June needs May even
// though April is there. A range that only partly leaves the year is refused whole: 12/2024 to
// 01/2025 does not compute December either.
INSTANTIATE_TEST_SUITE_P(
    , ApuracaoEncargosVerificacao,
    ::testing::Values(Verificacao{"PrimeiroMesDoExercicio", i2024, f2024, {}, "01/2024", "02/2024", ""},
                      Verificacao{"JunhoComMaioApurado", i2024, f2024, {QDate(2024, 4, 1), QDate(2024, 5, 1)}, "06/2024", "06/2024", ""},
                      Verificacao{"JunhoSemMaio",
                                  i2024,
                                  f2024,
                                  {QDate(2024, 4, 1)},
                                  "06/2024",
                                  "06/2024",
                                  "As apurações devem seguir a ordem cronológica! É necessário apurar Maio/2024 para prosseguir!"},
                      Verificacao{"AbrilSemMarco2020",
                                  QDate(2020, 1, 1),
                                  QDate(2020, 12, 31),
                                  {QDate(2020, 1, 1), QDate(2020, 2, 1)},
                                  "04/2020",
                                  "04/2020",
                                  "As apurações devem seguir a ordem cronológica! É necessário apurar Março/2020 para prosseguir!"},
                      Verificacao{"AlemDoFimDoExercicio",
                                  i2024,
                                  f2024,
                                  {},
                                  "12/2024",
                                  "01/2025",
                                  "Período de apuração dos encargos fora do exercício social da empresa."},
                      Verificacao{"AntesDoInicioDoExercicio",
                                  i2024,
                                  f2024,
                                  {},
                                  "12/2023",
                                  "01/2024",
                                  "Período de apuração dos encargos fora do exercício social da empresa."},
                      // A computed month again while a later one is computed.
                      Verificacao{"ApuracaoPosterior",
                                  i2024,
                                  f2024,
                                  {QDate(2024, 1, 1), QDate(2024, 2, 1)},
                                  "01/2024",
                                  "01/2024",
                                  "Existem apurações em períodos posteriores ao informado."}),
    [](const ::testing::TestParamInfo<Verificacao>& i) { return std::string(i.param.nome); });

TEST_F(ApuracaoEncargos, TheUsersPostingWindowIsChecked) {
    // The user's window opens on 1 March, so January lies before it.
    configuracao(1, 1, QDate(2024, 3, 1), QDate(2024, 12, 31));
    itemRow(Item{});
    // The expected text comes from the check itself, so this test proves that the run asks it and
    // passes its answer on, not how the message is worded.
    const QString esperado = ControleUsuario().VerificarLimiteUsuarioLctoRuk(1, 1, kJan, QDate(2024, 1, 31), false);
    // An empty answer means no objection. Without this line the comparison below could not tell a
    // refusal apart from a window that was set up wrongly.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_FALSE(rodar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("01/2024")));
    EXPECT_EQ(run->GetMsgTreeLista()->Textos(TipoMsg::Erro), QStringList{esperado});
    EXPECT_TRUE(apurados(1).isEmpty());
}

TEST_F(ApuracaoEncargos, ASecondRunOfTheLastComputedMonthReplacesIt) {
    itemRow(Item{});
    ASSERT_TRUE(rodar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("02/2024")));
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET VALORPATRIMONIO = 6000"));
    EXPECT_TRUE(rodar(QStringLiteral("1"), QStringLiteral("02/2024"), QStringLiteral("02/2024"))) << arvore().toStdString();
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10),
              (std::vector<Linha>{{0, kJan, QDate(2024, 1, 31), 1101, 200.0}, {0, kFev, QDate(2024, 2, 29), 1101, 100.0}}));
    EXPECT_EQ(apurados(1), (QList<QDate>{kJan, kFev}));
}

// Cost centres are in use from 1 February and locations from January. Since the run starts in
// January, cost centres get nothing even for February and March, whereas locations get all three
// months. The use of a split is thus decided once, by the start of the range.
TEST_F(ApuracaoEncargos, CostCentresUsedFromInsideTheRangeAreLeftOutOfTheWholeRun) {
    itemRow(Item{});
    alocacoes(1, true, true, QDate(2024, 2, 1), kJan);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2020, 1, 20), 12000);
    alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, 10, 201, QDate(2020, 1, 20), 12000);
    ASSERT_TRUE(rodar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("03/2024"))) << arvore().toStdString();
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10).size(), 3u);
    EXPECT_TRUE(encargos(QStringLiteral("CCUSTO"), 10).empty());
    EXPECT_EQ(encargos(QStringLiteral("LFISICO"), 10).size(), 3u);
}

TEST_F(ApuracaoEncargos, AFailingMonthEndsItsCompanyOnly) {
    for (int e : {2, 3}) {
        Item i;
        i.empresa = e;
        itemRow(i);
    }
    // The writes of company 2's January, to fail the next month's second one.
    const CopiaDados inicio = CopiaDados::tomar(db());
    db().contarEscritas();
    ASSERT_TRUE(rodar(QStringLiteral("2"), QStringLiteral("01/2024"), QStringLiteral("01/2024")));
    const int janeiro = db().escritasContadas();
    db().desarmarFalha();
    inicio.restaurar(db());

    // If January takes 5 writes, this fails the 7th, the second one of February. By then February
    // has written something, so the test also shows that this first write is undone.
    db().armarFalhaNaEscrita(janeiro + 2);
    EXPECT_FALSE(rodar(QStringLiteral("2-3"), QStringLiteral("01/2024"), QStringLiteral("03/2024")));
    // Without this check a run that failed for another reason would look the same.
    EXPECT_TRUE(db().falhaDisparou());
    db().desarmarFalha();
    // January was complete before the failure and remains. February leaves neither a record nor a
    // charge row behind.
    EXPECT_EQ(apurados(2), QList<QDate>{kJan});
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10, 2), (std::vector<Linha>{{0, kJan, QDate(2024, 1, 31), 1101, 200.0}}));
    EXPECT_EQ(apurados(3), (QList<QDate>{kJan, kFev, kMar}));
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 10, 3).size(), 3u);
    const TnMsgNode& empresa2 = run->GetMsgTreeLista()->Raiz(0);
    EXPECT_TRUE(empresa2.iconErro());
    // January's line and the error, and nothing for March: a later month is not tried once one has
    // failed.
    ASSERT_EQ(empresa2.Count(), 2);
    EXPECT_EQ(empresa2.Filho(0).texto(), QStringLiteral("Apurando 01/01/2024 e 31/01/2024"));
    EXPECT_EQ(empresa2.Filho(1).tipo(), TipoMsg::Erro);
    EXPECT_FALSE(run->GetMsgTreeLista()->Raiz(1).iconErro());
    // Company 3 has one line for each of its three months, untouched by the failure of the company
    // before it.
    EXPECT_EQ(run->GetMsgTreeLista()->Raiz(1).Count(), 3);
}

TEST_F(ApuracaoEncargos, AFailureInTheCompanyMonthLeavesItAsBefore) {
    itemRow(Item{});
    alocacoes(1, true, false);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2020, 1, 20), 12000);
    ASSERT_TRUE(rodar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("02/2024")));
    // After this a successful February gives 150.00 and the earlier one gave 200.00, so the amount
    // tells which computation is in the database.
    db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET VALORPATRIMONIO = 9000"));
    // The run reports a failed month by its error line.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    return !rodar(QStringLiteral("1"), QStringLiteral("02/2024"), QStringLiteral("02/2024"));
                }).passou());
    // 15000 cents is the charge on 9000, so the last state is the completed recomputation, with
    // the cost centre following the account.
    EXPECT_EQ(centavos(QStringLiteral("CTB"), 10, kFev), 15000);
    EXPECT_EQ(centavos(QStringLiteral("CCUSTO"), 10, kFev), 15000);
}

// Built by hand and not by rodar, which would run the process before SetTemTela could be set.
TEST_F(ApuracaoEncargos, FromItsScreenTheRunAsksFirst) {
    itemRow(Item{});
    run = std::make_unique<TnRukDPApurarEncargos>();
    run->SetTemTela(true);
    run->Param(QStringLiteral("pCompetInicial")).SetAsString(QStringLiteral("01/2024"));
    run->Param(QStringLiteral("pCompetFinal")).SetAsString(QStringLiteral("01/2024"));
    dialogos.Responder(QStringLiteral("Não"));
    // Declining is not a failure: the result is true, with no month computed and no line in the
    // tree.
    EXPECT_TRUE(run->Processar());
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto, QStringLiteral("Deseja realmente efetuar a apuração dos encargos dos itens?"));
    EXPECT_TRUE(apurados(1).isEmpty());
    EXPECT_EQ(run->GetMsgTreeLista()->Count(), 0);
    dialogos.Responder(QStringLiteral("Sim"));
    // The same object runs again with the parameters it already has, so a declined run must not
    // leave it unusable.
    EXPECT_TRUE(run->Processar());
    EXPECT_EQ(apurados(1), QList<QDate>{kJan});  // every company when none is chosen
    // Company 2 has no item here, and its month is recorded as computed all the same.
    EXPECT_EQ(apurados(2), QList<QDate>{kJan});
}

TEST_F(ApuracaoEncargos, RangeAndCompaniesThatGiveNothingToDo) {
    EXPECT_FALSE(rodar(QStringLiteral("9"), QStringLiteral("01/2024"), QStringLiteral("01/2024")));
    EXPECT_TRUE(arvore().endsWith(QStringLiteral(": '9' não é uma empresa cadastrada.\n"))) << arvore().toStdString();
    EXPECT_FALSE(rodar(QStringLiteral("1"), QStringLiteral("03/2024"), QStringLiteral("01/2024")));
    // The parameter at fault is named as well as described. Lower-casing makes the comparison
    // independent of how the alias is written.
    EXPECT_EQ(run->AliasErro().toLower(), QStringLiteral("pcompetinicial"));
    EXPECT_TRUE(arvore().contains(QStringLiteral("A data inicial deve ser anterior a final."))) << arvore().toStdString();
    EXPECT_FALSE(rodar(QStringLiteral("1;x"), QStringLiteral("01/2024"), QStringLiteral("01/2024")));  // not a selection
    // Checked once at the end, so it covers all three refused runs.
    EXPECT_EQ(contar(QStringLiteral("PERIODOAPURADORUK")), 0);
}

// Item 11 has no cost centre of its own, yet it counts as a step in the pass over cost centres.
// Each month makes one pass by account and one by cost centre, and no pass by location because the
// company does not use them.
TEST_F(ApuracaoEncargos, TheRunShowsTheProgressOfEachKindOfChargeAndClosesItEveryMonth) {
    Item i;
    itemRow(i);
    i.codigo = 11;
    itemRow(i);
    alocacoes(1, true, false);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 101, QDate(2020, 1, 20), 12000);
    ProgressoContador progresso;
    // The session keeps only a pointer to this local object, so it is reset to null right after
    // the run, before the object goes out of scope.
    Sessao::atual().setProgress(&progresso);
    const bool ok = rodar(QStringLiteral("1"), QStringLiteral("01/2024"), QStringLiteral("02/2024"));
    Sessao::atual().setProgress(nullptr);
    EXPECT_TRUE(ok) << arvore().toStdString();
    const QString item = QStringLiteral("Processando item...");
    const QString cc = QStringLiteral("Processando centros de custo...");
    EXPECT_EQ(progresso.textos(), (QStringList{item, cc, item, cc}));
    // 2 items x 2 kinds of charge x 2 months = 8.
    EXPECT_EQ(progresso.avancos(), 8);  // two items by account and two by cost centre, each month
    // One closing per month, not one for each kind of charge.
    EXPECT_EQ(progresso.finalizacoes(), 2);
    EXPECT_FALSE(progresso.ativo());
}

// ---- menus

struct Acao {
    const char* classe;
    int modulo;
    const char* categoria;
    const char* caption;
    int indice;
    bool criarMenu;
};

TEST(ApuracaoMenus, EachProcessOffersItsAction) {
    const Acao acoes[] = {
        {"TnRukDPApurarEncargos", 12, "999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\", "Apuração dos Encargos", 1, true},
        {"TnRukDPApuracaoEncargos", 12, "Processos", "Apuração dos Encargos dos Patrimônios", 1, true},
        {"TnRukDPApurarEncObjCCusto", 12, "Processos", "Apuração do Encargo do Patrimônio - Centro de Custo", 10, true},
        {"TnRukDPApurarEncObjLFisico", 12, "Processos", "Apuração do Encargo do Patrimônio - Local Físico", 10, true},
        {"TnRukDPApurarEncObjRuk", 12, "Processos", "Apuração do Encargo do Patrimônio", 10, false},
        {"TnRukDPApurarEncObjRuk", 4, "Processos", "Apuração do Encargo do Patrimônio", 10, false},
    };
    for (const Acao& a : acoes) {
        SCOPED_TRACE(a.classe);
        // Created by name through the registry, so the test also fails if a class is no longer
        // registered.
        std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(a.classe)));
        ASSERT_NE(dm, nullptr);
        TnActionList lista;
        // Both modules are requested at once, and the entry is then looked up by its name and its
        // module number.
        dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio, Modulo::Fiscal});
        const TnAction* acao = lista.Find(QStringLiteral("act") + QString::fromLatin1(a.classe), a.modulo);
        ASSERT_NE(acao, nullptr) << a.modulo;
        EXPECT_EQ(acao->category, QString::fromUtf8(a.categoria));
        EXPECT_EQ(acao->caption, QString::fromUtf8(a.caption));
        EXPECT_EQ(acao->index, a.indice);
        EXPECT_EQ(acao->criarMenu, a.criarMenu);
        EXPECT_TRUE(acao->controlaDireito);
        // Asked for a module they do not belong to, the processes must add nothing to the menu.
        TnActionList outros;
        dm->GerarPrincAction(outros, {}, {Modulo::GestaoEmpresarial});
        EXPECT_EQ(outros.count(), 0);
    }
    std::unique_ptr<TnDM> run(CriarDMNovo(QStringLiteral("TnRukDPApurarEncargos")));
    TnActionList lista;
    run->GerarPrincAction(lista, {}, {Modulo::Patrimonio});
    // With a single module requested, the process's own entry is the first in the list.
    EXPECT_EQ(lista.at(0).imageIndex, 233);
    // The computations only through their concrete classes.
    EXPECT_FALSE(nClasseRegistrada(QStringLiteral("TnRukDPApurarEncObjBase")));
    EXPECT_FALSE(nClasseRegistrada(QStringLiteral("TnRukDPApurarEncargoBase")));
}

// Months are counted from 1, so 3 gives Março, the name that also appears in the run's message
// about chronological order.
TEST(ApuracaoNomes, MonthNamesAsTheRunWritesThem) {
    EXPECT_EQ(TnRukDPApurarEncargos::NomeMes(2), QStringLiteral("Fervereiro"));
    EXPECT_EQ(TnRukDPApurarEncargos::NomeMes(3), QStringLiteral("Março"));
    EXPECT_EQ(TnRukDPApurarEncargos::NomeMes(10), QStringLiteral("Outrubro"));
}

}  // namespace
