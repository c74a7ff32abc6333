/*
 * Supplies the physical-location table, column, caption, paired register and menu index to the
 * shared allocation query, and registers the class under its own name.
 */
#include "legacy/register/nRukDCPatrimonioObjLFisico.h"

#include "registry/Registry.h"

TnRukDCPatrimonioObjLFisico::TnRukDCPatrimonioObjLFisico(QObject* owner)
    : TnRukDCPatrimonioObjAlocacao(
        {QStringLiteral("TnRukDCPatrimonioObjLFisico"), QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
         QStringLiteral("Local Físico"), QStringLiteral("nRukDMPatrimonioObjLFisico"), 3},
        owner) {}

static const nClassRegistrar<TnRukDCPatrimonioObjLFisico> reg("TnRukDCPatrimonioObjLFisico");
