#pragma once
// The user and time of the last change that the item register and its allocations keep on their
// rows (the charge plug-in keeps its own: plug-ins do not link each other).
#include "dm/DMClientDataSet.h"

namespace CarimboItem {

// Whether a field of the row differs from its stored value (always true for a new row).
bool HouveAlteracoes(const TnClientDataSet& ds);
// CODIGOUSUARIO and DATAHORAUSUARIO, and ORIGEMDADO (3 when imported, else 2) when the row has it.
void Carimbar(TnDMClientDataSet& dm);

}  // namespace CarimboItem
