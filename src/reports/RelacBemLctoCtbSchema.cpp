// Links of corporate accounting entries to the asset they belong to.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    // One link per entry: the key is the entry's own.
    s.tabela(QStringLiteral("RUKRELACBEMLCTOCTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOCTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")});
}

const SchemaRegistrar registrar(declarar);

}  // namespace
