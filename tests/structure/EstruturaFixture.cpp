/*
 * Prepares the database and session for tests of locations and groups, and writes their rows with
 * direct SQL. The schema is the global one plus two tables added if absent; SetUp then binds the
 * session to the test's connection and scripted dialogs, and TearDown lets go of them. Both mask
 * helpers go through one routine that replaces a company's nine masks, while the row helpers
 * simply insert, so a test normally sets the masks and the location flag first and adds rows
 * afterwards.
 */
#include "structure/EstruturaFixture.h"

namespace {

// A list of nine is used as it stands. With another size the first mask is repeated nine times and
// the rest are dropped, so three masks give nine copies of the first. value(0) yields an empty
// string for an empty list, where at(0) would be out of range.
QStringList nove(const QStringList& m) {
    if (m.size() == 9)
        return m;
    QStringList r;
    for (int i = 0; i < 9; ++i)
        r << m.value(0);
    return r;
}

void gravarMascaras(Connection& c, const QString& tabela, int empresa, const QStringList& m) {
    const QStringList v = nove(m);
    SqlParams p{{QStringLiteral("e"), empresa}};
    QStringList cols, marcas;
    for (int n = 1; n <= 9; ++n) {
        cols << QStringLiteral("MASCGRUPO%1").arg(n);
        marcas << QStringLiteral(":m%1").arg(n);
        // Columns count from 1 and the list from 0, hence n - 1. An empty mask is bound as a null
        // variant, so the column gets NULL and not an empty text.
        p.set(QStringLiteral("m%1").arg(n), v.at(n - 1).isEmpty() ? QVariant() : QVariant(v.at(n - 1)));
    }
    // The old row goes first, so a test can call this again to change the masks. Table and column
    // names can't be bound as parameters and are put into the text, while the values are bound.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE CODIGOEMPRESA = :e").arg(tabela), {{QStringLiteral("e"), empresa}});
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO %1 (CODIGOEMPRESA, %2) VALUES (:e, %3)")
                            .arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                        p);
}

}  // namespace

const Schema& EstruturaTest::esquema() {
    // Built on first use and then shared by the tests. It is a copy, so the extra tables do not
    // alter the global schema, and tables added to the global one later will not appear here.
    static const Schema s = [] {
        Schema e = Schema::global();
        using T = TipoColuna;
        if (!e.find(QStringLiteral("PATRIMONIOOBJLFISICO")))
            e.tabela(QStringLiteral("PATRIMONIOOBJLFISICO"))
                .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
                .notNull()
                .col(QStringLiteral("CODIGOPATRIMONIOOBJ"), T::BigInt)
                .notNull()
                .col(QStringLiteral("CODIGOLOCALFISICO"), T::BigInt)
                .notNull()
                .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJ"), QStringLiteral("CODIGOLOCALFISICO")});
        if (!e.find(QStringLiteral("RUKBEMGRUPODETALHE")))
            e.tabela(QStringLiteral("RUKBEMGRUPODETALHE"))
                .col(QStringLiteral("CODIGOBEM"), T::BigInt)
                .notNull()
                .col(QStringLiteral("CODIGODETALHE"), T::SmallInt)
                .notNull()
                .col(QStringLiteral("VALOR"), T::Varchar, 500)
                .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGODETALHE")});
        return e;
    }();
    return s;
}

void EstruturaTest::SetUp() {
    DbTest::SetUp();
    // The session is reset before the connection and dialogs are set, so they land on a fresh one.
    Sessao::atual().reiniciar();
    Sessao::atual().setConexao(&db());
    Sessao::atual().setDialogs(&dialogos);
}

void EstruturaTest::TearDown() {
    // The session holds the addresses of the connection and of this fixture's dialogs, so it is
    // reset before the base class takes the database down.
    Sessao::atual().reiniciar();
    DbTest::TearDown();
}

// Replaces the company's whole configuration row, so other columns set earlier for that company
// are lost. The flag is stored as the text 1 or 0.
void EstruturaTest::usarLocalFisico(int empresa, bool usa) {
    db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = :e"), {{QStringLiteral("e"), empresa}});
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, UTILLOCALFISICO) VALUES (:e, :u)"),
                           {{QStringLiteral("e"), empresa}, {QStringLiteral("u"), usa ? QStringLiteral("1") : QStringLiteral("0")}});
}

void EstruturaTest::mascarasLocal(int empresa, const QStringList& m) { gravarMascaras(db(), QStringLiteral("CFGLOCALFISICO"), empresa, m); }

void EstruturaTest::mascarasGrupo(int empresa, const QStringList& m) { gravarMascaras(db(), QStringLiteral("RUKCFGGRUPO"), empresa, m); }

// Written straight to the table, so the classification is not compared with the masks here; a test
// can store one that does not fit them.
void EstruturaTest::local(int empresa, qint64 codigo, int tipo, const QString& classif, const QString& descr) {
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, "
                                          "DESCRLOCALFISICO) VALUES (:e, :c, :t, :cl, :d)"),
                           {{QStringLiteral("e"), empresa},
                            {QStringLiteral("c"), codigo},
                            {QStringLiteral("t"), tipo},
                            {QStringLiteral("cl"), classif},
                            {QStringLiteral("d"), descr}});
}

void EstruturaTest::grupo(int empresa, int codigo, int tipo, const QString& classif) {
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKGRUPO (CODIGOEMPRESA, CODIGOGRUPO, TIPO, CLASSIFICACAO, DESCRICAO) "
                       "VALUES (:e, :c, :t, :cl, 'Grupo')"),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), codigo}, {QStringLiteral("t"), tipo}, {QStringLiteral("cl"), classif}});
}

QString EstruturaTest::classifLocal(int empresa, qint64 codigo) {
    // A null value turns into an empty string, so an empty answer does not by itself tell whether
    // the classification was NULL or blank.
    return db()
        .PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("CLASSIFLOCALFISICO"),
                         QStringLiteral("CODIGOEMPRESA = :e AND CODIGOLOCALFISICO = :c"),
                         {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), codigo}})
        .toString();
}
