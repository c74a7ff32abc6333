/*
 * Runs a writing action once to count its writes, then again for each write with that one forced
 * to fail, sorting every misbehaving k into result lists. Each run starts from the same data, put
 * back from an in-memory copy of the rows or rebuilt by the caller's preparar. The copy keeps
 * tables in foreign key order, so rows can be deleted from the end and inserted from the start.
 * Snapshots taken before and after a failed run decide whether data changed, and passou() turns
 * the lists into a test result.
 */
#include "support/Varredura.h"

#include "core/Exceptions.h"
#include "db/SQLDataSet.h"

#include <QSet>
#include <algorithm>

namespace {

// Tables in an order where every table comes after the tables it refers to.
QStringList ordemPorReferencia(Connection& conn, const QStringList& tabelas) {
    // Maps each table to the tables it refers to. Parent names are upper-cased, and one that does
    // not match an entry of tabelas exactly is ignored when ordering.
    QHash<QString, QSet<QString>> pais;
    if (conn.isPostgres()) {
        const auto ds = conn.ExecutarSQL(QStringLiteral(
            "SELECT UPPER(f.relname), UPPER(p.relname) FROM pg_constraint c JOIN pg_class f ON f.oid = c.conrelid "
            "JOIN pg_class p ON p.oid = c.confrelid WHERE c.contype = 'f' AND c.connamespace = CAST(current_schema() AS regnamespace)"));
        for (const auto& r : ds->rows())
            pais[r.at(0).toString()].insert(r.at(1).toString());
    } else {
        for (const QString& t : tabelas) {
            const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list(:pTabela)"),
                                             {{QStringLiteral("pTabela"), t}});
            for (const auto& r : ds->rows())
                pais[t].insert(r.at(0).toString().toUpper());
        }
    }
    QStringList ordem;
    QSet<QString> feitas;
    // Depth-first walk that appends a table after its parents. The nivel limit ends cycles: with
    // two tables A and B referring to each other, A(0), B(1), A(2) are entered and B(3) returns,
    // giving A, B.
    std::function<void(const QString&, int)> visitar = [&](const QString& t, int nivel) {
        if (feitas.contains(t) || nivel > tabelas.size())
            return;
        for (const QString& p : pais.value(t))
            if (p != t && tabelas.contains(p))
                visitar(p, nivel + 1);
        // Checked again because, in a cycle, a deeper call may already have added t.
        if (!feitas.contains(t)) {
            feitas.insert(t);
            ordem << t;
        }
    };
    for (const QString& t : tabelas)
        visitar(t, 0);
    return ordem;
}

QString juntar(const std::vector<int>& ks) {
    QStringList s;
    for (int k : ks)
        s << QString::number(k);
    return s.join(QStringLiteral(", "));
}

}  // namespace

CopiaDados CopiaDados::tomar(Connection& conn) {
    CopiaDados c;
    for (const QString& nome : ordemPorReferencia(conn, Snapshot::tabelasDoBanco(conn))) {
        const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT * FROM %1").arg(nome));
        c.m_tabelas.push_back({nome, ds->columns(), ds->rows()});
    }
    return c;
}

void CopiaDados::restaurar(Connection& conn) const {
    Transacao tx(conn);
    if (conn.isPostgres()) {
        QStringList nomes;
        for (const auto& t : m_tabelas)
            nomes << t.nome;
        // One statement names all tables because PostgreSQL refuses to truncate a table that is
        // referenced by another one outside the same TRUNCATE.
        if (!nomes.isEmpty())
            conn.ExecutarSQLDireto(QStringLiteral("TRUNCATE ") + nomes.join(QStringLiteral(", ")));
    } else {
        // Holds foreign key checks back until commit. SQLite clears this setting when a
        // transaction ends, so it must come after the transaction is opened.
        conn.ExecutarSQLDireto(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (auto it = m_tabelas.rbegin(); it != m_tabelas.rend(); ++it)
            conn.ExecutarSQLDireto(QStringLiteral("DELETE FROM %1").arg(it->nome));
    }
    // Parents go in first, so the rows they hold exist before others refer to them.
    for (const auto& t : m_tabelas) {
        if (t.linhas.isEmpty())
            continue;
        QStringList marcas;
        for (int i = 0; i < t.colunas.size(); ++i)
            marcas << QStringLiteral(":p%1").arg(i);
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(t.nome, t.colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        for (const auto& linha : t.linhas)
            conn.ExecutarSQLDireto(sql, SqlParams::positional(linha));
    }
    tx.commit();
}

void zerarBanco(Connection& conn) {
    if (conn.isPostgres()) {
        const QString schema = conn.PegarValorCampo(QStringLiteral("(SELECT current_schema() AS S) s"), QStringLiteral("S"), {}).toString();
        // Dropping the schema takes everything in it, so an unknown schema or the default public
        // one is refused before anything is touched.
        if (schema.isEmpty() || schema == QLatin1String("public"))
            throw nException(QStringLiteral("Só um esquema de teste pode ser zerado."));
        conn.ExecutarSQLDireto(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        conn.ExecutarSQLDireto(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    } else {
        // With enforcement on, DROP TABLE first deletes the rows implicitly and fails if others
        // still refer to them.
        conn.ExecutarSQLDireto(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (const QString& t : Snapshot::tabelasDoBanco(conn))
            conn.ExecutarSQLDireto(QStringLiteral("DROP TABLE %1").arg(t));
        conn.ExecutarSQLDireto(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    // Statements prepared earlier refer to tables that no longer exist.
    conn.clearStatementCache();
}

std::vector<int> ResultadoVarredura::falhas() const {
    std::vector<int> out;
    for (const auto* v : {&semErro, &comMudanca, &naoAlcancadas, &transacaoAberta})
        out.insert(out.end(), v->begin(), v->end());
    // One k can be in several lists, and unique drops only adjacent repeats, so sorting comes
    // first: semErro {3} and comMudanca {2, 3} give {2, 3}.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

::testing::AssertionResult ResultadoVarredura::passou() const {
    if (!erroSemFalha.isEmpty())
        return ::testing::AssertionFailure() << "a ação falhou sem falha injetada: " << erroSemFalha.toStdString();
    // With no writes the loop over k never runs, and empty lists would otherwise pass as success.
    if (escritas == 0)
        return ::testing::AssertionFailure() << "a ação não escreveu nada: não há o que varrer";
    if (falhas().empty())
        return ::testing::AssertionSuccess() << "W = " << escritas;
    auto r = ::testing::AssertionFailure() << "W = " << escritas;
    if (!semErro.empty())
        r << "\n  não relatou o erro em k = " << juntar(semErro).toStdString();
    if (!comMudanca.empty())
        r << "\n  deixou dados alterados em k = " << juntar(comMudanca).toStdString();
    if (!naoAlcancadas.empty())
        r << "\n  não chegou à escrita k = " << juntar(naoAlcancadas).toStdString();
    if (!transacaoAberta.empty())
        r << "\n  deixou a transação aberta em k = " << juntar(transacaoAberta).toStdString();
    for (const QString& d : detalhes)
        r << "\n" << d.toStdString();
    return r;
}

ResultadoVarredura varrerAcao(Connection& conn, const AcaoEscrita& acao, const OpcoesVarredura& opcoes) {
    ResultadoVarredura res;
    std::unique_ptr<CopiaDados> copia;
    // copia is set only when opcoes.preparar is empty, so exactly one of the two branches is
    // usable.
    auto preparar = [&] {
        if (opcoes.preparar)
            opcoes.preparar(conn);
        else
            copia->restaurar(conn);
    };
    // Runs the action; true when it reported an error, by its result or by an exception.
    auto rodar = [&](QString* mensagem) {
        // mensagem is filled only by an exception, so callers clear it before reusing it.
        try {
            return acao(conn);
        } catch (const std::exception& e) {
            *mensagem = QString::fromUtf8(e.what());
            return true;
        }
    };

    if (opcoes.preparar)
        opcoes.preparar(conn);
    else
        copia = std::make_unique<CopiaDados>(CopiaDados::tomar(conn));
    Snapshot antes = Snapshot::tomar(conn, opcoes.tabelas);

    conn.contarEscritas();
    QString mensagem;
    const bool falhou = rodar(&mensagem);
    res.escritas = conn.escritasContadas();
    conn.desarmarFalha();
    // Whatever the counting run left open is dropped here, so that the sweep starts with no
    // transaction.
    while (conn.InTransaction())
        conn.RollBack();
    // Without a clean run W means nothing, so the sweep is skipped and the starting data is not
    // put back.
    if (falhou) {
        res.erroSemFalha = mensagem.isEmpty() ? QStringLiteral("(relatou erro)") : mensagem;
        return res;
    }

    for (int k = 1; k <= res.escritas; ++k) {
        preparar();
        if (opcoes.preparar)
            antes = Snapshot::tomar(conn, opcoes.tabelas);  // a rebuild need not give the very same rows
        conn.armarFalhaNaEscrita(k);
        mensagem.clear();
        const bool relatou = rodar(&mensagem);
        const bool disparou = conn.falhaDisparou();
        // Disarmed before the rollback and the snapshot, so that neither runs with the fault
        // armed.
        conn.desarmarFalha();
        // The open transaction is recorded, then undone before comparing, so uncommitted changes
        // count as transacaoAberta and not as comMudanca too.
        if (conn.InTransaction()) {
            res.transacaoAberta.push_back(k);
            while (conn.InTransaction())
                conn.RollBack();
        }
        // A fault that never fired says nothing about error reporting. If W = 3 but the rerun
        // writes twice, k = 3 goes here, and also into comMudanca if the completed action changed
        // data.
        if (!disparou)
            res.naoAlcancadas.push_back(k);
        else if (!relatou)
            res.semErro.push_back(k);
        const QString dif = antes.diferencas(Snapshot::tomar(conn, opcoes.tabelas));
        if (!dif.isEmpty()) {
            res.comMudanca.push_back(k);
            res.detalhes << QStringLiteral("k = %1 (%2):\n%3").arg(k).arg(mensagem, dif);
        }
        // Called even when the fault did not fire. Rows it changes are replaced by the next
        // preparar().
        if (opcoes.depoisDaFalha)
            opcoes.depoisDaFalha(conn, k);
    }

    // This last run has no fault armed and leaves its result in the database. An error here lands
    // in erroSemFalha, which passou() reports ahead of the lists.
    preparar();
    mensagem.clear();
    if (rodar(&mensagem) && res.erroSemFalha.isEmpty())
        res.erroSemFalha = QStringLiteral("na última execução: ") + mensagem;
    while (conn.InTransaction())
        conn.RollBack();
    return res;
}
