// The month's generation read a batch of assets at a time: whatever the batch size, the entries are
// the ones the whole month gives, in the same order; written batch by batch, the tables hold the
// same rows as the whole group written at once.
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "movements/ContabilizacaoFixture.h"

#include <map>
#include <tuple>

namespace {

const QDate fev(2026, 2, 1);

// Every kind of row the month reads, over assets whose rows come from different queries: the first
// and the last asset have a charge and no allocation in force, so only the charges bring them.
class Lotes : public ContabilizacaoTest {
protected:
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        tabela(1, 100);
        // Every row below shares this history text. The first test looks for it filled in as
        // 'Venda parcial 100 02/2026': the description given to the write-off, the asset's number
        // and the month.
        const QString h = QStringLiteral("[DESCRSUMARIA] [NUMEROBEM] [COMPET]");
        const char* fiscais[] = {"VLRBEM + VLRDOCADIC",      "VLRENC",
                                 "VLRVENDA + VLRPERDA",      "VLRSAITRANSF + VLRENTTRANSF + VLRSAITRANSFENC",
                                 "VLRQUOTA + VLRCREDPIS",    "VLRAGLUTINACAO + VLRAGLUTINACAOBAIXA",
                                 "VLRENCVENDA + VLRENCPERDA"};
        int seq = 0;
        // Each expression takes two consecutive rows with opposite signs, so debits and credits
        // balance and the second test can require a group without difference. The first pass makes
        // seq 2 and fills rows 1 and 2 with 9002 and 9102; the seventh ends at 14, which leaves
        // rows 15 and 16 to the LS expression.
        for (const char* f : fiscais) {
            seq += 2;
            linhaCompleta(100, seq - 1, QStringLiteral("LF"), QString::fromLatin1(f), 1, 9000 + seq, h);
            linhaCompleta(100, seq, QStringLiteral("LF"), QString::fromLatin1(f), -1, 9100 + seq, h);
        }
        linhaCompleta(100, seq + 1, QStringLiteral("LS"), QStringLiteral("VLRSOCBEM + VLRJUSBEM + VLRENCSOC + VLRVENDASOC"), 1, 9200, h);
        linhaCompleta(100, seq + 2, QStringLiteral("LS"), QStringLiteral("VLRSOCBEM + VLRJUSBEM + VLRENCSOC + VLRVENDASOC"), -1, 9300, h);

        bem(5, 1, 100);
        alocacao(5, 1, 100, 7, QDate(2024, 1, 1), 100, QDate(2026, 1, 31));
        encargo(5, 1, 100, 7, fev, 7.77);

        bem(10, 4, 1000);
        // The key returned here ties the rest of asset 10 to this allocation: the second
        // allocation, both write-offs and the transfer take it, so this statement has to stay
        // ahead of them.
        const qint64 a = alocacao(10, 1, 100, 7, QDate(2026, 2, 10), 1000, {}, 1200);
        alocacao(10, 1, 100, 8, QDate(2026, 2, 25), 100, {}, {}, a);
        sql(QStringLiteral("INSERT INTO RUKCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, "
                           "VALORSOCIETARIO) VALUES (1, 1, 10, 2, 2, :d, 1500)"),
            {{QStringLiteral("d"), QDate(2026, 1, 1)}});
        encargo(10, 1, 100, 7, fev, 10);
        encargo(10, 1, 100, 7, fev, 12, 1, 2);
        encargo(10, 1, 100, 7, fev, 2.5, 3);
        encargo(10, 1, 100, 7, fev, 1.25, 2, 2);
        encargo(10, 1, 100, 7, fev, 4, 4);
        encargo(10, 1, 100, 8, fev, 4, 5);
        baixa(a, QDate(2026, 2, 20), 300, 3, QStringLiteral("Venda parcial"));
        baixa(a, QDate(2026, 2, 21), 50, 2, QStringLiteral("Perda"));
        transferencia(a, QDate(2026, 2, 25), 100);
        credito(10, 1, fev, 1000, 41.67, 0.69, 3.17);
        sql(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) VALUES (10, 1, 0)"));
        sql(QStringLiteral("INSERT INTO DOCUMENTOVALORADICIONAL (CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR) VALUES (1, 3, 80)"));

        bem(11, 4, 500, true);
        alocacao(11, 1, 100, 9, QDate(2026, 2, 1), 500);

        bem(12, 1, 800);
        alocacao(12, 1, 100, 7, QDate(2025, 1, 1), 800);
        encargo(12, 1, 100, 7, fev, 8);
        // The row is written only where the schema has the table. The G12 entry depends on it, so
        // the first test makes the same check, while G11 is expected either way; change both
        // checks together.
        if (db().tableExists(QStringLiteral("RUKAGLUTINACAO")))
            sql(QStringLiteral("INSERT INTO RUKAGLUTINACAO (CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO) "
                               "VALUES (1, 12, 11, :d)"),
                {{QStringLiteral("d"), QDate(2026, 2, 15)}});

        bem(13, 2, 300);
        alocacao(13, 1, 100, 7, QDate(2025, 1, 1), 300);
        encargo(13, 1, 100, 7, fev, 3.33, 1, 2);

        bem(14, 1, 200);
        // The asset's 200 is split 120 and 80 between two allocations, and its charge of 2 as 1.2
        // and 0.8, so one asset brings two allocations and two charges that have to come out the
        // same in any batch size.
        alocacao(14, 1, 100, 7, QDate(2025, 1, 1), 120);
        alocacao(14, 1, 100, 8, QDate(2025, 1, 1), 80);
        encargo(14, 1, 100, 7, fev, 1.2);
        encargo(14, 1, 100, 8, fev, 0.8);

        bem(16, 1, 200);  // another establishment's: never in these entries
        alocacao(16, 2, 100, 7, QDate(2025, 1, 1), 200);
        encargo(16, 2, 100, 7, fev, 2);

        bem(20, 1, 100);
        alocacao(20, 1, 100, 8, QDate(2020, 1, 1), 100, QDate(2020, 12, 31));
        encargo(20, 1, 100, 8, fev, 9.99);
    }

    // Generates February for company 1 and establishment 1; the batch size has to be set before
    // the generation starts. Without a writer the whole month comes back in the group. With one,
    // the entries go to the writer and the second test expects the returned group to be empty.
    TGrupoLancamento gerar(bool porItem, int bensPorLote, TnRukGravadorLancamentos* gravador = nullptr) {
        TGrupoLancamento g;
        TnRukServicoContabilizacao servico;
        servico.SetBensPorLote(bensPorLote);
        servico.GerarLancamentosPeriodo(g, 1, 1, fev, {}, porItem, nullptr, gravador);
        return g;
    }

    // The stored rows without their keys: each entry with its shares and its link, in any order.
    QStringList conteudo() {
        // One text per entry key. Shares and links are appended to the text of their entry, and
        // operator[] starts a new text for a key that has no entry, so a share or link left
        // without its entry shows up as an extra line instead of being lost.
        std::map<qint64, QString> porChave;
        auto l = db().ExecutarSQL(
            QStringLiteral("SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                           "TIPOLANCAMENTO, CHAVEORIGEM, CODIGOORIGEM FROM LCTOCTB"));
        for (const QVariantList& r : l->rows())
            porChave[r[0].toLongLong()] = QStringLiteral("%1 %2 D%3 C%4 H%5 '%6' %7 %8 %9 [%10]")
                                              .arg(r[1].toInt())
                                              .arg(r[2].toDate().toString(Qt::ISODate))
                                              .arg(r[3].toLongLong())
                                              .arg(r[4].toLongLong())
                                              .arg(r[5].toInt())
                                              .arg(r[6].toString())
                                              .arg(r[7].toDouble(), 0, 'f', 2)
                                              .arg(r[8].toString().trimmed(), r[9].toString(), r[10].toString());
        auto s = db().ExecutarSQL(
            QStringLiteral("SELECT CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER ORDER BY CHAVELCTOCTB, SEQ"));
        for (const QVariantList& r : s->rows())
            porChave[r[0].toLongLong()] +=
                QStringLiteral(" r%1:%2:cc%3:%4").arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toLongLong()).arg(r[4].toDouble(), 0, 'f', 2);
        auto k = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR FROM RUKTABELACTBLCTOCTB"));
        for (const QVariantList& r : k->rows())
            porChave[r[0].toLongLong()] += QStringLiteral(" k%1/%2 %3 bem%4 %5")
                                               .arg(r[1].toLongLong())
                                               .arg(r[2].toInt())
                                               .arg(r[3].toDate().toString(Qt::ISODate))
                                               .arg(r[4].isNull() ? QStringLiteral("-") : r[4].toString())
                                               .arg(r[5].toDouble(), 0, 'f', 2);
        QStringList out;
        // The key is dropped because two writings can give the same entry different keys. The
        // map's order follows those keys, hence the sort afterwards. Equal texts are all kept, so
        // a duplicated or missing row still shows.
        for (const auto& [chave, texto] : porChave)
            out << texto;
        out.sort();
        return out;
    }

    void esvaziar() {
        // Links and shares go first because they refer to the entries by CHAVELCTOCTB.
        for (const char* t : {"RUKTABELACTBLCTOCTB", "LCTOGER", "LCTOCTB"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }
};

// The parameter is the porItem flag. The tests also hand it to configurar, as 2 for true and 1 for
// false, so that the company's setting agrees with the flag passed to gerar.
class LotesCasos : public Lotes, public ::testing::WithParamInterface<bool> {};

TEST_P(LotesCasos, AnyBatchSizeGivesTheWholeMonthsEntriesInOrder) {
    const bool porItem = GetParam();
    configurar(1, porItem ? 2 : 1, true);
    // SetUp makes eight assets, so 5000 puts the month in a single batch. This list is the
    // reference for the sizes 1 to 4 below, and comparing lists checks the order as well as the
    // content.
    const QStringList inteiro = descrever(gerar(porItem, 5000));
    // The month's rows of every kind are there, the assets only the charges bring included.
    const QString todos = inteiro.join(u'\n');
    if (porItem) {
        // Each mark ends in its asset code; the spaces around it keep a code from matching inside
        // a longer one.
        for (const char* esperado : {" E5 ", " E20 ", " A10 ", " E10 ", " V10 ", " T10 ", " B10 ", " G11 ", " E12 ", " A13 ", " E14 "})
            EXPECT_TRUE(todos.contains(QLatin1String(esperado))) << esperado << "\n" << todos.toStdString();
        if (db().tableExists(QStringLiteral("RUKAGLUTINACAO"))) {
            EXPECT_TRUE(todos.contains(QLatin1String(" G12 "))) << todos.toStdString();
        }
        EXPECT_TRUE(todos.contains(QLatin1String("'Venda parcial 100 02/2026'"))) << todos.toStdString();
        EXPECT_FALSE(todos.contains(QLatin1String(" E16 ")));
    }
    // Guards the comparison below, since two empty lists would also be equal.
    ASSERT_GT(inteiro.size(), 10);
    for (int lote : {1, 2, 3, 4})
        EXPECT_EQ(descrever(gerar(porItem, lote)), inteiro) << "bens por lote: " << lote;
}

// Handed to the writer batch by batch (one asset a batch), the month leaves the group and the tables
// hold what the whole group written at once holds; the writer's totals are the group's.
TEST_P(LotesCasos, WrittenBatchByBatchTheTablesHoldTheWholeGroupsRows) {
    const bool porItem = GetParam();
    configurar(1, porItem ? 2 : 1, true);
    TGrupoLancamento inteiro = gerar(porItem, 5000);
    ASSERT_FALSE(inteiro.PossuiDiferenca());
    {
        Transacao tx(db());
        TnRukRespositorioContabilizacao::GravarGrupoLancamentos(inteiro);
        tx.commit();
    }
    const QStringList esperado = conteudo();
    // The first writing lives on only as text in esperado. Without emptying the tables, conteudo
    // would return the rows of both writings.
    esvaziar();
    {
        Transacao tx(db());
        TnRukGravadorLancamentos gravador(db(), 3);
        const TGrupoLancamento resto = gerar(porItem, 1, &gravador);
        EXPECT_TRUE(resto.IsEmpty());
        // Finalizar comes before the commit so that whatever it writes belongs to the same
        // transaction as the batches; the totals are read only after it.
        gravador.Finalizar();
        tx.commit();
        EXPECT_EQ(gravador.Lancamentos(), inteiro.Count());
        EXPECT_EQ(gravador.DebitoCentavos(), inteiro.TotalDebitoCentavos());
        EXPECT_EQ(gravador.CreditoCentavos(), inteiro.TotalCreditoCentavos());
    }
    EXPECT_EQ(conteudo(), esperado);
    // conteudo gives one text per entry key, so an equal count also shows that no share or link
    // stood without its entry.
    EXPECT_EQ(esperado.size(), inteiro.Count());
}

// An entry made after a batch was delivered is a new one, whatever the delivered one carried; the
// numbering goes on.
TEST(GrupoLancamentoEntregue, ANewEntryAfterADeliveryCarriesNothingOfTheDeliveredOnes) {
    TGrupoLancamento g;
    // Every field compared further down is given a value first, the two lists included, so that a
    // leftover of the delivered entry would show in the next one.
    TnRukLancamento& l = g.NovoLancamento();
    l.CodigoEmpresa = 3;
    l.CodigoEstab = 2;
    l.Data = QDate(2026, 2, 28);
    l.ContaDebito = 10;
    l.ContaCredito = 11;
    l.Valor = 9.5;
    l.CodigoHistorico = 4;
    l.Historico = QStringLiteral("h");
    l.TipoLancamento = QStringLiteral("LF");
    l.ChaveOrigem = QStringLiteral("RUK20260228E0000000001");
    l.CodigoOrigem = QStringLiteral("IM");
    l.Transacao = 7;
    l.ContaTabela = 100;
    l.SeqTabela = 2;
    l.Periodo = QDate(2026, 2, 1);
    l.Rateios.append({5, 1, 9.5});
    l.BensRelac.append({1, 100, 2, 9.5});
    l.ChaveLctoCtb = 99;
    g.LimparEntregues();
    ASSERT_TRUE(g.IsEmpty());
    const TnRukLancamento& n = g.NovoLancamento();
    // A default-built entry is the reference, so the defaults need not be written out here. Numero
    // stays out of the comparison because it goes on from 1 to 2. A field added to TnRukLancamento
    // has to be set above and put in both ties, or this test will not look at it.
    const TnRukLancamento novo;
    EXPECT_EQ(n.Numero, 2);
    EXPECT_EQ(std::tie(n.CodigoEmpresa, n.CodigoEstab, n.Data, n.ContaDebito, n.ContaCredito, n.Valor, n.CodigoHistorico, n.Historico,
                       n.TipoLancamento, n.ChaveOrigem, n.CodigoOrigem, n.Transacao, n.ContaTabela, n.SeqTabela, n.Periodo, n.ChaveLctoCtb),
              std::tie(novo.CodigoEmpresa, novo.CodigoEstab, novo.Data, novo.ContaDebito, novo.ContaCredito, novo.Valor, novo.CodigoHistorico,
                       novo.Historico, novo.TipoLancamento, novo.ChaveOrigem, novo.CodigoOrigem, novo.Transacao, novo.ContaTabela,
                       novo.SeqTabela, novo.Periodo, novo.ChaveLctoCtb));
    EXPECT_TRUE(n.Rateios.isEmpty());
    EXPECT_TRUE(n.BensRelac.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lotes, LotesCasos, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("PorItem") : std::string("PorConta"); });

}  // namespace
