/*
 * Defines the data module that edits the group masks of each company, leaving nearly all mask
 * behaviour to the shared MascarasGrupo helpers. The constructor describes the query and hooks two
 * events: opening the dataset restricts the characters its fields accept, and leaving the first
 * mask may copy it to the others. Saving runs the base checks first and the mask checks after
 * them.
 */
#include "structure/nRukDMRukCfgGrupo.h"

#include "dm/Classification.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

TnRukDMRukCfgGrupo::TnRukDMRukCfgGrupo(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // The column list comes from the same helper that TnRukDMRukGrupo uses to read these masks, so
    // both name the same columns.
    d.sql = QStringLiteral("Select CODIGOEMPRESA, %1 from RUKCFGGRUPO ORDER BY CODIGOEMPRESA").arg(ColunasMascGrupo());
    d.caption = QStringLiteral("Configuração de Grupo/Família");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    MascarasGrupo::Definir(d, QStringLiteral("Grupo "), false);
    SetDefIntExit(QStringLiteral("MASCGRUPO1"), [this](TnField& f) { nClientDataSetMASCGRUPO1DefIntExit(f); });
    eventos.AfterOpen = [this](TnClientDataSet& ds) { nClientDataSetAfterOpen(ds); };
}

void TnRukDMRukCfgGrupo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos, {"01 Cadastros\\30 Grupos", "Configuração", 10, 0, true, true});
}

void TnRukDMRukCfgGrupo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    MascarasGrupo::ConfigurarForm(form);
}

void TnRukDMRukCfgGrupo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    MascarasGrupo::Validar(nClientDataSet(), nLuxSValidarPrimDigClassificacao, nLuxSFormatoMascGrupoInvalido);
}

void TnRukDMRukCfgGrupo::nClientDataSetMASCGRUPO1DefIntExit(TnField&) {
    // Only a new row gets the copy; on an existing one, passing through the first mask must not
    // overwrite masks already stored.
    if (nClientDataSet().State() == TnDataSetState::dsInsert)
        MascarasGrupo::CopiarPrimeira(nClientDataSet());
}

void TnRukDMRukCfgGrupo::nClientDataSetAfterOpen(TnClientDataSet& ds) { MascarasGrupo::RestringirCaracteres(ds); }

static const nClassRegistrar<TnRukDMRukCfgGrupo> reg("TnRukDMRukCfgGrupo");
