// The posting rule tables: one per company and asset account, its ordered posting lines, and the
// link of each stored entry to the rule line and month that produced it.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    s.tabela(QStringLiteral("RUKTABELACTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DESCRISAO"), T::Varchar, 50)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB")});

    s.tabela(QStringLiteral("RUKTABELACTBLCTO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .col(QStringLiteral("TIPOLANCAMENTO"), T::Char, 2)
        .notNull()
        .col(QStringLiteral("NATUREZA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTBLCTO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOHISTCTB"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("COMPLHISTCTB"), T::Varchar, 300)
        .notNull()
        .col(QStringLiteral("LOTE"), T::SmallInt)
        .col(QStringLiteral("REGRAVALORLCTOCTB"), T::Varchar, 100)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB"), QStringLiteral("SEQ")});

    s.tabela(QStringLiteral("RUKTABELACTBLCTOCTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOCTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("PERIODO"), T::Date)
        .notNull()
        // The asset behind an entry posted per item (null per account) and the entry's value.
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .col(QStringLiteral("VALOR"), T::Double)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")})
        .chaveRowid(QStringLiteral("CHAVELCTOCTB"))
        // Led by the month: a company's key list goes by the key, not through this index.
        .indice(QStringLiteral("IX_RUKTABELACTBLCTOCTB_MES"), {QStringLiteral("PERIODO"), QStringLiteral("CODIGOEMPRESA")})
        .indiceRemovido(QStringLiteral("IX_RUKTABELACTBLCTOCTB_PERIODO"));
}

const SchemaRegistrar registrar(declarar);

}  // namespace
