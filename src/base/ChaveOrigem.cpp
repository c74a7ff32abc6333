#include "base/ChaveOrigem.h"

#include "core/Exceptions.h"

namespace {
constexpr qint64 maiorItem = 9999999999LL;
}

QString PegarChaveOrigem(const QString& origem, const QDate& data, qint64 item) {
    const QString letra = origem.trimmed().toUpper();
    if (letra.size() != 1 || !letra.at(0).isLetter() || letra.at(0).unicode() > 127)
        throw nException(QStringLiteral("Origem do lançamento inválida: \"%1\".").arg(origem));
    if (!data.isValid())
        throw nException(QStringLiteral("Data do lançamento inválida para a chave de origem."));
    if (item < 0 || item > maiorItem)
        throw nException(QStringLiteral("Código do item %1 não cabe na chave de origem.").arg(item));
    return QStringLiteral("RUK") + data.toString(QStringLiteral("yyyyMMdd")) + letra
           + QStringLiteral("%1").arg(item, 10, 10, QLatin1Char('0'));
}

TnChaveOrigem LerChaveOrigem(const QString& chave) {
    TnChaveOrigem r;
    if (chave.size() >= 12)
        r.origem = chave.at(11);
    if (chave.size() >= 11)
        r.data = QDate::fromString(chave.mid(3, 8), QStringLiteral("yyyyMMdd"));
    const QString item = chave.mid(12, 10);
    if (item.size() == 10) {
        bool ok = true;
        for (QChar c : item)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (ok) {
            r.item = item.toLongLong();
            r.itemValido = true;
        }
    }
    return r;
}
