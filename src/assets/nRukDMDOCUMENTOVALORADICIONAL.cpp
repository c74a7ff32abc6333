/*
 * Sets up the editable grid of additional values belonging to one fiscal document. The SELECT is
 * limited by the parameter CODIGODOCUMENTOFISCAL, and the column of the same name is hidden but
 * required, so the person does not type it. ConfigurarAutoValor supplies it for a new row from the
 * session parameter when nothing else has. The kind of value is chosen through a lookup on the
 * query of additional values.
 */
#include "assets/nRukDMDOCUMENTOVALORADICIONAL.h"

#include "base/RukAcoes.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

TnRukDMDOCUMENTOVALORADICIONAL::TnRukDMDOCUMENTOVALORADICIONAL(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // Without the document parameter the grid would have no way to tell one document's values from
    // another's. Document and kind together form the key.
    d.sql = QStringLiteral(
        "Select CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL, VALOR from DOCUMENTOVALORADICIONAL "
        "WHERE CODIGODOCUMENTOFISCAL = :CODIGODOCUMENTOFISCAL ORDER BY CODIGODOCUMENTOFISCAL, CODIGOVALORADICIONAL");
    d.caption = QStringLiteral("Valores Adicionais");
    d.pacote = QStringLiteral("PB");
    d.tipoForm = TipoForm::CadGrid;
    d.cadCons = QStringLiteral("nRukDCDOCUMENTOVALORADICIONAL");
    TnDefinicao& documento = d.campo(QStringLiteral("CODIGODOCUMENTOFISCAL"));
    documento.tipo = TnDefinicao::TipoDado::LargeInt;
    documento.requerido = true;
    documento.visivel = false;
    TnDefinicao& tipo = d.campo(QStringLiteral("CODIGOVALORADICIONAL"));
    tipo.tipo = TnDefinicao::TipoDado::SmallInt;
    tipo.requerido = true;
    tipo.label = QStringLiteral("Valor Adicional");
    tipo.controle = TnDefinicao::Controle::LinkEdit;
    tipo.lookup.modulo = QStringLiteral("nRukDCVALORADICIONAL");
    tipo.lookup.chaves = QStringLiteral("CODIGOVALORADICIONAL");
    tipo.lookup.campoResultado = QStringLiteral("DESCRICAO");
    TnDefinicao& valor = d.campo(QStringLiteral("VALOR"), QStringLiteral("DICVALOR"));
    valor.requerido = true;
    valor.label = QStringLiteral("Valor ");
    valor.digitos = 14;
    valor.decimais = 2;
}

void TnRukDMDOCUMENTOVALORADICIONAL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const int modulo = modulos.contains(12) ? 12 : 4;
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{modulo, {QStringLiteral("01 Cadastros\\50 DocumentoFiscal"), QStringLiteral("Valores Adicionais"), 10, -1, false, {}}}});
}

void TnRukDMDOCUMENTOVALORADICIONAL::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The form may be null, in which case there is no screen to put the group heading on.
    if (form)
        form->CriarGrupoSeparador(QStringLiteral("Detalhamento de Valores do Documento"), QStringLiteral("top"));
}

void TnRukDMDOCUMENTOVALORADICIONAL::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    // Without a master the row belongs to the document the tab published.
    TnField& documento = nClientDataSet().FieldByName(QStringLiteral("CODIGODOCUMENTOFISCAL"));
    // The base call above runs first, and a document it has already set is kept. When the session
    // has no such parameter either, the field stays null and its required flag applies.
    if (documento.IsNull()) {
        const QVariant v = sessao().ParametroSQL(QStringLiteral("CODIGODOCUMENTOFISCAL"));
        if (!v.isNull())
            documento.SetAsLargeInt(v.toLongLong());
    }
}

static const nClassRegistrar<TnRukDMDOCUMENTOVALORADICIONAL> reg("TnRukDMDOCUMENTOVALORADICIONAL");
