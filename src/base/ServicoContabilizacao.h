#pragma once
// The posting service of the current model: clearing what earlier runs posted, generating one
// month's entries of an establishment from the stored charges and movements by the posting rules
// (RUKTABELACTB/RUKTABELACTBLCTO), and the repository that stores an entry group in the accounting
// tables. Everything writes inside the caller's transaction.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Progress;
class SqlParams;
class TGrupoLancamento;
class TnFormulaRegra;

// The origin letters of the current model's entries (position 12 of CHAVEORIGEM), in the order the
// clearing lists them: B charges written off, E charges (and PIS/COFINS credit instalments),
// P loss, V sale, T transfer, A acquisition, G merge, D return, R revaluation or deemed cost.
const QString& LetrasOrigemRuk();
// LCTOCTB.CODIGOORIGEM of the older item model's entries ("IM"); the current model leaves it empty.
inline QString CodigoOrigemModeloAntigo() { return QStringLiteral("IM"); }
// The condition that keeps a statement on LCTOCTB to the current model's entries (binds its value).
QString FiltroModeloAtual(SqlParams& p);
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
    // table's assets. Writes nothing.
    virtual void GerarLancamentosPeriodo(TGrupoLancamento& grupo, int empresa, int estab, const QDate& mes, const QString& tiposLancamento,
                                         bool contabilizaItem, Progress* progresso = nullptr);

    struct Regra;

private:
    const std::vector<Regra>& regras(int empresa);
    int m_empresaRegras = -1;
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
