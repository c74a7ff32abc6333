// The conversion of a company's items into the current model, at the end of 2015: what becomes of
// each item row, the current model charging on what the older one would have charged, the refusals
// and the fault sweep.
#include "legacy/ledger/RazaoAntigoFixture.h"

#include "core/Utils.h"
#include "legacy/charges/nRukDPApuracaoEncargos.h"
#include "legacy/ledger/nRukDPConverterEstrutura.h"
#include "suite/ControleContaCtb.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <gtest/gtest.h>

namespace {
// Process parameters are set as text, so a date goes in as day/month/year: 1 June 2015 becomes
// "01/06/2015".
QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

// Each test starts from three item rows and no charges. Most of them then call historico() to play
// 2015 through the older model, converter() to run the conversion, and read the RUK tables with
// plain SQL. The order matters: the conversion refuses a year whose last day the older computation
// has not reached, and it refuses a company that was already converted.
class ConverterEstruturaTest : public RazaoAntigoTest {
protected:
    // The base SetUp runs first because the grant, the SQL and the item rows below all need its
    // database, company, accounts, cost centres and locations.
    void SetUp() override {
        RazaoAntigoTest::SetUp();
        Direitos::conceder(db(), usuario.codigo, QStringLiteral("actTnRukDPConverterEstrutura"));
        // The exercise spans two years because history is computed for 2015 and
        // ModeloAtualCobraOQueOAntigoCobraria goes on computing through December 2016.
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET DATAINICIALEXERC = '2015-01-01', DATAFINALEXERC = '2016-12-31' WHERE CODIGOEMPRESA = 1"));
        // The base fixture gives accounts a rate of 10. This brings them to 12, the same rate the
        // item rows below carry, so account and item agree. At 12 % a year, 1,200.00 is charged
        // 1200 * 0.12 / 12 = 12.00 a month.
        sql(QStringLiteral("UPDATE PLANOESPEC SET TAXAENCARGO = 12 WHERE CODIGOEMPRESA = 1"));
        // The rows above were changed by direct SQL, behind the back of these shared objects, so
        // they are refreshed before any process uses them.
        ControleEstab().Refresh();
        ControleContaCtb().Refresh();
        const auto CC = QStringLiteral("PATRIMONIOOBJCCUSTO");
        const auto LF = QStringLiteral("PATRIMONIOOBJLFISICO");
        // Item 1: 1,200.00 at 12 % from 01/01/2015, half in each cost centre.
        linha(1, 1, 100, QDate(2015, 1, 1), 1200, 0, {}, 1, 12);
        // The cost centres split the value in two while the location row below holds it whole. The
        // conversion has to combine both views: 600.00 in centre 10 at location 7 and 600.00 in
        // centre 20 at location 7.
        alocacao(CC, 1, 10, QDate(2015, 1, 1), 600);
        alocacao(CC, 1, 20, QDate(2015, 1, 1), 600);
        alocacao(LF, 1, 7, QDate(2015, 1, 1), 1200);
        // Item 2: 600.00 with 50.00 charged before it entered, sold in part on 30/06/2015; item 12 its rest.
        linha(2, 1, 200, QDate(2015, 1, 1), 600, 50, {}, 1, 12);
        // Items 2 and 3, and later item 12, get a cost centre but no location, so the history also
        // covers items with one kind of allocation missing.
        alocacao(CC, 2, 10, QDate(2015, 1, 1), 600);
        // Item 3: sold whole on 30/06/2015.
        linha(3, 2, 100, QDate(2015, 1, 1), 300, 0, {}, 1, 12);
        alocacao(CC, 3, 10, QDate(2015, 1, 1), 300);
    }
    void TearDown() override {
        // The computation's data modules are destroyed by class name before the base TearDown, so
        // that the next test does not meet instances left by this one.
        for (const char* c : {"TnRukDPApuracaoEncargos", "TnRukDPApurarEncObjRuk", "TnRukDPApurarEncObjCCusto", "TnRukDPApurarEncObjLFisico"})
            DestruirDM(QString::fromLatin1(c), QStringLiteral("Apuracao"));
        ControleContaCtb().Refresh();
        RazaoAntigoTest::TearDown();
    }
    // Runs the older computation once per calendar month, with a new process object each time.
    // Both dates must be the first of a month: `ate` names the last month to compute, so
    // 01/06/2015 still computes up to 30/06/2015.
    void apurar(const QDate& de, const QDate& ate) {
        for (QDate mes = de; mes <= ate; mes = mes.addMonths(1)) {
            TnRukDPApuracaoEncargos p;
            p.Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
            p.Param(QStringLiteral("pDataInicial")).SetAsString(texto(mes));
            // The last day is found by stepping to the next month and back one day, which holds
            // for months of any length: 01/02/2015 gives 28/02/2015.
            p.Param(QStringLiteral("pDataFinal")).SetAsString(texto(mes.addMonths(1).addDays(-1)));
            p.Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
            p.Param(QStringLiteral("pGravarEncargo")).SetAsString(QStringLiteral("1"));
            p.Param(QStringLiteral("pEncargoCtb")).SetAsString(QStringLiteral("1"));
            p.Param(QStringLiteral("pEncargoCCusto")).SetAsString(QStringLiteral("0"));
            p.Param(QStringLiteral("pEncargoLFisico")).SetAsString(QStringLiteral("0"));
            p.Executar();
        }
    }
    // The older model through 2015, with the write-offs of June.
    void historico() {
        // June must be computed before the write-offs, because the charge carried by item 12 is
        // read back from the stored rows up to 30/06/2015.
        apurar(QDate(2015, 1, 1), QDate(2015, 6, 1));
        baixa(2, 1, 1, 200, 1, QDate(2015, 6, 30), 600, 200);
        // Selling 200.00 of 600.00 leaves two thirds, so the rest takes two thirds of all that was
        // charged: the 50.00 from before entry plus the stored charges. If those came to 36.00,
        // the rest would carry 86 * 2 / 3 = 57.33.
        const double resto = RoundValor((50 + centavos(2, QDate(2015, 6, 30)) / 100.0) * 2 / 3, 2);
        linha(12, 1, 200, QDate(2015, 6, 30), 400, resto, 2, 2, 12);
        alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 12, 10, QDate(2015, 6, 30), 400);
        // The baixa() helper inserts just the write-off row, so the item's own flag is set here,
        // before July is computed. Item 2 is flagged although it was sold in part, since item 12
        // now stands for what is left.
        sql(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOPATRIMONIOOBJCTB = 2"));
        baixa(3, 1, 2, 100, 1, QDate(2015, 6, 30), 300, 300);
        sql(QStringLiteral("UPDATE PATRIMONIOOBJCTB SET BAIXADO = '1' WHERE CODIGOPATRIMONIOOBJCTB = 3"));
        apurar(QDate(2015, 7, 1), QDate(2015, 12, 1));
    }
    // Charges of an item row up to a date, in cents.
    qint64 centavos(qint64 item, const QDate& ate) {
        const QVariant v = db().PegarValorCampo(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("SUM(VALORENCARGO)"),
                                                QStringLiteral("CODIGOEMPRESA = 1 AND CODIGOPATRIMONIOOBJCTB = :i AND DATAFINAL <= :d"),
                                                {{QStringLiteral("i"), item}, {QStringLiteral("d"), ate}});
        return qRound64(v.toDouble() * 100);
    }
    // Returns whether the process finished. Because `ok` is always handed to rodar(), a conversion
    // that fails does not fail the test by itself; the caller must check the result.
    bool converter(const char* ano = "2015", QString* mensagens = nullptr) {
        // The process asks for confirmation, so the answer has to be waiting before it runs.
        // Queuing it here gives repeated calls one answer each.
        dialogos.Responder(QStringLiteral("Sim"));
        bool ok = false;
        auto p = rodar(
            QStringLiteral("TnRukDPConverterEstrutura"),
            {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")}, {QStringLiteral("pPeriodoConversao"), QString::fromLatin1(ano)}}, &ok);
        if (mensagens)
            *mensagens = p->TextoMensagens();
        return ok;
    }
    QList<QVariantList> linhasDe(const QString& sqlTexto) {
        auto q = db().ExecutarSQL(sqlTexto);
        return q->rows();
    }
};

// Follows two items into the current model: item 1, untouched since entry, and item 12, born of a
// sale. Between them they cover value, acquisition date, allocations, opening charge and rate.
TEST_F(ConverterEstruturaTest, CadaItemMantidoViraUmBem) {
    historico();
    QString msgs;
    ASSERT_TRUE(converter("2015", &msgs)) << msgs.toStdString();
    EXPECT_TRUE(msgs.contains(QStringLiteral("Total de itens processados: 2"))) << msgs.toStdString();
    EXPECT_TRUE(msgs.contains(QStringLiteral("Convertido com sucesso")));
    // Items 1 and 12 are held at 31/12/2015; item 2 carries on in its rest, item 3 was sold.
    const auto hist = linhasDe(
        QStringLiteral("SELECT H.CODIGOPATRIMONIOOBJCTB, H.CODIGOESTAB, H.DATA, B.VALOR, B.DATAAQUISICAO FROM RUKHISTORICOCONVERSAO H "
                       "JOIN RUKBEM B ON B.CODIGOBEM = H.CODIGOBEM WHERE H.CODIGOEMPRESA = 1 ORDER BY H.CODIGOPATRIMONIOOBJCTB"));
    ASSERT_EQ(hist.size(), 2);
    EXPECT_EQ(hist[0][0].toLongLong(), 1);
    // The converted asset starts on the day after the conversion date, 31/12/2015, so the two
    // models do not overlap. Its acquisition date is kept apart and stays that of the item row, as
    // checked below for item 12.
    EXPECT_EQ(hist[0][2].toDate(), QDate(2016, 1, 1));
    EXPECT_DOUBLE_EQ(hist[0][3].toDouble(), 1200);
    EXPECT_EQ(hist[1][0].toLongLong(), 12);
    EXPECT_DOUBLE_EQ(hist[1][3].toDouble(), 400);
    EXPECT_EQ(hist[1][4].toDate(), QDate(2015, 6, 30));
    // Item 1's allocations in force: one per cost centre, each with its share of value and carried charge.
    const auto aloc = linhasDe(
        QStringLiteral("SELECT A.CODIGOCENTROCUSTO, A.CODIGOLOCALFISICO, A.VALOR, A.DATAINICIAL FROM RUKBEMCONTACONTABIL A "
                       "JOIN RUKHISTORICOCONVERSAO H ON H.CODIGOBEM = A.CODIGOBEM WHERE H.CODIGOPATRIMONIOOBJCTB = 1 "
                       "ORDER BY A.CODIGOCENTROCUSTO"));
    // Two rows, not three: the location does not get a row of its own but is filled in on each
    // cost centre's row.
    ASSERT_EQ(aloc.size(), 2);
    EXPECT_EQ(aloc[0][0].toLongLong(), 10);
    EXPECT_EQ(aloc[0][1].toLongLong(), 7);
    EXPECT_DOUBLE_EQ(aloc[0][2].toDouble(), 600);
    EXPECT_EQ(aloc[0][3].toDate(), QDate(2016, 1, 1));
    // Charges of type 6 hold what was already charged when the asset came over. They are summed
    // per item because an asset can have several allocations, each with its own share; the shares
    // must add up to the cent.
    const auto abertura = linhasDe(
        QStringLiteral("SELECT H.CODIGOPATRIMONIOOBJCTB, SUM(E.VALOR) FROM RUKENCCONTACONTABIL E JOIN RUKHISTORICOCONVERSAO H "
                       "ON H.CODIGOBEM = E.CODIGOBEM WHERE E.TIPOENCARGO = 6 GROUP BY H.CODIGOPATRIMONIOOBJCTB "
                       "ORDER BY H.CODIGOPATRIMONIOOBJCTB"));
    ASSERT_EQ(abertura.size(), 2);
    EXPECT_EQ(qRound64(abertura[0][1].toDouble() * 100), centavos(1, QDate(2015, 12, 31)));
    // Item 12 has two sources for its opening charge: the amount it carried from item 2 when it
    // was created and its own charges from July on. Item 1 entered with nothing charged, so its
    // stored rows were enough above.
    EXPECT_EQ(qRound64(abertura[1][1].toDouble() * 100),
              qRound64(db().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("VALORENCARGOACUM"),
                                            QStringLiteral("CODIGOPATRIMONIOOBJCTB = 12"))
                           .toDouble()
                       * 100)
                  + centavos(12, QDate(2015, 12, 31)));
    const auto cfg = linhasDe(
        QStringLiteral("SELECT C.PERCENTUALENCARGO, C.DATAINICIAL, C.TIPODEPRECIACAO FROM RUKCFGBEM C JOIN RUKHISTORICOCONVERSAO H "
                       "ON H.CODIGOBEM = C.CODIGOBEM WHERE H.CODIGOPATRIMONIOOBJCTB = 1"));
    ASSERT_EQ(cfg.size(), 1);
    EXPECT_DOUBLE_EQ(cfg[0][0].toDouble(), 12);
    EXPECT_EQ(cfg[0][1].toDate(), QDate(2016, 1, 1));
}

// Compares the two models month by month in cents, so a rounding difference in a single month
// shows up instead of being evened out over the year.
TEST_F(ConverterEstruturaTest, ModeloAtualCobraOQueOAntigoCobraria) {
    historico();
    // No other step in this test writes current-model charges, so the type 1 rows compared below
    // are those the conversion leaves for 2016.
    ASSERT_TRUE(converter());
    // What the older model charges for 2016, stored alongside for the comparison.
    apurar(QDate(2016, 1, 1), QDate(2016, 12, 1));
    for (QDate mes(2016, 1, 1); mes.year() == 2016; mes = mes.addMonths(1)) {
        for (const qint64 item : {1, 12}) {
            const QDate fim = mes.addMonths(1).addDays(-1);
            // Stored charges are cumulative in centavos(), so one month is the difference of two
            // totals. For January that is the total up to 31/01/2016 less the total up to
            // 31/12/2015, which is 1200 cents for item 1.
            const qint64 antigo = centavos(item, fim) - centavos(item, mes.addDays(-1));
            const QVariant atual = db().PegarValorCampo(
                QStringLiteral("RUKENCCONTACONTABIL E JOIN RUKHISTORICOCONVERSAO H ON H.CODIGOBEM = E.CODIGOBEM"),
                QStringLiteral("SUM(E.VALOR)"),
                QStringLiteral("H.CODIGOPATRIMONIOOBJCTB = :i AND E.TIPOENCARGO = 1 AND E.DATAINICIAL BETWEEN :a AND :f"),
                {{QStringLiteral("i"), item}, {QStringLiteral("a"), mes}, {QStringLiteral("f"), fim}});
            EXPECT_EQ(qRound64(atual.toDouble() * 100), antigo) << item << " " << texto(mes).toStdString();
        }
    }
}

// Each refusal must give its own message, return false and leave the five target tables as they
// were. The snapshot is taken anew before each attempt, because the successful conversion in the
// middle changes those tables.
TEST_F(ConverterEstruturaTest, Recusas) {
    historico();
    const QStringList tabelas{QStringLiteral("RUKBEM"), QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("RUKCFGBEM"),
                              QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("RUKHISTORICOCONVERSAO")};
    {
        // The computation must end exactly on the conversion date (periods after it are not looked at).
        const Snapshot antes = Snapshot::tomar(db(), tabelas);
        QString msgs;
        bool ok = false;
        auto p = rodar(QStringLiteral("TnRukDPConverterEstrutura"),
                       {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")}, {QStringLiteral("pPeriodoConversao"), QStringLiteral("2016")}},
                       &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(p->TextoMensagens().contains(
            QStringLiteral("É necessário que a apuração do sistema anterior esteja efetuada até a data da conversão!")))
            << p->TextoMensagens().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelas)));
    }
    {
        const Snapshot antes = Snapshot::tomar(db(), tabelas);
        dialogos.Responder(QStringLiteral("Não"));
        // Starting from true shows that the false below really comes from the run.
        bool ok = true;
        auto p = rodar(QStringLiteral("TnRukDPConverterEstrutura"),
                       {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")}, {QStringLiteral("pPeriodoConversao"), QStringLiteral("2015")}},
                       &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("Cancelado pelo usuário!"))) << p->TextoMensagens().toStdString();
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelas)));
    }
    ASSERT_TRUE(converter());
    // A converted company is refused whatever the year: 2015 repeats the conversion just made, and
    // 2009 lies before all of its items. No answer is queued, since the refusal is expected
    // without a confirmation.
    for (const char* ano : {"2015", "2009"}) {
        const Snapshot antes = Snapshot::tomar(db(), tabelas);
        bool ok = true;
        auto p = rodar(
            QStringLiteral("TnRukDPConverterEstrutura"),
            {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")}, {QStringLiteral("pPeriodoConversao"), QString::fromLatin1(ano)}}, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("A empresa selecionada já foi convertida."))) << ano;
        EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db(), tabelas)));
    }
}

// historico() is left out on purpose here, so the older model has no computed period at all.
TEST_F(ConverterEstruturaTest, SemApuracaoPassaEAnoPadrao) {
    // No computed period up to the date: the check passes; 2010 for a year that is no number.
    TnRukDPConverterEstrutura p;
    p.Param(QStringLiteral("pPeriodoConversao")).SetAsString(QStringLiteral("x"));
    // DataConversao() gives 31 December of the requested year, and the text "x" falls back to
    // 2010.
    EXPECT_EQ(p.DataConversao(), QDate(2010, 12, 31));
    QString msgs;
    EXPECT_TRUE(converter("2012", &msgs)) << msgs.toStdString();
    // The three items entered on 01/01/2015, after 31/12/2012, so none is held at the conversion
    // date and the run succeeds with nothing to convert.
    EXPECT_TRUE(msgs.contains(QStringLiteral("Total de itens processados: 0")));
}

TEST_F(ConverterEstruturaTest, FalhaEmQualquerEscritaDeixaTudoComoEstava) {
    historico();
    // The callback reports true when the conversion did not finish. It can be run many times
    // because converter() queues its own answer and does not record a failure when the process
    // returns false.
    EXPECT_TRUE(varrer(db(), [this](Connection&) { return !converter(); }).passou());
    // Two history rows, for items 1 and 12, show that one complete conversion remains and that
    // interrupted runs left no extra rows behind.
    EXPECT_EQ(linhasDe(QStringLiteral("SELECT CODIGOBEM FROM RUKHISTORICOCONVERSAO")).size(), 2);
}

// Checks that converted assets can be read by the current model's ledger with no computation in
// between: the report runs straight after the conversion.
TEST_F(ConverterEstruturaTest, BensConvertidosAparecemNoRazaoDoModeloAtual) {
    historico();
    ASSERT_TRUE(converter());
    auto r = rodar(QStringLiteral("TnRukDPRazaoContaCtb"), {{QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")},
                                                            {QStringLiteral("pDataInicial"), QStringLiteral("01/01/2016")},
                                                            {QStringLiteral("pDataFinal"), QStringLiteral("31/01/2016")},
                                                            {QStringLiteral("pTipoEncargo"), QStringLiteral("0")}});
    auto* grade = qobject_cast<TnDMPowerParamGrid*>(r.get());
    ASSERT_NE(grade, nullptr);
    auto& ds = *qobject_cast<TnClientDataSet*>(r->findChild<TnClientDataSet*>(QStringLiteral("cdsRazao")));
    QStringList linhasRazao;
    // Each row is flattened to "CodigoLocal|Origem|Operacao|Valor" with two decimals, so that
    // whole rows can be compared as text. CodigoLocal holds the account code in this report, as
    // the expected rows show.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhasRazao << QStringLiteral("%1|%2|%3|%4")
                           .arg(qint64(ds.FieldByName(QStringLiteral("CodigoLocal")).AsFloat()))
                           .arg(ds.FieldByName(QStringLiteral("Origem")).AsInteger())
                           .arg(ds.FieldByName(QStringLiteral("Operacao")).AsInteger())
                           .arg(ds.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
    // Item 1 (account 100) charged 12.00 in January, item 12 (account 200) 4.00; their carried charges open the month.
    for (const QString& l : {QStringLiteral("100|1|2|12.00"), QStringLiteral("200|1|2|4.00")})
        EXPECT_TRUE(linhasRazao.contains(l)) << l.toStdString() << "\n" << linhasRazao.join(u'\n').toStdString();
}
