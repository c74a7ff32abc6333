// The company configuration of the module: one row per company.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// In this chain notNull and padrao qualify the column named just before them, so a new column goes
// after the previous one's modifiers, not between them. The yes/no flags are one-character texts,
// '0' or '1', while TIPOCONTABILIZACAODACON is a number and takes the integer 2. The defaults
// given here agree with those of the configuration form and should change together with them.
// INICIOUTILCENTROCUSTO and INICIOUTILLOCALFISICO accept null because the form clears them while
// their flag is off.
void declarar(Schema& s) {
    s.tabela(QStringLiteral("CFGEMPRESARUK"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATAINICIALEXERC"), T::Date)
        .col(QStringLiteral("DATAFINALEXERC"), T::Date)
        .col(QStringLiteral("USANUMERACAOAUTO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("USACONTROLECHAPEIRA"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("USACONTROLEGARANTIA"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("USACONTROLEGRUPO"), T::Char, 1)
        .col(QStringLiteral("DEPRECIACAORETROATIVA"), T::Char, 1)
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("UTILCENTROCUSTO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("INICIOUTILCENTROCUSTO"), T::Date)
        .col(QStringLiteral("UTILIZARATEIOGERENCIAL"), T::Char, 1)
        .col(QStringLiteral("UTILLOCALFISICO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("INICIOUTILLOCALFISICO"), T::Date)
        .col(QStringLiteral("DATAINICIALLCTOUSU"), T::Date)
        .col(QStringLiteral("DATAFINALLCTOUSU"), T::Date)
        .col(QStringLiteral("TIPOCONTABILIZACAO"), T::SmallInt)
        .col(QStringLiteral("TIPOCONTABILIZACAODACON"), T::SmallInt)
        .notNull()
        .padrao(2)
        .col(QStringLiteral("CONTROLEENCARGO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"))
        .col(QStringLiteral("ALTERARBSCALCULOVLOPERACAO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .chave({QStringLiteral("CODIGOEMPRESA")});
}

// Hands declarar over during static initialisation, so nothing has to call it by name.
const SchemaRegistrar registrar(declarar);

}  // namespace
