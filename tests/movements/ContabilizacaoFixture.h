/*
 * Seeds the asset tables of company 1 by direct SQL, so that posting code can be tested against
 * known rows without running the screens or services that normally fill them. A test configures
 * the company and its rule lines, then adds an asset, its allocations, and the charges or
 * movements on them; the key returned by alocacao links write-offs and transfers to their
 * allocation. Counters in the fixture supply the other keys. Generated entries are turned into
 * text by descrever, so a whole group can be compared as a list of strings.
 */
#pragma once
// Assets, allocations, charges and movements written straight into their tables, for the posting
// service and the destinations; entries read back as one text each.
#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "movements/TabelaCtbFixture.h"

#include <QDate>
#include <QStringList>

// A derived fixture that overrides SetUp has to call this one before seeding, as the tables and
// the configuration are prepared here.
class ContabilizacaoTest : public TabelaCtbTest {
protected:
    // The configuration object is reached through a global function and can outlive a test, so it
    // is cleared at both ends. Otherwise settings read for one test's company could be used in the
    // next.
    void SetUp() override {
        TabelaCtbTest::SetUp();
        ControleRuk().Limpar();
    }
    void TearDown() override {
        ControleRuk().Limpar();
        TabelaCtbTest::TearDown();
    }

    // An invalid QVariant, the same as the `{}` defaults below, for a column left without a value.
    static QVariant nulo() { return QVariant(); }

    // Changes an existing CFGEMPRESARUK row: for a company not yet registered the UPDATE matches
    // nothing and the settings are silently not applied.
    void configurar(int empresa, int tipoContabilizacao, bool rateio) {
        sql(QStringLiteral("UPDATE CFGEMPRESARUK SET TIPOCONTABILIZACAO = :t, UTILIZARATEIOGERENCIAL = :r WHERE CODIGOEMPRESA = :e"),
            {{QStringLiteral("t"), tipoContabilizacao},
             {QStringLiteral("r"), rateio ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("e"), empresa}});
        // The table was changed behind the configuration object's back, so it must be refreshed to
        // see the new values.
        ControleRuk().Refresh();
    }
    // An asset: code, number, posting type (1 normal, 2 corporate, 3 fiscal, 4 both), value.
    void bem(qint64 codigo, int tipo = 1, double valor = 1000, bool aglutinado = false) {
        // The asset number is ten times its code (asset 2 has number 20), so code that mixes up
        // the two shows wrong values.
        sql(QStringLiteral("INSERT INTO RUKBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, QUANTIDADE, "
                           "VALOR, TIPOLANCAMENTOCONTABIL, DESCRISAO, BEMAGLUTINADO) VALUES (:c, 1, :n, 0, :d, :d, 1, :v, :t, :ds, :a)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("n"), codigo * 10},
             {QStringLiteral("d"), QDate(2025, 6, 1)},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("ds"), QStringLiteral("Bem %1").arg(codigo)},
             {QStringLiteral("a"), aglutinado ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    // An allocation row; gives its key.
    qint64 alocacao(qint64 bem, int estab, qint64 conta, qint64 centro, const QDate& inicial, double valor, const QVariant& final_ = {},
                    const QVariant& societario = {}, const QVariant& origem = {}) {
        // The counter runs across assets: a first allocation for asset 1 gets 101, a second one
        // for asset 2 gets 202. Keys stay distinct for up to 100 allocations in a test; beyond
        // that, asset 1 with counter 101 would give 201, which asset 2 with counter 1 also gives.
        const qint64 k = ++m_alocacoes + 100 * bem;
        sql(QStringLiteral("INSERT INTO RUKBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, "
                           "CONTACTB, CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO) "
                           "VALUES (:k, :o, 1, :b, :e, :c, :cc, :i, :f, 1, :v, :s)"),
            {{QStringLiteral("k"), k},
             {QStringLiteral("o"), origem},
             {QStringLiteral("b"), bem},
             {QStringLiteral("e"), estab},
             {QStringLiteral("c"), conta},
             {QStringLiteral("cc"), centro},
             {QStringLiteral("i"), inicial},
             {QStringLiteral("f"), final_},
             {QStringLiteral("v"), valor},
             {QStringLiteral("s"), societario}});
        return k;
    }
    // A charge of the month of `mes`: tipoEncargo as RUKENCCONTACONTABIL, depreciacao 1 fiscal, 2 straight line.
    void encargo(qint64 bem, int estab, qint64 conta, qint64 centro, const QDate& mes, double valor, int tipoEncargo = 1, int depreciacao = 1,
                 int configuracao = 1) {
        // Any day of `mes` will do: the dates are widened to the whole month, so 1 February 2026
        // gives 1 to 28 February. The row carries no allocation key, so the asset, establishment,
        // account and cost centre must repeat those given to alocacao. Calling twice with the same
        // values adds a second charge.
        sql(QStringLiteral("INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
                           "CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) "
                           "VALUES (:k, :b, 1, :e, :c, :cc, :i, :f, :v, :t, :d, :g)"),
            {{QStringLiteral("k"), ++m_encargos},
             {QStringLiteral("b"), bem},
             {QStringLiteral("e"), estab},
             {QStringLiteral("c"), conta},
             {QStringLiteral("cc"), centro},
             {QStringLiteral("i"), QDate(mes.year(), mes.month(), 1)},
             {QStringLiteral("f"), QDate(mes.year(), mes.month(), mes.daysInMonth())},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipoEncargo},
             {QStringLiteral("d"), depreciacao},
             {QStringLiteral("g"), configuracao}});
    }
    // `alocacao` here is the key returned by the method of that name, not an asset code.
    void baixa(qint64 alocacao, const QDate& data, double valor, int tipo, const QString& sumaria = {}) {
        sql(QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, "
                           "VALOR, TIPOBAIXA, SUMARIABAIXA, CODIGOCONTROLEBAIXA) VALUES (:k, :a, :d, 1, :v, :t, :s, 1)"),
            {{QStringLiteral("k"), ++m_movimentos},
             {QStringLiteral("a"), alocacao},
             {QStringLiteral("d"), data},
             {QStringLiteral("v"), valor},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("s"), sumaria}});
    }
    // Records only the movement out of allocation `origem`. The allocation that receives the asset
    // has to be added with a separate alocacao call.
    void transferencia(qint64 origem, const QDate& data, double valor) {
        sql(QStringLiteral("INSERT INTO RUKTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, CODIGOCONTROLETRANSF, CODIGOBEMCONTACONTABIL, "
                           "DATATRANSF, QUANTIDADE, VALOR) VALUES (:k, 1, :a, :d, 1, :v)"),
            {{QStringLiteral("k"), ++m_movimentos}, {QStringLiteral("a"), origem}, {QStringLiteral("d"), data}, {QStringLiteral("v"), valor}});
    }
    // An instalment of the asset's credit rule 1 (the rule made when missing).
    void credito(qint64 bem, int estab, const QDate& periodo, double operacao, double quota, double pis, double cofins) {
        // Inserts the rule only on the first call for an asset, so later calls add instalments to
        // the same rule.
        sql(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO) SELECT :b, 1, 2 "
                           "WHERE NOT EXISTS (SELECT 1 FROM RUKCFGDACON WHERE CODIGOBEM = :b AND SEQ = 1)"),
            {{QStringLiteral("b"), bem}});
        // The instalment number comes from the counter shared with write-offs and transfers: after
        // one write-off, the first instalment is number 2.
        sql(QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, VALOROPERACAO, QUOTAMENSAL, "
                           "VALORPIS, VALORCOFINS) VALUES (:b, 1, :e, :p, :d, :o, :q, :pis, :cof)"),
            {{QStringLiteral("b"), bem},
             {QStringLiteral("e"), estab},
             {QStringLiteral("p"), ++m_movimentos},
             {QStringLiteral("d"), periodo},
             {QStringLiteral("o"), operacao},
             {QStringLiteral("q"), quota},
             {QStringLiteral("pis"), pis},
             {QStringLiteral("cof"), cofins}});
    }
    // A rule line with its own complement text and establishment.
    void linhaCompleta(qint64 conta, int seq, const QString& tipo, const QString& regra, int natureza, qint64 contaLcto,
                       const QString& complemento, const QVariant& estab = {}) {
        // `conta` is the asset account that owns the line, `contaLcto` the account the entry posts
        // to. `natureza` is 1 for debit and -1 for credit. Without `estab` the line is not tied to
        // one establishment.
        sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, "
                           "CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, :c, :s, :e, :t, :n, :cl, 10, :h, :r)"),
            {{QStringLiteral("c"), conta},
             {QStringLiteral("s"), seq},
             {QStringLiteral("e"), estab},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("n"), natureza},
             {QStringLiteral("cl"), contaLcto},
             {QStringLiteral("h"), complemento},
             {QStringLiteral("r"), regra}});
    }

    // "type seq D|C account value [cc:value...] origin-letter item 'history'" per entry.
    static QStringList descrever(const TGrupoLancamento& g) {
        QStringList r;
        for (int i = 0; i < g.Count(); ++i) {
            const TnRukLancamento& l = g.Item(i);
            // An entry is taken as one-sided: a zero debit account means credit, and if both were
            // filled only the debit would show. An example is "LF 1 D9000 10.00 cc7:+10.00 X42
            // 'Depr'".
            QString t = QStringLiteral("%1 %2 %3%4 %5")
                            .arg(l.TipoLancamento)
                            .arg(l.SeqTabela)
                            .arg(l.ContaDebito ? QStringLiteral("D") : QStringLiteral("C"))
                            .arg(l.ContaDebito ? l.ContaDebito : l.ContaCredito)
                            .arg(l.Valor, 0, 'f', 2);
            for (const TRateioLancamento& s : l.Rateios)
                t += QStringLiteral(" cc%1:%2%3")
                         .arg(s.CodigoCentroCusto)
                         .arg(s.Natureza == 1 ? QStringLiteral("+") : QStringLiteral("-"))
                         .arg(s.Valor, 0, 'f', 2);
            // The origin key has a letter at index 11 and a number after it; converting the number
            // drops its leading zeros, so X followed by 0000000042 prints as X42. The history is
            // substituted last, so a percent marker inside it is left as it is.
            t += QStringLiteral(" %1%2 '%3'").arg(l.ChaveOrigem.mid(11, 1)).arg(l.ChaveOrigem.mid(12).toLongLong()).arg(l.Historico);
            r << t;
        }
        return r;
    }

private:
    // GoogleTest builds a new fixture object for each test, so numbering restarts and the first
    // key drawn from a counter is 1. Write-offs, transfers and instalments share m_movimentos,
    // which leaves gaps within each table.
    qint64 m_alocacoes = 0, m_encargos = 0, m_movimentos = 0;
};
