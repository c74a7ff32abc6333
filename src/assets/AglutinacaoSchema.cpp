// The merges: one row per source asset, naming the asset it was merged into.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// Declares the merge table and the generator for its codes, which the registrar below hands to the
// schema. Both asset columns are indexed, so a merge can be found from either side, and neither
// index is unique.
void declarar(Schema& s) {
    s.gerador(QStringLiteral("GEN_CODIGOAGLUTINACAO"));
    s.tabela(QStringLiteral("RUKAGLUTINACAO"))
        .col(QStringLiteral("CODIGOAGLUTINACAO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEMAGLUTINADO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DATAAGLUTINACAO"), T::Date)
        .notNull()
        .chave({QStringLiteral("CODIGOAGLUTINACAO")})
        .indice(QStringLiteral("IX_RUKAGLUTINACAO_BEM"), {QStringLiteral("CODIGOBEM")})
        .indice(QStringLiteral("IX_RUKAGLUTINACAO_AGLUTINADO"), {QStringLiteral("CODIGOBEMAGLUTINADO")})
        .indice(QStringLiteral("IX_RUKAGLUTINACAO_DATA"), {QStringLiteral("DATAAGLUTINACAO")});
}

// Constructed during static initialization, so declarar needs no explicit call from elsewhere.
const SchemaRegistrar registrar(declarar);

}  // namespace
