/*
 * Shows the rows of RUKREAVALIACAO as a query screen. The constructor passes the SQL, the caption
 * and the labels to RukConsultaFina::Definir, and GerarPrincAction has RukConsultaFina::Acao place
 * the screen in the menu.
 */
#include "assets/nRukDMRUKREAVALIACAO.h"

#include "assets/RukConsultaFina.h"
#include "registry/Registry.h"

TnRukDMRUKREAVALIACAO::TnRukDMRUKREAVALIACAO(QObject* owner) : TnDMClientDataSet(owner) {
    // Ordering by CODIGOCFGBEM and then DATA keeps the changes of one configuration together in
    // date order, so its old and new values can be followed down the rows.
    RukConsultaFina::Definir(*this,
                             QStringLiteral("Select CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, VALORRESIDUALENCARGO "
                                            "from RUKREAVALIACAO ORDER BY CODIGOCFGBEM, DATA"),
                             "Alteração Valor Residual",
                             {{"CODIGOREAVALIACAO", "Código Reavaliação"},
                              {"CODIGOCFGBEM", "Codigo Configuração Bem"},
                              {"DATA", "Data da Reavaliação"},
                              {"VALORANTIGO", "Valor Antigo"},
                              {"VALORNOVO", "Valor Novo"},
                              {"VALORRESIDUALENCARGO", "Valor Residual Encargo"}});
}

void TnRukDMRUKREAVALIACAO::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukConsultaFina::Acao(*this, actions, handler, modulos, "01 Cadastros\\Consultas", "Alteração Valor Residual", 0);
}

static const nClassRegistrar<TnRukDMRUKREAVALIACAO> reg("TnRukDMRUKREAVALIACAO");
