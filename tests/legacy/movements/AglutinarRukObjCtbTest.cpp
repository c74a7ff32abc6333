// The merge of older-model item rows: the new item worth its sources' available values with their
// charges to the day before, the sources written off by merge and linked, the list's rules, the
// whole merge undone when one source is refused, and a failure at any write.
#include "legacy/movements/MovimentosFixture.h"
#include "legacy/movements/nRukDPAglutinarRukObjCtb.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Begins the message when saving fails; parameters refused by Processar give their message without
// it.
const QString kPrefixo = QStringLiteral("Operação cancelada! Não foi possível efetuar a operação!\n");

class Aglutinar : public MovimentoTest {
protected:
    void SetUp() override {
        MovimentoTest::SetUp();
        // Two sources in account 1101: item 10 with 10,000.00 and 100.00 of charges accumulated
        // before, and item 20 with 5,000.00 from 01/02. Together they are worth the 15,000.00 the
        // tests expect.
        Item a = padrao();
        a.acumulado = 100;
        itemRow(a);
        Item b = padrao(20);
        b.aquisicao = QDate(2024, 2, 1);
        b.valor = 5000;
        b.quantidade = 5;
        itemRow(b);
        computado(QDate(2024, 1, 1), QDate(2024, 3, 31));
        alocacoes(1, true, true);
        run = std::make_unique<TnRukDPAglutinarRukObjCtb>();
    }
    // Sets what the new item will be and opens the list; the merge itself waits for Gravar. The
    // target account, 1105, is not the one the sources are in.
    bool abrir(const QDate& data = QDate(2024, 4, 17)) {
        run->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        run->Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
        run->Param(QStringLiteral("pDataLctoRuk")).SetAsDate(data);
        run->Param(QStringLiteral("pContaCtb")).SetAsInteger(1105);
        run->Param(QStringLiteral("pCodigoCentroCusto")).SetAsInteger(102);
        run->Param(QStringLiteral("pCodigoLocalFisico")).SetAsInteger(202);
        run->Param(QStringLiteral("pDataGarantia")).SetAsDate(QDate(2026, 4, 17));
        run->Param(QStringLiteral("pDescricao")).SetAsString(QStringLiteral("CONJUNTO"));
        return run->Processar();
    }
    // Held by pointer so that a test can start over with a new module, as the failure sweep does.
    std::unique_ptr<TnRukDPAglutinarRukObjCtb> run;
};

TEST_F(Aglutinar, TheNewItemCarriesWhatItsSourcesStillHoldAndTheyAreWrittenOffTheDayBefore) {
    ASSERT_TRUE(abrir()) << erros(*run).join(u'\n').toStdString();
    run->IncluirItem(10);
    run->IncluirItem(20);
    // The total follows the lines as they are added, 10,000.00 + 5,000.00, before anything is
    // saved.
    EXPECT_DOUBLE_EQ(run->cdsResumo().FieldByName(QStringLiteral("Somatorio")).AsFloat(), 15000);
    ASSERT_TRUE(run->Gravar()) << erros(*run).join(u'\n').toStdString();
    const qint64 novo = run->CodigoNovoItem();
    // The next code after the highest in use, 20. It is asserted because the queries below have 21
    // written in their text.
    ASSERT_EQ(novo, 21);
    const Linha l = linha(novo);
    EXPECT_EQ(l.entrada, 4);
    EXPECT_EQ(l.conta, 1105);
    // One unit, although item 20 alone counted five.
    EXPECT_EQ(l.quantidade, 1);
    EXPECT_DOUBLE_EQ(l.valor, 15000);
    // 10: 100.00 + 91.40 + 166.67 + 166.67 + 16/30 of 166.67 (88.89) = 613.63; 20 from 01/02 at
    // 83.33 a month: 83.33 + 83.33 + 16/30 of 83.33 (44.44) = 211.10.
    EXPECT_DOUBLE_EQ(l.acumulado, 824.73);
    // The sources leave on the 16th and the new item enters on the 17th, so no day of April is
    // charged twice: 16 days of 30 are in the accumulated value above.
    for (qint64 fonte : {10, 20}) {
        SCOPED_TRACE(fonte);
        const auto b = baixas(fonte);
        EXPECT_EQ(b.back().tipo, 4);
        EXPECT_EQ(b.back().data, QDate(2024, 4, 16));
        EXPECT_EQ(b.back().sumaria, QStringLiteral("Baixa realizada por aglutinação."));
    }
    // One link row for each source, 10 and 20.
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJGRUPO"), QStringLiteral("count(*)"), QStringLiteral("CODIGOPATRIMONIOOBJCTB = 21"))
            .toInt(),
        2);
    // The whole value goes to the chosen centre and location, starting on the merge date.
    EXPECT_EQ(alocados(QStringLiteral("CCUSTO"), novo), (std::vector<Alocado>{{102, 0, 1, 15000, QDate(2024, 4, 17)}}));
    EXPECT_EQ(alocados(QStringLiteral("LFISICO"), novo), (std::vector<Alocado>{{202, 0, 1, 15000, QDate(2024, 4, 17)}}));
    EXPECT_EQ(
        db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("DESCRPATRIMONIO"), QStringLiteral("CODIGOPATRIMONIOOBJ = 21"))
            .toString(),
        QStringLiteral("CONJUNTO"));
    // A successful save empties the list; a refused one leaves its lines in place.
    EXPECT_TRUE(run->nClientDataSet().IsEmpty());
}

TEST_F(Aglutinar, ALineTakesTheAvailableValueAndATypedOtherValueIsRefused) {
    ASSERT_TRUE(abrir());
    TnClientDataSet& lista = run->nClientDataSet();
    // The line is filled by hand instead of through IncluirItem, so that a value can be typed. One
    // cent less than the 5,000.00 available is enough for Post to refuse it.
    lista.Append();
    lista.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(20);
    lista.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(4999.99);
    try {
        lista.Post();
        FAIL() << "posted";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O valor do item 20 deve ser o seu valor disponível (Total - Baixados) = 5.000,00"));
    }
    // The refused line is still pending after Post fails; Cancel drops it, and the list must be as
    // empty as before.
    lista.Cancel();
    EXPECT_TRUE(lista.IsEmpty());
}

TEST_F(Aglutinar, AnAccountAddsEachOfItsItemsOnceAndNotThoseWithComputedCharges) {
    ASSERT_TRUE(abrir());
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                       "VALORENCARGO) VALUES (1, 10, 1101, '2024-01-15', '2024-01-31', 91.40)"));
    // The second call must not repeat item 20. Item 10 has a charge row from the insert above, so
    // adding the whole account passes over it silently, while asking for it by code raises an
    // error.
    run->AdicionarItensDaConta(1101);
    run->AdicionarItensDaConta(1101);
    ASSERT_EQ(run->nClientDataSet().RecordCount(), 1);
    EXPECT_DOUBLE_EQ(run->nClientDataSet().FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat(), 5000);
    try {
        run->IncluirItem(10);
        FAIL() << "included";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Item possui encargos, portanto não pode ser aglutinado! Excluido da lista."));
    }
    // The refused item must not stay behind in the list.
    EXPECT_EQ(run->nClientDataSet().RecordCount(), 1);
}

TEST_F(Aglutinar, TheAccountIsPickedFromTheCompanysFixedAssetAccounts) {
    ASSERT_TRUE(abrir());
    QStringList oferecidas;
    // The answer has to be registered before the action opens the grid. Locate leaves the cursor
    // on the chosen account, and its result serves as the reply.
    dialogos.ResponderGrade([&oferecidas](TnClientDataSet& contas) {
        for (contas.First(); !contas.Eof(); contas.Next())
            oferecidas << contas.FieldByName(QStringLiteral("CONTACTB")).AsString();
        return contas.Locate(QStringLiteral("CONTACTB"), 1101);
    });
    run->actAdicionarObjetos();
    // The synthetic account 1100 is not among those offered.
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("1103"), QStringLiteral("1104"),
                                       QStringLiteral("1105")}));
    EXPECT_EQ(run->nClientDataSet().RecordCount(), 2);
    EXPECT_DOUBLE_EQ(run->cdsResumo().FieldByName(QStringLiteral("Somatorio")).AsFloat(), 15000);
}

TEST_F(Aglutinar, ASourceEnteredOnTheMergeDateCancelsTheWholeMerge) {
    Item c = padrao(30);
    // Sources are written off the day before the merge, here 16/04, which is a day before this
    // item was entered.
    c.aquisicao = QDate(2024, 4, 17);
    itemRow(c);
    ASSERT_TRUE(abrir());
    // Item 10 is acceptable and comes first in the list, so whatever was written for it must be
    // undone when 30 is refused.
    run->IncluirItem(10);
    run->IncluirItem(30);
    // Taken after the list is filled, so the comparison covers Gravar alone.
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(run->Gravar());
    EXPECT_EQ(erros(*run), QStringList{kPrefixo + QStringLiteral("A data de baixa não pode ser menor do que a data de lançamento do item!")});
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_EQ(run->nClientDataSet().RecordCount(), 2);
}

struct CasoRecusa {
    const char* nome;
    const char* alias;
    // Handed over as text, dates included, with the day before the month: 02/01/2025 is 2 January.
    QVariant valor;
    QString erro;
};
class RecusaAglutinar : public Aglutinar, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaAglutinar, ParametersRefusedBeforeAnything) {
    const CasoRecusa& c = GetParam();
    run->Param(QString::fromLatin1(c.alias)).SetAsString(c.valor.toString());
    TnDMPowerParam& p = *run;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    // abrir() sets the good values first; the case's one goes over it
    run->Param(QStringLiteral("pCodigoEstab")).SetAsInteger(1);
    run->Param(QStringLiteral("pDataLctoRuk")).SetAsDate(QDate(2024, 4, 17));
    run->Param(QStringLiteral("pContaCtb")).SetAsInteger(1105);
    run->Param(QStringLiteral("pCodigoCentroCusto")).SetAsInteger(102);
    run->Param(QStringLiteral("pCodigoLocalFisico")).SetAsInteger(202);
    run->Param(QStringLiteral("pDataGarantia")).SetAsDate(QDate(2026, 4, 17));
    // The case's value goes in last because the valid ones above would overwrite it; this way a
    // single parameter is wrong in each case.
    run->Param(QString::fromLatin1(c.alias)).SetAsString(c.valor.toString());
    EXPECT_FALSE(run->Processar());
    // Exactly one message is expected, so the run must stop at the bad parameter without adding
    // others.
    EXPECT_EQ(erros(*run), QStringList{c.erro});
}

// A cost centre that does not exist, 999, gets the same message as a synthetic one.
INSTANTIATE_TEST_SUITE_P(Casos, RecusaAglutinar,
                         ::testing::Values(CasoRecusa{"ForaDoExercicio", "pDataLctoRuk", QStringLiteral("02/01/2025"),
                                                      QStringLiteral("Data de aglutinação fora do exercício social da empresa!")},
                                           CasoRecusa{"ContaSintetica", "pContaCtb", QStringLiteral("1100"),
                                                      QStringLiteral("A conta contábil não deve ser sintética!")},
                                           CasoRecusa{"CentroInexistente", "pCodigoCentroCusto", QStringLiteral("999"),
                                                      QStringLiteral("O Centro de Custo não pode ser Sintético!")},
                                           CasoRecusa{"LocalSintetico", "pCodigoLocalFisico", QStringLiteral("200"),
                                                      QStringLiteral("O Local Físico não pode ser Sintético!")}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Aglutinar, AFailureAtAnyWriteLeavesNothing) {
    // The lambda returns true when the merge reported failure, at opening or at saving. Each pass
    // makes a new module because a failed save keeps its lines, and 10 and 20 would then be added
    // to a list that already holds them.
    EXPECT_TRUE(varrer(db(), [this](Connection&) {
                    run = std::make_unique<TnRukDPAglutinarRukObjCtb>();
                    if (!abrir())
                        return true;
                    run->IncluirItem(10);
                    run->IncluirItem(20);
                    return !run->Gravar();
                }).passou());
}

}  // namespace
