/*
 * Sets up a grid query that lists revaluations with old value, new value and the asset concerned,
 * and registers the class by name. The constructor defines the SQL, labels and lookup, and
 * GerarPrincAction builds its action directly instead of going through a shared helper.
 */
#include "movements/nRukDCRUKREAVALIACAO.h"

#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDCRUKREAVALIACAO::TnRukDCRUKREAVALIACAO(QObject* owner) : TnDMClientDataSet(owner) {
    using Tipo = TnDefinicao::TipoDado;
    TnFormDefinicao& d = Definicao();
    // The asset is reached through its configuration, R to C to B, so a revaluation whose
    // configuration or asset is not found does not appear. Rows run by date within each asset.
    d.sql = QStringLiteral(
        "Select B.CODIGOBEM, B.DESCRISAO, R.CODIGOREAVALIACAO, R.CODIGOCFGBEM, R.DATA, R.VALORANTIGO, R.VALORNOVO, "
        "R.VALORRESIDUALENCARGO from RUKREAVALIACAO R join RUKCFGBEM C on C.CODIGOCFGBEM = R.CODIGOCFGBEM "
        "join RUKBEM B on B.CODIGOBEM = C.CODIGOBEM ORDER BY B.CODIGOBEM, R.DATA");
    d.caption = QStringLiteral("Reavaliação Societária");
    d.podeAlterarChave = false;
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"));
    bem.tipo = Tipo::LargeInt;
    TnDefinicao& descricao = d.campo(QStringLiteral("DESCRISAO"));
    descricao.tipo = Tipo::String;
    descricao.tamanho = 300;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOREAVALIACAO"));
    codigo.tipo = Tipo::LargeInt;
    codigo.label = QStringLiteral("Código Reavaliação");
    TnDefinicao& cfg = d.campo(QStringLiteral("CODIGOCFGBEM"));
    cfg.label = QStringLiteral("Codigo Configuração Bem");
    // The lookup searches the configuration module by CODIGOCFGBEM and brings the same column back
    // as its result.
    cfg.lookup.chaves = QStringLiteral("CODIGOCFGBEM");
    cfg.lookup.modulo = QStringLiteral("nRukDCRUKCFGBEM");
    cfg.lookup.campoResultado = QStringLiteral("CODIGOCFGBEM");
    d.campo(QStringLiteral("DATA"), QStringLiteral("DICDATA")).label = QStringLiteral("Data da Reavaliação");
    d.campo(QStringLiteral("VALORANTIGO")).label = QStringLiteral("Valor Antigo");
    d.campo(QStringLiteral("VALORNOVO")).label = QStringLiteral("Valor Novo");
    d.campo(QStringLiteral("VALORRESIDUALENCARGO")).label = QStringLiteral("Valor Residual Encargo");
    // Must stay after the last campo call, or later fields would miss the required flag.
    for (const auto& c : d.campos())
        c->requerido = true;
}

void TnRukDCRUKREAVALIACAO::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without the Patrimonio module in the set, no action is added at all.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The literal name stands in when the object carries no class name, so the action is never
    // created with an empty one.
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QStringLiteral("TnRukDCRUKREAVALIACAO") : nomeClasse());
    a.modulo = Modulo::Patrimonio;
    a.category = QStringLiteral("01 Cadastros\\Consultas");
    a.caption = QStringLiteral("Reavaliação Societária");
    a.SetCriarMenu(false);
    a.selecao = PegarVerificaSelecao();
    a.onExecute = handler;
}

static const nClassRegistrar<TnRukDCRUKREAVALIACAO> reg("TnRukDCRUKREAVALIACAO");
