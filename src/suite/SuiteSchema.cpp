// Tables of the suite's other modules, as far as this module reads or writes them.
#include "db/Schema.h"

namespace {

using T = TipoColuna;

// Describes the tables as chained calls. notNull and padrao carry no column name and belong to the
// col just before them, so a column inserted between a col and its notNull takes that rule over.
// Columns without notNull may be null, and readers have to expect it. Tables named by a foreign
// key, EMPRESA and LCTOCTB, are declared above the ones that refer to them.
void declarar(Schema& s) {
    s.tabela(QStringLiteral("EMPRESA"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("NOMEEMPRESA"), T::Varchar, 100)
        .notNull()
        .col(QStringLiteral("APELIDOEMPRESA"), T::Varchar, 30)
        .col(QStringLiteral("INSCRFEDERAL"), T::Varchar, 18)
        .chave({QStringLiteral("CODIGOEMPRESA")});

    // Establishment codes are numbered within a company, so a code alone does not identify a row.
    // A row inserted without its flags uses accounting, uses neither cost centres nor locations
    // and is active, which puts it in the default list of CriarListaEmpresaEstab. The exercise
    // dates may be null. The foreign key demands that the company exists first; the other tables
    // with a company code declare no such link to EMPRESA.
    s.tabela(QStringLiteral("ESTAB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .notNull()
        .col(QStringLiteral("NOMEESTAB"), T::Varchar, 100)
        .notNull()
        .col(QStringLiteral("APELIDOESTAB"), T::Varchar, 30)
        .col(QStringLiteral("INSCRFEDERAL"), T::Varchar, 18)
        .col(QStringLiteral("USACONTABILIDADE"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"))
        .col(QStringLiteral("DATAINICIALEXERC"), T::Date)
        .col(QStringLiteral("DATAFINALEXERC"), T::Date)
        .col(QStringLiteral("UTILCENTROCUSTO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("UTILLOCALFISICO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("ATIVO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"))
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB")})
        .estrangeira({QStringLiteral("CODIGOEMPRESA")}, QStringLiteral("EMPRESA"), {QStringLiteral("CODIGOEMPRESA")});

    // Masks of the chart of accounts and of the cost-centre chart: level digits "9" split by ".".
    for (const QString& tabela : {QStringLiteral("CFGPLANOESPEC"), QStringLiteral("CFGCENTROCUSTO")}) {
        // Held by reference, so the columns added in the loop go into the declared table and not
        // into a copy.
        TabelaDef& t = s.tabela(tabela).col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull();
        // MascarasEmpresa builds the same nine names with the same loop, so the two ranges must
        // change together. A mask may stay null: it reads as empty text and its group falls back
        // to the first mask. The width of 30 equals that of CLASSIFCONTA and CLASSIFCENTROCUSTO,
        // which hold the text these masks shape.
        for (int i = 1; i <= 9; ++i)
            t.col(QStringLiteral("MASCGRUPO%1").arg(i), T::Varchar, 30);
        // One row per company, so a read by company code alone cannot meet a second one.
        t.chave({QStringLiteral("CODIGOEMPRESA")});
    }

    // An account has two identities in its company: the code, which other tables store, and the
    // classification, which places it in the tree. The second index covers the duplicate check and
    // the prefix searches, which ask by company and classification. An account stored without a
    // type becomes analytic, so it cannot serve as a parent until its type is '1'. The three
    // charge columns may be null, which is different from a rate or limit of 0.
    s.tabela(QStringLiteral("PLANOESPEC"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::Integer)
        .notNull()
        .col(QStringLiteral("CLASSIFCONTA"), T::Varchar, 30)
        .notNull()
        .col(QStringLiteral("DESCRCONTA"), T::Varchar, 100)
        .notNull()
        .col(QStringLiteral("TIPOCONTA"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("2"))  // 1 synthetic, 2 analytic
        .col(QStringLiteral("CONTAIMOB"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("0"))  // 1 fixed-asset account
        .col(QStringLiteral("TIPOENCARGO"), T::SmallInt)  // 1 items take no charge
        .col(QStringLiteral("TAXAENCARGO"), T::Double)  // annual charge rate
        .col(QStringLiteral("LIMITEENCARGO"), T::Double)  // % of value
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB")})
        .indice(QStringLiteral("IDX_PLANOESPEC_CLASSIF"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CLASSIFCONTA")}, true);

    // Built like PLANOESPEC, with code, classification, description and type under other names.
    // That likeness lets TnSuitePlanoClassificado handle either chart, taking the column names
    // from its TnPlanoTextos. The type again defaults to analytic.
    s.tabela(QStringLiteral("CENTROCUSTO"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOCENTROCUSTO"), T::Integer)
        .notNull()
        .col(QStringLiteral("CLASSIFCENTROCUSTO"), T::Varchar, 30)
        .notNull()
        .col(QStringLiteral("DESCRCENTROCUSTO"), T::Varchar, 100)
        .notNull()
        .col(QStringLiteral("TIPOCENTROCUSTO"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("2"))  // 1 synthetic
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOCENTROCUSTO")})
        .indice(QStringLiteral("IDX_CENTROCUSTO_CLASSIF"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CLASSIFCENTROCUSTO")}, true);

    // The same code can carry a different text in each company. Entries in LCTOCTB store the code
    // without a foreign key, so the database does not stop a text still in use from being deleted.
    s.tabela(QStringLiteral("HISTORICOCTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOHISTCTB"), T::Integer)
        .notNull()
        .col(QStringLiteral("DESCRHISTCTB"), T::Varchar, 200)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOHISTCTB")});

    // Has no company column: one person row serves all companies, and a change to it shows in each
    // of them. INSCRFEDERAL may be null and is indexed for searches by that value.
    s.tabela(QStringLiteral("PESSOA"))
        .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
        .notNull()
        .col(QStringLiteral("NOMEPESSOA"), T::Varchar, 100)
        .notNull()
        .col(QStringLiteral("INSCRFEDERAL"), T::Varchar, 18)
        .chave({QStringLiteral("CODIGOPESSOA")})
        .indice(QStringLiteral("IDX_PESSOA_INSCR"), {QStringLiteral("INSCRFEDERAL")});

    // PIS/COFINS situation codes: entries 50 to 99, exits 1 to 49.
    s.tabela(QStringLiteral("CODIGOCST"))
        .col(QStringLiteral("CODIGOCST"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DESCRICAOCST"), T::Varchar, 200)
        .notNull()
        .col(QStringLiteral("TIPOCST"), T::Char, 1)
        .notNull()
        .padrao(QStringLiteral("E"))  // E entry, S exit
        .chave({QStringLiteral("CODIGOCST")});

    // The code is text, so "01" keeps its zero and differs from "1". LCTODOCUMENTOFISCAL stores it
    // with the same type and width.
    s.tabela(QStringLiteral("CDMODELOSPED"))
        .col(QStringLiteral("CDMODELO"), T::Varchar, 2)
        .notNull()
        .col(QStringLiteral("DESCRMODELO"), T::Varchar, 100)
        .chave({QStringLiteral("CDMODELO")});

    // At most one CODIGOPADRAO per company, and it may be null. In CONTAEXCLUIDA the same column
    // is required, so a company with a null here matches no row there when the two are compared.
    s.tabela(QStringLiteral("CFGEMPRESACTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOPADRAO"), T::Integer)
        .chave({QStringLiteral("CODIGOEMPRESA")});

    // All three columns form the key, so a row says nothing beyond being there: the account is
    // listed or it is not. The same account may be listed under several values of CODIGOPADRAO.
    s.tabela(QStringLiteral("CONTAEXCLUIDA"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOPADRAO"), T::Integer)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::Integer)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPADRAO"), QStringLiteral("CONTACTB")});

    // Each generator in this function is named after the key column it numbers and stands beside
    // its table. Tables without one, such as PLANOESPEC or PESSOA, have codes that must come from
    // elsewhere.
    s.gerador(QStringLiteral("GEN_CHAVELCTOFISENT"));
    // The establishment is an ordinary column that may be null, not part of the key, so a filter
    // by establishment passes over rows without one. Only the key and the date are required.
    s.tabela(QStringLiteral("LCTOFISENT"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOFISENT"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .col(QStringLiteral("DATALCTOFIS"), T::Date)
        .notNull()
        .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
        .col(QStringLiteral("NUMERONF"), T::Integer)
        .col(QStringLiteral("VALORCONTABIL"), T::Money)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOFISENT")});

    // Output fiscal entries, which a write-off may link to the asset.
    s.gerador(QStringLiteral("GEN_CHAVELCTOFISSAI"));
    // Has the columns of LCTOFISENT but its own key and generator. The same number can therefore
    // occur in both tables, and a stored key is only clear together with the table it came from.
    s.tabela(QStringLiteral("LCTOFISSAI"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOFISSAI"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .col(QStringLiteral("DATALCTOFIS"), T::Date)
        .notNull()
        .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
        .col(QStringLiteral("NUMERONF"), T::Integer)
        .col(QStringLiteral("VALORCONTABIL"), T::Money)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOFISSAI")});

    // Numbers documents across all companies, since the key below is the document number alone.
    s.gerador(QStringLiteral("GEN_CODIGODOCUMENTOFISCAL"));
    // The company is an optional attribute here and no part of the key, unlike in the two tables
    // of entries above. Only the key is required, so every other column may be null when read.
    // CHAVENFE is text because 44 digits do not fit a 64-bit integer and leading zeros must
    // survive.
    s.tabela(QStringLiteral("LCTODOCUMENTOFISCAL"))
        .col(QStringLiteral("CODIGODOCUMENTOFISCAL"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
        .col(QStringLiteral("NUMERONF"), T::Integer)
        .col(QStringLiteral("ESPECIENF"), T::Varchar, 5)
        .col(QStringLiteral("SERIENF"), T::Varchar, 5)
        .col(QStringLiteral("SUBSERIENF"), T::Varchar, 5)
        .col(QStringLiteral("DATALCTO"), T::Date)
        .col(QStringLiteral("VALORCONTABIL"), T::Money)
        .col(QStringLiteral("EMITENTENF"), T::Char, 1)  // 'P' own, 'T' third party
        .col(QStringLiteral("CDMODELO"), T::Varchar, 2)
        .col(QStringLiteral("CHAVENFE"), T::Varchar, 44)
        .chave({QStringLiteral("CODIGODOCUMENTOFISCAL")});

    // CIAP asset register of the fiscal module.
    s.gerador(QStringLiteral("GEN_CHAVELCTOBEM"));
    // The key includes the establishment, so a statement that names only the company and
    // CHAVELCTOBEM does not use the full key. CODIGOBEM and CODIGOPATRIMONIOOBJCTB may be null and
    // have no foreign key, so a row can exist before either is filled in.
    s.tabela(QStringLiteral("LCTOBEM"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .notNull()
        .col(QStringLiteral("CHAVELCTOBEM"), T::BigInt)
        .notNull()
        .col(QStringLiteral("DESCRBEM"), T::Varchar, 300)
        .col(QStringLiteral("CODIGOBEM"), T::BigInt)
        .col(QStringLiteral("CODIGOPATRIMONIOOBJCTB"), T::BigInt)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB"), QStringLiteral("CHAVELCTOBEM")});

    // Accounting postings and their cost-centre shares.
    s.gerador(QStringLiteral("GEN_CHAVELCTOCTB"));
    // One value column serves both sides, and either account may be null, so an entry can have a
    // debit, a credit or both. The row id on CHAVELCTOCTB makes that number unique in the whole
    // table on SQLite: companies 1 and 2 cannot both hold entry 10, although the key alone would
    // allow it. New numbers must therefore come from the generator and not from a count per
    // company. The index starts with the establishment, so a search that leaves it out gains
    // little from it.
    s.tabela(QStringLiteral("LCTOCTB"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOCTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::Integer)
        .notNull()
        .col(QStringLiteral("TRANSCTB"), T::BigInt)
        .col(QStringLiteral("DATALCTOCTB"), T::Date)
        .notNull()
        .col(QStringLiteral("CONTACTBDEB"), T::Integer)
        .col(QStringLiteral("CONTACTBCRED"), T::Integer)
        .col(QStringLiteral("CODIGOHISTCTB"), T::Integer)
        .col(QStringLiteral("COMPLHIST"), T::Varchar, 500)
        .col(QStringLiteral("VALORLCTOCTB"), T::Money)
        .notNull()
        .col(QStringLiteral("TIPOLANCAMENTO"), T::Char, 2)
        .notNull()
        .padrao(QStringLiteral("LN"))
        .col(QStringLiteral("CHAVEORIGEM"), T::Varchar, 22)
        // The posting engine that wrote the entry: "IM" the older item model, empty the current one.
        .col(QStringLiteral("CODIGOORIGEM"), T::Varchar, 2)
        .col(QStringLiteral("CODIGOUSUARIO"), T::Integer)
        .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")})
        // GEN_CHAVELCTOCTB numbers the entries of every company.
        .chaveRowid(QStringLiteral("CHAVELCTOCTB"))
        // Every look-up names the establishment. Led by the company alone, the index drew key-list
        // statements (company and keys) away from the key.
        .indice(QStringLiteral("IDX_LCTOCTB_ESTAB_ORIGEM"),
                {QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("DATALCTOCTB"), QStringLiteral("CHAVEORIGEM")})
        .indiceRemovido(QStringLiteral("IDX_LCTOCTB_ORIGEM"));

    // SEQ counts the shares of an entry over both sides, as NATURLCTOCTB is not in the key. An
    // entry with its debit split over two centres and its credit on one needs SEQ 1 and 2 with
    // side 1 and SEQ 3 with side 2; starting again at 1 for the credit would break the key. The
    // foreign key requires the entry to be stored before its shares.
    s.tabela(QStringLiteral("LCTOGER"))
        .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CHAVELCTOCTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::Integer)
        .notNull()
        .col(QStringLiteral("NATURLCTOCTB"), T::SmallInt)
        .notNull()  // 1 debit, 2 credit
        .col(QStringLiteral("CODIGOCENTROCUSTO"), T::Integer)
        .notNull()
        .col(QStringLiteral("VALORLCTOGER"), T::Money)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB"), QStringLiteral("SEQ")})
        // A few narrow rows per entry: stored in the key's B-tree on SQLite (the entry and SEQ there).
        .semRowid()
        .estrangeira({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")}, QStringLiteral("LCTOCTB"),
                     {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CHAVELCTOCTB")}, true);

    // Transfer and write-off requests of the client firm's system, read and marked as done.
    s.tabela(QStringLiteral("MOVTO_IMOB_ZELMOR"))
        .col(QStringLiteral("MOVIMOBZEL_ID"), T::Varchar, 40)
        .notNull()
        .col(QStringLiteral("TP_REQ"), T::SmallInt)
        .notNull()  // 1 transfer, 2 write-off
        .col(QStringLiteral("DT"), T::Date)
        .col(QStringLiteral("NRO_IMOB"), T::BigInt)
        .col(QStringLiteral("ADICAO_IMOB"), T::SmallInt)
        .col(QStringLiteral("CD_UNID_DEST"), T::Integer)
        .col(QStringLiteral("CD_TPCENTATIV_DEST"), T::Integer)
        .col(QStringLiteral("CD_AREA_DEST"), T::Integer)
        .col(QStringLiteral("DESCR"), T::Varchar, 300)
        .col(QStringLiteral("NRO_CONTACTB"), T::Integer)
        .col(QStringLiteral("SIT"), T::SmallInt)
        .notNull()
        .padrao(0)
        .chave({QStringLiteral("MOVIMOBZEL_ID")});
}

// Hands declarar to the schema during static initialisation; no other line here refers to the
// function. It must stay at namespace scope, and as with any such object, a static library needs
// something that makes the linker keep this object file, or the tables go undeclared.
const SchemaRegistrar registrar(declarar);

}  // namespace
