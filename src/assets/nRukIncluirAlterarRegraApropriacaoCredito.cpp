/*
 * Lists assets with their credit rules in an editable dataset, checks the edited rows and saves
 * them to RUKCFGDACON, rebuilding the instalments in RUKCREDITODACON. FParans.Inclusao() splits
 * nearly every step in two: adding a rule after an asset's last closed one, or altering stored
 * rules. ListarDadosCds fills the rows, the Validar methods judge the current row, and
 * SalvarAlteracoes writes the selected rows in one transaction. The field maps point at the
 * current row of their dataset, so a method works on whatever row the cursor stands on. The visual
 * columns ending in "Banco" keep the values as last loaded or saved, for comparison.
 */
#include "assets/nRukIncluirAlterarRegraApropriacaoCredito.h"

#include "assets/nRukDMRUKCFGDACON.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "process/FraProgresso.h"

#include <cmath>

namespace {

// A date read back by a column-value query (SQLite may give text).
QDate comoData(const QVariant& v) {
    // Ten characters are the date part of ISO text: "2024-03-31 00:00:00" gives 31/03/2024. An
    // empty value ends as an invalid date, which the callers test with isValid.
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDate data(const TnField* f) { return f && !f->IsNull() ? f->AsDate() : QDate(); }
// Turns an invalid date into a null value, so that an empty date clears the column.
QVariant valorData(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// An empty date counts as the earliest of all.
qint64 diaJuliano(const TnField* f) { return f->IsNull() ? 0 : f->AsDate().toJulianDay(); }

// The engine's own writes go into read-only columns too.
void escrever(TnField* f, const QVariant& v) {
    // The flag is put back on both ways out; otherwise a value refused by the field would leave a
    // read-only column open to typing.
    const bool somenteLeitura = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        f->SetAsVariant(v);
    } catch (...) {
        f->SetReadOnly(somenteLeitura);
        throw;
    }
    f->SetReadOnly(somenteLeitura);
}

// Two nulls are equal, and a null differs from any value. The type of the first field decides how
// both are compared, so pass fields of the same kind.
bool mesmoValor(const TnField* a, const TnField* b) {
    if (a->IsNull() || b->IsNull())
        return a->IsNull() == b->IsNull();
    if (a->DataType() == TnFieldType::Date || a->DataType() == TnFieldType::DateTime)
        return a->AsDate() == b->AsDate();
    // Amounts count as equal when less than half a cent apart: 10.00 and 10.004 are the same,
    // 10.00 and 10.01 are not.
    return std::abs(a->AsFloat() - b->AsFloat()) < 0.005;
}

// Text that is not one whole number gives 0: "50" gives 50, but a list such as "50,51" gives 0.
int inteiroOuZero(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Finds the label of a code in a "label=code;label=code" list; in "A=1;B=8" code 8 gives "B". An
// unknown code gives an empty text. A label may contain neither ";" nor "=", as both are
// separators here.
QString rotulo(const char* lista, int codigo) {
    if (codigo == 999)
        return QStringLiteral("Todos");
    for (const QString& par : QString::fromUtf8(lista).split(QLatin1Char(';'))) {
        const int igual = par.indexOf(QLatin1Char('='));
        if (par.mid(igual + 1).trimmed().toInt() == codigo)
            return par.left(igual);
    }
    return {};
}

}  // namespace

// Binds each member to the column of the same name. The pointers lead into ds, so the map has to
// be bound before it is used and must not outlive those fields.
void TMapCdsVisual::Mapear(TnClientDataSet& ds) {
    FieldMapper::MapearFields(ds, {RUK_CAMPO(*this, SELECIONADO),
                                   RUK_CAMPO(*this, CodigoBem),
                                   RUK_CAMPO(*this, SEQ),
                                   RUK_CAMPO(*this, NumeroBem),
                                   RUK_CAMPO(*this, Adicao),
                                   RUK_CAMPO(*this, DescricaoBem),
                                   RUK_CAMPO(*this, Aproveitamento),
                                   RUK_CAMPO(*this, DescricaoAproveitamento),
                                   RUK_CAMPO(*this, DataInicialCredito),
                                   RUK_CAMPO(*this, DataFinalCredito),
                                   RUK_CAMPO(*this, ValorOperacao),
                                   RUK_CAMPO(*this, ValorBsCalculo),
                                   RUK_CAMPO(*this, TipoApuracao),
                                   RUK_CAMPO(*this, DescricaoTipoApuracao),
                                   RUK_CAMPO(*this, Identificacao),
                                   RUK_CAMPO(*this, DescricaoIdentificacao),
                                   RUK_CAMPO(*this, Origem),
                                   RUK_CAMPO(*this, DescricaoOrigem),
                                   RUK_CAMPO(*this, Utilizacao),
                                   RUK_CAMPO(*this, DescricaoUtilizacao),
                                   RUK_CAMPO(*this, CSTPIS),
                                   RUK_CAMPO(*this, CSTCOFINS),
                                   RUK_CAMPO(*this, DataFinalAProveitamento),
                                   RUK_CAMPO(*this, DataAproveitamentoBanco),
                                   RUK_CAMPO(*this, DataInicialBanco),
                                   RUK_CAMPO(*this, DataFinalBanco),
                                   RUK_CAMPO(*this, ValorOpBanco),
                                   RUK_CAMPO(*this, ValorBsBanco),
                                   RUK_CAMPO(*this, TIPOALTERACAO),
                                   RUK_CAMPO(*this, DataFinalAproveitamentoAnterior)});
}

TnRukIncluirAlterarRegraApropriacaoCredito::TnRukIncluirAlterarRegraApropriacaoCredito(TnClientDataSet& cdsVisual, const TParams& params,
                                                                                       const TMapCdsVisual& mapVisual)
    : FParans(params), FCdsVisual(cdsVisual), FMapVisual(mapVisual) {}

TnRukIncluirAlterarRegraApropriacaoCredito::~TnRukIncluirAlterarRegraApropriacaoCredito() = default;

// The codes are the ones stored in TIPODACONCREDITO, so renumbering a label would change the
// meaning of saved rules. SugerirDataFinalCredito also treats 6, 7 and 9 specially.
QString TnRukIncluirAlterarRegraApropriacaoCredito::GetAproveitamento(int codigo) {
    return rotulo(
        "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;"
        "Depreciação=6;Amortização=7;Outra periodicidade definida em Lei=9",
        codigo);
}

// Here 0 is a real choice, so it cannot mean "no filter"; GetFiltros uses 999 for that.
QString TnRukIncluirAlterarRegraApropriacaoCredito::GetTipoApuracao(int codigo) {
    return rotulo("Demais Receitas=0;Bebidas Frias Cervejas=62;Bebidas Frias Demais Bebidas=63", codigo);
}

QString TnRukIncluirAlterarRegraApropriacaoCredito::GetIdentificacao(int codigo) {
    return rotulo(
        "Edificações e Benfeitorias em Imóveis Próprios=1;Edificações e Benfeitorias em Imóveis de Terceiros=2;Instalações=3;"
        "Máquinas=4;Equipamentos=5;Veículos=6;Outras Situações=99",
        codigo);
}

QString TnRukIncluirAlterarRegraApropriacaoCredito::GetOrigem(int codigo) {
    return rotulo("Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1", codigo);
}

QString TnRukIncluirAlterarRegraApropriacaoCredito::GetUtilizacao(int codigo) {
    return rotulo("Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a Terceiros=3;Outros=9", codigo);
}

// ---------------------------------------------------------------- listing

QString TnRukIncluirAlterarRegraApropriacaoCredito::GetFiltroBem() const {
    // FilterInterval refuses anything but codes and ranges, so its text is safe in the SQL.
    return FilterInterval(QStringLiteral("PB.CODIGOBEM"), FParans.CodigoBem.trimmed(), TipoFiltro::Numerico, false);
}

// The left join keeps assets that have no rule: they give one row whose PD columns are null. A
// null SEQ is therefore the sign of "no rule yet" in the methods below. An asset with several
// rules gives one row for each.
QString TnRukIncluirAlterarRegraApropriacaoCredito::GetSql() const {
    return QStringLiteral(
        "select PB.CODIGOEMPRESA, PB.CODIGOBEM, PB.NUMEROBEM, PB.ADICAO, PB.DESCRISAO, PD.TIPODACONCREDITO, PD.SEQ, "
        "PD.DATAINICIAL, PD.DATAFINAL, PD.BASECALCULO, PD.TIPOAPURACAO, PD.IDENTIFICACAOBEM, PD.ORIGEMBEM, "
        "PD.UTILIZACAOBEM, PD.CDSITUATRIBUTCOFINS, PD.VALOROPERACAO, PD.DATAFINALAPROVEITAMENTO, PD.CDSITUATRIBUTPIS, "
        "PB.VALOR from RUKBEM PB left join RUKCFGDACON PD ON PD.CODIGOBEM = PB.CODIGOBEM ");
}

// Builds the where clause from the parameters that are filled in, or an empty text when none is.
// FFiltroBem must already be set, which CarregarDados does first.
QString TnRukIncluirAlterarRegraApropriacaoCredito::GetFiltros() const {
    QStringList c;
    if (FParans.CodigoEmpresa != 0)
        c << QStringLiteral("PB.CODIGOEMPRESA = :pCodigoEmpresa");
    // These conditions apply to alteration only. In an inclusion the same parameters are not
    // filters but the values of the new rule, which SetarDadosInclusao writes into each row.
    if (!FParans.Inclusao()) {
        // Alteration changes stored rules: an asset without any has no row to alter.
        c << QStringLiteral("PD.SEQ IS NOT NULL");
        for (const auto& [coluna, texto] : {std::pair{QStringLiteral("PD.CDSITUATRIBUTPIS"), FParans.CSTPIS},
                                            std::pair{QStringLiteral("PD.CDSITUATRIBUTCOFINS"), FParans.CSTCOFINS}}) {
            const QString f = FilterInterval(coluna, texto.trimmed(), TipoFiltro::Numerico, false);
            if (!f.trimmed().isEmpty())
                c << f.trimmed();
        }
        for (const auto& [coluna, valor] :
             {std::pair{"PD.TIPODACONCREDITO", FParans.Aproveitamento}, std::pair{"PD.TIPOAPURACAO", FParans.TipoApuracao},
              std::pair{"PD.IDENTIFICACAOBEM", FParans.Identificacao}, std::pair{"PD.ORIGEMBEM", FParans.Origem},
              std::pair{"PD.UTILIZACAOBEM", FParans.Utilizacao}})
            if (valor != 999)
                c << QStringLiteral("%1 = :p%2").arg(QString::fromLatin1(coluna), QString::fromLatin1(coluna).mid(3));
    }
    if (!FFiltroBem.trimmed().isEmpty())
        c << FFiltroBem.trimmed();
    if (FParans.DataInicial.isValid())
        c << QStringLiteral("PB.DATAAQUISICAO >= :pDataInicial");
    if (FParans.DataFinal.isValid())
        c << QStringLiteral("PB.DATAAQUISICAO <= :pDataFinal");
    return c.isEmpty() ? QString() : QStringLiteral(" where ") + c.join(QStringLiteral(" and "));
}

// Loads the rule with the highest SEQ of each asset. IgnorarInclusao uses it to tell whether a
// listed rule is the asset's last one and whether it is closed.
void TnRukIncluirAlterarRegraApropriacaoCredito::SugerirValoresSequenciaAnterior() {
    // The table is aliased PB so that the asset condition applies as written.
    const QString sql = QStringLiteral(
                            "select PB.CODIGOBEM, PB.SEQ, PB.VALOROPERACAO, PB.BASECALCULO, PB.DATAFINALAPROVEITAMENTO "
                            "from RUKCFGDACON PB where PB.SEQ = (select max(X.SEQ) from RUKCFGDACON X where X.CODIGOBEM = PB.CODIGOBEM)")
                        + (FFiltroBem.trimmed().isEmpty() ? QString() : QStringLiteral(" and ") + FFiltroBem.trimmed());
    FCurDadosAnterior = std::make_unique<TnClientDataSet>();
    FCurDadosAnterior->AbrirSQL(ConexaoSessao(), sql);
    FieldMapper::MapearFields(*FCurDadosAnterior,
                              {RUK_CAMPO(FMapSeqAnterior, CODIGOBEM), RUK_CAMPO(FMapSeqAnterior, SEQ), RUK_CAMPO(FMapSeqAnterior, VALOROPERACAO),
                               RUK_CAMPO(FMapSeqAnterior, BASECALCULO), RUK_CAMPO(FMapSeqAnterior, DATAFINALAPROVEITAMENTO)});
    // FindKey is given its values in this order, asset first and then sequence.
    FCurDadosAnterior->SetIndexFieldNames(QStringLiteral("CODIGOBEM;SEQ"));
}

// Loads what the instalments of each rule add up to, one row per asset and SEQ. The suggestions
// for a new rule subtract these sums from the amounts of the closed rule.
void TnRukIncluirAlterarRegraApropriacaoCredito::SugerirValoresBsCalcluloOperacao() {
    const QString sql = QStringLiteral(
                            "select PB.CODIGOBEM, PB.SEQ, ROUND(CAST(SUM(PB.VALOROPERACAO) AS NUMERIC), 2) AS VALOROPERACAO, "
                            "ROUND(CAST(SUM(PB.QUOTAMENSAL) AS NUMERIC), 2) AS QUOTAMENSAL from RUKCREDITODACON PB")
                        + (FFiltroBem.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + FFiltroBem.trimmed())
                        + QStringLiteral(" group by PB.CODIGOBEM, PB.SEQ");
    FCurDadosValorOpBsCalc = std::make_unique<TnClientDataSet>();
    FCurDadosValorOpBsCalc->AbrirSQL(ConexaoSessao(), sql);
    FieldMapper::MapearFields(*FCurDadosValorOpBsCalc, {RUK_CAMPO(FMapValorOpBs, CODIGOBEM), RUK_CAMPO(FMapValorOpBs, SEQ),
                                                        RUK_CAMPO(FMapValorOpBs, VALOROPERACAO), RUK_CAMPO(FMapValorOpBs, QUOTAMENSAL)});
    FCurDadosValorOpBsCalc->SetIndexFieldNames(QStringLiteral("CODIGOBEM;SEQ"));
}

void TnRukIncluirAlterarRegraApropriacaoCredito::CarregarDados() {
    Transacao t(ConexaoSessao(), true);
    // Has to come first: GetFiltros and both loads of suggestions read FFiltroBem.
    FFiltroBem = GetFiltroBem();
    const QString filtros = GetFiltros();
    SqlParams p;
    // Binds a parameter only if the where clause mentions it, since GetFiltros leaves out the
    // unused ones. The test is a plain text search, so no parameter name may be the beginning of
    // another.
    auto usar = [&](const QString& nome, const QVariant& v) {
        if (filtros.contains(QLatin1Char(':') + nome))
            p.set(nome, v);
    };
    usar(QStringLiteral("pCodigoEmpresa"), FParans.CodigoEmpresa);
    usar(QStringLiteral("pTIPODACONCREDITO"), FParans.Aproveitamento);
    usar(QStringLiteral("pTIPOAPURACAO"), FParans.TipoApuracao);
    usar(QStringLiteral("pIDENTIFICACAOBEM"), FParans.Identificacao);
    usar(QStringLiteral("pORIGEMBEM"), FParans.Origem);
    usar(QStringLiteral("pUTILIZACAOBEM"), FParans.Utilizacao);
    usar(QStringLiteral("pDataInicial"), FParans.DataInicial);
    usar(QStringLiteral("pDataFinal"), FParans.DataFinal);
    FCurDadosBanco = std::make_unique<TnClientDataSet>();
    FCurDadosBanco->AbrirSQL(ConexaoSessao(), GetSql() + filtros + QStringLiteral(" order by PB.CODIGOBEM, PD.SEQ"), p);
    FieldMapper::MapearFields(
        *FCurDadosBanco,
        {RUK_CAMPO(FMapBanco, CODIGOEMPRESA), RUK_CAMPO(FMapBanco, CODIGOBEM), RUK_CAMPO(FMapBanco, SEQ), RUK_CAMPO(FMapBanco, NUMEROBEM),
         RUK_CAMPO(FMapBanco, VALOR), RUK_CAMPO(FMapBanco, ADICAO), RUK_CAMPO(FMapBanco, DESCRISAO), RUK_CAMPO(FMapBanco, TIPODACONCREDITO),
         RUK_CAMPO(FMapBanco, DATAINICIAL), RUK_CAMPO(FMapBanco, DATAFINAL), RUK_CAMPO(FMapBanco, BASECALCULO),
         RUK_CAMPO(FMapBanco, TIPOAPURACAO), RUK_CAMPO(FMapBanco, IDENTIFICACAOBEM), RUK_CAMPO(FMapBanco, ORIGEMBEM),
         RUK_CAMPO(FMapBanco, UTILIZACAOBEM), RUK_CAMPO(FMapBanco, CDSITUATRIBUTCOFINS), RUK_CAMPO(FMapBanco, VALOROPERACAO),
         RUK_CAMPO(FMapBanco, DATAFINALAPROVEITAMENTO), RUK_CAMPO(FMapBanco, CDSITUATRIBUTPIS)});
    SugerirValoresSequenciaAnterior();
    SugerirValoresBsCalcluloOperacao();
    t.commit();
}

// Decides whether a row is left out of an inclusion. An asset without rules stays in; otherwise
// only its last rule counts, and only when closed. With SEQ 1 closed and SEQ 2 open, row 1 is not
// the last and row 2 is still open, so the asset is not offered. Once SEQ 2 is closed, row 2 alone
// is listed.
bool TnRukIncluirAlterarRegraApropriacaoCredito::IgnorarInclusao() {
    if (FMapBanco.SEQ->IsNull())
        return false;
    // FindKey also moves the cursor, so the date read on the next line belongs to this same rule.
    const bool ultima = FCurDadosAnterior->FindKey({ValorGrande(FMapBanco.CODIGOBEM->AsLargeInt()), FMapBanco.SEQ->AsInteger()});
    return !ultima || FMapSeqAnterior.DATAFINALAPROVEITAMENTO->IsNull();
}

// On success the cursor stands on the sums of that rule, and FMapValorOpBs can be read; after a
// false result its fields must not be used.
bool TnRukIncluirAlterarRegraApropriacaoCredito::LocalizarSoma(qint64 codigoBem, int seq) {
    return FCurDadosValorOpBsCalc->FindKey({ValorGrande(codigoBem), seq});
}

// An asset without a rule offers its full value and an open rule offers 0. A closed rule offers
// the remainder: 12000.00 with instalments adding up to 4500.00 gives 7500.00.
double TnRukIncluirAlterarRegraApropriacaoCredito::SugerirValorOperacao() {
    if (FMapBanco.SEQ->IsNull())
        return FMapBanco.VALOR->AsFloat();
    if (FMapBanco.DATAFINALAPROVEITAMENTO->IsNull())
        return 0;
    const qint64 bem = FMapBanco.CODIGOBEM->AsLargeInt();
    const int seq = FMapBanco.SEQ->AsInteger();
    // What the closed rule has not yet turned into instalments; all of it when it has none.
    const double usado = LocalizarSoma(bem, seq) ? FMapValorOpBs.VALOROPERACAO->AsFloat() : 0;
    return RoundValor(FMapBanco.VALOROPERACAO->AsFloat() - usado);
}

// Follows the same three cases as SugerirValorOperacao, but takes the sum of the monthly quotas
// from the calculation base.
double TnRukIncluirAlterarRegraApropriacaoCredito::SugerirBaseCalculo() {
    if (FMapBanco.SEQ->IsNull())
        return FMapBanco.VALOR->AsFloat();
    if (FMapBanco.DATAFINALAPROVEITAMENTO->IsNull())
        return 0;
    const qint64 bem = FMapBanco.CODIGOBEM->AsLargeInt();
    const int seq = FMapBanco.SEQ->AsInteger();
    const double usado = LocalizarSoma(bem, seq) ? FMapValorOpBs.QUOTAMENSAL->AsFloat() : 0;
    return RoundValor(FMapBanco.BASECALCULO->AsFloat() - usado);
}

// The new credit starts the day after the latest closing date among all the asset's rules:
// 31/03/2024 gives 01/04/2024. When no rule has been closed, the acquisition date is taken; if
// that is empty too, the result is an invalid date.
QDate TnRukIncluirAlterarRegraApropriacaoCredito::SugerirDataIncialCredito(qint64 codigoBem) {
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}};
    const QDate ultima = comoData(ConexaoSessao().PegarValorCampo(QStringLiteral("RUKCFGDACON"), QStringLiteral("MAX(DATAFINALAPROVEITAMENTO)"),
                                                                  QStringLiteral("CODIGOBEM = :pCodigoBem"), p));
    if (ultima.isValid())
        return ultima.addDays(1);
    return comoData(ConexaoSessao().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("DATAAQUISICAO"),
                                                    QStringLiteral("CODIGOBEM = :pCodigoBem"), p));
}

// The credit-rule register's table of months and its depreciation rule: one table for both.
int TnRukIncluirAlterarRegraApropriacaoCredito::PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem) {
    return TnRukDMRUKCFGDACON::PegarIncrementeMesesDataFinalDaconPorDepreciacao(codigoBem);
}

int TnRukIncluirAlterarRegraApropriacaoCredito::PegarIncrementoMesesDataFinalDacon(qint64 codigoBem, int tipo) {
    return TnRukDMRUKCFGDACON::PegarIncrementoMesesDataFinalDacon(codigoBem, tipo);
}

// Adds the months of the credit type to the start and moves to the end of that month. Type 9 has
// no period known here, so it gives no date, as does an empty start.
QDate TnRukIncluirAlterarRegraApropriacaoCredito::SugerirDataFinalCredito(qint64 codigoBem, int tipo, const QDate& inicio) {
    if (tipo == 9 || !inicio.isValid())
        return {};
    QDate d = inicio.addMonths(PegarIncrementoMesesDataFinalDacon(codigoBem, tipo));
    // Stepping back a day before the month end is taken keeps a start on the 1st from gaining a
    // month. With 60 months, 01/01/2024 leads to 01/01/2029, then to 31/12/2028; without the step
    // the result would be 31/01/2029.
    if (tipo == 6 || tipo == 7)
        d = d.addDays(-1);
    return FimDoMes(d);
}

// Fills a row for a new rule. The classification comes from the parameters and is the same in all
// rows, while amounts and dates are worked out from the asset and its last rule.
void TnRukIncluirAlterarRegraApropriacaoCredito::SetarDadosInclusao() {
    escrever(FMapVisual.TipoApuracao, FParans.TipoApuracao);
    escrever(FMapVisual.DescricaoTipoApuracao, GetTipoApuracao(FParans.TipoApuracao));
    escrever(FMapVisual.Identificacao, FParans.Identificacao);
    escrever(FMapVisual.DescricaoIdentificacao, GetIdentificacao(FParans.Identificacao));
    escrever(FMapVisual.Origem, FParans.Origem);
    escrever(FMapVisual.DescricaoOrigem, GetOrigem(FParans.Origem));
    escrever(FMapVisual.Utilizacao, FParans.Utilizacao);
    escrever(FMapVisual.DescricaoUtilizacao, GetUtilizacao(FParans.Utilizacao));
    // This column holds the code as text; InserirConfiguracaoDACON turns it back into a number.
    escrever(FMapVisual.Aproveitamento, QString::number(FParans.Aproveitamento));
    escrever(FMapVisual.DescricaoAproveitamento, GetAproveitamento(FParans.Aproveitamento));
    escrever(FMapVisual.CSTPIS, inteiroOuZero(FParans.CSTPIS));
    escrever(FMapVisual.CSTCOFINS, inteiroOuZero(FParans.CSTCOFINS));
    escrever(FMapVisual.ValorOperacao, SugerirValorOperacao());
    escrever(FMapVisual.ValorBsCalculo, SugerirBaseCalculo());
    // Kept for ValidarDataCredito, which refuses a start before this date.
    escrever(FMapVisual.DataFinalAproveitamentoAnterior, valorData(data(FMapBanco.DATAFINALAPROVEITAMENTO)));
    // Rows listed for inclusion start with 2 and rows listed for alteration with 0.
    // ValidarAlteracao sets 1 when a value was edited, and MarcarGravado returns the row to 0.
    escrever(FMapVisual.TIPOALTERACAO, 2);
    const qint64 bem = FMapBanco.CODIGOBEM->AsLargeInt();
    const QDate inicio = SugerirDataIncialCredito(bem);
    if (inicio.isValid())
        escrever(FMapVisual.DataInicialCredito, inicio);
    // An invalid start gives an invalid end as well, and then both dates of the row stay empty.
    const QDate fim = SugerirDataFinalCredito(bem, FParans.Aproveitamento, inicio);
    if (fim.isValid())
        escrever(FMapVisual.DataFinalCredito, fim);
}

// Fills a row from the stored rule itself, so that it starts out equal to the database.
void TnRukIncluirAlterarRegraApropriacaoCredito::SetarDadosAlteracao() {
    const int apuracao = FMapBanco.TIPOAPURACAO->AsInteger(), identificacao = FMapBanco.IDENTIFICACAOBEM->AsInteger(),
              origem = FMapBanco.ORIGEMBEM->AsInteger(), utilizacao = FMapBanco.UTILIZACAOBEM->AsInteger(),
              tipo = FMapBanco.TIPODACONCREDITO->AsInteger();
    escrever(FMapVisual.TipoApuracao, apuracao);
    escrever(FMapVisual.DescricaoTipoApuracao, GetTipoApuracao(apuracao));
    escrever(FMapVisual.Identificacao, identificacao);
    escrever(FMapVisual.DescricaoIdentificacao, GetIdentificacao(identificacao));
    escrever(FMapVisual.Origem, origem);
    escrever(FMapVisual.DescricaoOrigem, GetOrigem(origem));
    escrever(FMapVisual.Utilizacao, utilizacao);
    escrever(FMapVisual.DescricaoUtilizacao, GetUtilizacao(utilizacao));
    escrever(FMapVisual.Aproveitamento, QString::number(tipo));
    escrever(FMapVisual.DescricaoAproveitamento, GetAproveitamento(tipo));
    escrever(FMapVisual.CSTPIS, FMapBanco.CDSITUATRIBUTPIS->AsVariant());
    escrever(FMapVisual.CSTCOFINS, FMapBanco.CDSITUATRIBUTCOFINS->AsVariant());
    escrever(FMapVisual.TIPOALTERACAO, 0);
    escrever(FMapVisual.ValorOperacao, FMapBanco.VALOROPERACAO->AsVariant());
    escrever(FMapVisual.ValorBsCalculo, FMapBanco.BASECALCULO->AsVariant());
    // A closing date already stored wins over the one given in the parameters. The proposed date
    // is not copied to DataAproveitamentoBanco, so ValidarAlteracao sees it as a change, while a
    // stored date sits in both columns and does not.
    if (!FMapBanco.DATAFINALAPROVEITAMENTO->IsNull()) {
        escrever(FMapVisual.DataFinalAProveitamento, FMapBanco.DATAFINALAPROVEITAMENTO->AsDate());
        escrever(FMapVisual.DataAproveitamentoBanco, FMapBanco.DATAFINALAPROVEITAMENTO->AsDate());
    } else if (FParans.DataFinalAProveitamento.isValid()) {
        escrever(FMapVisual.DataFinalAProveitamento, FParans.DataFinalAProveitamento);
    }
    escrever(FMapVisual.DataInicialCredito, valorData(data(FMapBanco.DATAINICIAL)));
    escrever(FMapVisual.DataFinalCredito, valorData(data(FMapBanco.DATAFINAL)));
}

// Turns each database row into one visual row. Columns common to both modes are written here, and
// the rest by SetarDadosInclusao or SetarDadosAlteracao.
void TnRukIncluirAlterarRegraApropriacaoCredito::ListarDadosCds() {
    CarregarDados();
    for (FCurDadosBanco->First(); !FCurDadosBanco->Eof(); FCurDadosBanco->Next()) {
        if (FParans.Inclusao() && IgnorarInclusao())
            continue;
        FCdsVisual.Append();
        try {
            // The code is held as a floating-point number and cast back to qint64 when read; this
            // is exact up to 2^53.
            escrever(FMapVisual.CodigoBem, double(FMapBanco.CODIGOBEM->AsLargeInt()));
            // An asset without a rule gets 0, so the rule inserted later as SEQ + 1 is number 1.
            escrever(FMapVisual.SEQ, FMapBanco.SEQ->IsNull() ? 0 : FMapBanco.SEQ->AsInteger());
            escrever(FMapVisual.NumeroBem, FMapBanco.NUMEROBEM->AsFloat());
            escrever(FMapVisual.Adicao, FMapBanco.ADICAO->AsInteger());
            escrever(FMapVisual.DescricaoBem, FMapBanco.DESCRISAO->AsString().left(50));
            if (FParans.Inclusao())
                SetarDadosInclusao();
            else
                SetarDadosAlteracao();
            // These copies must follow the filling above, because they take whatever was stored or
            // suggested as the starting point. ValidarAlteracao compares the edited columns with
            // them.
            escrever(FMapVisual.DataInicialBanco, FMapVisual.DataInicialCredito->AsVariant());
            escrever(FMapVisual.DataFinalBanco, FMapVisual.DataFinalCredito->AsVariant());
            escrever(FMapVisual.ValorOpBanco, FMapVisual.ValorOperacao->AsVariant());
            escrever(FMapVisual.ValorBsBanco, FMapVisual.ValorBsCalculo->AsVariant());
            // Rows start out selected, and SalvarAlteracoes saves only those still selected.
            escrever(FMapVisual.SELECIONADO, 1);
            FCdsVisual.Post();
        } catch (...) {
            // Removes the half-filled row before the error goes on to the caller.
            FCdsVisual.Cancel();
            throw;
        }
    }
    // FMapBanco, FMapSeqAnterior and FMapValorOpBs point into these datasets. Methods that read
    // them, such as IgnorarInclusao and SugerirValorOperacao, can thus be called only while the
    // listing runs.
    FCurDadosBanco.reset();
    FCurDadosAnterior.reset();
    FCurDadosValorOpBsCalc.reset();
    FCdsVisual.First();
}

// ---------------------------------------------------------------- checks of a row

void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarAlteracao() {
    // Compares each editable date and amount with its saved copy. The flag is only raised here;
    // values typed back to what they were do not lower it.
    const bool mudou = !mesmoValor(FMapVisual.DataFinalAProveitamento, FMapVisual.DataAproveitamentoBanco)
                       || !mesmoValor(FMapVisual.DataInicialCredito, FMapVisual.DataInicialBanco)
                       || !mesmoValor(FMapVisual.DataFinalCredito, FMapVisual.DataFinalBanco)
                       || !mesmoValor(FMapVisual.ValorOperacao, FMapVisual.ValorOpBanco)
                       || !mesmoValor(FMapVisual.ValorBsCalculo, FMapVisual.ValorBsBanco);
    if (mudou)
        escrever(FMapVisual.TIPOALTERACAO, 1);
}

// Checks that the closing date of an altered rule lies within its credit period, both ends
// included. For 01/01/2024 to 31/12/2024, a closing on 31/12/2024 passes and one on 01/01/2025 is
// refused. Inclusions are not checked.
void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarDataAproveitamento() {
    if (FParans.Inclusao())
        return;
    // An empty closing date counts as day 0 and so lies before any filled start: such a row is
    // refused.
    const qint64 aproveitamento = diaJuliano(FMapVisual.DataFinalAProveitamento);
    if (aproveitamento > diaJuliano(FMapVisual.DataFinalCredito) || diaJuliano(FMapVisual.DataInicialCredito) > aproveitamento)
        throw EnField(FMapVisual.DataFinalAProveitamento,
                      QStringLiteral("Data final Aproveitamento deve ser maior que Data Inicial de Crédito e Menor que Data Final de Crédito"));
}

// Compares the closing date with the start of the asset's next rule, SEQ + 1. Without a closing
// date or a next rule there is nothing to compare, and the row passes. The same day in both is
// accepted.
void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarDataAproveitamentoSeqPosterior() {
    if (FMapVisual.DataFinalAProveitamento->IsNull())
        return;
    const QDate posterior = comoData(ConexaoSessao().PegarValorCampo(
        QStringLiteral("RUKCFGDACON"), QStringLiteral("DATAINICIAL"), QStringLiteral("CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(qint64(FMapVisual.CodigoBem->AsFloat()))},
         {QStringLiteral("pSeq"), FMapVisual.SEQ->AsInteger() + 1}}));
    if (posterior.isValid() && FMapVisual.DataFinalAProveitamento->AsDate() > posterior)
        throw EnField(FMapVisual.DataFinalAProveitamento,
                      QStringLiteral("A Data final Aproveitamento não pode ser maior que a Data Inicial de Crédito Posterior"));
}

// Matters only to a new rule that follows a closed one. Starting on the closing day itself is
// accepted, although the suggested start is the day after.
void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarDataCredito() {
    if (!FParans.Inclusao() || FMapVisual.DataFinalAproveitamentoAnterior->IsNull())
        return;
    if (diaJuliano(FMapVisual.DataFinalAproveitamentoAnterior) > diaJuliano(FMapVisual.DataInicialCredito))
        throw EnField(FMapVisual.DataInicialCredito,
                      QStringLiteral("A data Inicial não pode ser menor que a Data Final de aproveitamento da sequência Anterior!"));
}

// The first check that fails throws and names its field, so their order decides which message the
// user gets.
void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarData() {
    ValidarDataAproveitamento();
    ValidarDataAproveitamentoSeqPosterior();
    ValidarDataCredito();
}

// ---------------------------------------------------------------- replication

template <typename F>
void TnRukIncluirAlterarRegraApropriacaoCredito::ReplicarField(const QString& campo, F copiar) {
    if (!FCdsVisual.Active() || FCdsVisual.IsEmpty())
        return;
    // Ends a pending edit first, so that the value just typed is in the record before it is read
    // and the cursor moves.
    FCdsVisual.CheckBrowseMode();
    TnField& f = FCdsVisual.FieldByName(campo);
    // Must be read before the loop: f shows the value of the current row and changes as the cursor
    // moves.
    const QVariant valor = copiar(f);
    const TnBookmark atual = FCdsVisual.GetBookmark();
    for (FCdsVisual.First(); !FCdsVisual.Eof(); FCdsVisual.Next()) {
        FCdsVisual.Edit();
        try {
            f.SetAsVariant(valor);
            FCdsVisual.Post();
        } catch (...) {
            FCdsVisual.Cancel();
            throw;
        }
    }
    if (FCdsVisual.BookmarkValid(atual))
        FCdsVisual.GotoBookmark(atual);
}

// Copies the date of the current row to the other rows. An empty date is copied as well, so
// clearing it in one row and replicating clears it in all.
void TnRukIncluirAlterarRegraApropriacaoCredito::ReplicarFieldDateTime(const QString& campo) {
    ReplicarField(campo, [](const TnField& f) { return f.IsNull() ? QVariant() : QVariant(f.AsDate()); });
}

void TnRukIncluirAlterarRegraApropriacaoCredito::ReplicarFieldDouble(const QString& campo) {
    ReplicarField(campo, [](const TnField& f) { return f.IsNull() ? QVariant() : QVariant(f.AsFloat()); });
}

// ---------------------------------------------------------------- save

void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarConfiguracaoFiscalBem(qint64 codigoBem) {
    // The exception ends the whole save, not just this asset, because ProcessarRegistro runs
    // inside one transaction.
    if (!TnRukServicos::PossuiConfiguracaoFiscal(codigoBem))
        throw nException(QStringLiteral("Bem sem configuração Fiscal. Não foi possível gerar Crédito Dacon."));
}

// Guards against a rule stored since the listing. If the row was listed with SEQ 2 and a SEQ 3
// exists by now, the inclusion is refused.
void TnRukIncluirAlterarRegraApropriacaoCredito::ValidarSequenciaInclusao(qint64 codigoBem, int seq) {
    if (ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKCFGDACON"), QStringLiteral("SEQ"),
                                         QStringLiteral("CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
                                         {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pSeq"), seq}}))
        throw nException(QStringLiteral("Já foi incluído aproveitamento para este Bem."));
}

// Stores the closing date of the altered rule. ProcessarRegistro does this before the rebuild,
// which is given only the asset and a date and so has to find the new closing date in the table.
void TnRukIncluirAlterarRegraApropriacaoCredito::InserirDataFinalAProveitamento() {
    ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("UPDATE RUKCFGDACON SET DATAFINALAPROVEITAMENTO = :pData WHERE CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
        {{QStringLiteral("pData"), valorData(data(FMapVisual.DataFinalAProveitamento))},
         {QStringLiteral("pCodigoBem"), ValorGrande(qint64(FMapVisual.CodigoBem->AsFloat()))},
         {QStringLiteral("pSeq"), FMapVisual.SEQ->AsInteger()}});
}

// Looks for instalments under this sequence in RUKCREDITODACON, not for the rule itself.
bool TnRukIncluirAlterarRegraApropriacaoCredito::ExisteSequenciaConfiguracao(qint64 codigoBem, int seq) {
    return ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKCREDITODACON"), QStringLiteral("SEQ"),
                                            QStringLiteral("CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
                                            {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pSeq"), seq}});
}

// Inserts the rule that follows the current row, numbered SEQ + 1. An inclusion takes amounts,
// type and dates from the row; an alteration takes the new type from the parameters and works out
// the remainder left by the altered rule.
void TnRukIncluirAlterarRegraApropriacaoCredito::InserirConfiguracaoDACON() {
    const qint64 bem = qint64(FMapVisual.CodigoBem->AsFloat());
    const int seq = FMapVisual.SEQ->AsInteger();
    InsertRukCFGDACON r;
    r.SetCodigoBem(bem)
        .SetSeq(seq + 1)
        .SetDataInicial(data(FMapVisual.DataInicialCredito))
        .SetTipoApuracao(FMapVisual.TipoApuracao->AsInteger())
        .SetIdentificacaoBem(FMapVisual.Identificacao->AsInteger())
        .SetOrigemBem(FMapVisual.Origem->AsInteger())
        .SetUtilizacaoBem(FMapVisual.Utilizacao->AsInteger())
        .SetCdSituaTributPis(FMapVisual.CSTPIS->AsInteger())
        .SetCdSituaTributCofins(FMapVisual.CSTCOFINS->AsInteger());
    if (FParans.Inclusao()) {
        r.SetBaseCalculo(RoundValor(FMapVisual.ValorBsCalculo->AsFloat()))
            .SetValorOperacao(RoundValor(FMapVisual.ValorOperacao->AsFloat()))
            .SetTipoDaconCredito(FMapVisual.Aproveitamento->AsString().trimmed().toInt())
            .SetDataFinal(data(FMapVisual.DataFinalCredito));
        if (!FMapVisual.DataFinalAProveitamento->IsNull())
            r.SetDataFinalAproveitamento(FMapVisual.DataFinalAProveitamento->AsDate());
    } else {
        // The follow-up rule takes over what the altered rule's instalments no longer cover.
        auto somas = ConexaoSessao().ExecutarSQL(
            QStringLiteral("SELECT ROUND(CAST(SUM(QUOTAMENSAL) AS NUMERIC), 2), ROUND(CAST(SUM(VALOROPERACAO) AS NUMERIC), 2) "
                           "FROM RUKCREDITODACON WHERE CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
            {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}, {QStringLiteral("pSeq"), seq}});
        somas->First();
        // With no instalments SUM gives NULL, which reads as 0, and the follow-up rule receives
        // the full amounts.
        const double q = somas->Eof() ? 0 : somas->Value(0).toDouble();
        const double v = somas->Eof() ? 0 : somas->Value(1).toDouble();
        // Continues the day after the altered rule closes: 30/06/2024 gives 01/07/2024. It
        // replaces the start that was set from the row above.
        const QDate inicio = data(FMapVisual.DataFinalAProveitamento).addDays(1);
        // With a base of 48000.00 and remaining quotas of 18000.00, the new rule gets 30000.00.
        // The sums are right only if the altered rule's instalments were rebuilt before this call.
        r.SetDataInicial(inicio)
            .SetBaseCalculo(RoundValor(FMapVisual.ValorBsCalculo->AsFloat() - q))
            .SetValorOperacao(RoundValor(FMapVisual.ValorOperacao->AsFloat() - v))
            .SetDataFinal(SugerirDataFinalCredito(bem, FParans.NovoAproveitamento, inicio))
            .SetTipoDaconCredito(FParans.NovoAproveitamento);
    }
    r.ExecSQL();
}

// Validates and saves each row the dataset lets through; SalvarAlteracoes has already filtered it
// to the selected ones. It also gathers the assets saved, for FLstBens.
void TnRukIncluirAlterarRegraApropriacaoCredito::ProcessarRegistro(TnFraProgresso* progresso, QList<QPair<qint64, QString>>& bens) {
    const int total = FCdsVisual.RecordCount();
    if (progresso) {
        progresso->MostrarSimples();
        progresso->ConfigurarProgressoTotal(total, QStringLiteral("Salvando Créditos Dacon..."));
    }
    for (FCdsVisual.First(); !FCdsVisual.Eof(); FCdsVisual.Next()) {
        const qint64 bem = qint64(FMapVisual.CodigoBem->AsFloat());
        const int seq = FMapVisual.SEQ->AsInteger();
        // These checks come before the row's own writes, and a failure in any row abandons the
        // rows already processed as well.
        ValidarConfiguracaoFiscalBem(bem);
        ValidarDataAproveitamento();
        ValidarDataCredito();
        if (progresso)
            progresso->IncProgressoTotal();
        if (FParans.Inclusao()) {
            ValidarSequenciaInclusao(bem, seq + 1);
            InserirConfiguracaoDACON();
        } else {
            InserirDataFinalAProveitamento();
            // Rebuilds the altered rule with its new closing date, so that
            // InserirConfiguracaoDACON subtracts the current instalments and not those of the old
            // period.
            TnRukServicosDACON::RegerarCreditosDaconBem(bem, QDate());
            if (FParans.IncluirAproveitamento == 1 && !ExisteSequenciaConfiguracao(bem, seq + 1))
                InserirConfiguracaoDACON();
        }
        // Runs once the rules are final, so that a rule just inserted also gets its instalments.
        TnRukServicosDACON::RegerarCreditosDaconBem(bem, QDate());
        // An asset may have several rules among the rows, but it is listed only once.
        bool presente = false;
        for (const auto& b : bens)
            presente = presente || b.first == bem;
        if (!presente)
            bens << QPair<qint64, QString>(bem, FMapVisual.DescricaoBem->AsString());
    }
}

// Makes the saved copies equal to the current values, so that a later ValidarAlteracao compares
// against what is now in the database.
void TnRukIncluirAlterarRegraApropriacaoCredito::MarcarGravado() {
    FCdsVisual.Edit();
    escrever(FMapVisual.TIPOALTERACAO, 0);
    escrever(FMapVisual.DataAproveitamentoBanco, FMapVisual.DataFinalAProveitamento->AsVariant());
    escrever(FMapVisual.DataInicialBanco, FMapVisual.DataInicialCredito->AsVariant());
    escrever(FMapVisual.DataFinalBanco, FMapVisual.DataFinalCredito->AsVariant());
    escrever(FMapVisual.ValorBsBanco, FMapVisual.ValorBsCalculo->AsVariant());
    escrever(FMapVisual.ValorOpBanco, FMapVisual.ValorOperacao->AsVariant());
    FCdsVisual.Post();
}

void TnRukIncluirAlterarRegraApropriacaoCredito::SalvarAlteracoes(TnFraProgresso* progresso) {
    // Comes before DisableControls, so if the pending edit cannot be posted the error leaves no
    // disabled controls behind.
    FCdsVisual.CheckBrowseMode();
    FCdsVisual.DisableControls();
    const TnBookmark atual = FCdsVisual.GetBookmark();
    // Its destructor runs on success and on failure alike. Without it, a failed save would leave
    // the grid frozen, showing only the selected rows, with the progress panel still open.
    struct Fim {
        TnClientDataSet& ds;
        TnFraProgresso* progresso;
        ~Fim() {
            ds.SetFiltered(false);
            ds.SetFilter({});
            ds.EnableControls();
            if (progresso)
                progresso->Esconder();
        }
    } fim{FCdsVisual, progresso};
    FCdsVisual.SetFilter(QStringLiteral(" SELECIONADO = 1 "));
    FCdsVisual.SetFiltered(true);
    QList<QPair<qint64, QString>> bens;
    try {
        // One transaction covers all the rows, so either all the selected ones are saved or none
        // is.
        Transacao t(ConexaoSessao());
        ProcessarRegistro(progresso, bens);
        t.commit();
    } catch (const nException& e) {
        throw nException(QStringLiteral("Erro ao gravar os bens: ") + e.message());
    }
    // Only after the commit do the rows count as saved: a failed save leaves them as typed.
    for (FCdsVisual.First(); !FCdsVisual.Eof(); FCdsVisual.Next())
        MarcarGravado();
    // Set only after a successful save; a failed one keeps the previous list.
    FLstBens = bens;
    if (FCdsVisual.BookmarkValid(atual))
        FCdsVisual.GotoBookmark(atual);
}
