#pragma once
// The older model's object columns (PATRIMONIOOBJ) as both registers that write them define them:
// the register of objects and the item register, which keeps the object of each item (in base: they
// ship in different plug-ins). Labels, choices, defaults, sizes and the quantity's range are the
// same; each register then sets its own hints (one speaks of a "bem", the other of an "item"), the
// value's size and format and the DACON rules it offers.
#include "dm/FormDefinicao.h"

namespace CamposObjetoRuk {

void Definir(TnFormDefinicao& d);

}  // namespace CamposObjetoRuk
