/*
 * Lists the items of one company under a heading row per branch and lets the user change each
 * item's charge account. carregar fills the in-memory m_cds from the database, a posted edit
 * passes through cdsBeforePost, which marks its row, and actGravarExecute updates the marked items
 * and loads again. FCarregando tells the posts of the load from those of the user. ValidarDado
 * must run before the load, because the queries and the updates use its FCodigoEmpresa.
 */
#include "legacy/charges/nRukDPConfigContabilizacaoItem.h"

#include "core/Valores.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "db/TravaEmpresa.h"
#include "forms/FormModels.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kAlterado = QStringLiteral("Alterado");
const QString kConta = QStringLiteral("ContaCtbEncargo");
// The fields locked against editing in the grid. ContaCtbEncargo is left out because it is the one
// the user fills; carregar unlocks this list while it writes the rows.
const char* const kExibicao[] = {"CodigoEstab",    "ContaCtb",  "DescrContaCtb", "ItemAdicao", "CodigoPatrimonioObjCtb",
                                 "DescrRukObjCtb", "DescrEstab"};

}  // namespace

TnRukDPConfigContabilizacaoItem::TnRukDPConfigContabilizacaoItem(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Configurar Contabilização Itens");
    const struct {
        const char* alias;
        const char* caption;
        const char* dicionario;
        bool multipla, requerido;
        const char* hint;
    } itens[] = {{"pCodigoEmpresa", "Empresa", "CODIGOEMPRESA", false, true, "Informe o código das empresas a serem analisadas"},
                 {"pCodigoEstab", "Filial", "CODIGOESTAB", true, false, "Informe o código das filiais a serem analisadas"},
                 {"pContaCtb", "", "CONTACTB", true, false, ""},
                 {"pCodigoPatrimonioObjCtb", "", "", true, false, ""}};
    int posicao = 0;
    // The position follows the order of the array, so moving an entry moves it on the screen.
    // Captions and hints go through UTF-8 since they hold accented letters.
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), QString::fromUtf8(i.caption));
        item.posicao = posicao++;
        item.dicionario = QString::fromLatin1(i.dicionario);
        item.selecaoMultipla = i.multipla;
        item.requerido = i.requerido;
        item.hint = QString::fromUtf8(i.hint);
    }
    SetProcessoGravacao(true);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetAutoSizeField(QStringLiteral("DESCRCONTA"));
    SetPesquisa(false);

    // Account and item codes are kept as floating-point fields, which hold whole numbers exactly
    // up to 2^53. Branch heading rows and item rows share this structure: a heading fills
    // DescrEstab and leaves the item code null, an item does the reverse.
    m_cds = CriarDataSet({}, {{"CodigoEmpresa", TnFieldType::SmallInt, 0, nullptr, false},
                              {"CodigoEstab", TnFieldType::SmallInt, 0, nullptr, false},
                              {"DescrEstab", TnFieldType::String, 50, nullptr, false},
                              {"ContaCtb", TnFieldType::Float, 0, nullptr, false},
                              {"DescrContaCtb", TnFieldType::String, 70, "Conta Contábil"},
                              {"ItemAdicao", TnFieldType::String, 20, "Item / Adicao"},
                              {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false},
                              {"DescrRukObjCtb", TnFieldType::String, 70, "Item"},
                              {"ContaCtbEncargo", TnFieldType::Float, 0, "Conta Contábil Encargo"},
                              {"Alterado", TnFieldType::SmallInt, 0, nullptr, false}});
    m_cds->SetLogChanges(false);
    m_cds->FieldByName(QStringLiteral("DescrContaCtb")).SetDisplayWidth(40);
    for (const char* n : kExibicao)
        m_cds->FieldByName(QString::fromLatin1(n)).SetReadOnly(true);
    // Runs for each Post of the data set, including those made by carregar and ConfigurarTodos,
    // not just for edits in the grid.
    m_cds->BeforePost = [this](TnClientDataSet& ds) { cdsBeforePost(ds); };
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    CriarTab(QStringLiteral("Itens"));
    // Changed lines are drawn green until saved.
    SetCorLinha([](const TnClientDataSet& l) {
        return l.FieldByName(kAlterado).AsInteger() == 1 && l.FieldByName(QStringLiteral("DescrEstab")).IsNull() ? 0x008000 : -1;
    });
}

void TnRukDPConfigContabilizacaoItem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConfigContabilizacaoItem"));
    a.category = QStringLiteral("999 Antigo Patrimonial\\01 Cadastros\\02 Contabilização");
    a.caption = QStringLiteral("Configurar Contabilização Itens");
    a.index = 3;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

void TnRukDPConfigContabilizacaoItem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The button needs a form, so a run without one has no access to the change of all items.
    if (form)
        form->CriarToolButton(QStringLiteral("Configurar Todos"), QStringLiteral("Configurar Todos os Itens"), 24, QStringLiteral("Shift+F6"),
                              [this] {
                                  TnkxPowerParam dialogo;
                                  AddParamEmpresa(dialogo, QStringLiteral("Empresa"), nkxptHidden).SetAsInteger(FCodigoEmpresa);
                                  TnkxParamItem& conta = dialogo.Add(QStringLiteral("pContaCtb"), QStringLiteral("Conta Contábil Encargo"));
                                  conta.dicionario = QStringLiteral("CONTACTB");
                                  conta.hint = QStringLiteral("Informe a conta contábil do encargo a ser utilizada");
                                  // The dialog starts with the charge account of the current row,
                                  // which makes it easy to copy one item's account to the others.
                                  // Cancelling the dialog changes nothing.
                                  if (m_cds->Active() && !m_cds->IsEmpty())
                                      conta.SetAsString(m_cds->FieldByName(kConta).AsString());
                                  if (sessao().dialogs().nDlgScrollBox(dialogo, QStringLiteral("Informe a conta contábil do Encargo")))
                                      ConfigurarTodos(conta.AsInt64());
                              });
}

void TnRukDPConfigContabilizacaoItem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    // Zero means that no usable company code was entered; going on would load and save under
    // company 0.
    if (FCodigoEmpresa == 0)
        throw EnParam(Param(QStringLiteral("pCodigoEmpresa")), QStringLiteral("Valor inválido para Código Empresa!"));
}

void TnRukDPConfigContabilizacaoItem::Executar() {
    TnDMPowerParamTab::Executar();
    carregar();
}

void TnRukDPConfigContabilizacaoItem::carregar() {
    SetTabAlterado(0, false);
    LimparCDS(*m_cds);
    FCarregando = true;
    // The destructor also runs when the query or a row throws. Without that, FCarregando would
    // stay true and later edits would not be marked, so saving would pass over them. The first row
    // is a branch heading, so First followed by Next puts the cursor on the first item.
    struct Fim {
        TnRukDPConfigContabilizacaoItem& p;
        ~Fim() {
            p.m_cds->First();
            p.m_cds->Next();
            p.FCarregando = false;
            AtualizarDM(QStringLiteral("TnRukDMPatrimonioObjCtb"), {}, p.FCodigoEmpresa);
            AtualizarDM(QStringLiteral("TnRukDCPatrimonioObjCtb"), {}, p.FCodigoEmpresa);
        }
    } fim{*this};
    // The selections are parsed (and refused when they are not codes) before any SQL is built.
    QString sql = QStringLiteral(
        "select PO.CODIGOESTAB ,ES.APELIDOESTAB ,PO.CONTACTB ,PL.DESCRCONTA ,PO.NUMEROITEM ,PO.NUMEROADICAO ,PO.CODIGOPATRIMONIOOBJCTB "
        ",P.DESCRPATRIMONIO ,PO.CONTACTBENCARGO from PATRIMONIOOBJCTB PO join PATRIMONIOOBJ P on P.CODIGOEMPRESA = PO.CODIGOEMPRESA and "
        "P.CODIGOPATRIMONIOOBJ = PO.CODIGOPATRIMONIOOBJ join ESTAB ES on ES.CODIGOEMPRESA = PO.CODIGOEMPRESA and ES.CODIGOESTAB = "
        "PO.CODIGOESTAB join PLANOESPEC PL on PL.CODIGOEMPRESA = PO.CODIGOEMPRESA and PL.CONTACTB = PO.CONTACTB "
        "where PO.CODIGOEMPRESA = :pCodigoEmpresa ");
    // Each filled selection adds its condition to the query, so the filters narrow one another; an
    // empty one adds none.
    for (const auto& [alias, coluna] : {std::pair{"pCodigoEstab", "PO.CODIGOESTAB"}, std::pair{"pContaCtb", "PO.CONTACTB"},
                                        std::pair{"pCodigoPatrimonioObjCtb", "PO.CODIGOPATRIMONIOOBJCTB"}}) {
        const QString texto = Param(QString::fromLatin1(alias)).AsString().trimmed();
        if (!texto.isEmpty())
            sql += FilterInterval(QString::fromLatin1(coluna), texto);
    }
    // The branch must be the first sort key: the loop opens a heading whenever the branch changes,
    // and unsorted rows would repeat headings.
    sql += QStringLiteral(" order by PO.CODIGOESTAB, PO.CODIGOPATRIMONIOOBJCTB ");
    auto rs = conexao().ExecutarSQL(sql, {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    // The load writes these fields itself, so their lock is lifted for its duration.
    for (const char* n : kExibicao)
        m_cds->FieldByName(QString::fromLatin1(n)).SetReadOnly(false);
    // Locks the fields again even if a row fails. It is declared after Fim and so destroyed before
    // it, which means the lock is back before the cursor moves.
    struct SomenteLeitura {
        TnClientDataSet& ds;
        ~SomenteLeitura() {
            for (const char* n : kExibicao)
                ds.FieldByName(QString::fromLatin1(n)).SetReadOnly(true);
        }
    } somenteLeitura{*m_cds};
    int estab = 0;
    for (; !rs->Eof(); rs->Next()) {
        const int e = rs->Value(0).toInt();
        // Rows of branches 1, 1 and 2 give five grid rows: heading 1, its two items, heading 2 and
        // its item. The heading leaves the item code null, and saving relies on that to skip it.
        if (e != estab) {
            m_cds->Append();
            m_cds->FieldByName(QStringLiteral("CodigoEstab")).SetAsInteger(e);
            m_cds->FieldByName(QStringLiteral("DescrEstab")).SetAsString(QStringLiteral("       %1 - %2").arg(e).arg(rs->Value(1).toString()));
            m_cds->Post();
            estab = e;
        }
        m_cds->Append();
        m_cds->FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
        m_cds->FieldByName(QStringLiteral("CodigoEstab")).SetAsInteger(e);
        m_cds->FieldByName(QStringLiteral("ContaCtb")).SetAsFloat(rs->Value(2).toDouble());
        // The account is read as an integer for the text, because a large floating-point number
        // would be printed in exponent form.
        m_cds->FieldByName(QStringLiteral("DescrContaCtb"))
            .SetAsString(QStringLiteral("%1 - %2").arg(rs->Value(2).toLongLong()).arg(rs->Value(3).toString()));
        m_cds->FieldByName(QStringLiteral("ItemAdicao"))
            .SetAsString(QStringLiteral("%1 / %2").arg(rs->Value(4).toLongLong()).arg(rs->Value(5).toLongLong()));
        m_cds->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(rs->Value(6).toDouble());
        // The text is cut to 70 characters, the size of the field.
        m_cds->FieldByName(QStringLiteral("DescrRukObjCtb"))
            .SetAsString(QStringLiteral("%1 - %2").arg(rs->Value(6).toLongLong()).arg(rs->Value(7).toString()).left(70));
        // An item without a charge account shows 0, the value that ConfigurarTodos refuses as an
        // account.
        m_cds->FieldByName(kConta).SetAsFloat(rs->Value(8).isNull() ? 0.0 : rs->Value(8).toDouble());
        m_cds->FieldByName(kAlterado).SetAsInteger(0);
        m_cds->Post();
    }
}

// The mark is set while the row is still being posted, so it is stored together with the edit and
// needs no second Post. The tab is flagged as changed at the same time.
void TnRukDPConfigContabilizacaoItem::cdsBeforePost(TnClientDataSet& ds) {
    if (FCarregando)
        return;
    ds.FieldByName(kAlterado).SetAsInteger(1);
    SetTabAlterado(0, true);
}

// Puts the account on every loaded row without touching the database; the user still has to save.
// Account 0 is taken as none given and leaves the rows alone.
void TnRukDPConfigContabilizacaoItem::ConfigurarTodos(qint64 conta) {
    if (conta == 0 || !m_cds->Active())
        return;
    // The loop moves the grid's own cursor, so the user's row is remembered and restored
    // afterwards.
    const TnBookmark marca = m_cds->GetBookmark();
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
        m_cds->Edit();
        m_cds->FieldByName(kConta).SetAsFloat(double(conta));
        // Posting marks the row through cdsBeforePost even if it already had this account.
        // Headings are marked too, but saving skips them.
        m_cds->Post();
    }
    if (m_cds->BookmarkValid(marca))
        m_cds->GotoBookmark(marca);
}

void TnRukDPConfigContabilizacaoItem::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    if (sessao().dialogs().nMessageDlg(QStringLiteral("Tem certeza que deseja salvar este relacionamento?"), TipoDialogo::Confirmacao,
                                       {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0)
        return;
    if (!m_cds->Active() || m_cds->IsEmpty())
        return;
    // Reloads on success and on failure, so the grid shows what the database holds. It is declared
    // after the early returns, so answering "Não" keeps the pending edits, and before the lock and
    // the transaction, so it runs once both have ended.
    struct Recarregar {
        TnRukDPConfigContabilizacaoItem& p;
        ~Recarregar() { p.carregar(); }
    } recarregar{*this};
    // A row still open in the grid is posted first; otherwise its new account and its mark would
    // be missing from the loop.
    if (m_cds->IsEditing())
        m_cds->Post();
    Connection& c = conexao();
    // The company lock is taken before the transaction and, by reverse destruction, released after
    // it has ended.
    GravacaoDaEmpresa trava(c, FCodigoEmpresa);
    Transacao t(c);
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
        // Of 200 loaded items with three edited, just three updates are sent. The null test drops
        // the branch headings, which have no item to update.
        if (m_cds->FieldByName(kAlterado).AsInteger() != 1 || m_cds->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).IsNull())
            continue;
        c.ExecutarSQLDireto(QStringLiteral("update PATRIMONIOOBJCTB set CONTACTBENCARGO = :pCONTACTBENCARGO where CODIGOEMPRESA = "
                                           ":pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb "),
                            {{QStringLiteral("pCONTACTBENCARGO"), ValorGrande(m_cds->FieldByName(kConta).AsLargeInt())},
                             {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                             {QStringLiteral("pCodigoPatrimonioObjCtb"),
                              ValorGrande(qint64(m_cds->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat()))}});
    }
    // The updates share one transaction, so an exception at any item skips the commit for the
    // whole set.
    t.commit();
    SetTabAlterado(0, false);
}

void TnRukDPConfigContabilizacaoItem::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    // Loading again discards the edits and clears the tab's changed state. With nothing loaded
    // there is nothing to undo, so no query is run.
    if (m_cds->Active() && !m_cds->IsEmpty())
        carregar();
}

// The registered name is the same text that GerarPrincAction gives to its action, so the two must
// change together.
static const nClassRegistrar<TnRukDPConfigContabilizacaoItem> reg("TnRukDPConfigContabilizacaoItem");
