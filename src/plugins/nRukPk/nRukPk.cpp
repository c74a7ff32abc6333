// Deliverable nRukPk: its classes register themselves from their own source files.
#include "registry/Pacotes.h"

RUK_PACOTE("npmnRuk")
