// The credit service: monthly PIS/COFINS instalments of an asset's credit rules.
#include "base/RukServicos.h"

#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// Holds the replacement regenerator in one function-local static. It is returned by reference, so
// the setter assigns through it and RegerarCreditosDaconBem tests the same object; it is empty
// until one is set.
TnRukServicos::Regerador& substituto() {
    static TnRukServicos::Regerador r;
    return r;
}

bool tabelasExistem() {
    return ConexaoSessao().tableExists(QStringLiteral("RUKCFGDACON")) && ConexaoSessao().tableExists(QStringLiteral("RUKCREDITODACON"));
}

// An invalid date stays invalid, and callers read that as "no lower limit".
QDate mes(const QDate& d) { return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(); }
// Counts both end months: November 2023 to February 2024 gives 12 + 2 - 11 + 1 = 4. An earlier
// `ate` gives zero or less, so gerarRegra checks the order first.
int mesesEntre(const QDate& de, const QDate& ate) { return (ate.year() - de.year()) * 12 + ate.month() - de.month() + 1; }

QVariant reais(qint64 c) { return double(c) / 100.0; }

// Cents of a percentage of cents, halves away from zero, in exact integer arithmetic.
qint64 percentual(qint64 base, double taxa) {
    // A rate of 1.65 becomes 165, so 10000 cents give (1650000 + 5000) / 10000 = 165 cents.
    // Decimals of the rate beyond the second are rounded away here.
    const qint64 pontos = qRound64(taxa * 100.0);  // basis points
    const qint64 bruto = base * pontos;
    return bruto >= 0 ? (bruto + 5000) / 10000 : -((-bruto + 5000) / 10000);
}

// Rounds to the nearest cent, halves away from zero, by doubling both sides: 5 in 2 parts is (10 +
// 2) / 4 = 3, and -5 gives -3. `partes` must not be zero.
qint64 dividir(qint64 total, int partes) {
    const qint64 q = (total >= 0 ? total * 2 + partes : total * 2 - partes) / (2 * qint64(partes));
    return q;
}

struct Alocacao {
    int estab = 0;
    QDate inicial, final_;
};

// The asset's allocations by start date.
std::vector<Alocacao> alocacoes(qint64 codigoBem) {
    std::vector<Alocacao> l;
    if (!ConexaoSessao().tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
        return l;
    // The order matters to estabNoMes, which keeps the last match: of two rows starting on the
    // same day, the one with the higher code wins.
    auto ds = ConexaoSessao().ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, DATAINICIAL, DATAFINAL FROM RUKBEMCONTACONTABIL "
                                                         "WHERE CODIGOBEM = :pCodigoBem ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                                          {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    for (ds->First(); !ds->Eof(); ds->Next())
        l.push_back({ds->Value(QStringLiteral("CODIGOESTAB")).toInt(), ds->Value(QStringLiteral("DATAINICIAL")).toDate(),
                     ds->Value(QStringLiteral("DATAFINAL")).toDate()});
    return l;
}

// The establishment of the allocation in force at the month's end (the latest started one still
// open then); before any allocation, the first one's; with none, the session's.
int estabNoMes(const std::vector<Alocacao>& l, const QDate& periodo) {
    // `periodo` must be the first day of a month for this to give the month's last day.
    const QDate fimMes = periodo.addMonths(1).addDays(-1);
    const Alocacao* vigente = nullptr;
    const Alocacao* iniciada = nullptr;
    for (const Alocacao& a : l) {
        if (!a.inicial.isValid() || a.inicial > fimMes)
            continue;
        iniciada = &a;
        // An invalid end date means still open. With one allocation ending on 15 March and the
        // next starting on 16 March, all of March goes to the second.
        if (!a.final_.isValid() || a.final_ >= fimMes)
            vigente = &a;
    }
    if (vigente)
        return vigente->estab;
    // Everything started was closed before the month's end, so the last one started keeps the
    // month.
    if (iniciada)
        return iniciada->estab;
    return l.empty() ? Sessao::atual().codigoEstab() : l.front().estab;
}

// Yearly percentage of the first configuration listed, which is the earliest one when the table
// has start dates; 0 when there is none.
double taxaFiscal(qint64 codigoBem) {
    const QList<TConfiguracaoFiscalBem> l = TnRukRepositorioConfiguracao::ConfiguracoesFiscaisBem(codigoBem);
    return l.isEmpty() ? 0 : l.first().PercentualEncargo;
}

// A `seq` of 0 takes in all the asset's rules, and an invalid `data` all periods.
void limpar(qint64 codigoBem, const QDate& data, int seq) {
    QString sql = QStringLiteral("DELETE FROM RUKCREDITODACON WHERE CODIGOBEM = :pCodigoBem");
    SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}};
    if (seq > 0) {
        sql += QStringLiteral(" AND SEQ = :pSeq");
        p.set(QStringLiteral("pSeq"), seq);
    }
    if (data.isValid()) {
        sql += QStringLiteral(" AND PERIODO >= :pPeriodo");
        // PERIODO holds the first day of the month, so the date is lowered to match: with 20 May
        // unlowered, May's row would stay and gerarRegra would insert it a second time.
        p.set(QStringLiteral("pPeriodo"), mes(data));
    }
    ConexaoSessao().ExecutarSQLDireto(sql, p);
}

void gerarRegra(const SQLDataSet& r, qint64 codigoBem, const QDate& data, const std::vector<Alocacao>& aloc) {
    const int tipo = r.Value(QStringLiteral("TIPODACONCREDITO")).toInt();
    const QDate inicio = mes(r.Value(QStringLiteral("DATAINICIAL")).toDate());
    const QDate fim = mes(r.Value(QStringLiteral("DATAFINAL")).toDate());
    // Such rules get no instalments. Past this point `n` is at least 1, which the divisions below
    // rely on.
    if (tipo == 1 || !inicio.isValid() || !fim.isValid() || fim < inicio)
        return;
    const int n = mesesEntre(inicio, fim);
    int ultima = n;
    const QDate aproveitamento = mes(r.Value(QStringLiteral("DATAFINALAPROVEITAMENTO")).toDate());
    // The use limit only cuts how many instalments are written; the split still runs over `n`. A
    // base of 1200.00 from January to December with a limit in June gives six of 100.00, and the
    // rest is not written. A limit before the start gives none.
    if (aproveitamento.isValid())
        ultima = std::min(n, aproveitamento < inicio ? 0 : mesesEntre(inicio, aproveitamento));
    const qint64 base = Centavos(r.Value(QStringLiteral("BASECALCULO")));
    const qint64 operacao = Centavos(r.Value(QStringLiteral("VALOROPERACAO")));
    const bool porEncargo = tipo == 6 || tipo == 7;
    // Types 6 and 7 take a twelfth of the yearly rate on the base: 1200.00 at 100% is 100.00 a
    // month, so over 24 months the base runs out after the twelfth and the later quotas are 0. The
    // other types split the base evenly.
    const qint64 quota = porEncargo ? qRound64(double(base) * taxaFiscal(codigoBem) / 100.0 / 12.0) : dividir(base, n);
    const qint64 quotaOperacao = dividir(operacao, n);
    const int seq = r.Value(QStringLiteral("SEQ")).toInt();
    const QVariant cstPis = r.Value(QStringLiteral("CDSITUATRIBUTPIS"));
    const QVariant cstCofins = r.Value(QStringLiteral("CDSITUATRIBUTCOFINS"));
    const QDate desde = mes(data);
    // The remainders run from the first instalment even when only later months are written, so a
    // partial rebuild gives the same values as a full one. 100.00 over three months gives 33.33,
    // 33.33 and 33.34.
    qint64 restoBase = base, restoOperacao = operacao;
    for (int parcela = 1; parcela <= ultima; ++parcela) {
        // The last instalment takes what is left, so the instalments add up to the rule's values.
        qint64 q = parcela == n ? restoBase : std::min(quota, std::max<qint64>(restoBase, 0));
        const qint64 o = parcela == n ? restoOperacao : quotaOperacao;
        restoBase -= q;
        restoOperacao -= o;
        const QDate periodo = inicio.addMonths(parcela - 1);
        // Must come after the subtractions above, or the last instalment would also take the value
        // of the skipped months.
        if (desde.isValid() && periodo < desde)
            continue;
        // The establishment is looked up for each month, so a transfer shows from its month on.
        // PIS and COFINS are worked out on the quota already rounded to cents.
        ConexaoSessao().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, VALOROPERACAO, QUOTAMENSAL, "
                           "VALORPIS, VALORCOFINS, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:pCodigoBem, :pSeq, :pCodigoEstab, "
                           ":pParcela, :pPeriodo, :pValorOperacao, :pQuota, :pPis, :pCofins, :pCstPis, :pCstCofins)"),
            {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
             {QStringLiteral("pSeq"), seq},
             {QStringLiteral("pCodigoEstab"), estabNoMes(aloc, periodo)},
             {QStringLiteral("pParcela"), parcela},
             {QStringLiteral("pPeriodo"), periodo},
             {QStringLiteral("pValorOperacao"), reais(o)},
             {QStringLiteral("pQuota"), reais(q)},
             {QStringLiteral("pPis"), reais(percentual(q, TAliquotasDacon::Pis))},
             {QStringLiteral("pCofins"), reais(percentual(q, TAliquotasDacon::Cofins))},
             {QStringLiteral("pCstPis"), cstPis},
             {QStringLiteral("pCstCofins"), cstCofins}});
    }
}

}  // namespace

// Deletes first, then rebuilds with the same date and `seq`; the two selections must stay equal,
// or rows would be lost or doubled.
void TnRukServicosDACON::GerarCreditosDaconBem(qint64 codigoBem, const QDate& data, int seq) {
    if (!tabelasExistem())
        return;
    limpar(codigoBem, data, seq);
    QString sql = QStringLiteral(
        "SELECT SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, BASECALCULO, CDSITUATRIBUTPIS, "
        "CDSITUATRIBUTCOFINS, DATAFINALAPROVEITAMENTO FROM RUKCFGDACON WHERE CODIGOBEM = :pCodigoBem");
    SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}};
    if (seq > 0) {
        sql += QStringLiteral(" AND SEQ = :pSeq");
        p.set(QStringLiteral("pSeq"), seq);
    }
    auto regras = ConexaoSessao().ExecutarSQL(sql + QStringLiteral(" ORDER BY SEQ"), p);
    // Read once, as all the rules belong to the same asset.
    const std::vector<Alocacao> aloc = alocacoes(codigoBem);
    for (regras->First(); !regras->Eof(); regras->Next())
        gerarRegra(*regras, codigoBem, data, aloc);
}

void TnRukServicosDACON::LimparCreditosDaconBem(qint64 codigoBem, const QDate& data, int seq) {
    if (tabelasExistem())
        limpar(codigoBem, data, seq);
}

// A replacement, when set, takes over completely and the built-in generation does not run.
void TnRukServicosDACON::RegerarCreditosDaconBem(qint64 codigoBem, const QDate& data) {
    if (const TnRukServicos::Regerador& r = substituto()) {
        r(codigoBem, data);
        return;
    }
    GerarCreditosDaconBem(codigoBem, data, 0);
}

// Passing an empty function brings the built-in generation back.
void TnRukServicosDACON::SetRegerarCreditosDaconBem(TnRukServicos::Regerador r) { substituto() = std::move(r); }

// Changes the instalments already generated, not the rules in RUKCFGDACON, so generating those
// months again writes the rule's codes. Returns what the UPDATE call gives, or 0 when a table is
// missing.
int TnRukServicosDACON::AtualizarCSTPisCofins(const TAlteracaoCSTPisCofins& a) {
    if (!tabelasExistem() || !ConexaoSessao().tableExists(QStringLiteral("RUKBEM")))
        return 0;
    SqlParams p{
        {QStringLiteral("pEmpresa"), a.CodigoEmpresa}, {QStringLiteral("pInicial"), mes(a.Inicial)}, {QStringLiteral("pFinal"), a.Final}};
    // Tipo 0 changes PIS only, 1 COFINS only, and other values both.
    const bool pis = a.Tipo != 1, cofins = a.Tipo != 0;
    QStringList sets, quais;
    int n = 0;
    // Adds one column to the SET and WHERE lists. A row is selected when either column has the
    // current code, so the CASE keeps the other column as it was: changing 50 to 70 on a row with
    // PIS 50 and COFINS 60 leaves 70 and 60.
    auto coluna = [&](const QString& c) {
        ++n;
        sets << QStringLiteral("%1 = CASE WHEN %1 = :pAtualS%2 THEN :pNova%2 ELSE %1 END").arg(c).arg(n);
        quais << QStringLiteral("%1 = :pAtualW%2").arg(c).arg(n);
        p.set(QStringLiteral("pAtualS%1").arg(n), a.CstAtual);
        p.set(QStringLiteral("pAtualW%1").arg(n), a.CstAtual);
        p.set(QStringLiteral("pNova%1").arg(n), a.CstNova);
    };
    if (pis)
        coluna(QStringLiteral("CDSITUATRIBUTPIS"));
    if (cofins)
        coluna(QStringLiteral("CDSITUATRIBUTCOFINS"));
    // The selection text: codes and ranges separated by ';' or ','.
    QStringList bens;
    int i = 0;
    // "10-20;35" becomes a BETWEEN for 10 to 20 or an equality for 35. Empty parts are dropped,
    // and text that is not a number reads as 0.
    for (const QString& parte : a.Bens.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QStringList faixa = parte.trimmed().split(QLatin1Char('-'));
        if (faixa.size() == 2) {
            // Uses `i` and `i + 1` before the two lines below advance it, so the condition has to
            // be built first.
            bens << QStringLiteral("CODIGOBEM BETWEEN :pBem%1 AND :pBem%2").arg(i).arg(i + 1);
            p.set(QStringLiteral("pBem%1").arg(i++), ValorGrande(faixa.at(0).trimmed().toLongLong()));
            p.set(QStringLiteral("pBem%1").arg(i++), ValorGrande(faixa.at(1).trimmed().toLongLong()));
        } else {
            bens << QStringLiteral("CODIGOBEM = :pBem%1").arg(i);
            p.set(QStringLiteral("pBem%1").arg(i++), ValorGrande(parte.trimmed().toLongLong()));
        }
    }
    QString sql = QStringLiteral(
                      "UPDATE RUKCREDITODACON SET %1 WHERE (%2) AND PERIODO >= :pInicial AND PERIODO <= :pFinal "
                      "AND CODIGOBEM IN (SELECT CODIGOBEM FROM RUKBEM WHERE CODIGOEMPRESA = :pEmpresa)")
                      .arg(sets.join(QStringLiteral(", ")), quais.join(QStringLiteral(" OR ")));
    // The parentheses keep the ORs inside the company and period filters. With no selection, all
    // the company's assets are covered.
    if (!bens.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(bens.join(QStringLiteral(" OR ")));
    return ConexaoSessao().ExecutarSQLDireto(sql, p);
}

// Gives only the rows with TIPODEPRECIACAO 1. A missing table or percentage column gives an empty
// list, which taxaFiscal turns into a rate of 0.
QList<TConfiguracaoFiscalBem> TnRukRepositorioConfiguracao::ConfiguracoesFiscaisBem(qint64 codigoBem) {
    QList<TConfiguracaoFiscalBem> l;
    if (!ConexaoSessao().tableExists(QStringLiteral("RUKCFGBEM")))
        return l;
    const QStringList colunas = ConexaoSessao().tableColumns(QStringLiteral("RUKCFGBEM"));
    if (!colunas.contains(QStringLiteral("PERCENTUALENCARGO"), Qt::CaseInsensitive))
        return l;
    // Without this column the query neither selects nor sorts by it, and the entries carry an
    // invalid date.
    const bool temData = colunas.contains(QStringLiteral("DATAINICIAL"), Qt::CaseInsensitive);
    auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT PERCENTUALENCARGO%1 FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = 1%2")
            .arg(temData ? QStringLiteral(", DATAINICIAL") : QString(), temData ? QStringLiteral(" ORDER BY DATAINICIAL") : QString()),
        {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    for (ds->First(); !ds->Eof(); ds->Next())
        l << TConfiguracaoFiscalBem{codigoBem, temData ? ds->Value(QStringLiteral("DATAINICIAL")).toDate() : QDate(),
                                    ds->Value(QStringLiteral("PERCENTUALENCARGO")).toDouble()};
    return l;
}

// Setting a column again replaces its value, so no column appears twice in the INSERT; names are
// compared with case. Returns itself so that calls can be chained.
InsertRukCFGDACON& InsertRukCFGDACON::set(const char* coluna, const QVariant& v) {
    const QString nome = QString::fromLatin1(coluna);
    for (auto& par : m_valores)
        if (par.first == nome) {
            par.second = v;
            return *this;
        }
    m_valores.append({nome, v});
    return *this;
}

// Column names go into the SQL text as given, while values are bound as :p0, :p1 and so on by
// position. The values are kept afterwards, so a second call inserts them again.
void InsertRukCFGDACON::ExecSQL() {
    QStringList colunas, marcas;
    SqlParams p;
    for (int i = 0; i < m_valores.size(); ++i) {
        colunas << m_valores.at(i).first;
        marcas << QStringLiteral(":p%1").arg(i);
        p.set(QStringLiteral("p%1").arg(i), m_valores.at(i).second);
    }
    ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKCFGDACON (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
        p);
}
