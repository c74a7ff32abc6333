// Closing of the fiscal year: the proposed new year, the checks that refuse it before anything is
// written, and what the closing leaves of the items, their rows and the configuration.
#include "base/ControleApuracao.h"
#include "support/Cadastros.h"
#include "legacy/charges/ApuracaoFixture.h"
#include "legacy/charges/nRukDPEncerrarPeriodoExercSocial.h"
#include "menu/Action.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the closing against a small database: a scenario of four items is inserted, the process
// object is loaded for a company, its new end date may be changed, and Processar either closes the
// year or refuses. A successful run is judged by querying the tables afterwards, a refused one by
// comparing snapshots taken before and after. The order matters: the company is set and its year
// loaded before the end date is typed. December 2024 is the last month of the year being closed,
// and its computed state decides whether the closing may run.
const QDate kDez(2024, 12, 1), kFimDez(2024, 12, 31);

class EncerrarExercicio : public ApuracaoTest {
protected:
    // Sets the company first, because loading the fiscal year fills the date parameters from it. A
    // test that wants another pDataFinal has to set it after this call.
    void preparar(TnRukDPEncerrarPeriodoExercSocial& p, int e = 1) {
        p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(e);
        p.CarregarExercicioSocial();
    }
    // Inserts a charge for company 1 and account 1101. The month must be given by its first day,
    // since the end is one month later less a day: 01/11/2024 gives 30/11/2024.
    void encargo(qint64 item, const QDate& mes, double valor) {
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL, "
                           "VALORENCARGO) VALUES (1, :pI, 1101, :pA, :pB, :pV)"),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pA"), mes},
             {QStringLiteral("pB"), mes.addMonths(1).addDays(-1)},
             {QStringLiteral("pV"), valor}});
    }
    // The table name picks the key column: a name ending in CCUSTO takes the cost centre, and
    // anything else falls to the physical location. Table and column go into the SQL text because
    // identifiers cannot be bound as parameters.
    void encargoAlocado(const QString& tabela, qint64 item, qint64 codigo, const QDate& mes, double valor) {
        const QString coluna = tabela.endsWith(QLatin1String("CCUSTO")) ? QStringLiteral("CODIGOCENTROCUSTO")
                                                                        : QStringLiteral("CODIGOLOCALFISICO");
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO %1 (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, %2, DATAINICIAL, DATAFINAL, CONTACTB, VALORENCARGO) "
                           "VALUES (1, :pI, :pC, :pA, :pB, 1101, :pV)")
                .arg(tabela, coluna),
            {{QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
             {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(codigo)},
             {QStringLiteral("pA"), mes},
             {QStringLiteral("pB"), mes.addMonths(1).addDays(-1)},
             {QStringLiteral("pV"), valor}});
    }
    // Item 10 written off in the year; item 11 partly written off, its rest continuing in item 12;
    // item 13 untouched; object 99 without item rows. December computed.
    void cenario() {
        alocacoes(1, true, true);
        for (qint64 i : {10, 11, 12, 13}) {
            Item it;
            it.codigo = i;
            // The starting balance of the sum checked after the closing: 1000 + 100.10 + 100.25 =
            // 1200.35 for items 12 and 13.
            it.acumulado = 1000;
            itemRow(it);
            encargo(i, QDate(2024, 11, 1), 100.10);
            encargo(i, kDez, 100.25);
            encargoAlocado(QStringLiteral("PATRIMONIOENCCCUSTO"), i, 101, kDez, 100.25);
            encargoAlocado(QStringLiteral("PATRIMONIOENCLFISICO"), i, 201, kDez, 100.25);
            percentual(1, i, QDate(2024, 1, 1), QDate(2024, 12, 31), 50);
            alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, i, 101, QDate(2020, 1, 20), 12000);
            // A second, later cost centre for the same item: 102 from June must outlive 101 from
            // 2020. The physical location has a single row, which is therefore the latest one and
            // stays.
            alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, i, 102, QDate(2024, 6, 1), 12000);
            alocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), 1, i, 201, QDate(2020, 1, 20), 12000);
        }
        encargo(13, QDate(2023, 12, 1), 50);  // before the year: not added
        baixa(1, 10, 1, QDate(2024, 5, 10), 12000, 1, 1);
        baixa(1, 11, 1, QDate(2024, 5, 10), 6000, 0, 1);
        // Item 11 is flagged as written off although its write-off covers 6000 of 12000, because
        // item 12 carries the rest. Both 10 and 11 must therefore disappear at the closing.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOPATRIMONIOOBJCTB IN (10, 11)"));
        // The origin points to an item that the closing deletes, so it has to be cleared on item
        // 12.
        db().ExecutarSQLDireto(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET CODIGOPATRIMONIOOBJCTBORI = 11 WHERE CODIGOPATRIMONIOOBJCTB = 12"));
        // Two links with different fates: 12 from 11 loses its origin item, while 13 from 12 joins
        // two items that remain.
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJGRUPO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJCTBORI) "
                           "VALUES (1, 12, 11), (1, 13, 12)"));
        objeto(1, 99);
        // Without this record of December the closing is refused; the refusal case below removes
        // it again.
        ControleApuracao().InserirPeriodoApuradoBD(1, kDez, kFimDez);
    }
    // Returns the first column of the result in the query's order, so a query with several rows
    // needs an ORDER BY to be compared with a fixed list.
    QList<qint64> codigos(const QString& sql) {
        QList<qint64> r;
        for (auto ds = db().ExecutarSQL(sql); !ds->Eof(); ds->Next())
            r << ds->Value(0).toLongLong();
        return r;
    }
};

TEST_F(EncerrarExercicio, TheNewYearFollowsTheCurrentOne) {
    // The two companies tell a calendar year from one that crosses it. Each proposed year starts
    // the day after the current end and lasts twelve months.
    exercicio(1, QDate(2020, 1, 1), QDate(2020, 12, 31));
    exercicio(2, QDate(2020, 7, 1), QDate(2021, 6, 30));
    TnRukDPEncerrarPeriodoExercSocial p;
    preparar(p, 1);
    EXPECT_EQ(p.Param(QStringLiteral("pDataInicialAtual")).AsDate(), QDate(2020, 1, 1));
    EXPECT_EQ(p.Param(QStringLiteral("pDataFinalAtual")).AsDate(), QDate(2020, 12, 31));
    EXPECT_EQ(p.Param(QStringLiteral("pDataInicial")).AsDate(), QDate(2021, 1, 1));
    EXPECT_EQ(p.Param(QStringLiteral("pDataFinal")).AsDate(), QDate(2021, 12, 31));
    // A year ending in June: the next one starts the day after, leaving no month outside any year.
    preparar(p, 2);
    EXPECT_EQ(p.Param(QStringLiteral("pDataInicial")).AsDate(), QDate(2021, 7, 1));
    EXPECT_EQ(p.Param(QStringLiteral("pDataFinal")).AsDate(), QDate(2022, 6, 30));
    // The three other dates are fixed by the current year; the user may change just the new end
    // date, as the next test does to get a shorter year.
    for (const char* a : {"pDataInicialAtual", "pDataFinalAtual", "pDataInicial"})
        EXPECT_FALSE(p.Param(QString::fromLatin1(a)).Habilitado()) << a;
    EXPECT_TRUE(p.Param(QStringLiteral("pDataFinal")).Habilitado());
}

TEST_F(EncerrarExercicio, ClosingPurgesTheYearAndMovesTheConfiguration) {
    cenario();
    TnRukDPEncerrarPeriodoExercSocial p;
    preparar(p);
    // Typed over the proposed end after loading. A new year of six months is accepted, and the
    // dates saved below must follow this value.
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("30/06/2025"));
    ASSERT_TRUE(p.Processar()) << p.TextoMensagens().toStdString();
    EXPECT_EQ(p.MsgLista().linhas().back().texto,
              QStringLiteral("Alterações efetuadas com sucesso, novo Exercício Social: 01/01/2025 á 30/06/2025"));

    // Items 10 and 11 are gone, and in the object table below so is 99, which had no item row to
    // keep it.
    EXPECT_EQ(codigos(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJCTB ORDER BY 1")), (QList<qint64>{12, 13}));
    EXPECT_EQ(codigos(QStringLiteral("SELECT CODIGOPATRIMONIOOBJ FROM PATRIMONIOOBJ ORDER BY 1")), (QList<qint64>{12, 13}));
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTBORI IS NOT NULL")), 0);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOUSUARIO = 7")), 2);
    // The year's charges (November and December) added; December 2023 is not of the year.
    EXPECT_EQ(
        codigos(QStringLiteral("SELECT CAST(ROUND(VALORENCARGOACUM * 100) AS INTEGER) FROM PATRIMONIOOBJCTB ORDER BY CODIGOPATRIMONIOOBJCTB")),
        (QList<qint64>{120035, 120035}));
    // The tables must be empty, not merely free of 2024: the December 2023 charge of item 13 is
    // deleted too, although its 50.00 was not added to the accumulated value.
    for (const char* t : {"PATRIMONIOENCCTB", "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO", "PATRIMONIOOBJPERC", "PATRIMONIOOBJBAIXA"})
        EXPECT_EQ(contar(QString::fromLatin1(t)), 0) << t;
    // Only the latest allocation of each remaining item.
    EXPECT_EQ(codigos(QStringLiteral("SELECT CODIGOCENTROCUSTO FROM PATRIMONIOOBJCCUSTO ORDER BY CODIGOPATRIMONIOOBJCTB")),
              (QList<qint64>{102, 102}));
    // One location row for each of the items 12 and 13.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJLFISICO")), 2);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOUSUARIO = 7")), 2);
    // The merge link from the written-off item goes; the one between remaining items stays.
    EXPECT_EQ(codigos(QStringLiteral("SELECT CODIGOPATRIMONIOOBJCTB FROM PATRIMONIOOBJGRUPO")), QList<qint64>{13});

    auto cfg = db().ExecutarSQL(
        QStringLiteral("SELECT DATAINICIALEXERC, DATAFINALEXERC, INICIOUTILCENTROCUSTO, INICIOUTILLOCALFISICO "
                       "FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = 1"));
    EXPECT_EQ(cfg->Value(0).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(cfg->Value(1).toDate(), QDate(2025, 6, 30));
    // Both start-of-use dates move to the first day of the new year, whatever end date was chosen.
    EXPECT_EQ(cfg->Value(2).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(cfg->Value(3).toDate(), QDate(2025, 1, 1));
}

TEST_F(EncerrarExercicio, AFailureRollsEverythingBack) {
    cenario();
    TnRukDPEncerrarPeriodoExercSocial p;
    // The callback tells varrer whether the closing failed. It loads the parameters again on each
    // call because the same process object is reused, and a failed run must also give the user the
    // general message, not just return false.
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    preparar(p);
                    const bool ok = p.Processar();
                    if (!ok) {
                        EXPECT_TRUE(p.TextoMensagens().contains(
                            QStringLiteral("Não foi possivél encerrar período de exercício social da empresa selecionada")));
                    }
                    return !ok;
                }).passou());
}

// One refusal: the state of December, the end date typed, and the message and parameter the error
// must name.
struct Recusa {
    const char* nome;
    bool dezembroApurado;
    // Kept as text, so that a date that does not exist, such as 31/13/2025, can be typed in.
    const char* novoFinal;
    const char* mensagem;
    const char* alias;
};

// The base is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class EncerrarExercicioRecusa : public EncerrarExercicio, public ::testing::WithParamInterface<Recusa> {};

TEST_P(EncerrarExercicioRecusa, RefusedBeforeAnythingIsWritten) {
    const Recusa& c = GetParam();
    cenario();
    if (!c.dezembroApurado)
        ControleApuracao().LimparApuracaoBD(1, kDez, kFimDez, 3);
    // Taken after December is cleared, so that this change of the test itself is not counted, and
    // before loading, so that a write made while loading would be noticed.
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPEncerrarPeriodoExercSocial p;
    preparar(p);
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QString::fromLatin1(c.novoFinal));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << p.TextoMensagens().toStdString();
    // Compared in lower case, so the letter case of the parameter name does not matter.
    EXPECT_EQ(p.AliasErro().toLower(), QString::fromLatin1(c.alias).toLower());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

// The second case ends on 31/12/2024, one day before the new year would start on 01/01/2025. The
// names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, EncerrarExercicioRecusa,
                         ::testing::Values(Recusa{"DezembroNaoApurado", false, "31/12/2025", "Necessita apuração de encerramento de período!",
                                                  "pDataInicialAtual"},
                                           Recusa{"FinalAntesDoInicio", true, "31/12/2024",
                                                  "A nova data inicial não pode ser maior do que a nova data final!", "pDataFinal"},
                                           Recusa{"FinalInvalido", true, "31/13/2025", "'31/13/2025' não é uma data válida.", "pDataFinal"}),
                         [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

TEST_F(EncerrarExercicio, ACompanyWithoutAYearOrAnAnswerOfNoWritesNothing) {
    cenario();
    CadastrarEmpresasEstabs(db(), {{9, 0}});  // a company without a fiscal year of the program
    const Snapshot antes = Snapshot::tomar(db());
    TnRukDPEncerrarPeriodoExercSocial p;
    // The parameters are set directly, without loading the year, so Processar itself has to notice
    // that company 9 has none.
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("9"));
    p.Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/12/2025"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Empresa não possui exercício social definido no Controle Patrimonial!")))
        << p.TextoMensagens().toStdString();

    // With a screen present the closing asks for confirmation. The same process object goes on,
    // moved back to company 1 by preparar.
    p.SetTemTela(true);
    preparar(p);
    // The answer must be in place before Processar asks.
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(p.Processar());
    // Stops the test here if no question was asked, since front() on an empty list is undefined.
    // The count of one also shows that the refusal for company 9 asked nothing.
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_TRUE(dialogos.perguntas().front().texto.startsWith(QStringLiteral("Verifique se foram emitidos todos os relatórios")));
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Processo cancelado pelo usuário!"))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(EncerrarExercicio, MenuEntry) {
    // The module is created from its class name as text, so this also checks that the name is
    // registered. The pointer is tested before use because the next lines dereference it.
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPEncerrarPeriodoExercSocial")));
    ASSERT_NE(dm, nullptr);
    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {Modulo::Patrimonio});
    // The action is found by "act" followed by the class name, within the Patrimonio module; a
    // changed class name breaks both lookups.
    const TnAction* acao = lista.Find(QStringLiteral("actTnRukDPEncerrarPeriodoExercSocial"), Modulo::Patrimonio);
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->category, QStringLiteral("15 Utilitários\\99 Exercício Social"));
    EXPECT_EQ(acao->caption, QStringLiteral("Encerrar Exercício Social da Empresa"));
    EXPECT_EQ(acao->index, 3);
}

}  // namespace
