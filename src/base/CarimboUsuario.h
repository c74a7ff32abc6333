#pragma once
// The user and time of the last change that the older model's registers keep on their rows (in base:
// the item register and the charge registers ship in different plug-ins).
#include "data/ClientDataSet.h"
#include "dm/DMClientDataSet.h"

namespace CarimboUsuario {

// Whether a field of the row differs from its stored value (always true for a new row).
bool HouveAlteracoes(const TnClientDataSet& ds);
// CODIGOUSUARIO and DATAHORAUSUARIO, and ORIGEMDADO (3 when imported, else 2) when the row has it.
void Carimbar(TnDMClientDataSet& dm);

}  // namespace CarimboUsuario
