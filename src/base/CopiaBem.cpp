/*
 * Copies one asset's rows in a table to another asset, with new row keys where a key column is
 * named. It reads the source rows, maps old keys to new ones, then writes the rows in the same
 * column order.
 */
#include "base/CopiaBem.h"

#include "db/BulkWriter.h"
#include "db/Connection.h"

#include <QHash>

void CopiarLinhasBem(Connection& c, const QString& tabela, qint64 origem, qint64 novo, const QString& condicao, const QString& colunaChave,
                     const QString& gerador) {
    const QStringList colunas = c.tableColumns(tabela);
    // A non-empty condicao is appended straight after the asset test, so it must bring its own
    // leading " AND".
    const auto ds = c.ExecutarSQL(
        QStringLiteral("SELECT %1 FROM %2 WHERE CODIGOBEM = :pOrigem%3 ORDER BY %4")
            .arg(colunas.join(QStringLiteral(", ")), tabela, condicao, colunaChave.isEmpty() ? colunas.join(QStringLiteral(", ")) : colunaChave),
        {{QStringLiteral("pOrigem"), QVariant::fromValue<qlonglong>(origem)}});
    if (ds->IsEmpty())
        return;
    // An index of -1 matches no column in the write loop, which switches that replacement off.
    const int iChave = colunaChave.isEmpty() ? -1 : int(colunas.indexOf(colunaChave.toUpper()));
    const int iOrigem = tabela.compare(QLatin1String("RUKBEMCONTACONTABIL"), Qt::CaseInsensitive) == 0
                            ? int(colunas.indexOf(QStringLiteral("CODIGOORIGEM")))
                            : -1;
    QHash<qint64, qint64> novas;
    // All new keys are drawn before writing because CODIGOORIGEM may name a row that comes later:
    // if key 10 becomes 51, an origin of 10 becomes 51 too. An origin outside the copied rows
    // keeps its value.
    if (iChave >= 0) {
        BlocoDeChaves chaves(c, gerador, int(ds->RecordCount()));
        for (ds->First(); !ds->Eof(); ds->Next())
            novas.insert(ds->Value(iChave).toLongLong(), chaves.proxima());
    }
    const int iBem = int(colunas.indexOf(QStringLiteral("CODIGOBEM")));
    BulkWriter w(c, tabela, colunas);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        for (int i = 0; i < colunas.size(); ++i) {
            const QVariant v = ds->Value(i);
            if (i == iBem)
                w.inteiro(novo);
            else if (i == iChave)
                w.inteiro(novas.value(v.toLongLong()));
            else if (i == iOrigem && !v.isNull() && novas.contains(v.toLongLong()))
                w.inteiro(novas.value(v.toLongLong()));
            else
                w.valor(v);
        }
        w.fimLinha();
    }
    w.flush();
}
