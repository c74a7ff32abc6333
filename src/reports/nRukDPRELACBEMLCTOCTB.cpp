/*
 * Loads accounting entries with their linked asset into an in-memory dataset, lets the user retype
 * the link and writes the changed links back to the database. ValidarDado fills the selection
 * fields, Executar loads by them, the dataset's BeforePost checks and marks each edited row, and
 * GravarAlteracoes saves the marked rows. The row mark Alterado and the loaded value
 * CodigoBemAnterior carry the pending state between these steps. FManutencao is raised while the
 * code itself fills or updates the rows, so that the event handlers act on the user's edits alone.
 */
#include "reports/nRukDPRELACBEMLCTOCTB.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kCodigoBem = QStringLiteral("CodigoBem");
const QString kAnterior = QStringLiteral("CodigoBemAnterior");
const QString kAlterado = QStringLiteral("Alterado");
const QString kBemInvalido = QStringLiteral("Código do Bem inválido! Informe um código válido ou selecione um através da consulta");

// Columns the user may not type in. They are unlocked during a load, which has to fill them, and
// locked again when it ends.
const char* const kSomenteLeitura[] = {"CodigoEmpresa", "CodigoEstab",  "TransCtb",      "ChaveLctoCtb", "DataLctoCtb",
                                       "ContaCtbDeb",   "ContaCtbCred", "CodigoHistCtb", "ComplHist",    "ValorLctoCtb"};

// Empty equals only empty; codes compare as numbers.
bool mesmoBem(const QVariant& a, const QVariant& b) {
    // Tested before the conversion because a null would convert to 0: null against null is equal,
    // null against 0 is different.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

}  // namespace

// Builds the parameters, then the asset list, then the entries. The asset list has to exist first
// because the entries' lookup field is bound to it.
TnRukDPRELACBEMLCTOCTB::TnRukDPRELACBEMLCTOCTB(QObject* owner) : TnDMPowerParamcxGrid(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Relacionamento Bem com Lançamento Societário");
    const struct {
        const char* alias;
        const char* caption;
        const char* dicionario;
        bool requerido;
        bool multipla;
    } itens[] = {{"pCodigoEmpresa", "Empresa", "CODIGOEMPRESA", true, false},
                 {"pCodigoEstab", "Estabelecimento", "CODIGOESTAB", true, false},
                 {"pDataInicial", "Data Inicial", "DICDATA", true, false},
                 {"pDataFinal", "Data Final", "DICDATA", true, false},
                 {"pSubConta", "Sub Conta", "CONTACTB", false, true}};
    int posicao = 0;
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), QString::fromUtf8(i.caption));
        // Positions follow the order of the table above: pCodigoEmpresa gets 0 and pSubConta gets
        // 4.
        item.posicao = posicao++;
        item.dicionario = QString::fromLatin1(i.dicionario);
        item.requerido = i.requerido;
        item.selecaoMultipla = i.multipla;
    }
    p.ParamByName(QStringLiteral("pDataInicial")).controle = TnkxControle::Data;
    p.ParamByName(QStringLiteral("pDataFinal")).controle = TnkxControle::Data;

    // The company's assets: the lookup of the asset column and the check of a typed code.
    auto* bens = new TnClientDataSet;
    bens->setObjectName(QStringLiteral("cdsBem"));
    bens->FieldDefs().Add(kCodigoBem, TnFieldType::LargeInt);
    bens->FieldDefs().Add(QStringLiteral("Descrisao"), TnFieldType::String, 300);
    bens->CreateDataSet();
    bens->SetLogChanges(false);
    // BeforePost searches this dataset with FindKey by asset code, which relies on this index.
    bens->SetIndexFieldNames(kCodigoBem);
    AddDataSet(bens, QStringLiteral("cdsBem"));

    m_cds = new TnClientDataSet;
    m_cds->setObjectName(QStringLiteral("cdsLctoCtb"));
    TnFieldDefs& d = m_cds->FieldDefs();
    // The first ten fields must stay in the column order of the SELECT in CarregarLancamentos,
    // which copies columns 0 to 9 by position.
    d.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    d.Add(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
    d.Add(QStringLiteral("TransCtb"), TnFieldType::Float);
    d.Add(QStringLiteral("ChaveLctoCtb"), TnFieldType::Integer);
    d.Add(QStringLiteral("DataLctoCtb"), TnFieldType::Date);
    d.Add(QStringLiteral("ContaCtbDeb"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("ContaCtbCred"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("CodigoHistCtb"), TnFieldType::Integer);
    d.Add(QStringLiteral("ComplHist"), TnFieldType::String, 300);
    d.Add(QStringLiteral("ValorLctoCtb"), TnFieldType::BCD, 4);
    d.Add(kCodigoBem, TnFieldType::LargeInt);
    // The link as last loaded or saved. BeforePost compares against it to tell a real change from
    // a code typed back.
    d.Add(kAnterior, TnFieldType::LargeInt);
    // 1 while the row's link differs from the stored one, else 0. The save, the pending check and
    // the row colour all read it.
    d.Add(kAlterado, TnFieldType::SmallInt);
    // The description is looked up in the asset list by code, so it follows a newly typed code
    // without being stored in the row.
    m_cds->AddLookupField(QStringLiteral("DescricaoBem"), TnFieldType::String, 300, kCodigoBem, *bens, kCodigoBem, QStringLiteral("Descrisao"));
    m_cds->CreateDataSet();
    m_cds->SetLogChanges(false);
    for (const auto& [campo, rotulo] :
         {std::pair{"DataLctoCtb", "Data"}, std::pair{"ContaCtbDeb", "Débito"}, std::pair{"ContaCtbCred", "Crédito"},
          std::pair{"ComplHist", "Complemento"}, std::pair{"ValorLctoCtb", "Valor"}, std::pair{"CodigoBem", "Bem"},
          std::pair{"DescricaoBem", "Descrição do Bem"}})
        m_cds->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(rotulo));
    m_cds->FieldByName(QStringLiteral("ValorLctoCtb")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    m_cds->FieldByName(kAnterior).SetVisible(false);
    m_cds->FieldByName(kAlterado).SetVisible(false);
    for (const char* campo : kSomenteLeitura)
        m_cds->FieldByName(QString::fromLatin1(campo)).SetReadOnly(true);
    // Neither index field is changed by an edit or a save, so posting a row does not move it in
    // this order.
    m_cds->SetIndexFieldNames(QStringLiteral("CodigoEmpresa;ChaveLctoCtb"));
    m_cds->BeforeInsert = [this](TnClientDataSet& ds) { cdsLctoCtbBeforeInsert(ds); };
    m_cds->BeforePost = [this](TnClientDataSet& ds) { cdsLctoCtbBeforePost(ds); };
    m_cds->BeforeDelete = [this](TnClientDataSet& ds) { cdsLctoCtbBeforeDelete(ds); };
    AddDataSet(m_cds, QStringLiteral("cdsLctoCtb"));
    SetnClientDataSet(m_cds);
    // A result of -1 stands for no special colour.
    SetCorLinha([](const TnClientDataSet& linha) { return linha.FieldByName(kAlterado).AsInteger() == 1 ? CorAlterado : -1; });
    SetProcessoGravacao(true);
    DataModuleCreate();
}

// Makes the grid writable as a whole. What may really be changed is narrowed by the read-only
// fields and by the handlers that refuse inserts and deletes.
void TnRukDPRELACBEMLCTOCTB::DataModuleCreate() {
    nkxPowerParam()->AddDataSet(QStringLiteral("dataset"), m_cds);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    FManutencao = false;
}

void TnRukDPRELACBEMLCTOCTB::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without this module in the set no menu action is created.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPRELACBEMLCTOCTB"));
    a.category = QStringLiteral("Utilitários\\120 Lançamentos Contábeis");
    a.caption = QStringLiteral("Relacionamento do Bem com o Lançamento Societário");
    a.onExecute = handler;
    a.index = 10;
    a.selecao = QStringLiteral("CodigoEmpresa;CodigoEstab");
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = true;
}

void TnRukDPRELACBEMLCTOCTB::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // Cleared after the base class has configured the form, so the form starts without a change to
    // save.
    SetTemAlteracao(false);
}

void TnRukDPRELACBEMLCTOCTB::ConfigurarCxGrid() { TnDMPowerParamcxGrid::ConfigurarCxGrid(); }

// Converts every parameter into locals first and assigns the fields only at the end, so a refused
// value leaves the previous selection whole.
void TnRukDPRELACBEMLCTOCTB::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    const auto inteiro = [this](const char* alias, const QString& erro) {
        qint64 v = 0;
        // Accepts 1 to 32767: "32767" passes, while "0", "32768", an empty text or letters raise
        // an error tied to the parameter.
        if (!nConversao::paraInt64(Param(QString::fromLatin1(alias)).AsString().trimmed(), &v) || v <= 0 || v > 32767)
            throw EnParam(QString::fromLatin1(alias), erro);
        return int(v);
    };
    const auto data = [this](const char* alias, const QString& erro) {
        QDate d;
        if (!nConversao::paraData(Param(QString::fromLatin1(alias)).AsString().trimmed(), &d) || !d.isValid())
            throw EnParam(QString::fromLatin1(alias), erro);
        return d;
    };
    const int empresa = inteiro("pCodigoEmpresa", QStringLiteral("Informe o código de uma empresa válida."));
    const int estab = inteiro("pCodigoEstab", QStringLiteral("Informe o código de um estabelecimento válido."));
    const QDate inicial = data("pDataInicial", QStringLiteral("Informe uma data inicial válida."));
    const QDate final_ = data("pDataFinal", QStringLiteral("Informe uma data final válida."));
    // Equal dates are accepted and select a single day, since the query uses BETWEEN with both
    // ends included.
    if (final_ < inicial)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("A data final deve ser igual ou posterior à data inicial."));
    const QString subConta = Param(QStringLiteral("pSubConta")).AsString().trimmed();
    (void)ParseSelecao(subConta);  // a bad selection is refused before any SQL
    // With links pending the loaded selection stays: the list on screen is the one they belong to.
    if (ExistemPendencias())
        return;
    FCodigoEmpresa = empresa;
    FCodigoEstab = estab;
    FDataInicial = inicial;
    FDataFinal = final_;
    FSubConta = subConta;
}

bool TnRukDPRELACBEMLCTOCTB::ExistemPendencias() const {
    // Before the first load there are no entries that could be pending.
    if (!FCarregado)
        return false;
    // A row in edit has not been through BeforePost, so its mark may still be 0; it counts as
    // pending on its own.
    if (m_cds->IsEditing())
        return true;
    // The search walks a cloned cursor, which leaves the current row of the grid where it is.
    TnClientDataSet linhas;
    linhas.CloneCursor(*m_cds, true);
    TnField& lAlterado = linhas.FieldByName(kAlterado);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        if (lAlterado.AsInteger() == 1)
            return true;
    return false;
}

int TnRukDPRELACBEMLCTOCTB::PerguntarPendencias() const {
    return sessao().dialogs().nMessageDlg(QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?"), TipoDialogo::Confirmacao,
                                          {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")});
}

// Expects the fields set by ValidarDado. With pending links the answer decides: save, discard, or
// leave everything as it was.
void TnRukDPRELACBEMLCTOCTB::Executar() {
    TnDMPowerParamcxGrid::Executar();
    if (!ExistemPendencias()) {
        CarregarLancamentos();
        return;
    }
    switch (PerguntarPendencias()) {
    case 0:
        // Posting runs BeforePost, which marks the row; GravarAlteracoes writes marked rows only
        // and would miss it otherwise. An invalid code throws here, before anything is saved.
        if (m_cds->IsEditing())
            m_cds->Post();
        GravarAlteracoes();
        break;
    // Discards the edits; rows already marked are reloaded with the selection that ValidarDado
    // kept.
    case 1: actCancelarExecute(); break;
    default: break;
    }
}

bool TnRukDPRELACBEMLCTOCTB::FormCloseQuery() {
    if (!ExistemPendencias())
        return true;
    // Saving must finish before the form may close: an exception from the post or the save leaves
    // this method without returning true.
    switch (PerguntarPendencias()) {
    case 0:
        if (m_cds->IsEditing())
            m_cds->Post();
        GravarAlteracoes();
        return true;
    case 1: return true;
    default: return false;
    }
}

// Replaces both the asset list and the entries with what the database holds for the current
// selection. Unsaved links are dropped, so callers deal with pending ones first.
void TnRukDPRELACBEMLCTOCTB::CarregarLancamentos() {
    Connection& c = conexao();
    // Lets the appends below through BeforeInsert and keeps BeforePost from treating loaded rows
    // as edits.
    FManutencao = true;
    if (!m_progresso)
        m_progresso = CriarProgresso();
    m_progresso->SetProgressoVisivel(2);
    m_cds->EmptyDataSet();
    m_cds->DisableControls();
    for (const char* campo : kSomenteLeitura)
        m_cds->FieldByName(QString::fromLatin1(campo)).SetReadOnly(false);
    // Undoes the loading state on every way out, exceptions included: locks the columns,
    // reconnects the controls, hides the progress and turns the handlers' checks back on.
    struct Fim {
        TnRukDPRELACBEMLCTOCTB& p;
        ~Fim() {
            for (const char* campo : kSomenteLeitura)
                p.m_cds->FieldByName(QString::fromLatin1(campo)).SetReadOnly(true);
            p.m_cds->EnableControls();
            p.m_progresso->Esconder();
            p.SetTemAlteracao(false);
            p.FManutencao = false;
        }
    } fim{*this};
    FCarregado = true;
    Transacao t(c, true);
    TnClientDataSet& bens = *DataSetAs<TnClientDataSet>(QStringLiteral("cdsBem"));
    // Refilled on each load because the company may have changed since the last one.
    bens.EmptyDataSet();
    {
        const auto rs = c.ExecutarSQL(QStringLiteral("SELECT CODIGOBEM, DESCRISAO FROM RUKBEM WHERE CODIGOEMPRESA = :pCODIGOEMPRESA"),
                                      {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa}});
        for (rs->First(); !rs->Eof(); rs->Next()) {
            bens.Append();
            bens.Fields(0).SetAsVariant(rs->Value(0));
            bens.Fields(1).SetAsVariant(rs->Value(1));
            bens.Post();
        }
    }
    // The LEFT JOIN keeps entries that have no link yet; they arrive with an empty asset.
    QString sql = QStringLiteral(
        "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.TRANSCTB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
        "L.CODIGOHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, P.CODIGOBEM FROM LCTOCTB L LEFT JOIN RUKRELACBEMLCTOCTB P "
        "ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = :pCODIGOEMPRESA "
        "AND L.CODIGOESTAB = :pCODIGOESTAB AND L.DATALCTOCTB BETWEEN :pDATAINICIAL AND :pDATAFINAL AND L.TIPOLANCAMENTO = 'LS' ");
    // An entry qualifies when either its debit or its credit account is in the selection. The
    // outer parentheses are required: AND binds tighter than OR, so without them a credit match
    // would bypass the company, establishment and date conditions.
    if (!FSubConta.isEmpty())
        sql += QStringLiteral("AND (") + FilterInterval(QStringLiteral("L.CONTACTBDEB"), FSubConta, TipoFiltro::Numerico, false)
               + QStringLiteral(" OR ") + FilterInterval(QStringLiteral("L.CONTACTBCRED"), FSubConta, TipoFiltro::Numerico, false)
               + QStringLiteral(") ");
    sql += QStringLiteral("ORDER BY L.DATALCTOCTB, L.TRANSCTB, L.CHAVELCTOCTB ");
    const auto rs = c.ExecutarSQL(sql, {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                                        {QStringLiteral("pCODIGOESTAB"), FCodigoEstab},
                                        {QStringLiteral("pDATAINICIAL"), FDataInicial},
                                        {QStringLiteral("pDATAFINAL"), FDataFinal}});
    m_progresso->ConfigurarProgressoTotal(rs->RecordCount(), QStringLiteral("Carregando Lançamentos..."));
    TnField& cCodigoBem = m_cds->FieldByName(kCodigoBem);
    TnField& cAnterior = m_cds->FieldByName(kAnterior);
    TnField& cAlterado = m_cds->FieldByName(kAlterado);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        m_cds->Append();
        for (int i = 0; i < 10; ++i)
            m_cds->Fields(i).SetAsVariant(rs->Value(i));
        // The asset goes into both the editable field and the comparison field, so a fresh row
        // starts as unchanged.
        cCodigoBem.SetAsVariant(rs->Value(10));
        cAnterior.SetAsVariant(rs->Value(10));
        cAlterado.SetAsInteger(0);
        m_cds->Post();
        m_progresso->IncProgressoTotal();
    }
    t.commit();
    m_cds->First();
}

// Only the loading code may add rows; the user can link existing entries but not create them.
void TnRukDPRELACBEMLCTOCTB::cdsLctoCtbBeforeInsert(TnClientDataSet&) {
    if (!FManutencao)
        throw nException(QStringLiteral("Não é permitido inserir registros."));
}

void TnRukDPRELACBEMLCTOCTB::cdsLctoCtbBeforeDelete(TnClientDataSet&) {
    if (!FManutencao)
        throw nException(QStringLiteral("Não é permitido excluir registros."));
}

// Checks a typed asset and updates the row's mark within the same post. Example: loaded with 10,
// typed 12 gives mark 1; typed back to 10 differs from the old value 12 but equals
// CodigoBemAnterior, so the mark returns to 0.
void TnRukDPRELACBEMLCTOCTB::cdsLctoCtbBeforePost(TnClientDataSet& ds) {
    // Posts made by the load and the save set the mark themselves and must not have it
    // recalculated.
    if (FManutencao)
        return;
    TnField& bem = ds.FieldByName(kCodigoBem);
    if (mesmoBem(bem.AsVariant(), bem.OldValue()))
        return;
    // An empty asset is valid and means that the link is to be removed, so only a filled one is
    // looked up in the company's list.
    if (!bem.IsNull()) {
        TnClientDataSet& bens = *DataSetAs<TnClientDataSet>(QStringLiteral("cdsBem"));
        if (!bens.FindKey({ValorGrande(bem.AsLargeInt())}))
            throw EnField(&bem, kBemInvalido);
    }
    // A code typed back to the loaded one is no change.
    ds.FieldByName(kAlterado).SetAsInteger(mesmoBem(bem.AsVariant(), ds.FieldByName(kAnterior).AsVariant()) ? 0 : 1);
    SetTemAlteracao(true);
}

// When a row is in edit, this call ends with the post, and a further call is needed to write to
// the database.
void TnRukDPRELACBEMLCTOCTB::actGravarExecute() {
    TnDMPowerParamcxGrid::actGravarExecute();
    if (m_cds->IsEditing()) {
        m_cds->Post();
        return;
    }
    GravarAlteracoes();
}

// Writes the marked rows in one transaction, then resets their marks in memory. A row still in
// edit must be posted by the caller beforehand.
void TnRukDPRELACBEMLCTOCTB::GravarAlteracoes() {
    Connection& c = conexao();
    // The posts after the commit would otherwise run through BeforePost as if the user had made
    // them.
    FManutencao = true;
    m_cds->DisableControls();
    // Taken before the walk moves the cursor, so the user returns to the same row afterwards.
    const TnBookmark FBookmarkLctoCtb = m_cds->GetBookmark();
    if (!m_progresso)
        m_progresso = CriarProgresso();
    m_progresso->SetProgressoVisivel(1);
    // Runs after success and failure alike. The row is restored while the controls are still
    // disconnected, so the grid does not follow the walk.
    struct Fim {
        TnRukDPRELACBEMLCTOCTB& p;
        const TnBookmark& marca;
        ~Fim() {
            if (p.m_cds->BookmarkValid(marca))
                p.m_cds->GotoBookmark(marca);
            p.m_cds->EnableControls();
            p.m_progresso->Esconder();
            p.FManutencao = false;
        }
    } fim{*this, FBookmarkLctoCtb};
    // Collects the written rows so that their marks can be reset once the commit has succeeded.
    QList<TnBookmark> gravadas;
    try {
        Transacao t(c);
        TnField& cAlterado = m_cds->FieldByName(kAlterado);
        TnField& cCodigoEmpresa = m_cds->FieldByName(QStringLiteral("CodigoEmpresa"));
        TnField& cChaveLctoCtb = m_cds->FieldByName(QStringLiteral("ChaveLctoCtb"));
        TnField& cCodigoBem = m_cds->FieldByName(kCodigoBem);
        for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
            if (cAlterado.AsInteger() != 1)
                continue;
            const int empresa = cCodigoEmpresa.AsInteger();
            const qint64 chave = cChaveLctoCtb.AsLargeInt();
            const TnField& bem = cCodigoBem;
            // The asset may have gone since it was typed.
            if (!bem.IsNull()
                && !c.PegarTemRegistro(
                    QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                    QStringLiteral("CODIGOBEM = :pCODIGOBEM AND CODIGOEMPRESA = :pCODIGOEMPRESA"),
                    {{QStringLiteral("pCODIGOBEM"), ValorGrande(bem.AsLargeInt())}, {QStringLiteral("pCODIGOEMPRESA"), empresa}}))
                throw nException(kBemInvalido);
            // Deleting first lets one path serve all cases: 10 to 12 deletes and inserts, 10 to
            // empty only deletes, and empty to 12 deletes nothing and inserts. It also leaves at
            // most one link per entry.
            c.ExecutarSQLDireto(
                QStringLiteral("DELETE FROM RUKRELACBEMLCTOCTB WHERE CODIGOEMPRESA = :pCODIGOEMPRESA AND CHAVELCTOCTB = :pCHAVELCTOCTB "),
                {{QStringLiteral("pCODIGOEMPRESA"), empresa}, {QStringLiteral("pCHAVELCTOCTB"), ValorGrande(chave)}});
            if (!bem.IsNull())
                c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKRELACBEMLCTOCTB (CODIGOEMPRESA,  CHAVELCTOCTB,  CODIGOBEM)  VALUES "
                                                   "(:pCODIGOEMPRESA,  :pCHAVELCTOCTB,  :pCODIGOBEM)"),
                                    {{QStringLiteral("pCODIGOEMPRESA"), empresa},
                                     {QStringLiteral("pCHAVELCTOCTB"), ValorGrande(chave)},
                                     {QStringLiteral("pCODIGOBEM"), ValorGrande(bem.AsLargeInt())}});
            gravadas << m_cds->GetBookmark();
        }
        t.commit();
    } catch (const nException& e) {
        // Puts the context before the original message. Only nException and its subclasses are
        // rewrapped; other exception types pass through unchanged.
        throw nException(QStringLiteral("Ocorreu um erro ao tentar gravar as alterações no banco de dados: \n") + e.message());
    }
    // Only after the commit: a failed save keeps every row pending for the next try.
    TnField& cAnterior = m_cds->FieldByName(kAnterior);
    TnField& cCodigoBem = m_cds->FieldByName(kCodigoBem);
    TnField& cAlterado = m_cds->FieldByName(kAlterado);
    for (const TnBookmark& b : gravadas) {
        m_cds->GotoBookmark(b);
        m_cds->Edit();
        // The saved code becomes the new reference: after saving 12 over 10, typing 10 again
        // counts as a change.
        cAnterior.SetAsVariant(cCodigoBem.AsVariant());
        cAlterado.SetAsInteger(0);
        m_cds->Post();
    }
    SetTemAlteracao(false);
}

// Drops the row in edit first, then reloads if other changes remain. If the open row was the only
// edit, cancelling it is enough and no query runs.
void TnRukDPRELACBEMLCTOCTB::actCancelarExecute() {
    TnDMPowerParamcxGrid::actCancelarExecute();
    if (m_cds->IsEditing())
        m_cds->Cancel();
    // Marked rows were already posted to the dataset, so their earlier links come back through a
    // reload.
    if (FCarregado && (TemAlteracao() || ExistemPendencias()))
        CarregarLancamentos();
}

// Registers the class during static initialisation, under the same name that GerarPrincAction
// gives its action.
static const nClassRegistrar<TnRukDPRELACBEMLCTOCTB> reg("TnRukDPRELACBEMLCTOCTB");
