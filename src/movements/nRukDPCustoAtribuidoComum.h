#pragma once
// What the deemed cost and its cancellation share.
#include "core/DM.h"

#include <QDate>
#include <QList>
#include <QString>
#include <exception>

namespace CustoAtribuido {

inline const char* kCategoria = "01 Movimentos\\24 Valor Residual";

// One action for module 12 when the set holds it.
void GerarAcao(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption);

// The establishments whose charges a change from `data` on rewrites: first the one of the asset's
// first open allocation row, then those of the other allocations in force on or after the date;
// just 0 (any establishment) when the asset has none.
QList<int> EstabelecimentosAfetados(qint64 codigoBem, const QDate& data);

}  // namespace CustoAtribuido
