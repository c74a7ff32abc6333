#pragma once
// The older model's rows that name an item row no longer there: charges, allocations, write-offs,
// rates and merge links (both sides), and item rows whose origin is gone.
#include "db/Connection.h"

#include <QStringList>

inline QStringList orfaos(Connection& c) {
    QStringList r;
    const QStringList tabelas{"PATRIMONIOENCCTB",     "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO", "PATRIMONIOOBJCCUSTO",
                              "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJBAIXA",  "PATRIMONIOOBJPERC",    "PATRIMONIOOBJGRUPO"};
    auto contar = [&c, &r](const QString& tabela, const QString& coluna) {
        auto ds = c.ExecutarSQL(
            QStringLiteral("SELECT count(*) FROM %1 T WHERE T.%2 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PATRIMONIOOBJCTB P "
                           "WHERE P.CODIGOEMPRESA = T.CODIGOEMPRESA AND P.CODIGOPATRIMONIOOBJCTB = T.%2)")
                .arg(tabela, coluna));
        if (const qint64 n = ds->Value(0).toLongLong())
            r << QStringLiteral("%1.%2: %3").arg(tabela, coluna).arg(n);
    };
    for (const QString& t : tabelas)
        contar(t, QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    contar(QStringLiteral("PATRIMONIOOBJGRUPO"), QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"));
    contar(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"));
    return r;
}
