/*
 * Maintains the depreciation configurations of an asset, the rows of RUKCFGBEM. The constructor
 * fills the field definitions and then attaches the data set events. A change of method or kind
 * goes through AplicarRegras, which locks, requires, empties or refills the dependent fields.
 * ValidarDado checks the row, the before-post step settles the asset's posting type, the provider
 * step writes it with the row, and the after-post step recalculates end dates and charges.
 * Deleting checks first and recalculates afterwards. m_novoTipoLancamento and m_bemExcluido carry
 * values between these events, so their order matters.
 */
#include "assets/nRukDMRUKCFGBEM.h"

#include "base/RukAcoes.h"
#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/Encargos.h"
#include "base/RukServicoReavaliacao.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "menu/Menu.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <QJsonObject>
#include <cmath>

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário.");
const QString kRegerar = QStringLiteral("Problemas ao regerar encargos: ");
// Shared by the insert check in ValidarDado and by the delete check: both refuse to touch a
// method's history behind a later configuration.
const QString kDataSuperior = QStringLiteral("Existe uma configuração para esta forma de depreciação em uma data superior a informada!");

// Method 1 is the fiscal one and 2 to 5 are the corporate ones. An unset or unknown method counts
// as not corporate, so the corporate fields stay locked for it.
bool societario(int tipo) { return tipo >= 2 && tipo <= 5; }

// A date read back by a column-value query (SQLite may give text).
QDate comoData(const QVariant& v) {
    // Only the first ten characters are parsed, so "2024-03-15 00:00:00" gives 15 March 2024. Text
    // that is no ISO date gives an invalid QDate, which callers test with isValid.
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

// Old and new values differ; null equals only null.
bool mudou(const TnField& f) {
    const QVariant antes = f.OldValue(), agora = f.AsVariant();
    // A field going from null to 0 is a change here, although both would read as 0 through
    // AsInteger or AsFloat.
    if (antes.isNull() || agora.isNull())
        return antes.isNull() != agora.isNull();
    // Dates are compared before numbers and text, because one side may be a date and the other its
    // text form; comoData brings both to the same type.
    if (agora.typeId() == QMetaType::QDate || antes.typeId() == QMetaType::QDate)
        return comoData(antes) != comoData(agora);
    bool n1 = false, n2 = false;
    const double a = antes.toDouble(&n1), b = agora.toDouble(&n2);
    // The small tolerance absorbs floating-point noise: 0.1 + 0.2 against 0.3 counts as equal,
    // while 10.00 against 10.01 is a change.
    if (n1 && n2)
        return std::abs(a - b) > 0.0000001;
    // Trailing blanks are ignored, so "UN" and "UN   " count as the same unit.
    return antes.toString().trimmed() != agora.toString().trimmed();
}

}  // namespace

TnRukDMRUKCFGBEM::TnRukDMRUKCFGBEM(QObject* owner) : TnRukDMRukBemDetalhe(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, "
        "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, UNIDADEMEDIDA, PRODUCAOMENSALUNIDADES, "
        "PRODUCAOTOTALUNIDADES, ENCARGOACUMULADO, CONTACTBENCARGO from RUKCFGBEM WHERE CODIGOBEM = :CODIGOBEM "
        "ORDER BY CODIGOBEM, TIPODEPRECIACAO, DATAINICIAL, TIPOCONFIGURACAO");
    d.caption = QStringLiteral("Configuração Bem");
    d.cadCons = QStringLiteral("nRukDCRUKCFGBEM");
    d.pacote = QStringLiteral("Pb");
    // Same columns as the ORDER BY of the query above; keep the two in step when changing either
    // one.
    d.ordem = QStringLiteral("CODIGOBEM;TIPODEPRECIACAO;DATAINICIAL;TIPOCONFIGURACAO");
    d.podeAlterarChave = false;
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA;CODIGOBEM");
    d.menus = {{QStringLiteral("Configuração Bem"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nRuk"), -1, 3, true},
               {QStringLiteral("Configuração Bem"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nKol"), -1, 3, true}};

    // The definitions come before DataModuleCreate, which attaches its enter and change handlers
    // to these fields by name.
    DefinirCampos(d);
    DataModuleCreate();
}

// Each block takes a reference to the named definition and edits it in place. The field names are
// repeated as text in the query, the rules and the checks, so renaming one means changing them
// all.
void TnRukDMRUKCFGBEM::DefinirCampos(TnFormDefinicao& d) {
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOCFGBEM"));
    codigo.tipo = TnDefinicao::TipoDado::LargeInt;
    codigo.label = QStringLiteral("Código Configuração");
    codigo.requerido = true;
    codigo.visivel = false;
    codigo.habilitado = false;
    codigo.gerador = QStringLiteral("GEN_CODIGOCFGBEM");
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"));
    bem.tipo = TnDefinicao::TipoDado::LargeInt;
    bem.label = QStringLiteral("Chave do Lançamento");
    bem.requerido = true;
    bem.visivel = false;
    // The asset key comes from the asset the row belongs to, so no generator may draw a new one
    // here.
    bem.gerador.clear();
    bem.lookup.chaves = QStringLiteral("CODIGOBEM");
    bem.lookup.camposLocais = QStringLiteral("CODIGOBEM");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPODEPRECIACAO"));
    tipo.tipo = TnDefinicao::TipoDado::SmallInt;
    tipo.label = QStringLiteral("Forma de Depreciação");
    tipo.requerido = true;
    tipo.controle = TnDefinicao::Controle::Combo;
    // The combo lists the names alphabetically, so the stored numbers are out of order (5 stands
    // before 3). The rest of the code tests these numbers directly; changing one would alter the
    // meaning of stored rows.
    tipo.nomesValores = QStringLiteral("Fiscal=1;Linha reta=2;Saldos Crescentes=5;Saldos Decrescentes=3;Unidades produzidas=4");
    tipo.hint = QStringLiteral("Informe a forma como deve ser calculado o Encargo para o Bem");
    TnDefinicao& cfg = d.campo(QStringLiteral("TIPOCONFIGURACAO"));
    cfg.tipo = TnDefinicao::TipoDado::SmallInt;
    cfg.label = QStringLiteral("Tipo da Configuração");
    cfg.requerido = true;
    // Kind 1 is also what the code falls back to: fiscal rows are forced to it, and an empty kind
    // is treated as 1 when the value field is labelled.
    cfg.valorPadrao = 1;
    cfg.controle = TnDefinicao::Controle::Combo;
    cfg.nomesValores = QStringLiteral("Vida Útil=1;Valor Justo=2");
    TnDefinicao& inicial = d.campo(QStringLiteral("DATAINICIAL"), QStringLiteral("DICDATA"));
    inicial.label = QStringLiteral("Data Inicial");
    inicial.requerido = true;
    inicial.hint = QStringLiteral("Informe a Data em que a Configuração Passa a Ser Válida");
    TnDefinicao& final_ = d.campo(QStringLiteral("DATAFINAL"), QStringLiteral("DICDATA"));
    final_.label = QStringLiteral("Data Final");
    // The user doesn't type the end date. AtualizarDataFinalCFGs is called for the asset after a
    // row is saved or deleted.
    final_.habilitado = false;
    TnDefinicao& soc = d.campo(QStringLiteral("VALORSOCIETARIO"), QStringLiteral("DICVALOR"));
    soc.label = QStringLiteral("Valor Societário");
    soc.digitos = 16;
    soc.decimais = 2;
    soc.formatoExibicao = kMoeda;
    soc.expressaoValor = QStringLiteral("EXTERNO(\"PEGARVALORRUKBEMCONTACONTABIL\" , [CODIGOBEM, CODIGOEMPRESA])");
    TnDefinicao& residual = d.campo(QStringLiteral("VALORRESIDUAL"), QStringLiteral("DICVALOR"));
    residual.label = QStringLiteral("Valor Residual");
    // LimparOuRestaurar writes this default again when a method needs the residual and finds it
    // empty, so it matters beyond the creation of the row.
    residual.valorPadrao = 0.0;
    residual.digitos = 16;
    residual.decimais = 2;
    residual.formatoExibicao = kMoeda;
    TnDefinicao& taxa = d.campo(QStringLiteral("PERCENTUALENCARGO"));
    taxa.tipo = TnDefinicao::TipoDado::Decimal;
    taxa.label = QStringLiteral("Percentual de Encargo");
    taxa.digitos = 5;
    taxa.decimais = 2;
    taxa.formatoExibicao = QStringLiteral("#,##0.00");
    taxa.hint = QStringLiteral("Informe o Percentual de Encargo Anual para a Depreciação do Bem");
    // Names the corporate methods, the same ones for which ConfigurarCampoPercentualEncargo locks
    // the rate. The two must agree on which methods use a percentage.
    taxa.expressaoLimpar = QStringLiteral("IN( TIPODEPRECIACAO, [2,3,4,5] )");
    TnDefinicao& vida = d.campo(QStringLiteral("VIDAUTIL"));
    vida.tipo = TnDefinicao::TipoDado::Integer;
    vida.label = QStringLiteral("Vida Útil");
    vida.hint = QStringLiteral("Informe, em Meses, a vida Útil do Bem");
    vida.digitos = 9;
    vida.maximo = 999999999;
    TnDefinicao& unidade = d.campo(QStringLiteral("UNIDADEMEDIDA"));
    unidade.tipo = TnDefinicao::TipoDado::String;
    unidade.label = QStringLiteral("Unidade de Medida");
    unidade.tamanho = 10;
    // Also written back by LimparOuRestaurar when a row is switched to method 4 with an empty
    // unit.
    unidade.valorPadrao = QStringLiteral("UN");
    TnDefinicao& mensal = d.campo(QStringLiteral("PRODUCAOMENSALUNIDADES"));
    mensal.tipo = TnDefinicao::TipoDado::Decimal;
    mensal.label = QStringLiteral("Produção Mensal Estimada(Unidades)");
    mensal.digitos = 14;
    mensal.decimais = 2;
    mensal.hint = QStringLiteral("Informe, em Unidades, qual será a Produção Mensal estimada do Bem");
    TnDefinicao& total = d.campo(QStringLiteral("PRODUCAOTOTALUNIDADES"));
    total.tipo = TnDefinicao::TipoDado::Decimal;
    total.label = QStringLiteral("Capacidade de Produção(Unidades)");
    total.digitos = 14;
    total.decimais = 2;
    total.hint = QStringLiteral("Informe, em Unidades, qual é a Capacidade Total de Produção do Bem");
    TnDefinicao& acumulado = d.campo(QStringLiteral("ENCARGOACUMULADO"), QStringLiteral("DICVALOR"));
    acumulado.label = QStringLiteral("Encargo Acumulado");
    acumulado.valorPadrao = 0.0;
    acumulado.digitos = 16;
    acumulado.decimais = 2;
    acumulado.expressaoHabilitado = QStringLiteral(
        "AND([NOT(EXTERNO(\"POSSUICFGTIPODEPRECIACAO\",[CODIGOBEM,TIPODEPRECIACAO,TIPOCONFIGURACAO])), "
        "EXTERNO(\"PEGAVALORRUKBEM\",[\"DATAAQUISICAO\",CODIGOBEM,DATAINICIAL])])");
    TnDefinicao& conta = d.campo(QStringLiteral("CONTACTBENCARGO"), QStringLiteral("CONTACTB"));
    conta.label = QStringLiteral("Conta Contábil Encargo");
    // The account is looked up together with the company, so an account of another company does
    // not match.
    conta.lookup.camposLocais = QStringLiteral("CODIGOEMPRESA;CONTACTBENCARGO");
}

TnRukDMRUKCFGBEM::~TnRukDMRUKCFGBEM() { DataModuleDestroy(); }

void TnRukDMRUKCFGBEM::DataModuleCreate() {
    // Called for its effect, with the result dropped. DataModuleDestroy holds the matching
    // ControleConfiguracaoRukDestroy.
    ControleConfiguracaoRuk();  // IniciarVariaveis
    eventos.AfterInsert = [this](TnClientDataSet& ds) { nClientDataSetAfterInsert(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.AfterDelete = [this](TnClientDataSet& ds) { nClientDataSetAfterDelete(ds); };
    eventos.AfterScroll = [this](TnClientDataSet& ds) { nClientDataSetAfterScroll(ds); };
    eventos.BeforeEdit = [this](TnClientDataSet& ds) { nClientDataSetBeforeEdit(ds); };
    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    // Inside the row's own savepoint: the posting type and the row are written together or not at all.
    eventos.ProviderBeforeUpdateRecord = [this](TnClientDataSet&, TnUpdateKind k, bool&) {
        // Deleting a configuration leaves the asset's posting type as it is. The applied flag is
        // not set in either case, so the provider goes on to write the row itself.
        if (k != TnUpdateKind::ukDelete)
            GravarTipoLancamentoContabil();
    };
    // A change of method reapplies the method rules without the account rule; a change of kind
    // reapplies all of them and also renews the two labels.
    SetDefIntChange(QStringLiteral("TIPODEPRECIACAO"), [this](TnField& f) { nClientDataSetTIPODEPRECIACAODefIntChange(f); });
    SetDefIntChange(QStringLiteral("TIPOCONFIGURACAO"), [this](TnField& f) { nClientDataSetTIPOCONFIGURACAODefIntChange(f); });
    SetDefIntEnter(QStringLiteral("DATAINICIAL"), [this](TnField& f) { nClientDataSetDATAINICIALDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("VALORSOCIETARIO"), [this](TnField& f) { nClientDataSetVALORSOCIETARIODefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("VALORRESIDUAL"), [this](TnField& f) { nClientDataSetVALORRESIDUALDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("PERCENTUALENCARGO"), [this](TnField& f) { nClientDataSetPERCENTUALENCARGODefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("ENCARGOACUMULADO"), [this](TnField& f) { nClientDataSetENCARGOACUMULADODefIntEnter(f); });
}

void TnRukDMRUKCFGBEM::DataModuleDestroy() {
    // The label belongs to the form, so it is only forgotten here, not deleted.
    FLblInfo = nullptr;
    m_formLabel = nullptr;
    ControleConfiguracaoRukDestroy();
}

// Cloud mode switches off parts of the desktop flow below, such as Refresh, the revaluation button
// and the recalculation of charges after saving.
bool TnRukDMRUKCFGBEM::web() const { return Sessao::atual().nDMPersonalizacao().EhCloud(); }

// The remembered company wins over the session's. It is 0 until Refresh or ValidarDado has seen a
// company in the session, and until then the session answers.
int TnRukDMRUKCFGBEM::empresa() const { return FCodigoEmpresa ? FCodigoEmpresa : sessao().codigoEmpresa(); }

// ---------------------------------------------------------------------------------------------
void TnRukDMRUKCFGBEM::Refresh() {
    // Imports and cloud mode skip the reload entirely. The save and delete steps can therefore
    // call Refresh at their end without testing the mode themselves.
    if (Importacao() || web())
        return;
    TnRukDMRukBemDetalhe::Refresh();
    // A session without a company (0) keeps the last known one instead of wiping it.
    if (const int e = sessao().codigoEmpresa())
        FCodigoEmpresa = e;
    // Runs after the base reload, because the text depends on the row that is current by then.
    AtualizarLabel();
}

void TnRukDMRUKCFGBEM::DoFormDestroy() {
    // After this call the form's label may be gone. Clearing both pointers makes AtualizarLabel
    // keep the text and skip the drawing.
    TnRukDMRukBemDetalhe::DoFormDestroy();
    FLblInfo = nullptr;
    m_formLabel = nullptr;
}

void TnRukDMRUKCFGBEM::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Configuração Bem"), 3, -1, false, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}, {4, acao}});
}

// Cloud mode asks only for a company to be selected; otherwise the asset has to be chosen too, as
// in the constructor's definition.
QString TnRukDMRUKCFGBEM::PegarVerificaSelecao() { return web() ? QStringLiteral("CODIGOEMPRESA") : QStringLiteral("CODIGOEMPRESA;CODIGOBEM"); }

void TnRukDMRUKCFGBEM::AntesConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::AntesConfigurar(form);
    SetTituloDetalhe(QStringLiteral("Configuração do Bem"));
}

void TnRukDMRUKCFGBEM::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::DepoisConfigurar(form);
    TnClientDataSet& ds = nClientDataSet();
    // Set on the definition and again on the live field, since the field may already exist when
    // the form is configured.
    Definicao().campo(QStringLiteral("DATAFINAL")).habilitado = false;
    if (TnField* f = ds.FindField(QStringLiteral("DATAFINAL")))
        f->SetReadOnly(true);
    // The module can be configured without a form. The field settings further down still apply
    // then, and only the label and the button are left out.
    if (form) {
        // Like the asset register's situation label, at the right of the method's line.
        m_formLabel = form;
        FLblInfo = &form->CriarLabel(QStringLiteral("lblInfo"));
        FLblInfo->tamanhoFonte = 10;
        FLblInfo->negrito = true;
        FLblInfo->cor = 8421504;
        FLblInfo->largura = 450;
        // Revaluing from here is offered only on the registration form outside cloud mode. The
        // handler captures this module, so the button must not outlive it.
        if (!web() && qobject_cast<TnFrmCadastro*>(form))
            form->CriarToolButton(QStringLiteral("Reavaliar"), QStringLiteral("Cadastrar uma reavaliação mais atual para o bem"), 10,
                                  QStringLiteral("Ctrl+R"), [this] { Reavaliar(); });
    }
    // The account can be typed only when the company posts its assets to accounting.
    // ConfigurarCampoContaContabilEncargo and the after-insert handler apply the same condition.
    if (TnField* f = ds.FindField(QStringLiteral("CONTACTBENCARGO")))
        f->SetReadOnly(!VerificarContabilizaItem());
    // The corporate value changes through the deemed-cost and revaluation processes, not here.
    TnDefinicao& soc = Definicao().campo(QStringLiteral("VALORSOCIETARIO"));
    // Dropping the required flag goes with the lock: a required field that nobody can fill would
    // block the row.
    soc.habilitado = false;
    soc.requerido = false;
    if (TnField* f = ds.FindField(QStringLiteral("VALORSOCIETARIO"))) {
        f->SetReadOnly(true);
        f->SetRequired(false);
    }
    AtualizarLabel();
}

void TnRukDMRUKCFGBEM::Reavaliar() {
    TnClientDataSet& ds = nClientDataSet();
    // With no current row the fields hold nothing to read, so the company and asset remembered by
    // the module are used. A new asset without configurations takes this path.
    const bool temLinha = ds.Active() && !ds.IsEmpty();
    const int e = temLinha ? campo("CODIGOEMPRESA").AsInteger() : empresa();
    const qint64 b = temLinha ? campo("CODIGOBEM").AsLargeInt() : FCodigoBem;
    ServicoReavaliacao().Reavaliar(e, b);
    // Reloads the rows and the label, both of which a revaluation may have altered.
    Refresh();
}

QJsonObject TnRukDMRUKCFGBEM::PegarJsonConfigExtra() {
    QJsonObject o = TnRukDMRukBemDetalhe::PegarJsonConfigExtra();
    // Passes the company's posting condition along with the form's configuration, so its reader
    // need not work it out again.
    o.insert(QStringLiteral("VerificarContabilizaItem"), VerificarContabilizaItem());
    return o;
}

void TnRukDMRUKCFGBEM::onCloseQueryEvent(bool& podeFechar) {
    TnRukDMRukBemDetalhe::onCloseQueryEvent(podeFechar);
    // Closing with an edit still open posts it. That runs the before-post question and the
    // after-post recalculation, and an exception from any of them leaves through this method.
    if (nClientDataSet().Active() && nClientDataSet().IsEditing())
        nClientDataSet().Post();
}

// ---------------------------------------------------------------------------------------------
// Field rules
void TnRukDMRUKCFGBEM::ConfigurarHabilitadoRequerido(const char* nome) {
    // The decision comes in through FEnabledRequiredFields, which the calling rule must set just
    // before. Enabled and required go together here: a field the method uses must be filled, and
    // one it doesn't use is locked.
    TnField& f = campo(nome);
    f.SetReadOnly(!FEnabledRequiredFields);
    f.SetRequired(FEnabledRequiredFields);
    // The last rule on a field decides (VALORRESIDUAL has two); values follow once all have run.
    m_estados.insert(f.FieldName().toUpper(), FEnabledRequiredFields);
}

// Brings the values in line with the states the rules left in m_estados. Returns true when it
// wrote something, which tells AplicarRegras to run the rules again. Example: a new row moved from
// method 2 to 4 loses its VIDAUTIL, and an empty UNIDADEMEDIDA becomes "UN".
bool TnRukDMRUKCFGBEM::LimparOuRestaurar() {
    if (!IsSugerir() || !metodoEmEscolha())
        return false;
    bool gravou = false;
    // Writing a field can fire its change handler, which calls AplicarRegras again. The
    // m_configurando flag makes that inner call return at once; otherwise it would clear m_estados
    // while this loop walks it.
    for (auto it = m_estados.cbegin(); it != m_estados.cend(); ++it) {
        TnField& f = nClientDataSet().FieldByName(it.key());
        if (!it.value() && it.key() == QLatin1String("TIPOCONFIGURACAO")) {
            // Kept, not cleared; a fiscal row is always of kind 1.
            if (f.AsInteger() != 1) {
                GravarCampo(f, 1);
                gravou = true;
            }
        } else if (!it.value()) {
            // The corporate value survives even when its rule is off, because it is maintained by
            // other processes and could not be typed again here.
            if (!f.IsNull() && it.key() != QLatin1String("VALORSOCIETARIO")) {
                GravarCampo(f, QVariant());
                gravou = true;
            }
        } else if (f.IsNull()) {
            // A field the method needs again gets its default back ("UN", residual 0).
            if (const TnDefinicao* d = f.definicao(); d && d->valorPadrao.isValid() && !d->valorPadrao.isNull()) {
                GravarCampo(f, d->valorPadrao);
                gravou = true;
            }
        }
    }
    return gravou;
}

// A new row, or a stored one whose method or kind is being changed: an edit that keeps them leaves
// the stored values alone.
bool TnRukDMRUKCFGBEM::metodoEmEscolha() const {
    TnClientDataSet& ds = nClientDataSet();
    // On a new row there are no stored values to protect, so the rules may clear and refill
    // freely.
    if (ds.State() == TnDataSetState::dsInsert)
        return true;
    // Compared with the stored values, so picking another method and then returning to the
    // original one counts as no change.
    return ds.State() == TnDataSetState::dsEdit && (mudou(campo("TIPODEPRECIACAO")) || mudou(campo("TIPOCONFIGURACAO")));
}

void TnRukDMRUKCFGBEM::ConfigurarCampoValoresSocietarios() {
    const int tipo = campo("TIPODEPRECIACAO").AsInteger();
    // The residual is decided here for the first time; ConfigurarCampoValorResidual builds on the
    // result.
    FEnabledRequiredFields = societario(tipo);
    ConfigurarHabilitadoRequerido("VALORRESIDUAL");
    // When a stored corporate row is edited, this is all that happens to the field: its lock stays
    // as it was and m_estados gets no entry for it. For a new row or the fiscal method, the rule
    // below overrides the flag.
    campo("VALORSOCIETARIO").SetRequired(true);
    if (nClientDataSet().State() == TnDataSetState::dsInsert || tipo == 1)
        ConfigurarHabilitadoRequerido("VALORSOCIETARIO");
}

void TnRukDMRUKCFGBEM::ConfigurarCamposUnidadeProduzida() {
    // Only method 4, units produced, works from a unit and production figures. For the other
    // methods the three fields are locked and, on a new or switched row, emptied.
    FEnabledRequiredFields = campo("TIPODEPRECIACAO").AsInteger() == 4;
    ConfigurarHabilitadoRequerido("UNIDADEMEDIDA");
    ConfigurarHabilitadoRequerido("PRODUCAOMENSALUNIDADES");
    ConfigurarHabilitadoRequerido("PRODUCAOTOTALUNIDADES");
}

void TnRukDMRUKCFGBEM::ConfigurarCampoPercentualEncargo() {
    // Only the fiscal method takes a typed yearly rate.
    FEnabledRequiredFields = campo("TIPODEPRECIACAO").AsInteger() == 1;
    ConfigurarHabilitadoRequerido("PERCENTUALENCARGO");
}

void TnRukDMRUKCFGBEM::ConfigurarCampoVidaUtil() {
    const int tipo = campo("TIPODEPRECIACAO").AsInteger();
    // Methods 2, 3 and 5 spread the value over a life in months. Method 4 is corporate too but is
    // left out, as it uses production capacity instead.
    FEnabledRequiredFields = tipo == 2 || tipo == 3 || tipo == 5;
    ConfigurarHabilitadoRequerido("VIDAUTIL");
}

void TnRukDMRUKCFGBEM::ConfigurarCampoTipoConfiguracao() {
    // A fiscal row has no choice of kind. The field is locked, and LimparOuRestaurar sets it to 1
    // instead of emptying it.
    FEnabledRequiredFields = societario(campo("TIPODEPRECIACAO").AsInteger());
    ConfigurarHabilitadoRequerido("TIPOCONFIGURACAO");
}

void TnRukDMRUKCFGBEM::ConfigurarCampoValorResidual() {
    // Reads the lock that ConfigurarCampoValoresSocietarios has just set, so it must run after it.
    // Method 2 with kind 1 stays open; method 2 with kind 2 is closed by the kind; method 1 is
    // closed already and stays so.
    FEnabledRequiredFields = campo("TIPOCONFIGURACAO").AsInteger() == 1 && !campo("VALORRESIDUAL").ReadOnly();
    ConfigurarHabilitadoRequerido("VALORRESIDUAL");
}

void TnRukDMRUKCFGBEM::ConfigurarCampoContaContabilEncargo() {
    if (Importacao()) {
        // An import fills the account from its file; a locked field would refuse the cell.
        campo("CONTACTBENCARGO").SetReadOnly(false);
        campo("CONTACTBENCARGO").SetRequired(false);
        return;
    }
    // Depends on the company and not on the method, which is why a change of method can leave this
    // rule out.
    FEnabledRequiredFields = VerificarContabilizaItem();
    ConfigurarHabilitadoRequerido("CONTACTBENCARGO");
}

// The order counts for VALORRESIDUAL, which the first and the last call both decide. The last one
// may only narrow what the first allowed.
void TnRukDMRUKCFGBEM::ConfigurarRegrasMetodo() {
    ConfigurarCampoValoresSocietarios();
    ConfigurarCamposUnidadeProduzida();
    ConfigurarCampoPercentualEncargo();
    ConfigurarCampoVidaUtil();
    ConfigurarCampoTipoConfiguracao();
    ConfigurarCampoValorResidual();
}

// Applies the field rules to the current row and then adjusts the values. With todas false the
// account rule is skipped, so the account has no entry in m_estados and is not emptied.
void TnRukDMRUKCFGBEM::AplicarRegras(bool todas) {
    TnClientDataSet& ds = nClientDataSet();
    // The flag stops re-entry: the writes made below fire change handlers that lead back here.
    if (m_configurando || !ds.Active())
        return;
    m_configurando = true;
    try {
        // A field the rules clear is a change, after which the framework resets the states: the
        // rules run once more on the settled values.
        for (int passo = 0; passo < 3; ++passo) {
            // Drops the states of the previous pass, so a field no rule mentions this time is left
            // alone.
            m_estados.clear();
            ConfigurarRegrasMetodo();
            if (todas)
                ConfigurarCampoContaContabilEncargo();
            if (!LimparOuRestaurar())
                break;
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set, and later calls would return
        // without applying any rule.
        m_configurando = false;
        throw;
    }
    m_configurando = false;
}

void TnRukDMRUKCFGBEM::ConfigurarTodasRegras() { AplicarRegras(true); }

void TnRukDMRUKCFGBEM::ConfigurarCampo(TnField& f) {
    TnRukDMRukBemDetalhe::ConfigurarCampo(f);
    // This hook receives one field at a time, but the rules cover the whole row, so only the first
    // field sets them off.
    if (f.Index() != 0)
        return;
    ConfigurarTodasRegras();
    AtualizarLabel();
}

void TnRukDMRUKCFGBEM::nClientDataSetTIPODEPRECIACAODefIntChange(TnField&) { AplicarRegras(false); }

void TnRukDMRUKCFGBEM::RotularValorSocietario() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    // An empty kind reads as useful life, the default for new rows.
    const bool vidaUtil = campo("TIPOCONFIGURACAO").IsNull() || campo("TIPOCONFIGURACAO").AsInteger() == 1;
    campo("VALORSOCIETARIO").SetDisplayLabel(vidaUtil ? QStringLiteral("Valor Societário") : QStringLiteral("Valor Justo"));
}

void TnRukDMRUKCFGBEM::nClientDataSetTIPOCONFIGURACAODefIntChange(TnField&) {
    // Label, rules and status text all depend on the row's kind or on values the rules may
    // rewrite, so all three are renewed.
    RotularValorSocietario();
    ConfigurarTodasRegras();
    AtualizarLabel();
}

// The rows of one asset can differ in kind, so the label has to follow the cursor.
void TnRukDMRUKCFGBEM::nClientDataSetAfterScroll(TnClientDataSet&) { RotularValorSocietario(); }

void TnRukDMRUKCFGBEM::nClientDataSetAfterInsert(TnClientDataSet&) {
    // An import brings the account from its file, and locking the field here would get in its way.
    if (Importacao())
        return;
    const bool contabiliza = VerificarContabilizaItem();
    campo("CONTACTBENCARGO").SetReadOnly(!contabiliza);
    campo("CONTACTBENCARGO").SetRequired(contabiliza);
}

// ---------------------------------------------------------------------------------------------
// Suggestions on entering a field
void TnRukDMRUKCFGBEM::Sugerir(TnField& f, const QVariant& v) {
    // The central guard for suggestions: a field the rules have locked takes no value, even if its
    // enter handler fires.
    if (f.ReadOnly())
        return;
    f.SetAsVariant(v);
    // The module's own form is preferred, with the form that received the label as fallback; with
    // neither, nothing is selected. Selecting the content lets the next keystroke replace the
    // suggestion.
    if (TnFrmVisual* form = Form() ? static_cast<TnFrmVisual*>(Form()) : m_formLabel.data())
        form->SelecionarConteudo(f.FieldName());
}

void TnRukDMRUKCFGBEM::nClientDataSetDATAINICIALDefIntEnter(TnField& f) {
    // The asset's acquisition date is the natural start, but it is offered only into an empty
    // field, so a typed date stays.
    if (nClientDataSet().IsEditing() && f.IsNull() && FDataAquisicao.isValid() && IsSugerir(f.FieldName()))
        Sugerir(f, FDataAquisicao);
}

void TnRukDMRUKCFGBEM::nClientDataSetVALORSOCIETARIODefIntEnter(TnField& f) {
    // Applies only while the field is open. DepoisConfigurar locks it, and Sugerir then leaves it
    // untouched.
    if (nClientDataSet().IsEditing() && f.IsNull() && IsSugerir(f.FieldName()))
        Sugerir(f, FValorBem);
}

void TnRukDMRUKCFGBEM::nClientDataSetVALORRESIDUALDefIntEnter(TnField& f) {
    // Zero is offered without asking IsSugerir, matching the default in the field's definition.
    if (nClientDataSet().IsEditing() && f.IsNull())
        Sugerir(f, 0.0);
}

void TnRukDMRUKCFGBEM::nClientDataSetPERCENTUALENCARGODefIntEnter(TnField& f) {
    // Only an empty rate: entering the field again keeps what was typed.
    if (!nClientDataSet().IsEditing() || !f.IsNull() || !IsSugerir(f.FieldName()) || Importacao())
        return;
    // A row that has no asset key yet borrows the one the module is working on.
    const qint64 b = campo("CODIGOBEM").IsNull() ? FCodigoBem : campo("CODIGOBEM").AsLargeInt();
    // The last argument 0 means there is no stored configuration, which makes GetPercentualEncargo
    // take the rate from the asset's account.
    Sugerir(f, GetPercentualEncargo(sessao().codigoEmpresa(), b, 0));
}

// Builds an unsaved configuration, with key 0, from what is typed on the row, so the accumulated
// charge can be worked out before anything is stored. The caller owns the result and must accept
// null.
std::unique_ptr<TConfiguracao> TnRukDMRUKCFGBEM::ConfiguracaoTemporaria() {
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const QDate aquisicao = FDataAquisicao;
    // The day before the configuration starts: 1 March 2024 gives 29 February 2024. The fiscal and
    // straight-line cases pass this day, while the others pass the row's end date.
    const QDate anterior = campo("DATAINICIAL").AsDate().addDays(-1);
    const QDate final_ = campo("DATAFINAL").AsDate();
    const int vida = campo("VIDAUTIL").AsInteger();
    const double valor = campo("VALORSOCIETARIO").AsFloat(), residual = campo("VALORRESIDUAL").AsFloat();
    const qint64 conta = campo("CONTACTBENCARGO").AsLargeInt();
    std::unique_ptr<TConfiguracao> c;
    using namespace TiposDepreciacao;
    switch (campo("TIPODEPRECIACAO").AsInteger()) {
    case Fiscal: c = std::make_unique<TConfiguracaoFiscal>(0, b, campo("PERCENTUALENCARGO").AsFloat(), aquisicao, anterior, conta, 0); break;
    case LinhaReta: c = std::make_unique<TConfiguracaoLinhaReta>(0, b, vida, aquisicao, anterior, valor, conta, residual, 0, 1); break;
    case SaldosCrescentes:
        c = std::make_unique<TConfiguracaoSaldoCrescente>(0, b, vida, aquisicao, final_, aquisicao, valor, conta, residual, 0, 1);
        break;
    case SaldosDecrescentes:
        c = std::make_unique<TConfiguracaoSaldoDecrescente>(0, b, vida, aquisicao, final_, aquisicao, valor, conta, residual, 0, 1);
        break;
    case UnidadesProduzidas:
        c = std::make_unique<TConfiguracaoUnidadeProduzida>(0, b, campo("PRODUCAOTOTALUNIDADES").AsFloat(),
                                                            campo("PRODUCAOMENSALUNIDADES").AsFloat(), aquisicao, final_, valor, conta,
                                                            QMap<QDate, double>{}, residual, 0, 1);
        break;
    // With no method chosen there is nothing to calculate, and the caller then makes no
    // suggestion.
    default: return nullptr;
    }
    // Makes sure the acquisition date is set whichever class was built.
    if (!c->DataAquisicao.isValid())
        c->DataAquisicao = aquisicao;
    return c;
}

void TnRukDMRUKCFGBEM::nClientDataSetENCARGOACUMULADODefIntEnter(TnField& f) {
    // A field its expression disabled (a later configuration of the view) takes nothing: the view's
    // earlier configurations carry what was accumulated.
    if (!nClientDataSet().IsEditing() || f.AsFloat() > 0 || f.ReadOnly())
        return;
    const QDate inicio = campo("DATAINICIAL").AsDate();
    // Both dates delimit the period to accumulate, so nothing is suggested until each is valid.
    if (!inicio.isValid() || !FDataAquisicao.isValid())
        return;
    const std::unique_ptr<TConfiguracao> cfg = ConfiguracaoTemporaria();
    if (!cfg)
        return;
    // Rounded before it reaches the field, since the calculation may give more decimals than a
    // money field holds.
    Sugerir(f, RoundValor(TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(*cfg, inicio)));
}

// ---------------------------------------------------------------------------------------------
// Questions about the asset and the row
bool TnRukDMRUKCFGBEM::VerificarContabilizaItem() {
    // During an import the account is optional, so the answer is no whatever the company's
    // setting.
    if (Importacao())
        return false;
    const int e = sessao().codigoEmpresa();
    // The controller is shared and holds one company at a time, so it is moved to the session's
    // company before being asked.
    if (ControleRuk().CodigoEmpresa() != e)
        ControleRuk().SetCodigoEmpresa(e);
    return ControleRuk().ContabilizaItem();
}

// Returns the account of the asset's latest allocation, with the higher key deciding between
// allocations that start on the same day. Returns 0 when the asset has none.
qint64 TnRukDMRUKCFGBEM::GetContaContabilBem(qint64 codigoBem) {
    Transacao t(conexao(), true);
    const auto ds = conexao().ExecutarSQL(QStringLiteral("SELECT CONTACTB FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                                                         "ORDER BY DATAINICIAL DESC, CODIGOBEMCONTACONTABIL DESC"),
                                          {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    const qint64 conta = ds->IsEmpty() ? 0 : ds->ValueAt(0, 0).toLongLong();
    t.commit();
    return conta;
}

double TnRukDMRUKCFGBEM::GetPercentualEncargo(int codigoEmpresa, qint64 codigoBem, qint64 codigoCfgBem) {
    // In cloud mode a stored configuration answers with its own rate. A key of 0, or desktop mode,
    // falls through to the rate kept on the asset's account.
    if (web() && codigoCfgBem > 0)
        return conexao()
            .PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("PERCENTUALENCARGO"),
                             QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOCFGBEM = :pCfg AND CODIGOBEM = :pBem"),
                             {{QStringLiteral("pEmpresa"), codigoEmpresa},
                              {QStringLiteral("pCfg"), ValorGrande(codigoCfgBem)},
                              {QStringLiteral("pBem"), ValorGrande(codigoBem)}})
            .toDouble();
    const qint64 conta = GetContaContabilBem(codigoBem);
    // An asset without an account gives 0.0 instead of an error.
    return conta ? ControleContaCtb().AsFloat(codigoEmpresa, conta, QStringLiteral("TaxaEncargo")) : 0.0;
}

// Finds the establishment the asset belonged to on a date. The result 0 means none was found, and
// callers use it to skip the recalculation of charges.
int TnRukDMRUKCFGBEM::PegarCodigoEstab(qint64 codigoBem, const QDate& data) {
    if (codigoBem == 0)
        return 0;
    Connection& c = conexao();
    const SqlParams bem{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}};
    const QVariant empresaBem = c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA"),
                                                  QStringLiteral("CODIGOBEM = :pCodigoBem"), bem);
    // The retroactive setting is read for the asset's own company, falling back to empresa() if
    // the asset isn't found. The shared controller stays on that company afterwards, so later
    // users must set theirs again, as ValidarDado does.
    ControleConfiguracaoRuk().SetCodigoEmpresa(empresaBem.isNull() ? empresa() : empresaBem.toInt());
    const bool retroativa = ControleConfiguracaoRuk().PermiteDepreciacaoRetroativa();
    // The allocation in force at the date; with retroactive depreciation, else the first one.
    if (data.isValid()) {
        SqlParams p = bem;
        p.set(QStringLiteral("pData"), data);
        // With allocations starting 1 January 2023 (establishment 1) and 1 January 2024
        // (establishment 2), 10 June 2023 gives 1 and 5 February 2024 gives 2.
        const auto ds = c.ExecutarSQL(
            QStringLiteral("SELECT CODIGOESTAB FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem AND DATAINICIAL <= :pData "
                           "ORDER BY DATAINICIAL DESC, CODIGOBEMCONTACONTABIL DESC"),
            p);
        if (!ds->IsEmpty())
            return ds->ValueAt(0, 0).toInt();
        // The date lies before the first allocation. Only companies that allow retroactive
        // depreciation go on to use that first one.
        if (!retroativa)
            return 0;
    }
    const auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                                                 "ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                                  bem);
    return ds->IsEmpty() ? 0 : ds->ValueAt(0, 0).toInt();
}

// Tells whether a stored configuration meets the condition. Values go in as parameters, and the
// condition text itself is fixed by the callers.
bool TnRukDMRUKCFGBEM::TemCfg(const QString& condicao, const SqlParams& params) {
    return conexao().PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOCFGBEM"), condicao, params);
}

bool TnRukDMRUKCFGBEM::PossuiConfiguracaoFiscal() {
    // Looks at stored rows, so a new row still being edited is not counted.
    return TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = 1"),
                  {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}});
}

bool TnRukDMRUKCFGBEM::PossuiConfiguracaoSocietaria() {
    return TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> 1"),
                  {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}});
}

// Meant for use after the row is stored: it then counts itself, so exactly 1 means the asset has
// no other useful-life row of this method. Fiscal rows and rows of kind 2 answer false.
bool TnRukDMRUKCFGBEM::EhPrimeiraCFGSocietaria() {
    const int tipo = campo("TIPODEPRECIACAO").AsInteger();
    if (tipo == 1 || campo("TIPOCONFIGURACAO").AsInteger() != 1)
        return false;
    return conexao()
               .PegarValorCampo(QStringLiteral("RUKCFGBEM"), QStringLiteral("COUNT(*)"),
                                QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = :pTipo AND TIPOCONFIGURACAO = 1"),
                                {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}, {QStringLiteral("pTipo"), tipo}})
               .toInt()
           == 1;
}

double TnRukDMRUKCFGBEM::ValorSocietarioParaAlocacoes() {
    // The depreciable part of the corporate value: 100000.00 with a residual of 10000.00 gives
    // 90000.00.
    return RoundValor(campo("VALORSOCIETARIO").AsFloat() - campo("VALORRESIDUAL").AsFloat());
}

bool TnRukDMRUKCFGBEM::SoAlterouContaCtb() {
    // Every other field as stored (an empty one filled counts as a change too), the account changed.
    TnClientDataSet& ds = nClientDataSet();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        // Fields that are not stored data, such as calculated ones, say nothing about what the
        // user changed. The account is left out because it is the one change allowed.
        if (f.FieldKind() != TnFieldKind::Data || f.FieldName().toUpper() == QLatin1String("CONTACTBENCARGO"))
            continue;
        if (mudou(f))
            return false;
    }
    return mudou(campo("CONTACTBENCARGO"));
}

// True lets ValidarDado skip its period checks: changing only the account of a stored row touches
// no date or amount.
bool TnRukDMRUKCFGBEM::VerificarPeriodo() { return nClientDataSet().State() == TnDataSetState::dsEdit && SoAlterouContaCtb(); }

QString TnRukDMRUKCFGBEM::PegarDescrisaoStatusIten() {
    TnClientDataSet& ds = nClientDataSet();
    // A new row has no stored key that a revaluation could refer to, so the text stays empty.
    if (!ds.Active() || ds.IsEmpty() || ds.State() == TnDataSetState::dsInsert || campo("CODIGOCFGBEM").IsNull())
        return {};
    Transacao t(conexao(), true);
    // MAX yields null when the configuration has no revaluation; comoData turns that into an
    // invalid date, and the text is then empty.
    const QDate data = comoData(conexao().PegarValorCampo(QStringLiteral("RUKREAVALIACAO"), QStringLiteral("MAX(DATA)"),
                                                          QStringLiteral("CODIGOCFGBEM = :pCfg"),
                                                          {{QStringLiteral("pCfg"), ValorGrande(campo("CODIGOCFGBEM").AsLargeInt())}}));
    t.commit();
    return data.isValid() ? QStringLiteral("Novo Valor Residual em ") + data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void TnRukDMRUKCFGBEM::AtualizarLabel() {
    // The text is kept in the module even without a form, and is copied to the label only while
    // both label and form exist.
    m_textoInfo = PegarDescrisaoStatusIten();
    if (FLblInfo && m_formLabel)
        FLblInfo->texto = m_textoInfo;
}

// Takes the highest lower key as the predecessor, relying on keys from the generator growing with
// time. Fiscal rows are left out, as they may be interleaved with the corporate ones.
bool TnRukDMRUKCFGBEM::VerificarCfgReavaliacao() {
    // The corporate configuration before this one: a revaluation on it made this row.
    const QVariant anterior = conexao().PegarValorCampo(
        QStringLiteral("RUKCFGBEM"), QStringLiteral("MAX(CODIGOCFGBEM)"),
        QStringLiteral("CODIGOBEM = :pCodigoBem AND CODIGOCFGBEM < :pCfg AND TIPODEPRECIACAO <> 1"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())},
         {QStringLiteral("pCfg"), ValorGrande(campo("CODIGOCFGBEM").AsLargeInt())}});
    if (anterior.isNull())
        return false;
    return conexao().PegarTemRegistro(QStringLiteral("RUKREAVALIACAO"), QStringLiteral("CODIGOREAVALIACAO"),
                                      QStringLiteral("CODIGOCFGBEM = :pCfg"), {{QStringLiteral("pCfg"), ValorGrande(anterior.toLongLong())}});
}

// ---------------------------------------------------------------------------------------------
// Editing, validation, saving
void TnRukDMRUKCFGBEM::nClientDataSetBeforeEdit(TnClientDataSet&) {
    // Checked before the edit opens, so both values are still the stored ones. Later movements or
    // posted periods were built on this configuration, and changing it would leave them
    // inconsistent.
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const QDate inicio = campo("DATAINICIAL").AsDate();
    if (TnRukServicos::PossuiMovimentoAposData(b, inicio))
        throw nException(QStringLiteral(
            "Não é possível alterar as informações da configuração pois o bem possui movimentações após a data inicial da mesma."));
    // The shared controller must hold the right company before it is asked about posted periods.
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstab(b, inicio), inicio))
        throw nException(QStringLiteral(
            "Não é possível alterar as informações da configuração pois o bem possui períodos contabilizados após a data inicial da mesma!"));
}

void TnRukDMRUKCFGBEM::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // 1
    if (!Importacao())
        if (const int e = sessao().codigoEmpresa())
            FCodigoEmpresa = e;
    // Filled in before the base validation, because the kind is a required field and the base
    // would otherwise meet it empty.
    if (web() && campo("TIPOCONFIGURACAO").IsNull())
        GravarCampo(campo("TIPOCONFIGURACAO"), 1);
    // The fiscal view has no kinds: a fiscal row of kind 2 would pass the same-date check beside one of kind 1.
    if (campo("TIPODEPRECIACAO").AsInteger() == 1 && campo("TIPOCONFIGURACAO").AsInteger() != 1)
        GravarCampo(campo("TIPOCONFIGURACAO"), 1);
    // 2
    TnRukDMRukBemDetalhe::ValidarDado();
    TnField& inicial = campo("DATAINICIAL");
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const int tipo = campo("TIPODEPRECIACAO").AsInteger();
    const int tipoCfg = campo("TIPOCONFIGURACAO").AsInteger();
    const QDate inicio = inicial.AsDate();
    // Separates the checks that concern a new row from those that also apply to a change.
    const bool editando = ds.State() == TnDataSetState::dsEdit;
    // One parameter set serves all the queries below, each of which names only the ones it needs.
    SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(b)},
                {QStringLiteral("pTipo"), tipo},
                {QStringLiteral("pCfg"), tipoCfg},
                {QStringLiteral("pData"), inicio},
                {QStringLiteral("pCodigo"), ValorGrande(campo("CODIGOCFGBEM").AsLargeInt())}};
    if (!editando) {
        // 3
        if (TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND DATAINICIAL = :pData AND TIPODEPRECIACAO = :pTipo AND "
                                  "TIPOCONFIGURACAO = :pCfg AND CODIGOCFGBEM <> :pCodigo"),
                   p))
            throw EnField(&inicial, QStringLiteral("Existe uma configuração para esta forma de depreciação/Configuração na data informada!"));
        // 4
        if (TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = :pTipo AND DATAINICIAL > :pData AND CODIGOCFGBEM <> :pCodigo"),
                   p))
            throw EnField(&inicial, kDataSuperior);
    }
    if (tipo != 1) {
        // 5
        if (TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> :pTipo AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = :pCfg"),
                   p))
            throw EnField(&inicial, tipoCfg == 1 ? QStringLiteral("Só é permitido um tipo de configuração societária por bem!")
                                                 : QStringLiteral("Só é permitido uma configuração de valor justo por bem!"));
        // 6: the corporate useful-life configuration changes only through the deemed-cost process.
        if (tipoCfg == 1 && TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = :pTipo AND TIPOCONFIGURACAO = 1"), p)) {
            // The message names the routine as the menu shows it, with a fixed name when the menu
            // has no such action.
            QString rotina = GetMenuAction(QStringLiteral("actTnRukDPCustoAtribuido"));
            if (rotina.isEmpty())
                rotina = QStringLiteral("Custo Atribuído");
            throw EnField(&inicial,
                          QStringLiteral("Forma de Depreciação Societária já incluída para este Bem! Favor proceder alteração pela Rotina (")
                              + rotina + QStringLiteral(")!"));
        }
    }
    // 7
    if (tipo == 4 && campo("PRODUCAOMENSALUNIDADES").AsFloat() > campo("PRODUCAOTOTALUNIDADES").AsFloat())
        throw EnField(&campo("PRODUCAOMENSALUNIDADES"), QStringLiteral("A produção mensal não pode ser menor que a produção total!"));
    // 8
    campo("VALORSOCIETARIO").SetReadOnly(true);
    campo("VALORSOCIETARIO").SetRequired(false);
    // 9
    ControleConfiguracaoRuk().SetCodigoEmpresa(campo("CODIGOEMPRESA").AsInteger());
    if (!Importacao() && ControleConfiguracaoRuk().PermiteDepreciacaoRetroativa() && FDataAquisicao.isValid() && inicio < FDataAquisicao) {
        const int r = sessao().dialogs().nMessageDlg(
            QStringLiteral("Atenção! A Data de Início da Depreciação é inferior a data de entrada do bem no imobilizado. Deseja continuar?"),
            TipoDialogo::Confirmacao, {QStringLiteral("Não"), QStringLiteral("Sim")});
        // The answer is the position of the button, and "Não" comes first here, so 1 is yes. The
        // posting-type question lists "Sim" first and tests for 0.
        if (r != 1)
            throw EnField(&inicial, kCancelado);
    }
    // 10
    if (!VerificarPeriodo()) {
        ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstab(b, inicio), inicio))
            throw nException(
                QStringLiteral("Não é possível incluir a configuração pois existem períodos contabilizados após a data inicial da mesma"));
        if (TnRukServicos::PossuiMovimentoAposData(b, inicio))
            throw nException(
                QStringLiteral("Não é possível incluir a configuração pois o bem possui movimentações após a data inicial da mesma."));
    }
}

void TnRukDMRUKCFGBEM::nClientDataSetBeforePost(TnClientDataSet&) { ValidarConfiguracaoTipoContabilizacao(); }

// Works out whether the row forces another posting type on the asset and asks for consent. The
// result is only noted in m_novoTipoLancamento, and GravarTipoLancamentoContabil writes it
// together with the row.
void TnRukDMRUKCFGBEM::ValidarConfiguracaoTipoContabilizacao() {
    // Clears what an earlier post that failed or was cancelled may have left behind, which would
    // otherwise be written with this row.
    m_novoTipoLancamento = 0;
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const int atual = conexao()
                          .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("TIPOLANCAMENTOCONTABIL"),
                                           QStringLiteral("CODIGOBEM = :pCodigoBem"), {{QStringLiteral("pCodigoBem"), ValorGrande(b)}})
                          .toInt();
    // Both questions look at the whole asset, since its posting type depends on which views its
    // configurations cover.
    const bool fiscais = PossuiConfiguracaoFiscal(), societarias = PossuiConfiguracaoSocietaria();
    QString nome;
    switch (atual) {
    case 1: nome = QStringLiteral("Normal"); break;
    case 2: nome = QStringLiteral("Societária"); break;
    case 3: nome = QStringLiteral("Fiscal"); break;
    default: break;
    }
    int novo = 0;
    QString fim;
    // A fiscal row on an asset of type 1 or 2 with corporate rows gives 4, both views. On type 2
    // without corporate rows it gives 3. Type 1 without them stays as it is.
    if (campo("TIPODEPRECIACAO").AsInteger() == 1) {
        if (societarias && (atual == 1 || atual == 2)) {
            novo = 4;
            fim = QStringLiteral(" Deseja alterar o tipo de contabilização do bem para Fiscal/Societária?");
        } else if (atual == 2) {
            novo = 3;
            fim = QStringLiteral(" Deseja alterar o tipo de contabilização do bem para Fiscal?");
        }
    } else if (fiscais && (atual == 1 || atual == 3)) {
        novo = 4;
        fim = QStringLiteral(" Deseja alterar o tipo de contabilização do bem para Fiscal/Societária?");
    } else if (atual == 3) {
        novo = 2;
        fim = QStringLiteral(" Deseja alterar o tipo de contabilização do bem para Societária?");
    }
    if (novo == 0)
        return;
    // An import asks nothing and takes the change, as the other registers take their questions.
    if (!Importacao()) {
        const QString texto = QStringLiteral("Bens com configuração de contabilização ") + nome
                              + QStringLiteral(" só podem possuir uma configuração ") + nome + (novo == 4 ? QStringLiteral(".") : QString())
                              + fim;
        // "Sim" is the first button, so 0 is yes. Any other answer throws, which stops the post
        // and keeps both the row and the posting type unwritten.
        if (sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
            throw nException(kCancelado);
    }
    // Set only once the change is accepted, so a refusal leaves it at 0.
    m_novoTipoLancamento = novo;
}

void TnRukDMRUKCFGBEM::GravarTipoLancamentoContabil() {
    // Zero means the asset keeps its posting type, and RUKBEM is then not touched.
    if (m_novoTipoLancamento == 0)
        return;
    conexao().ExecutarSQLDireto(
        QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = :pTipo WHERE CODIGOBEM = :pCodigoBem"),
        {{QStringLiteral("pTipo"), m_novoTipoLancamento}, {QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}});
}

void TnRukDMRUKCFGBEM::nClientDataSetAfterPost(TnClientDataSet&) {
    // The type has been written with the row by now; clearing it keeps it from being written again
    // with the next one.
    m_novoTipoLancamento = 0;
    SalvarRegistro();
}

// Brings everything derived from the configurations up to date after a row is stored. The steps
// share one transaction, and the commit comes only after the last of them, so a failure leaves
// none of them half done.
void TnRukDMRUKCFGBEM::SalvarRegistro() {
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const QDate inicio = campo("DATAINICIAL").AsDate();
    try {
        Transacao t(conexao());
        // End dates come first, so the steps after it work on settled periods.
        TnRukServicos::AtualizarDataFinalCFGs(b);
        // Outside cloud mode only the first useful-life row of a corporate method sets the value
        // of the allocations; in cloud mode each save does.
        if (web() || EhPrimeiraCFGSocietaria())
            TnRukServicos::AtualizarValorSocietarioAlocacoes(b, ValorSocietarioParaAlocacoes());
        // Charges need an establishment at the start date. Without one the row is kept and no
        // charges are generated; cloud mode leaves this step out.
        if (!web() && PegarCodigoEstab(b, inicio) != 0)
            TnRukServicos::RegerarEncargos(b, inicio);
        t.commit();
    } catch (const nException& e) {
        throw nException(kRegerar + e.message());
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// Deleting
void TnRukDMRUKCFGBEM::nClientDataSetBeforeDelete(TnClientDataSet&) {
    const qint64 b = campo("CODIGOBEM").AsLargeInt();
    const QDate inicio = campo("DATAINICIAL").AsDate();
    const int tipo = campo("TIPODEPRECIACAO").AsInteger();
    // These checks run before anything is removed, and the first one that fails stops the deletion
    // with its own message.
    if (TnRukServicos::PossuiMovimentoAposData(b, inicio))
        throw nException(QStringLiteral("Não é possível deletar a configuração pois existem movimentações após a data inicial da mesma!"));
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa());
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(PegarCodigoEstab(b, inicio), inicio))
        throw nException(
            QStringLiteral("Não é possível deletar a configuração pois existem períodos contabilizados após a data inicial da mesma!"));
    // A row made by a revaluation has to be undone by cancelling that revaluation, otherwise the
    // two would no longer match. Fiscal rows are not concerned.
    if (tipo != 1 && VerificarCfgReavaliacao())
        throw nException(
            QStringLiteral("Não é possível deletar configurações oriundas de alteração do valor residual, favor cancelar a alteração!"));
    // Only the latest configuration of a method can go; removing one from the middle would leave a
    // gap in the method's periods.
    if (TemCfg(QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = :pTipo AND DATAINICIAL > :pData"),
               {{QStringLiteral("pCodigoBem"), ValorGrande(b)}, {QStringLiteral("pTipo"), tipo}, {QStringLiteral("pData"), inicio}}))
        throw nException(kDataSuperior);
    // Noted now because after the deletion the current row is another one, or none. It is set
    // last, once all the checks have passed.
    m_bemExcluido = b;
}

void TnRukDMRUKCFGBEM::nClientDataSetAfterDelete(TnClientDataSet&) {
    const qint64 b = m_bemExcluido;
    // Cleared before the work starts, so an exception below cannot leave the key behind for a
    // later deletion.
    m_bemExcluido = 0;
    if (b == 0)
        return;
    try {
        Transacao t(conexao());
        TnRukServicos::AtualizarDataFinalCFGs(b);
        // Passes an empty date, where saving passes the start of the row: the deleted
        // configuration no longer offers one to start from.
        TnRukServicos::RegerarEncargos(b, QDate());
        t.commit();
    } catch (const nException& e) {
        throw nException(kRegerar + e.message());
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------
QJsonDocument TnRukDMRUKCFGBEM::RegerarEncargosJson(const QString& parametros) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(parametros.toUtf8(), &erro);
    // Valid JSON that is not an object, such as an array, is refused as well.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw nException(QStringLiteral("Parâmetros inválidos para regerar encargos: ") + erro.errorString());
    const QJsonObject o = doc.object();
    const QJsonValue bemJson = o.value(QStringLiteral("CODIGOBEM"));
    // The key may come as text or as a number. Text keeps all 64 bits, while a JSON number read as
    // a double is exact only up to 2 to the power of 53.
    const qint64 b = bemJson.isString() ? bemJson.toString().toLongLong() : qint64(bemJson.toDouble());
    const QString texto = o.value(QStringLiteral("DATAINICIAL")).toString();
    // ISO is tried first, then day/month/year: "2024-03-15T00:00:00" and "15/03/2024" give the
    // same day. Anything else leaves the date invalid.
    QDate data = QDate::fromString(texto.left(10), Qt::ISODate);
    if (!data.isValid())
        data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    try {
        Transacao t(conexao());
        // With an invalid date PegarCodigoEstab answers for the first allocation, so an asset that
        // has one is still recalculated.
        if (PegarCodigoEstab(b, data) != 0)
            TnRukServicos::RegerarEncargos(b, data);
        t.commit();
    } catch (const nException& e) {
        throw nException(kRegerar + e.message());
    }
    // An empty object signals success; failures leave as exceptions.
    return QJsonDocument(QJsonObject());
}

// Runs when the program or library loads and registers the class under this text, so the text must
// stay equal to the name others ask for.
static const nClassRegistrar<TnRukDMRUKCFGBEM> reg("TnRukDMRUKCFGBEM");
