#include "legacy/register/nRukDMPatrimonioObjCCusto.h"

#include "registry/Registry.h"

TnRukDMPatrimonioObjCCusto::TnRukDMPatrimonioObjCCusto(QObject* owner)
    : TnRukDMObjetoCCustoLFisico(
        {QStringLiteral("TnRukDMPatrimonioObjCCusto"), QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"),
         QStringLiteral("Centro de Custo"), QStringLiteral("TIPOCENTROCUSTO"), QStringLiteral("O centro de custo deve ser do tipo analítico."),
         QStringLiteral("nRukDCPatrimonioObjCCusto"), 2, 121},
        owner) {}

static const nClassRegistrar<TnRukDMPatrimonioObjCCusto> reg("TnRukDMPatrimonioObjCCusto");
