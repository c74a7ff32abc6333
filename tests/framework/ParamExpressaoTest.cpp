// Parameter items follow their enabled and required expressions through the expression engine.
#include "process/PowerParam.h"

#include <gtest/gtest.h>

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

}  // namespace
