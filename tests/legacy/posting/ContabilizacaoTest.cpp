// The older model's batch posting: a month's entries to the cent, the two ways of posting charges,
// re-posting, and what a failing event, an empty run or an injected fault leaves behind.
#include "legacy/posting/ContabilizacaoFixture.h"

#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "legacy/posting/nRukDPContabiliza.h"
#include "legacy/posting/nRukDPContabilizacao.h"
#include "core/Valores.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// History, complement and transaction get empty values because the comparison of entries ignores
// them.
Entrada e(char letra, qint64 item, const QDate& data, qint64 debito, qint64 credito, qint64 centavos) {
    return {QLatin1Char(letra), item, data, debito, credito, centavos, 0, {}, 0};
}

class Contabilizacao : public ContabilizacaoTest {
protected:
    // `eventos` names the events to switch on: E charges, R revaluations, V sales, P losses. There
    // is no letter for the charge write-offs, which come with V and P. Parameters are given as
    // texts, dates as day/month/year, and each call makes a new process so that nothing is left
    // from the one before.
    bool contabilizar(const QString& inicial, const QString& final_, const QString& eventos = QStringLiteral("EVRP"), int estab = 1) {
        run = std::make_unique<TnRukDPContabilizacao>();
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        run->Param(QStringLiteral("pCodigoEstab")).SetAsString(QString::number(estab));
        run->Param(QStringLiteral("pDataInicial")).SetAsString(inicial);
        run->Param(QStringLiteral("pDataFinal")).SetAsString(final_);
        for (const auto& [letra, alias] :
             {std::pair{'E', "pEncargo"}, std::pair{'R', "pReavaliacao"}, std::pair{'V', "pVenda"}, std::pair{'P', "pPerda"}})
            run->Param(QString::fromLatin1(alias)).SetAsString(eventos.contains(QLatin1Char(letra)) ? QStringLiteral("1") : QStringLiteral("0"));
        run->Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
        run->Param(QStringLiteral("pGravarLctoCtb")).SetAsString(QStringLiteral("1"));
        run->Param(QStringLiteral("pConferencia")).SetAsString(QStringLiteral("0"));
        return run->Processar();
    }
    // Reads the last run, so contabilizar must have been called first; until then `run` is null.
    QString arvore() const { return run->TextoMensagens(); }
    std::unique_ptr<TnRukDPContabilizacao> run;
};

// The tests expect March's charges on the last day of the month, while other entries carry the
// date of their own event.
const QDate k31(2024, 3, 31);

TEST_F(Contabilizacao, AMonthOfChargesRevaluationSaleLossAndPartialSaleToTheCent) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"))) << arvore().toStdString();
    EXPECT_TRUE(arvore().contains(QStringLiteral("[OK] Contabilização com sucesso."))) << arvore().toStdString();
    // The amounts follow from movimentoMarco: charges 200.00 + 33.33 = 233.33; item 30 writes off
    // 100.00 accumulated + 2 × 50.00 = 200.00; item 40 writes off 2 × 20.00 = 40.00; item 50
    // writes off 20.00 × 400 / 1,000 = 8.00.
    std::vector<Entrada> esperado{
        // per account: one pair for the month's charges of the account
        e('E', 0, k31, 3101, 0, 23333),
        e('E', 0, k31, 0, 1201, 23333),
        e('R', 20, QDate(2024, 3, 15), 1101, 1301, 50055),
        e('V', 30, QDate(2024, 3, 10), 3201, 1101, 300000),
        e('B', 30, QDate(2024, 3, 10), 1201, 1401, 20000),
        e('P', 40, QDate(2024, 3, 20), 3301, 1101, 200000),
        e('B', 40, QDate(2024, 3, 20), 1201, 1401, 4000),
        // 40 % sold: the written-off share of its 20.00 of charges
        e('V', 50, QDate(2024, 3, 5), 3201, 1101, 40000),
        e('B', 50, QDate(2024, 3, 5), 1201, 1401, 800),
    };
    std::sort(esperado.begin(), esperado.end());
    const std::vector<Entrada> gravado = entradas();
    EXPECT_EQ(gravado, esperado);
    // Debit equals credit within each transaction, and a charge write-off shares its sale's or loss's.
    std::map<qint64, std::pair<qint64, qint64>> porTransacao;
    std::map<std::pair<QChar, qint64>, qint64> transacaoDe;
    for (const Entrada& x : gravado) {
        // A transaction of 0 would put unrelated entries into one group and could hide an
        // imbalance.
        ASSERT_NE(x.transacao, 0);
        // An entry with both accounts adds to both sides and balances by itself. The charge
        // entries have one side each, so they balance only if the pair shares its transaction.
        if (x.debito)
            porTransacao[x.transacao].first += x.centavos;
        if (x.credito)
            porTransacao[x.transacao].second += x.centavos;
        transacaoDe[{x.letra, x.item}] = x.transacao;
    }
    for (const auto& [t, dc] : porTransacao)
        EXPECT_EQ(dc.first, dc.second) << "transação " << t;
    EXPECT_EQ(porTransacao.size(), 5u);  // the charges, the revaluation, and each sale or loss with its write-off
    EXPECT_EQ((transacaoDe[{QLatin1Char('B'), 30}]), (transacaoDe[{QLatin1Char('V'), 30}]));
    EXPECT_EQ((transacaoDe[{QLatin1Char('B'), 40}]), (transacaoDe[{QLatin1Char('P'), 40}]));
    // Histories and placeholders: [COMPET], any-case [descrcontactb], [DESCRBEM], [DATA]; others stay as typed.
    std::map<QChar, QStringList> complementos;
    for (const Entrada& x : gravado)
        complementos[x.letra] << x.complemento;
    // Charges, sales and write-offs have several entries each, so the text is looked for among
    // them. The month has a single loss, so its list can be compared whole.
    EXPECT_TRUE(complementos[QLatin1Char('E')].contains(QStringLiteral("Encargo 03/2024")));
    // IMOBILIZADO is not the description of the credited account 1201, which the fixture names
    // "CONTA 1201".
    EXPECT_TRUE(complementos[QLatin1Char('E')].contains(QStringLiteral("Encargo IMOBILIZADO")));
    EXPECT_TRUE(complementos[QLatin1Char('V')].contains(QStringLiteral("Venda Objeto 30")));
    EXPECT_EQ(complementos[QLatin1Char('P')], QStringList{QStringLiteral("Perda 20/03/2024")});
    EXPECT_TRUE(complementos[QLatin1Char('B')].contains(QStringLiteral("Baixa [NUMEROBEM]")));
}

TEST_F(Contabilizacao, PerItemTheChargeDebitsTheItemsOwnAccountWhenSet) {
    movimentoMarco();
    contabilizacaoPorItem(1);
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("E"))) << arvore().toStdString();
    // Item 10 debits its own account 3102, and item 11, which has none, falls back to 3101 from
    // the posting table. The credit is 1201 for both, as the item's own account replaces only the
    // debit.
    std::vector<Entrada> esperado{e('E', 10, k31, 3102, 0, 20000), e('E', 10, k31, 0, 1201, 20000), e('E', 11, k31, 3101, 0, 3333),
                                  e('E', 11, k31, 0, 1201, 3333)};
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(entradas(), esperado);
}

TEST_F(Contabilizacao, AnItemWhoseMonthCarriesTwoAccountsPostsEachOnce) {
    Item i;
    i.codigo = 12;
    itemRow(i);
    // Both charge rows end on 31 March, so both belong to the run and are posted on the same date.
    encargo(12, QDate(2024, 3, 1), 10, 1101);
    encargo(12, QDate(2024, 3, 16), 5, 1103);  // moved to 1103 in the middle of the month
    contabilizacaoPorItem(1);
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("E"))) << arvore().toStdString();
    // The fixture gives 1101 and 1103 the same posting accounts, so only the amounts, 10.00 and
    // 5.00, tell the two pairs apart. If each charge were matched with both accounts, eight
    // entries would come out instead of four.
    std::vector<Entrada> esperado{e('E', 12, k31, 3101, 0, 1000), e('E', 12, k31, 0, 1201, 1000), e('E', 12, k31, 3101, 0, 500),
                                  e('E', 12, k31, 0, 1201, 500)};
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(entradas(), esperado);
}

TEST_F(Contabilizacao, AnEarlierPartialSaleAndTheLaterLossEachWriteOffTheirOwnCharges) {
    Item i;
    i.codigo = 60;
    i.valor = 1000;
    itemRow(i);
    encargo(60, QDate(2024, 1, 1), 100);
    encargo(60, QDate(2024, 2, 1), 100);
    baixaItem(60, 1, 1, QDate(2024, 2, 15), 300, 1000);  // 30 % sold
    baixaItem(60, 2, 2, QDate(2024, 3, 20), 700, 1000);  // the rest lost
    // Charges are left out of the events, since those of January and February fall in this period
    // and would add entries of their own.
    ASSERT_TRUE(contabilizar(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"), QStringLiteral("VP"))) << arvore().toStdString();
    // Both shares are taken from the full 200.00 of charges: 30 % is 60.00 and 70 % is 140.00,
    // which together use up all of it. Taking 70 % of the 140.00 left after the sale would give
    // 98.00 and leave a remainder.
    std::vector<Entrada> esperado{e('V', 60, QDate(2024, 2, 15), 3201, 1101, 30000), e('B', 60, QDate(2024, 2, 15), 1201, 1401, 6000),
                                  e('P', 60, QDate(2024, 3, 20), 3301, 1101, 70000), e('B', 60, QDate(2024, 3, 20), 1201, 1401, 14000)};
    std::sort(esperado.begin(), esperado.end());
    const std::vector<Entrada> gravado = entradas();
    ASSERT_EQ(gravado, esperado);
    // Each charge write-off carries the transaction of its own write-off.
    std::map<QDate, std::set<qint64>> transacoes;
    // A set per date shows whether the sale or loss and its charge write-off share one
    // transaction: a second number would make its size 2.
    for (const Entrada& x : gravado)
        transacoes[x.data].insert(x.transacao);
    EXPECT_EQ(transacoes[QDate(2024, 2, 15)].size(), 1u);
    EXPECT_EQ(transacoes[QDate(2024, 3, 20)].size(), 1u);
}

TEST_F(Contabilizacao, RepostingReplacesTheRunsOwnEntries) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    const std::vector<Entrada> primeira = entradas();
    // The cost-centre shares are counted as well, so that a second posting neither doubles them
    // nor leaves those of replaced entries behind.
    const int rateios = contar(QStringLiteral("LCTOGER"));
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"))) << arvore().toStdString();
    EXPECT_EQ(entradas(), primeira);
    // entradas() reads one company and one origin, whereas this counts the whole table and so
    // would also catch leftovers outside that selection.
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), int(primeira.size()));
    EXPECT_EQ(contar(QStringLiteral("LCTOGER")), rateios);
    // Posting only the charges again leaves the sales and losses as they were.
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("E")));
    // The comparison covers all letters: had the run for charges alone cleared the whole month,
    // the sales, losses and revaluation would be gone.
    EXPECT_EQ(entradas(), primeira);
}

TEST_F(Contabilizacao, AChargeOfAnAccountWithoutPostingTableIsAnErrorAndNothingIsWritten) {
    movimentoMarco();
    Item i;
    i.codigo = 70;
    // 1104 is an item account without a posting table row. The other events of the month are
    // valid, yet the expected result is that none of them is kept.
    i.conta = 1104;
    itemRow(i);
    encargo(70, QDate(2024, 3, 1), 9, 1104);
    // Posted per item, the charge keeps its item, and the expected message names item 70.
    contabilizacaoPorItem(1);
    const Snapshot antes = Snapshot::tomar(db());
    // The failing run asks one question, so its answer must be queued before contabilizar is
    // called.
    dialogos.Responder(QStringLiteral("Cancelar"));
    EXPECT_FALSE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    EXPECT_TRUE(
        arvore().contains(QStringLiteral("[ERRO] A conta contábil 1104 do item 70 não possui contabilização cadastrada para a filial 1 "
                                         "(Tabela: TABELACTBRUK).")))
        << arvore().toStdString();
    EXPECT_TRUE(arvore().contains(QStringLiteral("[ERRO] Contabilização cancelada. Foram cancelados todos os lançamentos contábeis.")));
    EXPECT_FALSE(arvore().contains(QStringLiteral("Contabilização com sucesso.")));
    // One question for the whole run, whatever the number of problems found.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto, QStringLiteral("Foram encontrados problemas na contabilização."));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Contabilizacao, AnAccountThatIsNotAnalyticOrAMissingHistoryIsListed) {
    movimentoMarco();
    // `ajuste` is the statement that spoils the data and `erro` the message it must lead to. The
    // accents in `erro` are why it is read as UTF-8 below.
    struct Caso {
        const char* ajuste;
        const char* erro;
    } const casos[] = {
        {"UPDATE PLANOESPEC SET TIPOCONTA = '1' WHERE CONTACTB = 3201",
         "Lançamentos com contas contábeis de tipo inválido ou contas inexistentes."},
        {"DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 14", "Lançamentos com históricos contábeis inexistentes."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // The adjustments add up: in the second case account 3201 still has the type set by the
        // first. This is why each case looks for its own message and does not compare the whole
        // tree.
        db().ExecutarSQLDireto(QString::fromLatin1(c.ajuste));
        // Taken after the adjustment, so that only what the posting writes can differ.
        const Snapshot antes = Snapshot::tomar(db());
        dialogos.Responder(QStringLiteral("Cancelar"));
        EXPECT_FALSE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
        EXPECT_TRUE(arvore().contains(QStringLiteral("[ERRO] ") + QString::fromUtf8(c.erro))) << arvore().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    }
}

TEST_F(Contabilizacao, NoEventIsRefusedAndAnEmptyPeriodIsNoSuccess) {
    movimentoMarco();
    // With an empty event list all four flags are "0", and the run fails before anything can be
    // posted.
    EXPECT_FALSE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QString()));
    EXPECT_TRUE(
        arvore().contains(QStringLiteral("Nenhum evento foi selecionado para contabilização (Encargos, Reavaliações, Vendas ou Perdas).")))
        << arvore().toStdString();
    // June holds no events. The run still returns true, so the return value alone does not tell
    // whether entries were made; the warning does.
    EXPECT_TRUE(contabilizar(QStringLiteral("01/06/2024"), QStringLiteral("30/06/2024")));
    EXPECT_FALSE(arvore().contains(QStringLiteral("Contabilização com sucesso."))) << arvore().toStdString();
    EXPECT_TRUE(arvore().contains(QStringLiteral("[AVISO] Nenhum lançamento contábil foi gerado para os eventos e o período informados.")));
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 0);
}

TEST_F(Contabilizacao, IndividuallyAnItemIsWrittenInATransactionOfItsOwnOrRaises) {
    movimentoMarco();
    // One process serves both items, so `preparar` sets the parameters again before each run.
    // Establishment, revaluation and loss are not set here.
    TnRukDPContabilizacao p;
    const auto preparar = [&p](const QString& item) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(item);
        p.Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
        p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
        p.Param(QStringLiteral("pEncargo")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pVenda")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pGravarLctoCtb")).SetAsString(QStringLiteral("1"));
        p.Param(QStringLiteral("pConferencia")).SetAsString(QStringLiteral("0"));
    };
    preparar(QStringLiteral("30"));
    // No transaction is open before or after, so the run has to open and close its own; the check
    // after Executar would catch one left open.
    ASSERT_FALSE(db().InTransaction());
    // The steps are called directly instead of through Processar, so an error reaches the caller
    // as an exception, as the second half of the test expects.
    p.ValidarDado();
    p.Executar();
    EXPECT_FALSE(db().InTransaction());
    // Charges are switched on, but item 30 has none in March, so only its sale and the matching
    // charge write-off appear.
    std::vector<Entrada> esperado{e('V', 30, QDate(2024, 3, 10), 3201, 1101, 300000), e('B', 30, QDate(2024, 3, 10), 1201, 1401, 20000)};
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(entradas(), esperado);
    // An item of an account without posting table raises, and its event writes nothing.
    Item i;
    i.codigo = 70;
    i.conta = 1104;
    itemRow(i);
    encargo(70, QDate(2024, 3, 1), 9, 1104);
    preparar(QStringLiteral("70"));
    // The failure line is reached only if Executar returns normally, so a run that skips the item
    // without a word fails the test.
    try {
        p.Executar();
        ADD_FAILURE() << "no error";
    } catch (const nException& ex) {
        EXPECT_EQ(
            ex.message(),
            QStringLiteral("A conta contábil 1104 do item 70 não possui contabilização cadastrada para a filial 1 (Tabela: TABELACTBRUK)."));
    }
    // These are the two entries of item 30: the failed run for item 70 neither added to them nor
    // removed them.
    EXPECT_EQ(entradas().size(), 2u);
}

TEST_F(Contabilizacao, AFaultInAnyWriteLeavesTheEarlierPostingAsItWas) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("E")));
    // The sweep repeats the full posting over the charges already stored, so a fault can strike
    // after the old entries were cleared and before the new ones are written. The callback returns
    // true when the run failed.
    EXPECT_TRUE(
        varrer(db(), [this](Connection&) { return !contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")); }).passou());
    // Nine entries are the complete month, where the first run had stored two, so a posting also
    // went through during the sweep.
    EXPECT_EQ(entradas().size(), 9u);
}

// ---- the two models' entries of the same keys

TEST_F(Contabilizacao, TheOlderModelNeverClearsTheCurrentModelsEntries) {
    movimentoMarco();
    // The current model's charge, sale and write-off entries of the same company, establishment and month.
    lancamentoAtual(1, 1, QLatin1Char('E'), k31, 900001);
    // Letter, company, establishment and date match entries that the older model writes itself, so
    // a clearing that went by these alone would remove them.
    lancamentoAtual(1, 1, QLatin1Char('V'), QDate(2024, 3, 10), 900002);
    lancamentoAtual(1, 1, QLatin1Char('B'), QDate(2024, 3, 10), 900003);
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    // The second run is the one that has earlier entries of its own to replace, and it must pick
    // them out from the three stored above.
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 9 + 3);
    // The month's entries all lie in March, so a question about April must answer no.
    EXPECT_FALSE(ExistemLancamentosModeloAntigo(1, 1, QDate(2024, 4, 1), QDate(2024, 4, 30), QStringLiteral("EVPB")));
    // The five letters cover all that the posting wrote, so the count is the full nine and the
    // current model's three rows stay.
    EXPECT_EQ(LimparLancamentosModeloAntigo(1, 1, QDate(2024, 3, 1), k31, QStringLiteral("REVPB")), 9);
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 3);
    // The three rows left have letters E, V and B in the same period, yet they must not be taken
    // for entries of the older model.
    EXPECT_FALSE(ExistemLancamentosModeloAntigo(1, 1, QDate(2024, 3, 1), k31, QStringLiteral("EVPB")));
}

TEST_F(Contabilizacao, TheCurrentModelNeverClearsTheOlderModelsEntries) {
    movimentoMarco();
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    lancamentoAtual(1, 1, QLatin1Char('E'), k31, 900001);
    lancamentoAtual(1, 1, QLatin1Char('V'), QDate(2024, 3, 10), 900002);
    std::unique_ptr<TnRukServicoContabilizacao> servico = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
    // The test opens the transaction around the clearing and commits it before it counts what is
    // left.
    Transacao t(db());
    // Two is the number of the current model's rows; the nine of the same company, establishment
    // and month must not be counted or removed.
    EXPECT_EQ(servico->LimparContabilizacao(1, 1, QDate(2024, 3, 1), k31), 2);
    t.commit();
    EXPECT_EQ(entradas().size(), 9u);
    EXPECT_EQ(contar(QStringLiteral("LCTOCTB")), 9);
}

TEST_F(Contabilizacao, OnlyTheOlderModelsLettersCanBeCleared) {
    // The list is refused as a whole: "E%" fails although E alone is valid, and % is a wildcard in
    // an SQL LIKE. An empty list must also raise and not be read as "all letters".
    for (const char* letras : {"", "X", "E%", "A"}) {
        SCOPED_TRACE(letras);
        EXPECT_THROW(LimparLancamentosModeloAntigo(1, 1, QDate(2024, 3, 1), k31, QString::fromLatin1(letras)), nException);
    }
}

}  // namespace

namespace {

// ---- cost-centre shares

class RateioContabilizacao : public Contabilizacao {
protected:
    void SetUp() override {
        Contabilizacao::SetUp();
        // Cost centres are switched on for the establishment here and for the company in the next
        // line, where the last argument leaves locations off.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE ESTAB SET UTILCENTROCUSTO = '1' WHERE CODIGOEMPRESA = 1"));
        alocacoes(1, true, false);
    }
    // The stored shares: letter, nature (1 debit, 2 credit), cost centre, cents.
    std::vector<std::tuple<QChar, int, qint64, qint64>> rateios() {
        // The letter is read from the entry's origin key, so each share is joined to its entry by
        // company and entry key.
        auto ds = db().ExecutarSQL(
            QStringLiteral("SELECT L.CHAVEORIGEM, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.VALORLCTOGER FROM LCTOGER G JOIN LCTOCTB L "
                           "ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB"));
        std::vector<std::tuple<QChar, int, qint64, qint64>> r;
        for (; !ds->Eof(); ds->Next())
            r.emplace_back(LerChaveOrigem(ds->Value(0).toString()).origem, ds->Value(1).toInt(), ds->Value(2).toLongLong(),
                           Centavos(ds->Value(3).toDouble()));
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(RateioContabilizacao, EachEntryCarriesItsCostCentreShares) {
    movimentoMarco();
    contabilizacaoPorItem(1);
    // The charge of item 10 by cost centre; the revaluation split a third and two thirds; the sale
    // lowering centre 502 from 500.00 to 200.00 while 501 keeps its value.
    for (const auto& [centro, valor] : {std::pair{501, 120.0}, std::pair{502, 80.0}})
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, "
                           "CONTACTB, VALORENCARGO) VALUES (1, 10, :pC, '2024-03-01', '2024-03-31', 1101, :pV)"),
            {{QStringLiteral("pC"), centro}, {QStringLiteral("pV"), valor}});
    // The two centres add up to the item's value: 166.85 + 333.70 = 500.55.
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 20, 501, QDate(2024, 3, 15), 166.85);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 20, 502, QDate(2024, 3, 15), 333.70);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 30, 501, QDate(2023, 6, 10), 2500);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 30, 502, QDate(2023, 6, 10), 500);
    // A second set of rows on the date of the sale gives the allocation after it. Centre 501 stays
    // at 2,500.00 and 502 falls from 500.00 to 200.00.
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 30, 501, QDate(2024, 3, 10), 2500);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 30, 502, QDate(2024, 3, 10), 200);
    ASSERT_TRUE(contabilizar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("ERV"))) << arvore().toStdString();
    // This list is not sorted by the test, so it must be written in the order of rateios():
    // letter, nature, centre, cents. Rates have two decimals: 166.85 / 500.55 gives 0.33 and so
    // 165.18, and 0.67 gives 335.37, together 500.55 again. For item 30, 2,500 / 3,000 gives 0.83,
    // or 166.00 of 200.00. Item 11 has no charge rows by cost centre and brings no shares.
    const std::vector<std::tuple<QChar, int, qint64, qint64>> esperado{
        // charges: the debit entry's shares as debits, the credit entry's as credits
        {QLatin1Char('B'), 1, 501, 16600}, {QLatin1Char('B'), 1, 502, 3400},  // 200.00 at 0.83 and 0.17 of the allocation before the sale
        {QLatin1Char('E'), 1, 501, 12000}, {QLatin1Char('E'), 1, 502, 8000},
        {QLatin1Char('E'), 2, 501, 12000}, {QLatin1Char('E'), 2, 502, 8000},
        {QLatin1Char('R'), 1, 501, 16518}, {QLatin1Char('R'), 1, 502, 33537},  // 500.55 at rates 0.33 and 0.67
        {QLatin1Char('V'), 2, 502, 30000},  // only the centre that lost value
    };
    EXPECT_EQ(rateios(), esperado);
}

}  // namespace
