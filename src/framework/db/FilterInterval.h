#pragma once
// Selections typed by a user ("1;3-5;9") turned into an SQL condition on a column. Anything that is
// not a code, a range or a separator is refused before any SQL is built.
#include <QString>
#include <QVariant>

enum class TipoFiltro { Numerico, Texto };

struct ItemFiltro {
    QString inicio;
    QString fim;  // equal to inicio for a single code
};

// Parses the selection; throws nException with the Portuguese message on anything else, a text of
// only separators included (only an empty text selects no filter).
QList<ItemFiltro> ParseSelecao(const QString& texto, TipoFiltro tipo = TipoFiltro::Numerico);

// " AND (COL IN (1, 9) OR COL BETWEEN 3 AND 5) ": the fragment carries its own surrounding spaces and,
// unless `comConectivo` is false, its leading AND. An empty selection gives an empty text.
QString FilterInterval(const QString& coluna, const QString& texto, TipoFiltro tipo = TipoFiltro::Numerico, bool comConectivo = true);

// Whether a value lies in the selection (an empty selection holds every value).
bool CheckInInclusion(const QVariant& valor, const QString& texto, TipoFiltro tipo = TipoFiltro::Numerico);
