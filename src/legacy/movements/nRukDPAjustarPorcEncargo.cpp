/*
 * Turns one percentage and one period into rate rows for a batch of items, in two phases tied
 * together by an in-memory grid. Executar fills the grid from SQL, giving each row a visible
 * decision (Gerar) and a hidden note of whether the period was already stored (Banco). The person
 * then edits the three open columns or flips the whole column through MudaStatus. actGravarExecute
 * walks the same grid and turns each decision into an edit, an append or a delete on the rate
 * register's dataset. The company is remembered from the search, so a save depends on a search
 * having run before it.
 */
#include "legacy/movements/nRukDPAjustarPorcEncargo.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/CriarDataSet.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "db/TravaEmpresa.h"
#include "dm/DMClientDataSet.h"
#include "fields/Definicao.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/FraProgresso.h"
#include "process/MsgTree.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <memory>

namespace {

// The columns that DesabilitarFields leaves open once the rows are in. Gerar has to stay in this
// list, since both the pick list and MudaStatus write to it after the search.
const QString kEditaveis[] = {QStringLiteral("Gerar"), QStringLiteral("Percentual"), QStringLiteral("DataFinal")};
// Class name under which saving creates the rate register at run time; it also appears in the
// error text when that module can't be had.
const QString kRegistro = QStringLiteral("TnRukDMPatrimonioObjPerc");

}  // namespace

// Builds the parameters first and the grid afterwards. The grid's fields must exist before
// DesabilitarFields and the lookup of Gerar run, as both reach the fields by index or name.
TnRukDPAjustarPorcEncargo::TnRukDPAjustarPorcEncargo(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Gerar Percentuais de Encargo");
    AddParamEmpresa(p, {}, nkxptHidden);
    TnkxParamItem& conta = p.Add(QStringLiteral("pContaContabil"), QStringLiteral("Conta Contábil"));
    conta.dicionario = QStringLiteral("CONTACTB");
    // Several accounts may be given in one text; Executar hands that text to FilterInterval, which
    // turns it into the condition on poc.CONTACTB.
    conta.selecaoMultipla = true;
    conta.requerido = true;
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    inicial.dicionario = QStringLiteral("DICDATA");
    inicial.controle = TnkxControle::Data;
    inicial.requerido = true;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    final_.dicionario = QStringLiteral("DICDATA");
    final_.controle = TnkxControle::Data;
    final_.requerido = true;
    TnkxParamItem& percentual = p.Add(QStringLiteral("pPercentual"), QStringLiteral("Percentual"));
    percentual.dicionario = QStringLiteral("DICPERCENTUAL");
    percentual.requerido = true;
    // Positions are numbered from 0 in the order of the list: the hidden company gets 0, the
    // account 1, and so on to the percentage at 4. A new parameter has to be added here too to
    // take a place in that order.
    int posicao = 0;
    for (const char* a : {"pCodigoEmpresa", "pContaContabil", "pDataInicial", "pDataFinal", "pPercentual"})
        p.ParamByName(QString::fromLatin1(a)).posicao = posicao++;

    SetProcessoGravacao(true);
    SetPesquisa(false);
    SetAutoSizeScrollParam(false);
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetActionGravar(true);
    SetMsgTreeExibir(true);

    // Banco carries no caption and is not visible: it remembers what the search found in the
    // database, 1 for a stored period and 2 for none. Saving needs it apart from Gerar, because
    // Gerar can be changed by hand and then no longer tells an insert from an update.
    m_cds = CriarDataSet({}, {{"Gerar", TnFieldType::SmallInt, 0, "Gerar"},
                              {"Item", TnFieldType::Integer, 0, "Item"},
                              {"DescPatrimonio", TnFieldType::String, 300, "Patrimônio"},
                              {"Conta", TnFieldType::Integer, 0, "Conta"},
                              {"DescConta", TnFieldType::String, 100, "Descrição"},
                              {"DataInicial", TnFieldType::Date, 0, "Data Inicial"},
                              {"DataFinal", TnFieldType::Date, 0, "Data Final"},
                              {"Percentual", TnFieldType::Float, 0, "Percentual", true, "#,##0.00"},
                              {"Banco", TnFieldType::SmallInt, 0, nullptr, false}});
    // The grid is a working list whose rows are written by code through another dataset, so no
    // change log has to be kept for it.
    m_cds->SetLogChanges(false);
    // The rows come from the search only.
    m_cds->BeforeInsert = [this](TnClientDataSet&) {
        // FBuscando is true just while Executar fills the grid. An insert at another moment, such
        // as moving below the last row of the grid, is refused here.
        if (!FBuscando)
            throw nException(QStringLiteral("Não é permitido incluir registro nesta tabela!"));
    };
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    DesabilitarFields();
    // What saving does with a row, as the pick list of its column shows it.
    m_defGerar.nome = QStringLiteral("Gerar");
    // The definition is a member and its address is given to the field, so it lives as long as
    // this object does. The numbers behind the texts are the same 1, 2 and 3 that actGravarExecute
    // tests.
    m_defGerar.label = QStringLiteral("Gerar");
    m_defGerar.controle = TnDefinicao::Controle::Combo;
    m_defGerar.estiloLista = TnDefinicao::EstiloLista::PickList;
    m_defGerar.nomesValores = QStringLiteral("Sim=1;Não=2;Excluir=3");
    m_cds->FieldByName(QStringLiteral("Gerar")).setDefinicao(&m_defGerar);
}

// Adds the menu entry for companies with the asset module; without it the method leaves the action
// list untouched.
void TnRukDPAjustarPorcEncargo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPAjustarPorcEncargo"));
    a.category = QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\01 Item");
    a.caption = QStringLiteral("Gerar Percentuais de Encargo");
    a.index = 5;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

// Runs with or without a form. The tab is created just when there is none yet, so a repeated call
// adds no second one, while the button needs a form to sit on.
void TnRukDPAjustarPorcEncargo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    if (Tabs().isEmpty())
        CriarTab(QStringLiteral("Gerar Lançamentos"));
    if (!form)
        return;
    TnToolButton& b = form->CriarToolButton(QStringLiteral("Marcar"), QStringLiteral("Marcar todos os itens"), -1, {}, {});
    // The three marking entries go through MudaStatus and change the grid alone. Nothing reaches
    // the database until a save runs.
    b.menu = {{QStringLiteral("Gravar os Lançamentos"), [this] { Gravar(); }},
              {QStringLiteral("Marcar Todos Para Excluir"), [this] { MudaStatus(3); }},
              {QStringLiteral("Marcar Todos Para Sim (incluir/alterar)"), [this] { MudaStatus(1); }},
              {QStringLiteral("Marcar Todos Para Não"), [this] { MudaStatus(2); }}};
}

// Opens every column so that the search can fill it, including those the person may not edit.
// DesabilitarFields is its counterpart and has to follow.
void TnRukDPAjustarPorcEncargo::HabilitarFields() {
    for (int i = 0; i < m_cds->FieldCount(); ++i)
        m_cds->Fields(i).SetReadOnly(false);
}

// Locks every column first and then reopens those of kEditaveis. The order matters: run the other
// way round, the loop would lock these again.
void TnRukDPAjustarPorcEncargo::DesabilitarFields() {
    for (int i = 0; i < m_cds->FieldCount(); ++i)
        m_cds->Fields(i).SetReadOnly(true);
    for (const QString& c : kEditaveis)
        m_cds->FieldByName(c).SetReadOnly(false);
}

// Rebuilds the grid from the current parameters. The values it is built with are stored in fields,
// so that the rows and a later save refer to the same search.
void TnRukDPAjustarPorcEncargo::Executar() {
    TnDMPowerParamTab::Executar();
    // The left join asks for a rate row with exactly the given start and end. An item without one,
    // or with a rate for another period, still comes back once, with both date columns null, and
    // is offered as new.
    QString sql = QStringLiteral(
        "select poc.CODIGOPATRIMONIOOBJCTB ,poc.CONTACTB ,po.DESCRPATRIMONIO ,pl.DESCRCONTA ,pl.CLASSIFCONTA ,pop.DATAINICIAL ,pop.DATAFINAL "
        "from PATRIMONIOOBJCTB poc join PATRIMONIOOBJ po on po.CODIGOEMPRESA = poc.CODIGOEMPRESA and po.CODIGOPATRIMONIOOBJ = "
        "poc.CODIGOPATRIMONIOOBJ and poc.BAIXADO = '0' join PLANOESPEC pl on pl.CODIGOEMPRESA = poc.CODIGOEMPRESA and pl.CONTACTB = "
        "poc.CONTACTB left join PATRIMONIOOBJPERC pop on pop.CODIGOEMPRESA = poc.CODIGOEMPRESA and pop.CODIGOPATRIMONIOOBJCTB = "
        "poc.CODIGOPATRIMONIOOBJCTB and pop.DATAINICIAL = :pDataInicial and pop.DATAFINAL = :pDataFinal where poc.CODIGOEMPRESA = "
        ":pCODIGOEMPRESA");
    // Parsed and refused unless codes and ranges, before any SQL is built.
    sql += FilterInterval(QStringLiteral("poc.CONTACTB"), Param(QStringLiteral("pContaContabil")).AsString().trimmed());
    // Rows come in item order within the one company, the same leading order as the index used
    // when saving.
    sql += QStringLiteral(" ORDER BY poc.CODIGOEMPRESA, poc.CODIGOPATRIMONIOOBJCTB");
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
    FPercentual = Param(QStringLiteral("pPercentual")).AsFloat();
    // Kept as text but derived from a number; the query below and actGravarExecute both turn it
    // back into an integer.
    FCodigoEmpresa = QString::number(CodigoEmpresaParam(*nkxPowerParam()));
    SetTemAlteracao(true);
    auto rs = conexao().ExecutarSQL(sql, {{QStringLiteral("pDataInicial"), FDataInicial},
                                          {QStringLiteral("pDataFinal"), FDataFinal},
                                          {QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa.toInt()}});
    LimparCDS(*m_cds);
    m_cds->DisableControls();
    // The loop below sets locked columns such as Item and Conta, and it appends rows. Both need
    // this step and the flag that follows; the guard declared further down takes the two back.
    HabilitarFields();
    FBuscando = true;
    TnFraProgresso* progresso = TemTela() ? CriarProgresso() : nullptr;
    if (progresso)
        progresso->MostrarTexto(QStringLiteral("Buscando itens..."));
    // Its destructor also runs when a row fails halfway, so the grid never stays open for
    // inserting or with its controls disabled. First comes before EnableControls, so the grid
    // reappears on its first row.
    struct Fim {
        TnRukDPAjustarPorcEncargo& p;
        TnFraProgresso* progresso;
        ~Fim() {
            if (progresso)
                progresso->Esconder();
            p.FBuscando = false;
            p.DesabilitarFields();
            p.m_cds->First();
            p.m_cds->EnableControls();
        }
    } fim{*this, progresso};
    for (; !rs->Eof(); rs->Next()) {
        // A null date reads as an invalid QDate, which differs from a valid one; an item that the
        // left join left empty therefore gives false.
        const bool existe = rs->Value(5).toDate() == FDataInicial && rs->Value(6).toDate() == FDataFinal;
        m_cds->Append();
        // A period already stored starts at 2 (leave), a new one at 1 (include). Saving straight
        // after a search thus adds what is lacking and changes nothing that was there. Banco gets
        // the reverse numbers, 1 for stored and 2 for new, and the two must not be confused.
        m_cds->FieldByName(QStringLiteral("Gerar")).SetAsInteger(existe ? 2 : 1);
        m_cds->FieldByName(QStringLiteral("Banco")).SetAsInteger(existe ? 1 : 2);
        m_cds->FieldByName(QStringLiteral("Item")).SetAsVariant(rs->Value(0).toLongLong());
        m_cds->FieldByName(QStringLiteral("DescPatrimonio")).SetAsString(rs->Value(2).toString());
        m_cds->FieldByName(QStringLiteral("Conta")).SetAsVariant(rs->Value(1).toLongLong());
        m_cds->FieldByName(QStringLiteral("DescConta")).SetAsString(rs->Value(4).toString() + QStringLiteral(" . ") + rs->Value(3).toString());
        m_cds->FieldByName(QStringLiteral("DataInicial")).SetAsDate(FDataInicial);
        m_cds->FieldByName(QStringLiteral("DataFinal")).SetAsDate(FDataFinal);
        // Each row shows the percentage typed as parameter, also where a rate is stored already.
        // The query doesn't read the stored one, so switching such a row to 1 replaces it with
        // this figure unless the person edits it.
        m_cds->FieldByName(QStringLiteral("Percentual")).SetAsFloat(FPercentual);
        m_cds->Post();
    }
}

// Goes through Edit and Post for each row, so it overwrites decisions made by hand. Without an
// open dataset it does nothing.
void TnRukDPAjustarPorcEncargo::MudaStatus(int status) {
    if (!m_cds->Active())
        return;
    m_cds->DisableControls();
    // The loop ends past the last row; the bookmark brings the person back to the row they were
    // on, provided it is still valid.
    const TnBookmark marca = m_cds->GetBookmark();
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
        m_cds->Edit();
        m_cds->FieldByName(QStringLiteral("Gerar")).SetAsInteger(status);
        m_cds->Post();
    }
    if (m_cds->BookmarkValid(marca))
        m_cds->GotoBookmark(marca);
    m_cds->EnableControls();
}

// Saves the grid in one transaction, row by row, through the register's own dataset. The success
// messages come after the commit, so a failed save reports no counts.
void TnRukDPAjustarPorcEncargo::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    // A cell still being edited isn't part of the row yet. Posting it first makes the last value
    // typed count in the save.
    if (m_cds->IsEditing())
        m_cds->Post();
    TnFraProgresso* progresso = TemTela() ? CriarProgresso() : nullptr;
    if (progresso)
        progresso->MostrarTexto(QStringLiteral("Gerando lançamentos de encargos..."));
    struct Fim {
        TnRukDPAjustarPorcEncargo& p;
        TnFraProgresso* progresso;
        ~Fim() {
            if (progresso)
                progresso->Esconder();
            p.SetTemAlteracao(false);
            p.m_cds->EnableControls();
        }
    } fim{*this, progresso};
    // The company the rows were searched for, even if the parameter has been changed since.
    const int empresa = FCodigoEmpresa.toInt();
    // A fresh module owned by this call and destroyed at its end, so ranges and index set here
    // disturb no register the person has open. The cast gives null for another kind of module as
    // well as for none.
    std::unique_ptr<TnDM> modulo(CriarDMNovo(kRegistro));
    auto* registro = qobject_cast<TnDMClientDataSet*>(modulo.get());
    if (!registro)
        throw nException(QStringLiteral("Erro ao tentar gravar o lançamento !\n") + kRegistro + QStringLiteral(" não disponível."));
    int linhas = 0, incluidos = 0, alterados = 0, excluidos = 0;
    Connection& c = conexao();
    m_cds->DisableControls();
    try {
        // The company's turn is taken before the transaction starts. Being declared first it is
        // also released last, after the transaction has ended.
        GravacaoDaEmpresa trava(c, empresa);
        Transacao t(c);
        registro->Abrir();
        TnClientDataSet& r = registro->nClientDataSet();
        // The ranges below compare values with these columns by position, so this order and the
        // order in chave must stay the same.
        r.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL"));
        for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
            ++linhas;
            const int gerar = m_cds->FieldByName(QStringLiteral("Gerar")).AsInteger();
            const int banco = m_cds->FieldByName(QStringLiteral("Banco")).AsInteger();
            const qint64 item = m_cds->FieldByName(QStringLiteral("Item")).AsLargeInt();
            const QDate inicial = m_cds->FieldByName(QStringLiteral("DataInicial")).AsDate();
            // Four decimals are kept: 1.23456 typed in the grid is stored as 1.2346.
            const double percentual = RoundValor(m_cds->FieldByName(QStringLiteral("Percentual")).AsFloat(), 4);
            const QVariantList chave{empresa, item, inicial};
            // Rows marked 2 are counted in linhas but never touch the register.
            if (gerar == 2)
                continue;
            // Equal lower and upper bounds narrow the dataset to the row of this company, item and
            // start date. The end date isn't part of the key, so it can be changed by the edit
            // below.
            r.SetRange(chave, chave);
            const bool existe = !r.IsEmpty();
            // The search saw this period stored. It is edited if it is still there; a row deleted
            // by someone else in the meantime is passed over and not counted.
            if (gerar == 1 && banco == 1) {
                if (existe) {
                    r.Edit();
                    r.FieldByName(QStringLiteral("DATAFINAL")).SetAsDate(m_cds->FieldByName(QStringLiteral("DataFinal")).AsDate());
                    r.FieldByName(QStringLiteral("PERCENTUAL")).SetAsFloat(percentual);
                    r.Post();
                    ++alterados;
                }
            } else if (gerar == 1) {
                // The range is lifted before appending, so the new row is not added to a view
                // narrowed to one key.
                r.CancelRange();
                r.Append();
                r.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(empresa);
                r.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).SetAsLargeInt(item);
                r.FieldByName(QStringLiteral("DATAINICIAL")).SetAsDate(inicial);
                r.FieldByName(QStringLiteral("DATAFINAL")).SetAsDate(m_cds->FieldByName(QStringLiteral("DataFinal")).AsDate());
                r.FieldByName(QStringLiteral("PERCENTUAL")).SetAsFloat(percentual);
                r.Post();
                ++incluidos;
            } else if (gerar == 3 && existe) {
                // A row marked 3 for which nothing is stored falls through both branches and
                // leaves the count as it was.
                r.Delete();
                ++excluidos;
            }
            // Back to the whole dataset before the next row sets its own range.
            r.CancelRange();
        }
        t.commit();
    } catch (const nException& e) {
        // The register may have stopped in the middle of an edit or append. That is abandoned
        // first, and the message then goes on with the general text before it. The module is
        // declared outside the try block, so it still exists here.
        if (registro->nClientDataSet().Active() && registro->nClientDataSet().IsEditing())
            registro->nClientDataSet().Cancel();
        throw nException(QStringLiteral("Erro ao tentar gravar o lançamento !\n") + e.message());
    }
    // This first figure counts the rows gone through, including those left alone. With ten rows,
    // six of them marked 2, three new and one deleted, the four messages read 10, 3, 0 and 1.
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade de itens %1").arg(linhas));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade de lançamentos de encargos incluidos: %1").arg(incluidos));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade de lançamentos de encargos alterados: %1").arg(alterados));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Quantidade de lançamentos de encargos excluidos: %1").arg(excluidos));
}

// Runs at program start and enters the class under its text name, the same name the menu action
// uses.
static const nClassRegistrar<TnRukDPAjustarPorcEncargo> reg("TnRukDPAjustarPorcEncargo");
