#pragma once
// Expressions parsed once per text, for the definitions that evaluate the same texts on every change
// of a field or parameter. The cache owns its texts: one that came from a plug-in's literal would
// otherwise leave the cache pointing into the plug-in once it is unloaded. What it gives is a copy
// (it shares the parsed tree), so a parse during an evaluation cannot move it away.
#include "fields/Expressao.h"

namespace ExpressoesAnalisadas {

TnExpressao Da(const QString& texto);

}  // namespace ExpressoesAnalisadas
