#include "base/EncargosAlocacao.h"

#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

#include <QList>
#include <cmath>

namespace encargos {

namespace {

QString lugar(const QVariant& bem, const QVariant& estab, const QVariant& conta, const QVariant& centro, const QVariant& local) {
    const auto t = [](const QVariant& v) { return v.isNull() ? QStringLiteral("0") : QString::number(qint64(v.toDouble())); };
    return t(bem) + u'|' + t(estab) + u'|' + t(conta) + u'|' + t(centro) + u'|' + t(local);
}

struct Linha {
    qint64 chave;
    double vivo;
};

}  // namespace

QHash<qint64, EncargoAlocacao> EncargosPorAlocacao(Connection& c, int empresa, const QDate& data, const QDate& inicio, qint64 codigoBem) {
    QHash<qint64, EncargoAlocacao> r;
    if (!c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")) || !c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
        return r;
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pData"), data}, {QStringLiteral("pInicio"), inicio}};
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
    QHash<QString, QList<Linha>> porLugar;
    for (a->First(); !a->Eof(); a->Next()) {
        const qint64 chave = a->Value(0).toLongLong();
        const double vivo = std::max(0.0, a->Value(6).toDouble());
        EncargoAlocacao& x = r[chave];
        x.bem = a->Value(1).toLongLong();
        x.vivo = vivo;
        porLugar[lugar(a->Value(1), a->Value(2), a->Value(3), a->Value(4), a->Value(5))].append({chave, vivo});
    }
    if (porLugar.isEmpty())
        return r;
    const auto e = c.ExecutarSQL(
        QStringLiteral(
            "SELECT ENC.CODIGOBEM, ENC.CODIGOESTAB, ENC.CONTACTB, ENC.CODIGOCENTROCUSTO, ENC.CODIGOLOCALFISICO, "
            "CASE WHEN ENC.TIPODEPRECIACAO = 1 AND ENC.TIPOCONFIGURACAO = 1 THEN 1 "
            "WHEN ENC.TIPODEPRECIACAO <> 1 AND ENC.TIPOCONFIGURACAO = 1 THEN 2 "
            "WHEN ENC.TIPODEPRECIACAO <> 1 AND ENC.TIPOCONFIGURACAO = 2 THEN 3 ELSE 0 END VISAO, "
            "SUM(ENC.VALOR * CASE WHEN ENC.TIPOENCARGO IN (1, 5, 6) THEN 1 ELSE -1 END) TOTAL, "
            "SUM(CASE WHEN ENC.TIPOENCARGO = 1 AND ENC.DATAINICIAL >= :pInicio THEN ENC.VALOR ELSE 0 END) MES "
            "FROM RUKENCCONTACONTABIL ENC JOIN RUKBEM B ON B.CODIGOBEM = ENC.CODIGOBEM "
            "WHERE B.CODIGOEMPRESA = :pCodigoEmpresa AND ENC.DATAFINAL <= :pData%1 "
            "GROUP BY ENC.CODIGOBEM, ENC.CODIGOESTAB, ENC.CONTACTB, ENC.CODIGOCENTROCUSTO, ENC.CODIGOLOCALFISICO, ENC.TIPODEPRECIACAO, "
            "ENC.TIPOCONFIGURACAO")
            .arg(bem),
        p);
    for (e->First(); !e->Eof(); e->Next()) {
        const int visao = e->Value(5).toInt();
        if (visao < 1 || visao > 3)
            continue;
        const auto it = porLugar.constFind(lugar(e->Value(0), e->Value(1), e->Value(2), e->Value(3), e->Value(4)));
        if (it == porLugar.constEnd())
            continue;  // no row in force there
        const QList<Linha>& linhas = *it;
        double peso = 0;
        for (const Linha& l : linhas)
            peso += l.vivo;
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 valor = Centavos(e->Value(6 + qual).toDouble());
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
