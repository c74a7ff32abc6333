/*
 * Stores named jobs in the table RUK_JOBCADASTRO, reads them back and keeps the module's default
 * job up to date. The table is declared through a schema registrar, and both readers share one
 * column list and one row conversion. Executar writes the defaults inside a transaction, as an
 * update followed by an insert when no row was there.
 */
#include "base/JobCadastro.h"

#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/Schema.h"

namespace {

void declarar(Schema& s) {
    s.tabela(QStringLiteral("RUK_JOBCADASTRO"))
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 60)
        .notNull()
        .col(QStringLiteral("CLASSE"), TipoColuna::Varchar, 100)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), TipoColuna::Varchar, 200)
        .col(QStringLiteral("PARAMETROS"), TipoColuna::Memo)
        .col(QStringLiteral("AGENDA"), TipoColuna::Varchar, 100)
        .col(QStringLiteral("MODULO"), TipoColuna::SmallInt)
        .notNull()
        .padrao(Modulo::Patrimonio)
        .chave({QStringLiteral("NOME")});
}

// Its construction at program start registers the declaration, so no function here calls declarar.
const SchemaRegistrar registrar(declarar);

// Reads by position: the indexes 0 to 5 follow the column order of kColunas and must change with
// it.
JobCadastro lerJob(const SQLDataSet& ds, int linha) {
    JobCadastro j;
    j.nome = ds.ValueAt(linha, 0).toString();
    j.classe = ds.ValueAt(linha, 1).toString();
    j.descricao = ds.ValueAt(linha, 2).toString();
    j.parametrosTexto = ds.ValueAt(linha, 3).toString();
    j.agenda = ds.ValueAt(linha, 4).toString();
    j.modulo = ds.ValueAt(linha, 5).toInt();
    return j;
}

const QString kColunas = QStringLiteral("SELECT NOME, CLASSE, DESCRICAO, PARAMETROS, AGENDA, MODULO FROM RUK_JOBCADASTRO");

}  // namespace

QList<JobCadastro> JobsCadastrados(Connection& conn) {
    const auto ds = conn.ExecutarSQL(kColunas + QStringLiteral(" ORDER BY NOME"));
    QList<JobCadastro> out;
    for (int i = 0; i < ds->RecordCount(); ++i)
        out << lerJob(*ds, i);
    return out;
}

std::optional<JobCadastro> JobCadastrado(Connection& conn, const QString& nome) {
    // Both sides are in upper case, so "contabilizarbem" finds "ContabilizarBem".
    const auto ds = conn.ExecutarSQL(kColunas + QStringLiteral(" WHERE UPPER(NOME) = :pNome"), {{QStringLiteral("pNome"), nome.toUpper()}});
    if (ds->IsEmpty())
        return std::nullopt;
    return lerJob(*ds, 0);
}

QList<JobCadastro> TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao() {
    JobCadastro contabilizar;
    contabilizar.nome = QStringLiteral("ContabilizarBem");
    contabilizar.classe = QStringLiteral("TnRukDPContabilizarBem");
    contabilizar.descricao = QStringLiteral("Contabilização dos bens");
    contabilizar.modulo = Modulo::Patrimonio;
    return {contabilizar};
}

void TnInserirOuAtualizarJobCadastroPadrao::Executar(Connection& conn) {
    Transacao tx(conn);
    for (const JobCadastro& j : JobsPadrao()) {
        const SqlParams p{{QStringLiteral("pNome"), j.nome},
                          {QStringLiteral("pClasse"), j.classe},
                          {QStringLiteral("pDescricao"), j.descricao},
                          {QStringLiteral("pModulo"), j.modulo}};
        // An update that touches 0 rows means the job is missing, and only then is it inserted.
        // PARAMETROS and AGENDA appear in neither statement: existing values survive, and a new
        // job starts with both null, read as empty text.
        if (conn.ExecutarSQLDireto(QStringLiteral("UPDATE RUK_JOBCADASTRO SET CLASSE = :pClasse, DESCRICAO = :pDescricao, "
                                                  "MODULO = :pModulo WHERE NOME = :pNome"),
                                   p)
            == 0)
            conn.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUK_JOBCADASTRO (NOME, CLASSE, DESCRICAO, MODULO) "
                                                  "VALUES (:pNome, :pClasse, :pDescricao, :pModulo)"),
                                   p);
    }
    tx.commit();
}
