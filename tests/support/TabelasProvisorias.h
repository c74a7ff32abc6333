#pragma once
// Tables that later libraries own, declared here with the columns the configuration and the
// expression functions read, so those can be tested before their owners exist. A table already in
// the global schema keeps its real declaration.
#include "db/Schema.h"

// The global schema plus the stand-ins.
Schema esquemaComProvisorias();
// The global schema without the tables in `ausentes` (to see how callers cope with them missing).
Schema esquemaSem(const QStringList& ausentes);
