/*
 * Sets up the grid query of accounting tables, ordered by company and table code, and registers
 * the class by name. The constructor holds the definitions, and GerarPrincAction passes the menu
 * data to the shared helper.
 */
#include "movements/nRukDCRUKTABELACTB.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDCRUKTABELACTB::TnRukDCRUKTABELACTB(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOEMPRESA, CONTACTB, DESCRISAO from RUKTABELACTB ORDER BY CODIGOEMPRESA, CONTACTB");
    d.caption = QStringLiteral("Tabela Contábil Patrimonial");
    d.ordem = QStringLiteral("nRuk");
    // Names the module that edits these rows; that module names this one in its own cadCons, so
    // the two must be renamed together.
    d.cadCons = QStringLiteral("nRukDMRUKTABELACTB");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB"));
    d.campo(QStringLiteral("DESCRISAO")).label = QStringLiteral("Descrição");
}

void TnRukDCRUKTABELACTB::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {TabelaCtb::kCategoria, "Tabela Contábil Patrimonial", 10, false, false});
}

static const nClassRegistrar<TnRukDCRUKTABELACTB> reg("TnRukDCRUKTABELACTB");
