/*
 * Fills a query grid with the fixed-asset items of one company, in one of two modes: items with no
 * write-off up to the final date, or items written off within the period. Executar rereads the
 * parameters, empties the four in-memory data sets and hands over to CarregarAtivos or
 * CarregarBaixados. Each loader joins the shared column and join texts to its own conditions and
 * to the text from Filtro, then writes the item rows, with ColunasItem filling the fields common
 * to both. CarregarDetalhes then reuses the same filter and bound values to load write-offs, cost
 * centres and physical locations. The company and date fields must be read before a statement is
 * built, because Periodo binds them from the object.
 */
#include "legacy/posting/nRukDPConsultaItem.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/DeclaracaoParametros.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

#include <algorithm>
#include <tuple>

namespace {

// The loaders and ColunasItem look these fields up by name, so a renamed field must change there
// too. Some fields belong to one mode: BaixaParcial, ValorBaixa, QuantidadeBaixa, TipoBaixa,
// DataBaixa and SumariaBaixa are written by CarregarBaixados alone, and NumeroChap by
// CarregarAtivos alone.
const TnCampoDataSet kItens[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"ApelidoEstab", TnFieldType::String, 10, "Filial", true, nullptr},
    {"ContaCtb", TnFieldType::String, 20, nullptr, false, nullptr},
    {"DescrConta", TnFieldType::String, 50, "Conta Contábil", true, nullptr},
    {"ItemAdicDescr", TnFieldType::String, 60, "Nro Lcto/Item/Adição/Descrição", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data Aquisição", true, nullptr},
    {"TaxaEncargo", TnFieldType::Float, 0, "Taxa Encargo", true, "#,##0.00"},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
    {"Encargos", TnFieldType::Float, 0, nullptr, true, "#,##0.00"},
    {"ValorResidual", TnFieldType::Float, 0, "Valor Residual", true, "#,##0.00"},
    {"CodigoPatrimonioObj", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"NumeroItem", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"NumeroAdicao", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"ClassifConta", TnFieldType::String, 30, nullptr, false, nullptr},
    {"TipoConta", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"DescrPatrimonio", TnFieldType::String, 300, nullptr, false, nullptr},
    {"TipoBaixa", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"DataBaixa", TnFieldType::Date, 0, nullptr, false, nullptr},
    {"ValorEncargoPeriodo", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"BaixaParcial", TnFieldType::SmallInt, 0, nullptr, false, nullptr},
    {"ValorBaixa", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"QuantidadeBaixa", TnFieldType::Integer, 0, nullptr, false, nullptr},
    {"NumeroChap", TnFieldType::String, 15, nullptr, true, nullptr},
    {"SumariaBaixa", TnFieldType::String, 100, nullptr, false, nullptr},
};
// One row per write-off, tied to its item by CodigoPatrimonioObjCtb. Baixa receives the SEQ column
// and is also the index field set at the end of Executar.
const TnCampoDataSet kBaixa[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"Baixa", TnFieldType::SmallInt, 0, nullptr, true, nullptr},
    {"TipoBaixa", TnFieldType::SmallInt, 0, "Tipo Baixa", true, nullptr},
    {"DataBaixa", TnFieldType::Date, 0, "Data Baixa", true, nullptr},
    {"ValorBaixa", TnFieldType::Float, 0, "Valor Baixa", true, "#,##0.00"},
    {"QuantidadeBaixa", TnFieldType::Integer, 0, "Quantidade", true, nullptr},
};
// Has the same shape as kLFisico apart from the code and text fields, which lets one loop in
// CarregarDetalhes fill both. A field added to one and written by that loop must be added to the
// other.
const TnCampoDataSet kCCusto[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CodigoCentroCusto", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CentroCusto", TnFieldType::String, 20, "Centro Custo", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
};
// Keep the four fields shared with kCCusto under the same names: the detail loop asks either data
// set for them without knowing which one it has.
const TnCampoDataSet kLFisico[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"CodigoLocalFisico", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"LocalFisico", TnFieldType::String, 20, "Local Físico", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
};

// The columns both modes read of an item row, its object, account and establishment.
const QString kColunas = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.PERCENTENCARGO ,P.VALORENCARGOACUM "
    ",O.DATALCTORUK DATAOBJETO ,P.CODIGOESTAB ,P.NUMEROITEM ,P.NUMEROADICAO ,S.APELIDOESTAB "
    ",(select sum(X.VALORBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) VALORBAIXA "
    ",(select sum(X.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) QUANTIDADEBAIXA "
    ",(select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= :pDataFinal) ENCARGOTOTAL "
    ",(select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL between :pDataInicial and :pDataFinal) ENCARGOPERIODO "
    ",PE.DESCRCONTA ,PE.CLASSIFCONTA ,PE.TIPOCONTA ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,P.CODIGOPATRIMONIOOBJ ");
// An item needs its account and its object to appear, as those are inner joins. The establishment
// is a left join, so an item without an ESTAB row stays in the list with a null nickname. The
// aliases P and O are also what Filtro writes its conditions against.
const QString kJuncoes = QStringLiteral(
    "from PATRIMONIOOBJCTB P join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOESTAB = P.CODIGOESTAB ");

// The sums in kColunas are null when an item has no write-offs or charges, so null has to count as
// zero in the arithmetic.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The columns of kColunas in a result and the item fields both modes fill from them alike.
struct ColunasItem {
    // Resolves each column position and each target field once per result, so the row loops don't
    // search by name for every item. The positions belong to the result passed here; build a new
    // object for another statement, since each mode appends different columns.
    ColunasItem(const SQLDataSet& ds, TnClientDataSet& itens)
        : descrPatrimonio(ds.IndiceColuna(QStringLiteral("DESCRPATRIMONIO"))),
          valorPatrimonio(ds.IndiceColuna(QStringLiteral("VALORPATRIMONIO"))), valorBaixa(ds.IndiceColuna(QStringLiteral("VALORBAIXA"))),
          encargoTotal(ds.IndiceColuna(QStringLiteral("ENCARGOTOTAL"))), valorEncargoAcum(ds.IndiceColuna(QStringLiteral("VALORENCARGOACUM"))),
          encargoPeriodo(ds.IndiceColuna(QStringLiteral("ENCARGOPERIODO"))), percentEncargo(ds.IndiceColuna(QStringLiteral("PERCENTENCARGO"))),
          numeroChap(ds.IndiceColuna(QStringLiteral("NUMEROCHAP"))), quantidadeBaixa(ds.IndiceColuna(QStringLiteral("QUANTIDADEBAIXA"))),
          m_codigoObjCtb(ds.IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJCTB"))),
          m_apelidoEstab(ds.IndiceColuna(QStringLiteral("APELIDOESTAB"))), m_contaCtb(ds.IndiceColuna(QStringLiteral("CONTACTB"))),
          m_descrConta(ds.IndiceColuna(QStringLiteral("DESCRCONTA"))), m_numeroItem(ds.IndiceColuna(QStringLiteral("NUMEROITEM"))),
          m_numeroAdicao(ds.IndiceColuna(QStringLiteral("NUMEROADICAO"))), m_dataObjeto(ds.IndiceColuna(QStringLiteral("DATAOBJETO"))),
          m_quantidade(ds.IndiceColuna(QStringLiteral("QUANTIDADE"))), m_codigoObj(ds.IndiceColuna(QStringLiteral("CODIGOPATRIMONIOOBJ"))),
          m_classifConta(ds.IndiceColuna(QStringLiteral("CLASSIFCONTA"))), m_tipoConta(ds.IndiceColuna(QStringLiteral("TIPOCONTA"))),
          m_iCodigoObjCtb(itens.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"))),
          m_iApelidoEstab(itens.FieldByName(QStringLiteral("ApelidoEstab"))), m_iContaCtb(itens.FieldByName(QStringLiteral("ContaCtb"))),
          m_iDescrConta(itens.FieldByName(QStringLiteral("DescrConta"))), m_iItemAdicDescr(itens.FieldByName(QStringLiteral("ItemAdicDescr"))),
          m_iDataLctoRuk(itens.FieldByName(QStringLiteral("DataLctoRuk"))), m_iTaxaEncargo(itens.FieldByName(QStringLiteral("TaxaEncargo"))),
          m_iQuantidade(itens.FieldByName(QStringLiteral("Quantidade"))), m_iCodigoObj(itens.FieldByName(QStringLiteral("CodigoPatrimonioObj"))),
          m_iNumeroItem(itens.FieldByName(QStringLiteral("NumeroItem"))), m_iNumeroAdicao(itens.FieldByName(QStringLiteral("NumeroAdicao"))),
          m_iClassifConta(itens.FieldByName(QStringLiteral("ClassifConta"))), m_iTipoConta(itens.FieldByName(QStringLiteral("TipoConta"))) {}

    // The row's codes, establishment, account, number / addition / description, acquisition date,
    // rate and the quantity not written off.
    void PreencherComum(const SQLDataSet& ds) const {
        // The code goes through a 64-bit integer so that the text shows plain digits, whatever
        // numeric type the driver returns. The caller must have appended a row before this method
        // and must post it afterwards.
        const QString codigo = QString::number(ds.Value(m_codigoObjCtb).toLongLong());
        m_iCodigoObjCtb.SetAsFloat(ds.Value(m_codigoObjCtb).toDouble());
        m_iApelidoEstab.SetAsString(ds.Value(m_apelidoEstab).toString());
        m_iContaCtb.SetAsString(ds.Value(m_contaCtb).toString());
        // The account code precedes its description, so account 1320 named Veículos reads
        // "1320-Veículos".
        m_iDescrConta.SetAsString(ds.Value(m_contaCtb).toString() + QLatin1Char('-') + ds.Value(m_descrConta).toString());
        // Joins item code, item number, addition and description: item 57, number 1, addition 0,
        // described as Torno, gives "57 / 1 / 0 / Torno". A null part leaves its place between the
        // slashes blank.
        m_iItemAdicDescr.SetAsString(codigo + QStringLiteral(" / ") + ds.Value(m_numeroItem).toString() + QStringLiteral(" / ")
                                     + ds.Value(m_numeroAdicao).toString() + QStringLiteral(" / ") + ds.Value(descrPatrimonio).toString());
        // This is the object's date (DATAOBJETO), not the item row's own date. CarregarAtivos
        // reads the latter separately as DATAITEM for its month comparison.
        m_iDataLctoRuk.SetAsDate(ds.Value(m_dataObjeto).toDate());
        m_iTaxaEncargo.SetAsFloat(num(ds.Value(percentEncargo)));
        // A null write-off sum converts to 0 and leaves the full quantity. With 10 units and 3
        // written off by the final date the field holds 7, in either mode.
        m_iQuantidade.SetAsInteger(ds.Value(m_quantidade).toInt() - ds.Value(quantidadeBaixa).toInt());
        m_iCodigoObj.SetAsFloat(ds.Value(m_codigoObj).toDouble());
        m_iNumeroItem.SetAsInteger(ds.Value(m_numeroItem).toInt());
        m_iNumeroAdicao.SetAsInteger(ds.Value(m_numeroAdicao).toInt());
        m_iClassifConta.SetAsString(ds.Value(m_classifConta).toString());
        m_iTipoConta.SetAsInteger(ds.Value(m_tipoConta).toInt());
    }

    // What each mode reads for its own figures.
    const int descrPatrimonio, valorPatrimonio, valorBaixa, encargoTotal, valorEncargoAcum, encargoPeriodo, percentEncargo, numeroChap,
        quantidadeBaixa;

private:
    // Private because both modes use these only through PreencherComum; the positions above are
    // public because each loader computes its own figures from them.
    const int m_codigoObjCtb, m_apelidoEstab, m_contaCtb, m_descrConta, m_numeroItem, m_numeroAdicao, m_dataObjeto, m_quantidade, m_codigoObj,
        m_classifConta, m_tipoConta;
    // These are references into the item data set, so the object must not outlive its fields. Each
    // loader keeps it as a local for the length of one load.
    TnField &m_iCodigoObjCtb, &m_iApelidoEstab, &m_iContaCtb, &m_iDescrConta, &m_iItemAdicDescr, &m_iDataLctoRuk, &m_iTaxaEncargo,
        &m_iQuantidade, &m_iCodigoObj, &m_iNumeroItem, &m_iNumeroAdicao, &m_iClassifConta, &m_iTipoConta;
};

}  // namespace

// Declares the parameters before creating the data sets. The item set is handed to the base class
// as the grid's data, while the three detail sets are created with this object as owner and
// reached through their members.
TnRukDPConsultaItem::TnRukDPConsultaItem(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Itens");
    // The aliases are the contract with the rest of the class: LerParametros, Filtro, Executar and
    // the loaders fetch values by these exact names. The values in the item list matter too, since
    // Executar takes 2 as written off and anything else as active.
    DeclararParametros(
        p, {{.alias = "pCodigoEmpresa", .caption = "Empresa"},
            {.alias = "pItem",
             .caption = "Itens",
             .controle = TnkxControle::ComboBox,
             .requerido = true,
             .nomeValor = "Ativos=1;Baixados=2",
             .posicao = 2},
            {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
            {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true},
            {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .multipla = true, .posicao = 6},
            {.alias = "pContaCtb", .caption = "Conta Contábil", .multipla = true},
            {.alias = "pCodigoPessoa", .caption = "Fornecedor", .multipla = true},
            {.alias = "pNotaFiscal", .caption = "Número NF", .dicionario = "DICNUMERICO", .multipla = true},
            {.alias = "pValorRukMin",
             .caption = "Valor Mínimo",
             .dicionario = "DICVALOR",
             .hint = "Informe o valor mínimo para filtrar o movimento"},
            {.alias = "pValorRukMax",
             .caption = "Valor Máximo",
             .dicionario = "DICVALOR",
             .hint = "Informe o valor máximo para filtrar o movimento"},
            {.alias = "pChapeira", .caption = "Número Chapeira", .dicionario = "DICNUMERICO", .multipla = true},
            {.alias = "pDescricao", .caption = "Descrição", .hint = "Informe um texto para pesquisar nas descrições dos itens", .posicao = 12}});

    // The detail sets below follow the same pattern but aren't registered with AddDataSet.
    // Creation must come before the loop that turns off the change log, which uses the four
    // pointers.
    m_itens = CriarDataSet(QStringLiteral("nClientDataSet"), kItens);
    AddDataSet(m_itens, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_itens);
    m_baixa = CriarDataSet(QStringLiteral("cdsBaixa"), kBaixa, this);
    m_ccusto = CriarDataSet(QStringLiteral("cdsCCusto"), kCCusto, this);
    m_lfisico = CriarDataSet(QStringLiteral("cdsLFisico"), kLFisico, this);
    for (TnClientDataSet* ds : {m_itens, m_baixa, m_ccusto, m_lfisico})
        ds->SetLogChanges(false);
    // The rows are results of queries, not records to edit, so the grid is read-only and the save
    // and cancel actions are turned off.
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetActionGravar(false);
    SetActionCancelar(false);
    SetPesquisa(true);
    CriarTab(QStringLiteral("Itens"));
    // Rows written off in part show in red.
    SetCorLinha([](const TnClientDataSet& l) { return l.FieldByName(QStringLiteral("BaixaParcial")).AsInteger() == 1 ? 0xFF0000 : -1; });
}

// Registers the screen's action first and then looks it up to give it a shortcut. The lookup can
// come back null, in which case no shortcut is set.
void TnRukDPConsultaItem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPConsultaItem"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\04 Consultas"), QStringLiteral("Itens"), 2, false);
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPConsultaItem"), Modulo::Patrimonio))
        a->SetShortCut(QStringLiteral("Shift+Ctrl+F6"));
}

// Copies the company and the two dates into fields that Periodo and CarregarDetalhes use. Both
// ValidarDado and Executar call it, so a run doesn't depend on an earlier validation having filled
// them.
void TnRukDPConsultaItem::LerParametros() {
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
}

// The base validation goes first; if it throws, the company and dates keep their former values.
void TnRukDPConsultaItem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    LerParametros();
}

// Binds the three values under the names written in the SQL texts. Call it after LerParametros,
// and let Filtro add its own values to the same set before the statement runs.
SqlParams TnRukDPConsultaItem::Periodo() const {
    return {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
            {QStringLiteral("pDataInicial"), FDataInicial},
            {QStringLiteral("pDataFinal"), FDataFinal}};
}

// Returns extra conditions to be appended after an existing where clause and adds to p the values
// they refer to. Text and parameters therefore travel together: a statement that uses the returned
// text must run with the same p and must define the aliases P and O.
QString TnRukDPConsultaItem::Filtro(SqlParams& p) const {
    QString f;
    // A blank parameter adds no condition, so leaving a field empty means no restriction on that
    // column. Otherwise FilterInterval turns the typed text into a condition of the given kind.
    const auto filtro = [&](const char* alias, const char* coluna, TipoFiltro tipo) {
        const QString v = Param(QString::fromLatin1(alias)).AsString().trimmed();
        if (!v.isEmpty())
            f += QLatin1Char('\n') + FilterInterval(QString::fromLatin1(coluna), v, tipo);
    };
    filtro("pCodigoEstab", "P.CODIGOESTAB", TipoFiltro::Numerico);
    filtro("pNotaFiscal", "P.NUMERONF", TipoFiltro::Numerico);
    filtro("pChapeira", "O.NUMEROCHAP", TipoFiltro::Texto);
    filtro("pContaCtb", "P.CONTACTB", TipoFiltro::Numerico);
    filtro("pCodigoPessoa", "P.CODIGOPESSOA", TipoFiltro::Numerico);
    // Values are bound, never written into the text.
    if (!Param(QStringLiteral("pValorRukMin")).AsString().trimmed().isEmpty()) {
        // The placeholder and its value are added in the same branch, so the statement never names
        // a limit that has no value. The limits are inclusive and compare the item's full value,
        // before write-offs: a minimum of 500 keeps an item worth 500 even if 200 was written off.
        f += QStringLiteral("\n and P.VALORPATRIMONIO >= :pValorRukMin");
        p.set(QStringLiteral("pValorRukMin"), Param(QStringLiteral("pValorRukMin")).AsFloat());
    }
    if (!Param(QStringLiteral("pValorRukMax")).AsString().trimmed().isEmpty()) {
        f += QStringLiteral("\n and P.VALORPATRIMONIO <= :pValorRukMax");
        p.set(QStringLiteral("pValorRukMax"), Param(QStringLiteral("pValorRukMax")).AsFloat());
    }
    return f;
}

// Runs one query from start to finish. The data sets are prepared first, then the guard Fim is set
// up, and only then does loading start, so the cleanup also happens when a statement throws.
void TnRukDPConsultaItem::Executar() {
    TnDMPowerParamTab::Executar();
    LerParametros();
    // A blank choice counts as 1, the active items.
    const int modo = Param(QStringLiteral("pItem")).AsString().trimmed().isEmpty() ? 1 : Param(QStringLiteral("pItem")).AsInteger();
    FCarregando = true;
    // The old index goes before the rows are loaded; the detail sets get their new one only after
    // filling. Controls stay disabled so that the screen doesn't follow each appended row.
    for (TnClientDataSet* ds : {m_itens, m_baixa, m_ccusto, m_lfisico}) {
        ds->SetIndexFieldNames(QString());
        ds->EmptyDataSet();
        ds->DisableControls();
    }
    // Its destructor runs on normal return and on an exception alike. Indexes are set before the
    // controls are enabled, so the screen first sees the rows in their final order, and the item
    // set ends on its first row. The item set's own index is left as the loader chose it.
    struct Fim {
        TnRukDPConsultaItem& q;
        ~Fim() {
            q.m_baixa->SetIndexFieldNames(QStringLiteral("Baixa"));
            q.m_ccusto->SetIndexFieldNames(QStringLiteral("CodigoCentroCusto;DataLctoRuk"));
            q.m_lfisico->SetIndexFieldNames(QStringLiteral("CodigoLocalFisico;DataLctoRuk"));
            for (TnClientDataSet* ds : {q.m_itens, q.m_baixa, q.m_ccusto, q.m_lfisico})
                ds->EnableControls();
            q.FCarregando = false;
            q.m_itens->First();
        }
    } fim{*this};
    // Declared after fim and so destroyed before it: the progress window is gone by the time the
    // controls are enabled again. Without a screen the pointer stays null and nothing is shown.
    std::unique_ptr<TnFraProgresso> progresso;
    if (TemTela()) {
        progresso.reset(CriarProgresso());
        progresso->MostrarTexto(QStringLiteral("Carregando movimento..."));
    }
    if (modo == 2)
        CarregarBaixados();
    else
        CarregarAtivos();
}

// Lists items dated up to the final date that have no write-off by then. An item written off on 10
// April is still active for a final date of 31 March, but not for 30 April.
void TnRukDPConsultaItem::CarregarAtivos() {
    // Set before loading so that items of the same object stand together in the grid, whatever
    // order the query returns them in.
    m_itens->SetIndexFieldNames(QStringLiteral("CodigoPatrimonioObj"));
    SqlParams p = Periodo();
    const QString filtro = Filtro(p);
    // BAIXAORIGEM is the last write-off, up to the final date, of the item this one came from. It
    // is null when there is no such origin or write-off, and serves the month test in the loop
    // below.
    const QString sql = kColunas
                        + QStringLiteral(
                            ",P.CODIGOPATRIMONIOOBJCTBORI ,P.DATALCTORUK DATAITEM "
                            ",(select max(X.DATABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
                            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTBORI and X.DATABAIXA <= :pDataFinal) BAIXAORIGEM ")
                        + kJuncoes
                        + QStringLiteral(
                            "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTORUK <= :pDataFinal "
                            "and not exists (select 1 from PATRIMONIOOBJBAIXA BA where BA.CODIGOEMPRESA = P.CODIGOEMPRESA "
                            "and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA <= :pDataFinal)")
                        + filtro + QStringLiteral("\n order by P.CODIGOPATRIMONIOOBJCTB");
    // The description is matched here row by row, ignoring case, instead of in the SQL. It is
    // therefore not part of the filter text that CarregarDetalhes receives.
    const QString descricao = Param(QStringLiteral("pDescricao")).AsString().trimmed();
    auto ds = conexao().ExecutarSQL(sql, p);
    const ColunasItem c(*ds, *m_itens);
    const int cBaixaorigem = ds->IndiceColuna(QStringLiteral("BAIXAORIGEM"));
    const int cDataitem = ds->IndiceColuna(QStringLiteral("DATAITEM"));
    TnField& iValorPatrimonio = m_itens->FieldByName(QStringLiteral("ValorPatrimonio"));
    TnField& iEncargos = m_itens->FieldByName(QStringLiteral("Encargos"));
    TnField& iValorResidual = m_itens->FieldByName(QStringLiteral("ValorResidual"));
    TnField& iDescrPatrimonio = m_itens->FieldByName(QStringLiteral("DescrPatrimonio"));
    TnField& iNumeroChap = m_itens->FieldByName(QStringLiteral("NumeroChap"));
    TnField& iValorEncargoPeriodo = m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo"));
    for (; !ds->Eof(); ds->Next()) {
        const QString descr = ds->Value(c.descrPatrimonio).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(c.valorPatrimonio));
        // Rounded to cents before the test, so a leftover fraction of a cent doesn't keep an item
        // in the list.
        const double liquido = RoundValor(valor - num(ds->Value(c.valorBaixa)), 2);
        if (liquido <= 0)
            continue;
        // The accumulated charge stored on the item is added to the charges recorded up to the
        // final date; either may be null and then counts as zero.
        const double encargos = num(ds->Value(c.encargoTotal)) + num(ds->Value(c.valorEncargoAcum));
        const double taxa = num(ds->Value(c.percentEncargo));
        m_itens->Append();
        c.PreencherComum(*ds);
        iValorPatrimonio.SetAsFloat(liquido);
        iEncargos.SetAsFloat(encargos);
        // Charges above the value would give a negative residual, so it stops at zero: value 1000
        // with charges 300 leaves 700, with charges 1200 it leaves 0.
        iValorResidual.SetAsFloat(std::max(0.0, liquido - encargos));
        iDescrPatrimonio.SetAsString(descr);
        iNumeroChap.SetAsString(ds->Value(c.numeroChap).toString());
        // An item row made by the write-off of its origin in its own month carries a full month of charge.
        const double periodo = num(ds->Value(c.encargoPeriodo));
        // A null date becomes an invalid QDate, which the isValid checks below catch. Without them
        // two missing dates could compare as the same month.
        const QDate baixaOrigem = ds->Value(cBaixaorigem).toDate();
        const QDate dataItem = ds->Value(cDataitem).toDate();
        double encPeriodo = periodo;
        // An item with no charge in the period keeps zero even when the months match. Otherwise
        // the yearly rate is turned into a number of months and the value divided by it: at rate
        // 10, 100 / 10 * 12 = 120 months, so an item worth 12000 gets 100.00.
        if (baixaOrigem.isValid() && dataItem.isValid() && baixaOrigem.year() == dataItem.year() && baixaOrigem.month() == dataItem.month()
            && periodo != 0)
            encPeriodo = RoundValor(Dividir(valor, Dividir(100, taxa) * 12), 2);
        iValorEncargoPeriodo.SetAsFloat(encPeriodo);
        m_itens->Post();
    }
    // Details of the active items only for a person looking at them.
    if (TemTela())
        CarregarDetalhes(false, filtro, p);
}

// Lists items through their write-offs dated within the period, both ends included. The amounts
// come from the sums in kColunas, which run up to the final date, so a write-off made before the
// period also counts in the written-off value.
void TnRukDPConsultaItem::CarregarBaixados() {
    SqlParams p = Periodo();
    const QString filtro = Filtro(p);
    const QString sql =
        kColunas
        + QStringLiteral(
            ",(select max(X.SUMARIABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA <= :pDataFinal) SUMARIABAIXA "
            ",(select max(X.TIPOBAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) TIPOBAIXAMAX "
            ",(select max(X.DATABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) DATABAIXAMAX ")
        + kJuncoes
        + QStringLiteral(
            "join PATRIMONIOOBJBAIXA BA on BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
            "where P.CODIGOEMPRESA = :pCodigoEmpresa and BA.DATABAIXA between :pDataInicial and :pDataFinal")
        + filtro + QStringLiteral("\n order by P.CODIGOPATRIMONIOOBJCTB, BA.SEQ");
    const QString descricao = Param(QStringLiteral("pDescricao")).AsString().trimmed();
    // Filtro has to run before this point, since it adds the value limits to p that the text may
    // mention.
    auto ds = conexao().ExecutarSQL(sql, p);
    const ColunasItem c(*ds, *m_itens);
    const int cTipobaixamax = ds->IndiceColuna(QStringLiteral("TIPOBAIXAMAX"));
    const int cDatabaixamax = ds->IndiceColuna(QStringLiteral("DATABAIXAMAX"));
    const int cSumariabaixa = ds->IndiceColuna(QStringLiteral("SUMARIABAIXA"));
    TnField& iBaixaParcial = m_itens->FieldByName(QStringLiteral("BaixaParcial"));
    TnField& iValorBaixa = m_itens->FieldByName(QStringLiteral("ValorBaixa"));
    TnField& iValorPatrimonio = m_itens->FieldByName(QStringLiteral("ValorPatrimonio"));
    TnField& iEncargos = m_itens->FieldByName(QStringLiteral("Encargos"));
    TnField& iValorResidual = m_itens->FieldByName(QStringLiteral("ValorResidual"));
    TnField& iDescrPatrimonio = m_itens->FieldByName(QStringLiteral("DescrPatrimonio"));
    TnField& iTipoBaixa = m_itens->FieldByName(QStringLiteral("TipoBaixa"));
    TnField& iDataBaixa = m_itens->FieldByName(QStringLiteral("DataBaixa"));
    TnField& iValorEncargoPeriodo = m_itens->FieldByName(QStringLiteral("ValorEncargoPeriodo"));
    TnField& iQuantidadeBaixa = m_itens->FieldByName(QStringLiteral("QuantidadeBaixa"));
    TnField& iSumariaBaixa = m_itens->FieldByName(QStringLiteral("SumariaBaixa"));
    for (; !ds->Eof(); ds->Next()) {
        // The search looks at the stored description. The plate prefix is added further down, so
        // typing "Chap" doesn't match every item that has a plate.
        QString descr = ds->Value(c.descrPatrimonio).toString();
        if (!descricao.isEmpty() && !descr.contains(descricao, Qt::CaseInsensitive))
            continue;
        const double valor = num(ds->Value(c.valorPatrimonio));
        const double baixado = num(ds->Value(c.valorBaixa));
        // What is left of the item, rounded to cents and never below zero. It decides both the
        // share below and the partial flag, so a difference under half a cent counts as fully
        // written off.
        const double resto = std::max(0.0, RoundValor(valor - baixado, 2));
        // The written-off share is a fraction of the value (not a percentage).
        const double parte = resto != 0 ? Dividir(baixado, valor) : 0;
        // These start as the charges of the whole item and are cut down only for a partial
        // write-off. With nothing left the share is 0, the block below is skipped and the item
        // keeps its full charges.
        double encargos = num(ds->Value(c.encargoTotal)) + num(ds->Value(c.valorEncargoAcum));
        double encPeriodo = num(ds->Value(c.encargoPeriodo));
        if (parte > 0) {
            // Example: of an item worth 1000, 250 was written off, so 750 remains and the share is
            // 0.25. Charges of 400 become 100.00, and the residual set below is 250 - 100 =
            // 150.00.
            encargos = RoundValor(encargos * parte, 2);
            encPeriodo = RoundValor(encPeriodo * parte, 2);
        }
        const QVariant chap = ds->Value(c.numeroChap);
        if (!chap.isNull())
            descr = QStringLiteral("Chap.:") + chap.toString() + QStringLiteral(" - Desc.:") + descr;
        m_itens->Append();
        c.PreencherComum(*ds);
        // The row colour set in the constructor depends on this value: 1 paints the row red.
        iBaixaParcial.SetAsInteger(resto > 0 ? 1 : 0);
        iValorBaixa.SetAsFloat(baixado);
        // Here the field holds the item's full value, with the written-off part beside it in
        // ValorBaixa, whereas CarregarAtivos stores the value net of write-offs.
        iValorPatrimonio.SetAsFloat(valor);
        iEncargos.SetAsFloat(encargos);
        // Measured against the written-off amount, not the item's value: it is the part of the
        // write-off not yet covered by charges, and never negative.
        iValorResidual.SetAsFloat(std::max(0.0, RoundValor(baixado - encargos, 2)));
        iDescrPatrimonio.SetAsString(descr);
        iTipoBaixa.SetAsInteger(ds->Value(cTipobaixamax).toInt());
        iDataBaixa.SetAsDate(ds->Value(cDatabaixamax).toDate());
        iValorEncargoPeriodo.SetAsFloat(encPeriodo);
        iQuantidadeBaixa.SetAsInteger(ds->Value(c.quantidadeBaixa).toInt());
        iSumariaBaixa.SetAsString(ds->Value(cSumariabaixa).toString());
        m_itens->Post();
    }
    // Unlike the active mode, this loads the details whether or not there is a screen.
    CarregarDetalhes(true, filtro, p);
}

// The details of every listed item in one statement per kind (not one per item).
void TnRukDPConsultaItem::CarregarDetalhes(bool baixados, const QString& filtro, const SqlParams& p) {
    // Repeats the condition of the matching loader as a test on P. The two must change together,
    // or the details would belong to a different set of items than the grid.
    const QString itens = baixados ? QStringLiteral(
                              "exists (select 1 from PATRIMONIOOBJBAIXA BA where BA.CODIGOEMPRESA = P.CODIGOEMPRESA "
                              "and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA between :pDataInicial and :pDataFinal)")
                                   : QStringLiteral(
                                       "P.DATALCTORUK <= :pDataFinal and not exists (select 1 from PATRIMONIOOBJBAIXA BA where "
                                       "BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
                                       "and BA.DATABAIXA <= :pDataFinal)");
    // Completes a select whose main table has the alias D and holds the company and item codes. It
    // joins P and O because the filter text names both, and it ends inside the where clause, so
    // whatever is appended must start with "and".
    const QString doItem =
        QStringLiteral(
            " join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = D.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = D.CODIGOPATRIMONIOOBJCTB "
            "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
            "where P.CODIGOEMPRESA = :pCodigoEmpresa and ")
        + itens + filtro;
    {
        // Takes the write-offs up to the final date, including those before the period. For March,
        // an item written off in January and again in March shows both rows, in line with the
        // total in the grid. Values are read by position below, so the column order here must stay
        // in step with the reads.
        auto ds = conexao().ExecutarSQL(
            QStringLiteral("select D.CODIGOPATRIMONIOOBJCTB ,D.SEQ ,D.TIPOBAIXA ,D.DATABAIXA ,D.VALORBAIXA ,D.QUANTIDADEBAIXA "
                           "from PATRIMONIOOBJBAIXA D")
                + doItem + QStringLiteral(" and D.DATABAIXA <= :pDataFinal"),
            p);
        TnField& bCodigoPatrimonioObjCtb = m_baixa->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
        TnField& bBaixa = m_baixa->FieldByName(QStringLiteral("Baixa"));
        TnField& bTipoBaixa = m_baixa->FieldByName(QStringLiteral("TipoBaixa"));
        TnField& bDataBaixa = m_baixa->FieldByName(QStringLiteral("DataBaixa"));
        TnField& bValorBaixa = m_baixa->FieldByName(QStringLiteral("ValorBaixa"));
        TnField& bQuantidadeBaixa = m_baixa->FieldByName(QStringLiteral("QuantidadeBaixa"));
        for (; !ds->Eof(); ds->Next()) {
            m_baixa->Append();
            bCodigoPatrimonioObjCtb.SetAsFloat(ds->Value(0).toDouble());
            bBaixa.SetAsInteger(ds->Value(1).toInt());
            bTipoBaixa.SetAsInteger(ds->Value(2).toInt());
            bDataBaixa.SetAsDate(ds->Value(3).toDate());
            bValorBaixa.SetAsFloat(num(ds->Value(4)));
            bQuantidadeBaixa.SetAsInteger(ds->Value(5).toInt());
            m_baixa->Post();
        }
    }
    // One entry per kind of detail: the control flag that enables it, its table, code column,
    // register table and description column, then the data set and fields to fill. A third kind
    // with the same columns would need only another entry and its data set.
    const struct {
        const char* uso;
        const char* tabela;
        const char* codigo;
        const char* cadastro;
        const char* descricao;
        TnClientDataSet* destino;
        const char* campoCodigo;
        const char* campoTexto;
    } tipos[] = {{"UtilCentroCusto", "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO", "DESCRCENTROCUSTO", m_ccusto,
                  "CodigoCentroCusto", "CentroCusto"},
                 {"UtilLocalFisico", "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO", "DESCRLOCALFISICO", m_lfisico,
                  "CodigoLocalFisico", "LocalFisico"}};
    for (const auto& t : tipos) {
        // A kind the company doesn't use is skipped without a query, and its data set stays as
        // empty as Executar left it.
        if (!ControleEstab().AsBoolean(FCodigoEmpresa, 1, QString::fromLatin1(t.uso)))
            continue;
        const QString cod = QString::fromLatin1(t.codigo);
        // The names filled in come from the fixed table above, not from user input. Each arg call
        // applies to its own literal before the texts are joined, so a percent sign in the filter
        // text can't be taken for a place marker. The left join keeps rows whose code is absent
        // from the register.
        const QString sql = QStringLiteral(
                                "select D.CODIGOPATRIMONIOOBJCTB ,D.%1 ,C.%2 ,D.DATALCTORUK ,D.VALORPATRIMONIO ,D.QUANTIDADE from %3 D "
                                "left join %4 C on C.CODIGOEMPRESA = D.CODIGOEMPRESA and C.%1 = D.%1")
                                .arg(cod, QString::fromLatin1(t.descricao), QString::fromLatin1(t.tabela), QString::fromLatin1(t.cadastro))
                            + doItem
                            + QStringLiteral(
                                  " and D.DATALCTORUK = (select max(M.DATALCTORUK) from %1 M where M.CODIGOEMPRESA = D.CODIGOEMPRESA "
                                  "and M.CODIGOPATRIMONIOOBJCTB = D.CODIGOPATRIMONIOOBJCTB and M.DATALCTORUK <= :pDataFinal)")
                                  .arg(QString::fromLatin1(t.tabela));
        // Only the rows of the item's latest date up to the final date come back, and several may
        // share that date. With one row on 10 January and two on 3 March, a final date of 28
        // February gives the January row and 31 March gives the two March rows.
        auto ds = conexao().ExecutarSQL(sql, p);
        TnClientDataSet& d = *t.destino;
        TnField& dItem = d.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb"));
        TnField& dCodigo = d.FieldByName(QString::fromLatin1(t.campoCodigo));
        TnField& dTexto = d.FieldByName(QString::fromLatin1(t.campoTexto));
        TnField& dData = d.FieldByName(QStringLiteral("DataLctoRuk"));
        TnField& dValor = d.FieldByName(QStringLiteral("ValorPatrimonio"));
        TnField& dQuantidade = d.FieldByName(QStringLiteral("Quantidade"));
        for (; !ds->Eof(); ds->Next()) {
            d.Append();
            dItem.SetAsFloat(ds->Value(0).toDouble());
            dCodigo.SetAsFloat(ds->Value(1).toDouble());
            // Code and description together, such as "7-Oficina". If the register has no such code
            // the text is just "7-".
            dTexto.SetAsString(ds->Value(1).toString() + QLatin1Char('-') + ds->Value(2).toString());
            dData.SetAsDate(ds->Value(3).toDate());
            dValor.SetAsFloat(num(ds->Value(4)));
            dQuantidade.SetAsInteger(ds->Value(5).toInt());
            d.Post();
        }
    }
}

// Registers the class under its name during static initialisation, before any code here is called.
// The text must match the class name that GerarPrincAction passes on.
static const nClassRegistrar<TnRukDPConsultaItem> reg("TnRukDPConsultaItem");
