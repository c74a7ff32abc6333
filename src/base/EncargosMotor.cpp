// The rebuild of charge schedules: inputs read per set of assets, one view at a time computed in
// memory, rows written through the bulk writer, the end dates and situation written back to RUKBEM.
#include "base/ConfiguracaoRuk.h"
#include "base/EncargosCalculo.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace encargos {

namespace {

Connection& conn() { return Sessao::atual().nDMConexao(); }

constexpr int kBensPorLote = 1000;

// Runs `sql`, whose "%1" is the test of `coluna` against the assets, with `extra` named values.
// PostgreSQL takes the keys as one array; SQLite as a bound IN list (at most kBensPorLote keys).
std::unique_ptr<SQLDataSet> consultar(Connection& c, const QString& sql, const QString& coluna, const QList<qint64>& bens,
                                      const SqlParams& extra = {}) {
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
    QString marcas;
    for (qsizetype i = 0; i < bens.size(); ++i) {
        if (i)
            marcas += u',';
        marcas += QStringLiteral(":pRukB%1").arg(i);
    }
    const QString texto = sql.arg(coluna + QStringLiteral(" IN (") + marcas + u')');
    // By position, so that a thousand keys are not looked up by name.
    const ParsedSql parsed = parseNamedPlaceholders(texto);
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

qint64 grande(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

}  // namespace

QHash<qint64, DadosBem> carregarBens(const QList<qint64>& bens, const QDate& desde, bool comGuardados) {
    Connection& c = conn();
    QHash<qint64, DadosBem> r;
    if (bens.isEmpty() || !c.tableExists(QStringLiteral("RUKBEM")))
        return r;
    {
        auto ds = consultar(c, QStringLiteral("SELECT CODIGOBEM, CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO, DATASITUACAO, "
                                              "DATAFINALDEPRFISCAL, DATAFINALDEPRSOCIETARIA FROM RUKBEM WHERE %1"),
                            QStringLiteral("CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            DadosBem b;
            b.codigo = l[0].toLongLong();
            b.empresa = l[1].toInt();
            b.aquisicao = l[2].toDate();
            b.valor = l[3].toDouble();
            b.situacao = l[4].toInt();
            b.aglutinacao = l[5].toDate();
            b.fimFiscal = l[6].toDate();
            b.fimSocietaria = l[7].toDate();
            r.insert(b.codigo, b);
        }
    }
    if (c.tableExists(QStringLiteral("RUKAGLUTINACAO")) && c.tableColumns(QStringLiteral("RUKAGLUTINACAO")).contains(QStringLiteral("DATAAGLUTINACAO"))) {
        auto ds = consultar(c, QStringLiteral("SELECT CODIGOBEM, MIN(DATAAGLUTINACAO) FROM RUKAGLUTINACAO WHERE %1 GROUP BY CODIGOBEM"),
                            QStringLiteral("CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(l[0].toLongLong());
            if (it != r.end() && l[1].toDate().isValid())
                it->aglutinacao = l[1].toDate();
        }
    }
    QHash<qint64, qint64> bemDaAlocacao;
    if (c.tableExists(QStringLiteral("RUKBEMCONTACONTABIL"))) {
        auto ds = consultar(c, QStringLiteral("SELECT CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, "
                                              "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO "
                                              "FROM RUKBEMCONTACONTABIL WHERE %1 ORDER BY CODIGOBEM, DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                            QStringLiteral("CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(l[3].toLongLong());
            if (it == r.end())
                continue;
            TAlocacao a;
            a.CodigoBemContaContabil = l[0].toLongLong();
            a.CodigoOrigem = grande(l[1]);
            a.CodigoEmpresa = l[2].toInt();
            a.CodigoEstab = l[4].toInt();
            a.ContaCtb = grande(l[5]);
            a.CodigoCentroCusto = grande(l[6]);
            a.CodigoLocalFisico = grande(l[7]);
            a.DataInicial = l[8].toDate();
            a.DataFinal = l[9].toDate();
            a.Quantidade = l[10].toDouble();
            a.Valor = l[11].toDouble();
            if (!l[12].isNull())
                a.ValorSocietario = l[12].toDouble();
            it->alocacoes.append(a);
            bemDaAlocacao.insert(a.CodigoBemContaContabil, it->codigo);
        }
    }
    if (c.tableExists(QStringLiteral("RUKCFGBEM"))) {
        QHash<qint64, TConfiguracaoPtr> porCodigo;
        auto ds = consultar(c, QStringLiteral("SELECT CODIGOCFGBEM, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, "
                                              "VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, VIDAUTIL, PRODUCAOMENSALUNIDADES, "
                                              "PRODUCAOTOTALUNIDADES, ENCARGOACUMULADO, CONTACTBENCARGO FROM RUKCFGBEM WHERE %1 "
                                              "ORDER BY CODIGOBEM, DATAINICIAL, CODIGOCFGBEM"),
                            QStringLiteral("CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(l[1].toLongLong());
            TConfiguracaoPtr cfg = CriarConfiguracao(l[2].toInt());
            if (it == r.end() || !cfg)
                continue;
            cfg->CodigoCfgBem = l[0].toLongLong();
            cfg->CodigoBem = it->codigo;
            cfg->TipoConfiguracao = cfg->Fiscal() ? 1 : (l[3].isNull() ? 1 : l[3].toInt());
            cfg->DataInicial = l[4].toDate();
            cfg->DataFinal = l[5].toDate();
            cfg->DataAquisicao = it->aquisicao;
            cfg->ValorSocietario = l[6].toDouble();
            cfg->ValorResidual = l[7].toDouble();
            cfg->PercentualEncargo = l[8].toDouble();
            cfg->VidaUtil = l[9].toInt();
            cfg->ProducaoMensalUnidades = l[10].toDouble();
            cfg->ProducaoTotalUnidades = l[11].toDouble();
            cfg->EncargoAcumulado = l[12].toDouble();
            cfg->ContaCtbEncargo = grande(l[13]);
            it->configuracoes.append(cfg);
            porCodigo.insert(cfg->CodigoCfgBem, cfg);
        }
        if (!porCodigo.isEmpty() && c.tableExists(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA"))) {
            auto u = consultar(c, QStringLiteral("SELECT U.CODIGOCFGBEM, U.DATACFG, U.UNIDADESPRODUZIDAS FROM RUKCFGBEMUNIDADEPRODUZIDA U "
                                                 "JOIN RUKCFGBEM C ON C.CODIGOCFGBEM = U.CODIGOCFGBEM WHERE C.TIPODEPRECIACAO = 4 AND %1"),
                               QStringLiteral("C.CODIGOBEM"), bens);
            for (const QVariantList& l : u->rows())
                if (const TConfiguracaoPtr cfg = porCodigo.value(l[0].toLongLong()); cfg && l[1].toDate().isValid())
                    cfg->UnidadesProduzidas.insert(primeiroDia(indiceMes(l[1].toDate())), l[2].toDouble());
        }
    }
    if (!bemDaAlocacao.isEmpty() && c.tableExists(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))) {
        auto ds = consultar(c, QStringLiteral("SELECT B.CODIGOBEMCONTACONTABIL, B.DATABAIXA, B.VALOR, B.TIPOBAIXA FROM RUKBAIXABEMCONTACONTABIL B "
                                              "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL "
                                              "WHERE %1 ORDER BY B.DATABAIXA, B.CODIGOBAIXABEMCONTACONTABIL"),
                            QStringLiteral("A.CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            Movimento m;
            m.alocacao = l[0].toLongLong();
            m.data = l[1].toDate();
            m.valor = l[2].toDouble();
            m.tipoBaixa = l[3].isNull() ? 2 : l[3].toInt();
            auto it = r.find(bemDaAlocacao.value(m.alocacao));
            if (it != r.end())
                it->movimentos.append(m);
        }
    }
    if (!bemDaAlocacao.isEmpty() && c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"))) {
        auto ds = consultar(c, QStringLiteral("SELECT T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, T.VALOR, T.CONTACTB, T.CODIGOCENTROCUSTO, "
                                              "T.CODIGOLOCALFISICO FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL A "
                                              "ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL WHERE %1 "
                                              "ORDER BY T.DATATRANSF, T.CODIGOTRANSFBEMCONTACONTABIL"),
                            QStringLiteral("A.CODIGOBEM"), bens);
        for (const QVariantList& l : ds->rows()) {
            Movimento m;
            m.transferencia = true;
            m.alocacao = l[0].toLongLong();
            m.data = l[1].toDate();
            m.valor = l[2].toDouble();
            auto it = r.find(bemDaAlocacao.value(m.alocacao));
            if (it == r.end())
                continue;
            // The destination names the source in CODIGOORIGEM; among several, the one that starts on
            // the transfer's date in the transfer's account, cost centre and location.
            int melhor = -1, nota = -1;
            for (const TAlocacao& a : it->alocacoes) {
                if (a.CodigoOrigem != m.alocacao)
                    continue;
                int n = 0;
                if (a.DataInicial == m.data)
                    n += 4;
                if (a.ContaCtb == grande(l[3]) && a.CodigoCentroCusto == grande(l[4]) && a.CodigoLocalFisico == grande(l[5]))
                    n += 2;
                if (n > nota) {
                    nota = n;
                    melhor = int(&a - it->alocacoes.constData());
                }
            }
            if (melhor >= 0)
                m.destino = it->alocacoes[melhor].CodigoBemContaContabil;
            it->movimentos.append(m);
        }
    }
    for (DadosBem& b : r)
        std::stable_sort(b.movimentos.begin(), b.movimentos.end(), [](const Movimento& a, const Movimento& x) { return a.data < x.data; });
    if (comGuardados && c.tableExists(QStringLiteral("RUKENCCONTACONTABIL"))) {
        QString sql = QStringLiteral("SELECT CODIGOBEM, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, "
                                     "VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO FROM RUKENCCONTACONTABIL WHERE %1");
        SqlParams p;
        if (desde.isValid()) {
            sql += QStringLiteral(" AND (DATAINICIAL < :pMes OR TIPOENCARGO = 6)");
            p.set(QStringLiteral("pMes"), primeiroDia(indiceMes(desde)));
        } else {
            sql += QStringLiteral(" AND TIPOENCARGO = 6");
        }
        auto ds = consultar(c, sql, QStringLiteral("CODIGOBEM"), bens, p);
        for (const QVariantList& l : ds->rows()) {
            auto it = r.find(l[0].toLongLong());
            if (it == r.end())
                continue;
            TEncargo e;
            e.CodigoBem = it->codigo;
            e.CodigoEmpresa = it->empresa;
            e.CodigoEstab = l[1].toInt();
            e.ContaCtb = grande(l[2]);
            e.CodigoCentroCusto = grande(l[3]);
            e.CodigoLocalFisico = grande(l[4]);
            e.DataInicial = l[5].toDate();
            e.DataFinal = l[6].toDate();
            e.Valor = l[7].toDouble();
            e.TipoEncargo = l[8].toInt();
            e.TipoDepreciacao = l[9].toInt();
            e.TipoConfiguracao = l[10].isNull() ? 1 : l[10].toInt();
            it->guardados.append(e);
        }
    }
    return r;
}

}  // namespace encargos

namespace {

using namespace encargos;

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

// Situation from the end dates: 4 fiscal, 5 corporate, 6 both fully depreciated by `hoje`; only
// situations 0, 4, 5 and 6 move.
int situacaoNova(int atual, const QDate& fimFiscal, const QDate& fimSocietaria, const QDate& hoje) {
    if (atual != 0 && atual != 4 && atual != 5 && atual != 6)
        return atual;
    const bool f = fimFiscal.isValid() && fimFiscal <= hoje;
    const bool s = fimSocietaria.isValid() && fimSocietaria <= hoje;
    return f && s ? 6 : f ? 4 : s ? 5 : 0;
}

const QStringList kColunas = {QStringLiteral("CODIGOENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOCENTROCUSTO"),
                              QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL"),
                              QStringLiteral("VALOR"), QStringLiteral("TIPOENCARGO"), QStringLiteral("TIPODEPRECIACAO"),
                              QStringLiteral("TIPOCONFIGURACAO")};

void regerarLote(Connection& c, const QList<qint64>& bens, const QDate& data, QHash<int, Parametros>& parametros) {
    const QHash<qint64, DadosBem> dados = carregarBens(bens, data, true);
    if (data.isValid())
        ExcluirPorChaves(c, QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), bens,
                         QStringLiteral("TIPOENCARGO <> 6 AND DATAINICIAL >= :pMes"), {{QStringLiteral("pMes"), primeiroDia(indiceMes(data))}});
    else
        ExcluirPorChaves(c, QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOBEM"), bens, QStringLiteral("TIPOENCARGO <> 6"), {});

    const int mesRegerar = data.isValid() ? indiceMes(data) : kDesdeInicio;
    const QDate hoje = QDate::currentDate();
    std::vector<TEncargo> linhas;
    // RUKBEM changes grouped by their new values, one statement per group.
    std::map<std::tuple<QDate, QDate, int>, QList<qint64>> mudancas;
    for (qint64 codigo : bens) {
        auto it = dados.constFind(codigo);
        if (it == dados.constEnd())
            continue;
        const DadosBem& b = *it;
        const Parametros p = parametrosEmpresa(parametros, b.empresa);
        QDate fim[3];
        for (int visao : {Fiscal, Societaria, ValorJusto}) {
            ResultadoVisao r = calcularVisao(b, visao, p, mesRegerar, kSemLimite, true);
            linhas.insert(linhas.end(), r.linhas.begin(), r.linhas.end());
            if (r.mesCompleto >= 0)
                fim[visao] = ultimoDia(r.mesCompleto);
        }
        const int situacao = situacaoNova(b.situacao, fim[Fiscal], fim[Societaria], hoje);
        if (fim[Fiscal] != b.fimFiscal || fim[Societaria] != b.fimSocietaria || situacao != b.situacao)
            mudancas[{fim[Fiscal], fim[Societaria], situacao}].append(codigo);
    }

    if (!linhas.empty()) {
        BlocoDeChaves chaves(c, QStringLiteral("GEN_CODIGOENCCONTACONTABIL"), int(std::min<size_t>(linhas.size(), 100000)));
        BulkWriter w(c, QStringLiteral("RUKENCCONTACONTABIL"), kColunas);
        for (const TEncargo& e : linhas) {
            w.inteiro(chaves.proxima()).inteiro(e.CodigoBem).inteiro(e.CodigoEmpresa).inteiro(e.CodigoEstab).inteiro(e.ContaCtb);
            if (e.CodigoCentroCusto)
                w.inteiro(e.CodigoCentroCusto);
            else
                w.nulo();
            if (e.CodigoLocalFisico)
                w.inteiro(e.CodigoLocalFisico);
            else
                w.nulo();
            w.data(e.DataInicial).data(e.DataFinal).numero(e.Valor).inteiro(e.TipoEncargo).inteiro(e.TipoDepreciacao).inteiro(e.TipoConfiguracao);
            w.fimLinha();
        }
        w.flush();
    }
    for (const auto& [valores, codigos] : mudancas) {
        const auto& [fiscal, societaria, situacao] = valores;
        AtualizarPorChaves(c, QStringLiteral("RUKBEM"),
                           QStringLiteral("DATAFINALDEPRFISCAL = :pFiscal, DATAFINALDEPRSOCIETARIA = :pSocietaria, SITUACAO = :pSituacao"),
                           QStringLiteral("CODIGOBEM"), codigos, {},
                           {{QStringLiteral("pFiscal"), fiscal.isValid() ? QVariant(fiscal) : QVariant(QMetaType(QMetaType::QDate))},
                            {QStringLiteral("pSocietaria"), societaria.isValid() ? QVariant(societaria) : QVariant(QMetaType(QMetaType::QDate))},
                            {QStringLiteral("pSituacao"), situacao}});
    }
}

}  // namespace

void TnMotorEncargos::Regerar(const QList<qint64>& bens, const QDate& data) {
    Connection& c = conn();
    if (bens.isEmpty() || !c.tableExists(QStringLiteral("RUKENCCONTACONTABIL")) || !c.tableExists(QStringLiteral("RUKCFGBEM")))
        return;
    // A savepoint inside the caller's transaction: a failure leaves the caller's earlier work alone.
    Transacao tx(c);
    QList<qint64> unicos;
    QSet<qint64> vistos;
    for (qint64 b : bens)
        if (!vistos.contains(b)) {
            vistos.insert(b);
            unicos.append(b);
        }
    QHash<int, Parametros> parametros;
    for (qsizetype i = 0; i < unicos.size(); i += kBensPorLote)
        regerarLote(c, unicos.mid(i, kBensPorLote), data, parametros);
    tx.commit();
}
