#include "legacy/register/nRukDCPatrimonioObjLFisico.h"

#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDCPatrimonioObjLFisico::TnRukDCPatrimonioObjLFisico(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOLOCALFISICO,t_t.DATALCTORUK,t_t.QUANTIDADE,t_t.VALORPATRIMONIO "
        "from PATRIMONIOOBJLFISICO t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOLOCALFISICO,t_t.DATALCTORUK");
    d.caption = QStringLiteral("Local Físico");
    d.ordem = QStringLiteral("Local Físico");
    d.cadCons = QStringLiteral("nRukDMPatrimonioObjLFisico");
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    d.campo(QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO")).label = QStringLiteral("Local Físico");
    d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA")).label = QStringLiteral("Data de Aquisição");
    d.campo(QStringLiteral("QUANTIDADE")).label = QStringLiteral("Quantidade");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor do Item");
    valor.formatoExibicao = QStringLiteral("#,##0.00");
}

void TnRukDCPatrimonioObjLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDCPatrimonioObjLFisico"));
    a.category = QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas");
    a.caption = QStringLiteral("Local Físico");
    a.index = 3;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

static const nClassRegistrar<TnRukDCPatrimonioObjLFisico> reg("TnRukDCPatrimonioObjLFisico");
