/*
 * Audits a company's assets with read-only queries and turns each inconsistency into an item
 * holding a category, a text and the key of the record concerned. An auditor stops with an empty
 * list when a table it needs is absent; otherwise it queries and either appends findings in query
 * order or collects Achado rows that emOrdem sorts by asset. The factory functions at the end hand
 * out auditors that stand alone, or a set for the posting run that shares one TLeituraAlocacoes.
 * That reading is filled by whichever auditor of the set runs first and tells the others which
 * queries can be skipped. Its flags may say yes in vain, but a no must mean that the query would
 * find nothing.
 */
#include "base/Auditoria.h"

#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/CursorSQL.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <cmath>

namespace {

// Stops at the first table missing; an empty list gives true. Auditors call it before their
// queries, so a database without one of these modules yields no findings instead of an SQL error.
bool existem(const QStringList& tabelas) {
    for (const QString& t : tabelas)
        if (!ConexaoSessao().tableExists(t))
            return false;
    return true;
}

// The query (ending in LIMIT 1) gives a row.
bool existe(const QString& sql, const SqlParams& params) { return !ConexaoSessao().ExecutarSQL(sql, params)->IsEmpty(); }

// For the texts of the findings; comparisons work on the numbers themselves.
QString valor(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }
// Both amounts are rounded before they are compared, and the half-cent limit absorbs the binary
// noise left by the subtraction: 10.01 against 10.00 leaves roughly 0.01 and differs, while two
// amounts that round alike leave 0.
bool diferem(double a, double b) { return std::abs(RoundValor(a) - RoundValor(b)) >= 0.005; }
QString mesAno(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }

// "Bem 12/0 - Mesa de escritório", kept short so the finding fits its column.
QString textoBem(const QVariant& numero, const QVariant& adicao, const QVariant& descricao) {
    // Line breaks and runs of spaces collapse first, so the length tested below is that of the
    // text shown.
    QString d = descricao.toString().simplified();
    // 57 characters plus three dots make 60: a description of 60 stays whole, one of 61 loses its
    // last four.
    if (d.size() > 60)
        d = d.left(57) + QStringLiteral("...");
    // The three texts go into one arg call, which replaces the markers in a single pass; with
    // chained calls a description containing "%1" would be taken for a marker.
    return QStringLiteral("Bem %1/%2 - %3").arg(numero.toString(), adicao.toString(), d);
}
// Reads the current row, so the query must select NUMEROBEM, ADICAO and DESCRISAO under these
// names.
QString textoBem(const SQLDataSet& ds) {
    return textoBem(ds.Value(QStringLiteral("NUMEROBEM")), ds.Value(QStringLiteral("ADICAO")), ds.Value(QStringLiteral("DESCRISAO")));
}

// Looks the three columns up by name at each call. That is affordable because callers reach it
// just for rows that give a finding.
QString textoBem(const CursorSQL& c) {
    return textoBem(c.valor(c.indice(QStringLiteral("NUMEROBEM"))), c.valor(c.indice(QStringLiteral("ADICAO"))),
                    c.valor(c.indice(QStringLiteral("DESCRISAO"))));
}

// The text shows number and addition, but the key attached is the internal CODIGOBEM, the one the
// other tables refer to.
IItemAuditoriaPtr itemBem(const QString& cadastro, const QString& descricao, qint64 codigoBem) {
    return std::make_shared<TItemAuditoria>(cadastro, descricao,
                                            QList<QPair<QString, QVariant>>{{QStringLiteral("CodigoBem"), ValorGrande(codigoBem)}});
}

// Findings of several queries put in the order of their assets (number, addition), then by kind.
struct Achado {
    // numero and adicao come first because they are what the user sees in the text.
    qint64 numero = 0;
    int adicao = 0;
    // Breaks the tie between assets that share number and addition, so their findings do not
    // interleave.
    qint64 bem = 0;
    // Rank of the kind of finding within one asset, chosen by the auditor; lower comes first.
    int ordem = 0;
    IItemAuditoriaPtr item;
};

// Takes the sort keys from the row the data set stands on, so the query must select NUMEROBEM,
// ADICAO and CODIGOBEM even where the text does not need them.
Achado achado(const SQLDataSet& ds, int ordem, IItemAuditoriaPtr item) {
    return {ds.Value(QStringLiteral("NUMEROBEM")).toLongLong(), ds.Value(QStringLiteral("ADICAO")).toInt(),
            ds.Value(QStringLiteral("CODIGOBEM")).toLongLong(), ordem, std::move(item)};
}

// The same for a forward cursor: it must be called before the cursor advances, as the keys are
// those of the current row.
Achado achado(const CursorSQL& c, int ordem, IItemAuditoriaPtr item) {
    return {c.inteiro(c.indice(QStringLiteral("NUMEROBEM"))), int(c.inteiro(c.indice(QStringLiteral("ADICAO")))),
            c.inteiro(c.indice(QStringLiteral("CODIGOBEM"))), ordem, std::move(item)};
}

// Takes the vector by value so that callers can move theirs in, and empties it into the result.
QList<IItemAuditoriaPtr> emOrdem(std::vector<Achado> achados) {
    // Stable, so findings equal in all four keys keep the order of their query. Two allocations of
    // one asset in bad accounts have the same rank and stay in the order of
    // CODIGOBEMCONTACONTABIL.
    std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
        // std::tie compares field by field: number first, then addition, asset code and rank, each
        // deciding only when those before it are equal.
        return std::tie(a.numero, a.adicao, a.bem, a.ordem) < std::tie(b.numero, b.adicao, b.bem, b.ordem);
    });
    QList<IItemAuditoriaPtr> out;
    for (Achado& a : achados)
        out << std::move(a.item);
    return out;
}

// Assets that are still the company's: not lost, sold, returned or merged.
const QString kBemEmEstoque = QStringLiteral("COALESCE(B.SITUACAO, 0) NOT IN (1, 2, 3, 7)");
// Assets whose data still counts: a merged asset lives on in the asset it was merged into.
const QString kBemNaoAglutinado = QStringLiteral("COALESCE(B.SITUACAO, 0) <> 3");

// Holds the company code and the description that the auditors here have in common; subclasses
// supply Auditar().
class TAuditorEmpresa : public IAuditor {
public:
    TAuditorEmpresa(int empresa, QString descricao) : m_empresa(empresa), m_descricao(std::move(descricao)) {}
    QString Descricao() const override { return m_descricao; }

protected:
    // Several queries name :pCodigoEmpresa twice, once for the asset and once for the joined or
    // nested table; this one entry serves both places.
    SqlParams params() const { return {{QStringLiteral("pCodigoEmpresa"), m_empresa}}; }
    int m_empresa;

private:
    QString m_descricao;
};

// ---- allocations by cost centre or physical location

struct Divisao {
    // This name and the next two are spliced into the SQL text, since a bound parameter cannot
    // stand for a column, a table or a condition. They must therefore be constants of the code,
    // not input.
    const char* coluna;  // column of the allocation and of the chart
    const char* tabela;  // the chart
    const char* analitica;  // condition on the chart row C that makes it analytic
    // nome and descricao carry accented letters and are decoded as UTF-8; the three SQL pieces
    // above are plain ASCII and read as Latin-1.
    const char* nome;  // "centro de custo"
    const char* descricao;
};

// Compares each asset with its allocations along one Divisao. An asset gets either a finding for
// each bad allocation in force or a single finding for the total, not both. Assets without any
// allocation do not come out of the inner join and are not judged here.
class TAuditorValoresAlocados : public TAuditorEmpresa {
public:
    // The base takes its description from the argument d, because m_d is initialised after the
    // base; m_d then keeps a copy of its own.
    TAuditorValoresAlocados(int empresa, const Divisao& d) : TAuditorEmpresa(empresa, QString::fromUtf8(d.descricao)), m_d(d) {}

    QList<IItemAuditoriaPtr> Auditar() override {
        QList<IItemAuditoriaPtr> out;
        const QString coluna = QString::fromLatin1(m_d.coluna);
        // The chart of the chosen division is needed as well. In the query below it is left-joined
        // with the analytic condition in the ON clause: an allocation whose code is null, unknown
        // or not analytic still comes back, with VALIDO 0. In the WHERE clause that condition
        // would drop exactly the rows looked for.
        if (!existem({QStringLiteral("RUKBEM"), QStringLiteral("RUKBEMCONTACONTABIL"), QString::fromLatin1(m_d.tabela)}))
            return out;
        // Read forward: the company's allocations are never in memory at once.
        CursorSQL ds(ConexaoSessao(),
                     QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.VALOR AS VALORBEM, A.CODIGOBEMCONTACONTABIL, "
                                    "A.CODIGOESTAB, A.CONTACTB, A.%1 AS CODIGO, A.VALOR, "
                                    "CASE WHEN A.DATAINICIAL = B.DATAAQUISICAO THEN 1 ELSE 0 END AS ORIGINAL, "
                                    "CASE WHEN A.DATAFINAL IS NULL THEN 1 ELSE 0 END AS VIGENTE, "
                                    "CASE WHEN C.%1 IS NULL THEN 0 ELSE 1 END AS VALIDO "
                                    "FROM RUKBEM B JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = B.CODIGOBEM "
                                    "LEFT JOIN %2 C ON C.CODIGOEMPRESA = A.CODIGOEMPRESA AND C.%1 = A.%1 AND %3 "
                                    "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %4 "
                                    "ORDER BY B.NUMEROBEM, B.ADICAO, B.CODIGOBEM, A.CODIGOBEMCONTACONTABIL")
                         .arg(coluna, QString::fromLatin1(m_d.tabela), QString::fromLatin1(m_d.analitica), kBemNaoAglutinado),
                     params());
        // Completes the messages, as in "não tem centro de custo".
        const QString nome = QString::fromUtf8(m_d.nome);
        // Rows come grouped by asset: the asset is judged when its last row has been read.
        qint64 bem = 0;
        // The asset's text is formatted only for a finding; most assets have none.
        QVariant numero, adicao, descricao;
        // Captures by reference, so it describes the asset held at the moment of the call.
        // fecharBem relies on this: it runs while the three variables still belong to the asset
        // being closed.
        const auto texto = [&] { return textoBem(numero, adicao, descricao); };
        // alocado adds up valid allocations that began on the acquisition date. Take an asset of
        // 1000 split 600 and 400 at purchase and moved whole to another place later: the sum is
        // 600 + 400 = 1000, and the later allocation of 1000 is not added on top.
        double valorBem = 0, alocado = 0;
        QList<IItemAuditoriaPtr> linhas;
        const auto fecharBem = [&] {
            // Zero stands for "no asset yet": the first row closes nothing, and neither does an
            // empty result.
            if (bem == 0)
                return;
            // Findings about allocations replace the one about the total, which would often just
            // repeat them: with 600 in a valid centre and 400 in an unknown one, 600 against 1000
            // is the consequence of the second allocation. When the invalid allocation has already
            // ended it gives no line of its own, and the difference is then what gets reported.
            if (!linhas.isEmpty())
                out << linhas;
            else if (diferem(alocado, valorBem))
                out << itemBem(QStringLiteral("Alocação"),
                               QStringLiteral("%1: o valor alocado por %2 (%3) difere do valor do bem (%4).")
                                   .arg(texto(), nome, valor(alocado), valor(valorBem)),
                               bem);
            // Both accumulators restart for the next asset; valorBem needs no reset, as it is
            // overwritten with that asset's first row.
            linhas.clear();
            alocado = 0;
        };
        // Columns: 0 CODIGOBEM, 1 NUMEROBEM, 2 ADICAO, 3 DESCRISAO, 4 VALORBEM, 5 CODIGOBEMCONTACONTABIL,
        // 6 CODIGOESTAB, 7 CONTACTB, 8 CODIGO, 9 VALOR, 10 ORIGINAL, 11 VIGENTE, 12 VALIDO.
        while (ds.proxima()) {
            const qint64 atual = ds.inteiro(0);
            if (atual != bem) {
                // Must come before the assignments below, otherwise the finding would name the new
                // asset and compare the old sum with the new value.
                fecharBem();
                bem = atual;
                numero = ds.valor(1);
                adicao = ds.valor(2);
                descricao = ds.valor(3);
                // The columns of the asset repeat on each of its rows, so the first row is enough.
                valorBem = ds.numero(4);
            }
            const bool valido = ds.inteiro(12) == 1;
            // Counted whether or not the allocation is still in force: what has to match the
            // asset's value is the distribution made at the acquisition.
            if (valido && ds.inteiro(10) == 1)
                alocado += ds.numero(9);
            // An invalid allocation that has ended is not named; it merely stays out of the sum
            // above.
            if (valido || ds.inteiro(11) != 1)
                continue;
            // Built after the filter, so valid rows do not pay for the formatting.
            const QString alocacao = QStringLiteral("a alocação %1 (filial %2, conta %3)")
                                         .arg(ds.valor(5).toString(), ds.valor(6).toString(), ds.valor(7).toString());
            // A null code and a code without an analytic chart row both arrive with VALIDO 0; this
            // value tells them apart, so that the message says either that the code is lacking or
            // that it is unknown.
            const QVariant codigo = ds.valor(8);
            linhas << itemBem(
                QStringLiteral("Alocação"),
                codigo.isNull()
                    ? QStringLiteral("%1: %2 não tem %3.").arg(texto(), alocacao, nome)
                    : QStringLiteral("%1: %2 tem o %3 %4, que não existe ou não é analítico.").arg(texto(), alocacao, nome, codigo.toString()),
                bem);
        }
        // The loop closes an asset when the next one appears, and the last asset has no next one.
        fecharBem();
        return out;
    }

private:
    Divisao m_d;
};

// The type column of the cost centres is compared as text, that of the physical locations as a
// number, so the two conditions are not interchangeable.
const Divisao kCentroCusto{"CODIGOCENTROCUSTO", "CENTROCUSTO", "C.TIPOCENTROCUSTO <> '1'", "centro de custo",
                           "Alocações sem centro de custo analítico e bens cujo valor alocado por centro de custo difere do valor do bem"};
const Divisao kLocalFisico{"CODIGOLOCALFISICO", "LOCALFISICO", "C.TIPOLOCALFISICO <> 1", "local físico",
                           "Alocações sem local físico analítico e bens cujo valor alocado por local físico difere do valor do bem"};

// ---- opening balances

// The three views of the charges: fiscal, corporate (useful life) and fair value.
const QString kVisaoCfg = QStringLiteral("CASE WHEN C.TIPODEPRECIACAO = 1 THEN 1 WHEN C.TIPOCONFIGURACAO = 2 THEN 3 ELSE 2 END");
// The same rule as kVisaoCfg over the alias of the charges. Both give the view number that pairs a
// charge with its configuration, so they must change together; a charge numbered differently would
// look like one without a configuration. TIPODEPRECIACAO 1 decides first, whatever
// TIPOCONFIGURACAO holds.
const QString kVisaoEnc = QStringLiteral("CASE WHEN E.TIPODEPRECIACAO = 1 THEN 1 WHEN E.TIPOCONFIGURACAO = 2 THEN 3 ELSE 2 END");

// The phrases begin with "da" or "do" because they follow a noun in the messages, as in "saldo
// anterior da depreciação fiscal". View 2 takes the default branch.
QString nomeVisao(int visao) {
    switch (visao) {
    case 1: return QStringLiteral("da depreciação fiscal");
    case 3: return QStringLiteral("do valor justo");
    default: return QStringLiteral("da depreciação societária");
    }
}

// Numbers the months in one running sequence, ignoring the day: December 2023 is 2023 * 12 + 12 =
// 24288 and January 2024 is 2024 * 12 + 1 = 24289, so comparisons work across years.
int mes(const QDate& d) { return d.year() * 12 + d.month(); }

// An opening balance can sit in two places: as the accumulated charge of a configuration, or as
// charge rows of TIPOENCARGO 6. For each asset and view this class brings both together and looks
// for a balance given twice, charges older than the configuration, a total above the depreciable
// base, and a balance in a view that has no configuration.
class TAuditorSaldoAnterior : public TAuditorEmpresa {
public:
    explicit TAuditorSaldoAnterior(int empresa)
        : TAuditorEmpresa(empresa, QStringLiteral("Saldos anteriores de encargos em desacordo com as configurações e os encargos do bem")) {}

    // No reading has been made here, so auditar finds out by itself whether some configuration is
    // a candidate.
    QList<IItemAuditoriaPtr> Auditar() override { return auditar(std::nullopt); }

    // Without opening-balance charges a finding needs a configuration (row C of an asset B not merged)
    // that brings an accumulated charge or whose depreciable base is within two cents of it.
    static QString configuracaoCandidata() {
        // A filter in SQL for the checks in auditar, where the base is computed the same way; the
        // two must stay in step. It is deliberately wider than the checks: a base of 0.01 with no
        // accumulated charge passes here, as 0.01 < 0.02, yet gives no finding there. A false yes
        // costs queries, a false no would lose findings.
        return QStringLiteral(
            "(C.ENCARGOACUMULADO > 0.004 OR CASE WHEN C.TIPODEPRECIACAO = 1 THEN B.VALOR ELSE "
            "COALESCE(C.VALORSOCIETARIO, B.VALOR) - COALESCE(C.VALORRESIDUAL, 0) END - COALESCE(C.ENCARGOACUMULADO, 0) < 0.02)");
    }

protected:
    // `candidatas`: whether some configuration is such, when a reading already told.
    QList<IItemAuditoriaPtr> auditar(std::optional<bool> candidatas) {
        if (!existem({QStringLiteral("RUKBEM"), QStringLiteral("RUKCFGBEM"), QStringLiteral("RUKENCCONTACONTABIL")}))
            return {};
        // The defaults mean "none": no balance and an invalid date. They also serve a
        // configuration whose asset and view have no entry in the map.
        struct Encargos {
            double saldo = 0;  // opening-balance rows
            QDate primeiro;  // the first month charge
        };
        // Keyed by asset and view number, the same pair the configurations are looked up with.
        QHash<QPair<qint64, int>, Encargos> encargos;
        {
            // The company's whole schedule is stored: read only the opening balances, and the first month
            // charge only of assets whose configurations bring an accumulated charge (the one case it matters).
            CursorSQL saldos(
                ConexaoSessao(),
                QStringLiteral("SELECT E.CODIGOBEM, %1 AS VISAO, SUM(E.VALOR) AS SALDO "
                               "FROM RUKENCCONTACONTABIL E JOIN RUKBEM B ON B.CODIGOBEM = E.CODIGOBEM "
                               "WHERE E.CODIGOEMPRESA = :pCodigoEmpresa AND B.CODIGOEMPRESA = :pCodigoEmpresa AND %2 AND E.TIPOENCARGO = 6 "
                               "GROUP BY E.CODIGOBEM, %1")
                    .arg(kVisaoEnc, kBemNaoAglutinado),
                params());
            // An entry is made even when the rows add up to zero, so later checks must test the
            // amount and not just the presence of the key.
            while (saldos.proxima())
                encargos[{saldos.inteiro(0), int(saldos.inteiro(1))}].saldo = saldos.numero(2);
            // Most companies have neither opening balances nor such a configuration: one probe answers
            // for all their configurations.
            if (encargos.isEmpty()
                && !(candidatas ? *candidatas
                                : existe(QStringLiteral("SELECT 1 FROM RUKBEM B JOIN RUKCFGBEM C ON C.CODIGOBEM = B.CODIGOBEM "
                                                        "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND %2 LIMIT 1")
                                             .arg(kBemNaoAglutinado, configuracaoCandidata()),
                                         params())))
                return {};
            // The subquery selects whole assets: an accumulated charge in one view brings the
            // first month charge of the asset's other views too. Those are harmless, since the
            // check below also requires the accumulated charge of its own view.
            CursorSQL primeiros(
                ConexaoSessao(),
                QStringLiteral("SELECT E.CODIGOBEM, %1 AS VISAO, MIN(E.DATAINICIAL) AS PRIMEIRO "
                               "FROM RUKENCCONTACONTABIL E JOIN RUKBEM B ON B.CODIGOBEM = E.CODIGOBEM "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %2 AND E.TIPOENCARGO = 1 AND E.CODIGOBEM IN "
                               "(SELECT C.CODIGOBEM FROM RUKCFGBEM C WHERE C.CODIGOEMPRESA = :pCodigoEmpresa AND C.ENCARGOACUMULADO > 0.004) "
                               "GROUP BY E.CODIGOBEM, %1")
                    .arg(kVisaoEnc, kBemNaoAglutinado),
                params());
            // operator[] completes the entry that already has a balance or creates one with
            // balance zero. From here on an entry does not imply an opening balance.
            while (primeiros.proxima())
                encargos[{primeiros.inteiro(0), int(primeiros.inteiro(1))}].primeiro = primeiros.data(2);
        }
        // Filled from two sources, the configurations and then the assets with opening rows, so
        // the final order comes from sorting and not from the queries.
        std::vector<Achado> achados;
        // The views configured, kept only for assets with charges of their own (the last check's);
        // the rows of one asset come together, so the loop needs only the current asset's.
        QSet<QPair<qint64, int>> configuradas;
        // Zero matches no asset yet, so the first row starts with a fresh set of views.
        qint64 bemAtual = 0;
        QSet<int> visoesDoBem;
        CursorSQL ds(ConexaoSessao(),
                     QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.VALOR AS VALORBEM, %1 AS VISAO, C.DATAINICIAL, "
                                    "C.VALORSOCIETARIO, C.VALORRESIDUAL, C.ENCARGOACUMULADO "
                                    "FROM RUKBEM B JOIN RUKCFGBEM C ON C.CODIGOBEM = B.CODIGOBEM "
                                    "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %2 "
                                    "ORDER BY B.NUMEROBEM, B.ADICAO, B.CODIGOBEM, C.DATAINICIAL, C.CODIGOCFGBEM")
                         .arg(kVisaoCfg, kBemNaoAglutinado),
                     params());
        // Columns: 0 CODIGOBEM, 1 NUMEROBEM, 2 ADICAO, 3 DESCRISAO, 4 VALORBEM, 5 VISAO, 6 DATAINICIAL,
        // 7 VALORSOCIETARIO, 8 VALORRESIDUAL, 9 ENCARGOACUMULADO.
        while (ds.proxima()) {
            // The asset code and the view number computed by the query, that is, the key of
            // encargos.
            const QPair<qint64, int> chave{ds.inteiro(0), int(ds.inteiro(5))};
            if (chave.first != bemAtual) {
                bemAtual = chave.first;
                visoesDoBem.clear();
            }
            // Rows of an asset come by start date, so the first one seen of a view is its
            // earliest. For an asset with fiscal configurations from 2020 and 2023, just the one
            // from 2020 is compared with the opening balance.
            if (visoesDoBem.contains(chave.second))
                continue;  // the opening balance belongs to the first configuration of the view
            visoesDoBem.insert(chave.second);
            const auto encIt = encargos.constFind(chave);
            // Asked of the map before the default is substituted: assets without charges here
            // cannot matter to the last check, and leaving them out keeps the set small.
            if (encIt != encargos.cend())
                configuradas.insert(chave);
            const Encargos enc = encIt != encargos.cend() ? *encIt : Encargos{};
            const double acumulado = ds.numero(9);
            const QDate inicio = ds.data(6);
            // Only a finding needs the texts; most rows have none.
            const auto texto = [&] { return textoBem(ds); };
            // Like the text of the asset, evaluated only inside a finding.
            const auto visao = [&] { return nomeVisao(chave.second); };
            // Reads the sort keys from the cursor's current row, so it has to be called before the
            // loop advances.
            const auto novo = [&](int ordem, const QString& descricao) {
                achados.push_back(achado(ds, ordem, itemBem(QStringLiteral("Configuração"), descricao, chave.first)));
            };
            // Amounts up to 0.004 count as zero, the same limit as in the SQL conditions. One row
            // may give several findings: 600 in both places of an asset with a base of 1000 gives
            // this one and also the third, since 1200 exceeds 1000.
            if (acumulado > 0.004 && enc.saldo > 0.004)
                novo(1, QStringLiteral("%1: o saldo anterior %2 foi informado duas vezes, como encargo acumulado da configuração (%3) e como "
                                       "encargos de saldo anterior (%4).")
                            .arg(texto(), visao(), valor(acumulado), valor(enc.saldo)));
            // Both dates must be valid, because a missing date would give a meaningless month
            // number. Just the months count: a charge of 01/03 with a configuration starting on
            // 15/03 is accepted, one of 28/02 is not.
            if (acumulado > 0.004 && enc.primeiro.isValid() && inicio.isValid() && mes(enc.primeiro) < mes(inicio))
                novo(2, QStringLiteral("%1: há encargos %2 gravados desde %3, antes do início da configuração em %4, que já traz o encargo "
                                       "acumulado (%5).")
                            .arg(texto(), visao(), mesAno(enc.primeiro), mesAno(inicio), valor(acumulado)));
            const double valorBem = ds.numero(4);
            // The fiscal view depreciates the whole value. The others start from the corporate
            // value, or from the asset's value when that is null, and take off the residual value:
            // 1000 with a residual of 100 gives 900.
            const double base = chave.second == 1 ? valorBem : (ds.nulo(7) ? valorBem : ds.numero(7)) - ds.numero(8);
            // A signed difference, so only an excess is a finding. With a base of 900, a balance
            // of 900.00 is a fully depreciated asset and passes, while 900.01 is reported.
            if (RoundValor(acumulado + enc.saldo) - RoundValor(base) >= 0.005)
                novo(3, QStringLiteral("%1: o saldo anterior %2 (%3) é maior que o valor depreciável (%4).")
                            .arg(texto(), visao(), valor(acumulado + enc.saldo), valor(base)));
        }
        // Opening balances of a view the asset has no configuration for are never counted.
        if (!encargos.isEmpty()) {
            // The map holds just codes, so number, addition and description are fetched for the
            // assets with opening rows. No ORDER BY is needed, as emOrdem arranges the findings.
            const auto bens = ConexaoSessao().ExecutarSQL(
                QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO FROM RUKBEM B "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND EXISTS (SELECT 1 FROM RUKENCCONTACONTABIL E "
                               "WHERE E.CODIGOEMPRESA = :pCodigoEmpresa AND E.CODIGOBEM = B.CODIGOBEM AND E.TIPOENCARGO = 6)")
                    .arg(kBemNaoAglutinado),
                params());
            for (bens->First(); !bens->Eof(); bens->Next()) {
                const qint64 bem = bens->Value(QStringLiteral("CODIGOBEM")).toLongLong();
                // 1 to 3 are all the values the view expression can produce.
                for (int visao = 1; visao <= 3; ++visao) {
                    const auto it = encargos.constFind({bem, visao});
                    // The amount is tested because an entry may come from the first month charge
                    // alone or from rows that cancel out.
                    if (it == encargos.cend() || it->saldo <= 0.004 || configuradas.contains({bem, visao}))
                        continue;
                    // Ranks 4 to 6, behind the three kinds found per configuration and in the
                    // order of the views.
                    achados.push_back(achado(*bens, 3 + visao,
                                             itemBem(QStringLiteral("Encargo"),
                                                     QStringLiteral("%1: há encargos de saldo anterior %2 (%3), mas o bem não tem configuração "
                                                                    "dessa depreciação.")
                                                         .arg(textoBem(*bens), nomeVisao(visao), valor(it->saldo)),
                                                     bem)));
                }
            }
        }
        return emOrdem(std::move(achados));
    }
};

// ---- accounts of the asset

class TAuditorContasPorBem : public TAuditorEmpresa {
public:
    explicit TAuditorContasPorBem(int empresa)
        : TAuditorEmpresa(
            empresa, QStringLiteral("Bens sem alocação em conta contábil analítica ou sem conta contábil de débito do encargo analítica")) {}

    // Without a reading nothing can be ruled out, so all three queries run.
    QList<IItemAuditoriaPtr> Auditar() override { return auditar(true, true, true); }

    // A configuration in force (row C of an in-stock asset B) whose charge account is not an analytic
    // one of the chart (row P joined as below).
    static QString configuracaoSemConta() { return QStringLiteral("C.DATAFINAL IS NULL AND P.CONTACTB IS NULL"); }
    // TIPOCONTA is tested inside the ON clause so that a configuration pointing to a non-analytic
    // account still comes back, with P null.
    static QString juncaoContaEncargo() {
        return QStringLiteral(
            "LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = B.CODIGOEMPRESA AND P.CONTACTB = C.CONTACTBENCARGO AND P.TIPOCONTA <> '1'");
    }

protected:
    // Without `semAlocacao` / `contas` / `configuracoes` the query of assets without an allocation in
    // force / of allocations in a non-analytic account / of configurations without an analytic charge
    // account is left out (a reading already showed it finds nothing).
    QList<IItemAuditoriaPtr> auditar(bool semAlocacao, bool contas, bool configuracoes) {
        // All four tables are required, whichever queries the flags select, so the result does not
        // depend on who calls.
        if (!existem(
                {QStringLiteral("RUKBEM"), QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("RUKCFGBEM"), QStringLiteral("PLANOESPEC")}))
            return {};
        std::vector<Achado> achados;
        // An asset whose allocations have all ended counts here just like one that never had any:
        // the subquery accepts only those without a final date.
        if (semAlocacao) {
            const auto ds = ConexaoSessao().ExecutarSQL(
                QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO FROM RUKBEM B "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND NOT EXISTS (SELECT 1 FROM RUKBEMCONTACONTABIL A "
                               "WHERE A.CODIGOBEM = B.CODIGOBEM AND A.DATAFINAL IS NULL)")
                    .arg(kBemEmEstoque),
                params());
            for (ds->First(); !ds->Eof(); ds->Next())
                achados.push_back(achado(*ds, 1,
                                         itemBem(QStringLiteral("Alocação"),
                                                 QStringLiteral("%1: o bem não tem alocação em conta contábil em vigor.").arg(textoBem(*ds)),
                                                 ds->Value(QStringLiteral("CODIGOBEM")).toLongLong())));
        }
        // The account is looked up in the chart of the allocation's company, and rows that find an
        // analytic account are dropped by P.CONTACTB IS NULL. The ORDER BY matters although
        // emOrdem sorts afterwards: it fixes the order of several allocations of one asset.
        if (contas) {
            const auto ds = ConexaoSessao().ExecutarSQL(
                QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, A.CODIGOBEMCONTACONTABIL, A.CODIGOESTAB, A.CONTACTB "
                               "FROM RUKBEM B JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = B.CODIGOBEM "
                               "LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = A.CODIGOEMPRESA AND P.CONTACTB = A.CONTACTB AND P.TIPOCONTA <> '1' "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND A.DATAFINAL IS NULL AND P.CONTACTB IS NULL "
                               "ORDER BY A.CODIGOBEMCONTACONTABIL")
                    .arg(kBemEmEstoque),
                params());
            // One finding per allocation, not per asset; the allocation code and the establishment
            // tell them apart.
            for (ds->First(); !ds->Eof(); ds->Next())
                achados.push_back(
                    achado(*ds, 2,
                           itemBem(QStringLiteral("Alocação"),
                                   QStringLiteral("%1: a conta contábil %2 da alocação %3 (filial %4) não existe ou não é analítica.")
                                       .arg(textoBem(*ds), ds->Value(QStringLiteral("CONTACTB")).toString(),
                                            ds->Value(QStringLiteral("CODIGOBEMCONTACONTABIL")).toString(),
                                            ds->Value(QStringLiteral("CODIGOESTAB")).toString()),
                                   ds->Value(QStringLiteral("CODIGOBEM")).toLongLong())));
        }
        if (configuracoes) {
            // The configuration in force of each view is the one without an end; only those without
            // an analytic charge account come back.
            const auto ds = ConexaoSessao().ExecutarSQL(
                QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, %1 AS VISAO, C.DATAINICIAL, C.CONTACTBENCARGO "
                               "FROM RUKBEM B JOIN RUKCFGBEM C ON C.CODIGOBEM = B.CODIGOBEM %2 "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %3 AND %4 "
                               "ORDER BY C.DATAINICIAL, C.CODIGOCFGBEM")
                    .arg(kVisaoCfg, juncaoContaEncargo(), kBemEmEstoque, configuracaoSemConta()),
                params());
            for (ds->First(); !ds->Eof(); ds->Next()) {
                // Null and zero both mean that no account was entered; another value is an account
                // that the chart lacks or does not hold as analytic. The query returns both cases,
                // and the message depends on this.
                const QVariant conta = ds->Value(QStringLiteral("CONTACTBENCARGO"));
                // Begins with the article "a" because it is used in two places: after a colon, and
                // after the letter d in "d%3", where it reads "da configuração".
                const QString cfg = QStringLiteral("a configuração %1 iniciada em %2")
                                        .arg(nomeVisao(ds->Value(QStringLiteral("VISAO")).toInt()),
                                             ds->Value(QStringLiteral("DATAINICIAL")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
                // Rank 3 puts the configurations after the two kinds about allocations of the same
                // asset.
                achados.push_back(
                    achado(*ds, 3,
                           itemBem(QStringLiteral("Configuração"),
                                   conta.isNull() || conta.toLongLong() == 0
                                       ? QStringLiteral("%1: %2 não tem conta contábil de débito do encargo.").arg(textoBem(*ds), cfg)
                                       : QStringLiteral("%1: a conta contábil de débito do encargo %2 d%3 não existe ou não é analítica.")
                                             .arg(textoBem(*ds), conta.toString(), cfg),
                                   ds->Value(QStringLiteral("CODIGOBEM")).toLongLong())));
            }
        }
        return emOrdem(std::move(achados));
    }
};

// ---- purchase documents

class TAuditorDocumentosFiscaisCompra : public TAuditorEmpresa {
public:
    explicit TAuditorDocumentosFiscaisCompra(int empresa)
        : TAuditorEmpresa(empresa, QStringLiteral("Bens adquiridos sem documento fiscal de compra vinculado")) {}

    QList<IItemAuditoriaPtr> Auditar() override {
        QList<IItemAuditoriaPtr> out;
        // The documents table is needed besides the links, because a link counts only when its
        // document exists.
        if (!existem({QStringLiteral("RUKBEM"), QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("LCTODOCUMENTOFISCAL")}))
            return out;
        // Bought assets only (kind 1 "Aquisição"): revaluations, incorporations and assets made by a
        // merge have no purchase invoice of their own.
        const auto ds = ConexaoSessao().ExecutarSQL(
            QStringLiteral("SELECT B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.CHAVELCTOFISENT FROM RUKBEM B "
                           "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND COALESCE(B.TIPOPATRIMONIO, 1) = 1 AND B.BEMAGLUTINADO <> '1' "
                           "AND NOT EXISTS (SELECT 1 FROM RUKBEMDOCUMENTOFISCAL V JOIN LCTODOCUMENTOFISCAL D "
                           "ON D.CODIGODOCUMENTOFISCAL = V.CODIGODOCUMENTOFISCAL WHERE V.CODIGOBEM = B.CODIGOBEM AND V.TIPODOCUMENTO = 0 "
                           "AND D.CODIGOEMPRESA = B.CODIGOEMPRESA) "
                           "ORDER BY B.NUMEROBEM, B.ADICAO, B.CODIGOBEM")
                .arg(kBemNaoAglutinado),
            params());
        // The query's ORDER BY already gives number, addition and code, so the findings go
        // straight to the list without Achado. It returns the assets for which no link of
        // TIPODOCUMENTO 0 leads to a document of the same company; a link to a missing document,
        // or to one of another company, does not save the asset. A null TIPOPATRIMONIO is treated
        // as 1.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // A fiscal entry key does not replace the linked document: the finding is given either
            // way, and the key is merely quoted to help locate the invoice.
            const QVariant chave = ds->Value(QStringLiteral("CHAVELCTOFISENT"));
            out << itemBem(QStringLiteral("Documento Fiscal"),
                           chave.isNull() || chave.toLongLong() == 0
                               ? QStringLiteral("%1: o bem não tem documento fiscal de compra vinculado.").arg(textoBem(*ds))
                               : QStringLiteral("%1: o bem não tem documento fiscal de compra vinculado (lançamento fiscal de entrada %2).")
                                     .arg(textoBem(*ds), chave.toString()),
                           ds->Value(QStringLiteral("CODIGOBEM")).toLongLong());
        }
        return out;
    }
};

// ---- accounts of the postings

// Per posting table of the company, the books it has lines for and the establishments of those
// lines (0: every one).
struct TabelasCtb {
    // The accounts that have a posting table, also when it has no lines yet.
    QSet<qint64> tabelas;
    // Keyed by account and book code; an absent key means that the table has no line for that
    // book.
    QHash<QPair<qint64, QString>, QSet<int>> livros;

    // The left join keeps tables without lines: they come back with a null book and enter tabelas
    // but not livros. This difference decides between "has no table" and "has no lines".
    static TabelasCtb ler(const SqlParams& empresa) {
        TabelasCtb t;
        const auto ds = ConexaoSessao().ExecutarSQL(
            QStringLiteral("SELECT T.CONTACTB, L.TIPOLANCAMENTO, L.CODIGOESTAB FROM RUKTABELACTB T "
                           "LEFT JOIN RUKTABELACTBLCTO L ON L.CODIGOEMPRESA = T.CODIGOEMPRESA AND L.CONTACTB = T.CONTACTB "
                           "WHERE T.CODIGOEMPRESA = :pCodigoEmpresa "
                           "GROUP BY T.CONTACTB, L.TIPOLANCAMENTO, L.CODIGOESTAB"),
            empresa);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const qint64 conta = ds->Value(QStringLiteral("CONTACTB")).toLongLong();
            t.tabelas.insert(conta);
            const QVariant livro = ds->Value(QStringLiteral("TIPOLANCAMENTO"));
            // Book codes are trimmed and put in capitals, because they are looked up as exactly
            // "LF" and "LS".
            if (!livro.isNull())
                t.livros[{conta, livro.toString().trimmed().toUpper()}].insert(ds->Value(QStringLiteral("CODIGOESTAB")).toInt());
        }
        return t;
    }
    // The book has no line of the table that serves the establishment.
    bool faltaLivro(qint64 conta, const QString& livro, int estab) const {
        // With lines for establishments 1 and 2, establishment 3 lacks the book; had the set
        // contained 0, no establishment would.
        const auto it = livros.constFind({conta, livro});
        return it == livros.cend() || (!it->contains(0) && !it->contains(estab));
    }
    // An allocation in force in this account and establishment, of an asset that posts these books, gives a finding.
    bool falta(qint64 conta, int estab, bool usaLF, bool usaLS) const {
        // Condenses the decisions of TAuditorContasContabeisEncargo::auditar into yes or no for
        // one allocation. If a condition changes there it must change here, or the shared reading
        // would skip a query that has findings.
        return !tabelas.contains(conta) || (usaLF && faltaLivro(conta, QStringLiteral("LF"), estab))
               || (usaLS && faltaLivro(conta, QStringLiteral("LS"), estab));
    }
};

// Checks the posting tables from both ends: whether the accounts with allocated assets have a
// table with the lines they need, and whether the lines post to analytic accounts.
class TAuditorContasContabeisEncargo : public TAuditorEmpresa {
public:
    explicit TAuditorContasContabeisEncargo(int empresa)
        : TAuditorEmpresa(empresa, QStringLiteral("Contas contábeis sem tabela contábil para os lançamentos e lançamentos em contas que não são "
                                                  "analíticas")) {}

    QList<IItemAuditoriaPtr> Auditar() override {
        // Has to precede TabelasCtb::ler, which queries two of these tables.
        if (!existem(tabelasNecessarias()))
            return {};
        return auditar(TabelasCtb::ler(params()), true);
    }

    // Public and static so that the auditor with the shared reading can make the same test before
    // it uses that reading.
    static QStringList tabelasNecessarias() {
        return {QStringLiteral("RUKBEM"), QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("RUKTABELACTB"),
                QStringLiteral("RUKTABELACTBLCTO"), QStringLiteral("PLANOESPEC")};
    }

protected:
    // Without `alocacoes` the accounts of the allocations are left out (a reading already showed that
    // every one has the lines it needs).
    QList<IItemAuditoriaPtr> auditar(const TabelasCtb& t, bool alocacoes) {
        QList<IItemAuditoriaPtr> out;
        // These findings concern an account and not an asset, so the key is company and account.
        const auto item = [this](qint64 conta, const QString& descricao) {
            return std::make_shared<TItemAuditoria>(
                QStringLiteral("Tabela Contábil"), descricao,
                QList<QPair<QString, QVariant>>{{QStringLiteral("CodigoEmpresa"), m_empresa}, {QStringLiteral("ContaCtb"), ValorGrande(conta)}});
        };
        const QSet<qint64>& tabelas = t.tabelas;
        const QHash<QPair<qint64, QString>, QSet<int>>& livros = t.livros;
        // Accounts of the allocations in force per establishment, with the books the assets' posting
        // types post: 1 normal and 3 fiscal the fiscal lines, 2 corporate the corporate ones, 4 both.
        if (alocacoes) {
            // MAX turns the flags of the assets into a flag of the group: an account with one
            // asset of type 1 and one of type 2 in the same establishment gets USALF 1 and USALS 1
            // and needs lines in both books. The chart is joined for the description alone, so
            // accounts that are not analytic stay in.
            const auto ds = ConexaoSessao().ExecutarSQL(
                QStringLiteral("SELECT A.CONTACTB, A.CODIGOESTAB, MAX(P.DESCRCONTA) AS DESCRCONTA, "
                               "MAX(CASE WHEN B.TIPOLANCAMENTOCONTABIL IN (1, 3, 4) THEN 1 ELSE 0 END) AS USALF, "
                               "MAX(CASE WHEN B.TIPOLANCAMENTOCONTABIL IN (2, 4) THEN 1 ELSE 0 END) AS USALS "
                               "FROM RUKBEM B JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = B.CODIGOBEM "
                               "LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = A.CODIGOEMPRESA AND P.CONTACTB = A.CONTACTB "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %1 AND A.DATAFINAL IS NULL "
                               "GROUP BY A.CONTACTB, A.CODIGOESTAB ORDER BY A.CONTACTB, A.CODIGOESTAB")
                    .arg(kBemEmEstoque),
                params());
            QSet<QPair<qint64, QString>> ditas;  // one finding per account (and book) however many establishments
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const qint64 conta = ds->Value(QStringLiteral("CONTACTB")).toLongLong();
                const int estab = ds->Value(QStringLiteral("CODIGOESTAB")).toInt();
                const QString descr = ds->Value(QStringLiteral("DESCRCONTA")).toString().trimmed();
                // An account without a description, for instance one the chart lacks, is shown by
                // its number alone.
                const QString nome = descr.isEmpty() ? QString::number(conta) : QStringLiteral("%1 - %2").arg(conta).arg(descr);
                if (!tabelas.contains(conta)) {
                    // The empty book code marks "no table at all" in ditas, apart from the marks
                    // for LF and LS.
                    if (!ditas.contains({conta, QString()}))
                        out << item(conta, QStringLiteral("A conta contábil %1 tem bens alocados e não tem tabela contábil.").arg(nome));
                    ditas.insert({conta, QString()});
                    // Without a table there are no lines either, so the checks of the books would
                    // add nothing.
                    continue;
                }
                // Pairs each flag column of the query with the book code it calls for and the
                // words used in the message.
                const struct {
                    const char* coluna;
                    const char* livro;
                    const char* nome;
                } exigidos[] = {{"USALF", "LF", "fiscais (LF)"}, {"USALS", "LS", "societários (LS)"}};
                for (const auto& e : exigidos) {
                    if (ds->Value(QString::fromLatin1(e.coluna)).toInt() != 1)
                        continue;
                    const QPair<qint64, QString> chave{conta, QString::fromLatin1(e.livro)};
                    const auto it = livros.constFind(chave);
                    // No line of the book in the whole table: this is the same for all
                    // establishments of the account, hence said once.
                    if (it == livros.cend()) {
                        if (!ditas.contains(chave))
                            out << item(conta, QStringLiteral("A tabela contábil da conta %1 não tem lançamentos %2 para os bens alocados nela.")
                                                   .arg(nome, QString::fromUtf8(e.nome)));
                        ditas.insert(chave);
                    } else if (!it->contains(0) && !it->contains(estab)) {
                        // The book has lines, though none for this establishment or for all of
                        // them. No entry in ditas is needed, as the grouping brings each account
                        // and establishment once.
                        out << item(conta, QStringLiteral("A tabela contábil da conta %1 não tem lançamentos %2 para a filial %3, que tem bens "
                                                          "alocados nela.")
                                               .arg(nome, QString::fromUtf8(e.nome))
                                               .arg(estab));
                    }
                }
            }
        }
        {
            // Runs whatever alocacoes says, because the shared reading does not examine the
            // accounts that the lines post to.
            const auto ds = ConexaoSessao().ExecutarSQL(
                QStringLiteral(
                    "SELECT L.CONTACTB, L.SEQ, L.CONTACTBLCTO FROM RUKTABELACTBLCTO L "
                    "LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = L.CONTACTBLCTO AND P.TIPOCONTA <> '1' "
                    "WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND P.CONTACTB IS NULL ORDER BY L.CONTACTB, L.SEQ"),
                params());
            // CONTACTBLCTO is the account the line posts to, CONTACTB the one that owns the table.
            // The key holds the owner, since it identifies the table to be corrected.
            for (ds->First(); !ds->Eof(); ds->Next())
                out << item(ds->Value(QStringLiteral("CONTACTB")).toLongLong(),
                            QStringLiteral("A conta %1 do lançamento %2 da tabela contábil da conta %3 não existe ou não é analítica.")
                                .arg(ds->Value(QStringLiteral("CONTACTBLCTO")).toString(), ds->Value(QStringLiteral("SEQ")).toString(),
                                     ds->Value(QStringLiteral("CONTACTB")).toString()));
        }
        return out;
    }
};

// ---- the posting run's checks, over one reading of the allocations

// The codes of a company's chart (or cost centres) that are analytic.
QSet<qint64> analiticos(const QString& sql, const SqlParams& empresa) {
    QSet<qint64> out;
    // Only the first column is read, so the SQL must select the code there.
    CursorSQL ds(ConexaoSessao(), sql, empresa);
    while (ds.proxima())
        out.insert(ds.inteiro(0));
    return out;
}

// One forward read of the company's assets (not merged) with their allocations, and one of their
// configurations, note which of the checks' queries could find something; where one could, that
// query runs as usual, so the findings are the checks' own. The chart and the cost centres are the
// company's, held in memory: an allocation of another company is left to the checks' queries.
class TLeituraAlocacoes {
public:
    // comCentroCusto says whether a cost centre auditor will use the result; without it that chart
    // is not loaded and centroCusto() stays false.
    TLeituraAlocacoes(int empresa, bool comCentroCusto) : m_empresa(empresa), m_comCentroCusto(comCentroCusto) {}

    SqlParams params() const { return {{QStringLiteral("pCodigoEmpresa"), m_empresa}}; }
    // This and the answers below hold only after ler(). Until then they are empty or false, which
    // a caller would take for "nothing to find".
    const TabelasCtb& tabelas() const { return m_tabelas; }
    bool semAlocacaoVigente() const { return m_semAlocacaoVigente; }
    bool contaNaoAnalitica() const { return m_contaNaoAnalitica; }
    bool contaSemLancamentos() const { return m_contaSemLancamentos; }
    bool centroCusto() const { return m_centroCusto; }
    bool configuracaoCandidata() const { return m_configuracaoCandidata; }
    bool configuracaoSemConta() const { return m_configuracaoSemConta; }

    // Each auditor of the set calls this first. Whichever comes first pays for the reading and the
    // others use the same result, so they can run in any order.
    void ler() {
        if (m_lido)
            return;
        // Set ahead of the early return, so a database without the assets table counts as read
        // too.
        m_lido = true;
        if (!ConexaoSessao().tableExists(QStringLiteral("RUKBEM")))
            return;
        const bool plano = ConexaoSessao().tableExists(QStringLiteral("PLANOESPEC"));
        const QSet<qint64> contas = plano ? analiticos(contasAnaliticas(), params()) : QSet<qint64>();
        // Each table is tested on its own because the auditors need different ones: without the
        // chart of accounts, the opening balances can still be answered.
        if (ConexaoSessao().tableExists(QStringLiteral("RUKCFGBEM")))
            lerConfiguracoes(plano);
        if (ConexaoSessao().tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
            lerAlocacoes(plano, contas);
    }

private:
    // Serves twice, as the list loaded into memory and as a subquery, so both use one definition
    // of an analytic account.
    static QString contasAnaliticas() {
        return QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND TIPOCONTA <> '1'");
    }

    // Both checks of the configurations from one aggregate over them; the chart's analytic accounts
    // are one list for the whole read (a look-up in the chart per configuration cost a sixth of the audit).
    void lerConfiguracoes(bool plano) {
        // MAX over 0 and 1 asks whether some row meets the condition. Filtering on assets not
        // merged loses nothing for the second answer, as assets in stock are a subset of them. The
        // null account is tested separately because NULL NOT IN (...) is not true in SQL. Without
        // a chart the second answer is fixed at no, in line with TAuditorContasPorBem, which then
        // returns nothing.
        CursorSQL ds(
            ConexaoSessao(),
            QStringLiteral("SELECT MAX(CASE WHEN %1 THEN 1 ELSE 0 END), MAX(CASE WHEN %2 THEN 1 ELSE 0 END) "
                           "FROM RUKBEM B JOIN RUKCFGBEM C ON C.CODIGOBEM = B.CODIGOBEM "
                           "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %3")
                .arg(TAuditorSaldoAnterior::configuracaoCandidata(),
                     plano ? kBemEmEstoque
                                 + QStringLiteral(" AND C.DATAFINAL IS NULL AND (C.CONTACTBENCARGO IS NULL OR C.CONTACTBENCARGO NOT IN (")
                                 + contasAnaliticas() + QStringLiteral("))")
                           : QStringLiteral("1 = 0"),
                     kBemNaoAglutinado),
            params());
        if (ds.proxima()) {
            m_configuracaoCandidata = ds.inteiro(0) == 1;
            m_configuracaoSemConta = ds.inteiro(1) == 1;
        }
    }

    void lerAlocacoes(bool plano, const QSet<qint64>& contas) {
        // Both conditions are needed; with centros false, everything about cost centres below is
        // passed over.
        const bool centros = m_comCentroCusto && ConexaoSessao().tableExists(QStringLiteral("CENTROCUSTO"));
        const bool tabelasCtb = existem({QStringLiteral("RUKTABELACTB"), QStringLiteral("RUKTABELACTBLCTO")});
        if (tabelasCtb)
            m_tabelas = TabelasCtb::ler(params());
        // A set in memory instead of a join, so each allocation costs one look-up.
        const QSet<qint64> centrosAnaliticos =
            centros ? analiticos(QStringLiteral("SELECT CODIGOCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                                                "AND TIPOCENTROCUSTO <> '1'"),
                                 params())
                    : QSet<qint64>();
        // The left join keeps assets without allocations, which are themselves a finding. The
        // expressions for stock, books, original and in force repeat those of the auditors' own
        // queries and must stay equal to them, or the flags would answer another question.
        CursorSQL ds(ConexaoSessao(),
                     QStringLiteral("SELECT B.CODIGOBEM, B.VALOR AS VALORBEM, CASE WHEN %1 THEN 1 ELSE 0 END AS ESTOQUE, "
                                    "CASE WHEN B.TIPOLANCAMENTOCONTABIL IN (1, 3, 4) THEN 1 ELSE 0 END AS USALF, "
                                    "CASE WHEN B.TIPOLANCAMENTOCONTABIL IN (2, 4) THEN 1 ELSE 0 END AS USALS, "
                                    "A.CODIGOBEMCONTACONTABIL, A.CODIGOEMPRESA, A.CODIGOESTAB, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, "
                                    "CASE WHEN A.DATAINICIAL = B.DATAAQUISICAO THEN 1 ELSE 0 END AS ORIGINAL, "
                                    "CASE WHEN A.DATAFINAL IS NULL THEN 1 ELSE 0 END AS VIGENTE "
                                    "FROM RUKBEM B LEFT JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEM = B.CODIGOBEM "
                                    "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND %2")
                         .arg(kBemEmEstoque, kBemNaoAglutinado),
                     params());
        // Per asset, whatever order the rows come in: sorting them cost a fifth of the audit.
        struct PorBem {
            // What has been seen of one asset so far. temAlocacao is kept because the cost centre
            // auditor uses an inner join and does not judge an asset that has no allocation.
            bool estoque = false, temAlocacao = false, temVigente = false, centroInvalido = false;
            double valorBem = 0, alocado = 0;
        };
        // One small entry per asset, so memory grows with the assets and not with their
        // allocations.
        QHash<qint64, PorBem> porBem;
        qint64 bem = 0;
        // Entry of the asset of the previous row; while the rows stay on the same asset, no
        // look-up is made.
        PorBem* atual = nullptr;
        // Columns: 0 CODIGOBEM, 1 VALORBEM, 2 ESTOQUE, 3 USALF, 4 USALS, 5 CODIGOBEMCONTACONTABIL, 6 CODIGOEMPRESA,
        // 7 CODIGOESTAB, 8 CONTACTB, 9 CODIGOCENTROCUSTO, 10 VALOR, 11 ORIGINAL, 12 VIGENTE.
        while (ds.proxima()) {
            // The null test covers the first row, whatever its code is.
            if (const qint64 codigo = ds.inteiro(0); !atual || codigo != bem) {
                bem = codigo;
                // An asset may return after others have come between; its entry is then found and
                // continued, so the sums do not depend on the order of the rows.
                auto it = porBem.find(codigo);
                if (it == porBem.end()) {
                    PorBem novo;
                    novo.valorBem = ds.numero(1);
                    novo.estoque = ds.inteiro(2) == 1;
                    it = porBem.insert(codigo, novo);
                }
                // Inserting may move the entries of a QHash and leave older pointers dangling.
                // Insertions happen only in this branch, which renews the pointer each time.
                atual = &*it;
            }
            // The asset is already in the map with temVigente false, which is what makes it count
            // as lacking an allocation.
            if (ds.nulo(5))
                continue;  // an asset without allocations
            if (ds.inteiro(6) != m_empresa) {
                // Judged against another company's chart: the checks' queries decide.
                m_semAlocacaoVigente = m_contaNaoAnalitica = m_contaSemLancamentos = true;
                // Set to yes only where cost centres are being read at all; otherwise no auditor
                // asks for it.
                m_centroCusto = centros;
                // Leaves without judging the totals gathered so far: the flags already send the
                // auditors to their full queries, so further rows could not change the result.
                return;
            }
            PorBem& b = *atual;
            b.temAlocacao = true;
            const bool vigente = ds.inteiro(12) == 1;
            const qint64 conta = ds.inteiro(8);
            // The account checks look at assets in stock and allocations in force; the cost centre
            // check further down covers sold or lost assets and ended allocations as well.
            if (b.estoque && vigente) {
                b.temVigente = true;
                if (plano && !contas.contains(conta))
                    m_contaNaoAnalitica = true;
                // The establishment takes part because a table may serve some establishments and
                // not others.
                if (tabelasCtb && m_tabelas.falta(conta, int(ds.inteiro(7)), ds.inteiro(3) == 1, ds.inteiro(4) == 1))
                    m_contaSemLancamentos = true;
            }
            if (centros) {
                // The null test comes first, so that a missing code is not looked up as if it were
                // a number.
                const bool valido = !ds.nulo(9) && centrosAnaliticos.contains(ds.inteiro(9));
                if (valido && ds.inteiro(11) == 1)
                    b.alocado += ds.numero(10);
                // Like the auditor, blames an invalid centre only while the allocation is in
                // force; an ended one shows through the missing amount.
                if (!valido && vigente)
                    b.centroInvalido = true;
            }
        }
        // Judged after the last row, because with unsorted rows an asset is complete only when the
        // reading ends.
        for (const PorBem& b : std::as_const(porBem)) {
            if (b.estoque && !b.temVigente)
                m_semAlocacaoVigente = true;
            // The same two grounds as in TAuditorValoresAlocados: an invalid allocation in force,
            // or a sum that differs from the asset's value.
            if (centros && b.temAlocacao && (b.centroInvalido || diferem(b.alocado, b.valorBem)))
                m_centroCusto = true;
        }
    }

    int m_empresa;
    bool m_comCentroCusto;
    // Makes ler() a one-time step; changes made to the data afterwards are not seen by this
    // object.
    bool m_lido = false;
    TabelasCtb m_tabelas;
    // Each flag starts at no and is only ever raised. It tells that something was found, not which
    // asset, so the auditors still query for the details.
    bool m_semAlocacaoVigente = false, m_contaNaoAnalitica = false, m_contaSemLancamentos = false, m_centroCusto = false;
    bool m_configuracaoCandidata = false, m_configuracaoSemConta = false;
};
using LeituraPtr = std::shared_ptr<TLeituraAlocacoes>;

// Runs the base checks with the queries that the reading ruled out left aside. The shared pointer
// keeps the reading alive for as long as one of its auditors exists.
class TAuditorContasPorBemLido : public TAuditorContasPorBem {
public:
    TAuditorContasPorBemLido(int empresa, LeituraPtr l) : TAuditorContasPorBem(empresa), m_l(std::move(l)) {}
    QList<IItemAuditoriaPtr> Auditar() override {
        m_l->ler();
        // The arguments follow the order of the base method: missing allocation, allocation
        // account, configuration. If all three are false, no finding query is run.
        return auditar(m_l->semAlocacaoVigente(), m_l->contaNaoAnalitica(), m_l->configuracaoSemConta());
    }

private:
    LeituraPtr m_l;
};

class TAuditorSaldoAnteriorLido : public TAuditorSaldoAnterior {
public:
    TAuditorSaldoAnteriorLido(int empresa, LeituraPtr l) : TAuditorSaldoAnterior(empresa), m_l(std::move(l)) {}
    QList<IItemAuditoriaPtr> Auditar() override {
        m_l->ler();
        // A bool converts to a filled optional, so the base uses this answer in place of its own
        // probe. The opening rows are still read, as the flag speaks only of configurations.
        return auditar(m_l->configuracaoCandidata());
    }

private:
    LeituraPtr m_l;
};

class TAuditorContasContabeisEncargoLido : public TAuditorContasContabeisEncargo {
public:
    TAuditorContasContabeisEncargoLido(int empresa, LeituraPtr l) : TAuditorContasContabeisEncargo(empresa), m_l(std::move(l)) {}
    QList<IItemAuditoriaPtr> Auditar() override {
        // Needed before the call below, because the base method takes the tables as given and does
        // not test them itself.
        if (!existem(tabelasNecessarias()))
            return {};
        m_l->ler();
        // Reuses the posting tables already loaded; the flag leaves out the query on allocations,
        // while the one on the lines' accounts still runs.
        return auditar(m_l->tabelas(), m_l->contaSemLancamentos());
    }

private:
    LeituraPtr m_l;
};

class TAuditorValoresAlocadosLido : public TAuditorValoresAlocados {
public:
    TAuditorValoresAlocadosLido(int empresa, const Divisao& d, LeituraPtr l) : TAuditorValoresAlocados(empresa, d), m_l(std::move(l)) {}
    QList<IItemAuditoriaPtr> Auditar() override {
        m_l->ler();
        // On a yes, the base method reads the allocations again to obtain the texts and the order;
        // on a no, that sorted query is saved.
        return m_l->centroCusto() ? TAuditorValoresAlocados::Auditar() : QList<IItemAuditoriaPtr>{};
    }

private:
    LeituraPtr m_l;
};

}  // namespace

// This and the next five functions give auditors that share nothing and query everything they need
// whenever Auditar() is called.
IAuditorPtr TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto(int e) {
    return std::make_unique<TAuditorValoresAlocados>(e, kCentroCusto);
}
IAuditorPtr TnRukFactoryAuditoria::AuditorValoresAlocadosLocalFisico(int e) {
    return std::make_unique<TAuditorValoresAlocados>(e, kLocalFisico);
}
IAuditorPtr TnRukFactoryAuditoria::AuditorSaldoAnterior(int e) { return std::make_unique<TAuditorSaldoAnterior>(e); }
IAuditorPtr TnRukFactoryAuditoria::AuditorContasPorBem(int e) { return std::make_unique<TAuditorContasPorBem>(e); }
IAuditorPtr TnRukFactoryAuditoria::AuditorDocumentosFiscaisCompra(int e) { return std::make_unique<TAuditorDocumentosFiscaisCompra>(e); }
IAuditorPtr TnRukFactoryAuditoria::AuditorContasContabeisEncargo(int e) { return std::make_unique<TAuditorContasContabeisEncargo>(e); }

// For running the checks together: all the auditors returned hold the same reading, which is not
// executed here but at the first Auditar(). A new call makes a new reading, so fresh data needs a
// fresh set.
TnRukFactoryAuditoria::AuditoresContabilizacao TnRukFactoryAuditoria::AuditoresDaContabilizacao(int e, bool comCentroCusto) {
    const auto leitura = std::make_shared<TLeituraAlocacoes>(e, comCentroCusto);
    AuditoresContabilizacao a;
    a.saldoAnterior = std::make_unique<TAuditorSaldoAnteriorLido>(e, leitura);
    a.contasPorBem = std::make_unique<TAuditorContasPorBemLido>(e, leitura);
    a.contasContabeisEncargo = std::make_unique<TAuditorContasContabeisEncargoLido>(e, leitura);
    // Otherwise centroCusto is left unset. The condition matches the argument given to the
    // reading, which would not have loaded the cost centres either.
    if (comCentroCusto)
        a.centroCusto = std::make_unique<TAuditorValoresAlocadosLido>(e, kCentroCusto, leitura);
    return a;
}
