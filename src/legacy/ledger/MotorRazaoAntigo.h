#pragma once
// The walk behind the older model's ledgers and charge balances: for one company, a date range and
// an establishment selection, per establishment, code and ledger account the opening balance and
// the movements of the item rows' values (origin 0) and charges (origin 1).
//
// An item row and the rests of its partial write-offs (TIPOENTRADA 2, lineage through
// CODIGOPATRIMONIOOBJCTBORI) form one chain: the rest carries on the holding of the row it came
// from, so a partial write-off lowers the holding by what left and nothing else. Each event of a
// chain (entry, write-off, change of allocation) is spread over the codes by the chain's allocation
// in force on its date; charges stay in the code that bore them, and a write-off takes from each
// code the share of the charges held there that it takes of the value. The database sums the
// charges; in memory lie the item rows, their allocations and write-offs, and the sums.
#include "db/SqlParams.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <map>
#include <utility>

class Connection;

namespace TipoRazaoAntigo {
constexpr int TituloConta = -1;
constexpr int TituloEstab = 0;
constexpr int SaldoAnterior = 1;
constexpr int Acrescimos = 2;
constexpr int EntradaTransf = 3;
constexpr int Baixas = 4;
constexpr int SaidaTransf = 5;
constexpr int Encargos = 7;
constexpr int BaixasEnc = 8;
constexpr int SaldoAtual = 10;
// Movement kinds that lower the balance.
inline bool Reduz(int tipo) { return tipo == Baixas || tipo == SaidaTransf || tipo == BaixasEnc; }
}  // namespace TipoRazaoAntigo

struct MotorRazaoAntigo {
    // What the chart needs: the code column and the tables (no allocation table: the item row's account).
    struct Plano {
        QString campoChave;  // CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO
        QString tabelaEnc;  // PATRIMONIOENCCTB, PATRIMONIOENCCCUSTO, PATRIMONIOENCLFISICO
        QString tabelaAlocacao;  // empty, PATRIMONIOOBJCCUSTO, PATRIMONIOOBJLFISICO
    };
    static Plano PlanoConta();
    static Plano PlanoCentroCusto();
    static Plano PlanoLocalFisico();

    struct Chave {
        int estab;
        qint64 codigo;
        qint64 conta;
        bool operator<(const Chave& o) const {
            return estab != o.estab ? estab < o.estab : codigo != o.codigo ? codigo < o.codigo : conta < o.conta;
        }
    };
    struct Somas {
        double abertura[2] = {0, 0};
        std::map<std::pair<int, QDate>, double> mov[2];  // (kind, date) -> amount, positive
        // The balance at the end: opening plus movements.
        double Fechamento(int origem) const;
        double Total(int origem, int tipo) const;
    };

    MotorRazaoAntigo(Connection& conexao, const Plano& plano, int empresa, const QDate& inicial, const QDate& final_, const QString& estabs);
    // Only these item rows (a selection of CODIGOPATRIMONIOOBJCTB; empty: all).
    void FiltrarItens(const QString& selecao) { m_itens = selecao; }
    void Rodar();
    const std::map<Chave, Somas>& Resultado() const { return m_somas; }

private:
    struct Dados;
    Connection& m_c;
    Plano m_plano;
    int m_empresa;
    QDate m_inicial, m_final;
    QString m_estabs;
    QString m_itens;
    std::map<Chave, Somas> m_somas;
};
