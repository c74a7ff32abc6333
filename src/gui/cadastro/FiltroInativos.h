#pragma once
// The inactive-row filter of the query and lookup forms: rows whose status fields hold one of the
// inactive values are hidden, or they are the only ones shown. Rows still unread in the database
// (packets) are filtered there, the others on the grid's view. Restrictions keep out, in every mode,
// the rows whose field does not hold the given value.
#include "forms/FormModels.h"

#include <QString>
#include <QStringList>

class TnClientDataSet;
class TnModeloDataSet;

enum class ModoInativos { Todos, Ativos, SomenteInativos };

// ";" or ","-separated names or values.
QStringList nListaInativos(const QString& texto);

// Applies the filter to the grid over `ds`; raises nException when the database refuses it.
void nAplicarFiltroInativos(TnModeloDataSet& modelo, TnClientDataSet& ds, const QStringList& campos, const QStringList& valores,
                            ModoInativos modo, const QList<TnRestricaoCampo>& restricoes = {});
