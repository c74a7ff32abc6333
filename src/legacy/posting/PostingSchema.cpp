// The older model's posting table: per company, asset account and establishment, the account,
// history and complement of each posting event; and the generator of its transaction numbers.
#include "db/Schema.h"
#include "legacy/posting/TabelaCtbRuk.h"

namespace {

using T = TipoColuna;

void declarar(Schema& s) {
    TabelaDef& t = s.tabela(QStringLiteral("TABELACTBRUK"))
                       .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
                       .notNull()
                       .col(QStringLiteral("CONTACTB"), T::BigInt)
                       .notNull()
                       .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
                       .notNull();
    for (const TabelaCtbRuk::Evento& e : TabelaCtbRuk::kEventos)
        t.col(QStringLiteral("CONTACTB") + QLatin1String(e.conta), T::BigInt)
            .col(QStringLiteral("CODIGOHISTCTB") + QLatin1String(e.resto), T::SmallInt)
            .col(QStringLiteral("COMPLHISTCTB") + QLatin1String(e.resto), T::Varchar, 300);
    t.chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOESTAB")});
    s.gerador(QStringLiteral("GEN_TRANSCTBRUK"));
}

const SchemaRegistrar registrar(declarar);

}  // namespace
