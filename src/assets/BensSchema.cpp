// The asset register, the asset's group detail values, its allocations to accounts and its links to
// fiscal documents. Codes of assets and allocations are 64-bit.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// Declares four tables and two code generators, handed to the schema by the registrar at the end.
// CODIGOBEM ties the tables together: it is the whole key of the asset and part of the key of the
// other three. The schema refuses duplicates through these keys and two further unique indexes,
// one of which has its own message for the user.
void declarar(Schema& s) {
    s.gerador(QStringLiteral("GEN_CODIGOBEM"));
    // The key is the internal code alone. The number a user sees is NUMEROBEM with ADICAO, unique
    // only within a company, so two companies may both have asset 120.
    s.tabela(QStringLiteral("RUKBEM"))
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("NUMEROBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("ADICAO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATAAQUISICAO"), T::Date)
        .notNull()
        .col(QStringLiteral("TIPOPATRIMONIO"), T::SmallInt)
        .padrao(1)
        .col(QStringLiteral("DATAINCORPORACAO"), T::Date)
        .notNull()
        .col(QStringLiteral("QUANTIDADE"), T::Double)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Double)
        .notNull()
        .col(QStringLiteral("CODIGOGRUPO"), T::SmallInt)
        .col(QStringLiteral("CHAVELCTOFISENT"), T::BigInt)
        .col(QStringLiteral("NUMEROCHAPEIRA"), T::Varchar, 15)
        .col(QStringLiteral("DATAGARANTIA"), T::Date)
        .col(QStringLiteral("TIPOLANCAMENTOCONTABIL"), T::SmallInt)
        .notNull()
        .padrao(1)
        .col(QStringLiteral("DESCRISAO"), T::Varchar, 300)
        .notNull()
        .col(QStringLiteral("SITUACAO"), T::SmallInt)
        .padrao(0)
        .col(QStringLiteral("DATASITUACAO"), T::Date)
        .col(QStringLiteral("BEMAGLUTINADO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("DATAFINALDEPRFISCAL"), T::Date)
        .col(QStringLiteral("DATAFINALDEPRSOCIETARIA"), T::Date)
        .chave({QStringLiteral("CODIGOBEM")})
        // An asset's number and addition are its own within the company, whatever path wrote it.
        .indice(QStringLiteral("UX_RUKBEM_NUMERO"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NUMEROBEM"), QStringLiteral("ADICAO")},
                true)
        .mensagemDuplicada([](const ValoresChave& v) {
            // The key values arrive as text. An empty addition or "0" is left out of the message:
            // number 120, addition 0 in company 3 reads "Já existe um bem com o número 120 na
            // empresa 3."
            const QString adicao = v.value(QStringLiteral("ADICAO")).trimmed();
            if (adicao.isEmpty() || adicao == QLatin1String("0"))
                return QStringLiteral("Já existe um bem com o número %1 na empresa %2.")
                    .arg(v.value(QStringLiteral("NUMEROBEM")), v.value(QStringLiteral("CODIGOEMPRESA")));
            // With addition 2 the same asset reads "número 120 e a adição 2 na empresa 3". Passing
            // the three values in one arg call fills the places in a single pass, so a percent
            // sign inside a value is not taken for a place.
            return QStringLiteral("Já existe um bem com o número %1 e a adição %2 na empresa %3.")
                .arg(v.value(QStringLiteral("NUMEROBEM")), adicao, v.value(QStringLiteral("CODIGOEMPRESA")));
        })
        .indice(QStringLiteral("IX_RUKBEM_CHAPEIRA"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NUMEROCHAPEIRA")});

    // The key pair allows one value per detail of an asset, and starting with CODIGOBEM it also
    // serves to read all the details of one asset. The value itself may be null.
    s.tabela(QStringLiteral("RUKBEMGRUPODETALHE"))
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGODETALHE"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Varchar, 500)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGODETALHE")});

    s.gerador(QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"));
    // An asset can have many allocations, told apart by their code. The key starts with company
    // and asset, so a separate unique index covers the code alone and lets a row be found by it.
    // DATAINICIAL is required, while DATAFINAL, the cost centre and the physical location may be
    // null.
    s.tabela(QStringLiteral("RUKBEMCONTACONTABIL"))
        .col(QStringLiteral("CODIGOBEMCONTACONTABIL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOORIGEM"), T::BigInt)
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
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
        .col(QStringLiteral("QUANTIDADE"), T::Double)
        .notNull()
        .col(QStringLiteral("VALOR"), T::Double)
        .notNull()
        .col(QStringLiteral("VALORSOCIETARIO"), T::Double)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEMCONTACONTABIL")})
        .indice(QStringLiteral("UK_RUKBEMCONTACONTABIL_CODIGO"), {QStringLiteral("CODIGOBEMCONTACONTABIL")}, true)
        .indice(QStringLiteral("IX_RUKBEMCONTACONTABIL_BEM"), {QStringLiteral("CODIGOBEM"), QStringLiteral("DATAINICIAL")})
        // the posting run reads one establishment's allocations at a time, by asset
        .indice(QStringLiteral("IX_RUKBEMCONTACONTABIL_ESTAB"),
                {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOBEM"), QStringLiteral("DATAINICIAL")});

    // The document type is not in the key: once asset 7 is linked to document 50 with type 0, a
    // link to document 50 with type 1 is refused. One document may still be linked to several
    // assets.
    s.tabela(QStringLiteral("RUKBEMDOCUMENTOFISCAL"))
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGODOCUMENTOFISCAL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("TIPODOCUMENTO"), T::Integer)
        .notNull()
        .padrao(0)
        .col(QStringLiteral("CODIGOCONTROLEOPERACAO"), T::BigInt)
        .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGODOCUMENTOFISCAL")});
}

// The unnamed namespace keeps this registrar and its declarar apart from those of the same name in
// other schema sources.
const SchemaRegistrar registrar(declarar);

}  // namespace
