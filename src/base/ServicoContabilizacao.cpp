#include "base/ServicoContabilizacao.h"

#include "base/ChaveOrigem.h"
#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "base/RegraBaseCalculo.h"
#include "base/SubstituicaoLancamentos.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/CursorSQL.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <thread>
#include <tuple>
#include <utility>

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
    // Three deletes by the same condition, the entries last (their shares and links refer to them):
    // no key list is read back, so clearing a month costs what the database's delete costs.
    const QString entradas = QStringLiteral(
                                 "SELECT L.CHAVELCTOCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa "
                                 "AND L.CODIGOESTAB = :pEstab AND L.DATALCTOCTB BETWEEN :pInicial AND :pFinal AND ")
                             + filtroOrigem(p);
    if (c.tableExists(QStringLiteral("RUKTABELACTBLCTOCTB")))
        c.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM RUKTABELACTBLCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (") + entradas + u')', p);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (") + entradas + u')', p);
    const int removidos = c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab "
                                                             "AND DATALCTOCTB BETWEEN :pInicial AND :pFinal AND ")
                                                  + filtroOrigem(p),
                                              p);
    // The clearing process deletes LCTOCTB rows itself before calling here: their links go too.
    ExcluirLigacoesOrfas(c, empresa, inicial, final_);
    t.commit();
    return removidos;
}

void ExcluirLigacoesOrfas(Connection& c, int empresa, const QDate& inicial, const QDate& final_) {
    if (c.tableExists(QStringLiteral("RUKTABELACTBLCTOCTB")))
        c.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM RUKTABELACTBLCTOCTB WHERE CODIGOEMPRESA = :pEmpresa "
                           "AND PERIODO BETWEEN :pInicial AND :pFinal AND NOT EXISTS (SELECT 1 FROM LCTOCTB L "
                           "WHERE L.CODIGOEMPRESA = RUKTABELACTBLCTOCTB.CODIGOEMPRESA "
                           "AND L.CHAVELCTOCTB = RUKTABELACTBLCTOCTB.CHAVELCTOCTB)"),
            {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pInicial"), InicioDoMes(inicial)}, {QStringLiteral("pFinal"), final_}});
}

QString FiltroOrigemRuk(SqlParams& p) { return filtroOrigem(p); }

// ---- generation

namespace {

// One posting item: an asset's allocation to an account and cost centre in the establishment.
struct Chave {
    qint64 bem = 0, conta = 0, centro = 0;
    bool operator<(const Chave& o) const { return std::tie(bem, conta, centro) < std::tie(o.bem, o.conta, o.centro); }
    bool operator==(const Chave& o) const = default;
};

struct Bem {
    qint64 numero = 0;
    int adicao = 0;
    QString descricao;
    int tipoLancamento = 1;
    bool aglutinado = false;
    double valor = 0;
};

// The value variables of a generation, each numbered once: an item keeps its sums by number and
// a rule reads them by number, so no name is hashed per row or per entry.
class NomesVariaveis {
public:
    int id(const QString& nome) {
        const auto it = m_ids.constFind(nome);
        if (it != m_ids.constEnd())
            return *it;
        const int n = int(m_ids.size());
        m_ids.insert(nome, n);
        return n;
    }

private:
    QHash<QString, int> m_ids;
};

struct Item {
    // (variable, sum), in the order first summed: an item has a handful.
    QVarLengthArray<std::pair<int, double>, 6> vars;
    QString sumaria;
    const double* valor(int id) const {
        for (const auto& [k, v] : vars)
            if (k == id)
                return &v;
        return nullptr;
    }
    void somar(int id, double v) {
        for (auto& [k, s] : vars)
            if (k == id) {
                s += v;
                return;
            }
        vars.append({id, 0.0 + v});  // as a sum started at zero
    }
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

// One query of the month read forward in asset order: the batch takes the rows of its assets.
class Fluxo {
public:
    Fluxo(Connection& c, const QString& sql, const SqlParams& p) : m_cur(c, sql, p) { m_tem = m_cur.proxima(); }
    // The current row belongs to an asset up to `ate`.
    bool ate(qint64 ate) const { return m_tem && m_cur.inteiro(0) <= ate; }
    void avancar() { m_tem = m_cur.proxima(); }
    bool fim() const { return !m_tem; }
    const CursorSQL& operator*() const { return m_cur; }
    const CursorSQL* operator->() const { return &m_cur; }

private:
    CursorSQL m_cur;
    bool m_tem = false;
};

// One batch's posting items and their assets, as read.
struct Lote {
    std::map<Chave, Item> itens;
    QHash<qint64, Bem> bens;
};

// Reads the month's posting items of an establishment a batch of assets at a time: every query is
// read once, in asset order (the charges by a query of each batch's own), and a batch holds only its
// own assets' rows.
class Gerador {
public:
    Gerador(Connection& c, NomesVariaveis& nomes, int empresa, int estab, const QDate& mes, bool docAdic, int bensPorLote)
        : m_c(c), m_nomes(nomes), m_ini(InicioDoMes(mes)), m_fim(FimDoMes(mes)), m_p{{QStringLiteral("pEmpresa"), empresa},
                                                                                     {QStringLiteral("pEstab"), estab},
                                                                                     {QStringLiteral("pInicial"), m_ini},
                                                                                     {QStringLiteral("pFinal"), m_fim}},
          m_bensPorLote(std::max(1, bensPorLote)), m_docAdic(docAdic) {
        for (int i = 0; i < kFixas; ++i)
            m_fixas[i] = nomes.id(QLatin1String(kNomesFixos[i]));
        for (auto& porVisao : m_idsEncargo)
            std::fill(std::begin(porVisao), std::end(porVisao), kSemNome);
    }

    // Reads the next batch, for `tomarLote`; false once every asset has been read.
    bool proximoLote() {
        if (m_acabou)
            return false;
        if (!m_aberto)
            abrir();
        itens.clear();
        m_ultimo = nullptr;
        bens.clear();
        m_justas.clear();
        m_alocacoes.clear();
        m_aquisicoes.clear();
        // The batch ends at an asset boundary of the allocations; after their last row it takes
        // whatever the other queries still hold.
        qint64 ate = std::numeric_limits<qint64>::max();
        {
            Fluxo& a = *m_alocacoesF;
            int contados = 0;
            qint64 ultimo = 0;
            m_linhasAlocacao.clear();
            while (!a.fim()) {
                const qint64 bem = a->inteiro(0);
                if (bem != ultimo) {
                    if (contados == m_bensPorLote)
                        break;
                    ++contados;
                    ultimo = bem;
                }
                m_linhasAlocacao.push_back(linhaAlocacao(*a));
                a.avancar();
            }
            if (!a.fim())
                ate = ultimo;
        }
        lerCfgJustas(ate);
        lerAlocacoes();
        lerEncargos(m_loteDesde, ate);
        m_loteDesde = ate;
        lerBaixas(ate);
        lerTransferencias(ate);
        lerCreditos(ate);
        if (m_aglutinacoesF)
            lerAglutinacoes(ate);
        if (m_docsF)
            lerDocumentosAdicionais(ate);
        completarBens();
        m_acabou = ate == std::numeric_limits<qint64>::max();
        return true;
    }

    // The batch read, handed over whole: the next one is read into new containers.
    Lote tomarLote() {
        m_ultimo = nullptr;
        return {std::exchange(itens, {}), std::exchange(bens, {})};
    }

private:
    std::map<Chave, Item> itens;
    QHash<qint64, Bem> bens;

    void soma(const Chave& k, const QString& nome, double v) { itemDe(k).somar(m_nomes.id(nome), v); }
    void soma(const Chave& k, int id, double v) { itemDe(k).somar(id, v); }
    // An item's rows come together (its charges, its events): the last one found is asked first.
    Item& itemDe(const Chave& k) {
        if (!m_ultimo || !(m_ultimaChave == k)) {
            m_ultimaChave = k;
            m_ultimo = &itens[k];
        }
        return *m_ultimo;
    }

    // The names every month sums, numbered when the generator is made.
    enum Fixa {
        VlrAglutinacao,
        VlrBem,
        VlrContBem,
        VlrSocBem,
        VlrJusBem,
        VlrBaseCalculo,
        VlrQuota,
        VlrCredPis,
        VlrCredCofins,
        VlrAglutinacaoBaixa,
        VlrDocAdic,
        VlrSaiTransf,
        VlrSaiTransfSoc,
        VlrSaiTransfJus,
        VlrEntTransf,
        VlrEntTransfSoc,
        VlrEntTransfJus,
        kFixas
    };
    static constexpr const char* kNomesFixos[kFixas] = {
        "VLRAGLUTINACAO",  "VLRBEM",          "VLRCONTBEM",    "VLRSOCBEM",           "VLRJUSBEM",      "VLRBASECALCULO",
        "VLRQUOTA",        "VLRCREDPIS",      "VLRCREDCOFINS", "VLRAGLUTINACAOBAIXA", "VLRDOCADIC",     "VLRSAITRANSF",
        "VLRSAITRANSFSOC", "VLRSAITRANSFJUS", "VLRENTTRANSF",  "VLRENTTRANSFSOC",     "VLRENTTRANSFJUS"};
    int fixa(Fixa f) const { return m_fixas[f]; }

    // Every query is ordered by its first column, the asset. The month's events are read from their
    // date's index (CROSS JOIN keeps SQLite to that order): walking the establishment's allocations
    // to find them cost as much as the rest of the reading with no event in the month.
    void abrir() {
        m_aberto = true;
        m_justasF = std::make_unique<Fluxo>(m_c,
                                            QStringLiteral("SELECT CODIGOBEM, DATAINICIAL, DATAFINAL, VALORSOCIETARIO FROM RUKCFGBEM "
                                                           "WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONFIGURACAO = 2 AND TIPODEPRECIACAO <> 1 "
                                                           "AND DATAINICIAL <= :pFinal AND (DATAFINAL IS NULL OR DATAFINAL >= :pInicial) "
                                                           "ORDER BY CODIGOBEM"),
                                            m_p);
        m_alocacoesF = std::make_unique<Fluxo>(
            m_c,
            QStringLiteral("SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.CODIGOORIGEM, A.DATAINICIAL, A.DATAFINAL, A.VALOR, "
                           "A.VALORSOCIETARIO, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.TIPOLANCAMENTOCONTABIL, B.BEMAGLUTINADO, "
                           "B.VALOR AS VALORBEM FROM RUKBEMCONTACONTABIL A JOIN RUKBEM B ON B.CODIGOBEM = A.CODIGOBEM "
                           "WHERE A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab AND A.DATAINICIAL <= :pFinal "
                           "AND (A.DATAFINAL IS NULL OR A.DATAFINAL >= :pInicial) ORDER BY A.CODIGOBEM, A.DATAINICIAL"),
            m_p);
        m_baixasF = std::make_unique<Fluxo>(
            m_c,
            QStringLiteral("SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, A.VALORSOCIETARIO, W.VALOR, "
                           "W.TIPOBAIXA, W.SUMARIABAIXA, W.DATABAIXA FROM RUKBAIXABEMCONTACONTABIL W "
                           "CROSS JOIN RUKBEMCONTACONTABIL A WHERE A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL "
                           "AND A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab "
                           "AND W.DATABAIXA BETWEEN :pInicial AND :pFinal ORDER BY A.CODIGOBEM, W.DATABAIXA, W.CODIGOBAIXABEMCONTACONTABIL"),
            m_p);
        m_saidasF = std::make_unique<Fluxo>(
            m_c,
            QStringLiteral("SELECT A.CODIGOBEM, A.CONTACTB, A.CODIGOCENTROCUSTO, A.VALOR, A.VALORSOCIETARIO, T.VALOR, T.DATATRANSF "
                           "FROM RUKTRANSFBEMCONTACONTABIL T CROSS JOIN RUKBEMCONTACONTABIL A "
                           "WHERE A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                           "AND A.CODIGOEMPRESA = :pEmpresa AND A.CODIGOESTAB = :pEstab AND T.DATATRANSF BETWEEN :pInicial AND :pFinal "
                           "ORDER BY A.CODIGOBEM, A.DATAINICIAL, A.CODIGOBEMCONTACONTABIL, T.CODIGOTRANSFBEMCONTACONTABIL"),
            m_p);
        m_entradasF = std::make_unique<Fluxo>(
            m_c,
            QStringLiteral("SELECT D.CODIGOBEM, D.CONTACTB, D.CODIGOCENTROCUSTO, S.VALOR, S.VALORSOCIETARIO, T.VALOR, T.DATATRANSF "
                           "FROM RUKTRANSFBEMCONTACONTABIL T JOIN RUKBEMCONTACONTABIL S ON S.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                           "JOIN RUKBEMCONTACONTABIL D ON D.CODIGOORIGEM = S.CODIGOBEMCONTACONTABIL "
                           "WHERE D.CODIGOEMPRESA = :pEmpresa AND D.CODIGOESTAB = :pEstab AND T.DATATRANSF BETWEEN :pInicial AND :pFinal "
                           "AND D.DATAINICIAL BETWEEN :pInicial AND :pFinal ORDER BY D.CODIGOBEM"),
            m_p);
        m_creditosF = std::make_unique<Fluxo>(
            m_c,
            QStringLiteral("SELECT C.CODIGOBEM, SUM(C.VALOROPERACAO), SUM(C.QUOTAMENSAL), SUM(C.VALORPIS), "
                           "SUM(C.VALORCOFINS) FROM RUKCREDITODACON C CROSS JOIN RUKBEM B "
                           // only instalments of a rule that still exists
                           "CROSS JOIN RUKCFGDACON R WHERE B.CODIGOBEM = C.CODIGOBEM AND R.CODIGOBEM = C.CODIGOBEM AND R.SEQ = C.SEQ "
                           "AND B.CODIGOEMPRESA = :pEmpresa AND C.CODIGOESTAB = :pEstab "
                           "AND C.PERIODO BETWEEN :pInicial AND :pFinal GROUP BY C.CODIGOBEM ORDER BY C.CODIGOBEM"),
            m_p);
        if (m_c.tableExists(QStringLiteral("RUKAGLUTINACAO")))
            m_aglutinacoesF = std::make_unique<Fluxo>(
                m_c,
                QStringLiteral("SELECT G.CODIGOBEM, G.DATAAGLUTINACAO FROM RUKAGLUTINACAO G CROSS JOIN RUKBEM B WHERE B.CODIGOBEM = G.CODIGOBEM "
                               "AND B.CODIGOEMPRESA = :pEmpresa AND G.DATAAGLUTINACAO BETWEEN :pInicial AND :pFinal "
                               "ORDER BY G.CODIGOBEM, G.DATAAGLUTINACAO, G.CODIGOAGLUTINACAO"),
                m_p);
        if (m_docAdic)
            m_docsF = std::make_unique<Fluxo>(
                m_c,
                QStringLiteral("SELECT D.CODIGOBEM, V.CODIGOVALORADICIONAL, SUM(V.VALOR) FROM RUKBEMDOCUMENTOFISCAL D "
                               "JOIN DOCUMENTOVALORADICIONAL V ON V.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL "
                               "JOIN RUKBEM B ON B.CODIGOBEM = D.CODIGOBEM WHERE B.CODIGOEMPRESA = :pEmpresa "
                               "AND D.TIPODOCUMENTO = 0 AND EXISTS (SELECT 1 FROM RUKBEMCONTACONTABIL A "
                               "WHERE A.CODIGOBEM = D.CODIGOBEM AND A.CODIGOESTAB = :pEstab AND A.CODIGOORIGEM IS NULL "
                               "AND A.DATAINICIAL BETWEEN :pInicial AND :pFinal) "
                               "GROUP BY D.CODIGOBEM, V.CODIGOVALORADICIONAL ORDER BY D.CODIGOBEM, V.CODIGOVALORADICIONAL"),
                m_p);
    }

    // An allocation row as read, kept until the batch's fair-value configurations are in.
    struct LinhaAlocacao {
        Chave chave;
        bool temOrigem = false;
        QDate inicial, final_;
        double valor = 0;
        bool semSocietario = true;
        double societario = 0;
        Bem bem;
    };

    static LinhaAlocacao linhaAlocacao(const CursorSQL& a) {
        LinhaAlocacao l;
        l.chave = {a.inteiro(0), a.inteiro(1), a.inteiro(2)};
        l.temOrigem = !a.nulo(3);
        l.inicial = a.data(4);
        l.final_ = a.data(5);
        l.valor = a.numero(6);
        l.semSocietario = a.nulo(7);
        l.societario = a.numero(7);
        l.bem.numero = a.inteiro(8);
        l.bem.adicao = int(a.inteiro(9));
        l.bem.descricao = a.texto(10);
        l.bem.tipoLancamento = a.nulo(11) ? 1 : int(a.inteiro(11));
        l.bem.aglutinado = a.texto(12).trimmed() == QLatin1String("1");
        l.bem.valor = a.numero(13);
        return l;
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
            if (ds->Eof())
                continue;
            Bem b;
            b.numero = ds->Value(0).toLongLong();
            b.adicao = ds->Value(1).toInt();
            b.descricao = ds->Value(2).toString();
            b.tipoLancamento = ds->Value(3).isNull() ? 1 : ds->Value(3).toInt();
            b.aglutinado = ds->Value(4).toString().trimmed() == QLatin1String("1");
            b.valor = ds->Value(5).toDouble();
            bens.insert(k.bem, b);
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

    static double razaoSocietaria(bool nulo, double societario, double valor) {
        if (nulo || valor == 0)
            return 1;
        return societario / valor;
    }
    static double razaoSocietaria(const CursorSQL& c, int societario, int valor) {
        return razaoSocietaria(c.nulo(societario), c.numero(societario), c.numero(valor));
    }

    void lerCfgJustas(qint64 ate) {
        for (Fluxo& f = *m_justasF; f.ate(ate); f.avancar())
            m_justas[f->inteiro(0)].append({f->data(1), f->data(2), f->numero(3)});
    }

    void lerAlocacoes() {
        for (const LinhaAlocacao& l : m_linhasAlocacao) {
            const qint64 codigo = l.chave.bem;
            if (!bens.contains(codigo))
                bens.insert(codigo, l.bem);
        }
        for (const LinhaAlocacao& l : m_linhasAlocacao) {
            const qint64 codigo = l.chave.bem;
            const Chave& k = l.chave;
            Item& item = itemDe(k);  // an allocation in the month takes its table's lines even without values
            m_alocacoes[codigo].append({k, l.inicial, l.final_, l.valor});
            if (l.temOrigem || l.inicial < m_ini || l.inicial > m_fim)
                continue;
            // The allocations an asset starts with: its acquisition (or addition) in the month.
            if (bens.value(codigo).aglutinado) {
                item.somar(fixa(VlrAglutinacao), l.valor);
                continue;
            }
            m_aquisicoes[codigo] += l.valor;
            item.somar(fixa(VlrBem), l.valor);
            item.somar(fixa(VlrContBem), l.valor);
            item.somar(fixa(VlrSocBem), l.valor * razaoSocietaria(l.semSocietario, l.societario, l.valor));
            item.somar(fixa(VlrJusBem), l.valor * razaoJusta(codigo, m_fim));
        }
        m_linhasAlocacao.clear();
    }

    // The charges of the batch's assets (after `de`, up to `ate`) in the month, through the per-asset
    // index. The stored schedule holds every month of an asset, so the range is stated on both tables:
    // SQLite drives by the asset table's key, one seek per asset to its month, already in the asset's
    // order (no sort); PostgreSQL walks the index over the range (joined to the assets, a hash join
    // over the whole table looked cheaper). Prepared by the first batch, bound again by the others.
    // Summed here rather than grouped by the database: the rows are nearly one per group already.
    void lerEncargos(qint64 de, qint64 ate) {
        SqlParams p = m_p;
        p.set(QStringLiteral("pDe"), de);
        p.set(QStringLiteral("pAte"), ate);
        if (m_encargos)
            m_encargos->reabrir(p);
        else
            m_encargos = std::make_unique<CursorSQL>(
                m_c,
                QStringLiteral("SELECT E.CODIGOBEM, E.CONTACTB, E.CODIGOCENTROCUSTO, E.TIPOENCARGO, E.TIPODEPRECIACAO, "
                               "E.TIPOCONFIGURACAO, E.VALOR FROM RUKBEM B CROSS JOIN RUKENCCONTACONTABIL E "
                               "WHERE B.CODIGOBEM > :pDe AND B.CODIGOBEM <= :pAte AND E.CODIGOBEM = B.CODIGOBEM "
                               "AND E.CODIGOBEM > :pDe AND E.CODIGOBEM <= :pAte AND E.DATAINICIAL BETWEEN :pInicial AND :pFinal "
                               "AND E.CODIGOEMPRESA = :pEmpresa AND E.CODIGOESTAB = :pEstab ORDER BY B.CODIGOBEM"),
                p);
        for (CursorSQL& f = *m_encargos; f.proxima();) {
            const int id = idEncargo(f.inteiro(3), f.inteiro(4), f.inteiro(5));
            if (id < 0)
                continue;  // the balance brought forward is no event of the month
            soma({f.inteiro(0), f.inteiro(1), f.inteiro(2)}, id, f.numero(6));
        }
    }

    // The variable a charge sums into, by its type and view, named once per generation; -1: none.
    int idEncargo(qint64 tipoEncargo, qint64 tipoDepreciacao, qint64 tipoConfiguracao) {
        const int visao = tipoDepreciacao == TiposDepreciacao::Fiscal ? 0 : tipoConfiguracao == TiposConfiguracao::ValorJusto ? 2 : 1;
        if (tipoEncargo < 0 || tipoEncargo >= kTiposEncargo)
            return -1;
        int& id = m_idsEncargo[tipoEncargo][visao];
        if (id == kSemNome) {
            const QString nome = nomeEncargo(int(tipoEncargo));
            id = nome.isEmpty() ? -1 : m_nomes.id(nome + sufixoVisao(int(tipoDepreciacao), int(tipoConfiguracao)));
        }
        return id;
    }

    void lerBaixas(qint64 ate) {
        for (Fluxo& f = *m_baixasF; f.ate(ate); f.avancar()) {
            const QString nome = nomeBaixa(int(f->inteiro(6)));
            if (nome.isEmpty())
                continue;
            const qint64 bem = f->inteiro(0);
            const Chave k{bem, f->inteiro(1), f->inteiro(2)};
            const double v = f->numero(5);
            soma(k, nome, v);
            soma(k, nome + QStringLiteral("SOC"), v * razaoSocietaria(*f, 4, 3));
            soma(k, nome + QStringLiteral("JUS"), v * razaoJusta(bem, f->data(8)));
            Item& it = itemDe(k);
            if (it.sumaria.isEmpty())
                it.sumaria = f->texto(7);
        }
    }

    void lerTransferencias(qint64 ate) {
        for (const auto& [fluxo, nome] : {std::pair{m_saidasF.get(), VlrSaiTransf}, std::pair{m_entradasF.get(), VlrEntTransf}}) {
            for (Fluxo& f = *fluxo; f.ate(ate); f.avancar()) {
                const qint64 bem = f->inteiro(0);
                Item& item = itemDe({bem, f->inteiro(1), f->inteiro(2)});
                const double v = f->numero(5);
                item.somar(fixa(nome), v);
                item.somar(fixa(Fixa(nome + 1)), v * razaoSocietaria(*f, 4, 3));
                item.somar(fixa(Fixa(nome + 2)), v * razaoJusta(bem, f->data(6)));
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

    void lerCreditos(qint64 ate) {
        for (Fluxo& f = *m_creditosF; f.ate(ate); f.avancar()) {
            const Alocacao* a = alocacaoEm(f->inteiro(0), m_fim);
            if (!a)
                continue;  // no allocation here: no table tells where to post it
            Item& item = itemDe(a->chave);
            item.somar(fixa(VlrBaseCalculo), f->numero(1));
            item.somar(fixa(VlrQuota), f->numero(2));
            item.somar(fixa(VlrCredPis), f->numero(3));
            item.somar(fixa(VlrCredCofins), f->numero(4));
        }
    }

    void lerAglutinacoes(qint64 ate) {
        for (Fluxo& f = *m_aglutinacoesF; f.ate(ate); f.avancar()) {
            const qint64 bem = f->inteiro(0);
            const QDate data = f->data(1);
            for (const Alocacao& a : m_alocacoes.value(bem))
                if (a.inicial <= data && (!a.final_.isValid() || a.final_ >= data))
                    soma(a.chave, fixa(VlrAglutinacaoBaixa), a.valor);
        }
    }

    // The additional values of the purchase documents go with the acquisition, shared by value.
    void lerDocumentosAdicionais(qint64 ate) {
        for (Fluxo& f = *m_docsF; f.ate(ate); f.avancar()) {
            if (m_aquisicoes.isEmpty())
                continue;
            const qint64 bem = f->inteiro(0);
            const double total = bens.value(bem).valor;
            const double valor = f->numero(2);
            const QString codigo = QString::number(f->inteiro(1));
            for (const Alocacao& a : m_alocacoes.value(bem)) {
                if (a.inicial < m_ini || a.inicial > m_fim || !itens[a.chave].valor(fixa(VlrBem)))
                    continue;
                const double parte = total == 0 ? 0 : valor * a.valor / total;
                soma(a.chave, fixa(VlrDocAdic), parte);
                soma(a.chave, QStringLiteral("VLRDOCADIC") + codigo, parte);
            }
        }
    }

    Connection& m_c;
    NomesVariaveis& m_nomes;
    int m_fixas[kFixas] = {};
    QDate m_ini, m_fim;
    SqlParams m_p;
    int m_bensPorLote;
    bool m_docAdic;
    bool m_aberto = false, m_acabou = false;
    qint64 m_loteDesde = std::numeric_limits<qint64>::min();  // the last asset of the batch before
    std::unique_ptr<Fluxo> m_justasF, m_alocacoesF, m_baixasF, m_saidasF, m_entradasF, m_creditosF, m_aglutinacoesF, m_docsF;
    std::unique_ptr<CursorSQL> m_encargos;
    static constexpr int kTiposEncargo = 8, kSemNome = -2;
    int m_idsEncargo[kTiposEncargo][3];
    std::vector<LinhaAlocacao> m_linhasAlocacao;
    Chave m_ultimaChave;
    Item* m_ultimo = nullptr;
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
    // Written batch by batch, an entry's link needs only whether it is one asset's: the assets
    // are not kept.
    qint64 unicoBem = 0;
    bool variosBens = false;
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
                                                         const QString& tiposLancamento, bool contabilizaItem, Progress* progresso,
                                                         TnRukGravadorLancamentos* gravador) {
    const std::vector<Regra>& todas = regras(empresa);
    if (todas.empty())
        return;
    ControleRuk().SetCodigoEmpresa(empresa);
    const bool rateio = ControleRuk().UtilizaRateioGerencial();
    const QSet<QString> tipos = tiposEscolhidos(tiposLancamento);
    bool docAdic = false;
    NomesVariaveis nomes;
    // A rule line as the item loop takes it: its variables by number and, per posting type of the
    // asset, the entry type it posts (null: none, or not one of those chosen).
    struct RegraItem {
        const Regra* regra;
        QVarLengthArray<int, 8> ids;
        QString tipoPorBem[5];
    };
    QHash<qint64, std::vector<RegraItem>> porConta;
    for (const Regra& r : todas) {
        if (r.estab != 0 && r.estab != estab)
            continue;
        RegraItem ri{&r, {}, {}};
        for (const QString& v : r.formula->variaveis()) {
            docAdic = docAdic || v.contains(QLatin1String("DOCADIC"));
            ri.ids.append(nomes.id(v));
        }
        for (int tipoBem = 1; tipoBem <= 4; ++tipoBem) {
            QString tipo;
            for (const auto& [livro, tipoLcto] : livrosDoBem(tipoBem))
                if (livro == r.livro)
                    tipo = tipoLcto;
            if (!tipo.isEmpty() && (tipos.isEmpty() || tipos.contains(tipo)))
                ri.tipoPorBem[tipoBem] = tipo;
        }
        porConta[r.conta].push_back(std::move(ri));
    }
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
    // An entry's fields but its shares and assets.
    auto novo = [&](const Regra& r, const QString& tipo, qint64 centavos, qint64 item, const QString& texto) -> TnRukLancamento& {
        TnRukLancamento& l = grupo.NovoLancamento();
        l.CodigoEmpresa = empresa;
        l.CodigoEstab = estab;
        l.Data = data;
        (r.natureza == -1 ? l.ContaCredito : l.ContaDebito) = r.contaLcto;
        l.Valor = emReais(centavos);
        l.CodigoHistorico = r.historico;
        l.Historico = texto;
        l.TipoLancamento = tipo;
        l.ChaveOrigem = PegarChaveOrigem(r.letra, data, item);
        l.ContaTabela = r.conta;
        l.SeqTabela = r.seq;
        l.Periodo = periodo;
        return l;
    };
    auto lancar = [&](const Regra& r, const QString& tipo, qint64 centavos, qint64 item, const QString& texto,
                      const std::map<qint64, qint64>& centros, const std::map<qint64, qint64>& bens) {
        TnRukLancamento& l = novo(r, tipo, centavos, item, texto);
        if (rateio)
            for (const auto& [centro, v] : centros)
                if (centro != 0 && v != 0)
                    l.Rateios.append({centro, r.natureza == -1 ? -1 : 1, emReais(v)});
        for (const auto& [bem, v] : bens)
            l.BensRelac.append({bem, r.conta, r.seq, emReais(v)});
    };

    // Per account: one sum per rule line and entry type, in table and line order.
    std::map<std::tuple<qint64, int, QString>, Soma> somas;
    QVarLengthArray<double, 8> valores;
    // One batch's items into entries (per item) or into the sums (per account). It runs beside the
    // reading of the next batch, so it touches only the batch handed to it, the group and the sums.
    const auto gerarItens = [&](const Lote& lote) {
        for (const auto& [k, item] : lote.itens) {
            const auto regrasConta = porConta.constFind(k.conta);
            if (regrasConta == porConta.constEnd())
                continue;
            const auto bemIt = lote.bens.constFind(k.bem);
            const Bem* b = bemIt == lote.bens.constEnd() ? nullptr : &*bemIt;
            const int tipoBem = b && b->tipoLancamento >= 1 && b->tipoLancamento <= 4 ? b->tipoLancamento : 1;
            for (const RegraItem& ri : *regrasConta) {
                const QString& tipo = ri.tipoPorBem[tipoBem];
                if (tipo.isNull())
                    continue;
                const Regra* r = ri.regra;
                // A variable the item has not summed is 0; one it has, rounded as money.
                valores.resize(ri.ids.size());
                for (qsizetype i = 0; i < ri.ids.size(); ++i) {
                    const double* v = item.valor(ri.ids[i]);
                    valores[i] = v ? RoundValor(*v) : 0.0;
                }
                const qint64 centavos = CentavosArredondados(r->formula->Avaliar(valores.constData()));
                if (centavos == 0)
                    continue;
                if (contabilizaItem) {
                    TnRukLancamento& l = novo(*r, tipo, centavos, k.bem, historico(*r, k.bem, b, item.sumaria));
                    if (rateio && k.centro != 0)
                        l.Rateios.append({k.centro, r->natureza == -1 ? -1 : 1, emReais(centavos)});
                    l.BensRelac.append({k.bem, r->conta, r->seq, emReais(centavos)});
                } else {
                    Soma& sm = somas[{r->conta, r->seq, tipo}];
                    sm.regra = r;
                    sm.tipo = tipo;
                    sm.centavos += centavos;
                    sm.centros[k.centro] += centavos;
                    if (!gravador)
                        sm.bens[k.bem] += centavos;
                    else if (sm.unicoBem == 0)
                        sm.unicoBem = k.bem;
                    else if (sm.unicoBem != k.bem)
                        sm.variosBens = true;
                }
            }
        }
    };
    const int porLote = m_bensPorLote > 0 ? m_bensPorLote : ConexaoSessao().isPostgres() ? 5000 : 1000;
    Gerador g(ConexaoSessao(), nomes, empresa, estab, mes, docAdic, porLote);
    qint64 feitos = 0;
    for (bool tem = g.proximoLote(); tem;) {
        Lote lote = g.tomarLote();
        feitos += qint64(lote.itens.size());
        // The batch's entries are made on a thread of their own while the next batch is read: the
        // connection stays with this one.
        std::exception_ptr erro;
        {
            const std::jthread gerando([&] {
                try {
                    gerarItens(lote);
                } catch (...) {
                    erro = std::current_exception();
                }
            });
            tem = g.proximoLote();
        }
        if (erro)
            std::rethrow_exception(erro);
        if (progresso)
            progresso->setTextoParcial(QStringLiteral("%1 itens").arg(feitos));
        if (gravador && contabilizaItem)
            gravador->Gravar(grupo);
    }
    for (auto& [chave, sm] : somas) {
        if (sm.centavos == 0)
            continue;
        if (gravador && sm.unicoBem != 0 && !sm.variosBens)
            sm.bens[sm.unicoBem] = sm.centavos;
        lancar(*sm.regra, sm.tipo, sm.centavos, sm.regra->conta, historico(*sm.regra, 0, nullptr, {}), sm.centros, sm.bens);
    }
    if (gravador)
        gravador->Gravar(grupo);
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
    TnRukGravadorLancamentos gravador(c, std::min(grupo.Count(), 10000));
    gravador.Escrever(grupo);
    gravador.Finalizar();
    t.commit();
}

struct TnRukGravadorLancamentos::Escritores {
    Escritores(Connection& c, int tamanhoBloco)
        : chaves(c, QStringLiteral("GEN_CHAVELCTOCTB"), tamanhoBloco),
          lctos(
              c, QStringLiteral("LCTOCTB"),
              {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("CODIGOESTAB"), QStringLiteral("DATALCTOCTB"),
               QStringLiteral("CONTACTBDEB"), QStringLiteral("CONTACTBCRED"), QStringLiteral("CODIGOHISTCTB"), QStringLiteral("COMPLHIST"),
               QStringLiteral("VALORLCTOCTB"), QStringLiteral("TIPOLANCAMENTO"), QStringLiteral("CHAVEORIGEM"), QStringLiteral("CODIGOUSUARIO"),
               QStringLiteral("DATAHORAUSUARIO"), QStringLiteral("CODIGOORIGEM"), QStringLiteral("TRANSCTB")}),
          rateios(c, QStringLiteral("LCTOGER"),
                  {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("SEQ"), QStringLiteral("NATURLCTOCTB"),
                   QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("VALORLCTOGER")}),
          ligacoes(c, QStringLiteral("RUKTABELACTBLCTOCTB"),
                   {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("CONTACTB"), QStringLiteral("SEQ"),
                    QStringLiteral("PERIODO"), QStringLiteral("CODIGOBEM"), QStringLiteral("VALOR")}) {}
    BlocoDeChaves chaves;
    BulkWriter lctos, rateios, ligacoes;
};

TnRukGravadorLancamentos::TnRukGravadorLancamentos(Connection& conn, int tamanhoBlocoChaves)
    : m_conn(conn), m_blocoChaves(std::max(1, tamanhoBlocoChaves)), m_agora(QDateTime::currentDateTime()) {}

TnRukGravadorLancamentos::~TnRukGravadorLancamentos() = default;

void TnRukGravadorLancamentos::Gravar(TGrupoLancamento& grupo) {
    if (grupo.IsEmpty())
        return;
    Escrever(grupo);
    grupo.LimparEntregues();
}

void TnRukGravadorLancamentos::Escrever(TGrupoLancamento& grupo) {
    if (grupo.IsEmpty())
        return;
    Connection& c = m_conn;
    // Re-posting: what is stored as it comes out stays (with its key); the rest is written.
    const std::vector<char> mantido = m_substituicao ? m_substituicao->Comparar(grupo) : std::vector<char>();
    const auto novo = [&mantido](int i) { return mantido.empty() || !mantido[std::size_t(i)]; };
    if (!m_e)
        m_e = std::make_unique<Escritores>(c, m_blocoChaves);
    BulkWriter& lctos = m_e->lctos;
    for (int i = 0; i < grupo.Count(); ++i) {
        TnRukLancamento& l = grupo.Item(i);
        if (!novo(i))
            continue;
        l.ChaveLctoCtb = m_e->chaves.proxima();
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
            .dataHora(m_agora);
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
    // planned on the entries' figures as they are after the first batch (not on "empty").
    lctos.flush();
    if (!m_estatisticas) {
        AtualizarEstatisticas(c, QStringLiteral("LCTOCTB"));
        m_estatisticas = true;
    }
    BulkWriter& rateios = m_e->rateios;
    BulkWriter& ligacoes = m_e->ligacoes;
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        if (l.ContaDebito != 0)
            m_debito += Centavos(l.Valor);
        if (l.ContaCredito != 0)
            m_credito += Centavos(l.Valor);
        if (!novo(i))
            continue;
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
    // Each batch is whole in the tables when it returns: a savepoint around it keeps or undoes it all.
    rateios.flush();
    ligacoes.flush();
    m_lancamentos += grupo.Count();
}

void TnRukGravadorLancamentos::Substituir(int empresa, int estab, const QDate& inicial, const QDate& final_) {
    // The company's links of the range without their entry go once, before anything is written:
    // what the run writes has its entry and what it deletes takes its links, so afterwards the same
    // ones would be found, among many more links to walk.
    const auto feito = std::make_tuple(empresa, inicial, final_);
    if (std::find(m_orfasFeitas.begin(), m_orfasFeitas.end(), feito) == m_orfasFeitas.end()) {
        ExcluirLigacoesOrfas(m_conn, empresa, inicial, final_);
        m_orfasFeitas.push_back(feito);
    }
    m_substituicao = std::make_unique<TnRukSubstituicaoLancamentos>(m_conn, empresa, estab, inicial, final_, m_conn.codigoUsuario(), m_agora);
}

int TnRukGravadorLancamentos::ConcluirSubstituicao() {
    if (!m_substituicao)
        return 0;
    const int excluidos = m_substituicao->Concluir();
    m_mantidos += m_substituicao->Mantidos();
    m_substituicao.reset();
    return excluidos;
}

void TnRukGravadorLancamentos::Finalizar() {
    if (!m_e)
        return;
    m_e->lctos.flush();
    m_e->rateios.flush();
    m_e->ligacoes.flush();
    AtualizarEstatisticas(m_conn, QStringLiteral("LCTOGER"));
}
