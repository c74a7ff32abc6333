/*
 * Lists the location masks of the companies, one row each, in a grid. The field definitions come
 * from MascarasGrupo, shared with the register named in cadCons, and are then stripped of what
 * only data entry needs.
 */
#include "structure/nRukDCCfgLocalFisico.h"

#include "dm/Classification.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

TnRukDCCfgLocalFisico::TnRukDCCfgLocalFisico(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOEMPRESA, %1 from CFGLOCALFISICO ORDER BY CODIGOEMPRESA").arg(ColunasMascGrupo());
    d.caption = QStringLiteral("Configuração de Locais Físicos");
    d.ordem = QStringLiteral("Empresa");
    d.cadCons = QStringLiteral("nRukDMCfgLocalFisico");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    MascarasGrupo::Definir(d, QStringLiteral("Classificação do Grupo "), true);
    // Must follow Definir, which has just given masks 2 to 9 an expression that takes over
    // MASCGRUPO1. Mask 1 never gets one, so the loop starts at 2.
    for (int n = 2; n <= 9; ++n)
        d.campo(QStringLiteral("MASCGRUPO%1").arg(n)).expressaoValor.clear();  // a query computes nothing
}

void TnRukDCCfgLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos,
                              {"01 Cadastros\\00 Consultas", "Configuração de Locais Físicos", 1, 0, false, true});
}

static const nClassRegistrar<TnRukDCCfgLocalFisico> reg("TnRukDCCfgLocalFisico");
