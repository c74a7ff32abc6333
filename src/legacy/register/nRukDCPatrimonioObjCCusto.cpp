#include "legacy/register/nRukDCPatrimonioObjCCusto.h"

#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDCPatrimonioObjCCusto::TnRukDCPatrimonioObjCCusto(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOCENTROCUSTO,t_t.DATALCTORUK,t_t.QUANTIDADE,t_t.VALORPATRIMONIO "
        "from PATRIMONIOOBJCCUSTO t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOCENTROCUSTO,t_t.DATALCTORUK");
    d.caption = QStringLiteral("Centro de Custo");
    d.ordem = QStringLiteral("Centro de Custo");
    d.cadCons = QStringLiteral("nRukDMPatrimonioObjCCusto");
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    d.campo(QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO")).label = QStringLiteral("Centro de Custo");
    d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA")).label = QStringLiteral("Data de Aquisição");
    d.campo(QStringLiteral("QUANTIDADE")).label = QStringLiteral("Quantidade");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor do Item");
    valor.formatoExibicao = QStringLiteral("#,##0.00");
}

void TnRukDCPatrimonioObjCCusto::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDCPatrimonioObjCCusto"));
    a.category = QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas");
    a.caption = QStringLiteral("Centro de Custo");
    a.index = 2;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

static const nClassRegistrar<TnRukDCPatrimonioObjCCusto> reg("TnRukDCPatrimonioObjCCusto");
