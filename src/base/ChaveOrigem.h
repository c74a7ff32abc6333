#pragma once
// The origin key written with each accounting entry (LCTOCTB.CHAVEORIGEM), 22 characters:
// 1-3 "RUK", 4-11 the entry date as yyyymmdd, 12 the origin letter, 13-22 the item code with
// leading zeros. Clearing and reconciliation match entries on this key, so its layout is fixed.
#include <QDate>
#include <QString>

constexpr int TamanhoChaveOrigem = 22;

// Raises nException for an origin that is not one letter, an invalid date, or an item code that is
// negative or longer than ten digits (a key that would not decode back to what was posted).
QString PegarChaveOrigem(const QString& origem, const QDate& data, qint64 item);
// The same for a letter already known (the posting run makes one key per entry).
QString PegarChaveOrigem(QChar origem, const QDate& data, qint64 item);

struct TnChaveOrigem {
    QChar origem;  // null when the key is too short
    QDate data;  // invalid when positions 4-11 are not a date
    qint64 item = 0;
    bool itemValido = false;  // positions 13-22 are ten digits
};

// Reads a key back; tolerant of foreign keys (other modules write the same column).
TnChaveOrigem LerChaveOrigem(const QString& chave);
