#pragma once
// Texts of the module that several screens share.
#include <QString>

// The end of a period must come after its start.
inline QString nRukSValidarData() { return QStringLiteral("A data final deve ser maior que a data inicial!"); }
