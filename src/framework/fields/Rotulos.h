#pragma once
// Captions of the names the modules share, for the fields and parameters whose definitions give
// none: a screen shows "Conta Contábil", never CONTACTB or pContaCtb.
#include <QString>

namespace nRotulos {
// The caption of a column or of an alias's core (without its leading "p"), case ignored: the label
// of the dictionary entry of that name, else the shared table's; empty when neither knows it.
QString DoNome(const QString& nome);
}  // namespace nRotulos
