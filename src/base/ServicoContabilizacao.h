#pragma once
// The posting service of the current model: clearing what earlier runs posted, generating one
// month's entries of an establishment from the stored charges and movements by the posting rules
// (RUKTABELACTB/RUKTABELACTBLCTO), and the repository that stores an entry group in the accounting
// tables. Everything writes inside the caller's transaction.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <tuple>
#include <vector>

class Connection;
class Progress;
class SqlParams;
class TGrupoLancamento;
class TnFormulaRegra;
class TnRukGravadorLancamentos;
class TnRukSubstituicaoLancamentos;

// The origin letters of the current model's entries (position 12 of CHAVEORIGEM), in the order the
// clearing lists them: B charges written off, E charges (and PIS/COFINS credit instalments),
// P loss, V sale, T transfer, A acquisition, G merge, D return, R revaluation or deemed cost.
const QString& LetrasOrigemRuk();
// LCTOCTB.CODIGOORIGEM of the older item model's entries ("IM"); the current model leaves it empty.
inline QString CodigoOrigemModeloAntigo() { return QStringLiteral("IM"); }
// The condition that keeps a statement on LCTOCTB to the current model's entries (binds its value).
QString FiltroModeloAtual(SqlParams& p);
// The condition on LCTOCTB that marks the current model's entries, as the clearing takes them
// (origin key "RUK" with one of LetrasOrigemRuk, and FiltroModeloAtual); binds its values.
QString FiltroOrigemRuk(SqlParams& p);
// Deletes the rule links of the company's months in [inicial, final_] whose entry is gone.
void ExcluirLigacoesOrfas(Connection& c, int empresa, const QDate& inicial, const QDate& final_);
// The letter of a value rule: that of its first variable that names an event.
QChar LetraOrigemDaFormula(const TnFormulaRegra& formula);

class TnRukServicoContabilizacao {
public:
    TnRukServicoContabilizacao();
    virtual ~TnRukServicoContabilizacao();

    // Inside the caller's transaction: the target table's lines become copies of the origin's. A
    // missing target header is created with the origin's description, so no line is left orphaned.
    void DuplicarLancamentosTabela(int empresa, qint64 contaOrigem, qint64 contaDestino);

    // Removes the entries of the current model (origin keys "RUK" with one of LetrasOrigemRuk)
    // that the establishment has dated inside [inicial, final_], their cost-centre shares and their
    // rule links, plus links of the range whose entry is already gone. Gives the entries removed.
    virtual int LimparContabilizacao(int empresa, int estab, const QDate& inicial, const QDate& final_);

    // Adds to the group the entries of the month holding `mes` for the establishment, of the entry
    // types listed in `tiposLancamento` ("LN;LF;LS" in any separation; empty: all). Per item, one
    // entry per asset allocation and rule line; otherwise one per rule line summed over the
    // table's assets. The month is read a batch of assets at a time. Without a writer it writes
    // nothing and the group gets the whole month; with one, each batch's entries go to it and leave
    // the group (per account the sums go at the end, their links without the assets' list), so
    // memory holds one batch, not the month.
    virtual void GerarLancamentosPeriodo(TGrupoLancamento& grupo, int empresa, int estab, const QDate& mes, const QString& tiposLancamento,
                                         bool contabilizaItem, Progress* progresso = nullptr, TnRukGravadorLancamentos* gravador = nullptr);

    // Assets per batch of the generation; 0 (the default) by the database: 1,000 on SQLite, where a
    // batch's entries are made while the next one is read and smaller batches overlap more of the
    // month; 5,000 on PostgreSQL, where each batch's comparison and in-place changes are statements
    // of their own.
    void SetBensPorLote(int bens) { m_bensPorLote = bens; }

    struct Regra;

private:
    const std::vector<Regra>& regras(int empresa);
    int m_empresaRegras = -1;
    int m_bensPorLote = 0;
    std::vector<Regra> m_regras;
    QHash<qint64, QString> m_descrContas;
};

class TnRukFactoryContabilizacao {
public:
    static std::unique_ptr<TnRukServicoContabilizacao> NovoServicoContabilizacao();
};

class TnRukRespositorioContabilizacao {
public:
    // Stores every entry in LCTOCTB (keys from GEN_CHAVELCTOCTB, set back on the entries), its
    // shares in LCTOGER (nature 1 debit, 2 credit) and, for entries a rule made, the link in
    // RUKTABELACTBLCTOCTB; all through the bulk writer inside the caller's transaction. A group that
    // does not balance is refused before anything is written.
    static void GravarGrupoLancamentos(TGrupoLancamento& grupo);
};

// The repository's writing for a run that hands over its entries batch by batch, inside the
// caller's transaction: one key block, one bulk writer per table for the whole run. It checks no
// balance per batch (a batch need not balance by itself); the run checks the totals before it
// commits, and a failure rolls back every batch with the rest.
class TnRukGravadorLancamentos {
public:
    explicit TnRukGravadorLancamentos(Connection& conn, int tamanhoBlocoChaves = 10000);
    ~TnRukGravadorLancamentos();
    TnRukGravadorLancamentos(const TnRukGravadorLancamentos&) = delete;
    TnRukGravadorLancamentos& operator=(const TnRukGravadorLancamentos&) = delete;

    // Writes the group's entries, shares and links (keys set back on the entries) and empties the
    // group, whose numbering goes on after them.
    void Gravar(TGrupoLancamento& grupo);
    // Writes the group's entries and keeps them in it.
    void Escrever(TGrupoLancamento& grupo);
    // After the last batch: the planner's figures of the shares.
    void Finalizar();

    // Posting the establishment's range again: from here the entries stored as they come out are
    // kept (their keys too) and only the others are rewritten, instead of clearing the range first.
    void Substituir(int empresa, int estab, const QDate& inicial, const QDate& final_);
    // After the range's last batch: what no batch reached goes, as the clearing would take it.
    // Gives the stored entries deleted.
    int ConcluirSubstituicao();
    qint64 Mantidos() const { return m_mantidos; }

    qint64 Lancamentos() const { return m_lancamentos; }
    qint64 DebitoCentavos() const { return m_debito; }
    qint64 CreditoCentavos() const { return m_credito; }

private:
    struct Escritores;
    Connection& m_conn;
    int m_blocoChaves;
    QDateTime m_agora;
    std::unique_ptr<Escritores> m_e;
    bool m_estatisticas = false;
    qint64 m_lancamentos = 0, m_debito = 0, m_credito = 0;
    std::unique_ptr<TnRukSubstituicaoLancamentos> m_substituicao;
    std::vector<std::tuple<int, QDate, QDate>> m_orfasFeitas;
    qint64 m_mantidos = 0;
};
