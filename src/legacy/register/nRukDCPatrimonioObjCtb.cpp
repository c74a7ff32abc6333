/*
 * Defines the grid of the older model's items. One query joins each item row to its object for the
 * description and date, and the field definitions then set labels, formats and the inactive state.
 * The join is an inner one, so an item row without its object row does not appear.
 * GerarPrincAction places the same query under two modules.
 */
#include "legacy/register/nRukDCPatrimonioObjCtb.h"

#include "base/RukAcoes.h"
#include "menu/Action.h"
#include "registry/Registry.h"

TnRukDCPatrimonioObjCtb::TnRukDCPatrimonioObjCtb(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // The description is read in the same query rather than looked up row by row.
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ,t_t.CODIGOPATRIMONIOOBJCTB,PO.DESCRPATRIMONIO,t_t.CODIGOESTAB,"
        "t_t.CONTACTB,PO.DATALCTORUK,t_t.NUMERONF,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.CONTACTBENCARGO,t_t.BAIXADO "
        "from PATRIMONIOOBJCTB t_t join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = t_t.CODIGOEMPRESA and "
        "PO.CODIGOPATRIMONIOOBJ = t_t.CODIGOPATRIMONIOOBJ ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB");
    d.caption = QStringLiteral("Item");
    d.ordem = QStringLiteral("Item");
    d.cadCons = QStringLiteral("nRukDMPatrimonioObjCtb");
    // These three settings depend on each other: the form type separates inactive rows, the next
    // line names the column that decides, and the last gives the value. A row with BAIXADO 1 is
    // inactive, one with 0 is not.
    d.tipoForm = TipoForm::ConGridInativo;
    d.camposStatusInativo = QStringLiteral("BAIXADO");
    d.valoresInativos = QStringLiteral("1");
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    // Selected but hidden; the user sees the object's description instead.
    d.campo(QStringLiteral("CODIGOPATRIMONIOOBJ")).visivel = false;
    d.campo(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).label = QStringLiteral("Número Lançamento");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRPATRIMONIO"));
    descr.label = QStringLiteral("Descrição");
    descr.largura = 70;
    d.campo(QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB"));
    d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB")).label = QStringLiteral("Conta Contábil");
    // Read from the object (PO), not from the item row, so items of one object show the same date.
    d.campo(QStringLiteral("DATALCTORUK"), QStringLiteral("DICDATA")).label = QStringLiteral("Data de Aquisição");
    d.campo(QStringLiteral("NUMERONF")).label = QStringLiteral("Número da NF");
    d.campo(QStringLiteral("QUANTIDADE")).label = QStringLiteral("Quantidade");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor do Item");
    valor.formatoExibicao = QStringLiteral("#,##0.00");
    d.campo(QStringLiteral("CONTACTBENCARGO"), QStringLiteral("CONTACTB")).label = QStringLiteral("Conta Contábil Encargo");
    TnDefinicao& baixado = d.campo(QStringLiteral("BAIXADO"));
    baixado.label = QStringLiteral("Baixado");
    baixado.controle = TnDefinicao::Controle::Combo;
    // Stored 0 is shown as Não and 1 as Sim; 1 must stay the same value as in valoresInativos
    // above.
    baixado.nomesValores = QStringLiteral("Não=0;Sim=1");
}

void TnRukDCPatrimonioObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Neither makes a menu item nor asks for a right.
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{Modulo::Patrimonio, {QStringLiteral("Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas"), QStringLiteral("Item"), 1, -1, false, {}, false}},
                     {Modulo::Fiscal,
                      {QStringLiteral("Antigo Patrimonial\\02 Movimentos\\20 Saídas\\01 Baixar Item\\00 Consulta Item"), QStringLiteral("Item"), 1, -1, false, {},
                       false}}});
}

static const nClassRegistrar<TnRukDCPatrimonioObjCtb> reg("TnRukDCPatrimonioObjCtb");
