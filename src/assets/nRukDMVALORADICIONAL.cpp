/*
 * Defines the register of additional-value kinds as a grid form. The constructor fills the form
 * definition with the query, the form type and the rules of the two fields, and GerarPrincAction
 * adds the menu entry through RukAcoes.
 */
#include "assets/nRukDMVALORADICIONAL.h"

#include "base/RukAcoes.h"
#include "registry/Registry.h"

TnRukDMVALORADICIONAL::TnRukDMVALORADICIONAL(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOVALORADICIONAL, DESCRICAO from VALORADICIONAL ORDER BY CODIGOVALORADICIONAL");
    d.caption = QStringLiteral("Tabela Valores Adicionais");
    d.cadCons = QStringLiteral("nRukDCVALORADICIONAL");
    d.pacote = QStringLiteral("PB");
    d.tipoForm = TipoForm::CadGrid;
    // The key is closed to changes, which fits a code that autoIncremento hands out below.
    d.podeAlterarChave = false;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOVALORADICIONAL"));
    codigo.tipo = TnDefinicao::TipoDado::SmallInt;
    codigo.requerido = true;
    codigo.autoIncremento = true;
    // 32767 is the largest value a signed 16-bit integer holds, so the limit matches the SmallInt
    // type above.
    codigo.maximo = 32767;
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRICAO"));
    descricao.label = QStringLiteral("Descrição");
    descricao.requerido = true;
    descricao.tamanho = 100;
}

void TnRukDMVALORADICIONAL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(
        *this, actions, handler, modulos,
        {{12, {QStringLiteral("01 Cadastros\\50 Documento Fiscal"), QStringLiteral("Tabela Valores Adicionais"), 10, -1, true, {}}}});
}

static const nClassRegistrar<TnRukDMVALORADICIONAL> reg("TnRukDMVALORADICIONAL");
