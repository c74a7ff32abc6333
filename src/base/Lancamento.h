#pragma once
// The entries of one posting run, in memory until a destination takes them: each a one- or
// two-sided accounting entry with its cost-centre shares and, when a posting rule made it, the rule
// line and month it came from (for the links in RUKTABELACTBLCTOCTB).
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A cost-centre share. Natureza 1 debit, -1 credit (any other value is kept as given).
struct TRateioLancamento {
    qint64 CodigoCentroCusto = 0;
    int Natureza = 1;
    double Valor = 0;
};

// An asset behind an entry: the rule line that posted it and its part of the entry's value.
struct TBemRelacionado {
    qint64 CodigoBem = 0;
    qint64 ContaTabela = 0;
    int Seq = 0;
    double Valor = 0;
};

class TnRukLancamento {
public:
    virtual ~TnRukLancamento() = default;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    QDate Data;
    qint64 ContaDebito = 0;  // 0: no debit side
    qint64 ContaCredito = 0;  // 0: no credit side
    double Valor = 0;
    int CodigoHistorico = 0;
    QString Historico;
    qint64 Numero = 0;  // given by the group, from 1 in generation order
    QString TipoLancamento = QStringLiteral("LN");
    QString ChaveOrigem;
    // The engine that made the entry (LCTOCTB.CODIGOORIGEM): empty for the current model, "IM" for
    // the older item model, so that neither model's clearing ever touches the other's entries.
    QString CodigoOrigem;
    qint64 Transacao = 0;  // LCTOCTB.TRANSCTB; 0 none
    // The rule line that produced the entry; ContaTabela 0 when no rule did.
    qint64 ContaTabela = 0;
    int SeqTabela = 0;
    QDate Periodo;
    QList<TRateioLancamento> Rateios;
    // The assets the entry sums: one per item, every asset of the table per account.
    QList<TBemRelacionado> BensRelac;
    int BensRelacCount() const { return int(BensRelac.size()); }
    const TBemRelacionado& GetBenRelac(int i) const { return BensRelac.at(i); }
    // Filled when the entry is stored in LCTOCTB.
    qint64 ChaveLctoCtb = 0;
};

class TGrupoLancamento {
public:
    using Fabrica = std::function<std::unique_ptr<TnRukLancamento>()>;
    // `fabrica` makes the entries (the entry class); by default plain TnRukLancamento.
    explicit TGrupoLancamento(Fabrica fabrica = {});

    // A new entry at the end of the group, numbered after the last one.
    TnRukLancamento& NovoLancamento();
    int Count() const { return int(m_itens.size()); }
    bool IsEmpty() const { return m_itens.empty(); }
    TnRukLancamento& Item(int i) const { return *m_itens.at(std::size_t(i)); }
    TnRukLancamento& Ultimo() const { return *m_itens.back(); }
    void Limpar();
    // Drops the entries from `quantidade` on (what a failed establishment added).
    void Truncar(int quantidade);
    // Drops every entry once a destination has stored them; the next entry is numbered after them.
    void LimparEntregues();

    // Sums in whole cents, so that many entries do not drift.
    qint64 TotalDebitoCentavos() const;
    qint64 TotalCreditoCentavos() const;
    // Debits and credits differ by a cent or more.
    bool PossuiDiferenca() const { return TotalDebitoCentavos() != TotalCreditoCentavos(); }
    // Raises nException when the group does not balance: no destination takes such a group.
    void VerificarDiferenca() const;

private:
    Fabrica m_fabrica;
    std::vector<std::unique_ptr<TnRukLancamento>> m_itens;
    // Plain entries already delivered, emptied for the next batch: a run of many batches reuses
    // them (and their lists' room) instead of allocating every entry anew.
    std::vector<std::unique_ptr<TnRukLancamento>> m_livres;
    qint64 m_ultimoNumero = 0;
};
