// The posting rule tables: one per company and asset account, and its ordered posting lines.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    s.tabela(QStringLiteral("RUKTABELACTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt).notNull()
        .col(QStringLiteral("DESCRISAO"), T::Varchar, 50).notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB")});

    s.tabela(QStringLiteral("RUKTABELACTBLCTO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt).notNull()
        .col(QStringLiteral("SEQ"), T::SmallInt).notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .col(QStringLiteral("TIPOLANCAMENTO"), T::Char, 2).notNull()
        .col(QStringLiteral("NATUREZA"), T::SmallInt).notNull()
        .col(QStringLiteral("CONTACTBLCTO"), T::BigInt).notNull()
        .col(QStringLiteral("CODIGOHISTCTB"), T::SmallInt).notNull()
        .col(QStringLiteral("COMPLHISTCTB"), T::Varchar, 300).notNull()
        .col(QStringLiteral("LOTE"), T::SmallInt)
        .col(QStringLiteral("REGRAVALORLCTOCTB"), T::Varchar, 100).notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB"), QStringLiteral("SEQ")});
}

const SchemaRegistrar registrar(declarar);

}  // namespace
