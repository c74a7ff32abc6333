/*
 * Supplies the cost-centre table, column, caption, paired register and menu index to the shared
 * allocation query, and registers the class under its own name.
 */
#include "legacy/register/nRukDCPatrimonioObjCCusto.h"

#include "registry/Registry.h"

TnRukDCPatrimonioObjCCusto::TnRukDCPatrimonioObjCCusto(QObject* owner)
    : TnRukDCPatrimonioObjAlocacao(
        {QStringLiteral("TnRukDCPatrimonioObjCCusto"), QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"),
         QStringLiteral("Centro de Custo"), QStringLiteral("nRukDMPatrimonioObjCCusto"), 2},
        owner) {}

static const nClassRegistrar<TnRukDCPatrimonioObjCCusto> reg("TnRukDCPatrimonioObjCCusto");
