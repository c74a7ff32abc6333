#include "base/ServicoContabilizacao.h"

#include "base/ChaveOrigem.h"
#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "base/RegraBaseCalculo.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The condition on CHAVEORIGEM that marks the current model's entries; the patterns are bound.
QString filtroOrigem(SqlParams& p) {
    QStringList partes;
    const QString& letras = LetrasOrigemRuk();
    for (int i = 0; i < letras.size(); ++i) {
        const QString nome = QStringLiteral("pOrigem%1").arg(i);
        p.set(nome, QStringLiteral("RUK________") + letras.at(i) + QLatin1Char('%'));
        partes << QStringLiteral("CHAVEORIGEM LIKE :") + nome;
    }
    return QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + FiltroModeloAtual(p);
}

}  // namespace

QString FiltroModeloAtual(SqlParams& p) {
    p.set(QStringLiteral("pCodigoOrigemAntigo"), CodigoOrigemModeloAntigo());
    return QStringLiteral("(CODIGOORIGEM IS NULL OR CODIGOORIGEM <> :pCodigoOrigemAntigo)");
}

const QString& LetrasOrigemRuk() {
    static const QString l = QStringLiteral("BEPVTAGDR");
    return l;
}

QChar LetraOrigemDaFormula(const TnFormulaRegra& formula) {
    for (const QString& v : formula.variaveis()) {
        if (v.contains(QLatin1String("TRANSF")))
            return QLatin1Char('T');
        if (v.startsWith(QLatin1String("VLRENCVENDA")) || v.startsWith(QLatin1String("VLRENCPERDA"))
            || v.startsWith(QLatin1String("VLRENCDEVOL")))
            return QLatin1Char('B');
        if (v.startsWith(QLatin1String("VLRVENDA")))
            return QLatin1Char('V');
        if (v.startsWith(QLatin1String("VLRPERDA")))
            return QLatin1Char('P');
        if (v.startsWith(QLatin1String("VLRDEVOL")))
            return QLatin1Char('D');
        if (v.startsWith(QLatin1String("VLRAGLUTINACAO")))
            return QLatin1Char('G');
        if (v.startsWith(QLatin1String("VLRENC")) || v == QLatin1String("VLRBASECALCULO") || v == QLatin1String("VLRQUOTA")
            || v.startsWith(QLatin1String("VLRCRED")))
            return QLatin1Char('E');
        if (v.endsWith(QLatin1String("BEM")) || v.contains(QLatin1String("DOCADIC")))
            return QLatin1Char('A');
    }
    return QLatin1Char('A');
}

// ---- clearing

struct TnRukServicoContabilizacao::Regra {
    qint64 conta = 0;  // the table's asset account
    int seq = 0;
    int estab = 0;  // 0: every establishment
    QString livro;  // LF or LS
    int natureza = 1;
    qint64 contaLcto = 0;
    int historico = 0;
    QString complemento;
    std::shared_ptr<TnFormulaRegra> formula;
    QChar letra;
};

TnRukServicoContabilizacao::TnRukServicoContabilizacao() = default;
TnRukServicoContabilizacao::~TnRukServicoContabilizacao() = default;

int TnRukServicoContabilizacao::LimparContabilizacao(int empresa, int estab, const QDate& inicial, const QDate& final_) {
    Connection& c = ConexaoSessao();
    Transacao t(c);
    SqlParams p{{QStringLiteral("pEmpresa"), empresa},
                {QStringLiteral("pEstab"), estab},
                {QStringLiteral("pInicial"), inicial},
                {QStringLiteral("pFinal"), final_}};
    const QString origem = filtroOrigem(p);
    auto ds = c.ExecutarSQL(QStringLiteral("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab "
                                           "AND DATALCTOCTB BETWEEN :pInicial AND :pFinal AND ")
                                + origem,
                            p);
    QList<qint64> chaves;
    for (ds->First(); !ds->Eof(); ds->Next())
        chaves << ds->Value(0).toLongLong();
    const SqlParams pe{{QStringLiteral("pEmpresa"), empresa}};
    const QString daEmpresa = QStringLiteral("CODIGOEMPRESA = :pEmpresa");
    int removidos = 0;
    if (!chaves.isEmpty()) {
        if (c.tableExists(QStringLiteral("RUKTABELACTBLCTOCTB")))
            ExcluirPorChaves(c, QStringLiteral("RUKTABELACTBLCTOCTB"), QStringLiteral("CHAVELCTOCTB"), chaves, daEmpresa, pe);
        ExcluirPorChaves(c, QStringLiteral("LCTOGER"), QStringLiteral("CHAVELCTOCTB"), chaves, daEmpresa, pe);
        removidos = ExcluirPorChaves(c, QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB"), chaves, daEmpresa, pe);
    }
    // The clearing process deletes LCTOCTB rows itself before calling here: their links go too.
    if (c.tableExists(QStringLiteral("RUKTABELACTBLCTOCTB")))
        c.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM RUKTABELACTBLCTOCTB WHERE CODIGOEMPRESA = :pEmpresa "
                           "AND PERIODO BETWEEN :pInicial AND :pFinal AND NOT EXISTS (SELECT 1 FROM LCTOCTB L "
                           "WHERE L.CODIGOEMPRESA = RUKTABELACTBLCTOCTB.CODIGOEMPRESA "
                           "AND L.CHAVELCTOCTB = RUKTABELACTBLCTOCTB.CHAVELCTOCTB)"),
            {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pInicial"), InicioDoMes(inicial)}, {QStringLiteral("pFinal"), final_}});
    t.commit();
    return removidos;
}

// ---- generation

namespace {

// One posting item: an asset's allocation to an account and cost centre in the establishment.
struct Chave {
    qint64 bem = 0, conta = 0, centro = 0;
    bool operator<(const Chave& o) const { return std::tie(bem, conta, centro) < std::tie(o.bem, o.conta, o.centro); }
};

struct Bem {
    qint64 numero = 0;
    int adicao = 0;
    QString descricao;
    int tipoLancamento = 1;
    bool aglutinado = false;
    double valor = 0;
};

struct Item {
    QHash<QString, double> vars;
    QString sumaria;
};

struct Alocacao {
    Chave chave;
    QDate inicial, final_;
    double valor = 0;
};

// Fair-value configurations of an asset: start, end, value.
struct CfgJusta {
    QDate inicial, final_;
    double valor = 0;
};

QString sufixoVisao(int tipoDepreciacao, int tipoConfiguracao) {
    if (tipoDepreciacao == TiposDepreciacao::Fiscal)
        return {};
    return tipoConfiguracao == TiposConfiguracao::ValorJusto ? QStringLiteral("JUS") : QStringLiteral("SOC");
}

QString nomeEncargo(int tipoEncargo) {
    using namespace TiposEncargo;
    switch (tipoEncargo) {
    case EncargoMes: return QStringLiteral("VLRENC");
    case BaixaPerda: return QStringLiteral("VLRENCPERDA");
    case BaixaVenda: return QStringLiteral("VLRENCVENDA");
    case BaixaDevolucao: return QStringLiteral("VLRENCDEVOL");
    case BaixaTransferencia: return QStringLiteral("VLRSAITRANSFENC");
    case SaldoTransferencia: return QStringLiteral("VLRENTTRANSFENC");
    default: return {};
    }
}

QString nomeBaixa(int tipoBaixa) {
    // The write-off types are the charge types of what they write off.
    switch (tipoBaixa) {
    case TiposEncargo::BaixaPerda: return QStringLiteral("VLRPERDA");
    case TiposEncargo::BaixaVenda: return QStringLiteral("VLRVENDA");
    case TiposEncargo::BaixaDevolucao: return QStringLiteral("VLRDEVOL");
    default: return {};
    }
}

QSet<QString> tiposEscolhidos(const QString& texto) {
    QSet<QString> r;
    for (const QString& t : texto.toUpper().split(QRegularExpression(QStringLiteral("[^A-Z]+")), Qt::SkipEmptyParts))
        r.insert(t);
    return r;
}

class Gerador {
public:
    Gerador(Connection& c, int empresa, int estab, const QDate& mes)
        : m_c(c), m_ini(InicioDoMes(mes)), m_fim(FimDoMes(mes)), m_p{{QStringLiteral("pEmpresa"), empresa},
                                                                     {QStringLiteral("pEstab"), estab},
                                                                     {QStringLiteral("pInicial"), m_ini},
                                                                     {QStringLiteral("pFinal"), m_fim}} {}

    void carregar(bool docAdic) {
        lerCfgJustas();
        lerAlocacoes();
        lerEncargos();
        lerBaixas();
        lerTransferencias();
        lerCreditos();
        if (m_c.tableExists(QStringLiteral("RUKAGLUTINACAO")))
            lerAglutinacoes();
        if (docAdic)
            lerDocumentosAdicionais();
        completarBens();
    }

    std::map<Chave, Item> itens;
    QHash<qint64, Bem> bens;

private:
    void soma(const Chave& k, const QString& nome, double v) { itens[k].vars[nome] += v; }

    static Bem lerBem(const SQLDataSet& ds, int primeira) {
        Bem b;
        b.numero = ds.Value(primeira).toLongLong();
        b.adicao = ds.Value(primeira + 1).toInt();
        b.descricao = ds.Value(primeira + 2).toString();
        b.tipoLancamento = ds.Value(primeira + 3).isNull() ? 1 : ds.Value(primeira + 3).toInt();
        b.aglutinado = ds.Value(primeira + 4).toString().trimmed() == QLatin1String("1");
        b.valor = ds.Value(primeira + 5).toDouble();
        return b;
    }

    // Items whose allocation is not in force in the month (a movement dated outside it) still post
    // by their asset's posting type.
    void completarBens() {
        for (const auto& [k, item] : itens) {
            if (bens.contains(k.bem))
                continue;
            auto ds = m_c.ExecutarSQL(QStringLiteral("SELECT NUMEROBEM, ADICAO, DESCRISAO, TIPOLANCAMENTOCONTABIL, BEMAGLUTINADO, VALOR "
                                                     "FROM RUKBEM WHERE CODIGOBEM = :pBem"),
                                      {{QStringLiteral("pBem"), k.bem}});
            ds->First();
            if (!ds->Eof())
                bens.insert(k.bem, lerBem(*ds, 0));
        }
    }

    double razaoJusta(qint64 bem, const QDate& data) const {
        const auto it = m_justas.constFind(bem);
        const auto b = bens.constFind(bem);
        if (it == m_justas.constEnd() || b == bens.constEnd() || b->valor == 0)
            return 0;
        const CfgJusta* atual = nullptr;
        for (const CfgJusta& c : *it)
            if (c.inicial <= data && (!c.final_.isValid() || c.final_ >= data) && (!atual || c.inicial > atual->inicial))
                atual = &c;
        return atual ? atual->valor / b->valor : 0;
    }

    static double razaoSocietaria(const QVariant& societario, double valor) {
        if (societario.isNull() || valor == 0)
            return 1;
        return societario.toDouble() / valor;
    }

    void lerCfgJustas() {
        auto ds = m_c.ExecutarSQL(QStringLiteral("SELECT CODIGOBEM, DATAINICIAL, DATAFINAL, VALORSOCIETARIO FROM RUKCFGBEM "
                                                 "WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONFIGURACAO = 2 AND TIPODEPRECIACAO <> 1 "
                                                 "AND DATAINICIAL <= :pFinal AND (DATAFINAL IS NULL OR DATAFINAL >= :pInicial)"),
                                  m_p);
        for (ds->First(); !ds->Eof(); ds->Next())
            m_justas[ds->Value(0).toLongLong()].append({ds->Value(1).toDate(), ds->Value(2).toDate(), ds->Value(3).toDouble()});
    }

    void lerAlocacoes() {
        auto ds = m_c.ExecutarSQL(
            QStringLiteral("SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.CODIGOORIGEM, A.DATAINICIAL, A.DATAFINAL, A.VALOR, "
                           "A.VALORSOCIETARIO, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.TIPOLANCAMENTOCONTABIL, B.BEMAGLUTINADO, "
                           "B.VALOR AS VALORBEM FROM RUKBEMCONTACONTABIL A JOIN RUKBEM B ON B.CODIGOBEM = A.CODIGOBEM "
                           "WHERE A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab AND A.DATAINICIAL <= :pFinal "
                           "AND (A.DATAFINAL IS NULL OR A.DATAFINAL >= :pInicial) ORDER BY A.CODIGOBEM, A.DATAINICIAL"),
            m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const qint64 codigo = ds->Value(0).toLongLong();
            if (!bens.contains(codigo))
                bens.insert(codigo, lerBem(*ds, 8));
            const Chave k{codigo, ds->Value(1).toLongLong(), ds->Value(2).toLongLong()};
            itens[k];  // an allocation in the month takes its table's lines even without values
            const QDate inicial = ds->Value(4).toDate();
            const double valor = ds->Value(6).toDouble();
            m_alocacoes[codigo].append({k, inicial, ds->Value(5).toDate(), valor});
            if (!ds->Value(3).isNull() || inicial < m_ini || inicial > m_fim)
                continue;
            // The allocations an asset starts with: its acquisition (or addition) in the month.
            if (bens.value(codigo).aglutinado) {
                soma(k, QStringLiteral("VLRAGLUTINACAO"), valor);
                continue;
            }
            m_aquisicoes[codigo] += valor;
            soma(k, QStringLiteral("VLRBEM"), valor);
            soma(k, QStringLiteral("VLRCONTBEM"), valor);
            soma(k, QStringLiteral("VLRSOCBEM"), valor * razaoSocietaria(ds->Value(7), valor));
            soma(k, QStringLiteral("VLRJUSBEM"), valor * razaoJusta(codigo, m_fim));
        }
    }

    // Summed here rather than grouped by the database: the rows are nearly one per group already.
    void lerEncargos() {
        auto ds = m_c.ExecutarSQL(QStringLiteral("SELECT CODIGOBEM, CONTACTB, CODIGOCENTROCUSTO, TIPOENCARGO, TIPODEPRECIACAO, "
                                                 "TIPOCONFIGURACAO, VALOR FROM RUKENCCONTACONTABIL WHERE CODIGOEMPRESA = :pEmpresa "
                                                 "AND CODIGOESTAB = :pEstab AND DATAINICIAL BETWEEN :pInicial AND :pFinal"),
                                  m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString nome = nomeEncargo(ds->Value(3).toInt());
            if (nome.isEmpty())
                continue;  // the balance brought forward is no event of the month
            soma({ds->Value(0).toLongLong(), ds->Value(1).toLongLong(), ds->Value(2).toLongLong()},
                 nome + sufixoVisao(ds->Value(4).toInt(), ds->Value(5).toInt()), ds->Value(6).toDouble());
        }
    }

    void lerBaixas() {
        auto ds = m_c.ExecutarSQL(
            QStringLiteral("SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, A.VALORSOCIETARIO, W.VALOR, "
                           "W.TIPOBAIXA, W.SUMARIABAIXA, W.DATABAIXA FROM RUKBAIXABEMCONTACONTABIL W "
                           "JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL "
                           "WHERE A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab "
                           "AND W.DATABAIXA BETWEEN :pInicial AND :pFinal ORDER BY W.DATABAIXA, W.CODIGOBAIXABEMCONTACONTABIL"),
            m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString nome = nomeBaixa(ds->Value(6).toInt());
            if (nome.isEmpty())
                continue;
            const qint64 bem = ds->Value(0).toLongLong();
            const Chave k{bem, ds->Value(1).toLongLong(), ds->Value(2).toLongLong()};
            const double v = ds->Value(5).toDouble();
            soma(k, nome, v);
            soma(k, nome + QStringLiteral("SOC"), v * razaoSocietaria(ds->Value(4), ds->Value(3).toDouble()));
            soma(k, nome + QStringLiteral("JUS"), v * razaoJusta(bem, ds->Value(8).toDate()));
            Item& it = itens[k];
            if (it.sumaria.isEmpty())
                it.sumaria = ds->Value(7).toString();
        }
    }

    void lerTransferencias() {
        const QString saida = QStringLiteral(
            "SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, A.VALORSOCIETARIO, T.VALOR, T.DATATRANSF "
            "FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
            "WHERE A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab AND T.DATATRANSF BETWEEN :pInicial AND :pFinal");
        const QString entrada = QStringLiteral(
            "SELECT D.CODIGOBEM, D.CONTACTB, D.CODIGOCENTROCUSTO, S.VALOR, S.VALORSOCIETARIO, T.VALOR, T.DATATRANSF "
            "FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL S ON S.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
            "JOIN RUKBEMCONTACONTABIL D ON D.CODIGOORIGEM = S.CODIGOBEMCONTACONTABIL "
            "WHERE D.CODIGOEMPRESA = :pEmpresa AND D.CODIGOESTAB = :pEstab AND T.DATATRANSF BETWEEN :pInicial AND :pFinal "
            "AND D.DATAINICIAL BETWEEN :pInicial AND :pFinal");
        for (const auto& [sql, nome] : {std::pair{saida, QStringLiteral("VLRSAITRANSF")}, std::pair{entrada, QStringLiteral("VLRENTTRANSF")}}) {
            auto ds = m_c.ExecutarSQL(sql, m_p);
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const qint64 bem = ds->Value(0).toLongLong();
                const Chave k{bem, ds->Value(1).toLongLong(), ds->Value(2).toLongLong()};
                const double v = ds->Value(5).toDouble();
                soma(k, nome, v);
                soma(k, nome + QStringLiteral("SOC"), v * razaoSocietaria(ds->Value(4), ds->Value(3).toDouble()));
                soma(k, nome + QStringLiteral("JUS"), v * razaoJusta(bem, ds->Value(6).toDate()));
            }
        }
    }

    // The allocation of the asset in force on the date (the latest started), else its first one.
    const Alocacao* alocacaoEm(qint64 bem, const QDate& data) const {
        const auto it = m_alocacoes.constFind(bem);
        if (it == m_alocacoes.constEnd() || it->isEmpty())
            return nullptr;
        const Alocacao* r = nullptr;
        for (const Alocacao& a : *it)
            if (a.inicial <= data && (!a.final_.isValid() || a.final_ >= data))
                r = &a;
        return r ? r : &it->first();
    }

    void lerCreditos() {
        auto ds = m_c.ExecutarSQL(QStringLiteral("SELECT C.CODIGOBEM, SUM(C.VALOROPERACAO), SUM(C.QUOTAMENSAL), SUM(C.VALORPIS), "
                                                 "SUM(C.VALORCOFINS) FROM RUKCREDITODACON C JOIN RUKBEM B ON B.CODIGOBEM = C.CODIGOBEM "
                                                 // only instalments of a rule that still exists
                                                 "JOIN RUKCFGDACON R ON R.CODIGOBEM = C.CODIGOBEM AND R.SEQ = C.SEQ "
                                                 "WHERE B.CODIGOEMPRESA = :pEmpresa AND C.CODIGOESTAB = :pEstab "
                                                 "AND C.PERIODO BETWEEN :pInicial AND :pFinal GROUP BY C.CODIGOBEM"),
                                  m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const Alocacao* a = alocacaoEm(ds->Value(0).toLongLong(), m_fim);
            if (!a)
                continue;  // no allocation here: no table tells where to post it
            soma(a->chave, QStringLiteral("VLRBASECALCULO"), ds->Value(1).toDouble());
            soma(a->chave, QStringLiteral("VLRQUOTA"), ds->Value(2).toDouble());
            soma(a->chave, QStringLiteral("VLRCREDPIS"), ds->Value(3).toDouble());
            soma(a->chave, QStringLiteral("VLRCREDCOFINS"), ds->Value(4).toDouble());
        }
    }

    void lerAglutinacoes() {
        auto ds = m_c.ExecutarSQL(
            QStringLiteral("SELECT G.CODIGOBEM, G.DATAAGLUTINACAO FROM RUKAGLUTINACAO G JOIN RUKBEM B ON B.CODIGOBEM = G.CODIGOBEM "
                           "WHERE B.CODIGOEMPRESA = :pEmpresa AND G.DATAAGLUTINACAO BETWEEN :pInicial AND :pFinal"),
            m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const qint64 bem = ds->Value(0).toLongLong();
            const QDate data = ds->Value(1).toDate();
            for (const Alocacao& a : m_alocacoes.value(bem))
                if (a.inicial <= data && (!a.final_.isValid() || a.final_ >= data))
                    soma(a.chave, QStringLiteral("VLRAGLUTINACAOBAIXA"), a.valor);
        }
    }

    // The additional values of the purchase documents go with the acquisition, shared by value.
    void lerDocumentosAdicionais() {
        if (m_aquisicoes.isEmpty())
            return;
        auto ds = m_c.ExecutarSQL(QStringLiteral("SELECT D.CODIGOBEM, V.CODIGOVALORADICIONAL, SUM(V.VALOR) FROM RUKBEMDOCUMENTOFISCAL D "
                                                 "JOIN DOCUMENTOVALORADICIONAL V ON V.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL "
                                                 "JOIN RUKBEM B ON B.CODIGOBEM = D.CODIGOBEM WHERE B.CODIGOEMPRESA = :pEmpresa "
                                                 "AND D.TIPODOCUMENTO = 0 AND EXISTS (SELECT 1 FROM RUKBEMCONTACONTABIL A "
                                                 "WHERE A.CODIGOBEM = D.CODIGOBEM AND A.CODIGOESTAB = :pEstab AND A.CODIGOORIGEM IS NULL "
                                                 "AND A.DATAINICIAL BETWEEN :pInicial AND :pFinal) "
                                                 "GROUP BY D.CODIGOBEM, V.CODIGOVALORADICIONAL"),
                                  m_p);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const qint64 bem = ds->Value(0).toLongLong();
            const double total = bens.value(bem).valor;
            const double valor = ds->Value(2).toDouble();
            for (const Alocacao& a : m_alocacoes.value(bem)) {
                if (a.inicial < m_ini || a.inicial > m_fim || !itens[a.chave].vars.contains(QStringLiteral("VLRBEM")))
                    continue;
                const double parte = total == 0 ? 0 : valor * a.valor / total;
                soma(a.chave, QStringLiteral("VLRDOCADIC"), parte);
                soma(a.chave, QStringLiteral("VLRDOCADIC") + ds->Value(1).toString(), parte);
            }
        }
    }

    Connection& m_c;
    QDate m_ini, m_fim;
    SqlParams m_p;
    QHash<qint64, QList<CfgJusta>> m_justas;
    QHash<qint64, QList<Alocacao>> m_alocacoes;
    QHash<qint64, double> m_aquisicoes;
};

// The books an asset's posting type takes part in, and the entry type each is posted as.
// Built once: the item loop asks for every item.
const QList<std::pair<QString, QString>>& livrosDoBem(int tipo) {
    static const QList<std::pair<QString, QString>> societario{{QStringLiteral("LS"), QStringLiteral("LS")}},
        fiscal{{QStringLiteral("LF"), QStringLiteral("LF")}},
        ambos{{QStringLiteral("LF"), QStringLiteral("LF")}, {QStringLiteral("LS"), QStringLiteral("LS")}},
        normal{{QStringLiteral("LF"), QStringLiteral("LN")}};
    switch (tipo) {
    case 2: return societario;
    case 3: return fiscal;
    case 4: return ambos;
    default: return normal;
    }
}

// The month's sum of one rule line and entry type, in whole cents as the charges are: a double
// would drift over a month of many thousands of entries.
struct Soma {
    const TnRukServicoContabilizacao::Regra* regra = nullptr;
    QString tipo;
    qint64 centavos = 0;
    std::map<qint64, qint64> centros;
    std::map<qint64, qint64> bens;
};

double emReais(qint64 centavos) { return double(centavos) / 100.0; }

}  // namespace

const std::vector<TnRukServicoContabilizacao::Regra>& TnRukServicoContabilizacao::regras(int empresa) {
    if (m_empresaRegras == empresa)
        return m_regras;
    m_regras.clear();
    m_descrContas.clear();
    auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                       "COMPLHISTCTB, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO WHERE CODIGOEMPRESA = :pEmpresa "
                       "ORDER BY CONTACTB, SEQ"),
        {{QStringLiteral("pEmpresa"), empresa}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        Regra r;
        r.conta = ds->Value(0).toLongLong();
        r.seq = ds->Value(1).toInt();
        r.estab = ds->Value(2).toInt();
        r.livro = ds->Value(3).toString().trimmed().toUpper();
        r.natureza = ds->Value(4).toInt();
        r.contaLcto = ds->Value(5).toLongLong();
        r.historico = ds->Value(6).toInt();
        r.complemento = ds->Value(7).toString();
        try {
            r.formula = std::make_shared<TnFormulaRegra>(ds->Value(8).toString());
        } catch (const ERegraInvalida& e) {
            throw nException(
                QStringLiteral("Regra do lançamento %1 da tabela contábil %2 inválida: %3").arg(r.seq).arg(r.conta).arg(e.message()));
        }
        r.letra = LetraOrigemDaFormula(*r.formula);
        m_regras.push_back(std::move(r));
    }
    auto contas = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa "
                       "AND CONTACTB IN (SELECT CONTACTB FROM RUKTABELACTB WHERE CODIGOEMPRESA = :pEmpresa)"),
        {{QStringLiteral("pEmpresa"), empresa}});
    for (contas->First(); !contas->Eof(); contas->Next())
        m_descrContas.insert(contas->Value(0).toLongLong(), contas->Value(1).toString());
    m_empresaRegras = empresa;
    return m_regras;
}

void TnRukServicoContabilizacao::GerarLancamentosPeriodo(TGrupoLancamento& grupo, int empresa, int estab, const QDate& mes,
                                                         const QString& tiposLancamento, bool contabilizaItem, Progress* progresso) {
    const std::vector<Regra>& todas = regras(empresa);
    if (todas.empty())
        return;
    ControleRuk().SetCodigoEmpresa(empresa);
    const bool rateio = ControleRuk().UtilizaRateioGerencial();
    const QSet<QString> tipos = tiposEscolhidos(tiposLancamento);
    bool docAdic = false;
    QHash<qint64, QList<const Regra*>> porConta;
    for (const Regra& r : todas) {
        if (r.estab != 0 && r.estab != estab)
            continue;
        porConta[r.conta].append(&r);
        for (const QString& v : r.formula->variaveis())
            docAdic = docAdic || v.contains(QLatin1String("DOCADIC"));
    }
    Gerador g(ConexaoSessao(), empresa, estab, mes);
    g.carregar(docAdic);

    const QDate data = FimDoMes(mes);
    const QDate periodo = InicioDoMes(mes);
    const QString compet = data.toString(QStringLiteral("MM/yyyy"));
    const QString dataTexto = data.toString(QStringLiteral("dd/MM/yyyy"));
    // The month's and the account's placeholders are the same for every entry of a rule: filled once.
    struct Modelo {
        QString texto;
        bool chave, numero, adicao, descricao, sumaria;
    };
    QHash<const Regra*, Modelo> modelos;
    const auto modelo = [&](const Regra& r) -> const Modelo& {
        auto it = modelos.find(&r);
        if (it != modelos.end())
            return *it;
        QString h = r.complemento;
        if (h.contains(u'[')) {
            h.replace(QStringLiteral("[COMPET]"), compet);
            h.replace(QStringLiteral("[DATA]"), dataTexto);
            h.replace(QStringLiteral("[DESCRCONTACTB]"), m_descrContas.value(r.conta));
        }
        const auto tem = [&h](const char* marca) { return h.contains(QLatin1String(marca)); };
        return *modelos.insert(&r,
                               {h, tem("[CHAVELANCAMENTO]"), tem("[NUMEROBEM]"), tem("[ADICAOBEM]"), tem("[DESCRBEM]"), tem("[DESCRSUMARIA]")});
    };
    auto historico = [&](const Regra& r, qint64 bem, const Bem* b, const QString& sumaria) {
        const Modelo& m = modelo(r);
        if (!(m.chave || m.numero || m.adicao || m.descricao || m.sumaria))
            return m.texto;
        QString h = m.texto;
        if (m.chave)
            h.replace(QStringLiteral("[CHAVELANCAMENTO]"), b ? QString::number(bem) : QString());
        if (m.numero)
            h.replace(QStringLiteral("[NUMEROBEM]"), b ? QString::number(b->numero) : QString());
        if (m.adicao)
            h.replace(QStringLiteral("[ADICAOBEM]"), b ? QString::number(b->adicao) : QString());
        if (m.descricao)
            h.replace(QStringLiteral("[DESCRBEM]"), b ? b->descricao : QString());
        if (m.sumaria)
            h.replace(QStringLiteral("[DESCRSUMARIA]"), sumaria);
        return h;
    };
    auto lancar = [&](const Regra& r, const QString& tipo, qint64 centavos, qint64 item, const QString& texto,
                      const std::map<qint64, qint64>& centros, const std::map<qint64, qint64>& bens) {
        TnRukLancamento& l = grupo.NovoLancamento();
        l.CodigoEmpresa = empresa;
        l.CodigoEstab = estab;
        l.Data = data;
        (r.natureza == -1 ? l.ContaCredito : l.ContaDebito) = r.contaLcto;
        l.Valor = emReais(centavos);
        l.CodigoHistorico = r.historico;
        l.Historico = texto;
        l.TipoLancamento = tipo;
        l.ChaveOrigem = PegarChaveOrigem(QString(r.letra), data, item);
        l.ContaTabela = r.conta;
        l.SeqTabela = r.seq;
        l.Periodo = periodo;
        if (rateio)
            for (const auto& [centro, v] : centros)
                if (centro != 0 && v != 0)
                    l.Rateios.append({centro, r.natureza == -1 ? -1 : 1, emReais(v)});
        for (const auto& [bem, v] : bens)
            l.BensRelac.append({bem, r.conta, r.seq, emReais(v)});
    };

    // Per account: one sum per rule line and entry type, in table and line order.
    std::map<std::tuple<qint64, int, QString>, Soma> somas;
    int feitos = 0;
    for (const auto& [k, item] : g.itens) {
        if (progresso && (++feitos % 1000) == 0)
            progresso->setTextoParcial(QStringLiteral("%1 itens").arg(feitos));
        const auto regrasConta = porConta.constFind(k.conta);
        if (regrasConta == porConta.constEnd())
            continue;
        const auto bemIt = g.bens.constFind(k.bem);
        const Bem* b = bemIt == g.bens.constEnd() ? nullptr : &*bemIt;
        const auto& livros = livrosDoBem(b ? b->tipoLancamento : 1);
        const auto& vars = item.vars;  // older clang cannot capture a structured binding
        const auto resolver = [&vars](const QString& nome) -> std::optional<double> {
            const auto v = vars.constFind(nome);
            return v == vars.constEnd() ? std::nullopt : std::optional<double>(RoundValor(*v));
        };
        for (const Regra* r : *regrasConta) {
            QString tipo;
            for (const auto& [livro, tipoLcto] : livros)
                if (livro == r->livro)
                    tipo = tipoLcto;
            if (tipo.isEmpty() || (!tipos.isEmpty() && !tipos.contains(tipo)))
                continue;
            const qint64 centavos = CentavosArredondados(r->formula->Avaliar(resolver));
            if (centavos == 0)
                continue;
            if (contabilizaItem) {
                lancar(*r, tipo, centavos, k.bem, historico(*r, k.bem, b, item.sumaria), {{k.centro, centavos}}, {{k.bem, centavos}});
            } else {
                Soma& sm = somas[{r->conta, r->seq, tipo}];
                sm.regra = r;
                sm.tipo = tipo;
                sm.centavos += centavos;
                sm.centros[k.centro] += centavos;
                sm.bens[k.bem] += centavos;
            }
        }
    }
    for (const auto& [chave, sm] : somas)
        if (sm.centavos != 0)
            lancar(*sm.regra, sm.tipo, sm.centavos, sm.regra->conta, historico(*sm.regra, 0, nullptr, {}), sm.centros, sm.bens);
}

// ---- copy of a table's lines

void TnRukServicoContabilizacao::DuplicarLancamentosTabela(int empresa, qint64 contaOrigem, qint64 contaDestino) {
    Connection& c = ConexaoSessao();
    const SqlParams p{
        {QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pOrigem"), contaOrigem}, {QStringLiteral("pDestino"), contaDestino}};
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) "
                                       "SELECT T.CODIGOEMPRESA, CAST(:pDestino AS BIGINT), T.DESCRISAO FROM RUKTABELACTB T "
                                       "WHERE T.CODIGOEMPRESA = :pEmpresa AND T.CONTACTB = :pOrigem AND NOT EXISTS "
                                       "(SELECT 1 FROM RUKTABELACTB D WHERE D.CODIGOEMPRESA = :pEmpresa AND D.CONTACTB = :pDestino)"),
                        p);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTABELACTBLCTO WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pDestino"), p);
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
                                       "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB) "
                                       "SELECT CODIGOEMPRESA, CAST(:pDestino AS BIGINT), SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
                                       "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO "
                                       "WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pOrigem"),
                        p);
    // The rules changed under a service that may have read them.
    m_empresaRegras = -1;
}

std::unique_ptr<TnRukServicoContabilizacao> TnRukFactoryContabilizacao::NovoServicoContabilizacao() {
    return std::make_unique<TnRukServicoContabilizacao>();
}

// ---- repository

void TnRukRespositorioContabilizacao::GravarGrupoLancamentos(TGrupoLancamento& grupo) {
    if (grupo.IsEmpty())
        return;
    grupo.VerificarDiferenca();
    Connection& c = ConexaoSessao();
    Transacao t(c);
    BlocoDeChaves chaves(c, QStringLiteral("GEN_CHAVELCTOCTB"), std::min(grupo.Count(), 10000));
    const QDateTime agora = QDateTime::currentDateTime();
    BulkWriter lctos(
        c, QStringLiteral("LCTOCTB"),
        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("CODIGOESTAB"), QStringLiteral("DATALCTOCTB"),
         QStringLiteral("CONTACTBDEB"), QStringLiteral("CONTACTBCRED"), QStringLiteral("CODIGOHISTCTB"), QStringLiteral("COMPLHIST"),
         QStringLiteral("VALORLCTOCTB"), QStringLiteral("TIPOLANCAMENTO"), QStringLiteral("CHAVEORIGEM"), QStringLiteral("CODIGOUSUARIO"),
         QStringLiteral("DATAHORAUSUARIO"), QStringLiteral("CODIGOORIGEM"), QStringLiteral("TRANSCTB")});
    for (int i = 0; i < grupo.Count(); ++i) {
        TnRukLancamento& l = grupo.Item(i);
        l.ChaveLctoCtb = chaves.proxima();
        lctos.inteiro(l.CodigoEmpresa).inteiro(l.ChaveLctoCtb).inteiro(l.CodigoEstab).data(l.Data);
        if (l.ContaDebito != 0)
            lctos.inteiro(l.ContaDebito);
        else
            lctos.nulo();
        if (l.ContaCredito != 0)
            lctos.inteiro(l.ContaCredito);
        else
            lctos.nulo();
        lctos.inteiro(l.CodigoHistorico)
            .texto(l.Historico.left(500))
            .numero(RoundValor(l.Valor))
            .texto(l.TipoLancamento)
            .texto(l.ChaveOrigem)
            .inteiro(c.codigoUsuario())
            .dataHora(agora);
        if (l.CodigoOrigem.isEmpty())
            lctos.nulo();
        else
            lctos.texto(l.CodigoOrigem);
        if (l.Transacao != 0)
            lctos.inteiro(l.Transacao);
        else
            lctos.nulo();
        lctos.fimLinha();
    }
    // The entries are all in before their shares, which refer to them; the shares' key probe is
    // planned on the entries' figures as they now are.
    lctos.flush();
    AtualizarEstatisticas(c, QStringLiteral("LCTOCTB"));
    BulkWriter rateios(c, QStringLiteral("LCTOGER"),
                       {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("SEQ"), QStringLiteral("NATURLCTOCTB"),
                        QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("VALORLCTOGER")});
    BulkWriter ligacoes(c, QStringLiteral("RUKTABELACTBLCTOCTB"),
                        {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("CONTACTB"), QStringLiteral("SEQ"),
                         QStringLiteral("PERIODO"), QStringLiteral("CODIGOBEM"), QStringLiteral("VALOR")});
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        int seq = 0;
        for (const TRateioLancamento& r : l.Rateios) {
            rateios.inteiro(l.CodigoEmpresa)
                .inteiro(l.ChaveLctoCtb)
                .inteiro(++seq)
                .inteiro(r.Natureza == -1 ? 2 : 1)
                .inteiro(r.CodigoCentroCusto)
                .numero(RoundValor(r.Valor));
            rateios.fimLinha();
        }
        if (l.ContaTabela != 0) {
            ligacoes.inteiro(l.CodigoEmpresa)
                .inteiro(l.ChaveLctoCtb)
                .inteiro(l.ContaTabela)
                .inteiro(l.SeqTabela)
                .data(l.Periodo.isValid() ? l.Periodo : InicioDoMes(l.Data));
            // One link per entry: the asset only when the entry is that one asset's.
            if (l.BensRelac.size() == 1)
                ligacoes.inteiro(l.BensRelac.first().CodigoBem);
            else
                ligacoes.nulo();
            ligacoes.numero(RoundValor(l.Valor));
            ligacoes.fimLinha();
        }
    }
    rateios.flush();
    ligacoes.flush();
    AtualizarEstatisticas(c, QStringLiteral("LCTOGER"));
    t.commit();
}
