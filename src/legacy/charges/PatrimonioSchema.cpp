// Tables of the older item model: objects, their item rows per establishment and account, the
// write-off rows of an item, its charge percentages by period, its allocations to cost centres and
// locations by date, and its computed charges by account, cost centre and location.
#include "db/Schema.h"

#include <utility>

namespace {

using T = TipoColuna;

// Shared by the tables below so that columns, keys and indexes spell the name alike. kItem is the
// number of an item row; the object it belongs to has its own number, CODIGOPATRIMONIOOBJ, which
// is written out where needed.
const QString kEmpresa = QStringLiteral("CODIGOEMPRESA");
const QString kItem = QStringLiteral("CODIGOPATRIMONIOOBJCTB");

// In each chain notNull and padrao qualify the col just before them, so a column inserted between
// a col and its qualifier would take the qualifier over. PATRIMONIOOBJ comes first because the
// foreign key of PATRIMONIOOBJCTB names it.
void declarar(Schema& s) {
    // Only the key and the description are mandatory, so readers must expect null dates, quantity
    // and value. The two defaults of 1 are the codes the forms show as "Aquisição" for
    // TIPOPATRIMONIO and "Não utiliza" for DACONCREDITO.
    s.tabela(QStringLiteral("PATRIMONIOOBJ"))
        .col(kEmpresa, T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOPATRIMONIOOBJ"), T::BigInt)
        .notNull()
        .col(QStringLiteral("TIPOPATRIMONIO"), T::SmallInt)
        .padrao(1)
        .col(QStringLiteral("DATALCTORUK"), T::Date)
        .col(QStringLiteral("QUANTIDADE"), T::Integer)
        .col(QStringLiteral("VALORPATRIMONIO"), T::Numeric, 18, 2)
        .col(QStringLiteral("DACONCREDITO"), T::SmallInt)
        .padrao(1)
        .col(QStringLiteral("DACONBASECALCULO"), T::Numeric, 18, 2)
        .col(QStringLiteral("NUMEROCHAP"), T::Varchar, 15)
        .col(QStringLiteral("DATAGARANTIA"), T::Date)
        .col(QStringLiteral("DESCRPATRIMONIO"), T::Varchar, 300)
        .notNull()
        .col(QStringLiteral("DATAINICIALCRED"), T::Date)
        .col(QStringLiteral("DATAFINALCRED"), T::Date)
        .chave({kEmpresa, QStringLiteral("CODIGOPATRIMONIOOBJ")});

    // One object can have many item rows: the key is the row's own number within the company, and
    // the object is only a mandatory reference. That foreign key is what makes the database refuse
    // to delete an object still in use. Money is declared narrower here than on the object, 14
    // digits against 18, so a value of 1,000,000,000,000.00 fits the object's column definition
    // but not this one. Establishment and account may be null.
    s.tabela(QStringLiteral("PATRIMONIOOBJCTB"))
        .col(kEmpresa, T::SmallInt)
        .notNull()
        .col(kItem, T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOPATRIMONIOOBJ"), T::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .col(QStringLiteral("NUMEROITEM"), T::BigInt)
        .col(QStringLiteral("NUMEROADICAO"), T::Integer)
        .col(QStringLiteral("DATALCTORUK"), T::Date)
        .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
        .col(QStringLiteral("NUMERONF"), T::Integer)
        .col(QStringLiteral("QUANTIDADE"), T::Integer)
        .col(QStringLiteral("VALORPATRIMONIO"), T::Numeric, 14, 2)
        .col(QStringLiteral("PERCENTENCARGO"), T::Numeric, 5, 2)
        .col(QStringLiteral("VALORENCARGOACUM"), T::Numeric, 14, 2)
        .col(QStringLiteral("CONTACTBENCARGO"), T::BigInt)
        .col(QStringLiteral("BAIXADO"), T::Char, 1)
        .padrao(QStringLiteral("0"))
        .col(QStringLiteral("CODIGOUSUARIO"), T::SmallInt)
        .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
        .col(QStringLiteral("ORIGEMDADO"), T::SmallInt)
        .col(QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"), T::BigInt)
        .col(QStringLiteral("DATAINICIALCRED"), T::Date)
        .col(QStringLiteral("DATAFINALCRED"), T::Date)
        .col(QStringLiteral("DACONBASECALCULO"), T::Numeric, 14, 2)
        .col(QStringLiteral("TIPOENTRADA"), T::SmallInt)
        .padrao(1)
        .chave({kEmpresa, kItem})
        .estrangeira({kEmpresa, QStringLiteral("CODIGOPATRIMONIOOBJ")}, QStringLiteral("PATRIMONIOOBJ"),
                     {kEmpresa, QStringLiteral("CODIGOPATRIMONIOOBJ")})
        .indice(QStringLiteral("IX_PATRIMONIOOBJCTB_OBJ"), {kEmpresa, QStringLiteral("CODIGOPATRIMONIOOBJ")})
        // the movements and their cancellations follow the lineage
        .indice(QStringLiteral("IX_PATRIMONIOOBJCTB_ORI"), {kEmpresa, QStringLiteral("CODIGOPATRIMONIOOBJCTBORI")})
        // the next item number of an establishment and account, drawn by every new row on an account
        .indice(QStringLiteral("IX_PATRIMONIOOBJCTB_CONTA"),
                {kEmpresa, QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("NUMEROITEM")});

    // Write-offs are numbered by SEQ within their item row, so two items of a company can both
    // have a write-off 1. Each row keeps the quantity and value of the item next to the quantity
    // and value written off. No foreign key ties CODIGOPATRIMONIOOBJCTB to the item table; the
    // register of write-offs checks that the item exists. The date index serves searches by
    // period, which the key cannot help because the item comes before anything else in it after
    // the company.
    s.tabela(QStringLiteral("PATRIMONIOOBJBAIXA"))
        .col(kEmpresa, T::SmallInt)
        .notNull()
        .col(kItem, T::BigInt)
        .notNull()
        .col(QStringLiteral("SEQ"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .notNull()
        .col(QStringLiteral("TIPOBAIXA"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATABAIXA"), T::Date)
        .notNull()
        .col(QStringLiteral("QUANTIDADE"), T::Integer)
        .notNull()
        .col(QStringLiteral("VALORPATRIMONIO"), T::Numeric, 18, 2)
        .notNull()
        .col(QStringLiteral("QUANTIDADEBAIXA"), T::Integer)
        .notNull()
        .col(QStringLiteral("VALORBAIXA"), T::Numeric, 18, 2)
        .notNull()
        .col(QStringLiteral("SUMARIABAIXA"), T::Varchar, 100)
        .col(QStringLiteral("CODIGOUSUARIO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
        .notNull()
        .col(QStringLiteral("ORIGEMDADO"), T::SmallInt)
        .notNull()
        .col(QStringLiteral("BAIXA"), T::SmallInt)
        .chave({kEmpresa, kItem, QStringLiteral("SEQ")})
        .indice(QStringLiteral("IX_PATRIMONIOOBJBAIXA_DATA"), {kEmpresa, QStringLiteral("DATABAIXA")});

    // The key stops two periods of an item from starting on the same day, but not from
    // overlapping: 01/01 to 31/01 and 15/01 to 31/01 are both accepted. Code that writes or reads
    // these rows has to deal with overlaps itself.
    s.tabela(QStringLiteral("PATRIMONIOOBJPERC"))
        .col(kEmpresa, T::SmallInt)
        .notNull()
        .col(kItem, T::BigInt)
        .notNull()
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .notNull()
        .col(QStringLiteral("PERCENTUAL"), T::Numeric, 18, 2)
        .notNull()
        .chave({kEmpresa, kItem, QStringLiteral("DATAINICIAL")});

    // The account is outside the key and may be null, so an item has at most one charge for a
    // given first day, whatever its account: a second row from 01/03 is refused even with another
    // CONTACTB. A new computation of the same period must therefore replace the old row.
    s.tabela(QStringLiteral("PATRIMONIOENCCTB"))
        .col(kEmpresa, T::SmallInt)
        .notNull()
        .col(kItem, T::BigInt)
        .notNull()
        .col(QStringLiteral("CONTACTB"), T::BigInt)
        .col(QStringLiteral("DATAINICIAL"), T::Date)
        .notNull()
        .col(QStringLiteral("DATAFINAL"), T::Date)
        .notNull()
        .col(QStringLiteral("VALORENCARGO"), T::Numeric, 18, 2)
        .col(QStringLiteral("VALORPATRIMONIO"), T::Numeric, 18, 2)
        .col(QStringLiteral("QUANTIDADE"), T::Integer)
        .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
        .chave({kEmpresa, kItem, QStringLiteral("DATAINICIAL")})
        .indice(QStringLiteral("IX_PATRIMONIOENCCTB_PERIODO"), {kEmpresa, QStringLiteral("DATAINICIAL")});

    // Allocations by date: the rows of an item with the greatest DATALCTORUK up to a day are its
    // split on that day.
    for (const auto& [tabela, codigo] : {std::pair{QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOCENTROCUSTO")},
                                         std::pair{QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("CODIGOLOCALFISICO")}}) {
        // One definition serves both tables, which differ in the code column and in the column
        // named after it, CODIGOCENTROCUSTOORIG or CODIGOLOCALFISICOORIG. The code is part of the
        // key, so several codes can share a date but each appears once on it. A new date replaces
        // the whole split: with centres 10 and 20 on 01/01 and only centre 10 on 01/03, the split
        // of 15/02 has both centres and that of 01/03 only centre 10. A centre that keeps its
        // share must be written again.
        s.tabela(tabela)
            .col(kEmpresa, T::SmallInt)
            .notNull()
            .col(kItem, T::BigInt)
            .notNull()
            .col(codigo, T::BigInt)
            .notNull()
            .col(QStringLiteral("DATALCTORUK"), T::Date)
            .notNull()
            .col(QStringLiteral("CODIGOPESSOA"), T::Integer)
            .col(QStringLiteral("NUMERONF"), T::Integer)
            .col(QStringLiteral("QUANTIDADE"), T::Integer)
            .col(QStringLiteral("VALORPATRIMONIO"), T::Numeric, 14, 2)
            .col(QStringLiteral("CODIGOUSUARIO"), T::SmallInt)
            .col(QStringLiteral("DATAHORAUSUARIO"), T::Timestamp)
            .col(codigo + QStringLiteral("ORIG"), T::BigInt)
            .chave({kEmpresa, kItem, codigo, QStringLiteral("DATALCTORUK")});
    }

    // Charges by cost centre and location: only inserted and deleted, by company, item and first day.
    for (const auto& [tabela, codigo] : {std::pair{QStringLiteral("PATRIMONIOENCCCUSTO"), QStringLiteral("CODIGOCENTROCUSTO")},
                                         std::pair{QStringLiteral("PATRIMONIOENCLFISICO"), QStringLiteral("CODIGOLOCALFISICO")}}) {
        // Unlike the charges by account, the key includes the code, so one item and first day can
        // have a row for each centre or location. The index name is built from the table name, as
        // in IX_PATRIMONIOENCCCUSTO_PERIODO, which keeps the two apart.
        s.tabela(tabela)
            .col(kEmpresa, T::SmallInt)
            .notNull()
            .col(kItem, T::BigInt)
            .notNull()
            .col(codigo, T::BigInt)
            .notNull()
            .col(QStringLiteral("DATAINICIAL"), T::Date)
            .notNull()
            .col(QStringLiteral("DATAFINAL"), T::Date)
            .notNull()
            .col(QStringLiteral("CONTACTB"), T::BigInt)
            .col(QStringLiteral("VALORENCARGO"), T::Numeric, 18, 2)
            .chave({kEmpresa, kItem, codigo, QStringLiteral("DATAINICIAL")})
            .indice(QStringLiteral("IX_") + tabela + QStringLiteral("_PERIODO"), {kEmpresa, QStringLiteral("DATAINICIAL")});
    }
}

// Stays below the two name constants: objects of one source file are constructed in the order they
// are defined, so the strings exist before declarar is handed over.
const SchemaRegistrar registrar(declarar);

}  // namespace
