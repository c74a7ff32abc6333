// The client firm's area configuration: per company and physical location, the accounts its charge
// entries of each depreciation view are posted to.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    s.tabela(QStringLiteral("RUKINFOCTBADICOSTREL"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOLOCALFISICO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CONTACTBENCFISCAL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CONTACTBENCSOCIETARIO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CONTACTBENCJUSTO"), T::BigInt)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOLOCALFISICO")});
}

const SchemaRegistrar registrar(declarar);

}  // namespace
