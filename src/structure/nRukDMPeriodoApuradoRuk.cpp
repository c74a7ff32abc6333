/*
 * Defines the computed periods of a company as a data set and offers it as an action of the asset
 * module. The constructor fixes the query, labels and required fields; the action only opens the
 * way to it and makes no menu item.
 */
#include "structure/nRukDMPeriodoApuradoRuk.h"

#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDMPeriodoApuradoRuk::TnRukDMPeriodoApuradoRuk(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO "
        "from PERIODOAPURADORUK t_t ORDER BY t_t.CODIGOEMPRESA,t_t.DATAINICIAL");
    d.caption = QStringLiteral("Período Apurado");
    // Company and start date form the primary key, so neither can be changed on an existing row.
    d.podeAlterarChave = false;
    // Matches the ORDER BY of the query above; change both together.
    d.ordem = QStringLiteral("CODIGOEMPRESA, DATAINICIAL");
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& ini = d.campo(QStringLiteral("DATAINICIAL"));
    ini.label = QStringLiteral("Data Inicial");
    ini.requerido = true;
    TnDefinicao& fim = d.campo(QStringLiteral("DATAFINAL"));
    fim.label = QStringLiteral("Data Final");
    fim.requerido = true;
    d.campo(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("CODIGOUSUARIO")).requerido = true;
    d.campo(QStringLiteral("DATAHORAUSUARIO")).requerido = true;
}

void TnRukDMPeriodoApuradoRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMPeriodoApuradoRuk"));
    a.category = QStringLiteral("Outros");
    a.caption = QStringLiteral("Período Apurado");
    a.onExecute = handler;
    a.index = 0;
    // Rights control is not set here, so it keeps the default of TnAction.
    a.SetCriarMenu(false);
    a.modulo = Modulo::Patrimonio;
}

static const nClassRegistrar<TnRukDMPeriodoApuradoRuk> reg("TnRukDMPeriodoApuradoRuk");
