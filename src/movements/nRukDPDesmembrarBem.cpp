/*
 * Splits one asset into several by the rows typed in a grid, whose values must add up to the
 * asset's own. A run puts the asset itself on row 1, and the post handlers keep a running total.
 * Saving, in one transaction, reloads and checks the asset, turns values into proportions, inserts
 * a new asset for each further row and then leaves the original with the remainder. Amounts taken
 * are summed by key in m_extraido, so the original has to be written last. The insert steps read
 * their proportion from the grid's current row, so its position is an input to them.
 */
#include "movements/nRukDPDesmembrarBem.h"

#include "base/RukAcoes.h"
#include "base/CodigosBem.h"
#include "base/EncargosCalculo.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kExcluir = QStringLiteral("Excluir Bem");
const QString kMovimentacao = QStringLiteral(
    "Não é possível desmembrar o bem pois o mesmo possúi movimentação, cancele a mesma antes de proseguir!");

// The process's own write of a field the person cannot change.
void escrever(TnField& f, const QVariant& v) {
    const bool somenteLeitura = f.ReadOnly();
    f.SetReadOnly(false);
    f.SetAsVariant(v);
    f.SetReadOnly(somenteLeitura);
}

// The charge calculation's views (fiscal, corporate useful life, fair value), numbered as it numbers them.
using encargos::visaoDe;
// Charges that add to the running total count +1 and the others -1. MontarFluxos multiplies the
// stored amount by this, and CalcularFluxosParte multiplies once more to get the stored form back.
int sinalEncargo(int tipoEncargo) { return TiposEncargo::Soma(tipoEncargo) ? 1 : -1; }

// Has to build the same text as chaveCfg with ENCARGOACUMULADO: MontarFluxos files the event under
// this key, while InserirCfgBemProp and AtualizarBemOriginal look it up through the other helper.
// For configuration 7 both give CFG:7:ENCARGOACUMULADO.
QString chaveCfgAcumulado(const SQLDataSet& cfg) {
    return QStringLiteral("CFG:%1:ENCARGOACUMULADO").arg(cfg.Value(QStringLiteral("CODIGOCFGBEM")).toLongLong());
}

// Controls of the grid off while the process walks or fills it, so the row handlers stay quiet.
struct SemControles {
    TnClientDataSet& ds;
    // Both post handlers return at once while ControlsDisabled holds, which keeps rows written by
    // the process out of the total and of the change flag. As a scope object it also gives the
    // controls back when a step throws.
    explicit SemControles(TnClientDataSet& d) : ds(d) { ds.DisableControls(); }
    ~SemControles() { ds.EnableControls(); }
};

}  // namespace

TnRukDPDesmembrarBem::TnRukDPDesmembrarBem(QObject* owner) : TnDMPowerParamTab(owner) {
    nkxPowerParam()->caption = QStringLiteral("Desmembramento");
    TnkxParamItem& empresa = AddParamEmpresa(*nkxPowerParam());
    empresa.requerido = true;
    TnkxParamItem& bem = nkxPowerParam()->Add(QStringLiteral("pCodigoBem"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    nkxPowerParam()->Add(QStringLiteral("pTeveAlteracao"), QString(), nkxptHidden).lembrar = false;

    nClientDataSetGrade = new TnClientDataSet;
    TnFieldDefs& d = nClientDataSetGrade->FieldDefs();
    d.Add(QStringLiteral("CodigoBem"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("Descricao"), TnFieldType::String, 300);
    d.Add(QStringLiteral("Quantidade"), TnFieldType::Float);
    d.Add(QStringLiteral("Valor"), TnFieldType::Float);
    d.Add(QStringLiteral("Proporcao"), TnFieldType::Float);
    d.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::SmallInt);
    nClientDataSetGrade->CreateDataSet();
    TnField& descricao = nClientDataSetGrade->FieldByName(QStringLiteral("Descricao"));
    descricao.SetDisplayLabel(QStringLiteral("Descrição"));
    descricao.SetDisplayWidth(163);
    nClientDataSetGrade->FieldByName(QStringLiteral("Quantidade")).SetDisplayWidth(20);
    TnField& valor = nClientDataSetGrade->FieldByName(QStringLiteral("Valor"));
    valor.SetDisplayFormat(QStringLiteral("#,##0.00"));
    valor.SetDisplayWidth(20);
    TnField& proporcao = nClientDataSetGrade->FieldByName(QStringLiteral("Proporcao"));
    // Worked out by GravarProporcoes at save time and not typed; being read-only, it is written
    // through escrever.
    proporcao.SetVisible(false);
    proporcao.SetReadOnly(true);
    nClientDataSetGrade->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
    nClientDataSetGrade->SetLogChanges(false);
    // Validation and the total hang on BeforePost, where an exception still stops the row;
    // AfterPost only marks the change.
    nClientDataSetGrade->BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    nClientDataSetGrade->AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    AddDataSet(nClientDataSetGrade, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(nClientDataSetGrade);

    cdsTotal = new TnClientDataSet;
    cdsTotal->FieldDefs().Add(QStringLiteral("Descricao"), TnFieldType::String, 150);
    cdsTotal->FieldDefs().Add(QStringLiteral("Valor"), TnFieldType::Float);
    cdsTotal->CreateDataSet();
    cdsTotal->FieldByName(QStringLiteral("Descricao")).SetDisplayLabel(QStringLiteral("Descrição"));
    cdsTotal->FieldByName(QStringLiteral("Descricao")).SetDisplayWidth(190);
    cdsTotal->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    cdsTotal->FieldByName(QStringLiteral("Valor")).SetDisplayWidth(15);
    AddDataSet(cdsTotal, QStringLiteral("cdsTotal"));

    SetProcessoGravacao(true);
    DataModuleCreate();
}

TnRukDPDesmembrarBem::~TnRukDPDesmembrarBem() { DataModuleDestroy(); }

void TnRukDPDesmembrarBem::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetAutoSizeField(QStringLiteral("DESCRICAO"));
}

void TnRukDPDesmembrarBem::DataModuleDestroy() { DestruirCursores(); }

void TnRukDPDesmembrarBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("Utilitários\\108 Desmembramento"), QStringLiteral("Pela Quantidade"), 10, -1, true, {}, true};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

void TnRukDPDesmembrarBem::DepoisConfigurar(TnFrmVisual* form) {
    if (form) {
        // The form is kept so that Executar and actGravarExecute can switch the button later.
        // m_excluirHabilitado holds the state on its own, since those may run without a form.
        m_form = form;
        form->CriarToolButton(kExcluir, kExcluir, 219, QStringLiteral("Shift+Del"), [this] { actLimparValor(); }).habilitado =
            m_excluirHabilitado;
    }
    TnDMPowerParamTab::DepoisConfigurar(form);
    if (Tabs().isEmpty())
        CriarTab(QStringLiteral("Desmembramento"));
    SetTemAlteracao(false);
}

// Ownership by the company is checked before the asset is loaded. VerificarBem already runs here,
// so an asset that cannot be split is refused at validation; Executar reuses the loaded rows and
// loads them itself only when there are none.
void TnRukDPDesmembrarBem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const double bem = Param(QStringLiteral("pCodigoBem")).AsFloatOuErro();
    const double empresa = Param(QStringLiteral("pCodigoEmpresa")).AsFloatOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(qint64(bem), int(empresa));
    VerificarParams();
    VerificarBem();
    if (!Sessao::atual().nDMPersonalizacao().EhCloud())
        LimparCDSs();
}

void TnRukDPDesmembrarBem::VerificarParams() {
    qint64 empresa = 0;
    if (!nConversao::paraInt64(Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(), &empresa))
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    FCodigoEmpresa = int(empresa);
    FCodigoBem = qint64(Param(QStringLiteral("pCodigoBem")).AsFloat());
}

// The asset's rows, read with the asset as the only parameter; also run again inside the save's
// transaction, so that what is written is what is checked.
void TnRukDPDesmembrarBem::VerificarBem() {
    Connection& c = conexao();
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}};
    cdsBem = c.ExecutarSQL(QStringLiteral("SELECT * FROM RUKBEM WHERE CODIGOBEM = :pCodigoBem"), p);
    cdsBemConfig = c.ExecutarSQL(QStringLiteral("SELECT * FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem ORDER BY CODIGOCFGBEM"), p);
    cdsBemConta = c.ExecutarSQL(
        QStringLiteral("SELECT * FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"), p);
    // Transfers and write-offs hang on the allocation rows and not on the asset, so both are
    // reached through a join; here only their presence matters.
    cdsBemTransf = c.ExecutarSQL(QStringLiteral("SELECT T.* FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL A "
                                                "ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL WHERE A.CODIGOBEM = :pCodigoBem"),
                                 p);
    cdsBemBaixa = c.ExecutarSQL(QStringLiteral("SELECT B.CODIGOBAIXABEMCONTACONTABIL FROM RUKBAIXABEMCONTACONTABIL B JOIN RUKBEMCONTACONTABIL A "
                                               "ON A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL WHERE A.CODIGOBEM = :pCodigoBem"),
                                p);
    cdsBemGrupo = c.ExecutarSQL(QStringLiteral("SELECT * FROM RUKBEMGRUPODETALHE WHERE CODIGOBEM = :pCodigoBem ORDER BY CODIGODETALHE"), p);
    if (cdsBem->IsEmpty())
        throw nException(QStringLiteral("Codigo do bem selecionado não corresponde com a empresa atual"));
    const int situacao = cdsBem->Value(QStringLiteral("SITUACAO")).toInt();
    // Write-offs stay with the asset that had them: its parts could not carry them.
    if (situacao == SituacoesBem::Perdido || situacao == SituacoesBem::Vendido || situacao == SituacoesBem::Aglutinado
        || !cdsBemTransf->IsEmpty() || !cdsBemBaixa->IsEmpty())
        throw nException(kMovimentacao);
    if (cdsBem->Value(QStringLiteral("BEMAGLUTINADO")).toString().trimmed() == QStringLiteral("1"))
        throw nException(QStringLiteral("Não é possível desmembrar um bem que seja origem de uma aglutinação!"));
}

void TnRukDPDesmembrarBem::LimparCDSs() {
    nClientDataSetGrade->EmptyDataSet();
    cdsTotal->EmptyDataSet();
}

// Prepares a fresh split: one grid row with the whole asset and two total rows with the same
// value, so that an untouched run already balances. It also undoes what a previous save had
// locked, namely the grid, the delete action and m_gravado.
void TnRukDPDesmembrarBem::Executar() {
    TnDMPowerParamTab::Executar();
    if (!cdsBem)
        VerificarBem();
    LimparCDSs();
    SetDBGridReadOnly(false);
    m_excluirHabilitado = true;
    m_gravado = false;
    if (m_form)
        if (TnToolButton* b = m_form->toolButton(kExcluir))
            b->habilitado = true;
    InserirItemOriginal();
    InserirTotais();
    cdsBemTransf.reset();
    cdsBemBaixa.reset();
    SetTemAlteracao(false);
}

void TnRukDPDesmembrarBem::InserirItemOriginal() {
    // With the controls off the handlers skip this row: its value enters the total through
    // InserirTotais, and loading it is not a change by the user.
    SemControles sem(*nClientDataSetGrade);
    TnClientDataSet& g = *nClientDataSetGrade;
    g.Append();
    g.FieldByName(QStringLiteral("CodigoBem")).SetAsLargeInt(FCodigoBem);
    g.FieldByName(QStringLiteral("Descricao")).SetAsString(cdsBem->Value(QStringLiteral("DESCRISAO")).toString());
    // The register keeps whole quantities; a fraction is dropped.
    g.FieldByName(QStringLiteral("Quantidade")).SetAsFloat(std::trunc(cdsBem->Value(QStringLiteral("QUANTIDADE")).toDouble()));
    g.FieldByName(QStringLiteral("Valor")).SetAsFloat(cdsBem->Value(QStringLiteral("VALOR")).toDouble());
    escrever(g.FieldByName(QStringLiteral("Proporcao")), 0.0);
    g.FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    g.Post();
}

// The first row keeps the original value for comparison; AtualizarTotal finds the second by its
// description and moves it. For an asset of 100.00 both start at 100.00, matching the single grid
// row.
void TnRukDPDesmembrarBem::InserirTotais() {
    const double valor = cdsBem->Value(QStringLiteral("VALOR")).toDouble();
    for (const char* descricao : {kValorOriginal, kTotalBens}) {
        cdsTotal->Append();
        cdsTotal->FieldByName(QStringLiteral("Descricao")).SetAsString(QString::fromUtf8(descricao));
        cdsTotal->FieldByName(QStringLiteral("Valor")).SetAsFloat(valor);
        cdsTotal->Post();
    }
}

// Works on differences, so no walk through the grid is needed while a row is being posted. Without
// the total row, as before the first run, nothing happens.
void TnRukDPDesmembrarBem::AtualizarTotal(double delta) {
    if (!cdsTotal->Locate(QStringLiteral("Descricao"), QString::fromUtf8(kTotalBens)))
        return;
    cdsTotal->Edit();
    TnField& valor = cdsTotal->FieldByName(QStringLiteral("Valor"));
    valor.SetAsFloat(valor.AsFloat() + delta);
    cdsTotal->Post();
}

// The first failure throws and names its field, which leaves the row unposted. The null check goes
// over each column, hidden ones included, so the later checks can read values without asking for
// null. Zero is accepted as a value but not as a quantity.
void TnRukDPDesmembrarBem::ValidarCampos(TnClientDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TnField& f = ds.Fields(i);
        if (f.IsNull())
            throw EnField(&f, QStringLiteral("O campo ") + f.DisplayLabel() + QStringLiteral(" não pode ser nulo"));
    }
    TnField& descricao = ds.FieldByName(QStringLiteral("Descricao"));
    if (descricao.AsString().trimmed().isEmpty())
        throw EnField(&descricao, QStringLiteral("Descrição não pode ser nula"));
    TnField& quantidade = ds.FieldByName(QStringLiteral("Quantidade"));
    if (quantidade.AsFloat() <= 0)
        throw EnField(&quantidade, QStringLiteral("Quantidade inválida"));
    TnField& valor = ds.FieldByName(QStringLiteral("Valor"));
    if (valor.AsFloat() < 0)
        throw EnField(&valor, QStringLiteral("Valor inválido"));
}

// Checked before the total moves, so that a refused row is not counted.
void TnRukDPDesmembrarBem::nClientDataSetBeforePost(TnClientDataSet& ds) {
    if (ds.ControlsDisabled())
        return;
    // The hidden columns are filled first, because ValidarCampos refuses a null in them although
    // the user has no way to type one.
    if (ds.FieldByName(QStringLiteral("Proporcao")).IsNull())
        escrever(ds.FieldByName(QStringLiteral("Proporcao")), 0.0);
    if (ds.FieldByName(QStringLiteral("CodigoEmpresa")).IsNull())
        ds.FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    ValidarCampos(ds);
    // An edit counts only its difference: cutting row 1 from 100.00 to 60.00 moves the total by
    // -40.00, and a new row of 40.00 adds its full value, which brings the total back to 100.00.
    const double valor = ds.FieldByName(QStringLiteral("Valor")).AsFloat();
    if (ds.State() == TnDataSetState::dsInsert)
        AtualizarTotal(valor);
    else
        AtualizarTotal(valor - ds.FieldByName(QStringLiteral("Valor")).OldValue().toDouble());
}

void TnRukDPDesmembrarBem::nClientDataSetAfterPost(TnClientDataSet& ds) {
    if (ds.ControlsDisabled())
        return;
    SetTemAlteracao(true);
    Param(QStringLiteral("pTeveAlteracao")).SetAsString(QStringLiteral("1"));
}

// The effect depends on the state: a new row is only cancelled, and so is an open edit on a row
// after the first, while a posted row is removed. Cancelling leaves the total alone, since the
// typed amount had not been added yet.
void TnRukDPDesmembrarBem::actLimparValor() {
    TnClientDataSet& g = *nClientDataSetGrade;
    if (!m_excluirHabilitado || !g.Active())
        return;
    if (g.State() == TnDataSetState::dsInsert) {
        g.Cancel();
        return;
    }
    // Row 1 stands for the asset being split; AtualizarBemOriginal reads it at the end, so it
    // cannot be deleted.
    if (g.IsEmpty() || g.RecNo() <= 1)
        return;
    if (g.IsEditing()) {
        g.Cancel();
        return;
    }
    // Read before Delete, after which the cursor no longer stands on this row.
    const double valor = g.FieldByName(QStringLiteral("Valor")).AsFloat();
    g.Delete();
    AtualizarTotal(-valor);
    SetTemAlteracao(true);
}

// Enter in the Valor column opens the next row when the cursor is on the last row or on one being
// inserted; on an earlier row it adds nothing.
void TnRukDPDesmembrarBem::nDBGridKeyDown(int tecla, const QString& colunaSelecionada) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return;
    TnClientDataSet& g = *nClientDataSetGrade;
    if (DBGridReadOnly() || !g.Active() || colunaSelecionada.compare(QStringLiteral("Valor"), Qt::CaseInsensitive) != 0)
        return;
    if (g.State() == TnDataSetState::dsInsert || g.RecNo() >= g.RecordCount())
        g.Append();
}

void TnRukDPDesmembrarBem::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    if (nClientDataSetGrade->IsEditing())
        nClientDataSetGrade->Cancel();
    // A saved split has released its rows; another split needs a new run.
    if (m_gravado || !cdsBem)
        return;
    // Runs again on the asset rows already loaded, so typed parts are discarded and the grid
    // returns to the single original row.
    Executar();
}

// Outside the cloud the total kept by the post handlers is used; in the cloud the grid itself is
// summed, on a cloned cursor that leaves the grid's position alone. If the total row is not found
// the sum stays 0 and fails against an asset that has a value.
void TnRukDPDesmembrarBem::VerificarTotais() {
    double total = 0;
    if (Sessao::atual().nDMPersonalizacao().EhCloud()) {
        TnClientDataSet linhas;
        linhas.CloneCursor(*nClientDataSetGrade, true);
        TnField& lValor = linhas.FieldByName(QStringLiteral("Valor"));
        for (linhas.First(); !linhas.Eof(); linhas.Next())
            total += lValor.AsFloat();
    } else if (cdsTotal->Locate(QStringLiteral("Descricao"), QString::fromUtf8(kTotalBens))) {
        total = cdsTotal->FieldByName(QStringLiteral("Valor")).AsFloat();
    }
    // Both sides are rounded, since sums of doubles carry residue: 0.1 + 0.2 is not exactly 0.3
    // but rounds to it.
    if (RoundValor(total) != RoundValor(cdsBem->Value(QStringLiteral("VALOR")).toDouble()))
        throw nException(QStringLiteral("O valor total dos bens deve ser igual ao valor do bem original"));
}

// An asset without allocation rows has none to copy or to update; the flag guards both
// InserirConfiguracoesProp and AtualizarBemOriginal.
void TnRukDPDesmembrarBem::VerificarTabelas() { FGravarContaContabil = !cdsBemConta->IsEmpty(); }

// Rows of 60.00 and 40.00 on an asset of 100.00 get 0.6 and 0.4. The divisor comes from the asset
// as reloaded by the save, and VerificarTotais has already run, so the proportions add up to about
// 1. No rounding is done here; it happens later on the amounts.
void TnRukDPDesmembrarBem::GravarProporcoes() {
    TnClientDataSet& g = *nClientDataSetGrade;
    SemControles sem(g);
    const double valorBem = cdsBem->Value(QStringLiteral("VALOR")).toDouble();
    TnField& gProporcao = g.FieldByName(QStringLiteral("Proporcao"));
    TnField& gValor = g.FieldByName(QStringLiteral("Valor"));
    for (g.First(); !g.Eof(); g.Next()) {
        g.Edit();
        escrever(gProporcao, Dividir(gValor.AsFloat(), valorBem));
        g.Post();
    }
}

void TnRukDPDesmembrarBem::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    Dialogs& dialogos = Sessao::atual().dialogs();
    if (dialogos.nMessageDlg(QStringLiteral("Tem certeza que deseja desmembrar o Bem? Lembre-se que o processo é irreversivel sem um Backup da "
                                            "base."),
                             TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0)
        throw nException(QStringLiteral("Cancelado pelo Usuário!"));
    TnClientDataSet& g = *nClientDataSetGrade;
    const bool cloud = Sessao::atual().nDMPersonalizacao().EhCloud();
    if (!cloud && (!g.Active() || g.RecordCount() < 2))
        return;
    // Without this a second press would split the asset again from a grid whose first split is
    // already stored.
    if (m_gravado || !cdsBem)
        throw nException(QStringLiteral("O desmembramento já foi gravado; execute o processo novamente para outro desmembramento."));
    // A typed row counts before the totals are compared; an untouched new row is dropped.
    if (g.State() == TnDataSetState::dsInsert && !g.Modified())
        g.Cancel();
    else if (g.IsEditing())
        g.Post();

    Connection& c = conexao();
    {
        // The steps below depend on each other: VerificarBem supplies the rows, the totals are
        // checked before proportions are derived, and MontarFluxos needs both the configurations
        // and the charges loaded. An exception leaves before the commit is reached.
        Transacao t(c);
        VerificarBem();
        VerificarTotais();
        VerificarTabelas();
        GravarProporcoes();
        // The date and m_extraido gather over the whole save; leftovers from an earlier one would
        // move the rebuild date and distort what the original keeps.
        FDataUltimoEncargo = QDate();
        m_extraido.clear();
        CarregarDACON();
        CarregarEncargosBem();
        MontarFluxos();
        // Read once and then counted up in the loop: with 3 as the next free ADICAO, two parts get
        // 3 and 4.
        FRukBemAdicao = PegarProximaAdicaoBem();
        SemControles sem(g);
        g.First();
        // Starts at row 2, as row 1 is the asset itself. The cursor stays on the part while
        // InserirNovoBem runs, because proportion, quantity and description are read from the
        // current row.
        for (g.Next(); !g.Eof(); g.Next()) {
            InserirNovoBem();
            ++FRukBemAdicao;
        }
        // Back to row 1 for its description and quantity, and only now, because Resto needs what
        // the parts took from each amount.
        g.First();
        AtualizarBemOriginal();
        t.commit();
    }
    DestruirCursores();
    SetTemAlteracao(false);
    SetDBGridReadOnly(true);
    m_excluirHabilitado = false;
    m_gravado = true;
    if (m_form)
        if (TnToolButton* b = m_form->toolButton(kExcluir))
            b->habilitado = false;
    if (cloud)
        dialogos.nMessageDlg(QStringLiteral("Desmembramento realizado com sucesso!"), TipoDialogo::Confirmacao, {QStringLiteral("OK")});
    else
        dialogos.nShowMessage(QStringLiteral("Desmembramento realizado com sucesso!"));
}

// The field mappers go before the data sets whose fields they point to. An empty cdsBem is also a
// signal afterwards: Executar loads again, while save and cancel do not go on.
void TnRukDPDesmembrarBem::DestruirCursores() {
    cdsBem.reset();
    cdsBemConta.reset();
    cdsBemConfig.reset();
    cdsBemTransf.reset();
    cdsBemBaixa.reset();
    cdsBemGrupo.reset();
    cdsDacon.reset();
    FMapperCredito.reset();
    FEncargo.reset();
    cdsDaconCredito.reset();
    curEncContaC.reset();
}

// --- the rows of the split, inside its transaction ---

void TnRukDPDesmembrarBem::CarregarDACON() {
    Connection& c = conexao();
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}};
    cdsDacon = c.ExecutarSQL(QStringLiteral("SELECT * FROM RUKCFGDACON WHERE CODIGOBEM = :pCodigoBem ORDER BY SEQ"), p);
    cdsDaconCredito = std::make_unique<TnClientDataSet>();
    cdsDaconCredito->AbrirSQL(
        c, QStringLiteral("SELECT * FROM RUKCREDITODACON WHERE CODIGOBEM = :pCodigoBem ORDER BY SEQ, CODIGOESTAB, PARCELA"), p);
    FMapperCredito = std::make_unique<TnMapperDaconCredito>();
    TnMapperDaconCredito& m = *FMapperCredito;
    FieldMapper::MapearFields(
        *cdsDaconCredito, {RUK_CAMPO(m, CODIGOBEM), RUK_CAMPO(m, SEQ), RUK_CAMPO(m, CODIGOESTAB), RUK_CAMPO(m, PARCELA), RUK_CAMPO(m, PERIODO),
                           RUK_CAMPO(m, QUOTAMENSAL), RUK_CAMPO(m, VALORPIS), RUK_CAMPO(m, VALORCOFINS), RUK_CAMPO(m, CDSITUATRIBUTPIS),
                           RUK_CAMPO(m, CDSITUATRIBUTCOFINS), RUK_CAMPO(m, VALOROPERACAO)});
}

// The alias gives the primary key under the name the mapper asks for; that key becomes ENC:n in
// the split. Ordering by start date and key fixes the order of charges that share a date, which
// the stable sort in MontarFluxos keeps.
void TnRukDPDesmembrarBem::CarregarEncargosBem() {
    Connection& c = conexao();
    curEncContaC = std::make_unique<TnClientDataSet>();
    curEncContaC->AbrirSQL(c,
                           QStringLiteral("SELECT E.*, E.CODIGOENCCONTACONTABIL AS CODIGOCHAVE FROM RUKENCCONTACONTABIL E "
                                          "WHERE E.CODIGOBEM = :pCodigoBem ORDER BY E.DATAINICIAL, E.CODIGOENCCONTACONTABIL"),
                           {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
    FEncargo = std::make_unique<TMapEncargo>();
    TMapEncargo& m = *FEncargo;
    FieldMapper::MapearFields(
        *curEncContaC, {RUK_CAMPO(m, CodigoChave), RUK_CAMPO(m, CodigoEstab), RUK_CAMPO(m, CodigoEmpresa), RUK_CAMPO(m, ContaCTB),
                        RUK_CAMPO(m, CodigoCentroCusto), RUK_CAMPO(m, CodigoLocalFisico), RUK_CAMPO(m, DataInicial), RUK_CAMPO(m, DataFinal),
                        RUK_CAMPO(m, Valor), RUK_CAMPO(m, TipoEncargo), RUK_CAMPO(m, TipoDepreciacao), RUK_CAMPO(m, TipoConfiguracao)});
}

// Parts keep the asset's NUMEROBEM and company and are told apart by ADICAO, so the next number is
// sought within that pair.
int TnRukDPDesmembrarBem::PegarProximaAdicaoBem() {
    return int(conexao().PegarProximoCodigo(QStringLiteral("RUKBEM"), QStringLiteral("ADICAO"),
                                            QStringLiteral("NUMEROBEM = :pNumeroBem AND CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                            {{QStringLiteral("pNumeroBem"), ValorGrande(cdsBem->Value(QStringLiteral("NUMEROBEM")))},
                                             {QStringLiteral("pCodigoEmpresa"), cdsBem->Value(QStringLiteral("CODIGOEMPRESA"))}}));
}

double TnRukDPDesmembrarBem::Proporcao() const { return nClientDataSetGrade->FieldByName(QStringLiteral("Proporcao")).AsFloat(); }

// Takes the current part's rounded share and books it under the key. With 10.00 split in three
// equal rows, the two parts take 3.33 each and m_extraido holds 6.66. Because of this side effect,
// asking twice for the same amount and part would book it twice.
double TnRukDPDesmembrarBem::Parte(const QString& chave, double valor) {
    const double parte = RoundValor(valor * Proporcao());
    m_extraido[chave] += parte;
    return parte;
}

// What the asset keeps, found by subtraction and not by its own proportion: 10.00 less 6.66 leaves
// 3.34, where a third rounded by itself would lose a cent. A key that no part has used leaves the
// whole amount.
double TnRukDPDesmembrarBem::Resto(const QString& chave, double valor) const { return RoundValor(valor - m_extraido.value(chave)); }

// Lists, for each view, the events that build its accumulated charge: the opening amount of its
// earliest configuration and the charge rows, signed. The lists belong to the asset and are built
// once per save; CalcularFluxosParte derives the shares of each part from them.
void TnRukDPDesmembrarBem::MontarFluxos() {
    m_fluxos.clear();
    QHash<int, QDate> primeira;
    SQLDataSet& cfg = *cdsBemConfig;
    // The first configuration of each view brings its accumulated charge.
    QHash<int, int> linhaPrimeira;
    // Finds the earliest configuration by date; on a tie the first in code order stays, as only a
    // strictly earlier date replaces it. Its row number is remembered and visited again below.
    for (cfg.First(); !cfg.Eof(); cfg.Next()) {
        const int v = visaoDe(cfg.Value(QStringLiteral("TIPODEPRECIACAO")).toInt(), cfg.Value(QStringLiteral("TIPOCONFIGURACAO")).toInt());
        const QDate inicio = cfg.Value(QStringLiteral("DATAINICIAL")).toDate();
        if (!primeira.contains(v) || inicio < primeira.value(v)) {
            primeira.insert(v, inicio);
            linhaPrimeira.insert(v, cfg.RecNo());
        }
    }
    for (auto it = linhaPrimeira.cbegin(); it != linhaPrimeira.cend(); ++it) {
        cfg.SetRecNo(it.value());
        // Order 0 puts the opening amount ahead of a charge of order 1 on the same date;
        // CalcularFluxosParte recognises the configuration by the first event's key.
        m_fluxos[it.key()].append(
            {chaveCfgAcumulado(cfg), primeira.value(it.key()), 0, cfg.Value(QStringLiteral("ENCARGOACUMULADO")).toDouble(), 1});
    }
    TnClientDataSet& e = *curEncContaC;
    const TMapEncargo& m = *FEncargo;
    for (e.First(); !e.Eof(); e.Next()) {
        const int sinal = sinalEncargo(m.TipoEncargo->AsInteger());
        m_fluxos[visaoDe(m.TipoDepreciacao->AsInteger(), m.TipoConfiguracao->AsInteger())].append(
            {QStringLiteral("ENC:%1").arg(m.CodigoChave->AsLargeInt()), m.DataInicial->AsDate(), 1, sinal * m.Valor->AsFloat(), sinal});
    }
    for (auto& eventos : m_fluxos)
        std::stable_sort(eventos.begin(), eventos.end(),
                         [](const EventoFluxo& a, const EventoFluxo& b) { return a.data != b.data ? a.data < b.data : a.ordem < b.ordem; });
}

// Splits the running total instead of each charge, so that cents do not drift. With a ratio of one
// third and three charges of 10.00, the totals 10, 20 and 30 give 3.33, 6.67 and 10.00, and the
// differences 3.33, 3.34 and 3.33 are the shares; rounding each by itself would end at 9.99. The
// results in m_parteFluxo hold for the current grid row, so they are worked out again for each
// part.
void TnRukDPDesmembrarBem::CalcularFluxosParte() {
    m_parteFluxo.clear();
    const double p = Proporcao();
    for (auto it = m_fluxos.cbegin(); it != m_fluxos.cend(); ++it) {
        // The view's depreciable base on the asset and on this part, as the part's rows get them.
        double base = 0, baseParte = 0;
        // For view 0 the base is the value of the allocation rows that start on the earliest date;
        // rows starting later are left out of it. Each row is rounded as InserirConfiguracoesProp
        // will round it: two rows of 10.00 at one third give a base of 6.66 and not 6.67.
        if (it.key() == 0) {
            QDate primeira;
            SQLDataSet& a = *cdsBemConta;
            for (a.First(); !a.Eof(); a.Next())
                if (!primeira.isValid() || a.Value(QStringLiteral("DATAINICIAL")).toDate() < primeira)
                    primeira = a.Value(QStringLiteral("DATAINICIAL")).toDate();
            for (a.First(); !a.Eof(); a.Next())
                if (a.Value(QStringLiteral("DATAINICIAL")).toDate() == primeira) {
                    base += a.Value(QStringLiteral("VALOR")).toDouble();
                    baseParte += RoundValor(a.Value(QStringLiteral("VALOR")).toDouble() * p);
                }
            if (a.IsEmpty()) {
                base = cdsBem->Value(QStringLiteral("VALOR")).toDouble();
                baseParte = RoundValor(base * p);
            }
        } else {
            // The other views use value less residual value of the configuration that opens the
            // flow. If the first event is a charge, no key matches, the base stays 0 and the plain
            // proportion applies.
            SQLDataSet& cfg = *cdsBemConfig;
            for (cfg.First(); !cfg.Eof(); cfg.Next())
                if (chaveCfgAcumulado(cfg) == it.value().first().chave) {
                    const double vs = cfg.Value(QStringLiteral("VALORSOCIETARIO")).toDouble();
                    const double vr = cfg.Value(QStringLiteral("VALORRESIDUAL")).toDouble();
                    base = vs - vr;
                    baseParte = RoundValor(vs * p) - RoundValor(vr * p);
                }
        }
        // The ratio follows the rounded base, so charges that add up to the asset's base add up to
        // the part's base as well: in the case of two rows of 10.00, charges of 20.00 give the
        // part 6.66. A base of zero or less cannot serve as divisor, so the proportion is used.
        const double razao = base > 0 ? baseParte / base : p;
        double acumulado = 0, anterior = 0;
        for (const EventoFluxo& ev : it.value()) {
            // ev.valor carries the sign and the stored amount does not, hence the sign on the way
            // out: at a ratio of 0.5, 10.00 followed by a subtracting 6.00 moves the part's total
            // from 5.00 to 2.00, and -3.00 times -1 stores 3.00.
            acumulado += ev.valor;
            const double atual = RoundValor(acumulado * razao);
            m_parteFluxo.insert(ev.chave, ev.sinal * RoundValor(atual - anterior));
            anterior = atual;
        }
    }
}

// The part's share of an amount on a view's running total, kept like any other share.
double TnRukDPDesmembrarBem::ParteFluxo(const QString& chave, double valor) {
    // Only the earliest configuration of a view is in the flow, so the accumulated charge of a
    // later one takes the plain proportion.
    if (!m_parteFluxo.contains(chave))
        return Parte(chave, valor);
    const double parte = m_parteFluxo.value(chave);
    m_extraido[chave] += parte;
    return parte;
}

// The order matters: the flow shares are worked out first, InserirNovo supplies FCodigoBemNovo for
// the rows that follow, and InserirEncargosProp sets the date of the rebuild. The rebuild itself
// comes last, once the part's allocations, charges and configurations exist.
void TnRukDPDesmembrarBem::InserirNovoBem() {
    CalcularFluxosParte();
    InserirNovo();
    InserirConfiguracoesProp();
    InserirEncargosProp();
    InserirCfgBemProp();
    InserirDocumentosFiscais();
    InserirDetalhamentoGrupo();
    RecalcularUltimoEncargo(FCodigoBemNovo);
}

// Description and quantity come from the grid row, and the other fields are copied from the asset.
// The value is the proportion applied back to the asset's value, which gives the typed value
// again, rounded: 40.00 of 100.00 is 0.4 and returns 40.00. Going through Parte also books it for
// the original.
void TnRukDPDesmembrarBem::InserirNovo() {
    const SQLDataSet& b = *cdsBem;
    const TnClientDataSet& g = *nClientDataSetGrade;
    InsertRukBem bem;
    bem.SetCodigoEmpresa(b.Value(QStringLiteral("CODIGOEMPRESA")).toInt())
        .SetNumeroBem(b.Value(QStringLiteral("NUMEROBEM")).toLongLong())
        .SetAdicao(FRukBemAdicao)
        .SetDataAquisicao(b.Value(QStringLiteral("DATAAQUISICAO")).toDate())
        .SetDataIncorporacao(b.Value(QStringLiteral("DATAINCORPORACAO")).toDate())
        .SetTipoPatrimonio(b.Value(QStringLiteral("TIPOPATRIMONIO")).toInt())
        .SetDataGarantia(b.Value(QStringLiteral("DATAGARANTIA")).toDate())
        .SetDataSituacao(b.Value(QStringLiteral("DATASITUACAO")).toDate())
        .SetCodigoGrupo(b.Value(QStringLiteral("CODIGOGRUPO")).toInt())
        .SetSituacao(b.Value(QStringLiteral("SITUACAO")).toInt())
        .SetBemAglutinado(b.Value(QStringLiteral("BEMAGLUTINADO")).toString().trimmed() == QStringLiteral("1"))
        .SetTipoLancamentoContabil(b.Value(QStringLiteral("TIPOLANCAMENTOCONTABIL")).toInt())
        .SetQuantidade(g.FieldByName(QStringLiteral("Quantidade")).AsFloat())
        .SetValor(Parte(QStringLiteral("BEM:VALOR"), b.Value(QStringLiteral("VALOR")).toDouble()))
        .SetDescrisao(g.FieldByName(QStringLiteral("Descricao")).AsString());
    if (!b.Value(QStringLiteral("NUMEROCHAPEIRA")).isNull())
        bem.SetNumeroChapeira(b.Value(QStringLiteral("NUMEROCHAPEIRA")).toString());
    const qint64 chave = b.Value(QStringLiteral("CHAVELCTOFISENT")).toLongLong();
    if (chave > 0)
        bem.SetChaveLctoFisEnt(chave);
    FCodigoBemNovo = bem.ExecSQL();
}

namespace {

// An allocation row's quantity on the asset that gets `quantidade` of the asset's: the whole
// quantity for a single row, else the row's share of it.
double quantidadeAlocacao(const SQLDataSet& conta, const SQLDataSet& bem, double quantidade) {
    // An asset of 10 with rows of 6 and 4 gives a part of 5 the quantities 3 and 2. The test on
    // doBem keeps a zero quantity out of the division.
    const double doBem = bem.Value(QStringLiteral("QUANTIDADE")).toDouble();
    if (conta.RecordCount() == 1 || doBem <= 0)
        return quantidade;
    return conta.Value(QStringLiteral("QUANTIDADE")).toDouble() * quantidade / doBem;
}

// Names one column of one configuration, so amounts of different rows or columns do not mix in
// m_extraido. The text must be the same when a part takes its share and when the original computes
// the rest; a difference would leave the original with the full amount.
QString chaveCfg(const SQLDataSet& cfg, const char* coluna) {
    return QStringLiteral("CFG:%1:%2").arg(cfg.Value(QStringLiteral("CODIGOCFGBEM")).toLongLong()).arg(QLatin1String(coluna));
}

QString chaveConta(const SQLDataSet& conta, const char* coluna) {
    return QStringLiteral("CONTA:%1:%2").arg(conta.Value(QStringLiteral("CODIGOBEMCONTACONTABIL")).toLongLong()).arg(QLatin1String(coluna));
}

QString chaveDacon(const SQLDataSet& regra, const char* coluna) {
    return QStringLiteral("DACON:%1:%2").arg(regra.Value(QStringLiteral("SEQ")).toInt()).arg(QLatin1String(coluna));
}

// Rule, establishment and instalment together identify a credit, the same columns by which
// AtualizarBemOriginal finds the row.
QString chaveCredito(const TnMapperDaconCredito& m, const char* coluna) {
    return QStringLiteral("CRED:%1:%2:%3:%4")
        .arg(m.SEQ->AsInteger())
        .arg(m.CODIGOESTAB->AsInteger())
        .arg(m.PARCELA->AsInteger())
        .arg(QLatin1String(coluna));
}

}  // namespace

// Every allocation row of the asset is copied onto the part, each with its share of the values.
void TnRukDPDesmembrarBem::InserirConfiguracoesProp() {
    if (!FGravarContaContabil)
        return;
    SQLDataSet& a = *cdsBemConta;
    const double quantidade = nClientDataSetGrade->FieldByName(QStringLiteral("Quantidade")).AsFloat();
    for (a.First(); !a.Eof(); a.Next()) {
        InsertRukBemContaContabil conta;
        conta.SetCodigoEmpresa(FCodigoEmpresa)
            .SetCodigoBem(FCodigoBemNovo)
            .SetCodigoEstab(a.Value(QStringLiteral("CODIGOESTAB")).toInt())
            .SetContaCtb(a.Value(QStringLiteral("CONTACTB")).toLongLong())
            .SetCodigoCentroCusto(a.Value(QStringLiteral("CODIGOCENTROCUSTO")).toLongLong())
            .SetCodigoLocalFisico(a.Value(QStringLiteral("CODIGOLOCALFISICO")).toLongLong())
            .SetDataInicial(a.Value(QStringLiteral("DATAINICIAL")).toDate())
            .SetDataFinal(a.Value(QStringLiteral("DATAFINAL")).toDate())
            .SetQuantidade(quantidadeAlocacao(a, *cdsBem, quantidade))
            .SetValor(Parte(chaveConta(a, "VALOR"), a.Value(QStringLiteral("VALOR")).toDouble()));
        // A null stays null: turned into 0, it would record a corporate value of zero where the
        // asset has none.
        const QVariant societario = a.Value(QStringLiteral("VALORSOCIETARIO"));
        if (!societario.isNull())
            conta.SetValorSocietario(Parte(chaveConta(a, "VALORSOCIETARIO"), societario.toDouble()));
        conta.ExecSQL();
    }
}

// The part gets a charge row for each of the asset's, with the same dates, accounts and types;
// only the value differs. It comes from the flow worked out by CalcularFluxosParte, not from a
// plain proportion.
void TnRukDPDesmembrarBem::InserirEncargosProp() {
    TnClientDataSet& e = *curEncContaC;
    const TMapEncargo& m = *FEncargo;
    for (e.First(); !e.Eof(); e.Next()) {
        InsertRukEncContaContabil()
            .SetCodigoBem(FCodigoBemNovo)
            .SetCodigoEmpresa(m.CodigoEmpresa->AsInteger())
            .SetCodigoEstab(m.CodigoEstab->AsInteger())
            .SetContaCtb(m.ContaCTB->AsLargeInt())
            .SetCodigoCentroCusto(m.CodigoCentroCusto->AsLargeInt())
            .SetCodigoLocalFisico(m.CodigoLocalFisico->AsLargeInt())
            .SetDataInicial(m.DataInicial->AsDate())
            .SetDataFinal(m.DataFinal->AsDate())
            .SetTipoEncargo(m.TipoEncargo->AsInteger())
            .SetTipoDepreciacao(m.TipoDepreciacao->AsInteger())
            .SetTipoConfiguracao(m.TipoConfiguracao->AsInteger())
            .SetValor(ParteFluxo(QStringLiteral("ENC:%1").arg(m.CodigoChave->AsLargeInt()), m.Valor->AsFloat()))
            .ExecSQL();
        // Opening balances are not rebuilt, so they do not move the start of the rebuild.
        const QDate inicio = m.DataInicial->AsDate();
        // Keeps the latest start seen: charges starting in January, February and March leave
        // March, and that is the date RegerarEncargos is given.
        if (m.TipoEncargo->AsInteger() != TiposEncargo::SaldoAnterior && inicio.isValid()
            && (!FDataUltimoEncargo.isValid() || inicio > FDataUltimoEncargo))
            FDataUltimoEncargo = inicio;
    }
}

// Copies the configurations and then the credit rules. The accumulated charge goes through the
// flow, while corporate and residual value take the plain proportion, with the same rounding
// CalcularFluxosParte used for the part's base.
void TnRukDPDesmembrarBem::InserirCfgBemProp() {
    Connection& c = conexao();
    SQLDataSet& cfg = *cdsBemConfig;
    for (cfg.First(); !cfg.Eof(); cfg.Next()) {
        InsertRukCFGBem n;
        n.SetCodigoBem(FCodigoBemNovo)
            .SetCodigoEmpresa(FCodigoEmpresa)
            .SetTipoDepreciacao(cfg.Value(QStringLiteral("TIPODEPRECIACAO")).toInt())
            .SetTipoConfiguracao(cfg.Value(QStringLiteral("TIPOCONFIGURACAO")).toInt())
            .SetDataInicial(cfg.Value(QStringLiteral("DATAINICIAL")).toDate())
            .SetDataFinal(cfg.Value(QStringLiteral("DATAFINAL")).toDate())
            .SetContaCtbEncargo(cfg.Value(QStringLiteral("CONTACTBENCARGO")).toLongLong())
            .SetEncargoAcumulado(ParteFluxo(chaveCfg(cfg, "ENCARGOACUMULADO"), cfg.Value(QStringLiteral("ENCARGOACUMULADO")).toDouble()))
            .SetValorSocietario(Parte(chaveCfg(cfg, "VALORSOCIETARIO"), cfg.Value(QStringLiteral("VALORSOCIETARIO")).toDouble()))
            // The residual value is shared too: repeated whole it would shrink every part's depreciable base.
            .SetValorResidual(Parte(chaveCfg(cfg, "VALORRESIDUAL"), cfg.Value(QStringLiteral("VALORRESIDUAL")).toDouble()));
        // These columns go over whole, without a share. A null is skipped, so the column stays
        // unset on the insert and does not become 0.
        for (const char* coluna : {"PERCENTUALENCARGO", "VIDAUTIL", "UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES", "PRODUCAOTOTALUNIDADES"}) {
            const QVariant v = cfg.Value(QString::fromLatin1(coluna));
            if (v.isNull())
                continue;
            const QString nome = QString::fromLatin1(coluna);
            if (nome == QStringLiteral("PERCENTUALENCARGO"))
                n.SetPercentualEncargo(v.toDouble());
            else if (nome == QStringLiteral("VIDAUTIL"))
                n.SetVidaUtil(v.toInt());
            else if (nome == QStringLiteral("UNIDADEMEDIDA"))
                n.SetUnidadeMedida(v.toString());
            else if (nome == QStringLiteral("PRODUCAOMENSALUNIDADES"))
                n.SetProducaoMensalUnidades(v.toDouble());
            else
                n.SetProducaoTotalUnidades(v.toDouble());
        }
        n.ExecSQL();
    }
    SQLDataSet& r = *cdsDacon;
    for (r.First(); !r.Eof(); r.Next()) {
        // Only the two amounts are shared; the columns listed below go over unchanged. SEQ is
        // among them, so the credits copied later with the same SEQ still match their rule.
        SqlParams p{
            {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBemNovo)},
            {QStringLiteral("pBaseCalculo"), Parte(chaveDacon(r, "BASECALCULO"), r.Value(QStringLiteral("BASECALCULO")).toDouble())},
            {QStringLiteral("pValorOperacao"), Parte(chaveDacon(r, "VALOROPERACAO"), r.Value(QStringLiteral("VALOROPERACAO")).toDouble())}};
        static const char* const copiadas[] = {"SEQ",
                                               "TIPODACONCREDITO",
                                               "DATAINICIAL",
                                               "DATAFINAL",
                                               "ORIGEMBEM",
                                               "UTILIZACAOBEM",
                                               "IDENTIFICACAOBEM",
                                               "CDSITUATRIBUTCOFINS",
                                               "CDSITUATRIBUTPIS",
                                               "TIPOAPURACAO",
                                               "DATAFINALAPROVEITAMENTO"};
        QStringList colunas, marcas;
        for (const char* coluna : copiadas) {
            const QString nome = QString::fromLatin1(coluna);
            colunas << nome;
            marcas << QStringLiteral(":p") + nome;
            p.set(QStringLiteral("p") + nome, r.Value(nome));
        }
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, BASECALCULO, VALOROPERACAO, %1) "
                                           "VALUES (:pCodigoBem, :pBaseCalculo, :pValorOperacao, %2)")
                                .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                            p);
    }
    InserirCreditosDacon();
}

void TnRukDPDesmembrarBem::InserirCreditosDacon() {
    Connection& c = conexao();
    TnClientDataSet& cr = *cdsDaconCredito;
    const TnMapperDaconCredito& m = *FMapperCredito;
    for (cr.First(); !cr.Eof(); cr.Next()) {
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKCREDITODACON (CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS, VALORCOFINS, "
                           "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, VALOROPERACAO) VALUES (:pCodigoBem, :pSeq, :pEstab, :pParcela, :pPeriodo, "
                           ":pQuota, :pPis, :pCofins, :pCstPis, :pCstCofins, :pOperacao)"),
            {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBemNovo)},
             {QStringLiteral("pSeq"), m.SEQ->AsVariant()},
             {QStringLiteral("pEstab"), m.CODIGOESTAB->AsVariant()},
             {QStringLiteral("pParcela"), m.PARCELA->AsVariant()},
             {QStringLiteral("pPeriodo"), m.PERIODO->AsVariant()},
             {QStringLiteral("pQuota"), Parte(chaveCredito(m, "QUOTAMENSAL"), m.QUOTAMENSAL->AsFloat())},
             {QStringLiteral("pPis"), Parte(chaveCredito(m, "VALORPIS"), m.VALORPIS->AsFloat())},
             {QStringLiteral("pCofins"), Parte(chaveCredito(m, "VALORCOFINS"), m.VALORCOFINS->AsFloat())},
             {QStringLiteral("pCstPis"), m.CDSITUATRIBUTPIS->AsVariant()},
             {QStringLiteral("pCstCofins"), m.CDSITUATRIBUTCOFINS->AsVariant()},
             {QStringLiteral("pOperacao"), Parte(chaveCredito(m, "VALOROPERACAO"), m.VALOROPERACAO->AsFloat())}});
    }
}

// Links the part to the asset's documents with one statement. The cast gives the parameter a type,
// which a bare parameter in a select list lacks, and the new code is bound under two names because
// it appears twice. Documents already linked to the part are skipped.
void TnRukDPDesmembrarBem::InserirDocumentosFiscais() {
    conexao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
                       "SELECT CAST(:pNovo AS BIGINT), D.CODIGODOCUMENTOFISCAL, D.TIPODOCUMENTO FROM RUKBEMDOCUMENTOFISCAL D "
                       "WHERE D.CODIGOBEM = :pCodigoBem AND NOT EXISTS (SELECT 1 FROM RUKBEMDOCUMENTOFISCAL X "
                       "WHERE X.CODIGOBEM = :pNovoExiste AND X.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL)"),
        {{QStringLiteral("pNovo"), ValorGrande(FCodigoBemNovo)},
         {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
         {QStringLiteral("pNovoExiste"), ValorGrande(FCodigoBemNovo)}});
}

void TnRukDPDesmembrarBem::InserirDetalhamentoGrupo() {
    SQLDataSet& g = *cdsBemGrupo;
    for (g.First(); !g.Eof(); g.Next())
        conexao().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) VALUES (:pBem, :pDetalhe, :pValor)"),
            {{QStringLiteral("pBem"), ValorGrande(FCodigoBemNovo)},
             {QStringLiteral("pDetalhe"), g.Value(QStringLiteral("CODIGODETALHE"))},
             {QStringLiteral("pValor"), g.Value(QStringLiteral("VALOR"))}});
}

// Rebuilds from the latest start found by InserirEncargosProp. An asset with opening balances
// alone, or without charges, leaves the date invalid and is not rebuilt.
void TnRukDPDesmembrarBem::RecalcularUltimoEncargo(qint64 codigoBem) {
    if (FDataUltimoEncargo.isValid())
        TnRukServicos::RegerarEncargos(codigoBem, FDataUltimoEncargo);
}

// The asset being split keeps exactly what its parts left of every amount.
void TnRukDPDesmembrarBem::AtualizarBemOriginal() {
    // Expects the grid on row 1 and the parts already written. Existing rows are updated in place
    // under their own keys, so the original keeps its code, while Resto closes each amount to the
    // cent.
    Connection& c = conexao();
    const TnClientDataSet& g = *nClientDataSetGrade;
    const double quantidade = g.FieldByName(QStringLiteral("Quantidade")).AsFloat();
    const SqlParams bem{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}};
    c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET DESCRISAO = :pDescricao, QUANTIDADE = :pQuantidade, VALOR = :pValor "
                                       "WHERE CODIGOBEM = :pCodigoBem"),
                        {{QStringLiteral("pDescricao"), g.FieldByName(QStringLiteral("Descricao")).AsString()},
                         {QStringLiteral("pQuantidade"), quantidade},
                         {QStringLiteral("pValor"), Resto(QStringLiteral("BEM:VALOR"), cdsBem->Value(QStringLiteral("VALOR")).toDouble())},
                         {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
    if (FGravarContaContabil) {
        SQLDataSet& a = *cdsBemConta;
        for (a.First(); !a.Eof(); a.Next()) {
            const QVariant societario = a.Value(QStringLiteral("VALORSOCIETARIO"));
            c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET QUANTIDADE = :pQuantidade, VALOR = :pValor, "
                                               "VALORSOCIETARIO = :pSocietario WHERE CODIGOBEMCONTACONTABIL = :pChave"),
                                {{QStringLiteral("pQuantidade"), quantidadeAlocacao(a, *cdsBem, quantidade)},
                                 {QStringLiteral("pValor"), Resto(chaveConta(a, "VALOR"), a.Value(QStringLiteral("VALOR")).toDouble())},
                                 {QStringLiteral("pSocietario"),
                                  societario.isNull() ? QVariant() : QVariant(Resto(chaveConta(a, "VALORSOCIETARIO"), societario.toDouble()))},
                                 {QStringLiteral("pChave"), ValorGrande(a.Value(QStringLiteral("CODIGOBEMCONTACONTABIL")))}});
        }
    }
    SQLDataSet& cfg = *cdsBemConfig;
    for (cfg.First(); !cfg.Eof(); cfg.Next())
        c.ExecutarSQLDireto(
            QStringLiteral("UPDATE RUKCFGBEM SET ENCARGOACUMULADO = :pAcumulado, VALORSOCIETARIO = :pSocietario, "
                           "VALORRESIDUAL = :pResidual WHERE CODIGOCFGBEM = :pChave"),
            {{QStringLiteral("pAcumulado"), Resto(chaveCfg(cfg, "ENCARGOACUMULADO"), cfg.Value(QStringLiteral("ENCARGOACUMULADO")).toDouble())},
             {QStringLiteral("pSocietario"), Resto(chaveCfg(cfg, "VALORSOCIETARIO"), cfg.Value(QStringLiteral("VALORSOCIETARIO")).toDouble())},
             {QStringLiteral("pResidual"), Resto(chaveCfg(cfg, "VALORRESIDUAL"), cfg.Value(QStringLiteral("VALORRESIDUAL")).toDouble())},
             {QStringLiteral("pChave"), ValorGrande(cfg.Value(QStringLiteral("CODIGOCFGBEM")))}});
    SQLDataSet& r = *cdsDacon;
    for (r.First(); !r.Eof(); r.Next())
        c.ExecutarSQLDireto(
            QStringLiteral("UPDATE RUKCFGDACON SET BASECALCULO = :pBase, VALOROPERACAO = :pOperacao "
                           "WHERE CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
            {{QStringLiteral("pBase"), Resto(chaveDacon(r, "BASECALCULO"), r.Value(QStringLiteral("BASECALCULO")).toDouble())},
             {QStringLiteral("pOperacao"), Resto(chaveDacon(r, "VALOROPERACAO"), r.Value(QStringLiteral("VALOROPERACAO")).toDouble())},
             {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
             {QStringLiteral("pSeq"), r.Value(QStringLiteral("SEQ"))}});
    // Every instalment, with or without a rule, matched by its whole key.
    TnClientDataSet& cr = *cdsDaconCredito;
    const TnMapperDaconCredito& m = *FMapperCredito;
    for (cr.First(); !cr.Eof(); cr.Next())
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKCREDITODACON SET QUOTAMENSAL = :pQuota, VALORPIS = :pPis, VALORCOFINS = :pCofins, "
                                           "VALOROPERACAO = :pOperacao WHERE CODIGOBEM = :pCodigoBem AND SEQ = :pSeq "
                                           "AND CODIGOESTAB = :pEstab AND PARCELA = :pParcela"),
                            {{QStringLiteral("pQuota"), Resto(chaveCredito(m, "QUOTAMENSAL"), m.QUOTAMENSAL->AsFloat())},
                             {QStringLiteral("pPis"), Resto(chaveCredito(m, "VALORPIS"), m.VALORPIS->AsFloat())},
                             {QStringLiteral("pCofins"), Resto(chaveCredito(m, "VALORCOFINS"), m.VALORCOFINS->AsFloat())},
                             {QStringLiteral("pOperacao"), Resto(chaveCredito(m, "VALOROPERACAO"), m.VALOROPERACAO->AsFloat())},
                             {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
                             {QStringLiteral("pSeq"), m.SEQ->AsVariant()},
                             {QStringLiteral("pEstab"), m.CODIGOESTAB->AsVariant()},
                             {QStringLiteral("pParcela"), m.PARCELA->AsVariant()}});
    // The key text must equal the one in InserirEncargosProp; the subtraction then makes parts and
    // original add up to the charge as it was before the split.
    TnClientDataSet& e = *curEncContaC;
    const TMapEncargo& me = *FEncargo;
    for (e.First(); !e.Eof(); e.Next())
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKENCCONTACONTABIL SET VALOR = :pValor WHERE CODIGOENCCONTACONTABIL = :pChave"),
                            {{QStringLiteral("pValor"), Resto(QStringLiteral("ENC:%1").arg(me.CodigoChave->AsLargeInt()), me.Valor->AsFloat())},
                             {QStringLiteral("pChave"), ValorGrande(me.CodigoChave->AsLargeInt())}});
    // Comes last, so that the rebuild finds the values just written. The date was left by the
    // parts, whose charges have the same start dates as the asset's.
    RecalcularUltimoEncargo(FCodigoBem);
}

static const nClassRegistrar<TnRukDPDesmembrarBem> reg("TnRukDPDesmembrarBem");
