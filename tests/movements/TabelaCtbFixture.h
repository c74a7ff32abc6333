/*
 * Prepares a fresh database and a restarted session for tests of the accounting tables, and fills
 * the tables through helpers that write rows with plain SQL. The session is given the test
 * database and the scripted dialogs, so the modules a test creates later need neither passed to
 * them. Actions the menu is asked to open land in a list, where a test can inspect them. Posting
 * lines are read back from the database as text, so a test compares what was stored and not what a
 * dataset shows.
 */
#pragma once
// The posting-rule registers on a fresh database: companies, their charts and history codes, the
// session bound to it and scripted dialogs.
#include "base/ConfiguracaoRuk.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "menu/Menu.h"
#include "process/Dialogos.h"
#include "support/DbFixture.h"

#include <QStringList>

class TabelaCtbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The restart comes before the bindings below, so they are made on a session free of an
        // earlier test's state.
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(&db());
        Sessao::atual().setDialogs(&dialogos);
        SetEhOstrel(false);
        // The list keeps the address and not a copy, so an action must still exist when the test
        // looks at it.
        Menu::SetAbrirAcao([this](TnAction& a) { abertas << &a; });
    }
    void TearDown() override {
        // The handler captured this fixture's pointer, so it is replaced before the fixture is
        // destroyed.
        Menu::SetAbrirAcao({});
        SetEhOstrel(false);
        Sessao::atual().reiniciar();
        DbTest::TearDown();
    }
    void sql(const QString& texto, const SqlParams& params = {}) { db().ExecutarSQLDireto(texto, params); }

    // History code 10 is created even when configurada is false; only the CFGEMPRESARUK row
    // depends on the flag. The lines written by linha refer to that code.
    void empresa(int codigo, bool configurada = true) {
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)"),
            {{QStringLiteral("e"), codigo}, {QStringLiteral("n"), QStringLiteral("Empresa %1").arg(codigo)}});
        if (configurada)
            sql(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA) VALUES (:e)"), {{QStringLiteral("e"), codigo}});
        sql(QStringLiteral("INSERT INTO HISTORICOCTB (CODIGOEMPRESA, CODIGOHISTCTB, DESCRHISTCTB) VALUES (:e, 10, :d)"),
            {{QStringLiteral("e"), codigo}, {QStringLiteral("d"), QStringLiteral("Depreciação do mês")}});
    }
    void conta(int empresa, qint64 conta, bool imobilizado = true) {
        sql(QStringLiteral("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, CONTAIMOB) VALUES (:e, :c, :cl, :d, :i)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("c"), conta},
             {QStringLiteral("cl"), QString::number(conta)},
             {QStringLiteral("d"), QStringLiteral("Conta %1").arg(conta)},
             {QStringLiteral("i"), imobilizado ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    void tabela(int empresa, qint64 conta, const QString& descr = {}) {
        sql(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) VALUES (:e, :c, :d)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("c"), conta},
             {QStringLiteral("d"), descr.isEmpty() ? QStringLiteral("Tabela %1").arg(conta) : descr}});
    }
    // Writes past the data module and its checks, so a test can store a rule the module would
    // refuse, such as "VLRENC / ".
    void linha(int empresa, qint64 conta, int seq, const QString& tipo, const QString& regra, int natureza = 1, qint64 contaLcto = 9000) {
        sql(QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
                           "COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (:e, :c, :s, :t, :n, :cl, 10, :h, :r)"),
            {{QStringLiteral("e"), empresa},
             {QStringLiteral("c"), conta},
             {QStringLiteral("s"), seq},
             {QStringLiteral("t"), tipo},
             {QStringLiteral("n"), natureza},
             {QStringLiteral("cl"), contaLcto},
             {QStringLiteral("h"), QStringLiteral("Encargo [COMPET]")},
             {QStringLiteral("r"), regra}});
    }
    // "SEQ:TIPO:REGRA" of every line of a table, in line order.
    QStringList linhas(int empresa, qint64 conta) {
        QStringList r;
        auto ds = db().ExecutarSQL(QStringLiteral("SELECT SEQ, TIPOLANCAMENTO, NATUREZA, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO "
                                                  "WHERE CODIGOEMPRESA = :e AND CONTACTB = :c ORDER BY SEQ"),
                                   {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), conta}});
        // The type is trimmed so that column padding does not reach the comparison. NATUREZA
        // stands between type and rule, as in "1:LF:1:VLRENC". The arg call with several strings
        // replaces them in one pass, so a percent sign inside a rule is not taken for a
        // placeholder.
        for (ds->First(); !ds->Eof(); ds->Next())
            r << QStringLiteral("%1:%2:%3:%4")
                     .arg(ds->Value(QStringLiteral("SEQ")).toString(), ds->Value(QStringLiteral("TIPOLANCAMENTO")).toString().trimmed(),
                          ds->Value(QStringLiteral("NATUREZA")).toString(), ds->Value(QStringLiteral("REGRAVALORLCTOCTB")).toString());
        return r;
    }

    DialogosRoteirizados dialogos;  // no answer queued: any question fails the test
    QList<TnAction*> abertas;  // actions the menu was asked to open
};
