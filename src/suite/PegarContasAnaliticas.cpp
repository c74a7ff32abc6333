/*
 * Turns a synthetic account into the selection text of the analytic accounts below it. The
 * account's own row gives its type and classification, a prefix query gives the codes, and
 * neighbouring codes are folded into ranges. Each case with nothing to expand returns the
 * account's own number, so the result is never empty.
 */
#include "suite/PegarContasAnaliticas.h"

#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

QString PegarContasAnaliticas(Connection& conn, int empresa, qint64 conta) {
    const QString propria = QString::number(conta);
    const QVariantList linha = conn.PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("TIPOCONTA, CLASSIFCONTA"),
                                                    QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta"),
                                                    {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pConta"), conta}})
                                   .toList();
    // Fewer than two values means that no row was found; a type other than '1' means that the
    // account has nothing to expand.
    if (linha.size() < 2 || linha.at(0).toString().trimmed() != u"1")
        return propria;
    // The dot after the prefix keeps "1.1" from taking "1.10".
    const auto ds = conn.ExecutarSQL(
        QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa "
                       "AND TIPOCONTA <> '1' AND CLASSIFCONTA LIKE :pPrefixo ORDER BY CONTACTB"),
        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pPrefixo"), linha.at(1).toString().trimmed() + QStringLiteral(".%")}});
    QList<qint64> codigos;
    for (ds->First(); !ds->Eof(); ds->Next())
        codigos << ds->Value(0).toLongLong();
    if (codigos.isEmpty())
        return propria;
    QStringList partes;
    for (qsizetype i = 0; i < codigos.size();) {
        // A run grows while the next code is exactly one higher, which depends on the query's
        // ORDER BY CONTACTB. For 101, 103, 104, 105 the first run ends at once and gives "101";
        // the second runs from index 1 to 3 and gives "103-105".
        qsizetype j = i;
        while (j + 1 < codigos.size() && codigos.at(j + 1) == codigos.at(j) + 1)
            ++j;
        partes << (j == i ? QString::number(codigos.at(i)) : QStringLiteral("%1-%2").arg(codigos.at(i)).arg(codigos.at(j)));
        i = j + 1;
    }
    return partes.join(u';');
}

QString PegarContasAnaliticas(int empresa, qint64 conta) { return PegarContasAnaliticas(Sessao::atual().nDMConexao(), empresa, conta); }
