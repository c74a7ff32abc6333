#pragma once
// The company item most processes start with: alias pCodigoEmpresa over the dictionary entry
// CODIGOEMPRESA, filled from the session (PreencherEmpresaSessao) unless given.
#include "process/PowerParam.h"

// Declares the item; the caller adds what its screen needs (required, position, hint, control).
TnkxParamItem& AddParamEmpresa(TnkxPowerParam& params, const QString& caption = {}, TnkxParamKind kind = nkxptUser);

// The company code the item holds, 1 to 32767 (a 16-bit company key); 0 when the set has no such
// item or its text is not such a code.
int CodigoEmpresaParam(const TnkxPowerParam& params);
