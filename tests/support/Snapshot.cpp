/*
 * Turns tables into sorted lines of text so that two moments of a database can be compared. tomar
 * reads each table, writes its rows through normalizar and stores lines and checksum under the
 * upper-case name; diferencas compares checksums first and looks at rows only where they differ.
 * semMudanca wraps that text as a test result. Both snapshots must come from the same list of
 * tables, or the extra ones are reported as gone or new.
 */
#include "support/Snapshot.h"

#include "db/SQLDataSet.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <cmath>

QStringList Snapshot::tabelasDoBanco(Connection& conn) {
    std::unique_ptr<SQLDataSet> ds;
    if (conn.isPostgres())
        ds = conn.ExecutarSQL(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                           "AND table_type = 'BASE TABLE'"));
    else
        ds = conn.ExecutarSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    QStringList out;
    for (const auto& row : ds->rows())
        out << row.at(0).toString().toUpper();
    // Names are upper-cased before sorting because PostgreSQL reports unquoted names in lower
    // case.
    out.sort();
    return out;
}

QString Snapshot::normalizar(const QVariant& v) {
    // Null has its own mark, so it never equals an empty text, which becomes "S:".
    if (!v.isValid() || v.isNull())
        return QStringLiteral("∅");
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("N:1") : QStringLiteral("N:0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return QStringLiteral("N:") + QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // SQLite keeps 12.00 in a NUMERIC column as the integer 12; PostgreSQL gives 12.0.
        const double d = v.toDouble();
        // Below 9e15 a double holds whole numbers exactly and the cast cannot overflow. So 12.0
        // becomes "N:12", the same as an integer 12, while 1.5 goes on to the line below.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QStringLiteral("N:") + QString::number(qint64(d));
        // Fifteen digits drop binary noise: the sum of 0.1 and 0.2 is written as 0.3.
        return QStringLiteral("N:") + QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return QStringLiteral("D:") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return QStringLiteral("T:") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QByteArray: return QStringLiteral("B:") + QString::fromLatin1(v.toByteArray().toHex());
    default: {
        // CHAR(n) comes back padded from PostgreSQL only.
        QString s = v.toString();
        qsizetype n = s.size();
        // Only trailing spaces go: "AB  " becomes "S:AB", while leading spaces still count as
        // data.
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        s.truncate(n);
        return QStringLiteral("S:") + s;
    }
    }
}

Snapshot Snapshot::tomar(Connection& conn, const QStringList& tabelas) {
    Snapshot snap;
    const QStringList lista = tabelas.isEmpty() ? tabelasDoBanco(conn) : tabelas;
    for (const QString& nome : lista) {
        FotoTabela foto;
        const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT * FROM %1").arg(nome));
        std::vector<int> ordem(ds->FieldCount());
        QStringList cols;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            cols << ds->columns().at(i).toUpper();
            ordem[i] = i;
        }
        // Sorts positions, not values, because the row cells stay in SELECT order. Two databases
        // that created the same columns in a different order then give the same lines.
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return cols.at(a) < cols.at(b); });
        for (int i : ordem)
            foto.colunas << cols.at(i);
        foto.linhas.reserve(ds->rows().size());
        for (const auto& row : ds->rows()) {
            QString linha;
            for (int i : ordem) {
                if (!linha.isEmpty())
                    linha += QStringLiteral(" | ");
                linha += cols.at(i) + u'=' + normalizar(row.at(i));
            }
            foto.linhas.push_back(std::move(linha));
        }
        // SELECT has no ORDER BY, so rows may arrive in any order. Sorting makes the checksum
        // repeatable, and set_difference in diferencas needs sorted input.
        std::sort(foto.linhas.begin(), foto.linhas.end());
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(foto.colunas.join(u',').toUtf8());
        for (const QString& l : foto.linhas) {
            h.addData(l.toUtf8());
            // The separator keeps row boundaries in the checksum, so "ab", "c" and "a", "bc" do
            // not hash alike.
            h.addData(QByteArrayView("\n"));
        }
        foto.soma = QString::fromLatin1(h.result().toHex().left(16));
        snap.m_tabelas.emplace(nome.toUpper(), std::move(foto));
    }
    return snap;
}

QString Snapshot::diferencas(const Snapshot& depois, int amostra) const {
    QStringList out;
    auto mostrar = [amostra](const std::vector<QString>& linhas, const char* titulo, QStringList& dest) {
        for (int i = 0; i < int(linhas.size()) && i < amostra; ++i)
            dest << QStringLiteral("    %1 %2").arg(QString::fromUtf8(titulo), linhas[i]);
        // With 5 rows and a sample of 3, the last line says 2 more.
        if (int(linhas.size()) > amostra)
            dest << QStringLiteral("    … e mais %1").arg(linhas.size() - amostra);
    };
    for (const auto& [nome, a] : m_tabelas) {
        const auto it = depois.m_tabelas.find(nome);
        if (it == depois.m_tabelas.end()) {
            out << QStringLiteral("%1: sumiu (tinha %2 linhas)").arg(nome).arg(a.contagem());
            continue;
        }
        const FotoTabela& b = it->second;
        // The checksum covers column names as well as rows, so a renamed column is noticed even in
        // an empty table.
        if (a.soma == b.soma)
            continue;
        out << QStringLiteral("%1: %2 → %3 linhas, soma %4 → %5").arg(nome).arg(a.contagem()).arg(b.contagem()).arg(a.soma, b.soma);
        if (a.colunas != b.colunas)
            out << QStringLiteral("    colunas [%1] → [%2]").arg(a.colunas.join(u','), b.colunas.join(u','));
        std::vector<QString> soAntes, soDepois;
        // Duplicates are counted: a row held twice before and once after appears once here. A
        // changed row shows up in both lists, with its old and its new text.
        std::set_difference(a.linhas.begin(), a.linhas.end(), b.linhas.begin(), b.linhas.end(), std::back_inserter(soAntes));
        std::set_difference(b.linhas.begin(), b.linhas.end(), a.linhas.begin(), a.linhas.end(), std::back_inserter(soDepois));
        mostrar(soAntes, "só antes:", out);
        mostrar(soDepois, "só depois:", out);
    }
    for (const auto& [nome, b] : depois.m_tabelas)
        if (!m_tabelas.count(nome))
            out << QStringLiteral("%1: apareceu (%2 linhas)").arg(nome).arg(b.contagem());
    return out.join(u'\n');
}

::testing::AssertionResult semMudanca(const Snapshot& antes, const Snapshot& depois) {
    const QString d = antes.diferencas(depois);
    if (d.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "os dados mudaram:\n" << d.toStdString();
}
