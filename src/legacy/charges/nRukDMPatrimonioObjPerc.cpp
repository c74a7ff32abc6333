/*
 * Maintains percentage rows keyed by company, item and start date, and refuses changes that would
 * disturb a computed period. The constructor fills the form definition through DefinirCampos and
 * ties the delete check to the data set's BeforeDelete event. Saving goes through ValidarDado,
 * which runs the inherited checks first, then the user check, the computed periods, the item
 * itself and last the order of the two dates. Checks on both paths report a bad field by throwing
 * EnField on it, and both step aside during an import.
 */
#include "legacy/charges/nRukDMPatrimonioObjPerc.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "data/EnField.h"
#include "forms/FormModels.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "registry/Registry.h"

namespace {
const QString kInicial = QStringLiteral("DATAINICIAL");
const QString kFinal = QStringLiteral("DATAFINAL");
const QString kItem = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
}  // namespace

// Works only on the definition passed in, so a caller can fill one without creating the module.
// Sort order, lookup form and menus are added by the constructor alone.
void TnRukDMPatrimonioObjPerc::DefinirCampos(TnFormDefinicao& d) {
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.PERCENTUAL "
        "from PATRIMONIOOBJPERC t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.DATAINICIAL");
    d.caption = QStringLiteral("Percentuais de Encargo");
    // The key includes DATAINICIAL, so this setting covers the start date as well as the company
    // and the item.
    d.podeAlterarChave = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& item = d.campo(kItem);
    item.requerido = true;
    item.minimo = 1;
    item.mensagemFaixa = QStringLiteral("Código do objeto inválido!");
    TnDefinicao& inicial = d.campo(kInicial, QStringLiteral("DICDATA"));
    inicial.label = QStringLiteral("Data Inicial");
    inicial.requerido = true;
    inicial.hint = QStringLiteral("Informe a data inicial.");
    TnDefinicao& final_ = d.campo(kFinal, QStringLiteral("DICDATA"));
    final_.label = QStringLiteral("Data Final");
    final_.requerido = true;
    final_.hint = QStringLiteral("Informe a data final.");
    TnDefinicao& percentual = d.campo(QStringLiteral("PERCENTUAL"));
    percentual.label = QStringLiteral("Percentual");
    percentual.requerido = true;
    percentual.digitos = 18;
    percentual.decimais = 2;
    percentual.formatoExibicao = QStringLiteral("#,##0.00");
    percentual.hint = QStringLiteral("Informe o percentual");
}

TnRukDMPatrimonioObjPerc::TnRukDMPatrimonioObjPerc(QObject* owner) : TnRukDMObjetoCabecalho(owner) {
    TnFormDefinicao& d = Definicao();
    DefinirCampos(d);
    d.ordem = QStringLiteral("CodigoEmpresa, CodigoPatrimonioObjCtb, DataInicial");
    d.cadCons = QStringLiteral("nRukDCPatrimonioObjPerc");
    d.menus = {{QStringLiteral("Percentuais de Encargo"),
                QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\01 Item"),
                {},
                QStringLiteral("nRuk"),
                -1,
                4,
                true}};
    // The lambda holds a bare this, so the event must not fire once the module is gone.
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
}

// The menu path, the caption, the 4 and the final flag repeat the constructor's d.menus entry, so
// the two have to be changed together.
void TnRukDMPatrimonioObjPerc::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDMPatrimonioObjPerc"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\01 Item"), QStringLiteral("Percentuais de Encargo"), 4, true);
}

// The inherited setup receives the form even when it is null; the separator group placed at
// DATAINICIAL needs a real one.
void TnRukDMPatrimonioObjPerc::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMObjetoCabecalho::DepoisConfigurar(form);
    if (form)
        form->CriarGrupoSeparador(QStringLiteral("Encargo"), QStringLiteral("top"), kInicial);
}

void TnRukDMPatrimonioObjPerc::ValidarDado() {
    TnRukDMObjetoCabecalho::ValidarDado();
    // An import gets the inherited checks only; the item's existence and the order of the dates
    // are not tested for it.
    if (Importacao())
        return;
    TnClientDataSet& ds = nClientDataSet();
    const int empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger();
    const qint64 item = ds.FieldByName(kItem).AsLargeInt();
    ControleUsuario().ValidarAcaoUsuarioRuk(ds, kInicial);
    if (!ControleApuracao().ValidarDataApuracao(ds, kInicial, true))
        throw EnField(&ds.FieldByName(kInicial), QStringLiteral("Já foi efetuada a apuração no período da data inicial. "
                                                                "Exclua a apuração para poder cadastrar esta data."));
    if (!ControleApuracao().ValidarDataApuracao(ds, kFinal, true))
        throw EnField(&ds.FieldByName(kFinal), QStringLiteral("Já foi efetuada a apuração no período da data final. "
                                                              "Exclua a apuração para poder cadastrar esta data."));
    TnField& inicial = ds.FieldByName(kInicial);
    // This runs before the existence test, so its answer for an unknown item decides which of the
    // two messages the user gets.
    if (!VerificarDataObjeto(empresa, item, inicial.AsDate()))
        throw EnField(&inicial,
                      QStringLiteral("A ") + inicial.DisplayLabel() + QStringLiteral(" não pode ser anterior à data de cadastro do item."));
    // A percentage of an item that does not exist would never be read.
    if (!ExisteObjeto(empresa, item))
        throw EnField(&ds.FieldByName(kItem), QStringLiteral("Item não cadastrado nesta empresa!"));
    // A period that ends before it starts covers no day.
    if (ds.FieldByName(kFinal).AsDate() < inicial.AsDate())
        throw EnField(&ds.FieldByName(kFinal), QStringLiteral("A Data Final não pode ser anterior à Data Inicial."));
}

void TnRukDMPatrimonioObjPerc::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    if (Importacao())
        return;
    // A row still being inserted is not stored yet, so the user check is left out for it, while
    // the computed-period check below still applies.
    if (ds.State() != TnDataSetState::dsInsert)
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, kInicial);
    if (!ControleApuracao().ValidarDataApuracao(ds, kInicial, true))
        throw EnField(&ds.FieldByName(kInicial), QStringLiteral("Já foi efetuada a apuração no período da data inicial. "
                                                                "Exclua a apuração para poder excluir este registro."));
}

static const nClassRegistrar<TnRukDMPatrimonioObjPerc> reg("TnRukDMPatrimonioObjPerc");
