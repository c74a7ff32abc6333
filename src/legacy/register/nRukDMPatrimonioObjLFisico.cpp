/*
 * Configures the shared allocation register for physical locations; the class adds nothing beyond
 * the values its constructor hands to the base.
 */
#include "legacy/register/nRukDMPatrimonioObjLFisico.h"

#include "registry/Registry.h"

TnRukDMPatrimonioObjLFisico::TnRukDMPatrimonioObjLFisico(QObject* owner)
    : TnRukDMObjetoCCustoLFisico(
        {QStringLiteral("TnRukDMPatrimonioObjLFisico"), QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
         QStringLiteral("Local Físico"), QStringLiteral("TIPOLOCALFISICO"), QStringLiteral("O local físico deve ser do tipo analítico."),
         QStringLiteral("nRukDCPatrimonioObjLFisico"), 3, 122},
        owner) {}

// Constructed during static initialisation, so the class name is registered without an explicit
// call.
static const nClassRegistrar<TnRukDMPatrimonioObjLFisico> reg("TnRukDMPatrimonioObjLFisico");
