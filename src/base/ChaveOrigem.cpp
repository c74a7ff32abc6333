/*
 * Builds and reads the fixed-width key that ties an accounting entry to its origin. The text
 * overload reduces the origin to one letter and hands over to the QChar one, which checks letter,
 * date and item before writing. LerChaveOrigem takes the same positions apart and leaves defaults
 * for what it cannot read instead of raising.
 */
#include "base/ChaveOrigem.h"

#include "core/Exceptions.h"

namespace {
// The largest code that fits the ten item positions.
constexpr qint64 maiorItem = 9999999999LL;
}

QString PegarChaveOrigem(const QString& origem, const QDate& data, qint64 item) {
    const QString letra = origem.size() == 1 ? origem.toUpper() : origem.trimmed().toUpper();
    // isLetter also accepts accented letters, so the limit of 127 keeps the key to A-Z.
    if (letra.size() != 1 || !letra.at(0).isLetter() || letra.at(0).unicode() > 127)
        throw nException(QStringLiteral("Origem do lançamento inválida: \"%1\".").arg(origem));
    return PegarChaveOrigem(letra.at(0), data, item);
}

QString PegarChaveOrigem(QChar origem, const QDate& data, qint64 item) {
    const QChar letra = origem.toUpper();
    if (!letra.isLetter() || letra.unicode() > 127)
        throw nException(QStringLiteral("Origem do lançamento inválida: \"%1\".").arg(origem));
    if (!data.isValid() || data.year() < 1 || data.year() > 9999)
        throw nException(QStringLiteral("Data do lançamento inválida para a chave de origem."));
    if (item < 0 || item > maiorItem)
        throw nException(QStringLiteral("Código do item %1 não cabe na chave de origem.").arg(item));
    // "RUK" yyyyMMdd letter and ten digits, written in place: the posting run makes one per entry.
    QString chave(22, Qt::Uninitialized);
    QChar* p = chave.data();
    p[0] = u'R';
    p[1] = u'U';
    p[2] = u'K';
    // Fills backwards from one past the last digit, padding with zeros: month 3 ending at p + 9
    // puts "03" in p[7] and p[8].
    const auto digitos = [](QChar* fim, qint64 v, int n) {
        for (int i = 0; i < n; ++i, v /= 10)
            *--fim = QChar(u'0' + int(v % 10));
    };
    digitos(p + 7, data.year(), 4);
    digitos(p + 9, data.month(), 2);
    digitos(p + 11, data.day(), 2);
    p[11] = letra;
    digitos(p + 22, item, 10);
    return chave;
}

TnChaveOrigem LerChaveOrigem(const QString& chave) {
    TnChaveOrigem r;
    if (chave.size() >= 12)
        r.origem = chave.at(11);
    if (chave.size() >= 11)
        r.data = QDate::fromString(chave.mid(3, 8), QStringLiteral("yyyyMMdd"));
    // A short key gives fewer than ten characters here, so itemValido stays false.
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
