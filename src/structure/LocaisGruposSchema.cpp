// The physical-location chart and the asset groups, each with its nine masks, and the groups'
// detail fields. Both charts keep one classification per company (the re-masking relies on it).
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// Adds MASCGRUPO1 to MASCGRUPO9. MascarasGrupo builds the same names by number and limits its
// fields to 30 characters, so the count and the width must change in both places.
void mascaras(TabelaDef& t) {
    for (int n = 1; n <= 9; ++n)
        t.col(QStringLiteral("MASCGRUPO%1").arg(n), T::Varchar, 30);
}

void declarar(Schema& s) {
    // The reference is kept because the mask columns come from a helper, which cannot be part of
    // the call chain. The company alone is the key, so each company has at most one row of masks.
    TabelaDef& cfgLocal = s.tabela(QStringLiteral("CFGLOCALFISICO")).col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull();
    mascaras(cfgLocal);
    cfgLocal.chave({QStringLiteral("CODIGOEMPRESA")});

    // Location codes are unique only within a company, since the key joins both columns. The
    // unique index does the same for classifications: two companies may both have "1.01", but one
    // company cannot have it twice.
    s.tabela(QStringLiteral("LOCALFISICO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOLOCALFISICO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("TIPOLOCALFISICO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CLASSIFLOCALFISICO"), T::Varchar, 30)
        .notNull()
        .col(QStringLiteral("DESCRLOCALFISICO"), T::Varchar, 50)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOLOCALFISICO")})
        .indice(QStringLiteral("UK_LOCALFISICO_CLASSIF"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CLASSIFLOCALFISICO")}, true);

    TabelaDef& cfgGrupo = s.tabela(QStringLiteral("RUKCFGGRUPO")).col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull();
    mascaras(cfgGrupo);
    cfgGrupo.chave({QStringLiteral("CODIGOEMPRESA")});

    s.gerador(QStringLiteral("GEN_CODIGOGRUPO"));
    // Here the group code alone is the key, so it must be unique across all companies. The company
    // only takes part in the classification index.
    s.tabela(QStringLiteral("RUKGRUPO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOGRUPO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("TIPO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CLASSIFICACAO"), T::Varchar, 30)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), T::Varchar, 50)
        .notNull()
        .chave({QStringLiteral("CODIGOGRUPO")})
        .indice(QStringLiteral("UK_RUKGRUPO_CLASSIF"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CLASSIFICACAO")}, true);

    s.gerador(QStringLiteral("GEN_CODIGODETALHE"));
    // CODIGOGRUPO is enough to point to a group because it is the whole key of RUKGRUPO. Its index
    // is not unique, so a group can have several details; VALORES is the one column that may stay
    // null.
    s.tabela(QStringLiteral("RUKGRUPODETALHE"))
        .col(QStringLiteral("CODIGODETALHE"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOGRUPO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), T::Varchar, 50)
        .notNull()
        .col(QStringLiteral("TIPODETALHE"), T::Varchar, 30)
        .notNull()
        .col(QStringLiteral("VALORES"), T::Varchar, 500)
        .chave({QStringLiteral("CODIGODETALHE")})
        .indice(QStringLiteral("IX_RUKGRUPODETALHE_GRUPO"), {QStringLiteral("CODIGOGRUPO")});
}

// Hands declarar to the schema at static initialisation; nothing else here calls it.
const SchemaRegistrar registrar(declarar);

}  // namespace
