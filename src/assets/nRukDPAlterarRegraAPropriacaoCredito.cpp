/*
 * Runs a bulk process on PIS/COFINS credit rules in two phases, listing and saving. ValidarDado
 * copies the parameters into FParans, Executar builds an engine from them that fills the in-memory
 * grid m_dados, and nActOperacaoDatasetSalvarExecute later has the same engine save the changes.
 * FParans.Inclusao() decides which columns can be edited, which replicate commands are accepted
 * and how messages are worded. FManutencao tells a user's edit from the code's own writes: it is
 * false while the grid is being filled, replicated or saved. Replicating and saving do nothing
 * until Executar has created an engine.
 */
#include "assets/nRukDPAlterarRegraAPropriacaoCredito.h"

#include "base/RukAcoes.h"
#include "base/ConfiguracaoRuk.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "fields/Dicionario.h"
#include "forms/FormModels.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/MsgTree.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kAproveitamentos = QStringLiteral(
    "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 meses=4;"
    "Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7;Outra periodicidade definida em Lei=9");
// True for Alterar, value 1 of pTipoProcesso; it keeps the closing date and the follow-up question
// disabled during an inclusion.
const QString kAlteracao = QStringLiteral("IGUAL ( PTIPOPROCESSO, 1)");

// The message channel points at this process's tree while it saves; the previous binding returns.
class LigacaoMensagens {
public:
    // The old tree is read in the initialiser list, before the body replaces it; the other way
    // round, the destructor would restore the new tree instead of the former one.
    explicit LigacaoMensagens(const std::shared_ptr<TnMsgTreeLista>& tree) : m_anterior(ControleMensagem().FraListaMensagemTree()) {
        ControleMensagem().SetFraListaMensagemTree(tree);
    }
    ~LigacaoMensagens() { ControleMensagem().SetFraListaMensagemTree(m_anterior); }

private:
    std::shared_ptr<TnMsgTreeLista> m_anterior;
};

}  // namespace

// Order matters here: the columns must exist before the SELECIONADO definition is attached and the
// read-only flags are set by name, so DataModuleCreate comes last. At that point FParans still
// holds its initial values; Executar sets the flags again for the parameters chosen.
TnRukDPAlterarRegraAPropriacaoCredito::TnRukDPAlterarRegraAPropriacaoCredito(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Incluir \\ Alterar Crédito Pis e Cofins");
    // Every choice made here is mandatory and starts from the given default. The item is returned
    // by reference so that the caller can adjust it further, as pNovoAproveitamento does with its
    // enabling expression.
    auto combo = [&](const char* alias, const QString& caption, const QString& lista, const char* padrao, const char* hint) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.controle = TnkxControle::ComboBox;
        i.nomeValor = lista;
        i.padrao = QString::fromLatin1(padrao);
        i.requerido = true;
        i.hint = QString::fromUtf8(hint);
        return i;
    };
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    inicial.dicionario = QStringLiteral("DICDATA");
    inicial.hint = QStringLiteral("Informe a data Inicial de aquisição do Bem");
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    final_.dicionario = QStringLiteral("DICDATA");
    final_.hint = QStringLiteral("Informe a data final de aquisição do Bem");
    AddParamEmpresa(p, QStringLiteral("Empresa"), nkxptHidden);
    p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Estabelecimento"), nkxptHidden).dicionario = QStringLiteral("CODIGOESTAB");
    TnkxParamItem& bens = p.Add(QStringLiteral("pChaveLcto"), QStringLiteral("Chave Lançamento"));
    bens.dicionario = QStringLiteral("CODIGOBEM");
    bens.selecaoMultipla = true;
    bens.hint = QStringLiteral("Informe o Código do Bem");
    combo("pTipoProcesso", QStringLiteral("Processo"), QStringLiteral("Incluir=0;Alterar=1"), "0", "Informe o tipo de Operação");
    combo("pAproveitamento", QStringLiteral("Aproveitamento"), kAproveitamentos + QStringLiteral(";Todos=999"), "1",
          "Infomre o Tipo de Aproveitamento");
    combo("pTipoApuracao", QStringLiteral("Tipo Apuracao"),
          QStringLiteral("Demais Receitas=0;Bebidas Frias Cervejas=62;Bebidas Frias Demais Bebidas=63;Todos= 999"), "0",
          "Infomre o tipo de apuração");
    combo("pIdentificacao", QStringLiteral("Identificação"),
          QStringLiteral("Edificações e Benfeitorias em Imóveis Próprios=1;Edificações e Benfeitorias em Imóveis de Terceiros=2;"
                         "Instalações=3;Máquinas=4;Equipamentos=5;Veículos=6;Outras Situações=99;Todos= 999"),
          "1", "Informe o tipo de identificação");
    combo("pOrigem", QStringLiteral("Origem"),
          QStringLiteral("Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1;Todos= 999"), "0",
          "Informe o tipo de Origem");
    // The first use code: 0 is none of the codes a rule may hold.
    combo("pUtilizacao", QStringLiteral("Utilização"),
          QStringLiteral("Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a Terceiros=3;Outros=9;Todos= 999"), "1",
          "Informe o tipo de Utilização");
    TnkxParamItem& cstPis = p.Add(QStringLiteral("pCSTPIS"), QStringLiteral("CST PIS"));
    cstPis.dicionario = QStringLiteral("CSTPISCOFINSENT");
    cstPis.hint = QStringLiteral("Informe o código Cst PIS");
    cstPis.selecaoMultipla = true;  // read as codes and ranges
    TnkxParamItem& cstCofins = p.Add(QStringLiteral("pCSTCOFINS"), QStringLiteral("CST COFINS"));
    cstCofins.dicionario = QStringLiteral("CSTPISCOFINSENT");
    cstCofins.hint = QStringLiteral("Informe Codigo CST Cofins");
    cstCofins.selecaoMultipla = true;
    TnkxParamItem& aproveitamento = p.Add(QStringLiteral("pDataFinalAproveitamento"), QStringLiteral("Data Final Aproveitamento"));
    aproveitamento.dicionario = QStringLiteral("DICDATA");
    aproveitamento.expressaoHabilitado = kAlteracao;
    TnkxParamItem& incluir = p.Add(QStringLiteral("pIncluirAproveitamento"), QStringLiteral("Incluir novo Aproveitamento"));
    incluir.dicionario = QStringLiteral("DICSIMNAO");
    incluir.controle = TnkxControle::SimNao;
    incluir.nomeValor = QStringLiteral("Sim=1;Não=0");
    incluir.padrao = QStringLiteral("0");
    incluir.requerido = true;
    incluir.expressaoHabilitado = kAlteracao;
    TnkxParamItem& novo = combo("pNovoAproveitamento", QStringLiteral("Novo Aproveitamento"), kAproveitamentos, "1", "");
    novo.expressaoHabilitado = QStringLiteral("EXTERNO(\"VALIDARPARAMETROSINSERCAO\", [PTIPOPROCESSO, PINCLUIRAPROVEITAMENTO])");
    p.AplicarPadroes();

    // Coded values such as Origem come as a pair, a hidden code and a visible description, here
    // DescricaoOrigem. TIPOALTERACAO is hidden as well and shows through the row colour set below.
    m_dados = new TnClientDataSet;
    using T = TnFieldType;
    // Without a label: hidden.
    static const TnCampoDataSet campos[] = {
        {"SELECIONADO", T::SmallInt, 0, "Selecionado"},
        {"CodigoBem", T::Float, 0, "Chave Lançamento"},
        {"SEQ", T::Integer, 0, nullptr, false},
        {"NumeroBem", T::Float, 0, "Número Bem"},
        {"Adicao", T::Integer, 0, "Adição"},
        {"DescricaoBem", T::String, 50, "Descrição Bem"},
        {"Aproveitamento", T::String, 15, nullptr, false},
        {"DescricaoAproveitamento", T::String, 38, "Aproveitamento"},
        {"DataInicialCredito", T::Date, 0, "Data Inicial Crédito", true, "dd/mm/yyyy"},
        {"DataFinalCredito", T::Date, 0, "Data Final Crédito", true, "dd/mm/yyyy"},
        {"ValorOperacao", T::Float, 0, "Valor Operação", true, "#,##0.00"},
        {"ValorBsCalculo", T::Float, 0, "Valor Base de Cálculo", true, "#,##0.00"},
        {"TipoApuracao", T::Integer, 0, nullptr, false},
        {"DescricaoTipoApuracao", T::String, 30, "Tipo Apuração"},
        {"Identificacao", T::Integer, 0, nullptr, false},
        {"DescricaoIdentificacao", T::String, 64, "Identificação"},
        {"Origem", T::Integer, 0, nullptr, false},
        {"DescricaoOrigem", T::String, 60, "Origem"},
        {"Utilizacao", T::Integer, 0, nullptr, false},
        {"DescricaoUtilizacao", T::String, 44, "Utilização"},
        {"CSTPIS", T::Integer, 0, "CST PIS"},
        {"CSTCOFINS", T::Integer, 0, "CST COFINS"},
        // Shown: it is what an alteration types.
        {"DataFinalAProveitamento", T::Date, 0, "Data Final AProveitamento", true, "dd/mm/yyyy"},
        {"DataAproveitamentoBanco", T::Date, 0, nullptr, false, "dd/mm/yyyy"},
        {"DataInicialBanco", T::Date, 0, nullptr, false, "dd/mm/yyyy"},
        {"DataFinalBanco", T::Date, 0, nullptr, false, "dd/mm/yyyy"},
        {"ValorOpBanco", T::Float, 0, nullptr, false},
        {"ValorBsBanco", T::Float, 0, nullptr, false},
        {"TIPOALTERACAO", T::Integer, 0, nullptr, false},
        {"DataFinalAproveitamentoAnterior", T::Date, 0, nullptr, false, "dd/mm/yyyy"},
    };
    m_dados->BeforeOpen = [this](TnClientDataSet&) { cdsDadosDaconBeforeOpen(); };
    CriarCampos(*m_dados, campos);
    // Attaches the SELECIONADO definition now that CriarCampos has made the field; the hook above
    // does it again at each open.
    cdsDadosDaconBeforeOpen();
    FMapVisual.Mapear(*m_dados);
    AddDataSet(m_dados, QStringLiteral("cdsDadosDacon"));
    SetnClientDataSet(m_dados);
    CriarTab(QStringLiteral("Dados"));
    // The colour follows TIPOALTERACAO of the given row: 1 gives CorAlterado, 2 gives CorInclusao,
    // and other values give -1 in place of a colour.
    SetCorLinha([](const TnClientDataSet& linha) {
        switch (linha.FieldByName(QStringLiteral("TIPOALTERACAO")).AsInteger()) {
        case 1: return CorAlterado;
        case 2: return CorInclusao;
        default: return -1;
        }
    });
    SetProcessoGravacao(true);
    DataModuleCreate();
}

TnRukDPAlterarRegraAPropriacaoCredito::~TnRukDPAlterarRegraAPropriacaoCredito() { DataModuleDestroy(); }

// The grid as a whole is opened for editing, and ConfigurarCamposReadOnly then closes the columns
// the user may not type in. BeforePost is what lets DoBeforePostStyle see each row before it is
// stored.
void TnRukDPAlterarRegraAPropriacaoCredito::DataModuleCreate() {
    SetMsgTreeExibir(true);
    ControleMensagem().SetFraListaMensagemTree(GetMsgTreeLista());
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetActionGravar(true);
    SetAutoSizeField(QStringLiteral("DescricaoBem"));
    m_dados->BeforePost = [this](TnClientDataSet& ds) { DoBeforePostStyle(ds); };
    ConfigurarCamposReadOnly();
}

// Clears the channel only while it still points at this tree; if another process has bound its own
// since, clearing it would cut that one off.
void TnRukDPAlterarRegraAPropriacaoCredito::DataModuleDestroy() {
    if (ControleMensagem().FraListaMensagemTree() == GetMsgTreeLista())
        ControleMensagem().SetFraListaMensagemTree({});
}

// The field is given the address of a member, so the definition outlives this call. A missing
// field is skipped without an error.
void TnRukDPAlterarRegraAPropriacaoCredito::cdsDadosDaconBeforeOpen() {
    m_defSelecionado = TnDicionario::NovaDefinicao(QStringLiteral("SELECIONADO"), QStringLiteral("DICSELECIONADO"));
    m_defSelecionado.label = QStringLiteral("Selecionado");
    if (TnField* f = m_dados->FindField(QStringLiteral("SELECIONADO")))
        f->setDefinicao(&m_defSelecionado);
}

void TnRukDPAlterarRegraAPropriacaoCredito::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{
        QStringLiteral("Utilitários\\100 Dacon"), QStringLiteral("Incluir \\ Alterar Crédito Pis e Cofins"), 3, -1, true, {}};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

// Without a form, or in the cloud, just the inherited set-up runs and neither button is created.
void TnRukDPAlterarRegraAPropriacaoCredito::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    if (!form || sessao().nDMPersonalizacao().EhCloud())
        return;
    form->CriarToolButton(QStringLiteral("Salvar Alterações"), QStringLiteral("Salvar alterações "), 8, QStringLiteral("Ctrl+Alt+S"),
                          [this] { Gravar(); });
    TnToolButton& replicar = form->CriarToolButton(QStringLiteral("Replicar"), QStringLiteral("Replicar"), 45, QStringLiteral("Ctrl+Enter"),
                                                   [this] { nActAbrirMenuOpcoesExecute(); });
    // Each entry reports a refusal in the tree, as the save does.
    auto entrada = [this](const char* caption, void (TnRukDPAlterarRegraAPropriacaoCredito::*acao)()) {
        return TnItemMenu{QString::fromUtf8(caption), [this, acao] {
                              // An nException stops here and becomes an error line instead of
                              // leaving the button's handler. For example, Replicar Base de
                              // Cálculo after an Alterar listing makes ValidarOpcaoInclusao throw,
                              // and its text goes to the tree with the rows untouched.
                              try {
                                  (this->*acao)();
                              } catch (const nException& e) {
                                  MsgTree(TipoMsg::Erro, e.message());
                              }
                          }};
    };
    replicar.menu = {
        entrada("Replicar Data Inicial Crédito", &TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataInicialCreditoExecute),
        entrada("Replicar Data Final Crédito", &TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataFinalCreditoExecute),
        entrada("Replicar Base de Cálculo", &TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarBsCalculoExecute),
        entrada("Replicar Valor Operação", &TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarVlrOperacaoExecute),
        entrada("Replicar Data Final Aproveitamento", &TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataAproveitamentoExecute)};
    FToolButtonReplicar = &replicar;
}

// The screen drops the button's menu itself; nothing else to do when it is pressed.
void TnRukDPAlterarRegraAPropriacaoCredito::nActAbrirMenuOpcoesExecute() {}

// Takes one snapshot of the parameters. Executar, the read-only rules and the replicate guards
// read FParans and not the dialog, so they follow the values last passed through here.
void TnRukDPAlterarRegraAPropriacaoCredito::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    auto texto = [this](const char* alias) { return Param(QString::fromLatin1(alias)).AsString().trimmed(); };
    auto inteiro = [this](const char* alias) { return Param(QString::fromLatin1(alias)).AsInteger(); };
    TParams p;
    p.DataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    p.DataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
    p.CodigoBem = texto("pChaveLcto");
    p.CodigoEmpresa = inteiro("pCodigoEmpresa");
    p.CodigoEstab = inteiro("pCodigoEstab");
    p.TipoProcesso = inteiro("pTipoProcesso");
    p.Aproveitamento = inteiro("pAproveitamento");
    p.TipoApuracao = inteiro("pTipoApuracao");
    p.Identificacao = inteiro("pIdentificacao");
    p.Utilizacao = inteiro("pUtilizacao");
    p.Origem = inteiro("pOrigem");
    p.CSTPIS = texto("pCSTPIS");
    p.CSTCOFINS = texto("pCSTCOFINS");
    p.IncluirAproveitamento = inteiro("pIncluirAproveitamento");
    p.DataFinalAProveitamento = Param(QStringLiteral("pDataFinalAproveitamento")).AsDate();
    p.NovoAproveitamento = inteiro("pNovoAproveitamento");
    FParans = p;
    if (!FParans.Inclusao())
        return;
    for (const char* alias : {"pAproveitamento", "pDataFinalAproveitamento", "pTipoApuracao", "pIdentificacao", "pOrigem", "pUtilizacao"}) {
        const TnkxParamItem& item = Param(QString::fromLatin1(alias));
        if (item.AsString().trimmed() == QLatin1String("999"))
            throw EnParam(item, QStringLiteral(
                                    "Opção \"Todos\" inválido quando selecionado Tipo Processo \"Incluir\". Favor mudar a opção do paramêtro \"")
                                    + item.caption + QLatin1Char('"'));
    }
}

// Refills the grid from the snapshot in FParans. FManutencao goes false first, so that rows posted
// by the listing skip the date check and do not count as the user's changes.
void TnRukDPAlterarRegraAPropriacaoCredito::Executar() {
    TnDMPowerParamTab::Executar();
    FManutencao = false;
    ControleMensagem().SetFraListaMensagemTree(GetMsgTreeLista());
    m_dados->DisableControls();
    struct Fim {
        TnRukDPAlterarRegraAPropriacaoCredito& p;
        // Runs on a normal end and on an exception alike, so a failed listing does not leave the
        // grid frozen. The column flags are set while the controls are still off, and FManutencao
        // returns last.
        ~Fim() {
            p.ConfigurarCamposReadOnly();
            p.m_dados->EnableControls();
            p.FManutencao = true;
        }
    } fim{*this};
    // With the old engine gone, DoBeforePostStyle returns at once while the grid is cleared. A
    // failure before the new engine is built leaves none, and replicating and saving then do
    // nothing.
    FInserirAlterarApropriacaoCredito.reset();
    m_dados->EmptyDataSet();
    ControleConfiguracaoRuk().SetCodigoEmpresa(FParans.CodigoEmpresa);
    FMapVisual.Mapear(*m_dados);
    FInserirAlterarApropriacaoCredito = std::make_unique<TnRukIncluirAlterarRegraApropriacaoCredito>(*m_dados, FParans, FMapVisual);
    FInserirAlterarApropriacaoCredito->ListarDadosCds();
    // Makes the listed rows the starting state, so the change log afterwards holds just the later
    // edits.
    m_dados->MergeChangeLog();
    SetTemAlteracao(false);
}

// Sets the editable columns both ways, so it can run again when the process type changes. An
// inclusion opens the two credit dates and the two values and closes DataFinalAProveitamento; an
// alteration does the reverse. SELECIONADO is not touched in either case.
void TnRukDPAlterarRegraAPropriacaoCredito::ConfigurarCamposReadOnly() {
    static const char* const fixos[] = {"CodigoBem",
                                        "NumeroBem",
                                        "Adicao",
                                        "DescricaoBem",
                                        "Aproveitamento",
                                        "TipoApuracao",
                                        "Identificacao",
                                        "Origem",
                                        "CSTPIS",
                                        "CSTCOFINS",
                                        "Utilizacao",
                                        "DescricaoAproveitamento",
                                        "DescricaoTipoApuracao",
                                        "DescricaoIdentificacao",
                                        "DescricaoOrigem",
                                        "DescricaoUtilizacao"};
    for (const char* nome : fixos)
        m_dados->FieldByName(QString::fromLatin1(nome)).SetReadOnly(true);
    const bool inclusao = FParans.Inclusao();
    for (const char* nome : {"DataInicialCredito", "DataFinalCredito", "ValorOperacao", "ValorBsCalculo"})
        m_dados->FieldByName(QString::fromLatin1(nome)).SetReadOnly(!inclusao);
    m_dados->FieldByName(QStringLiteral("DataFinalAProveitamento")).SetReadOnly(inclusao);
    // Has to come after the loop above, which has just opened both value columns for an inclusion.
    // With Aproveitamento 6 (Depreciação) or 7 (Amortização) they are closed again unless the
    // configuration allows the change; with 2 (12 meses) they stay open.
    if (inclusao && (FParans.Aproveitamento == 6 || FParans.Aproveitamento == 7) && !ControleConfiguracaoRuk().PermiteAlterarValorOperacao())
        for (const char* nome : {"ValorOperacao", "ValorBsCalculo"})
            m_dados->FieldByName(QString::fromLatin1(nome)).SetReadOnly(true);
}

// Runs before a row is posted, by the user or by code. Once an engine exists, ValidarAlteracao
// runs each time, whereas ValidarData and the pending-change mark need a user's edit on a ticked
// row. Changing a date with SELECIONADO at 1 goes through both checks; setting SELECIONADO to 0
// goes through ValidarAlteracao alone.
void TnRukDPAlterarRegraAPropriacaoCredito::DoBeforePostStyle(TnClientDataSet&) {
    if (!FInserirAlterarApropriacaoCredito)
        return;
    FInserirAlterarApropriacaoCredito->ValidarAlteracao();
    // A row left out of the save is not checked, so that any row can be unticked.
    if (FManutencao && m_dados->FieldByName(QStringLiteral("SELECIONADO")).AsInteger() == 1) {
        FInserirAlterarApropriacaoCredito->ValidarData();
        SetTemAlteracao(true);
    }
}

// Guards the four replicate commands whose columns ConfigurarCamposReadOnly opens for an inclusion
// only.
void TnRukDPAlterarRegraAPropriacaoCredito::ValidarOpcaoInclusao() const {
    if (!FParans.Inclusao())
        throw nException(QStringLiteral("Opção disponível somente para Tipo Processo \"Incluir\"!"));
}

void TnRukDPAlterarRegraAPropriacaoCredito::ValidarOpcaoAlteracao() const {
    if (FParans.Inclusao())
        throw nException(QStringLiteral("Opção disponível somente para Tipo Processo \"Alteração\"!"));
}

// Shared frame of the five replicate commands. The controls are off so that the screen does not
// follow each row, and FManutencao is false so that ValidarData is not run for every row the
// method posts. Fim undoes both even when the method throws.
void TnRukDPAlterarRegraAPropriacaoCredito::ExecutarMetodoCds(const std::function<void()>& metodo) {
    if (!FInserirAlterarApropriacaoCredito)
        return;
    m_dados->DisableControls();
    FManutencao = false;
    struct Fim {
        TnRukDPAlterarRegraAPropriacaoCredito& p;
        ~Fim() {
            p.m_dados->EnableControls();
            p.FManutencao = true;
        }
    } fim{*this};
    metodo();
    // Set by hand, because DoBeforePostStyle does not mark changes while FManutencao is false.
    SetTemAlteracao(true);
}

// The guard comes before the engine test in ExecutarMetodoCds, so a wrong process type is reported
// even with nothing listed.
void TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataInicialCreditoExecute() {
    ValidarOpcaoInclusao();
    ExecutarMetodoCds([this] { FInserirAlterarApropriacaoCredito->ReplicarFieldDateTime(QStringLiteral("DataInicialCredito")); });
}

void TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataFinalCreditoExecute() {
    ValidarOpcaoInclusao();
    ExecutarMetodoCds([this] { FInserirAlterarApropriacaoCredito->ReplicarFieldDateTime(QStringLiteral("DataFinalCredito")); });
}

void TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarBsCalculoExecute() {
    ValidarOpcaoInclusao();
    ExecutarMetodoCds([this] { FInserirAlterarApropriacaoCredito->ReplicarFieldDouble(QStringLiteral("ValorBsCalculo")); });
}

void TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarVlrOperacaoExecute() {
    ValidarOpcaoInclusao();
    ExecutarMetodoCds([this] { FInserirAlterarApropriacaoCredito->ReplicarFieldDouble(QStringLiteral("ValorOperacao")); });
}

// The one replicate command meant for an alteration, since DataFinalAProveitamento is closed
// during an inclusion.
void TnRukDPAlterarRegraAPropriacaoCredito::nActDatasetReplicarDataAproveitamentoExecute() {
    ValidarOpcaoAlteracao();
    ExecutarMetodoCds([this] { FInserirAlterarApropriacaoCredito->ReplicarFieldDateTime(QStringLiteral("DataFinalAProveitamento")); });
}

void TnRukDPAlterarRegraAPropriacaoCredito::nActOperacaoDatasetSalvarExecute() {
    if (!FInserirAlterarApropriacaoCredito || !m_dados->Active())
        return;
    // A row still being typed is checked as any manual edit before the save begins.
    m_dados->CheckBrowseMode();
    // Turned off only after CheckBrowseMode, because the row posted there must still get the date
    // check as a user's edit.
    FManutencao = false;
    struct Fim {
        bool& manutencao;
        ~Fim() { manutencao = true; }
    } fim{FManutencao};
    const QString pergunta = FParans.Inclusao()
                                 ? QStringLiteral("Deseja realmente efetuar a inclusão dos Crédito Pis/Cofins pertencente ao bem?")
                                 : QStringLiteral("Deseja realmente efetuar a alteração dos Crédito Pis/Cofins pertencente ao bem?");
    // Sim is the first button, so 0 means yes and any other result leaves without saving. The
    // edits stay in the grid, and Fim sets FManutencao back to true.
    if (sessao().dialogs().nMessageDlg(pergunta, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        return;
    // Stays bound until the method returns, so the messages of the save and those of ListarMsgBens
    // go to this tree.
    LigacaoMensagens ligacao(GetMsgTreeLista());
    TnFraProgresso* progresso = CriarProgresso();
    // If this throws, the steps below are skipped: the change log is not merged, the two data
    // modules are not refreshed and no assets are listed. Fim and ligacao still restore their
    // state.
    FInserirAlterarApropriacaoCredito->SalvarAlteracoes(progresso);
    m_dados->MergeChangeLog();
    AtualizarDM(QStringLiteral("TnRukDMRUKCFGDACON"));
    AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
    ListarMsgBens();
}

// Relies on the caller having checked the engine, which is used here without a test. For an
// inclusion of two assets the heading reads "Foram Inseridos 2 Bens :" and each asset follows
// beneath it as code and description; with no assets there is no heading either.
void TnRukDPAlterarRegraAPropriacaoCredito::ListarMsgBens() {
    const QList<QPair<qint64, QString>>& bens = FInserirAlterarApropriacaoCredito->LstBens();
    if (bens.isEmpty())
        return;
    const QString titulo = (FParans.Inclusao() ? QStringLiteral("Foram Inseridos") : QStringLiteral("Foram Alterados")) + QLatin1Char(' ')
                           + QString::number(bens.size()) + QStringLiteral(" Bens :");
    TnMsgNode* cabecalho = ControleMensagem().AddConfirmacao(titulo);
    for (const auto& [codigo, descricao] : bens)
        ControleMensagem().AddMensagem(TipoMsg::Nenhum, QString::number(codigo) + QStringLiteral(" - ") + descricao, cabecalho);
}

static const nClassRegistrar<TnRukDPAlterarRegraAPropriacaoCredito> reg("TnRukDPAlterarRegraAPropriacaoCredito");
