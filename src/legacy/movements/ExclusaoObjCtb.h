#pragma once
// Removing an older-model item row with everything that hangs on it, so that no charge,
// allocation, write-off, rate or merge link is ever left without its row.
#include <QDate>
#include <QStringList>
#include <QtGlobal>

class Connection;

namespace ExclusaoObjCtb {

// The tables keyed by company and item row, the item row's own table last.
const QStringList& TabelasDependentes();

// Deletes the item row and its dependent rows; the number of item rows deleted (0 or 1).
int Excluir(Connection& c, int empresa, qint64 item);

// Whether other rows name the item row as their origin, or it has write-offs or merge links of
// its own: a row some later movement built on.
bool TemSucessores(Connection& c, int empresa, qint64 item);

// A write-off on `data` ended the row's credit on that day: the object's credit end goes back on
// that row (NULL when the object has none); a row whose credit end is another day is left alone.
void RestaurarFimCredito(Connection& c, int empresa, qint64 item, const QDate& data);

}  // namespace ExclusaoObjCtb
