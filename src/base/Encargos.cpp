/*
 * Works out the depreciation charge of one month by five methods and keeps an asset's stored
 * depreciation data consistent. Each configuration class supplies only its month formula; the run
 * over the months happens in encargos::calcularVisao, which PegarEncargoAcumuladoParaConfiguracao
 * calls on a private copy. BemPeloCodigo wraps loaded data in an asset object that adds up stored
 * charges on request. The remaining services rewrite configuration end dates, share a value among
 * allocations and set the situation of finished assets, and they reach the database through the
 * session's connection.
 */
#include "base/Encargos.h"

#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/EncargosCalculo.h"
#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"

#include <algorithm>
#include <cmath>

namespace {
// What every configuration object takes from its row.
void definir(TConfiguracao& c, int tipo, qint64 codigoCfgBem, qint64 codigoBem, const QDate& dataInicial, const QDate& dataFinal,
             double valorSocietario, qint64 contaCtbEncargo, double valorResidual, double encargoAcumulado, int tipoConfiguracao) {
    // Fields not set here keep the defaults of the class (zero, invalid date, empty map); the
    // constructors add their own, such as VidaUtil or the units, after this call.
    c.CodigoCfgBem = codigoCfgBem;
    c.CodigoBem = codigoBem;
    c.TipoDepreciacao = tipo;
    c.DataInicial = dataInicial;
    c.DataFinal = dataFinal;
    c.ValorSocietario = valorSocietario;
    c.ContaCtbEncargo = contaCtbEncargo;
    c.ValorResidual = valorResidual;
    c.EncargoAcumulado = encargoAcumulado;
    c.TipoConfiguracao = tipoConfiguracao;
}

// 1 + 2 + … + n, the divisor of both sum-of-digits methods: 12 months give 78. The product is
// taken in double, so a long life does not overflow an int.
double somaDigitos(int n) { return double(n) * double(n + 1) / 2.0; }
}  // namespace

TConfiguracaoFiscal::TConfiguracaoFiscal(qint64 codigoCfgBem, qint64 codigoBem, double percentualEncargo, const QDate& dataInicial,
                                         const QDate& dataFinal, qint64 contaCtbEncargo, double encargoAcumulado) {
    // ValorSocietario and ValorResidual are fixed at 0 and the configuration type at 1, since the
    // constructor takes none of them.
    definir(*this, 1, codigoCfgBem, codigoBem, dataInicial, dataFinal, 0, contaCtbEncargo, 0, encargoAcumulado, 1);
    PercentualEncargo = percentualEncargo;
}
// The percentage is yearly: a base of 12000 at 10 % gives 100 a month. The month number is
// ignored, so the formula never runs out by itself and relies on the caller's cap.
double TConfiguracaoFiscal::EncargoMes(int, double base, const QDate&) const { return base * PercentualEncargo / 100.0 / 12.0; }

TConfiguracaoLinhaReta::TConfiguracaoLinhaReta(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial,
                                               const QDate& dataFinal, double valorSocietario, qint64 contaCtbEncargo, double valorResidual,
                                               double encargoAcumulado, int tipoConfiguracao) {
    definir(*this, 2, codigoCfgBem, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo, valorResidual, encargoAcumulado,
            tipoConfiguracao);
    VidaUtil = vidaUtil;
}
double TConfiguracaoLinhaReta::EncargoMes(int m, double base, const QDate&) const {
    // A base of 1200 over 12 months gives 100 for months 1 to 12 and 0 outside them. The test of
    // VidaUtil comes first and also keeps the division away from zero.
    return VidaUtil > 0 && m >= 1 && m <= VidaUtil ? base / VidaUtil : 0;
}

TConfiguracaoSaldoCrescente::TConfiguracaoSaldoCrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial,
                                                         const QDate& dataFinal, const QDate& dataAquisicao, double valorSocietario,
                                                         qint64 contaCtbEncargo, double valorResidual, double encargoAcumulado,
                                                         int tipoConfiguracao) {
    definir(*this, 5, codigoCfgBem, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo, valorResidual, encargoAcumulado,
            tipoConfiguracao);
    VidaUtil = vidaUtil;
    DataAquisicao = dataAquisicao;
}
double TConfiguracaoSaldoCrescente::EncargoMes(int m, double base, const QDate&) const {
    // Month m weighs m parts: a base of 600 over 3 months has 6 parts and gives 100, 200, 300. The
    // weights add up to the divisor, so the whole life charges exactly the base before rounding.
    return VidaUtil > 0 && m >= 1 && m <= VidaUtil ? base * m / somaDigitos(VidaUtil) : 0;
}

TConfiguracaoSaldoDecrescente::TConfiguracaoSaldoDecrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial,
                                                             const QDate& dataFinal, const QDate& dataAquisicao, double valorSocietario,
                                                             qint64 contaCtbEncargo, double valorResidual, double encargoAcumulado,
                                                             int tipoConfiguracao) {
    definir(*this, 3, codigoCfgBem, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo, valorResidual, encargoAcumulado,
            tipoConfiguracao);
    VidaUtil = vidaUtil;
    DataAquisicao = dataAquisicao;
}
double TConfiguracaoSaldoDecrescente::EncargoMes(int m, double base, const QDate&) const {
    // The mirror of the increasing method: month 1 weighs VidaUtil parts and the last month one,
    // so 600 over 3 months gives 300, 200, 100. Without the `+ 1` the last month would charge
    // nothing and the total would fall short.
    return VidaUtil > 0 && m >= 1 && m <= VidaUtil ? base * (VidaUtil - m + 1) / somaDigitos(VidaUtil) : 0;
}

TConfiguracaoUnidadeProduzida::TConfiguracaoUnidadeProduzida(qint64 codigoCfgBem, qint64 codigoBem, double producaoTotalUnidades,
                                                             double producaoMensalUnidades, const QDate& dataInicial, const QDate& dataFinal,
                                                             double valorSocietario, qint64 contaCtbEncargo, const QMap<QDate, double>& unidades,
                                                             double valorResidual, double encargoAcumulado, int tipoConfiguracao) {
    definir(*this, 4, codigoCfgBem, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo, valorResidual, encargoAcumulado,
            tipoConfiguracao);
    ProducaoTotalUnidades = producaoTotalUnidades;
    ProducaoMensalUnidades = producaoMensalUnidades;
    UnidadesProduzidas = unidades;
}
double TConfiguracaoUnidadeProduzida::EncargoMes(int, double base, const QDate& mes) const {
    if (ProducaoTotalUnidades <= 0)
        return 0;
    // The map is keyed by the first day of the month, so any day in `mes` is brought to it before
    // the search.
    const auto it = UnidadesProduzidas.constFind(QDate(mes.year(), mes.month(), 1));
    // With a base of 10000 and 1000 units in all, a month of 50 units charges 500. A month
    // recorded with 0 units charges 0; the estimate is used only when the month has no entry.
    // Nothing here stops the units from passing the total, so the cap has to.
    return base * (it != UnidadesProduzidas.constEnd() ? *it : ProducaoMensalUnidades) / ProducaoTotalUnidades;
}

// Gives a blank object whose class decides the formula. The data fields all live in TConfiguracao,
// so a caller can fill them through the base; until then EncargoMes returns 0 for every method.
TConfiguracaoPtr CriarConfiguracao(int tipoDepreciacao) {
    using namespace TiposDepreciacao;
    switch (tipoDepreciacao) {
    case Fiscal: return std::make_shared<TConfiguracaoFiscal>(0, 0, 0, QDate(), QDate(), 0, 0);
    case LinhaReta: return std::make_shared<TConfiguracaoLinhaReta>(0, 0, 0, QDate(), QDate(), 0, 0, 0, 0, 1);
    case SaldosDecrescentes: return std::make_shared<TConfiguracaoSaldoDecrescente>(0, 0, 0, QDate(), QDate(), QDate(), 0, 0, 0, 0, 1);
    case UnidadesProduzidas:
        return std::make_shared<TConfiguracaoUnidadeProduzida>(0, 0, 0, 0, QDate(), QDate(), 0, 0, QMap<QDate, double>(), 0, 0, 1);
    case SaldosCrescentes: return std::make_shared<TConfiguracaoSaldoCrescente>(0, 0, 0, QDate(), QDate(), QDate(), 0, 0, 0, 0, 1);
    default: return nullptr;
    }
}

namespace {

encargos::Parametros parametros(int empresa) {
    TnUtilCFGRuk cfg;
    // The company is set before the options are read, because both belong to it.
    cfg.SetCodigoEmpresa(empresa);
    return {cfg.DepreciacaoRetroativa(), cfg.ControleEncargo()};
}

// The getters answer from the data loaded at construction, while EncargosConfiguracaoAte queries
// the charge table on each call. Configurations are shared pointers, so a change made through
// Configuracoes() is seen here too.
class BemRepositorio : public IBem {
public:
    BemRepositorio(encargos::DadosBem d, qint64 numero, int adicao, QString chapeira)
        : m_d(std::move(d)), m_numero(numero), m_adicao(adicao), m_chapeira(std::move(chapeira)) {
        // EncargosConfiguracaoAte depends on this order: it takes the first configuration it meets
        // in a view as the earliest one. The code settles equal start dates, so the choice does
        // not vary between loads.
        std::stable_sort(m_d.configuracoes.begin(), m_d.configuracoes.end(), [](const TConfiguracaoPtr& a, const TConfiguracaoPtr& b) {
            const int va = encargos::visaoDe(a->TipoDepreciacao, a->TipoConfiguracao);
            const int vb = encargos::visaoDe(b->TipoDepreciacao, b->TipoConfiguracao);
            return va != vb ? va < vb : a->DataInicial != b->DataInicial ? a->DataInicial < b->DataInicial : a->CodigoCfgBem < b->CodigoCfgBem;
        });
    }
    qint64 CodigoBem() const override { return m_d.codigo; }
    int CodigoEmpresa() const override { return m_d.empresa; }
    qint64 NumeroBem() const override { return m_numero; }
    int Adicao() const override { return m_adicao; }
    QString NumeroChapeira() const override { return m_chapeira; }
    QDate DataAquisicao() const override { return m_d.aquisicao; }
    double Valor() const override { return m_d.valor; }
    int Situacao() const override { return m_d.situacao; }
    const QList<TAlocacao>& Alocacoes() const override { return m_d.alocacoes; }
    const QList<TConfiguracaoPtr>& Configuracoes() const override { return m_d.configuracoes; }

    double EncargosConfiguracaoAte(const TConfiguracao& cfg, const QDate& data) const override {
        if (!data.isValid())
            return 0;
        // Only the view is taken from `cfg`, not its code, so two successive configurations of one
        // view get the same total for the same date.
        const int visao = encargos::visaoDe(cfg.TipoDepreciacao, cfg.TipoConfiguracao);
        double total = 0;
        if (ConexaoSessao().tableExists(QStringLiteral("RUKENCCONTACONTABIL"))) {
            SqlParams p{{QStringLiteral("pBem"), ValorGrande(m_d.codigo)}, {QStringLiteral("pData"), data}};
            QString visaoSql = QStringLiteral("TIPODEPRECIACAO = 1");
            // The fiscal view is recognised by the depreciation type alone; the other two exclude
            // type 1 and are told apart by the configuration type. The extra parameter is added
            // only together with the text that names it.
            if (visao != encargos::Fiscal) {
                visaoSql = QStringLiteral("TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = :pTipoCfg");
                p.set(QStringLiteral("pTipoCfg"), visao == encargos::ValorJusto ? 2 : 1);
            }
            // Types 1, 5 and 6 add and the others subtract: 500 of type 1 with 100 of type 2 gives
            // 400. COALESCE turns the null sum of an asset without rows into 0.
            total = ConexaoSessao()
                        .PegarValorCampo(QStringLiteral("RUKENCCONTACONTABIL"),
                                         QStringLiteral("COALESCE(SUM(CASE WHEN TIPOENCARGO IN (1, 5, 6) THEN VALOR ELSE -VALOR END), 0)"),
                                         QStringLiteral("CODIGOBEM = :pBem AND DATAFINAL <= :pData AND ") + visaoSql, p)
                        .toDouble();
        }
        for (const TConfiguracaoPtr& c : m_d.configuracoes)  // by view and start: the first of the view
            if (encargos::visaoDe(c->TipoDepreciacao, c->TipoConfiguracao) == visao) {
                if (c->DataInicial.isValid() && c->DataInicial <= data)
                    total += c->EncargoAcumulado;
                // Leaves at the first configuration of the view whether or not it had started, so
                // the EncargoAcumulado of later ones is never added.
                break;
            }
        return RoundValor(total);
    }

private:
    encargos::DadosBem m_d;
    qint64 m_numero;
    int m_adicao;
    QString m_chapeira;
};

}  // namespace

IBemPtr TnRukRepositorioBem::BemPeloCodigo(qint64 codigoBem) {
    QHash<qint64, encargos::DadosBem> d = encargos::carregarBens({codigoBem}, QDate(), false);
    if (!d.contains(codigoBem))
        return nullptr;
    // Three columns asked for in one call come back as a list. Reading it with value() gives 0 or
    // an empty text if the list is shorter, where an index would be out of range.
    const QVariantList l = ConexaoSessao()
                               .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM, ADICAO, NUMEROCHAPEIRA"),
                                                QStringLiteral("CODIGOBEM = :pBem"), {{QStringLiteral("pBem"), ValorGrande(codigoBem)}})
                               .toList();
    return std::make_shared<BemRepositorio>(d.take(codigoBem), l.value(0).toLongLong(), l.value(1).toInt(), l.value(2).toString());
}

// Calculates the accumulated charge as if `cfg` were the asset's only configuration, without
// reading the stored charge rows. That lets it answer for a configuration not saved yet, even one
// without an asset code.
double TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(const TConfiguracao& cfg, const QDate& data) {
    if (!data.isValid() || !cfg.DataInicial.isValid())
        return 0;
    encargos::DadosBem b;
    // Without a code, or with one that is not found, `b` stays a default asset and the calculation
    // goes on with what `cfg` brings.
    if (cfg.CodigoBem) {
        QHash<qint64, encargos::DadosBem> d = encargos::carregarBens({cfg.CodigoBem}, QDate(), false);
        if (d.contains(cfg.CodigoBem))
            b = d.take(cfg.CodigoBem);
    }
    // Only this configuration, on the asset as it stands: no movements, nothing accumulated before.
    b.configuracoes.clear();
    b.movimentos.clear();
    b.situacao = SituacoesBem::Ativo;
    // The acquisition date comes from the configuration, then from the loaded asset, and last from
    // the configuration's start, which was checked above; so it is always valid from here on.
    if (cfg.DataAquisicao.isValid())
        b.aquisicao = cfg.DataAquisicao;
    if (!b.aquisicao.isValid())
        b.aquisicao = cfg.DataInicial;
    TConfiguracaoPtr copia = CriarConfiguracao(cfg.TipoDepreciacao);
    if (!copia)
        return 0;
    // Assigns only the base part: the object keeps the class chosen by CriarConfiguracao, and with
    // it the right EncargoMes. Being a copy, its accumulated amount can be cleared without
    // touching the caller's `cfg`.
    static_cast<TConfiguracao&>(*copia) = cfg;
    copia->EncargoAcumulado = 0;
    b.configuracoes.append(copia);
    // An asset that was not loaded has no company, so the options are then read for the session's
    // one.
    const int empresa = b.empresa ? b.empresa : Sessao::atual().ExternalVarInt(QStringLiteral("gCodigoEmpresa"));
    const encargos::ResultadoVisao r = encargos::calcularVisao(b, encargos::visaoDe(cfg.TipoDepreciacao, cfg.TipoConfiguracao),
                                                               parametros(empresa), encargos::kDesdeInicio, encargos::indiceMes(data), false);
    // The engine accumulates in whole cents: 12345 becomes 123.45.
    return double(r.acumulado) / 100.0;
}

// Chains the configurations of each view: one ends on the day before the next begins, and the last
// stays open. Starts of 1 January 2020 and 1 July 2022 give the first an end of 30 June 2022 and
// the second none. To be called after a start date changes or a row comes or goes.
void TnRukServicos::AtualizarDataFinalCFGs(qint64 codigoBem) {
    Connection& c = ConexaoSessao();
    if (!c.tableExists(QStringLiteral("RUKCFGBEM")))
        return;
    auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOCFGBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL FROM RUKCFGBEM "
                                           "WHERE CODIGOBEM = :pBem ORDER BY DATAINICIAL, CODIGOCFGBEM"),
                            {{QStringLiteral("pBem"), ValorGrande(codigoBem)}});
    struct Linha {
        qint64 codigo;
        QDate inicial, final_;
    };
    QList<Linha> visoes[3];
    // The view is used as the index, so it must stay between 0 and 2. A null configuration type
    // counts as 1, useful life. Appending keeps the query's date order, on which the next loop
    // relies to find each successor.
    for (const QVariantList& l : ds->rows())
        visoes[encargos::visaoDe(l[1].toInt(), l[2].isNull() ? 1 : l[2].toInt())].append({l[0].toLongLong(), l[3].toDate(), l[4].toDate()});
    for (const QList<Linha>& v : visoes)
        for (qsizetype i = 0; i < v.size(); ++i) {
            const QDate final_ = i + 1 < v.size() ? v[i + 1].inicial.addDays(-1) : QDate();
            // Rows already right are not written. Two invalid dates compare equal, so a last row
            // that is already open is skipped as well.
            if (final_ == v[i].final_)
                continue;
            // An open end is written as a null of date type, since an invalid QDate is no value to
            // store.
            c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGBEM SET DATAFINAL = :pFinal WHERE CODIGOCFGBEM = :pCodigo"),
                                {{QStringLiteral("pFinal"), final_.isValid() ? QVariant(final_) : QVariant(QMetaType(QMetaType::QDate))},
                                 {QStringLiteral("pCodigo"), ValorGrande(v[i].codigo)}});
        }
}

void TnRukServicos::AtualizarValorSocietarioAlocacoes(qint64 codigoBem, double valor) {
    Connection& c = ConexaoSessao();
    if (!c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL")))
        return;
    auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, CODIGOORIGEM, DATAINICIAL, VALOR FROM RUKBEMCONTACONTABIL "
                                           "WHERE CODIGOBEM = :pBem ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                            {{QStringLiteral("pBem"), ValorGrande(codigoBem)}});
    if (ds->IsEmpty())
        return;
    // The value is shared by VALOR among the asset's first rows (the largest takes the rounding
    // difference); later rows (transfers, reallocations) get the same ratio of their VALOR.
    QDate primeira;
    // A null CODIGOORIGEM reads as 0, so both mark a row that came from no other. When none of
    // these has a date, `primeira` stays invalid and the comparisons below match the undated ones.
    for (const QVariantList& l : ds->rows())
        if (l[1].toLongLong() == 0 && l[2].toDate().isValid() && (!primeira.isValid() || l[2].toDate() < primeira))
            primeira = l[2].toDate();
    double total = 0;
    for (const QVariantList& l : ds->rows())
        if (l[1].toLongLong() == 0 && l[2].toDate() == primeira)
            total += l[3].toDouble();
    QList<QPair<qint64, double>> novos;
    double somaPrimeiras = 0;
    int maior = -1;
    for (const QVariantList& l : ds->rows()) {
        // Sharing 1000 over three first rows of VALOR 100 gives 333.33 each, and a later row of
        // VALOR 50 gets 166.67. Only the first rows enter `total`, so transfers do not dilute the
        // shares.
        const double v = total > 0 ? RoundValor(valor * l[3].toDouble() / total) : 0;
        novos.append({l[0].toLongLong(), v});
        if (l[1].toLongLong() == 0 && l[2].toDate() == primeira) {
            somaPrimeiras += v;
            // `novos` receives one entry per row, so its last index is also the row's index in the
            // data set. The strict comparison keeps the earliest among equal values.
            if (maior < 0 || l[3].toDouble() > ds->rows()[maior][3].toDouble())
                maior = int(novos.size() - 1);
        }
    }
    if (total <= 0 && !novos.isEmpty()) {  // no values to share by: the first row takes it all
        novos[0].second = RoundValor(valor);
    } else if (maior >= 0) {
        // In the example the first rows add up to 999.99, so the chosen one goes from 333.33 to
        // 333.34. Rounding again removes the binary residue of the subtraction.
        novos[maior].second = RoundValor(novos[maior].second + valor - somaPrimeiras);
    }
    for (const auto& [codigo, v] : novos)
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET VALORSOCIETARIO = :pValor WHERE CODIGOBEMCONTACONTABIL = :pCodigo"),
                            {{QStringLiteral("pValor"), v}, {QStringLiteral("pCodigo"), ValorGrande(codigo)}});
}

void TnRukServicos::AtualizarTotalmenteDepreciados(int codigoEmpresa, const QDate& data) {
    Connection& c = ConexaoSessao();
    if (!data.isValid() || !c.tableExists(QStringLiteral("RUKBEM")))
        return;
    // The branch for both dates must come first, or an asset finished on both sides would stop at
    // 4. A null date satisfies no comparison and counts as unfinished. With a fiscal end in March
    // 2024, the other in March 2026 and `pData` in December 2024, the result is 4. The row can
    // also return to 0 when run for an earlier date; assets in situations outside the four listed
    // are left alone.
    c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = CASE "
                                       "WHEN DATAFINALDEPRFISCAL <= :pData AND DATAFINALDEPRSOCIETARIA <= :pData THEN 6 "
                                       "WHEN DATAFINALDEPRFISCAL <= :pData THEN 4 WHEN DATAFINALDEPRSOCIETARIA <= :pData THEN 5 ELSE 0 END "
                                       "WHERE CODIGOEMPRESA = :pEmpresa AND SITUACAO IN (0, 4, 5, 6)"),
                        {{QStringLiteral("pData"), data}, {QStringLiteral("pEmpresa"), codigoEmpresa}});
}
