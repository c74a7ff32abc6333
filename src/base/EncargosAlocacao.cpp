/*
 * Shares the stored charges of assets among the allocations in force at the same place, in
 * proportion to the value each still holds. EncargosPorAlocacao selects the allocations and hands
 * them to EncargosDasAlocacoes, which gathers by key the results that EncargosDasAlocacoesEmOrdem
 * computes by position. That last function indexes the places first, then reads the charges once
 * and sums them in groups, and finally splits each group in cents so that nothing is lost to
 * rounding. The index must be complete before the charges are read, because a charge without a
 * known place is dropped.
 */
#include "base/EncargosAlocacao.h"

#include "core/Valores.h"
#include "db/Connection.h"
#include "db/CursorSQL.h"
#include "db/SQLDataSet.h"

#include <cmath>

namespace encargos {

namespace {

// A chart place of one asset: establishment, account, cost centre, location.
struct Lugar {
    qint64 bem, estab, conta, centro, local;
    bool operator==(const Lugar&) const = default;
};

// Null becomes 0, as it does for the charge rows further down; both sides must agree or the places
// would not match. Whole codes pass through double unchanged up to 2^53.
qint64 codigo(const QVariant& v) { return v.isNull() ? 0 : qint64(v.toDouble()); }

}  // namespace

QHash<qint64, EncargoAlocacao> EncargosPorAlocacao(Connection& c, int empresa, const QDate& data, const QDate& inicio, qint64 codigoBem) {
    if (!c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")) || !c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
        return {};
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pData"), data}};
    QString bem;
    // A code of 0 or less means all the company's assets; the parameter is added only with the
    // clause that uses it.
    if (codigoBem > 0) {
        bem = QStringLiteral(" AND B.CODIGOBEM = :pCodigoBem");
        p.set(QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem));
    }
    const bool baixas = c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"));
    const bool transf = c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"));
    // The living value is VALOR less the write-offs made up to the date: 1000 with 250 written off
    // gives 750. Both ends of the allocation's period are inclusive, and one transferred by the
    // date is left out. When an optional table does not exist, its part becomes 0 or nothing, so
    // the statement never names it.
    const auto a = c.ExecutarSQL(
        QStringLiteral(
            "SELECT ALO.CODIGOBEMCONTACONTABIL, ALO.CODIGOBEM, ALO.CODIGOESTAB, ALO.CONTACTB, ALO.CODIGOCENTROCUSTO, ALO.CODIGOLOCALFISICO, "
            "ALO.VALOR - %1 VIVO FROM RUKBEMCONTACONTABIL ALO JOIN RUKBEM B ON B.CODIGOBEM = ALO.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ALO.DATAINICIAL <= :pData AND (ALO.DATAFINAL IS NULL OR ALO.DATAFINAL >= :pData) %2%3 "
            "ORDER BY ALO.CODIGOBEMCONTACONTABIL")
            .arg(baixas ? QStringLiteral("(SELECT COALESCE(SUM(BX.VALOR), 0) FROM RUKBAIXABEMCONTACONTABIL BX "
                                         "WHERE BX.CODIGOBEMCONTACONTABIL = ALO.CODIGOBEMCONTACONTABIL AND BX.DATABAIXA <= :pData)")
                        : QStringLiteral("0"),
                 transf ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM RUKTRANSFBEMCONTACONTABIL T "
                                         "WHERE T.CODIGOBEMCONTACONTABIL = ALO.CODIGOBEMCONTACONTABIL AND T.DATATRANSF <= :pData)")
                        : QString(),
                 bem),
        p);
    std::vector<Alocacao> linhas;
    linhas.reserve(size_t(a->RecordCount()));
    for (a->First(); !a->Eof(); a->Next())
        linhas.push_back({a->Value(0).toLongLong(), a->Value(1).toLongLong(), codigo(a->Value(2)), codigo(a->Value(3)), codigo(a->Value(4)),
                          codigo(a->Value(5)), a->Value(6).toDouble()});
    return EncargosDasAlocacoes(c, empresa, data, inicio, linhas, codigoBem);
}

QHash<qint64, EncargoAlocacao> EncargosDasAlocacoes(Connection& c, int empresa, const QDate& data, const QDate& inicio,
                                                    const std::vector<Alocacao>& alocacoes, qint64 codigoBem) {
    QHash<qint64, EncargoAlocacao> r;
    const std::vector<EncargoAlocacao> emOrdem = EncargosDasAlocacoesEmOrdem(c, empresa, data, inicio, alocacoes, codigoBem);
    // Empty means no allocations or no charge table. Otherwise there is one result per allocation
    // at the same index, which the loop below needs.
    if (emOrdem.empty())
        return r;
    r.reserve(qsizetype(alocacoes.size()));
    for (size_t i = 0; i < alocacoes.size(); ++i) {
        // A key given twice has its charges added up, while `bem` and `vivo` stay those of its
        // last row.
        EncargoAlocacao& x = r[alocacoes[i].chave];
        const EncargoAlocacao& y = emOrdem[i];
        x.bem = y.bem;
        x.vivo = y.vivo;
        for (int v = 0; v < 4; ++v) {
            x.total[v] += y.total[v];
            x.mes[v] += y.mes[v];
        }
    }
    return r;
}

// Result `i` belongs to `alocacoes[i]`, and repeated keys stay apart. Allocations without charges
// come back with zero amounts, not missing.
std::vector<EncargoAlocacao> EncargosDasAlocacoesEmOrdem(Connection& c, int empresa, const QDate& data, const QDate& inicio,
                                                         const std::vector<Alocacao>& alocacoes, qint64 codigoBem) {
    std::vector<EncargoAlocacao> r;
    if (alocacoes.empty() || !c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")))
        return r;
    const size_t n = alocacoes.size();
    r.resize(n);
    // The rows of each chart place, in the order given: a list threaded through `proxima`. Places
    // are found by their asset (an asset has a place or two), and an asset's rows mostly come
    // together, so the asset found last is tried first.
    struct Lugares {
        std::vector<Lugar> lugar;
        std::vector<int> primeira, ultima;
        std::vector<double> peso;
        std::vector<int> grupos;  // the place's first group, -1 without one
        std::vector<int> outro;  // the asset's next place, -1 after the last
    } lugares;
    QHash<qint64, int> porBem;  // an asset's first place
    porBem.reserve(qsizetype(n));
    struct Busca {
        qint64 bem = 0;
        int primeiro = -1;
        bool valida = false;
    };
    const auto primeiroDoBem = [&](Busca& b, qint64 bem) {
        // A miss is remembered too, as -1, so an asset without places is looked up once for a run
        // of its rows.
        if (!b.valida || b.bem != bem) {
            const auto it = porBem.constFind(bem);
            b = {bem, it == porBem.constEnd() ? -1 : *it, true};
        }
        return b.primeiro;
    };
    // Follows the asset's chain from `k` and returns -1 at its end; starting from -1 is allowed
    // and finds nothing.
    const auto achar = [&](int k, const Lugar& x) {
        while (k >= 0 && !(lugares.lugar[size_t(k)] == x))
            k = lugares.outro[size_t(k)];
        return k;
    };
    std::vector<int> proxima(n, -1);
    Busca busca;
    for (size_t i = 0; i < n; ++i) {
        const Alocacao& l = alocacoes[i];
        // An allocation written off beyond its value weighs 0; a negative weight would turn its
        // share around and inflate the others.
        const double vivo = std::max(0.0, l.vivo);
        r[i].bem = l.bem;
        r[i].vivo = vivo;
        const Lugar lugar{l.bem, l.estab, l.conta, l.centro, l.local};
        const int primeiro = primeiroDoBem(busca, l.bem);
        int k = achar(primeiro, lugar);
        if (k < 0) {
            // The vectors of `lugares` are parallel, so each gets its entry here and the size
            // before the push is the new place's index.
            k = int(lugares.lugar.size());
            lugares.lugar.push_back(lugar);
            lugares.primeira.push_back(int(i));
            lugares.ultima.push_back(int(i));
            lugares.peso.push_back(0);
            lugares.grupos.push_back(-1);
            lugares.outro.push_back(-1);
            if (primeiro < 0) {
                porBem.insert(l.bem, k);
                // The search above left -1 remembered for this asset. Without the update, its next
                // row at another place would take it for new and replace the entry in `porBem`,
                // cutting off the first place.
                busca = {l.bem, k, true};
            } else {
                int fim = primeiro;
                while (lugares.outro[size_t(fim)] >= 0)
                    fim = lugares.outro[size_t(fim)];
                lugares.outro[size_t(fim)] = k;
            }
        } else {
            // For rows at places A, B, A this links row 0 to row 2, and `primeira` of A stays 0.
            // Adding at the end preserves the given order, which decides who takes the rounding
            // remainder.
            proxima[size_t(lugares.ultima[size_t(k)])] = int(i);
            lugares.ultima[size_t(k)] = int(i);
        }
        lugares.peso[size_t(k)] += vivo;
    }
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pData"), data}};
    QString bem;
    if (codigoBem > 0) {
        bem = QStringLiteral(" AND B.CODIGOBEM = :pCodigoBem");
        p.set(QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem));
    }
    // Summed here as they are read, in the groups a GROUP BY would make (each group is rounded and
    // shared on its own): grouping in the database costs a sort of every charge row. A place has a
    // group or two, so its groups are a short list, not a table.
    struct Grupo {
        int nulos, depreciacao, configuracao;  // nulos: which place codes are null
        int visao = 0;
        double total = 0, mes = 0;
        int proximo = -1;
    };
    std::vector<Grupo> grupos;
    grupos.reserve(lugares.primeira.size() * 2);
    // Follows the order of the SELECT columns; the five place codes must stay first, because the
    // loop reads them as 0 to 4.
    enum { cBem, cEstab, cConta, cCentro, cLocal, cDepreciacao, cConfiguracao, cTipo, cInicio, cValor };
    CursorSQL q(c,
                QStringLiteral("SELECT ENC.CODIGOBEM, ENC.CODIGOESTAB, ENC.CONTACTB, ENC.CODIGOCENTROCUSTO, ENC.CODIGOLOCALFISICO, "
                               "ENC.TIPODEPRECIACAO, ENC.TIPOCONFIGURACAO, ENC.TIPOENCARGO, ENC.DATAINICIAL, ENC.VALOR "
                               "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM B ON B.CODIGOBEM = ENC.CODIGOBEM "
                               "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ENC.DATAFINAL <= :pData%1")
                    .arg(bem),
                p, 20000);
    Busca buscaEncargo;
    while (q.proxima()) {
        int nulos = 0;
        qint64 codigos[5];
        for (int i = 0; i < 5; ++i) {
            const bool nulo = q.nulo(i);
            // One bit per null code: centre and location null give 8 + 16 = 24. Code 0 and null
            // lead to the same place but remain separate groups.
            nulos |= nulo ? 1 << i : 0;
            codigos[i] = nulo ? 0 : qint64(q.numero(i));
        }
        const int lugar = achar(primeiroDoBem(buscaEncargo, codigos[0]), Lugar{codigos[0], codigos[1], codigos[2], codigos[3], codigos[4]});
        if (lugar < 0)
            continue;  // no row in force there
        // As the SQL reads it: a null kind matches no view.
        const bool semTipo = q.nulo(cDepreciacao) || q.nulo(cConfiguracao);
        const int depreciacao = int(q.inteiro(cDepreciacao)), configuracao = int(q.inteiro(cConfiguracao));
        int visao = 0;
        // Fiscal with useful life is view 1, the other methods are 2 with useful life and 3 with
        // fair value. Fiscal with fair value has no view and is left out.
        if (!semTipo)
            visao = depreciacao == 1 && configuracao == 1   ? 1
                    : depreciacao != 1 && configuracao == 1 ? 2
                    : depreciacao != 1 && configuracao == 2 ? 3
                                                            : 0;
        if (visao == 0)
            continue;
        // `elo` points to the link itself, either the place's head or the previous group's
        // `proximo`, so one assignment attaches a new group in both cases.
        int* elo = &lugares.grupos[size_t(lugar)];
        while (*elo >= 0) {
            const Grupo& g = grupos[size_t(*elo)];
            if (g.nulos == nulos && g.depreciacao == depreciacao && g.configuracao == configuracao)
                break;
            elo = &grupos[size_t(*elo)].proximo;
        }
        int g = *elo;
        if (g < 0) {
            g = *elo = int(grupos.size());  // before the list may move
            grupos.push_back({nulos, depreciacao, configuracao});
        }
        Grupo& x = grupos[size_t(g)];
        x.visao = visao;
        // A null value adds nothing, as in a SUM, but its group already exists by now.
        if (q.nulo(cValor))
            continue;
        const int tipo = int(q.inteiro(cTipo));
        const double valor = q.numero(cValor);
        x.total += tipo == 1 || tipo == 5 || tipo == 6 ? valor : -valor;
        // The month takes only type 1 charges that start on or after `inicio`; the query already
        // limits their end to `data`. Types 5 and 6 count in the total alone.
        if (tipo == 1 && !q.nulo(cInicio) && q.data(cInicio) >= inicio)
            x.mes += valor;
    }
    std::vector<int> linhas;
    for (size_t lugar = 0; lugar < lugares.lugar.size(); ++lugar) {
        if (lugares.grupos[lugar] < 0)
            continue;
        linhas.clear();
        for (int i = lugares.primeira[lugar]; i >= 0; i = proxima[size_t(i)])
            linhas.push_back(i);
        const double peso = lugares.peso[lugar];
        const qsizetype quantas = qsizetype(linhas.size());
        for (int g = lugares.grupos[lugar]; g >= 0; g = grupos[size_t(g)].proximo) {
            const Grupo& soma = grupos[size_t(g)];
            for (int qual = 0; qual < 2; ++qual) {
                // Total and month are split separately in whole cents, so each adds up exactly to
                // its own group amount.
                const qint64 valor = Centavos(qual == 0 ? soma.total : soma.mes);
                qint64 resto = valor;
                for (qsizetype i = 0; i < quantas; ++i) {
                    const EncargoAlocacao& linha = r[size_t(linhas[size_t(i)])];
                    // The last allocation takes what is left: 10000 cents over three equal weights
                    // give 3333, 3333 and 3334. When no value is left at the place, the split is
                    // by equal integer parts, with the same rule for the last, so the charge is
                    // still fully assigned.
                    const qint64 parte = i + 1 == quantas ? resto : peso > 0 ? std::llround(double(valor) * linha.vivo / peso) : valor / quantas;
                    resto -= parte;
                    // Added, not assigned, because several groups can feed one view, as
                    // depreciation types 2 and 3 both do with view 2. Slot 0 is never written.
                    EncargoAlocacao& x = r[size_t(linhas[size_t(i)])];
                    (qual == 0 ? x.total : x.mes)[soma.visao] += double(parte) / 100.0;
                }
            }
        }
    }
    return r;
}

}  // namespace encargos
