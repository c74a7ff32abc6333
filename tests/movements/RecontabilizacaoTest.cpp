// Posting a month again over its own entries: whatever changed in between (an asset, a rule, the
// other establishment, entries touched by others), the tables end with exactly the rows a clearing
// followed by a first run leaves, stamped by the last run; what came out the same keeps its key.
#include "base/ChaveOrigem.h"
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "movements/ContabilizacaoFixture.h"
#include "support/Varredura.h"

#include <functional>
#include <map>
#include <set>

namespace {

const QDate fev(2026, 2, 1);
const QDate fimFev(2026, 2, 28);

class Recontabilizar : public ContabilizacaoTest {
public:
    // What the cases change between the two runs.
    using ContabilizacaoTest::alocacao;
    using ContabilizacaoTest::bem;
    using ContabilizacaoTest::encargo;
    using TabelaCtbTest::sql;
    void entradaAvulsa(qint64 chave, qint64 item, const QVariant& codigoOrigem) {
        sql(QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB, "
                           "TIPOLANCAMENTO, CHAVEORIGEM, CODIGOORIGEM) VALUES (1, :k, 1, :d, 9001, 1.5, 'LF', :o, :c)"),
            {{QStringLiteral("k"), chave},
             {QStringLiteral("d"), fimFev},
             {QStringLiteral("o"), PegarChaveOrigem(QStringLiteral("E"), fimFev, item)},
             {QStringLiteral("c"), codigoOrigem}});
    }

protected:
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        tabela(1, 100);
        tabela(1, 200);
        const QString h = QStringLiteral("[NUMEROBEM] [COMPET]");
        linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9001, h);
        linhaCompleta(100, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1, 9002, h);
        linhaCompleta(100, 3, QStringLiteral("LF"), QStringLiteral("VLRBEM + VLRVENDA"), 1, 9003, h);
        linhaCompleta(100, 4, QStringLiteral("LF"), QStringLiteral("VLRBEM + VLRVENDA"), -1, 9004, h);
        linhaCompleta(100, 5, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"), 1, 9005, h);
        linhaCompleta(100, 6, QStringLiteral("LS"), QStringLiteral("VLRENCSOC"), -1, 9006, h);
        linhaCompleta(200, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9011, QStringLiteral("Conta 200"));
        linhaCompleta(200, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1, 9012, QStringLiteral("Conta 200"));
        // Assets 1..12: establishment 1 the odd ones, 2 the even; some on both accounts and centres.
        for (qint64 b = 1; b <= 12; ++b) {
            const int estab = b % 2 ? 1 : 2;
            bem(b, b % 3 == 0 ? 4 : 1, 100.0 * double(b));
            const qint64 a = alocacao(b, estab, 100, 7, b == 5 ? QDate(2026, 2, 3) : QDate(2025, 1, 1), 10.0 * double(b));
            encargo(b, estab, 100, 7, fev, 1.25 * double(b));
            encargo(b, estab, 100, 7, fev, 0.5 * double(b), 1, 2);
            if (b % 4 == 1) {
                alocacao(b, estab, 200, 8, QDate(2025, 1, 1), 5);
                encargo(b, estab, 200, 8, fev, 0.75);
            }
            if (b == 7)
                baixa(a, QDate(2026, 2, 20), 30, 3, QStringLiteral("Venda"));
        }
        // Two items alike in every stored column (same asset, account, rule; another centre, no shares).
        alocacao(9, 1, 100, 9, QDate(2025, 1, 1), 90);
        encargo(9, 1, 100, 9, fev, 1.25 * 9);
        encargo(9, 1, 100, 9, fev, 0.5 * 9, 1, 2);
    }

    // As the posting run writes into the tables: each establishment's range compared and rewritten.
    void postar(bool porItem, int bensPorLote, const QString& tipos = {}) {
        Transacao tx(db());
        TnRukGravadorLancamentos gravador(db(), 7);
        TnRukServicoContabilizacao servico;
        servico.SetBensPorLote(bensPorLote);
        for (int estab : {1, 2}) {
            gravador.Substituir(1, estab, fev, fimFev);
            TGrupoLancamento g;
            servico.GerarLancamentosPeriodo(g, 1, estab, fev, tipos, porItem, nullptr, &gravador);
            ASSERT_TRUE(g.IsEmpty());
            gravador.ConcluirSubstituicao();
        }
        gravador.Finalizar();
        ASSERT_EQ(gravador.DebitoCentavos(), gravador.CreditoCentavos());
        tx.commit();
        m_mantidos = gravador.Mantidos();
    }
    // The clearing of the range and a first run.
    void postarDoZero(bool porItem, const QString& tipos = {}) {
        Transacao tx(db());
        TnRukServicoContabilizacao servico;
        TGrupoLancamento g;
        for (int estab : {1, 2}) {
            servico.LimparContabilizacao(1, estab, fev, fimFev);
            servico.GerarLancamentosPeriodo(g, 1, estab, fev, tipos, porItem);
        }
        TnRukRespositorioContabilizacao::GravarGrupoLancamentos(g);
        tx.commit();
    }

    // Every stored entry as one text (its shares and link with it), the key aside; sorted.
    QStringList conteudo() {
        std::map<qint64, QString> porChave;
        auto l = db().ExecutarSQL(
            QStringLiteral("SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                           "TIPOLANCAMENTO, CHAVEORIGEM, CODIGOORIGEM, TRANSCTB FROM LCTOCTB"));
        for (const QVariantList& r : l->rows())
            porChave[r[0].toLongLong()] = QStringLiteral("%1 %2 D%3 C%4 H%5 '%6' %7 %8 %9 [%10] T%11")
                                              .arg(r[1].toInt())
                                              .arg(r[2].toDate().toString(Qt::ISODate))
                                              .arg(r[3].isNull() ? QStringLiteral("-") : r[3].toString())
                                              .arg(r[4].isNull() ? QStringLiteral("-") : r[4].toString())
                                              .arg(r[5].toInt())
                                              .arg(r[6].toString())
                                              .arg(r[7].toDouble(), 0, 'f', 2)
                                              .arg(r[8].toString().trimmed(), r[9].toString(),
                                                   r[10].isNull() ? QStringLiteral("null") : r[10].toString(),
                                                   r[11].isNull() ? QStringLiteral("-") : r[11].toString());
        auto s = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB, SEQ, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER"));
        std::map<std::pair<qint64, int>, QString> rateios;
        for (const QVariantList& r : s->rows())
            rateios[{r[0].toLongLong(), r[1].toInt()}] =
                QStringLiteral(" r%1:%2:cc%3:%4").arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toLongLong()).arg(r[4].toDouble(), 0, 'f', 2);
        for (const auto& [k, t] : rateios)
            porChave[k.first] += t;
        auto k = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, CODIGOBEM, VALOR FROM RUKTABELACTBLCTOCTB"));
        for (const QVariantList& r : k->rows())
            porChave[r[0].toLongLong()] += QStringLiteral(" k%1/%2 %3 bem%4 %5")
                                               .arg(r[1].toLongLong())
                                               .arg(r[2].toInt())
                                               .arg(r[3].toDate().toString(Qt::ISODate))
                                               .arg(r[4].isNull() ? QStringLiteral("-") : r[4].toString())
                                               .arg(r[5].toDouble(), 0, 'f', 2);
        QStringList out;
        for (const auto& [chave, texto] : porChave)
            out << texto;
        out.sort();
        return out;
    }
    std::set<qint64> chaves() {
        std::set<qint64> r;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB FROM LCTOCTB"));
        for (const QVariantList& l : ds->rows())
            r.insert(l[0].toLongLong());
        return r;
    }
    // The stamps of the month's entries of the current model, distinct.
    QStringList carimbos() {
        QStringList r;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT DISTINCT CODIGOUSUARIO, DATAHORAUSUARIO FROM LCTOCTB WHERE CODIGOORIGEM IS NULL"));
        for (const QVariantList& l : ds->rows())
            r << l[0].toString() + u' ' + l[1].toDateTime().toString(Qt::ISODateWithMs);
        return r;
    }
    qint64 m_mantidos = 0;
};

struct Case {
    const char* nome;
    std::function<void(Recontabilizar&)> mudar;
    bool todosMantidos = false;  // nothing the run generates changed
    QString tipos;  // of the second run
    // Only values changed: every entry is its stored one changed in place, so no key is new.
    bool semChavesNovas = false;
};

class RecontabilizarCasos : public Recontabilizar, public ::testing::WithParamInterface<std::tuple<Case, bool, int>> {};

std::string texto(const QStringList& l) { return l.join(u'\n').toStdString(); }

TEST_P(RecontabilizarCasos, EndsAsAClearingAndAFirstRunAndKeepsTheKeysOfWhatCameOutTheSame) {
    const auto& [caso, porItem, lote] = GetParam();
    configurar(1, porItem ? 2 : 1, true);
    postar(porItem, lote);
    const QStringList primeira = conteudo();
    ASSERT_GT(primeira.size(), 10);
    ASSERT_EQ(carimbos().size(), 1);
    sql(QStringLiteral("UPDATE LCTOCTB SET DATAHORAUSUARIO = :t"), {{QStringLiteral("t"), QDateTime(QDate(2026, 1, 5), QTime(8, 0))}});
    caso.mudar(*this);
    const std::set<qint64> antes = chaves();
    const auto antigas = [this] {
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOORIGEM = 'IM' ORDER BY 1"));
        QStringList r;
        for (const QVariantList& l : ds->rows())
            r << l[0].toString();
        return r;
    };
    const QStringList avulsas = antigas();

    postar(porItem, lote, caso.tipos);
    const QStringList repostado = conteudo();
    const std::set<qint64> depois = chaves();
    const qint64 mantidos = m_mantidos;
    const QStringList carimboDepois = carimbos();
    // The older model's entries are never touched.
    EXPECT_EQ(antigas(), avulsas);

    postarDoZero(porItem, caso.tipos);
    EXPECT_EQ(texto(repostado), texto(conteudo()));
    // Every entry of the current model carries the last run's stamp, none the earlier one.
    ASSERT_EQ(carimboDepois.size(), 1) << texto(carimboDepois);
    EXPECT_FALSE(carimboDepois.first().contains(QStringLiteral("2026-01-05")));
    qint64 comuns = 0;
    for (qint64 k : depois)
        comuns += qint64(antes.count(k));
    EXPECT_EQ(comuns, mantidos + avulsas.size());
    if (caso.semChavesNovas || caso.todosMantidos) {
        for (qint64 k : depois)
            EXPECT_EQ(antes.count(k), 1u) << "chave nova " << k;
    }
    if (caso.todosMantidos) {
        EXPECT_EQ(texto(repostado), texto(primeira));
        EXPECT_EQ(mantidos, qint64(primeira.size()));
    } else {
        EXPECT_NE(texto(repostado), texto(primeira));  // the change did reach the entries
    }
    // Per item, every case leaves most assets' entries as they were.
    if (porItem) {
        EXPECT_GT(mantidos, 0);
    }
}

// Histories (one naming the asset's description) and values change, no posting's structure does:
// per account a share's value changes beside shares that do not.
void mudarHistoricoEValores(Recontabilizar& t) {
    t.sql(QStringLiteral("UPDATE RUKTABELACTBLCTO SET COMPLHISTCTB = '[DESCRBEM] [COMPET]' WHERE CONTACTB = 100 AND SEQ IN (1, 2)"));
    t.sql(QStringLiteral("UPDATE RUKBEM SET DESCRISAO = 'Bem trocado' WHERE CODIGOBEM IN (3, 5)"));
    t.sql(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET VALOR = VALOR * 3 WHERE CODIGOBEM = 5 OR (CODIGOBEM = 9 AND CODIGOCENTROCUSTO = 9)"));
}

const Case casos[] = {
    {"Nada", [](Recontabilizar&) {}, true, {}},
    {"EncargoDeUmBem",
     [](Recontabilizar& t) {
         t.sql(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET VALOR = VALOR + 1 WHERE CODIGOBEM = 3 AND TIPODEPRECIACAO = 1"));
     },
     false,
     {},
     true},
    {"BemNovo",
     [](Recontabilizar& t) {
         t.bem(20, 1, 900);
         t.alocacao(20, 1, 100, 7, QDate(2025, 1, 1), 900);
         t.encargo(20, 1, 100, 7, fev, 9.5);
         t.bem(6000, 1, 900);  // beyond every stored key of the month
         t.alocacao(6000, 2, 100, 7, QDate(2025, 1, 1), 900);
         t.encargo(6000, 2, 100, 7, fev, 3.5);
     },
     false,
     {}},
    {"BemRemovido",
     [](Recontabilizar& t) {
         for (const char* tabela : {"RUKENCCONTACONTABIL", "RUKBEMCONTACONTABIL"})
             t.sql(QStringLiteral("DELETE FROM %1 WHERE CODIGOBEM IN (1, 12)").arg(QLatin1String(tabela)));
     },
     false,
     {}},
    {"RegraMudou",
     [](Recontabilizar& t) {
         t.sql(QStringLiteral("UPDATE RUKTABELACTBLCTO SET COMPLHISTCTB = 'Outro [COMPET]' WHERE CONTACTB = 100 AND SEQ IN (1, 2)"));
     },
     false,
     {},
     true},
    {"HistoricoEValores", mudarHistoricoEValores, false, {}, true},
    {"CentroNovo",
     [](Recontabilizar& t) {
         // A centre no entry had: per account, the entries of the asset's account get one more share.
         t.bem(21, 1, 700);
         t.alocacao(21, 1, 100, 10, QDate(2025, 1, 1), 700);
         t.encargo(21, 1, 100, 10, fev, 4.25);
         t.encargo(21, 1, 100, 10, fev, 1.5, 1, 2);
     },
     false,
     {}},
    {"CentroRemovido",
     [](Recontabilizar& t) {
         // The only allocation on centre 9: per account, its share goes.
         for (const char* tabela : {"RUKENCCONTACONTABIL", "RUKBEMCONTACONTABIL"})
             t.sql(QStringLiteral("DELETE FROM %1 WHERE CODIGOBEM = 9 AND CODIGOCENTROCUSTO = 9").arg(QLatin1String(tabela)));
     },
     false,
     {}},
    {"SegundoEstabelecimento",
     [](Recontabilizar& t) {
         t.sql(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET VALOR = VALOR * 2 WHERE CODIGOESTAB = 2"));
         t.sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = 8 WHERE CODIGOBEM = 4"));
     },
     false,
     {}},
    {"TocadasPorOutros",
     [](Recontabilizar& t) {
         // Integrated into the ledger, a share's value and a link's asset touched, two entries of the
         // range no rule makes (among the stored keys, beyond them), one the clearing never takes.
         t.sql(QStringLiteral("UPDATE LCTOCTB SET TRANSCTB = 77 WHERE CHAVELCTOCTB = (SELECT MIN(CHAVELCTOCTB) FROM LCTOCTB)"));
         t.sql(QStringLiteral(
             "UPDATE LCTOGER SET VALORLCTOGER = VALORLCTOGER + 0.01 WHERE CHAVELCTOCTB = (SELECT MAX(CHAVELCTOCTB) FROM LCTOGER)"));
         t.sql(QStringLiteral("UPDATE RUKTABELACTBLCTOCTB SET CODIGOBEM = 0 WHERE CHAVELCTOCTB = (SELECT MAX(CHAVELCTOCTB) FROM LCTOCTB)"));
         t.entradaAvulsa(900001, 4, {});
         t.entradaAvulsa(900002, 99999, {});
         t.entradaAvulsa(900003, 3, QStringLiteral("IM"));
         // A link whose entry someone else deleted.
         t.sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, VALOR) "
                              "VALUES (1, 800000, 100, 1, :p, 2)"),
               {{QStringLiteral("p"), fev}});
     },
     false,
     {},
     true},
    {"SoUmLivro", [](Recontabilizar&) {}, false, QStringLiteral("LF")},
};

INSTANTIATE_TEST_SUITE_P(Recontabilizar, RecontabilizarCasos,
                         ::testing::Combine(::testing::ValuesIn(casos), ::testing::Values(true, false), ::testing::Values(1, 5000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome) + (std::get<1>(info.param) ? "_PorItem" : "_PorConta")
                                    + (std::get<2>(info.param) == 1 ? "_UmBemPorLote" : "");
                         });

// A re-post that fails at any write, or is refused, leaves the earlier entries as they were.
// A first run meets only what it never compares (a link whose entry is gone, the older model's
// entry) in one establishment's range and a stray entry in the other's: it ends as a clearing and a
// first run, the link gone, the older entry kept.
TEST_F(Recontabilizar, AFirstRunOverARangeWithoutItsEntriesEndsAsAClearingAndAFirstRun) {
    for (const bool porItem : {true, false}) {
        SCOPED_TRACE(porItem ? "por item" : "por conta");
        configurar(1, porItem ? 2 : 1, true);
        const auto preparar = [this] {
            for (const char* t : {"RUKTABELACTBLCTOCTB", "LCTOGER", "LCTOCTB"})
                sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, SEQ, PERIODO, VALOR) "
                               "VALUES (1, 800000, 100, 1, :p, 2)"),
                {{QStringLiteral("p"), fev}});
            entradaAvulsa(900003, 3, QStringLiteral("IM"));
            sql(QStringLiteral("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB, "
                               "TIPOLANCAMENTO, CHAVEORIGEM) VALUES (1, 900004, 2, :d, 9001, 1.5, 'LF', :o)"),
                {{QStringLiteral("d"), fimFev}, {QStringLiteral("o"), PegarChaveOrigem(QStringLiteral("E"), fimFev, 4)}});
        };
        preparar();
        postar(porItem, 5);
        const QStringList postado = conteudo();
        EXPECT_EQ(m_mantidos, 0);
        EXPECT_EQ(
            db().PegarValorCampo(QStringLiteral("RUKTABELACTBLCTOCTB"), QStringLiteral("COUNT(*)"), QStringLiteral("CHAVELCTOCTB = 800000"))
                .toInt(),
            0);
        EXPECT_EQ(db().PegarValorCampo(QStringLiteral("LCTOCTB"), QStringLiteral("COUNT(*)"), QStringLiteral("CHAVELCTOCTB IN (900003, 900004)"))
                      .toInt(),
                  1);
        preparar();
        postarDoZero(porItem);
        EXPECT_EQ(texto(postado), texto(conteudo()));
    }
}

TEST_F(Recontabilizar, FailingAtAnyWriteLeavesTheEarlierEntries) {
    configurar(1, 1, true);
    postar(false, 5000);
    mudarHistoricoEValores(*this);
    bem(21, 1, 700);
    alocacao(21, 1, 100, 10, QDate(2025, 1, 1), 700);
    encargo(21, 1, 100, 10, fev, 4.25);
    OpcoesVarredura o;
    o.tabelas = {QStringLiteral("LCTOCTB"), QStringLiteral("LCTOGER"), QStringLiteral("RUKTABELACTBLCTOCTB")};
    const auto r = varrer(
        db(),
        [](Connection& c) {
            Transacao tx(c);
            TnRukGravadorLancamentos gravador(c, 7);
            TnRukServicoContabilizacao servico;
            for (int estab : {1, 2}) {
                gravador.Substituir(1, estab, fev, fimFev);
                TGrupoLancamento g;
                servico.GerarLancamentosPeriodo(g, 1, estab, fev, {}, false, nullptr, &gravador);
                gravador.ConcluirSubstituicao();
            }
            gravador.Finalizar();
            tx.commit();
        },
        o);
    EXPECT_TRUE(r.passou());
    EXPECT_GT(r.escritas, 5);
}

}  // namespace
