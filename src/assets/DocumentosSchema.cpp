// Additional values of fiscal documents and the view of an asset's documents joined with the
// suite's document columns.
#include "db/Connection.h"
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    s.tabela(QStringLiteral("VALORADICIONAL"))
        .col(QStringLiteral("CODIGOVALORADICIONAL"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), T::Varchar, 100)
        .notNull()
        .chave({QStringLiteral("CODIGOVALORADICIONAL")});
    s.tabela(QStringLiteral("DOCUMENTOVALORADICIONAL"))
        .col(QStringLiteral("CODIGODOCUMENTOFISCAL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOVALORADICIONAL"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Money)
        .notNull()
        .chave({QStringLiteral("CODIGODOCUMENTOFISCAL"), QStringLiteral("CODIGOVALORADICIONAL")});
}

const SchemaRegistrar registrar(declarar);

const QString kCorpoVisao = QStringLiteral(
    "SELECT B.CODIGOBEM, B.CODIGODOCUMENTOFISCAL, B.TIPODOCUMENTO, B.CODIGOCONTROLEOPERACAO, D.CODIGOEMPRESA, D.CODIGOPESSOA, "
    "D.NUMERONF, D.ESPECIENF, D.SERIENF, D.SUBSERIENF, D.DATALCTO, D.VALORCONTABIL, D.EMITENTENF, D.CDMODELO, D.CHAVENFE "
    "FROM RUKBEMDOCUMENTOFISCAL B JOIN LCTODOCUMENTOFISCAL D ON D.CODIGODOCUMENTOFISCAL = B.CODIGODOCUMENTOFISCAL");

// The conversion knows tables only; the view follows it and may run any number of times.
void criarVisao(Connection& c) {
    if (!c.tableExists(QStringLiteral("RUKBEMDOCUMENTOFISCAL")) || !c.tableExists(QStringLiteral("LCTODOCUMENTOFISCAL")))
        return;
    c.ExecutarSQLDireto((c.isPostgres() ? QStringLiteral("CREATE OR REPLACE VIEW RUKBEMDOCUMENTOFISCALCOMP AS ")
                                        : QStringLiteral("CREATE VIEW IF NOT EXISTS RUKBEMDOCUMENTOFISCALCOMP AS "))
                        + kCorpoVisao);
}

// Installed while this library is loaded, removed when it unloads.
struct HookVisao {
    int id = Conversao::FDepoisConverter(&criarVisao);
    ~HookVisao() { Conversao::RemoverDepoisConverter(id); }
};
const HookVisao hookVisao;

}  // namespace
