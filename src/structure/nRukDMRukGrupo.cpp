/*
 * Maintains the group chart of a company, in which each group has a dotted classification shaped
 * by the company's masks. Those masks are read from RUKCFGGRUPO, cached per company and applied
 * both to key strokes and to text set in the field. Before a post or a delete the TnClassification
 * object checks the change, and afterwards it is told of the result so that it stays in step with
 * the dataset. It is connected when the dataset opens and released before it closes, so the checks
 * belong to that span.
 */
#include "structure/nRukDMRukGrupo.h"

#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "dm/Classification.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

namespace {
const QString kClassif = QStringLiteral("CLASSIFICACAO");
}

TnRukDMRukGrupo::TnRukDMRukGrupo(QObject* owner) : TnDMClientDataSet(owner), m_classification(new TnClassification(this)) {
    m_classification->setObjectName(QStringLiteral("nClassification"));
    m_classification->CampoClassificacao = QStringLiteral("Classificacao");
    m_classification->CampoTipo = QStringLiteral("Tipo");
    m_classification->ChaveEstrangeira = QStringLiteral("CodigoEmpresa");
    m_classification->ChaveLocal = QStringLiteral("CodigoGrupo");
    m_classification->Tabela = QStringLiteral("RukGrupo");
    m_classification->PrimeiroNivel1 = true;
    m_classification->PrimeiroNivelAnalitico = false;

    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CODIGOGRUPO, TIPO, CLASSIFICACAO, DESCRICAO from RUKGRUPO ORDER BY CODIGOEMPRESA, CODIGOGRUPO");
    d.caption = QStringLiteral("Grupo/Família");
    d.cadCons = QStringLiteral("nRukDCRukGrupo");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOGRUPO"));
    codigo.gerador = QStringLiteral("GEN_CODIGOGRUPO");
    codigo.label = QStringLiteral("Código do Grupo/Família");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPO"));
    tipo.requerido = true;
    tipo.nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.label = QStringLiteral("Tipo ");
    tipo.hint = QStringLiteral("Tipo do Grupo");
    TnDefinicao& classif = d.campo(kClassif);
    classif.requerido = true;
    classif.label = QStringLiteral("Classificação");
    classif.hint = QStringLiteral("Classificação do Grupo");
    classif.tamanho = 30;
    classif.caracteresValidos = QStringLiteral("0123456789.");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRICAO"));
    descr.requerido = true;
    descr.label = QStringLiteral("Descrição");
    descr.tamanho = 50;

    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.AfterOpen = [this](TnClientDataSet& ds) { nClientDataSetAfterOpen(ds); };
    eventos.BeforeClose = [this](TnClientDataSet& ds) { nClientDataSetBeforeClose(ds); };
    eventos.AfterRefresh = [this](TnClientDataSet& ds) { nClientDataSetAfterRefresh(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.AfterDelete = [this](TnClientDataSet& ds) { nClientDataSetAfterDelete(ds); };
    DataModuleCreate();
}

// Ties the detail module to this one by its registered class name, with the group code as the link
// on both sides.
void TnRukDMRukGrupo::DataModuleCreate() {
    AddInfoDetalhe(QStringLiteral("TnRukDMRukGrupoDetalhe"), QStringLiteral("CODIGOGRUPO"), QStringLiteral("CODIGOGRUPO"));
}

void TnRukDMRukGrupo::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos, {"01 Cadastros\\30 Grupos", "Grupo/Família", 0, 0, true, true});
}

// The masks are asked for on each key released in the classification, so the query is repeated
// only when the current row belongs to another company than the cached one.
void TnRukDMRukGrupo::PegarConfigEmpresa() {
    TnClientDataSet& ds = nClientDataSet();
    // A closed dataset has no current row: the company is then the empty text, which toInt turns
    // into 0 for the query below.
    const QString empresa = ds.Active() ? ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString() : QString();
    // The flag is needed besides the text. The cached company starts out empty, so without the
    // flag a first call with an empty company would look like a hit and return masks that were not
    // read yet.
    if (m_temCache && empresa == m_empresaCache)
        return;
    FMascGrupos = conexao().PegarValorCampo(QStringLiteral("RUKCFGGRUPO"), ColunasMascGrupo(), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                            {{QStringLiteral("pCodigoEmpresa"), empresa.toInt()}});
    // The key is stored only after the query has returned, so if it throws, the cached masks and
    // their company still belong together and the next call tries again.
    m_empresaCache = empresa;
    m_temCache = true;
}

QVariant TnRukDMRukGrupo::GetMascGrupos() {
    PegarConfigEmpresa();
    return FMascGrupos;
}

QString TnRukDMRukGrupo::GetMask(int grupo) { return MascaraGrupo(GetMascGrupos(), grupo); }

void TnRukDMRukGrupo::ClassifContaDoKeyUp(TnTeclaSolta& tecla) {
    // The handler that the form had before is run first, if there was one; the mask is applied to
    // the key after it.
    if (FClassifOnKeyUp)
        FClassifOnKeyUp(tecla);
    AplicarTeclaClassificacao(tecla, GetMascGrupos());
}

void TnRukDMRukGrupo::nClientDataSetCLASSIFICACAOSetText(TnField& campo, const QString& texto) {
    // The text is shaped by the company's masks before it is stored, so the field receives the
    // formatted classification and not the raw input.
    campo.SetAsVariant(TextoClassificacao(texto, GetMascGrupos()));
}

void TnRukDMRukGrupo::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // This needs only the definition, so it comes before the test for a form. The expression
    // yields an empty mask while the classification is empty; otherwise it passes the company and
    // the classification to the external function.
    if (sessao().nDMPersonalizacao().EhCloud())
        Definicao().campo(kClassif).expressaoMascara = QStringLiteral(
            "IF( NOT(VAZIO(CLASSIFICACAO)), EXTERNO(\"PEGARMASCARACFGGRUPO\" ,[CODIGOEMPRESA, CLASSIFICACAO]) , \"\")");
    if (!form)
        return;
    // The present handler must be saved before SetOnKeyUp replaces it, because ClassifContaDoKeyUp
    // calls it.
    FClassifOnKeyUp = form->OnKeyUp(kClassif);
    form->SetOnKeyUp(kClassif, [this](TnTeclaSolta& t) { ClassifContaDoKeyUp(t); });
}

void TnRukDMRukGrupo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // The mask of group 1 stands for the whole configuration: while it is empty no group can be
    // saved, whatever its classification. The error is tied to the classification field.
    if (GetMask(1).isEmpty())
        throw EnField(&nClientDataSet().FieldByName(kClassif), QStringLiteral("É necessário configurar o grupo antes de cadastrá-lo!"));
}

void TnRukDMRukGrupo::nClientDataSetBeforePost(TnClientDataSet& ds) {
    const QString classif = ds.FieldByName(kClassif).AsString();
    // TIPO is stored as 1 for Sintético and 2 for Analítico, while the enumeration counts from one
    // less, so 2 becomes 1 here. The cast in nClientDataSetAfterPost must keep the same offset.
    const auto tipo = TnClassificationType(ds.FieldByName(QStringLiteral("TIPO")).AsInteger() - 1);
    const QVariant empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant();
    // An insert is checked with the company alone, as the row is new; an edit also passes the
    // group code, which identifies the row being changed.
    if (ds.State() == TnDataSetState::dsInsert)
        m_classification->CheckInsert(classif, tipo, {empresa});
    else if (ds.State() == TnDataSetState::dsEdit)
        m_classification->CheckUpdate(classif, tipo, {empresa, ds.FieldByName(QStringLiteral("CODIGOGRUPO")).AsVariant()});
}

void TnRukDMRukGrupo::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    // The key is copied now because the row is gone by the time AfterDelete runs, and
    // SincroDeletar still needs it there. The order is company first, then group.
    m_chaveExcluida = {ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(), ds.FieldByName(QStringLiteral("CODIGOGRUPO")).AsVariant()};
    m_classification->CheckDelete(m_chaveExcluida);
}

void TnRukDMRukGrupo::nClientDataSetAfterPost(TnClientDataSet& ds) {
    // Runs after inserts and edits alike, once the row has been posted, so the classification
    // object receives the final values.
    m_classification->AdicionarRegistro(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(), ds.FieldByName(kClassif).AsString(),
                                        ds.FieldByName(QStringLiteral("CODIGOGRUPO")).AsVariant(),
                                        TnClassificationType(ds.FieldByName(QStringLiteral("TIPO")).AsInteger() - 1));
}

void TnRukDMRukGrupo::nClientDataSetAfterDelete(TnClientDataSet&) { m_classification->SincroDeletar(m_chaveExcluida); }

void TnRukDMRukGrupo::nClientDataSetAfterRefresh(TnClientDataSet&) { m_classification->Refresh(); }

void TnRukDMRukGrupo::nClientDataSetAfterOpen(TnClientDataSet& ds) {
    TnField& classif = ds.FieldByName(kClassif);
    classif.SetValidChars(QStringLiteral("0123456789."));
    classif.OnSetText = [this](TnField& f, const QString& t) { nClientDataSetCLASSIFICACAOSetText(f, t); };
    ConfigurarMsgClassification(*m_classification);
    // The connection has to be in place before activation. nClientDataSetBeforeClose undoes the
    // two steps in the reverse order, so the object is not active without a connection.
    m_classification->SetConnection(&conexao());
    m_classification->SetAtivar(true);
}

void TnRukDMRukGrupo::nClientDataSetBeforeClose(TnClientDataSet&) {
    m_classification->SetAtivar(false);
    m_classification->SetConnection(nullptr);
}

static const nClassRegistrar<TnRukDMRukGrupo> reg("TnRukDMRukGrupo");
