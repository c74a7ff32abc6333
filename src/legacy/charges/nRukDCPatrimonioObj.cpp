/*
 * Sets up the grid query over the objects and makes it known to the registry by class name. The
 * constructor fills the form definition with the SQL, the labels and the name of the paired
 * register. GerarPrincAction then creates the form's action and takes it off the menu.
 */
#include "legacy/charges/nRukDCPatrimonioObj.h"

#include "legacy/charges/AcoesPatrimonio.h"
#include "registry/Registry.h"

TnRukDCPatrimonioObj::TnRukDCPatrimonioObj(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ,t_t.TIPOPATRIMONIO,t_t.DATALCTORUK,t_t.QUANTIDADE,"
        "t_t.VALORPATRIMONIO,t_t.DESCRPATRIMONIO from PATRIMONIOOBJ t_t "
        "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ");
    d.caption = QStringLiteral("Patrimônio - Itens");
    d.cadCons = QStringLiteral("nRukDMPatrimonioObj");
    d.tipoForm = TipoForm::ConGrid;
    // The column holds a number and the combo shows the name paired with it, so a stored 2 appears
    // as "Reavaliação".
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOPATRIMONIO"));
    tipo.label = QStringLiteral("Tipo");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Aquisição=1;Reavaliação=2");
    d.campo(QStringLiteral("DATALCTORUK")).label = QStringLiteral("Data de Aquisição");
    d.campo(QStringLiteral("QUANTIDADE")).label = QStringLiteral("Quantidade");
    d.campo(QStringLiteral("VALORPATRIMONIO")).label = QStringLiteral("Valor de aquisição");
    d.campo(QStringLiteral("DESCRPATRIMONIO")).label = QStringLiteral("Descrição");
}

void TnRukDCPatrimonioObj::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Reached from its register; no menu item of its own.
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDCPatrimonioObj"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\02 Movimentos"), QStringLiteral("Patrimônio - Itens"), 0, false);
    // Has to follow Gerar, which creates the action. The name looked up is "act" plus the class
    // name given above, so the two strings change together; when nothing is found the step is
    // skipped.
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDCPatrimonioObj"), Modulo::Patrimonio))
        a->SetCriarMenu(false);
}

static const nClassRegistrar<TnRukDCPatrimonioObj> reg("TnRukDCPatrimonioObj");
