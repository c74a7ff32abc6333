// The shared helpers: result data sets from a field table, clones read as shown, the company item
// and its reading, money in cents.
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "process/ParamEmpresa.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using T = TnFieldType;

// Checks small helpers one by one, without a database: building data sets from tables of field
// definitions, cloning them, reading the company parameter, and turning values into cents or
// 64-bit integers. The data set tests build fields first, then append and post rows, and read them
// back through the fields. The company cases are a table of texts and expected keys run through
// one parameterized test, where 0 stands for no usable company. The numeric cases sit at the
// edges: exact halves, negatives, nulls and values too large for a double or a 32-bit integer.
TEST(CriarDataSet, BuildsTheFieldsWithLabelsVisibilityAndFormats) {
    static const TnCampoDataSet campos[] = {
        {"CodigoBem", T::LargeInt, 0, nullptr, false},
        {"Descricao", T::String, 40, "Descrição"},
        {"Valor", T::Currency, 0, "Valor", true, "###,###,##0.00"},
        {"Oculto", T::Integer, 0, "Rótulo Guardado", false},
    };
    std::unique_ptr<TnClientDataSet> ds(CriarDataSet(QStringLiteral("cdsDados"), campos));
    EXPECT_EQ(ds->objectName(), QStringLiteral("cdsDados"));
    ASSERT_TRUE(ds->Active());
    ASSERT_EQ(ds->FieldCount(), 4);
    const TnField& codigo = ds->FieldByName(QStringLiteral("CodigoBem"));
    EXPECT_EQ(codigo.DataType(), T::LargeInt);
    EXPECT_FALSE(codigo.Visible());
    EXPECT_EQ(codigo.DisplayLabel(), QStringLiteral("CodigoBem"));  // no label: its name
    const TnField& descricao = ds->FieldByName(QStringLiteral("Descricao"));
    EXPECT_EQ(descricao.Size(), 40);
    EXPECT_EQ(descricao.DisplayLabel(), QStringLiteral("Descrição"));
    EXPECT_TRUE(descricao.Visible());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Valor")).DisplayFormat(), QStringLiteral("###,###,##0.00"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("Descricao")).DisplayFormat().isEmpty());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Oculto")).DisplayLabel(), QStringLiteral("Rótulo Guardado"));

    // A money field keeps the cents of what is written (the four-decimal fixed point).
    ds->Append();
    // In binary 0.1 + 0.2 is slightly more than 0.3. The field holds it as exactly 3000
    // ten-thousandths, so the excess does not survive the write.
    ds->FieldByName(QStringLiteral("Valor")).SetAsFloat(0.1 + 0.2);
    ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Valor")).AsCurrency(), Currency::fromRaw(3000));
}

TEST(CriarDataSet, AddsToAnOwnedDataSetAfterTheFieldsItHolds) {
    TnClientDataSet ds;
    // This field is defined before CriarCampos runs, so the test can tell appending from
    // replacing: it must stay at index 0 and the new one must land at index 1.
    ds.FieldDefs().Add(QStringLiteral("Primeiro"), T::Integer);
    CriarCampos(ds, {{"Segundo", T::String, 5, "Segundo Campo"}});
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.Fields(0).FieldName(), QStringLiteral("Primeiro"));
    EXPECT_EQ(ds.Fields(1).DisplayLabel(), QStringLiteral("Segundo Campo"));
}

TEST(CriarDataSet, TakesTheDefinitionsFromTheCallersOwnRows) {
    struct Coluna {
        TnCampoDataSet campo;
        const char* coluna;
    };
    // Each row carries a field definition next to data of its own, here a column name. The member
    // pointer passed to CriarCampos below tells it which part of the row to read.
    static const Coluna colunas[] = {{{"Numero", T::Float, 0, "Número"}, "NUMEROBEM"}, {{"Chave", T::Integer, 0, nullptr, false}, "CODIGOBEM"}};
    TnClientDataSet ds;
    CriarCampos(ds, colunas, &Coluna::campo);
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.Fields(0).DisplayLabel(), QStringLiteral("Número"));
    EXPECT_FALSE(ds.Fields(1).Visible());
}

TEST(CriarDataSet, TheCloneReadsTheRowsAsTheSourceShowsThemWithoutMovingIt) {
    std::unique_ptr<TnClientDataSet> ds(CriarDataSet({}, {{"Tipo", T::Integer}}));
    for (int v : {1, 2}) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Tipo")).SetAsInteger(v);
        ds->Post();
    }
    // The display handler is set on the source after its rows are posted, so the clone can only
    // show "tipo 2" if the cloning takes over the handler or its text.
    ds->FieldByName(QStringLiteral("Tipo")).OnGetText = [](const TnField& f) { return QStringLiteral("tipo %1").arg(f.AsInteger()); };
    ds->First();
    TnClientDataSet clone;
    ClonarComoExibido(clone, *ds);
    // The clone goes to its last row while the source stays on its first. The final check still
    // reads 1 there, which shows that the two cursors are independent.
    clone.Last();
    EXPECT_EQ(clone.FieldByName(QStringLiteral("Tipo")).DisplayText(), QStringLiteral("tipo 2"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Tipo")).AsInteger(), 1);
}

TEST(ParamEmpresa, DeclaresTheCompanyItemOverItsDictionaryEntry) {
    TnkxPowerParam p;
    TnkxParamItem& item = AddParamEmpresa(p, QStringLiteral("Empresa"), nkxptHidden);
    EXPECT_EQ(p.FindParam(QStringLiteral("pCodigoEmpresa")), &item);
    EXPECT_EQ(item.dicionario, QStringLiteral("CODIGOEMPRESA"));
    EXPECT_EQ(item.caption, QStringLiteral("Empresa"));
    EXPECT_TRUE(item.Oculto());
    EXPECT_FALSE(item.requerido);
    EXPECT_TRUE(item.NomeiaEmpresa());
}

struct CasoEmpresa {
    const char* texto;
    int esperado;
};
// GoogleTest finds this overload through the argument's type and uses it to print the case, so a
// failure shows the quoted text instead of raw bytes.
void PrintTo(const CasoEmpresa& c, std::ostream* os) { *os << '"' << c.texto << '"'; }

class LeituraEmpresa : public ::testing::TestWithParam<CasoEmpresa> {};

// Surrounding blanks are accepted, so " 12 " reads 12. The largest key is 32767; 32768, zero,
// negatives, empty text, trailing letters and lists such as "1;2" all read as 0.
TEST_P(LeituraEmpresa, ReadsOnlyA16BitCompanyKey) {
    TnkxPowerParam p;
    AddParamEmpresa(p).SetAsString(QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(CodigoEmpresaParam(p), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, LeituraEmpresa,
                         ::testing::Values(CasoEmpresa{"1", 1}, CasoEmpresa{" 12 ", 12}, CasoEmpresa{"32767", 32767}, CasoEmpresa{"32768", 0},
                                           CasoEmpresa{"0", 0}, CasoEmpresa{"-3", 0}, CasoEmpresa{"", 0}, CasoEmpresa{"1a", 0},
                                           CasoEmpresa{"1;2", 0}));

TEST(ParamEmpresa, ASetWithoutTheItemReadsNoCompany) {
    TnkxPowerParam p;
    // The set holds a different parameter with a valid number, so a reader that took whatever item
    // it found would return 1 here instead of 0.
    p.Add(QStringLiteral("pCodigoEstab")).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(CodigoEmpresaParam(p), 0);
}

TEST(Centavos, RoundsToTheCentWithOrWithoutMoneyRoundingFirst) {
    // 1.005 lies below the half in binary: only the money rounding reads it as the decimal it was typed as.
    EXPECT_EQ(Centavos(1.005), 100);
    EXPECT_EQ(CentavosArredondados(1.005), 101);
    EXPECT_EQ(Centavos(-2.5), -250);
    EXPECT_EQ(Centavos(0.125), 13);  // exact half: away from zero
    EXPECT_EQ(Centavos(-0.125), -13);
    EXPECT_EQ(Centavos(QVariant()), 0);
    EXPECT_EQ(Centavos(QVariant(12.34)), 1234);
    // The result has thirteen digits, far beyond 32 bits, so the cents have to be carried in a
    // 64-bit integer.
    EXPECT_EQ(Centavos(12345678901.23), 1234567890123);
}

TEST(ValorGrande, KeepsTheUpperDigitsAndNull) {
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. A passage
    // through double would turn it into 9007199254740992.
    EXPECT_EQ(ValorGrande(qint64(9007199254740993)).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(ValorGrande(qint64(9007199254740993)).toLongLong(), 9007199254740993);
    EXPECT_TRUE(ValorGrande(QVariant()).isNull());
    // Text is converted as well: the variant that comes back holds a 64-bit integer, not the
    // string.
    EXPECT_EQ(ValorGrande(QVariant(QStringLiteral("12"))).metaType().id(), QMetaType::LongLong);
}

}  // namespace
