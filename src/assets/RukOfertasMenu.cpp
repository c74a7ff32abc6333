// Where the framework offers the asset actions that are declared without a menu item but that a
// person opens on their own: the PIS/COFINS credit rules and the units produced per asset, beside
// the asset register.
#include "menu/Menu.h"

namespace {
const Menu::OfertaRegistrar creditos(QStringLiteral("01 Cadastros\\Bem\\Créditos PIS e COFINS"),
                                     {QStringLiteral("actTnRukDMRUKCFGDACON"), QStringLiteral("actTnRukDMRUKCREDITODACON"),
                                      QStringLiteral("actTnRukDCRUKCREDITODACON"), QStringLiteral("actTnRukDPRukRecalcularCreditoDacon")});
const Menu::OfertaRegistrar unidades(QStringLiteral("01 Cadastros\\Bem"), {QStringLiteral("actTnRukDMRUKCFGBEMUNIDADEPRODUZIDA")});
}  // namespace
