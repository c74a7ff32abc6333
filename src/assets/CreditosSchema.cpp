// PIS/COFINS credit rules of an asset and their monthly instalments.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// Calls such as notNull and padrao qualify the col just before them, so a new column must not be
// slipped between a column and its qualifiers.
void declarar(Schema& s) {
    // An asset can hold several credit rules, told apart by SEQ. No generator is declared for SEQ,
    // so whoever inserts a rule supplies it.
    s.tabela(QStringLiteral("RUKCFGDACON"))
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::Integer)
        .notNull()
        .col(QStringLiteral("TIPODACONCREDITO"), T::SmallInt)
        .notNull()
        .padrao(1)
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .col(QStringLiteral("VALOROPERACAO"), T::Money)
        .col(QStringLiteral("BASECALCULO"), T::Money)
        .col(QStringLiteral("TIPOAPURACAO"), T::SmallInt)
        .col(QStringLiteral("IDENTIFICACAOBEM"), T::SmallInt)
        .padrao(1)
        .col(QStringLiteral("ORIGEMBEM"), T::SmallInt)
        .padrao(0)
        .col(QStringLiteral("UTILIZACAOBEM"), T::SmallInt)
        .padrao(1)
        .col(QStringLiteral("CDSITUATRIBUTPIS"), T::Integer)
        .col(QStringLiteral("CDSITUATRIBUTCOFINS"), T::Integer)
        .col(QStringLiteral("DATAFINALAPROVEITAMENTO"), T::Date)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")});
    // The key extends the rule's CODIGOBEM and SEQ with establishment and instalment: rule 1 of an
    // asset can have instalment 1 in establishment 1 and again in establishment 2. PERIODO is
    // nullable and outside the key, so the table accepts two instalments in one month. The first
    // index serves the months of one asset, the second a month across assets.
    s.tabela(QStringLiteral("RUKCREDITODACON"))
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::Integer)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("PARCELA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("PERIODO"), T::Date)
        .col(QStringLiteral("VALOROPERACAO"), T::Money)
        .col(QStringLiteral("QUOTAMENSAL"), T::Money)
        .col(QStringLiteral("VALORPIS"), T::Money)
        .col(QStringLiteral("VALORCOFINS"), T::Money)
        .col(QStringLiteral("CDSITUATRIBUTPIS"), T::SmallInt)
        .col(QStringLiteral("CDSITUATRIBUTCOFINS"), T::SmallInt)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ"), QStringLiteral("CODIGOESTAB"), QStringLiteral("PARCELA")})
        .indice(QStringLiteral("IX_RUKCREDITODACON_PERIODO"), {QStringLiteral("CODIGOBEM"), QStringLiteral("PERIODO")})
        .indice(QStringLiteral("IX_RUKCREDITODACON_MES"), {QStringLiteral("PERIODO")});
}

// Constructed when the library's static objects are initialised, which hands declarar over without
// an explicit call.
const SchemaRegistrar registrar(declarar);

}  // namespace
