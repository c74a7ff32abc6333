/*
 * Defines the additional fields of a group and protects those that already have values in
 * RUKBEMGRUPODETALHE. During editing, the type decides whether the list of choices can be changed,
 * and an insert under a synthetic group is refused. On saving, two checks apply to edited rows:
 * the type must stay once values exist, and a choice must stay in the list while a stored value
 * uses it. Both compare a field's old value with its current one and turn to the database only
 * when something differs.
 */
#include "structure/nRukDMRukGrupoDetalhe.h"

#include "data/EnField.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

namespace {
const QString kValores = QStringLiteral("VALORES");
const QString kTipo = QStringLiteral("TIPODETALHE");
const QString kTabelaValores = QStringLiteral("RUKBEMGRUPODETALHE");
}  // namespace

TnRukDMRukGrupoDetalhe::TnRukDMRukGrupoDetalhe(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE, VALORES from RUKGRUPODETALHE "
        "ORDER BY CODIGOGRUPO, CODIGODETALHE");
    d.caption = QStringLiteral("Grupo/Família - Detalhes Adicionais");
    d.cadCons = QStringLiteral("nRukDCRukGrupoDetalhe");
    d.autoInsert = false;
    d.podeAlterarChave = false;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGODETALHE"));
    codigo.gerador = QStringLiteral("GEN_CODIGODETALHE");
    codigo.visivel = false;
    TnDefinicao& grupo = d.campo(QStringLiteral("CODIGOGRUPO"));
    grupo.requerido = true;
    grupo.visivel = false;
    grupo.label = QStringLiteral("Código do Grupo");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRICAO"));
    descr.requerido = true;
    descr.label = QStringLiteral("Descrição do Detalhe");
    descr.tamanho = 50;
    TnDefinicao& tipo = d.campo(kTipo);
    tipo.requerido = true;
    tipo.label = QStringLiteral("Tipo de Dado do Detalhe");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.estiloLista = TnDefinicao::EstiloLista::PickList;
    // Each pair is the label shown and the code stored. habilitarValores compares with the stored
    // code LISTA, so that code cannot be renamed here alone.
    tipo.nomesValores = QStringLiteral(
        "Texto=DICTEXTO;Numérico=DICNUMERICO;Valor=DICVALOR;Data=DICDATA;Período=DICDATAMESANO;Lista Valores=LISTA");
    tipo.tamanho = 30;
    TnDefinicao& valores = d.campo(kValores);
    valores.label = QStringLiteral("Lista de Valores");
    valores.controle = TnDefinicao::Controle::Memo;
    valores.hint = QStringLiteral("Lista de Valores do Detalhe, utilize o ponto e vírgula para separar cada valor");
    valores.tamanho = 500;

    SetDefIntChange(kTipo, [this](TnField& f) { nClientDataSetTIPODETALHEChange(f); });
    eventos.BeforeInsert = [this](TnClientDataSet& ds) { nClientDataSetBeforeInsert(ds); };
}

void TnRukDMRukGrupoDetalhe::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos,
                              {"01 Cadastros\\30 Grupos", "Grupo/Família - Detalhes Adicionais", 0, 0, false, false});
}

void TnRukDMRukGrupoDetalhe::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The separator is only decoration on the form, so an import or a run without a form skips it.
    if (Importacao() || !form)
        return;
    auto* cadastro = qobject_cast<TnFrmCadastro*>(form);
    // The cast gives null for a form that is not a TnFrmCadastro, and such a form counts as not
    // being inside a grid.
    const bool dentro = cadastro && cadastro->tipo == TipoForm::CadGrid;
    form->CriarGrupoSeparador(QStringLiteral("Detalhamento de campos adicionais do Grupo"), QStringLiteral("top"),
                              dentro ? QString() : QStringLiteral("nClientDataSet"));
}

// Called when the field is configured and again when the type changes, so the control fits the
// type both at first display and after each change.
void TnRukDMRukGrupoDetalhe::habilitarValores() {
    TnClientDataSet& ds = nClientDataSet();
    // An import leaves the read-only state alone, and a closed dataset has no current type to
    // read.
    if (Importacao() || !ds.Active())
        return;
    // Switching away from a list keeps the text: only the control is disabled.
    ds.FieldByName(kValores).SetReadOnly(ds.FieldByName(kTipo).AsString() != QLatin1String("LISTA"));
}

void TnRukDMRukGrupoDetalhe::ConfigurarCampo(TnField& campo) {
    // The base class goes first, so the read-only state set below is applied on top of its general
    // setup of the field.
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (campo.FieldName().compare(kValores, Qt::CaseInsensitive) == 0)
        habilitarValores();
}

void TnRukDMRukGrupoDetalhe::nClientDataSetTIPODETALHEChange(TnField&) { habilitarValores(); }

void TnRukDMRukGrupoDetalhe::nClientDataSetBeforeInsert(TnClientDataSet&) {
    TnDMClientDataSet* mestre = Mestre();
    // Without an open master that holds a row there is no group type to test, so the insert goes
    // ahead.
    if (!mestre || !mestre->nClientDataSet().Active() || mestre->nClientDataSet().IsEmpty())
        return;
    // 1 is the stored code for Sintético in the master's TIPO list; an analytic group has 2 and
    // passes. Throwing from the before-insert event is what refuses the new row.
    if (mestre->nClientDataSet().FieldByName(QStringLiteral("TIPO")).AsInteger() == 1)
        throw nException(QStringLiteral("Não é permitido detalhamento de campos em Grupos sintéticos."));
}

bool TnRukDMRukGrupoDetalhe::PossuiRegDetalhe() {
    Connection& c = conexao();
    if (!c.tableExists(kTabelaValores))
        return false;  // the asset register is not installed: no asset keeps a value
    // A single stored value for this detail is enough to answer true, whatever the value is;
    // ValidarTrocaTipo uses this to lock the type.
    return c.PegarTemRegistro(kTabelaValores, QStringLiteral("CODIGODETALHE"), QStringLiteral("CODIGODETALHE = :pCodigoDetalhe"),
                              {{QStringLiteral("pCodigoDetalhe"), nClientDataSet().FieldByName(QStringLiteral("CODIGODETALHE")).AsVariant()}});
}

bool TnRukDMRukGrupoDetalhe::PossuiRegDetalheComValor(const QString& valor) {
    Connection& c = conexao();
    if (!c.tableExists(kTabelaValores))
        return false;
    // The person's value goes as a parameter, never into the SQL text.
    return c.PegarTemRegistro(kTabelaValores, QStringLiteral("CODIGODETALHE"),
                              QStringLiteral("CODIGODETALHE = :pCodigoDetalhe and VALOR = :pValor"),
                              {{QStringLiteral("pCodigoDetalhe"), nClientDataSet().FieldByName(QStringLiteral("CODIGODETALHE")).AsVariant()},
                               {QStringLiteral("pValor"), valor}});
}

std::unique_ptr<TnListaValores> TnRukDMRukGrupoDetalhe::CriarListaValores(const QString& texto) {
    // Splitting an empty text would give a list with one empty entry, so that case is made an
    // empty list. Other empty parts are kept: "A;B;" gives three entries, the last one empty.
    return std::make_unique<TnListaValores>(texto.isEmpty() ? QStringList() : texto.split(QLatin1Char(';')));
}

bool TnRukDMRukGrupoDetalhe::NaoMudouValoresDetalhe() {
    TnClientDataSet& ds = nClientDataSet();
    // Only an edited row has an earlier list to differ from, so in any other state the answer is
    // that nothing changed.
    if (ds.State() != TnDataSetState::dsEdit)
        return true;
    const TnField& v = ds.FieldByName(kValores);
    // A null old value and an empty text both read as empty text, so going from one to the other
    // is no change.
    return v.OldValue().toString() == v.AsString();
}

void TnRukDMRukGrupoDetalhe::ValidarTrocaTipo() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != TnDataSetState::dsEdit)
        return;
    TnField& tipo = ds.FieldByName(kTipo);
    // The comparison comes first, so saving with an unchanged type costs no query.
    if (tipo.OldValue().toString() != tipo.AsString() && PossuiRegDetalhe())
        throw EnField(&tipo, QStringLiteral("O tipo do detalhe não pode ser alterado pois já possúi lançamentos associados."));
}

void TnRukDMRukGrupoDetalhe::ValidarTrocaValores() {
    TnField& campo = nClientDataSet().FieldByName(kValores);
    const QString guardado = campo.OldValue().toString();
    // If the earlier list was empty, no choice can have been removed from it.
    if (NaoMudouValoresDetalhe() || guardado.isEmpty())
        return;
    const std::unique_ptr<TnListaValores> antigos = CriarListaValores(guardado);
    const std::unique_ptr<TnListaValores> novos = CriarListaValores(campo.AsString());
    // Only choices that left the list matter. Going from "A;B;C" to "a;C;D", A is still found
    // because case is ignored, D is new and not examined, and only B is looked up among the stored
    // values.
    for (const QString& valor : antigos->valores())
        if (!novos->Contem(valor) && PossuiRegDetalheComValor(valor))
            throw EnField(
                &campo,
                QStringLiteral("O valor '%1' foi removido da lista mas possui lançamentos vinculados, não é possível remove-lo!").arg(valor));
}

void TnRukDMRukGrupoDetalhe::ValidarDado() {
    // The checks run in this order and the first that fails throws, so a refused type change is
    // reported before a removed choice.
    TnDMClientDataSet::ValidarDado();
    ValidarTrocaTipo();
    ValidarTrocaValores();
}

// The name must stay equal to the one that TnRukDMRukGrupo passes to AddInfoDetalhe.
static const nClassRegistrar<TnRukDMRukGrupoDetalhe> reg("TnRukDMRukGrupoDetalhe");
