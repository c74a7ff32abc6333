/*
 * Lets a person type the units produced in one month for each listed asset configuration of a
 * company, and saves what changed. ValidarDado fixes the company and the month, Executar fills the
 * grid through Carregar, and the dataset's handlers keep a mark in each row, dadoBanco, that is 1
 * while the typed value equals the loaded one and 0 once it differs. GravarAlteracoes picks the
 * rows to write by that mark, and the row colour comes from it too. Loading and saving also edit
 * and post rows, so both disable the controls first, which makes the edit and post handlers stand
 * aside.
 */
#include "assets/nRukDPCfgBemUnidadeProduzida.h"

#include "base/RukAcoes.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

// The value the person types; the only field that SetCamposSomenteLeitura leaves open.
const QString kInformada = QStringLiteral("producaoMensalInformada");
const QString kOld = QStringLiteral("producaoMensalInformadaOld");
const QString kTipoAlter = QStringLiteral("tipoAlter");
// 1 while the row holds what was loaded, 0 once the typed value differs.
const QString kDadoBanco = QStringLiteral("dadoBanco");
// Key of the stored row, null when the month has none yet; that null is what tells an insert from
// an update.
const QString kChave = QStringLiteral("CodigoCfgBemUnidadeProduzida");

// Typed and stored values compare as numbers; empty equals only empty.
bool mesmoValor(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Rounding both sides keeps the tail digits of a double from passing for a change.
    return RoundValor(a.toDouble(), 6) == RoundValor(b.toDouble(), 6);
}

// The process's own write of a field the person cannot change.
void escrever(TnField& f, const QVariant& v) {
    // The earlier state is remembered, not assumed: during a save the fields are already unlocked,
    // and setting true at the end would lock tipoAlter in the middle of the loop.
    const bool somenteLeitura = f.ReadOnly();
    f.SetReadOnly(false);
    try {
        f.SetAsVariant(v);
    } catch (...) {
        // A failed write must not leave the field open to typing, so the lock comes back before
        // the exception goes on.
        f.SetReadOnly(somenteLeitura);
        throw;
    }
    f.SetReadOnly(somenteLeitura);
}

}  // namespace

// Builds the parameters, then the in-memory dataset with its captions and handlers, then the tab.
// The fields exist only after CreateDataSet, so everything that looks a field up by name has to
// stay below it.
TnRukDPCfgBemUnidadeProduzida::TnRukDPCfgBemUnidadeProduzida(QObject* owner) : TnDMPowerParamTab(owner) {
    nkxPowerParam()->caption = QStringLiteral("Unidades Produzidas por Mês");
    TnkxParamItem& empresa = AddParamEmpresa(*nkxPowerParam(), QStringLiteral("Empresa"));
    empresa.requerido = true;
    TnkxParamItem& periodo = nkxPowerParam()->Add(QStringLiteral("pPeriodo"), QStringLiteral("Período"));
    periodo.dicionario = QStringLiteral("DICDATAMESANO");
    periodo.requerido = true;

    m_dados = new TnClientDataSet;
    TnFieldDefs& d = m_dados->FieldDefs();
    d.Add(QStringLiteral("CodigoBem"), TnFieldType::LargeInt);
    d.Add(QStringLiteral("CodigoCfgBem"), TnFieldType::LargeInt);
    d.Add(kChave, TnFieldType::LargeInt);
    d.Add(QStringLiteral("numeroBem"), TnFieldType::Float);
    d.Add(QStringLiteral("adicao"), TnFieldType::SmallInt);
    d.Add(QStringLiteral("dataAquisicao"), TnFieldType::Date);
    d.Add(QStringLiteral("numeroChapeira"), TnFieldType::String, 20);
    d.Add(QStringLiteral("descricao"), TnFieldType::String, 300);
    d.Add(QStringLiteral("producaoMensalUnidades"), TnFieldType::Float);
    d.Add(kInformada, TnFieldType::Float);
    // Second copy of the loaded value, so that nClientDataSetBeforePost can tell when a row has
    // been typed back to where it started.
    d.Add(kOld, TnFieldType::Float);
    d.Add(kTipoAlter, TnFieldType::SmallInt);
    d.Add(kDadoBanco, TnFieldType::SmallInt);
    m_dados->CreateDataSet();
    // Hidden from the person but needed in the row: saving takes the keys and the marks from these
    // fields.
    for (const char* oculto :
         {"CodigoBem", "CodigoCfgBem", "CodigoCfgBemUnidadeProduzida", "producaoMensalInformadaOld", "tipoAlter", "dadoBanco"})
        m_dados->FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    struct Rotulo {
        const char *campo, *rotulo;
        int largura;
    };
    for (const Rotulo& r :
         {Rotulo{"numeroBem", "Número do Bem", 15}, Rotulo{"adicao", "Adição", 7}, Rotulo{"dataAquisicao", "Aquisição", 0},
          Rotulo{"numeroChapeira", "Chapeira", 0}, Rotulo{"descricao", "Descrição", 250},
          Rotulo{"producaoMensalUnidades", "Produção Estimada", 0}, Rotulo{"producaoMensalInformada", "Produção Informada", 0}}) {
        TnField& f = m_dados->FieldByName(QString::fromLatin1(r.campo));
        f.SetDisplayLabel(QString::fromUtf8(r.rotulo));
        // A width of 0 in the table above means that the field keeps its default width.
        if (r.largura)
            f.SetDisplayWidth(r.largura);
    }
    m_dados->FieldByName(QStringLiteral("adicao")).SetEditFormat(QStringLiteral("##0"));
    m_dados->FieldByName(QStringLiteral("producaoMensalUnidades")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    m_dados->FieldByName(kInformada).SetDisplayFormat(QStringLiteral("#,##0.00"));
    // From here on an insert raises unless m_carregando is set, which CarregarDados does before
    // its first Append.
    m_dados->BeforeInsert = [this](TnClientDataSet& ds) { nClientDataSetBeforeInsert(ds); };
    m_dados->AfterEdit = [this](TnClientDataSet& ds) { nClientDataSetAfterEdit(ds); };
    m_dados->BeforePost = [this](TnClientDataSet& ds) { nClientDataSetBeforePost(ds); };
    m_dados->AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
    m_dados->AfterCancel = [this](TnClientDataSet& ds) { nClientDataSetAfterCancel(ds); };
    SetCamposSomenteLeitura(true);
    AddDataSet(m_dados, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_dados);
    CriarTab(QStringLiteral("Configurar Unidades Produzidas por Mês"));
    // The colour follows the mark, so a row typed back to its loaded value loses it again once
    // posted.
    SetCorLinha([](const TnClientDataSet& linha) { return linha.FieldByName(kDadoBanco).AsInteger() == 0 ? CorAlterado : -1; });
    SetProcessoGravacao(true);
    DataModuleCreate();
}

// The grid as a whole is opened for typing here; which column really accepts it is decided field
// by field in SetCamposSomenteLeitura.
void TnRukDPCfgBemUnidadeProduzida::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetAutoSizeField(QStringLiteral("DESCRICAO"));
    SetPesquisa(true);
}

void TnRukDPCfgBemUnidadeProduzida::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Unidades Produzidas por Mês"), 10, -1, true, {}, true};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

// Only the button needs a form; the base class is called with or without one.
void TnRukDPCfgBemUnidadeProduzida::DepoisConfigurar(TnFrmVisual* form) {
    if (form)
        form->CriarToolButton(QStringLiteral("Limpar valor"), QStringLiteral("Limpar valor da produção informada"), 219,
                              QStringLiteral("Shift+Del"), [this] { actLimparValor(); });
    TnDMPowerParamTab::DepoisConfigurar(form);
}

// Raises when the company has postings in the month or later, because saving rebuilds charges from
// that month on. It runs when the parameters are validated and again inside the save's
// transaction. For March, FMes is 1 March and the reference date is the last day of February, so a
// posting of 1 March already blocks the month.
void TnRukDPCfgBemUnidadeProduzida::VerificarContabilizacao() const {
    // The company goes in first, since the check that follows is given only a date.
    ControleContabilizacaoRuk().SetCodigoEmpresa(FCodigoEmpresa);
    // Postings in the month itself count: the day before it is the reference.
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(0, FMes.addDays(-1)))
        throw nException(QStringLiteral("Existem contabilizações no período ou posteriores ao período informado!"));
}

// Copies the parameters into FCodigoEmpresa and FMes, and loading and saving use these copies, so
// a parameter edited later does not move a pending save to another month. Any day is brought to
// the first of its month: 17 May becomes 1 May. The posting check comes last because it needs both
// values.
void TnRukDPCfgBemUnidadeProduzida::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    FMes = InicioDoMes(Param(QStringLiteral("pPeriodo")).AsDateOuErro());
    VerificarContabilizacao();
}

void TnRukDPCfgBemUnidadeProduzida::Executar() {
    TnDMPowerParamTab::Executar();
    Carregar();
}

// Shared by running, saving and cancelling: each ends with the rows as the database has them and
// the change flag down.
void TnRukDPCfgBemUnidadeProduzida::Carregar() {
    m_dados->EmptyDataSet();
    SetTemAlteracao(false);
    CarregarDados();
    // The rows were appended, so the change log holds them as inserts. Merging makes them the
    // starting point; without it CancelUpdates would remove the loaded rows and ChangeCount would
    // never be 0 after a load with rows.
    m_dados->MergeChangeLog();
    m_dados->First();
}

// With true it locks every field but the typed one; with false it opens them all, which the
// process needs while it fills or writes rows itself.
void TnRukDPCfgBemUnidadeProduzida::SetCamposSomenteLeitura(bool somenteLeitura) {
    for (int i = 0; i < m_dados->FieldCount(); ++i) {
        TnField& f = m_dados->Fields(i);
        f.SetReadOnly(somenteLeitura && f.FieldName().compare(kInformada, Qt::CaseInsensitive) != 0);
    }
}

void TnRukDPCfgBemUnidadeProduzida::CarregarDados() {
    // A configuration is listed when it is in force on the month's last day. For March that is 31
    // March: one that starts on 15 March with no end is listed, one that ran from 15 to 20 March
    // is not.
    const QDate fim = FimDoMes(FMes);
    // The month is tested in the LEFT JOIN and not in the WHERE, so configurations without units
    // for the month still appear, with a null key and value. An asset with two matching
    // configurations gives two rows.
    const auto rs = conexao().ExecutarSQL(
        QStringLiteral("SELECT C.CODIGOBEM, C.CODIGOCFGBEM, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, B.DESCRISAO, "
                       "C.PRODUCAOMENSALUNIDADES, U.CODIGOCFGBEMUNIDADEPRODUZIDA, U.UNIDADESPRODUZIDAS "
                       "FROM RUKCFGBEM C JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
                       "LEFT JOIN RUKCFGBEMUNIDADEPRODUZIDA U ON U.CODIGOCFGBEM = C.CODIGOCFGBEM AND U.DATACFG = :pInicio "
                       "WHERE C.TIPODEPRECIACAO = 4 AND C.TIPOCONFIGURACAO = 1 AND B.CODIGOEMPRESA = :pEmpresa AND B.SITUACAO = 0 "
                       "AND B.DATAAQUISICAO <= :pFim AND C.DATAINICIAL <= :pFim AND (C.DATAFINAL IS NULL OR C.DATAFINAL >= :pFim) "
                       "ORDER BY B.NUMEROBEM, B.ADICAO, C.CODIGOCFGBEM"),
        {{QStringLiteral("pInicio"), FMes}, {QStringLiteral("pEmpresa"), FCodigoEmpresa}, {QStringLiteral("pFim"), fim}});
    // Created on the first load and used again by the later ones.
    if (!m_progresso)
        m_progresso = CriarProgresso();
    m_progresso->MostrarSimples();
    m_progresso->ConfigurarProgressoTotal(rs->RecordCount(), QStringLiteral("Buscando configurações de bens..."));
    m_carregando = true;
    m_dados->DisableControls();
    SetCamposSomenteLeitura(false);
    // Its destructor undoes the loading state on every way out, an exception included; otherwise a
    // failed load would leave the grid frozen, the fields unlocked and inserting allowed.
    struct Fim {
        TnRukDPCfgBemUnidadeProduzida& p;
        ~Fim() {
            p.SetCamposSomenteLeitura(true);
            p.m_dados->EnableControls();
            p.m_carregando = false;
            p.m_progresso->Esconder();
        }
    } fimCarga{*this};
    // The order must be that of the SELECT's columns, because the loop copies by position: column
    // 8 is the stored key and column 9 the units.
    static const char* const campos[] = {"CodigoBem",
                                         "CodigoCfgBem",
                                         "numeroBem",
                                         "adicao",
                                         "dataAquisicao",
                                         "numeroChapeira",
                                         "descricao",
                                         "producaoMensalUnidades",
                                         "CodigoCfgBemUnidadeProduzida",
                                         "producaoMensalInformada"};
    TnField* colunas[10];
    for (int i = 0; i < 10; ++i)
        colunas[i] = &m_dados->FieldByName(QString::fromLatin1(campos[i]));
    TnField& dOld = m_dados->FieldByName(kOld);
    TnField& dTipoAlter = m_dados->FieldByName(kTipoAlter);
    TnField& dDadoBanco = m_dados->FieldByName(kDadoBanco);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        m_dados->Append();
        for (int i = 0; i < 10; ++i)
            colunas[i]->SetAsVariant(rs->Value(i));
        // Typed and old value start equal and the mark starts at 1. This has to be done here,
        // since the BeforePost handler does nothing while the controls are disabled.
        dOld.SetAsVariant(rs->Value(9));
        dTipoAlter.SetAsInteger(0);
        dDadoBanco.SetAsInteger(1);
        m_dados->Post();
        m_progresso->IncProgressoTotal();
    }
}

// Rows enter only through CarregarDados; one typed into the grid would have no asset configuration
// to be saved under.
void TnRukDPCfgBemUnidadeProduzida::nClientDataSetBeforeInsert(TnClientDataSet&) {
    if (!m_carregando)
        throw nException(QStringLiteral("Não é permitido inserir registros."));
}

// Raises the flag as soon as editing starts, before any value differs; the post or cancel handler
// settles it afterwards.
void TnRukDPCfgBemUnidadeProduzida::nClientDataSetAfterEdit(TnClientDataSet& ds) {
    if (!ds.ControlsDisabled())
        SetTemAlteracao(true);
}

// A row typed back to its loaded value counts as unchanged.
void TnRukDPCfgBemUnidadeProduzida::nClientDataSetBeforePost(TnClientDataSet& ds) {
    if (ds.ControlsDisabled())
        return;
    // Loaded 100 and typed 120 gives mark 0; typed back to 100 gives 1, and the save skips the
    // row.
    const bool igual = mesmoValor(ds.FieldByName(kInformada).AsVariant(), ds.FieldByName(kOld).AsVariant());
    escrever(ds.FieldByName(kDadoBanco), igual ? 1 : 0);
}

// Looks through all the rows, because this one returning to its loaded value says nothing about
// the others.
void TnRukDPCfgBemUnidadeProduzida::nClientDataSetAfterPost(TnClientDataSet& ds) {
    if (!ds.ControlsDisabled())
        SetTemAlteracao(ExisteAlteracao());
}

// The cancelled edit had raised the flag; it comes down only if the log holds no change posted
// earlier.
void TnRukDPCfgBemUnidadeProduzida::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    if (ds.ChangeCount() == 0)
        SetTemAlteracao(false);
}

// Walks a clone, which has its own cursor, so the person's current row in the grid does not move.
// It stops at the first changed row.
bool TnRukDPCfgBemUnidadeProduzida::ExisteAlteracao() const {
    TnClientDataSet linhas;
    linhas.CloneCursor(*m_dados, true);
    TnField& lDadoBanco = linhas.FieldByName(kDadoBanco);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        if (lDadoBanco.AsInteger() == 0)
            return true;
    return false;
}

void TnRukDPCfgBemUnidadeProduzida::actLimparValor() {
    if (!m_dados->Active() || m_dados->IsEmpty() || m_dados->FieldByName(kInformada).IsNull())
        return;
    if (!m_dados->IsEditing())
        m_dados->Edit();
    m_dados->FieldByName(kInformada).Clear();
    // Posting runs the BeforePost handler: a row that had a loaded value is marked changed, while
    // one whose value was typed and never stored becomes unchanged again.
    m_dados->Post();
    SetTemAlteracao(ExisteAlteracao());
}

void TnRukDPCfgBemUnidadeProduzida::SetarTipoAlteracao() {
    // Empty is tested before the key, since an emptied row with a stored key must be deleted, not
    // updated. An empty row without a stored one keeps mark 1, so the save never brings it here,
    // and a delete has a key to work with.
    int tipo = 1;
    if (m_dados->FieldByName(kInformada).IsNull())
        tipo = 3;
    else if (!m_dados->FieldByName(kChave).IsNull())
        tipo = 2;
    // Works on the current row and posts it, so the save calls it with the controls disabled.
    m_dados->Edit();
    escrever(m_dados->FieldByName(kTipoAlter), tipo);
    m_dados->Post();
}

void TnRukDPCfgBemUnidadeProduzida::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    if (!m_dados->Active() || m_dados->IsEmpty())
        return;
    // A value still being edited has not reached the mark yet; only posting sets it, and the save
    // chooses its rows by it.
    if (m_dados->IsEditing())
        m_dados->Post();
    GravarAlteracoes();
    // Reached only when the save went through. The reload brings the keys of the inserted rows, so
    // changing one of them again becomes an update and not a second insert.
    Carregar();
}

void TnRukDPCfgBemUnidadeProduzida::GravarAlteracoes() {
    Connection& c = conexao();
    m_dados->DisableControls();
    SetCamposSomenteLeitura(false);
    // Locks the fields and enables the controls again even when the save raises, so that the
    // person can go on from the same grid.
    struct Fim {
        TnRukDPCfgBemUnidadeProduzida& p;
        ~Fim() {
            p.SetCamposSomenteLeitura(true);
            p.m_dados->EnableControls();
        }
    } fim{*this};
    // The loop below moves the cursor; after a failure the person is put back on this row.
    const TnBookmark atual = m_dados->GetBookmark();
    try {
        // Row changes and rebuilt charges share this transaction; an exception before the commit
        // undoes them together.
        Transacao t(c);
        // Another session may have posted the month since it was loaded.
        VerificarContabilizacao();
        QList<qint64> bens;
        TnField& dDadoBanco = m_dados->FieldByName(kDadoBanco);
        TnField& dChave = m_dados->FieldByName(kChave);
        TnField& dTipoAlter = m_dados->FieldByName(kTipoAlter);
        TnField& dCodigoCfgBem = m_dados->FieldByName(QStringLiteral("CodigoCfgBem"));
        TnField& dInformada = m_dados->FieldByName(kInformada);
        TnField& dCodigoBem = m_dados->FieldByName(QStringLiteral("CodigoBem"));
        for (m_dados->First(); !m_dados->Eof(); m_dados->Next()) {
            if (dDadoBanco.AsInteger() != 0)
                continue;
            SetarTipoAlteracao();
            // Null for an insert, which takes a new key from the sequence; only the update and the
            // delete use it.
            const QVariant chave = dChave.AsVariant();
            switch (dTipoAlter.AsInteger()) {
            case 1:
                // DATACFG receives the first day of the month, the very value that CarregarDados
                // joins on with an equals sign; with another day the row would not be found again.
                c.ExecutarSQLDireto(
                    QStringLiteral("INSERT INTO RUKCFGBEMUNIDADEPRODUZIDA (CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, "
                                   "UNIDADESPRODUZIDAS) VALUES (:pChave, :pCfg, :pData, :pUnidades)"),
                    {{QStringLiteral("pChave"), ValorGrande(c.PegarProximaSequence(QStringLiteral("GEN_CODIGOCFGUNIDADEPRODUZIDA")))},
                     {QStringLiteral("pCfg"), ValorGrande(dCodigoCfgBem.AsLargeInt())},
                     {QStringLiteral("pData"), FMes},
                     {QStringLiteral("pUnidades"), dInformada.AsFloat()}});
                break;
            case 2:
                c.ExecutarSQLDireto(
                    QStringLiteral("UPDATE RUKCFGBEMUNIDADEPRODUZIDA SET UNIDADESPRODUZIDAS = :pUnidades "
                                   "WHERE CODIGOCFGBEMUNIDADEPRODUZIDA = :pChave"),
                    {{QStringLiteral("pUnidades"), dInformada.AsFloat()}, {QStringLiteral("pChave"), ValorGrande(chave.toLongLong())}});
                break;
            case 3:
                c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCFGBEMUNIDADEPRODUZIDA WHERE CODIGOCFGBEMUNIDADEPRODUZIDA = :pChave"),
                                    {{QStringLiteral("pChave"), ValorGrande(chave.toLongLong())}});
                break;
            }
            // Changed rows of assets 7, 7 and 9 leave the list 7, 9.
            const qint64 bem = dCodigoBem.AsLargeInt();
            if (!bens.contains(bem))
                bens << bem;
        }
        // After the month's rows are all written, so that each asset is rebuilt once from all of them.
        for (qint64 bem : bens)
            TnRukServicos::RegerarEncargos(bem, FMes);
        t.commit();
    } catch (const nException& e) {
        // The typed values and their marks are still in the dataset, so another save picks up the
        // same rows and works out each operation afresh.
        if (m_dados->BookmarkValid(atual))
            m_dados->GotoBookmark(atual);
        throw nException(QStringLiteral("Não foi possível gravar as unidades produzidas: %1").arg(e.message()));
    }
    SetTemAlteracao(false);
}

void TnRukDPCfgBemUnidadeProduzida::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    // FMes stays invalid until the parameters have been validated once, and until then there is no
    // month to load.
    if (!m_dados->Active() || !FMes.isValid())
        return;
    if (TemAlteracao())
        m_dados->CancelUpdates();
    Carregar();
}

static const nClassRegistrar<TnRukDPCfgBemUnidadeProduzida> reg("TnRukDPCfgBemUnidadeProduzida");
