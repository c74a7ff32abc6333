/*
 * Sets up a grid query that lists transfer operations by asset, and registers the class by name.
 * The constructor defines the SQL and marks its three columns as required; GerarPrincAction leaves
 * the action itself to the shared helper.
 */
#include "movements/nRukDCRUKCONTROLETRANSF.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDCRUKCONTROLETRANSF::TnRukDCRUKCONTROLETRANSF(QObject* owner) : TnDMClientDataSet(owner) {
    // DISTINCT compares the whole selected row, date included: two allocation rows of one asset
    // moved by the same operation on the same date come out as one.
    TnFormDefinicao& d = Definicao();
    // One row per asset and operation, however many allocation rows the operation moved.
    d.sql = QStringLiteral(
        "SELECT DISTINCT A.CODIGOBEM, O.CODIGOCONTROLEOPERACAO, T.DATATRANSF FROM RUKCONTROLEOPERACAO O "
        "JOIN RUKTRANSFBEMCONTACONTABIL T ON T.CODIGOCONTROLETRANSF = O.CODIGOCONTROLEOPERACAO "
        "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
        "ORDER BY A.CODIGOBEM, O.CODIGOCONTROLEOPERACAO");
    d.caption = QStringLiteral("CIAP - Outros Créditos");
    d.tipoForm = TipoForm::ConGrid;
    d.podeAlterarChave = false;
    d.logChanges = false;
    d.campo(QStringLiteral("CODIGOBEM")).requerido = true;
    d.campo(QStringLiteral("CODIGOCONTROLEOPERACAO"), QStringLiteral("CODIGOCONTROLEOPERACAO")).requerido = true;
    d.campo(QStringLiteral("DATATRANSF")).requerido = true;
}

void TnRukDCRUKCONTROLETRANSF::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"30 Movimentação", "CIAP - Outros Créditos", 10, false, false});
}

static const nClassRegistrar<TnRukDCRUKCONTROLETRANSF> reg("TnRukDCRUKCONTROLETRANSF");
