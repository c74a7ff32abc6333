/*
 * Sets up a grid query that lists write-off rows with the asset and the operation they belong to,
 * and registers the class by name. The constructor holds the SQL and the field definitions, while
 * GerarPrincAction passes caption and category to the shared action helper.
 */
#include "movements/nRukDCRUKCONTROLEBAIXA.h"

#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDCRUKCONTROLEBAIXA::TnRukDCRUKCONTROLEBAIXA(QObject* owner) : TnDMClientDataSet(owner) {
    using Tipo = TnDefinicao::TipoDado;
    TnFormDefinicao& d = Definicao();
    // Inner joins leave out an operation without write-off rows, and one with three such rows
    // appears three times, each with its own quantity and value.
    d.sql = QStringLiteral(
        "SELECT A.CODIGOBEM, O.CODIGOCONTROLEOPERACAO, W.DATABAIXA, W.QUANTIDADE, W.VALOR, W.SUMARIABAIXA "
        "FROM RUKCONTROLEOPERACAO O "
        "JOIN RUKBAIXABEMCONTACONTABIL W ON W.CODIGOCONTROLEBAIXA = O.CODIGOCONTROLEOPERACAO "
        "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL "
        "ORDER BY A.CODIGOBEM, O.CODIGOCONTROLEOPERACAO");
    d.caption = QStringLiteral("CIAP - Outros Créditos");
    d.tipoForm = TipoForm::ConGrid;
    d.podeAlterarChave = false;
    d.logChanges = false;
    d.campo(QStringLiteral("CODIGOBEM")).tipo = Tipo::LargeInt;
    d.campo(QStringLiteral("CODIGOCONTROLEOPERACAO"), QStringLiteral("CODIGOCONTROLEOPERACAO")).tipo = Tipo::LargeInt;
    d.campo(QStringLiteral("DATABAIXA")).tipo = Tipo::Date;
    d.campo(QStringLiteral("QUANTIDADE")).tipo = Tipo::Float;
    d.campo(QStringLiteral("VALOR")).tipo = Tipo::Float;
    TnDefinicao& sumaria = d.campo(QStringLiteral("SUMARIABAIXA"));
    sumaria.tipo = Tipo::String;
    sumaria.tamanho = 100;
    // Runs after the last campo call because it reaches only the fields defined so far.
    for (const auto& c : d.campos())
        c->requerido = true;
}

void TnRukDCRUKCONTROLEBAIXA::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"30 Movimentação", "CIAP - Outros Créditos", 10, false, false});
}

static const nClassRegistrar<TnRukDCRUKCONTROLEBAIXA> reg("TnRukDCRUKCONTROLEBAIXA");
