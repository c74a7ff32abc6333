// The saved custom queries: one row per query a generator saved, its choices as JSON text.
#include "db/Schema.h"

namespace {

// Constructing this namespace-scope object during static initialisation hands the lambda over, so
// nothing has to refer to it by name.
const SchemaRegistrar esquema([](Schema& s) {
    s.gerador(QStringLiteral("GEN_CODIGOCONSULTAPERSONALIZADA"));
    // The name is unique within one generator class: two classes may each save "Bens", but one
    // class can't save it twice.
    s.tabela(QStringLiteral("RUK_CONSULTAPERSONALIZADA"))
        .col(QStringLiteral("CODIGOCONSULTA"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("CLASSECONFIGURADOR"), TipoColuna::Varchar, 100)
        .notNull()
        .col(QStringLiteral("TIPOACAO"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 100)
        .notNull()
        .col(QStringLiteral("DEFINICAO"), TipoColuna::Memo)
        .notNull()
        .col(QStringLiteral("CODIGOUSUARIO"), TipoColuna::Integer)
        .col(QStringLiteral("DATAHORAUSUARIO"), TipoColuna::Timestamp)
        .chave({QStringLiteral("CODIGOCONSULTA")})
        .indice(QStringLiteral("UX_RUK_CONSULTAPERSONALIZADA_NOME"), {QStringLiteral("CLASSECONFIGURADOR"), QStringLiteral("NOME")}, true)
        .mensagemDuplicada([](const ValoresChave& v) {
            // ValidarDado refuses a taken name earlier with this same text; the unique index still
            // catches two sessions that save one name at the same moment.
            return QStringLiteral("Já existe uma consulta com o nome \"%1\".").arg(v.value(QStringLiteral("NOME")));
        });
});

}  // namespace
