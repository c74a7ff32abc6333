// The rebuild of charge schedules: inputs read per set of assets, one view at a time computed in
// memory, rows written through the bulk writer, the end dates and situation written back to RUKBEM.
#include "base/ConfiguracaoRuk.h"
#include "base/EncargosCalculo.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace encargos {

namespace {

// Regerar cuts its list into slices of this size, so it bounds both the assets held in memory at
// once and, outside PostgreSQL, the number of key placeholders in one statement.
constexpr int kBensPorLote = 1000;

// Runs `sql`, whose "%1" is the test of `coluna` against the assets, with `extra` named values.
// PostgreSQL takes the keys as one array; SQLite as a bound IN list (at most kBensPorLote keys).
std::unique_ptr<SQLDataSet> consultar(Connection& c, const QString& sql, const QString& coluna, const QList<qint64>& bens,
                                      const SqlParams& extra = {}) {
    // The keys travel as the text of one array literal: assets 7 and 9 become "{7,9}", which the
    // statement casts to BIGINT[]. The statement text is therefore the same for any number of
    // keys, and `extra` keeps its names beside pRukBens.
    if (c.isPostgres()) {
        QString lista = QStringLiteral("{");
        for (qsizetype i = 0; i < bens.size(); ++i) {
            if (i)
                lista += u',';
            lista += QString::number(bens[i]);
        }
        lista += u'}';
        SqlParams p = extra;
        p.set(QStringLiteral("pRukBens"), lista);
        return c.ExecutarSQL(sql.arg(coluna + QStringLiteral(" = ANY(CAST(:pRukBens AS BIGINT[]))")), p);
    }
    // One placeholder per key, numbered by its position in `bens`: assets 7 and 9 give "IN
    // (:pRukB0,:pRukB1)". The number is what leads back to the key when the values are collected
    // below.
    QString marcas;
    for (qsizetype i = 0; i < bens.size(); ++i) {
        if (i)
            marcas += u',';
        marcas += QStringLiteral(":pRukB%1").arg(i);
    }
    const QString texto = sql.arg(coluna + QStringLiteral(" IN (") + marcas + u')');
    // By position, so that a thousand keys are not looked up by name.
    const ParsedSql parsed = parseNamedPlaceholders(texto);
    // The values must be in the order of distinctNames, because they are bound by position. Names
    // are tested in upper case: PRUKB1 drops its five-letter prefix and takes bens[1], while other
    // names are looked up in `extra`. An extra value must therefore not have a name that starts
    // with pRukB.
    QVariantList valores;
    for (const QString& nome : parsed.distinctNames) {
        if (nome.startsWith(QLatin1String("PRUKB"))) {
            valores.append(QVariant::fromValue<qlonglong>(bens[nome.mid(5).toInt()]));
        } else {
            bool achou = false;
            valores.append(extra.valueFor(nome, 0, &achou));
        }
    }
    return c.ExecutarSQL(texto, SqlParams::positional(valores));
}

// Null and 0 both mean "no code" in memory. This lets a null cost centre compare equal to another
// null one, and regerarLote turns the 0 back into null for cost centre and location when it
// writes.
qint64 codigo(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// A column of a query's rows, found by name once before the rows are read.
class Coluna {
public:
    // A column missing from the result raises nException here, before a row is read, so operator()
    // can index without a check.
    Coluna(const SQLDataSet& ds, const char* nome) : m_i(ds.FieldIndex(QString::fromLatin1(nome))) {
        if (m_i < 0)
            throw nException(QStringLiteral("Coluna %1 ausente na consulta dos encargos.").arg(QString::fromLatin1(nome)));
    }
    // The index belongs to the dataset given to the constructor; `linha` must be a row of that
    // same dataset.
    const QVariant& operator()(const QVariantList& linha) const { return linha[m_i]; }

private:
    int m_i;
};

}  // namespace

// Records which optional tables this database has, so that carregarBens can leave out the queries
// it cannot run. Regerar reads it once and hands it to every batch instead of asking again per
// thousand assets. Merges need the DATAAGLUTINACAO column as well as the table.
Catalogo lerCatalogo(Connection& c) {
    Catalogo k;
    k.bem = c.tableExists(QStringLiteral("RUKBEM"));
    k.aglutinacao = c.tableExists(QStringLiteral("RUKAGLUTINACAO"))
                    && c.tableColumns(QStringLiteral("RUKAGLUTINACAO")).contains(QStringLiteral("DATAAGLUTINACAO"));
    k.alocacao = c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL"));
    k.configuracao = c.tableExists(QStringLiteral("RUKCFGBEM"));
    k.unidades = c.tableExists(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA"));
    k.baixa = c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"));
    k.transferencia = c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"));
    k.encargo = c.tableExists(QStringLiteral("RUKENCCONTACONTABIL"));
    return k;
}

// For callers without a catalogue at hand: uses the session's connection and looks up the tables
// itself, but only when there are assets to load.
QHash<qint64, DadosBem> carregarBens(const QList<qint64>& bens, const QDate& desde, bool comGuardados) {
    Connection& c = ConexaoSessao();
    return bens.isEmpty() ? QHash<qint64, DadosBem>() : carregarBens(c, lerCatalogo(c), bens, desde, comGuardados);
}

// Loads everything the calculation needs with a fixed set of queries for the whole set of assets,
// not one per asset. RUKBEM comes first and creates the entries of `r`; the later queries only add
// to entries already there and drop rows whose asset was not found. Allocations must be read
// before write-offs and transfers, which reach their asset through bemDaAlocacao. With no assets
// or no RUKBEM table the result is empty.
QHash<qint64, DadosBem> carregarBens(Connection& c, const Catalogo& k, const QList<qint64>& bens, const QDate& desde, bool comGuardados) {
    QHash<qint64, DadosBem> r;
    if (bens.isEmpty() || !k.bem)
        return r;
    {
        auto ds = consultar(c,
                            QStringLiteral("SELECT CODIGOBEM, CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO, DATASITUACAO, "
                                           "DATAFINALDEPRFISCAL, DATAFINALDEPRSOCIETARIA FROM RUKBEM WHERE %1"),
                            QStringLiteral("CODIGOBEM"), bens);
        const Coluna bem(*ds, "CODIGOBEM"), empresa(*ds, "CODIGOEMPRESA"), aquisicao(*ds, "DATAAQUISICAO"), valor(*ds, "VALOR"),
            situacao(*ds, "SITUACAO"), dataSituacao(*ds, "DATASITUACAO"), fimFiscal(*ds, "DATAFINALDEPRFISCAL"),
            fimSocietaria(*ds, "DATAFINALDEPRSOCIETARIA");
        for (const QVariantList& l : ds->rows()) {
            DadosBem b;
            b.codigo = bem(l).toLongLong();
            b.empresa = empresa(l).toInt();
            b.aquisicao = aquisicao(l).toDate();
            b.valor = valor(l).toDouble();
            b.situacao = situacao(l).toInt();
            // The date of the situation stands in as the merge date until the query on
            // RUKAGLUTINACAO, if it finds a valid date, replaces it.
            b.aglutinacao = dataSituacao(l).toDate();
            b.fimFiscal = fimFiscal(l).toDate();
            b.fimSocietaria = fimSocietaria(l).toDate();
            r.insert(b.codigo, b);
        }
    }
    // An asset merged more than once counts from its earliest merge. One without a row here, or
    // without a valid date, keeps the date taken from DATASITUACAO.
    if (k.aglutinacao) {
        auto ds = consultar(c,
                            QStringLiteral("SELECT CODIGOBEM, MIN(DATAAGLUTINACAO) AS DATAAGLUTINACAO FROM RUKAGLUTINACAO WHERE %1 "
                                           "GROUP BY CODIGOBEM"),
                            QStringLiteral("CODIGOBEM"), bens);
        const Coluna bem(*ds, "CODIGOBEM"), data(*ds, "DATAAGLUTINACAO");
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(bem(l).toLongLong());
            if (it != r.end() && data(l).toDate().isValid())
                it->aglutinacao = data(l).toDate();
        }
    }
    // Maps an allocation's key to its asset. Write-offs and transfers name only the allocation, so
    // without this map they could not be attached to an entry of `r`.
    QHash<qint64, qint64> bemDaAlocacao;
    if (k.alocacao) {
        auto ds = consultar(c,
                            QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, "
                                           "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO "
                                           "FROM RUKBEMCONTACONTABIL WHERE %1 ORDER BY CODIGOBEM, DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                            QStringLiteral("CODIGOBEM"), bens);
        const Coluna chave(*ds, "CODIGOBEMCONTACONTABIL"), origem(*ds, "CODIGOORIGEM"), empresa(*ds, "CODIGOEMPRESA"), bem(*ds, "CODIGOBEM"),
            estab(*ds, "CODIGOESTAB"), conta(*ds, "CONTACTB"), centro(*ds, "CODIGOCENTROCUSTO"), local(*ds, "CODIGOLOCALFISICO"),
            inicial(*ds, "DATAINICIAL"), final(*ds, "DATAFINAL"), quantidade(*ds, "QUANTIDADE"), valor(*ds, "VALOR"),
            societario(*ds, "VALORSOCIETARIO");
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(bem(l).toLongLong());
            if (it == r.end())
                continue;
            TAlocacao a;
            a.CodigoBemContaContabil = chave(l).toLongLong();
            a.CodigoOrigem = codigo(origem(l));
            a.CodigoEmpresa = empresa(l).toInt();
            a.CodigoEstab = estab(l).toInt();
            a.ContaCtb = codigo(conta(l));
            a.CodigoCentroCusto = codigo(centro(l));
            a.CodigoLocalFisico = codigo(local(l));
            a.DataInicial = inicial(l).toDate();
            a.DataFinal = final(l).toDate();
            a.Quantidade = quantidade(l).toDouble();
            a.Valor = valor(l).toDouble();
            // A stored zero is assigned, while null leaves the field as TAlocacao initialises it.
            if (!societario(l).isNull())
                a.ValorSocietario = societario(l).toDouble();
            it->alocacoes.append(a);
            bemDaAlocacao.insert(a.CodigoBemContaContabil, it->codigo);
        }
    }
    if (k.configuracao) {
        // Holds the same configuration objects as the assets' lists, by key, so that the produced
        // units read afterwards reach the asset's configuration through the pointer.
        QHash<qint64, TConfiguracaoPtr> porCodigo;
        auto ds = consultar(c,
                            QStringLiteral("SELECT CODIGOCFGBEM, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, "
                                           "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, PRODUCAOMENSALUNIDADES, "
                                           "PRODUCAOTOTALUNIDADES, ENCARGOACUMULADO, CONTACTBENCARGO FROM RUKCFGBEM WHERE %1 "
                                           "ORDER BY CODIGOBEM, DATAINICIAL, CODIGOCFGBEM"),
                            QStringLiteral("CODIGOBEM"), bens);
        const Coluna chave(*ds, "CODIGOCFGBEM"), bem(*ds, "CODIGOBEM"), tipoDepreciacao(*ds, "TIPODEPRECIACAO"),
            tipoConfiguracao(*ds, "TIPOCONFIGURACAO"), inicial(*ds, "DATAINICIAL"), final(*ds, "DATAFINAL"), societario(*ds, "VALORSOCIETARIO"),
            residual(*ds, "VALORRESIDUAL"), percentual(*ds, "PERCENTUALENCARGO"), vida(*ds, "VIDAUTIL"), mensal(*ds, "PRODUCAOMENSALUNIDADES"),
            total(*ds, "PRODUCAOTOTALUNIDADES"), acumulado(*ds, "ENCARGOACUMULADO"), conta(*ds, "CONTACTBENCARGO");
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(bem(l).toLongLong());
            // A row is skipped when CriarConfiguracao gives no object for its depreciation type or
            // when its asset was not loaded.
            TConfiguracaoPtr cfg = CriarConfiguracao(tipoDepreciacao(l).toInt());
            if (it == r.end() || !cfg)
                continue;
            cfg->CodigoCfgBem = chave(l).toLongLong();
            cfg->CodigoBem = it->codigo;
            // The condition covers the whole test before the question mark: a fiscal configuration
            // is taken as VidaUtil whatever the column holds, and so is a row with a null type.
            // Only a non-fiscal row with a value keeps the stored type.
            cfg->TipoConfiguracao = cfg->Fiscal() || tipoConfiguracao(l).isNull() ? TiposConfiguracao::VidaUtil : tipoConfiguracao(l).toInt();
            cfg->DataInicial = inicial(l).toDate();
            cfg->DataFinal = final(l).toDate();
            cfg->DataAquisicao = it->aquisicao;
            cfg->ValorSocietario = societario(l).toDouble();
            cfg->ValorResidual = residual(l).toDouble();
            cfg->PercentualEncargo = percentual(l).toDouble();
            cfg->VidaUtil = vida(l).toInt();
            cfg->ProducaoMensalUnidades = mensal(l).toDouble();
            cfg->ProducaoTotalUnidades = total(l).toDouble();
            cfg->EncargoAcumulado = acumulado(l).toDouble();
            cfg->ContaCtbEncargo = codigo(conta(l));
            it->configuracoes.append(cfg);
            porCodigo.insert(cfg->CodigoCfgBem, cfg);
        }
        if (!porCodigo.isEmpty() && k.unidades) {
            auto u = consultar(
                c,
                QStringLiteral("SELECT U.CODIGOCFGBEM AS CODIGOCFGBEM, U.DATACFG AS DATACFG, U.UNIDADESPRODUZIDAS AS UNIDADESPRODUZIDAS "
                               "FROM RUKCFGBEMUNIDADEPRODUZIDA U JOIN RUKCFGBEM C ON C.CODIGOCFGBEM = U.CODIGOCFGBEM "
                               "WHERE C.TIPODEPRECIACAO = :pUnidades AND %1"),
                QStringLiteral("C.CODIGOBEM"), bens, {{QStringLiteral("pUnidades"), int(TiposDepreciacao::UnidadesProduzidas)}});
            const Coluna cfgBem(*u, "CODIGOCFGBEM"), data(*u, "DATACFG"), unidades(*u, "UNIDADESPRODUZIDAS");
            // Units are keyed by the first day of their month, whatever day was stored: a row of
            // 17 March goes under 1 March. Rows without a valid date, or whose configuration was
            // skipped above, are ignored.
            for (const QVariantList& l : u->rows())
                if (const TConfiguracaoPtr cfg = porCodigo.value(cfgBem(l).toLongLong()); cfg && data(l).toDate().isValid())
                    cfg->UnidadesProduzidas.insert(primeiroDia(indiceMes(data(l).toDate())), unidades(l).toDouble());
        }
    }
    // Write-offs are reached through a join to the allocations, so without loaded allocations
    // there is nothing to ask for.
    if (!bemDaAlocacao.isEmpty() && k.baixa) {
        auto ds = consultar(
            c,
            QStringLiteral("SELECT B.CODIGOBEMCONTACONTABIL AS CODIGOBEMCONTACONTABIL, B.DATABAIXA AS DATABAIXA, B.VALOR AS VALOR, "
                           "B.TIPOBAIXA AS TIPOBAIXA FROM RUKBAIXABEMCONTACONTABIL B "
                           "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL "
                           "WHERE %1 ORDER BY B.DATABAIXA, B.CODIGOBAIXABEMCONTACONTABIL"),
            QStringLiteral("A.CODIGOBEM"), bens);
        const Coluna alocacao(*ds, "CODIGOBEMCONTACONTABIL"), data(*ds, "DATABAIXA"), valor(*ds, "VALOR"), tipo(*ds, "TIPOBAIXA");
        for (const QVariantList& l : ds->rows()) {
            Movimento m;
            m.alocacao = alocacao(l).toLongLong();
            m.data = data(l).toDate();
            m.valor = valor(l).toDouble();
            // A write-off stored without a type is treated as a loss.
            m.tipoBaixa = tipo(l).isNull() ? int(TiposEncargo::BaixaPerda) : tipo(l).toInt();
            // For an allocation that is not in the map, value() gives 0, and the lookup in `r`
            // then normally finds no asset and the row is dropped.
            auto it = r.find(bemDaAlocacao.value(m.alocacao));
            if (it != r.end())
                it->movimentos.append(m);
        }
    }
    if (!bemDaAlocacao.isEmpty() && k.transferencia) {
        auto ds = consultar(
            c,
            QStringLiteral("SELECT T.CODIGOBEMCONTACONTABIL AS CODIGOBEMCONTACONTABIL, T.DATATRANSF AS DATATRANSF, T.VALOR AS VALOR, "
                           "T.CONTACTB AS CONTACTB, T.CODIGOCENTROCUSTO AS CODIGOCENTROCUSTO, T.CODIGOLOCALFISICO AS CODIGOLOCALFISICO "
                           "FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL A "
                           "ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL WHERE %1 "
                           "ORDER BY T.DATATRANSF, T.CODIGOTRANSFBEMCONTACONTABIL"),
            QStringLiteral("A.CODIGOBEM"), bens);
        const Coluna alocacao(*ds, "CODIGOBEMCONTACONTABIL"), data(*ds, "DATATRANSF"), valor(*ds, "VALOR"), conta(*ds, "CONTACTB"),
            centro(*ds, "CODIGOCENTROCUSTO"), local(*ds, "CODIGOLOCALFISICO");
        for (const QVariantList& l : ds->rows()) {
            Movimento m;
            m.transferencia = true;
            m.alocacao = alocacao(l).toLongLong();
            m.data = data(l).toDate();
            m.valor = valor(l).toDouble();
            auto it = r.find(bemDaAlocacao.value(m.alocacao));
            if (it == r.end())
                continue;
            // The destination names the source in CODIGOORIGEM; among several, the one that starts on
            // the transfer's date in the transfer's account, cost centre and location.
            int melhor = -1, nota = -1;
            for (const TAlocacao& a : it->alocacoes) {
                if (a.CodigoOrigem != m.alocacao)
                    continue;
                // A matching date weighs 4 and a matching place 2, so the score is 0, 2, 4 or 6.
                // An allocation that only starts on the right day (4) beats one that only has the
                // right account, cost centre and location (2).
                int n = 0;
                if (a.DataInicial == m.data)
                    n += 4;
                // The transfer's codes pass through codigo() because the allocation's did too; a
                // null cost centre on both sides is then 0 against 0 and counts as a match.
                if (a.ContaCtb == codigo(conta(l)) && a.CodigoCentroCusto == codigo(centro(l)) && a.CodigoLocalFisico == codigo(local(l)))
                    n += 2;
                // The strict comparison keeps the first of equal candidates, which is the one with
                // the earliest start date, since the allocations were read in that order. As
                // `nota` starts at -1, a candidate scoring 0 is still taken when there is no
                // better one.
                if (n > nota) {
                    nota = n;
                    // Position in the list by pointer difference, which works because the loop
                    // runs over the list's own contiguous elements by reference.
                    melhor = int(&a - it->alocacoes.constData());
                }
            }
            // Without a candidate `destino` keeps its initial value; the movement is added all the
            // same, since the value still leaves the source allocation on that date.
            if (melhor >= 0)
                m.destino = it->alocacoes[melhor].CodigoBemContaContabil;
            it->movimentos.append(m);
        }
    }
    // Write-offs and transfers were appended one after the other and are merged here by date. The
    // sort has to be stable: on the same day write-offs stay ahead of transfers, and each kind
    // keeps the key order of its query.
    for (DadosBem& b : r)
        std::stable_sort(b.movimentos.begin(), b.movimentos.end(), [](const Movimento& a, const Movimento& x) { return a.data < x.data; });
    // Reads the stored charges that a rebuild leaves in place, by the same tests as the deletes in
    // regerarLote. With a date these are the rows before its month plus the opening balances of
    // any date; for 15 May the limit is 1 May, so April is read and May is not. Without a date
    // only the opening balances remain.
    if (comGuardados && k.encargo) {
        QString sql = QStringLiteral(
            "SELECT CODIGOBEM, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, "
            "VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO FROM RUKENCCONTACONTABIL WHERE %1");
        SqlParams p{{QStringLiteral("pSaldoAnterior"), int(TiposEncargo::SaldoAnterior)}};
        if (desde.isValid()) {
            // The parentheses matter: the text follows the test on the assets with AND, and
            // without them the OR would bring in the opening balances of every asset in the table.
            sql += QStringLiteral(" AND (DATAINICIAL < :pMes OR TIPOENCARGO = :pSaldoAnterior)");
            p.set(QStringLiteral("pMes"), primeiroDia(indiceMes(desde)));
        } else {
            sql += QStringLiteral(" AND TIPOENCARGO = :pSaldoAnterior");
        }
        auto ds = consultar(c, sql, QStringLiteral("CODIGOBEM"), bens, p);
        const Coluna bem(*ds, "CODIGOBEM"), estab(*ds, "CODIGOESTAB"), conta(*ds, "CONTACTB"), centro(*ds, "CODIGOCENTROCUSTO"),
            local(*ds, "CODIGOLOCALFISICO"), inicial(*ds, "DATAINICIAL"), final(*ds, "DATAFINAL"), valor(*ds, "VALOR"),
            tipoEncargo(*ds, "TIPOENCARGO"), tipoDepreciacao(*ds, "TIPODEPRECIACAO"), tipoConfiguracao(*ds, "TIPOCONFIGURACAO");
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(bem(l).toLongLong());
            if (it == r.end())
                continue;
            TEncargo e;
            e.CodigoBem = it->codigo;
            e.CodigoEmpresa = it->empresa;
            e.CodigoEstab = estab(l).toInt();
            e.ContaCtb = codigo(conta(l));
            e.CodigoCentroCusto = codigo(centro(l));
            e.CodigoLocalFisico = codigo(local(l));
            e.DataInicial = inicial(l).toDate();
            e.DataFinal = final(l).toDate();
            e.Valor = valor(l).toDouble();
            e.TipoEncargo = tipoEncargo(l).toInt();
            e.TipoDepreciacao = tipoDepreciacao(l).toInt();
            // As for configurations, a null type is read as VidaUtil.
            e.TipoConfiguracao = tipoConfiguracao(l).isNull() ? int(TiposConfiguracao::VidaUtil) : tipoConfiguracao(l).toInt();
            it->guardados.append(e);
        }
    }
    return r;
}

}  // namespace encargos

namespace {

using namespace encargos;

// The settings are read once per company. Regerar owns the cache and passes it to all batches, so
// assets of one company spread over several batches cause one reading.
Parametros parametrosEmpresa(QHash<int, Parametros>& cache, int empresa) {
    auto it = cache.find(empresa);
    if (it != cache.end())
        return *it;
    TnUtilCFGRuk cfg;
    cfg.SetCodigoEmpresa(empresa);
    Parametros p;
    p.retroativa = cfg.DepreciacaoRetroativa();
    p.controleEncargo = cfg.ControleEncargo();
    cache.insert(empresa, p);
    return p;
}

// Situation from the end dates: fiscal, corporate or both fully depreciated by `hoje`; only an
// active or depreciated asset moves (not one written off or merged).
int situacaoNova(int atual, const QDate& fimFiscal, const QDate& fimSocietaria, const QDate& hoje) {
    using namespace SituacoesBem;
    // Any other situation is returned unchanged, whatever the end dates say.
    if (atual != Ativo && atual != DepreciadoFiscal && atual != DepreciadoSocietario && atual != TotalmenteDepreciado)
        return atual;
    // The end day itself counts as finished: an end of 31 May is reached when `hoje` is 31 May. An
    // invalid date means that the schedule has no end yet.
    const bool f = fimFiscal.isValid() && fimFiscal <= hoje;
    const bool s = fimSocietaria.isValid() && fimSocietaria <= hoje;
    // The result depends only on the two dates, so an asset can also move back: one that was
    // TotalmenteDepreciado and whose fiscal end is now in the future becomes DepreciadoSocietario,
    // or Ativo if neither end has been reached.
    return f && s ? TotalmenteDepreciado : f ? DepreciadoFiscal : s ? DepreciadoSocietario : Ativo;
}

// The order is binding: regerarLote writes the thirteen values of each row without names, in
// exactly this sequence. A column added or moved here has to be added or moved there too.
const QStringList kColunas = {QStringLiteral("CODIGOENCCONTACONTABIL"),
                              QStringLiteral("CODIGOBEM"),
                              QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOESTAB"),
                              QStringLiteral("CONTACTB"),
                              QStringLiteral("CODIGOCENTROCUSTO"),
                              QStringLiteral("CODIGOLOCALFISICO"),
                              QStringLiteral("DATAINICIAL"),
                              QStringLiteral("DATAFINAL"),
                              QStringLiteral("VALOR"),
                              QStringLiteral("TIPOENCARGO"),
                              QStringLiteral("TIPODEPRECIACAO"),
                              QStringLiteral("TIPOCONFIGURACAO")};

// `linhas` is the rows' buffer, kept from batch to batch so that its room is made once.
void regerarLote(Connection& c, const Catalogo& k, const QList<qint64>& bens, const QDate& data, const QDate& hoje,
                 QHash<int, Parametros>& parametros, std::vector<TEncargo>& linhas) {
    // Brings the assets' inputs together with the stored rows that the delete below keeps, so the
    // calculation can continue from them.
    const QHash<qint64, DadosBem> dados = carregarBens(c, k, bens, data, true);
    // Opening balances are never rebuilt.
    const SqlParams saldo{{QStringLiteral("pSaldoAnterior"), int(TiposEncargo::SaldoAnterior)}};
    // The cut is made at whole months: with a date of 15 May, the rows from 1 May on are deleted
    // and recomputed, including those of the first half of the month.
    if (data.isValid()) {
        SqlParams p = saldo;
        p.set(QStringLiteral("pMes"), primeiroDia(indiceMes(data)));
        ExcluirPorChaves(c, QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), bens,
                         QStringLiteral("TIPOENCARGO <> :pSaldoAnterior AND DATAINICIAL >= :pMes"), p);
    } else {
        ExcluirPorChaves(c, QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), bens,
                         QStringLiteral("TIPOENCARGO <> :pSaldoAnterior"), saldo);
    }

    // The calculation must start at the month from which the rows were deleted. A later start
    // would leave a gap and an earlier one would duplicate rows that were kept.
    const int mesRegerar = data.isValid() ? indiceMes(data) : kDesdeInicio;
    // The buffer still holds the previous batch's rows, which would otherwise be written a second
    // time.
    linhas.clear();
    // RUKBEM changes grouped by their new values, one statement per group.
    std::map<std::tuple<QDate, QDate, int>, QList<qint64>> mudancas;
    for (qint64 codigo : bens) {
        auto it = dados.constFind(codigo);
        if (it == dados.constEnd())
            continue;
        const DadosBem& b = *it;
        const Parametros p = parametrosEmpresa(parametros, b.empresa);
        // Indexed by the view itself, so the three view constants must lie between 0 and 2. The
        // end for ValorJusto is filled in but goes no further, because RUKBEM receives only the
        // fiscal and corporate dates.
        QDate fim[3];
        for (int visao : {Fiscal, Societaria, ValorJusto}) {
            // Each view adds its rows to the shared buffer, and they are written together after
            // the last asset. A negative mesCompleto leaves the view's date invalid, meaning no
            // end; otherwise the end is the last day of that month.
            const ResultadoVisao r = calcularVisao(b, visao, p, mesRegerar, kSemLimite, true, &linhas);
            if (r.mesCompleto >= 0)
                fim[visao] = ultimoDia(r.mesCompleto);
        }
        const int situacao = situacaoNova(b.situacao, fim[Fiscal], fim[Societaria], hoje);
        // Only assets whose dates or situation differ from what was loaded are updated. Those with
        // the same three new values share a key: 300 assets that are all active and end on the
        // same two dates become one list and one update.
        if (fim[Fiscal] != b.fimFiscal || fim[Societaria] != b.fimSocietaria || situacao != b.situacao)
            mudancas[{fim[Fiscal], fim[Societaria], situacao}].append(codigo);
    }

    if (!linhas.empty()) {
        // The block is as large as the number of rows, up to 100000: 2,500 rows ask for 2,500 keys
        // and 250,000 rows for blocks of 100,000. The minimum is taken before the conversion, so
        // the result fits an int.
        BlocoDeChaves chaves(c, QStringLiteral("GEN_CODIGOENCCONTACONTABIL"), int(std::min<size_t>(linhas.size(), 100000)));
        BulkWriter w(c, QStringLiteral("RUKENCCONTACONTABIL"), kColunas);
        for (const TEncargo& e : linhas) {
            // The values follow kColunas from here to fimLinha().
            w.inteiro(chaves.proxima()).inteiro(e.CodigoBem).inteiro(e.CodigoEmpresa).inteiro(e.CodigoEstab).inteiro(e.ContaCtb);
            // The reverse of codigo(): a 0 in memory is stored as null, here and for the location,
            // so the next reading gives 0 again.
            if (e.CodigoCentroCusto)
                w.inteiro(e.CodigoCentroCusto);
            else
                w.nulo();
            if (e.CodigoLocalFisico)
                w.inteiro(e.CodigoLocalFisico);
            else
                w.nulo();
            w.data(e.DataInicial)
                .data(e.DataFinal)
                .numero(e.Valor)
                .inteiro(e.TipoEncargo)
                .inteiro(e.TipoDepreciacao)
                .inteiro(e.TipoConfiguracao);
            w.fimLinha();
        }
        w.flush();
    }
    for (const auto& [valores, codigos] : mudancas) {
        const auto& [fiscal, societaria, situacao] = valores;
        // An invalid date is bound as a null of type date. That clears an end date stored earlier
        // when the new schedule no longer reaches an end.
        AtualizarPorChaves(c, QStringLiteral("RUKBEM"),
                           QStringLiteral("DATAFINALDEPRFISCAL = :pFiscal, DATAFINALDEPRSOCIETARIA = :pSocietaria, SITUACAO = :pSituacao"),
                           QStringLiteral("CODIGOBEM"), codigos, {},
                           {{QStringLiteral("pFiscal"), fiscal.isValid() ? QVariant(fiscal) : QVariant(QMetaType(QMetaType::QDate))},
                            {QStringLiteral("pSocietaria"), societaria.isValid() ? QVariant(societaria) : QVariant(QMetaType(QMetaType::QDate))},
                            {QStringLiteral("pSituacao"), situacao}});
    }
}

}  // namespace

// Rebuilds the schedules of `bens` from the month of `data`, or from the start when `data` is
// invalid. Each batch loads its inputs, deletes the old rows, computes, writes the new rows and
// updates RUKBEM. `hoje` only decides the situation. Without assets, or without the charge or
// configuration table, nothing is done.
void TnMotorEncargos::Regerar(const QList<qint64>& bens, const QDate& data, const QDate& hoje) {
    Connection& c = ConexaoSessao();
    if (bens.isEmpty() || !c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")) || !c.tableExists(QStringLiteral("RUKCFGBEM")))
        return;
    // A savepoint inside the caller's transaction: a failure leaves the caller's earlier work alone.
    Transacao tx(c);
    // Repeated assets are dropped, keeping the first position: 5, 8, 5 becomes 5, 8. A repeated
    // one would be computed twice and its schedule stored in duplicate.
    QList<qint64> unicos;
    QSet<qint64> vistos;
    for (qint64 b : bens)
        if (!vistos.contains(b)) {
            vistos.insert(b);
            unicos.append(b);
        }
    // Shared by all batches, like the catalogue and the row buffer below.
    QHash<int, Parametros> parametros;
    const Catalogo k = lerCatalogo(c);
    std::vector<TEncargo> linhas;
    // mid() shortens the last slice by itself: 2,300 assets are handled as 1,000, 1,000 and 300.
    for (qsizetype i = 0; i < unicos.size(); i += kBensPorLote)
        regerarLote(c, k, unicos.mid(i, kBensPorLote), data, hoje, parametros, linhas);
    // Reached only when every batch has succeeded; an exception in the third batch also undoes the
    // first two.
    tx.commit();
}
