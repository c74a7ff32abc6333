/*
 * Parses a typed selection into ranges and uses them in two ways: as an SQL condition on a column,
 * or as a test of one value in memory. Both go through ParseSelecao, so they accept and refuse the
 * same texts. A single code is kept as a range whose two ends are equal.
 */
#include "db/FilterInterval.h"

#include "core/Exceptions.h"
#include "db/Connection.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

[[noreturn]] void recusar(const QString& parte) {
    throw nException(QStringLiteral("Seleção inválida: \"%1\". Informe códigos separados por \";\" e intervalos com \"-\", "
                                    "por exemplo 1;3-5;9.")
                         .arg(parte.trimmed()));
}

// Eighteen digits at most keep a code within qlonglong, so the later toLongLong calls cannot
// overflow. The text pattern has no quote, space or hyphen, the hyphen being the range mark.
bool valido(const QString& s, TipoFiltro tipo) {
    static const QRegularExpression num(QStringLiteral("^[0-9]{1,18}$"));
    static const QRegularExpression txt(QStringLiteral("^[A-Za-z0-9._/]{1,60}$"));
    return (tipo == TipoFiltro::Numerico ? num : txt).match(s).hasMatch();
}

QString literal(const QString& s, TipoFiltro tipo) {
    if (tipo == TipoFiltro::Numerico)
        return QString::number(s.toLongLong());
    return Connection::ValorParaSQL(s, TipoValorSQL::Texto);
}

bool menorOuIgual(const QString& a, const QString& b, TipoFiltro tipo) {
    return tipo == TipoFiltro::Numerico ? a.toLongLong() <= b.toLongLong() : a <= b;
}

}  // namespace

QList<ItemFiltro> ParseSelecao(const QString& texto, TipoFiltro tipo) {
    QList<ItemFiltro> itens;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return itens;
    const QStringList partes = t.split(QRegularExpression(QStringLiteral("[;,]")));
    for (const QString& parteBruta : partes) {
        const QString parte = parteBruta.trimmed();
        if (parte.isEmpty())
            continue;  // "1;;2" or a trailing separator
        // The first hyphen splits the range. In "1-2-3" the end becomes "2-3", which valido
        // refuses, and "-5" or "5-" leaves an empty end that is refused too.
        const qsizetype traco = parte.indexOf(u'-');
        ItemFiltro item;
        if (traco < 0) {
            item.inicio = item.fim = parte;
        } else {
            item.inicio = parte.left(traco).trimmed();
            item.fim = parte.mid(traco + 1).trimmed();
        }
        if (!valido(item.inicio, tipo) || !valido(item.fim, tipo))
            recusar(parte);
        // A range typed backwards is turned round: 9-5 selects 5 to 9.
        if (!menorOuIgual(item.inicio, item.fim, tipo))
            std::swap(item.inicio, item.fim);
        itens.append(item);
    }
    // Only separators ("; ,") name no code: that is never "every code".
    if (itens.isEmpty())
        recusar(t);
    return itens;
}

QString FilterInterval(const QString& coluna, const QString& texto, TipoFiltro tipo, bool comConectivo) {
    static const QRegularExpression colRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    // The column name goes into the SQL as it is, so it must be a plain identifier, with at most
    // one alias or table before it.
    if (!colRe.match(coluna).hasMatch())
        throw nException(QStringLiteral("Nome de coluna inválido para o filtro: \"%1\".").arg(coluna));
    const QList<ItemFiltro> itens = ParseSelecao(texto, tipo);
    if (itens.isEmpty())
        return {};
    QStringList codigos, condicoes;
    for (const ItemFiltro& i : itens) {
        if (i.inicio == i.fim)
            codigos << literal(i.inicio, tipo);
        else
            condicoes << QStringLiteral("%1 BETWEEN %2 AND %3").arg(coluna, literal(i.inicio, tipo), literal(i.fim, tipo));
    }
    // Codes are compared after literal() has normalised them, so the numeric selection "7;07"
    // leaves a single 7.
    codigos.removeDuplicates();
    // Lists of more than a thousand values are split, as some servers refuse longer IN lists.
    for (qsizetype at = 0; at < codigos.size(); at += 1000) {
        const QStringList bloco = codigos.mid(at, 1000);
        condicoes.prepend(bloco.size() == 1 ? QStringLiteral("%1 = %2").arg(coluna, bloco.first())
                                            : QStringLiteral("%1 IN (%2)").arg(coluna, bloco.join(QStringLiteral(", "))));
    }
    // The parentheses keep the ORs together when the fragment follows other conditions joined by
    // AND.
    return QStringLiteral(" %1(%2) ").arg(comConectivo ? QStringLiteral("AND ") : QString(), condicoes.join(QStringLiteral(" OR ")));
}

bool CheckInInclusion(const QVariant& valor, const QString& texto, TipoFiltro tipo) {
    const QList<ItemFiltro> itens = ParseSelecao(texto, tipo);
    if (itens.isEmpty())
        return true;
    // In a numeric selection, a value that does not convert to an integer, an empty one included,
    // lies in no range.
    const QString v = valor.toString().trimmed();
    for (const ItemFiltro& i : itens) {
        if (tipo == TipoFiltro::Numerico) {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (ok && n >= i.inicio.toLongLong() && n <= i.fim.toLongLong())
                return true;
        } else if (v >= i.inicio && v <= i.fim) {
            return true;
        }
    }
    return false;
}
