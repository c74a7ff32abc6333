// The base package's split dialog is created by name by the movements that carry it.
#include "base/RukDMTransfMult.h"
#include "registry/Registry.h"

static const nClassRegistrar<TnRukDMTransfMult> reg("TnRukDMTransfMult");
