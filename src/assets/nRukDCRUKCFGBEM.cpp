/*
 * Sets up the query of depreciation configurations. Its field definitions come from the static
 * TnRukDMRUKCFGBEM::DefinirCampos, which writes straight into this module's definition, so no
 * register object is created. A change made there shows up here as well, apart from the generators
 * and expressions that the constructor removes. Modules 12 and 4 receive the same action.
 */
#include "assets/nRukDCRUKCFGBEM.h"

#include "base/RukAcoes.h"
#include "assets/nRukDMRUKCFGBEM.h"
#include "registry/Registry.h"

TnRukDCRUKCFGBEM::TnRukDCRUKCFGBEM(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, "
        "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, UNIDADEMEDIDA, PRODUCAOMENSALUNIDADES, "
        "PRODUCAOTOTALUNIDADES, ENCARGOACUMULADO, CONTACTBENCARGO from RUKCFGBEM ORDER BY CODIGOCFGBEM");
    d.caption = QStringLiteral("Configuração Bem");
    d.cadCons = QStringLiteral("nRukDMRUKCFGBEM");
    d.pacote = QStringLiteral("Pb");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    d.menus = {{QStringLiteral("Configuração Bem"), QStringLiteral("01 Cadastros\\00 Consultas"), {}, QStringLiteral("nRuk"), -1, 10, true},
               {QStringLiteral("Configuração Bem"), QStringLiteral("01 Cadastros\\00 Consultas"), {}, QStringLiteral("nKol"), -1, 10, true}};
    // The register's labels, lists and formats; a query draws no keys and runs no expressions.
    TnRukDMRUKCFGBEM::DefinirCampos(d);
    // This loop has to come after DefinirCampos, which fills in what is cleared here. It walks all
    // the defined fields, so a field added to the register later is covered without a change in
    // this place.
    for (const auto& c : d.campos()) {
        c->gerador.clear();
        c->expressaoValor.clear();
        c->expressaoHabilitado.clear();
        c->expressaoLimpar.clear();
    }
}

void TnRukDCRUKCFGBEM::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\00 Consultas"), QStringLiteral("Configuração Bem"), 10, -1, false, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}, {4, acao}});
}

static const nClassRegistrar<TnRukDCRUKCFGBEM> reg("TnRukDCRUKCFGBEM");
