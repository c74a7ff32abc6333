/*
 * Sets up a plain query of two columns, the code and the description of each kind of additional
 * value. The grid of a fiscal document's additional values looks its codes up here and shows
 * DESCRICAO as the result, so both column names have to stay as that lookup spells them.
 */
#include "assets/nRukDCVALORADICIONAL.h"

#include "base/RukAcoes.h"
#include "registry/Registry.h"

TnRukDCVALORADICIONAL::TnRukDCVALORADICIONAL(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOVALORADICIONAL, DESCRICAO from VALORADICIONAL ORDER BY CODIGOVALORADICIONAL");
    d.caption = QStringLiteral("Tabela Valores Adicionais");
    d.cadCons = QStringLiteral("nRukDMVALORADICIONAL");
    d.pacote = QStringLiteral("PB");
    d.tipoForm = TipoForm::ConGrid;
    d.logChanges = false;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOVALORADICIONAL"));
    // The document's values grid declares the same type for the column that links here; keep the
    // two alike.
    codigo.tipo = TnDefinicao::TipoDado::SmallInt;
    d.campo(QStringLiteral("DESCRICAO")).label = QStringLiteral("Descrição");
}

void TnRukDCVALORADICIONAL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // One action whether module 12 or 4 (or both) is requested.
    const int modulo = modulos.contains(12) ? 12 : 4;
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{modulo, {QStringLiteral("01 Cadastros"), QStringLiteral("Tabela Valores Adicionais"), 10, -1, false, {}}}});
}

static const nClassRegistrar<TnRukDCVALORADICIONAL> reg("TnRukDCVALORADICIONAL");
