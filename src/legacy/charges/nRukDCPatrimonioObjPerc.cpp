/*
 * Sets up the grid query of the charge percentages on top of the field definitions of its
 * register, so that both forms describe the same columns.
 */
#include "legacy/charges/nRukDCPatrimonioObjPerc.h"

#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/charges/nRukDMPatrimonioObjPerc.h"
#include "registry/Registry.h"

TnRukDCPatrimonioObjPerc::TnRukDCPatrimonioObjPerc(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // Runs before the settings below, so that the query's own order, pairing and form type have
    // the last word over anything the shared definition sets.
    TnRukDMPatrimonioObjPerc::DefinirCampos(d);
    d.ordem = QStringLiteral("Percentual");
    d.cadCons = QStringLiteral("nRukDMPatrimonioObjPerc");
    d.tipoForm = TipoForm::ConGrid;
    d.logChanges = false;
    // The caption, path and position 4 are repeated in the Gerar call below; a move in the menu
    // has to change both.
    d.menus = {{QStringLiteral("Percentuais de Encargo"),
                QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas"),
                {},
                QStringLiteral("nRuk"),
                -1,
                4,
                true}};
}

void TnRukDCPatrimonioObjPerc::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDCPatrimonioObjPerc"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas"), QStringLiteral("Percentuais de Encargo"),
                           4, false);
}

static const nClassRegistrar<TnRukDCPatrimonioObjPerc> reg("TnRukDCPatrimonioObjPerc");
