/*
 * Fills two in-memory grids with the merges of a period and the items merged into them.
 * ValidarDado copies company and dates into fields, while the optional filters are read from the
 * parameters when the statements are built. Executar empties both datasets and loads the merges
 * first, because the loading of the items looks up each merge in the first dataset and drops items
 * whose merge is absent. Both loads write through Inserir, so their rows have the same layout.
 */
#include "legacy/movements/nRukDPConsultaAglutinado.h"

#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/DeclaracaoParametros.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"

#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Both grids; CodigoRuk, hidden, is the merge a row belongs to (a merge's own row: itself), so the
// printed result puts the merged items under their merge.
const TnCampoDataSet kCampos[] = {
    {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr},
    {"ApelidoEstab", TnFieldType::String, 10, "Filial", true, nullptr},
    {"ContaCtb", TnFieldType::String, 20, "Conta Contábil", true, nullptr},
    {"ItemAdicDescr", TnFieldType::String, 60, "Nro Lcto - Ítem - Adição - Descrição", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"TaxaEncargo", TnFieldType::Float, 0, "Taxa Encargo", true, "#,##0.00"},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
    {"CodigoRuk", TnFieldType::Float, 0, nullptr, false, nullptr},
};

// The item row `O` with its account, object and establishment; `G` is the merge link.
const QString kColunas = QStringLiteral(
    ",O.CODIGOESTAB ,O.CONTACTB ,O.NUMEROITEM ,O.NUMEROADICAO ,O.DATALCTORUK ,O.QUANTIDADE ,O.VALORPATRIMONIO "
    ",O.PERCENTENCARGO ,PE.DESCRCONTA ,P.DESCRPATRIMONIO ,S.APELIDOESTAB ");
// The left joins keep an item row whose account or establishment has no match, with those texts
// empty. The object is joined strictly, so a row without one is not listed.
const QString kJuncoes = QStringLiteral(
    "left join PLANOESPEC PE on PE.CODIGOEMPRESA = O.CODIGOEMPRESA and PE.CONTACTB = O.CONTACTB "
    "join PATRIMONIOOBJ P on P.CODIGOEMPRESA = O.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = O.CODIGOEMPRESA and S.CODIGOESTAB = O.CODIGOESTAB ");

// A null number is shown as 0, which keeps the parts of the composed texts in their places.
QString numero(const QVariant& v) { return QString::number(v.isNull() ? 0 : v.toLongLong()); }

}  // namespace

TnRukDPConsultaAglutinado::TnRukDPConsultaAglutinado(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Itens Aglutinados");
    // Both dates are required because each statement binds them to a between; the three
    // multiple-choice filters may stay empty.
    DeclararParametros(p, {{.alias = "pCodigoEmpresa", .caption = "Empresa"},
                           {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true, .posicao = 3},
                           {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true},
                           {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .multipla = true, .posicao = 6},
                           {.alias = "pContaCtb", .caption = "Conta Contábil", .multipla = true},
                           {.alias = "pCodigoPessoa", .caption = "Fornecedor", .multipla = true}});

    m_aglutinacao = CriarDataSet({}, kCampos);
    // FindKey searches on this index, so it must remain the merge's own code alone; both loads
    // depend on it.
    m_aglutinacao->SetIndexFieldNames(QStringLiteral("CodigoPatrimonioObjCtb"));
    AddDataSet(m_aglutinacao, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_aglutinacao);
    m_detalhe = CriarDataSet({}, kCampos);
    // Keeps the items of one merge together, ordered by their own code within it.
    m_detalhe->SetIndexFieldNames(QStringLiteral("CodigoRuk;CodigoPatrimonioObjCtb"));
    AddDataSet(m_detalhe, QStringLiteral("cdsDetalhe"));
    SetDBGridReadOnly(true);
    CriarTab(QStringLiteral("Aglutinações"));
}

void TnRukDPConsultaAglutinado::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPConsultaAglutinado"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\04 Consultas)"), QStringLiteral("Aglutinados"), 5, false);
    // The action is not there when Gerar added none for the modules, so the shortcut is set only
    // if it is found.
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDPConsultaAglutinado"), Modulo::Patrimonio))
        a->SetShortCut(QStringLiteral("Ctrl+Shift+F8"));
}

void TnRukDPConsultaAglutinado::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    SetDataInicial(Param(QStringLiteral("pDataInicial")).AsDate());
    SetDataFinal(Param(QStringLiteral("pDataFinal")).AsDate());
}

// On the item row each statement lists: the merge's result above, the merged item below.
QString TnRukDPConsultaAglutinado::GetFiltroParams() const {
    // Builds one text for both statements, which works because each of them calls the item row O.
    // An empty parameter adds no condition, so with no filters the result is empty and the period
    // alone decides.
    QString filtro;
    for (const auto& [alias, coluna] :
         {std::pair{"pCodigoEstab", "O.CODIGOESTAB"}, std::pair{"pContaCtb", "O.CONTACTB"}, std::pair{"pCodigoPessoa", "O.CODIGOPESSOA"}}) {
        const QString texto = Param(QString::fromLatin1(alias)).AsString().trimmed();
        if (!texto.isEmpty())
            filtro += FilterInterval(QString::fromLatin1(coluna), texto);
    }
    return filtro;
}

// The merges must start empty: CarregarAglutinacao skips codes already present, so leftovers would
// keep old values and let in items of merges no longer in the period.
void TnRukDPConsultaAglutinado::LimparDados() {
    m_detalhe->EmptyDataSet();
    m_aglutinacao->EmptyDataSet();
}

void TnRukDPConsultaAglutinado::Executar() {
    TnDMPowerParamTab::Executar();
    SetTemAlteracao(false);
    LimparDados();
    // Created only with a screen, and released by the pointer on every way out, including an
    // exception from a load.
    std::unique_ptr<TnFraProgresso> progresso;
    if (TemTela()) {
        progresso.reset(CriarProgresso());
        progresso->MostrarTexto(QStringLiteral("Carregando movimento..."));
    }
    m_aglutinacao->DisableControls();
    m_detalhe->DisableControls();
    // Turns the controls back on when Executar ends, even if a load throws; otherwise the grids
    // would stay frozen. Declared after the progress display, it is destroyed before it. First
    // puts the upper grid on its first merge, since loading leaves the position elsewhere.
    struct Religar {
        TnRukDPConsultaAglutinado& p;
        ~Religar() {
            p.m_aglutinacao->EnableControls();
            p.m_detalhe->EnableControls();
            p.m_aglutinacao->First();
        }
    } religar{*this};
    // Must come before the items, which are accepted only if their merge is found in the dataset
    // filled here.
    CarregarAglutinacao();
    CarregarAglutinados();
}

// Copies the current row of ds, without moving it, into a new record. codigo is the row's own code
// and aglutinacao the merge it belongs to; for a merge's own row the caller passes the same value
// twice. The texts are cut to the field widths declared in kCampos.
void TnRukDPConsultaAglutinado::Inserir(TnClientDataSet& destino, const SQLDataSet& ds, qint64 codigo, qint64 aglutinacao) {
    destino.Append();
    // Codes are stored as doubles, which hold whole numbers exactly up to 2^53, so the later key
    // lookups compare equal.
    destino.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(double(codigo));
    destino.FieldByName(QStringLiteral("CodigoRuk")).SetAsFloat(double(aglutinacao));
    destino.FieldByName(QStringLiteral("ApelidoEstab")).SetAsString(ds.Value(QStringLiteral("APELIDOESTAB")).toString().left(10));
    // Account 1201 described as "Veículos" becomes "1201-Veículos", cut at 20 characters; without
    // a matching account description it ends at the hyphen.
    destino.FieldByName(QStringLiteral("ContaCtb"))
        .SetAsString((numero(ds.Value(QStringLiteral("CONTACTB"))) + u'-' + ds.Value(QStringLiteral("DESCRCONTA")).toString()).left(20));
    // Row 120 with item 3, no addition and description "Torno" gives "120 / 3 / 0 / Torno". The
    // cut at 60 characters takes from the end, so normally only the description is shortened.
    destino.FieldByName(QStringLiteral("ItemAdicDescr"))
        .SetAsString((QString::number(codigo) + QStringLiteral(" / ") + numero(ds.Value(QStringLiteral("NUMEROITEM"))) + QStringLiteral(" / ")
                      + numero(ds.Value(QStringLiteral("NUMEROADICAO"))) + QStringLiteral(" / ")
                      + ds.Value(QStringLiteral("DESCRPATRIMONIO")).toString())
                         .left(60));
    // A null date leaves the field unset instead of storing an invalid one.
    const QDate data = ds.Value(QStringLiteral("DATALCTORUK")).toDate();
    if (data.isValid())
        destino.FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(data);
    destino.FieldByName(QStringLiteral("TaxaEncargo")).SetAsFloat(ds.Value(QStringLiteral("PERCENTENCARGO")).toDouble());
    destino.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(ds.Value(QStringLiteral("VALORPATRIMONIO")).toDouble());
    destino.FieldByName(QStringLiteral("Quantidade")).SetAsInteger(ds.Value(QStringLiteral("QUANTIDADE")).toInt());
    destino.Post();
}

// One row per merge whose result was entered in the period; a merge is listed once.
void TnRukDPConsultaAglutinado::CarregarAglutinacao() {
    // The link is joined to its result row, so the period and the filters test the merge and not
    // the items that went into it.
    auto ds = conexao().ExecutarSQL(
        QStringLiteral("select G.CODIGOPATRIMONIOOBJCTB ,G.CODIGOPATRIMONIOOBJCTBORI ") + kColunas
            + QStringLiteral("from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = G.CODIGOEMPRESA "
                             "and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTB ")
            + kJuncoes + QStringLiteral("where G.CODIGOEMPRESA = :pCodigoEmpresa and O.DATALCTORUK between :pDataInicial and :pDataFinal")
            + GetFiltroParams() + QStringLiteral(" order by G.CODIGOPATRIMONIOOBJCTB, G.CODIGOPATRIMONIOOBJCTBORI"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pDataInicial"), MovimentosComum::Data(FDataInicial)},
         {QStringLiteral("pDataFinal"), MovimentosComum::Data(FDataFinal)}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const qint64 codigo = ds->Value(0).toLongLong();
        // The statement returns one row per link: merge 50 made from items 10, 11 and 12 comes
        // three times, and only the first is inserted. The code goes in as its own merge as well.
        if (!m_aglutinacao->FindKey({double(codigo)}))
            Inserir(*m_aglutinacao, *ds, codigo, codigo);
    }
}

// The merged items entered in the period, each under its merge when that one is listed (a merge
// outside the period or filtered out leaves its items out).
void TnRukDPConsultaAglutinado::CarregarAglutinados() {
    // Here the link is joined by its origin, so the period and the filters test the merged item
    // itself. A listed merge may therefore show fewer items than it was made from, for instance
    // when one has an account outside the filter. An item linked to two merges comes once for
    // each.
    auto ds = conexao().ExecutarSQL(
        QStringLiteral("select O.CODIGOPATRIMONIOOBJCTB ") + kColunas
            + QStringLiteral(",G.CODIGOPATRIMONIOOBJCTB CODIGORUK from PATRIMONIOOBJCTB O join PATRIMONIOOBJGRUPO G "
                             "on G.CODIGOEMPRESA = O.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI ")
            + kJuncoes + QStringLiteral("where O.CODIGOEMPRESA = :pCodigoEmpresa and O.DATALCTORUK between :pDataInicial and :pDataFinal")
            + GetFiltroParams() + QStringLiteral(" order by G.CODIGOPATRIMONIOOBJCTB, O.CODIGOPATRIMONIOOBJCTB"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pDataInicial"), MovimentosComum::Data(FDataInicial)},
         {QStringLiteral("pDataFinal"), MovimentosComum::Data(FDataFinal)}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const qint64 aglutinacao = ds->Value(QStringLiteral("CODIGORUK")).toLongLong();
        // An item of merge 50 is kept only if 50 was loaded above; otherwise it would have no
        // upper row to appear under.
        if (m_aglutinacao->FindKey({double(aglutinacao)}))
            Inserir(*m_detalhe, *ds, ds->Value(0).toLongLong(), aglutinacao);
    }
}

static const nClassRegistrar<TnRukDPConsultaAglutinado> reg("TnRukDPConsultaAglutinado");
