/*
 * Maintains the physical locations of a company and keeps their classifications in line with the
 * company's masks and with the hierarchy checker. The masks are read once per company and serve
 * typing, text entry and validation. A row passes the checker before it is posted or deleted, and
 * the checker is told of the change afterwards. New rows are inserted by this class itself, which
 * moves on to another code when the chosen one is already taken. The checker works only while the
 * data set is open.
 */
#include "structure/nRukDMLocalFisico.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "dm/Classification.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

namespace {
const QString kClassif = QStringLiteral("CLASSIFLOCALFISICO");
}

TnRukDMLocalFisico::TnRukDMLocalFisico(QObject* owner) : TnDMClientDataSet(owner), m_classification(new TnClassification(this)) {
    m_classification->setObjectName(QStringLiteral("nClassification"));
    m_classification->CampoClassificacao = QStringLiteral("ClassifLocalFisico");
    m_classification->CampoTipo = QStringLiteral("TipoLocalFisico");
    m_classification->ChaveEstrangeira = QStringLiteral("CodigoEmpresa");
    m_classification->ChaveLocal = QStringLiteral("CodigoLocalFisico");
    m_classification->Tabela = QStringLiteral("LocalFisico");
    m_classification->PrimeiroNivel1 = true;
    m_classification->PrimeiroNivelAnalitico = false;

    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO "
        "from LOCALFISICO ORDER BY CODIGOEMPRESA, CODIGOLOCALFISICO");
    d.caption = QStringLiteral("Local Físico");
    d.cadCons = QStringLiteral("nRukDCLocalFisico");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    // Codes run from 1 to 9999999999, which exceeds 32 bits, so they must be handled as large
    // integers throughout.
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOLOCALFISICO"));
    codigo.autoIncremento = true;
    codigo.minimo = 1;
    codigo.maximo = qlonglong(9999999999LL);
    codigo.mensagemFaixa = QStringLiteral("Código do local físico inválido!");
    // The column stores 1 or 2, while the checker's type counts from 0; the handlers below
    // subtract 1 whenever they pass it on.
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOLOCALFISICO"));
    tipo.requerido = true;
    tipo.nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.label = QStringLiteral("Tipo");
    tipo.hint = QStringLiteral("Tipo do local físico");
    TnDefinicao& classif = d.campo(kClassif);
    classif.requerido = true;
    classif.label = QStringLiteral("Classificação");
    classif.hint = QStringLiteral("Classificação do local físico");
    classif.tamanho = 30;
    classif.caracteresValidos = QStringLiteral("0123456789.");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRLOCALFISICO"));
    descr.requerido = true;
    descr.label = QStringLiteral("Descrição");
    descr.hint = QStringLiteral("Informe uma descrição para o local físico");
    descr.tamanho = 50;

    eventos.BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.AfterOpen = [this](TnClientDataSet& ds) { nClientDataSetAfterOpen(ds); };
    eventos.AfterClose = [this](TnClientDataSet& ds) { nClientDataSetAfterClose(ds); };
    eventos.AfterRefresh = [this](TnClientDataSet& ds) { nClientDataSetAfterRefresh(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    eventos.AfterDelete = [this](TnClientDataSet& ds) { nClientDataSetAfterDelete(ds); };
    eventos.BeforeOpen = [this](TnClientDataSet& ds) { nClientDataSetBeforeOpen(ds); };
    // Inserts alone are replaced: setting aplicado reports the row as already written. Updates and
    // deletes leave the flag untouched.
    eventos.ProviderBeforeUpdateRecord = [this](TnClientDataSet& ds, TnUpdateKind kind, bool& aplicado) {
        if (kind == TnUpdateKind::ukInsert) {
            inserirComProximoCodigo(ds);
            aplicado = true;
        }
    };
}

void TnRukDMLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos, {"01 Cadastros\\05 Local Físico", "Local Físico", 1, 122, true, true});
}

// ---------------------------------------------------------------------------------------------
void TnRukDMLocalFisico::PegarConfigEmpresa() {
    // With the data set closed the company is empty and is queried as 0. The configuration is read
    // again only when the company differs from the cached one.
    TnClientDataSet& ds = nClientDataSet();
    const QString empresa = ds.Active() ? ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString() : QString();
    // m_temCache is needed because the cached company starts out empty: without it, a first call
    // with no company would count as cached and skip the read.
    if (m_temCache && empresa == m_empresaCache)
        return;
    const SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa.toInt()}};
    const QString cond = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa");
    // A null or absent value becomes empty text and so means "not used"; trimming lets a padded
    // "1" still count.
    FUsaLocalFisico = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("UTILLOCALFISICO"), cond, p).toString().trimmed()
                      == QLatin1String("1");
    // When the company does not use physical locations the masks are not queried and stay an
    // invalid QVariant.
    FMascGrupos = FUsaLocalFisico ? conexao().PegarValorCampo(QStringLiteral("CFGLOCALFISICO"), ColunasMascGrupo(), cond, p) : QVariant();
    m_empresaCache = empresa;
    m_temCache = true;
}

bool TnRukDMLocalFisico::GetUsaLocalFisico() {
    PegarConfigEmpresa();
    return FUsaLocalFisico;
}

QVariant TnRukDMLocalFisico::GetMascGrupos() {
    PegarConfigEmpresa();
    return FMascGrupos;
}

QString TnRukDMLocalFisico::GetMask(int grupo) { return MascaraGrupo(GetMascGrupos(), grupo); }

// ---------------------------------------------------------------------------------------------
void TnRukDMLocalFisico::ClassifContaDoKeyUp(TnTeclaSolta& tecla) {
    // The handler the form had before runs first, and the masks are applied to the same key event
    // after it.
    if (FClassifOnKeyUp)
        FClassifOnKeyUp(tecla);
    AplicarTeclaClassificacao(tecla, GetMascGrupos());
}

void TnRukDMLocalFisico::nClientDataSetCLASSIFLOCALFISICOSetText(TnField& campo, const QString& texto) {
    // Text set on the field goes through the company's masks before it is stored, so the stored
    // value may differ from what was typed.
    campo.SetAsVariant(TextoClassificacao(texto, GetMascGrupos()));
}

void TnRukDMLocalFisico::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The mask expression belongs to the definition and not to the form, so it is set before the
    // test for a missing form.
    if (sessao().nDMPersonalizacao().EhCloud())
        Definicao().campo(kClassif).expressaoMascara = QStringLiteral(
            "IF( NOT(VAZIO(CLASSIFLOCALFISICO)), EXTERNO(\"PEGARMASCARACFGLOCALFISICO\" ,[CODIGOEMPRESA, CLASSIFLOCALFISICO]) , \"\")");
    if (!form)
        return;
    m_formTeclas = form;
    // The present handler must be read before it is replaced. Otherwise the saved handler would be
    // the lambda itself, and a key-up would call itself without end.
    FClassifOnKeyUp = form->OnKeyUp(kClassif);
    form->SetOnKeyUp(kClassif, [this](TnTeclaSolta& t) { ClassifContaDoKeyUp(t); });
}

void TnRukDMLocalFisico::DoFormDestroy() {
    TnDMClientDataSet::DoFormDestroy();
    // The QPointer is null when no form was configured or the form is already destroyed; then
    // there is nothing to restore.
    if (m_formTeclas)
        m_formTeclas->SetOnKeyUp(kClassif, FClassifOnKeyUp);
    m_formTeclas.clear();
    FClassifOnKeyUp = nullptr;
}

// ---------------------------------------------------------------------------------------------
void TnRukDMLocalFisico::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    // The checks go from general to particular: the company must use physical locations, then have
    // a mask for group 1, and only then is the type change examined.
    if (!GetUsaLocalFisico())
        throw EnField(&ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")), nRukSEmpresaNaoUsaLocalFisico);
    if (GetMask(1).isEmpty())
        throw EnField(&ds.FieldByName(kClassif), nRukSFaltaConfigLocalFisico);
    TnField& tipo = ds.FieldByName(QStringLiteral("TIPOLOCALFISICO"));
    // Only a change from Analítico (2) to Sintético (1) is refused, and only when items use the
    // location. A row with no old value yields 0 here and passes. The table's existence is tested
    // before it is queried, so a database without it skips the check.
    if (tipo.AsInteger() == 1 && tipo.OldValue().toInt() == 2 && conexao().tableExists(QStringLiteral("PATRIMONIOOBJLFISICO"))
        && conexao().PegarTemRegistro(QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                                      QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOLOCALFISICO = :pCodigoLocalFisico"),
                                      {{QStringLiteral("pCodigoEmpresa"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()},
                                       {QStringLiteral("pCodigoLocalFisico"), ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsVariant()}}))
        throw EnField(&tipo, QStringLiteral("Já existem itens que utilizam este local físico, portanto não é possível mudar seu tipo!"));
}

void TnRukDMLocalFisico::nClientDataSetBeforePost(TnClientDataSet& ds) {
    const QString classif = ds.FieldByName(kClassif).AsString();
    // Turns the stored type into the checker's: 1 becomes 0 and 2 becomes 1.
    const auto tipo = TnClassificationType(ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).AsInteger() - 1);
    const QVariant empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant();
    // Checked by the data set's state, so that a row stored without the screen is checked as well.
    if (ds.State() == TnDataSetState::dsInsert)
        m_classification->CheckInsert(classif, tipo, {empresa});
    else if (ds.State() == TnDataSetState::dsEdit)
        m_classification->CheckUpdate(classif, tipo, {empresa, ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsVariant()});
}

void TnRukDMLocalFisico::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    // The key is kept in a member because the row is gone by the time nClientDataSetAfterDelete
    // needs it.
    m_chaveExcluida = {ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(),
                       ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsVariant()};
    m_classification->CheckDelete(m_chaveExcluida);
}

void TnRukDMLocalFisico::nClientDataSetAfterPost(TnClientDataSet& ds) {
    // Runs after inserts and edits alike, handing the checker the row's classification, code and
    // type as they now stand.
    m_classification->AdicionarRegistro(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant(), ds.FieldByName(kClassif).AsString(),
                                        ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).AsVariant(),
                                        TnClassificationType(ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).AsInteger() - 1));
}

// Relies on the key captured before the delete; the data set no longer stands on that row.
void TnRukDMLocalFisico::nClientDataSetAfterDelete(TnClientDataSet&) { m_classification->SincroDeletar(m_chaveExcluida); }

void TnRukDMLocalFisico::nClientDataSetAfterRefresh(TnClientDataSet&) { m_classification->Refresh(); }

void TnRukDMLocalFisico::nClientDataSetAfterOpen(TnClientDataSet& ds) {
    TnField& classif = ds.FieldByName(kClassif);
    classif.SetValidChars(QStringLiteral("0123456789."));
    classif.OnSetText = [this](TnField& f, const QString& t) { nClientDataSetCLASSIFLOCALFISICOSetText(f, t); };
    ConfigurarMsgClassification(*m_classification);
    // The connection is set before activation, and closing undoes the two in reverse order, so
    // between these handlers the checker is not active without a connection.
    m_classification->SetConnection(&conexao());
    m_classification->SetAtivar(true);
}

void TnRukDMLocalFisico::nClientDataSetAfterClose(TnClientDataSet&) {
    m_classification->SetAtivar(false);
    m_classification->SetConnection(nullptr);
}

void TnRukDMLocalFisico::nClientDataSetBeforeOpen(TnClientDataSet&) {
    // The personalisation object always exists here: the company is the selection, not a column to show.
    Definicao().campo(QStringLiteral("CODIGOEMPRESA")).visivel = false;
}

// ---------------------------------------------------------------------------------------------
void TnRukDMLocalFisico::inserirComProximoCodigo(TnClientDataSet& ds) {
    Connection& c = conexao();
    TnField& codigo = ds.FieldByName(QStringLiteral("CODIGOLOCALFISICO"));
    const QVariant empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant();
    const QString cond = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa");
    // Suppose code 7 is taken by another session: the insert fails as a duplicate, 7 is found in
    // the table, the next code, say 8, goes into the field and the loop inserts again. At most 101
    // inserts are tried, for tentativa 0 to 100; after that the database error reaches the caller.
    for (int tentativa = 0;; ++tentativa) {
        // Each attempt has its own transaction, so a failed insert is rolled back before the
        // lookups below and before the next try.
        c.StartTransaction();
        try {
            c.ExecutarSQLDireto(
                QStringLiteral(
                    "INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO) "
                    "VALUES (:pCodigoEmpresa, :pCodigo, :pTipo, :pClassif, :pDescr)"),
                {{QStringLiteral("pCodigoEmpresa"), empresa},
                 {QStringLiteral("pCodigo"), codigo.AsVariant()},
                 {QStringLiteral("pTipo"), ds.FieldByName(QStringLiteral("TIPOLOCALFISICO")).AsVariant()},
                 {QStringLiteral("pClassif"), ds.FieldByName(kClassif).AsVariant()},
                 {QStringLiteral("pDescr"), ds.FieldByName(QStringLiteral("DESCRLOCALFISICO")).AsVariant()}});
            c.Commit();
            return;
        } catch (const EDatabaseError& e) {
            c.RollBack();
            // Errors other than a duplicate key leave at once, already rolled back.
            if (ErroBanco(e) != EDatabaseError::ChaveDuplicada || tentativa >= 100)
                throw;
            // Only a code taken meanwhile is retried; a repeated classification is the person's error.
            if (!c.PegarTemRegistro(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"),
                                    cond + QStringLiteral(" AND CODIGOLOCALFISICO = :pCodigo"),
                                    {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigo"), codigo.AsVariant()}}))
                throw;
            // The new code is written into the field itself: the next attempt reads it from there,
            // and the row in the data set carries the code that was stored.
            codigo.SetAsLargeInt(c.PegarProximoCodigo(QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), cond, 9999999999LL, 1,
                                                      {{QStringLiteral("pCodigoEmpresa"), empresa}}));
        }
    }
}

// Constructed during static initialisation, which registers the class under this name before main
// runs.
static const nClassRegistrar<TnRukDMLocalFisico> reg("TnRukDMLocalFisico");
