// The object columns (PATRIMONIOOBJ) as the register of objects and the item register define them:
// the same column, each register's own texts and sizes.
#include "legacy/charges/nRukDMPatrimonioObj.h"
#include "legacy/register/nRukDMPatrimonioObjCtb.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

struct CampoCase {
    const char* registro;
    const char* campo;
    const char* label;
    const char* hint;
    int digitos;
    bool requerido;
};

void PrintTo(const CampoCase& c, std::ostream* os) { *os << c.registro << ' ' << c.campo; }

constexpr const char* kObj = "TnRukDMPatrimonioObj";
constexpr const char* kItem = "TnRukDMPatrimonioObjCtb";

const CampoCase campoCases[] = {
    {kObj, "TIPOPATRIMONIO", "Tipo", "Informe a forma como foi adquirido esse bem.", 0, false},
    {kItem, "TIPOPATRIMONIO", "Tipo", "Informe a forma como foi adquirido esse item.", 0, false},
    {kObj, "DATALCTORUK", "Data de Aquisição", "Informe a data de aquisição do bem.", 0, true},
    {kItem, "DATALCTORUK", "Data de Aquisição", "Informe a data de aquisição do item.", 0, true},
    {kObj, "QUANTIDADE", "Quantidade", "Informe a quantidade de itens.", 0, true},
    {kItem, "QUANTIDADE", "Quantidade", "Informe a quantidade de itens.", 0, true},
    {kObj, "VALORPATRIMONIO", "Valor de aquisição", "Informe o valor de aquisição", 18, true},
    {kItem, "VALORPATRIMONIO", "Valor do Item", "Informe o valor do item", 14, true},
    {kObj, "DACONBASECALCULO", "Valor DACON Base Cálculo", "Informe o valor", 18, false},
    {kItem, "DACONBASECALCULO", "Valor DACON Base Cálculo", "Informe o valor do item", 14, false},
    {kObj, "NUMEROCHAP", "Número da Chapeira", "Informe o número da chapeira do bem.", 0, false},
    {kItem, "NUMEROCHAP", "Número da Chapeira", "Informe o número da chapeira do item.", 0, false},
    {kObj, "DATAGARANTIA", "Data Garantia", "Informe a data de termino da garantia desse bem.", 0, false},
    {kItem, "DATAGARANTIA", "Data Garantia", "Informe a data de termino da garantia desse item.", 0, false},
    {kObj, "DESCRPATRIMONIO", "Descrição", "", 0, true},
    {kItem, "DESCRPATRIMONIO", "Descrição", "", 0, false},
};

std::unique_ptr<TnDMClientDataSet> registro(const QString& classe) {
    if (classe == QLatin1String(kObj))
        return std::make_unique<TnRukDMPatrimonioObj>();
    return std::make_unique<TnRukDMPatrimonioObjCtb>();
}

class CamposObjeto : public ::testing::TestWithParam<CampoCase> {};

TEST_P(CamposObjeto, CadaRegistroComSeusTextos) {
    const CampoCase& c = GetParam();
    auto dm = registro(QString::fromLatin1(c.registro));
    const TnDefinicao* d = dm->Definicao().find(QString::fromLatin1(c.campo));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->label, QString::fromUtf8(c.label));
    EXPECT_EQ(d->hint, QString::fromUtf8(c.hint));
    EXPECT_EQ(d->digitos, c.digitos);
    EXPECT_EQ(d->requerido, c.requerido);
}

INSTANTIATE_TEST_SUITE_P(Registros, CamposObjeto, ::testing::ValuesIn(campoCases),
                         [](const auto& i) { return std::string(i.param.registro) + "_" + i.param.campo; });

// What the two share beyond the texts, and where the item register goes further.
TEST(CamposObjetoComum, EscolhasPadroesETamanhos) {
    TnRukDMPatrimonioObj obj;
    TnRukDMPatrimonioObjCtb item;
    for (TnDMClientDataSet* dm : std::initializer_list<TnDMClientDataSet*>{&obj, &item}) {
        SCOPED_TRACE(dm->metaObject()->className());
        const TnFormDefinicao& d = dm->Definicao();
        EXPECT_EQ(d.find(QStringLiteral("TIPOPATRIMONIO"))->nomesValores, QStringLiteral("Aquisição=1;Reavaliação=2"));
        EXPECT_EQ(d.find(QStringLiteral("TIPOPATRIMONIO"))->valorPadrao, QVariant(1));
        EXPECT_EQ(d.find(QStringLiteral("DACONCREDITO"))->valorPadrao, QVariant(1));
        EXPECT_EQ(d.find(QStringLiteral("DACONCREDITO"))->hint,
                  QStringLiteral("Informe a forma como deve ser apropriado esse item nos créditos da DACON."));
        EXPECT_EQ(d.find(QStringLiteral("QUANTIDADE"))->mensagemFaixa, QStringLiteral("Quantidade inválida!"));
        EXPECT_EQ(d.find(QStringLiteral("QUANTIDADE"))->maximo, QVariant(999999999));
        EXPECT_EQ(d.find(QStringLiteral("NUMEROCHAP"))->tamanho, 15);
        EXPECT_EQ(d.find(QStringLiteral("DESCRPATRIMONIO"))->tamanho, 300);
        for (const char* data : {"DATALCTORUK", "DATAGARANTIA", "DATAINICIALCRED", "DATAFINALCRED"})
            EXPECT_EQ(d.find(QString::fromLatin1(data))->dicionario, QStringLiteral("DICDATA")) << data;
    }
    EXPECT_EQ(obj.Definicao().find(QStringLiteral("DACONCREDITO"))->nomesValores,
              QStringLiteral("Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5"));
    EXPECT_EQ(item.Definicao().find(QStringLiteral("DACONCREDITO"))->nomesValores,
              QStringLiteral("Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6"));
    EXPECT_EQ(item.Definicao().find(QStringLiteral("DESCRPATRIMONIO"))->controle, TnDefinicao::Controle::Memo);
    EXPECT_EQ(item.Definicao().find(QStringLiteral("VALORPATRIMONIO"))->formatoExibicao, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(obj.Definicao().find(QStringLiteral("VALORPATRIMONIO"))->formatoExibicao.isEmpty());
}

}  // namespace
