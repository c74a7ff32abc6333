/*
 * Ties an asset's value and quantity to accounts, cost centres and locations, and keeps the
 * allocated total in step with the asset. The constructor describes the fields and hooks the
 * dataset events, and DepoisConfigurar then opens or closes fields by company settings. On a save,
 * ValidarDado checks the row and asks about a differing total, BeforePost refuses changes under
 * posted periods, and AfterPost rebuilds charges and credits. A delete runs in two halves that
 * share m_dataExcluida. FValorTotal and FQuantidadeTotal are shared by the checks, the suggestions
 * and the closing question, and CarregarInfoLancamentoBem has to refresh them before they are
 * compared.
 */
#include "assets/nRukDMRUKBEMCONTACONTABIL.h"

#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/ControleUsuario.h"
#include "base/RukServicos.h"
#include "base/RukAcoes.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "forms/FormModels.h"
#include "core/Dialogs.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "registry/Registry.h"

#include <cmath>

namespace {

// The rules write fields the person may not change.
void gravarProprio(TnField& f, const QVariant& v) { TnDMClientDataSet::GravarCampo(f, v); }
}  // namespace

// Describes the screen and its fields first, then hooks the events. The lambdas capture this, so
// the handlers live exactly as long as the module that owns the dataset.
TnRukDMRUKBEMCONTACONTABIL::TnRukDMRUKBEMCONTACONTABIL(QObject* owner) : TnRukDMRukBemDetalhe(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
        "CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO from RUKBEMCONTACONTABIL "
        "WHERE CODIGOBEM = :CODIGOBEM ORDER BY CODIGOBEM, CODIGOBEMCONTACONTABIL");
    d.caption = QStringLiteral("Conta Contabil");
    d.cadCons = QStringLiteral("nRukDCRUKBEMCONTACONTABIL");
    d.pacote = QStringLiteral("Pb");
    d.podeAlterarChave = false;
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA;CODIGOBEM");
    d.menus = {{QStringLiteral("Conta Contabil"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nRuk"), -1, 5, true},
               {QStringLiteral("Conta Contabil"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nKol"), -1, 5, true}};
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOBEMCONTACONTABIL"), QStringLiteral("CODIGOBEMCONTACONTABIL"));
    codigo.label = QStringLiteral("Código Bem por Conta Contábil");
    // The key comes from a sequence and is hidden and disabled, because it has to be filled
    // without the person ever seeing it.
    codigo.gerador = QStringLiteral("GEN_CODIGOBEMCONTACONTABIL");
    codigo.visivel = false;
    codigo.habilitado = false;
    codigo.requerido = true;
    TnDefinicao& origem = d.campo(QStringLiteral("CODIGOORIGEM"));
    origem.label = QStringLiteral("Código Conta Contabil Origem");
    origem.visivel = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"));
    bem.requerido = true;
    bem.visivel = false;
    // The field starts from the shared CODIGOBEM definition, so its generator and look-up are
    // removed here: an allocation belongs to an asset that already exists and must not draw a new
    // asset number.
    bem.gerador.clear();
    bem.lookup = {};
    d.campo(QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB")).requerido = true;
    d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTBIMOB")).requerido = true;
    d.campo(QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"));
    d.campo(QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"));
    TnDefinicao& inicial = d.campo(QStringLiteral("DATAINICIAL"), QStringLiteral("DICDATA"));
    inicial.label = QStringLiteral("Data Inicial");
    inicial.requerido = true;
    inicial.hint = QStringLiteral("Informe a data inicial em que o bem passará para a conta contábil");
    TnDefinicao& final_ = d.campo(QStringLiteral("DATAFINAL"), QStringLiteral("DICDATA"));
    final_.label = QStringLiteral("Data Final");
    // DATAFINAL is shown but not typed. DepoisConfigurar closes it again on the live field, since
    // the definition alone does not touch a field that is already created.
    final_.habilitado = false;
    TnDefinicao& qtd = d.campo(QStringLiteral("QUANTIDADE"));
    qtd.label = QStringLiteral(" Quantidade");
    qtd.requerido = true;
    qtd.formatoExibicao = QStringLiteral("#0");
    qtd.hint = QStringLiteral("Informe a quantidade do bem pertencente a conta contábil");
    TnDefinicao& valor = d.campo(QStringLiteral("VALOR"), QStringLiteral("DICVALOR"));
    valor.label = QStringLiteral(" Valor");
    valor.requerido = true;
    valor.formatoExibicao = QStringLiteral("###,###,###.00");
    valor.hint = QStringLiteral("Informe o valor do bem pertencente a conta contábil");
    TnDefinicao& soc = d.campo(QStringLiteral("VALORSOCIETARIO"), QStringLiteral("DICVALOR"));
    soc.label = QStringLiteral("Valor Societário a Depreciar");
    soc.formatoExibicao = QStringLiteral("###,###,###.00");

    eventos.BeforeEdit = [this](TnClientDataSet& ds) { nClientDataSetBeforeEdit(ds); };
    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.AfterDelete = [this](TnClientDataSet& ds) { nClientDataSetAfterDelete(ds); };
    // These three enter handlers suggest values while the field is still null, so something
    // already typed is not overwritten.
    SetDefIntEnter(QStringLiteral("DATAINICIAL"), [this](TnField& f) { nClientDataSetDATAINICIALDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("QUANTIDADE"), [this](TnField& f) { nClientDataSetQUANTIDADEDefIntEnter(f); });
    SetDefIntEnter(QStringLiteral("VALOR"), [this](TnField& f) { nClientDataSetVALORDefIntEnter(f); });
}

void TnRukDMRUKBEMCONTACONTABIL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Conta Contabil"), 5, -1, false, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}, {4, acao}});
}

void TnRukDMRUKBEMCONTACONTABIL::AntesConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::AntesConfigurar(form);
    SetTituloDetalhe(QStringLiteral("Detalhamento de Conta Contábil"));
}

// The company has to be set in ControleRuk before the two Habiliar calls at the end, because both
// read it from there. A null form is accepted: the field rules are still applied, and just the
// screen actions are skipped.
void TnRukDMRUKBEMCONTACONTABIL::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::DepoisConfigurar(form);
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    m_form = form;
    if (form)
        form->ConfigurarActionForm({1}, false);
    // Both the definition and the live field are closed. VALORSOCIETARIO is filled by ValidarDado,
    // so typing into it would compete with that copy.
    for (const char* c : {"DATAFINAL", "VALORSOCIETARIO"}) {
        Definicao().campo(QString::fromLatin1(c)).habilitado = false;
        if (TnField* f = nClientDataSet().FindField(QString::fromLatin1(c)))
            f->SetReadOnly(true);
    }
    HabiliarContaContabil();
    HabiliarLocalFisico();
}

// Enabled and required move together: a field that is required but read-only could not be filled
// and would block the save. With usa false the field becomes read-only and optional, with usa true
// editable and mandatory.
void TnRukDMRUKBEMCONTACONTABIL::habilitar(const char* campoNome, bool usa) {
    TnDefinicao& d = Definicao().campo(QString::fromLatin1(campoNome));
    d.habilitado = usa;
    d.requerido = usa;
    if (TnField* f = nClientDataSet().FindField(QString::fromLatin1(campoNome))) {
        f->SetReadOnly(!usa);
        f->SetRequired(usa);
    }
}

// Governs CODIGOCENTROCUSTO and leaves CONTACTB alone, which the constructor makes required
// whatever the company uses.
void TnRukDMRUKBEMCONTACONTABIL::HabiliarContaContabil() {
    habilitar("CODIGOCENTROCUSTO", TnRukServicos::AlocacaoUsaCentroCusto(ControleRuk().CodigoEmpresa()));
}

void TnRukDMRUKBEMCONTACONTABIL::HabiliarLocalFisico() {
    habilitar("CODIGOLOCALFISICO", TnRukServicos::AlocacaoUsaLocalFisico(ControleRuk().CodigoEmpresa()));
}

// In the cloud the company alone has to be selected; on the desktop the asset is needed as well,
// because the tab hangs on the current asset.
QString TnRukDMRUKBEMCONTACONTABIL::PegarVerificaSelecao() {
    return sessao().nDMPersonalizacao().EhCloud() ? QStringLiteral("CODIGOEMPRESA") : QStringLiteral("CODIGOEMPRESA;CODIGOBEM");
}

QJsonObject TnRukDMRUKBEMCONTACONTABIL::PegarJsonConfigExtra() {
    QJsonObject o = TnRukDMRukBemDetalhe::PegarJsonConfigExtra();
    // Both flags answer for the company ControleRuk holds at this moment, which DepoisConfigurar
    // sets to the session's company.
    o.insert(QStringLiteral("UtilizaCentroCusto"), ControleRuk().UsaCentroCusto());
    o.insert(QStringLiteral("UtilizaLocalFisico"), ControleRuk().UsaLocalFisico());
    return o;
}

// Recomputes the allocated totals from the database and then corrects them by the row being typed.
// It starts from the stored sums on each call, so calling it twice in one save gives the same
// result. The base loads come first because the query uses FCodigoBem and FDataAquisicao.
void TnRukDMRUKBEMCONTACONTABIL::CarregarInfoLancamentoBem() {
    TnRukDMRukBemDetalhe::CarregarInfoLancamentoBem();
    CarregarInfoLancamentoBemBanco();
    // Just the rows starting on the acquisition date count, which is the date ValidarDado demands
    // of a saved row. COALESCE turns the sum of no rows into 0 instead of null.
    const QVariant v = conexao().PegarValorCampo(
        QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("COALESCE(SUM(VALOR), 0), COALESCE(SUM(QUANTIDADE), 0)"),
        QStringLiteral("CODIGOBEM = :pCodigoBem AND DATAINICIAL = :pData"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}, {QStringLiteral("pData"), FDataAquisicao}});
    const QVariantList l = v.toList();
    FValorTotal = l.value(0).toDouble();
    FQuantidadeTotal = int(l.value(1).toDouble());
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    // A new row is not in the stored sum yet, so its whole value is added: 600 stored and 400
    // typed give 1000.
    if (ds.State() == TnDataSetState::dsInsert) {
        FValorTotal += campo("VALOR").AsFloat();
        FQuantidadeTotal += int(campo("QUANTIDADE").AsFloat());
    } else if (ds.State() == TnDataSetState::dsEdit) {
        // An edited row is already in the stored sum with its old value, so just the difference is
        // added: 600 stored with a row going from 200 to 250 gives 650.
        FValorTotal += campo("VALOR").AsFloat() - campo("VALOR").OldValue().toDouble();
        FQuantidadeTotal += int(campo("QUANTIDADE").AsFloat() - campo("QUANTIDADE").OldValue().toDouble());
    }
}

// Half a cent is the tolerance, so rounding noise in the doubles does not count as a difference:
// 1000.004 against 1000.00 passes, 999.99 does not.
bool TnRukDMRUKBEMCONTACONTABIL::PodeFecharCadastro() { return std::abs(FValorTotal - FValorBem) < 0.005; }

// Gives the index of the button chosen, 0 for "Sim", and also 0 when there is nothing to ask, so
// callers treat anything but 0 as a refusal. An asset of 1000 with 900 allocated gets the
// "menores" text. An import is not interrupted by the question.
int TnRukDMRUKBEMCONTACONTABIL::perguntaTotais() {
    if (Importacao() || std::abs(FValorBem - FValorTotal) < 0.005)
        return 0;
    const QString texto = FValorBem > FValorTotal ? QStringLiteral("O valores lançados são menores que o valor total do Bem! Confirma valores?")
                                                  : QStringLiteral("O valores lançados são maiores que o valor total do Bem! Confirma valores?");
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")});
}

// Recounts before asking, so that a row still being typed is part of the comparison. The answer
// given here replaces the one from the base class.
void TnRukDMRUKBEMCONTACONTABIL::onCloseQueryEvent(bool& podeFechar) {
    TnRukDMRukBemDetalhe::onCloseQueryEvent(podeFechar);
    CarregarInfoLancamentoBem();
    // "Sim" confirms the values and lets the tab close; "Não" keeps it open.
    podeFechar = Importacao() || perguntaTotais() == 0;
}

void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetDATAINICIALDefIntEnter(TnField& f) {
    if (nClientDataSet().IsEditing() && f.IsNull() && FDataAquisicao.isValid())
        f.SetAsDate(FDataAquisicao);
}

// Suggests what is left to allocate: an asset of 10 units with 4 allocated proposes 6. It relies
// on the totals of the last recount and does not reload them.
void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetQUANTIDADEDefIntEnter(TnField& f) {
    if (nClientDataSet().IsEditing() && f.IsNull() && FQuantidadeBem != 0)
        f.SetAsFloat(FQuantidadeBem - FQuantidadeTotal);
}

// Suggests the share of the asset's value that matches the typed quantity, so QUANTIDADE has to be
// filled first: 1000 over 10 units with 6 typed gives 600.
void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetVALORDefIntEnter(TnField& f) {
    // No quantity on the asset: nothing to divide by, no suggestion.
    if (nClientDataSet().IsEditing() && f.IsNull() && FValorBem != 0 && FQuantidadeBem != 0)
        f.SetAsFloat(FValorBem / FQuantidadeBem * campo("QUANTIDADE").AsFloat());
}

// Throwing here stops the change before the person starts typing. A movement on the asset blocks
// the edit, and so does a row with a nonzero CODIGOORIGEM, which marks an automatically generated
// allocation.
void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetBeforeEdit(TnClientDataSet&) {
    if (TnRukServicos::PossuiMovimentoAposData(campo("CODIGOBEM").AsLargeInt(), QDate()))
        throw nException(
            QStringLiteral("Não é possível alterar as informações pois o bem possui movimentações após a data inicial da alocação."));
    if (campo("CODIGOORIGEM").AsLargeInt() != 0)
        throw nException(QStringLiteral("Não é permitido alterar as informações de alocações geradas automaticamente!"));
}

// Looks up the type of the code in the row, within the row's company. The field's own name serves
// as the column name in the looked-up table, so a field can use this check just when both names
// agree. A null field passes, because whether it must be filled is decided by the required flag.
void TnRukDMRUKBEMCONTACONTABIL::analitico(const char* campoNome, const QString& tabela, const QString& colunaTipo, const QString& mensagem) {
    TnField& f = campo(campoNome);
    if (f.IsNull())
        return;
    // Read from the table behind the lookup: current, and there while the lookup's module is not.
    const QVariant tipo = conexao().PegarValorCampo(
        tabela, colunaTipo, QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND %1 = :pCodigo").arg(f.FieldName().toUpper()),
        {{QStringLiteral("pCodigoEmpresa"), campo("CODIGOEMPRESA").AsInteger()}, {QStringLiteral("pCodigo"), ValorGrande(f.AsLargeInt())}});
    // Type 1 is refused, and so is a null type. The error carries the field, so it can be tied to
    // the place where the wrong code was typed.
    if (tipo.isNull() || tipo.toString().trimmed() == QLatin1String("1"))
        throw EnField(&f, mensagem);
}

// The plain checks run first and the question about the totals comes last, so nobody is asked to
// confirm values for a row that is going to be refused anyway.
void TnRukDMRUKBEMCONTACONTABIL::ValidarDado() {
    TnRukDMRukBemDetalhe::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    if (!Importacao())
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, QStringLiteral("DATAINICIAL"));
    TnField& valor = campo("VALOR");
    if (valor.AsFloat() <= 0)
        throw EnField(&valor, QStringLiteral("Valor do item deve ser maior que zero."));
    // This rule also keeps the totals right: the stored sum takes rows of the acquisition date, so
    // a row with another date would drop out of later counts.
    if (FDataAquisicao.isValid() && campo("DATAINICIAL").AsDate() != FDataAquisicao)
        throw nException(QStringLiteral("A data inicial deve ser igual a data de aquisição do Bem!"));
    // VALORSOCIETARIO is read-only on the screen, so it is written through the helper for fields
    // the person may not change.
    if (IsSugerir(QStringLiteral("VALORSOCIETARIO")))
        gravarProprio(campo("VALORSOCIETARIO"), valor.AsVariant());
    analitico("CONTACTB", QStringLiteral("PLANOESPEC"), QStringLiteral("TIPOCONTA"),
              QStringLiteral("Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"));
    analitico("CODIGOCENTROCUSTO", QStringLiteral("CENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"),
              QStringLiteral("Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!"));
    analitico("CODIGOLOCALFISICO", QStringLiteral("LOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"),
              QStringLiteral("Local inválido!\n\rO local informado deve ser do tipo analítico!"));
    CarregarInfoLancamentoBem();
    // A "Não" puts the focus on CODIGOESTAB, if the form still exists, and gives up the save
    // without a further error message.
    if (perguntaTotais() != 0) {
        if (m_form)
            m_form->focar(QStringLiteral("CODIGOESTAB"));
        Abort();
    }
}

// The table is tested first, and the short circuit then keeps the query from running against a
// table this database does not have.
bool TnRukDMRUKBEMCONTACONTABIL::JapossuiCFG() {
    return conexao().tableExists(QStringLiteral("RUKCFGBEM"))
           && conexao().PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                         {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}});
}

bool TnRukDMRUKBEMCONTACONTABIL::JapossuiDACON() {
    return conexao().tableExists(QStringLiteral("RUKCFGDACON"))
           && conexao().PegarTemRegistro(QStringLiteral("RUKCFGDACON"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                         {{QStringLiteral("pCodigoBem"), ValorGrande(campo("CODIGOBEM").AsLargeInt())}});
}

// The company must be set in the shared control object before the question, since the call itself
// takes just the establishment and the date.
bool TnRukDMRUKBEMCONTACONTABIL::PossuiContabilizacao() {
    ControleContabilizacaoRuk().SetCodigoEmpresa(campo("CODIGOEMPRESA").AsInteger());
    return ControleContabilizacaoRuk().PossuiContabilizacaoAposData(campo("CODIGOESTAB").AsInteger(), campo("DATAINICIAL").AsDate());
}

// The posted-period guard concerns edits of assets with a charge configuration; a new row passes
// it.
void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetBeforePost(TnClientDataSet& ds) {
    if (ds.State() == TnDataSetState::dsEdit && JapossuiCFG() && PossuiContabilizacao())
        throw nException(QStringLiteral("Não é permitido alterar a alocação pois existem períodos contabilizados!"));
    // Stored totals plus this row (new) or its change (edited); recounted so a repeated post adds once.
    CarregarInfoLancamentoBem();
}

// What has to be rebuilt is decided before the transaction opens. Charges and credits then share
// one transaction, so a failure in the credits also takes back the charges already redone, and the
// error goes on with a prefix naming the step.
void TnRukDMRUKBEMCONTACONTABIL::RepararEncargos(const QDate& data) {
    Connection& c = conexao();
    const qint64 codigo = campo("CODIGOBEM").AsLargeInt();
    const bool cfg = JapossuiCFG(), dacon = JapossuiDACON();
    c.StartTransaction();
    try {
        if (cfg)
            TnRukServicos::RegerarEncargos(codigo, data);
        if (dacon)
            TnRukServicosDACON::RegerarCreditosDaconBem(codigo, data);
        c.Commit();
    } catch (const nException& e) {
        c.RollBack();
        throw nException(QStringLiteral("Problemas ao regerar encargos: ") + e.message());
    }
}

void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetAfterPost(TnClientDataSet&) { RepararEncargos(campo("DATAINICIAL").AsDate()); }

// Remembers the date for AfterDelete, when this row can no longer be read, and takes the row out
// of the totals: 1000 stored less a deleted 400 leaves 600. A row with another date was never in
// the sum, so it is not subtracted.
void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetBeforeDelete(TnClientDataSet&) {
    m_dataExcluida = campo("DATAINICIAL").AsDate();
    CarregarInfoLancamentoBem();
    if (m_dataExcluida == FDataAquisicao) {
        FValorTotal -= campo("VALOR").AsFloat();
        FQuantidadeTotal -= int(campo("QUANTIDADE").AsFloat());
    }
}

void TnRukDMRUKBEMCONTACONTABIL::nClientDataSetAfterDelete(TnClientDataSet&) {
    // The deleted row's charges and instalments go with it.
    if (!FCodigoBem)
        return;
    Connection& c = conexao();
    // The test is repeated with FCodigoBem instead of calling JapossuiCFG, which reads the asset
    // from the current row: after deleting the last row there is none.
    const bool cfg = c.tableExists(QStringLiteral("RUKCFGBEM"))
                     && c.PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :p"),
                                           {{QStringLiteral("p"), ValorGrande(FCodigoBem)}});
    const bool dacon = c.tableExists(QStringLiteral("RUKCFGDACON"))
                       && c.PegarTemRegistro(QStringLiteral("RUKCFGDACON"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :p"),
                                             {{QStringLiteral("p"), ValorGrande(FCodigoBem)}});
    c.StartTransaction();
    try {
        if (cfg)
            TnRukServicos::RegerarEncargos(FCodigoBem, m_dataExcluida);
        if (dacon)
            TnRukServicosDACON::RegerarCreditosDaconBem(FCodigoBem, m_dataExcluida);
        c.Commit();
    } catch (const nException& e) {
        c.RollBack();
        throw nException(QStringLiteral("Problemas ao regerar encargos: ") + e.message());
    }
}

// Registers the class under its name at start-up. The asset register creates its tabs by class
// name, so the string has to stay equal to the name used there.
static const nClassRegistrar<TnRukDMRUKBEMCONTACONTABIL> reg("TnRukDMRUKBEMCONTACONTABIL");
