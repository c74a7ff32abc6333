// Periods that close the data to changes: the computed months of the older model and the periods
// the current model has posted. Both are written by the base package's controls.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    s.tabela(QStringLiteral("PERIODOAPURADORUK"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .notNull()
        .col(QStringLiteral("CODIGOUSUARIO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("DATAINICIAL")});

    s.tabela(QStringLiteral("RUKPERIODOCONTABILIZADO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .notNull()
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .notNull()
        .col(QStringLiteral("CODIGOUSUARIO"), T::Integer)
        .notNull()
        .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB"), QStringLiteral("DATAINICIAL")});
}

const SchemaRegistrar registrar(declarar);

}  // namespace
