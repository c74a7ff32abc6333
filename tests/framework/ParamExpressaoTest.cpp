// Parameter items follow their enabled and required expressions through the expression engine.
#include "fields/ExpressoesAnalisadas.h"
#include "process/PowerParam.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ParamExpressaoTest, EnabledAndRequiredFollowOtherItemsByAliasWithoutCase) {
    TnkxPowerParam params;
    params.Add(QStringLiteral("pTipoProcesso"), QStringLiteral("Tipo")).SetAsString(QStringLiteral("2"));
    TnkxParamItem& incluir = params.Add(QStringLiteral("pIncluirAproveitamento"), QStringLiteral("Incluir"));
    incluir.expressaoHabilitado = QStringLiteral("IGUAL ( PTIPOPROCESSO, 1)");
    TnkxParamItem& conta = params.Add(QStringLiteral("pContaCtb"), QStringLiteral("Conta"));
    conta.expressaoRequerido = QStringLiteral("DIFERENTE (PTIPOPROCESSO, 1)");
    EXPECT_FALSE(incluir.Habilitado());
    EXPECT_TRUE(conta.Requerido());
    params.ParamByName(QStringLiteral("PTIPOPROCESSO")).SetAsString(QStringLiteral("1"));
    EXPECT_TRUE(incluir.Habilitado());
    EXPECT_FALSE(conta.Requerido());
}

// A text that lives in someone else's memory (a plug-in's literal, here a buffer that is then
// written over): the parsed expression and the cache keep their own copy.
TEST(ParamExpressaoTest, ParsedExpressionsKeepTheirOwnText) {
    const QString original = QStringLiteral("IGUAL(PCAMPOCACHE, 1)");
    std::vector<QChar> memoria(original.cbegin(), original.cend());
    const QString emprestado = QString::fromRawData(memoria.data(), qsizetype(memoria.size()));
    const auto valor = TnExpressao::ResolverDeValores({{QStringLiteral("PCAMPOCACHE"), 1}});
    const TnExpressao e = ExpressoesAnalisadas::Da(emprestado);
    EXPECT_TRUE(e.AvaliarLogico(valor));
    std::fill(memoria.begin(), memoria.end(), QChar(u'X'));
    EXPECT_EQ(e.Texto(), original);
    const TnExpressao deNovo = ExpressoesAnalisadas::Da(original);
    EXPECT_EQ(deNovo.Texto(), original);
    EXPECT_TRUE(deNovo.AvaliarLogico(valor));
    EXPECT_EQ(deNovo.Nomes(), QStringList{QStringLiteral("PCAMPOCACHE")});
}

}  // namespace
