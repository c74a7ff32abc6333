#include "support/TabelasProvisorias.h"

namespace {

using T = TipoColuna;

// The caller must test the result before adding columns. Without this check, columns would be
// added to the full definition already copied into s.
TabelaDef* nova(Schema& s, const QString& nome) {
    if (Schema::global().find(nome))
        return nullptr;
    return &s.tabela(nome);
}

void mascaras(Schema& s, const QString& nome) {
    if (TabelaDef* t = nova(s, nome)) {
        t->col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt).notNull();
        // Gives MASCGRUPO1 to MASCGRUPO9, one column per mask, all nullable; the company is the
        // whole key, so each has a single row.
        for (int i = 1; i <= 9; ++i)
            t->col(QStringLiteral("MASCGRUPO%1").arg(i), T::Varchar, 30);
        t->chave({QStringLiteral("CODIGOEMPRESA")});
    }
}

// Tables of the older model read by company only.
void porEmpresa(Schema& s, const QString& nome, const QString& chave) {
    // The code is unique only within its company: companies 1 and 2 can both hold code 5.
    if (TabelaDef* t = nova(s, nome))
        t->col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
            .notNull()
            .col(chave, T::BigInt)
            .notNull()
            .chave({QStringLiteral("CODIGOEMPRESA"), chave});
}

}  // namespace

// The result depends on what the global schema holds when this is called; a table added there
// later is not picked up by a copy already made.
Schema esquemaComProvisorias() {
    Schema s = Schema::global();
    mascaras(s, QStringLiteral("RUKCFGGRUPO"));
    mascaras(s, QStringLiteral("CFGLOCALFISICO"));
    porEmpresa(s, QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJ"));
    porEmpresa(s, QStringLiteral("PATRIMONIOENCCCUSTO"), QStringLiteral("CODIGOPATRIMONIOOBJ"));
    porEmpresa(s, QStringLiteral("PATRIMONIOENCLFISICO"), QStringLiteral("CODIGOPATRIMONIOOBJ"));
    // The start date is part of the key, so a company can have many periods but only one starting
    // on a given day. The end date may be null.
    if (TabelaDef* t = nova(s, QStringLiteral("PERIODOAPURADORUK")))
        t->col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("DATAINICIAL"), T::Date)
            .notNull()
            .col(QStringLiteral("DATAFINAL"), T::Date)
            .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("DATAINICIAL")});
    if (TabelaDef* t = nova(s, QStringLiteral("RUKBEM")))
        t->col(QStringLiteral("CODIGOBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("DATAAQUISICAO"), T::Date)
            .col(QStringLiteral("VALOR"), T::Double)
            .chave({QStringLiteral("CODIGOBEM")});
    // Only the configuration code is the key, so one asset can have several rows, even with the
    // same type and start date.
    if (TabelaDef* t = nova(s, QStringLiteral("RUKCFGBEM")))
        t->col(QStringLiteral("CODIGOCFGBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("CODIGOBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("TIPODEPRECIACAO"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("TIPOCONFIGURACAO"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("DATAINICIAL"), T::Date)
            .notNull()
            .col(QStringLiteral("PERCENTUALENCARGO"), T::Numeric, 18, 2)
            .chave({QStringLiteral("CODIGOCFGBEM")});
    // The company leads this key, while RUKBEM is keyed by asset code alone; a test has to fill in
    // all three parts.
    if (TabelaDef* t = nova(s, QStringLiteral("RUKBEMCONTACONTABIL")))
        t->col(QStringLiteral("CODIGOEMPRESA"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("CODIGOBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("CODIGOBEMCONTACONTABIL"), T::BigInt)
            .notNull()
            .col(QStringLiteral("VALOR"), T::Double)
            .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEMCONTACONTABIL")});
    if (TabelaDef* t = nova(s, QStringLiteral("RUKCFGDACON")))
        t->col(QStringLiteral("CODIGOBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("SEQ"), T::Integer)
            .notNull()
            .col(QStringLiteral("VALOROPERACAO"), T::Money)
            .col(QStringLiteral("BASECALCULO"), T::Money)
            .col(QStringLiteral("DATAFINALAPROVEITAMENTO"), T::Date)
            .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ")});
    // Key of four parts: for the same asset and SEQ, establishments 1 and 2 can each hold
    // instalment 1, but neither can hold it twice.
    if (TabelaDef* t = nova(s, QStringLiteral("RUKCREDITODACON")))
        t->col(QStringLiteral("CODIGOBEM"), T::BigInt)
            .notNull()
            .col(QStringLiteral("SEQ"), T::Integer)
            .notNull()
            .col(QStringLiteral("CODIGOESTAB"), T::SmallInt)
            .notNull()
            .col(QStringLiteral("PARCELA"), T::Integer)
            .notNull()
            .col(QStringLiteral("VALOROPERACAO"), T::Money)
            .col(QStringLiteral("QUOTAMENSAL"), T::Money)
            .chave({QStringLiteral("CODIGOBEM"), QStringLiteral("SEQ"), QStringLiteral("CODIGOESTAB"), QStringLiteral("PARCELA")});
    // The write-off has its own code as key, so one CODIGOBEMCONTACONTABIL may appear in several
    // rows.
    if (TabelaDef* t = nova(s, QStringLiteral("RUKBAIXABEMCONTACONTABIL")))
        t->col(QStringLiteral("CODIGOBAIXABEMCONTACONTABIL"), T::BigInt)
            .notNull()
            .col(QStringLiteral("CODIGOBEMCONTACONTABIL"), T::BigInt)
            .notNull()
            .col(QStringLiteral("DATABAIXA"), T::Date)
            .chave({QStringLiteral("CODIGOBAIXABEMCONTACONTABIL")});
    return s;
}

// Tables are copied selectively instead of being removed from a full copy. Names match in any
// case, and one that matches no table is simply ignored.
Schema esquemaSem(const QStringList& ausentes) {
    Schema s;
    for (const TabelaDef& t : Schema::global().tabelas())
        if (!ausentes.contains(t.nome(), Qt::CaseInsensitive))
            s.tabela(t.nome()) = t;
    // Every generator is kept, including those that served a table left out.
    for (const QString& g : Schema::global().geradores())
        s.gerador(g);
    return s;
}
