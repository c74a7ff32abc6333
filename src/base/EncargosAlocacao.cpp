#include "base/EncargosAlocacao.h"

#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

#include <QList>
#include <unordered_map>
#include <cmath>

namespace encargos {

namespace {

// A chart place of one asset: establishment, account, cost centre, location.
struct Lugar {
    qint64 bem, estab, conta, centro, local;
    bool operator==(const Lugar&) const = default;
};
size_t qHash(const Lugar& l, size_t seed = 0) { return qHashMulti(seed, l.bem, l.estab, l.conta, l.centro, l.local); }

qint64 codigo(const QVariant& v) { return v.isNull() ? 0 : qint64(v.toDouble()); }

struct Linha {
    qint64 chave;
    double vivo;
};

}  // namespace

QHash<qint64, EncargoAlocacao> EncargosPorAlocacao(Connection& c, int empresa, const QDate& data, const QDate& inicio, qint64 codigoBem) {
    if (!c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")) || !c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
        return {};
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pData"), data}};
    QString bem;
    if (codigoBem > 0) {
        bem = QStringLiteral(" AND B.CODIGOBEM = :pCodigoBem");
        p.set(QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem));
    }
    const bool baixas = c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"));
    const bool transf = c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"));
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
    if (alocacoes.empty() || !c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")))
        return r;
    r.reserve(qsizetype(alocacoes.size()));
    QHash<Lugar, QList<Linha>> porLugar;
    porLugar.reserve(qsizetype(alocacoes.size()));
    for (const Alocacao& l : alocacoes) {
        const double vivo = std::max(0.0, l.vivo);
        EncargoAlocacao& x = r[l.chave];
        x.bem = l.bem;
        x.vivo = vivo;
        porLugar[Lugar{l.bem, l.estab, l.conta, l.centro, l.local}].append({l.chave, vivo});
    }
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pData"), data}};
    QString bem;
    if (codigoBem > 0) {
        bem = QStringLiteral(" AND B.CODIGOBEM = :pCodigoBem");
        p.set(QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem));
    }
    // Summed here as they are read, in the groups a GROUP BY would make (each group is rounded and
    // shared on its own): grouping in the database costs a sort of every charge row.
    struct Grupo {
        Lugar lugar;
        int nulos, depreciacao, configuracao;  // nulos: which place codes are null
        bool operator==(const Grupo&) const = default;
    };
    struct HashGrupo {
        size_t operator()(const Grupo& g) const noexcept { return qHashMulti(0, qHash(g.lugar), g.nulos, g.depreciacao, g.configuracao); }
    };
    struct Soma {
        int visao = 0;
        double total = 0, mes = 0;
    };
    std::unordered_map<Grupo, Soma, HashGrupo> somas;
    c.PercorrerSQL(QStringLiteral("SELECT ENC.CODIGOBEM, ENC.CODIGOESTAB, ENC.CONTACTB, ENC.CODIGOCENTROCUSTO, ENC.CODIGOLOCALFISICO, "
                                  "ENC.TIPODEPRECIACAO, ENC.TIPOCONFIGURACAO, ENC.TIPOENCARGO, ENC.DATAINICIAL, ENC.VALOR "
                                  "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM B ON B.CODIGOBEM = ENC.CODIGOBEM "
                                  "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ENC.DATAFINAL <= :pData%1")
                       .arg(bem),
                   p, [&](const QVariantList& v) {
                       const Lugar lugar{codigo(v[0]), codigo(v[1]), codigo(v[2]), codigo(v[3]), codigo(v[4])};
                       if (!porLugar.contains(lugar))
                           return;  // no row in force there
                       // As the SQL reads it: a null kind matches no view.
                       int visao = 0;
                       if (!v[5].isNull() && !v[6].isNull()) {
                           const int depreciacao = v[5].toInt(), configuracao = v[6].toInt();
                           visao = depreciacao == 1 && configuracao == 1   ? 1
                                   : depreciacao != 1 && configuracao == 1 ? 2
                                   : depreciacao != 1 && configuracao == 2 ? 3
                                                                           : 0;
                       }
                       if (visao == 0)
                           return;
                       int nulos = 0;
                       for (int i = 0; i < 5; ++i)
                           nulos |= v[i].isNull() ? 1 << i : 0;
                       Soma& x = somas[Grupo{lugar, nulos, v[5].toInt(), v[6].toInt()}];
                       x.visao = visao;
                       if (v[9].isNull())
                           return;
                       const int tipo = v[7].isNull() ? 0 : v[7].toInt();
                       const double valor = v[9].toDouble();
                       x.total += tipo == 1 || tipo == 5 || tipo == 6 ? valor : -valor;
                       if (tipo == 1 && !v[8].isNull() && v[8].toDate() >= inicio)
                           x.mes += valor;
                   });
    for (const auto& [grupo, soma] : somas) {
        const int visao = soma.visao;
        const QList<Linha>& linhas = *porLugar.constFind(grupo.lugar);
        double peso = 0;
        for (const Linha& l : linhas)
            peso += l.vivo;
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 valor = Centavos(qual == 0 ? soma.total : soma.mes);
            qint64 resto = valor;
            for (int i = 0; i < linhas.size(); ++i) {
                const qint64 parte = i + 1 == linhas.size() ? resto
                                     : peso > 0             ? std::llround(double(valor) * linhas[i].vivo / peso)
                                                            : valor / linhas.size();
                resto -= parte;
                EncargoAlocacao& x = r[linhas[i].chave];
                (qual == 0 ? x.total : x.mes)[visao] += double(parte) / 100.0;
            }
        }
    }
    return r;
}

}  // namespace encargos
