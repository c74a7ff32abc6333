#pragma once
// The pickers beside the date of the older model's cancellations: the item's movement rows in a
// modal grid, and the date of the chosen one into the date parameter.
#include "db/SqlParams.h"

#include <QList>
#include <QString>

class TnDMPowerParam;

namespace EscolhaData {

struct Coluna {
    QString campo, rotulo;
};

// The company and the item as their controls hold them now (0 when not a number).
int EmpresaDoControle(TnDMPowerParam& p);
qint64 ItemDoControle(TnDMPowerParam& p);

// Lists the rows of `sql`, ordered by `campoData`, in a grid titled `titulo`; on OK the date of the
// chosen row becomes the value of `aliasData` as if typed (its control follows). Any other close
// leaves the parameter as it was. False when nothing was chosen.
bool Escolher(TnDMPowerParam& p, const QString& sql, const SqlParams& valores, const QList<Coluna>& colunas, const QString& campoData,
              const QString& titulo, const QString& aliasData);

}  // namespace EscolhaData
