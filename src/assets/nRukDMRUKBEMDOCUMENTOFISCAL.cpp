/*
 * Shows the fiscal documents of an asset and turns edits of that list into calls to the document
 * service. Rows are read from RUKBEMDOCUMENTOFISCALCOMP, but nDataSetProviderBeforeUpdateRecord
 * does the writing: it saves or updates the document and handles its link to the asset separately.
 * Once the identifying fields are typed, procurarDocumento looks for a document already on file,
 * and FDocumentoFiscalJaExistente carries the result to the insert so it is not saved twice. The
 * additional-values detail follows the current document through a session SQL parameter, which has
 * to be set before that detail is refreshed.
 */
#include "assets/nRukDMRUKBEMDOCUMENTOFISCAL.h"

#include "base/RukAcoes.h"
#include "assets/nRukDMDOCUMENTOVALORADICIONAL.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

namespace {
// Sets up a short upper-case text field. Labels and hints are read as UTF-8 because they contain
// accents, which a Latin-1 reading would garble; the field name is plain ASCII. The reference
// returned points into d.
TnDefinicao& texto(TnFormDefinicao& d, const char* nome, const char* label, int tamanho, const char* hint, bool requerido) {
    TnDefinicao& c = d.campo(QString::fromLatin1(nome));
    c.tipo = TnDefinicao::TipoDado::String;
    c.label = QString::fromUtf8(label);
    c.tamanho = tamanho;
    c.maiusculas = true;
    c.hint = QString::fromUtf8(hint);
    c.requerido = requerido;
    return c;
}
}  // namespace

TnRukDMRUKBEMDOCUMENTOFISCAL::TnRukDMRUKBEMDOCUMENTOFISCAL(QObject* owner) : TnRukDMRukBemDetalhe(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEM, CODIGODOCUMENTOFISCAL, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTO, "
        "VALORCONTABIL, EMITENTENF, CDMODELO, CHAVENFE, TIPODOCUMENTO from RUKBEMDOCUMENTOFISCALCOMP "
        "WHERE CODIGOBEM = :CODIGOBEM ORDER BY CODIGOBEM, CODIGODOCUMENTOFISCAL");
    d.caption = QStringLiteral("Documento Fiscal Bem");
    d.cadCons = QStringLiteral("nRukDCRUKBEMDOCUMENTOFISCAL");
    d.verificaSelecao = QStringLiteral("CODIGOBEM");
    d.pacote = QStringLiteral("Pb");
    d.onLine = true;
    d.menus = {{QStringLiteral("Documento Fiscal Bem"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nRuk"), -1, 3, true},
               {QStringLiteral("Documento Fiscal Bem"), QStringLiteral("01 Cadastros\\Bem"), {}, QStringLiteral("nKol"), -1, 3, true}};

    TnDefinicao& bem = d.campo(QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM"));
    bem.tipo = TnDefinicao::TipoDado::LargeInt;
    bem.requerido = true;
    bem.visivel = false;
    // Generator and look-up of the shared definition are removed: the document is attached to an
    // existing asset and must not draw a new asset number.
    bem.gerador.clear();
    bem.lookup = {};
    TnDefinicao& documento = d.campo(QStringLiteral("CODIGODOCUMENTOFISCAL"));
    documento.tipo = TnDefinicao::TipoDado::LargeInt;
    documento.label = QStringLiteral("Código do Documento");
    documento.requerido = true;
    documento.visivel = false;
    // A new row gets its document code from this sequence. When the document turns out to be on
    // file, CarregarInformacaoDocumento replaces the code with the existing one.
    documento.gerador = QStringLiteral("GEN_CODIGODOCUMENTOFISCAL");
    TnDefinicao& pessoa = d.campo(QStringLiteral("CODIGOPESSOA"), QStringLiteral("CODIGOPESSOA"));
    pessoa.label = QStringLiteral("Emitente");
    pessoa.requerido = true;
    pessoa.controle = TnDefinicao::Controle::LinkEdit;
    pessoa.digitos = 9;
    pessoa.hint = QStringLiteral("Informe o código, razão social ou CNPJ/CPF do fornecedor para este documento fiscal");
    TnDefinicao& numero = d.campo(QStringLiteral("NUMERONF"));
    numero.tipo = TnDefinicao::TipoDado::Integer;
    numero.label = QStringLiteral("Número");
    numero.requerido = true;
    numero.digitos = 9;
    numero.hint = QStringLiteral("Informe o número do documento fiscal");
    texto(d, "ESPECIENF", "Espécie", 4, "Informe a espécie do documento fiscal", true);
    texto(d, "SERIENF", "Série", 4, "Informe a série do documento fiscal", false);
    texto(d, "SUBSERIENF", "Subsérie", 2, "Informe a subsérie do documento fiscal", false);
    TnDefinicao& data = d.campo(QStringLiteral("DATALCTO"), QStringLiteral("DICDATA"));
    data.label = QStringLiteral("Data do Documento");
    data.requerido = true;
    TnDefinicao& valor = d.campo(QStringLiteral("VALORCONTABIL"), QStringLiteral("DICVALOR"));
    valor.label = QStringLiteral("Valor Contábil");
    valor.requerido = true;
    valor.digitos = 18;
    valor.decimais = 2;
    valor.formatoExibicao = QStringLiteral("#,##0.00");
    valor.hint = QStringLiteral("Informe o valor contábil total do documento fiscal");
    TnDefinicao& emitente = d.campo(QStringLiteral("EMITENTENF"));
    emitente.tipo = TnDefinicao::TipoDado::String;
    emitente.tamanho = 1;
    emitente.label = QStringLiteral("Emitente NF");
    // A document counts as issued by a third party unless the person picks "Próprio".
    emitente.valorPadrao = QStringLiteral("T");
    emitente.controle = TnDefinicao::Controle::Combo;
    emitente.nomesValores = QStringLiteral("Próprio=P;Terceiro=T");
    emitente.hint = QStringLiteral("Informe o tipo de emitente do documento fiscal");
    TnDefinicao& modelo = d.campo(QStringLiteral("CDMODELO"), QStringLiteral("CDMODELOSPED"));
    modelo.tamanho = 2;
    modelo.lookup.semAbrirCadastro = true;
    TnDefinicao& chave = d.campo(QStringLiteral("CHAVENFE"));
    chave.tipo = TnDefinicao::TipoDado::String;
    chave.tamanho = 44;
    chave.label = QStringLiteral("Chave NF/CT Eletrônica");
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPODOCUMENTO"));
    tipo.tipo = TnDefinicao::TipoDado::Integer;
    tipo.label = QStringLiteral("Tipo Documento Fiscal");
    tipo.requerido = true;
    // Rows typed here are purchases, so the type starts at 0 and stays hidden. A nonzero type
    // marks a document that came from a movement, which DeletarRelacaoBemDocumento refuses to
    // remove.
    tipo.valorPadrao = 0;
    tipo.visivel = false;
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Compra=0;Venda=1;Perda=2;Transferência=3");

    eventos.AfterScroll = [this](TnClientDataSet& ds) { nClientDataSetAfterScroll(ds); };
    eventos.BeforeOpen = [this](TnClientDataSet& ds) { nClientDataSetBeforeOpen(ds); };
    // aplicado is passed on by reference, so the handler can tell the provider that the record has
    // already been written.
    eventos.ProviderBeforeUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind k, bool& aplicado) {
        nDataSetProviderBeforeUpdateRecord(ds, k, aplicado);
    };
    SetDefIntChange(QStringLiteral("CDMODELO"), [this](TnField& f) { nClientDataSetCDMODELODefIntChange(f); });
    // SUBSERIENF is the last of the identifying fields, so the search for an existing document
    // hangs on it. The change handler serves imports and the web, the exit handler the person at
    // the desktop form.
    SetDefIntChange(QStringLiteral("SUBSERIENF"), [this](TnField& f) { nClientDataSetSUBSERIENFChange(f); });
    SetDefIntExit(QStringLiteral("SUBSERIENF"), [this](TnField& f) { nClientDataSetSUBSERIENFDefIntExit(f); });
}

TnRukDMRUKBEMDOCUMENTOFISCAL::~TnRukDMRUKBEMDOCUMENTOFISCAL() { DataModuleDestroy(); }

bool TnRukDMRUKBEMDOCUMENTOFISCAL::web() const { return sessao().nDMPersonalizacao().EhCloud(); }

// The label and panel pointers are dropped before the base class tears the form down, so a late
// scroll finds null in atualizarLabelTipo instead of a dead control.
void TnRukDMRUKBEMDOCUMENTOFISCAL::DoFormDestroy() {
    FLblInfo = nullptr;
    FPanel = nullptr;
    TnRukDMRukBemDetalhe::DoFormDestroy();
}

// Nothing is deleted here: both controls were created by the form, and this module just holds
// pointers to them.
void TnRukDMRUKBEMDOCUMENTOFISCAL::DataModuleDestroy() {
    FLblInfo = nullptr;
    FPanel = nullptr;
}

void TnRukDMRUKBEMDOCUMENTOFISCAL::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{12, {QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Documentos Fiscais Bem"), 0, -1, false, {}}},
                     {4, {QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Documentos Fiscais Bem"), 0, -1, false, {}}}});
}

// On the web the list can be used without a selected asset; on the desktop the asset must be
// chosen first.
QString TnRukDMRUKBEMDOCUMENTOFISCAL::PegarVerificaSelecao() { return web() ? QString() : QStringLiteral("CODIGOBEM"); }

void TnRukDMRUKBEMDOCUMENTOFISCAL::AntesConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::AntesConfigurar(form);
    if (form)
        form->caption = QStringLiteral("Dados Documento Fiscal");
}

// Fills the label at once, because the dataset may already stand on a row and no scroll would
// follow to do it.
void TnRukDMRUKBEMDOCUMENTOFISCAL::criarLabelTipo(TnFrmVisual* form) {
    FPanel = &form->CriarPainel(QStringLiteral("pnlTipoDocumento"), QStringLiteral("top"));
    FLblInfo = &form->CriarLabel(QStringLiteral("lblTipoDocumento"));
    FLblInfo->negrito = true;
    atualizarLabelTipo();
}

// Titles and fields are two lists matched by position, for instance "Espécie" with ESPECIENF, so
// an entry added to one needs its partner at the same place in the other.
void TnRukDMRUKBEMDOCUMENTOFISCAL::criarColunasDocumento(TnFrmVisual* form) {
    TnControleColuna& c = form->CriarControleColuna(QStringLiteral("CODIGOPESSOA"));
    c.distanciaLinha = 20;
    c.distanciaColunas = 5;
    c.titulos = {QStringLiteral("Número"),   QStringLiteral("Espécie"),  QStringLiteral("Série"),
                 QStringLiteral("Subsérie"), QStringLiteral("Data Doc"), QStringLiteral("Valor Contábil")};
    c.campos = {QStringLiteral("NUMERONF"),   QStringLiteral("ESPECIENF"), QStringLiteral("SERIENF"),
                QStringLiteral("SUBSERIENF"), QStringLiteral("DATALCTO"),  QStringLiteral("VALORCONTABIL")};
    c.tituloLinha = QStringLiteral("Documento Fiscal");
    c.linhaNegrito = true;
    c.titulosSemNegrito = {2, 3};
}

// Builds the parts that exist just on the desktop screen; without a form, in an import or on the
// web it stops after the base configuration.
void TnRukDMRUKBEMDOCUMENTOFISCAL::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMRukBemDetalhe::DepoisConfigurar(form);
    if (!form || Importacao() || web())
        return;
    criarLabelTipo(form);
    criarColunasDocumento(form);
    // The parameter goes first, because the detail created or refreshed below reads the additional
    // values of the document it names.
    ajustarValoresAdicionais();
    // A second configuration keeps the detail already made. If the class cannot be created, or is
    // of another type, the cast leaves null and the steps that need the detail are skipped.
    if (!FDMDetalhe)
        FDMDetalhe = qobject_cast<TnRukDMDOCUMENTOVALORADICIONAL*>(
            CriarDetalhe(QStringLiteral("TnRukDMDOCUMENTOVALORADICIONAL"), QStringLiteral("CODIGODOCUMENTOFISCAL")));
    if (FDMDetalhe && FDMDetalhe->Aberto())
        FDMDetalhe->Refresh();
    eventos.ProviderUpdateError = [this](TnClientDataSet& ds, const nException& e, TnUpdateKind k, TnUpdateResponse& r) {
        nClientDataSetReconcileError(ds, e, k, r);
    };
}

TnDMClientDataSet* TnRukDMRUKBEMDOCUMENTOFISCAL::GetDetalhe() const { return FDMDetalhe.data(); }

// Reloads the asset's data from the database and then lets the tab close whatever the base class
// answered; documents have no total to be confirmed.
void TnRukDMRUKBEMDOCUMENTOFISCAL::onCloseQueryEvent(bool& podeFechar) {
    TnRukDMRukBemDetalhe::onCloseQueryEvent(podeFechar);
    CarregarInfoLancamentoBemBanco();
    podeFechar = true;
}

// Type 0, the ordinary purchase, gives an empty text, so the label speaks up just for documents
// that came from a sale, a loss or a transfer.
QString TnRukDMRUKBEMDOCUMENTOFISCAL::PegarDescrisaoTipoDocumento(int tipoDocumento) {
    switch (tipoDocumento) {
    case 1: return QStringLiteral("Documento relativo a Venda");
    case 2: return QStringLiteral("Documento relativo a Perda");
    case 3: return QStringLiteral("Documento relativo a Transferência");
    default: return {};
    }
}

// The label is missing in imports and on the web, hence the early return. A closed or empty
// dataset clears the text, so the description of the previous row does not linger.
void TnRukDMRUKBEMDOCUMENTOFISCAL::atualizarLabelTipo() {
    if (!FLblInfo)
        return;
    const TnClientDataSet& ds = nClientDataSet();
    TnField* tipo = ds.Active() ? ds.FindField(QStringLiteral("TIPODOCUMENTO")) : nullptr;
    FLblInfo->texto = tipo && !ds.IsEmpty() ? PegarDescrisaoTipoDocumento(tipo->AsInteger()) : QString();
}

// Opens CHAVENFE for the three electronic models and closes it for others: "55" lets the key be
// typed, "01" does not. Spaces around the model are ignored. The live field and the control on the
// form are both set, so the screen shows what the field accepts.
void TnRukDMRUKBEMDOCUMENTOFISCAL::habilitarChaveEletronica() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    try {
        const QString modelo = campo("CDMODELO").AsString().trimmed();
        const bool eletronico = modelo == QLatin1String("55") || modelo == QLatin1String("57") || modelo == QLatin1String("67");
        campo("CHAVENFE").SetReadOnly(!eletronico);
        if (TnFrmCadastro* f = Form())
            f->controle(QStringLiteral("CHAVENFE")).habilitado = eletronico;
    } catch (const nException&) {
        // The control may not be there yet; the next configuration sets it.
    }
}

// Runs for one field at a time as it is configured. The key is closed or opened according to the
// model already in the row, and the label is renewed when the form is of the CadScrollBox kind.
void TnRukDMRUKBEMDOCUMENTOFISCAL::ConfigurarCampo(TnField& f) {
    TnRukDMRukBemDetalhe::ConfigurarCampo(f);
    if (f.FieldName().compare(QLatin1String("CHAVENFE"), Qt::CaseInsensitive) == 0)
        habilitarChaveEletronica();
    else if (f.FieldName().compare(QLatin1String("TIPODOCUMENTO"), Qt::CaseInsensitive) == 0) {
        if (TnFrmCadastro* form = Form(); form && form->tipo == TipoForm::CadScrollBox)
            atualizarLabelTipo();
    }
}

// Both fields are required but hidden, so a web row may arrive without them. They get 0 before the
// base validation, which would otherwise find them empty; the insert then settles which document
// is meant.
void TnRukDMRUKBEMDOCUMENTOFISCAL::ValidarDado() {
    if (web()) {
        if (campo("CODIGODOCUMENTOFISCAL").IsNull())
            campo("CODIGODOCUMENTOFISCAL").SetAsLargeInt(0);
        if (campo("TIPODOCUMENTO").IsNull())
            campo("TIPODOCUMENTO").SetAsInteger(0);
    }
    TnRukDMRukBemDetalhe::ValidarDado();
}

void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetBeforeOpen(TnClientDataSet&) {
    // CDMODELO shows with its look-up and control as the definition gives them.
    Definicao().campo(QStringLiteral("CDMODELO")).visivel = true;
}

void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetCDMODELODefIntChange(TnField&) { habilitarChaveEletronica(); }

// Copies the current row into the structure the service takes. Species, series and subseries are
// trimmed and upper-cased, so " nf" and "NF" lead to the same document. The company comes from
// FCodigoEmpresa, because the query behind the row has no such column.
TDocumentoFiscal TnRukDMRUKBEMDOCUMENTOFISCAL::DocumentoDaLinha() const {
    TDocumentoFiscal d;
    d.CodigoDocumentoFiscal = campo("CODIGODOCUMENTOFISCAL").AsLargeInt();
    d.CodigoEmpresa = FCodigoEmpresa;
    d.CodigoPessoa = campo("CODIGOPESSOA").AsInteger();
    d.NumeroNF = campo("NUMERONF").AsInteger();
    d.EspecieNF = campo("ESPECIENF").AsString().trimmed().toUpper();
    d.SerieNF = campo("SERIENF").AsString().trimmed().toUpper();
    d.SubSerieNF = campo("SUBSERIENF").AsString().trimmed().toUpper();
    d.DataLcto = campo("DATALCTO").AsDate();
    d.ValorContabil = campo("VALORCONTABIL").AsFloat();
    d.EmitenteNF = campo("EMITENTENF").AsString();
    d.CdModelo = campo("CDMODELO").AsString();
    d.ChaveNFe = campo("CHAVENFE").AsString();
    return d;
}

// Searches by company, issuer, number, species, series and subseries. A code of 0 in the result
// means nothing was found. A hit raises the flag, but this method does not lower it again; the
// exit handler and the insert do that. The row is filled just while it is being edited, since a
// save may call this when its fields can no longer be written.
TDocumentoFiscal TnRukDMRUKBEMDOCUMENTOFISCAL::procurarDocumento() {
    const TDocumentoFiscal d = DocumentoDaLinha();
    const TDocumentoFiscal achado = TnRukServicosDocumentoFiscal::EncontrarDocumento(FCodigoEmpresa, d.CodigoPessoa, d.NumeroNF, d.EspecieNF,
                                                                                     d.SerieNF, d.SubSerieNF);
    if (achado.CodigoDocumentoFiscal != 0) {
        FDocumentoFiscalJaExistente = true;
        if (nClientDataSet().IsEditing())
            CarregarInformacaoDocumento(achado);
    }
    return achado;
}

// Takes over the code of the existing document as well, so the later link points at that document
// and not at the number drawn from the sequence. Empty texts are written as null rather than as
// empty strings.
void TnRukDMRUKBEMDOCUMENTOFISCAL::CarregarInformacaoDocumento(const TDocumentoFiscal& documento) {
    campo("CODIGODOCUMENTOFISCAL").SetAsLargeInt(documento.CodigoDocumentoFiscal);
    if (documento.DataLcto.isValid())
        campo("DATALCTO").SetAsDate(documento.DataLcto);
    else
        campo("DATALCTO").Clear();
    campo("VALORCONTABIL").SetAsFloat(documento.ValorContabil);
    campo("EMITENTENF").SetAsVariant(documento.EmitenteNF.isEmpty() ? QVariant() : QVariant(documento.EmitenteNF));
    // The model first: it decides whether the key may be typed.
    campo("CDMODELO").SetAsVariant(documento.CdModelo.isEmpty() ? QVariant() : QVariant(documento.CdModelo));
    campo("CHAVENFE").SetAsVariant(documento.ChaveNFe.isEmpty() ? QVariant() : QVariant(documento.ChaveNFe));
}

void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetSUBSERIENFDefIntExit(TnField&) {
    // The flag is lowered before the new search: if number 100 was found and the person then types
    // 200, a flag left over from 100 would make the insert skip saving the new document.
    FDocumentoFiscalJaExistente = false;
    if (IsSugerir(QStringLiteral("DATALCTO")))
        procurarDocumento();
}

// Imports and the web have no moment of leaving a field, so the search follows the change of value
// instead.
void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetSUBSERIENFChange(TnField&) {
    if (Importacao() || web())
        procurarDocumento();
}

void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetReconcileError(TnClientDataSet&, const nException&, TnUpdateKind, TnUpdateResponse&) {
    // The framework's proposed action stands.
}

// Hands the current document to the queries of the detail through the session. With no row the
// parameter becomes null, so the detail does not keep showing the values of the document seen
// before.
void TnRukDMRUKBEMDOCUMENTOFISCAL::ajustarValoresAdicionais() {
    TnClientDataSet& ds = nClientDataSet();
    TnField* f = ds.Active() ? ds.FindField(QStringLiteral("CODIGODOCUMENTOFISCAL")) : nullptr;
    sessao().SetParametroSQL(QStringLiteral("CODIGODOCUMENTOFISCAL"), f && !ds.IsEmpty() ? f->AsVariant() : QVariant());
}

// The label follows the row in any case, the detail just when there is one. The parameter has to
// change before the refresh, or the detail would reload the values of the row just left.
void TnRukDMRUKBEMDOCUMENTOFISCAL::nClientDataSetAfterScroll(TnClientDataSet&) {
    atualizarLabelTipo();
    if (!FDMDetalhe || Importacao())
        return;
    ajustarValoresAdicionais();
    if (!web() && FDMDetalhe->Aberto())
        FDMDetalhe->Refresh();
}

// Makes just the link, so the document has to be saved before this is called.
void TnRukDMRUKBEMDOCUMENTOFISCAL::InserirRelacaoBemDocumento(qint64 codigoDocumento) {
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(campo("CODIGOBEM").AsLargeInt(), codigoDocumento, 0);
}

// Removes the tie between asset and document. A type other than 0 is refused, for example 1 for a
// sale, because such a document can go just by cancelling its movement.
void TnRukDMRUKBEMDOCUMENTOFISCAL::DeletarRelacaoBemDocumento() {
    if (campo("TIPODOCUMENTO").AsInteger() != 0)
        throw nException(QStringLiteral("Não é permitido excluir um documento oriundo de uma movimentação, cancele a movimentação!"));
    TnRukServicosDocumentoFiscal::DesvincularDocumentoBem(campo("CODIGOBEM").AsLargeInt(), campo("CODIGODOCUMENTOFISCAL").AsLargeInt());
}

// Replaces the provider's own writing of the record. An exception from a service leaves before
// aplicado is set, so a failed write is not reported as done.
void TnRukDMRUKBEMDOCUMENTOFISCAL::nDataSetProviderBeforeUpdateRecord(TnClientDataSet&, TnUpdateKind kind, bool& aplicado) {
    switch (kind) {
    case TnUpdateKind::ukDelete: DeletarRelacaoBemDocumento(); break;
    // The change goes to the document itself and not to the link, so other assets tied to the same
    // document see it too.
    case TnUpdateKind::ukModify: TnRukServicosDocumentoFiscal::AtualizarDocumentoFiscal(DocumentoDaLinha()); break;
    case TnUpdateKind::ukInsert:
        // At the desktop the search was done while typing. If it found document 812, the row
        // already carries that code and the save is skipped; otherwise the document is saved
        // first. The code is read from the structure after the save, so the link uses what the
        // save left there.
        if (!Importacao() && !web()) {
            TDocumentoFiscal documento = DocumentoDaLinha();
            if (!FDocumentoFiscalJaExistente)
                TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(documento);
            InserirRelacaoBemDocumento(documento.CodigoDocumentoFiscal);
        } else {
            // Imports and the web search again at this point instead of relying on the flag, and a
            // document on file is linked without being saved a second time.
            const TDocumentoFiscal achado = procurarDocumento();
            if (achado.CodigoDocumentoFiscal != 0) {
                InserirRelacaoBemDocumento(achado.CodigoDocumentoFiscal);
            } else {
                try {
                    TDocumentoFiscal documento = DocumentoDaLinha();
                    TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(documento);
                    InserirRelacaoBemDocumento(documento.CodigoDocumentoFiscal);
                } catch (const nException& e) {
                    throw nException(QStringLiteral("Erro ao inserir novo documento: ") + e.message());
                }
            }
        }
        // The flag belongs to one insert; left raised, it would make the next new document be
        // linked without being saved.
        FDocumentoFiscalJaExistente = false;
        break;
    }
    // Tells the provider that the record is dealt with, so it does not try to write to the source
    // of the query itself.
    aplicado = true;
    // After an insert or a change the detail has to follow the code now in the row. On a delete
    // the row at hand is the one going away, so its code is not handed on.
    if (kind != TnUpdateKind::ukDelete)
        ajustarValoresAdicionais();
}

// Registers the class under its name at start-up, so that the asset register can create the tab
// from the string alone.
static const nClassRegistrar<TnRukDMRUKBEMDOCUMENTOFISCAL> reg("TnRukDMRUKBEMDOCUMENTOFISCAL");
