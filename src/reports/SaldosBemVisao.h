#pragma once
// An asset's figures per place (company, establishment, asset, ledger account) in one depreciation
// view, read as the ledger by account reads them, so the reports built on them agree with it: the
// value held before or on a date, the accumulated charges, the charges of a range and the movements
// (purchases, write-offs, transfers out and in). Every value is bound; selections go through
// FilterInterval. Only reads.
#include "data/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <tuple>

class Connection;

namespace saldosbem {

// Fiscal = TIPODEPRECIACAO 1; corporate = the other methods with TIPOCONFIGURACAO 1; fair value = the
// other methods with TIPOCONFIGURACAO 2.
enum class Visao { Fiscal = 0, Societario = 1, ValorJusto = 2 };

struct Local {
    int empresa = 0;
    int estab = 0;
    qint64 bem = 0;
    qint64 conta = 0;
    friend bool operator==(const Local&, const Local&) = default;
};
inline size_t qHash(const Local& l, size_t seed = 0) {
    return ::qHash(qint64(l.empresa) * 100003 + l.estab, seed) ^ ::qHash(l.bem * 1000003 + l.conta, seed);
}
inline bool operator<(const Local& a, const Local& b) {
    return std::tie(a.empresa, a.estab, a.bem, a.conta) < std::tie(b.empresa, b.estab, b.bem, b.conta);
}

// Selections as typed (empty: no restriction). `contas` restricts the ledger account, `numerosBem` the asset number.
struct Filtros {
    QString empresas;
    QString estabs;
    QString contas;
    QString numerosBem;
};

// The movement kinds, as the reports name them.
namespace TipoMov {
inline const QString Compra = QStringLiteral("COMPRA");
inline const QString Perda = QStringLiteral("PERDA");
inline const QString Venda = QStringLiteral("VENDA");
inline const QString Devolucao = QStringLiteral("DEVOLUÇÃO");
inline const QString TransfOrigem = QStringLiteral("TRANSFERÊNCIA ORIGEM");
inline const QString TransfDestino = QStringLiteral("TRANSFERÊNCIA DESTINO");
bool Entrada(const QString& tipo);  // purchase or transfer in
}  // namespace TipoMov

struct Movimento {
    Local local;
    QString tipo;
    QDate data;
    Currency valor;
    qint64 alocacao = 0;  // the allocation row that moved
};

struct Encargo {
    Local local;
    QDate data;  // DATAFINAL of the charge rows
    Currency valor;  // signed: 1, 5, 6 add to the accumulated charge, the other types take from it
};

class Leitor {
public:
    Leitor(Connection& conn, Visao visao, Filtros filtros) : m_conn(conn), m_visao(visao), m_filtros(std::move(filtros)) {}

    // Value held the day before `inicio` (abertura) or on `fim` (the ledger's opening and closing).
    QHash<Local, Currency> ValoresAbertura(const QDate& inicio) const;
    QHash<Local, Currency> ValoresFechamento(const QDate& fim) const;
    // Signed charges ending before `inicio` / on or before `fim`.
    QHash<Local, Currency> EncargosAntes(const QDate& inicio) const;
    QHash<Local, Currency> EncargosAte(const QDate& fim) const;
    // Signed charges ending in the range, per place and end date, in date order.
    QList<Encargo> EncargosPeriodo(const QDate& inicio, const QDate& fim) const;
    // The movements of the range: each once, in date order. A transfer counts only where the
    // destination's establishment or account differs from the origin's.
    QList<Movimento> Movimentos(const QDate& inicio, const QDate& fim) const;

private:
    QString filtros(const QString& alias, bool comNumero = true) const;
    QString joinConfiguracao(const QString& alias) const;
    QHash<Local, Currency> valores(const QString& condicao, const QDate& inicio, const QDate& fim) const;
    QHash<Local, Currency> encargos(const QString& condicao, const QDate& data) const;
    int tipoConfiguracao() const;
    QString comparacao() const { return m_visao == Visao::Fiscal ? QStringLiteral("=") : QStringLiteral("<>"); }

    Connection& m_conn;
    Visao m_visao;
    Filtros m_filtros;
};

}  // namespace saldosbem
