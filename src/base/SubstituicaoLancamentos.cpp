/*
 * Replaces the stored ledger entries of one establishment and date interval with newly generated
 * ones while touching as few rows as it can. Construction notes whether the interval held
 * anything. Comparar then takes the generated entries batch by batch, reads the stored ones per
 * date and 12-character key prefix, and keeps, updates or deletes them, telling the caller which
 * entries need no writing. Concluir comes last and deletes what lies outside the ranges compared.
 * The two share m_faixas, which holds the upper key of each range.
 */
#include "base/SubstituicaoLancamentos.h"

#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "core/Utils.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/CursorSQL.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace {

// A stored value the writer never writes (a zero where it writes null, a null where it always
// writes a value): such an entry is never the generated one.
constexpr qint64 kDiferente = std::numeric_limits<qint64>::min();

// An entry as the writer stores it, the key and the stamps aside.
struct Conteudo {
    qint64 debito = 0, credito = 0, historico = 0, transacao = 0;  // 0: null
    QString complemento;
    bool complementoNulo = true;
    // Amounts are compared exactly, which works because the generated side is passed through
    // RoundValor first.
    double valor = 0;
    QString tipo, origem;
    QString codigoOrigem;
    bool codigoOrigemNulo = true;
    struct Rateio {
        int seq = 0, natureza = 0;
        qint64 centro = 0;
        double valor = 0;
        bool operator==(const Rateio&) const = default;
    };
    // Kept in order of seq on both sides, because the comparisons go position by position.
    std::vector<Rateio> rateios;
    // Tells whether the entry has a link row; the fields below mean something only when it is
    // true.
    bool ligacao = false;
    qint64 conta = 0, bem = 0;  // bem 0: null
    int seqTabela = 0;
    QDate periodo;
    double valorLigacao = 0;
    bool valorLigacaoNulo = true;

    // The link fields count only when there is a link. Testing one side's flag is enough, as the
    // two flags have just been found equal.
    bool operator==(const Conteudo& o) const {
        return debito == o.debito && credito == o.credito && historico == o.historico && transacao == o.transacao
               && complementoNulo == o.complementoNulo && complemento == o.complemento && valor == o.valor && tipo == o.tipo
               && origem == o.origem && codigoOrigemNulo == o.codigoOrigemNulo && codigoOrigem == o.codigoOrigem && rateios == o.rateios
               && ligacao == o.ligacao
               && (!ligacao
                   || (conta == o.conta && bem == o.bem && seqTabela == o.seqTabela && periodo == o.periodo
                       && valorLigacaoNulo == o.valorLigacaoNulo && valorLigacao == o.valorLigacao));
    }
};

// The same posting of the same origin: only values (history, amounts, link's asset and month, the
// engine's code, the ledger transaction) may differ, so the stored row can be changed in place.
bool mesmaIdentidade(const Conteudo& a, const Conteudo& g) {
    // The in-place writers have no columns for accounts, type or origin, and they cannot add or
    // remove shares, so a difference in any of these calls for a new entry. The share counts must
    // be equal here before the loop below indexes both lists.
    if (a.debito != g.debito || a.credito != g.credito || a.tipo != g.tipo || a.origem != g.origem || a.ligacao != g.ligacao
        || a.rateios.size() != g.rateios.size() || (a.ligacao && (a.conta != g.conta || a.seqTabela != g.seqTabela)))
        return false;
    for (std::size_t i = 0; i < a.rateios.size(); ++i) {
        const Conteudo::Rateio &r = a.rateios[i], &q = g.rateios[i];
        if (r.seq != q.seq || r.natureza != q.natureza || r.centro != q.centro)
            return false;
    }
    return true;
}

// What TnRukGravadorLancamentos::Escrever writes for the entry.
Conteudo gerado(const TnRukLancamento& l) {
    Conteudo c;
    c.debito = l.ContaDebito;
    c.credito = l.ContaCredito;
    c.historico = l.CodigoHistorico;
    c.transacao = l.Transacao;
    // Cut to 500 characters as it is stored; compared in full, a longer text would differ from its
    // own stored copy on every run. A null text stays null through left().
    c.complemento = l.Historico.left(500);
    c.complementoNulo = c.complemento.isNull();
    c.valor = RoundValor(l.Valor);
    c.tipo = l.TipoLancamento;
    c.origem = l.ChaveOrigem;
    c.codigoOrigemNulo = l.CodigoOrigem.isEmpty();
    if (!c.codigoOrigemNulo)
        c.codigoOrigem = l.CodigoOrigem;
    // Shares are numbered from 1 in list order, and nature -1 is stored as 2, anything else as 1.
    // Two shares with natures 1 and -1 thus become seq 1 nature 1 and seq 2 nature 2.
    int seq = 0;
    for (const TRateioLancamento& r : l.Rateios)
        c.rateios.push_back({++seq, r.Natureza == -1 ? 2 : 1, r.CodigoCentroCusto, RoundValor(r.Valor)});
    c.ligacao = l.ContaTabela != 0;
    if (c.ligacao) {
        c.conta = l.ContaTabela;
        c.seqTabela = l.SeqTabela;
        // An entry without a valid period takes the start of the month of its own date.
        c.periodo = l.Periodo.isValid() ? l.Periodo : InicioDoMes(l.Data);
        // The link can name a single asset, so an entry related to none or to several gets 0,
        // which stands for null.
        c.bem = l.BensRelac.size() == 1 ? l.BensRelac.first().CodigoBem : 0;
        c.valorLigacao = RoundValor(l.Valor);
        c.valorLigacaoNulo = false;
    }
    return c;
}

// A column the writer leaves null when the value is 0.
qint64 opcional(const CursorSQL& q, int col) {
    // Null reads as 0, matching a generated 0. A stored 0 becomes kDiferente, which equals no
    // generated value, so such a row is not taken for an identical one.
    if (q.nulo(col))
        return 0;
    const qint64 v = q.inteiro(col);
    return v == 0 ? kDiferente : v;
}
// A column the writer always fills.
qint64 obrigatorio(const CursorSQL& q, int col) { return q.nulo(col) ? kDiferente : q.inteiro(col); }

// usado makes the pairing one to one: a stored entry given to a generated one is not offered
// again, and those still unused at the end are deleted.
struct Armazenado {
    qint64 chave = 0;
    Conteudo conteudo;
    bool usado = false;
};

// Deletes the entries by key, with their shares and links, a block of keys per statement.
void excluirChaves(Connection& c, int empresa, const std::vector<qint64>& chaves, bool ligacoes) {
    // Keeps the number of parameters per statement bounded: 1200 keys go as blocks of 500, 500 and
    // 200. An empty list runs no statement.
    constexpr std::size_t kBloco = 500;
    for (std::size_t i = 0; i < chaves.size(); i += kBloco) {
        const std::size_t n = std::min(kBloco, chaves.size() - i);
        SqlParams p{{QStringLiteral("pEmpresa"), empresa}};
        QStringList marcas;
        marcas.reserve(qsizetype(n));
        for (std::size_t j = 0; j < n; ++j) {
            const QString nome = QStringLiteral("pK%1").arg(j);
            p.set(nome, chaves[i + j]);
            marcas << u':' + nome;
        }
        const QString onde = QStringLiteral(" WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (") + marcas.join(u',') + u')';
        // The flag is false when the link table does not exist, and a DELETE on it would fail.
        if (ligacoes)
            c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTABELACTBLCTOCTB") + onde, p);
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOGER") + onde, p);
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOCTB") + onde, p);
    }
}

// Columns of the in-place changes, in the order the writers below declare them.
enum ColunaLcto { kHistorico, kComplemento, kValor, kCodigoOrigem, kTransacao, kUsuario, kDataHora };
enum ColunaLigacao { kPeriodo, kBem, kValorLigacao };

// The in-place writers of the three tables.
struct EmLugar {
    // Holds references only, to objects owned by the caller, so it must not outlive the call it is
    // built for. ligacoes is null when there is no link table.
    AtualizacaoEmLote &lctos, &rateios;
    AtualizacaoEmLote* ligacoes;
    int empresa, usuario;
    const QDateTime& agora;
};

// Writes what differs between the stored entry (a) and the generated one (g) of the same identity.
void atualizar(const EmLugar& e, qint64 chave, const Conteudo& a, const Conteudo& g, bool carimbar) {
    AtualizacaoEmLote& l = e.lctos;
    // A row starts with its key parts, in the order the writer declares them, then receives only
    // the columns that changed, and fimLinha closes it.
    l.chave(e.empresa).chave(chave);
    if (a.historico != g.historico)
        l.inteiro(kHistorico, g.historico);
    if (a.complementoNulo != g.complementoNulo || a.complemento != g.complemento)
        l.texto(kComplemento, g.complemento);
    if (!(a.valor == g.valor))  // a stored null reads as NaN
        l.numero(kValor, g.valor);
    if (a.codigoOrigemNulo != g.codigoOrigemNulo || a.codigoOrigem != g.codigoOrigem)
        l.texto(kCodigoOrigem, g.codigoOrigemNulo ? QString() : g.codigoOrigem);
    // 0 stands for null here, so it is written back as null; a literal 0 would read as kDiferente
    // in the next run.
    if (a.transacao != g.transacao) {
        if (g.transacao == 0)
            l.nulo(kTransacao);
        else
            l.inteiro(kTransacao, g.transacao);
    }
    if (carimbar)
        l.inteiro(kUsuario, e.usuario).dataHora(kDataHora, e.agora);
    l.fimLinha();
    // Indexing both lists together is sound because mesmaIdentidade has matched their size and seq
    // numbers. If shares of 60 and 40 become 60 and 50, only the row with seq 2 is written.
    for (std::size_t i = 0; i < g.rateios.size(); ++i)
        if (a.rateios[i].valor != g.rateios[i].valor)
            e.rateios.chave(e.empresa).chave(chave).chave(g.rateios[i].seq).numero(0, g.rateios[i].valor).fimLinha();
    // The stored entry has a link too, since the identity test compares that flag, so the row to
    // update exists.
    if (g.ligacao && e.ligacoes) {
        AtualizacaoEmLote& k = *e.ligacoes;
        k.chave(e.empresa).chave(chave);
        if (a.periodo != g.periodo)
            k.data(kPeriodo, g.periodo);
        if (a.bem != g.bem) {
            if (g.bem == 0)
                k.nulo(kBem);
            else
                k.inteiro(kBem, g.bem);
        }
        if (a.valorLigacaoNulo || a.valorLigacao != g.valorLigacao)
            k.numero(kValorLigacao, g.valorLigacao);
        k.fimLinha();
    }
}

}  // namespace

TnRukSubstituicaoLancamentos::TnRukSubstituicaoLancamentos(Connection& c, int empresa, int estab, const QDate& inicial, const QDate& final_,
                                                           int usuario, const QDateTime& agora)
    : m_c(c), m_empresa(empresa), m_estab(estab), m_inicial(inicial), m_final(final_), m_usuario(usuario), m_agora(agora),
      m_ligacoes(c.tableExists(QStringLiteral("RUKTABELACTBLCTOCTB"))) {
    SqlParams p{{QStringLiteral("pEmpresa"), empresa},
                {QStringLiteral("pEstab"), estab},
                {QStringLiteral("pDe"), inicial},
                {QStringLiteral("pAte"), final_}};
    // Asked once, before this run writes anything, so the object must be built before the first
    // generated entry is stored. If it finds nothing, both Comparar and Concluir return at once.
    m_vazio = m_c.ExecutarSQL(QStringLiteral("SELECT 1 FROM LCTOCTB WHERE CODIGOESTAB = :pEstab AND CODIGOEMPRESA = :pEmpresa "
                                             "AND DATALCTOCTB >= :pDe AND DATALCTOCTB <= :pAte AND ")
                                  + FiltroOrigemRuk(p) + QStringLiteral(" LIMIT 1"),
                              p)
                  ->IsEmpty();
}

TnRukSubstituicaoLancamentos::~TnRukSubstituicaoLancamentos() = default;

// Built on first need and kept for later batches, so a run in which nothing changes in place
// creates no writers.
void TnRukSubstituicaoLancamentos::criarEmLugar() {
    if (m_atuLctos)
        return;
    // The value columns must stay in the order of ColunaLcto, whose members are used as indexes
    // into this list; the link writer below depends on ColunaLigacao in the same way.
    m_atuLctos = std::make_unique<AtualizacaoEmLote>(
        m_c, QStringLiteral("LCTOCTB"), QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")},
        QStringList{QStringLiteral("CODIGOHISTCTB"), QStringLiteral("COMPLHIST"), QStringLiteral("VALORLCTOCTB"), QStringLiteral("CODIGOORIGEM"),
                    QStringLiteral("TRANSCTB"), QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORAUSUARIO")});
    // SEQ is part of the key because an entry can have several shares; atualizar addresses the
    // single value column as 0.
    m_atuRateios = std::make_unique<AtualizacaoEmLote>(
        m_c, QStringLiteral("LCTOGER"), QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("SEQ")},
        QStringList{QStringLiteral("VALORLCTOGER")});
    if (m_ligacoes)
        m_atuLigacoes = std::make_unique<AtualizacaoEmLote>(
            m_c, QStringLiteral("RUKTABELACTBLCTOCTB"), QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")},
            QStringList{QStringLiteral("PERIODO"), QStringLiteral("CODIGOBEM"), QStringLiteral("VALOR")});
}

// Returns one flag per entry of the group, in the same order: 1 means the entry is already stored,
// possibly after an update in place, and its ChaveLctoCtb now holds the stored key. Entries
// flagged 0 are left for the caller to write. Stored entries in the compared ranges that match
// nothing are deleted on the way.
std::vector<char> TnRukSubstituicaoLancamentos::Comparar(TGrupoLancamento& grupo) {
    std::vector<char> manter(std::size_t(grupo.Count()), 0);
    if (m_vazio)
        return manter;  // what is stored now is this run's own
    const QString& letras = LetrasOrigemRuk();
    // The group's entries that a clearing of the range would have met, per date and key prefix.
    struct Lote {
        QString de, ate;
        bool inclusivo = false;
        std::vector<int> itens;
    };
    // The pointer kept to the current batch stays valid while others are added, because std::map
    // does not move its elements.
    std::map<std::pair<QDate, QString>, Lote> lotes;
    // Entries come in runs of one date and prefix: the run's range is looked up once.
    QDate dataAnterior;
    QString prefixoAnterior;
    Lote* loteAnterior = nullptr;
    const Faixa* faixaAnterior = nullptr;
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        // Entries passed over here keep flag 0. The length test must come before at(11), which
        // reads the twelfth character, the last one of the prefix used below.
        if (l.CodigoEmpresa != m_empresa || l.CodigoEstab != m_estab || l.Data < m_inicial || l.Data > m_final
            || l.CodigoOrigem == CodigoOrigemModeloAntigo() || l.ChaveOrigem.size() < 12 || !l.ChaveOrigem.startsWith(QLatin1String("RUK"))
            || !letras.contains(l.ChaveOrigem.at(11)))
            continue;
        if (!loteAnterior || l.Data != dataAnterior || QStringView(l.ChaveOrigem).left(12) != prefixoAnterior) {
            dataAnterior = l.Data;
            prefixoAnterior = l.ChaveOrigem.left(12);
            const auto faixa = m_faixas.find({l.Data, prefixoAnterior});
            faixaAnterior = faixa == m_faixas.end() ? nullptr : &faixa->second;
            loteAnterior = &lotes[{l.Data, prefixoAnterior}];
        }
        // What an earlier batch compared is settled: its stored twin was kept for another or deleted.
        if (faixaAnterior && l.ChaveOrigem <= faixaAnterior->ate)
            continue;
        Lote& lote = *loteAnterior;
        // The first comparison of a prefix starts at the prefix itself, included; a later one
        // starts just after the key where the previous one ended. The upper end is the greatest
        // key of the batch, so the entries need not come sorted. This relies on the database
        // ordering the keys as QString does.
        if (lote.itens.empty()) {
            lote.inclusivo = !faixaAnterior;
            lote.de = lote.inclusivo ? prefixoAnterior : faixaAnterior->ate;
            lote.ate = l.ChaveOrigem;
        } else if (lote.ate < l.ChaveOrigem) {
            lote.ate = l.ChaveOrigem;
        }
        lote.itens.push_back(i);
    }
    if (lotes.empty())
        return manter;

    for (auto& [chave, lote] : lotes) {
        const QDate& data = chave.first;
        SqlParams p{{QStringLiteral("pEmpresa"), m_empresa},
                    {QStringLiteral("pEstab"), m_estab},
                    {QStringLiteral("pData"), data},
                    {QStringLiteral("pDe"), lote.de},
                    {QStringLiteral("pAte"), lote.ate}};
        // The entries of this range the clearing would remove, through the establishment's index.
        const QString modelo = FiltroModeloAtual(p);
        const bool inclusivo = lote.inclusivo;  // a structured binding cannot be captured
        // One builder serves the joined SELECT, with the alias L., and the DELETE and UPDATE
        // statements, without it, so they all reach the same rows.
        const auto faixaDe = [&](const QString& a) {
            return a + QStringLiteral("CODIGOESTAB = :pEstab AND ") + a + QStringLiteral("CODIGOEMPRESA = :pEmpresa AND ") + a
                   + QStringLiteral("DATALCTOCTB = :pData AND ") + a + QStringLiteral("CHAVEORIGEM ")
                   + (inclusivo ? QStringLiteral(">= :pDe AND ") : QStringLiteral("> :pDe AND ")) + a
                   + QStringLiteral("CHAVEORIGEM <= :pAte AND ") + modelo;
        };
        const QString faixa = faixaDe({});
        std::vector<Armazenado> armazenados;
        // Maps each key to a position rather than a pointer, since the vector may move its
        // elements as it grows.
        QHash<qint64, int> porChave;
        {
            // Six NULLs stand in for the missing table so that the later columns keep their
            // numbers; column 10 is then null and the entry reads as having no link.
            const QString ligacao = m_ligacoes ? QStringLiteral("R.CHAVELCTOCTB, R.CONTACTB, R.SEQ, R.PERIODO, R.CODIGOBEM, R.VALOR")
                                               : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL");
            const QString juntaLigacao = m_ligacoes ? QStringLiteral(
                                             " LEFT JOIN RUKTABELACTBLCTOCTB R ON R.CODIGOEMPRESA = L.CODIGOEMPRESA "
                                             "AND R.CHAVELCTOCTB = L.CHAVELCTOCTB")
                                                    : QString();
            CursorSQL q(m_c,
                        QStringLiteral("SELECT L.CHAVELCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.CODIGOHISTCTB, L.TRANSCTB, L.COMPLHIST, "
                                       "L.VALORLCTOCTB, L.TIPOLANCAMENTO, L.CHAVEORIGEM, L.CODIGOORIGEM, ")
                            + ligacao + QStringLiteral(", G.SEQ, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.VALORLCTOGER FROM LCTOCTB L")
                            + juntaLigacao
                            + QStringLiteral(" LEFT JOIN LCTOGER G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB "
                                             "WHERE ")
                            + faixaDe(QStringLiteral("L.")),
                        p);
            // The join returns a row per share, so an entry with three shares comes three times.
            // Its first row creates it, and every row with a non-null SEQ adds one share.
            while (q.proxima()) {
                const qint64 k = q.inteiro(0);
                auto it = porChave.constFind(k);
                if (it == porChave.constEnd()) {
                    it = porChave.insert(k, int(armazenados.size()));
                    Armazenado a;
                    a.chave = k;
                    Conteudo& c = a.conteudo;
                    // opcional and obrigatorio are chosen to mirror what the writer does with each
                    // column; a change in how it stores nulls must be followed here.
                    c.debito = opcional(q, 1);
                    c.credito = opcional(q, 2);
                    c.historico = obrigatorio(q, 3);
                    c.transacao = opcional(q, 4);
                    c.complementoNulo = q.nulo(5);
                    if (!c.complementoNulo)
                        c.complemento = q.texto(5);
                    // NaN equals nothing, so a null amount never passes as identical, yet the
                    // entry can still be corrected in place because mesmaIdentidade does not look
                    // at the amount.
                    c.valor = q.nulo(6) ? std::numeric_limits<double>::quiet_NaN() : q.numero(6);
                    c.tipo = q.texto(7);
                    c.origem = q.texto(8);
                    c.codigoOrigemNulo = q.nulo(9);
                    if (!c.codigoOrigemNulo)
                        c.codigoOrigem = q.texto(9);
                    c.ligacao = !q.nulo(10);
                    if (c.ligacao) {
                        c.conta = q.inteiro(11);
                        c.seqTabela = int(q.inteiro(12));
                        c.periodo = q.data(13);
                        c.bem = opcional(q, 14);
                        c.valorLigacaoNulo = q.nulo(15);
                        if (!c.valorLigacaoNulo)
                            c.valorLigacao = q.numero(15);
                    }
                    armazenados.push_back(std::move(a));
                }
                if (!q.nulo(16))
                    armazenados[std::size_t(*it)].conteudo.rateios.push_back(
                        {int(q.inteiro(16)), int(q.inteiro(17)), q.inteiro(18), q.numero(19)});
            }
        }
        // Candidates by origin key (an item's few entries share it), in the order read: the first
        // stored entry of each key, and after each the next one of its key.
        QHash<QString, int> primeiroDaOrigem;
        primeiroDaOrigem.reserve(qsizetype(armazenados.size()));
        std::vector<int> proximoDaOrigem(armazenados.size(), -1);
        // Walked backwards so that each chain comes out in reading order. If entries 0 and 2 share
        // a key, entry 2 is stored first as 3 with next -1; entry 0 then takes 3 - 1 = 2 as its
        // next and leaves 1, so the chain reads 0, 2.
        for (int i = int(armazenados.size()) - 1; i >= 0; --i) {
            Conteudo& c = armazenados[std::size_t(i)].conteudo;
            // The query has no ORDER BY, so the shares may arrive in any order.
            if (c.rateios.size() > 1)
                std::sort(c.rateios.begin(), c.rateios.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
            int& primeiro = primeiroDaOrigem[c.origem];  // one up: a new key's 0 reads as none
            proximoDaOrigem[std::size_t(i)] = primeiro - 1;
            primeiro = i + 1;
        }
        const auto primeiroCandidato = [&primeiroDaOrigem](const QString& chave) { return primeiroDaOrigem.value(chave) - 1; };
        qint64 mantidos = 0;
        // Those with candidates that none equals: each may be a candidate's same posting with other values.
        std::vector<std::pair<int, Conteudo>> diferentes;
        // The first pass pairs only entries that are wholly equal and puts the others aside until
        // every exact match has been made.
        for (int i : lote.itens) {
            TnRukLancamento& l = grupo.Item(i);
            const int primeiro = primeiroCandidato(l.ChaveOrigem);
            if (primeiro < 0)
                continue;
            Conteudo g = gerado(l);
            bool igual = false;
            for (int j = primeiro; j >= 0; j = proximoDaOrigem[std::size_t(j)]) {
                Armazenado& a = armazenados[std::size_t(j)];
                if (!a.usado && a.conteudo == g) {
                    a.usado = true;
                    l.ChaveLctoCtb = a.chave;
                    manter[std::size_t(i)] = 1;
                    ++mantidos;
                    igual = true;
                    break;
                }
            }
            if (!igual)
                diferentes.emplace_back(i, std::move(g));
        }
        // The kept rows get this run's stamps by the range's update when any is identical, else by their own.
        const bool carimbar = mantidos == 0;
        qint64 atualizados = 0;
        // The writers must exist before the loop below dereferences them.
        if (!diferentes.empty())
            criarEmLugar();
        // Running after the exact pass keeps a changed entry from taking a row that another one
        // equals. With 100 and 200 stored under one key and 150 and 200 generated, the 200s pair
        // first and the row of 100 then becomes 150; in a single pass 150 might have taken the
        // first row it met, whatever its amount.
        for (const auto& [i, g] : diferentes) {
            TnRukLancamento& l = grupo.Item(i);
            for (int j = primeiroCandidato(l.ChaveOrigem); j >= 0; j = proximoDaOrigem[std::size_t(j)]) {
                Armazenado& a = armazenados[std::size_t(j)];
                if (!a.usado && mesmaIdentidade(a.conteudo, g)) {
                    a.usado = true;
                    l.ChaveLctoCtb = a.chave;
                    manter[std::size_t(i)] = 1;
                    ++atualizados;
                    atualizar({*m_atuLctos, *m_atuRateios, m_atuLigacoes.get(), m_empresa, m_usuario, m_agora}, a.chave, a.conteudo, g,
                              carimbar);
                    break;
                }
            }
        }
        // Stored entries that no generated one claimed have no counterpart in this run.
        std::vector<qint64> excluir;
        for (const Armazenado& a : armazenados)
            if (!a.usado)
                excluir.push_back(a.chave);
        if (mantidos + atualizados == 0 && !excluir.empty()) {
            // Nothing kept: the range goes as the clearing takes it, by condition.
            const QString entradas = QStringLiteral(
                                         " WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM LCTOCTB WHERE ")
                                     + faixa + u')';
            if (m_ligacoes)
                m_c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTABELACTBLCTOCTB") + entradas, p);
            m_c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOGER") + entradas, p);
            // Last of the three, because the deletes above find their rows through LCTOCTB.
            m_c.ExecutarSQLDireto(QStringLiteral("DELETE FROM LCTOCTB WHERE ") + faixa, p);
        } else {
            // With some entries kept, the range condition would remove them as well, so the rest
            // go by key.
            excluirChaves(m_c, m_empresa, excluir, m_ligacoes);
        }
        m_excluidos += int(excluir.size());
        // This one statement also stamps the rows changed in place, as their date and origin key
        // stay the same; that is why atualizar was told not to stamp them.
        if (mantidos > 0) {
            // Only the kept entries are left in the range: they carry this run's stamps, as new ones would.
            p.set(QStringLiteral("pUsuario"), m_usuario);
            p.set(QStringLiteral("pAgora"), m_agora);
            m_c.ExecutarSQLDireto(QStringLiteral("UPDATE LCTOCTB SET CODIGOUSUARIO = :pUsuario, DATAHORAUSUARIO = :pAgora WHERE ") + faixa, p);
        }
        m_mantidos += mantidos + atualizados;
        m_atualizados += atualizados;
        Faixa& f = m_faixas[chave];
        f.data = data;
        f.prefixo = chave.second;
        f.ate = lote.ate;
    }
    // The writers outlive this call, so their rows are flushed before returning and none is left
    // pending when the caller goes on to write or to call Concluir.
    if (m_atuLctos) {
        m_atuLctos->flush();
        m_atuRateios->flush();
        if (m_atuLigacoes)
            m_atuLigacoes->flush();
    }
    return manter;
}

// Returns the total of entries deleted, those removed by Comparar included, or 0 when the interval
// was empty at the start.
int TnRukSubstituicaoLancamentos::Concluir() {
    if (m_vazio)
        return 0;
    // What the comparisons reached is settled. The rest of the range lies in the gaps between the
    // ranges compared, each an index range of its own that usually holds nothing.
    std::vector<std::pair<QString, SqlParams>> lacunas;
    const auto lacuna = [&lacunas](const QString& onde, const SqlParams& p) { lacunas.emplace_back(onde, p); };
    QDate dataAnterior;
    const Faixa* anterior = nullptr;
    // Relies on m_faixas being ordered by date and then prefix. For an interval of 1 to 31 January
    // with prefixes P1 up to K1 and P2 up to K2 compared on the 30th, the gaps are: days 1 to 29,
    // keys below P1, keys between K1 and P2, keys above K2, and the 31st.
    for (const auto& [chave, f] : m_faixas) {
        if (f.data != dataAnterior) {
            if (anterior)
                lacuna(QStringLiteral("DATALCTOCTB = :pData AND CHAVEORIGEM > :pDe"),
                       {{QStringLiteral("pData"), anterior->data}, {QStringLiteral("pDe"), anterior->ate}});
            // The days before this one, after the previous one compared.
            lacuna(dataAnterior.isValid() ? QStringLiteral("DATALCTOCTB > :pDe AND DATALCTOCTB < :pAte")
                                          : QStringLiteral("DATALCTOCTB >= :pDe AND DATALCTOCTB < :pAte"),
                   {{QStringLiteral("pDe"), dataAnterior.isValid() ? dataAnterior : m_inicial}, {QStringLiteral("pAte"), f.data}});
            lacuna(QStringLiteral("DATALCTOCTB = :pData AND CHAVEORIGEM < :pAte"),
                   {{QStringLiteral("pData"), f.data}, {QStringLiteral("pAte"), f.prefixo}});
        } else {
            // An equal date means an earlier turn has already set anterior, so it is not null
            // here.
            lacuna(QStringLiteral("DATALCTOCTB = :pData AND CHAVEORIGEM > :pDe AND CHAVEORIGEM < :pAte"),
                   {{QStringLiteral("pData"), f.data}, {QStringLiteral("pDe"), anterior->ate}, {QStringLiteral("pAte"), f.prefixo}});
        }
        dataAnterior = f.data;
        anterior = &f;
    }
    // The loop closes a date only when the next one begins, so the last date and the days after it
    // are closed here.
    if (anterior) {
        lacuna(QStringLiteral("DATALCTOCTB = :pData AND CHAVEORIGEM > :pDe"),
               {{QStringLiteral("pData"), anterior->data}, {QStringLiteral("pDe"), anterior->ate}});
        lacuna(QStringLiteral("DATALCTOCTB > :pDe AND DATALCTOCTB <= :pAte"),
               {{QStringLiteral("pDe"), anterior->data}, {QStringLiteral("pAte"), m_final}});
    } else {
        // No range was compared, so the whole interval is a single gap.
        lacuna(QStringLiteral("DATALCTOCTB >= :pDe AND DATALCTOCTB <= :pAte"),
               {{QStringLiteral("pDe"), m_inicial}, {QStringLiteral("pAte"), m_final}});
    }
    // The keys of all gaps are collected before anything is deleted, then removed in blocks.
    std::vector<qint64> chaves;
    for (auto& [onde, p] : lacunas) {
        p.set(QStringLiteral("pEmpresa"), m_empresa);
        p.set(QStringLiteral("pEstab"), m_estab);
        CursorSQL q(m_c,
                    QStringLiteral("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOESTAB = :pEstab AND CODIGOEMPRESA = :pEmpresa AND ") + onde
                        + QStringLiteral(" AND ") + FiltroOrigemRuk(p),
                    p);
        while (q.proxima())
            chaves.push_back(q.inteiro(0));
    }
    excluirChaves(m_c, m_empresa, chaves, m_ligacoes);
    m_excluidos += int(chaves.size());
    // Concluir is to be called once, after the last Comparar: with the ranges forgotten, a second
    // call would search the whole interval, including what this run has stored.
    m_faixas.clear();
    return m_excluidos;
}
