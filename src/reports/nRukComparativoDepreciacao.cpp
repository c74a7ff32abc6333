/*
 * Builds and fills the data set that compares the depreciation of assets in three views: fiscal,
 * societário and fair value. One constant table describes each result field, and the structure
 * builder takes types, labels, formats, visibility and grid bands from it, so these stay in step.
 * A run goes from the factory to the processor, which first has the builder prepare the caller's
 * data set and then fills it from a listing of values and accumulated charges. The listing merges
 * the three views into one row per asset, establishment and account; the processor derives the
 * residuals and their differences. Parameters are copied into each part, so Inicializar has to
 * come before the work.
 */
#include "reports/nRukComparativoDepreciacao.h"

#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "forms/GerentecxGrid.h"
#include "reports/SaldosBemVisao.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>

namespace {

using saldosbem::Local;
using saldosbem::Visao;

// One row of the table that drives the result: the field's definition, the grid band it sits under
// and the comparisons that show it. A field added here gets its column, label and band without
// further code, but a currency field also has to be named in kSomas to be totalled.
struct CampoResultado {
    TnCampoDataSet campo;
    // Has to match a first element of kBandas, since ConfigurarBandas joins fields to bands by
    // this name.
    const char* banda;
    unsigned visivel;  // the comparisons that show it, one bit each; 0: always
};

// Turns a list of comparison numbers into a bit mask, bit n standing for the TnFormaDepreciacao of
// value n. For example em({0, 4, 5}) is 1 + 16 + 32 = 49, so comparison 5 (bit 32) shows the field
// and comparison 6 (bit 64) does not.
constexpr unsigned em(std::initializer_list<int> formas) {
    unsigned m = 0;
    for (const int f : formas)
        m |= 1u << f;
    return m;
}

// The result's fields in order; the value fields name their view's band and the comparisons that show them.
const CampoResultado kCampos[] = {
    {{"CodigoEstab", TnFieldType::Float, 0, "Estabelecimento"}, "Vazio", 0},
    {{"CodigoBem", TnFieldType::Float, 0, "Chave Lançamento"}, "Vazio", 0},
    {{"Descricao", TnFieldType::String, 100, "Descrição"}, "Vazio", 0},
    {{"NumeroBem", TnFieldType::Integer, 0, "Número Bem"}, "Vazio", 0},
    {{"Adicao", TnFieldType::Integer, 0, "Adição"}, "Vazio", 0},
    {{"DataAquisicao", TnFieldType::Date, 0, "Data Aquisição"}, "Vazio", 0},
    {{"PeriodoInicial", TnFieldType::Date, 0, "Período Inicial"}, "Vazio", 0},
    {{"PeriodoFinal", TnFieldType::Date, 0, "Período Final"}, "Vazio", 0},
    {{"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"}, "Vazio", 0},
    {{"FiscalValor", TnFieldType::Currency, 0, "Valor", true, "###,###,##0.00"}, "Fiscal", em({0, 1, 5, 6})},
    {{"FiscalDepreciacao", TnFieldType::Currency, 0, "Depreciação", true, "###,###,##0.00"}, "Fiscal", em({0, 1, 5, 6})},
    {{"FiscalResidual", TnFieldType::Currency, 0, "Residual", true, "###,###,##0.00"}, "Fiscal", em({0, 1, 4, 5, 6})},
    {{"SocietarioValor", TnFieldType::Currency, 0, "Valor", true, "###,###,##0.00"}, "Societaria", em({0, 2, 5, 7})},
    {{"SocietarioDepreciacao", TnFieldType::Currency, 0, "Depreciação", true, "###,###,##0.00"}, "Societaria", em({0, 2, 5, 7})},
    {{"SocietarioResidual", TnFieldType::Currency, 0, "Residual", true, "###,###,##0.00"}, "Societaria", em({0, 2, 4, 5, 7})},
    {{"JustoValor", TnFieldType::Currency, 0, "Valor", true, "###,###,##0.00"}, "ValorJusto", em({0, 3, 6, 7})},
    {{"JustoDepreciacao", TnFieldType::Currency, 0, "Depreciação", true, "###,###,##0.00"}, "ValorJusto", em({0, 3, 6, 7})},
    {{"JustoResidual", TnFieldType::Currency, 0, "Residual", true, "###,###,##0.00"}, "ValorJusto", em({0, 3, 4, 6, 7})},
    {{"DifResidualFiscalSocietario", TnFieldType::Currency, 0, "Diferença Residual", true, "###,###,##0.00"}, "FiscalSocietario", em({0, 4, 5})},
    {{"DifResidualFiscalJusto", TnFieldType::Currency, 0, "Diferença Residual", true, "###,###,##0.00"}, "FiscalValorJusto", em({0, 4, 6})},
    {{"DifResidualSocietarioJusto", TnFieldType::Currency, 0, "Diferença Residual", true, "###,###,##0.00"},
     "SocietarioValorJusto",
     em({0, 4, 7})},
};

// Band key and caption, in the order the bands are created. "Vazio" has no caption and carries the
// identification fields, which belong to no view.
const std::pair<const char*, const char*> kBandas[] = {
    {"Vazio", ""},
    {"Fiscal", "Fiscal"},
    {"Societaria", "Societária"},
    {"ValorJusto", "Valor Justo"},
    {"FiscalSocietario", "Fiscal/Societário"},
    {"FiscalValorJusto", "Fiscal/Valor Justo"},
    {"SocietarioValorJusto", "Societário/Valor Justo"},
};

// Order of the result by establishment first, then asset; the listing arrives in the order of
// Local instead, so this index is what decides the final order of the rows.
const QString kIndice = QStringLiteral("CodigoEstab;CodigoBem;NumeroBem");
// clang-format off
const QString kSomas = QStringLiteral("FiscalValor;FiscalDepreciacao;FiscalResidual;SocietarioValor;SocietarioDepreciacao;SocietarioResidual;JustoValor;JustoDepreciacao;JustoResidual;DifResidualFiscalSocietario;DifResidualFiscalJusto;DifResidualSocietarioJusto");
// clang-format on
const QString kFormato = QStringLiteral("###,###,##0.00");

// Being a currency field is what marks a column as a value; the identification fields use other
// types, so they get no money format.
bool ehValor(const CampoResultado& c) { return c.campo.tipo == TnFieldType::Currency; }

}  // namespace

// ---------------------------------------------------------------- factory

std::shared_ptr<IComparativoDepreciacaoFactory> TnRukComparativoDepreciacaoFactory::New() {
    return std::make_shared<TnRukComparativoDepreciacaoFactory>();
}

// Returns a new factory on each call; it holds no state, so callers need not keep it.
std::shared_ptr<IComparativoDepreciacaoFactory> Factory() { return TnRukComparativoDepreciacaoFactory::New(); }

std::shared_ptr<IGerarComparativoDepreciacao> TnRukComparativoDepreciacaoFactory::GerarComparativoDepreciacao(
    const TnParametroConf& parametros) {
    // The processor is handed over already initialised, with its own copy of the parameters: later
    // changes to the caller's struct don't reach it.
    auto p = std::make_shared<TnRukComparativoDepreciacaoProcessarDados>();
    p->Inicializar(parametros);
    return p;
}

std::shared_ptr<IDataSetDados> TnRukComparativoDepreciacaoFactory::DataSetDados(const TnParametroConf& parametros) {
    auto d = std::make_shared<TnRukComparativoDepreciacaoDataSetDados>();
    d->Inicializar(parametros);
    return d;
}

// ---------------------------------------------------------------- structure

IDataSetDados& TnRukComparativoDepreciacaoDataSetDados::Inicializar(const TnParametroConf& parametros) {
    FParam = parametros;
    return *this;
}

// Configurar has to run first, because the other three steps look the fields up by name. The data
// set is only borrowed through a raw pointer. On a repeated call the fields stay, yet visibility
// is worked out again, which is how a new choice of comparison takes effect.
void TnRukComparativoDepreciacaoDataSetDados::ConfigurarDataSet(TnClientDataSet& ds) {
    cdsDados = &ds;
    Configurar();
    ConfigurarDisplayLabel();
    ConfigurarVisible();
    ConfigurarDisplayText();
}

// A second run reuses the structure.
void TnRukComparativoDepreciacaoDataSetDados::Configurar() {
    // Both conditions are needed: definitions without an active data set are cleared and created
    // again, while an active one keeps its fields and rows.
    if (cdsDados->FieldDefs().Count() > 0 && cdsDados->Active())
        return;
    cdsDados->FieldDefs().Clear();
    CriarCampos(*cdsDados, kCampos, &CampoResultado::campo);
    cdsDados->SetLogChanges(false);
    cdsDados->SetIndexFieldNames(kIndice);
}

void TnRukComparativoDepreciacaoDataSetDados::ConfigurarDisplayLabel() {
    for (const CampoResultado& c : kCampos)
        cdsDados->FieldByName(QString::fromLatin1(c.campo.nome)).SetDisplayLabel(QString::fromUtf8(c.campo.rotulo));
}

// Looks the field up without regard to case and tests the bit of the chosen comparison.
// FiscalResidual has the mask 1 + 2 + 16 + 32 + 64 = 115: comparison 4 gives 115 & 16, not zero,
// so it shows; comparison 7 gives 115 & 128 = 0, so it is hidden. A mask of 0 means shown in every
// comparison.
bool TnRukComparativoDepreciacaoDataSetDados::Visivel(const QString& campo, TnFormaDepreciacao forma) {
    for (const CampoResultado& c : kCampos)
        if (campo.compare(QString::fromLatin1(c.campo.nome), Qt::CaseInsensitive) == 0)
            return c.visivel == 0 || (c.visivel & (1u << unsigned(forma))) != 0;
    // A name outside the table counts as visible, so the answer hides only fields this table
    // knows.
    return true;
}

void TnRukComparativoDepreciacaoDataSetDados::ConfigurarVisible() {
    for (const CampoResultado& c : kCampos)
        cdsDados->FieldByName(QString::fromLatin1(c.campo.nome)).SetVisible(Visivel(QString::fromLatin1(c.campo.nome), FParam.FormaDepreciacao));
}

void TnRukComparativoDepreciacaoDataSetDados::ConfigurarDisplayText() {
    for (const CampoResultado& c : kCampos)
        if (ehValor(c))
            cdsDados->FieldByName(QString::fromLatin1(c.campo.nome)).SetDisplayFormat(kFormato);
}

// Bands, centred, each holding its view's fields; the twelve values are summed in the footer.
void TnRukComparativoDepreciacaoDataSetDados::ConfigurarBandas(TnGerentecxGrid& gerente) {
    // Old bands are dropped first because this method runs again on the same manager after each
    // query.
    gerente.LimparBandas();
    // The columns are the fields visible now: a column the comparison hid is out of the grid, whatever
    // the layout held before.
    if (TnClientDataSet* ds = gerente.dataSet())
        for (int i = 0; i < ds->FieldCount(); ++i)
            gerente.SetColunaOculta(ds->Fields(i).FieldName(), !ds->Fields(i).Visible());
    // The bands have to exist with their captions before the fields are assigned to them, and
    // creating them in table order sets their order.
    for (const auto& [nome, caption] : kBandas)
        gerente.Banda(QString::fromLatin1(nome)).caption = QString::fromUtf8(caption);
    for (const CampoResultado& c : kCampos)
        gerente.SetarBandaField(QString::fromLatin1(c.campo.nome), QString::fromLatin1(c.banda));
    // The sums are not cleared with the bands, so a field already in the list is skipped;
    // otherwise each reconfiguration would add it once more.
    for (const QString& campo : kSomas.split(u';'))
        if (!gerente.camposSoma().contains(campo))
            gerente.AdicionarSoma(campo);
    // Comes last, once hidden columns, bands and sums are all in place, so that the grid is
    // refreshed from the complete set.
    gerente.AtualizarBandasGrid();
}

// ---------------------------------------------------------------- processor

IGerarComparativoDepreciacao& TnRukComparativoDepreciacaoProcessarDados::Inicializar(const TnParametroConf& parametros) {
    FParam = parametros;
    return *this;
}

// Stores the callback and returns the object itself, so the call can be chained before Executar.
// Setting it is optional.
IGerarComparativoDepreciacao& TnRukComparativoDepreciacaoProcessarDados::AtualizaProgresso(TAtualizaProgresso progresso) {
    FAtualizaProgresso = std::move(progresso);
    return *this;
}

// Prepares the structure with the same parameters the rows will use, then fills it. The order
// matters: ProcessarDados finds its target fields by name.
void TnRukComparativoDepreciacaoProcessarDados::Executar(TnClientDataSet& ds) {
    Factory()->DataSetDados(FParam)->ConfigurarDataSet(ds);
    ProcessarDados(ds);
}

void TnRukComparativoDepreciacaoProcessarDados::ProcessarDados(TnClientDataSet& ds) {
    // The listing is read in full before the target is touched, so an exception while reading
    // leaves the previous rows in place.
    const std::unique_ptr<TnClientDataSet> lista = TnRukServicosEncargo::ListarEncargoComparativoDepreciacao(
        FParam.CodigoEmpresa, FParam.CodigoEstab, FParam.ContaContabil, FParam.PeriodoInicial, FParam.PeriodoFinal, FParam.NumeroBem);
    ds.DisableControls();
    // Runs on every way out, exceptions included, so the controls are never left disabled. First
    // comes after the index is set, so the cursor lands on the first row in index order.
    struct Final {
        TnClientDataSet& ds;
        ~Final() {
            ds.EnableControls();
            ds.SetIndexFieldNames(kIndice);
            ds.First();
        }
    } final_{ds};
    ds.EmptyDataSet();
    const auto c = [&](const char* n) -> TnField& { return lista->FieldByName(QString::fromLatin1(n)); };
    const auto r = [&](const char* n) -> TnField& { return ds.FieldByName(QString::fromLatin1(n)); };
    for (lista->First(); !lista->Eof(); lista->Next()) {
        // An empty std::function would throw when called, so a processor without a callback skips
        // the notice.
        if (FAtualizaProgresso)
            FAtualizaProgresso(QStringLiteral("Processando dados..."));
        ds.Append();
        // These fields have the same name on both sides and are copied as variants, so a value the
        // listing left unset is not forced through a typed conversion here.
        for (const char* n : {"CodigoEstab", "CodigoBem", "Descricao", "Adicao", "DataAquisicao", "ContaCtb", "NumeroBem"})
            r(n).SetAsVariant(c(n).AsVariant());
        r("PeriodoInicial").SetAsDate(FParam.PeriodoInicial);
        r("PeriodoFinal").SetAsDate(FParam.PeriodoFinal);
        // Residual is value less accumulated charge, worked out per view. With 1000 and 400 in the
        // fiscal view and 1000 and 250 in the societário one, the residuals are 600 and 750, and
        // the fiscal/societário difference below is 600 - 750 = -150. The sign is kept: negative
        // means the first view named has the lower residual.
        const Currency fiscal = c("Valor").AsCurrency() - c("EncargoFiscal").AsCurrency();
        const Currency societario = c("ValorSocietario").AsCurrency() - c("EncargoSocietario").AsCurrency();
        const Currency justo = c("ValorJusto").AsCurrency() - c("EncargoJusto").AsCurrency();
        r("FiscalValor").SetAsCurrency(c("Valor").AsCurrency());
        r("FiscalDepreciacao").SetAsCurrency(c("EncargoFiscal").AsCurrency());
        r("FiscalResidual").SetAsCurrency(fiscal);
        r("SocietarioValor").SetAsCurrency(c("ValorSocietario").AsCurrency());
        r("SocietarioDepreciacao").SetAsCurrency(c("EncargoSocietario").AsCurrency());
        r("SocietarioResidual").SetAsCurrency(societario);
        r("JustoValor").SetAsCurrency(c("ValorJusto").AsCurrency());
        r("JustoDepreciacao").SetAsCurrency(c("EncargoJusto").AsCurrency());
        r("JustoResidual").SetAsCurrency(justo);
        r("DifResidualFiscalSocietario").SetAsCurrency(fiscal - societario);
        r("DifResidualFiscalJusto").SetAsCurrency(fiscal - justo);
        r("DifResidualSocietarioJusto").SetAsCurrency(societario - justo);
        ds.Post();
    }
}

// ---------------------------------------------------------------- listing

std::unique_ptr<TnClientDataSet> TnRukServicosEncargo::ListarEncargoComparativoDepreciacao(const QString& codigoEmpresa,
                                                                                           const QString& codigoEstab,
                                                                                           const QString& contaContabil,
                                                                                           const QDate& periodoInicial,
                                                                                           const QDate& periodoFinal, const QString& numeroBem) {
    // The fields are created even when nothing is found, so the caller can rely on their names.
    // ProcessarDados reads them by these names.
    auto lista = std::make_unique<TnClientDataSet>();
    CriarCampos(*lista, {{"CodigoBem", TnFieldType::Float},
                         {"CodigoEstab", TnFieldType::Float},
                         {"Descricao", TnFieldType::String, 100},
                         {"NumeroBem", TnFieldType::Integer},
                         {"Adicao", TnFieldType::Integer},
                         {"DataAquisicao", TnFieldType::Date},
                         {"ContaCtb", TnFieldType::Float},
                         {"Valor", TnFieldType::Currency},
                         {"ValorSocietario", TnFieldType::Currency},
                         {"ValorJusto", TnFieldType::Currency},
                         {"EncargoFiscal", TnFieldType::Currency},
                         {"EncargoSocietario", TnFieldType::Currency},
                         {"EncargoJusto", TnFieldType::Currency}});
    lista->SetLogChanges(false);

    Connection& conn = ConexaoSessao();
    const saldosbem::Filtros filtros{codigoEmpresa.trimmed(), codigoEstab.trimmed(), contaContabil.trimmed(), numeroBem.trimmed()};
    // Figures of one place, indexed by view. The index is the numeric value of Visao, so it has to
    // stay within 0 to 2 and follow the order of lValores and lEncargos below.
    struct Figuras {
        Currency valor[3];
        Currency encargo[3];
    };
    QHash<Local, Figuras> porLocal;
    // Each view adds its figures to the same map, so a place known to several views becomes a
    // single row. A view that has nothing for the place leaves its slots as default-constructed
    // amounts.
    for (const Visao v : {Visao::Fiscal, Visao::Societario, Visao::ValorJusto}) {
        const saldosbem::Leitor leitor(conn, v, filtros);
        const int i = int(v);
        const QHash<Local, Currency> valores = leitor.ValoresFechamento(periodoFinal);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            porLocal[it.key()].valor[i] = it.value();
        const QHash<Local, Currency> encargos = leitor.EncargosAte(periodoFinal);
        // A place charged within the periods is listed even when it left by the end.
        QSet<Local> noPeriodo;
        for (const saldosbem::Encargo& e : leitor.EncargosPeriodo(periodoInicial, periodoFinal))
            noPeriodo.insert(e.local);
        // Accumulated charges alone don't bring a place into the list. They are kept if this view
        // or an earlier one already put the place in the map, or if this view charged it within
        // the periods.
        for (auto it = encargos.cbegin(); it != encargos.cend(); ++it)
            if (porLocal.contains(it.key()) || noPeriodo.contains(it.key()))
                porLocal[it.key()].encargo[i] = it.value();
    }
    // With no places the asset query is skipped, and the caller gets a list with fields but no
    // rows.
    if (porLocal.isEmpty())
        return lista;

    // The assets' own data, read once.
    QHash<qint64, QVariantList> bens;
    // Filtered by company and asset number only, because the establishment and account belong to
    // the place and were applied by the readers. The two-argument arg replaces both markers in one
    // pass, so a percent sign in the first filter's text is not taken for a marker.
    const auto q = conn.ExecutarSQL(QStringLiteral("SELECT PB.CODIGOBEM, PB.DESCRISAO, PB.NUMEROBEM, PB.ADICAO, PB.DATAAQUISICAO FROM RUKBEM PB "
                                                   "WHERE 1 = 1 %1 %2")
                                        .arg(FilterInterval(QStringLiteral("PB.CODIGOEMPRESA"), filtros.empresas),
                                             FilterInterval(QStringLiteral("PB.NUMEROBEM"), filtros.numerosBem)));
    // Keyed by asset code, with the values in a fixed order: description, number, addition,
    // acquisition date. The row loop reads them by position.
    for (q->First(); !q->Eof(); q->Next())
        bens.insert(q->Value(0).toLongLong(), {q->Value(1), q->Value(2), q->Value(3), q->Value(4)});

    QList<Local> locais = porLocal.keys();
    // QHash has no defined order, so sorting gives the listing the same order on each run.
    std::sort(locais.begin(), locais.end());
    TnField& lCodigoBem = lista->FieldByName(QStringLiteral("CodigoBem"));
    TnField& lCodigoEstab = lista->FieldByName(QStringLiteral("CodigoEstab"));
    TnField& lContaCtb = lista->FieldByName(QStringLiteral("ContaCtb"));
    TnField& lDescricao = lista->FieldByName(QStringLiteral("Descricao"));
    TnField& lNumeroBem = lista->FieldByName(QStringLiteral("NumeroBem"));
    TnField& lAdicao = lista->FieldByName(QStringLiteral("Adicao"));
    TnField& lDataAquisicao = lista->FieldByName(QStringLiteral("DataAquisicao"));
    TnField* const lValores[] = {&lista->FieldByName(QStringLiteral("Valor")), &lista->FieldByName(QStringLiteral("ValorSocietario")),
                                 &lista->FieldByName(QStringLiteral("ValorJusto"))};
    TnField* const lEncargos[] = {&lista->FieldByName(QStringLiteral("EncargoFiscal")), &lista->FieldByName(QStringLiteral("EncargoSocietario")),
                                  &lista->FieldByName(QStringLiteral("EncargoJusto"))};
    for (const Local& l : locais) {
        // Every key came from this map, so the lookup inserts nothing and the reference stays
        // valid for the whole iteration.
        const Figuras& f = porLocal[l];
        const QVariantList bem = bens.value(l.bem);
        lista->Append();
        lCodigoBem.SetAsFloat(double(l.bem));
        lCodigoEstab.SetAsFloat(l.estab);
        lContaCtb.SetAsFloat(double(l.conta));
        // An asset the query didn't return gives an empty list; its row is still written with the
        // figures, but without description, number, addition or date.
        if (bem.size() == 4) {
            // Cut to the 100 characters the field is declared with.
            lDescricao.SetAsString(bem[0].toString().left(100));
            lNumeroBem.SetAsVariant(bem[1]);
            lAdicao.SetAsVariant(bem[2]);
            lDataAquisicao.SetAsVariant(bem[3]);
        }
        for (int i = 0; i < 3; ++i) {
            lValores[i]->SetAsCurrency(f.valor[i]);
            lEncargos[i]->SetAsCurrency(f.encargo[i]);
        }
        lista->Post();
    }
    lista->First();
    return lista;
}
