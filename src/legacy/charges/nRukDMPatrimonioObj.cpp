/*
 * Sets up the register of objects and guards what may be saved or deleted. The constructor
 * describes the form and its fields and hooks the delete check to the dataset's event. On saving,
 * ValidarDado adds a user check on the acquisition date to the inherited validation. On deleting,
 * the hook looks for item rows of the current object and throws if it finds one, which stops the
 * deletion.
 */
#include "legacy/charges/nRukDMPatrimonioObj.h"

#include "base/CamposObjetoRuk.h"
#include "base/ControleUsuario.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "registry/Registry.h"

TnRukDMPatrimonioObj::TnRukDMPatrimonioObj(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ,t_t.TIPOPATRIMONIO,t_t.DATALCTORUK,t_t.QUANTIDADE,"
        "t_t.VALORPATRIMONIO,t_t.DACONCREDITO,t_t.DACONBASECALCULO,t_t.NUMEROCHAP,t_t.DATAGARANTIA,"
        "t_t.DESCRPATRIMONIO,t_t.DATAINICIALCRED,t_t.DATAFINALCRED "
        "from PATRIMONIOOBJ t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ");
    d.caption = QStringLiteral("Patrimônio - Itens");
    d.ordem = QStringLiteral("CodigoEmpresa, CodigoPatrimonioObj");
    d.cadCons = QStringLiteral("nRukDCPatrimonioObj");
    // Item rows refer to an object by company and code, so a changed key would leave them pointing
    // at the old one.
    d.podeAlterarChave = false;
    d.menus = {{QStringLiteral("Patrimônio - Itens"), QStringLiteral("02 Movimentos"), {}, QStringLiteral("nRuk"), -1, 0, true}};

    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOPATRIMONIOOBJ"));
    codigo.requerido = true;
    codigo.autoIncremento = true;
    codigo.minimo = 1;
    // Ten digits do not fit a 32-bit integer, hence the long long literal and the qlonglong
    // variant; the column is a BigInt to match.
    codigo.maximo = QVariant::fromValue<qlonglong>(9999999999LL);
    codigo.mensagemFaixa = QStringLiteral("Código do objeto inválido!");
    // The shared object fields are defined first and the lines below refine them with this form's
    // labels, hints and limits. Called later, it could overwrite those.
    CamposObjetoRuk::Definir(d);
    d.campo(QStringLiteral("TIPOPATRIMONIO")).hint = QStringLiteral("Informe a forma como foi adquirido esse bem.");
    d.campo(QStringLiteral("DATALCTORUK")).hint = QStringLiteral("Informe a data de aquisição do bem.");
    TnDefinicao& valor = d.campo(QStringLiteral("VALORPATRIMONIO"));
    valor.label = QStringLiteral("Valor de aquisição");
    valor.digitos = 18;
    valor.hint = QStringLiteral("Informe o valor de aquisição");
    // Each entry pairs a shown text with the stored code, so "48 meses" is saved as 4, not 48.
    // Codes already stored depend on these numbers.
    d.campo(QStringLiteral("DACONCREDITO")).nomesValores =
        QStringLiteral("Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5");
    TnDefinicao& base = d.campo(QStringLiteral("DACONBASECALCULO"));
    base.digitos = 18;
    base.hint = QStringLiteral("Informe o valor");
    d.campo(QStringLiteral("NUMEROCHAP")).hint = QStringLiteral("Informe o número da chapeira do bem.");
    d.campo(QStringLiteral("DATAGARANTIA")).hint = QStringLiteral("Informe a data de termino da garantia desse bem.");
    d.campo(QStringLiteral("DESCRPATRIMONIO")).requerido = true;

    // The lambda captures this, so the handler works on this object's own connection.
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
}

void TnRukDMPatrimonioObj::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDMPatrimonioObj"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\02 Movimentos"), QStringLiteral("Patrimônio - Itens"), 0, false);
}

// The inherited checks come first, so the user check sees a row that has passed them. Rows being
// imported skip the user check but not the inherited ones.
void TnRukDMPatrimonioObj::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (!Importacao())
        ControleUsuario().ValidarAcaoUsuarioRuk(nClientDataSet(), QStringLiteral("DATALCTORUK"));
}

void TnRukDMPatrimonioObj::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    // The item rows point at their object; say so rather than let the database refuse.
    Connection& c = conexao();
    // The table is tested first because the lookup would fail in a database that lacks it; without
    // the table no item can exist and the deletion goes on. Company and object are both compared,
    // since object codes repeat between companies.
    if (c.tableExists(QStringLiteral("PATRIMONIOOBJCTB"))
        && c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj"),
                              {{QStringLiteral("pCodigoEmpresa"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()},
                               {QStringLiteral("pCodigoPatrimonioObj"), ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJ")).AsVariant()}}))
        throw nException(QStringLiteral("Existem itens ligados a este objeto. Exclua os itens antes de excluir o objeto."));
}

static const nClassRegistrar<TnRukDMPatrimonioObj> reg("TnRukDMPatrimonioObj");
