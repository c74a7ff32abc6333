// The company/establishment list of a run: the chosen establishments (or every active one) of the
// chosen companies, in order, and the line that opens each.
#include "data/ClientDataSet.h"
#include "suite/ListaEmpresaEstab.h"
#include "suite/SuiteFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds the list for several pairs of company and establishment selections and reads it back as
// "company/establishment" texts, so that content and order are compared together. The fixture
// holds company 1 with establishments 1, 2 and an inactive 3, and company 2 with establishment 1.
// The other tests cover the heading text made from the current row and the refusal of selections
// that are not codes.
class ListaEmpresaEstab : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        for (int e : {1, 2})
            sql(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)"),
                {{QStringLiteral("e"), e}, {QStringLiteral("n"), QStringLiteral("Empresa %1").arg(e)}});
        // Establishment 1/3 is the only inactive one; it tells the default choice apart from an
        // explicit one.
        for (auto [empresa, estab, ativo] : {std::tuple{1, 1, "1"}, std::tuple{1, 2, "1"}, std::tuple{1, 3, "0"}, std::tuple{2, 1, "1"}})
            sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, ATIVO) VALUES (:e, :f, :n, :a)"),
                {{QStringLiteral("e"), empresa},
                 {QStringLiteral("f"), estab},
                 {QStringLiteral("n"), QStringLiteral("Filial %1").arg(estab)},
                 {QStringLiteral("a"), QString::fromLatin1(ativo)}});
    }
    QStringList pares(const QString& empresas, const QString& estabs) {
        auto l = CriarListaEmpresaEstab(db(), empresas, estabs);
        QStringList r;
        for (l->First(); !l->Eof(); l->Next())
            r << l->FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString() + QLatin1Char('/')
                     + l->FieldByName(QStringLiteral("CODIGOESTAB")).AsString();
        return r;
    }
};

TEST_F(ListaEmpresaEstab, ChosenEstablishmentsOrEveryActiveOneOfTheCompany) {
    // An empty establishment selection means the active ones, so 1/3 is left out.
    EXPECT_EQ(pares(QStringLiteral("1"), QString()), (QStringList{QStringLiteral("1/1"), QStringLiteral("1/2")}));
    // An establishment that is named comes even when inactive, so 1/3 is listed here.
    EXPECT_EQ(pares(QStringLiteral("1"), QStringLiteral("2;3")), (QStringList{QStringLiteral("1/2"), QStringLiteral("1/3")}));
    // The establishment selection applies to each company of the range: code 1 is found in both 1
    // and 2.
    EXPECT_EQ(pares(QStringLiteral("1-2"), QStringLiteral("1")), (QStringList{QStringLiteral("1/1"), QStringLiteral("2/1")}));
    // A code that matches nothing gives an empty list and no exception.
    EXPECT_TRUE(pares(QStringLiteral("1"), QStringLiteral("9")).isEmpty());
}

TEST_F(ListaEmpresaEstab, TextOfTheLineThatOpensAnEstablishment) {
    auto l = CriarListaEmpresaEstab(db(), QStringLiteral("1"), QStringLiteral("2"));
    // The text comes from the row the list stands on, which right after creation is its first. The
    // flag only decides whether the company part goes in front.
    EXPECT_EQ(CriarTextoItemEstab(*l, true), QStringLiteral("Empresa: 1 - Empresa 1 / Filial: 2 - Filial 2"));
    EXPECT_EQ(CriarTextoItemEstab(*l, false), QStringLiteral("Filial: 2 - Filial 2"));
}

TEST_F(ListaEmpresaEstab, SelectionsThatAreNotCodesAreRefused) {
    // Both arguments are checked, one in each line. Only the refusal matters here, so the
    // exception type is left open.
    EXPECT_ANY_THROW(CriarListaEmpresaEstab(db(), QStringLiteral("1 OR 1=1"), QString()));
    EXPECT_ANY_THROW(CriarListaEmpresaEstab(db(), QStringLiteral("1"), QStringLiteral("2'; DROP TABLE ESTAB")));
}

}  // namespace
