// Depreciation configurations, the charges they produce per allocation and month, the produced units
// of a month, and the movements of allocation rows (write-offs, transfers, their operation, the
// changes of a configuration's value).
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// The tables refer to each other only by code columns; no foreign key is declared, so code that
// deletes a configuration or an operation must deal with the dependent rows itself.
void declarar(Schema& s) {
    // The asset duplication service passes this generator's name as text when it copies
    // configurations, so a rename here has to be made there too.
    s.gerador(QStringLiteral("GEN_CODIGOCFGBEM"));
    // The key is company, asset and configuration, yet the unique index on CODIGOCFGBEM alone is
    // the stricter rule: a code occurs once in the whole table. Produced units and revaluations
    // store just that code, so they depend on this index to lead to a single configuration. The
    // index by asset, type and start date is not unique, so an asset may have several
    // configurations with the same type and start.
    s.tabela(QStringLiteral("RUKCFGBEM"))
        .col(QStringLiteral("CODIGOCFGBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("TIPODEPRECIACAO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("TIPOCONFIGURACAO"), T::SmallInt)
        .notNull()
        .padrao(1)
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .col(QStringLiteral("VALORSOCIETARIO"), T::Double)
        .col(QStringLiteral("VALORRESIDUAL"), T::Double)
        .padrao(0)
        .col(QStringLiteral("PERCENTUALENCARGO"), T::Numeric, 18, 2)
        .col(QStringLiteral("VIDAUTIL"), T::Integer)
        .col(QStringLiteral("UNIDADEMEDIDA"), T::Varchar, 10)
        .padrao(QStringLiteral("UN"))
        .col(QStringLiteral("PRODUCAOMENSALUNIDADES"), T::Numeric, 18, 2)
        .col(QStringLiteral("PRODUCAOTOTALUNIDADES"), T::Numeric, 18, 2)
        .col(QStringLiteral("ENCARGOACUMULADO"), T::Double)
        .padrao(0)
        .col(QStringLiteral("CONTACTBENCARGO"), T::BigInt)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOCFGBEM")})
        .indice(QStringLiteral("UK_RUKCFGBEM_CODIGO"), {QStringLiteral("CODIGOCFGBEM")}, true)
        .indice(QStringLiteral("IX_RUKCFGBEM_BEM"),
                {QStringLiteral("CODIGOBEM"), QStringLiteral("TIPODEPRECIACAO"), QStringLiteral("DATAINICIAL")});

    // Produced units have a generated key of their own; the rule against duplicates comes from the
    // index on configuration and date.
    s.gerador(QStringLiteral("GEN_CODIGOCFGUNIDADEPRODUZIDA"));
    // The unique index allows one quantity per configuration and exact date. It compares whole
    // dates, not months: 1 January and 31 January are two different entries, so writers must use
    // the same day convention for a month if a second entry is to be rejected.
    s.tabela(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA"))
        .col(QStringLiteral("CODIGOCFGBEMUNIDADEPRODUZIDA"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOCFGBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DATACFG"), T::Date)
        .notNull()
        .col(QStringLiteral("UNIDADESPRODUZIDAS"), T::Numeric, 18, 2)
        .notNull()
        .chave({QStringLiteral("CODIGOCFGBEMUNIDADEPRODUZIDA")})
        .indice(QStringLiteral("IX_RUKCFGBEMUNIDADEPRODUZIDA_CFG"), {QStringLiteral("CODIGOCFGBEM"), QStringLiteral("DATACFG")}, true);

    // Also named as text by the duplication service, which copies the stored charges of an asset
    // under new codes.
    s.gerador(QStringLiteral("GEN_CODIGOENCCONTACONTABIL"));
    // A charge stores its own company, establishment, account, cost centre and location instead of
    // the code of an allocation or configuration, so later changes to those rows do not alter it.
    // Only the generated code is unique: the table accepts a second charge for the same asset,
    // account and dates, and a recalculation must replace the old rows itself. A query has to
    // carry the condition TIPOENCARGO = 6 to profit from the partial index. chaveRowid repeats the
    // key column, so a key change must be made in both calls.
    s.tabela(QStringLiteral("RUKENCCONTACONTABIL"))
        .col(QStringLiteral("CODIGOENCCONTACONTABIL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOCENTROCUSTO"), T::BigInt)
        .col(QStringLiteral("CODIGOLOCALFISICO"), T::BigInt)
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Double)
        .notNull()
        .padrao(0)
        .col(QStringLiteral("TIPOENCARGO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("TIPODEPRECIACAO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("TIPOCONFIGURACAO"), T::SmallInt)
        .notNull()
        .padrao(1)
        .chave({QStringLiteral("CODIGOENCCONTACONTABIL")})
        .chaveRowid(QStringLiteral("CODIGOENCCONTACONTABIL"))
        .indice(QStringLiteral("IX_RUKENCCONTACONTABIL_BEM"), {QStringLiteral("CODIGOBEM"), QStringLiteral("DATAINICIAL")})
        // Opening balances are few among the stored months: only they pay for this index.
        .indice(QStringLiteral("IX_RUKENCCONTACONTABIL_SALDO"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")})
        .parcial(QStringLiteral("TIPOENCARGO = 6"))
        .indiceRemovido(QStringLiteral("IX_RUKENCCONTACONTABIL_TIPO"))
        // The month's charges are read a batch of assets at a time through the per-asset index.
        .indiceRemovido(QStringLiteral("IX_RUKENCCONTACONTABIL_PERIODO"));

    // Numbers the operations separately from the write-off and transfer rows, which have
    // generators of their own.
    s.gerador(QStringLiteral("GEN_CODIGOCONTROLEOPERACAO"));
    // Holds just the date of an operation. Write-offs and transfers each carry a control code with
    // an index on it, so the rows of one operation can be collected without scanning the movement
    // tables.
    s.tabela(QStringLiteral("RUKCONTROLEOPERACAO"))
        .col(QStringLiteral("CODIGOCONTROLEOPERACAO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DATAOPERACAO"), T::Date)
        .notNull()
        .chave({QStringLiteral("CODIGOCONTROLEOPERACAO")});

    // This generator numbers the movement row itself, not the operation it belongs to.
    s.gerador(QStringLiteral("GEN_CODIGOBAIXABEMCONTACONTABIL"));
    // Everything except the key may be null, so readers must expect write-offs without date,
    // quantity, value or allocation. A row with a null DATABAIXA is not matched by a date range
    // and so drops out of a search by month.
    s.tabela(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))
        .col(QStringLiteral("CODIGOBAIXABEMCONTACONTABIL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEMCONTACONTABIL"), T::BigInt)
        .col(QStringLiteral("DATABAIXA"), T::Date)
        .col(QStringLiteral("QUANTIDADE"), T::Double)
        .col(QStringLiteral("VALOR"), T::Double)
        .col(QStringLiteral("TIPOBAIXA"), T::SmallInt)
        .col(QStringLiteral("SUMARIABAIXA"), T::Varchar, 100)
        .col(QStringLiteral("CODIGOCONTROLEBAIXA"), T::BigInt)
        .chave({QStringLiteral("CODIGOBAIXABEMCONTACONTABIL")})
        .indice(QStringLiteral("IX_RUKBAIXABEMCONTACONTABIL_ROW"), {QStringLiteral("CODIGOBEMCONTACONTABIL")})
        .indice(QStringLiteral("IX_RUKBAIXABEMCONTACONTABIL_OPER"), {QStringLiteral("CODIGOCONTROLEBAIXA")})
        // the posting run reads the month's write-offs from here, not walking every allocation
        .indice(QStringLiteral("IX_RUKBAIXABEMCONTACONTABIL_DATA"), {QStringLiteral("DATABAIXA")});

    // As with write-offs, this code identifies one transferred row and not the operation.
    s.gerador(QStringLiteral("GEN_CODIGOTRANSFBEMCONTACONTABIL"));
    // Has the write-off's links to allocation and operation, plus the account, cost centre and
    // location of the movement. These are nullable like the remaining non-key columns, and the
    // three indexes answer the same questions: by allocation, by operation and by date.
    s.tabela(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"))
        .col(QStringLiteral("CODIGOTRANSFBEMCONTACONTABIL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOCONTROLETRANSF"), T::BigInt)
        .col(QStringLiteral("CODIGOBEMCONTACONTABIL"), T::BigInt)
        .col(QStringLiteral("DATATRANSF"), T::Date)
        .col(QStringLiteral("QUANTIDADE"), T::Double)
        .col(QStringLiteral("VALOR"), T::Double)
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .col(QStringLiteral("CODIGOCENTROCUSTO"), T::BigInt)
        .col(QStringLiteral("CODIGOLOCALFISICO"), T::BigInt)
        .chave({QStringLiteral("CODIGOTRANSFBEMCONTACONTABIL")})
        .indice(QStringLiteral("IX_RUKTRANSFBEMCONTACONTABIL_ROW"), {QStringLiteral("CODIGOBEMCONTACONTABIL")})
        .indice(QStringLiteral("IX_RUKTRANSFBEMCONTACONTABIL_OPER"), {QStringLiteral("CODIGOCONTROLETRANSF")})
        .indice(QStringLiteral("IX_RUKTRANSFBEMCONTACONTABIL_DATA"), {QStringLiteral("DATATRANSF")});

    // Keys are the table's highest code plus one.
    s.tabela(QStringLiteral("RUKREAVALIACAO"))
        .col(QStringLiteral("CODIGOREAVALIACAO"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOCFGBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DATA"), T::Date)
        .notNull()
        .col(QStringLiteral("VALORANTIGO"), T::Double)
        .notNull()
        .col(QStringLiteral("VALORNOVO"), T::Double)
        .notNull()
        .col(QStringLiteral("VALORRESIDUALENCARGO"), T::Double)
        .notNull()
        .chave({QStringLiteral("CODIGOREAVALIACAO")})
        .indice(QStringLiteral("IX_RUKREAVALIACAO_CFG"), {QStringLiteral("CODIGOCFGBEM")});
}

// declarar and registrar sit in an unnamed namespace, so the other schema sources can use the same
// two names without a clash at link time.
const SchemaRegistrar registrar(declarar);

}  // namespace
