#pragma once
// The fault sweep: a writing action is run once to count its writes W, then, for k = 1..W, on the
// same starting data with the k-th write failing; each time it must report its error and leave the
// data as it found it.
#include "support/Snapshot.h"

#include <functional>
#include <type_traits>

// The rows of every table, to put them back between runs.
class CopiaDados {
public:
    static CopiaDados tomar(Connection& conn);
    void restaurar(Connection& conn) const;

private:
    struct Tabela {
        QString nome;
        QStringList colunas;
        QList<QVariantList> linhas;
    };
    std::vector<Tabela> m_tabelas;  // parents before the tables referring to them
};

// Drops every table and generator of the test database (to rebuild a schema from nothing).
void zerarBanco(Connection& conn);

struct OpcoesVarredura {
    QStringList tabelas;  // tables compared; empty: all of them
    // Builds the starting data before every run; without it the rows found at the start are put back
    // (enough for anything but schema changes).
    std::function<void(Connection&)> preparar;
    // More checks after each injected fault, once the snapshot has been compared.
    std::function<void(Connection&, int k)> depoisDaFalha;
};

struct ResultadoVarredura {
    int escritas = 0;  // W
    QString erroSemFalha;  // the action failed with nothing armed
    std::vector<int> semErro;  // k where the action did not report the failure
    std::vector<int> comMudanca;  // k where the data changed
    std::vector<int> naoAlcancadas;  // k never reached on the rerun
    std::vector<int> transacaoAberta;  // k where the action left its transaction open
    QStringList detalhes;

    std::vector<int> falhas() const;  // every k with a problem, sorted
    ::testing::AssertionResult passou() const;
};

// true when the action reported an error.
using AcaoEscrita = std::function<bool(Connection&)>;
ResultadoVarredura varrerAcao(Connection& conn, const AcaoEscrita& acao, const OpcoesVarredura& opcoes = {});

// The action may report by exception only (void), by a bool "reported an error", or by an exit code.
// After the sweep the database holds the result of one clean run.
//   EXPECT_TRUE(varrer(db(), [](Connection& c) { gravarPedido(c, 7); }).passou());
template <class F>
ResultadoVarredura varrer(Connection& conn, F&& acao, const OpcoesVarredura& opcoes = {}) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Connection&>>)
        return varrerAcao(
            conn,
            [&acao](Connection& c) {
                acao(c);
                return false;
            },
            opcoes);
    else
        return varrerAcao(
            conn, [&acao](Connection& c) { return bool(acao(c)); }, opcoes);
}
