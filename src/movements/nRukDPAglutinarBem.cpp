/*
 * Merges several assets of one establishment into a new asset that takes over their value, credit
 * base and fiscal documents. Running the process (ValidarDado, Executar) reads the parameters into
 * F, checks them and opens an empty grid, which actIncluirBem fills from the list of eligible
 * assets. actGravarExecute reads and checks everything again and, in one transaction, totals the
 * sources, inserts the new asset with its allocation and rules, and closes each source. The steps
 * share F, the totals and FCodigoBemAglutinado, so their order matters. m_validado blocks listing
 * and saving until a run has passed.
 */
#include "movements/nRukDPAglutinarBem.h"

#include "base/RukAcoes.h"
#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/SQLDataSet.h"
#include "fields/Dicionario.h"
#include "forms/FormModels.h"
#include "movements/nRukDCRukBemParaAglutinacao.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <vector>
#include <algorithm>
#include <memory>

namespace {

// Column names of the selection grid, shared by its field definitions, its index and the check
// before a row is posted.
const QString kEmpresa = QStringLiteral("CodigoEmpresa");
const QString kBem = QStringLiteral("CodigoBem");
const QString kDescricao = QStringLiteral("Descrisao");

// The credit rules' end dates as they were before the merge, per merge link, so that cancelling
// the merge gives each source rule back its own end rather than one recomputed for all.
void declarar(Schema& s) {
    // One row per merge link and rule number. DATAFINAL may be null because a rule without an end
    // is saved as such, and cancelling has to bring back that open end.
    s.tabela(QStringLiteral("RUKAGLUTINACAOCFGDACON"))
        .col(QStringLiteral("CODIGOAGLUTINACAO"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), TipoColuna::Date)
        .chave({QStringLiteral("CODIGOAGLUTINACAO"), QStringLiteral("SEQ")});
}
// A namespace-scope object, so the table is declared during static initialisation, before any
// screen is created.
const SchemaRegistrar registrar(declarar);

}  // namespace

// Declares the parameters first, then the grid, and calls DataModuleCreate last, since that
// adjusts parameters and grid settings that must already exist.
TnRukDPAglutinarBem::TnRukDPAglutinarBem(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Aglutinar Bens");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& data = p.Add(QStringLiteral("pDataAglutinacao"), QStringLiteral("Data Aglutinação"));
    data.dicionario = QStringLiteral("DicData");
    data.requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.requerido = true;
    TnkxParamItem& conta = p.Add(QStringLiteral("pContaContabil"));
    conta.dicionario = QStringLiteral("CONTACTBIMOB");
    conta.requerido = true;
    p.Add(QStringLiteral("pCentroCusto")).dicionario = QStringLiteral("CODIGOCENTROCUSTO");
    p.Add(QStringLiteral("pLocalFisico")).dicionario = QStringLiteral("CODIGOLOCALFISICO");
    TnkxParamItem& dacon = p.Add(QStringLiteral("pTipoDaconCredito"), QStringLiteral("DACON"));
    dacon.controle = TnkxControle::ComboBox;
    dacon.nomeValor = QStringLiteral(
        "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 meses=4;"
        "Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7");
    dacon.requerido = true;
    dacon.padrao = QStringLiteral("1");
    dacon.hint = QStringLiteral("Informe a forma como deve ser apropriado esse item nos créditos da DACON.");
    // The default is also written as the current value, so the combo starts at "Não utiliza"
    // instead of blank.
    dacon.SetAsString(dacon.padrao);
    p.Add(QStringLiteral("pNumeroChapeira"), QStringLiteral("Número da Chapeira"));
    p.Add(QStringLiteral("pDataGarantia"), QStringLiteral("Data Garantia")).dicionario = QStringLiteral("DICDATA");
    TnkxParamItem& identificacao = p.Add(QStringLiteral("pIdentificacaoBem"), QStringLiteral("Identificação"));
    identificacao.controle = TnkxControle::ComboBox;
    identificacao.nomeValor = QStringLiteral(
        "Edificações e Benfeitorias em Imóveis Próprios=1;Edificações e Benfeitorias em Imóveis de Terceiros=2;"
        "Instalações=3;Máquinas=4;Equipamentos=5;Veículos=6;Outras Situações=99");
    TnkxParamItem& origem = p.Add(QStringLiteral("pOrigemBem"), QStringLiteral("Origem"));
    origem.controle = TnkxControle::ComboBox;
    origem.nomeValor = QStringLiteral("Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1");
    TnkxParamItem& utilizacao = p.Add(QStringLiteral("pUtilizacaoBem"), QStringLiteral("Utilização"));
    utilizacao.controle = TnkxControle::ComboBox;
    utilizacao.nomeValor = QStringLiteral("Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a Terceiros=3;Outros=9");
    p.Add(QStringLiteral("pCDSITUATRIBUTPIS"), QStringLiteral("Cód. Situação tributária PIS")).dicionario = QStringLiteral(
        "CODIGOSITUACAOTRIBUTARIA");
    p.Add(QStringLiteral("pCDSITUATRIBUTCOFINS"), QStringLiteral("Cód. Situação tributária COFINS")).dicionario = QStringLiteral(
        "CODIGOSITUACAOTRIBUTARIA");
    TnkxParamItem& descricao = p.Add(QStringLiteral("pDescrisao"), QStringLiteral("Descrição Bem"));
    descricao.controle = TnkxControle::Memo;
    // The same limit as in LerParametros and in the grid's description column; the three have to
    // change together.
    descricao.tamanhoMaximo = 300;
    descricao.requerido = true;

    m_grade = new TnClientDataSet;
    TnFieldDefs& d = m_grade->FieldDefs();
    d.Add(kEmpresa, TnFieldType::SmallInt);
    d.Add(kBem, TnFieldType::LargeInt);
    d.Add(kDescricao, TnFieldType::String, 300);
    m_grade->CreateDataSet();
    // The index does more than sort: the duplicate check in cdsBemAglutinacaoBeforePost searches
    // by it, and BensSelecionados returns the codes in its order.
    m_grade->SetIndexFieldNames(kBem);
    m_grade->FieldByName(kEmpresa).SetVisible(false);
    m_grade->FieldByName(kBem).SetDisplayLabel(QStringLiteral("Chave do Lançamento"));
    m_grade->FieldByName(kDescricao).SetDisplayLabel(QStringLiteral("Descrição"));
    m_grade->FieldByName(kDescricao).SetReadOnly(true);
    // Rows typed by hand and rows added from the picker both pass through this hook, so the rules
    // for a listed asset are kept in one place.
    m_grade->BeforePost = [this](TnClientDataSet& ds) { cdsBemAglutinacaoBeforePost(ds); };
    AddDataSet(m_grade, QStringLiteral("cdsBemAglutinacao"));
    SetnClientDataSet(m_grade);
    CriarTab(QStringLiteral("Seleção Bens"));
    SetProcessoGravacao(true);
    DataModuleCreate();
}

TnRukDPAglutinarBem::~TnRukDPAglutinarBem() = default;

void TnRukDPAglutinarBem::DataModuleCreate() {
    SetDBGridReadOnly(false);
    SetDBGridOrdenar(false);
    SetAutoSizeField(kDescricao);
    SetActionGravar(true);
    SetActionCancelar(true);
    // Created by name without a session too (menus, the class list): the items then stay as declared.
    if (!Sessao::atual().conexao())
        return;
    // The configuration is per company, so the company has to be set before AplicarControles asks
    // which controls are in use.
    ControleRuk().SetCodigoEmpresa(Sessao::atual().codigoEmpresa());
    AplicarControles();
}

void TnRukDPAglutinarBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Movimentos\\06 Aglutinações\\"), QStringLiteral("Aglutinar Bens"), 10, -1, true, {}, true};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

// The company and the controls are set again because the session's company may differ from the one
// at creation. The buttons call back into this object, so it has to outlive them.
void TnRukDPAglutinarBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    ControleRuk().SetCodigoEmpresa(Sessao::atual().codigoEmpresa());
    AplicarControles();
    if (form) {
        form->CriarToolButton(QStringLiteral("Incluir Bem"), QStringLiteral("Incluir um bem na lista"), -1, QStringLiteral("Ctrl+Ins"),
                              [this] { actIncluirBem(); });
        form->CriarToolButton(QStringLiteral("Excluir Bem"), QStringLiteral("Retirar o bem da lista"), -1, QStringLiteral("Ctrl+Del"),
                              [this] { actExcluirBem(); });
    }
}

// Cost centre, location and warranty follow the company's configuration.
void TnRukDPAglutinarBem::AplicarControles() {
    const TnUtilCFGRuk& cfg = ControleRuk();
    TnkxParamItem& garantia = Param(QStringLiteral("pDataGarantia"));
    // A warranty date left in a disabled item is not cleared here; LerParametros ignores it when
    // the control is off.
    garantia.SetHabilitado(cfg.UsaControleGarantia());
    garantia.SetRequerido(cfg.UsaControleGarantia());
    struct Item {
        const char* alias;
        bool usa;
    };
    for (const Item& i : {Item{"pCentroCusto", cfg.UsaCentroCusto()}, Item{"pLocalFisico", cfg.UsaLocalFisico()}}) {
        TnkxParamItem& item = Param(QString::fromLatin1(i.alias));
        item.SetHabilitado(i.usa);
        item.SetRequerido(i.usa);
        // Only a filled item is cleared. This method also runs on parameter changes, so a repeated
        // call finds the item empty and changes nothing more.
        if (!i.usa && !item.AsString().isEmpty())
            item.Limpar();
    }
}

// Any parameter may influence the controls, so they are worked out again without looking at which
// item changed.
void TnRukDPAglutinarBem::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParamTab::nkxPowerParamParamChange(sender, item);
    AplicarControles();
}

// Copies the screen's parameters into F, which the checks and inserts use instead of the screen.
// The company comes first, because it decides whether cost centre, location and warranty count.
// Unused ones become 0 or an invalid date, and the inserts then leave those columns out. Called by
// the run and again by the save.
void TnRukDPAglutinarBem::LerParametros() {
    F.empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    ControleRuk().SetCodigoEmpresa(F.empresa);
    AplicarControles();
    F.usaCentroCusto = ControleRuk().UsaCentroCusto();
    F.usaLocalFisico = ControleRuk().UsaLocalFisico();
    F.data = Param(QStringLiteral("pDataAglutinacao")).AsDateOuErro();
    F.estab = Param(QStringLiteral("pCodigoEstab")).AsIntegerOuErro();
    F.conta = Param(QStringLiteral("pContaContabil")).AsInt64OuErro();
    F.centroCusto = F.usaCentroCusto ? Param(QStringLiteral("pCentroCusto")).AsInt64() : 0;
    F.localFisico = F.usaLocalFisico ? Param(QStringLiteral("pLocalFisico")).AsInt64() : 0;
    // A blank choice counts as 1, the "Não utiliza" entry; a value outside 1 to 8 is refused.
    F.tipoDacon = Param(QStringLiteral("pTipoDaconCredito")).Vazio() ? 1 : Param(QStringLiteral("pTipoDaconCredito")).AsInteger();
    if (!QList<int>{1, 2, 3, 4, 5, 6, 7, 8}.contains(F.tipoDacon))
        throw EnParam(QStringLiteral("pTipoDaconCredito"), QStringLiteral("Tipo de crédito DACON inválido!"));
    F.chapeira = Param(QStringLiteral("pNumeroChapeira")).AsString().trimmed();
    F.garantia = ControleRuk().UsaControleGarantia() ? Param(QStringLiteral("pDataGarantia")).AsDate() : QDate();
    F.identificacao = Param(QStringLiteral("pIdentificacaoBem")).AsInteger();
    F.origem = Param(QStringLiteral("pOrigemBem")).AsInteger();
    F.utilizacao = Param(QStringLiteral("pUtilizacaoBem")).AsInteger();
    F.cstPis = Param(QStringLiteral("pCDSITUATRIBUTPIS")).AsInteger();
    F.cstCofins = Param(QStringLiteral("pCDSITUATRIBUTCOFINS")).AsInteger();
    // Trimmed before the tests, so a description of blanks counts as missing and outer blanks do
    // not use up the 300 characters.
    F.descricao = Param(QStringLiteral("pDescrisao")).AsString().trimmed();
    if (F.descricao.isEmpty())
        throw EnParam(QStringLiteral("pDescrisao"), QStringLiteral("O parâmetro \"Descrição Bem\" é obrigatório."));
    if (F.descricao.size() > 300)
        throw EnParam(QStringLiteral("pDescrisao"), QStringLiteral("A descrição do bem deve ter no máximo 300 caracteres!"));
    if (F.chapeira.size() > 15)
        throw EnParam(QStringLiteral("pNumeroChapeira"), QStringLiteral("O número da chapeira deve ter no máximo 15 caracteres!"));
}

// Checked when the run starts and again inside the save's transaction, since another session
// may have taken the tag plate or posted the period meanwhile.
void TnRukDPAglutinarBem::Verificar() const {
    Connection& c = conexao();
    // The tag plate is optional, but when given it has to be new within the company; another
    // company may use the same number.
    if (!F.chapeira.isEmpty()
        && c.PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND NUMEROCHAPEIRA = :pNumeroChapeira"),
                              {{QStringLiteral("pCodigoEmpresa"), F.empresa}, {QStringLiteral("pNumeroChapeira"), F.chapeira}}))
        throw nException(QStringLiteral("Já existe um bem cadastrado com o número de chapeira informado!"));
    // The helper works for the company set last, so it is set right before the question about
    // periods after the merge date.
    ControleContabilizacaoRuk().SetCodigoEmpresa(F.empresa);
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(F.estab, F.data))
        throw nException(QStringLiteral("Não é possível realizar a aglutinação pois existem períodos apurados após a data da aglutinação!"));
    const QString tipoConta = c.PegarValorCampo(
                                   QStringLiteral("PLANOESPEC"), QStringLiteral("TIPOCONTA"),
                                   QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb"),
                                   {{QStringLiteral("pCodigoEmpresa"), F.empresa}, {QStringLiteral("pContaCtb"), ValorGrande(F.conta)}})
                                  .toString()
                                  .trimmed();
    // An empty type means that no such account was found or that it has no type. Together with "1"
    // it is refused, since only an analytic account may receive the asset.
    if (tipoConta.isEmpty() || tipoConta == QLatin1String("1"))
        throw nException(QStringLiteral("Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"));
    // With the control in use, a cost centre left blank has the code 0 and is refused here too,
    // unless a centre with that code exists. The location below follows the same pattern, but
    // compares its type as a number.
    if (F.usaCentroCusto
        && !c.PegarTemRegistro(QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"),
                               QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOCENTROCUSTO = :pCodigo AND TIPOCENTROCUSTO <> '1'"),
                               {{QStringLiteral("pCodigoEmpresa"), F.empresa}, {QStringLiteral("pCodigo"), ValorGrande(F.centroCusto)}}))
        throw nException(QStringLiteral("Centro de custo inválido! Informe um centro de custo analítico da empresa."));
    if (F.usaLocalFisico
        && !c.PegarTemRegistro(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                               QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOLOCALFISICO = :pCodigo AND TIPOLOCALFISICO <> 1"),
                               {{QStringLiteral("pCodigoEmpresa"), F.empresa}, {QStringLiteral("pCodigo"), ValorGrande(F.localFisico)}}))
        throw nException(QStringLiteral("Local físico inválido! Informe um local físico analítico da empresa."));
}

// The flag goes down first and comes up only at the end, so a run that fails in between also
// withdraws the permission given by an earlier one.
void TnRukDPAglutinarBem::ValidarDado() {
    m_validado = false;
    TnDMPowerParamTab::ValidarDado();
    LerParametros();
    Verificar();
    m_validado = true;
}

void TnRukDPAglutinarBem::Executar() {
    TnDMPowerParamTab::Executar();
    // The eligible list is read again: other screens may have changed the assets since.
    ConsultaBens().Refresh();
    // Rows listed under earlier parameters are dropped, as they may belong to another company or
    // establishment.
    m_grade->EmptyDataSet();
    SetTemAlteracao(true);
}

// Creates the list of eligible assets at first use and opens it if needed. The result is kept in
// FDMConsultaBens, so later calls share one list; a class that cannot be created or has another
// type raises an error.
TnRukDCRukBemParaAglutinacao& TnRukDPAglutinarBem::ConsultaBens() {
    if (!FDMConsultaBens) {
        FDMConsultaBens = qobject_cast<TnRukDCRukBemParaAglutinacao*>(CriarDM(QStringLiteral("TnRukDCRukBemParaAglutinacao")));
        if (!FDMConsultaBens)
            throw nException(QStringLiteral("Consulta de bens para aglutinação não disponível."));
    }
    if (!FDMConsultaBens->Aberto())
        FDMConsultaBens->Abrir();
    return *FDMConsultaBens;
}

// Returns the asset's description, or throws when the asset is not among the eligible ones of
// F.empresa or sits in another establishment. The save calls it only for these checks and drops
// the text.
QString TnRukDPAglutinarBem::VerificaEstabelecimentoBem(qint64 codigoBem) {
    TnClientDataSet bens;
    // A clone is searched, so the position and index of the shared list stay as they are.
    bens.CloneCursor(ConsultaBens().nClientDataSet(), true);
    bens.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOBEM"));
    // The key values follow the order of the index fields: company, then asset.
    if (!bens.FindKey({F.empresa, ValorGrande(codigoBem)}))
        throw nException(QStringLiteral("Bem selecionado não pertence a empresa!"));
    if (bens.FieldByName(QStringLiteral("CODIGOESTABAGLUTINACAO")).AsInteger() != F.estab)
        throw nException(QStringLiteral("O bem selecionado não pertence ao mesmo estabelecimeto do novo bem, favor verificar!"));
    return bens.FieldByName(QStringLiteral("DESCRISAO")).AsString();
}

// Checks and completes a grid row before it is stored. The code is the only value taken from
// outside; company and description are filled in here, so they match what was checked.
void TnRukDPAglutinarBem::cdsBemAglutinacaoBeforePost(TnClientDataSet& ds) {
    if (!m_validado)
        throw nException(QStringLiteral("Execute o processo antes de selecionar os bens."));
    TnField& bem = ds.FieldByName(kBem);
    if (bem.IsNull() || bem.AsLargeInt() <= 0)
        throw nException(QStringLiteral("Bem selecionado não pertence a empresa!"));
    const qint64 codigo = bem.AsLargeInt();
    ds.FieldByName(kEmpresa).SetAsInteger(F.empresa);
    TnField& descricao = ds.FieldByName(kDescricao);
    descricao.SetReadOnly(false);
    descricao.SetAsString(VerificaEstabelecimentoBem(codigo));
    descricao.SetReadOnly(true);
    // A row edited back to its own code is not a duplicate of itself.
    if (ds.State() == TnDataSetState::dsEdit && bem.OldValue().toLongLong() == codigo)
        return;
    TnClientDataSet clone;
    // Searching through a clone leaves the grid on the row being posted. The clone gets no index
    // of its own here, so FindKey relies on the asset code index of the grid.
    clone.CloneCursor(ds, false);
    if (clone.FindKey({ValorGrande(codigo)})) {
        // The row is withdrawn before the error, so the grid does not stay stuck on a duplicate
        // that cannot be posted.
        ds.Cancel();
        throw nException(QStringLiteral("Este bem já está incluído na lista!"));
    }
}

// Adds one asset by code; the description and the checks come from the hook that Post triggers.
void TnRukDPAglutinarBem::IncluirBem(qint64 codigoBem) {
    if (m_grade->IsEditing())
        m_grade->Post();
    m_grade->Append();
    m_grade->FieldByName(kBem).SetAsLargeInt(codigoBem);
    try {
        m_grade->Post();
    } catch (...) {
        // A duplicate was already cancelled inside the hook, but other refusals leave the new row
        // open. It is cancelled only in that case, and the error goes on to the caller.
        if (m_grade->IsEditing())
            m_grade->Cancel();
        throw;
    }
}

// The eligible assets of the company and establishment not listed yet, ticked in a grid dialog.
void TnRukDPAglutinarBem::actIncluirBem() {
    if (!m_validado)
        throw nException(QStringLiteral("Execute o processo antes de selecionar os bens."));
    // A row still being typed has to be stored first, otherwise BensSelecionados would miss it and
    // the picker would offer it again.
    if (m_grade->IsEditing())
        m_grade->Post();
    TnClientDataSet escolha;
    TnFieldDefs& d = escolha.FieldDefs();
    d.Add(QStringLiteral("SELECIONAR"), TnFieldType::String, 1);
    d.Add(QStringLiteral("CODIGOBEM"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("NUMEROBEM"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("ADICAO"), TnFieldType::SmallInt);
    d.Add(QStringLiteral("DESCRISAO"), TnFieldType::String, 300);
    d.Add(QStringLiteral("VALOR"), TnFieldType::Float);
    escolha.CreateDataSet();
    const TnDefinicao simNao = TnDicionario::NovaDefinicao(QStringLiteral("SELECIONAR"), QStringLiteral("DICSIMNAO"));
    // The tick column uses the yes/no dictionary entry; its values are "0" for not chosen and "1"
    // for chosen.
    escolha.FieldByName(QStringLiteral("SELECIONAR")).setDefinicao(&simNao);
    struct Rotulo {
        const char *campo, *rotulo;
    };
    for (const Rotulo& r : {Rotulo{"SELECIONAR", "Aglutinar"}, Rotulo{"CODIGOBEM", "Chave do Lançamento"}, Rotulo{"NUMEROBEM", "Número Bem"},
                            Rotulo{"ADICAO", "Adição"}, Rotulo{"DESCRISAO", "Descrição"}, Rotulo{"VALOR", "Valor do Bem"}})
        escolha.FieldByName(QString::fromLatin1(r.campo)).SetDisplayLabel(QString::fromUtf8(r.rotulo));
    escolha.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,###,###.00"));
    // Read once before the loop, since the grid does not change while the picker is being filled.
    const QList<qint64> listados = BensSelecionados();
    TnClientDataSet bens;
    bens.CloneCursor(ConsultaBens().nClientDataSet(), true);
    const TnField& bCodigo = bens.FieldByName(QStringLiteral("CODIGOBEM"));
    const TnField& bEmpresa = bens.FieldByName(QStringLiteral("CODIGOEMPRESA"));
    const TnField& bEstab = bens.FieldByName(QStringLiteral("CODIGOESTABAGLUTINACAO"));
    TnField& eSelecionar = escolha.FieldByName(QStringLiteral("SELECIONAR"));
    // The field pairs are looked up once, so the loop below copies by pointer instead of searching
    // by name for every row.
    std::vector<std::pair<TnField*, const TnField*>> copias;  // picker field, asset field
    for (const char* campo : {"CODIGOBEM", "NUMEROBEM", "ADICAO", "DESCRISAO", "VALOR"})
        copias.emplace_back(&escolha.FieldByName(QString::fromLatin1(campo)), &bens.FieldByName(QString::fromLatin1(campo)));
    for (bens.First(); !bens.Eof(); bens.Next()) {
        const qint64 codigo = bCodigo.AsLargeInt();
        // Skips assets of another company or establishment, those in the grid and those already in
        // the picker. The last test matters when the list holds several rows for one asset: only
        // the first is offered.
        if (bEmpresa.AsInteger() != F.empresa || bEstab.AsInteger() != F.estab || listados.contains(codigo)
            || escolha.Locate(QStringLiteral("CODIGOBEM"), ValorGrande(codigo)))
            continue;
        escolha.Append();
        eSelecionar.SetAsString(QStringLiteral("0"));
        for (const auto& [destino, origem] : copias)
            destino->SetAsVariant(origem->AsVariant());
        escolha.Post();
    }
    if (escolha.IsEmpty())
        throw nException(QStringLiteral("Nenhum bem disponível para aglutinação neste estabelecimento."));
    // Locked only after the rows have been filled, which leaves the tick as the one column that
    // can be edited.
    for (const char* campo : {"CODIGOBEM", "NUMEROBEM", "ADICAO", "DESCRISAO", "VALOR"})
        escolha.FieldByName(QString::fromLatin1(campo)).SetReadOnly(true);
    escolha.First();
    // Closing the dialog without confirming leaves the grid as it was.
    if (!Sessao::atual().dialogs().nDlgGrade(escolha, QStringLiteral("Bens para Aglutinação"), 720, 400))
        return;
    const TnField& eCodigo = escolha.FieldByName(QStringLiteral("CODIGOBEM"));
    // The rows are added one at a time. If one is refused, the error ends the loop and the assets
    // added before it stay in the grid.
    for (escolha.First(); !escolha.Eof(); escolha.Next())
        if (eSelecionar.AsString() == QLatin1String("1"))
            IncluirBem(eCodigo.AsLargeInt());
}

// While a row is being edited the action only abandons that edit; a stored row is deleted by the
// next call.
void TnRukDPAglutinarBem::actExcluirBem() {
    if (m_grade->IsEditing()) {
        m_grade->Cancel();
        return;
    }
    if (!m_grade->IsEmpty())
        m_grade->Delete();
}

// Returns the listed codes without moving the grid's cursor. Both callers post an open row first,
// so that it is included.
QList<qint64> TnRukDPAglutinarBem::BensSelecionados() const {
    QList<qint64> bens;
    TnClientDataSet linhas;
    linhas.CloneCursor(*m_grade, false);
    const TnField& bem = linhas.FieldByName(kBem);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        bens << bem.AsLargeInt();
    return bens;
}

void TnRukDPAglutinarBem::ValidarInformacoesAglutinacao() {
    const int r = Sessao::atual().dialogs().nMessageDlg(QStringLiteral("Tem certeza que deseja aglutinar os bens Selecionados?"),
                                                        TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
    // The answer is the position in the button list: 0 is "Sim", and any other result stops the
    // save with an exception.
    if (r != 0)
        throw nException(QStringLiteral("Cancelado pelo Usuário!"));
    if (m_grade->IsEmpty())
        throw nException(QStringLiteral("Nenhum bem foi selecionado para a aglutinação!"));
}

// Builds a condition in which no IN list holds more than porLista codes. With the codes 1 to 5 and
// porLista 2 it gives (CODIGOBEM in (1,2)) OR (CODIGOBEM in (3,4)) OR (CODIGOBEM in (5)). An empty
// list gives an empty text, which the caller has to catch. porLista must be positive, or the loop
// would not advance.
QString TnRukDPAglutinarBem::CondicaoBens(const QList<qint64>& bens, int porLista) {
    QStringList partes;
    for (int i = 0; i < bens.size(); i += porLista) {
        QStringList lista;
        for (int j = i; j < std::min<int>(i + porLista, bens.size()); ++j)
            lista << QString::number(bens.at(j));
        partes << QStringLiteral("(CODIGOBEM in (") + lista.join(u',') + QStringLiteral("))");
    }
    return partes.join(QStringLiteral(" OR "));
}

// The codes come from the grid's integer field, never from typed text, so the lists are numbers only.
void TnRukDPAglutinarBem::CalcularTotal(const QList<qint64>& bens) {
    // Cleared first, so the totals of an earlier save cannot pass into this one when there is
    // nothing to sum.
    FValorTotal = FValorTotalOperacao = FValorTotalBsCalculo = 0;
    const QString condicao = CondicaoBens(bens);
    if (condicao.isEmpty())
        return;
    Connection& c = conexao();
    FValorTotal = RoundValor(c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SUM(VALOR)"), condicao).toDouble(), 2);
    // Only the first credit rule of each asset is summed. The condition is put in brackets because
    // AND binds tighter than OR; without them SEQ = 1 would apply to the first list only.
    const QVariantList dacon = c.PegarValorCampo(QStringLiteral("RUKCFGDACON"), QStringLiteral("SUM(VALOROPERACAO), SUM(BASECALCULO)"),
                                                 QStringLiteral("SEQ = 1 AND (") + condicao + QStringLiteral(")"))
                                   .toList();
    // A null sum, or a missing entry, converts to 0, so sources without credit rules give a new
    // asset with no credit base.
    FValorTotalOperacao = RoundValor(dacon.value(0).toDouble(), 2);
    FValorTotalBsCalculo = RoundValor(dacon.value(1).toDouble(), 2);
}

// Inserts the new asset with the summed value. Its code is kept in FCodigoBemAglutinado, which the
// inserts and recalculations after it need, so this goes after CalcularTotal and before them.
void TnRukDPAglutinarBem::InserirNovoBem() {
    // Asset numbers run per company, so the next one is sought among that company's assets.
    const qint64 numero = conexao().PegarProximoCodigo(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM"),
                                                       QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                                       {{QStringLiteral("pCodigoEmpresa"), F.empresa}});
    InsertRukBem bem;
    bem.SetCodigoEmpresa(F.empresa)
        .SetDataAquisicao(F.data)
        .SetDataIncorporacao(F.data)
        .SetNumeroBem(numero)
        .SetAdicao(0)
        .SetTipoPatrimonio(1)
        .SetQuantidade(1)
        .SetValor(FValorTotal)
        .SetDescrisao(F.descricao)
        .SetBemAglutinado(true)
        .SetTipoLancamentoContabil(1);
    if (!F.chapeira.isEmpty())
        bem.SetNumeroChapeira(F.chapeira);
    if (F.garantia.isValid())
        bem.SetDataGarantia(F.garantia);
    FCodigoBemAglutinado = bem.ExecSQL();
}

// Places the whole new asset, quantity 1 and full value, on the chosen account from the merge
// date. Cost centre and location are written only when in use and filled.
void TnRukDPAglutinarBem::InserirContaContabil() {
    InsertRukBemContaContabil alocacao;
    alocacao.SetCodigoBem(FCodigoBemAglutinado)
        .SetCodigoEmpresa(F.empresa)
        .SetCodigoEstab(F.estab)
        .SetDataInicial(F.data)
        .SetQuantidade(1)
        .SetValor(FValorTotal)
        .SetContaCtb(F.conta);
    if (F.usaCentroCusto && F.centroCusto != 0)
        alocacao.SetCodigoCentroCusto(F.centroCusto);
    if (F.usaLocalFisico && F.localFisico != 0)
        alocacao.SetCodigoLocalFisico(F.localFisico);
    alocacao.ExecSQL();
}

// Gives the last day of the credit period, counting the month of data as the first, which is why
// the counts are one below the full term. For type 2 and 15/03/2024 it goes from 01/03/2024
// forward 11 months to 01/02/2025 and returns 28/02/2025.
QDate TnRukDPAglutinarBem::GetDataFinalDacon(int tipo, const QDate& data, double percentualEncargo) {
    int meses = -1;
    switch (tipo) {
    case 2: meses = 11; break;
    case 3: meses = 23; break;
    case 4: meses = 47; break;
    // The yearly rate gives the life in whole years: 10% gives 10 years, so 119 months are added.
    // A half rounds to the even number, so 40% gives 2.5, then 2 years and 23 months. A zero rate
    // would divide by zero and is given 1199 months, the count for a hundred years.
    case 6: meses = percentualEncargo == 0 ? 1199 : int(RoundHalfEven(100.0 / percentualEncargo, 0)) * 12 - 1; break;
    default: break;
    }
    if (meses < 0)
        return data;
    return FimDoMes(IncMes(InicioDoMes(data), meses));
}

void TnRukDPAglutinarBem::InserirConfiguracao() {
    Connection& c = conexao();
    // The rate comes from the chosen account, not from the sources. It is stored in the
    // depreciation rule and also sets the end of a credit rule of type 6.
    FPercentualEncargo = c.PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("TAXAENCARGO"),
                                           QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb"),
                                           {{QStringLiteral("pCodigoEmpresa"), F.empresa}, {QStringLiteral("pContaCtb"), ValorGrande(F.conta)}})
                             .toDouble();
    InsertRukCFGBem()
        .SetCodigoBem(FCodigoBemAglutinado)
        .SetCodigoEmpresa(F.empresa)
        .SetDataInicial(F.data)
        .SetTipoDepreciacao(TiposDepreciacao::Fiscal)
        .SetTipoConfiguracao(TiposConfiguracao::VidaUtil)
        .SetPercentualEncargo(FPercentualEncargo)
        .ExecSQL();
    // With type 1 the rule row is still written, but with zero base and operation value, so no
    // amounts of the sources are carried into it.
    const bool naoUtiliza = F.tipoDacon == 1;
    // A tax situation code of 0 is stored as null, so the column stays empty instead of holding a
    // zero.
    auto codigo = [](int v) { return v == 0 ? QVariant() : QVariant(v); };
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO, VALOROPERACAO, "
                       "IDENTIFICACAOBEM, ORIGEMBEM, UTILIZACAOBEM, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:pCodigoBem, 1, :pTipo, "
                       ":pDataInicial, :pDataFinal, :pBase, :pOperacao, :pIdentificacao, :pOrigem, :pUtilizacao, :pCstPis, :pCstCofins)"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBemAglutinado)},
         {QStringLiteral("pTipo"), F.tipoDacon},
         {QStringLiteral("pDataInicial"), F.data},
         {QStringLiteral("pDataFinal"), GetDataFinalDacon(F.tipoDacon, F.data, FPercentualEncargo)},
         {QStringLiteral("pBase"), naoUtiliza ? 0.0 : FValorTotalBsCalculo},
         {QStringLiteral("pOperacao"), naoUtiliza ? 0.0 : FValorTotalOperacao},
         {QStringLiteral("pIdentificacao"), F.identificacao},
         {QStringLiteral("pOrigem"), F.origem},
         {QStringLiteral("pUtilizacao"), F.utilizacao},
         {QStringLiteral("pCstPis"), codigo(F.cstPis)},
         {QStringLiteral("pCstCofins"), codigo(F.cstCofins)}});
}

// Closes each source asset against the new one: link, status, saved and shortened credit rules,
// rebuilt credits, documents and charges. It needs FCodigoBemAglutinado and runs inside the
// caller's transaction, so a source refused halfway stops the whole merge before the commit.
void TnRukDPAglutinarBem::InserirAglutinacoes(const QList<qint64>& bens) {
    Connection& c = conexao();
    // The last day before the merge month: a merge on 15/03/2024 gives 29/02/2024.
    const QDate fimMesAnterior = InicioDoMes(F.data).addDays(-1);
    QList<qint64> ordenados = bens;
    std::sort(ordenados.begin(), ordenados.end());
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(int(ordenados.size()), QStringLiteral("Aglutinando bens, aguarde..."));
    // Hides the progress display on every way out, including the exception for a source that is no
    // longer available. It is declared after progresso and so is destroyed before it, while the
    // object still exists.
    struct Fim {
        TnFraProgresso& p;
        ~Fim() { p.Esconder(); }
    } fim{*progresso};
    for (qint64 bem : ordenados) {
        progresso->IncProgressoTotal();
        const SqlParams pBem{{QStringLiteral("pCodigoBem"), ValorGrande(bem)}};
        // A source that another session merged or wrote off since it was listed is refused here.
        const QVariant situacao = c.PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("COALESCE(SITUACAO, 0)"),
                                                    QStringLiteral("CODIGOBEM = :pCodigoBem"), pBem);
        // COALESCE turns an empty status into 0, so a null here means that the asset's row no
        // longer exists.
        if (situacao.isNull() || situacao.toInt() != SituacoesBem::Ativo || TnRukServicos::BemAglutinado(bem))
            throw nException(QStringLiteral("O bem %1 não está mais disponível para aglutinação!").arg(bem));
        // The link's code is drawn beforehand because two tables need it: the link itself and the
        // saved ends of the rules.
        const qint64 codigo = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOAGLUTINACAO"));
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKAGLUTINACAO (CODIGOAGLUTINACAO, CODIGOBEM, CODIGOBEMAGLUTINADO, DATAAGLUTINACAO) "
                                           "VALUES (:pCodigo, :pCodigoBem, :pAglutinado, :pData)"),
                            {{QStringLiteral("pCodigo"), ValorGrande(codigo)},
                             {QStringLiteral("pCodigoBem"), ValorGrande(bem)},
                             {QStringLiteral("pAglutinado"), ValorGrande(FCodigoBemAglutinado)},
                             {QStringLiteral("pData"), F.data}});
        // The status is changed before the charges are regenerated at the end of the loop, so that
        // step finds the asset already merged.
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 3, DATASITUACAO = :pData WHERE CODIGOBEM = :pCodigoBem"),
                            {{QStringLiteral("pData"), F.data}, {QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
        // The rules' ends are kept for the cancellation; a rule that already ended earlier keeps its end.
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKAGLUTINACAOCFGDACON (CODIGOAGLUTINACAO, SEQ, DATAFINAL) SELECT :pCodigo, SEQ, DATAFINAL "
                           "FROM RUKCFGDACON WHERE CODIGOBEM = :pCodigoBem AND TIPODACONCREDITO <> 1"),
            {{QStringLiteral("pCodigo"), ValorGrande(codigo)}, {QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
        // Has to follow the insert above, which would otherwise save the shortened ends. For a
        // merge on 15/03/2024, an end of 31/12/2024 or an open end becomes 29/02/2024, while
        // 31/01/2024 stays.
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET DATAFINAL = :pFim WHERE CODIGOBEM = :pCodigoBem AND TIPODACONCREDITO <> 1 "
                                           "AND (DATAFINAL IS NULL OR DATAFINAL > :pFim2)"),
                            {{QStringLiteral("pFim"), fimMesAnterior},
                             {QStringLiteral("pCodigoBem"), ValorGrande(bem)},
                             {QStringLiteral("pFim2"), fimMesAnterior}});
        // Instalments before the merge month were appropriated already and stay as they are.
        TnRukServicosDACON::LimparCreditosDaconBem(bem, F.data, 0);
        // Rebuilt only after the clearing and the new ends, with the same start date as the
        // clearing.
        TnRukServicosDACON::GerarCreditosDaconBem(bem, F.data, 0);
        auto documentos = c.ExecutarSQL(QStringLiteral("SELECT CODIGODOCUMENTOFISCAL, TIPODOCUMENTO FROM RUKBEMDOCUMENTOFISCAL "
                                                       "WHERE CODIGOBEM = :pCodigoBem ORDER BY CODIGODOCUMENTOFISCAL"),
                                        pBem);
        // The new asset takes over the sources' documents. Two sources may come from the same
        // document, so one already linked by an earlier source is skipped instead of being linked
        // twice.
        for (documentos->First(); !documentos->Eof(); documentos->Next()) {
            const qint64 documento = documentos->Value(0).toLongLong();
            if (c.PegarTemRegistro(
                    QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("CODIGOBEM"),
                    QStringLiteral("CODIGOBEM = :pCodigoBem AND CODIGODOCUMENTOFISCAL = :pDocumento"),
                    {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBemAglutinado)}, {QStringLiteral("pDocumento"), ValorGrande(documento)}}))
                continue;
            TnRukServicosDocumentoFiscal::VincularDocumentoBem(FCodigoBemAglutinado, documento, documentos->Value(1).toInt());
        }
        // The source stops being charged from the merge month.
        TnRukServicos::RegerarEncargos(bem, F.data);
    }
}

// Saves the merge. An open row is posted first so that it counts, then the person confirms, and
// the parameters and rows are checked again before the transaction starts.
void TnRukDPAglutinarBem::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    if (m_grade->IsEditing())
        m_grade->Post();
    ValidarInformacoesAglutinacao();
    if (!m_validado)
        throw nException(QStringLiteral("Execute o processo antes de gravar a aglutinação."));
    // The parameters may have been changed on the screen since the run: what is saved is what they
    // say now, and the listed rows must still fit them.
    LerParametros();
    // If the establishment was changed from 1 to 2 after the assets were listed, the first asset
    // of establishment 1 is refused here, before anything is written.
    const QList<qint64> bens = BensSelecionados();
    for (qint64 bem : bens)
        VerificaEstabelecimentoBem(bem);
    Connection& c = conexao();
    {
        // The order is fixed: the totals feed the new asset, its code feeds the allocation, rules
        // and links, and its charges and credits are generated once all of that exists. An
        // exception in any step leaves the block without reaching the commit.
        Transacao t(c);
        Verificar();
        CalcularTotal(bens);
        InserirNovoBem();
        InserirContaContabil();
        InserirConfiguracao();
        InserirAglutinacoes(bens);
        TnRukServicos::RegerarEncargos(FCodigoBemAglutinado, F.data);
        TnRukServicosDACON::GerarCreditosDaconBem(FCodigoBemAglutinado, QDate(), 0);
        t.commit();
    }
    // Done after the commit, so that the refreshed lists read the stored result; the grid is
    // emptied because its assets are now merged.
    AtualizarDataModules();
    m_grade->EmptyDataSet();
    SetTemAlteracao(false);
    Sessao::atual().dialogs().nShowMessage(QStringLiteral("Aglutinção realizada com Sucesso!"));
}

void TnRukDPAglutinarBem::AtualizarDataModules() {
    // Refreshed only if it was ever created; going through ConsultaBens() would create and open
    // the list just for this.
    if (FDMConsultaBens)
        FDMConsultaBens->Refresh();
    AtualizarDM(QStringLiteral("TnRukDMRukBem"));
    AtualizarDM(QStringLiteral("nRukDMRukCreditoDacon"));
}

void TnRukDPAglutinarBem::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    // An open row is cancelled before the grid is emptied, so a half-typed line is dropped without
    // passing through the checks made on posting.
    if (m_grade->IsEditing())
        m_grade->Cancel();
    m_grade->EmptyDataSet();
}

// Makes the class available under this name, so it can be created from a text, as ConsultaBens
// does with the query it needs.
static const nClassRegistrar<TnRukDPAglutinarBem> reg("TnRukDPAglutinarBem");
