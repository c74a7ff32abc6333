/*
 * Lists the additional detail fields defined for asset groups, in a grid tied to the register
 * named in cadCons. Most of the work lies in the definitions; the menu action is built by
 * MascarasGrupo.
 */
#include "structure/nRukDCRukGrupoDetalhe.h"

#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

TnRukDCRukGrupoDetalhe::TnRukDCRukGrupoDetalhe(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE, VALORES from RUKGRUPODETALHE");
    d.caption = QStringLiteral("Grupo/Família - Detalhes Adicionais");
    d.cadCons = QStringLiteral("nRukDMRukGrupoDetalhe");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    // Pairs of shown name and stored code: a row holding DICDATA in TIPODETALHE is shown as
    // "Data". A code missing from this list has no name to show.
    d.campo(QStringLiteral("TIPODETALHE")).nomesValores = QStringLiteral(
        "Texto=DICTEXTO;Numérico=DICNUMERICO;Valor=DICVALOR;Data=DICDATA;Período=DICDATAMESANO;Lista Valores=LISTA");
}

void TnRukDCRukGrupoDetalhe::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos,
                              {"01 Cadastros\\30 Grupos", "Grupo/Família - Detalhes Adicionais", 0, 0, false, false});
}

static const nClassRegistrar<TnRukDCRukGrupoDetalhe> reg("TnRukDCRukGrupoDetalhe");
